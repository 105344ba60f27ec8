/*
 * Keeps the in-memory state of a three-scene preset device and sends parameter, program and tempo
 * changes to it. The selection picks one scene of the loaded group, and edits write into that
 * scene's record, whose differences from the stored preset list set the modified flags. A
 * parameter edit changes the local record first and then sends the matching control change, so the
 * state moves on even without a link. A sent tempo works the other way round: the local records
 * change only after the device has replied. Most changes finish in refreshAndNotify, which
 * recomputes the flags before listeners are told.
 */
#include "app/control/stomp_controller.h"

#include "app/codec/record_hash.h"
#include "app/control/ui_port.h"
#include "app/links/protocol_link.h"
#include "app/links/send_queue.h"
#include "engine/logger.h"

#include <QPointer>

// Every task is bound to a name before it is awaited: GCC 12 destroys an awaited temporary twice when it
// finishes without suspending.

namespace zyvo::control {

namespace {
// Passed by blockTypeOfCc to the CC map's lookup. It has no "ir" entry, although blockGroupOf
// knows that block.
const QStringList kStompCcOrder{"ng", "amp", "efx", "eq", "sr", "cmp", "rout", "dly", "rvb", "mod"};
}

DevicePresetGroupPtr initDevicePresetGroup(int number) {
    auto g = std::make_shared<DevicePresetGroup>();
    g->number = number;
    return g;
}

std::unique_ptr<codec::BlockPresetRecord> initBlockPresetStruct() { return std::make_unique<codec::BlockPresetRecord>(); }

// A scene without bytes leaves its place null. Null means "not present" to the readers here:
// currentPreset returns it as no preset, and the modified check counts it as a difference when
// only the other side has a record.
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

// The pointer refers to a member of p, so it is valid only as long as that record lives. The match
// is exact and case-sensitive.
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

StompStateModel::StompStateModel(QObject *parent) : FamilyController(parent) { m_presetNameText.setText(QStringLiteral("--")); }

StompCommands::StompCommands(QObject *parent) : StompStateModel(parent) {}
StompCommands::~StompCommands() = default;

StompController::StompController(QObject *parent) : StompCommands(parent) {}

// Null has three causes: no group or selection, a scene number above 2, or an empty place in the
// group. Callers have to test the result each time, and must not keep it past a change of group.
codec::BlockPresetRecord *StompStateModel::currentPreset() const {
    if (!m_group || !m_selection) return nullptr;
    const int s = int(m_selection->scene.value());
    return (s >= 0 && s <= 2) ? m_group->places[s].get() : nullptr;
}

// Returns the whole stored group, not one scene. The preset number is used directly as a list
// index, and an entry that exists may itself be null.
DevicePresetGroup *StompStateModel::storedCurrentPreset() const {
    if (!m_selection) return nullptr;
    const int n = int(m_selection->presetNumber.value());
    return n < m_presetList.size() ? m_presetList[n].get() : nullptr;
}

// The group must be a different object from the one in the preset list. If both were the same,
// edits would change the two sides together and no scene could ever show as modified. Listeners
// are notified through the two cabinet text refreshes at the end, whose refresh argument defaults
// to true.
void StompStateModel::applyDevicePresetGroup(DevicePresetGroupPtr group) {
    m_group = std::move(group);
    const auto *p = currentPreset();
    m_presetNameText.setText(p ? codec::bytesToText(p->name.data()) : QStringLiteral("--"));
    showPresetTempo();
    refreshCabIrTextField(false);
    refreshCabIrTextField(true);
}

// Each side has its own pair of bytes in the ir block: 2 and 3 for left, 9 and 10 for right. This
// returns the second of the pair, cabOrIrIndexB the first. Without a preset the result is 0, which
// is also a valid index, so callers that care must check currentPreset themselves.
int StompStateModel::cabOrIrIndex(bool left) const {
    const auto *p = currentPreset();
    return p ? quint8(p->ir.byteAt(left ? 3 : 10)) : 0;
}

int StompStateModel::cabOrIrIndexB(bool left) const {
    const auto *p = currentPreset();
    return p ? quint8(p->ir.byteAt(left ? 2 : 9)) : 0;
}

// The factory list is tried first, then indexes from 60 up address the user list. For example,
// index 63 with no factory entry shows user entry 3. With no preset or no matching entry the text
// is cleared.
void StompStateModel::refreshCabIrTextField(bool isLeft, bool refresh) {
    const int index = cabOrIrIndex(isLeft);
    QString name;
    if (currentPreset()) {
        if (index < m_cabEntries.size() && m_cabEntries[index]) name = irSlotDisplayName(m_cabEntries[index]->storedName());
        else if (index >= 60 && index - 60 < m_userIrEntries.size() && m_userIrEntries[index - 60])
            name = irSlotDisplayName(m_userIrEntries[index - 60]->storedName());
    }
    (isLeft ? m_leftCabText : m_rightCabText).setText(name);
    if (refresh) refreshAndNotify();
}

// The tempo is split into two 7-bit halves: high 1 and low 12 give 1 * 128 + 12 = 140. Without a
// preset the previous text stays.
void StompStateModel::showPresetTempo() {
    const auto *p = currentPreset();
    if (!p) return;
    m_tempoText.setText(QString::number(int(p->tempoHigh.value()) << 7 | int(p->tempoLow.value())));
}

void StompStateModel::refreshPresetModifiedState() {
    const auto *stored = storedCurrentPreset();
    // With nothing to compare, the earlier flags are left as they are rather than cleared.
    if (!m_group || !stored) return;
    auto differs = [&](int i) {
        const auto &a = m_group->places[i];
        const auto &b = stored->places[i];
        // A place filled on one side only counts as modified; two empty places count as equal.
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

// The update is applied before the revision moves, so listeners notified by bumpRevision already
// read the new looper values.
void StompStateModel::setLooperStatus(const LooperStatusUpdate &u) {
    applyLooperUpdate(u);
    bumpRevision();
}

// Returns the block's list of control change numbers from the CC map, not its parameter values;
// those come from presetBlockBytesOrDefault. Without a type, the selected block is used.
std::optional<QByteArray> StompStateModel::currentPresetBlockBytes(std::optional<QString> type) const {
    if (!m_ccMap) return std::nullopt;
    return m_ccMap->block(type.value_or(m_selectedBlockType));
}

QByteArray StompStateModel::presetBlockBytesOrDefault(std::optional<QString> type) const {
    codec::BlockPresetRecord *p = currentPreset();
    std::unique_ptr<codec::BlockPresetRecord> empty;
    // Without a current preset the bytes come from a freshly built record, so callers still get a
    // block of the usual layout. Only an unknown type name gives an empty array.
    if (!p) {
        empty = initBlockPresetStruct();
        p = empty.get();
    }
    const auto *field = blockGroupOf(*p, type.value_or(m_selectedBlockType));
    return field ? field->data() : QByteArray();
}

std::optional<QString> StompStateModel::blockTypeOfCc(int cc) const {
    if (!m_ccMap) return std::nullopt;
    return m_ccMap->blockOfCc(cc, kStompCcOrder);
}

// A byte block takes precedence over an int field when both are given. An index outside the block
// drops the write and does not fall back to the int field; the refresh and the returned value are
// the same either way.
int StompCommands::setIndexedByteOrInt(int value, IndexedWrite t) {
    if (t.byteStruct) {
        if (t.index >= 0 && t.index < t.byteStruct->byteSize()) t.byteStruct->setByteAt(t.index, quint8(value));
    } else if (t.intField) {
        t.intField->setValue(value);
    }
    refreshAndNotify();
    return value;
}

int StompStateModel::midiChannel() const {
    // The settings record, once loaded, overrides the separately kept byte list. With neither, or
    // with fewer than 3 bytes, index 0 is used.
    std::optional<QByteArray> list = m_midiBytes;
    if (m_systemSettings)
        list = static_cast<const codec::ByteBlockField *>(m_systemSettings->field(StompSettingsField::midi))->data();
    if (!list || list->size() < 3) return 0;
    // The settings hold the receive channel as an index (0 is channel 1); an OMNI device takes any channel.
    const int index = quint8(list->at(0));
    return index < StompSettingsField::midiOmni ? index : 0;
}

void StompCommands::sendStateCc(std::optional<int> cc, int value, int retries) {
    (void)retries; // the send queue's own re-send rule applies
    if (!cc || !m_link) return;
    m_link->sendControlChangeOnChannel(*cc, value, 1, midiChannel(), 5, true);
}

void StompCommands::sendProgramChange(int program) {
    if (!m_link) return;
    // The same channel as the control changes.
    const int channel = midiChannel();
    QByteArray packet;
    // A program change is the status nibble 0xC with the channel in the low nibble, then one 7-bit
    // data byte. Channel index 2 and program 5 give C2 05.
    packet.append(char(0xC0 | (channel & 0x0F)));
    packet.append(char(program & 0x7F));
    links::SendItemOptions o;
    o.collapse = false;
    m_link->queue().enqueueSendItem(links::initSendItem(QStringLiteral("pc_%1_%2").arg(channel).arg(program), {packet}, 1, o));
}

// An explicit cc wins; otherwise the number at the same index in the selected block's CC list is
// used. The value is stored in both cases. True means a CC number was found, not that a packet
// left, since sendStateCc drops it when there is no link.
bool StompCommands::sendParamCc(int value, ParamCc o) {
    std::optional<int> cc = o.cc;
    if (!cc) {
        const auto list = currentPresetBlockBytes();
        if (list && o.index >= 0 && o.index < list->size()) cc = quint8(list->at(o.index));
    }
    setIndexedByteOrInt(value, {o.index, o.intField, o.byteStruct});
    if (!cc) return false;
    sendStateCc(cc, value);
    return true;
}

// The position of a number in ccList is also the position of its parameter byte, shifted by
// offset. With the list 20, 21, 22 and offset 0, cc 21 writes byte 1. A number listed more than
// once writes each of its positions that lies inside the block.
bool StompCommands::applyBlockCc(codec::ByteBlockField &blockBytes, const QByteArray &ccList, int cc, int value, int offset) {
    int last = -1;
    for (int j = 0; j < ccList.size(); ++j) {
        if (quint8(ccList[j]) != cc) continue;
        const int pos = offset + j;
        if (pos < 0 || pos >= blockBytes.byteSize()) continue;
        blockBytes.setByteAt(pos, quint8(value));
        refreshAndNotify();
        last = j;
    }
    // Byte 1 holds the model that syncSelectedModelIndex reads, so a write at list position 0 or 1
    // has to bring the selected model up to date.
    if (last == 0 || last == 1) syncSelectedModelIndex();
    return last >= 0;
}

void StompStateModel::syncSelectedModelIndex() {
    const auto list = currentPresetBlockBytes();
    const QByteArray bytes = presetBlockBytesOrDefault();
    // The selected model stays unchanged unless a CC list, a current preset and at least two block
    // bytes exist. The preset check matters because the bytes above would otherwise come from a
    // default record.
    if (!list || !currentPreset() || bytes.size() < 2) return;
    m_selectedModel = quint8(bytes[1]);
    refreshPresetModifiedState();
    notifyUnlessDisposed();
}

void StompCommands::setLooperLevel(int percent) {
    m_looperLevel = percent;
    std::optional<int> cc;
    if (m_midiParams) {
        const QByteArray record = m_midiParams->toBytes();
        if (record.size() > StompCcKey::loopLevelRecordByte) cc = quint8(record[StompCcKey::loopLevelRecordByte]);
    }
    sendStateCc(cc, percent);
    notifyUnlessDisposed();
}

// The stored and the sent value are independent: store keeps value, while sendValue, when given,
// replaces it only in the packet.
void StompCommands::setLooperStateValueAlt(int value, bool send, bool store, std::optional<int> sendValue, bool loading) {
    if (loading) uiPort().showLoading();
    if (store) m_looperValue = value;
    if (send && m_ccMap) sendStateCc(m_ccMap->single(StompCcKey::looper), sendValue.value_or(value));
    if (loading) uiPort().dismissLoading();
    refreshPresetModifiedState();
    refreshAndNotify();
}

std::optional<int> StompStateModel::settingsTempoMode() const {
    if (m_tempoMode) return m_tempoMode;
    if (!m_systemSettings) return std::nullopt;
    const QByteArray bytes = m_systemSettings->toBytes();
    if (bytes.size() <= kSettingsTempoModeByte) return std::nullopt;
    return int(quint8(bytes[kSettingsTempoModeByte]));
}

// With send and the tempo, mode and link all present, the device is asked first, and a failed
// request returns false with the records untouched. Otherwise value is ignored and the given
// triple is written locally; without a triple or a mode the result is false.
QCoro::Task<bool> StompCommands::setStateTempo(int value, bool send, std::optional<TempoTriple> triple, std::optional<int> mode) {
    const QPointer<QObject> alive(this);
    const std::optional<int> tempoMode = settingsTempoMode();
    if (send && m_tempo && tempoMode && m_link) {
        QByteArray payload;
        // Same 7-bit split as in the preset record: 140 goes out as 1 and 12, followed by the
        // tempo mode.
        payload.append(char((value >> 7) & 0x7F));
        payload.append(char(value & 0x7F));
        payload.append(char(*tempoMode));
        links::RequestOptions o;
        o.payload = payload;
        const QString name = QStringLiteral("setBpmV2");
        bool ok = false;
        try {
            auto awaited44 = m_link->sendAndWaitReply(name, StompCommand::tempo, StompCommand::write, o);
            const QVariantMap reply = co_await awaited44;
            ok = reply.value(QStringLiteral("data")).typeId() == QMetaType::QByteArray;
        } catch (const std::exception &e) {
            engine::zlog(QStringLiteral("setBpmV2 error ") + QString::fromUtf8(e.what()));
        }
        // The controller may have been destroyed while the request was waiting, so alive has to be
        // tested before any member is used again.
        if (!alive || !ok) co_return false;
        m_tempo = TempoTriple::fromBpm(value, *tempoMode);
        triple = m_tempo;
    }
    if (triple) m_lastTempo = triple;
    const std::optional<int> m = mode ? mode : tempoMode;
    if (!triple || !m) co_return false;
    auto write = [&](codec::BlockPresetRecord *p) {
        if (!p) return;
        p->tempoHigh.setValue(triple->high);
        p->tempoLow.setValue(triple->low);
        p->value1.setValue(triple->option);
    };
    if (m_group) {
        // Modes 0 and 2 write the tempo to all three scenes, mode 1 only to the selected scene, or
        // to scene 0 when there is no selection. Empty places are skipped by the lambda.
        if (*m == 0 || *m == 2) {
            for (auto &p : m_group->places) write(p.get());
        } else if (*m == 1) {
            const int s = m_selection ? int(m_selection->scene.value()) : 0;
            if (s >= 0 && s <= 2) write(m_group->places[s].get());
        }
    }
    showPresetTempo();
    co_return true;
}

} // namespace zyvo::control
