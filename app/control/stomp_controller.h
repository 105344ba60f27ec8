#pragma once

#include "app/catalog/stomp_models.h"
#include "app/codec/device_records.h"
#include "app/codec/int_field.h"
#include "app/codec/struct_node.h"
#include "app/control/cc_map.h"
#include "app/control/stomp_protocol_numbers.h"
#include "app/control/family_controller.h"
#include "app/control/ir_slot_entry.h"
#include "app/frame/operation_result.h"
#include "app/ir/cab_tables.h"
#include "app/links/device_message_listener.h"
#include "engine/timers.h"

#include <QCoro/QCoroTask>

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

// The CC map from the device's "getMidiPara" record: one list per block group in record order (cmp, efx,
// amp, eq, ng, mod, dly, rvb, ir, sr, rout, pl), then the single numbers level, scene, looper,
// blockSelect and mode, and the four looper numbers ("looperList").
CcMap stompCcMapFrom(const codec::MidiParamRecordVk5a &record);

// The third family's model-information reply (command 14, payload 5): a first value, then one 3-byte
// record per model of each block kind in the order ng, cmp, efx, amp, mod, dly, rvb, PL; counts are the
// catalogue's list sizes of those kinds. Kept as the raw items per kind.
struct StompModelInfo {
    int first = 0;
    QMap<QString, QList<QByteArray>> items;
};
std::optional<StompModelInfo> decodeModelInfo(const QByteArray &bytes, const QMap<QString, int> &counts);

// The third family (ZVK-5A, ZVK-5M) controller, the device-state controller.
class StompIrSlotHost;

class StompController : public FamilyController, public links::DeviceMessageListener {
    Q_OBJECT
public:
    explicit StompController(QObject *parent = nullptr);
    ~StompController() override;

    // Sends through the link and follows the program and control changes the device reports on it.
    void attachToLink(links::ProtocolLink *link);
    void onControlChangeMessage(const links::DeviceMessageEvent &event) override;
    // Request 117 reports: the device's own factory reset.
    void onSpecialCommandMessage(const links::DeviceMessageEvent &event) override;
    void onProgramChangeMessage(const links::DeviceMessageEvent &event) override;

    StompSelection *selection() const { return m_selection.get(); }
    void setSelection(std::unique_ptr<StompSelection> s) { m_selection = std::move(s); }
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
    // The IR import and export of this controller, with the sides' edited marks; made on first use.
    StompIrSlotHost &irSlotHost();
    QList<std::optional<IrSlotListEntry>> cabModelEntries() const { return m_cabEntries; }
    QList<std::optional<IrSlotListEntry>> userIrEntries() const { return m_userIrEntries; }
    void setIrLists(QList<std::optional<IrSlotListEntry>> factory, QList<std::optional<IrSlotListEntry>> user) {
        m_cabEntries = std::move(factory);
        m_userIrEntries = std::move(user);
    }

    void applyDevicePresetGroup(DevicePresetGroupPtr group);
    void refreshCabIrTextField(bool isLeft, bool refresh = true);
    int cabOrIrIndex(bool left) const;
    int cabOrIrIndexB(bool left) const;
    void showPresetTempo();
    void refreshPresetModifiedState();
    void refreshAndNotify();
    void refreshPresetState();
    void bumpRevision();
    void setLooperStatus(const LooperStatusUpdate &u);
    std::optional<QByteArray> currentPresetBlockBytes(std::optional<QString> type = std::nullopt) const;
    QByteArray presetBlockBytesOrDefault(std::optional<QString> type = std::nullopt) const;
    std::optional<QString> blockTypeOfCc(int cc) const;

    struct IndexedWrite {
        int index = 0;
        codec::IntField *intField = nullptr;
        codec::ByteBlockField *byteStruct = nullptr;
    };
    int setIndexedByteOrInt(int value, IndexedWrite target);

    // ---- sending: channel from the settings, 1 ms after each packet ----
    int midiChannel() const;
    void sendStateCc(std::optional<int> cc, int value, int retries = 7);
    void sendProgramChange(int program);
    struct ParamCc {
        int index = 0;
        codec::IntField *intField = nullptr;
        std::optional<int> cc;
        codec::ByteBlockField *byteStruct = nullptr;
    };
    bool sendParamCc(int value, ParamCc options);
    bool applyBlockCc(codec::ByteBlockField &blockBytes, const QByteArray &ccList, int cc, int value, int offset = 0);
    void syncSelectedModelIndex();
    void setLooperStateValueAlt(int value, bool send = true, bool store = false, std::optional<int> sendValue = std::nullopt,
                                bool loading = false);
    std::optional<int> looperValue;
    // The device's loop record (six values in field order, absent until read) and its playback level 0..100.
    std::optional<std::array<int, 6>> loopState;
    int looperLevel = 0;
    std::function<void()> showLoading;
    std::function<void()> dismissLoading;

    // ---- tempo ----
    QCoro::Task<bool> setStateTempo(int value, bool send = false, std::optional<TempoTriple> triple = std::nullopt,
                                    std::optional<int> mode = std::nullopt);

    // ---- the initial read ----
    static constexpr int kPresetTotal = 54;
    // The family's catalogue state (the pages' app state); absent in a controller without pages.
    catalog::StompCatalogueState *appState = nullptr;
    std::function<bool()> isDeviceReady = [] { return true; };
    std::function<bool()> isBleMidiLink = [] { return false; };
    std::function<void()> markDeviceLoadFailed;
    std::function<QCoro::Task<std::optional<QString>>()> irCacheDirectory;
    std::unique_ptr<codec::SystemSettingsVk5a> systemSettings;
    // The firmware text of the device's version record, read once a connection.
    std::optional<QString> firmwareText;
    std::unique_ptr<codec::MidiParamRecordVk5a> midiParams;
    bool hasDeviceState = false;
    int presetTaskState = 0, irTaskState = 0;
    int presetReadProgress = 0;
    QList<std::shared_ptr<codec::BlackboxInfoT>> blackBoxList0, blackBoxList1;
    QList<ir::CabNameRecord> cabNames;

    QCoro::Task<frame::OperationResult<>> runInitialRead();
    QCoro::Task<bool> initialReadAttempt();
    QCoro::Task<std::unique_ptr<codec::SystemSettingsVk5a>> fetchSystemSettings();
    QCoro::Task<std::unique_ptr<codec::MidiParamRecordVk5a>> fetchMidiPara();
    QCoro::Task<std::unique_ptr<StompSelection>> fetchDeviceState();
    QCoro::Task<DevicePresetGroupPtr> fetchCurrentPresetInitScenes();
    // The three scenes of the current preset (command 12) under the request name.
    QCoro::Task<DevicePresetGroupPtr> readCurrentScenes(QString name);
    QCoro::Task<std::optional<TempoTriple>> readStateTempo();
    QCoro::Task<void> runBlackBoxInit();
    QCoro::Task<void> runPresetInit(std::optional<int> current);
    QCoro::Task<void> runIrInit();
    QCoro::Task<std::pair<QList<std::optional<IrSlotListEntry>>, QList<std::optional<IrSlotListEntry>>>> readIrSlotLists();
    // "getAllIRCrcAndName" for one slot; a lost link throws "no connect".
    QCoro::Task<std::optional<IrSlotListEntry>> fetchIrCrcAndNameAll(int slot);
    // The amp models the pages offer; the last 30 are the user capture slots the black-box task names.
    QList<catalog::StompEffectModel> ampModels;
    // Stores the settings, their MIDI list and the CC map derived from the parameter record.
    void storeSettings(std::unique_ptr<codec::SystemSettingsVk5a> s);
    void storeMidiParams(std::unique_ptr<codec::MidiParamRecordVk5a> m);
    // Rebuilds the chain of the app state from the current preset and selects the state's block slot.
    void syncChainWithAppState();

    // ---- preset selection, readers ----
    QCoro::Task<void> selectStatePreset(int n, bool sendProgram = true, bool readLater = true, int delayMs = 0);
    QCoro::Task<DevicePresetGroupPtr> readStateCurrentPreset(bool option = true);
    // The three "getOnePreset-" scenes of n read together; null when any is missing.
    QCoro::Task<DevicePresetGroupPtr> fetchStatePreset(int n);
    QCoro::Task<void> loadStatePreset(int n);
    QCoro::Task<void> reloadStateCurrentPreset();
    QCoro::Task<std::optional<QByteArray>> readCurrentPresetLink();
    QCoro::Task<void> syncStateFromLink(bool readLink = true);
    void storePreset(int n, DevicePresetGroupPtr group);
    bool selectTimerPending() const { return m_selectTimer.isActive(); }
    // Cancels the controller's own timer (its disposal; controller_teardown.h).
    void cancelOwnTimers();

    // ---- cabinet response curves ----
    std::optional<std::vector<double>> cabCurveA, cabCurveB;
    // Reads one cabinet's bytes (the cabinet asset by default); tests give their own.
    std::function<std::optional<QByteArray>(int index, int model)> cabBytesReader;
    QCoro::Task<std::optional<std::vector<double>>> loadCabResponse(int index, int model, bool sideA);
    QCoro::Task<void> refreshCabResponses();
    QCoro::Task<void> onStatePresetEvent(QByteArray message);

    // ---- device information, incoming control changes ----
    std::optional<StompModelInfo> modelInfo;
    std::optional<QByteArray> settingsInfo;
    std::optional<int> modeValue;
    void readStateDeviceInfo();
    QCoro::Task<void> readStateModelInfo();
    QCoro::Task<std::optional<QByteArray>> readStateSettingsInfo();
    QCoro::Task<void> onStateControlChange(QByteArray message);
    void selectStateScene(int scene);

    // ---- tuner ----
    QByteArray tunerFields = QByteArray(5, '\0');
    QCoro::Task<void> applyTunerSettings(std::optional<int> onOff = std::nullopt, std::optional<int> second = std::nullopt,
                                         std::optional<int> third = std::nullopt, std::optional<int> fourth = std::nullopt,
                                         std::optional<int> fifth = std::nullopt, bool showLoadingDialog = true);
    QCoro::Task<bool> getTunerState();

    // ---- refreshes ----
    // Reads the tempo record again ("getBPM"), applies it to the preset group and refreshes.
    QCoro::Task<bool> refreshTempoRecord();
    // Reads the current preset group again and applies it.
    QCoro::Task<bool> reloadStatePresetGroup();

    // ---- preset name and tempo entry ----
    std::function<void(const QString &)> showToastText;
    // Whether the family's text table in use is the Chinese one (the empty-entry toast follows it).
    std::function<bool()> chineseTexts = [] { return false; };
    QCoro::Task<bool> setPresetName(int presetNumber, QByteArray nameCodes);
    QCoro::Task<bool> submitPresetNameAlt(QString entry);
    QCoro::Task<bool> submitTempoField(QString entry);

private:
    engine::TimerHandle m_selectTimer;
    std::unique_ptr<StompSelection> m_selection;
    DevicePresetGroupPtr m_group;
    QList<std::optional<IrSlotListEntry>> m_cabEntries, m_userIrEntries;
    int m_revision = 0;
    std::shared_ptr<StompIrSlotHost> m_irHost;
};

} // namespace zyvo::control
