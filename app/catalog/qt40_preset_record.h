#pragma once

#include "app/codec/device_records.h"

#include <array>
#include <memory>

namespace zyvo::catalog {

// Byte 0 of a first-family block record as the device reports it: 2 when the block is on, 1 when off.
constexpr int kQt40BlockOnByte = 2;
constexpr int kQt40BlockOffByte = 1;
inline int qt40BlockOnOffByte(bool on) { return on ? kQt40BlockOnByte : kQt40BlockOffByte; }
inline bool qt40BlockIsOn(int byte0) { return byte0 == kQt40BlockOnByte; }

// One first-family preset (one scene): the codec's 343-byte record — 16 blocks of 18 bytes (`blocks`),
// layout mode, tempo option, tempo high and low, 16-byte `switchItems`, 10 block-reference bytes
// (`extraBytes`), 24-byte `name` and the preset `level`.
using Qt40PresetRecord = codec::PresetRecord343;
constexpr int kQt40BlockCount = 16;
constexpr int kQt40BlockSize = 18;
constexpr int kQt40BlockAreaSize = kQt40BlockCount * kQt40BlockSize;

// The record's encoded size (343), computed once by encoding an empty record.
int qt40PresetRecordSize();
// Tempo in BPM: high * 128 + low.
int presetTempo(const Qt40PresetRecord &record);
// The 18 bytes of block n (0..15); a RangeError outside that.
QByteArray presetBlockBytes(const Qt40PresetRecord &record, int block);

// Lays a new record out with every integer 0 and every byte field zero-filled.
std::unique_ptr<Qt40PresetRecord> initPresetStruct288();
// Replaces the bytes of block n onward by the given bytes (callers give 18). A block outside 0..15 or a
// replacement running past the block area fails with a RangeError and leaves the record as it was.
void setPresetBlockBytes(Qt40PresetRecord &record, int block, const QByteArray &bytes);
// A separate record decoded from the encoded bytes of the given one.
std::unique_ptr<Qt40PresetRecord> copyPresetStruct(const Qt40PresetRecord &record);
// A record decoded from stored bytes; a shorter source is padded with zero bytes to the record size.
std::unique_ptr<Qt40PresetRecord> presetRecordFromBytes(codec::ByteView bytes);

// A preset's three scenes, read and written as a group.
struct Qt40PresetGroup {
    int index = 0;
    std::array<std::unique_ptr<Qt40PresetRecord>, 3> scenes;
};
void initPresetGroup(Qt40PresetGroup &group, int index = 0);

} // namespace zyvo::catalog
