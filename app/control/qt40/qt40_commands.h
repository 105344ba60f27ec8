#pragma once

#include "app/control/qt40/qt40_protocol_numbers.h"
#include "app/control/qt40/qt40_state_model.h"

#include "engine/async_mutex.h"

#include <QCoro/QCoroTask>

namespace zyvo::control {

// Every write a QT-40 page may start: control changes with the family's named numbers, selections,
// preset and scene writes, renames, tempo, looper and tuner, and the IR panels' operations.
class Qt40Commands : public QObject {
    Q_OBJECT
public:
    // The commands write to the device and, once it has confirmed a write, into the model; the start-up
    // read is the controller's, which a reload runs again.
    Qt40Commands(Qt40StateModel &model, std::function<QCoro::Task<bool>()> startUpRead, QObject *parent = nullptr);
    const Qt40StateModel &model() const { return m_model; }
    // The family-neutral part of the model (the link and the change notification) that the tools shared by
    // every family take; it holds none of the QT-40 state.
    const FamilyController &familyPart() const { return m_model; }
    // The link the family's requests go out on: handed out by the commands only, not by the read-only part.
    links::ProtocolLink *link() { return m_model.link(); }

    using GlobalSetting = Qt40StateModel::GlobalSetting;
    static constexpr int kChannel = Qt40StateModel::kChannel;
    static constexpr int kCcTimeoutMs = Qt40StateModel::kCcTimeoutMs;

    // ---- the home page's IR panels (left side = the cab byte, right side = the IR byte) ----
    // The response curve of a named slot that has none (a BLE-MIDI link reads no curves, a failed read
    // keeps none): read from the device and stored in the slot's entry. True when the entry has a curve
    // afterwards. An empty slot is never asked for, and a slot is asked for once at a time.
    QCoro::Task<bool> requestIrCurveQt40(int slot);
    // Writes the slot byte of the side and sends it (byte index + 65), refreshes the side's name and raises
    // its changing flag.
    void selectCabOrIrSlot(int slot, bool leftSide);
    // Microphone (or pickup) and microphone position of the side.
    void setMicChoiceQt40(int index, bool leftSide);
    void setIrMicPosition(int value, bool leftSide);
    // The cabinet block's mono (0) or stereo (1) byte, the block selected first; false without one.
    bool setCabStereo(int value);
    // Any byte of the IR (cabinet) block, value rounded and clamped to 0..100, sent as byte index + 65.
    void setIrSideByte(int byte, int value);
    // Notifies when the side changed, unless told not to (a list that shows a side's curve says which side
    // it shows before it asks for the curve, and redraws by itself).
    void setStoredIrSide(int side, bool notify = true);
    // The reset button: deletes the side's user IR on the device and in the controller's list. False when
    // nothing was deleted (a factory slot, a busy IR transfer, a refused request).
    QCoro::Task<bool> delectIR(bool leftSide);
    // The name field was submitted or left: renames the side's user IR on the device and in the cache.
    QCoro::Task<bool> onIRNameSubmitted(bool leftSide, QString entry);
    // Import and export of the side's IR; set by whoever can reach the audio file plugin (none: a toast).
    std::function<QCoro::Task<void>(bool leftSide)> importIrAction;
    std::function<QCoro::Task<void>(bool leftSide, int micIndex)> exportIrAction;
    QCoro::Task<void> loadIR(bool leftSide);
    QCoro::Task<void> exportIRDataActual(bool leftSide, int micIndex);
    // ---- IR slot lists ----
    // A background list read that gets no answer backs off before its next request (doubling from the first
    // wait to the longest) and stops after this many unanswered reads in a row.
    static constexpr int kMaxUnansweredReads = 4;
    static constexpr int kBackOffFirstMs = 500;
    static constexpr int kBackOffMaxMs = 8000;
    // Slots still unread at endsAt are left empty places (a background read's budget).
    QCoro::Task<std::pair<QList<std::optional<IrSlotListEntry>>, QList<std::optional<IrSlotListEntry>>>> readIrSlotLists(
        std::optional<qint64> endsAt = std::nullopt);
    QCoro::Task<QList<std::optional<IrSlotListEntry>>> readIrSlots(int first, int count, bool factory,
                                                                  std::optional<qint64> endsAt = std::nullopt);
    // Where the family's IR samples are cached; tests point it at a temporary folder.
    std::function<QCoro::Task<std::optional<QString>>()> irCacheDirectory;

    // ---- control-change writes ----
    // Channel 15, 10 ms after the packet; nothing without a control number or link.
    void sendControlChange(std::optional<int> cc, int value, bool coalesce = true);
    void selectBlockSlot(std::optional<int> slot = std::nullopt);
    void setGlobalSwitch(bool on, bool send = true);
    void setPresetExtraParam(int item, int value, bool send = true);

    // ---- scenes and tempo ----
    void selectScene(int scene, bool send = true);
    void selectChainItem(int slot, bool send = true, std::function<void()> callback = {}, bool changed = false);
    QCoro::Task<std::optional<std::array<TempoTriple, 3>>> readSceneTempos(std::optional<int> preset);
    QCoro::Task<bool> loadPresetSceneExtras(std::optional<int> preset, Qt40PresetGroupPtr into = nullptr);
    struct BpmOptions {
        std::optional<int> value;
        bool send = true;
        std::optional<TempoTriple> triple;
        Qt40PresetGroupPtr record;
        std::optional<int> scene;
        bool makeGlobal = false;
        bool clearGlobal = false;
        bool clearAllowed = true;
    };
    QCoro::Task<bool> setPresetBpm(std::optional<int> option, BpmOptions options);

    // ---- default presets, user amp names ----
    void fillDefaultPresetsQt40();
    void renameUserAmpSlot(int index, const codec::BlackboxInfoT &slot);

    // ---- reads a page asks for again ----
    QCoro::Task<std::unique_ptr<codec::SystemSettingsQt40>> fetchSystemSettings();
    QCoro::Task<void> loadRecord120IfSupported();

    // ---- preset selection and loading ----
    QCoro::Task<void> setPresetIndex(int n, bool send = true, bool reload = false, bool awaitExtras = false);
    QCoro::Task<void> reloadPreset(int n, bool force, bool applyWhenCurrent = true);
    QCoro::Task<void> fetchPresetToStore(int n, bool applyWhenCurrent);
    QCoro::Task<Qt40PresetGroupPtr> fetchPresetScenes(int n, int retries = 5, QString suffix = QString());
    QCoro::Task<Qt40PresetGroupPtr> fetchCurrentPresetScenes(QString name = QString(), int retries = 5);
    QCoro::Task<std::optional<QByteArray>> fetchOneScene(QString name, int command, QByteArray params, int timeout);
    QCoro::Task<Qt40PresetGroupPtr> refreshCurrentPreset(bool option = true, bool onlyRequested = false, bool merge = false,
                                                         std::optional<int> scene = std::nullopt);

    // ---- global settings ----
    void sendGlobalSettingsCc(int itemIndex, GlobalSetting option, int value, bool selectOnly = false, bool send = true);
    // Sends a display frame (the custom picture of the device's display) as one packaged write; true when
    // the device took every package. Nothing is sent without a link. Progress is (package, package count).
    static constexpr int kDisplayPictureTimeoutMs = 6000;
    QCoro::Task<bool> sendDisplayPicture(QByteArray frame, std::function<void(int, int)> onProgress = {});
    void setPendingRecord(std::optional<QVariant> record);

    // ---- block parameters and on/off ----
    void setBlockParam(int n, int value, std::optional<int> slot = std::nullopt, bool send = true);
    void setCurrentBlockModel(int model);
    // The selected block's model byte (0..127), the chain's selection following it, sent when it changed.
    void setSelectedBlockModel(int model);
    // Sends the selected block's parameters back to its model's defaults, under the loading overlay.
    void resetSelectedBlock();
    // A copied block's bytes into a slot, on the type's lowest free instance and in the place's on/off
    // state, then the preset to the device. Whether the device took it; none when nothing was written.
    QCoro::Task<std::optional<bool>> pasteBlock(int slot, catalog::Qt40BlockType type, QByteArray bytes, int model, bool on);
    // The current scene copy's level byte (false without one), and the level sent on its own.
    bool storePresetLevel(int level);
    void sendPresetLevel(int level);
    // The level field's entry (clamped to -12..12 dB) into the level byte, sent, and shown as entered.
    void setPresetLevelDb(double dB);
    void setBlockEnabled(int state, std::optional<int> slot = std::nullopt, bool send = true);
    QCoro::Task<void> setChainIndex(int layout);

    // ---- effect chain edits ----
    QCoro::Task<bool> onAddEffect(int slot, catalog::Qt40BlockType type, std::optional<catalog::Qt40BlockType> itemType,
                                  std::optional<int> itemInstance, int effectIndex);
    QCoro::Task<bool> sendPresetGroupToDevice(int command = Qt40Command::currentPreset);
    QCoro::Task<bool> writePresetCopies(Qt40PresetGroupPtr group, int presetNumber, std::optional<QByteArray> data = std::nullopt,
                                        std::optional<int> scene = std::nullopt, int command = Qt40Command::currentPreset);
    QCoro::Task<bool> writePresetCopy(QByteArray bytes, int command, int presetNumber, int scene);
    // The bytes a scene copy is written with: the 342-byte older layout below firmware 1.1.1.
    QByteArray presetCopyBytes(const catalog::Qt40PresetRecord &copy) const;
    // The same for a given firmware; no firmware counts as new enough for the current layout.
    static QByteArray presetCopyBytesFor(const catalog::Qt40PresetRecord &copy, const std::optional<QString> &firmware);
    QCoro::Task<bool> reorderChainBlocks(QList<catalog::ChainBlockItem> newOrder, std::optional<int> slotForEmpty = std::nullopt);

    // ---- looper and tuner ----
    void setLooperParams(std::optional<int> index, std::optional<int> f1 = std::nullopt, std::optional<int> f2 = std::nullopt,
                         std::optional<int> f4 = std::nullopt, std::optional<int> f6 = std::nullopt, bool send = true);
    void setLooperStateValue(int state, bool send = true, bool store = false, std::optional<int> sendValue = std::nullopt,
                             bool showLoading = false);
    struct TunerFields {
        std::optional<int> f1, f2, f3, f4, f5;
    };
    QCoro::Task<bool> setTunerParams2(TunerFields fields, bool showLoading = true, bool send = true);

    // ---- preset name and tempo ----
    QCoro::Task<bool> submitPresetName(QString entry);
    QCoro::Task<bool> setModuleInfo(QByteArray nameCodes);
    QCoro::Task<bool> submitTempoFieldQt40(QString entry);

    // ---- what a page read or wrote itself, once the device has answered ----
    // Each stores the device's answer in the model and notifies; none of them is called with a value the
    // device did not give or confirm.
    void storeFirmwareVersion(QString version);
    // The version requests on the family's link (readFirmwareText); the page stores what it takes.
    QCoro::Task<std::optional<QString>> readFirmwareText(int tries);
    void storeSystemSettings(std::unique_ptr<codec::SystemSettingsQt40> settings);
    void storeCurrentPresetLink(QByteArray bytes);
    // "getCurrentPresetLink" (one retry), the bytes kept as the model's current preset link and returned;
    // nothing without a link or byte data (the kept bytes then stay as they were).
    QCoro::Task<std::optional<QByteArray>> fetchCurrentPresetLink();
    void storeLooperState(std::optional<std::array<int, 6>> record, int level, int state);
    void storeTunerRecord(std::array<int, 5> record);
    void storeUserAmpHeader(int slot, std::shared_ptr<codec::BlackboxInfoT> header);
    void storeUserIrEntries(QList<std::optional<IrSlotListEntry>> entries);
    // A preset the device holds in a slot (saved or read back), shown as well when it is the current one.
    void storeConfirmedPreset(int slot, Qt40PresetGroupPtr group, bool applyWhenCurrent = true);
    // The tempo the device took for the current preset.
    void showConfirmedTempo(int bpm);
    // The device's factory reset as its reports tell it (factory_reset_reports.h).
    void setFactoryResetState(int state);
    // The looper and tuner pages rebuild with what the model holds.
    void refreshLooperState();
    // Cancels the pending read of the preset's scene extras (the controller's disposal).
    void cancelTimers() { m_extrasTimer.cancel(); }

    // The title's tap: the preset list is forgotten and the start-up read runs again; true when it read.
    QCoro::Task<bool> reloadDeviceData();

    // ---- scene copy ----
    QCoro::Task<bool> copySceneToScene(int target);
    QCoro::Task<bool> copySceneToPreset(int preset, int scene);
    QCoro::Task<bool> sendCurrentPresetGroup();

    bool presetListBudgetSpent() const;

private:
    void selectBlockFor(int slot);
    void restartExtrasTimer(int m);
    // A whole-preset edit starts from the last group sent while it is still on its way, else from the
    // model's; the model takes the group once the device has confirmed it, and a refusal is told.
    Qt40PresetGroupPtr presetGroupToEdit() const;
    catalog::Qt40PresetRecord *editedScene(const Qt40PresetGroupPtr &group) const;
    QCoro::Task<bool> sendEditedGroup(Qt40PresetGroupPtr group, int command, QString what, QString kept,
                                      std::optional<int> newBlockSlot = std::nullopt);
    struct GroupOnItsWay {
        int number = 0;
        Qt40PresetGroupPtr group;
        int writes = 0;
    };
    std::optional<GroupOnItsWay> m_groupOnItsWay;
    engine::AsyncMutex m_presetWrites;
    Qt40StateModel &m_model;
    engine::TimerHandle m_extrasTimer;
    QList<int> m_curveReads; // slots whose curve is being read
    std::function<QCoro::Task<bool>()> m_startUpRead;
};

// The model a page's commands write; none without commands.
inline const Qt40StateModel *modelOf(const Qt40Commands *commands) { return commands ? &commands->model() : nullptr; }

} // namespace zyvo::control
