// Every write a QT-40 page may start, and the reads the writes need (preset scenes, IR lists, settings).
#include "app/control/qt40/qt40_commands.h"
#include "app/control/qt40/qt40_controller.h"
#include "app/control/ui_port.h"

#include "app/catalog/qt40_defaults.h"
#include "app/catalog/qt40_models.h"
#include "app/codec/byte_utils.h"
#include "app/control/controller_requests.h"
#include "app/control/device_version.h"
#include "app/control/ir_slot_reader.h"
#include "app/control/ir_slot_rename.h"
#include "app/control/preset_slot_save.h"
#include "app/frame/l10n.h"
#include "app/frame/version.h"
#include "app/ir/ir_cache.h"
#include "app/ir/ir_transfers.h"
#include "app/ir/ir_wav_record.h"
#include "app/links/device_model_requests.h"
#include "app/links/packaged_transfer.h"
#include "app/links/protocol_link.h"
#include "engine/log_levels.h"
#include "engine/logger.h"
#include "engine/timers.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

// Every task is bound to a name before it is awaited: GCC 12 destroys an awaited temporary twice when it
// finishes without suspending.

namespace zyvo::control {

using catalog::ChainBlockItem;
using catalog::Qt40BlockType;
using catalog::Qt40PresetGroup;
using catalog::Qt40PresetRecord;
using G = Qt40StateModel::GlobalSetting;

namespace {

// The toast delectIR shows when it is called while the model's IR load state is anything but idle;
// the delete is then dropped, not queued.
const QString kBusyIrText = QStringLiteral("Ir is loading, please wait!");
// The one value of irLoadState() that lets delectIR go ahead; any other value counts as a load in
// progress.
constexpr int kIdleIrLoadState = 2;
// The device forgets which block was selected after a while.
constexpr qint64 kReselectAfterMs = 900;

// The first side of the row pair reports as 2, the second as 0.
char sideCode(bool leftSide) { return char(leftSide ? 2 : 0); }

// Looks a text up by its English key. Without a text table the key itself is returned, so keys
// have to be readable sentences that can be shown as they are.
QString localised(const QString &key) {
    const auto texts = frame::appTextsOrNull();
    return texts ? texts->text(key) : key;
}

// The same lookup for a plain string literal, read as UTF-8, with the same fallback to the key.
QString l10nText(const char *key) {
    const auto texts = frame::appTextsOrNull();
    const QString k = QString::fromUtf8(key);
    return texts ? texts->text(k) : k;
}

} // namespace

// startUpRead is kept and run again by reloadDeviceData, so it has to stay callable for as long as
// this object lives; calling an empty std::function throws.
Qt40Commands::Qt40Commands(Qt40StateModel &model, std::function<QCoro::Task<bool>()> startUpRead, QObject *parent)
    : QObject(parent), m_model(model), m_startUpRead(std::move(startUpRead)) {}

void Qt40Commands::storeFirmwareVersion(QString version) { m_model.storeFirmware(std::move(version)); }

QCoro::Task<std::optional<QString>> Qt40Commands::readFirmwareText(int tries) { return control::readFirmwareText(m_model, tries); }

void Qt40Commands::storeSystemSettings(std::unique_ptr<codec::SystemSettingsQt40> settings) { m_model.setSettings(std::move(settings)); }

void Qt40Commands::storeCurrentPresetLink(QByteArray bytes) { m_model.setCurrentPresetLink(std::move(bytes)); }

// Tries the read twice with a one-second timeout each. A thrown error and an empty answer both
// lead to the next attempt; after the second the caller gets nullopt and the stored link bytes
// stay as they were. A good answer is stored before it is returned, so callers need not store it
// again.
QCoro::Task<std::optional<QByteArray>> Qt40Commands::fetchCurrentPresetLink() {
    const QPointer<Qt40Commands> alive(this);
    links::RequestOptions options;
    options.timeout = 1000;
    // The object can be destroyed during the wait, so the loop tests the pointer before each
    // attempt touches the model again.
    for (int attempt = 0; attempt < 2 && alive; ++attempt) {
        std::optional<QByteArray> bytes;
        try {
            bytes = co_await fetchPresetLink(m_model.link(), Qt40Command::presetLink, Qt40Command::read, options);
        } catch (const std::exception &e) {
            engine::zlog(QStringLiteral("fetchCurrentPresetLink error ") + QString::fromUtf8(e.what()));
            continue;
        }
        // An empty answer uses up an attempt just like an error does. When the object is gone the
        // loop condition ends the loop.
        if (!alive || !bytes) continue;
        storeCurrentPresetLink(*bytes);
        co_return bytes;
    }
    co_return std::nullopt;
}

void Qt40Commands::storeLooperState(std::optional<std::array<int, 6>> record, int level, int state) { m_model.storeLooperState(record, level, state); }

void Qt40Commands::storeTunerRecord(std::array<int, 5> record) { m_model.setTunerRecord(record); }

void Qt40Commands::refreshLooperState() { m_model.bumpLooperRevisionQt40(); }

// Replaces the header of one user-amp slot and refreshes both places that depend on it. A negative
// slot is ignored, so callers may pass the result of a failed lookup.
void Qt40Commands::storeUserAmpHeader(int slot, std::shared_ptr<codec::BlackboxInfoT> header) {
    if (slot < 0) return;
    m_model.setUserAmpHeader(slot, std::move(header));
    // The capture list, and the amp models whose parameters a user-amp slot's header gives.
    m_model.notifyPart(StatePart::IrLists);
    m_model.refreshPresetEditFlags(StatePart::Chain);
}

// The model sets both lists in one call, so the cabinet entries it holds now are handed back
// unchanged and the user half alone is replaced.
void Qt40Commands::storeUserIrEntries(QList<std::optional<IrSlotListEntry>> entries) {
    m_model.setIrLists(m_model.cabModelEntriesQt40(), std::move(entries));
}

// Puts a preset the device has confirmed into the list and, when asked and when it is the current
// one, onto the page too. With preset 7 current, storing slot 7 with applyWhenCurrent refreshes
// everything, while storing slot 8 refreshes the preset part alone. A null group still reaches
// storePreset but is not shown.
void Qt40Commands::storeConfirmedPreset(int slot, Qt40PresetGroupPtr group, bool applyWhenCurrent) {
    m_model.storePreset(slot, group);
    // A stored preset changes the list and the modified marks; shown, it changes everything.
    const bool shown = applyWhenCurrent && group && m_model.presetNumber14() == slot;
    // The page gets its own copy. Sharing one group would let an edit on the page change the
    // stored preset as well, and the modified marks compare the two.
    if (shown) m_model.applyPresetGroup(copyPresetGroup(*group));
    if (shown) m_model.refreshPresetEditFlags();
    else m_model.refreshPresetEditFlags(StatePart::Preset);
}

void Qt40Commands::showConfirmedTempo(int bpm) {
    m_model.showTempo(QString::number(bpm));
    m_model.refreshPresetEditFlags(StatePart::Preset);
}

void Qt40Commands::setFactoryResetState(int state) { m_model.setFactoryResetState(state); }

void Qt40Commands::setPendingRecord(std::optional<QVariant> record) { m_model.storePendingRecord(std::move(record)); }

// The way out for this class's single control changes. With no controller number or no link it
// does nothing and reports nothing, so callers that update the model first keep that update.
// Senders of an item number followed by its value pass false for coalesce, because both controller
// numbers are reused from pair to pair.
void Qt40Commands::sendControlChange(std::optional<int> cc, int value, bool coalesce) {
    if (!cc || !m_model.link()) return;
    m_model.link()->sendControlChangeOnChannel(*cc, value, kCcTimeoutMs, kChannel, 5, coalesce);
}

// Sends the selection without checking whether the block is selected already; the check is in
// selectBlockFor. With no slot given it takes the one in the device state, and with neither it
// does nothing.
void Qt40Commands::selectBlockSlot(std::optional<int> slot) {
    if (!slot && m_model.hasDeviceState()) slot = int(m_model.deviceState()->blockSlot.value());
    if (!slot) return;
    sendControlChange(Qt40Cc::selectBlockSlot, *slot);
    // The time and slot kept here are what selectBlockFor compares against. A select sent by
    // another route would not refresh them.
    m_model.storeBlockSelection(engine::timers().now(), *slot);
}

// The one rule for writing a block's bytes: the device takes a value for its selected block, so the block is
// selected first when it is another one or the last selection is older than the device keeps it.
void Qt40Commands::selectBlockFor(int slot) {
    // Both the slot and the age have to match. If slot 4 was selected at 10000 ms, a write to slot
    // 4 at 10900 ms is exactly 900 ms later and goes out without a new select; at 10901 ms, or for
    // slot 5 at any time, the select is sent first.
    const auto last = m_model.lastBlockSelection();
    if (!last || last->second != slot || std::abs(engine::timers().now() - last->first) > kReselectAfterMs) selectBlockSlot(slot);
}

// Changes the switch in the model and, with send, on the device. A value that is already held ends
// the call before anything goes out, so repeating a state costs no traffic. Pass send as false to
// mirror a state the device itself reported.
void Qt40Commands::setGlobalSwitch(bool on, bool send) {
    if (m_model.globalSwitch() == on) return;
    m_model.storeGlobalSwitch(on);
    if (!send) return;
    // The item number has to go before the value, since the value message does not say which item
    // it belongs to.
    sendControlChange(Qt40Cc::globalSwitchItem, Qt40Cc::globalSwitchItemNumber, false);
    sendControlChange(Qt40Cc::globalSwitchValue, on ? 1 : 0, false);
}

// Items 0 to 9 are bytes of the preset's extra block and item 10 is a field of its own; other
// numbers are ignored. Setting item 10 to the value it has stops early and sends nothing, while
// items 0 to 9 are stored and sent even when unchanged.
void Qt40Commands::setPresetExtraParam(int item, int value, bool send) {
    if (!m_model.currentBankPreset()) return;
    if (item >= 0 && item <= 9) {
        m_model.storeExtraByte(item, value);
    } else if (item == 10) {
        if (m_model.presetExtraItem10() == value) return;
        m_model.storeExtraItem10(value);
    } else {
        return;
    }
    if (!send) return;
    // Two messages make up the change: the first names the item, the second carries its value.
    // They must stay in this order and next to each other.
    sendControlChange(Qt40Cc::presetExtraItem, item, false);
    sendControlChange(Qt40Cc::presetExtraValue, value, false);
}

// Moves to another of the three scenes: store the number, rebuild the chain from that scene's
// record, reselect the block, then refresh what is shown per scene. Asking for the scene that is
// already current returns at once, so it neither redraws nor sends.
void Qt40Commands::selectScene(int scene, bool send) {
    if (m_model.hasDeviceState() && int(m_model.deviceState()->scene.value()) == scene) return;
    // Stored before the chain is rebuilt, because the steps below work on the scene the model
    // calls current.
    m_model.storeScene(scene);
    const auto *group = m_model.currentGroup();
    // The scene indexes a three-element array, so the range is tested first. A scene out of range,
    // a missing group or a scene not read yet gives a null record, and the chain is built from
    // that.
    const Qt40PresetRecord *copy = (group && scene >= 0 && scene <= 2) ? group->scenes[scene].get() : nullptr;
    m_model.buildChainFromPreset(copy, true);
    // The editor's own scene change re-selects the block slot on the device first; a scene the device
    // reported is already current there, so nothing goes back.
    if (m_model.hasDeviceState()) selectChainItem(int(m_model.deviceState()->blockSlot.value()), send, {}, true);
    // Tempo and level are held per scene, so both have to be shown again along with the modified
    // marks.
    m_model.refreshPresetEditFlags(StatePart::Preset);
    m_model.showPresetTempoQt40();
    m_model.showPresetLevelDb();
    if (send) sendControlChange(Qt40Cc::scene, scene);
}

// Selects a block in the chain. It acts when the slot is a new one or when changed is set, either
// by the caller or by the model comparison below. The callback runs when the block that is already
// selected is picked again and nothing changed, for example to open its editor; a call that moves
// the selection does not run it.
void Qt40Commands::selectChainItem(int slot, bool send, std::function<void()> callback, bool changed) {
    const std::optional<int> current = m_model.hasDeviceState() ? std::optional<int>(int(m_model.deviceState()->blockSlot.value())) : std::nullopt;
    const auto *p = m_model.currentBankPreset();
    if (m_model.hasDeviceState() && p && current && *current >= 0 && *current < 16) {
        // Byte 2 of a block is its model number. The cast is needed because char may be signed: a
        // byte of 0x90 would otherwise compare as -112 and not as 144.
        const int model = quint8(catalog::presetBlockBytes(*p, *current)[2]);
        // The page still shows another model than the preset's bytes hold, so even the same slot
        // has to be selected again to bring the page up to date.
        if (m_model.selectedModel() != model) changed = true;
    }
    if (callback && current == slot && !changed) {
        callback();
        return;
    }
    // For slot 3 already selected and unchanged this does nothing at all, so the device sees no
    // repeated select.
    if (current != slot || changed) {
        m_model.selectChainSlot(slot);
        if (send) sendControlChange(Qt40Cc::selectChainItem, slot);
    }
}

// Reads the tempos of all three scenes with one request. With a preset number the payload names
// the preset and the current scene; without one it is empty. Returns nullopt with no device state,
// no link, a thrown error or a reply that is too short, and changes no tempo in the model itself.
QCoro::Task<std::optional<std::array<TempoTriple, 3>>> Qt40Commands::readSceneTempos(std::optional<int> preset) {
    using Result = std::optional<std::array<TempoTriple, 3>>;
    if (!m_model.hasDeviceState() || !m_model.link()) co_return Result();
    QByteArray payload;
    if (preset) {
        // The number is split into two 7-bit halves, low half first: preset 130 becomes 2 and 1,
        // as 1 * 128 + 2 = 130.
        payload.append(char(*preset & 0x7F));
        payload.append(char((*preset >> 7) & 0x7F));
        payload.append(char(m_model.deviceState()->scene.value()));
    }
    links::RequestOptions o;
    o.payload = payload;
    o.failAsError = false;
    const QString name = QStringLiteral("getBPM");
    QVariantMap reply;
    try {
        auto awaited1 = m_model.link()->sendAndWaitReply(name, Qt40Command::tempo, Qt40Command::read, o);
        reply = co_await awaited1;
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("getBPM error ") + QString::fromUtf8(e.what()));
        co_return Result();
    }
    const QVariant data = reply.value(QStringLiteral("data"));
    // A reply without a byte array under "data" counts as a failed read.
    if (data.typeId() != QMetaType::QByteArray) co_return Result();
    const QByteArray d = data.toByteArray();
    // At least 12 bytes are required, which covers the highest index read below, 8.
    if (d.size() <= 11) co_return Result();
    std::array<TempoTriple, 3> out;
    // Each scene takes three bytes in the order option, high, low, while the triple is built as
    // high, low, option. For scene 1 the option comes from byte 3, the high part from byte 4 and
    // the low part from byte 5.
    for (int k = 0; k < 3; ++k) out[k] = {quint8(d[3 * k + 1]), quint8(d[3 * k + 2]), quint8(d[3 * k])};
    m_model.refreshPresetEditFlags(StatePart::Preset);
    co_return out;
}

// Fetches the scene tempos, writes them into a preset group and shows that group. With into given,
// the caller's group is changed in place; otherwise a copy of the current group is. False means
// that nothing was applied: older firmware, no group, a failed read, or a preset change during the
// read.
QCoro::Task<bool> Qt40Commands::loadPresetSceneExtras(std::optional<int> preset, Qt40PresetGroupPtr into) {
    if (!m_model.firmwareAtLeast(QStringLiteral("1.0.5"))) co_return false;
    if (!into && !m_model.currentGroup()) co_return false;
    const QPointer<QObject> alive(this);
    auto awaited2 = readSceneTempos(preset);
    const auto triples = co_await awaited2;
    if (!alive || !triples) co_return false;
    // The user may have moved on to another preset while the read was waiting. Without this test
    // the old preset's tempos would land in the new preset's group.
    if (preset && m_model.presetNumber14() != preset) co_return false;
    // The tempos go into a copy, shown once they are all in place.
    Qt40PresetGroupPtr target = into ? into : (m_model.currentGroup() ? copyPresetGroup(*m_model.currentGroup()) : nullptr);
    if (!target) co_return false;
    // Scenes that were never read are null and are skipped; their tempos are dropped and not kept
    // for later.
    for (int k = 0; k < 3; ++k) {
        if (auto &copy = target->scenes[k]) {
            copy->tempoHigh.setValue((*triples)[k].high);
            copy->tempoLow.setValue((*triples)[k].low);
            copy->tempoOption.setValue((*triples)[k].option);
        }
    }
    m_model.applyPresetGroup(target);
    co_return true;
}

// Sets the tempo in the model and, when a value is given with send, on the device first. The model
// is touched only after the device has answered, so false means the shown tempo is still the old
// one. Without a value the ready-made triple in the options is stored, which is how setPresetIndex
// uses it.
QCoro::Task<bool> Qt40Commands::setPresetBpm(std::optional<int> option, BpmOptions o) {
    if (!option || !m_model.currentBankPreset()) co_return false;
    if (o.value && o.send) {
        if (!m_model.link()) co_return false;
        const int n = m_model.presetNumber14().value_or(0);
        const int bank = n / 3;
        QByteArray payload;
        payload.append(char(bank & 0xFF));
        payload.append(char((bank >> 7) & 0xFF));
        // The tempo goes out as two 7-bit halves, high half first: 200 is sent as 1 and 72, as 1 *
        // 128 + 72 = 200.
        payload.append(char((*o.value >> 7) & 0x7F));
        payload.append(char(*o.value & 0x7F));
        payload.append(char(3));
        links::RequestOptions ro;
        ro.payload = payload;
        const QString name = QStringLiteral("setBpmV2");
        const QPointer<QObject> alive(this);
        bool ok = false;
        try {
            auto awaited3 = m_model.link()->sendAndWaitReply(name, Qt40Command::tempo, Qt40Command::write, ro);
            const QVariantMap reply = co_await awaited3;
            // The answer counts when it carries a byte array; its content is not looked at. An
            // exception leaves ok false and ends the same way as a missing answer.
            ok = reply.value(QStringLiteral("data")).typeId() == QMetaType::QByteArray;
        } catch (const std::exception &e) {
            engine::zlog(QStringLiteral("setBpmV2 error ") + QString::fromUtf8(e.what()));
        }
        // Tested before the model is used, since the object may have been destroyed during the
        // wait.
        if (!alive || !ok) co_return false;
    }
    TempoTriple t = o.triple.value_or(TempoTriple{});
    // A value takes precedence over a triple passed in the same options.
    if (o.value) t = TempoTriple::fromBpm(*o.value, *option);
    if (o.makeGlobal) m_model.storeGlobalTempo(t);
    // Runs after the line above, so a call that both makes and clears the global tempo ends with
    // none.
    if (o.clearGlobal && o.clearAllowed) m_model.storeGlobalTempo(std::nullopt);
    // While this preset has a tempo pending, the scene's stored tempo is left alone and just the
    // marks are refreshed. Otherwise the tempo goes into the given record, or, when there is none,
    // to the scene named in the options; with a record the scene is not passed on.
    const auto n = m_model.presetNumber14();
    if (!(m_model.hasDeviceState() && n && m_model.tempoPending().contains(*n)))
        m_model.storeSceneTempo(t, o.record, o.record ? std::nullopt : o.scene);
    else m_model.refreshPresetEditFlags(StatePart::Preset);
    co_return true;
}

void Qt40Commands::fillDefaultPresetsQt40() { m_model.fillDefaultPresets(); }

void Qt40Commands::renameUserAmpSlot(int index, const codec::BlackboxInfoT &slot) { m_model.renameAmpEntry(index, slot); }

// Empties the preset list first and then repeats the start-up read, so that no preset from before
// the reload is taken as already read. The result is that of the start-up read.
QCoro::Task<bool> Qt40Commands::reloadDeviceData() {
    m_model.resetPresetList();
    engine::zdebug(QStringLiteral("==== "));
    auto reading = m_startUpRead();
    co_return co_await reading;
}

// Reads and parses the settings without storing them; storeSystemSettings does that. A missing
// reply, bytes that do not unpack and a record that does not parse all give a null pointer.
QCoro::Task<std::unique_ptr<codec::SystemSettingsQt40>> Qt40Commands::fetchSystemSettings() {
    std::unique_ptr<codec::SystemSettingsQt40> none;
    auto awaited4 = fetchReplyBytes(m_model.link(), QStringLiteral("getSystemSet"), Qt40Command::systemSettings, Qt40Command::read);
    const auto reply = co_await awaited4;
    // MIDI data bytes carry 7 bits each, so the settings arrive packed and must be unpacked before
    // the record is parsed.
    const auto unpacked = reply ? codec::tryUnpack7BitBytes(*reply) : std::optional<QByteArray>();
    auto s = std::make_unique<codec::SystemSettingsQt40>();
    if (!unpacked || !s->tryFromBytes(*unpacked)) co_return none;
    co_return s;
}

// Reads the record on firmware 1.1.1 and later and does nothing on older versions. An answer of
// fewer than 4 bytes is dropped, and the record held before stays.
QCoro::Task<void> Qt40Commands::loadRecord120IfSupported() {
    if (!m_model.link() || !m_model.firmwareAtLeast(QStringLiteral("1.1.1"))) co_return;
    const QPointer<QObject> alive(this);
    links::TransferOptions o;
    o.name = QStringLiteral("readRecord120");
    auto awaited8 = links::requestDeviceBytes(*m_model.link(), Qt40Command::record120, o);
    const QByteArray bytes = co_await awaited8;
    if (!alive || bytes.size() < 4) co_return;
    m_model.storeRecord120(bytes);
}

// Tells whether reading the preset list has to stop, either because its end time has come or
// because its number of scene reads is reached. Without a budget the answer is false. Both limits
// are inclusive: with readsEnd at 30, a count of 30 is already spent.
bool Qt40Commands::presetListBudgetSpent() const {
    const auto &budget = m_model.presetListBudget();
    return budget && (engine::timers().now() >= budget->endsAt || m_model.presetSceneReads() >= budget->readsEnd);
}

// Reads slots 0 to 59 as the factory list and 60 to 119 as the user list, returned in that order.
// With no connection both lists are empty. The end time, if given, applies to both ranges.
QCoro::Task<std::pair<QList<std::optional<IrSlotListEntry>>, QList<std::optional<IrSlotListEntry>>>>
Qt40Commands::readIrSlotLists(std::optional<qint64> endsAt) {
    using List = QList<std::optional<IrSlotListEntry>>;
    if (!m_model.isLinkConnected()) co_return std::make_pair(List(), List());
    // QCoro tasks start running when they are called, so both range reads are under way before the
    // first is awaited. The order of the two awaits decides only which result is collected first.
    auto factoryTask = readIrSlots(0, 60, true, endsAt);
    auto userTask = readIrSlots(60, 60, false, endsAt);
    List factory = co_await factoryTask;
    List user = co_await userTask;
    co_return std::make_pair(factory, user);
}

// Describes one range of slots to the shared reader: how to read a checksum and name, how to read
// samples, and when to slow down or stop. The reader calls these functions slot by slot and
// returns the list.
QCoro::Task<QList<std::optional<IrSlotListEntry>>> Qt40Commands::readIrSlots(int first, int count, bool factory,
                                                                            std::optional<qint64> endsAt) {
    using List = QList<std::optional<IrSlotListEntry>>;
    if (!m_model.link()) co_return List();
    // The raw pointer is copied into both closures below, so they work without reaching back
    // through this object.
    links::ProtocolLink *link = m_model.link();
    IrSlotRangeRead spec;
    spec.first = first;
    spec.count = count;
    spec.factory = factory;
    spec.family = ir::IrFamily::Qt40;
    spec.fetchCrcAndName = [link](int slot) -> QCoro::Task<std::optional<IrSlotListEntry>> {
        // Runs on copies in its own frame: the closure may be gone after the first suspension.
        return [](auto link, int slot) -> QCoro::Task<std::optional<IrSlotListEntry>> {
            auto reading = ir::readIrCrcAndName(*link, slot);
            auto record = co_await reading;
            // An unanswered slot is passed on as nullopt, which keeps it apart from a slot that
            // answered with an empty name.
            if (!record) co_return std::optional<IrSlotListEntry>();
            IrSlotListEntry e;
            e.slot = slot;
            e.crc = quint32(record->crc.value());
            // The name is kept as the raw field the device sent; turning it into text is left to
            // whoever shows it.
            e.nameBlock = record->name.data();
            co_return e;
        }(link, slot);
    };
    spec.fetchSamples = [link](int slot) -> QCoro::Task<ir::IrSamplesRead> {
        // Runs on copies in its own frame: the closure may be gone after the first suspension.
        return [](auto link, int slot) -> QCoro::Task<ir::IrSamplesRead> {
            const ir::IrProgress noProgress;
            auto reading = ir::readIrSamples(*link, ir::IrFamily::Qt40, slot, noProgress);
            co_return co_await reading;
        }(link, slot);
    };
    // Takes the model's address and not this, and asks it anew on each call, so the reader can
    // notice a connection lost halfway through the range.
    spec.isConnected = [m = &m_model] { return m->isLinkConnected(); };
    spec.bleMidi = m_model.isBleMidiLink();
    spec.cacheDirectory = irCacheDirectory;
    spec.maxUnanswered = kMaxUnansweredReads;
    spec.backOffFirstMs = kBackOffFirstMs;
    spec.backOffMaxMs = kBackOffMaxMs;
    spec.endsAt = endsAt;
    spec.alive = this;
    auto reading = readIrSlotRange(spec);
    co_return co_await reading;
}

// Reads one scene's bytes. Fewer than 6 bytes count as no answer, so callers have a single test
// for failure.
QCoro::Task<std::optional<QByteArray>> Qt40Commands::fetchOneScene(QString name, int command, QByteArray params, int timeout) {
    std::optional<QByteArray> none;
    if (!m_model.link()) co_return none;
    links::TransferOptions o;
    o.params = params;
    o.timeout = timeout;
    o.name = name;
    auto awaited32 = links::requestDeviceBytes(*m_model.link(), command, o);
    const QByteArray bytes = co_await awaited32;
    if (bytes.size() < 6) co_return none;
    co_return bytes;
}

// Reads the three scenes of a stored preset, all or nothing: a group comes back when every scene
// has arrived, otherwise null. If the first pass brings scenes 0 and 2, the second asks for scene
// 1 alone, so one call makes at most six requests.
QCoro::Task<Qt40PresetGroupPtr> Qt40Commands::fetchPresetScenes(int n, int retries, QString suffix) {
    (void)retries;
    const QPointer<QObject> alive(this);
    std::array<std::optional<QByteArray>, 3> scenes;
    for (int pass = 0; pass < 2; ++pass) {
        // A scene that came back whole is kept; the second pass asks only for the ones that did not.
        std::vector<std::pair<int, QCoro::Task<std::optional<QByteArray>>>> tasks;
        for (int s = 0; s < 3; ++s) {
            if (scenes[s]) continue;
            const QString name = QStringLiteral("getOnePreset-%1-%2-%3").arg(s).arg(n).arg(suffix);
            // Each request is counted, including those of the second pass, so repeats also use up
            // the list's read budget.
            m_model.countSceneRead();
            // The number is split at 8 bits here, low byte first: 300 gives 44 and 1. The tempo
            // request in readSceneTempos splits at 7 bits, so the two forms must not be exchanged.
            // Calling the function starts the request, so the scenes missing in this pass are
            // asked for together.
            tasks.emplace_back(s, fetchOneScene(name, Qt40Command::storedPreset, threeBytes(n & 0xFF, (n >> 8) & 0xFF, s), 10000));
        }
        // This loop touches local values only, so the test for a destroyed object can wait until
        // all the answers are in.
        for (auto &[s, task] : tasks) {
            auto r = co_await task;
            if (r) scenes[s] = r;
        }
        if (!alive) co_return Qt40PresetGroupPtr();
        if (scenes[0] && scenes[1] && scenes[2]) co_return presetGroupFromScenes(n, scenes);
    }
    co_return Qt40PresetGroupPtr();
}

// Reads the three scenes the device is playing from now, one after another. Unlike
// fetchPresetScenes it does not repeat a failed scene or give up on it: the group is built from
// whatever arrived, and a caller has to expect missing scenes.
QCoro::Task<Qt40PresetGroupPtr> Qt40Commands::fetchCurrentPresetScenes(QString name, int retries) {
    (void)retries;
    std::array<std::optional<QByteArray>, 3> scenes;
    const QString requestName = name.isEmpty() ? QStringLiteral("getCurrentPresetInit") : name;
    for (int s = 0; s < 3; ++s) {
        auto read = fetchOneScene(requestName, Qt40Command::currentPreset, threeBytes(0, 0, s), 3000);
        scenes[s] = co_await read;
    }
    co_return presetGroupFromScenes(0, scenes);
}

// Reads scenes of the preset being played and, with merge, lays one of them over the shown group.
// No scene reads all three, onlyRequested reads just the given one, and a scene without
// onlyRequested reads the current one. setChainIndex uses the last form with the current scene:
// with scene 1 current, just j = 1 is read and merged.
QCoro::Task<Qt40PresetGroupPtr> Qt40Commands::refreshCurrentPreset(bool option, bool onlyRequested, bool merge,
                                                                      std::optional<int> scene) {
    (void)option;
    const QPointer<QObject> alive(this);
    std::array<std::optional<QByteArray>, 3> scenes;
    const int currentScene = m_model.hasDeviceState() ? int(m_model.deviceState()->scene.value()) : 0;
    for (int j = 0; j < 3; ++j) {
        if (onlyRequested && scene != j) continue;
        if (!onlyRequested && scene && j != currentScene) continue;
        const QString name = scene ? QStringLiteral("getCurrentPreset_sence_%1").arg(*scene) : QStringLiteral("getCurrentPreset");
        auto awaited33 = fetchOneScene(name, Qt40Command::currentPreset, threeBytes(0, 0, j), 3000);
        scenes[j] = co_await awaited33;
        if (!alive) co_return Qt40PresetGroupPtr();
    }
    auto reading = presetGroupFromScenes(0, scenes);
    if (merge && m_model.currentGroup()) {
        // Merging works on a copy that is applied when complete, so the page does not show a group
        // that is half changed.
        auto copy = copyPresetGroup(*m_model.currentGroup());
        const int place = scene.value_or(currentScene);
        // A scene that did not come back leaves the copy's own scene in place.
        if (place >= 0 && place <= 2 && reading->scenes[place]) copy->scenes[place] = catalog::copyPresetStruct(*reading->scenes[place]);
        m_model.applyPresetGroup(copy);
        m_model.refreshPresetEditFlags(StatePart::Preset);
    }
    co_return reading;
}

// Puts the tempo read off until the preset has stood still for 160 ms. Each call cancels the one
// before, so stepping quickly through presets 4, 5 and 6 starts a single read, for 6.
void Qt40Commands::restartExtrasTimer(int m) {
    m_extrasTimer.cancel();
    const QPointer<QObject> alive(this);
    m_extrasTimer = engine::timers().singleShot(160, this, [this, alive, m] {
        // The preset can also change by a route that does not restart this timer, so the number is
        // compared again when it fires.
        if (!alive || m_model.presetNumber14() != m) return;
        // Not awaited on purpose: a QCoro task runs on after its handle is dropped, and it makes
        // its own tests for a changed preset and a destroyed object.
        loadPresetSceneExtras(m);
    });
}

// Switches to preset n: store the number, prepare a copy of the stored group with its tempo, show
// it, send the selection, then read the scene tempos at once or by the timer. If n is already
// current all of that is skipped and just a requested reload runs. Pass send as false when the
// device is already on the preset or must not be moved.
QCoro::Task<void> Qt40Commands::setPresetIndex(int n, bool send, bool reload, bool awaitExtras) {
    const QPointer<QObject> alive(this);
    bool runReload = reload;
    if (m_model.presetNumber14() != n) {
        try {
            // Stored first, because the tempo step and the later reads compare their preset with
            // the model's current number.
            m_model.storePresetNumber(n);
            Qt40PresetGroupPtr record;
            // A copy, so that the tempo written below and later edits do not reach the stored
            // list. It stays null when the preset has not been read yet, and the reload at the end
            // then fills the page.
            if (const auto *stored = m_model.presetAtNumber14(n)) record = copyPresetGroup(*stored);
            const int scene = int(m_model.deviceState()->scene.value());
            // A global tempo takes the place of the scene's own. The scene's tempo is looked at
            // only when there is no global one and the record holds that scene.
            std::optional<TempoTriple> triple = m_model.globalTempo();
            if (!triple && record && scene >= 0 && scene <= 2 && record->scenes[scene]) {
                const auto &copy = *record->scenes[scene];
                triple = TempoTriple{int(copy.tempoHigh.value()), int(copy.tempoLow.value()), int(copy.tempoOption.value())};
            }
            if (triple) {
                BpmOptions o;
                // Storing a tempo as part of a preset change must not write it to the device; the
                // record passed along receives it before the group is shown.
                o.send = false;
                o.triple = triple;
                o.record = record;
                auto awaited34 = setPresetBpm(triple->option, o);
                co_await awaited34;
                if (!alive) co_return;
            }
            m_model.applyPresetGroup(record);
            m_model.refreshPresetEditFlags(StatePart::Preset);
            const int m = n;
            if (send) {
                // Three presets make a bank, both counted from 0: preset 14 goes out as bank 4 and
                // place 2. The device needs both halves to know the preset.
                sendControlChange(Qt40Cc::presetBank, n / 3);
                sendControlChange(Qt40Cc::presetInBank, n % 3);
                // After the device was told to switch, reloadPreset gets a chance to run; it
                // returns quickly when the preset is already in the list.
                runReload = true;
            }
            if (awaitExtras) {
                co_await engine::timers().sleep(160, this);
                // After a send the tempos go into a fresh copy of the current group, otherwise
                // into the record shown a moment ago. The wait gives the same 160 ms of rest as
                // the timer path.
                auto awaited35 = loadPresetSceneExtras(m, send ? nullptr : record);
                co_await awaited35;
                if (!alive) co_return;
            } else {
                restartExtrasTimer(m);
            }
        } catch (const std::exception &e) {
            logLine("setPresetIndex error ", errorText(e));
        }
    }
    // Outside the test for a new number, so a reload that was asked for also runs when n is
    // already current or when the switch above threw.
    if (runReload) {
        auto reloading = reloadPreset(n, false, true);
        co_await reloading;
    }
}

// Reads a preset the list does not hold yet, or any preset with force. The device first gets time
// to finish switching; then the stored scenes go to the list, the playing scenes go to the page,
// and the block and scene are selected again without sending. The loading overlay has its own tag,
// so that other overlays are not closed with it.
QCoro::Task<void> Qt40Commands::reloadPreset(int n, bool force, bool applyWhenCurrent) {
    const QPointer<QObject> alive(this);
    const QString tag = QStringLiteral("loading3");
    const auto current = m_model.presetNumber14();
    // The current preset is in the list already, so there is nothing to read. The overlay is still
    // dismissed, since an earlier call may have left it showing.
    if (current && m_model.presetAtNumber14(*current) && !force) {
        uiPort().dismissLoading(tag);
        co_return;
    }
    co_await engine::timers().sleep(1000, this);
    uiPort().showLoading(tag);
    m_model.storeBusy(true);
    try {
        // With the wait before the overlay, about four seconds pass before the first request goes
        // out.
        co_await engine::timers().sleep(3000, this);
        auto awaited36 = fetchPresetToStore(n, applyWhenCurrent);
        co_await awaited36;
        if (!alive) co_return;
        const QString name = QStringLiteral("setPresetIndex_getCurrentPresetInit");
        // The device's playing copy can differ from the stored preset that was just read, so the
        // page is filled from this second read.
        auto awaited37 = fetchCurrentPresetScenes(name, 7);
        auto group = co_await awaited37;
        if (!alive) co_return;
        m_model.applyPresetGroup(group);
        if (m_model.hasDeviceState()) selectChainItem(int(m_model.deviceState()->blockSlot.value()), false);
        selectScene(m_model.hasDeviceState() ? int(m_model.deviceState()->scene.value()) : 0, false);
        m_model.bumpPageRevision();
    } catch (const std::exception &e) {
        logLine("setPresetIndex error ", errorText(e));
    }
    m_model.storeBusy(false);
    // The overlay stays while the busy counter is above zero, so that a reload that ends early
    // does not close it for another one still running.
    if (m_model.busyCounter() == 0) uiPort().dismissLoading(tag);
}

// Reads a stored preset into the list and shows it when it is still the current one. A failed read
// leaves the list entry as it was; the marks are refreshed in both cases.
QCoro::Task<void> Qt40Commands::fetchPresetToStore(int n, bool applyWhenCurrent) {
    const QPointer<QObject> alive(this);
    auto awaited38 = fetchPresetScenes(n, 6);
    auto record = co_await awaited38;
    if (!alive) co_return;
    if (record) {
        m_model.storePreset(n, record);
        // The current number is compared after the read, as the user may have moved on by then.
        // The page gets a copy of its own, apart from the list's.
        if (m_model.presetNumber14() == n && applyWhenCurrent) m_model.applyPresetGroup(copyPresetGroup(*record));
    }
    m_model.refreshPresetEditFlags(StatePart::Preset);
}

// Sends one picture as a packaged transfer. An empty frame or a missing link gives false without
// calling onProgress; otherwise the result is that of the transfer.
QCoro::Task<bool> Qt40Commands::sendDisplayPicture(QByteArray frame, std::function<void(int, int)> onProgress) {
    if (!m_model.link() || frame.isEmpty()) co_return false;
    links::TransferOptions o;
    o.timeout = kDisplayPictureTimeoutMs;
    o.onProgress = std::move(onProgress);
    auto sending = links::sendPackagedData(*m_model.link(), Qt40Command::displayPicture, frame, o);
    co_return co_await sending;
}

// Changes one global setting. A call with selectOnly sends the address; a call without it sends
// the value alone, so the select for the same option and index has to come first. The settings
// part is notified on both paths, also when nothing is sent.
void Qt40Commands::sendGlobalSettingsCc(int itemIndex, GlobalSetting option, int value, bool selectOnly, bool send) {
    const auto offset = m_model.globalSettingOffset(option, itemIndex);
    // A setting without a place in the settings record is not mirrored, but its messages still go
    // out.
    auto mirror = [&] {
        if (offset) m_model.storeSettingsByte(offset->first, offset->second, value);
    };
    // The address and the value travel as a pair: the select queues the address as an item named after it,
    // and the value joins that item while it still waits last in the queue, so the pair goes out as one.
    // A further change of the same setting made while its pair waits replaces the pair's value (a slider
    // drag sends where it ended, not one pair per step), and its select is not queued again. Anything
    // queued in between ends the run: a value never moves before its address or onto another address. A
    // value whose address is already on the wire goes out on its own, as before.
    const int address = m_model.globalSettingAddress(option, itemIndex);
    const QString pairName = QStringLiteral("cc_%1_%2_%3").arg(kChannel).arg(Qt40Cc::settingsAddress).arg(address);
    auto waitingPair = [this, &pairName]() -> links::SendItemPtr {
        if (!m_model.link()) return nullptr;
        const links::SendItemPtr last = m_model.link()->queue().lastItem();
        // Only an item that is last in the queue, has this address in its name and is not yet
        // waiting for its check can still be changed. Anything else counts as no waiting pair.
        return last && last->name == pairName && !last->checking ? last : nullptr;
    };
    auto sendHalf = [this, &pairName, &waitingPair](int cc, int v) {
        if (!m_model.link()) return;
        if (cc == Qt40Cc::settingsValue) {
            if (const auto pair = waitingPair()) {
                QByteArray packet;
                // 0xB0 is the MIDI control change status and its low four bits are the channel.
                // Controller and value are cut to 7 bits, as MIDI data bytes must be.
                packet.append(char(0xB0 | (kChannel & 0x0F)));
                packet.append(char(cc & 0x7F));
                packet.append(char(v & 0x7F));
                // Packet 0 is the address and packet 1 the value. While a pair waits, values 30,
                // 31 and 32 leave two packets with 32 in the second, so the drag sends where it
                // ended.
                if (pair->packets.size() < 2) pair->packets.append(packet);
                else pair->packets[1] = packet;
                return;
            }
            sendControlChange(cc, v, false);
            return;
        }
        // The address is already waiting in the queue, and the next value joins that item.
        if (waitingPair()) return;
        m_model.link()->sendControlChangeOnChannel(cc, v, kCcTimeoutMs, kChannel, 5, false, pairName);
    };
    // A select can also show its value at once, but only for the options the model names. No value
    // is sent on this path.
    if (selectOnly) {
        if (m_model.globalSettingSelectMirrors(option)) mirror();
        sendHalf(Qt40Cc::settingsAddress, address);
        m_model.notifyPart(StatePart::Settings);
        return;
    }
    if (option == G::switchE6) {
        // The held byte has to be read before mirror() overwrites it. A real change of this
        // setting drops the pending record, while setting the same value again keeps it. The
        // comparison uses the 7-bit form, which is what the device receives.
        if (const auto held = m_model.globalSettingByte(option, itemIndex); held && *held != (value & 0x7F))
            setPendingRecord(std::nullopt);
        mirror();
        m_model.showPresetTempoQt40();
    } else {
        mirror();
    }
    // The value is cut to 7 bits to fit a MIDI data byte.
    if (send) sendHalf(Qt40Cc::settingsValue, value & 0x7F);
    m_model.notifyPart(StatePart::Settings);
}

// Writes one parameter of a block, by default of the selected one. The order matters when sending:
// the parameter message does not name a block, so the right block has to be selected before it.
// With send as false the model alone changes and the device's selection is left alone.
void Qt40Commands::setBlockParam(int n, int value, std::optional<int> slot, bool send) {
    if (!slot && m_model.hasDeviceState()) slot = int(m_model.deviceState()->blockSlot.value());
    if (!slot || !m_model.currentBankPreset() || *slot < 0 || *slot >= catalog::kQt40BlockCount) return;
    if (send) selectBlockFor(*slot);
    m_model.storeBlockParam(*slot, n, value);
    if (send) sendControlChange(Qt40Cc::blockParam(n), value);
}

// Changes the selected block's model in the model only. setSelectedBlockModel adds the range
// checks, the page update and the message to the device.
void Qt40Commands::setCurrentBlockModel(int model) {
    const auto *p = m_model.currentBankPreset();
    if (!m_model.hasDeviceState() || !p) return;
    const int slot = int(m_model.deviceState()->blockSlot.value());
    if (quint8(catalog::presetBlockBytes(*p, slot)[Qt40BlockByte::model]) == model) return;
    m_model.storeBlockModel(slot, model);
}

// The user's choice of a model for the selected block. Numbers outside 0 to 127 are refused, since
// the model travels in one MIDI data byte. Choosing the model the block already has ends the call
// without sending.
void Qt40Commands::setSelectedBlockModel(int model) {
    const auto *p = m_model.currentBankPreset();
    if (!p || !m_model.hasDeviceState() || model < 0 || model > 127) return;
    const int slot = int(m_model.deviceState()->blockSlot.value());
    if (slot < 0 || slot >= catalog::kQt40BlockCount) return;
    if (quint8(catalog::presetBlockBytes(*p, slot)[Qt40BlockByte::model]) == model) return;
    setCurrentBlockModel(model);
    // A cabinet block made mono has only the first side to edit.
    if (m_model.cabByteQt40(Qt40CabByte::stereo) == 0) m_model.storeIrSide(0, false);
    // The page's selected model follows the new byte.
    selectChainItem(slot, false, {}, true);
    // Sent without a block select before it: the message goes to the block that the device state
    // names as selected.
    sendControlChange(Qt40Cc::blockModel, model, false);
}

// Asks the device to reset the selected block. The slot number travels in the message itself, so
// no select is needed, and nothing in the model changes here.
void Qt40Commands::resetSelectedBlock() {
    uiPort().showLoading();
    try {
        if (m_model.hasDeviceState()) sendControlChange(Qt40Cc::resetBlock, int(m_model.deviceState()->blockSlot.value()), false);
    } catch (const std::exception &e) {
        logLine("resetEffectValue error ", errorText(e));
    }
    uiPort().dismissLoading();
}

// Puts a copied block into a slot of the current scene. nullopt means that nothing can be said
// about the device: bad arguments, no free instance, an error, or this object gone. true and false
// are the device's answer to the write.
QCoro::Task<std::optional<bool>> Qt40Commands::pasteBlock(int slot, Qt40BlockType type, QByteArray bytes, int model, bool on) {
    // The edit is made on a copy, so the page keeps the old block until sendEditedGroup has the
    // device's answer.
    auto group = presetGroupToEdit();
    auto *p = editedScene(group);
    if (!p || slot < 0 || slot >= catalog::kQt40BlockCount || bytes.size() < catalog::kQt40BlockSize) co_return std::nullopt;
    try {
        // Blocks of one type are told apart by their instance number. The pasted block needs a
        // free one, or the chain would hold two blocks with the same code.
        const int instance = m_model.nextFreeBlockInstance(type);
        if (instance < 0) co_return std::nullopt;
        // Bytes beyond the block's size would run into the next block; shorter input was refused
        // above.
        bytes = bytes.left(catalog::kQt40BlockSize);
        // The device's own on/off bytes, so the chain reads the pasted block back in the place's state.
        bytes[Qt40BlockByte::onOff] = char(catalog::qt40BlockOnOffByte(on));
        // The type code fills the low five bits and the instance the three above: a code of 3 with
        // instance 2 gives 3 | 64 = 67.
        bytes[Qt40BlockByte::typeCode] = char(catalog::qt40BlockCode(type) | (instance << 5));
        bytes[Qt40BlockByte::model] = char(model);
        catalog::setPresetBlockBytes(*p, slot, bytes);
        const QPointer<QObject> alive(this);
        auto sending = sendEditedGroup(group, Qt40Command::currentPreset, QStringLiteral("Pasting the block"), QStringLiteral("the block it had"));
        const bool sent = co_await sending;
        if (!alive) co_return std::nullopt;
        m_model.bumpChainRevision();
        // Selected again with changed set, because the slot number may be the same while the block
        // in it is a new one.
        if (m_model.hasDeviceState()) selectChainItem(int(m_model.deviceState()->blockSlot.value()), false, {}, true);
        co_return sent;
    } catch (const std::exception &e) {
        logLine("pasteEffect error: ", errorText(e));
        co_return std::nullopt;
    }
}

bool Qt40Commands::storePresetLevel(int level) { return m_model.storePresetLevel(level); }

void Qt40Commands::sendPresetLevel(int level) { sendControlChange(Qt40Cc::presetLevel, level, false); }

// Maps -12 to +12 dB onto the device's 0 to 100, rounding down: 0 dB gives 50 and 3 dB gives 62.5,
// sent as 62. The text shows whole decibels cut toward zero, so 3.7 reads as 3. The level is sent
// when the model reports that it stored it.
void Qt40Commands::setPresetLevelDb(double dB) {
    dB = std::clamp(dB, -12.0, 12.0);
    const int level = int(std::floor((dB + 12) / 24 * 100));
    if (m_model.storePresetLevel(level, presetLevelDbText(int(dB)))) sendPresetLevel(level);
}

// Switches a block on for state 1 and off for any other number. A block that is already in the
// wanted state is left alone and nothing is sent, which also ends the echo when the device reports
// its own switch.
void Qt40Commands::setBlockEnabled(int state, std::optional<int> slot, bool send) {
    if (!slot && m_model.hasDeviceState()) slot = int(m_model.deviceState()->blockSlot.value());
    const auto *p = m_model.currentBankPreset();
    if (!slot || !p || *slot < 0 || *slot >= catalog::kQt40BlockCount) return;
    const bool wanted = state == 1;
    if (wanted == catalog::qt40BlockIsOn(quint8(catalog::presetBlockBytes(*p, *slot)[0]))) return;
    m_model.storeBlockOnOff(*slot, wanted);
    if (send) {
        // The on/off message acts on the selected block, so the select goes first. It is sent each
        // time here, without the age test of selectBlockFor.
        selectBlockSlot(*slot);
        sendControlChange(Qt40Cc::blockOnOff, wanted ? 1 : 0);
    }
}

// Changes the layout of the chain. The device rearranges the preset itself, so after a pause the
// current scene is read back and merged into the shown group. A layout that the model does not
// accept ends the call before anything is sent.
QCoro::Task<void> Qt40Commands::setChainIndex(int layout) {
    const QPointer<QObject> alive(this);
    if (!m_model.storeChainLayout(layout)) co_return;
    sendControlChange(Qt40Cc::chainLayout, layout, false);
    uiPort().showLoading();
    // Gives the device a second to rebuild the chain; a read made earlier could still return the
    // old arrangement.
    co_await engine::timers().sleep(1000, this);
    const int scene = m_model.hasDeviceState() ? int(m_model.deviceState()->scene.value()) : 0;
    auto reading = refreshCurrentPreset(true, false, true, scene);
    co_await reading;
    if (!alive) co_return;
    if (m_model.hasDeviceState()) selectChainItem(int(m_model.deviceState()->blockSlot.value()), false);
    uiPort().dismissLoading();
    if (!m_model.isBleMidiLink()) sendControlChange(Qt40Cc::chainLayout, layout, false);
}

// Builds a new block from the default values of the chosen effect and writes it into a slot. True
// means that the device took it. False covers bad arguments, no free instance, missing defaults,
// an error and a refused write.
QCoro::Task<bool> Qt40Commands::onAddEffect(int slot, Qt40BlockType type, std::optional<Qt40BlockType> itemType,
                                             std::optional<int> itemInstance, int effectIndex) {
    const QPointer<QObject> alive(this);
    auto group = presetGroupToEdit();
    auto *p = editedScene(group);
    if (!p || !m_model.hasDeviceState() || slot < 0 || slot >= catalog::kQt40BlockCount) co_return false;
    try {
        QByteArray record;
        // A bp block carries no instance in its second byte and may lack default values; the rest
        // of its record is then filled with zeros. Other types need defaults and are refused
        // without them.
        if (type == Qt40BlockType::bp) {
            record.append(char(2)).append(char(0)).append(char(effectIndex));
            const auto defaults = catalog::zyvoEffectDefaultValue(Qt40BlockType::bp, effectIndex);
            if (defaults)
                for (int i = 1; i < defaults->size(); ++i) record.append(char(defaults->at(i)));
        } else {
            // Replacing a block by another of the same type keeps its instance number. A new type
            // takes the next free one, and a negative number means that none is left.
            const int instance = (itemType == type && itemInstance) ? *itemInstance : m_model.nextFreeBlockInstance(type);
            if (instance < 0) co_return false;
            const auto defaults = catalog::zyvoEffectDefaultValue(type, effectIndex);
            if (!defaults) co_return false;
            record.append(char(catalog::kQt40BlockOnByte));
            record.append(char(catalog::qt40BlockCode(type) | (instance << 5)));
            record.append(char(effectIndex));
            // Element 0 of the defaults is left out; the parameters start at element 1 and follow
            // the three head bytes.
            for (int i = 1; i < defaults->size(); ++i) record.append(char(defaults->at(i)));
        }
        // Pads with zeros or cuts, so the record has exactly one block's size and overwrites every
        // byte of the old block.
        record = record.leftJustified(catalog::kQt40BlockSize, '\0', true);
        catalog::setPresetBlockBytes(*p, slot, record);
        // A wah block also uses the first three of the preset's extra bytes, and the second of
        // them repeats the effect's number. They must change together with the block.
        if (type == Qt40BlockType::wah) {
            p->extraBytes.setByteAt(0, 10);
            p->extraBytes.setByteAt(1, quint8(effectIndex));
            p->extraBytes.setByteAt(2, 0);
        }
        // The slot is passed on so that the model learns which block is new when it takes the
        // group.
        auto sending = sendEditedGroup(group, Qt40Command::currentPreset, QStringLiteral("Changing the block"),
                                       QStringLiteral("the block it had"), slot);
        const bool sent = co_await sending;
        if (!alive) co_return false;
        selectChainItem(int(m_model.deviceState()->blockSlot.value()), false, {}, true);
        co_return sent;
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("onAddEffect error: ") + QString::fromUtf8(e.what()));
        co_return false;
    }
}

// The bytes of one scene in the form the connected device accepts: the full record from firmware
// 1.1.1 on, the first 342 bytes before that.
QByteArray Qt40Commands::presetCopyBytes(const catalog::Qt40PresetRecord &copy) const {
    const QByteArray bytes = copy.toBytes();
    return m_model.firmwareAtLeast(QStringLiteral("1.1.1")) ? bytes : bytes.left(342);
}

// The same cut for a firmware version given by the caller. An unknown version gets the full
// record.
QByteArray Qt40Commands::presetCopyBytesFor(const catalog::Qt40PresetRecord &copy, const std::optional<QString> &firmware) {
    const QByteArray bytes = copy.toBytes();
    if (!firmware || frame::versionAtLeast(*firmware, QStringLiteral("1.1.1"))) return bytes;
    return bytes.left(342);
}

// Writes one scene as a packaged transfer. The parameters are the preset number, low byte first,
// and the scene: preset 300, scene 2 goes out as 44, 1, 2.
QCoro::Task<bool> Qt40Commands::writePresetCopy(QByteArray bytes, int command, int presetNumber, int scene) {
    if (!m_model.link()) co_return false;
    QByteArray params;
    params.append(char(presetNumber & 0xFF));
    params.append(char((presetNumber >> 8) & 0xFF));
    params.append(char(scene));
    links::TransferOptions o;
    o.params = params;
    auto sending = links::sendPackagedData(*m_model.link(), command, bytes, o);
    co_return co_await sending;
}

// Writes either one scene or all the scenes a group has. With a scene number, ready-made bytes may
// be passed in data and the group may then lack that scene. Without one, data is not used and
// missing scenes are skipped. A null group gives false.
QCoro::Task<bool> Qt40Commands::writePresetCopies(Qt40PresetGroupPtr group, int presetNumber, std::optional<QByteArray> data,
                                                    std::optional<int> scene, int command) {
    const QPointer<QObject> alive(this);
    if (!group) co_return false;
    if (scene) {
        if (*scene < 0 || *scene > 2 || (!data && !group->scenes[*scene])) co_return false;
        const QByteArray bytes = data ? *data : presetCopyBytes(*group->scenes[*scene]);
        auto writing = writePresetCopy(bytes, command, presetNumber, *scene);
        co_return co_await writing;
    }
    bool ok = false;
    // Each transfer is awaited before the next one starts, so that two whole-scene writes do not
    // mix on the link.
    for (int s = 0; s < 3; ++s) {
        if (!group->scenes[s]) continue;
        auto writing = writePresetCopy(presetCopyBytes(*group->scenes[s]), command, presetNumber, s);
        ok = co_await writing;
        if (!alive) co_return false;
    }
    co_return ok;
}

// Writes the current scene of the shown preset to the device, using the given command. The other
// two scenes are not sent.
QCoro::Task<bool> Qt40Commands::sendPresetGroupToDevice(int command) {
    const auto n = m_model.presetNumber14();
    const auto *group = m_model.currentGroup();
    if (!n || !group) co_return false;
    uiPort().showLoading();
    const int scene = m_model.hasDeviceState() ? int(m_model.deviceState()->scene.value()) : 0;
    auto writing = writePresetCopies(copyPresetGroup(*group), *n, std::nullopt, scene, command);
    const bool ok = co_await writing;
    uiPort().dismissLoading();
    co_return ok;
}

// The group an edit starts from, as a copy the caller may change freely. If a write of the same
// preset is still on its way, its group is used: a block pasted and then moved before the device
// answers is moved together with the paste. Null means that no preset is shown.
Qt40PresetGroupPtr Qt40Commands::presetGroupToEdit() const {
    if (m_groupOnItsWay && m_groupOnItsWay->number == m_model.presetNumber14()) return copyPresetGroup(*m_groupOnItsWay->group);
    const auto *group = m_model.currentGroup();
    return group ? copyPresetGroup(*group) : nullptr;
}

// The record of the current scene inside the given group. The pointer belongs to the group and is
// valid only while the group is kept. Without a device state the scene is -1, which gives null
// like any other scene out of range.
catalog::Qt40PresetRecord *Qt40Commands::editedScene(const Qt40PresetGroupPtr &group) const {
    const int scene = m_model.hasDeviceState() ? int(m_model.deviceState()->scene.value()) : -1;
    if (!group || scene < 0 || scene > 2) return nullptr;
    return group->scenes[scene].get();
}

// Sends an edited group and lets the model take it after the device has. Edits queue up on a lock,
// and each starts from the newest group on its way. The texts what and kept are used for the
// message after a refusal.
QCoro::Task<bool> Qt40Commands::sendEditedGroup(Qt40PresetGroupPtr group, int command, QString what, QString kept,
                                                std::optional<int> newBlockSlot) {
    // The number is fixed before the waits, so the group goes to the preset it was made from even
    // if the user moves on.
    const auto n = m_model.presetNumber14();
    if (!n || !group) co_return false;
    const QPointer<QObject> alive(this);
    // A further edit made before the device answers starts from this group, so it keeps this one's change.
    m_groupOnItsWay = GroupOnItsWay{*n, group, m_groupOnItsWay ? m_groupOnItsWay->writes + 1 : 1};
    // One whole-preset write at a time: two transfers interleaved on the link would both be refused.
    if (!co_await m_presetWrites.lock() || !alive) co_return false;
    uiPort().showLoading();
    const int scene = m_model.hasDeviceState() ? int(m_model.deviceState()->scene.value()) : 0;
    auto writing = writePresetCopies(group, *n, std::nullopt, scene, command);
    const bool ok = co_await writing;
    if (!alive) co_return false;
    // Released before the result is handled, so that the next waiting edit can start its transfer.
    m_presetWrites.unlock();
    uiPort().dismissLoading();
    // Counts the writes that are still open. With two edits under way the count goes from 2 to 1
    // after the first, and the group stays as the base for further edits; at 0 it is dropped and
    // edits start from the model again.
    if (m_groupOnItsWay && --m_groupOnItsWay->writes == 0) m_groupOnItsWay.reset();
    // The model takes the group once the device has it; a refusal leaves what the device holds.
    if (ok && m_model.presetNumber14() == n) m_model.storeEditedGroup(copyPresetGroup(*group), newBlockSlot);
    if (!ok) uiPort().showToast(writeFailedText(what, kept));
    co_return ok;
}

// Puts the blocks of the current scene into a new order. Each wanted item is found among the old
// blocks by its type and instance, and its bytes are copied to the new place. Afterwards the
// selection follows the block the user had selected, not its old slot number.
QCoro::Task<bool> Qt40Commands::reorderChainBlocks(QList<catalog::ChainBlockItem> newOrder, std::optional<int> slotForEmpty) {
    const QPointer<QObject> alive(this);
    auto group = presetGroupToEdit();
    auto *p = editedScene(group);
    if (!p || !m_model.hasDeviceState()) co_return false;
    // All moves read from this snapshot. Reading from the record being written would lose blocks:
    // swapping slots 0 and 1 would copy slot 1 over slot 0 and then back onto itself.
    const QByteArray old = p->blocks.data();
    for (int j = 0; j < newOrder.size() && j < catalog::kQt40BlockCount; ++j) {
        // The same packing as in a block's second byte, type code low and instance in the top
        // three bits; an item without an instance counts as instance 0.
        const int wanted = catalog::qt40BlockCode(newOrder[j].type) | (newOrder[j].instance.value_or(0) << 5);
        std::optional<int> match;
        for (int k = 0; k < catalog::kQt40BlockCount; ++k) {
            // The search runs on after a hit, so the last of several equal codes is used. An item
            // with no match leaves the bytes of its place as they are.
            if (quint8(old[k * catalog::kQt40BlockSize + 1]) == wanted) match = k;
        }
        if (match) catalog::setPresetBlockBytes(*p, j, old.mid(*match * catalog::kQt40BlockSize, catalog::kQt40BlockSize));
    }
    const auto &chain = m_model.chain();
    const auto selectedSlot = m_model.selectedItemSlot();
    // Taken by value before the write, because the chain this refers to can be rebuilt while the
    // device answers.
    const auto selected = selectedSlot && *selectedSlot < chain.size() ? std::optional<catalog::ChainBlockItem>(chain[*selectedSlot])
                                                                        : std::nullopt;
    auto sending = sendEditedGroup(group, Qt40Command::reorderedPreset, QStringLiteral("Moving the block"),
                                   QStringLiteral("the chain as it was"));
    const bool sent = co_await sending;
    if (!alive) co_return false;
    m_model.bumpChainRevision();
    if (!selected) {
        selectChainItem(int(m_model.deviceState()->blockSlot.value()), false);
        co_return sent;
    }
    // Looks for the selected block's new place by type and instance. For a bp item, the slot given
    // by the caller is selected first, and an item that matches exactly can still replace it.
    for (int j = 0; j < m_model.chain().size(); ++j) {
        if (selected->type == Qt40BlockType::bp && slotForEmpty) selectChainItem(*slotForEmpty, false, {}, true);
        if (m_model.chain()[j].type == selected->type && m_model.chain()[j].instance == selected->instance) {
            selectChainItem(j, false, {}, true);
            break;
        }
    }
    co_return sent;
}

// Stores all the fields given but sends one. The list runs field1, field4, field6, field2 and
// later ones overwrite earlier ones, so f1 and f2 given together send field2. A missing index ends
// the call before anything is stored.
void Qt40Commands::setLooperParams(std::optional<int> index, std::optional<int> f1, std::optional<int> f2,
                                     std::optional<int> f4, std::optional<int> f6, bool send) {
    if (!index) return;
    m_model.storeLooperFields(f1, f2, f4, f6);
    // The fields go to the model first; without a looper state afterwards there is nothing to
    // send.
    if (!m_model.loopState()) return;
    // The last field given is the one that goes out.
    int code = *index;
    std::optional<int> value;
    for (const auto &[field, v] : {std::pair{Qt40LooperCode::field1, f1}, std::pair{Qt40LooperCode::field4, f4},
                                   std::pair{Qt40LooperCode::field6, f6}, std::pair{Qt40LooperCode::field2, f2}}) {
        if (!v) continue;
        code = field;
        value = v;
    }
    if (send && value) {
        // The code names the field and the value follows, so the order of these two must be kept.
        sendControlChange(Qt40Cc::looperCode, code, false);
        sendControlChange(Qt40Cc::looperValue, *value, false);
    }
}

// Sets the looper's state number in the model, on the device, or both, as store and send say.
// sendValue lets the device get another number than the one stored; without it both get state.
void Qt40Commands::setLooperStateValue(int state, bool send, bool store, std::optional<int> sendValue, bool showLoading) {
    if (showLoading) uiPort().showLoadingWithMinimum(1000);
    if (store) m_model.storeLooperStateNumber(state);
    if (send) {
        // This code tells the device that the next value is the state and not one of the fields of
        // setLooperParams.
        sendControlChange(Qt40Cc::looperCode, Qt40Cc::looperStateCode, false);
        sendControlChange(Qt40Cc::looperValue, sendValue.value_or(state), false);
    }
    if (showLoading) uiPort().dismissLoading();
    m_model.notifyPart(StatePart::LooperTuner);
}

// Stores up to five tuner fields and sends at most one. f1 has no code here, so it is stored
// without being sent. Without settings the call ends with false, and any open loading overlay is
// closed.
QCoro::Task<bool> Qt40Commands::setTunerParams2(TunerFields f, bool showLoading, bool send) {
    const QPointer<QObject> alive(this);
    if (!m_model.settings()) {
        uiPort().dismissLoading();
        co_return false;
    }
    const bool shown = showLoading && send;
    if (shown) uiPort().showLoading();
    // The last field given is the one that goes out.
    std::optional<std::pair<int, int>> codeValue;
    // Later lines replace earlier ones, so f5 goes before f4, f4 before f3 and f3 before f2. Given
    // f2 and f4, the device receives f4.
    if (f.f2) codeValue = std::make_pair(Qt40TunerCode::field2, *f.f2);
    if (f.f3) codeValue = std::make_pair(Qt40TunerCode::field3, *f.f3);
    if (f.f4) codeValue = std::make_pair(Qt40TunerCode::field4, *f.f4);
    if (f.f5) codeValue = std::make_pair(Qt40TunerCode::field5, *f.f5);
    bool ok = true;
    if (send) {
        // With send set but no field that has a code, or without a link, the result is false; the
        // fields are still stored below.
        if (!codeValue || !m_model.link()) {
            ok = false;
        } else {
            sendControlChange(Qt40Cc::tunerCode, codeValue->first, false);
            // A short gap, so that the device has taken the code before the value that belongs to
            // it arrives.
            co_await engine::timers().sleep(10, this);
            sendControlChange(Qt40Cc::tunerValue, codeValue->second & 0x7F, false);
        }
    }
    m_model.storeTunerFields({f.f1, f.f2, f.f3, f.f4, f.f5});
    if (shown) uiPort().dismissLoading();
    co_return ok;
}

// Sends the preset name in a field of 31 bytes, padded with zeros or cut to that length. Only a
// missing link gives false; true means the request was handed to the link, not that the device
// confirmed it.
QCoro::Task<bool> Qt40Commands::setModuleInfo(QByteArray nameCodes) {
    if (!m_model.link()) co_return false;
    QByteArray payload;
    payload.append(char(24));
    payload.append(nameCodes.leftJustified(31, '\0', true));
    // The unit takes the name without an answer the reply check can match, so waiting for one would only run
    // into its time-outs and re-sends: the request goes out like a control change, and sent counts as done.
    m_model.link()->sendUncheckedRequest(QStringLiteral("setModuleInfo"), Qt40Command::moduleInfo, Qt40Command::write, payload);
    co_return true;
}

// Handles the name typed into the preset's name field. An unchanged name ends quietly with false,
// and a blank one is refused with a message and the old name put back. Otherwise the name is sent
// as typed and then stored in the model.
QCoro::Task<bool> Qt40Commands::submitPresetName(QString entry) {
    const QPointer<QObject> alive(this);
    const auto *p = m_model.currentBankPreset();
    if (!m_model.currentGroup() || !p) co_return false;
    const QString old = codec::bytesToText(p->name.data());
    if (entry == old) co_return false;
    if (entry.trimmed().isEmpty()) {
        uiPort().showToast(l10nText("Name cannot be empty"));
        m_model.showPresetName(old);
        co_return false;
    }
    // Codes beyond the 24-byte field still go to the device (the request carries 31); the field keeps what
    // fits, cut at a character boundary.
    QByteArray codes = entry.toUtf8();
    // Padding with zeros makes sure that a shorter name also clears the end of a longer one.
    if (codes.size() < 24) codes = codes.leftJustified(24, '\0');
    uiPort().showLoading();
    auto request = setModuleInfo(codes);
    const bool ok = co_await request;
    if (!alive) co_return false;
    uiPort().dismissLoading();
    // Nothing went out (no link): the page keeps the name the unit has.
    if (ok) m_model.storePresetName(nameFieldBytes(entry, 24));
    else m_model.showPresetName(old);
    if (!ok) uiPort().showToast(nameNotStoredText(old));
    co_return ok;
}

// Handles the number typed into the tempo field. A blank entry is refused and the old tempo shown
// again. Anything else is brought into the permitted range, so "999" becomes 240 and "abc", read
// as 0, becomes the minimum for this firmware.
QCoro::Task<bool> Qt40Commands::submitTempoFieldQt40(QString entry) {
    const QPointer<QObject> alive(this);
    const auto *p = m_model.currentBankPreset();
    if (!p || !m_model.hasDeviceState()) co_return false;
    const QString old = QString::number(catalog::presetTempo(*p));
    if (entry.trimmed().isEmpty()) {
        uiPort().showToast(l10nText("This field cannot be empty."));
        m_model.showTempo(old);
        co_return false;
    }
    bool parsed = false;
    int value = entry.trimmed().toInt(&parsed);
    if (!parsed) value = 0;
    value = std::clamp(value, links::minimumTempo(m_model.firmwareAtLeast(QStringLiteral("1.1.1"))), 240);
    const QString text = QString::number(value);
    // The entry may have been corrected to the tempo already held. Nothing is sent then, but the
    // field is shown again so that it does not keep the typed text.
    if (text == old) {
        showConfirmedTempo(value);
        co_return true;
    }
    uiPort().showLoading();
    BpmOptions o;
    o.value = value;
    // In link mode 0 the new tempo becomes the global one and in mode 2 it asks for the global one
    // to be cleared; in other modes the global tempo is left alone.
    o.makeGlobal = m_model.linkMode() == 0;
    o.clearGlobal = m_model.linkMode() == 2;
    auto request = setPresetBpm(3, o);
    const bool ok = co_await request;
    if (!alive) co_return false;
    uiPort().dismissLoading();
    // The field shows the tempo the device holds: the new one once it took it, else the old one.
    m_model.showTempo(ok ? text : old);
    co_return ok;
}

namespace {
// The loading overlay of a scene copy: closed however the copy ends, also when it throws or its controller
// goes during one of its waits.
class SceneCopyLoading {
public:
    SceneCopyLoading() { uiPort().showLoading(); }
    ~SceneCopyLoading() { uiPort().dismissLoading(); }
    // A copy would close the overlay a second time when it is destroyed, so there is exactly one
    // object per overlay.
    SceneCopyLoading(const SceneCopyLoading &) = delete;
    SceneCopyLoading &operator=(const SceneCopyLoading &) = delete;
};
} // namespace

// Writes all the scenes of the shown preset to the device. The result is returned in every case,
// and the message appears on success only.
QCoro::Task<bool> Qt40Commands::sendCurrentPresetGroup() {
    const auto n = m_model.presetNumber14();
    if (!n || !m_model.currentGroup()) co_return false;
    bool ok = false;
    {
        // The block ends before the toast, so the overlay is closed by the time the message shows.
        SceneCopyLoading loading;
        auto writing = writePresetCopies(copyPresetGroup(*m_model.currentGroup()), *n);
        ok = co_await writing;
    }
    if (ok) uiPort().showToast(l10nText("Saved"));
    co_return ok;
}

// Copies the current scene over another scene of the same preset, writes the group, and then
// selects the target scene whether or not the write succeeded. The group is an edited copy, so a
// refused write changes nothing in the model.
QCoro::Task<bool> Qt40Commands::copySceneToScene(int target) {
    const QPointer<QObject> alive(this);
    const int scene = m_model.hasDeviceState() ? int(m_model.deviceState()->scene.value()) : 0;
    auto group = presetGroupToEdit();
    if (!group || target < 0 || target > 2 || scene < 0 || scene > 2 || !group->scenes[scene]) co_return false;
    const auto n = m_model.presetNumber14();
    if (!n) co_return false;
    // A full copy, not a shared record: afterwards the two scenes can be edited apart from each
    // other.
    group->scenes[target] = catalog::copyPresetStruct(*group->scenes[scene]);
    bool ok = false;
    {
        SceneCopyLoading loading;
        auto writing = writePresetCopies(group, *n);
        ok = co_await writing;
    }
    if (!alive) co_return false;
    // The copy shows once the device holds it; a refusal leaves the target as it was.
    if (ok) {
        m_model.storeEditedGroup(group);
        uiPort().showToast(l10nText("Saved"));
    } else {
        uiPort().showToast(writeFailedText(QStringLiteral("Copying the scene"), QStringLiteral("the scene it had")));
    }
    selectScene(target);
    co_return ok;
}

// Copies the current scene into a scene of another preset. It takes a snapshot, switches the
// editor to the target, gives the snapshot the target's name, writes that one scene and then
// refreshes the page. The editor stays on the target preset afterwards, also when the write is
// refused.
QCoro::Task<bool> Qt40Commands::copySceneToPreset(int preset, int scene) {
    const QPointer<QObject> alive(this);
    const int current = m_model.hasDeviceState() ? int(m_model.deviceState()->scene.value()) : 0;
    const auto *group = m_model.currentGroup();
    if (!group || scene < 0 || scene > 2 || current < 0 || current > 2 || !group->scenes[current]) co_return false;
    // Taken before setPresetIndex, which replaces the current group; the pointer above must not be
    // used after that call.
    auto snapshot = catalog::copyPresetStruct(*group->scenes[current]);
    SceneCopyLoading loading;
    // Switched in the editor only, with no selection sent. The write below names its preset and
    // scene itself, so it does not depend on what the device is playing.
    auto selecting = setPresetIndex(preset, false);
    co_await selecting;
    if (!alive) co_return false;
    selectScene(scene, false);
    co_await engine::timers().sleep(160, this);
    // The target keeps its own name.
    const catalog::Qt40PresetGroup *target = m_model.presetAtNumber14(preset);
    auto edited = presetGroupToEdit();
    if (target && target->scenes[scene]) snapshot->name.setData(target->scenes[scene]->name.data());
    else if (edited && edited->scenes[scene]) snapshot->name.setData(edited->scenes[scene]->name.data());
    // The bytes have to be made before the next line moves the snapshot into the group and leaves
    // the pointer empty.
    const QByteArray bytes = presetCopyBytes(*snapshot);
    if (edited) edited->scenes[scene] = std::move(snapshot);
    auto writing = writePresetCopies(edited, preset, bytes, scene);
    const bool ok = co_await writing;
    if (!alive) co_return false;
    // The target shows the copy once the device holds it.
    if (ok && edited) {
        // The list gets a copy and the page the group itself, so that later edits on the page do
        // not change the stored preset.
        m_model.storePreset(preset, copyPresetGroup(*edited));
        m_model.storeEditedGroup(edited);
    } else if (!ok) {
        uiPort().showToast(writeFailedText(QStringLiteral("Copying the scene"), QStringLiteral("the scene it had")));
    }
    co_await engine::timers().sleep(160, this);
    m_model.showPresetNumber(preset);
    m_model.rebuildChain();
    if (m_model.hasDeviceState()) selectChainItem(int(m_model.deviceState()->blockSlot.value()), false);
    m_model.refreshPresetEditFlags(StatePart::Preset);
    co_return ok;
}

// Loads the samples behind one IR's curve on demand. True means that the entry has samples, either
// from before or after this read. An empty slot, a missing link and a read already running for the
// slot give false at once.
QCoro::Task<bool> Qt40Commands::requestIrCurveQt40(int slot) {
    const auto *entry = m_model.irSlotListEntry(slot);
    // Two separate cases: no entry for this slot number, and an entry whose slot has not been
    // read.
    if (!entry || !*entry) co_return false;
    if (!(*entry)->samples.empty()) co_return true;
    if (isEmptyIrSlotName(irSlotDisplayName((*entry)->storedName()))) co_return false;
    if (!m_model.link() || m_curveReads.contains(slot)) co_return false;
    // Marks the slot as being read, so that a page which asks again while it redraws does not
    // start a second transfer.
    m_curveReads << slot;
    QPointer<QObject> self(this);
    auto reading = ir::readIrSamples(*m_model.link(), ir::IrFamily::Qt40, slot, ir::IrProgress{});
    const ir::IrSamplesRead read = co_await reading;
    if (!self) co_return false;
    // Removed before the result is looked at, so that a failed read can be tried again.
    m_curveReads.removeAll(slot);
    // The lists may have been read again meanwhile: stored into whatever entry the slot has now.
    if (!read.success || read.samples.empty()) co_return false;
    co_return m_model.storeIrCurve(slot, {read.samples.begin(), read.samples.end()});
}

// Switches the cabinet block between mono and stereo. False means that there is no cabinet block
// or no current preset. The block is selected first, since the change goes to whichever block the
// device has selected.
bool Qt40Commands::setCabStereo(int value) {
    const auto cab = m_model.findCabBlockIndex();
    if (!cab || !m_model.currentBankPreset()) return false;
    selectBlockSlot(*cab);
    // The cabinet block's stereo byte is its model byte, so it goes out as the model's control change.
    m_model.storeCabByte(*cab, Qt40CabByte::stereo, value);
    sendControlChange(Qt40Cc::blockModel, value);
    return true;
}

// Writes one cabinet byte for either side. Bytes outside firstParam to rightPan are ignored, and
// values are clamped to 0 to 100, so 120 is stored and sent as 100.
void Qt40Commands::setIrSideByte(int byte, int value) {
    const auto cab = m_model.findCabBlockIndex();
    if (!cab || !m_model.currentBankPreset() || byte < Qt40BlockByte::firstParam || byte > Qt40CabByte::rightPan) return;
    const int v = std::clamp(value, 0, 100);
    // The control change sets the device's selected block, so the cabinet block must be the selected one.
    selectBlockFor(*cab);
    m_model.storeCabByte(*cab, byte, v);
    sendControlChange(Qt40CabByte::controlChange(byte), v);
}

// Puts a cabinet or IR slot on one side of the cabinet block. The slot is not clamped like the
// values in setIrSideByte, as slot numbers are not percentages; negative ones are ignored.
void Qt40Commands::selectCabOrIrSlot(int slot, bool leftSide) {
    if (slot < 0) return;
    const auto cab = m_model.findCabBlockIndex();
    if (!cab || !m_model.currentBankPreset()) return;
    selectBlockFor(*cab);
    // The caller names the left side's byte, and onSide turns it into the matching byte of the
    // side that is meant.
    const int byte = Qt40CabByte::onSide(Qt40CabByte::leftSlot, leftSide);
    if (leftSide) m_model.raiseCabListFlag();
    else m_model.raiseIrListFlag();
    m_model.storeCabByte(*cab, byte, slot);
    sendControlChange(Qt40CabByte::controlChange(byte), slot);
    // The side's name, and the slot its list marks.
    m_model.refreshCabIrTextFieldQt40(leftSide);
}

// The microphone's index takes the same path as the other side bytes, so the clamp to 0 to 100
// applies to it too.
void Qt40Commands::setMicChoiceQt40(int index, bool leftSide) {
    setIrSideByte(Qt40CabByte::onSide(Qt40CabByte::leftMic, leftSide), index);
}

void Qt40Commands::setIrMicPosition(int value, bool leftSide) {
    setIrSideByte(Qt40CabByte::onSide(Qt40CabByte::leftPosition, leftSide), value);
}

void Qt40Commands::setStoredIrSide(int side, bool notify) { m_model.storeIrSide(side, notify); }

// Deletes the user IR that one side of the cabinet block uses. The order is: announce the start,
// delete, report the reset, empty the model's entry, drop the cached file, announce the end. The
// slot is refused when it is a factory cabinet, lies beyond the user list, or an IR load is
// running.
QCoro::Task<bool> Qt40Commands::delectIR(bool leftSide) {
    if (!m_model.cabBlockParamBytes()) co_return false;
    const int slot = m_model.cabIrSlotIndex(leftSide);
    // User slots follow the factory ones, so subtracting the first user slot gives the place in
    // the user list; a negative result is a factory cabinet.
    const int userIndex = slot - Qt40CabByte::firstUserSlot;
    // Factory cabinets are part of the device; only a user slot is ever deleted.
    if (userIndex < 0 || userIndex >= m_model.userIrEntriesQt40().size()) co_return false;
    if (m_model.irLoadState() != kIdleIrLoadState) {
        uiPort().showToast(kBusyIrText);
        co_return false;
    }
    if (!m_model.link()) co_return false;
    const QPointer<QObject> alive(this);
    // Link and link kind are fixed here, so the steps after the waits use the same ones as the
    // start command.
    links::ProtocolLink *link = m_model.link();
    const bool ble = m_model.isBleMidiLink();
    uiPort().showLoading();
    bool deleted = false;
    try {
        co_await links::sendSlotCommand(*link, ble, links::SpecCmdSendType::irModule, links::SpecCmdSendStatus::start);
        if (!alive) co_return false;
        deleted = co_await ir::deleteIrSlotPackaged(*link, userIndex);
        if (!alive) co_return false;
        if (deleted) {
            QByteArray data;
            // The report names the side first and then the user slot in 7 bits.
            data.append(sideCode(leftSide));
            data.append(char(userIndex & 0x7F));
            co_await links::sendSlotCommand(*link, ble, links::SpecCmdSendType::irModule,
                                            links::SpecCmdSendStatus::resetSuccess, data);
            if (!alive) co_return false;
            // Read before the entry is emptied, because the cached file is looked up by the old
            // name.
            const QString oldName = m_model.irSlotNameQt40(slot);
            auto emptied = m_model.userIrEntriesQt40().value(userIndex);
            emptyIrSlotEntry(emptied, slot);
            m_model.storeUserIrEntry(userIndex, emptied);
            // The cached samples belonged to the IR that is gone.
            std::optional<QString> folder;
            // The folder set from outside is used when there is one, otherwise the family's usual
            // cache folder. Without a folder the file is left where it is.
            if (irCacheDirectory) folder = co_await irCacheDirectory();
            else folder = co_await ir::irCacheFolder(ir::irFamilyFolders(ir::IrFamily::Qt40).cache);
            if (!alive) co_return false;
            if (folder) dropCachedIrFile(*folder, slot, oldName);
        }
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("delectIR error ") + QString::fromUtf8(e.what()));
        deleted = false;
    }
    if (!alive) co_return false;
    // Sent after a failed delete as well, since the start command has already gone out and needs
    // its end.
    co_await links::sendSlotCommand(*link, ble, links::SpecCmdSendType::irModule, links::SpecCmdSendStatus::end);
    if (!alive) co_return deleted;
    uiPort().dismissLoading();
    // The slot and its name stay as the device holds them; the player is told so.
    if (!deleted) uiPort().showToast(localised(QStringLiteral("The IR could not be deleted. The device keeps it.")));
    m_model.refreshPresetEditFlags(StatePart::IrLists);
    co_return deleted;
}

// Renames the user IR on one side of the cabinet block. An unchanged name just refreshes the
// lists, and an empty one is refused and the old name shown again. Factory cabinets cannot be
// renamed; they give false without a message.
QCoro::Task<bool> Qt40Commands::onIRNameSubmitted(bool leftSide, QString entry) {
    if (!m_model.currentBankPreset() || m_model.chain().isEmpty() || !m_model.cabBlockParamBytes()) co_return false;
    const int slot = m_model.cabIrSlotIndex(leftSide);
    const QString text = entry;
    const QString oldName = m_model.irSlotNameQt40(slot);
    if (text == oldName) {
        // The text field may still be in its editing state, so the page is notified although
        // nothing changed.
        m_model.notifyPart(StatePart::IrLists);
        co_return false;
    }
    if (text.isEmpty()) {
        uiPort().showToast(localised(QStringLiteral("Name cannot be empty")));
        m_model.refreshCabIrNames();
        m_model.notifyPart(StatePart::IrLists);
        co_return false;
    }
    const int userIndex = slot - Qt40CabByte::firstUserSlot;
    if (userIndex < 0 || userIndex >= m_model.userIrEntriesQt40().size() || !m_model.link()) co_return false;
    const QPointer<QObject> alive(this);
    uiPort().showLoading();
    // The slot's name field holds 32 bytes; a longer name keeps its first whole characters.
    IrRenameRequest request = irRenameRequest(ir::IrFamily::Qt40, m_model.link(), m_model.isBleMidiLink(), slot, userIndex, sideCode(leftSide),
                                              m_model.userIrEntriesQt40().value(userIndex), text, oldName, irCacheDirectory, alive);
    // Copied out before the request is moved into the send, which leaves the request's own entry
    // unusable. The model takes this copy after the device has accepted the name.
    const IrSlotListEntry renamed = request.renamed;
    const bool sent = co_await sendIrRename(std::move(request));
    if (sent && alive) m_model.storeUserIrEntry(userIndex, renamed);
    // The device's answer is returned even when the object is gone; the page and the model are not
    // touched any more.
    if (!alive) co_return sent;
    uiPort().dismissLoading();
    if (!sent) uiPort().showToast(localised(QStringLiteral("The IR name could not be stored. The device keeps \"{0}\".")).replace(QStringLiteral("{0}"), oldName));
    // Both fields show what the slot is now called (the old name after a refusal).
    m_model.refreshCabIrNames();
    m_model.refreshPresetEditFlags(StatePart::IrLists);
    co_return sent;
}

// Passes the import on to the function set from outside. Without one it logs the reason and ends,
// so the caller sees neither an error nor a message.
QCoro::Task<void> Qt40Commands::loadIR(bool leftSide) {
    if (!importIrAction) {
        engine::zlog(QStringLiteral("loadIR error the audio file plugin is not reachable"));
        co_return;
    }
    auto run = importIrAction(leftSide);
    co_await run;
}

// The export counterpart of loadIR, with the same handling of an unset function; the microphone
// index is passed through unchanged.
QCoro::Task<void> Qt40Commands::exportIRDataActual(bool leftSide, int micIndex) {
    if (!exportIrAction) {
        engine::zlog(QStringLiteral("exportIRDataActual error the audio file plugin is not reachable"));
        co_return;
    }
    auto run = exportIrAction(leftSide, micIndex);
    co_await run;
}

} // namespace zyvo::control
