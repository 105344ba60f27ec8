#pragma once

#include "app/control/stomp_state_model.h"

namespace zyvo::testkit {

// The tests' way into a ZVK-5A/5M state model where no virtual device reply puts it in the state a case
// needs: the members the reader and the device's reports fill. Only tests include it.
struct StompStateSeam {
    using M = control::StompStateModel;
    static QList<control::DevicePresetGroupPtr> &presetList(M &m) { return m.m_presetList; }
    static std::optional<control::CcMap> &ccMap(M &m) { return m.m_ccMap; }
    static std::optional<QByteArray> &midiBytes(M &m) { return m.m_midiBytes; }
    static std::optional<int> &tempoMode(M &m) { return m.m_tempoMode; }
    static std::optional<control::TempoTriple> &tempo(M &m) { return m.m_tempo; }
    static std::optional<control::TempoTriple> &lastTempo(M &m) { return m.m_lastTempo; }
    static QString &selectedBlockType(M &m) { return m.m_selectedBlockType; }
    static std::optional<int> &selectedModel(M &m) { return m.m_selectedModel; }
    static control::TextHolder &presetNameText(M &m) { return m.m_presetNameText; }
    static control::TextHolder &tempoText(M &m) { return m.m_tempoText; }
    static control::TextHolder &leftCabText(M &m) { return m.m_leftCabText; }
    static control::TextHolder &rightCabText(M &m) { return m.m_rightCabText; }
    static int &irSide(M &m) { return m.m_irSide; }
    static bool &irInputPanel(M &m) { return m.m_irInputPanel; }
    static std::optional<int> &looperValue(M &m) { return m.m_looperValue; }
    static std::optional<std::array<int, 6>> &loopState(M &m) { return m.m_loopState; }
    static int &looperLevel(M &m) { return m.m_looperLevel; }
    static catalog::StompCatalogueState * &appState(M &m) { return m.m_appState; }
    static std::unique_ptr<codec::SystemSettingsVk5a> &systemSettings(M &m) { return m.m_systemSettings; }
    static std::optional<QString> &firmwareText(M &m) { return m.m_firmwareText; }
    static std::unique_ptr<codec::MidiParamRecordVk5a> &midiParams(M &m) { return m.m_midiParams; }
    static bool &hasDeviceState(M &m) { return m.m_hasDeviceState; }
    static int &presetTaskState(M &m) { return m.m_presetTaskState; }
    static int &irTaskState(M &m) { return m.m_irTaskState; }
    static int &presetReadProgress(M &m) { return m.m_presetReadProgress; }
    static QList<std::shared_ptr<codec::BlackboxInfoT>> &blackBoxList0(M &m) { return m.m_blackBoxList0; }
    static QList<std::shared_ptr<codec::BlackboxInfoT>> &blackBoxList1(M &m) { return m.m_blackBoxList1; }
    static QList<ir::CabNameRecord> &cabNames(M &m) { return m.m_cabNames; }
    static QList<catalog::StompEffectModel> &ampModels(M &m) { return m.m_ampModels; }
    static std::optional<std::vector<double>> &cabCurveA(M &m) { return m.m_cabCurveA; }
    static std::optional<std::vector<double>> &cabCurveB(M &m) { return m.m_cabCurveB; }
    static std::optional<control::StompModelInfo> &modelInfo(M &m) { return m.m_modelInfo; }
    static std::optional<QByteArray> &settingsInfo(M &m) { return m.m_settingsInfo; }
    static std::optional<int> &modeValue(M &m) { return m.m_modeValue; }
    static QByteArray &tunerFields(M &m) { return m.m_tunerFields; }
    static std::unique_ptr<control::StompSelection> &selection(M &m) { return m.m_selection; }
    // The current scene copy as the device holds it, for a case that sets its bytes.
    static codec::BlockPresetRecord *currentPreset(M &m) { return m.editablePreset(); }
    static control::DevicePresetGroup *currentGroup(M &m) { return m.m_group.get(); }
};

} // namespace zyvo::testkit
