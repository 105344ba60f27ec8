#pragma once

#include "app/catalog/chain_blocks.h"
#include "app/catalog/qt40_models.h"
#include "app/catalog/qt40_preset_record.h"
#include "app/codec/device_records.h"
#include "app/codec/ir_records.h"
#include "app/control/family_controller.h"
#include "app/control/ir_slot_entry.h"
#include "app/control/qt40/qt40_device_records.h"
#include "engine/timers.h"

#include <QList>
#include <QMap>
#include <QVariant>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zyvo::control {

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

// What the first family (QT-40) holds of its device: the device state, the edit buffer and the stored
// presets, the effect chain built from the preset bytes, the IR lists and the texts the pages show. Pages
// read it through its const getters; the start-up reader, the device's own reports and the commands'
// confirmed writes change it through its update functions, which tell the pages.
class Qt40StateModel : public FamilyController {
    Q_OBJECT
public:
    static constexpr int kPresetTotal = 297;
    static constexpr int kChannel = 15;
    static constexpr int kCcTimeoutMs = 10;
    static constexpr int kIrChangingMs = 3600;
    // Task states besides 0 (not started), 1 (running) and 2 (done): every list read ends as done, failed
    // (nothing usable read) or partial (some entries missing), never still running.
    static constexpr int kTaskFailed = 3;
    static constexpr int kTaskPartial = 4;

    // ---- state ----
    const Qt40DeviceState *deviceState() const { return m_state.get(); }
    bool hasDeviceState() const { return bool(m_state); }
    std::optional<int> presetNumber14() const { return m_state ? std::optional<int>(m_state->presetNumber14()) : std::nullopt; }
    const catalog::Qt40PresetGroup *currentGroup() const { return m_group.get(); }
    // Expires when the controller is destroyed (operations that outlive a dialog check it).
    const catalog::Qt40PresetRecord *currentBankPreset() const { return editableBankPreset(); }
    const catalog::Qt40PresetGroup *presetAtNumber14(int n) const;
    const std::vector<Qt40PresetGroupPtr> &presetList() const { return m_presets; }
    const codec::SystemSettingsQt40 *settings() const { return m_settings.get(); }
    const std::optional<QString> &firmwareVersion() const { return m_firmwareVersion; }
    const std::optional<QString> &deviceLanguage() const { return m_deviceLanguage; }
    bool firmwareAtLeast(const QString &version) const;
    // What the block catalogue needs of the device (firmware, language, the user amp slots).
    catalog::Qt40DeviceInfo qt40DeviceInfo() const;

    // ---- texts ----
    const TextHolder &presetNameText() const { return m_presetNameText; }
    const TextHolder &presetNumberText() const { return m_presetNumberText; }
    const TextHolder &levelText() const { return m_levelText; }
    const TextHolder &tempoText() const { return m_tempoText; }
    const TextHolder &cabNameText() const { return m_cabNameText; }
    const TextHolder &irNameText() const { return m_irNameText; }
    int chainRevision() const { return m_chainRevision; }
    int looperRevision() const { return m_looperRevision; }
    QString cabOrIrName(bool isCab, std::optional<int> blockIndex = std::nullopt) const;

    // ---- effect chain ----
    const QList<catalog::ChainBlockItem> &chain() const { return m_chain; }
    int layoutValue() const { return m_layoutValue; }
    const QString &splitLabel() const { return m_splitLabel; }
    const QString &mixLabel() const { return m_mixLabel; }
    std::optional<int> selectedTileIndex() const { return m_selectedTileIndex; }
    std::optional<int> findCabBlockIndex() const;
    std::optional<QByteArray> cabBlockParamBytes() const;
    int cabIrSlotIndex(bool isCab, std::optional<QByteArray> blockBytes = std::nullopt) const;
    // The page's selected tile (slot) and its block model byte.
    std::optional<int> selectedItemSlot() const { return m_selectedItemSlot; }
    std::optional<int> selectedModel() const { return m_selectedModel; }
    // The current scene copy's bytes of a block slot and its level byte; none without a current preset.
    std::optional<QByteArray> currentBlockBytes(int slot) const;
    std::optional<int> presetLevel() const;
    // The lowest free instance of a block type in the current preset, -1 when every one is used.
    int nextFreeBlockInstance(catalog::Qt40BlockType type) const;
    // The picker's index: indexes behind the amp list cut continue at 97.
    static int adjustedEffectIndex(int effectIndex, int ampListCut);

    // ---- IR and cab lists ----
    QList<std::optional<IrSlotListEntry>> cabModelEntriesQt40() const { return m_cabEntries; }
    QList<std::optional<IrSlotListEntry>> userIrEntriesQt40() const { return m_userIrEntries; }
    // A side's slot list is the factory list followed by the user list; slot n's entry, none outside them.
    const std::optional<IrSlotListEntry> *irSlotListEntry(int slot) const;
    // The display name of slot n ("" outside the lists or for an unread place).
    QString irSlotNameQt40(int slot) const;
    int irSlotCountQt40() const { return int(m_cabEntries.size() + m_userIrEntries.size()); }
    // The side's byte of the cabinet block, none while the chain has no cabinet block.
    std::optional<int> cabByteQt40(int byte) const;
    // Set for 3.6 s after each change on a side.
    bool cabListChanging() const { return m_cabListChanging; }
    bool irListChanging() const { return m_irListChanging; }
    // The IR side the family home page's cabinet panel edits (0 the first IR, 1 the second); notifies when
    // it changes. A mono block has only the first side: see cabBlockStoredValue.
    int storedIrSide() const { return m_storedIrSide; }
    // The device's IR load state; 2 when no IR transfer is under way.
    int irLoadState() const { return m_irLoadState ? m_irLoadState() : 2; }

    // ---- control-change state ----
    std::optional<std::pair<qint64, int>> lastBlockSelection() const { return m_lastBlockSelection; }
    std::optional<bool> globalSwitch() const { return m_globalSwitch; }
    std::optional<int> presetExtraItem10() const { return m_item10; }
    bool checkSettingsReady() const;
    std::optional<TempoTriple> globalTempo() const { return m_globalTempo; }
    const QList<int> &tempoPending() const { return m_tempoPending; }
    int linkMode() const { return m_linkMode; } // the link-mode value whose 0 and 2 set the tempo write's two flags

    // ---- user amp names ----
    const QList<catalog::EffectModel> &ampEntries() const { return m_ampEntries; }
    // The content code of a captured model loaded into an amp entry, by entry position.
    const QMap<int, int> &ampEntryKinds() const { return m_ampEntryKinds; }

    // ---- how the model sees the link (the start-up wiring sets them) ----
    bool isDeviceReady() const { return !m_isDeviceReady || m_isDeviceReady(); }
    bool isLinkConnected() const { return !m_isLinkConnected || m_isLinkConnected(); }
    bool isBleMidiLink() const { return m_isBleMidiLink && m_isBleMidiLink(); }
    void setDeviceReadySource(std::function<bool()> f) { m_isDeviceReady = std::move(f); }
    void setLinkConnectedSource(std::function<bool()> f) { m_isLinkConnected = std::move(f); }
    void setBleMidiLinkSource(std::function<bool()> f) { m_isBleMidiLink = std::move(f); }
    void setIrLoadStateSource(std::function<int()> f) { m_irLoadState = std::move(f); }

    // ---- list reads ----
    int blackBoxTaskState() const { return m_blackBoxTaskState; }
    int presetTaskState() const { return m_presetTaskState; }
    int irTaskState() const { return m_irTaskState; }
    int presetReadProgress() const { return m_presetReadProgress; }
    // The presets and IR slots the last reads left empty.
    QList<int> missingPresets() const;
    std::optional<int> blackBoxCount0() const { return m_blackBoxCount0; }
    std::optional<int> blackBoxCount1() const { return m_blackBoxCount1; }
    const QList<std::shared_ptr<codec::BlackboxInfoT>> &blackBoxList0() const { return m_blackBoxList0; }
    const QList<std::shared_ptr<codec::BlackboxInfoT>> &blackBoxList1() const { return m_blackBoxList1; }
    const std::optional<QByteArray> &record120() const { return m_record120; }
    // The current preset's link data as the device last reported it ("getCurrentPresetLink").
    const std::optional<QByteArray> &currentPresetLink() const { return m_currentPresetLink; }
    // Every background task the read started, so a test (or the page) can wait for them.
    int runningBackgroundTasks() const { return m_runningBackgroundTasks; }
    bool suppressDevicePresetChange() const { return m_suppressDevicePresetChange; }
    int busyCounter() const { return m_busy; }

    // ---- global settings ----
    enum class GlobalSetting {
        settingsByte80, midiChannel, midiOptionA, midiOptionB, programChangeRange, switchE9, switchE11, switchE7,
        switchE6, switchE5, systemByteE, systemByteE2, systemByteE3, outputModeOption, eqFilterByte, levelByte,
        inputByte, displayOptionA, displayOptionB
    };
    // The MIDI settings bytes of the settings record (channel, the two switches, the program-change range at 1..4);
    // empty while the controller holds no settings.
    QList<int> midiSettingBytes() const;
    // The settings address of an option (CC 86) and the (record field, byte) it mirrors into (none: outside
    // the block).
    static int globalSettingAddress(GlobalSetting option, int itemIndex);
    static std::optional<std::pair<int, int>> globalSettingOffset(GlobalSetting option, int itemIndex);
    // Whether selecting the option already mirrors its value into the stored settings.
    static bool globalSettingSelectMirrors(GlobalSetting option);
    // The stored byte of an option's item; none while no settings are held or outside the block.
    std::optional<int> globalSettingByte(GlobalSetting option, int itemIndex) const;
    const std::optional<QVariant> &pendingRecord() const { return m_pendingRecord; }
    const QList<int> &pendingItems() const { return m_pendingItems; }

    // ---- looper and tuner ----
    const std::optional<std::array<int, 6>> &loopState() const { return m_loopState; }
    const std::array<int, 5> &tunerRecord() const { return m_tunerRecord; }
    std::optional<int> looperStateNumber() const { return m_looperStateNumber; }
    int looperField2Value() const { return m_looperField2Value; }

    // ---- device information (command 14) ----
    // Byte 1 of the short record (payload 1), the settings-information record (payload 4) and the model
    // information (payload 5, read but not applied by this family).
    std::optional<int> modelInfoSecond() const { return m_modelInfoSecond; }
    const std::optional<QByteArray> &settingsInfo() const { return m_settingsInfo; }
    const std::optional<QByteArray> &modelInfoBytes() const { return m_modelInfoBytes; }

signals:
    void presetListChanged();

protected:
    // Only the controller is built; the model and the commands are the views pages get of it.
    explicit Qt40StateModel(QObject *parent = nullptr);

public:
    // ---- updates ----
    // The one way into the model: the start-up reader, the device's own reports and the commands' confirmed
    // writes call these, each telling the part it changed. Pages hold a const model and cannot reach them;
    // a test's seam (tests/support) calls the same.
    void setDeviceState(std::unique_ptr<Qt40DeviceState> state);
    // The device's current preset number and scene as it reported or took them.
    void storePresetNumber(int n);
    void storeScene(int scene);
    void resetPresetList();
    void storePreset(int n, Qt40PresetGroupPtr group);
    void setSettings(std::unique_ptr<codec::SystemSettingsQt40> s);
    // One byte of the settings record (record field, byte) as the device took or reported it.
    void storeSettingsByte(int field, int byte, int value);
    void bumpChainRevision();
    void bumpLooperRevisionQt40();
    void bumpPageRevision();
    void setLooperStatusQt40(const LooperStatusUpdate &u);
    // The current preset as the device holds it: every part.
    void applyPresetGroup(Qt40PresetGroupPtr group);
    // A whole-preset edit the device confirmed: the chain keeps its tiles' models, except the block a new
    // one went into (`newBlockSlot`), which offers its own kind's.
    void storeEditedGroup(Qt40PresetGroupPtr group, std::optional<int> newBlockSlot = std::nullopt);
    // The modified marks again, then the notification: every part without one (a whole preset, a reconnect),
    // else that part (for BlockParams the block at `slot`), and the preset's as well when a mark changed.
    void refreshPresetEditFlags(std::optional<StatePart> part = std::nullopt, int slot = kAllBlocks);
    // The modified marks again; the preset's part when one changed.
    void refreshPresetMarks() {
        if (refreshModifiedMarks()) notifyPart(StatePart::Preset);
    }
    void showPresetTempoQt40();
    void showPresetLevelDb();
    void refreshCabIrTextFieldQt40(bool isCab, std::optional<QString> name = std::nullopt, bool refresh = true);
    // Both IR sides' name fields, without a notification of their own.
    void refreshCabIrNames();
    void clearPendingSelection();
    void setPendingSelection(int value) { m_pendingSelection = value; }
    void buildChainFromPreset(const catalog::Qt40PresetRecord *preset, bool useDefaultModels = false);
    // The current scene copy's chain again (its rebuild tells the chain's part).
    void rebuildChain() { buildChainFromPreset(editableBankPreset(), false); }
    void setIrLists(QList<std::optional<IrSlotListEntry>> factory, QList<std::optional<IrSlotListEntry>> user);
    void raiseCabListFlag();
    void raiseIrListFlag();
    // ---- the current scene copy's bytes (the edit buffer the device's own control changes keep) ----
    // False without a current preset or outside the blocks; each tells its part.
    bool storeBlockParam(int slot, int param, int value);  // BlockParams (the chain for a divider's mode)
    bool storeBlockModel(int slot, int model);             // the chain
    bool storeBlockOnOff(int slot, bool on);               // the chain
    bool storeCabByte(int slot, int byte, int value);      // BlockParams of the cabinet block
    bool storePresetLevel(int level, std::optional<QString> shown = std::nullopt); // the preset
    bool storeChainLayout(int layout);                     // the chain
    bool storeExtraByte(int item, int value);              // the preset
    void storeExtraItem10(int value) { m_item10 = value; notifyPart(StatePart::Preset); }
    bool storeSwitchItem(int item, int value);             // the preset
    void storeGlobalSwitch(bool on) { m_globalSwitch = on; notifyPart(StatePart::Preset); }
    // The page's selected tile follows a selected block slot: the chain's part.
    void selectChainSlot(int slot);
    void storeBlockSelection(qint64 at, int slot) { m_lastBlockSelection = std::make_pair(at, slot); }
    // ---- tempo ----
    // The global tempo (none: each preset's own); either way the pending list is done.
    void storeGlobalTempo(std::optional<TempoTriple> tempo);
    // The tempo into the scene copies of a group (all, or only `scene`); the current group without one.
    void storeSceneTempo(const TempoTriple &t, Qt40PresetGroupPtr group, std::optional<int> scene);
    void setTempoPending(QList<int> presets) { m_tempoPending = std::move(presets); }
    // ---- the preset name ----
    void storePresetName(const QByteArray &field);
    // ---- start-up and default data ----
    void fillDefaultPresets();
    void renameAmpEntry(int index, const codec::BlackboxInfoT &slot);
    void storeBusy(bool busy);
    void storePendingRecord(std::optional<QVariant> record);
    // ---- list reads ----
    void storeMissingBlackBoxSlots(QList<int> missing) { m_missingBlackBoxSlots = std::move(missing); }
    void storeMissingIrSlots(QList<int> missing) { m_missingIrSlots = std::move(missing); }
    void storeBlackBoxCounts(std::optional<int> count0, std::optional<int> count1);
    // A kind's captured-model headers as the read found them; the selected amp tile's models take their names.
    void storeBlackBoxList(int kind, QList<std::shared_ptr<codec::BlackboxInfoT>> list);
    const QList<int> &missingBlackBoxSlots() const { return m_missingBlackBoxSlots; }
    const QList<int> &missingIrSlots() const { return m_missingIrSlots; }
    // A preset the list read got, into its place when that is still empty (a save or an import made
    // meanwhile is newer); the read's end tells the list, which a lost link leaves empty.
    void storeReadPreset(int n, Qt40PresetGroupPtr group);
    void finishPresetListRead(bool lost);
    // The cabinet block the IR panels show: the selected one, else the chain's first.
    void storeCurrentCabBlock();
    void storePresetReadProgress(int progress) { m_presetReadProgress = progress; }
    void countBackgroundTask(int delta) { m_runningBackgroundTasks += delta; }
    void countSceneRead() { ++m_presetSceneReads; }
    qint64 presetSceneReads() const { return m_presetSceneReads; }
    using ListBudget = Qt40ListBudget;
    void setPresetListBudget(std::optional<ListBudget> budget) { m_presetListBudget = budget; }
    const std::optional<ListBudget> &presetListBudget() const { return m_presetListBudget; }
    // ---- IR lists ----
    void storeUserIrEntry(int index, std::optional<IrSlotListEntry> entry);
    // A slot's response curve, into whatever entry the slot has now; false without one.
    bool storeIrCurve(int slot, const std::vector<float> &samples);
    void storeIrSide(int side, bool notify);
    // ---- looper and tuner ----
    // The looper's fields (each given one replaces its place; the record takes the state and field 2).
    void storeLooperFields(std::optional<int> f1, std::optional<int> f2, std::optional<int> f4, std::optional<int> f6);
    void storeLooperStateNumber(int state);
    // The tuner record's fields 1..5 (index 0..4); the looper's and tuner's part.
    void storeTunerFields(const std::array<std::optional<int>, 5> &fields);
    // ---- what the reader, the reports and the commands store ----
    // The firmware decides what every page offers: every part.
    void storeFirmware(std::optional<QString> version) { m_firmwareVersion = std::move(version); refreshPresetEditFlags(); }
    void setDeviceLanguage(std::optional<QString> language) { m_deviceLanguage = std::move(language); }
    // The delay blocks' times as the device worked them out.
    void storeRecord120(std::optional<QByteArray> bytes) { m_record120 = std::move(bytes); notifyPart(StatePart::BlockParams); }
    void setBlackBoxTaskState(int state) { m_blackBoxTaskState = state; }
    void setPresetTaskState(int state) { m_presetTaskState = state; }
    void setIrTaskState(int state) { m_irTaskState = state; }
    void setUserAmpHeader(int slot, std::shared_ptr<codec::BlackboxInfoT> header);
    void setCurrentPresetLink(std::optional<QByteArray> bytes) { m_currentPresetLink = std::move(bytes); }
    void storeLooperState(std::optional<std::array<int, 6>> record, int level, std::optional<int> state);
    void setTunerRecord(std::array<int, 5> record) { m_tunerRecord = record; }
    void storeModelInfoSecond(int value) { m_modelInfoSecond = value; refreshPresetEditFlags(); }
    void storeSettingsInfo(QByteArray bytes) { m_settingsInfo = std::move(bytes); refreshPresetEditFlags(); }
    void storeModelInfoBytes(QByteArray bytes) { m_modelInfoBytes = std::move(bytes); refreshPresetEditFlags(); }
    void showPresetName(const QString &name) { m_presetNameText.setText(name); }
    void showTempo(const QString &tempo) { m_tempoText.setText(tempo); }
    void showPresetNumber(int n) { m_presetNumberText.setText(QString::number(n + 1)); }
    void setFactoryResetState(int state);

private:
    catalog::Qt40PresetRecord *editableBankPreset() const;
    catalog::Qt40PresetGroup *editablePresetAt(int n) const;
    void refreshPresetModifiedStateQt40();
    // The same; true when a mark changed.
    bool refreshModifiedMarks();

    std::optional<QString> m_firmwareVersion;
    std::optional<QString> m_deviceLanguage;
    TextHolder m_presetNameText, m_presetNumberText, m_levelText, m_tempoText, m_cabNameText, m_irNameText;
    std::function<int()> m_irLoadState;
    QList<int> m_tempoPending;
    int m_linkMode = 0;
    QMap<int, int> m_ampEntryKinds;
    std::function<bool()> m_isDeviceReady, m_isLinkConnected, m_isBleMidiLink;
    int m_blackBoxTaskState = 0, m_presetTaskState = 0, m_irTaskState = 0;
    int m_presetReadProgress = 0;
    std::optional<int> m_blackBoxCount0, m_blackBoxCount1;
    QList<std::shared_ptr<codec::BlackboxInfoT>> m_blackBoxList0, m_blackBoxList1;
    std::optional<QByteArray> m_record120;
    std::optional<QByteArray> m_currentPresetLink;
    int m_runningBackgroundTasks = 0;
    bool m_suppressDevicePresetChange = false;
    std::optional<QVariant> m_pendingRecord;
    QList<int> m_pendingItems;
    std::optional<std::array<int, 6>> m_loopState;
    std::array<int, 5> m_tunerRecord{};
    std::optional<int> m_looperStateNumber;
    int m_looperField2Value = 0;
    std::optional<int> m_modelInfoSecond;
    std::optional<QByteArray> m_settingsInfo, m_modelInfoBytes;

    // The captured-model slots (kind 0 first, then kind 1 after them) whose header the last read did not get.
    QList<int> m_missingBlackBoxSlots;
    QList<int> m_missingIrSlots;
    // Scene records asked for by fetchPresetScenes, and where the running preset list read must stop.
    qint64 m_presetSceneReads = 0;
    std::optional<ListBudget> m_presetListBudget;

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
    // The path of the cabinet block last found alone in the chain: with several, the one on this path.
    mutable int m_cachedCabPath = 0;
    int m_chainRevision = 0, m_looperRevision = 0, m_pageRevision = 0;
    std::optional<int> m_pendingSelection;
    QList<std::optional<IrSlotListEntry>> m_cabEntries, m_userIrEntries;
    std::optional<std::pair<qint64, int>> m_lastBlockSelection;
    std::optional<bool> m_globalSwitch;
    std::optional<int> m_item10;
    std::optional<TempoTriple> m_globalTempo;
    QList<catalog::EffectModel> m_ampEntries;
    int m_busy = 0;
    bool m_cabListChanging = false, m_irListChanging = false;
    int m_storedIrSide = 0;
    engine::TimerHandle m_cabListTimer, m_irListTimer;
};

} // namespace zyvo::control
