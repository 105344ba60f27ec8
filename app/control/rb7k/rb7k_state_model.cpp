/*
 * Holds the device data the pages read and applies edits to it. A preset edit fetches the working
 * preset with editablePreset(), changes a field and usually ends in remarkAndTell(), which
 * compares the preset with its stored copy before it notifies listeners of the changed part.
 * Setters with a bool result return false when their target does not exist, and then change and
 * notify nothing. The CC map is derived from the device's parameter index record, and
 * followRb7kParts() lets a page subscribe to just the parts it shows.
 */
#include "app/control/rb7k/rb7k_state_model.h"

#include "app/codec/byte_utils.h"
#include "app/codec/record_hash.h"
#include "app/codec/tool_records.h"
#include "app/control/rb7k/rb7k_block_params.h"

namespace zyvo::control {

namespace {

// This order has eq before ir, while the record order below has ir (row 4) before eq (row 5).
// Exchanging the two lists would file the control changes of one block under the other.
const QStringList kRb7kCcOrder{"ng", "cmp", "efx", "amp", "eq", "ir", "mod", "dly", "rvb"};
const QStringList kRb7kBlockRecordOrder{"ng", "cmp", "efx", "amp", "ir", "eq", "mod", "dly", "rvb"};
// The sequence follows the record's fields 9 to 15, so looperField5 (field 14) has to stand before
// looperField4 (field 15).
const QStringList kRb7kSingles{Rb7kCcKey::presetValue,  Rb7kCcKey::blockSelect,  Rb7kCcKey::switchToggle, Rb7kCcKey::looper,
                                Rb7kCcKey::looperField2, Rb7kCcKey::looperField5, Rb7kCcKey::looperField4};

// The numbers are those blockForType() expects: "eq" gives 5, and "rvb" jumps to 16 instead of
// following dly's 7. An unknown name gives -1, for which blockForType() returns null.
int blockTypeNumber(const QString &name) {
    static const QStringList names{"ng", "cmp", "efx", "amp", "ir", "eq", "mod", "dly"};
    const int i = int(names.indexOf(name));
    if (i >= 0) return i;
    return name == QLatin1String("rvb") ? 16 : -1;
}

} // namespace

codec::ByteBlockField *ChainPresetRecord::blockForType(int type) {
    switch (type) {
    case 0: return &ng;
    case 1: return &cmp;
    case 2: return &efx;
    case 3: return &amp;
    case 4: return &ir;
    case 5: return &eq;
    case 6: return &mod;
    case 7: return &dly;
    case 16: return &rvb;
    default: return nullptr;
    }
}

// Copies by way of the serialised bytes, so the new group shares no record with the source and
// editing one leaves the other alone. A null source or one without a record gives a group that has
// only its number.
ChainPresetGroupPtr copyChainPresetGroup(const ChainPresetGroup *g, int number) {
    std::optional<QByteArray> bytes;
    if (g && g->place) bytes = g->place->toBytes();
    return chainPresetGroupFromBytes(number, bytes);
}

// Without bytes the place stays null, which marks a numbered preset whose content is not known;
// readers have to test it.
ChainPresetGroupPtr chainPresetGroupFromBytes(int number, const std::optional<QByteArray> &bytes) {
    auto g = std::make_shared<ChainPresetGroup>();
    g->number = number;
    if (bytes) {
        g->place = std::make_unique<ChainPresetRecord>();
        g->place->fromBytesPadded(*bytes, ChainPresetRecord::kSize);
    }
    return g;
}

// Null when no preset is chosen or its number lies outside the list, and also when the list holds
// an empty place for it.
const ChainPresetGroup *Rb7kStateModel::storedChainPreset() const {
    if (!m_presetNumber || *m_presetNumber < 0 || *m_presetNumber >= m_presetList.size()) return nullptr;
    return m_presetList[*m_presetNumber].get();
}

QString Rb7kStateModel::currentIrName() const {
    const auto *p = currentChainPreset();
    if (!p) return QString();
    const auto entry = irSlotEntry(quint8(p->ir.byteAt(1)));
    return entry ? irSlotDisplayName(entry->storedName()) : QString();
}

// Turns a slot number into an index of the matching list. With user slots starting at 50, slot 49
// is factory index 49 and slot 52 is user index 2. An index past the list's end and a place not
// yet filled both give nullopt.
std::optional<IrSlotListEntry> Rb7kStateModel::irSlotEntry(int slot) const {
    if (slot < 0) return std::nullopt;
    const bool user = slot >= kFirstUserIrSlot;
    const auto &list = user ? m_userIrEntries : m_irEntries;
    const int index = user ? slot - kFirstUserIrSlot : slot;
    return index < list.size() ? list[index] : std::nullopt;
}

// Reads byte 2 of the ir block, whereas cabOrIrIndexOfEditor() below reads byte 1, the slot. The
// similar names make them easy to confuse; a false flag or a missing preset gives 0 in both.
int Rb7kStateModel::cabOrIrIndexOfChain(bool flag) const {
    const auto *p = currentChainPreset();
    return (p && flag) ? quint8(p->ir.byteAt(2)) : 0;
}

int Rb7kStateModel::cabOrIrIndexOfEditor(bool flag) const {
    const auto *p = currentChainPreset();
    return (p && flag) ? quint8(p->ir.byteAt(1)) : 0;
}

std::optional<QString> Rb7kStateModel::blockTypeOfCcRb7k(int cc) const {
    if (!m_ccMap) return std::nullopt;
    return m_ccMap->blockOfCc(cc, kRb7kCcOrder);
}

int Rb7kStateModel::presetLevel() const {
    const auto *p = currentChainPreset();
    return p ? int(p->presetValue.value()) : 0;
}

// Each wanted part gets its own connection, so an operation that emits two of these signals calls
// onChange twice. Destroying the context ends the connections, so whatever onChange captures
// should live at least as long as it.
void followRb7kParts(const FamilyController &model, QObject *context, Rb7kPartsFollowed parts, std::function<void()> onChange) {
    const auto on = [&](bool wanted, void (FamilyController::*signal)()) {
        if (wanted) QObject::connect(&model, signal, context, onChange);
    };
    on(parts.preset, &FamilyController::presetChanged);
    on(parts.chain, &FamilyController::chainChanged);
    on(parts.irLists, &FamilyController::irListsChanged);
    on(parts.settings, &FamilyController::settingsChanged);
    on(parts.looperTuner, &FamilyController::looperTunerChanged);
    if (!parts.shownBlock) return;
    // The shown block is asked for at each signal, not once at connect time, so the filter follows
    // the page when it switches blocks. With no block shown, only a change of all blocks gets
    // through.
    QObject::connect(&model, &FamilyController::blockParamsChanged, context, [shown = parts.shownBlock, onChange](int slot) {
        const auto block = shown();
        if (slot == FamilyController::kAllBlocks || (block && *block == slot)) onChange();
    });
}

CcMap rb7kCcMapFrom(const codec::ParamIndexMapRb7k &record) {
    // The record's fields by index: the nine block rows (0..8), seven single numbers (9..15), an eight-byte
    // list (16), two unused single bytes (17, 18) and the lists of 3, 4, 3 and 3 (19..22); cc_map.h has the table.
    CcMap map;
    const QByteArray bytes = record.toBytes();
    QList<QByteArray> fields;
    int offset = 0;
    // Cuts the packed record into its 23 fields by a running offset. This relies on toBytes()
    // writing the fields in index order without gaps; one wrong size would shift all the fields
    // after it.
    for (int i = 0; i < 23; ++i) {
        const int size = record.field(i)->byteSize();
        fields << bytes.mid(offset, size);
        offset += size;
    }
    for (int i = 0; i < kRb7kBlockRecordOrder.size(); ++i) map.blocks.insert(kRb7kBlockRecordOrder[i], fields[i]);
    // The ir row is entered a second time under this key, so lookups by either key find the same
    // numbers.
    map.blocks.insert(Rb7kStateModel::kPresetItemBytes, map.blocks.value(QStringLiteral("ir")));
    // The singles start at field 9: the third key, switchToggle, is at index 2 and takes field 11.
    for (int i = 0; i < kRb7kSingles.size(); ++i) map.singles.insert(kRb7kSingles[i], quint8(fields[9 + i].at(0)));
    // Field 16 serves two lists: its bytes 0 to 2 go here and bytes 3 to 6 to the tuner list. Its
    // byte 7 is not used, and fields 17 and 18 are skipped.
    map.blocks.insert(Rb7kStateModel::kSettingsTripleC, fields[16].mid(0, 3));
    map.blocks.insert(Rb7kStateModel::kTunerQuad, fields[16].mid(3, 4));
    map.blocks.insert(Rb7kStateModel::kSettingsTripleA, fields[19]);
    map.blocks.insert(Rb7kStateModel::kSingleSettings, fields[20]);
    map.blocks.insert(Rb7kStateModel::kPresetExtras, fields[21]);
    map.blocks.insert(Rb7kStateModel::kSettingsTripleB, fields[22]);
    return map;
}

// A null record clears the stored one but leaves the CC map built from an earlier record in place.
void Rb7kStateModel::storeMidiParams(std::unique_ptr<codec::ParamIndexMapRb7k> m) {
    m_midiParams = std::move(m);
    if (m_midiParams) m_ccMap = rb7kCcMapFrom(*m_midiParams);
}

// The list grows with empty places as far as n, but never past kPresetTotal. Storing preset 3 into
// an empty list makes places 0 to 2 null and fills place 3; a number from kPresetTotal up is
// dropped. No notification goes out from here.
void Rb7kStateModel::storePreset(int n, ChainPresetGroupPtr group) {
    if (n < 0) return;
    while (m_presetList.size() <= n && m_presetList.size() < kPresetTotal) m_presetList.append(nullptr);
    if (n < m_presetList.size()) m_presetList[n] = std::move(group);
}

codec::ByteBlockField *Rb7kStateModel::editableBlock(const QString &name) {
    auto *p = editablePreset();
    return p ? p->blockForType(blockTypeNumber(name)) : nullptr;
}

const codec::ByteBlockField *Rb7kStateModel::currentBlockByName(const QString &name) const {
    return const_cast<Rb7kStateModel *>(this)->editableBlock(name);
}

void Rb7kStateModel::refreshModified() {
    const auto *stored = storedChainPreset();
    // Without a working preset the flags stay as they were.
    if (!m_group) return;
    // A preset chosen before the background read reached its stored copy has nothing to differ from yet;
    // keeping the last preset's flags would mark a freshly loaded preset as changed.
    if (!stored || !stored->place || !m_group->place) {
        m_modified = {false, true, true};
        return;
    }
    // The records are compared by value, so setting an edited value back to the stored one clears
    // the flag again.
    m_modified = {!codec::structValueEquals(*m_group->place, *stored->place), true, true};
}

// The flags are refreshed before the notification, so a listener that reads them in response sees
// the new state.
void Rb7kStateModel::remarkAndTell(StatePart part, int slot) {
    refreshModified();
    notifyPart(part, slot);
}

// The tempo is held as a high part and a 7-bit low part: high 1 and low 12 give 1 * 128 + 12 =
// 140. Without a preset the text keeps its last value.
void Rb7kStateModel::refreshTempoText() {
    if (const auto *p = currentChainPreset()) m_tempoText.setText(QString::number(int(p->tempoHigh.value()) << 7 | int(p->tempoLow.value())));
}

bool Rb7kStateModel::storePresetTempo(int tempo) {
    auto *p = editablePreset();
    if (!p) return false;
    p->tempoHigh.setValue(codec::tempoHighByte(tempo));
    p->tempoLow.setValue(codec::tempoLowByte(tempo));
    refreshTempoText();
    notifyPart(StatePart::Preset);
    return true;
}

// The codes must have exactly the length of the name field; a record whose name differs in size is
// left unchanged, so callers pad the name beforehand.
void Rb7kStateModel::storePresetName(int slot, const QByteArray &codes) {
    const auto setName = [&codes](ChainPresetRecord *record) {
        if (record && record->name.data().size() == codes.size()) record->name.setData(codes);
    };
    setName(editablePreset());
    // The preset list keeps its own copy of the stored preset: it shows the new name too.
    if (slot >= 0 && slot < m_presetList.size() && m_presetList[slot]) setName(m_presetList[slot]->place.get());
    if (const auto *p = currentChainPreset()) m_presetNameText.setText(codec::bytesToText(p->name.data()));
    // Comes after both copies have the new name; comparing earlier would report the rename itself
    // as an unsaved difference.
    remarkAndTell(StatePart::Preset);
}

bool Rb7kStateModel::storePresetValue(int value) {
    auto *p = editablePreset();
    if (!p) return false;
    p->presetValue.setValue(value);
    remarkAndTell(StatePart::Preset);
    return true;
}

// Indexes 0, 1 and 2 mean carried, tempoHigh and tempoLow, and each listed one receives the same
// value. Others are skipped: {1, 7} changes tempoHigh alone. The tempo text is rebuilt because two
// of the three bytes feed it.
bool Rb7kStateModel::storePresetExtras(const QList<int> &indexes, int value) {
    auto *p = editablePreset();
    if (!p || indexes.isEmpty()) return false;
    codec::Uint8Field *extras[] = {&p->carried, &p->tempoHigh, &p->tempoLow};
    for (int j : indexes)
        if (j >= 0 && j < 3) extras[j]->setValue(value);
    refreshTempoText();
    remarkAndTell(StatePart::Preset);
    return true;
}

bool Rb7kStateModel::storeChainOrder(const QByteArray &order) {
    auto *p = editablePreset();
    if (!p) return false;
    // Keeps the field at its fixed length: a shorter order is filled up with zero bytes and a
    // longer one is cut off at the end.
    p->chainOrder.setData(order.leftJustified(p->chainOrder.length(), '\0', true));
    remarkAndTell(StatePart::Chain);
    return true;
}

// The value is narrowed to one byte, so 256 would be stored as 0; callers have to pass 0 to 255.
// The block's slot goes with the notification, which lets pages showing another block ignore it.
bool Rb7kStateModel::storeBlockByte(const QString &blockName, int index, int value) {
    auto *block = editableBlock(blockName);
    if (!block || index < 0 || index >= block->length()) return false;
    block->setByteAt(index, quint8(value));
    remarkAndTell(StatePart::BlockParams, rb7kBlockSlotOf(blockName));
    return true;
}

// Although it writes a block byte, the change is announced as a chain change, so listeners of the
// block parameters alone are not told.
bool Rb7kStateModel::storeBlockOn(const QString &blockName, bool on) {
    auto *block = editableBlock(blockName);
    constexpr int onOff = Rb7kCcKey::blockOnOffPosition;
    if (!block || block->length() <= onOff) return false;
    block->setByteAt(onOff, on ? 1 : 0);
    remarkAndTell(StatePart::Chain);
    return true;
}

// Works only on fields holding a single integer. A byte-block field fails the cast and returns
// false; storeSettingsByte() is the counterpart for those.
bool Rb7kStateModel::storeSettingsValue(int field, int value) {
    auto *f = m_systemSettings && field >= 0 && field < m_systemSettings->fieldCount()
                  ? dynamic_cast<codec::IntField *>(m_systemSettings->field(field)) : nullptr;
    if (!f) return false;
    f->setValue(value);
    remarkAndTell(StatePart::Settings);
    return true;
}

bool Rb7kStateModel::storeSettingsByte(int field, int index, int value) {
    auto *block = m_systemSettings && field >= 0 && field < m_systemSettings->fieldCount()
                      ? dynamic_cast<codec::ByteBlockField *>(m_systemSettings->field(field)) : nullptr;
    if (!block || index < 0 || index >= block->length()) return false;
    block->setByteAt(index, quint8(value));
    remarkAndTell(StatePart::Settings);
    return true;
}

void Rb7kStateModel::setIrEntries(QList<std::optional<IrSlotListEntry>> entries) {
    m_irEntries = std::move(entries);
    notifyPart(StatePart::IrLists);
}

void Rb7kStateModel::setUserIrEntries(QList<std::optional<IrSlotListEntry>> entries) {
    m_userIrEntries = std::move(entries);
    notifyPart(StatePart::IrLists);
}

// The index counts within the user list, so slot 50 is index 0. The list is not extended here:
// setUserIrEntries() must have given it its size, and an index beyond that is ignored.
void Rb7kStateModel::storeUserIrEntry(int index, std::optional<IrSlotListEntry> entry) {
    if (index < 0 || index >= m_userIrEntries.size()) return;
    m_userIrEntries[index] = std::move(entry);
    notifyPart(StatePart::IrLists);
}

// All three looper values are set before the single notification, so listeners never see a mix of
// old and new.
void Rb7kStateModel::storeLoopRecord(std::optional<std::array<int, 6>> record, int level, std::optional<int> state) {
    m_loopState = record;
    m_looperLevel = level;
    m_looperValue = state;
    notifyPart(StatePart::LooperTuner);
}

void Rb7kStateModel::storeLooperLevel(int percent) {
    m_looperLevel = percent;
    notifyPart(StatePart::LooperTuner);
}

void Rb7kStateModel::storeLooperValue(std::optional<int> state) {
    m_looperValue = state;
    notifyPart(StatePart::LooperTuner);
}

// Both states are stored before either notification, so a listener to one already reads the
// other's new value. An unchanged state causes no notification.
void Rb7kStateModel::setListTaskStates(int presets, int irs) {
    const bool presetsChanged = presets != m_presetTaskState, irsChanged = irs != m_irTaskState;
    m_presetTaskState = presets;
    m_irTaskState = irs;
    if (presetsChanged) notifyPart(StatePart::Preset);
    if (irsChanged) notifyPart(StatePart::IrLists);
}

void Rb7kStateModel::storePresetRead(int state, int progress) {
    // A read keeps a place for every preset, read or not.
    while (m_presetList.size() < kPresetTotal) m_presetList.append(nullptr);
    m_presetTaskState = state;
    m_presetReadProgress = progress;
    notifyPart(StatePart::Preset);
}

void Rb7kStateModel::loadCabNames() {
    // The table is loaded once; later calls find it filled and return without work.
    if (m_cabNames.isEmpty()) ir::loadCabNameTableRb7k(m_cabNames);
}

// Pointers obtained from rb7kSettingsBlock() or rb7kSettingsFlagField() belong to the record being
// replaced and must not be kept across this call. Null is accepted, after which the settings
// setters return false.
void Rb7kStateModel::storeSystemSettings(std::unique_ptr<codec::SystemSettingsRb7k> s) {
    m_systemSettings = std::move(s);
    notifyPart(StatePart::Settings);
}

void Rb7kStateModel::bumpLooperRevision() { m_looperRevision = nextRevision(m_looperRevision, kRevisionLimit); }

void Rb7kStateModel::storeBlackBoxLists(QList<std::shared_ptr<codec::BlackboxInfoT>> first,
                                        QList<std::shared_ptr<codec::BlackboxInfoT>> second) {
    m_blackBoxList0 = std::move(first);
    m_blackBoxList1 = std::move(second);
    notifyPart(StatePart::IrLists);
}

// Replaces a header in the first list only, and only at a place that storeBlackBoxLists() has
// already created.
void Rb7kStateModel::storeBlackBoxSlot(int slot, std::shared_ptr<codec::BlackboxInfoT> header) {
    if (slot < 0 || slot >= m_blackBoxList0.size()) return;
    m_blackBoxList0[slot] = std::move(header);
    notifyPart(StatePart::IrLists);
}

// The samples need a header to hang on, so an empty place is skipped, and empty data leaves
// earlier samples as they are. The header is shared, so other holders of the same pointer see the
// new samples too.
void Rb7kStateModel::setBlackBoxSlotData(int slot, const std::vector<float> &data) {
    if (slot < 0 || slot >= m_blackBoxList0.size() || !m_blackBoxList0[slot] || data.empty()) return;
    m_blackBoxList0[slot]->blackBoxData = data;
    notifyPart(StatePart::IrLists);
}

} // namespace zyvo::control
