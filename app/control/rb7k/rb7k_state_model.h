#pragma once

#include "app/catalog/chain_blocks.h"
#include "app/catalog/rb7k_models.h"
#include "app/codec/device_records.h"
#include "app/codec/fields.h"
#include "app/codec/int_field.h"
#include "app/codec/ir_records.h"
#include "app/codec/struct_node.h"
#include "app/control/cc_map.h"
#include "app/control/family_controller.h"
#include "app/control/ir_slot_entry.h"
#include "app/control/rb7k/rb7k_protocol_numbers.h"
#include "app/frame/enums.h"
#include "app/ir/cab_tables.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace zyvo::control {


// The second family's preset (112 bytes): nine block groups, four single bytes, chain order, name.
class ChainPresetRecord : public codec::StructNode {
public:
    ChainPresetRecord() {
        addFields({&ng, &cmp, &efx, &amp, &ir, &eq, &mod, &dly, &rvb, &presetValue, &carried, &tempoHigh, &tempoLow,
                   &chainOrder, &name});
        computeLayout();
    }
    static constexpr int kSize = 112;
    codec::ByteBlockField ng{6}, cmp{6}, efx{8}, amp{10}, ir{8}, eq{14}, mod{6}, dly{8}, rvb{6};
    codec::Uint8Field presetValue{0}, carried{0}, tempoHigh{0}, tempoLow{0};
    codec::ByteBlockField chainOrder{12}, name{24};
    // The block group of a type number (0-7 and 16); null for any other.
    codec::ByteBlockField *blockForType(int type);
    QString typeName() const override { return QStringLiteral("ChainPresetRecord"); }
};

struct ChainPresetGroup {
    int number = 0;
    std::unique_ptr<ChainPresetRecord> place;
};
using ChainPresetGroupPtr = std::shared_ptr<ChainPresetGroup>;
ChainPresetGroupPtr chainPresetGroupFromBytes(int number, const std::optional<QByteArray> &bytes);
// A group numbered `number` holding a copy of g's record (none when g has none).
ChainPresetGroupPtr copyChainPresetGroup(const ChainPresetGroup *g, int number);

// The second family's CC map, made locally from its parameter index map: one list per block group in record
// order (ng, cmp, efx, amp, ir, eq, mod, dly, rvb), the looper, preset, block-select and switch numbers and
// the settings, tuner and preset lists (the layout table is in cc_map.h).
CcMap rb7kCcMapFrom(const codec::ParamIndexMapRb7k &record);

// A captured-model slot as the second family's model list shows it (model list entry slot + 50).
struct Rb7kCaptureSlotName {
    int modelIndex = 0;
    QString name;
    frame::BlackboxInfoEnum kind = frame::BlackboxInfoEnum::NONE;
    frame::ZYVOIMAGETYPEEnum imageType = frame::ZYVOIMAGETYPEEnum::none;
};

// Runs `onChange` (in `context`) when one of `parts` of the model changed; a block's parameters count only for
// the block `shownBlock` names (a slot of Rb7kBlockParams' numbering; none: no block), so a page that shows one
// part wakes for that part alone and a knob turn wakes only what shows that block.
struct Rb7kPartsFollowed {
    bool preset = false, chain = false, irLists = false, settings = false, looperTuner = false;
    std::function<std::optional<int>()> shownBlock;
};
void followRb7kParts(const FamilyController &model, QObject *context, Rb7kPartsFollowed parts, std::function<void()> onChange);

// What the second family's (ZRB-7K) pages read: the device's presets, chain, IR lists and settings as the
// device last reported or confirmed them, with the change signals. Pages hold it const; the reader, the
// device's own reports (the controller, its subclass) and the commands' confirmed writes change it only
// through its update functions below.
class Rb7kStateModel : public FamilyController {
    Q_OBJECT
public:
    explicit Rb7kStateModel(QObject *parent = nullptr) : FamilyController(parent) {
        m_presetNameText.setText(QStringLiteral("--"));
    }

    static constexpr int kPresetTotal = 99;
    static constexpr int kFactoryIrSlots = 20;
    // The user IR slots asked for after the factory ones (50..59); a device that does not answer the first
    // leaves the user list empty after one unanswered request.
    static constexpr int kFirstUserIrSlot = 50, kUserIrSlots = 20;
    // A user IR was written into a slot: the flag stays set for an hour after the last such write (the
    // preset files take it as "the device's user IRs changed"), then clears and the pages are told.
    static constexpr int kUserIrChangedMs = 3600000;

    const std::optional<int> presetNumber() const { return m_presetNumber; }
    const std::optional<int> selectedBlockValue() const { return m_selectedBlockValue; }
    const ChainPresetGroup *currentGroup() const { return m_group.get(); }
    std::shared_ptr<const ChainPresetGroup> currentGroupShared() const { return m_group; }
    const ChainPresetRecord *currentChainPreset() const { return m_group ? m_group->place.get() : nullptr; }
    const ChainPresetGroup *storedChainPreset() const;
    const QList<ChainPresetGroupPtr> &presetList() const { return m_presetList; }
    const std::optional<CcMap> &ccMap() const { return m_ccMap; }
    const std::optional<int> switchValue() const { return m_switchValue; }
    const std::optional<int> looperValue() const { return m_looperValue; }
    const TextHolder &presetNameText() const { return m_presetNameText; }
    const TextHolder &irNameText() const { return m_irNameText; }
    const TextHolder &tempoText() const { return m_tempoText; }
    QList<std::optional<IrSlotListEntry>> irSlotEntries() const { return m_irEntries; }
    // What the IR pages draw: the factory list, read from slots 0..19.
    QList<std::optional<IrSlotListEntry>> factoryIrEntries() const { return m_irEntries; }
    // The user IR slots from slot 50 on (index 0 is slot 50); empty while none were read.
    const QList<std::optional<IrSlotListEntry>> &userIrEntries() const { return m_userIrEntries; }
    // The entry of an IR slot number: a factory slot below 50, else user slot (slot − 50); none outside.
    std::optional<IrSlotListEntry> irSlotEntry(int slot) const;
    bool userIrChanged() const { return m_userIrChanged; }
    const QList<catalog::Rb7kBlockEntry> &chainList() const { return m_chainList; }
    int looperRevision() const { return m_looperRevision; }
    QString currentIrName() const;
    int cabOrIrIndexOfChain(bool flag) const;
    int cabOrIrIndexOfEditor(bool flag) const;
    std::optional<QString> blockTypeOfCcRb7k(int cc) const;
    // The current preset's level (its preset value byte); 0 without a preset.
    int presetLevel() const;
    // The block group of a block name ("ng" ... "rvb") in the current preset; null for another name.
    const codec::ByteBlockField *currentBlockByName(const QString &name) const;

    // ---- what the initial read found ----
    const codec::SystemSettingsRb7k *systemSettings() const { return m_systemSettings.get(); }
    // The device's firmware from its version record, as every family reads it; none until it answered.
    const std::optional<QString> &firmwareText() const { return m_firmwareText; }
    const codec::ParamIndexMapRb7k *midiParams() const { return m_midiParams.get(); }
    const codec::DrumState *drum() const { return m_drum.get(); }
    // The three state bytes: block slot, preset number, one more.
    const std::optional<QByteArray> &deviceState() const { return m_deviceState; }
    int presetTaskState() const { return m_presetTaskState; }
    int irTaskState() const { return m_irTaskState; }
    int presetReadProgress() const { return m_presetReadProgress; }
    const std::optional<int> tempoOption() const { return m_tempoOption; } // byte 2 of the "getBPM" reply
    const QList<std::shared_ptr<codec::BlackboxInfoT>> &blackBoxList0() const { return m_blackBoxList0; }
    const QList<std::shared_ptr<codec::BlackboxInfoT>> &blackBoxList1() const { return m_blackBoxList1; }
    const QList<Rb7kCaptureSlotName> &captureSlotNames() const { return m_captureSlotNames; }
    // The family's model catalogue whose amp list shows the capture slots; absent without pages.
    const catalog::Rb7kCatalogue *modelCatalogue() const { return m_modelCatalogue; }
    const QList<ir::CabNameRecord> &cabNames() const { return m_cabNames; }

    // ---- cabinet response curves ----
    const std::optional<std::vector<double>> &cabCurveA() const { return m_cabCurveA; }
    const std::optional<std::vector<double>> &cabCurveB() const { return m_cabCurveB; }

    // ---- looper ----
    const std::optional<std::array<int, 6>> &loopState() const { return m_loopState; }
    int looperLevel() const { return m_looperLevel; } // the loop record's loopVol as last read

    // The CC map's lists of the settings bytes and the tuner reading that the device reports: three bytes of
    // the USB block (A), of the Mic&Pod block (B) and of the global EQ block (C), and the tuner's state, note,
    // string and deviation (+50). The reading goes into the start state's tuner record, where the family's
    // tuner pages read it.
    static inline const QString kSettingsTripleA = QStringLiteral("settingsTripleA");
    static inline const QString kSettingsTripleB = QStringLiteral("settingsTripleB");
    static inline const QString kSettingsTripleC = QStringLiteral("settingsTripleC");
    static inline const QString kTunerQuad = QStringLiteral("tunerQuad");
    // The numbers of the settings record's four single bytes (fields 1, 4, 5 and 9, in that order), of the
    // preset's extra fields 1..3 (the three bytes after its extra switch) and of the ir block's bytes (whose
    // change also refreshes the IR name and the cabinet curves).
    static inline const QString kSingleSettings = QStringLiteral("singleSettings");
    static inline const QString kPresetExtras = QStringLiteral("presetExtras");
    static inline const QString kPresetItemBytes = QStringLiteral("presetItemBytes");

    // ---- updates: the reader, the device's reports and the commands' confirmed writes ----
    // control/ holds the non-const model; pages hold a const reference and cannot reach these.
    // The factory and user IR lists, one user entry: each tells the IR lists.
    void setIrEntries(QList<std::optional<IrSlotListEntry>> entries);
    void setUserIrEntries(QList<std::optional<IrSlotListEntry>> entries);
    void storeUserIrEntry(int index, std::optional<IrSlotListEntry> entry);
    void storePreset(int n, ChainPresetGroupPtr group);
    void storePresetList(QList<ChainPresetGroupPtr> list) { m_presetList = std::move(list); }
    void storeMidiParams(std::unique_ptr<codec::ParamIndexMapRb7k> m);
    void storeCcMap(std::optional<CcMap> map) { m_ccMap = std::move(map); }
    // The settings record as the device holds it; the pages that follow the settings are told.
    void storeSystemSettings(std::unique_ptr<codec::SystemSettingsRb7k> s);
    void storeDrum(std::unique_ptr<codec::DrumState> record) { m_drum = std::move(record); }
    void storeFirmwareText(std::optional<QString> text) { m_firmwareText = std::move(text); }
    void storeDeviceState(std::optional<QByteArray> bytes) { m_deviceState = std::move(bytes); }
    void setCurrentGroup(ChainPresetGroupPtr group) { m_group = std::move(group); }
    void setPresetNumber(std::optional<int> n) { m_presetNumber = n; }
    void setSelectedBlockValue(std::optional<int> value) { m_selectedBlockValue = value; }
    void setSwitchValue(std::optional<int> value) { m_switchValue = value; }
    void storeTempoOption(std::optional<int> option) { m_tempoOption = option; }
    void setPresetNameText(const QString &text) { m_presetNameText.setText(text); }
    void setIrNameText(const QString &text) { m_irNameText.setText(text); }
    void setUserIrChanged(bool changed) { m_userIrChanged = changed; }
    void storeChainList(QList<catalog::Rb7kBlockEntry> list) { m_chainList = std::move(list); }
    void bumpLooperRevision();
    // A cabinet response curve as loaded.
    void storeCabCurve(bool sideA, std::optional<std::vector<double>> curve) { (sideA ? m_cabCurveA : m_cabCurveB) = std::move(curve); }
    // The loop record, its level and state as the device reported them; the level or state alone. Each
    // tells the looper.
    void storeLoopRecord(std::optional<std::array<int, 6>> record, int level, std::optional<int> state);
    void storeLooperLevel(int percent);
    void storeLooperValue(std::optional<int> state);
    // The preset and IR list reads' task states; the part whose state changed is told.
    void setListTaskStates(int presets, int irs);
    // The capture slots' headers, one of them, its samples; the slot names the model list shows.
    void storeBlackBoxLists(QList<std::shared_ptr<codec::BlackboxInfoT>> first, QList<std::shared_ptr<codec::BlackboxInfoT>> second);
    void storeBlackBoxSlot(int slot, std::shared_ptr<codec::BlackboxInfoT> header);
    void setBlackBoxSlotData(int slot, const std::vector<float> &data);
    // The capture models of the catalogue (model entry = slot + 50) take the slots' names too.
    void storeCaptureSlotNames(QList<Rb7kCaptureSlotName> names) {
        if (m_modelCatalogue)
            for (const auto &n : names)
                if (n.modelIndex >= 0 && n.modelIndex < m_modelCatalogue->amp.models.size()) m_modelCatalogue->amp.models[n.modelIndex].name = n.name;
        m_captureSlotNames = std::move(names);
    }
    void setModelCatalogue(catalog::Rb7kCatalogue *catalogue) { m_modelCatalogue = catalogue; }
    // The current preset's edits the device confirms or reports (a control change has no answer: what was
    // sent stands). False and nothing told without the preset, the block, the byte or the field.
    // The tempo (its two bytes and the tempo text): tells the preset.
    bool storePresetTempo(int tempo);
    // The name the device took for preset `slot`, in the current preset and the preset list's copy, and
    // the preset value byte: each marks the preset modified again and tells the preset.
    void storePresetName(int slot, const QByteArray &codes);
    bool storePresetValue(int value);
    // The preset's extra fields 1..3 at `indexes` (the last two carry the tempo): tells the preset.
    bool storePresetExtras(const QList<int> &indexes, int value);
    // The chain order the device plays, padded with zeros to its 12 bytes: tells the chain.
    bool storeChainOrder(const QByteArray &order);
    // Byte `index` of a block group ("ng" ... "rvb"): tells that block's parameters. Its on/off byte:
    // tells the chain.
    bool storeBlockByte(const QString &blockName, int index, int value);
    bool storeBlockOn(const QString &blockName, bool on);
    // The settings record's single field `field`, byte `index` of its byte block `field`: tell the settings.
    bool storeSettingsValue(int field, int value);
    bool storeSettingsByte(int field, int index, int value);
    // The modified mark again: whether the current preset differs from its stored copy.
    void refreshModified();
    // The tempo text from the current preset's tempo bytes.
    void refreshTempoText();

    // The preset list read's task state and how many presets it has read; the preset list is told.
    void storePresetRead(int state, int progress);
    // The cabinet name table, once (the IR names are made from it).
    void loadCabNames();

private:
    // What the updates above change in place.
    ChainPresetRecord *editablePreset() { return m_group ? m_group->place.get() : nullptr; }
    codec::ByteBlockField *editableBlock(const QString &name);
    void remarkAndTell(StatePart part, int slot = kAllBlocks);

    std::optional<int> m_presetNumber;
    std::optional<int> m_selectedBlockValue;
    QList<ChainPresetGroupPtr> m_presetList;
    std::optional<CcMap> m_ccMap;
    std::optional<int> m_switchValue;
    std::optional<int> m_looperValue;
    TextHolder m_presetNameText, m_irNameText, m_tempoText;
    std::unique_ptr<codec::SystemSettingsRb7k> m_systemSettings;
    std::optional<QString> m_firmwareText;
    std::unique_ptr<codec::ParamIndexMapRb7k> m_midiParams;
    std::unique_ptr<codec::DrumState> m_drum;
    std::optional<QByteArray> m_deviceState;
    int m_presetTaskState = 0, m_irTaskState = 0;
    int m_presetReadProgress = 0;
    std::optional<int> m_tempoOption;
    QList<std::shared_ptr<codec::BlackboxInfoT>> m_blackBoxList0, m_blackBoxList1;
    QList<Rb7kCaptureSlotName> m_captureSlotNames;
    catalog::Rb7kCatalogue *m_modelCatalogue = nullptr;
    QList<ir::CabNameRecord> m_cabNames;
    std::optional<std::vector<double>> m_cabCurveA, m_cabCurveB;
    std::optional<std::array<int, 6>> m_loopState;
    int m_looperLevel = 0;

    ChainPresetGroupPtr m_group;
    QList<std::optional<IrSlotListEntry>> m_irEntries;
    QList<std::optional<IrSlotListEntry>> m_userIrEntries;
    bool m_userIrChanged = false;
    QList<catalog::Rb7kBlockEntry> m_chainList;
    int m_looperRevision = 0;
};

} // namespace zyvo::control
