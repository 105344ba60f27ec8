// What the first family holds of its device, and the record helpers its readers and writers share.
#include "app/control/qt40/qt40_state_model.h"
#include "app/control/qt40/qt40_protocol_numbers.h"

#include "app/catalog/qt40_models.h"
#include "app/codec/record_hash.h"
#include "app/frame/l10n.h"
#include "app/frame/version.h"
#include "engine/timers.h"

#include <algorithm>

namespace zyvo::control {

using catalog::ChainBlockItem;
using catalog::Qt40BlockType;
using catalog::Qt40PresetGroup;
using catalog::Qt40PresetRecord;
using G = Qt40StateModel::GlobalSetting;

namespace {

// The settings blocks are fields 1..6 of the 59-byte record (after the header byte): B 7, C 12, D 15, E 15,
// F 6, G 3 bytes.
constexpr int kB = 1, kC = 2, kD = 3, kE = 4, kF = 5, kG = 6;
// These five sizes plus the 3 bytes of G, written out directly in rowOf, add up to 58; with the
// header byte that is the whole 59-byte record.
constexpr int kBSize = 7, kCSize = 12, kDSize = 15, kESize = 15, kFSize = 6;

// One row ties an option's address to its byte in the record. Fixed options carry both numbers;
// indexed ones set address and fixedIndex to -1 and derive both from the item index. The two
// numbers have to be kept in step by hand: address 57, for example, goes with byte 9 of block E.
struct SettingRow {
    int address;     // -1: indexed, computed from the item index
    int base;        // indexed: address base
    int blockField; // the record's field of the block
    int blockSize;
    int fixedIndex;  // fixed options: the byte in the block
    bool selectMirrors;
};

// Several options may share one row when they differ only in how callers use them, as the three
// systemByteE options do.
SettingRow rowOf(G o) {
    switch (o) {
    case G::settingsByte80: return {80, 0, kG, 3, 2, false};
    case G::midiChannel: return {65, 0, kF, kFSize, 1, false};
    case G::midiOptionA: return {66, 0, kF, kFSize, 2, true};
    case G::midiOptionB: return {67, 0, kF, kFSize, 3, true};
    case G::programChangeRange: return {68, 0, kF, kFSize, 4, true};
    case G::switchE9: return {57, 0, kE, kESize, 9, true};
    case G::switchE11: return {59, 0, kE, kESize, 11, true};
    case G::switchE7: return {55, 0, kE, kESize, 7, true};
    case G::switchE6: return {54, 0, kE, kESize, 6, false};
    case G::switchE5: return {53, 0, kE, kESize, 5, true};
    case G::systemByteE:
    case G::systemByteE2:
    case G::systemByteE3: return {-1, 0x30, kE, kESize, -1, true};
    case G::outputModeOption: return {56, 0, kE, kESize, 8, true};
    case G::eqFilterByte: return {-1, 0x10, kC, kCSize, -1, false};
    case G::levelByte: return {-1, 0x20, kD, kDSize, -1, false};
    case G::inputByte: return {-1, 0x00, kB, kBSize, -1, false};
    case G::displayOptionA: return {50, 0, kE, kESize, 2, false};
    case G::displayOptionB: return {51, 0, kE, kESize, 3, false};
    }
    // A value outside the enum ends here. Its block size of 0 makes globalSettingOffset return
    // nullopt, so no byte is read for it, while globalSettingAddress would answer 0.
    return {0, 0, 0, 0, 0, false};
}

} // namespace

// Copies each present scene record into a new group, so edits to the copy do not reach the source.
// A scene missing in the source is not assigned.
Qt40PresetGroupPtr copyPresetGroup(const Qt40PresetGroup &group) {
    auto g = std::make_shared<Qt40PresetGroup>();
    catalog::initPresetGroup(*g, group.index);
    for (int i = 0; i < 3; ++i) {
        if (group.scenes[i]) g->scenes[i] = catalog::copyPresetStruct(*group.scenes[i]);
    }
    return g;
}

// Scenes given as nullopt are not decoded, so a group can be built from a partial read. Each
// present one is decoded into its own record.
Qt40PresetGroupPtr presetGroupFromScenes(int number, const std::array<std::optional<QByteArray>, 3> &scenes) {
    auto g = std::make_shared<Qt40PresetGroup>();
    catalog::initPresetGroup(*g, number);
    for (int i = 0; i < 3; ++i) {
        if (scenes[i]) g->scenes[i] = catalog::presetRecordFromBytes(*scenes[i]);
    }
    return g;
}

QByteArray qt40DefaultPresetBytes() {
    // Starts zero-filled, so the gaps between the runs written below stay 0. The size must cover
    // the last run, which starts at 306 and is 20 bytes long.
    QByteArray b(342, '\0');
    // The offset is taken by value and advances within one run only, so every call has to name its
    // own start.
    auto put = [&b](int offset, std::initializer_list<int> values) {
        for (int v : values) b[offset++] = char(v);
    };
    put(0, {1, 1, 0, 15, 30});
    put(18, {0, 2, 1, 40, 55, 65, 0, 0, 0, 0, 0, 4});
    put(36, {1, 3, 13, 26, 53, 63});
    put(54, {1, 4, 1, 0, 32, 46, 50, 60, 50, 50, 0, 3, 50, 30});
    put(72, {0, 6, 0, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50});
    put(90, {0, 9, 0, 0, 50, 50});
    put(108, {1, 5, 0, 6, 7, 0, 50, 0, 100, 0, 6, 0, 0, 50, 0, 100, 100});
    put(162, {1, 7, 5, 33, 36, 26, 6});
    put(180, {1, 8, 2, 33, 20});
    put(288, {0, 0, 0, 120});
    put(306, {0, 0, 15, 0, 0, 15, 0, 0, 15, 15, 17, 15, 74, 67, 32, 68, 86, 69, 82, 66});
    return b;
}

// The same bytes are decoded once per scene, which gives three scenes with equal content to begin
// with that can then be edited one by one.
Qt40PresetGroupPtr newDefaultPresetGroupQt40() {
    const QByteArray bytes = qt40DefaultPresetBytes();
    return presetGroupFromScenes(0, {bytes, bytes, bytes});
}

// Byte 1 of a block packs two values: the type code in the low five bits and the path in the two
// bits above. 0x27 gives code 7 here, and buildChainFromPreset reads path 1 from the same byte.
// The slot is not checked, so callers must do that first.
int blockTypeCodeOf(const Qt40PresetRecord &preset, int n) {
    return quint8(preset.blocks.byteAt(n * catalog::kQt40BlockSize + 1)) & 0x1F;
}

// Writes outside the block area are dropped silently. The offset is checked against the whole area
// and not against one block, so it has to stay below the block size or it lands in the next slot's
// bytes.
void setBlockByte(Qt40PresetRecord &preset, int n, int offset, int value) {
    const int pos = n * catalog::kQt40BlockSize + offset;
    if (n < 0 || n >= catalog::kQt40BlockCount || pos < 0 || pos >= catalog::kQt40BlockAreaSize) return;
    preset.blocks.setByteAt(pos, quint8(value));
}

Qt40StateModel::Qt40StateModel(QObject *parent) : FamilyController(parent) {
    m_presetNameText.setText(QStringLiteral("--"));
    // The list has its full length from the start, with null standing for a preset not yet read.
    // missingPresets and the range checks depend on this.
    m_presets.resize(kPresetTotal);
}

bool Qt40StateModel::firmwareAtLeast(const QString &version) const { return frame::versionAtLeast(m_firmwareVersion, version); }

// Gives the record that edits write to: the current scene of the group being edited, not the
// stored copy in m_presets. It is null without a group or device state, with a scene number
// outside 0..2, or when that scene is absent, so each store method tests it before writing.
Qt40PresetRecord *Qt40StateModel::editableBankPreset() const {
    if (!m_group || !m_state) return nullptr;
    const int s = int(m_state->scene.value());
    if (s < 0 || s > 2) return nullptr;
    return m_group->scenes[s].get();
}

const Qt40PresetGroup *Qt40StateModel::presetAtNumber14(int n) const { return editablePresetAt(n); }

Qt40PresetGroup *Qt40StateModel::editablePresetAt(int n) const {
    if (n < 0 || n >= int(m_presets.size())) return nullptr;
    return m_presets[n].get();
}

void Qt40StateModel::resetPresetList() {
    m_presets.assign(kPresetTotal, nullptr);
    emit presetListChanged();
}

// Replaces whatever is held at n and announces it at once. storeReadPreset is the quiet
// counterpart for bulk reads, and it never overwrites.
void Qt40StateModel::storePreset(int n, Qt40PresetGroupPtr group) {
    if (n < 0 || n >= int(m_presets.size())) return;
    m_presets[n] = std::move(group);
    emit presetListChanged();
}

// The revision moves before the notice goes out, so a listener that compares revisions already
// sees the new one.
void Qt40StateModel::bumpChainRevision() {
    m_chainRevision = nextRevision(m_chainRevision, kChainRevisionLimit);
    refreshPresetEditFlags(StatePart::Chain);
}

void Qt40StateModel::bumpLooperRevisionQt40() {
    m_looperRevision = nextRevision(m_looperRevision, kRevisionLimit);
    refreshPresetEditFlags(StatePart::LooperTuner);
}

// No part is named, so the notice covers the whole model.
void Qt40StateModel::bumpPageRevision() {
    ++m_pageRevision;
    refreshPresetEditFlags();
}

void Qt40StateModel::setLooperStatusQt40(const LooperStatusUpdate &u) {
    applyLooperUpdate(u);
    bumpLooperRevisionQt40();
}

// Compares the edited group with the stored preset of the same number, scene by scene and by
// value. When there is no group, number or stored preset to compare with, the marks keep their
// last state and are not cleared.
void Qt40StateModel::refreshPresetModifiedStateQt40() {
    const auto n = presetNumber14();
    if (!m_group || !n) return;
    const Qt40PresetGroup *stored = presetAtNumber14(*n);
    if (!stored) return;
    auto differs = [&](int i) {
        const auto &a = m_group->scenes[i];
        const auto &b = stored->scenes[i];
        // Two absent scenes count as equal; a scene present on one side only counts as modified.
        if (!a || !b) return bool(a) != bool(b);
        return !codec::structValueEquals(*a, *b);
    };
    m_modified = {differs(0), differs(1), differs(2)};
}

// Returns true only when the recomputed marks differ from the earlier ones, which lets the caller
// skip a needless notice.
bool Qt40StateModel::refreshModifiedMarks() {
    const PresetModifiedRecord before = m_modified;
    refreshPresetModifiedStateQt40();
    return !(m_modified == before);
}

// The marks are recomputed before any notice, so listeners read current ones. Without a part, the
// general notice covers them too. With a part, a change in the marks adds a notice for Preset
// ahead of the requested one, unless Preset is itself the requested part.
void Qt40StateModel::refreshPresetEditFlags(std::optional<StatePart> part, int slot) {
    const bool marksChanged = refreshModifiedMarks();
    if (!part) {
        notifyUnlessDisposed();
        return;
    }
    if (*part != StatePart::Preset && marksChanged) notifyPart(StatePart::Preset);
    notifyPart(*part, slot);
}

void Qt40StateModel::showPresetTempoQt40() {
    if (!firmwareAtLeast(QStringLiteral("1.0.5"))) return;
    const auto *p = currentBankPreset();
    if (!p) return;
    // The tempo is split into a high part and seven low bits: high 1 and low 12 give 128 + 12 =
    // 140.
    m_tempoText.setText(QString::number(int(p->tempoHigh.value()) << 7 | int(p->tempoLow.value())));
}

// Leaves the shown text as it was on firmware below 1.1.1, without a current preset, or when the
// level has no text. In those cases no notice is sent either, so callers that need one must send
// it themselves.
void Qt40StateModel::showPresetLevelDb() {
    if (!firmwareAtLeast(QStringLiteral("1.1.1"))) return;
    const auto *p = currentBankPreset();
    if (!p) return;
    const QString text = presetLevelText(int(p->level.value()));
    if (text.isEmpty()) return;
    m_levelText.setText(text);
    refreshPresetEditFlags(StatePart::Preset);
}

// The group has to be replaced first, because the chain build at the end compares m_group with the
// stored preset to set the modified marks. If the current scene is absent, the name becomes "--"
// and the chain is left as it was.
void Qt40StateModel::applyPresetGroup(Qt40PresetGroupPtr group) {
    m_group = std::move(group);
    const auto *p = currentBankPreset();
    m_presetNameText.setText(p ? codec::bytesToText(p->name.data()) : QStringLiteral("--"));
    // Numbers count from 0 inside the model and from 1 on display, so preset 0 is shown as 1.
    if (const auto n = presetNumber14()) m_presetNumberText.setText(QString::number(*n + 1));
    showPresetTempoQt40();
    showPresetLevelDb();
    buildChainFromPreset(p, true);
}

// Rebuilds the chain while keeping the model lists that blocks already had. A newly placed block
// could inherit the list of an old block with the same type and path, so its slot is given a fresh
// one afterwards.
void Qt40StateModel::storeEditedGroup(Qt40PresetGroupPtr group, std::optional<int> newBlockSlot) {
    m_group = std::move(group);
    buildChainFromPreset(editableBankPreset(), false);
    if (newBlockSlot && *newBlockSlot >= 0 && *newBlockSlot < m_chain.size()) {
        m_chain[*newBlockSlot].models = catalog::qt40ModelsForBlockType(m_chain[*newBlockSlot].type);
        // The rebuild has already sent its notice, with the old list still in place, so the
        // replaced list needs another.
        notifyPart(StatePart::Chain);
    }
}

void Qt40StateModel::clearPendingSelection() {
    if (!m_pendingSelection) return;
    m_pendingSelection.reset();
    refreshPresetEditFlags(StatePart::Preset);
}

// Turns the preset's block bytes into the tiles of the chain, one per slot and in slot order, so
// an index into m_chain is also a slot number in the preset. A null preset changes nothing and
// sends no notice. useDefaultModels drops the model lists held by the current tiles.
void Qt40StateModel::buildChainFromPreset(const Qt40PresetRecord *preset, bool useDefaultModels) {
    if (!preset) return;
    const int mode = int(preset->layoutMode.value());
    // Layout modes 0, 1 and 2 map to 3, 2 and 1. Any other mode keeps the earlier layout value,
    // and its labels as well.
    if (mode == 0) m_layoutValue = 3;
    if (mode == 1) m_layoutValue = 2;
    if (mode == 2) m_layoutValue = 1;
    // The labels are cleared up front because the loop sets them only in the modes that use them;
    // otherwise a label from the previous layout would remain.
    if (mode >= 0 && mode <= 2) {
        m_splitLabel.clear();
        m_mixLabel.clear();
    }
    const auto &entries = catalog::qt40BlockEntries();
    // On the first build the chain is still empty, so there are no lists to keep and every tile
    // gets the default models.
    const bool keepModels = !useDefaultModels && m_chain.size() == catalog::kQt40BlockCount;
    QList<ChainBlockItem> tiles;
    for (int n = 0; n < catalog::kQt40BlockCount; ++n) {
        const QByteArray b = catalog::presetBlockBytes(*preset, n);
        const int byte1 = quint8(b[1]);
        const Qt40BlockType type = catalog::qt40BlockTypeForCode(byte1 & 0x1F);
        // Paths run from 0 to 3 and are shown from 1, so a block on path 0 gets a label ending in
        // 1.
        const int path = (byte1 >> 5) & 0x03;
        QString label = catalog::qt40BlockLabel(type);
        if (label.contains(QLatin1String("NR"))) label = QStringLiteral("GATE");
        else if (label.contains(QLatin1String("CAB"))) label = QStringLiteral("IR");
        label += QString::number(path + 1);

        catalog::ChainBlockOptions o;
        o.on = catalog::qt40BlockIsOn(quint8(b[0]));
        o.name = label;
        o.instance = path;
        // The slot number keeps keys distinct even if two slots hold the same type and path. Code
        // 7 on path 1 in slot 9 gives "71 9".
        o.key = QString::number(catalog::qt40BlockCode(type)) + QString::number(path) + QLatin1Char(' ') + QString::number(n);
        // The chain is laid out in rows of eight: slot 10 lands in row 1, column 2.
        o.row = n / 8;
        o.column = n % 8;
        o.spacer = catalog::isSpacerSlot(mode, n).value_or(false);
        for (const auto &e : entries) {
            if (e.type == type) {
                o.iconOn = e.iconOn;
                o.iconOff = e.iconOff;
                break;
            }
        }
        const bool split = type == Qt40BlockType::div || type == Qt40BlockType::mix;
        if (split) o.orientation = QStringLiteral("horizontal");
        // The divider's picture depends on the layout mode, so the icons found in the table above
        // are replaced here. This has to come after the table lookup, which would otherwise
        // overwrite them.
        if (type == Qt40BlockType::div && (mode == 1 || mode == 2)) {
            m_splitLabel = label;
            const QString v = mode == 1 ? QStringLiteral("a") : QStringLiteral("b");
            o.iconOn = QStringLiteral("plugins/qt_40/assets/image/effect/ic_div_%1_1.png").arg(v);
            o.iconOff = QStringLiteral("plugins/qt_40/assets/image/effect/ic_div_%1_3.png").arg(v);
        }
        if (type == Qt40BlockType::mix && mode == 2) {
            m_mixLabel = label;
            o.iconOn = QStringLiteral("plugins/qt_40/assets/image/effect/ic_div_a_1.png");
            o.iconOff = QStringLiteral("plugins/qt_40/assets/image/effect/ic_div_a_3.png");
        }
        // Both states get the same add icon, so the tile looks alike whichever on/off byte its
        // slot holds.
        if (type == Qt40BlockType::bp) {
            o.iconOn = catalog::qt40AddTileIcon();
            o.iconOff = catalog::qt40AddTileIcon();
        }
        ChainBlockItem tile;
        catalog::initChainBlock(tile, type, o);
        // The models a block already had (user amp names filled in) go with the block, not with its place:
        // after a reorder another block stands at n.
        const ChainBlockItem *before = nullptr;
        if (keepModels) {
            // Type and path together identify a block across a reorder. The first match wins.
            for (const auto &old : m_chain)
                if (old.type == type && old.instance == tile.instance) {
                    before = &old;
                    break;
                }
        }
        tile.models = before ? before->models : catalog::qt40ModelsForBlockType(type);
        tiles.append(std::move(tile));
    }
    // The new tiles replace the old only after the loop, which still reads the old chain to find
    // the model lists to keep.
    m_chain = std::move(tiles);
    // The cabinet lookup walks m_chain, so both names are refreshed after the swap. They send no
    // notice of their own because the revision bump below does.
    refreshCabIrTextFieldQt40(true, std::nullopt, false);
    refreshCabIrTextFieldQt40(false, std::nullopt, false);
    // Runs only while nothing has been chosen. With no divider in the chain it stores -1, which
    // counts as set, so later builds do not search again.
    if (!m_selectedTileIndex) {
        int first = -1;
        for (int i = 0; i < m_chain.size(); ++i) {
            if (m_chain[i].type == Qt40BlockType::div) {
                first = i;
                break;
            }
        }
        m_selectedTileIndex = first;
    }
    bumpChainRevision();
}

// A single cabinet is returned whatever its path, and that path is remembered. With several, the
// remembered path decides: cabinets in slot 5 on path 0 and slot 12 on path 1, with path 1
// remembered, give 12. If none is on that path, the result is nullopt and not a guess.
std::optional<int> Qt40StateModel::findCabBlockIndex() const {
    QList<int> cabs;
    for (int i = 0; i < m_chain.size(); ++i) {
        if (m_chain[i].type == Qt40BlockType::cab) cabs << i;
    }
    if (cabs.isEmpty()) return std::nullopt;
    if (cabs.size() > 1) {
        for (int i : cabs) {
            if (m_chain[i].instance.value_or(0) == m_cachedCabPath) return i;
        }
        return std::nullopt;
    }
    m_cachedCabPath = m_chain[cabs.first()].instance.value_or(0);
    return cabs.first();
}

std::optional<QByteArray> Qt40StateModel::currentBlockBytes(int slot) const {
    const auto *p = currentBankPreset();
    if (!p || slot < 0 || slot >= catalog::kQt40BlockCount) return std::nullopt;
    return catalog::presetBlockBytes(*p, slot);
}

std::optional<int> Qt40StateModel::presetLevel() const {
    const auto *p = currentBankPreset();
    return p ? std::optional<int>(int(p->level.value())) : std::nullopt;
}

// The slot found in the chain is used directly on the preset, which works because the tiles keep
// the preset's slot order.
std::optional<QByteArray> Qt40StateModel::cabBlockParamBytes() const {
    const auto slot = findCabBlockIndex();
    const auto *p = currentBankPreset();
    if (!slot || !p) return std::nullopt;
    return catalog::presetBlockBytes(*p, *slot);
}

// The cabinet's slot is in byte 3 and the IR's in byte 10, hence the minimum of 11 bytes. Missing
// or short bytes give 0, which is also a valid slot, so a caller that must tell the two apart has
// to check for the bytes itself.
int Qt40StateModel::cabIrSlotIndex(bool isCab, std::optional<QByteArray> blockBytes) const {
    const auto b = blockBytes ? blockBytes : cabBlockParamBytes();
    if (!b || b->size() < 11) return 0;
    return quint8(b->at(isCab ? 3 : 10));
}

QString Qt40StateModel::cabOrIrName(bool isCab, std::optional<int> blockIndex) const {
    std::optional<QByteArray> bytes;
    if (blockIndex) {
        if (const auto *p = currentBankPreset(); p && *blockIndex >= 0 && *blockIndex < 16) bytes = catalog::presetBlockBytes(*p, *blockIndex);
    } else {
        bytes = cabBlockParamBytes();
    }
    // Stops here because cabIrSlotIndex would answer 0 for a missing block, and the name of slot 0
    // would then be shown as if it were selected.
    if (!bytes) return QString();
    // Both sides number their slots alike: factory cabinets first, then the user IRs.
    return irSlotNameQt40(cabIrSlotIndex(isCab, bytes));
}

// A given name is shown as it is; otherwise the name is looked up from the cabinet block. Pass
// refresh as false when the caller sends its own notice.
void Qt40StateModel::refreshCabIrTextFieldQt40(bool isCab, std::optional<QString> name, bool refresh) {
    (isCab ? m_cabNameText : m_irNameText).setText(name ? *name : cabOrIrName(isCab));
    if (refresh) refreshPresetEditFlags(StatePart::IrLists);
}

// Only the lists are replaced. The name texts still show the old entries until refreshCabIrNames
// runs.
void Qt40StateModel::setIrLists(QList<std::optional<IrSlotListEntry>> factory, QList<std::optional<IrSlotListEntry>> user) {
    m_cabEntries = std::move(factory);
    m_userIrEntries = std::move(user);
    notifyPart(StatePart::IrLists);
}

bool Qt40StateModel::checkSettingsReady() const {
    // A settings record exists only once its bytes were decoded, so a present record is a read one.
    return true;
}

catalog::Qt40DeviceInfo Qt40StateModel::qt40DeviceInfo() const {
    catalog::Qt40DeviceInfo info;
    info.firmwareVersion = m_firmwareVersion;
    info.deviceLanguage = m_deviceLanguage;
    // Empty slots are passed on as nullopt and not skipped, so positions match the device's slots
    // and the count includes the empty ones.
    for (const auto &slot : m_blackBoxList0) {
        info.userAmpSlots << (slot ? std::optional<QByteArray>(slot->name.data()) : std::nullopt);
    }
    info.userAmpCount = int(m_blackBoxList0.size());
    return info;
}

// Returns the zero-based numbers that still hold null, so a finished list gives an empty result.
QList<int> Qt40StateModel::missingPresets() const {
    QList<int> out;
    for (int i = 0; i < kPresetTotal; ++i) {
        if (i >= int(m_presets.size()) || !m_presets[std::size_t(i)]) out << i;
    }
    return out;
}

// Gives nullopt when no settings are held, the item index is out of range, or the decoded block is
// shorter than the table expects. itemIndex matters only for indexed options.
std::optional<int> Qt40StateModel::globalSettingByte(GlobalSetting option, int itemIndex) const {
    if (!m_settings) return std::nullopt;
    const auto at = globalSettingOffset(option, itemIndex);
    if (!at) return std::nullopt;
    const auto *block = m_settings->fieldAs<codec::ByteBlockField>(at->first);
    if (!block || at->second >= block->data().size()) return std::nullopt;
    return int(block->byteAt(at->second));
}

bool Qt40StateModel::globalSettingSelectMirrors(GlobalSetting option) { return rowOf(option).selectMirrors; }

// An indexed address is the base plus the low four bits of the item: item 3 of eqFilterByte is
// 0x10 + 3 = 19. Item 16 would wrap round to the base, so range checking is left to
// globalSettingOffset.
int Qt40StateModel::globalSettingAddress(GlobalSetting option, int itemIndex) {
    const SettingRow r = rowOf(option);
    return r.address >= 0 ? r.address : r.base + (itemIndex & 0x0F);
}

// Returns the record field and the byte within it. Block E has 15 bytes, so item 14 of systemByteE
// gives field 4, byte 14, while item 15 gives nullopt. Fixed options ignore the item index.
std::optional<std::pair<int, int>> Qt40StateModel::globalSettingOffset(GlobalSetting option, int itemIndex) {
    const SettingRow r = rowOf(option);
    const int index = r.fixedIndex >= 0 ? r.fixedIndex : itemIndex;
    if (index < 0 || index >= r.blockSize) return std::nullopt;
    return std::make_pair(r.blockField, index);
}

QList<int> Qt40StateModel::midiSettingBytes() const {
    QList<int> out;
    if (!m_settings) return out;
    const QByteArray block = m_settings->fieldAs<codec::ByteBlockField>(kF)->data();
    for (char b : block) out << (quint8(b) & 0x7F);
    return out;
}

// Finds the lowest path that no block of this type occupies, or -1 when all are taken. With a
// limit of 2, a block on path 0 gives 1, and blocks on 0 and 1 give -1.
int Qt40StateModel::nextFreeBlockInstance(Qt40BlockType type) const {
    const auto *p = currentBankPreset();
    // Capped at 4 because the path has only two bits in the block byte.
    const int limit = std::clamp(catalog::qt40BlockSecondValue(type), 0, 4);
    QList<int> used;
    if (p) {
        for (int n = 0; n < catalog::kQt40BlockCount; ++n) {
            const int byte1 = quint8(catalog::presetBlockBytes(*p, n)[1]);
            if ((byte1 & 0x1F) == catalog::qt40BlockCode(type)) used << ((byte1 >> 5) & 0x03);
        }
    }
    for (int i = 0; i < limit; ++i) {
        if (!used.contains(i)) return i;
    }
    return -1;
}

// Indexes up to the cut stay as they are; those above it are moved to start at 98. With a cut of
// 71, index 71 stays 71 and index 72 becomes 72 + 97 - 71 = 98.
int Qt40StateModel::adjustedEffectIndex(int effectIndex, int ampListCut) {
    return ampListCut < effectIndex ? effectIndex + 97 - ampListCut : effectIndex;
}

// Null means the slot lies outside the lists, while a pointer to an empty optional means the slot
// exists without an entry, so callers test both. The pointer leads into the list itself and must
// not be kept across a change to it.
const std::optional<IrSlotListEntry> *Qt40StateModel::irSlotListEntry(int slot) const {
    if (slot < 0) return nullptr;
    // A slot below firstUserSlot never falls through to the user list, even when the factory list
    // is shorter than that.
    if (slot < Qt40CabByte::firstUserSlot) return slot < m_cabEntries.size() ? &m_cabEntries[slot] : nullptr;
    const int index = slot - Qt40CabByte::firstUserSlot;
    return index < m_userIrEntries.size() ? &m_userIrEntries[index] : nullptr;
}

QString Qt40StateModel::irSlotNameQt40(int slot) const {
    const auto *entry = irSlotListEntry(slot);
    return entry && *entry ? irSlotDisplayName((*entry)->storedName()) : QString();
}

std::optional<int> Qt40StateModel::cabByteQt40(int byte) const {
    const auto bytes = cabBlockParamBytes();
    if (!bytes || byte < 0 || byte >= bytes->size()) return std::nullopt;
    return int(quint8(bytes->at(byte)));
}

// Grows the list with empty slots as needed: storing slot 4 in an empty list leaves 0 to 3 null.
// No notice is sent.
void Qt40StateModel::setUserAmpHeader(int slot, std::shared_ptr<codec::BlackboxInfoT> header) {
    if (slot < 0) return;
    while (m_blackBoxList0.size() <= slot) m_blackBoxList0.append(nullptr);
    m_blackBoxList0[slot] = std::move(header);
}

// Level and state number are held beside the record as well as in it; storeLooperFields later
// copies them back into the record.
void Qt40StateModel::storeLooperState(std::optional<std::array<int, 6>> record, int level, std::optional<int> state) {
    m_loopState = record;
    m_looperField2Value = level;
    m_looperStateNumber = state;
    bumpLooperRevisionQt40();
}

// Each call cancels the running timer, so during a series of changes the flag stays up until
// kIrChangingMs after the last one. Listeners are notified when it drops, not when it is raised.
void Qt40StateModel::raiseCabListFlag() {
    m_cabListChanging = true;
    m_cabListTimer.cancel();
    m_cabListTimer = engine::timers().singleShot(kIrChangingMs, this, [this] {
        m_cabListChanging = false;
        notifyPart(StatePart::IrLists);
    });
}

// Has its own flag and timer, so activity on one list does not prolong the other's.
void Qt40StateModel::raiseIrListFlag() {
    m_irListChanging = true;
    m_irListTimer.cancel();
    m_irListTimer = engine::timers().singleShot(kIrChangingMs, this, [this] {
        m_irListChanging = false;
        notifyPart(StatePart::IrLists);
    });
}

void Qt40StateModel::setDeviceState(std::unique_ptr<Qt40DeviceState> state) { m_state = std::move(state); }

// Creates the device state if there is none yet, since a preset number may be the first thing
// known. storeScene does not, and drops the scene in that case.
void Qt40StateModel::storePresetNumber(int n) {
    if (!m_state) m_state = std::make_unique<Qt40DeviceState>();
    m_state->setPresetNumber14(n);
}

void Qt40StateModel::storeScene(int scene) {
    if (m_state) m_state->scene.setValue(scene);
}

void Qt40StateModel::setSettings(std::unique_ptr<codec::SystemSettingsQt40> s) {
    m_settings = std::move(s);
    refreshPresetEditFlags(StatePart::Settings);
}

// Values are kept to seven bits, so 200 would be stored as 72. The notice is sent directly because
// settings play no part in the modified marks.
void Qt40StateModel::storeSettingsByte(int field, int byte, int value) {
    if (!m_settings) return;
    m_settings->fieldAs<codec::ByteBlockField>(field)->setByteAt(byte, quint8(value & 0x7F));
    notifyPart(StatePart::Settings);
}

void Qt40StateModel::setFactoryResetState(int state) {
    storeFactoryResetState(state);
    refreshPresetEditFlags(StatePart::Settings);
}

// Sends no notice, so the caller has to follow with one.
void Qt40StateModel::refreshCabIrNames() {
    refreshCabIrTextFieldQt40(true, std::nullopt, false);
    refreshCabIrTextFieldQt40(false, std::nullopt, false);
}

// param counts from the block's first parameter, whereas storeCabByte takes the byte position
// within the block.
bool Qt40StateModel::storeBlockParam(int slot, int param, int value) {
    auto *p = editableBankPreset();
    if (!p || slot < 0 || slot >= catalog::kQt40BlockCount) return false;
    setBlockByte(*p, slot, Qt40BlockByte::firstParam + param, value);
    // The divider's first parameter is its mode, which decides the chain's paths; any other is the block's own.
    if (catalog::qt40BlockTypeForCode(blockTypeCodeOf(*p, slot)) == Qt40BlockType::div && param == 0) bumpChainRevision();
    else refreshPresetEditFlags(StatePart::BlockParams, slot);
    return true;
}

bool Qt40StateModel::storeBlockModel(int slot, int model) {
    auto *p = editableBankPreset();
    if (!p || slot < 0 || slot >= catalog::kQt40BlockCount) return false;
    setBlockByte(*p, slot, Qt40BlockByte::model, model);
    // The rebuild sends the chain notice and refreshes the modified marks, so nothing more is
    // needed here. Passing false keeps the model lists, including names filled in from the device.
    buildChainFromPreset(p, false);
    return true;
}

bool Qt40StateModel::storeBlockOnOff(int slot, bool on) {
    auto *p = editableBankPreset();
    if (!p || slot < 0 || slot >= catalog::kQt40BlockCount) return false;
    // Stored as the device reports it (2 on, 1 off), so the chain reads the block back as switched.
    setBlockByte(*p, slot, 0, catalog::qt40BlockOnOffByte(on));
    buildChainFromPreset(p, false);
    return true;
}

bool Qt40StateModel::storeCabByte(int slot, int byte, int value) {
    auto *p = editableBankPreset();
    if (!p || slot < 0 || slot >= catalog::kQt40BlockCount) return false;
    setBlockByte(*p, slot, byte, value);
    // The stereo byte is the cabinet's model byte (the chain's part); a mono block has only the first side.
    if (byte == Qt40CabByte::stereo) {
        // Resets the side before the notice, so listeners do not see a mono block with the second
        // side still selected.
        if (value == 0) m_storedIrSide = 0;
        refreshPresetEditFlags(StatePart::Chain);
    } else {
        refreshPresetEditFlags(StatePart::BlockParams, slot);
    }
    return true;
}

bool Qt40StateModel::storePresetLevel(int level, std::optional<QString> shown) {
    auto *p = editableBankPreset();
    if (!p) return false;
    p->level.setValue(level);
    // A text supplied by the caller takes precedence over one worked out from the level.
    if (shown) m_levelText.setText(*shown);
    else showPresetLevelDb();
    // Sent in every case, because showPresetLevelDb stays silent on older firmware or when the
    // level has no text.
    refreshPresetEditFlags(StatePart::Preset);
    return true;
}

// Writes the mode to the preset only. The tiles, labels and m_layoutValue follow at the next
// buildChainFromPreset.
bool Qt40StateModel::storeChainLayout(int layout) {
    auto *p = editableBankPreset();
    if (!p) return false;
    p->layoutMode.setValue(layout);
    notifyPart(StatePart::Chain);
    return true;
}

bool Qt40StateModel::storeExtraByte(int item, int value) {
    auto *p = editableBankPreset();
    if (!p || item < 0 || item > 9) return false;
    p->extraBytes.setByteAt(item, quint8(value));
    refreshPresetEditFlags(StatePart::Preset);
    return true;
}

bool Qt40StateModel::storeSwitchItem(int item, int value) {
    auto *p = editableBankPreset();
    if (!p) return false;
    p->switchItems.setByteAt(item, quint8(value));
    refreshPresetEditFlags(StatePart::Preset);
    return true;
}

// The device state takes the slot even if the chain has no such tile; the selected slot and model
// change only for a slot within the chain.
void Qt40StateModel::selectChainSlot(int slot) {
    const auto *p = editableBankPreset();
    if (m_state) m_state->blockSlot.setValue(slot);
    if (slot >= 0 && slot < m_chain.size()) {
        m_selectedItemSlot = slot;
        m_selectedModel = p ? std::optional<int>(quint8(catalog::presetBlockBytes(*p, slot)[2])) : std::nullopt;
        if (m_chain[slot].type == Qt40BlockType::cab) {
            // The path must be remembered before the names are refreshed: with two cabinets,
            // findCabBlockIndex uses it to pick the one just selected.
            m_cachedCabPath = m_chain[slot].instance.value_or(0);
            m_currentCabBlock = p ? std::optional<int>(quint8(catalog::presetBlockBytes(*p, slot)[3])) : std::nullopt;
            refreshCabIrNames();
        }
    }
    refreshPresetEditFlags(StatePart::Chain);
}

void Qt40StateModel::storeGlobalTempo(std::optional<TempoTriple> tempo) {
    m_globalTempo = tempo;
    m_tempoPending.clear();
}

// Without a group the edited one is written, and without a scene all three scenes are. A scene
// outside 0..2 writes nothing, and absent scenes are skipped.
void Qt40StateModel::storeSceneTempo(const TempoTriple &t, Qt40PresetGroupPtr group, std::optional<int> scene) {
    auto write = [&t](Qt40PresetRecord *copy) {
        if (!copy) return;
        copy->tempoHigh.setValue(t.high);
        copy->tempoLow.setValue(t.low);
        copy->tempoOption.setValue(t.option);
    };
    const Qt40PresetGroupPtr target = group ? group : m_group;
    if (target && !scene) {
        for (auto &copy : target->scenes) write(copy.get());
    } else if (target && *scene >= 0 && *scene <= 2) {
        write(target->scenes[*scene].get());
    }
    // The shown tempo belongs to the edited group, so writing to another group leaves it alone.
    if (target == m_group) showPresetTempoQt40();
    refreshPresetEditFlags(StatePart::Preset);
}

// The name is written to every present scene, so it stays the same whichever scene is selected.
void Qt40StateModel::storePresetName(const QByteArray &field) {
    if (!m_group) return;
    for (auto &copy : m_group->scenes) {
        if (copy) copy->name.setData(field);
    }
    m_presetNameText.setText(codec::bytesToText(field));
    notifyPart(StatePart::Preset);
}

void Qt40StateModel::fillDefaultPresets() {
    if (!m_state) m_state = std::make_unique<Qt40DeviceState>();
    // Does nothing when the current preset number already has a stored preset. Otherwise the whole
    // list is replaced, including presets stored under other numbers.
    if (editablePresetAt(m_state->presetNumber14())) return;
    m_group = newDefaultPresetGroupQt40();
    m_presets.assign(kPresetTotal, nullptr);
    // Built separately from m_group on purpose: if both pointed to one group, an edit would change
    // the stored side too and the modified marks could never turn on.
    m_presets[0] = newDefaultPresetGroupQt40();
    emit presetListChanged();
    buildChainFromPreset(editableBankPreset(), false);
    const int slot = int(m_state->blockSlot.value());
    if (slot >= 0 && slot < m_chain.size()) {
        m_selectedItemSlot = slot;
        if (const auto *p = editableBankPreset()) m_selectedModel = quint8(catalog::presetBlockBytes(*p, slot)[2]);
    }
    notifyUnlessDisposed();
}

void Qt40StateModel::renameAmpEntry(int index, const codec::BlackboxInfoT &slot) {
    if (index < 0 || index >= 30) return;
    if (m_ampEntries.isEmpty()) m_ampEntries = catalog::qt40AmpModels();
    // The 30 renameable entries are the last ones in the list. With 100 entries, index 0 is
    // position 70 and index 29 is position 99.
    const int pos = int(m_ampEntries.size()) + index - 30;
    if (pos < 0 || pos >= m_ampEntries.size()) return;
    m_ampEntries[pos].name = codec::bytesToText(slot.name.data().left(32));
    m_ampEntryKinds[pos] = int(slot.type.value());
    // The amp models' names (the chain's models) and the capture list.
    notifyPart(StatePart::IrLists);
    notifyPart(StatePart::Chain);
}

// Counts nested operations, so the model stays busy until each start has been matched by an end. A
// surplus end is held at 0 and cannot cancel a later start.
void Qt40StateModel::storeBusy(bool busy) {
    m_busy = busy ? m_busy + 1 : std::max(0, m_busy - 1);
}

void Qt40StateModel::storePendingRecord(std::optional<QVariant> record) {
    m_pendingRecord = std::move(record);
    m_pendingItems.clear();
}

void Qt40StateModel::storeBlackBoxCounts(std::optional<int> count0, std::optional<int> count1) {
    m_blackBoxCount0 = count0;
    m_blackBoxCount1 = count1;
}

// Replaces existing positions only; unlike setUserAmpHeader it does not grow the list. The names
// are refreshed before the notice because the changed entry may be the one shown.
void Qt40StateModel::storeUserIrEntry(int index, std::optional<IrSlotListEntry> entry) {
    if (index < 0 || index >= m_userIrEntries.size()) return;
    m_userIrEntries[index] = std::move(entry);
    refreshCabIrNames();
    refreshPresetEditFlags(StatePart::IrLists);
}

// Slots are numbered as in irSlotListEntry. The curve is kept inside the entry, so a slot without
// one has nowhere to put it and gives false without a notice.
bool Qt40StateModel::storeIrCurve(int slot, const std::vector<float> &samples) {
    std::optional<IrSlotListEntry> *stored = nullptr;
    if (slot >= 0 && slot < Qt40CabByte::firstUserSlot) {
        if (slot < m_cabEntries.size()) stored = &m_cabEntries[slot];
    } else if (slot - Qt40CabByte::firstUserSlot < m_userIrEntries.size()) {
        stored = &m_userIrEntries[slot - Qt40CabByte::firstUserSlot];
    }
    if (!stored || !*stored) return false;
    (*stored)->samples.assign(samples.begin(), samples.end());
    notifyPart(StatePart::IrLists);
    return true;
}

// Any value other than 1 means side 0. An unchanged side returns early, so no notice is sent.
void Qt40StateModel::storeIrSide(int side, bool notify) {
    side = side == 1 ? 1 : 0;
    if (side == m_storedIrSide) return;
    m_storedIrSide = side;
    if (notify) notifyPart(StatePart::IrLists);
}

void Qt40StateModel::storeLooperFields(std::optional<int> f1, std::optional<int> f2, std::optional<int> f4, std::optional<int> f6) {
    // Without a loop record nothing is held; the looper's part is told all the same.
    if (m_loopState) {
        auto &r = *m_loopState;
        // The separately held state and level go into the record first, so that a given f2 can
        // still replace the level afterwards, both in the record and in its separate copy.
        r[2] = m_looperStateNumber.value_or(0);
        r[1] = m_looperField2Value;
        if (f1) r[0] = *f1;
        if (f4) r[3] = *f4;
        if (f6) r[5] = *f6;
        if (f2) {
            r[1] = *f2;
            m_looperField2Value = *f2;
        }
    }
    notifyPart(StatePart::LooperTuner);
}

// The loop record itself keeps its old state until the next storeLooperFields call copies this
// number in.
void Qt40StateModel::storeLooperStateNumber(int state) {
    m_looperStateNumber = state;
    notifyPart(StatePart::LooperTuner);
}

// Fields given as nullopt keep their last value. Tuner and looper share one revision and one
// notice.
void Qt40StateModel::storeTunerFields(const std::array<std::optional<int>, 5> &fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i]) m_tunerRecord[i] = *fields[i];
    }
    bumpLooperRevisionQt40();
}

void Qt40StateModel::storeBlackBoxList(int kind, QList<std::shared_ptr<codec::BlackboxInfoT>> list) {
    (kind == 0 ? m_blackBoxList0 : m_blackBoxList1) = std::move(list);
    // Only list 0 feeds model names, and only those of the selected block are updated here. In the
    // other cases the list is stored without a notice.
    if (kind != 0 || !m_selectedItemSlot || *m_selectedItemSlot >= m_chain.size()) return;
    auto &models = m_chain[*m_selectedItemSlot].models;
    // k is the last index before the names taken from the list. With 71, model 72 takes entry 0;
    // with 69, model 70 does.
    const int k = (firmwareAtLeast(QStringLiteral("1.0.5")) && m_deviceLanguage != QStringLiteral("zh")) ? 71 : 69;
    for (int j = k + 1; j < models.size(); ++j) {
        const int place = j - k - 1;
        // Models beyond the end of the list keep the names they had; an empty slot within it shows
        // "--".
        if (place < 0 || place >= m_blackBoxList0.size()) continue;
        const auto &slot = m_blackBoxList0[place];
        models[j].name = slot ? codec::bytesToText(slot->name.data().left(32)) : QStringLiteral("--");
    }
    notifyPart(StatePart::IrLists);
}

// Keeps a preset that is already present, so a late read cannot overwrite newer content. No signal
// is sent per preset; finishPresetListRead sends one for the whole run.
void Qt40StateModel::storeReadPreset(int n, Qt40PresetGroupPtr group) {
    if (n < 0 || n >= int(m_presets.size()) || m_presets[n]) return;
    m_presets[n] = std::move(group);
}

void Qt40StateModel::finishPresetListRead(bool lost) {
    // After a lost read the partial list is dropped entirely, so every number counts as missing
    // again.
    if (lost) m_presets.assign(kPresetTotal, nullptr);
    emit presetListChanged();
}

// Cleared first, so a chain without a cabinet ends with no value. The selected slot is preferred
// if it is a cabinet, otherwise the first cabinet in the chain is used.
void Qt40StateModel::storeCurrentCabBlock() {
    m_currentCabBlock.reset();
    const auto *p = editableBankPreset();
    if (!p || !m_state) return;
    const int slot = int(m_state->blockSlot.value());
    if (slot >= 0 && slot < m_chain.size() && m_chain[slot].type == Qt40BlockType::cab) {
        m_currentCabBlock = quint8(catalog::presetBlockBytes(*p, slot)[3]);
        return;
    }
    for (int i = 0; i < m_chain.size(); ++i) {
        if (m_chain[i].type == Qt40BlockType::cab) {
            m_currentCabBlock = quint8(catalog::presetBlockBytes(*p, i)[3]);
            return;
        }
    }
}

} // namespace zyvo::control
