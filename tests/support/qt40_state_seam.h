#pragma once

#include "app/control/qt40/qt40_state_model.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace zyvo::control {

// Test-only: puts a QT-40 model into a state a device would have reported, through the update functions
// the start-up reader and the device's own reports use. Tests that can reach the state through the virtual
// device do that instead.
struct Qt40StateSeam {
    static void setDeviceState(Qt40StateModel &m, std::unique_ptr<Qt40DeviceState> s) { m.setDeviceState(std::move(s)); }
    static void applyPresetGroup(Qt40StateModel &m, Qt40PresetGroupPtr g) { m.applyPresetGroup(std::move(g)); }
    static void storePreset(Qt40StateModel &m, int n, Qt40PresetGroupPtr g) { m.storePreset(n, std::move(g)); }
    static void setSettings(Qt40StateModel &m, std::unique_ptr<codec::SystemSettingsQt40> s) { m.setSettings(std::move(s)); }
    static void setIrLists(Qt40StateModel &m, QList<std::optional<IrSlotListEntry>> factory,
                           QList<std::optional<IrSlotListEntry>> user) {
        m.setIrLists(std::move(factory), std::move(user));
    }
    static void buildChainFromPreset(Qt40StateModel &m, const catalog::Qt40PresetRecord *p, bool useDefaultModels = false) {
        m.buildChainFromPreset(p, useDefaultModels);
    }
    // The current scene copy as a scene report would leave it: edited on a copy of the group, which the
    // model stores whole (the chain rebuilt). False without a current preset.
    static bool editCurrentScene(Qt40StateModel &m, const std::function<void(catalog::Qt40PresetRecord &)> &edit) {
        const auto *group = m.currentGroup();
        const int scene = m.deviceState() ? int(m.deviceState()->scene.value()) : -1;
        if (!group || scene < 0 || scene > 2 || !group->scenes[scene]) return false;
        auto copy = copyPresetGroup(*group);
        edit(*copy->scenes[scene]);
        m.storeEditedGroup(copy);
        return true;
    }
    // The device's preset number and scene as its reports leave them.
    static void setPresetNumber(Qt40StateModel &m, int n) { m.storePresetNumber(n); }
    static void setScene(Qt40StateModel &m, int scene) { m.storeScene(scene); }
    static void notify(Qt40StateModel &m) { m.refreshPresetEditFlags(); }
    static void bumpPageRevision(Qt40StateModel &m) { m.bumpPageRevision(); }
    static void refreshCabIrText(Qt40StateModel &m, bool isCab) { m.refreshCabIrTextFieldQt40(isCab); }
    static void setPresetNameText(Qt40StateModel &m, const QString &t) { m.showPresetName(t); }
    // What showing the preset's tempo leaves in the tempo text.
    static void setTempoText(Qt40StateModel &m, const QString &t) { m.showTempo(t); }
    static std::shared_ptr<codec::BlackboxInfoT> userAmpHeader(Qt40StateModel &m, int slot) { return m.blackBoxList0().value(slot); }
    static void setLooperStatus(Qt40StateModel &m, const LooperStatusUpdate &u) { m.setLooperStatusQt40(u); }

    // What the start-up read, the device information reads and the commands' confirmed writes store.
    static void setFirmwareVersion(Qt40StateModel &m, std::optional<QString> v) { m.storeFirmware(std::move(v)); }
    static void setDeviceLanguage(Qt40StateModel &m, std::optional<QString> v) { m.setDeviceLanguage(std::move(v)); }
    static void setRecord120(Qt40StateModel &m, std::optional<QByteArray> v) { m.storeRecord120(std::move(v)); }
    static void setBlackBoxTaskState(Qt40StateModel &m, int v) { m.setBlackBoxTaskState(v); }
    static void setPresetTaskState(Qt40StateModel &m, int v) { m.setPresetTaskState(v); }
    static void setIrTaskState(Qt40StateModel &m, int v) { m.setIrTaskState(v); }
    // The capture slots' headers as the start-up read leaves them: the list holds exactly these.
    static void setUserAmpHeaders(Qt40StateModel &m, QList<std::shared_ptr<codec::BlackboxInfoT>> v) {
        m.storeBlackBoxList(0, std::move(v));
    }
    static void setUserAmpHeader(Qt40StateModel &m, int slot, std::shared_ptr<codec::BlackboxInfoT> v) {
        m.setUserAmpHeader(slot, std::move(v));
    }
    static void setCurrentPresetLink(Qt40StateModel &m, std::optional<QByteArray> v) { m.setCurrentPresetLink(std::move(v)); }
    // No product path fills the tempo list; the tempo write's branch that reads it is tested through this alone.
    static void setTempoPending(Qt40StateModel &m, QList<int> v) { m.setTempoPending(std::move(v)); }
    static void setLoopState(Qt40StateModel &m, std::optional<std::array<int, 6>> v) {
        m.storeLooperState(v, m.looperField2Value(), m.looperStateNumber());
    }
    static void setLooperStateNumber(Qt40StateModel &m, std::optional<int> v) {
        m.storeLooperState(m.loopState(), m.looperField2Value(), v);
    }
    static void setTunerRecord(Qt40StateModel &m, std::array<int, 5> v) { m.setTunerRecord(v); }
};

} // namespace zyvo::control
