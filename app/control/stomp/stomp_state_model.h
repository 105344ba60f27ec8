#pragma once

#include "app/catalog/stomp_models.h"
#include "app/codec/device_records.h"
#include "app/codec/int_field.h"
#include "app/codec/struct_node.h"
#include "app/control/cc_map.h"
#include "app/control/family_controller.h"
#include "app/control/ir_slot_entry.h"
#include "app/control/stomp/stomp_protocol_numbers.h"
#include "app/ir/cab_tables.h"
#include "engine/timers.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace zyvo::catalog {
class StompCatalogueState;
}

namespace zyvo::control {

// The third family's selection: preset number, current block slot, scene (place in the group).
class StompSelection : public codec::StructNode {
public:
    StompSelection() {
        addFields({&presetNumber, &blockSlot, &scene});
        computeLayout();
    }
    codec::Uint8Field presetNumber{0};
    codec::Uint8Field blockSlot{0};
    codec::Uint8Field scene{0};
    QString typeName() const override { return QStringLiteral("StompSelection"); }
};

// A preset number and three nullable per-block presets (142 bytes each).
struct DevicePresetGroup {
    int number = 0;
    std::array<std::unique_ptr<codec::BlockPresetRecord>, 3> places;
};
using DevicePresetGroupPtr = std::shared_ptr<DevicePresetGroup>;
DevicePresetGroupPtr initDevicePresetGroup(int number);
DevicePresetGroupPtr devicePresetGroupFromScenes(int number, const std::array<std::optional<QByteArray>, 3> &places);
std::unique_ptr<codec::BlockPresetRecord> initBlockPresetStruct();
// The byte group of a block type name (ng, cmp, efx, amp, ir, eq, mod, dly, rvb, sr, rout); null otherwise.
codec::ByteBlockField *blockGroupOf(codec::BlockPresetRecord &preset, const QString &type);
const codec::ByteBlockField *blockGroupOf(const codec::BlockPresetRecord &preset, const QString &type);

// The third family's model-information reply (command 14, payload 5), the device's model-assign table: a
// first (header) value, 8 reserved bytes, then fixed banks of 3-byte model records, without counts, for
// ng (2), cmp (3), efx (16), amp (128), mod (20), dly (7), rvb (6) and PL (1). Kept as the raw records per kind.
struct StompModelInfo {
    int first = 0;
    QMap<QString, QList<QByteArray>> items;
};

// What the pages of the third family (ZVK-5A, ZVK-5M) read of its device: the selection, the current preset
// group and the stored presets, the settings, the CC map, the IR lists, the texts they bind to. Pages hold it
// const; the reader, the device's own reports (the controller, its subclass) and the commands' confirmed
// writes change it only through its update functions below, which tell the pages the part they changed.
class StompStateModel : public FamilyController {
    Q_OBJECT
public:
    explicit StompStateModel(QObject *parent = nullptr);

    const StompSelection *selection() const { return m_selection.get(); }
    const DevicePresetGroup *currentGroup() const { return m_group.get(); }
    // The scene copy of the current preset the selection names.
    const codec::BlockPresetRecord *currentPreset() const;
    const DevicePresetGroup *storedCurrentPreset() const;
    const QList<DevicePresetGroupPtr> &presetList() const { return m_presetList; }
    const std::optional<CcMap> &ccMap() const { return m_ccMap; }
    // The settings' MIDI byte list (byte 0 the receive channel's index, 16 OMNI) as last read; the settings
    // record itself, once there, is what the channel follows, so a change on the MIDI page applies at once.
    const std::optional<QByteArray> &midiBytes() const { return m_midiBytes; }
    // Set directly, it stands in for the settings' tempo-mode value.
    const std::optional<int> tempoMode() const { return m_tempoMode; }
    // The tempo-mode value that scopes a tempo write: `tempoMode` when set, else the settings record's TAP target
    // (byte 17: 0 preset, 1 scene, 2 global); none before the settings are read.
    std::optional<int> settingsTempoMode() const;
    static constexpr int kSettingsTempoModeByte = 17;
    const std::optional<TempoTriple> tempo() const { return m_tempo; }
    const std::optional<TempoTriple> lastTempo() const { return m_lastTempo; }
    const QString &selectedBlockType() const { return m_selectedBlockType; } // the block the page shows
    const std::optional<int> selectedModel() const { return m_selectedModel; }
    int revision() const { return m_revision; }

    const TextHolder &presetNameText() const { return m_presetNameText; }
    const TextHolder &tempoText() const { return m_tempoText; }
    const TextHolder &leftCabText() const { return m_leftCabText; }
    const TextHolder &rightCabText() const { return m_rightCabText; }
    // The IR side the pages edit (0 left, 1 right); kept here so it outlives the dialogs that change it.
    int irSide() const { return m_irSide; }
    // Whether the IR block's editor shows the cabinet input panel instead of the microphone editor.
    bool irInputPanel() const { return m_irInputPanel; }
    QList<std::optional<IrSlotListEntry>> cabModelEntries() const { return m_cabEntries; }
    QList<std::optional<IrSlotListEntry>> userIrEntries() const { return m_userIrEntries; }

    int cabOrIrIndex(bool left) const;
    int cabOrIrIndexB(bool left) const;
    std::optional<QByteArray> currentPresetBlockBytes(std::optional<QString> type = std::nullopt) const;
    QByteArray presetBlockBytesOrDefault(std::optional<QString> type = std::nullopt) const;
    // The channel every send goes out on: the settings' receive channel, channel 1 for OMNI.
    int midiChannel() const;

    const std::optional<int> looperValue() const { return m_looperValue; }
    // The device's loop record (six values in field order, absent until read) and its playback level 0..100.
    const std::optional<std::array<int, 6>> &loopState() const { return m_loopState; }
    int looperLevel() const { return m_looperLevel; }

    static constexpr int kPresetTotal = 54;
    // The family's catalogue state (the pages' app state); absent in a controller without pages.
    catalog::StompCatalogueState *appState() const { return m_appState; }
    const codec::SystemSettingsVk5a *systemSettings() const { return m_systemSettings.get(); }
    // The firmware text of the device's version record, read once a connection.
    const std::optional<QString> &firmwareText() const { return m_firmwareText; }
    const codec::MidiParamRecordVk5a *midiParams() const { return m_midiParams.get(); }
    bool hasDeviceState() const { return m_hasDeviceState; }
    int presetTaskState() const { return m_presetTaskState; }
    int irTaskState() const { return m_irTaskState; }
    int presetReadProgress() const { return m_presetReadProgress; }
    const QList<std::shared_ptr<codec::BlackboxInfoT>> &blackBoxList0() const { return m_blackBoxList0; }
    const QList<std::shared_ptr<codec::BlackboxInfoT>> &blackBoxList1() const { return m_blackBoxList1; }
    const QList<ir::CabNameRecord> &cabNames() const { return m_cabNames; }
    // The amp models the pages offer; the last 30 are the user capture slots the black-box task names.
    const QList<catalog::StompEffectModel> &ampModels() const { return m_ampModels; }
    bool selectTimerPending() const { return m_selectTimer.isActive(); }

    // The cabinet response curves of the two sides.
    const std::optional<std::vector<double>> &cabCurveA() const { return m_cabCurveA; }
    const std::optional<std::vector<double>> &cabCurveB() const { return m_cabCurveB; }

    const std::optional<StompModelInfo> &modelInfo() const { return m_modelInfo; }
    const std::optional<QByteArray> &settingsInfo() const { return m_settingsInfo; }
    const std::optional<int> modeValue() const { return m_modeValue; }
    const QByteArray &tunerFields() const { return m_tunerFields; }

    // Whether the family's text table in use is the Chinese one (the empty-entry toast follows it); the
    // shell and the tests say which.
    bool chineseTextsInUse() const { return m_chineseTexts && m_chineseTexts(); }
    void setChineseTexts(std::function<bool()> inUse) { m_chineseTexts = std::move(inUse); }

    // ---- updates: the reader, the device's reports and the commands' confirmed writes ----
    // control/ holds the non-const model; pages hold a const reference and cannot reach these. Each tells
    // the pages that follow what it changed, where the caller does not go on to tell them itself.
    // Byte `position` of a block (by type name) in the current scene copy, as a knob's control change sends
    // it (the device answers none): the chain is told for the on/off and model bytes, else that block alone.
    // False without such a block or byte.
    bool storeBlockByte(const QString &blockKey, int position, int value);
    // A control change the device reported on one block's CC list: each position holding `cc` takes the
    // value (at `offset` + position); a match at the on/off or model byte re-syncs the selected model. Whether
    // any matched; that block is told.
    bool storeBlockCc(const QString &blockKey, const QByteArray &ccList, int cc, int value, int offset = 0);
    // The tempo the device took, into the scene copy `scene` names or every scene copy; the preset is told.
    void storePresetTempo(const TempoTriple &tempo, std::optional<int> scene);
    // The chain order the device took (the field keeps its length) and a preset name field, into every
    // scene copy; the chain, the preset, is told.
    void storeChainOrder(const QByteArray &order);
    void storePresetName(const QByteArray &nameField);
    void setSelection(std::unique_ptr<StompSelection> s) { m_selection = std::move(s); }
    // The selection's preset (made when there is none), scene and block slot as the device now plays them.
    void setSelectedPreset(int n);
    void setSelectedScene(int scene);
    void setSelectedBlockSlot(int slot);
    void setSelectedBlockType(const QString &key) { m_selectedBlockType = key; }
    void setIrLists(QList<std::optional<IrSlotListEntry>> factory, QList<std::optional<IrSlotListEntry>> user);
    void applyDevicePresetGroup(DevicePresetGroupPtr group);
    void refreshCabIrTextField(bool isLeft, bool refresh = true);
    void showPresetTempo();
    // The current scene's name in the name text ("--" without one).
    void showPresetName();
    // Byte `position` of the IR block in the current scene copy, or in every scene copy (the slot bytes, which
    // the scenes share); the IR block's pages are told.
    void storeIrByte(int position, int value, bool everyScene);
    // A cabinet response curve as loaded; the IR block's pages are told.
    void storeCabCurve(bool sideA, std::optional<std::vector<double>> curve);
    void refreshPresetModifiedState();
    void refreshAndNotify();
    void refreshPresetState();
    void bumpRevision();
    // The same, waking only the pages that follow `part`.
    void bumpRevision(StatePart part);
    void setLooperStatus(const LooperStatusUpdate &u);
    void storePreset(int n, DevicePresetGroupPtr group);
    // The whole preset list (a read of every slot); two stored presets that traded places.
    void storePresetList(QList<DevicePresetGroupPtr> list);
    void swapStoredPresets(int first, int second, DevicePresetGroupPtr atFirst, DevicePresetGroupPtr atSecond);
    // Stores the settings, their MIDI list and the CC map derived from the parameter record.
    void storeSettings(std::unique_ptr<codec::SystemSettingsVk5a> s);
    void storeMidiParams(std::unique_ptr<codec::MidiParamRecordVk5a> m);
    // A CC map and a MIDI byte list of their own, where no parameter record gave them.
    void storeCcMap(std::optional<CcMap> map) { m_ccMap = std::move(map); }
    void storeMidiBytes(std::optional<QByteArray> bytes) { m_midiBytes = std::move(bytes); }
    // The loop record, its level and state as the device reported them; the level or state alone.
    void storeLoopRecord(std::optional<std::array<int, 6>> record, int level, std::optional<int> state);
    void storeLooperLevel(int percent);
    void storeLooperValue(std::optional<int> state);
    void storeTempo(std::optional<TempoTriple> triple) { m_tempo = triple; }
    void storeLastTempo(std::optional<TempoTriple> triple) { m_lastTempo = triple; }
    void setTempoMode(std::optional<int> mode) { m_tempoMode = mode; }
    void storeModelInfo(std::optional<StompModelInfo> info) { m_modelInfo = std::move(info); }
    void storeSettingsInfo(std::optional<QByteArray> bytes) { m_settingsInfo = std::move(bytes); }
    void storeFirmwareText(std::optional<QString> text) { m_firmwareText = std::move(text); }
    // The tuner's five fields, all or one.
    void storeTunerFields(const QByteArray &fields);
    void storeTunerField(int index, int value);
    void setIrSide(int side) { m_irSide = side; }
    void setIrInputPanel(bool shown) { m_irInputPanel = shown; }
    void setAppState(catalog::StompCatalogueState *state) { m_appState = state; }
    // The preset and IR list reads' task states (the part whose state changed is told); the preset list
    // read's state and how many presets it has read (the preset list is told).
    void setListTaskStates(int presets, int irs);
    void storePresetRead(int state, int progress);
    // The device's state record as the read found it (none: the device did not answer, a selection is
    // made); the preset part is told.
    void storeDeviceState(std::unique_ptr<StompSelection> state);
    // The mode the device reported on its mode control number.
    void storeModeValue(int value);
    // The cabinet name table, loaded the first time it is asked for.
    void loadCabNamesOnce();
    // The capture slots' headers and the amp list entries that name the user slots; one slot's header, its
    // samples once their transfer is through and its amp list entry each tell the IR (and capture) lists.
    void storeBlackBoxLists(QList<std::shared_ptr<codec::BlackboxInfoT>> first, QList<std::shared_ptr<codec::BlackboxInfoT>> second);
    void storeBlackBoxSlot(int slot, std::shared_ptr<codec::BlackboxInfoT> header);
    void setBlackBoxSlotData(int slot, const std::vector<float> &data);
    void storeAmpModels(QList<catalog::StompEffectModel> models);
    void storeUserAmpEntry(int index, QString name, std::optional<codec::BlackboxInfoEnum> kind);
    // The product the device is: the block lists and model names of every page follow it, so every part.
    void storeProductKind(catalog::StompProductKind kind);
    // The cabinet name texts the IR pages show, set apart from the IR they name.
    void setCabTexts(const QString &left, const QString &right);
    // Rebuilds the chain of the app state from the current preset and selects the state's block slot.
    void syncChainWithAppState();
    // The model number the page shows, from the current block's bytes.
    void syncSelectedModelIndex();
    // The debounced preset selection's timer: a newer selection replaces the waiting one.
    void cancelSelectTimer() { m_selectTimer.cancel(); }
    void startSelectTimer(int ms, QObject *context, std::function<void()> run);

private:
    codec::BlockPresetRecord *editablePreset() { return const_cast<codec::BlockPresetRecord *>(currentPreset()); }
    engine::TimerHandle m_selectTimer;
    std::unique_ptr<StompSelection> m_selection;
    DevicePresetGroupPtr m_group;

    QList<DevicePresetGroupPtr> m_presetList;
    std::optional<CcMap> m_ccMap;
    std::optional<QByteArray> m_midiBytes;
    std::optional<int> m_tempoMode;
    std::optional<TempoTriple> m_tempo, m_lastTempo;
    QString m_selectedBlockType = QStringLiteral("amp");
    std::optional<int> m_selectedModel;
    TextHolder m_presetNameText, m_tempoText, m_leftCabText, m_rightCabText;
    int m_irSide = 0;
    bool m_irInputPanel = false;
    std::optional<int> m_looperValue;
    std::optional<std::array<int, 6>> m_loopState;
    int m_looperLevel = 0;
    catalog::StompCatalogueState *m_appState = nullptr;
    std::unique_ptr<codec::SystemSettingsVk5a> m_systemSettings;
    std::optional<QString> m_firmwareText;
    std::unique_ptr<codec::MidiParamRecordVk5a> m_midiParams;
    bool m_hasDeviceState = false;
    int m_presetTaskState = 0, m_irTaskState = 0;
    int m_presetReadProgress = 0;
    QList<std::shared_ptr<codec::BlackboxInfoT>> m_blackBoxList0, m_blackBoxList1;
    QList<ir::CabNameRecord> m_cabNames;
    QList<catalog::StompEffectModel> m_ampModels;
    std::optional<std::vector<double>> m_cabCurveA, m_cabCurveB;
    std::optional<StompModelInfo> m_modelInfo;
    std::optional<QByteArray> m_settingsInfo;
    std::optional<int> m_modeValue;
    QByteArray m_tunerFields = QByteArray(5, '\0');

    QList<std::optional<IrSlotListEntry>> m_cabEntries, m_userIrEntries;
    int m_revision = 0;
    std::function<bool()> m_chineseTexts = [] { return false; };
};

} // namespace zyvo::control
