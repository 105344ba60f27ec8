#pragma once

#include "app/catalog/stomp_models.h"
#include "app/codec/device_records.h"
#include "app/codec/int_field.h"
#include "app/codec/struct_node.h"
#include "app/control/cc_map.h"
#include "app/control/family_controller.h"
#include "app/control/ir_slot_entry.h"
#include "app/control/stomp_protocol_numbers.h"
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

// The third family's model-information reply (command 14, payload 5): a first value, then one 3-byte
// record per model of each block kind in the order ng, cmp, efx, amp, mod, dly, rvb, PL; counts are the
// catalogue's list sizes of those kinds. Kept as the raw items per kind.
struct StompModelInfo {
    int first = 0;
    QMap<QString, QList<QByteArray>> items;
};

// What the pages of the third family (ZVK-5A, ZVK-5M) read of its device: the selection, the current preset
// group and the stored presets, the settings, the CC map, the IR lists, the texts they bind to. Only the
// commands and the controller change it; every change ends with changed().
class StompStateModel : public FamilyController {
    Q_OBJECT
public:
    explicit StompStateModel(QObject *parent = nullptr);

    StompSelection *selection() const { return m_selection.get(); }
    DevicePresetGroup *currentGroup() const { return m_group.get(); }
    codec::BlockPresetRecord *currentPreset() const;
    DevicePresetGroup *storedCurrentPreset() const;
    QList<DevicePresetGroupPtr> presetList;
    std::optional<CcMap> ccMap;
    // The settings' MIDI byte list (byte 0 the receive channel's index, 16 OMNI) as last read; the settings
    // record itself, once there, is what the channel follows, so a change on the MIDI page applies at once.
    std::optional<QByteArray> midiBytes;
    std::optional<int> tempoMode; // set directly, it stands in for the settings' tempo-mode value
    // The tempo-mode value that scopes a tempo write: `tempoMode` when set, else the settings record's TAP target
    // (byte 17: 0 preset, 1 scene, 2 global); none before the settings are read.
    std::optional<int> settingsTempoMode() const;
    static constexpr int kSettingsTempoModeByte = 17;
    std::optional<TempoTriple> tempo, lastTempo;
    QString selectedBlockType = QStringLiteral("amp"); // the block the page shows
    std::optional<int> selectedModel;
    int revision() const { return m_revision; }

    TextHolder presetNameText, tempoText, leftCabText, rightCabText;
    // The IR side the pages edit (0 left, 1 right); kept here so it outlives the dialogs that change it.
    int irSide = 0;
    // Whether the IR block's editor shows the cabinet input panel instead of the microphone editor.
    bool irInputPanel = false;
    QList<std::optional<IrSlotListEntry>> cabModelEntries() const { return m_cabEntries; }
    QList<std::optional<IrSlotListEntry>> userIrEntries() const { return m_userIrEntries; }

    int cabOrIrIndex(bool left) const;
    int cabOrIrIndexB(bool left) const;
    std::optional<QByteArray> currentPresetBlockBytes(std::optional<QString> type = std::nullopt) const;
    QByteArray presetBlockBytesOrDefault(std::optional<QString> type = std::nullopt) const;
    std::optional<QString> blockTypeOfCc(int cc) const;
    // The channel every send goes out on: the settings' receive channel, channel 1 for OMNI.
    int midiChannel() const;

    std::optional<int> looperValue;
    // The device's loop record (six values in field order, absent until read) and its playback level 0..100.
    std::optional<std::array<int, 6>> loopState;
    int looperLevel = 0;

    static constexpr int kPresetTotal = 54;
    // The family's catalogue state (the pages' app state); absent in a controller without pages.
    catalog::StompCatalogueState *appState = nullptr;
    std::function<bool()> isBleMidiLink = [] { return false; };
    std::unique_ptr<codec::SystemSettingsVk5a> systemSettings;
    // The firmware text of the device's version record, read once a connection.
    std::optional<QString> firmwareText;
    std::unique_ptr<codec::MidiParamRecordVk5a> midiParams;
    bool hasDeviceState = false;
    int presetTaskState = 0, irTaskState = 0;
    int presetReadProgress = 0;
    QList<std::shared_ptr<codec::BlackboxInfoT>> blackBoxList0, blackBoxList1;
    QList<ir::CabNameRecord> cabNames;
    // The amp models the pages offer; the last 30 are the user capture slots the black-box task names.
    QList<catalog::StompEffectModel> ampModels;
    bool selectTimerPending() const { return m_selectTimer.isActive(); }

    // The cabinet response curves of the two sides.
    std::optional<std::vector<double>> cabCurveA, cabCurveB;

    std::optional<StompModelInfo> modelInfo;
    std::optional<QByteArray> settingsInfo;
    std::optional<int> modeValue;
    QByteArray tunerFields = QByteArray(5, '\0');

    // Whether the family's text table in use is the Chinese one (the empty-entry toast follows it).
    std::function<bool()> chineseTexts = [] { return false; };

protected:
    void setSelection(std::unique_ptr<StompSelection> s) { m_selection = std::move(s); }
    void setIrLists(QList<std::optional<IrSlotListEntry>> factory, QList<std::optional<IrSlotListEntry>> user) {
        m_cabEntries = std::move(factory);
        m_userIrEntries = std::move(user);
    }
    void applyDevicePresetGroup(DevicePresetGroupPtr group);
    void refreshCabIrTextField(bool isLeft, bool refresh = true);
    void showPresetTempo();
    void refreshPresetModifiedState();
    void refreshAndNotify();
    void refreshPresetState();
    void bumpRevision();
    void setLooperStatus(const LooperStatusUpdate &u);
    void storePreset(int n, DevicePresetGroupPtr group);
    // Stores the settings, their MIDI list and the CC map derived from the parameter record.
    void storeSettings(std::unique_ptr<codec::SystemSettingsVk5a> s);
    void storeMidiParams(std::unique_ptr<codec::MidiParamRecordVk5a> m);
    // Rebuilds the chain of the app state from the current preset and selects the state's block slot.
    void syncChainWithAppState();
    // The model number the page shows, from the current block's bytes.
    void syncSelectedModelIndex();

    engine::TimerHandle m_selectTimer;
    std::unique_ptr<StompSelection> m_selection;
    DevicePresetGroupPtr m_group;

private:
    QList<std::optional<IrSlotListEntry>> m_cabEntries, m_userIrEntries;
    int m_revision = 0;
};

} // namespace zyvo::control
