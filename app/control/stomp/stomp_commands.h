#pragma once

#include "app/control/stomp/stomp_state_model.h"
#include "app/catalog/model_info_refresh.h"
#include "app/control/system_settings_write.h"

#include <QCoro/QCoroTask>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace zyvo::frame {
class ServiceRegistry;
}

namespace zyvo::control {

class StompIrSlotHost;

// Every change the pages of the third family ask of its device: sends, edits of the current preset, the
// selection, the reads a page starts, the preset name and tempo, the tuner, the IR operations.
class StompCommands : public QObject {
    Q_OBJECT
public:
    // The commands write to the device and, once it has taken a write, into the model.
    explicit StompCommands(StompStateModel &model, QObject *parent = nullptr);
    ~StompCommands() override;
    const StompStateModel &model() const { return m_model; }
    // The family-neutral part of the model (the link and the change notification) that the tools shared by
    // every family take; it holds none of the ZVK state.
    const FamilyController &familyPart() const { return m_model; }
    // The link the family's requests go out on: handed out by the commands only, not by the read-only part.
    links::ProtocolLink *link() { return m_model.link(); }
    // The pages rebuild with what the model holds: everything, one part, or the looper and tuner.
    void refreshAll() { m_model.notifyUnlessDisposed(); }
    void refreshPart(StatePart part) { m_model.notifyPart(part); }
    void refreshLooperState() { m_model.notifyPart(StatePart::LooperTuner); }

    // The pages rebuild with what the model holds: what they derive from the held preset (modified places),
    // again; the revision they key their rebuilds on; the model number from the current block's bytes; the
    // side's cabinet name.
    void refreshPresetState();
    void bumpRevision();
    void syncSelectedModelIndex();
    void refreshCabIrTextField(bool isLeft, bool refresh = true);

    // ---- what a page's or tool's flow stores once the device has answered ----
    // A preset the device holds in a slot (saved or read back); shown as well when it is the current one
    // and `showWhenCurrent` says so.
    void storeConfirmedPreset(int slot, DevicePresetGroupPtr group, bool showWhenCurrent = false);
    // The current preset as the device answered a read of it: shown, the chain following it.
    void showReadCurrentPreset(DevicePresetGroupPtr group);
    // Both IR lists as the device now holds them (after a confirmed delete, rename or import).
    void storeIrLists(QList<std::optional<IrSlotListEntry>> factory, QList<std::optional<IrSlotListEntry>> user);
    // The settings record as the device answered a read of it.
    void storeSettingsRecord(std::unique_ptr<codec::SystemSettingsVk5a> settings);
    // A copy of the settings record to edit and write: the last one sent while a write still waits for its
    // answer, else the one the device confirmed; none before the read.
    std::unique_ptr<codec::SystemSettingsVk5a> settingsCopy() const;
    // Writes an edited copy of the settings (not awaited by the sliders). The model takes it once the device
    // has confirmed it; a refusal leaves the model as the device holds it and says so. The pages that follow
    // the settings are told either way. Whether the device took it.
    QCoro::Task<bool> writeSettingsCopy(std::unique_ptr<codec::SystemSettingsVk5a> record);
    // The device's factory reset as its reports tell it (factory_reset_reports.h).
    void setFactoryResetState(int state) {
        m_model.storeFactoryResetState(state);
        m_model.notifyPart(StatePart::Settings);
    }
    // The product the device is (ZVK-5A or ZVK-5M), which every page's block lists and model names follow.
    void storeProductKind(catalog::StompProductKind kind) { m_model.storeProductKind(kind); }
    // The amp list entry at `index` names a user capture slot as the device now holds it.
    void storeUserAmpEntry(int index, QString name, std::optional<codec::BlackboxInfoEnum> kind);

    // What the commands ask of the link they run on; the shell and the tests put their own in.
    std::function<bool()> isBleMidiLink = [] { return false; };

    // The IR import and export of this controller, with the sides' edited marks; made on first use.
    StompIrSlotHost &irSlotHost();

    // ---- sending: channel from the settings, 1 ms after each packet ----
    void sendStateCc(std::optional<int> cc, int value, int retries = 7);
    void sendProgramChange(int program);
    struct ParamCc {
        int index = 0;
        codec::IntField *intField = nullptr;
        std::optional<int> cc;
        // The block (by type name) of the current scene copy that stores the value; none: `intField`.
        QString blockKey;
    };
    bool sendParamCc(int value, ParamCc options);
    bool applyBlockCc(const QString &blockKey, const QByteArray &ccList, int cc, int value, int offset = 0);
    // The loop's playback level (0..100): kept and sent on the loop-level control number.
    void setLooperLevel(int percent);
    // The loop record to edit for a whole-record write: the last one sent while one is on its way, else the
    // one the device reported; none before it was read.
    std::optional<std::array<int, 6>> loopRecordToEdit() const;
    // Writes the loop record ("setLoop", its encoded bytes); the model takes it once the device has (the
    // looper's pages are told). Whether the device took it.
    QCoro::Task<bool> writeLoopRecord(std::array<int, 6> record, QByteArray bytes);
    // The loop record as the device last reported it, its level and its state.
    void storeLoopRecord(std::optional<std::array<int, 6>> record, int level, std::optional<int> state) {
        m_model.storeLoopRecord(record, level, state);
    }
    // ---- what the pages' and tools' flows store through the commands ----
    // The IR side and editor panel the pages show (page state, kept here so it outlives their dialogs).
    void setIrSide(int side) { m_model.setIrSide(side); }
    void setIrInputPanel(bool shown) { m_model.setIrInputPanel(shown); }
    // The tempo record as the device answered it.
    void storeTempoRecord(std::optional<TempoTriple> triple) { m_model.storeTempo(triple); }
    // A capture slot's header as the device now holds it; the amp list entries that name the user slots.
    void storeBlackBoxSlot(int slot, std::shared_ptr<codec::BlackboxInfoT> header) {
        m_model.storeBlackBoxSlot(slot, std::move(header));
    }
    void setBlackBoxSlotData(int slot, const std::vector<float> &data) { m_model.setBlackBoxSlotData(slot, data); }
    // The settings-information record as the device took it.
    void storeSettingsInfo(QByteArray bytes) {
        m_model.storeSettingsInfo(std::move(bytes));
        m_model.notifyPart(StatePart::Settings);
    }
    // "switchPresent" (command 6, write) with the two preset numbers: the reply map as it came (a failure map
    // on a time-out); none when the request failed otherwise (logged).
    QCoro::Task<std::optional<QVariantMap>> sendSwitchPresets(int source, int destination);
    // Two stored presets trade places (after the device swapped them).
    void swapStoredPresets(int first, int second, DevicePresetGroupPtr atFirst, DevicePresetGroupPtr atSecond) {
        m_model.swapStoredPresets(first, second, std::move(atFirst), std::move(atSecond));
    }
    void setLooperStateValueAlt(int value, bool send = true, bool store = false, std::optional<int> sendValue = std::nullopt,
                                bool loading = false);

    // ---- the chain, the blocks and the scenes the home page edits ----
    // The block the page shows: the device's block-select number, the selection's block slot and the block key
    // (kept when empty).
    void selectBlockSlot(int code, const QString &blockKey);
    // Byte `position` of the block `blockKey` (its parameter slot `slot` in the block bindings' numbering)
    // of the current scene copy, sent on the block's own control number; false without such a byte.
    bool setBlockParam(const QString &blockKey, int slot, int position, int value);
    // The model (the device's number) of the block `blockKey` of the current scene copy, sent on its control
    // number and then stored. Without a link or a control number for it nothing is stored: the block keeps
    // what the device holds, and the player is told. Whether it was sent.
    bool setBlockModel(const QString &blockKey, int model);
    // Flips the on/off byte of a block of the current preset and sends it on the block's first control number
    // (queue option 10); false when there is no such block or control number (nothing changed).
    bool toggleBlockOnOff(const QString &blockKey);
    // Swaps the routing block between serial and parallel: stored, sent and notified.
    void toggleRoutParallel();
    // Sends the reordered chain ("getCurrentPresetLink" with the new link list) and keeps the list as every
    // scene copy's chain order; the reply's bytes, none without a link or a byte reply.
    QCoro::Task<std::optional<QByteArray>> sendPresetLink(QByteArray linkList);
    // Writes one byte of the IR block in every scene copy of the current preset and sends it on the CC map's
    // number for that byte; false when the map has none or there is no link (nothing sent or stored, and the
    // player is told).
    bool setIrBlockByte(int position, int value);
    // Makes a scene (0..2) current on the device (its scene number) and in the state.
    void selectScene(int scene);
    // Whether the family's texts (toasts, export and import texts) are the Chinese ones; asked at each use.
    void useChineseTexts(std::function<bool()> inUse) { m_model.setChineseTexts(std::move(inUse)); }

    // ---- tempo ----
    QCoro::Task<bool> setStateTempo(int value, bool send = false, std::optional<TempoTriple> triple = std::nullopt,
                                    std::optional<int> mode = std::nullopt);

    // ---- device reads ----
    std::function<QCoro::Task<std::optional<QString>>()> irCacheDirectory;
    QCoro::Task<std::unique_ptr<codec::SystemSettingsVk5a>> fetchSystemSettings();
    QCoro::Task<std::unique_ptr<codec::MidiParamRecordVk5a>> fetchMidiPara();
    QCoro::Task<std::unique_ptr<StompSelection>> fetchDeviceState();
    // The three scenes of the current preset (command 12) under the request name.
    QCoro::Task<DevicePresetGroupPtr> readCurrentScenes(QString name);
    QCoro::Task<std::optional<TempoTriple>> readStateTempo();
    // Slots still unread at endsAt are left empty places (the read's budget).
    QCoro::Task<std::pair<QList<std::optional<IrSlotListEntry>>, QList<std::optional<IrSlotListEntry>>>> readIrSlotLists(
        std::optional<qint64> endsAt = std::nullopt);
    // "getAllIRCrcAndName" for one slot; a lost link throws "no connect".
    QCoro::Task<std::optional<IrSlotListEntry>> fetchIrCrcAndNameAll(int slot);

    // ---- preset selection, readers ----
    QCoro::Task<void> selectStatePreset(int n, bool sendProgram = true, bool readLater = true, int delayMs = 0);
    QCoro::Task<DevicePresetGroupPtr> readStateCurrentPreset(bool option = true);
    // The three "getOnePreset-" scenes of n read together; null when any is missing.
    QCoro::Task<DevicePresetGroupPtr> fetchStatePreset(int n);
    QCoro::Task<void> reloadStateCurrentPreset();
    QCoro::Task<std::optional<QByteArray>> readCurrentPresetLink();
    QCoro::Task<void> syncStateFromLink(bool readLink = true);

    // ---- cabinet response curves ----
    // Reads one cabinet's bytes (the cabinet asset by default); tests give their own.
    std::function<std::optional<QByteArray>(int index, int model)> cabBytesReader;
    QCoro::Task<std::optional<std::vector<double>>> loadCabResponse(int index, int model, bool sideA);
    QCoro::Task<void> refreshCabResponses();

    // ---- device information ----
    void readStateDeviceInfo();
    // Reads the device information again 160 ms after the last of a burst of requests.
    void scheduleModelInfoRefresh() { catalog::scheduleModelInfoRefresh(m_modelInfoRefresh); }
    QCoro::Task<void> readStateModelInfo();
    QCoro::Task<std::optional<QByteArray>> readStateSettingsInfo();
    void selectStateScene(int scene);

    // ---- tuner ----
    QCoro::Task<void> applyTunerSettings(std::optional<int> onOff = std::nullopt, std::optional<int> second = std::nullopt,
                                         std::optional<int> third = std::nullopt, std::optional<int> fourth = std::nullopt,
                                         std::optional<int> fifth = std::nullopt, bool showLoadingDialog = true);
    QCoro::Task<bool> getTunerState();

    // ---- preset name and tempo entry ----
    QCoro::Task<bool> setPresetName(int presetNumber, QByteArray nameCodes);
    QCoro::Task<bool> submitPresetNameAlt(QString entry);
    QCoro::Task<bool> submitTempoField(QString entry);

private:
    StompStateModel &m_model;
    std::shared_ptr<StompIrSlotHost> m_irHost;
    RecordInFlight m_settingsInFlight, m_tunerInFlight;
    // The loop record last sent, while its answer is awaited.
    std::optional<std::array<int, 6>> m_loopSent;
    int m_loopWritesInFlight = 0;
    catalog::ModelInfoRefresh m_modelInfoRefresh{[this] { readStateDeviceInfo(); }};
};

// The model a page's commands write; none without commands.
inline const StompStateModel *modelOf(const StompCommands *commands) { return commands ? &commands->model() : nullptr; }

// The family's controller as the pages change it: the one a registry holds (made on this read), the one it
// holds only when already made, the app's (the registry the family's holder remembers, else the root's); none
// when there is none.
StompCommands *findStompCommands(frame::ServiceRegistry &registry);
StompCommands *findCreatedStompCommands(const frame::ServiceRegistry &registry);
StompCommands *appStompCommands();
// The commands of the family's controller that `controller` is; none for another family's.
StompCommands *stompCommandsOf(FamilyController *controller);

} // namespace zyvo::control
