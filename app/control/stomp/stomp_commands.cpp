// The third family's commands: sends, edits of the current preset, the selection, the reads a page starts,
// the preset name and tempo, the tuner.
#include "app/control/stomp/stomp_controller.h"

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
#include "app/control/system_settings_write.h"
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

namespace {

// The copy goes through bytes scene by scene, so the result shares no record with g and later
// edits to one leave the other alone. A null group gives just what initDevicePresetGroup makes for
// the number, and a scene missing in g keeps the initial place.
DevicePresetGroupPtr copyGroup(const DevicePresetGroup *g, int number) {
    auto out = initDevicePresetGroup(number);
    if (!g) return out;
    for (int i = 0; i < 3; ++i) {
        if (!g->places[i]) continue;
        auto p = initBlockPresetStruct();
        p->fromBytes(g->places[i]->toBytes());
        out->places[i] = std::move(p);
    }
    return out;
}

// The names are those of the table in readStateModelInfo. A name outside the map, such as "rout"
// or "ir", gives none.
catalog::EffectBlockType blockTypeNamed(const QString &name) {
    static const QMap<QString, catalog::EffectBlockType> map{
        {"ng", catalog::EffectBlockType::ng},   {"cmp", catalog::EffectBlockType::cmp}, {"efx", catalog::EffectBlockType::efx},
        {"amp", catalog::EffectBlockType::amp}, {"mod", catalog::EffectBlockType::mod}, {"dly", catalog::EffectBlockType::dly},
        {"rvb", catalog::EffectBlockType::rvb}, {"PL", catalog::EffectBlockType::PL}};
    return map.value(name, catalog::EffectBlockType::none);
}

} // namespace

StompCommands::StompCommands(StompStateModel &model, QObject *parent) : QObject(parent), m_model(model) {}

void StompCommands::refreshPresetState() { m_model.refreshPresetState(); }
void StompCommands::bumpRevision() { m_model.bumpRevision(); }
void StompCommands::syncSelectedModelIndex() { m_model.syncSelectedModelIndex(); }
void StompCommands::refreshCabIrTextField(bool isLeft, bool refresh) { m_model.refreshCabIrTextField(isLeft, refresh); }

// Takes a preset the device is known to hold. When it is the selected one and the caller wants it
// shown, the working preset is replaced too and the chain is redrawn; otherwise the stored entry
// changes and pages hear of a Preset change.
void StompCommands::storeConfirmedPreset(int slot, DevicePresetGroupPtr group, bool showWhenCurrent) {
    const bool current = m_model.selection() && int(m_model.selection()->presetNumber.value()) == slot;
    // The working preset gets its own copy, and it is made before the move below leaves group
    // empty. Applying the group itself would let edits reach the stored preset. The modified state
    // is refreshed once both are in place.
    if (showWhenCurrent && current && group) m_model.applyDevicePresetGroup(copyGroup(group.get(), slot));
    m_model.storePreset(slot, std::move(group));
    m_model.refreshPresetModifiedState();
    m_model.notifyPart(showWhenCurrent && current ? StatePart::Chain : StatePart::Preset);
}

// An empty group means the read gave nothing: the working preset stays, but the chain, the
// modified state and the pages are still brought up to date from it.
void StompCommands::showReadCurrentPreset(DevicePresetGroupPtr group) {
    if (group) m_model.applyDevicePresetGroup(std::move(group));
    m_model.syncChainWithAppState();
    m_model.refreshPresetModifiedState();
    m_model.notifyPart(StatePart::Chain);
}

void StompCommands::storeIrLists(QList<std::optional<IrSlotListEntry>> factory, QList<std::optional<IrSlotListEntry>> user) {
    m_model.setIrLists(std::move(factory), std::move(user));
}

void StompCommands::storeSettingsRecord(std::unique_ptr<codec::SystemSettingsVk5a> settings) {
    m_model.storeSettings(std::move(settings));
}

// Edits start from what m_settingsInFlight gives, the same object writeSettingsCopy hands its
// bytes to, and not straight from the model's record, which changes only after the device has
// taken a write.
std::unique_ptr<codec::SystemSettingsVk5a> StompCommands::settingsCopy() const {
    return m_settingsInFlight.copyToEdit(m_model.systemSettings());
}

// Three outcomes come back from the wait: taken, refused, or no value. The model's record is
// replaced only in the first case, so until then it tells what the device last accepted. A null
// record is a plain false with nothing sent.
QCoro::Task<bool> StompCommands::writeSettingsCopy(std::unique_ptr<codec::SystemSettingsVk5a> record) {
    if (!record) co_return false;
    const QByteArray bytes = record->toBytes();
    auto writing = m_settingsInFlight.await(bytes, sendSystemSettingsBytes(m_model.link(), bytes), this);
    const std::optional<bool> taken = co_await writing;
    // No value ends the call before any member is touched and without a message, unlike a refusal,
    // which shows a toast and redraws the pages.
    if (!taken) co_return false;
    const bool ok = *taken;
    if (ok) {
        m_model.storeSettings(std::move(record));
    } else {
        engine::zlog(QStringLiteral("writeSettingsCopy error getSystemSet not taken"));
        uiPort().showToast(settingsNotTakenText());
    }
    // Also after a refusal: the pages redraw from the record the device kept.
    m_model.bumpRevision(StatePart::Settings);
    co_return ok;
}

// While a loop write waits for its answer the model still has the older record, so the next edit
// builds on the last one sent. Otherwise a quick second change would send the first one's field
// back to its old value.
std::optional<std::array<int, 6>> StompCommands::loopRecordToEdit() const {
    return m_loopWritesInFlight > 0 ? m_loopSent : m_model.loopState();
}

// The counter lets writes overlap. With two under way it stands at 2; the first answer brings it
// to 1 and m_loopSent, by now the second record, stays. The second answer brings it to 0 and
// clears it, and loopRecordToEdit reads the model again.
QCoro::Task<bool> StompCommands::writeLoopRecord(std::array<int, 6> record, QByteArray bytes) {
    const QPointer<QObject> alive(this);
    m_loopSent = record;
    ++m_loopWritesInFlight;
    auto sending = sendToolCommand(m_model.link(), QStringLiteral("setLoop"), 24, 1, std::move(bytes));
    bool ok = false;
    try {
        ok = (co_await sending).ok;
    } catch (...) {
        // A failed send must count down as well, or loopRecordToEdit would go on handing out the
        // record that failed. The alive test comes first because the counter is a member and the
        // object may have gone during the wait.
        if (alive && --m_loopWritesInFlight == 0) m_loopSent.reset();
        throw;
    }
    if (!alive) co_return false;
    if (--m_loopWritesInFlight == 0) m_loopSent.reset();
    if (!ok) co_return false;
    // Level and value are read from the model after the answer, not before the send, so a change
    // made to them during the wait is kept.
    m_model.storeLoopRecord(record, m_model.looperLevel(), m_model.looperValue());
    co_return true;
}

// The index is a position in the model's amp list, so the list must already hold the entry. An
// index outside it is ignored.
void StompCommands::storeUserAmpEntry(int index, QString name, std::optional<codec::BlackboxInfoEnum> kind) {
    if (index < 0 || index >= m_model.ampModels().size()) return;
    m_model.storeUserAmpEntry(index, std::move(name), kind);
}

StompCommands::~StompCommands() = default;


void StompCommands::sendStateCc(std::optional<int> cc, int value, int retries) {
    (void)retries; // the send queue's own re-send rule applies
    // Callers pass the control number just as their lookup gave it, so an empty one ends here.
    // Nothing is sent and the caller is not told.
    if (!cc || !m_model.link()) return;
    m_model.link()->sendControlChangeOnChannel(*cc, value, 1, m_model.midiChannel(), 5, true);
}

// Builds the two-byte MIDI message by hand: 0xC0 with the channel in the low four bits, then the
// program in seven bits. Channel 2 and program 5 give C2 05.
void StompCommands::sendProgramChange(int program) {
    if (!m_model.link()) return;
    // The same channel as the control changes.
    const int channel = m_model.midiChannel();
    QByteArray packet;
    packet.append(char(0xC0 | (channel & 0x0F)));
    packet.append(char(program & 0x7F));
    links::SendItemOptions o;
    // Each program change keeps its own place in the queue, so a later one does not replace one
    // still waiting.
    o.collapse = false;
    m_model.link()->queue().enqueueSendItem(links::initSendItem(QStringLiteral("pc_%1_%2").arg(channel).arg(program), {packet}, 1, o));
}

// Stores the value, tells the pages, then sends. Without a control number from the caller it is
// looked up at o.index in the current preset's block bytes. False means no number was found, and
// the value has been stored by then all the same.
bool StompCommands::sendParamCc(int value, ParamCc o) {
    std::optional<int> cc = o.cc;
    if (!cc) {
        const auto list = m_model.currentPresetBlockBytes();
        if (list && o.index >= 0 && o.index < list->size()) cc = quint8(list->at(o.index));
    }
    // The block key wins over intField: with a key the value goes through the model's block store,
    // and the field pointer is used only when the key is empty.
    if (!o.blockKey.isEmpty()) m_model.storeBlockByte(o.blockKey, o.index, value);
    else if (o.intField) o.intField->setValue(value);
    m_model.refreshAndNotify();
    if (!cc) return false;
    sendStateCc(cc, value);
    return true;
}

bool StompCommands::applyBlockCc(const QString &blockKey, const QByteArray &ccList, int cc, int value, int offset) {
    return m_model.storeBlockCc(blockKey, ccList, cc, value, offset);
}

// The control number for the level is one byte of the MIDI parameter record, not an entry of the
// CC map. If the record is absent or too short the level is still stored, and sendStateCc drops
// the empty number.
void StompCommands::setLooperLevel(int percent) {
    m_model.storeLooperLevel(percent);
    std::optional<int> cc;
    if (m_model.midiParams()) {
        const QByteArray record = m_model.midiParams()->toBytes();
        if (record.size() > StompCcKey::loopLevelRecordByte) cc = quint8(record[StompCcKey::loopLevelRecordByte]);
    }
    sendStateCc(cc, percent);
}

// What is stored and what is sent may differ: sendValue replaces value on the wire only, while the
// model keeps value. Showing and dismissing the loading dialog happen in one call, so its time on
// screen rests on the minimum passed at the start.
void StompCommands::setLooperStateValueAlt(int value, bool send, bool store, std::optional<int> sendValue, bool loading) {
    if (loading) uiPort().showLoadingWithMinimum(1000);
    if (store) m_model.storeLooperValue(value);
    if (send && m_model.ccMap()) sendStateCc(m_model.ccMap()->single(StompCcKey::looper), sendValue.value_or(value));
    if (loading) uiPort().dismissLoading();
}

// Works in two ways. With send set, and a tempo, a tempo mode and a link at hand, the device is
// asked first and the model follows its answer. Otherwise nothing is sent and the triple passed in
// is applied to the model; with no triple the result is false.
QCoro::Task<bool> StompCommands::setStateTempo(int value, bool send, std::optional<TempoTriple> triple, std::optional<int> mode) {
    const QPointer<QObject> alive(this);
    const std::optional<int> tempoMode = m_model.settingsTempoMode();
    if (send && m_model.tempo() && tempoMode && m_model.link()) {
        QByteArray payload;
        // The tempo travels as two seven-bit halves, high one first, then the mode. 120 goes out
        // as 0 and 120, and 240 as 1 and 112, since 128 + 112 = 240.
        payload.append(char((value >> 7) & 0x7F));
        payload.append(char(value & 0x7F));
        payload.append(char(*tempoMode));
        links::RequestOptions o;
        o.payload = payload;
        const QString name = QStringLiteral("setBpmV2");
        bool ok = false;
        try {
            auto awaited44 = m_model.link()->sendAndWaitReply(name, StompCommand::tempo, StompCommand::write, o);
            const QVariantMap reply = co_await awaited44;
            ok = reply.value(QStringLiteral("data")).typeId() == QMetaType::QByteArray;
        } catch (const std::exception &e) {
            engine::zlog(QStringLiteral("setBpmV2 error ") + QString::fromUtf8(e.what()));
        }
        // A reply without byte data, or an exception, ends here before any store, so the model
        // keeps the old tempo when the device did not take the new one.
        if (!alive || !ok) co_return false;
        m_model.storeTempo(TempoTriple::fromBpm(value, *tempoMode));
        // After a successful send the triple passed in is replaced by the one just stored, so the
        // steps below work on the tempo the device took.
        triple = m_model.tempo();
    }
    if (triple) m_model.storeLastTempo(triple);
    // A mode given by the caller goes before the one in the settings. The last tempo has been
    // stored by now even if neither exists and the call returns false.
    const std::optional<int> m = mode ? mode : tempoMode;
    if (!triple || !m) co_return false;
    // A preset or global tempo is every scene copy's; a scene tempo the current scene's alone.
    if (*m == 0 || *m == 2) m_model.storePresetTempo(*triple, std::nullopt);
    else if (*m == 1) m_model.storePresetTempo(*triple, m_model.selection() ? int(m_model.selection()->scene.value()) : 0);
    m_model.showPresetTempo();
    co_return true;
}

QCoro::Task<std::unique_ptr<codec::SystemSettingsVk5a>> StompCommands::fetchSystemSettings() {
    if (!m_model.link()) co_return std::unique_ptr<codec::SystemSettingsVk5a>();
    co_return co_await links::readSystemSettings<codec::SystemSettingsVk5a>(*m_model.link());
}

QCoro::Task<std::unique_ptr<codec::MidiParamRecordVk5a>> StompCommands::fetchMidiPara() {
    links::RequestOptions o;
    // The family answers this one in a single message: no packet assembly.
    o.assembleParts = false;
    const QString name = QStringLiteral("getMidiPara");
    return fetchReplyRecord<codec::MidiParamRecordVk5a>(m_model.link(), name, StompCommand::midiParams, StompCommand::read, o);
}

QCoro::Task<std::unique_ptr<StompSelection>> StompCommands::fetchDeviceState() {
    const QString name = QStringLiteral("getDeviceState");
    return fetchReplyRecord<StompSelection>(m_model.link(), name, StompCommand::deviceState, StompCommand::read);
}

// Asks for the three scenes one after another, the scene number being the third parameter byte.
// The object is checked after each wait because the next turn reads m_model again. The group gets
// number 0, as the current preset is read without a preset number.
QCoro::Task<DevicePresetGroupPtr> StompCommands::readCurrentScenes(QString name) {
    const QPointer<QObject> alive(this);
    std::array<std::optional<QByteArray>, 3> scenes;
    for (int s = 0; s < 3; ++s) {
        const QByteArray params = threeBytes(0, 0, s);
        scenes[s] = co_await fetchPackagedRecord(m_model.link(), name, StompCommand::currentPreset, params);
        if (!alive) co_return DevicePresetGroupPtr();
    }
    co_return devicePresetGroupFromScenes(0, scenes);
}

// The reply mirrors the payload of setStateTempo: high and low seven bits, then the mode. Bytes 1
// and 112 mean 240. Fewer than three bytes count as no answer.
QCoro::Task<std::optional<TempoTriple>> StompCommands::readStateTempo() {
    auto reading = fetchReplyBytes(m_model.link(), QStringLiteral("getBPM"), StompCommand::tempo, StompCommand::read);
    const auto reply = co_await reading;
    if (!reply || reply->size() < 3) co_return std::nullopt;
    const QByteArray &d = *reply;
    co_return TempoTriple{quint8(d[0]) & 0x7F, quint8(d[1]) & 0x7F, quint8(d[2])};
}

// A lost link is thrown as "no connect", while a reply that fails, is too short or does not decode
// gives an empty entry. The caller can thus tell a device that has gone from a single slot that
// could not be read.
QCoro::Task<std::optional<IrSlotListEntry>> StompCommands::fetchIrCrcAndNameAll(int slot) {
    std::optional<IrSlotListEntry> none;
    if (!m_model.link()) throw std::runtime_error("no connect");
    links::RequestOptions o;
    o.payload = QByteArray(1, char(slot & 0x7F));
    o.partLayout = 4;
    o.failAsError = true;
    // Both slot ranges ask at the same time under this one name: no item may replace another.
    o.collapse = false;
    const QString name = QStringLiteral("getAllIRCrcAndName");
    QVariantMap reply;
    try {
        reply = co_await m_model.link()->sendAndWaitReply(name, StompCommand::irCrcAndName, StompCommand::read, o);
    } catch (const std::exception &e) {
        const QString text = errorText(e);
        if (text.contains(QLatin1String("no connect"))) throw std::runtime_error("no connect");
        logLine("getAllIRCrcAndName error:", text);
        co_return none;
    }
    if (!isByteData(reply)) co_return none;
    const QByteArray d = reply.value(QStringLiteral("data")).toByteArray();
    // The first byte is not part of the packed record and is skipped below, so a usable reply
    // needs at least one more byte after it.
    if (d.size() < 2) co_return none;
    const auto unpacked = codec::tryUnpack7BitBytes(d.mid(1));
    if (!unpacked) co_return none;
    ir::IrCrcNameRecord record;
    if (!record.tryFromBytes(*unpacked)) co_return none;
    IrSlotListEntry e;
    e.slot = slot;
    e.crc = quint32(record.crc.value());
    e.nameBlock = record.name.data();
    co_return e;
}

// Slots 0 to 59 are the factory list and 60 to 119 the user list. The specs differ only in first
// slot and factory flag; link, end time and cache directory are shared.
QCoro::Task<std::pair<QList<std::optional<IrSlotListEntry>>, QList<std::optional<IrSlotListEntry>>>>
StompCommands::readIrSlotLists(std::optional<qint64> endsAt) {
    auto makeSpec = [this, endsAt](int first, bool factory) {
        IrSlotRangeRead spec;
        spec.first = first;
        spec.count = 60;
        spec.factory = factory;
        spec.family = ir::IrFamily::Stomp;
        spec.fetchCrcAndName = [this](int slot) { return fetchIrCrcAndNameAll(slot); };
        links::ProtocolLink *link = m_model.link();
        spec.fetchSamples = [link](int slot) -> QCoro::Task<ir::IrSamplesRead> {
            // Runs on copies in its own frame: the closure may be gone after the first suspension.
            return [](auto link, int slot) -> QCoro::Task<ir::IrSamplesRead> {
                if (!link) co_return ir::IrSamplesRead{};
                const ir::IrProgress noProgress;
                co_return co_await ir::readIrSamples(*link, ir::IrFamily::Stomp, slot, noProgress);
            }(link, slot);
        };
        spec.bleMidi = isBleMidiLink && isBleMidiLink();
        spec.cacheDirectory = irCacheDirectory;
        spec.isConnected = [link] { return linkHasDevice(link); };
        spec.endsAt = endsAt;
        spec.alive = this;
        return spec;
    };
    // Both reads are created before either is awaited, so they overlap; awaiting the first before
    // creating the second would make them run in turn. The pair gives the factory list first.
    auto factoryTask = readIrSlotRange(makeSpec(0, true));
    auto userTask = readIrSlotRange(makeSpec(60, false));
    auto factory = co_await factoryTask;
    auto user = co_await userTask;
    co_return std::make_pair(factory, user);
}

// Reads one stored preset as its three scenes. The number goes low byte first: preset 300 is sent
// as 44 and 1, since 256 + 44 = 300.
QCoro::Task<DevicePresetGroupPtr> StompCommands::fetchStatePreset(int n) {
    const QPointer<QObject> alive(this);
    const QString name = QStringLiteral("getOnePreset-%1").arg(n);
    std::vector<QCoro::Task<std::optional<QByteArray>>> reads;
    // All three reads are set up before the first wait, so m_model is not needed again once the
    // function has suspended, and the requests need not wait for one another.
    for (int s = 0; s < 3; ++s) reads.push_back(fetchPackagedRecord(m_model.link(), name, StompCommand::storedPreset, threeBytes(n & 0xFF, (n >> 8) & 0xFF, s)));
    std::array<std::optional<QByteArray>, 3> scenes;
    for (int s = 0; s < 3; ++s) scenes[s] = co_await reads[s];
    // A stored preset is taken whole or not at all: one missing scene gives an empty result.
    // readCurrentScenes, in contrast, passes a missing scene on to devicePresetGroupFromScenes.
    if (!alive || !scenes[0] || !scenes[1] || !scenes[2]) co_return DevicePresetGroupPtr();
    co_return devicePresetGroupFromScenes(n, scenes);
}

QCoro::Task<DevicePresetGroupPtr> StompCommands::readStateCurrentPreset(bool option) {
    (void)option;
    auto reading = readCurrentScenes(QStringLiteral("getCurrentPreset"));
    co_return co_await reading;
}

// Shows the stored copy of the preset at once and, with readLater, replaces it by what the device
// reports after the delay. With sendProgram false the device gets no program change and only the
// model's selection moves.
QCoro::Task<void> StompCommands::selectStatePreset(int n, bool sendProgram, bool readLater, int delayMs) {
    const QPointer<QObject> alive(this);
    // Stopping the earlier timer first keeps a quick second selection from being overwritten by
    // the read the first one had planned.
    m_model.cancelSelectTimer();
    if (sendProgram) sendProgramChange(n);
    m_model.setSelectedPreset(n);
    m_model.refreshAndNotify();
    // The stored preset is asked for after the selection has moved, and the working preset gets a
    // copy of it. If nothing is stored, copyGroup supplies an initial group for the number.
    m_model.applyDevicePresetGroup(copyGroup(m_model.storedCurrentPreset(), n));
    int delay = delayMs;
    // Over Bluetooth MIDI the read waits longer: a delay of 300 becomes 660.
    if (isBleMidiLink && isBleMidiLink()) delay += 360;
    if (readLater) {
        m_model.startSelectTimer(delay, this, [this, alive] {
            // The inner coroutine takes the object and its guard as parameters, which live in its
            // own frame. Captures would belong to the timer's closure, which may be gone when the
            // read resumes.
            auto apply = [](StompCommands *self, QPointer<QObject> a) -> QCoro::Task<void> {
                auto group = co_await self->readStateCurrentPreset();
                if (!a) co_return;
                self->m_model.applyDevicePresetGroup(group);
                self->refreshPresetState();
            };
            apply(this, alive);
        });
    }
    m_model.syncChainWithAppState();
    // Mode 2 is the global tempo, which must outlast a change of preset. The last tempo is written
    // into the newly applied preset's scenes with send false, so the device gets no tempo write.
    if (const auto mode = m_model.settingsTempoMode(); mode && *mode == 2 && m_model.lastTempo()) {
        const TempoTriple triple = *m_model.lastTempo();
        auto applyTempo = setStateTempo(triple.bpm(), false, triple);
        co_await applyTempo;
        if (!alive) co_return;
    }
    // Not cancelled by a later selection: every selection redraws the curves once.
    engine::timers().singleShot(400, this, [this] { refreshCabResponses(); });
    refreshPresetState();
}

// The final call passes false, so the chain is synced from the preset just read, without a
// separate request for its order.
QCoro::Task<void> StompCommands::reloadStateCurrentPreset() {
    const QPointer<QObject> alive(this);
    auto group = co_await readStateCurrentPreset();
    if (!alive) co_return;
    m_model.applyDevicePresetGroup(group);
    refreshPresetState();
    co_await syncStateFromLink(false);
}

// Sends the request and hands the reply back whole for the caller to judge; the model's stored
// presets are not exchanged here. An empty result means no link or an exception.
QCoro::Task<std::optional<QVariantMap>> StompCommands::sendSwitchPresets(int source, int destination) {
    if (!m_model.link()) co_return std::nullopt;
    links::RequestOptions options;
    options.payload.append(char(source & 0x7F)).append(char(destination & 0x7F));
    options.failAsError = false;
    try {
        auto request = m_model.link()->sendAndWaitReply(QString::fromLatin1("switchPresent"), StompCommand::switchPresets,
                                                        StompCommand::write, options);
        co_return co_await request;
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("switchPresent error: ") + QString::fromUtf8(e.what()));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QByteArray>> StompCommands::readCurrentPresetLink() {
    co_return co_await fetchPresetLink(m_model.link(), StompCommand::presetLink, StompCommand::read, {});
}

// A failed order read keeps the order the model has, and the chain is synced either way.
QCoro::Task<void> StompCommands::syncStateFromLink(bool readLink) {
    const QPointer<QObject> alive(this);
    if (readLink) {
        const auto data = co_await readCurrentPresetLink();
        if (!alive) co_return;
        if (data) m_model.storeChainOrder(*data);
    }
    m_model.syncChainWithAppState();
}

// Works on a copy of the side's curve and stores it back only if the load changed it. There is no
// wait inside, so the object cannot go away between reading and storing. cabBytesReader, when set,
// takes the place of the default byte source.
QCoro::Task<std::optional<std::vector<double>>> StompCommands::loadCabResponse(int index, int model, bool sideA) {
    const std::function<std::optional<QByteArray>(int, int)> reader =
        cabBytesReader ? cabBytesReader : [](int i, int m) { return ir::stompCabIrBytes(i, m); };
    auto curve = sideA ? m_model.cabCurveA() : m_model.cabCurveB();
    const CabCurveLoad load = loadCabCurve(curve, index, model, 60, reader);
    // The curves are the IR block's to show.
    if (load.changed) m_model.storeCabCurve(sideA, std::move(curve));
    co_return load.shown;
}

QCoro::Task<void> StompCommands::refreshCabResponses() {
    const QPointer<QObject> alive(this);
    // The B in cabOrIrIndexB does not stand for the side: that call supplies the index and
    // cabOrIrIndex the model, while the flag picks side A or B. The pages are told once, after
    // both curves are ready.
    auto a = loadCabResponse(m_model.cabOrIrIndexB(true), m_model.cabOrIrIndex(true), true);
    auto b = loadCabResponse(m_model.cabOrIrIndexB(false), m_model.cabOrIrIndex(false), false);
    co_await a;
    co_await b;
    if (alive) m_model.notifyPart(StatePart::BlockParams, int(catalog::EffectBlockType::ir));
}

// Neither read is awaited, so the refresh here runs on what the model has now. Each read refreshes
// again itself when its answer has been stored.
void StompCommands::readStateDeviceInfo() {
    readStateSettingsInfo();
    readStateModelInfo();
    refreshPresetState();
}

QCoro::Task<void> StompCommands::readStateModelInfo() {
    const QPointer<QObject> alive(this);
    if (!m_model.appState() || !m_model.link()) co_return;
    links::TransferOptions o;
    o.params = QByteArray(1, char(5));
    const QByteArray bytes = co_await links::requestDeviceBytes(*m_model.link(), StompCommand::deviceInfo, o);
    // The app state was checked before the request too, but it may have gone during the wait, and
    // the loop below dereferences it.
    if (!alive || !m_model.appState()) co_return;
    const QMap<QString, int> noCounts;
    auto info = decodeModelInfo(bytes, noCounts);
    if (!info) co_return;
    m_model.storeModelInfo(info);
    struct Apply {
        const char *kind;
        int count; // -1: the array's own count
    };
    // Kinds with -1 pass on as many as the device listed, so a kind missing from the answer gives
    // an empty list and a count of 0. For efx, ng and PL the count is fixed at 15, 1 and 2
    // whatever the list's length.
    const Apply order[] = {{"amp", -1}, {"cmp", -1}, {"dly", -1}, {"efx", 15}, {"ng", 1}, {"rvb", -1}, {"mod", -1}, {"PL", 2}};
    for (const auto &a : order) {
        const QString kind = QString::fromLatin1(a.kind);
        const QList<QByteArray> items = info->items.value(kind);
        const std::optional<int> count = a.count < 0 ? std::optional<int>(int(items.size())) : std::optional<int>(a.count);
        catalog::applyModelAssignBank(*m_model.appState(), items, blockTypeNamed(kind), count);
    }
    refreshPresetState();
}

QCoro::Task<std::optional<QByteArray>> StompCommands::readStateSettingsInfo() {
    const QPointer<QObject> alive(this);
    std::optional<QByteArray> none;
    if (!m_model.link()) co_return none;
    links::TransferOptions o;
    o.params = QByteArray(1, char(4));
    const QByteArray bytes = co_await links::requestDeviceBytes(*m_model.link(), StompCommand::deviceInfo, o);
    // An empty answer must not replace the settings info the model already has.
    if (!alive || bytes.isEmpty()) co_return none;
    m_model.storeSettingsInfo(bytes);
    refreshPresetState();
    co_return bytes;
}

// Changes the model only; sending the scene to the device is the work of selectScene. Name, tempo
// and both cabinet texts are shown again because the newly selected scene may hold different ones.
void StompCommands::selectStateScene(int scene) {
    if (!m_model.selection() || scene < 0 || scene > 2) return;
    m_model.setSelectedScene(scene);
    m_model.showPresetName();
    m_model.showPresetTempo();
    m_model.refreshCabIrTextField(false, false);
    m_model.refreshCabIrTextField(true, false);
}

QCoro::Task<bool> StompCommands::getTunerState() {
    const QPointer<QObject> alive(this);
    if (!m_model.link()) co_return false;
    links::RequestOptions o;
    o.failAsError = false;
    const QString name = QStringLiteral("getTuner");
    const QVariantMap reply = co_await m_model.link()->sendAndWaitReply(name, StompCommand::tuner, StompCommand::read, o);
    if (!alive || !isByteData(reply)) co_return false;
    const QByteArray d = reply.value(QStringLiteral("data")).toByteArray();
    // The model keeps exactly five tuner bytes: a longer reply is cut to its first five and a
    // shorter one leaves the fields as they were.
    if (d.size() < 5) co_return false;
    m_model.storeTunerFields(d.left(5));
    m_model.bumpRevision(StatePart::LooperTuner);
    co_return true;
}

// An empty argument leaves its field alone. Say the fields are 0 1 2 3 4 and onOff becomes 1: 1 1
// 2 3 4 goes out. If third becomes 5 before the answer, the second call starts from those bytes
// and sends 1 1 5 3 4.
QCoro::Task<void> StompCommands::applyTunerSettings(std::optional<int> onOff, std::optional<int> second,
                                                      std::optional<int> third, std::optional<int> fourth,
                                                      std::optional<int> fifth, bool showLoadingDialog) {
    const QPointer<QObject> alive(this);
    if (!m_model.systemSettings()) co_return;
    if (showLoadingDialog) uiPort().showLoading();
    const std::optional<int> values[5] = {onOff, second, third, fourth, fifth};
    // The five fields go out whole: built on the last ones sent, so a quick second change keeps the first.
    QByteArray fields = m_tunerInFlight.bytesToEdit(m_model.tunerFields());
    for (int i = 0; i < 5 && i < fields.size(); ++i) {
        if (values[i]) fields[i] = char(quint8(*values[i]));
    }
    if (m_model.link()) {
        links::RequestOptions o;
        o.failAsError = false;
        o.payload = fields;
        const QString name = QStringLiteral("setTuner");
        // Recorded before the wait, so that a call arriving meanwhile builds on these fields. The
        // matching answered() follows whatever the reply says, before it is judged.
        m_tunerInFlight.sent(fields);
        const QVariantMap reply = co_await m_model.link()->sendAndWaitReply(name, StompCommand::tuner, StompCommand::write, o);
        if (!alive) co_return;
        m_tunerInFlight.answered();
        // The model takes the fields once the device has answered them.
        if (isAnswered(reply)) m_model.storeTunerFields(fields);
        else uiPort().showToast(writeFailedText(QStringLiteral("Changing the tuner"), QStringLiteral("the tuner settings it had")));
    }
    // Reached without a link as well, so a dialog opened above is closed and the pages redraw from
    // the fields the model holds.
    if (showLoadingDialog) uiPort().dismissLoading();
    m_model.bumpRevision(StatePart::LooperTuner);
}

// The code serves both as the value sent and as the slot number the model keeps. An empty key
// moves the slot but leaves the selected block type as it is.
void StompCommands::selectBlockSlot(int code, const QString &blockKey) {
    if (m_model.ccMap()) sendStateCc(m_model.ccMap()->single(StompCcKey::blockSelect), code);
    m_model.setSelectedBlockSlot(code);
    if (!blockKey.isEmpty()) m_model.setSelectedBlockType(blockKey);
    m_model.notifyPart(StatePart::Chain);
}

// The block key names the slot the model tells.
bool StompCommands::setBlockParam(const QString &blockKey, int, int position, int value) {
    // The store comes first and decides: if the model does not accept the block or position,
    // nothing is sent and the caller gets false.
    if (!m_model.storeBlockByte(blockKey, position, value)) return false;
    std::optional<int> cc;
    if (m_model.ccMap())
        if (const auto list = m_model.ccMap()->block(blockKey); list && position < list->size()) cc = quint8(list->at(position));
    sendStateCc(cc, value);
    return true;
}

bool StompCommands::setBlockModel(const QString &blockKey, int model) {
    const int at = StompCcKey::blockModelPosition;
    const auto list = m_model.ccMap() ? m_model.ccMap()->block(blockKey) : std::nullopt;
    // The order of the tests matters. setBlockParam stores as it runs, so it stands last: with no
    // link or no control number for the model position, the model byte stays unchanged and the
    // toast tells the truth.
    if (!m_model.link() || !list || list->size() <= at || !setBlockParam(blockKey, StompBlockParams::slotOfKey(blockKey), at, model)) {
        uiPort().showToast(writeFailedText(QStringLiteral("Changing the model"), QStringLiteral("the model it had")));
        return false;
    }
    return true;
}

// Needs both the block's on/off byte and its control number before anything is sent or stored, so
// the device and the model change together or not at all.
bool StompCommands::toggleBlockOnOff(const QString &blockKey) {
    const auto *p = m_model.currentPreset();
    const auto *block = p ? blockGroupOf(*p, blockKey) : nullptr;
    const auto list = m_model.ccMap() ? m_model.ccMap()->block(blockKey) : std::nullopt;
    const int position = StompCcKey::blockOnOffPosition;
    if (!block || block->byteSize() <= position || !list || list->size() <= position) return false;
    // Only 1 counts as on. 1 turns to 0, and 0 or another value turns to 1.
    const int value = quint8(block->byteAt(position)) == 1 ? 0 : 1;
    sendStateCc(quint8(list->at(position)), value, 10);
    return m_model.storeBlockByte(blockKey, position, value);
}

void StompCommands::toggleRoutParallel() {
    const QString key = QStringLiteral("rout");
    const auto *p = m_model.currentPreset();
    const auto *rout = p ? blockGroupOf(*p, key) : nullptr;
    const int position = StompBlockPosition::routParallel;
    if (!rout || rout->byteSize() <= position) return;
    std::optional<int> cc;
    if (m_model.ccMap())
        if (const auto list = m_model.ccMap()->block(key); list && list->size() > position) cc = quint8(list->at(position));
    // sendParamCc does the rest: because a key is passed, the new value goes into the "rout" block
    // through the model, the pages are told, and then the control change goes out.
    sendParamCc(quint8(rout->byteAt(position)) == 1 ? 0 : 1, {position, nullptr, cc, key});
}

// An empty optional means the device did not confirm the order. An empty byte array means it
// answered without repeating the order, and the list sent is then stored as the one it plays.
QCoro::Task<std::optional<QByteArray>> StompCommands::sendPresetLink(QByteArray linkList) {
    std::optional<QByteArray> none;
    if (!m_model.link()) co_return none;
    QPointer<QObject> alive(this);
    auto request = requestCurrentPresetLink(*m_model.link(), linkList);
    const QVariantMap reply = co_await request;
    if (!alive) co_return none;
    // Only an answer says the device took the order: without one the chain stays as the device plays it.
    if (!isByteData(reply)) co_return none;
    const QByteArray played = reply.value(QStringLiteral("data")).toByteArray();
    // The link is tested again after the wait; if it has gone meanwhile, the order is not stored,
    // though the answer is still returned.
    if (m_model.link()) {
        m_model.storeChainOrder(played.isEmpty() ? linkList : played);
        refreshPresetState();
    }
    co_return played;
}

bool StompCommands::setIrBlockByte(int position, int value) {
    std::optional<int> cc;
    if (m_model.ccMap())
        if (const auto map = m_model.ccMap()->block(QStringLiteral("ir")); map && position >= 0 && position < map->size())
            cc = quint8(map->at(position));
    // A byte the device has no number for is not sent, and so not stored either.
    if (!cc || !m_model.link()) {
        uiPort().showToast(writeFailedText(QStringLiteral("Choosing the IR"), QStringLiteral("the IR it had")));
        return false;
    }
    m_model.storeIrByte(position, value, true);
    sendStateCc(cc, value);
    return true;
}

void StompCommands::selectScene(int scene) {
    // Tested before the send, so a scene number outside 0 to 2 reaches neither the device nor the
    // model.
    if (scene < 0 || scene > 2) return;
    if (m_model.ccMap()) sendStateCc(m_model.ccMap()->single(StompCcKey::scene), scene);
    selectStateScene(scene);
    m_model.syncChainWithAppState();
    refreshPresetState();
}

// Sends the preset number in seven bits followed by the name bytes as given; padding them is up to
// the caller. For preset 5 and "LEAD" padded to 16 that is 17 bytes. The model is not changed
// here, and true means the reply carried byte data.
QCoro::Task<bool> StompCommands::setPresetName(int presetNumber, QByteArray nameCodes) {
    if (!m_model.link()) co_return false;
    QByteArray payload;
    payload.append(char(presetNumber & 0x7F));
    payload.append(nameCodes);
    links::RequestOptions o;
    o.payload = payload;
    const QString name = QStringLiteral("setPresetName");
    try {
        auto request = m_model.link()->sendAndWaitReply(name, StompCommand::presetName, StompCommand::write, o);
        const QVariantMap reply = co_await request;
        co_return reply.value(QStringLiteral("data")).typeId() == QMetaType::QByteArray;
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("setPresetName error ") + QString::fromUtf8(e.what()));
    }
    co_return false;
}

QCoro::Task<bool> StompCommands::submitPresetNameAlt(QString entry) {
    const QPointer<QObject> alive(this);
    const auto *p = m_model.currentPreset();
    if (!p || !m_model.currentGroup()) co_return false;
    const QString old = codec::bytesToText(p->name.data());
    // An unchanged or blank name ends quietly, with no request and no message.
    if (entry == old || entry.trimmed().isEmpty()) co_return false;
    // The number is fixed before the wait, since another preset may be selected by the time the
    // answer comes. It names the preset in the request and is compared with the selection
    // afterwards.
    const int number = int(m_model.selection()->presetNumber.value());
    uiPort().showLoading();
    QByteArray codes = entry.toUtf8();
    if (codes.size() < 16) codes = codes.leftJustified(16, '\0');
    auto request = setPresetName(number, codes);
    const bool ok = co_await request;
    if (!alive) co_return false;
    uiPort().dismissLoading();
    // The typed name is the preset's once the device has taken it, and only while that preset is current.
    if (ok && m_model.selection() && int(m_model.selection()->presetNumber.value()) == number)
        m_model.storePresetName(nameFieldBytes(entry, 16));
    if (!ok) uiPort().showToast(nameNotStoredText(old));
    // Runs after success and failure alike, so a refused entry in the field gives way to the name
    // the preset still has.
    m_model.showPresetName();
    refreshPresetState();
    co_return ok;
}

QCoro::Task<bool> StompCommands::submitTempoField(QString entry) {
    const QPointer<QObject> alive(this);
    const auto *p = m_model.currentPreset();
    if (!p) co_return false;
    // The preset keeps the tempo in two seven-bit halves: high 1 and low 112 read as 240. It is
    // turned into text only for the comparison with the typed value.
    const QString old = QString::number(int(p->tempoHigh.value()) << 7 | int(p->tempoLow.value()));
    bool ok = false;
    if (entry.trimmed().isEmpty()) {
        const bool zh = m_model.chineseTextsInUse();
        uiPort().showToast(zh ? QString::fromUtf8("输入不能为空!") : QStringLiteral("Failed! No content!"));
    } else {
        bool parsed = false;
        const int typed = entry.trimmed().toInt(&parsed);
        // The entry is forced into 40 to 240: 300 becomes 240, and text that is not a whole number
        // counts as 0 and becomes 40.
        const int value = std::clamp(parsed ? typed : 0, 40, 240);
        // A value equal to the preset's tempo is a success without a request.
        ok = QString::number(value) == old;
        if (!ok) {
            uiPort().showLoading();
            // setStateTempo sends only when the model already has a tempo, so a missing one is
            // filled in first. Without it the call would skip the device and return false. Mode 0
            // stands in when the settings give none.
            if (!m_model.tempo()) m_model.storeTempo(TempoTriple::fromBpm(value, m_model.settingsTempoMode().value_or(0)));
            auto request = setStateTempo(value, true);
            ok = co_await request;
            if (!alive) co_return false;
            uiPort().dismissLoading();
        }
    }
    // The field shows the tempo the preset holds: the new one once the device took it, else the old one.
    m_model.showPresetTempo();
    refreshPresetState();
    co_return ok;
}

} // namespace zyvo::control
