#pragma once

#include "app/catalog/chain_blocks.h"
#include "app/catalog/qt40_models.h"
#include "app/catalog/qt40_preset_record.h"
#include "app/codec/device_records.h"
#include "app/codec/int_field.h"
#include "app/codec/ir_records.h"
#include "app/codec/struct_node.h"
#include "app/control/family_controller.h"
#include "app/control/ir_slot_entry.h"
#include "app/control/qt40_protocol_numbers.h"
#include "app/links/connection_manager.h"
#include "app/links/device_message_listener.h"
#include "engine/timers.h"

#include <QPointer>
#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zyvo::control {

class Qt40DeviceCcHandler;

// The first family's device state as the device reports it (command 21): block slot, preset number in
// two 7-bit halves, scene.
class Qt40DeviceState : public codec::StructNode {
public:
    Qt40DeviceState() {
        addFields({&blockSlot, &presetLow, &presetHigh, &scene});
        computeLayout();
    }
    codec::Uint8Field blockSlot{0};
    codec::Uint8Field presetLow{0};
    codec::Uint8Field presetHigh{0};
    codec::Uint8Field scene{0};
    int presetNumber14() const { return int(presetHigh.value() & 0x7F) << 7 | int(presetLow.value() & 0x7F); }
    void setPresetNumber14(int n) {
        presetLow.setValue(n & 0x7F);
        presetHigh.setValue((n >> 7) & 0x7F);
    }
    QString typeName() const override { return QStringLiteral("Qt40DeviceState"); }
};

using Qt40PresetGroupPtr = std::shared_ptr<catalog::Qt40PresetGroup>;
// A separate group whose places are decoded from the given one's bytes.
Qt40PresetGroupPtr copyPresetGroup(const catalog::Qt40PresetGroup &group);
// A group from up to three scene byte images (an absent image leaves its place empty).
Qt40PresetGroupPtr presetGroupFromScenes(int number, const std::array<std::optional<QByteArray>, 3> &scenes);
// The first family's default preset (342 bytes: block area to name, no level byte).
QByteArray qt40DefaultPresetBytes();
Qt40PresetGroupPtr newDefaultPresetGroupQt40();

// Block-record helpers on one scene copy.
int blockTypeCodeOf(const catalog::Qt40PresetRecord &preset, int n);
void setBlockByte(catalog::Qt40PresetRecord &preset, int n, int offset, int value);

struct BlackBoxGenRecord {
    QByteArray header;
    QByteArray block24;
    QByteArray block8;
    int tail = 0;
    int count0() const { return block8.size() > 0 ? quint8(block8[0]) : 0; }
    int count1() const { return block8.size() > 1 ? quint8(block8[1]) : 0; }
};

// The first family (QT-40) controller: the device state, the edit buffer and the stored presets, the
// effect chain built from the preset bytes and every control-change write.
class Qt40Controller : public FamilyController,
                       public catalog::Qt40CatalogSource,
                       public links::DeviceMessageListener,
                       public links::ConnectionListener {
    Q_OBJECT
public:
    static constexpr int kPresetTotal = 297;
    static constexpr int kChannel = 15;
    static constexpr int kCcTimeoutMs = 10;

    explicit Qt40Controller(QObject *parent = nullptr);
    ~Qt40Controller() override;

    // ---- state ----
    Qt40DeviceState *deviceState() const { return m_state.get(); }
    bool hasDeviceState() const { return bool(m_state); }
    void setDeviceState(std::unique_ptr<Qt40DeviceState> state) { m_state = std::move(state); }
    std::optional<int> presetNumber14() const { return m_state ? std::optional<int>(m_state->presetNumber14()) : std::nullopt; }
    catalog::Qt40PresetGroup *currentGroup() const { return m_group.get(); }
    // Expires when the controller is destroyed (operations that outlive a dialog check it).
    catalog::Qt40PresetRecord *currentBankPreset() const;
    catalog::Qt40PresetGroup *presetAtNumber14(int n) const;
    const std::vector<Qt40PresetGroupPtr> &presetList() const { return m_presets; }
    void resetPresetList();
    void storePreset(int n, Qt40PresetGroupPtr group);
    codec::SystemSettingsQt40 *settings() const { return m_settings.get(); }
    void setSettings(std::unique_ptr<codec::SystemSettingsQt40> s) { m_settings = std::move(s); }
    std::optional<QString> firmwareVersion;
    std::optional<QString> deviceLanguage;
    bool firmwareAtLeast(const QString &version) const;

    // ---- texts ----
    TextHolder presetNameText, presetNumberText, levelText, tempoText, cabNameText, irNameText;
    int chainRevision() const { return m_chainRevision; }
    int looperRevision() const { return m_looperRevision; }
    int pageRevision() const { return m_pageRevision; }
    void bumpChainRevision();
    void bumpLooperRevisionQt40();
    void bumpPageRevision();
    void setLooperStatusQt40(const LooperStatusUpdate &u);

    // ---- groups, texts, modified state ----
    void applyPresetGroup(Qt40PresetGroupPtr group);
    void refreshPresetModifiedStateQt40();
    void refreshPresetEditFlags();
    void showPresetTempoQt40();
    void showPresetLevelDb();
    void refreshCabIrTextFieldQt40(bool isCab, std::optional<QString> name = std::nullopt, bool refresh = true);
    QString cabOrIrName(bool isCab, std::optional<int> blockIndex = std::nullopt);
    void clearPendingSelection();
    void setPendingSelection(int value) { m_pendingSelection = value; }
    std::optional<int> pendingSelection() const { return m_pendingSelection; }

    // ---- effect chain ----
    void buildChainFromPreset(const catalog::Qt40PresetRecord *preset, bool useDefaultModels = false);
    const QList<catalog::ChainBlockItem> &chain() const { return m_chain; }
    int layoutValue() const { return m_layoutValue; }
    const QString &splitLabel() const { return m_splitLabel; }
    const QString &mixLabel() const { return m_mixLabel; }
    std::optional<int> selectedTileIndex() const { return m_selectedTileIndex; }
    std::optional<int> findCabBlockIndex();
    std::optional<QByteArray> cabBlockParamBytes();
    int cabIrSlotIndex(bool isCab, std::optional<QByteArray> blockBytes = std::nullopt);
    // The page's selected tile (slot) and its block model byte.
    std::optional<int> selectedItemSlot() const { return m_selectedItemSlot; }
    std::optional<int> selectedModel() const { return m_selectedModel; }
    std::optional<int> currentCabBlock() const { return m_currentCabBlock; }

    // ---- IR and cab lists ----
    QList<std::optional<IrSlotListEntry>> cabModelEntriesQt40() const { return m_cabEntries; }
    QList<std::optional<IrSlotListEntry>> userIrEntriesQt40() const { return m_userIrEntries; }
    void setIrLists(QList<std::optional<IrSlotListEntry>> factory, QList<std::optional<IrSlotListEntry>> user);
    // A side's slot list is the factory list followed by the user list; slot n's entry, none outside them.
    const std::optional<IrSlotListEntry> *irSlotListEntry(int slot) const;
    // The display name of slot n ("" outside the lists or for an unread place).
    QString irSlotNameQt40(int slot) const;
    int irSlotCountQt40() const { return int(m_cabEntries.size() + m_userIrEntries.size()); }
    // The response curve of a named slot that has none (a BLE-MIDI link reads no curves, a failed read
    // keeps none): read from the device and stored in the slot's entry. True when the entry has a curve
    // afterwards. An empty slot is never asked for, and a slot is asked for once at a time.
    QCoro::Task<bool> requestIrCurveQt40(int slot);

    // ---- the home page's IR panels (left side = the cab byte, right side = the IR byte) ----
    // The side's byte of the cabinet block, none while the chain has no cabinet block.
    std::optional<int> cabByteQt40(int byte);
    // Writes the slot byte of the side and sends it (byte index + 65), refreshes the side's name and raises
    // its changing flag.
    void selectCabOrIrSlot(int slot, bool leftSide);
    // Microphone (or pickup) and microphone position of the side.
    void setMicChoiceQt40(int index, bool leftSide);
    void setIrMicPosition(int value, bool leftSide);
    // Any byte of the IR (cabinet) block, value rounded and clamped to 0..100, sent as byte index + 65.
    void setIrSideByte(int byte, int value);
    // Set for 3.6 s after each change on a side.
    void raiseCabListFlag();
    void raiseIrListFlag();
    bool cabListChanging() const { return m_cabListChanging; }
    // The IR side the family home page's cabinet panel edits (0 the first IR, 1 the second); notifies when
    // it changes. Read it through cabBlockStoredValue, which falls back to the first side on a mono block.
    int storedIrSide() const { return m_storedIrSide; }
    void setStoredIrSide(int side);
    bool irListChanging() const { return m_irListChanging; }
    static constexpr int kIrChangingMs = 3600;
    // The reset button: deletes the side's user IR on the device and in the controller's list. False when
    // nothing was deleted (a factory slot, a busy IR transfer, a refused request).
    QCoro::Task<bool> delectIR(bool leftSide);
    // The name field was submitted or left: renames the side's user IR on the device and in the cache.
    QCoro::Task<bool> onIRNameSubmitted(bool leftSide);
    // The device's IR load state; 2 when no IR transfer is under way.
    std::function<int()> irLoadState = [] { return 2; };
    // Import and export of the side's IR; set by whoever can reach the audio file plugin (none: a toast).
    std::function<QCoro::Task<void>(bool leftSide)> importIrAction;
    std::function<QCoro::Task<void>(bool leftSide, int micIndex)> exportIrAction;
    QCoro::Task<void> loadIR(bool leftSide);
    QCoro::Task<void> exportIRDataActual(bool leftSide, int micIndex);

    // ---- control-change writes ----
    // Channel 15, 10 ms after the packet; nothing without a control number or link.
    void sendControlChange(std::optional<int> cc, int value, bool coalesce = true);
    void selectBlockSlot(std::optional<int> slot = std::nullopt);
    std::optional<std::pair<qint64, int>> lastBlockSelection() const { return m_lastBlockSelection; }
    void setGlobalSwitch(bool on, bool send = true);
    std::optional<bool> globalSwitch() const { return m_globalSwitch; }
    void setPresetExtraParam(int item, int value, bool send = true);
    std::optional<int> presetExtraItem10() const { return m_item10; }
    bool checkSettingsReady() const;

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
    std::optional<TempoTriple> globalTempo() const { return m_globalTempo; }
    QList<int> tempoPending;

    // ---- default presets, user amp names ----
    void fillDefaultPresetsQt40();
    void renameUserAmpSlot(int index, const codec::BlackboxInfoT &slot);
    QList<catalog::EffectModel> &ampEntries() { return m_ampEntries; }
    // The content code of a captured model loaded into an amp entry, by entry position.
    QMap<int, int> ampEntryKinds;

    // ---- catalogue source ----
    catalog::Qt40DeviceInfo qt40DeviceInfo() const override;

    // ---- black-box update messages ----
    bool protocolFlag = false;
    bool busyMessageOpen = false;
    int disconnectJobs = 0;
    std::function<void(int byte1, const QByteArray &payload)> blackBoxProgressHandler;
    std::function<void(std::function<void()> confirm)> showUpdateMessage;
    std::function<QCoro::Task<bool>()> disconnectAndReset;
    std::function<void(const QString &tag)> dismissTaggedLoading;
    void handleBlackBoxProgress(const QByteArray &payload);

    // ---- initial read (first family) ----
    // How the read sees the link: device readiness, connection and link kind; the page sets them.
    std::function<bool()> isDeviceReady = [] { return true; };
    std::function<bool()> isLinkConnected = [] { return true; };
    std::function<bool()> isBleMidiLink = [] { return false; };
    std::function<void()> markDeviceLoadFailed;
    QCoro::Task<bool> runInitialRead();
    QCoro::Task<bool> initialReadAttempt();
    QCoro::Task<std::unique_ptr<codec::SystemSettingsQt40>> fetchSystemSettings();
    QCoro::Task<std::unique_ptr<Qt40DeviceState>> fetchDeviceState();
    QCoro::Task<std::optional<QString>> fetchDeviceLanguage();
    QCoro::Task<std::optional<BlackBoxGenRecord>> fetchBlackBoxGen();
    QCoro::Task<void> runBlackBoxInit();
    QCoro::Task<void> runPresetInit(int current);
    QCoro::Task<void> runIrInit();
    QCoro::Task<bool> runBlackBoxInitBody();
    QCoro::Task<bool> runPresetInitBody(int current);
    QCoro::Task<bool> runIrInitBody();
    int blackBoxTaskState = 0, presetTaskState = 0, irTaskState = 0;
    // Task states besides 0 (not started), 1 (running) and 2 (done): every list read ends as done, failed
    // (nothing usable read) or partial (some entries missing), never still running.
    static constexpr int kTaskFailed = 3;
    static constexpr int kTaskPartial = 4;
    int presetReadProgress = 0;
    // A background list read that gets no answer backs off before its next request (doubling from the first
    // wait to the longest) and stops after this many unanswered reads in a row.
    static constexpr int kMaxUnansweredReads = 4;
    static constexpr int kBackOffFirstMs = 500;
    static constexpr int kBackOffMaxMs = 8000;
    // A background preset list read also has an overall budget, both of its tries together: it ends once it
    // has run this long or asked for this many scene records, however slowly or oddly the answers come
    // (answers that are late, or that each arrive one request behind, never make it stop by themselves), and
    // its report names what it did not read. Its retry reads just that, on a budget of its own. A whole list
    // asks for 3 * kPresetTotal records; on a BLE-MIDI link it takes a few minutes.
    static constexpr qint64 kPresetListBudgetMs = 20 * 60 * 1000;
    static constexpr int kPresetListBudgetReads = 2 * 3 * kPresetTotal;
    // How a background list read ended, with what it could not read (preset numbers or IR slots).
    struct ListReadReport {
        enum class List { blackBox, presets, irSlots };
        List list = List::presets;
        int state = 2;
        QList<int> missing;
    };
    // Told once when a background read has ended (its retry included). Unset: a partial or failed read
    // opens the control library's dialog that names what is missing and offers a retry.
    std::function<void(const ListReadReport &)> listReadEnded;
    // The user's text for a report ("" for a read that is done).
    static QString listReadText(const ListReadReport &report);
    // Reads a list again; a preset list asks only for the presets it misses.
    QCoro::Task<void> retryListRead(ListReadReport::List list);
    // The presets and IR slots the last reads left empty.
    QList<int> missingPresets() const;
    std::optional<int> blackBoxCount0, blackBoxCount1;
    QList<std::shared_ptr<codec::BlackboxInfoT>> blackBoxList0, blackBoxList1;
    std::optional<QByteArray> record120;
    // The current preset's link data as the device last reported it ("getCurrentPresetLink").
    std::optional<QByteArray> currentPresetLink;
    QCoro::Task<void> loadRecord120IfSupported();
    // Every background task the read started, so a test (or the page) can wait for them.
    int runningBackgroundTasks = 0;

    // ---- IR slot lists ----
    QCoro::Task<std::pair<QList<std::optional<IrSlotListEntry>>, QList<std::optional<IrSlotListEntry>>>> readIrSlotLists();
    QCoro::Task<QList<std::optional<IrSlotListEntry>>> readIrSlots(int first, int count, bool factory);
    // Where the family's IR samples are cached; tests point it at a temporary folder.
    std::function<QCoro::Task<std::optional<QString>>()> irCacheDirectory;

    // ---- preset selection and loading ----
    QCoro::Task<void> setPresetIndex(int n, bool send = true, bool reload = false, bool awaitExtras = false);
    QCoro::Task<void> reloadPreset(int n, bool force, bool applyWhenCurrent = true);
    QCoro::Task<void> fetchPresetToStore(int n, bool applyWhenCurrent);
    QCoro::Task<Qt40PresetGroupPtr> fetchPresetScenes(int n, int retries = 5, QString suffix = QString());
    QCoro::Task<Qt40PresetGroupPtr> fetchCurrentPresetScenes(QString name = QString(), int retries = 5);
    QCoro::Task<std::optional<QByteArray>> fetchOneScene(QString name, int command, QByteArray params, int timeout);
    QCoro::Task<Qt40PresetGroupPtr> refreshCurrentPreset(bool option = true, bool onlyRequested = false, bool merge = false,
                                                         std::optional<int> scene = std::nullopt);
    QCoro::Task<void> onDevicePresetChanged(QByteArray message);
    QCoro::Task<void> onDeviceSceneDataChanged(QByteArray message);
    bool suppressDevicePresetChange = false;
    // The device's own control changes (preset bank and slot) reach the controller as a link listener.
    void attachToLink(links::ProtocolLink *link);
    // Cancels the controller's own timer (its disposal; controller_teardown.h).
    void cancelOwnTimers();
    void onControlChangeMessage(const links::DeviceMessageEvent &event) override;
    // The handler the device's own control changes on the family's channel go to.
    Qt40DeviceCcHandler &deviceCcHandler() { return *m_ccHandler; }
    // Request 117 reports: the device's own factory reset.
    void onSpecialCommandMessage(const links::DeviceMessageEvent &event) override;
    // Applies a reported settings address and value (block by the high nibble, byte by the low nibble).
    void applyReportedSetting(int address, int value);

    // ---- the connect router's steps ----
    QCoro::Task<void> prepare() override;
    QCoro::Task<bool> zyvoInit() override;
    QCoro::Task<frame::OperationResult<>> confirm() override;
    QCoro::Task<void> finish() override;
    bool lastInitResult = false;
    int busyCounter() const { return m_busy; }
    std::function<void(const QString &tag)> showTaggedLoading;

    // ---- dialogs and toasts (the control library's by default; tests put their own in) ----
    std::function<void()> showLoadingDialog;
    std::function<void()> dismissLoadingDialog;
    std::function<void(const QString &)> showToastText;

    // ---- global settings ----
    enum class GlobalSetting {
        settingsByte80, midiChannel, midiOptionA, midiOptionB, programChangeRange, switchE9, switchE11, switchE7,
        switchE6, switchE5, systemByteE, systemByteE2, systemByteE3, outputModeOption, eqFilterByte, levelByte,
        inputByte, displayOptionA, displayOptionB
    };
    void sendGlobalSettingsCc(int itemIndex, GlobalSetting option, int value, bool selectOnly = false, bool send = true);
    // The MIDI settings bytes of the settings record (channel, the two switches, the program-change range at 1..4);
    // empty while the controller holds no settings.
    QList<int> midiSettingBytes() const;
    // The settings address of an option (CC 86) and the (record field, byte) it mirrors into (none: outside
    // the block).
    static int globalSettingAddress(GlobalSetting option, int itemIndex);
    static std::optional<std::pair<int, int>> globalSettingOffset(GlobalSetting option, int itemIndex);
    // The stored byte of an option's item; none while no settings are held or outside the block.
    std::optional<int> globalSettingByte(GlobalSetting option, int itemIndex) const;
    // Sends a display frame (the custom picture of the device's display) as one packaged write; true when
    // the device took every package. Nothing is sent without a link. Progress is (package, package count).
    static constexpr int kDisplayPictureTimeoutMs = 6000;
    QCoro::Task<bool> sendDisplayPicture(QByteArray frame, std::function<void(int, int)> onProgress = {});
    std::optional<QVariant> pendingRecord;
    QList<int> pendingItems;
    void setPendingRecord(std::optional<QVariant> record) {
        pendingRecord = std::move(record);
        pendingItems.clear();
    }

    // ---- block parameters and on/off ----
    void setBlockParam(int n, int value, std::optional<int> slot = std::nullopt, bool send = true);
    void setCurrentBlockModel(int model);
    void setBlockEnabled(int state, std::optional<int> slot = std::nullopt, bool send = true);
    QCoro::Task<void> applyReportedBlockEnabled(int slot, int state);
    QCoro::Task<void> setChainIndex(int layout);

    // ---- effect chain edits ----
    // The lowest free instance of a block type in the current preset, -1 when every one is used.
    int nextFreeBlockInstance(catalog::Qt40BlockType type) const;
    QCoro::Task<bool> onAddEffect(int slot, catalog::Qt40BlockType type, std::optional<catalog::Qt40BlockType> itemType,
                                  std::optional<int> itemInstance, int effectIndex);
    // The picker's index: indexes behind the amp list cut continue at 97.
    static int adjustedEffectIndex(int effectIndex, int ampListCut);
    QCoro::Task<bool> sendPresetGroupToDevice(int command = Qt40Command::currentPreset);
    QCoro::Task<bool> writePresetCopies(Qt40PresetGroupPtr group, int presetNumber, std::optional<QByteArray> data = std::nullopt,
                                        std::optional<int> scene = std::nullopt, int command = Qt40Command::currentPreset);
    QCoro::Task<bool> writePresetCopy(QByteArray bytes, int command, int presetNumber, int scene);
    // The bytes a scene copy is written with: the 342-byte older layout below firmware 1.1.1.
    QByteArray presetCopyBytes(const catalog::Qt40PresetRecord &copy) const;
    // The same for a given firmware; no firmware counts as new enough for the current layout.
    static QByteArray presetCopyBytesFor(const catalog::Qt40PresetRecord &copy, const std::optional<QString> &firmware);
    // Stores the three scene copies of a group into a preset number, one after another (100 ms apart with
    // pause); false at the first copy the device refuses (the copies after it are not sent).
    QCoro::Task<bool> writePresetCopiesToSlot(std::optional<QString> firmware, Qt40PresetGroupPtr group, bool pause,
                                              int presetNumber);
    QCoro::Task<bool> reorderChainBlocks(QList<catalog::ChainBlockItem> newOrder, std::optional<int> slotForEmpty = std::nullopt);

    // ---- looper and tuner ----
    std::optional<std::array<int, 6>> loopState;
    std::array<int, 5> tunerRecord{};
    std::optional<int> looperStateNumber;
    int looperField2Value = 0;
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
    int linkMode = 0; // the link-mode value whose 0 and 2 set the tempo write's two flags

    // ---- scene copy ----
    QCoro::Task<bool> copySceneToScene(int target);
    QCoro::Task<bool> copySceneToPreset(int preset, int scene);
    QCoro::Task<bool> sendCurrentPresetGroup();

    // ---- device information (command 14) ----
    // Byte 1 of the short record (payload 1), the settings-information record (payload 4) and the model
    // information (payload 5, read but not applied by this family).
    std::optional<int> modelInfoSecond;
    std::optional<QByteArray> settingsInfo, modelInfoBytes;
    // Whether the family's model table is set up; the model information is read only then.
    std::function<bool()> isModelTableReady = [] { return true; };
    void readFamilyDeviceInfo();
    QCoro::Task<std::optional<QByteArray>> readFamilyInfoAndSettings();
    QCoro::Task<void> readFamilyModelInfo();

signals:
    void presetListChanged();

private:
    void applyCurrentPresetFromList();
    // The captured-model slots (kind 0 first, then kind 1 after them) whose header the last read did not get.
    QList<int> m_missingBlackBoxSlots;
    void reportListRead(ListReadReport report);
    QList<int> m_missingIrSlots;
    // Scene records asked for by fetchPresetScenes, and where the running preset list read must stop.
    qint64 m_presetSceneReads = 0;
    struct ListBudget {
        qint64 endsAt = 0;
        qint64 readsEnd = 0;
    };
    std::optional<ListBudget> m_presetListBudget;
    bool presetListBudgetSpent() const;
    void restartExtrasTimer(int m, bool withTarget);

    std::unique_ptr<Qt40DeviceState> m_state;
    std::unique_ptr<codec::SystemSettingsQt40> m_settings;
    Qt40PresetGroupPtr m_group;
    std::vector<Qt40PresetGroupPtr> m_presets;
    QList<catalog::ChainBlockItem> m_chain;
    int m_layoutValue = 3;
    QString m_splitLabel, m_mixLabel;
    std::optional<int> m_selectedTileIndex;
    std::optional<int> m_selectedItemSlot;
    std::optional<int> m_selectedModel;
    std::optional<int> m_currentCabBlock;
    int m_cachedCabPath = 0;
    int m_chainRevision = 0, m_looperRevision = 0, m_pageRevision = 0;
    std::optional<int> m_pendingSelection;
    QList<std::optional<IrSlotListEntry>> m_cabEntries, m_userIrEntries;
    QList<int> m_curveReads; // slots whose curve is being read
    std::optional<std::pair<qint64, int>> m_lastBlockSelection;
    std::optional<bool> m_globalSwitch;
    std::optional<int> m_item10;
    std::optional<TempoTriple> m_globalTempo;
    QList<catalog::EffectModel> m_ampEntries;
    int m_busy = 0;
    engine::TimerHandle m_extrasTimer;
    std::unique_ptr<Qt40DeviceCcHandler> m_ccHandler;
    bool m_cabListChanging = false, m_irListChanging = false;
    int m_storedIrSide = 0;
    engine::TimerHandle m_cabListTimer, m_irListTimer;
};

} // namespace zyvo::control
