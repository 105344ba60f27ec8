#pragma once

#include "app/control/rb7k/rb7k_state_model.h"

namespace zyvo::testkit {

// The tests' way into a ZRB-7K state model where no virtual device reply puts it in the state a case needs
// (a CC map of its own, a loop record, a preset list of a given shape). It goes through the model's own
// updates, as the reader and the device's reports do. Only tests include it.
struct Rb7kStateSeam {
    using M = control::Rb7kStateModel;
    static void setCcMap(M &m, std::optional<control::CcMap> map) { m.storeCcMap(std::move(map)); }
    static void setLoopState(M &m, std::optional<std::array<int, 6>> record) {
        m.storeLoopRecord(record, m.looperLevel(), m.looperValue());
    }
    static void setLooperLevel(M &m, int level) { m.storeLooperLevel(level); }
    static void setLooperValue(M &m, std::optional<int> state) { m.storeLooperValue(state); }
    static void setPresetNumber(M &m, std::optional<int> n) { m.setPresetNumber(n); }
    static void setSelectedBlockValue(M &m, std::optional<int> value) { m.setSelectedBlockValue(value); }
    static void setSwitchValue(M &m, std::optional<int> value) { m.setSwitchValue(value); }
    static void setTempoOption(M &m, std::optional<int> option) { m.storeTempoOption(option); }
    static void setStoredPreset(M &m, int n, control::ChainPresetGroupPtr group) { m.storePreset(n, std::move(group)); }
    static void appendStoredPreset(M &m, control::ChainPresetGroupPtr group) {
        auto list = m.presetList();
        list << std::move(group);
        m.storePresetList(std::move(list));
    }
    static void setSystemSettings(M &m, std::unique_ptr<codec::SystemSettingsRb7k> s) { m.storeSystemSettings(std::move(s)); }
    static void setSystemSettingsBytes(M &m, const QByteArray &bytes) {
        auto s = std::make_unique<codec::SystemSettingsRb7k>();
        s->fromBytesPadded(bytes, s->byteSize());
        m.storeSystemSettings(std::move(s));
    }
    static void setDrum(M &m, std::unique_ptr<codec::DrumState> record) { m.storeDrum(std::move(record)); }
    static void setFirmwareText(M &m, std::optional<QString> text) { m.storeFirmwareText(std::move(text)); }
    static void setDeviceState(M &m, std::optional<QByteArray> bytes) { m.storeDeviceState(std::move(bytes)); }
    static void setBlackBoxList0(M &m, QList<std::shared_ptr<codec::BlackboxInfoT>> list) {
        m.storeBlackBoxLists(std::move(list), m.blackBoxList1());
    }
    static void setPresetTaskState(M &m, int state) { m.setListTaskStates(state, m.irTaskState()); }
    static void setIrTaskState(M &m, int state) { m.setListTaskStates(m.presetTaskState(), state); }
    static void setIrNameText(M &m, const QString &text) { m.setIrNameText(text); }
};

// The part of a family controller that takes the link's hooks and the writes: its commands where it has
// them apart (ZRB-7K, QT-40), else the controller itself.
template <class C> auto &commandsOf(C &c) {
    if constexpr (requires { c.commands(); }) return c.commands();
    else return c;
}

} // namespace zyvo::testkit
