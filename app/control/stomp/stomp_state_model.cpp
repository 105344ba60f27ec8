// The third family's state model: what its pages read, and the update functions the reader, the device's
// reports and the confirmed writes change it through.
#include "app/control/stomp/stomp_controller.h"
#include "app/control/stomp/stomp_block_params.h"

#include "app/catalog/block_model_selection.h"
#include "app/catalog/stomp_catalogue_state.h"
#include "app/codec/byte_utils.h"
#include "app/codec/record_hash.h"
#include "app/control/controller_requests.h"
#include "app/control/device_requests.h"
#include "app/control/device_version.h"
#include "app/control/factory_reset_reports.h"
#include "app/control/ir_slot_reader.h"
#include "app/control/preset_list_read.h"
#include "app/control/startup_reader.h"
#include "app/control/ui_port.h"
#include "app/ir/ir_names.h"
#include "app/ir/ir_transfers.h"
#include "app/links/device_model_requests.h"
#include "app/links/packaged_transfer.h"
#include "app/links/protocol_link.h"
#include "app/links/send_queue.h"
#include "engine/logger.h"

#include <QPointer>
#include <stdexcept>

// Every task is bound to a name before it is awaited: GCC 12 destroys an awaited temporary twice when it
// finishes without suspending.

namespace zyvo::control {

// The three scene places start empty; callers fill the ones they have.
DevicePresetGroupPtr initDevicePresetGroup(int number) {
    auto g = std::make_shared<DevicePresetGroup>();
    g->number = number;
    return g;
}

std::unique_ptr<codec::BlockPresetRecord> initBlockPresetStruct() { return std::make_unique<codec::BlockPresetRecord>(); }

// The array index is the scene number. A scene without bytes leaves its place null, which the
// modified check tells apart from a filled one.
DevicePresetGroupPtr devicePresetGroupFromScenes(int number, const std::array<std::optional<QByteArray>, 3> &places) {
    auto g = initDevicePresetGroup(number);
    for (int i = 0; i < 3; ++i) {
        if (!places[i]) continue;
        auto p = initBlockPresetStruct();
        p->fromBytesPadded(*places[i], codec::BlockPresetRecord::kSize);
        g->places[i] = std::move(p);
    }
    return g;
}

// The pointer leads into the record itself: a write through it changes the preset, and it is valid
// only as long as the record. An unknown key gives null, which callers have to test for.
codec::ByteBlockField *blockGroupOf(codec::BlockPresetRecord &p, const QString &t) {
    if (t == QLatin1String("cmp")) return &p.cmp;
    if (t == QLatin1String("efx")) return &p.efx;
    if (t == QLatin1String("amp")) return &p.amp;
    if (t == QLatin1String("eq")) return &p.eq;
    if (t == QLatin1String("ng")) return &p.ng;
    if (t == QLatin1String("mod")) return &p.mod;
    if (t == QLatin1String("dly")) return &p.dly;
    if (t == QLatin1String("rvb")) return &p.rvb;
    if (t == QLatin1String("ir")) return &p.ir;
    if (t == QLatin1String("sr")) return &p.sr;
    if (t == QLatin1String("rout")) return &p.rout;
    return nullptr;
}

// The cast reuses the key table above, which only takes addresses; the result is const again, so
// callers cannot write through it.
const codec::ByteBlockField *blockGroupOf(const codec::BlockPresetRecord &p, const QString &t) {
    return blockGroupOf(const_cast<codec::BlockPresetRecord &>(p), t);
}

StompStateModel::StompStateModel(QObject *parent) : FamilyController(parent) { m_presetNameText.setText(QStringLiteral("--")); }

// Null without a group or a selection, for a scene outside 0..2 and for an empty scene place, so
// readers check it before use.
const codec::BlockPresetRecord *StompStateModel::currentPreset() const {
    if (!m_group || !m_selection) return nullptr;
    const int s = int(m_selection->scene.value());
    return (s >= 0 && s <= 2) ? m_group->places[s].get() : nullptr;
}

// The stored copy of the selected number, against which the edit buffer is compared. Null when the
// number lies past the list's end or its place holds no preset.
const DevicePresetGroup *StompStateModel::storedCurrentPreset() const {
    if (!m_selection) return nullptr;
    const int n = int(m_selection->presetNumber.value());
    return n < m_presetList.size() ? m_presetList[n].get() : nullptr;
}

// The group is replaced first because the name, tempo and cabinet texts below are all read from it
// through currentPreset(). The stored list is not touched.
void StompStateModel::applyDevicePresetGroup(DevicePresetGroupPtr group) {
    m_group = std::move(group);
    showPresetName();
    showPresetTempo();
    refreshCabIrTextField(false);
    refreshCabIrTextField(true);
}

int StompStateModel::cabOrIrIndex(bool left) const {
    const auto *p = currentPreset();
    return p ? quint8(p->ir.byteAt(left ? 3 : 10)) : 0;
}

int StompStateModel::cabOrIrIndexB(bool left) const {
    const auto *p = currentPreset();
    return p ? quint8(p->ir.byteAt(left ? 2 : 9)) : 0;
}

void StompStateModel::refreshCabIrTextField(bool isLeft, bool refresh) {
    // The side's slot byte (2 left, 9 right) names the IR; the byte after it is the microphone.
    const int index = cabOrIrIndexB(isLeft);
    QString name;
    if (currentPreset()) {
        // The factory list is asked first; from 60 on, the index counts into the user list, so
        // slot 63 is user entry 3. Where neither has an entry the name stays empty, which clears
        // the text of the previous IR.
        if (index < m_cabEntries.size() && m_cabEntries[index]) name = irSlotDisplayName(m_cabEntries[index]->storedName());
        else if (index >= 60 && index - 60 < m_userIrEntries.size() && m_userIrEntries[index - 60])
            name = irSlotDisplayName(m_userIrEntries[index - 60]->storedName());
    }
    (isLeft ? m_leftCabText : m_rightCabText).setText(name);
    // A caller that updates both sides can pass false for the first and refresh once with the
    // second.
    if (refresh) refreshAndNotify();
}

void StompStateModel::showPresetName() {
    const auto *p = currentPreset();
    m_presetNameText.setText(p ? codec::bytesToText(p->name.data()) : QStringLiteral("--"));
}

// An empty optional clears the side's curve; listeners of the IR block are told in both cases.
void StompStateModel::storeCabCurve(bool sideA, std::optional<std::vector<double>> curve) {
    (sideA ? m_cabCurveA : m_cabCurveB) = std::move(curve);
    notifyPart(StatePart::BlockParams, int(catalog::EffectBlockType::ir));
}

// With everyScene the byte goes into each filled scene of the group, otherwise into the editable
// preset alone. A scene whose IR group is too short is skipped. The notice goes out even if no
// byte was stored; only a negative position returns before it.
void StompStateModel::storeIrByte(int position, int value, bool everyScene) {
    if (position < 0) return;
    if (everyScene && m_group) {
        for (auto &place : m_group->places)
            if (place && position < place->ir.byteSize()) place->ir.setByteAt(position, quint8(value));
    } else if (auto *p = editablePreset(); p && position < p->ir.byteSize()) {
        p->ir.setByteAt(position, quint8(value));
    }
    refreshPresetModifiedState();
    notifyPart(StatePart::BlockParams, int(catalog::EffectBlockType::ir));
}

// Reports whether the byte landed. False means no editable preset, an unknown block key or a
// position outside the block, and then no byte is written and no part is notified.
bool StompStateModel::storeBlockByte(const QString &blockKey, int position, int value) {
    auto *p = editablePreset();
    auto *field = p ? blockGroupOf(*p, blockKey) : nullptr;
    if (!field || position < 0 || position >= field->byteSize()) return false;
    field->setByteAt(position, quint8(value));
    refreshPresetModifiedState();
    // The on/off and model bytes are what the chain's tiles show.
    if (position <= StompCcKey::blockModelPosition) notifyPart(StatePart::Chain);
    else notifyPart(StatePart::BlockParams, StompBlockParams::slotOfKey(blockKey));
    return true;
}

// Stores a value that arrives under a control-change number. Entry j of the list belongs to byte
// offset + j: with offset 0, the list 20, 21, 22 and cc 22, the value lands in byte 2. A number
// listed several times fills each matching byte inside the block. False when none was written.
bool StompStateModel::storeBlockCc(const QString &blockKey, const QByteArray &ccList, int cc, int value, int offset) {
    auto *p = editablePreset();
    auto *field = p ? blockGroupOf(*p, blockKey) : nullptr;
    if (!field) return false;
    int last = -1;
    for (int j = 0; j < ccList.size(); ++j) {
        if (quint8(ccList[j]) != cc) continue;
        const int pos = offset + j;
        if (pos < 0 || pos >= field->byteSize()) continue;
        field->setByteAt(pos, quint8(value));
        last = j;
    }
    // With offset 0, entries 0 and 1 are the on/off and model bytes, so the selected model is read
    // again. Only the last entry written decides this.
    if (last == 0 || last == 1) syncSelectedModelIndex();
    if (last < 0) return false;
    refreshPresetModifiedState();
    notifyPart(StatePart::BlockParams, StompBlockParams::slotOfKey(blockKey));
    return true;
}

// Without a scene number every filled scene takes the tempo, with one that scene alone. The tempo
// text and the modified flags are left as they are.
void StompStateModel::storePresetTempo(const TempoTriple &tempo, std::optional<int> scene) {
    if (!m_group) return;
    for (int i = 0; i < int(m_group->places.size()); ++i) {
        auto &p = m_group->places[std::size_t(i)];
        if (!p || (scene && *scene != i)) continue;
        p->tempoHigh.setValue(tempo.high);
        p->tempoLow.setValue(tempo.low);
        p->value1.setValue(tempo.option);
    }
    notifyPart(StatePart::Preset);
}

// All filled scenes share the order. It is cut or padded with zeros to the field's own length, so
// the record keeps its layout whatever length comes in.
void StompStateModel::storeChainOrder(const QByteArray &order) {
    if (!m_group) return;
    for (auto &place : m_group->places)
        if (place) place->chainOrder.setData(order.leftJustified(place->chainOrder.length(), '\0', true));
    notifyPart(StatePart::Chain);
}

// The caller passes a finished name field: unlike the chain order, the bytes are neither cut nor
// padded here.
void StompStateModel::storePresetName(const QByteArray &nameField) {
    if (!m_group) return;
    for (auto &place : m_group->places)
        if (place) place->name.setData(nameField);
    notifyPart(StatePart::Preset);
}

// The tempo is kept in two parts, the low one 7 bits wide: high 1 and low 12 give 128 + 12 = 140.
// Without a preset the former text stays.
void StompStateModel::showPresetTempo() {
    const auto *p = currentPreset();
    if (!p) return;
    m_tempoText.setText(QString::number(int(p->tempoHigh.value()) << 7 | int(p->tempoLow.value())));
}

// Compares each scene with its stored copy by value. A scene present on one side only counts as
// modified, one missing on both does not. Without a group or a stored preset there is nothing to
// compare, and the former flags stay.
void StompStateModel::refreshPresetModifiedState() {
    const auto *stored = storedCurrentPreset();
    if (!m_group || !stored) return;
    auto differs = [&](int i) {
        const auto &a = m_group->places[i];
        const auto &b = stored->places[i];
        if (!a || !b) return bool(a) != bool(b);
        return !codec::structValueEquals(*a, *b);
    };
    m_modified = {differs(0), differs(1), differs(2)};
}

void StompStateModel::refreshAndNotify() {
    refreshPresetModifiedState();
    notifyUnlessDisposed();
}

void StompStateModel::refreshPresetState() {
    refreshPresetModifiedState();
    refreshAndNotify();
}

void StompStateModel::bumpRevision() {
    m_revision = nextRevision(m_revision, kRevisionLimit);
    refreshAndNotify();
}

// The modified flags are brought up to date before the notice, so listeners of the part read
// current ones.
void StompStateModel::bumpRevision(StatePart part) {
    m_revision = nextRevision(m_revision, kRevisionLimit);
    refreshPresetModifiedState();
    notifyPart(part);
}

void StompStateModel::setLooperStatus(const LooperStatusUpdate &u) {
    applyLooperUpdate(u);
    bumpRevision(StatePart::LooperTuner);
}

// Gives the block's control-change numbers from the CC map, not its preset bytes, which come from
// presetBlockBytesOrDefault. Nothing until a map has been stored.
std::optional<QByteArray> StompStateModel::currentPresetBlockBytes(std::optional<QString> type) const {
    if (!m_ccMap) return std::nullopt;
    return m_ccMap->block(type.value_or(m_selectedBlockType));
}

// Without a preset the bytes come from a fresh record, whose owner has to live until the field's
// data is taken. An unknown block key gives an empty array.
QByteArray StompStateModel::presetBlockBytesOrDefault(std::optional<QString> type) const {
    const codec::BlockPresetRecord *p = currentPreset();
    std::unique_ptr<codec::BlockPresetRecord> empty;
    if (!p) {
        empty = initBlockPresetStruct();
        p = empty.get();
    }
    const auto *field = blockGroupOf(*p, type.value_or(m_selectedBlockType));
    return field ? field->data() : QByteArray();
}

// The settings record wins over the separately kept MIDI bytes. Index 9 is returned as 9, meaning
// channel 10; OMNI (16) and a group of fewer than three bytes give 0.
int StompStateModel::midiChannel() const {
    std::optional<QByteArray> list = m_midiBytes;
    if (m_systemSettings)
        list = static_cast<const codec::ByteBlockField *>(m_systemSettings->field(StompSettingsField::midi))->data();
    if (!list || list->size() < 3) return 0;
    // The settings hold the receive channel as an index (0 is channel 1); an OMNI device takes any channel.
    const int index = quint8(list->at(0));
    return index < StompSettingsField::midiOmni ? index : 0;
}

// Takes the model from byte 1 of the selected block. The preset is checked as well as the bytes,
// because without one they come from a fresh record and its model would replace the selected one.
void StompStateModel::syncSelectedModelIndex() {
    const auto list = currentPresetBlockBytes();
    const QByteArray bytes = presetBlockBytesOrDefault();
    if (!list || !currentPreset() || bytes.size() < 2) return;
    m_selectedModel = quint8(bytes[1]);
    refreshPresetModifiedState();
    notifyPart(StatePart::Chain);
}

// A value in m_tempoMode wins over the settings record. Otherwise the byte is taken from the
// record's serialised form, and a record too short to hold it gives nothing.
std::optional<int> StompStateModel::settingsTempoMode() const {
    if (m_tempoMode) return m_tempoMode;
    if (!m_systemSettings) return std::nullopt;
    const QByteArray bytes = m_systemSettings->toBytes();
    if (bytes.size() <= kSettingsTempoModeByte) return std::nullopt;
    return int(quint8(bytes[kSettingsTempoModeByte]));
}

// A null record drops the settings but keeps the last MIDI bytes, from which midiChannel can still
// answer.
void StompStateModel::storeSettings(std::unique_ptr<codec::SystemSettingsVk5a> s) {
    m_systemSettings = std::move(s);
    if (m_systemSettings)
        m_midiBytes = static_cast<codec::ByteBlockField *>(m_systemSettings->field(StompSettingsField::midi))->data();
}

// The CC map is derived again from each new record. A null record leaves the former map in place.
void StompStateModel::storeMidiParams(std::unique_ptr<codec::MidiParamRecordVk5a> m) {
    m_midiParams = std::move(m);
    if (m_midiParams) m_ccMap = stompCcMapFrom(*m_midiParams);
}

// The order is loaded before the slot is selected, so the choice is made in the current preset's
// chain. The slot is held to 0..100 (130 becomes 100) and is 0 without a selection. The model is
// synced even when there is no app state.
void StompStateModel::syncChainWithAppState() {
    if (m_appState) {
        if (const auto *p = currentPreset()) catalog::loadBlockChainOrder(*m_appState, p->chainOrder.data());
        const int slot = m_selection ? std::clamp(int(m_selection->blockSlot.value()), 0, 100) : 0;
        catalog::selectChainSlot(*m_appState, slot);
    }
    syncSelectedModelIndex();
}

// Makes the selection when there is none yet, whereas the scene and block slot setters below do
// nothing in that case. None of the three sends a notice.
void StompStateModel::setSelectedPreset(int n) {
    if (!m_selection) m_selection = std::make_unique<StompSelection>();
    m_selection->presetNumber.setValue(n);
}

void StompStateModel::setSelectedScene(int scene) {
    if (m_selection) m_selection->scene.setValue(scene);
}

void StompStateModel::setSelectedBlockSlot(int slot) {
    if (m_selection) m_selection->blockSlot.setValue(slot);
}

// Both lists are in place before the single notice, so listeners do not meet a new list beside an
// old one.
void StompStateModel::setIrLists(QList<std::optional<IrSlotListEntry>> factory, QList<std::optional<IrSlotListEntry>> user) {
    m_cabEntries = std::move(factory);
    m_userIrEntries = std::move(user);
    notifyPart(StatePart::IrLists);
}

void StompStateModel::storePresetList(QList<DevicePresetGroupPtr> list) {
    m_presetList = std::move(list);
    notifyPart(StatePart::Preset);
}

// The caller passes the entries already exchanged: atFirst is what place first holds afterwards.
// Both numbers are checked before either write, so a bad one cannot leave half a swap. No notice
// is sent.
void StompStateModel::swapStoredPresets(int first, int second, DevicePresetGroupPtr atFirst, DevicePresetGroupPtr atSecond) {
    if (first < 0 || second < 0 || first >= m_presetList.size() || second >= m_presetList.size()) return;
    m_presetList[first] = std::move(atFirst);
    m_presetList[second] = std::move(atSecond);
}

void StompStateModel::storeLoopRecord(std::optional<std::array<int, 6>> record, int level, std::optional<int> state) {
    m_loopState = record;
    m_looperLevel = level;
    m_looperValue = state;
    notifyPart(StatePart::LooperTuner);
}

void StompStateModel::storeLooperLevel(int percent) {
    m_looperLevel = percent;
    notifyPart(StatePart::LooperTuner);
}

void StompStateModel::storeLooperValue(std::optional<int> state) {
    m_looperValue = state;
    notifyPart(StatePart::LooperTuner);
}

// Both states are stored before the first notice, so a listener of one list already sees the
// other's new state. An unchanged state sends none.
void StompStateModel::setListTaskStates(int presets, int irs) {
    const bool presetsChanged = presets != m_presetTaskState, irsChanged = irs != m_irTaskState;
    m_presetTaskState = presets;
    m_irTaskState = irs;
    if (presetsChanged) notifyPart(StatePart::Preset);
    if (irsChanged) notifyPart(StatePart::IrLists);
}

void StompStateModel::storePresetRead(int state, int progress) {
    // A read keeps a place for every preset, read or not.
    while (m_presetList.size() < kPresetTotal) m_presetList.append(nullptr);
    m_presetTaskState = state;
    m_presetReadProgress = progress;
    notifyPart(StatePart::Preset);
}

// A given state replaces the selection. Without one the flag is lowered but the former selection
// stays, or a default one is made, so a selection exists after every call.
void StompStateModel::storeDeviceState(std::unique_ptr<StompSelection> state) {
    m_hasDeviceState = bool(state);
    if (state) m_selection = std::move(state);
    else if (!m_selection) m_selection = std::make_unique<StompSelection>();
    notifyPart(StatePart::Preset);
}

void StompStateModel::storeModeValue(int value) {
    m_modeValue = value;
    notifyPart(StatePart::Settings);
}

// An empty table counts as not loaded, so a load that yields nothing is tried again at the next
// call.
void StompStateModel::loadCabNamesOnce() {
    if (m_cabNames.isEmpty()) ir::loadCabNameTable(m_cabNames);
}

// Keeps exactly five fields: three bytes gain two zeros, and anything after the fifth is cut.
void StompStateModel::storeTunerFields(const QByteArray &fields) {
    m_tunerFields = fields.leftJustified(5, '\0', true);
    notifyPart(StatePart::LooperTuner);
}

// Changes one field without a notice; an index outside the stored fields is ignored.
void StompStateModel::storeTunerField(int index, int value) {
    if (index < 0 || index >= m_tunerFields.size()) return;
    m_tunerFields[index] = char(quint8(value));
}

void StompStateModel::storeBlackBoxLists(QList<std::shared_ptr<codec::BlackboxInfoT>> first,
                                         QList<std::shared_ptr<codec::BlackboxInfoT>> second) {
    m_blackBoxList0 = std::move(first);
    m_blackBoxList1 = std::move(second);
    notifyPart(StatePart::IrLists);
}

void StompStateModel::storeAmpModels(QList<catalog::StompEffectModel> models) {
    m_ampModels = std::move(models);
    notifyPart(StatePart::IrLists);
}

// The list's length comes from storeBlackBoxLists, and a slot outside it is ignored. A null header
// empties the slot.
void StompStateModel::storeBlackBoxSlot(int slot, std::shared_ptr<codec::BlackboxInfoT> header) {
    if (slot < 0 || slot >= m_blackBoxList0.size()) return;
    m_blackBoxList0[slot] = std::move(header);
    notifyPart(StatePart::IrLists);
}

// The samples go into the header object the slot points to, so other holders of that pointer see
// them too. A slot without a header and an empty sample list change nothing.
void StompStateModel::setBlackBoxSlotData(int slot, const std::vector<float> &data) {
    if (slot < 0 || slot >= m_blackBoxList0.size() || !m_blackBoxList0[slot] || data.empty()) return;
    m_blackBoxList0[slot]->blackBoxData = data;
    notifyPart(StatePart::IrLists);
}

// The entry must already be in the list set by storeAmpModels; an empty kind clears the former
// one.
void StompStateModel::storeUserAmpEntry(int index, QString name, std::optional<codec::BlackboxInfoEnum> kind) {
    if (index < 0 || index >= m_ampModels.size()) return;
    m_ampModels[index].name = std::move(name);
    m_ampModels[index].contentKind = kind;
    notifyPart(StatePart::IrLists);
}

// The kind is handed to the catalogue and not kept in this object.
void StompStateModel::storeProductKind(catalog::StompProductKind kind) {
    catalog::setStompProductKind(kind);
    notifyUnlessDisposed();
}

void StompStateModel::setCabTexts(const QString &left, const QString &right) {
    m_leftCabText.setText(left);
    m_rightCabText.setText(right);
}

// One timer serves all selections: a new one cancels the one still pending, so of several quick
// choices only the last is run.
void StompStateModel::startSelectTimer(int ms, QObject *context, std::function<void()> run) {
    m_selectTimer.cancel();
    m_selectTimer = engine::timers().singleShot(ms, context, std::move(run));
}

// The list grows with empty places until n fits, but not beyond kPresetTotal: storing preset 5
// into an empty list gives six places. A number that still does not fit is dropped. No notice is
// sent.
void StompStateModel::storePreset(int n, DevicePresetGroupPtr group) {
    if (n < 0) return;
    while (m_presetList.size() <= n && m_presetList.size() < kPresetTotal) m_presetList.append(nullptr);
    if (n < m_presetList.size()) m_presetList[n] = std::move(group);
}

} // namespace zyvo::control
