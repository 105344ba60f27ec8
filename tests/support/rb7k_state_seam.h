#pragma once

#include "app/control/rb7k_state_model.h"

namespace zyvo::testkit {

// The tests' way into a ZRB-7K state model where no virtual device reply puts it in the state a case needs
// (a CC map of its own, a loop record, a preset list of a given shape): the members the reader and the
// device's reports fill. Only tests include it.
struct Rb7kStateSeam {
    using M = control::Rb7kStateModel;
    static std::optional<control::CcMap> &ccMap(M &m) { return m.m_ccMap; }
    static std::optional<std::array<int, 6>> &loopState(M &m) { return m.m_loopState; }
    static int &looperLevel(M &m) { return m.m_looperLevel; }
    static std::optional<int> &looperValue(M &m) { return m.m_looperValue; }
    static std::optional<int> &presetNumber(M &m) { return m.m_presetNumber; }
    static std::optional<int> &selectedBlockValue(M &m) { return m.m_selectedBlockValue; }
    static std::optional<int> &switchValue(M &m) { return m.m_switchValue; }
    static std::optional<int> &tempoOption(M &m) { return m.m_tempoOption; }
    static QList<control::ChainPresetGroupPtr> &presetList(M &m) { return m.m_presetList; }
    static std::unique_ptr<codec::SystemSettingsRb7k> &systemSettings(M &m) { return m.m_systemSettings; }
    static std::unique_ptr<codec::DrumState> &drum(M &m) { return m.m_drum; }
    static std::optional<QString> &firmwareText(M &m) { return m.m_firmwareText; }
    static std::optional<QByteArray> &deviceState(M &m) { return m.m_deviceState; }
    static QList<std::shared_ptr<codec::BlackboxInfoT>> &blackBoxList0(M &m) { return m.m_blackBoxList0; }
    static QList<std::shared_ptr<codec::BlackboxInfoT>> &blackBoxList1(M &m) { return m.m_blackBoxList1; }
    static int &presetTaskState(M &m) { return m.m_presetTaskState; }
    static int &irTaskState(M &m) { return m.m_irTaskState; }
    static control::TextHolder &presetNameText(M &m) { return m.m_presetNameText; }
    static control::TextHolder &irNameText(M &m) { return m.m_irNameText; }
    static control::TextHolder &tempoText(M &m) { return m.m_tempoText; }
    static catalog::Rb7kCatalogue *&modelCatalogue(M &m) { return m.m_modelCatalogue; }
    static QList<control::Rb7kCaptureSlotName> &captureSlotNames(M &m) { return m.m_captureSlotNames; }
};

// The part of a family controller that takes the link's hooks and the writes: its commands where it has
// them apart (ZRB-7K, QT-40), else the controller itself.
template <class C> auto &commandsOf(C &c) {
    if constexpr (requires { c.commands(); }) return c.commands();
    else return c;
}

} // namespace zyvo::testkit
