#pragma once

#include "app/control/stomp/stomp_state_model.h"

namespace zyvo::testkit {

// The tests' way into a ZVK-5A/5M state model where no virtual device reply puts it in the state a case
// needs. It goes through the model's own updates, as the reader and the device's reports do. Only tests
// include it.
struct StompStateSeam {
    using M = control::StompStateModel;
    static void setPresetList(M &m, QList<control::DevicePresetGroupPtr> list) { m.storePresetList(std::move(list)); }
    static void setStoredPreset(M &m, int n, control::DevicePresetGroupPtr group) { m.storePreset(n, std::move(group)); }
    static void setCcMap(M &m, std::optional<control::CcMap> map) { m.storeCcMap(std::move(map)); }
    static void setMidiBytes(M &m, std::optional<QByteArray> bytes) { m.storeMidiBytes(std::move(bytes)); }
    static void setTempoMode(M &m, std::optional<int> mode) { m.setTempoMode(mode); }
    static void setTempo(M &m, std::optional<control::TempoTriple> triple) { m.storeTempo(triple); }
    static void setCabTexts(M &m, const QString &left, const QString &right) { m.setCabTexts(left, right); }
    static void setIrSide(M &m, int side) { m.setIrSide(side); }
    static void setLoopState(M &m, std::optional<std::array<int, 6>> record) {
        m.storeLoopRecord(record, m.looperLevel(), m.looperValue());
    }
    static void setAppState(M &m, catalog::StompCatalogueState *state) { m.setAppState(state); }
    static void setSystemSettings(M &m, std::unique_ptr<codec::SystemSettingsVk5a> s) { m.storeSettings(std::move(s)); }
    // A settings record made from the bytes (padded or cut to the record's size).
    static void setSystemSettingsBytes(M &m, const QByteArray &bytes) {
        auto s = std::make_unique<codec::SystemSettingsVk5a>();
        s->fromBytesPadded(bytes, s->byteSize());
        m.storeSettings(std::move(s));
    }
    static void setFirmwareText(M &m, std::optional<QString> text) { m.storeFirmwareText(std::move(text)); }
    static void setPresetTaskState(M &m, int state) { m.setListTaskStates(state, m.irTaskState()); }
    static void setIrTaskState(M &m, int state) { m.setListTaskStates(m.presetTaskState(), state); }
    static void setBlackBoxList0(M &m, QList<std::shared_ptr<codec::BlackboxInfoT>> list) {
        m.storeBlackBoxLists(std::move(list), m.blackBoxList1());
    }
    static void setAmpModels(M &m, QList<catalog::StompEffectModel> models) { m.storeAmpModels(std::move(models)); }
    static void setAmpModelName(M &m, int index, const QString &name) {
        m.storeUserAmpEntry(index, name, m.ampModels().value(index).contentKind);
    }
    static void setSettingsInfo(M &m, std::optional<QByteArray> bytes) { m.storeSettingsInfo(std::move(bytes)); }
    static void setTunerFields(M &m, const QByteArray &fields) { m.storeTunerFields(fields); }
    static void setTunerField(M &m, int index, int value) { m.storeTunerField(index, value); }
    static void setSelectedPreset(M &m, int n) { m.setSelectedPreset(n); }
    static void setSelectedScene(M &m, int scene) { m.setSelectedScene(scene); }
    // A byte of the current scene copy's block, as a knob's control change sets it.
    static bool setBlockByte(M &m, const QString &blockKey, int position, int value) {
        return m.storeBlockByte(blockKey, position, value);
    }
    // The same for one block, for a case that sets several of its bytes.
    struct BlockBytes {
        M &model;
        QString key;
        bool setByteAt(int position, int value) const { return setBlockByte(model, key, position, value); }
    };
    static BlockBytes blockBytes(M &m, const QString &blockKey) { return {m, blockKey}; }
};

} // namespace zyvo::testkit
