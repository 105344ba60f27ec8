#pragma once

// A small ZP-16 product data set made for the tests: a preset with an amp whose selector picks one of two
// parameter groups, a controller map where controller 20 is the amp gain, user slots, Bluetooth sets and
// IR names.
inline const char *kZp16Fixture = R"json({
  "schema": {
    "_": {"version": 1, "build": 1},
    "1": {"id": "1", "name": "Zp16State", "params": [{"type": "Uint8", "name": "preset"}, {"type": "Uint8", "name": "auxeq"}]},
    "2": {"id": "2", "name": "Zp16Preset", "params": [
        {"type": "Uint8", "name": "ampOn"}, {"type": "Uint8", "name": "ampType"}, {"type": "Uint8", "name": "gain"},
        {"type": "Array", "name": "link", "unit": "Uint8", "size": 3}]},
    "3": {"id": "3", "name": "Zp16CC", "params": [
        {"type": "Array", "name": "pad", "unit": "Uint8", "size": 20},
        {"type": "Uint8", "name": "ampGain"}, {"type": "Uint8", "name": "ampSwitch"}, {"type": "Uint8", "name": "ampType"},
        {"type": "Uint8", "name": "auxeq"}, {"type": "Uint8", "name": "ampTone"}, {"type": "Uint8", "name": "btVolume"}]},
    "4": {"id": "4", "name": "Zp16Link", "params": [{"type": "Array", "name": "data", "unit": "Uint8", "size": 2}]},
    "5": {"id": "5", "name": "Zp16Bluetooth", "params": [{"type": "Uint8", "name": "volume"}, {"type": "Uint8", "name": "eq"}]},
    "6": {"id": "6", "name": "Zp16IrName", "params": [
        {"type": "Uint8", "name": "index"}, {"type": "MidiUint28", "name": "crc"}, {"type": "Array", "name": "name", "unit": "Char", "size": 8}]},
    "7": {"id": "7", "name": "Zp16Flash", "params": [{"type": "Array", "name": "pstUser", "unit": "struct", "size": 16, "id": "2"}]},
    "8": {"id": "8", "name": "Zp16AmpGroup", "params": [{"type": "Uint8", "name": "tone"}, {"type": "Uint8", "name": "presence"}]}
  },
  "structs": {"values": {
    "curState": {"type": "struct", "id": "1"},
    "curPreset": {"type": "struct", "id": "2"},
    "tmpPreset": {"type": "struct", "id": "2"},
    "preset": ["2", "2", "2"],
    "link": {"type": "struct", "id": "4"},
    "cc": {"type": "struct", "id": "3"},
    "flashPonit": {"type": "struct", "id": "7"},
    "bluetooth": {"type": "array", "unit": "struct", "size": 4, "id": "5"},
    "curBluetooth": {"type": "struct", "id": "5"},
    "irnames": {"type": "array", "unit": "struct", "size": 5, "id": "6"},
    "ampGroups": {"type": "array", "unit": "struct", "size": 2, "id": "8"},
    "curAmp": {"type": "struct", "id": "8"},
    "bogus": {"type": "table"}
  }},
  "properties": [
    {"n0": "amp", "n1": "main", "n2": "_property_", "n3": "gain", "data": "curPreset.gain", "notify": "cc,cc.ampGain"},
    {"n0": "amp", "n1": "main", "n2": "_property_", "n3": "_switch_", "data": "curPreset.ampOn", "notify": "cc,cc.ampSwitch",
     "valueFunction": "switch", "params": "on0_off1"},
    {"n0": "amp", "n1": "main", "n2": "_property_", "n3": "_index_", "data": "curPreset.ampType", "notify": "cc,cc.ampType"},
    {"n0": "amp", "n1": "main", "n2": "_property_", "n3": "type", "data": "curPreset.ampType", "notify": "cc,cc.ampType",
     "valueFunction": "effectType", "params": "copyGroup,ampGroups,curAmp"},
    {"n0": "amp", "n1": "main", "n2": "1", "n3": "tone", "data": "curAmp.tone", "notify": "cc,cc.ampTone"},
    {"n0": "tmp", "n1": "amp", "n2": "_property_", "n3": "gain", "data": "tmpPreset.gain"},
    {"n0": "tmp", "n1": "amp", "n2": "_property_", "n3": "switch", "data": "tmpPreset.ampOn", "valueFunction": "switch"},
    {"n0": "bt", "n1": "main", "n2": "_property_", "n3": "volume", "data": "curBluetooth.volume", "notify": "cc,cc.btVolume"},
    {"n0": "broken", "n1": "x", "n2": "y", "data": 12}
  ]
})json";
