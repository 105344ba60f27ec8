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

// How a background list read ended, with what it could not read (preset numbers or IR slots).
struct Qt40ListReadReport {
    enum class List { blackBox, presets, irSlots };
    List list = List::presets;
    int state = 2;
    QList<int> missing;
};

// What the first family (QT-40) holds of its device: the device state, the edit buffer and the stored
// presets, the effect chain built from the preset bytes, the IR lists and the texts the pages show. Pages
// read it; only the commands and the controller change it.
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
    Qt40DeviceState *deviceState() const { return m_state.get(); }
    bool hasDeviceState() const { return bool(m_state); }
    std::optional<int> presetNumber14() const { return m_state ? std::optional<int>(m_state->presetNumber14()) : std::nullopt; }
    catalog::Qt40PresetGroup *currentGroup() const { return m_group.get(); }
    // Expires when the controller is destroyed (operations that outlive a dialog check it).
    catalog::Qt40PresetRecord *currentBankPreset() const;
    catalog::Qt40PresetGroup *presetAtNumber14(int n) const;
    const std::vector<Qt40PresetGroupPtr> &presetList() const { return m_presets; }
    codec::SystemSettingsQt40 *settings() const { return m_settings.get(); }
    std::optional<QString> firmwareVersion;
    std::optional<QString> deviceLanguage;
    bool firmwareAtLeast(const QString &version) const;
    // What the block catalogue needs of the device (firmware, language, the user amp slots).
    catalog::Qt40DeviceInfo qt40DeviceInfo() const;

    // ---- texts ----
    TextHolder presetNameText, presetNumberText, levelText, tempoText, cabNameText, irNameText;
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
    // it changes. Read it through cabBlockStoredValue, which falls back to the first side on a mono block.
    int storedIrSide() const { return m_storedIrSide; }
    // The device's IR load state; 2 when no IR transfer is under way.
    std::function<int()> irLoadState = [] { return 2; };

    // ---- control-change state ----
    std::optional<std::pair<qint64, int>> lastBlockSelection() const { return m_lastBlockSelection; }
    std::optional<bool> globalSwitch() const { return m_globalSwitch; }
    std::optional<int> presetExtraItem10() const { return m_item10; }
    bool checkSettingsReady() const;
    std::optional<TempoTriple> globalTempo() const { return m_globalTempo; }
    QList<int> tempoPending;
    int linkMode = 0; // the link-mode value whose 0 and 2 set the tempo write's two flags

    // ---- user amp names ----
    QList<catalog::EffectModel> &ampEntries() { return m_ampEntries; }
    const QList<catalog::EffectModel> &ampEntries() const { return m_ampEntries; }
    // The content code of a captured model loaded into an amp entry, by entry position.
    QMap<int, int> ampEntryKinds;

    // ---- how the model sees the link (the start-up wiring sets them) ----
    std::function<bool()> isDeviceReady = [] { return true; };
    std::function<bool()> isLinkConnected = [] { return true; };
    std::function<bool()> isBleMidiLink = [] { return false; };

    // ---- list reads ----
    int blackBoxTaskState = 0, presetTaskState = 0, irTaskState = 0;
    int presetReadProgress = 0;
    // The presets and IR slots the last reads left empty.
    QList<int> missingPresets() const;
    std::optional<int> blackBoxCount0, blackBoxCount1;
    QList<std::shared_ptr<codec::BlackboxInfoT>> blackBoxList0, blackBoxList1;
    std::optional<QByteArray> record120;
    // The current preset's link data as the device last reported it ("getCurrentPresetLink").
    std::optional<QByteArray> currentPresetLink;
    // Every background task the read started, so a test (or the page) can wait for them.
    int runningBackgroundTasks = 0;
    bool suppressDevicePresetChange = false;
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
    std::optional<QVariant> pendingRecord;
    QList<int> pendingItems;

    // ---- looper and tuner ----
    std::optional<std::array<int, 6>> loopState;
    std::array<int, 5> tunerRecord{};
    std::optional<int> looperStateNumber;
    int looperField2Value = 0;

    // ---- device information (command 14) ----
    // Byte 1 of the short record (payload 1), the settings-information record (payload 4) and the model
    // information (payload 5, read but not applied by this family).
    std::optional<int> modelInfoSecond;
    std::optional<QByteArray> settingsInfo, modelInfoBytes;

signals:
    void presetListChanged();

protected:
    // Only the controller is built; the model and the commands are the views pages get of it.
    explicit Qt40StateModel(QObject *parent = nullptr);
    void setDeviceState(std::unique_ptr<Qt40DeviceState> state) { m_state = std::move(state); }
    void resetPresetList();
    void storePreset(int n, Qt40PresetGroupPtr group);
    void setSettings(std::unique_ptr<codec::SystemSettingsQt40> s) { m_settings = std::move(s); }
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
    void clearPendingSelection();
    void setPendingSelection(int value) { m_pendingSelection = value; }
    void buildChainFromPreset(const catalog::Qt40PresetRecord *preset, bool useDefaultModels = false);
    void setIrLists(QList<std::optional<IrSlotListEntry>> factory, QList<std::optional<IrSlotListEntry>> user);
    void raiseCabListFlag();
    void raiseIrListFlag();

    // The captured-model slots (kind 0 first, then kind 1 after them) whose header the last read did not get.
    QList<int> m_missingBlackBoxSlots;
    QList<int> m_missingIrSlots;
    // Scene records asked for by fetchPresetScenes, and where the running preset list read must stop.
    qint64 m_presetSceneReads = 0;
    struct ListBudget {
        qint64 endsAt = 0;
        qint64 readsEnd = 0;
    };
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
    QList<int> m_curveReads; // slots whose curve is being read
    std::optional<std::pair<qint64, int>> m_lastBlockSelection;
    std::optional<bool> m_globalSwitch;
    std::optional<int> m_item10;
    std::optional<TempoTriple> m_globalTempo;
    QList<catalog::EffectModel> m_ampEntries;
    int m_busy = 0;
    engine::TimerHandle m_extrasTimer;
    bool m_cabListChanging = false, m_irListChanging = false;
    int m_storedIrSide = 0;
    engine::TimerHandle m_cabListTimer, m_irListTimer;
};

} // namespace zyvo::control
