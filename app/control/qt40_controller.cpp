/*
 * Holds the preset being edited as a group of three scenes, turns the scene in use into the tiles
 * of the effect chain, and passes edits on to the device. The device state picks the scene, so it
 * and the group must be in place before the chain, texts or selection are refreshed. Edits change
 * the working group in memory, while a separate list keeps the stored presets for comparison. Many
 * changes end in one refresh step that recomputes the modified flags and then notifies. Small
 * edits go out as control changes, while tempo reads and writes are awaited requests whose results
 * may arrive after the selection has moved on.
 */
#include "app/control/qt40_controller.h"
#include "app/control/ui_port.h"
#include "app/control/qt40_cc_handler.h"
#include "app/control/qt40_record120_refresh.h"

#include "app/codec/record_hash.h"
#include "app/frame/version.h"
#include "app/links/protocol_link.h"
#include "engine/log_levels.h"
#include "engine/logger.h"

#include <QPointer>

// Every task is bound to a name before it is awaited: GCC 12 destroys an awaited temporary twice when it
// finishes without suspending.

namespace zyvo::control {

using catalog::ChainBlockItem;
using catalog::Qt40BlockType;
using catalog::Qt40PresetGroup;
using catalog::Qt40PresetRecord;

// ---------------------------------------------------------------- records

Qt40PresetGroupPtr copyPresetGroup(const Qt40PresetGroup &group) {
    auto g = std::make_shared<Qt40PresetGroup>();
    catalog::initPresetGroup(*g, group.index);
    for (int i = 0; i < 3; ++i) {
        // A scene missing from the source is skipped, so the new group keeps whatever
        // initPresetGroup left in that place.
        if (group.scenes[i]) g->scenes[i] = catalog::copyPresetStruct(*group.scenes[i]);
    }
    return g;
}

// Builds a group from raw scene bytes. An empty optional means "no bytes for this scene" and is
// skipped, not decoded as an empty record.
Qt40PresetGroupPtr presetGroupFromScenes(int number, const std::array<std::optional<QByteArray>, 3> &scenes) {
    auto g = std::make_shared<Qt40PresetGroup>();
    catalog::initPresetGroup(*g, number);
    for (int i = 0; i < 3; ++i) {
        if (scenes[i]) g->scenes[i] = catalog::presetRecordFromBytes(*scenes[i]);
    }
    return g;
}

QByteArray qt40DefaultPresetBytes() {
    QByteArray b(342, '\0');
    // Writes a run of consecutive bytes from the given offset. Positions no run mentions keep the
    // zero from the fill, so a row lists just its leading values.
    auto put = [&b](int offset, std::initializer_list<int> values) {
        for (int v : values) b[offset++] = char(v);
    };
    put(0, {1, 1, 0, 15, 30});
    // The rows from here to offset 180 start at multiples of 18, and the second value of a row is
    // the type code that blockTypeCodeOf extracts.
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

Qt40PresetGroupPtr newDefaultPresetGroupQt40() {
    const QByteArray bytes = qt40DefaultPresetBytes();
    // The same bytes are decoded three times, so the scenes start out equal but are built as
    // separate records.
    return presetGroupFromScenes(0, {bytes, bytes, bytes});
}

// The low five bits of a block's second byte hold the type; the two bits above hold the path. A
// byte of 0x25 therefore gives type code 5 here, with path 1 masked away.
int blockTypeCodeOf(const Qt40PresetRecord &preset, int n) {
    return quint8(preset.blocks.byteAt(n * catalog::kQt40BlockSize + 1)) & 0x1F;
}

// An out-of-range write is dropped silently. The position is checked against the block area as a
// whole, so the caller must keep offset within one block. Just the low eight bits of value are
// stored.
void setBlockByte(Qt40PresetRecord &preset, int n, int offset, int value) {
    const int pos = n * catalog::kQt40BlockSize + offset;
    if (n < 0 || n >= catalog::kQt40BlockCount || pos < 0 || pos >= catalog::kQt40BlockAreaSize) return;
    preset.blocks.setByteAt(pos, quint8(value));
}

// ---------------------------------------------------------------- controller

Qt40StateModel::Qt40StateModel(QObject *parent) : FamilyController(parent) {
    presetNameText.setText(QStringLiteral("--"));
    // The list has its full length from the start, with null for presets that have not been stored
    // yet, so a preset number can be used directly as an index.
    m_presets.resize(kPresetTotal);
}

Qt40Controller::Qt40Controller(QObject *parent) : Qt40Commands(parent) {
    m_ccHandler = std::make_unique<Qt40DeviceCcHandler>(*this);
    wireRecord120Refresh(*this);
}

Qt40Controller::~Qt40Controller() {
    m_extrasTimer.cancel();
    if (m_link) m_link->removeMessageListener(this);
    // The catalog source is global, so it is cleared only if it still points here; a source
    // registered by another object must survive this destructor.
    if (catalog::qt40CatalogSource() == this) catalog::setQt40CatalogSource(nullptr);
}

bool Qt40StateModel::firmwareAtLeast(const QString &version) const { return frame::versionAtLeast(firmwareVersion, version); }

// Returns a borrowed pointer into m_group; replacing the group can invalidate it. Callers must
// handle null: there may be no group or state, the scene number may lie outside 0 to 2, or that
// scene may be absent.
Qt40PresetRecord *Qt40StateModel::currentBankPreset() const {
    if (!m_group || !m_state) return nullptr;
    const int s = int(m_state->scene.value());
    if (s < 0 || s > 2) return nullptr;
    return m_group->scenes[s].get();
}

// Null means either a number outside the list or a preset with no stored copy.
Qt40PresetGroup *Qt40StateModel::presetAtNumber14(int n) const {
    if (n < 0 || n >= int(m_presets.size())) return nullptr;
    return m_presets[n].get();
}

void Qt40StateModel::resetPresetList() {
    // Assigning nulls keeps the length, so indexes stay valid. The working group in m_group is not
    // touched.
    m_presets.assign(kPresetTotal, nullptr);
    emit presetListChanged();
}

void Qt40StateModel::storePreset(int n, Qt40PresetGroupPtr group) {
    if (n < 0 || n >= int(m_presets.size())) return;
    m_presets[n] = std::move(group);
    emit presetListChanged();
}

void Qt40StateModel::bumpChainRevision() {
    m_chainRevision = nextRevision(m_chainRevision, kChainRevisionLimit);
    refreshPresetEditFlags();
}
void Qt40StateModel::bumpLooperRevisionQt40() {
    m_looperRevision = nextRevision(m_looperRevision, kRevisionLimit);
    refreshPresetEditFlags();
}
void Qt40StateModel::bumpPageRevision() {
    ++m_pageRevision;
    refreshPresetEditFlags();
}
void Qt40StateModel::setLooperStatusQt40(const LooperStatusUpdate &u) {
    applyLooperUpdate(u);
    bumpLooperRevisionQt40();
}

// Compares the working group with the stored preset of the same number, scene by scene. Without a
// stored copy there is nothing to compare with, and the previous flags stay as they are.
void Qt40StateModel::refreshPresetModifiedStateQt40() {
    const auto n = presetNumber14();
    if (!m_group || !n) return;
    const Qt40PresetGroup *stored = presetAtNumber14(*n);
    if (!stored) return;
    auto differs = [&](int i) {
        const auto &a = m_group->scenes[i];
        const auto &b = stored->scenes[i];
        // If one side lacks the scene it counts as modified; if both lack it, it does not. This
        // also guards the dereferences below.
        if (!a || !b) return bool(a) != bool(b);
        return !codec::structValueEquals(*a, *b);
    };
    m_modified = {differs(0), differs(1), differs(2)};
}

void Qt40StateModel::refreshPresetEditFlags() {
    // The flags are computed before the notification so that listeners reading them see values
    // matching the edit.
    refreshPresetModifiedStateQt40();
    notifyUnlessDisposed();
}

void Qt40StateModel::showPresetTempoQt40() {
    if (!firmwareAtLeast(QStringLiteral("1.0.5"))) return;
    const auto *p = currentBankPreset();
    if (!p) return;
    // The tempo is split into two seven-bit halves, and the shift binds tighter than the OR. High
    // 1 and low 12 give 128 + 12 = 140.
    tempoText.setText(QString::number(int(p->tempoHigh.value()) << 7 | int(p->tempoLow.value())));
}

void Qt40StateModel::showPresetLevelDb() {
    if (!firmwareAtLeast(QStringLiteral("1.1.1"))) return;
    const auto *p = currentBankPreset();
    if (!p) return;
    const QString text = presetLevelText(int(p->level.value()));
    // A level without a text leaves the old text in place and sends no notification from here.
    if (text.isEmpty()) return;
    levelText.setText(text);
    refreshPresetEditFlags();
}

void Qt40StateModel::applyPresetGroup(Qt40PresetGroupPtr group) {
    // The group must be replaced first, because currentBankPreset and the text refreshes below
    // read from it.
    m_group = std::move(group);
    const auto *p = currentBankPreset();
    presetNameText.setText(p ? codec::bytesToText(p->name.data()) : QStringLiteral("--"));
    // Preset numbers count from zero internally and from one on screen, so number 4 is shown as 5.
    if (const auto n = presetNumber14()) presetNumberText.setText(QString::number(*n + 1));
    showPresetTempoQt40();
    showPresetLevelDb();
    // With a null scene this call returns at once, so the previous chain stays while the name
    // already shows "--".
    buildChainFromPreset(p, true);
}

void Qt40StateModel::clearPendingSelection() {
    // Returning early avoids a notification when nothing was pending.
    if (!m_pendingSelection) return;
    m_pendingSelection.reset();
    refreshPresetEditFlags();
}

// ---------------------------------------------------------------- chain

void Qt40StateModel::buildChainFromPreset(const Qt40PresetRecord *preset, bool useDefaultModels) {
    if (!preset) return;
    const int mode = int(preset->layoutMode.value());
    // Modes 0, 1 and 2 map to layout values 3, 2 and 1. Another mode keeps the previous layout
    // value and both labels.
    if (mode == 0) m_layoutValue = 3;
    if (mode == 1) m_layoutValue = 2;
    if (mode == 2) m_layoutValue = 1;
    if (mode >= 0 && mode <= 2) {
        m_splitLabel.clear();
        m_mixLabel.clear();
    }
    const auto &entries = catalog::qt40BlockEntries();
    // Old models can be carried over only from a complete earlier chain, and only when the caller
    // did not ask for the defaults.
    const bool keepModels = !useDefaultModels && m_chain.size() == catalog::kQt40BlockCount;
    QList<ChainBlockItem> tiles;
    for (int n = 0; n < catalog::kQt40BlockCount; ++n) {
        const QByteArray b = catalog::presetBlockBytes(*preset, n);
        const int byte1 = quint8(b[1]);
        const Qt40BlockType type = catalog::qt40BlockTypeForCode(byte1 & 0x1F);
        // Bits 5 and 6 carry the path. A byte of 0x27 gives type code 7 and path 1, and the label
        // below then ends in 2 because paths are shown from one.
        const int path = (byte1 >> 5) & 0x03;
        QString label = catalog::qt40BlockLabel(type);
        if (label.contains(QLatin1String("NR"))) label = QStringLiteral("GATE");
        else if (label.contains(QLatin1String("CAB"))) label = QStringLiteral("IR");
        label += QString::number(path + 1);

        catalog::ChainBlockOptions o;
        o.on = catalog::qt40BlockIsOn(quint8(b[0]));
        o.name = label;
        o.instance = path;
        // The slot number keeps keys distinct when type and path repeat. Type code 7 on path 1 in
        // slot 9 gives "71 9".
        o.key = QString::number(catalog::qt40BlockCode(type)) + QString::number(path) + QLatin1Char(' ') + QString::number(n);
        // Slots fill two rows of eight: slot 10 lands in row 1, column 2.
        o.row = n / 8;
        o.column = n % 8;
        o.spacer = catalog::isSpacerSlot(mode, n).value_or(false);
        // These catalogue icons are the starting point; the div, mix and bp cases below replace
        // them, so they must run after this loop.
        for (const auto &e : entries) {
            if (e.type == type) {
                o.iconOn = e.iconOn;
                o.iconOff = e.iconOff;
                break;
            }
        }
        const bool split = type == Qt40BlockType::div || type == Qt40BlockType::mix;
        if (split) o.orientation = QStringLiteral("horizontal");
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
            for (const auto &old : m_chain)
                if (old.type == type && old.instance == tile.instance) {
                    before = &old;
                    break;
                }
        }
        tile.models = before ? before->models : catalog::qt40ModelsForBlockType(type);
        tiles.append(std::move(tile));
    }
    // The old chain is replaced only after the loop, which still searches it for models. The cab
    // texts come next because they look up their block in the new chain.
    m_chain = std::move(tiles);
    refreshCabIrTextFieldQt40(true, std::nullopt, false);
    refreshCabIrTextFieldQt40(false, std::nullopt, false);
    if (!m_selectedTileIndex) {
        int first = -1;
        for (int i = 0; i < m_chain.size(); ++i) {
            if (m_chain[i].type == Qt40BlockType::div) {
                first = i;
                break;
            }
        }
        // An existing tile selection is kept across rebuilds. Otherwise the first div tile is
        // chosen, or -1 if the chain has none.
        m_selectedTileIndex = first;
    }
    // One notification covers the whole rebuild, which is why the text refreshes above pass false.
    bumpChainRevision();
}

// With a single cab block, returns it and remembers its path, although the method is const. With
// several, the remembered path decides: cabs in slots 5 (path 0) and 13 (path 1) with path 1
// remembered give 13. No match gives no result.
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

std::optional<QByteArray> Qt40StateModel::cabBlockParamBytes() const {
    const auto slot = findCabBlockIndex();
    const auto *p = currentBankPreset();
    if (!slot || !p) return std::nullopt;
    return catalog::presetBlockBytes(*p, *slot);
}

int Qt40StateModel::cabIrSlotIndex(bool isCab, std::optional<QByteArray> blockBytes) const {
    const auto b = blockBytes ? blockBytes : cabBlockParamBytes();
    // Byte 10 is the highest one read below, so at least 11 bytes are needed. The fallback 0 looks
    // the same as a real slot 0; callers that must tell them apart check the bytes first, as
    // cabOrIrName does.
    if (!b || b->size() < 11) return 0;
    return quint8(b->at(isCab ? 3 : 10));
}

QString Qt40StateModel::cabOrIrName(bool isCab, std::optional<int> blockIndex) const {
    std::optional<QByteArray> bytes;
    if (blockIndex) {
        // An explicit block index bypasses the cab search, and an invalid one yields an empty name
        // rather than falling back to the selected cab.
        if (const auto *p = currentBankPreset(); p && *blockIndex >= 0 && *blockIndex < 16) bytes = catalog::presetBlockBytes(*p, *blockIndex);
    } else {
        bytes = cabBlockParamBytes();
    }
    if (!bytes) return QString();
    // Both sides number their slots alike: factory cabinets first, then the user IRs.
    return irSlotNameQt40(cabIrSlotIndex(isCab, bytes));
}

// A supplied name wins, even an empty one; otherwise the name is looked up. Callers updating
// several things pass refresh as false and notify once themselves.
void Qt40StateModel::refreshCabIrTextFieldQt40(bool isCab, std::optional<QString> name, bool refresh) {
    (isCab ? cabNameText : irNameText).setText(name ? *name : cabOrIrName(isCab));
    if (refresh) refreshPresetEditFlags();
}

void Qt40StateModel::setIrLists(QList<std::optional<IrSlotListEntry>> factory, QList<std::optional<IrSlotListEntry>> user) {
    m_cabEntries = std::move(factory);
    m_userIrEntries = std::move(user);
}

// ---------------------------------------------------------------- control changes

void Qt40Commands::sendControlChange(std::optional<int> cc, int value, bool coalesce) {
    // Without a controller number or a link the message is dropped silently, so callers can update
    // local state the same way while disconnected.
    if (!cc || !m_link) return;
    m_link->sendControlChangeOnChannel(*cc, value, kCcTimeoutMs, kChannel, 5, coalesce);
}

void Qt40Commands::selectBlockSlot(std::optional<int> slot) {
    // Without an explicit slot, the current one from the device state is sent again.
    if (!slot && m_state) slot = int(m_state->blockSlot.value());
    if (!slot) return;
    sendControlChange(Qt40Cc::selectBlockSlot, *slot);
    m_lastBlockSelection = std::make_pair(engine::timers().now(), *slot);
}

void Qt40Commands::setGlobalSwitch(bool on, bool send) {
    if (m_globalSwitch == on) return;
    m_globalSwitch = on;
    if (!send) return;
    // The setting takes two messages, first which item and then its value. The order matters, and
    // both pass false for coalesce.
    sendControlChange(Qt40Cc::globalSwitchItem, Qt40Cc::globalSwitchItemNumber, false);
    sendControlChange(Qt40Cc::globalSwitchValue, on ? 1 : 0, false);
}

void Qt40Commands::setPresetExtraParam(int item, int value, bool send) {
    auto *p = currentBankPreset();
    if (!p) return;
    // Items 0 to 9 live in the current scene's record and are sent even if unchanged. Item 10 is
    // kept outside the record and returns early when the value is the same. Other items are
    // ignored.
    if (item >= 0 && item <= 9) {
        p->extraBytes.setByteAt(item, quint8(value));
        refreshPresetEditFlags();
    } else if (item == 10) {
        if (m_item10 == value) return;
        m_item10 = value;
    } else {
        return;
    }
    if (!send) return;
    sendControlChange(Qt40Cc::presetExtraItem, item, false);
    sendControlChange(Qt40Cc::presetExtraValue, value, false);
}

bool Qt40StateModel::checkSettingsReady() const {
    // A settings record exists only once its bytes were decoded, so a present record is a read one.
    return true;
}

// ---------------------------------------------------------------- scenes and tempo

void Qt40Commands::selectScene(int scene, bool send) {
    if (m_state && int(m_state->scene.value()) == scene) return;
    // The scene must be set before the calls below, since currentBankPreset picks its record by
    // this value.
    if (m_state) m_state->scene.setValue(scene);
    // The slot number can stay the same while its content differs between scenes, so the selection
    // below is repeated with changed set to true.
    const Qt40PresetRecord *copy = (m_group && scene >= 0 && scene <= 2) ? m_group->scenes[scene].get() : nullptr;
    buildChainFromPreset(copy, true);
    // The editor's own scene change re-selects the block slot on the device first; a scene the device
    // reported is already current there, so nothing goes back.
    if (m_state) selectChainItem(int(m_state->blockSlot.value()), send, {}, true);
    refreshPresetEditFlags();
    showPresetTempoQt40();
    showPresetLevelDb();
    if (send) sendControlChange(Qt40Cc::scene, scene);
}

void Qt40Commands::selectChainItem(int slot, bool send, std::function<void()> callback, bool changed) {
    const std::optional<int> current = m_state ? std::optional<int>(int(m_state->blockSlot.value())) : std::nullopt;
    const auto *p = currentBankPreset();
    if (m_state && p && current && *current >= 0 && *current < 16) {
        const int model = quint8(catalog::presetBlockBytes(*p, *current)[2]);
        // The same slot may now hold another model, for instance after an edit; comparing with the
        // remembered model makes that count as a new selection.
        if (m_selectedModel != model) changed = true;
    }
    // The callback runs only when the slot already selected is chosen again with nothing changed.
    // A real change of selection does not call it.
    if (callback && current == slot && !changed) {
        callback();
        return;
    }
    if (current != slot || changed) {
        if (m_state) m_state->blockSlot.setValue(slot);
        if (slot >= 0 && slot < m_chain.size()) {
            m_selectedItemSlot = slot;
            m_selectedModel = p ? std::optional<int>(quint8(catalog::presetBlockBytes(*p, slot)[2])) : std::nullopt;
            if (m_chain[slot].type == Qt40BlockType::cab) {
                // Remembering the path lets findCabBlockIndex pick this block when the chain holds
                // two cabs, so it must be set before the texts are refreshed.
                m_cachedCabPath = m_chain[slot].instance.value_or(0);
                m_currentCabBlock = p ? std::optional<int>(quint8(catalog::presetBlockBytes(*p, slot)[3])) : std::nullopt;
                refreshCabIrTextFieldQt40(true, std::nullopt, false);
                refreshCabIrTextFieldQt40(false, std::nullopt, false);
            }
        }
        refreshPresetEditFlags();
        if (send) sendControlChange(Qt40Cc::selectChainItem, slot);
    }
}

QCoro::Task<std::optional<std::array<TempoTriple, 3>>> Qt40Commands::readSceneTempos(std::optional<int> preset) {
    using Result = std::optional<std::array<TempoTriple, 3>>;
    if (!m_state || !m_link) co_return Result();
    QByteArray payload;
    if (preset) {
        // The number goes out low seven bits first: 200 becomes 72, then 1. Without a preset the
        // payload stays empty.
        payload.append(char(*preset & 0x7F));
        payload.append(char((*preset >> 7) & 0x7F));
        payload.append(char(m_state->scene.value()));
    }
    links::RequestOptions o;
    o.payload = payload;
    o.failAsError = false;
    const QString name = QStringLiteral("getBPM");
    QVariantMap reply;
    try {
        auto awaited1 = m_link->sendAndWaitReply(name, Qt40Command::tempo, Qt40Command::read, o);
        reply = co_await awaited1;
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("getBPM error ") + QString::fromUtf8(e.what()));
        co_return Result();
    }
    const QVariant data = reply.value(QStringLiteral("data"));
    if (data.typeId() != QMetaType::QByteArray) co_return Result();
    const QByteArray d = data.toByteArray();
    if (d.size() <= 11) co_return Result();
    std::array<TempoTriple, 3> out;
    // A scene takes three bytes, and the first of them goes last into the triple: scene 1 is built
    // from bytes 4, 5 and 3.
    for (int k = 0; k < 3; ++k) out[k] = {quint8(d[3 * k + 1]), quint8(d[3 * k + 2]), quint8(d[3 * k])};
    refreshPresetEditFlags();
    co_return out;
}

QCoro::Task<bool> Qt40Commands::loadPresetSceneExtras(std::optional<int> preset, Qt40PresetGroupPtr into) {
    if (!firmwareAtLeast(QStringLiteral("1.0.5"))) co_return false;
    // This shared pointer keeps the group alive during the wait, even if m_group is replaced
    // meanwhile.
    Qt40PresetGroupPtr target = into ? into : m_group;
    if (!target) co_return false;
    const QPointer<QObject> alive(this);
    auto awaited2 = readSceneTempos(preset);
    const auto triples = co_await awaited2;
    // The controller may be destroyed while the read is suspended, so this test must come before
    // any member is used again.
    if (!alive || !triples) co_return false;
    // If another preset was selected during the wait, the reply is stale and is dropped rather
    // than applied over the new selection.
    if (preset && presetNumber14() != preset) co_return false;
    for (int k = 0; k < 3; ++k) {
        if (auto &copy = target->scenes[k]) {
            copy->tempoHigh.setValue((*triples)[k].high);
            copy->tempoLow.setValue((*triples)[k].low);
            copy->tempoOption.setValue((*triples)[k].option);
        }
    }
    applyPresetGroup(target);
    co_return true;
}

QCoro::Task<bool> Qt40Commands::setPresetBpm(std::optional<int> option, BpmOptions o) {
    if (!option || !currentBankPreset()) co_return false;
    // The device is written first, and the local copy changes only after a reply with data. A
    // failure or exception returns false and leaves the tempo state here as it was.
    if (o.value && o.send) {
        if (!m_link) co_return false;
        const int n = presetNumber14().value_or(0);
        const int bank = n / 3;
        QByteArray payload;
        payload.append(char(bank & 0xFF));
        payload.append(char((bank >> 7) & 0xFF));
        // Here the high half goes first, unlike the preset number in readSceneTempos: 140 is sent
        // as 1, then 12.
        payload.append(char((*o.value >> 7) & 0x7F));
        payload.append(char(*o.value & 0x7F));
        payload.append(char(3));
        links::RequestOptions ro;
        ro.payload = payload;
        const QString name = QStringLiteral("setBpmV2");
        const QPointer<QObject> alive(this);
        bool ok = false;
        try {
            auto awaited3 = m_link->sendAndWaitReply(name, Qt40Command::tempo, Qt40Command::write, ro);
            const QVariantMap reply = co_await awaited3;
            ok = reply.value(QStringLiteral("data")).typeId() == QMetaType::QByteArray;
        } catch (const std::exception &e) {
            engine::zlog(QStringLiteral("setBpmV2 error ") + QString::fromUtf8(e.what()));
        }
        if (!alive || !ok) co_return false;
    }
    TempoTriple t = o.triple.value_or(TempoTriple{});
    // A plain value takes precedence over a ready-made triple; with neither, a default triple is
    // used.
    if (o.value) t = TempoTriple::fromBpm(*o.value, *option);
    if (o.makeGlobal) {
        m_globalTempo = t;
        tempoPending.clear();
    }
    // This runs after the makeGlobal step, so if both are requested the global tempo ends up
    // cleared.
    if (o.clearGlobal && o.clearAllowed) {
        m_globalTempo.reset();
        tempoPending.clear();
    }
    const auto n = presetNumber14();
    // A preset listed in tempoPending keeps its scene tempos. The list is tested after the steps
    // above, so a call that just emptied it does write them.
    if (!(m_state && n && tempoPending.contains(*n))) {
        auto write = [&t](Qt40PresetRecord *copy) {
            if (!copy) return;
            copy->tempoHigh.setValue(t.high);
            copy->tempoLow.setValue(t.low);
            copy->tempoOption.setValue(t.option);
        };
        // An explicit record wins over the working group. In the working group, no scene number
        // means all three scenes, and a number outside 0 to 2 writes nothing.
        if (o.record) {
            for (auto &copy : o.record->scenes) write(copy.get());
        } else if (m_group && !o.scene) {
            for (auto &copy : m_group->scenes) write(copy.get());
        } else if (m_group && *o.scene >= 0 && *o.scene <= 2) {
            write(m_group->scenes[*o.scene].get());
        }
    }
    refreshPresetEditFlags();
    co_return true;
}

// ---------------------------------------------------------------- defaults, user amps

void Qt40Commands::fillDefaultPresetsQt40() {
    if (!m_state) m_state = std::make_unique<Qt40DeviceState>();
    // If the current preset already has a stored copy, the defaults must not overwrite it.
    if (presetAtNumber14(m_state->presetNumber14())) return;
    m_group = newDefaultPresetGroupQt40();
    m_presets.assign(kPresetTotal, nullptr);
    // The stored preset is built as a second group on purpose: if it shared the object with
    // m_group, edits would change both and never show as modified.
    m_presets[0] = newDefaultPresetGroupQt40();
    emit presetListChanged();
    buildChainFromPreset(currentBankPreset(), false);
    const int slot = int(m_state->blockSlot.value());
    if (slot >= 0 && slot < m_chain.size()) {
        m_selectedItemSlot = slot;
        // Remembering the model here keeps the next selectChainItem from mistaking the unchanged
        // slot for a changed one.
        if (const auto *p = currentBankPreset()) m_selectedModel = quint8(catalog::presetBlockBytes(*p, slot)[2]);
    }
    notifyUnlessDisposed();
}

void Qt40Commands::renameUserAmpSlot(int index, const codec::BlackboxInfoT &slot) {
    if (index < 0 || index >= 30) return;
    if (m_ampEntries.isEmpty()) m_ampEntries = catalog::qt40AmpModels();
    // User amps occupy the last 30 entries of the list. With 100 entries, index 0 maps to position
    // 70 and index 29 to 99. A list that is too short gives a negative position, caught below.
    const int pos = int(m_ampEntries.size()) + index - 30;
    if (pos < 0 || pos >= m_ampEntries.size()) return;
    const QString name = codec::bytesToText(slot.name.data().left(32));
    m_ampEntries[pos].name = name;
    ampEntryKinds[pos] = int(slot.type.value());
    notifyUnlessDisposed();
}

catalog::Qt40DeviceInfo Qt40StateModel::qt40DeviceInfo() const {
    catalog::Qt40DeviceInfo info;
    info.firmwareVersion = firmwareVersion;
    info.deviceLanguage = deviceLanguage;
    for (const auto &slot : blackBoxList0) {
        // An empty slot is added as an empty optional instead of being skipped, so positions still
        // match slot numbers and the count below includes it.
        info.userAmpSlots << (slot ? std::optional<QByteArray>(slot->name.data()) : std::nullopt);
    }
    info.userAmpCount = int(blackBoxList0.size());
    return info;
}

QCoro::Task<bool> Qt40Commands::reloadDeviceData() {
    // The stored presets are dropped before reading, so copies from the earlier read are not used
    // for comparison while new ones arrive.
    resetPresetList();
    engine::zdebug(QStringLiteral("==== "));
    auto reading = runStartUpRead();
    co_return co_await reading;
}

} // namespace zyvo::control
