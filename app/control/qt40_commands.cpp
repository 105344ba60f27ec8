// Every write a QT-40 page may start, and the reads the writes need (preset scenes, IR lists, settings).
#include "app/control/qt40_commands.h"
#include "app/control/qt40_controller.h"
#include "app/control/ui_port.h"

#include "app/catalog/qt40_defaults.h"
#include "app/catalog/qt40_models.h"
#include "app/codec/byte_utils.h"
#include "app/control/controller_requests.h"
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

const QString kBusyIrText = QStringLiteral("Ir is loading, please wait!");
// delectIR goes ahead only while irLoadState() has this value; with another one it shows
// kBusyIrText and gives up.
constexpr int kIdleIrLoadState = 2;
// The device forgets which block was selected after a while.
constexpr qint64 kReselectAfterMs = 900;

// The first side of the row pair reports as 2, the second as 0.
char sideCode(bool leftSide) { return char(leftSide ? 2 : 0); }

// Without loaded texts the key itself is returned and may reach the screen, so keys have to be
// readable sentences.
QString localised(const QString &key) {
    const auto texts = frame::appTextsOrNull();
    return texts ? texts->text(key) : key;
}

QString l10nText(const char *key) {
    const auto texts = frame::appTextsOrNull();
    const QString k = QString::fromUtf8(key);
    return texts ? texts->text(k) : k;
}

} // namespace

// The model is held by reference and must outlive this object. The start-up read is kept so that
// reloadDeviceData can run it again. The parent counts for more than Qt ownership: the wiring
// functions cast it back to the controller.
Qt40Commands::Qt40Commands(Qt40StateModel &model, std::function<QCoro::Task<bool>()> startUpRead, QObject *parent)
    : QObject(parent), m_model(model), m_startUpRead(std::move(startUpRead)) {}

void Qt40Commands::storeFirmwareVersion(QString version) { m_model.storeFirmware(std::move(version)); }

// Takes ownership of the settings. The refresh follows the store, so that what it works out for
// the Settings part rests on the new settings.
void Qt40Commands::storeSystemSettings(std::unique_ptr<codec::SystemSettingsQt40> settings) {
    m_model.setSettings(std::move(settings));
    m_model.refreshPresetEditFlags(StatePart::Settings);
}

void Qt40Commands::storeCurrentPresetLink(QByteArray bytes) { m_model.setCurrentPresetLink(std::move(bytes)); }

void Qt40Commands::storeLooperState(std::optional<std::array<int, 6>> record, int level, int state) { m_model.storeLooperState(record, level, state); }

void Qt40Commands::storeTunerRecord(std::array<int, 5> record) { m_model.setTunerRecord(record); }

void Qt40Commands::refreshLooperState() { m_model.bumpLooperRevisionQt40(); }

void Qt40Commands::storeUserAmpHeader(int slot, std::shared_ptr<codec::BlackboxInfoT> header) {
    if (slot < 0) return;
    m_model.setUserAmpHeader(slot, std::move(header));
    // The capture list, and the amp models whose parameters a user-amp slot's header gives.
    m_model.notifyPart(StatePart::IrLists);
    m_model.refreshPresetEditFlags(StatePart::Chain);
}

// setIrLists takes both lists at once, so the factory entries are handed back unchanged and the
// user entries are replaced.
void Qt40Commands::storeUserIrEntries(QList<std::optional<IrSlotListEntry>> entries) {
    m_model.setIrLists(m_model.m_cabEntries, std::move(entries));
    m_model.refreshPresetEditFlags(StatePart::IrLists);
}

void Qt40Commands::storeConfirmedPreset(int slot, Qt40PresetGroupPtr group, bool applyWhenCurrent) {
    m_model.storePreset(slot, group);
    // A stored preset changes the list and the modified marks; shown, it changes everything.
    const bool shown = applyWhenCurrent && group && m_model.presetNumber14() == slot;
    // The list got the group itself, the editor gets a copy. With one shared group, an edit of the
    // current preset would change the stored preset along with it.
    if (shown) m_model.applyPresetGroup(copyPresetGroup(*group));
    if (shown) m_model.refreshPresetEditFlags();
    else m_model.refreshPresetEditFlags(StatePart::Preset);
}

void Qt40Commands::showConfirmedTempo(int bpm) {
    m_model.showTempo(QString::number(bpm));
    m_model.refreshPresetEditFlags(StatePart::Preset);
}

void Qt40Commands::setFactoryResetState(int state) {
    m_model.factoryResetState = state;
    m_model.refreshPresetEditFlags(StatePart::Settings);
}

void Qt40Commands::refreshPresetState() {
    m_model.showPresetTempoQt40();
    m_model.showPresetLevelDb();
    // Pages call it after a change of their own whose part they do not name: every part.
    m_model.refreshPresetEditFlags();
}

// The pending items go with the record they were gathered for, also when nullopt clears it, so
// none of them carries over to the next record.
void Qt40Commands::setPendingRecord(std::optional<QVariant> record) {
    m_model.m_pendingRecord = std::move(record);
    m_model.m_pendingItems.clear();
}

// Without a controller number or a link this does nothing and reports nothing, so callers may
// update the model first and send without checking the connection. Messages that work as a pair,
// such as an item and then its value, pass false for coalesce, since the second one has a meaning
// only after its own first.
void Qt40Commands::sendControlChange(std::optional<int> cc, int value, bool coalesce) {
    if (!cc || !m_model.m_link) return;
    m_model.m_link->sendControlChangeOnChannel(*cc, value, kCcTimeoutMs, kChannel, 5, coalesce);
}

// Without a slot the model's current block is selected again; with no state either, nothing
// happens. The time and the slot are noted so that selectBlockFor can judge whether the selection
// still holds.
void Qt40Commands::selectBlockSlot(std::optional<int> slot) {
    if (!slot && m_model.m_state) slot = int(m_model.m_state->blockSlot.value());
    if (!slot) return;
    sendControlChange(Qt40Cc::selectBlockSlot, *slot);
    m_model.m_lastBlockSelection = std::make_pair(engine::timers().now(), *slot);
}

// The one rule for writing a block's bytes: the device takes a value for its selected block, so the block is
// selected first when it is another one or the last selection is older than the device keeps it.
void Qt40Commands::selectBlockFor(int slot) {
    const auto &last = m_model.m_lastBlockSelection;
    // With slot 3 selected at 5000, a write to slot 3 at 5900 goes straight out, because a
    // difference of 900 is not above the limit; at 5901 the slot is selected again first. The
    // absolute value makes a time stamp that lies too far ahead count as outdated too.
    if (!last || last->second != slot || std::abs(engine::timers().now() - last->first) > kReselectAfterMs) selectBlockSlot(slot);
}

// A state that is already held returns at once, so a repeat sends nothing. With send false only
// the model takes the new state.
void Qt40Commands::setGlobalSwitch(bool on, bool send) {
    if (m_model.m_globalSwitch == on) return;
    m_model.m_globalSwitch = on;
    if (!send) return;
    // The item number has to go out before the value, as the value message does not say which item
    // it is for.
    sendControlChange(Qt40Cc::globalSwitchItem, Qt40Cc::globalSwitchItemNumber, false);
    sendControlChange(Qt40Cc::globalSwitchValue, on ? 1 : 0, false);
}

// Items 0 to 9 are bytes in the preset record, item 10 is a value of the model, and other numbers
// are ignored. The two kinds treat repeats differently: an unchanged item 10 returns before
// sending, an unchanged byte is written and sent again.
void Qt40Commands::setPresetExtraParam(int item, int value, bool send) {
    auto *p = m_model.editableBankPreset();
    if (!p) return;
    if (item >= 0 && item <= 9) {
        p->extraBytes.setByteAt(item, quint8(value));
        m_model.refreshPresetEditFlags(StatePart::Preset);
    } else if (item == 10) {
        if (m_model.m_item10 == value) return;
        m_model.m_item10 = value;
    } else {
        return;
    }
    if (!send) return;
    sendControlChange(Qt40Cc::presetExtraItem, item, false);
    sendControlChange(Qt40Cc::presetExtraValue, value, false);
}

// Asking for the scene that is already current does nothing, even with send set. Without a device
// state there is nothing to compare with, so the chain is still built for the scene asked for.
void Qt40Commands::selectScene(int scene, bool send) {
    if (m_model.m_state && int(m_model.m_state->scene.value()) == scene) return;
    if (m_model.m_state) m_model.m_state->scene.setValue(scene);
    // Stays null when no group is loaded or the scene is outside 0 to 2, so buildChainFromPreset
    // has to go on accepting null.
    const Qt40PresetRecord *copy = (m_model.m_group && scene >= 0 && scene <= 2) ? m_model.m_group->scenes[scene].get() : nullptr;
    m_model.buildChainFromPreset(copy, true);
    // The editor's own scene change re-selects the block slot on the device first; a scene the device
    // reported is already current there, so nothing goes back.
    if (m_model.m_state) selectChainItem(int(m_model.m_state->blockSlot.value()), send, {}, true);
    m_model.refreshPresetEditFlags(StatePart::Preset);
    m_model.showPresetTempoQt40();
    m_model.showPresetLevelDb();
    if (send) sendControlChange(Qt40Cc::scene, scene);
}

// Moves the selection to a place in the chain and takes over what that place holds. Choosing the
// current place again has no effect unless the caller passes changed or the block's model differs
// from the remembered one. The callback runs only in that unchanged case; after a real move it is
// not called.
void Qt40Commands::selectChainItem(int slot, bool send, std::function<void()> callback, bool changed) {
    const std::optional<int> current = m_model.m_state ? std::optional<int>(int(m_model.m_state->blockSlot.value())) : std::nullopt;
    const auto *p = m_model.editableBankPreset();
    if (m_model.m_state && p && current && *current >= 0 && *current < 16) {
        // Byte 2 of a block is its model. If the selected slot was remembered with model 7 and its
        // bytes now say 9, the block was replaced underneath the selection, so even the same slot
        // is treated as changed and its details are read again.
        const int model = quint8(catalog::presetBlockBytes(*p, *current)[2]);
        if (m_model.m_selectedModel != model) changed = true;
    }
    if (callback && current == slot && !changed) {
        callback();
        return;
    }
    if (current != slot || changed) {
        if (m_model.m_state) m_model.m_state->blockSlot.setValue(slot);
        // The state takes the slot in either case, but details are read only for a place the chain
        // has. The chain may still be empty or shorter than the slot number.
        if (slot >= 0 && slot < m_model.m_chain.size()) {
            m_model.m_selectedItemSlot = slot;
            m_model.m_selectedModel = p ? std::optional<int>(quint8(catalog::presetBlockBytes(*p, slot)[2])) : std::nullopt;
            // A cabinet has an IR on each side, so both text fields are filled again when one
            // becomes the selected block.
            if (m_model.m_chain[slot].type == Qt40BlockType::cab) {
                m_model.m_cachedCabPath = m_model.m_chain[slot].instance.value_or(0);
                m_model.m_currentCabBlock = p ? std::optional<int>(quint8(catalog::presetBlockBytes(*p, slot)[3])) : std::nullopt;
                m_model.refreshCabIrTextFieldQt40(true, std::nullopt, false);
                m_model.refreshCabIrTextFieldQt40(false, std::nullopt, false);
            }
        }
        m_model.refreshPresetEditFlags(StatePart::Chain);
        if (send) sendControlChange(Qt40Cc::selectChainItem, slot);
    }
}

// Asks for the tempos of the three scenes in one request. The result is empty without a state or
// link, after an exception, and for a reply that is no byte array or has fewer than 12 bytes, so
// callers need a single check.
QCoro::Task<std::optional<std::array<TempoTriple, 3>>> Qt40Commands::readSceneTempos(std::optional<int> preset) {
    using Result = std::optional<std::array<TempoTriple, 3>>;
    if (!m_model.m_state || !m_model.m_link) co_return Result();
    QByteArray payload;
    if (preset) {
        // The preset number travels as two 7-bit halves, low half first: preset 200 becomes 72 and
        // 1, since 200 = 1 * 128 + 72. Without a preset the payload stays empty.
        payload.append(char(*preset & 0x7F));
        payload.append(char((*preset >> 7) & 0x7F));
        payload.append(char(m_model.m_state->scene.value()));
    }
    links::RequestOptions o;
    o.payload = payload;
    o.failAsError = false;
    const QString name = QStringLiteral("getBPM");
    QVariantMap reply;
    try {
        auto awaited1 = m_model.m_link->sendAndWaitReply(name, Qt40Command::tempo, Qt40Command::read, o);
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
    // The reply holds option, high and low for each scene, while a TempoTriple is built as high,
    // low, option. Scene 1 is read from bytes 3 to 5 and becomes {byte 4, byte 5, byte 3}. The
    // size check above keeps these indexes in range.
    for (int k = 0; k < 3; ++k) out[k] = {quint8(d[3 * k + 1]), quint8(d[3 * k + 2]), quint8(d[3 * k])};
    m_model.refreshPresetEditFlags(StatePart::Preset);
    co_return out;
}

// Brings the tempo of each scene, which comes with a request of its own, into a preset group and
// applies that group. The target is the group given, or else the one that is current at the call.
// False means firmware below 1.0.5, no group, a failed read, or a preset that is no longer
// current.
QCoro::Task<bool> Qt40Commands::loadPresetSceneExtras(std::optional<int> preset, Qt40PresetGroupPtr into) {
    if (!m_model.firmwareAtLeast(QStringLiteral("1.0.5"))) co_return false;
    Qt40PresetGroupPtr target = into ? into : m_model.m_group;
    if (!target) co_return false;
    // A coroutine can resume after its object was deleted. The pointer turns null in that case and
    // is tested after the wait, before a member is touched. Many coroutines below use the same
    // guard, and a new wait needs a new test.
    const QPointer<QObject> alive(this);
    auto awaited2 = readSceneTempos(preset);
    const auto triples = co_await awaited2;
    if (!alive || !triples) co_return false;
    // Another preset may have been chosen during the wait, and the tempos of the old one must not
    // land in the new one. A call without a preset number skips this test.
    if (preset && m_model.presetNumber14() != preset) co_return false;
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

// Stores a tempo and, when both value and send are set, has the device take it first. A request
// that fails returns before the global tempo or a scene is changed, so the model does not run
// ahead of the device. Without an option or an editable preset the answer is false.
QCoro::Task<bool> Qt40Commands::setPresetBpm(std::optional<int> option, BpmOptions o) {
    if (!option || !m_model.editableBankPreset()) co_return false;
    if (o.value && o.send) {
        if (!m_model.m_link) co_return false;
        const int n = m_model.presetNumber14().value_or(0);
        const int bank = n / 3;
        QByteArray payload;
        payload.append(char(bank & 0xFF));
        payload.append(char((bank >> 7) & 0xFF));
        // The tempo goes out in 7-bit halves, high half first: 150 becomes 1 and 22, since 150 = 1
        // * 128 + 22.
        payload.append(char((*o.value >> 7) & 0x7F));
        payload.append(char(*o.value & 0x7F));
        payload.append(char(3));
        links::RequestOptions ro;
        ro.payload = payload;
        const QString name = QStringLiteral("setBpmV2");
        const QPointer<QObject> alive(this);
        bool ok = false;
        try {
            auto awaited3 = m_model.m_link->sendAndWaitReply(name, Qt40Command::tempo, Qt40Command::write, ro);
            const QVariantMap reply = co_await awaited3;
            // A reply that carries bytes counts as accepted; what the bytes say is not looked at.
            ok = reply.value(QStringLiteral("data")).typeId() == QMetaType::QByteArray;
        } catch (const std::exception &e) {
            engine::zlog(QStringLiteral("setBpmV2 error ") + QString::fromUtf8(e.what()));
        }
        if (!alive || !ok) co_return false;
    }
    TempoTriple t = o.triple.value_or(TempoTriple{});
    // A plain bpm value wins over a triple given in the options. With neither of them, a default
    // triple is what gets written below.
    if (o.value) t = TempoTriple::fromBpm(*o.value, *option);
    if (o.makeGlobal) {
        m_model.m_globalTempo = t;
        m_model.m_tempoPending.clear();
    }
    if (o.clearGlobal && o.clearAllowed) {
        m_model.m_globalTempo.reset();
        m_model.m_tempoPending.clear();
    }
    const auto n = m_model.presetNumber14();
    // A preset listed in m_tempoPending keeps its scene tempos. Both branches above empty that
    // list, so setting or clearing the global tempo lets the write below through.
    if (!(m_model.m_state && n && m_model.m_tempoPending.contains(*n))) {
        auto write = [&t](Qt40PresetRecord *copy) {
            if (!copy) return;
            copy->tempoHigh.setValue(t.high);
            copy->tempoLow.setValue(t.low);
            copy->tempoOption.setValue(t.option);
        };
        // The target is chosen in this order: the record in the options, with its three scenes;
        // the current group's three scenes when no scene is named; or just the scene named.
        // setPresetIndex uses the first way to prepare a preset before it is shown.
        if (o.record) {
            for (auto &copy : o.record->scenes) write(copy.get());
        } else if (m_model.m_group && !o.scene) {
            for (auto &copy : m_model.m_group->scenes) write(copy.get());
        } else if (m_model.m_group && *o.scene >= 0 && *o.scene <= 2) {
            write(m_model.m_group->scenes[*o.scene].get());
        }
    }
    m_model.refreshPresetEditFlags(StatePart::Preset);
    co_return true;
}

// Gives the pages a preset to work with when none has been read. It creates the device state if
// there is none, and leaves everything else alone as soon as the current preset has a record, so
// presets already read are not replaced by defaults.
void Qt40Commands::fillDefaultPresetsQt40() {
    if (!m_model.m_state) m_model.m_state = std::make_unique<Qt40DeviceState>();
    if (m_model.editablePresetAt(m_model.m_state->presetNumber14())) return;
    m_model.m_group = newDefaultPresetGroupQt40();
    // The list gets its full length with empty places, and the first place gets a default group of
    // its own. Sharing one group with m_group would let edits of the current preset change the
    // list.
    m_model.m_presets.assign(Qt40StateModel::kPresetTotal, nullptr);
    m_model.m_presets[0] = newDefaultPresetGroupQt40();
    emit m_model.presetListChanged();
    m_model.buildChainFromPreset(m_model.editableBankPreset(), false);
    const int slot = int(m_model.m_state->blockSlot.value());
    if (slot >= 0 && slot < m_model.m_chain.size()) {
        m_model.m_selectedItemSlot = slot;
        if (const auto *p = m_model.editableBankPreset()) m_model.m_selectedModel = quint8(catalog::presetBlockBytes(*p, slot)[2]);
    }
    m_model.notifyUnlessDisposed();
}

// The user amps are the last 30 entries of the amp list. With 100 entries, index 0 lies at 70 and
// index 29 at 99; an index outside 0 to 29 is ignored.
void Qt40Commands::renameUserAmpSlot(int index, const codec::BlackboxInfoT &slot) {
    if (index < 0 || index >= 30) return;
    // The positions are counted from the end of the list, so it has to be filled before the sum
    // below; an empty list would give a negative position and the name would be lost.
    if (m_model.m_ampEntries.isEmpty()) m_model.m_ampEntries = catalog::qt40AmpModels();
    const int pos = int(m_model.m_ampEntries.size()) + index - 30;
    if (pos < 0 || pos >= m_model.m_ampEntries.size()) return;
    const QString name = codec::bytesToText(slot.name.data().left(32));
    m_model.m_ampEntries[pos].name = name;
    m_model.m_ampEntryKinds[pos] = int(slot.type.value());
    // The amp models' names (the chain's models) and the capture list.
    m_model.notifyPart(StatePart::IrLists);
    m_model.notifyPart(StatePart::Chain);
}

// Empties the preset list before the start-up read runs again, so old presets are not taken for
// freshly read ones. The answer is the one the read gives.
QCoro::Task<bool> Qt40Commands::reloadDeviceData() {
    m_model.resetPresetList();
    engine::zdebug(QStringLiteral("==== "));
    auto reading = m_startUpRead();
    co_return co_await reading;
}

// Null stands for each kind of failure: no reply, a reply that cannot be unpacked from its 7-bit
// form, or bytes the settings structure refuses. The caller owns the result and has to pass it to
// storeSystemSettings, as nothing is kept in the model here.
QCoro::Task<std::unique_ptr<codec::SystemSettingsQt40>> Qt40Commands::fetchSystemSettings() {
    std::unique_ptr<codec::SystemSettingsQt40> none;
    auto awaited4 = fetchReplyBytes(m_model.m_link, QStringLiteral("getSystemSet"), Qt40Command::systemSettings, Qt40Command::read);
    const auto reply = co_await awaited4;
    const auto unpacked = reply ? codec::tryUnpack7BitBytes(*reply) : std::optional<QByteArray>();
    auto s = std::make_unique<codec::SystemSettingsQt40>();
    if (!unpacked || !s->tryFromBytes(*unpacked)) co_return none;
    co_return s;
}

// Returns without asking when there is no link or the firmware is below 1.1.1. A reply of fewer
// than 4 bytes is dropped, and the model keeps what it had.
QCoro::Task<void> Qt40Commands::loadRecord120IfSupported() {
    if (!m_model.m_link || !m_model.firmwareAtLeast(QStringLiteral("1.1.1"))) co_return;
    const QPointer<QObject> alive(this);
    links::TransferOptions o;
    o.name = QStringLiteral("readRecord120");
    auto awaited8 = links::requestDeviceBytes(*m_model.m_link, Qt40Command::record120, o);
    const QByteArray bytes = co_await awaited8;
    if (!alive || bytes.size() < 4) co_return;
    m_model.storeRecord120(bytes);
}

// A budget is used up by time or by number of reads, whichever comes first; without a budget the
// answer is false. Counted from 0, a readsEnd of 30 is reached after ten presets when no scene has
// to be asked for twice.
bool Qt40Commands::presetListBudgetSpent() const {
    return m_model.m_presetListBudget && (engine::timers().now() >= m_model.m_presetListBudget->endsAt ||
                                  m_model.m_presetSceneReads >= m_model.m_presetListBudget->readsEnd);
}

// Returns the factory slots first and the user slots second: 60 slots from number 0 and 60 from
// number 60. Without a connection both lists are empty.
QCoro::Task<std::pair<QList<std::optional<IrSlotListEntry>>, QList<std::optional<IrSlotListEntry>>>>
Qt40Commands::readIrSlotLists(std::optional<qint64> endsAt) {
    using List = QList<std::optional<IrSlotListEntry>>;
    if (!m_model.isLinkConnected()) co_return std::make_pair(List(), List());
    // QCoro tasks start running when they are created, so both ranges are under way before the
    // first one is awaited. They share the same end time.
    auto factoryTask = readIrSlots(0, 60, true, endsAt);
    auto userTask = readIrSlots(60, 60, false, endsAt);
    List factory = co_await factoryTask;
    List user = co_await userTask;
    co_return std::make_pair(factory, user);
}

// Describes a range of slots and leaves the walk through it to readIrSlotRange. The device calls
// are handed over as closures, which keeps that function free of this family's details; the
// family, the cache folder and the limits for unanswered reads go along as plain values.
QCoro::Task<QList<std::optional<IrSlotListEntry>>> Qt40Commands::readIrSlots(int first, int count, bool factory,
                                                                            std::optional<qint64> endsAt) {
    using List = QList<std::optional<IrSlotListEntry>>;
    if (!m_model.m_link) co_return List();
    // The pointer is taken out of the model so that the closures below capture just the link and
    // do not reach through this object after a wait.
    links::ProtocolLink *link = m_model.m_link;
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
            // A slot that gave no record yields an empty optional, which differs from an entry
            // whose name is blank.
            if (!record) co_return std::optional<IrSlotListEntry>();
            IrSlotListEntry e;
            e.slot = slot;
            e.crc = quint32(record->crc.value());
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

// Reads one scene of a preset. A missing link and a reply of fewer than 6 bytes both come back as
// no value, which is what fetchPresetScenes looks at when it decides what to ask for again.
QCoro::Task<std::optional<QByteArray>> Qt40Commands::fetchOneScene(QString name, int command, QByteArray params, int timeout) {
    std::optional<QByteArray> none;
    if (!m_model.m_link) co_return none;
    links::TransferOptions o;
    o.params = params;
    o.timeout = timeout;
    o.name = name;
    auto awaited32 = links::requestDeviceBytes(*m_model.m_link, command, o);
    const QByteArray bytes = co_await awaited32;
    if (bytes.size() < 6) co_return none;
    co_return bytes;
}

// Returns a group with its three scenes or null, not a partly filled one. A scene still missing
// after the second pass gives up the whole preset.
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
            // Counts requests, not presets, because presetListBudgetSpent limits the reads. One
            // preset adds between three and six.
            ++m_model.m_presetSceneReads;
            // The number is split into full bytes here, low byte first, followed by the scene:
            // preset 300 gives 44 and 1, since 300 = 1 * 256 + 44. The three requests start
            // together, as each task runs from its creation.
            tasks.emplace_back(s, fetchOneScene(name, Qt40Command::storedPreset, threeBytes(n & 0xFF, (n >> 8) & 0xFF, s), 10000));
        }
        // The started tasks are all awaited before the pass looks at its result, so no read of
        // this pass is still open when the next pass asks again.
        for (auto &[s, task] : tasks) {
            auto r = co_await task;
            if (r) scenes[s] = r;
        }
        if (!alive) co_return Qt40PresetGroupPtr();
        if (scenes[0] && scenes[1] && scenes[2]) co_return presetGroupFromScenes(n, scenes);
    }
    co_return Qt40PresetGroupPtr();
}

// Reads the scenes one after another and without a second pass. Unlike fetchPresetScenes it passes
// on what arrived: a scene that failed stays empty in the array, so callers must expect a group
// with gaps.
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

// With onlyRequested, just the named scene is read. Without it, a named scene narrows the read to
// the scene that is current, and no scene at all means all three. setChainIndex names the current
// scene, so it costs one read. The returned group holds just what was read; merge also brings one
// scene into the current preset.
QCoro::Task<Qt40PresetGroupPtr> Qt40Commands::refreshCurrentPreset(bool option, bool onlyRequested, bool merge,
                                                                      std::optional<int> scene) {
    (void)option;
    const QPointer<QObject> alive(this);
    std::array<std::optional<QByteArray>, 3> scenes;
    // Taken before the waits, so that a scene change during the read does not alter which scene is
    // asked for or where it is merged.
    const int currentScene = m_model.m_state ? int(m_model.m_state->scene.value()) : 0;
    for (int j = 0; j < 3; ++j) {
        if (onlyRequested && scene != j) continue;
        if (!onlyRequested && scene && j != currentScene) continue;
        const QString name = scene ? QStringLiteral("getCurrentPreset_sence_%1").arg(*scene) : QStringLiteral("getCurrentPreset");
        auto awaited33 = fetchOneScene(name, Qt40Command::currentPreset, threeBytes(0, 0, j), 3000);
        scenes[j] = co_await awaited33;
        if (!alive) co_return Qt40PresetGroupPtr();
    }
    auto reading = presetGroupFromScenes(0, scenes);
    if (merge && m_model.m_group) {
        // The merge works on a copy and replaces one scene, so the other two keep the edits they
        // have. If that scene did not arrive, the copy is applied as it was.
        auto copy = copyPresetGroup(*m_model.m_group);
        const int place = scene.value_or(currentScene);
        if (place >= 0 && place <= 2 && reading->scenes[place]) copy->scenes[place] = catalog::copyPresetStruct(*reading->scenes[place]);
        m_model.applyPresetGroup(copy);
        m_model.refreshPresetEditFlags(StatePart::Preset);
    }
    co_return reading;
}

// Puts off the read of the scene tempos by 160 ms and starts the wait anew at each call. Stepping
// quickly over presets 5, 6 and 7 thus asks for the tempos of 7 alone.
void Qt40Commands::restartExtrasTimer(int m, bool withTarget) {
    m_model.m_extrasTimer.cancel();
    const QPointer<QObject> alive(this);
    m_model.m_extrasTimer = engine::timers().singleShot(160, this, [this, alive, m, withTarget] {
        // The preset may have changed by a way that did not restart the timer, so the number is
        // compared again when it fires.
        if (!alive || m_model.presetNumber14() != m) return;
        // The task is not awaited and runs on by itself. With a target, the group is the one that
        // is current when the timer fires, not the one from the time of the call.
        loadPresetSceneExtras(m, withTarget ? m_model.m_group : nullptr);
    });
}

// Makes another preset current: the number first, then its tempo, then the chain and pages, and
// last the messages to the device. If the number is already current, all of that is skipped and
// just a requested reload runs.
QCoro::Task<void> Qt40Commands::setPresetIndex(int n, bool send, bool reload, bool awaitExtras) {
    const QPointer<QObject> alive(this);
    bool runReload = reload;
    if (m_model.presetNumber14() != n) {
        try {
            if (!m_model.m_state) m_model.m_state = std::make_unique<Qt40DeviceState>();
            m_model.m_state->setPresetNumber14(n);
            Qt40PresetGroupPtr record;
            // The tempo below is written into this copy, so the stored preset stays as it was
            // read.
            if (const auto *stored = m_model.editablePresetAt(n)) record = copyPresetGroup(*stored);
            const int scene = int(m_model.m_state->scene.value());
            // A global tempo goes before the preset's own. Without one, the tempo of the current
            // scene is taken from the record, provided the scene number is within 0 to 2.
            std::optional<TempoTriple> triple = m_model.m_globalTempo;
            if (!triple && record && scene >= 0 && scene <= 2 && record->scenes[scene]) {
                const auto &copy = *record->scenes[scene];
                triple = TempoTriple{int(copy.tempoHigh.value()), int(copy.tempoLow.value()), int(copy.tempoOption.value())};
            }
            if (triple) {
                BpmOptions o;
                // With send off, setPresetBpm writes the triple into the record and asks nothing
                // of the device, so changing presets does not store a tempo there.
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
                // The device takes a preset as bank and place, three places to a bank: preset 100
                // is bank 33 and place 1, since 33 * 3 + 1 = 100. The bank goes first.
                sendControlChange(Qt40Cc::presetBank, n / 3);
                sendControlChange(Qt40Cc::presetInBank, n % 3);
                runReload = true;
            }
            // With awaitExtras the caller's wait covers the pause and the tempo read. Otherwise
            // the timer does the same later, and a further preset change within 160 ms replaces
            // it.
            if (awaitExtras) {
                co_await engine::timers().sleep(160, this);
                auto awaited35 = loadPresetSceneExtras(m, send ? nullptr : record);
                co_await awaited35;
                if (!alive) co_return;
            } else {
                restartExtrasTimer(m, !send);
            }
        } catch (const std::exception &e) {
            logLine("setPresetIndex error ", errorText(e));
        }
    }
    if (runReload) {
        auto reloading = reloadPreset(n, false, true);
        co_await reloading;
    }
}

// Reads preset n into the list and then the preset the device is playing into the editor. The long
// pauses come before the reads, so this task takes more than four seconds when it has work to do.
QCoro::Task<void> Qt40Commands::reloadPreset(int n, bool force, bool applyWhenCurrent) {
    const QPointer<QObject> alive(this);
    const QString tag = QStringLiteral("loading3");
    const auto current = m_model.presetNumber14();
    // The test is on the current preset, not on n: if it already has a record and force is off,
    // nothing is read. The overlay is still closed, because an earlier call may have opened it
    // under this tag.
    if (current && m_model.editablePresetAt(*current) && !force) {
        uiPort().dismissLoading(tag);
        co_return;
    }
    co_await engine::timers().sleep(1000, this);
    uiPort().showLoading(tag);
    // Counts reloads that overlap, since they share one overlay. With two running, the first to
    // end brings the count from 2 to 1 and leaves the overlay open for the other.
    ++m_model.m_busy;
    try {
        co_await engine::timers().sleep(3000, this);
        auto awaited36 = fetchPresetToStore(n, applyWhenCurrent);
        co_await awaited36;
        if (!alive) co_return;
        const QString name = QStringLiteral("setPresetIndex_getCurrentPresetInit");
        auto awaited37 = fetchCurrentPresetScenes(name, 7);
        auto group = co_await awaited37;
        if (!alive) co_return;
        m_model.applyPresetGroup(group);
        if (m_model.m_state) selectChainItem(int(m_model.m_state->blockSlot.value()), false);
        selectScene(m_model.m_state ? int(m_model.m_state->scene.value()) : 0, false);
        m_model.bumpPageRevision();
    } catch (const std::exception &e) {
        logLine("setPresetIndex error ", errorText(e));
    }
    --m_model.m_busy;
    if (m_model.m_busy <= 0) {
        m_model.m_busy = 0;
        uiPort().dismissLoading(tag);
    }
}

// Reads one stored preset and puts it in the list. The current preset takes it only if n is still
// current after the wait, and then as a copy, so that edits do not reach the list. A failed read
// leaves both as they were.
QCoro::Task<void> Qt40Commands::fetchPresetToStore(int n, bool applyWhenCurrent) {
    const QPointer<QObject> alive(this);
    auto awaited38 = fetchPresetScenes(n, 6);
    auto record = co_await awaited38;
    if (!alive) co_return;
    if (record) {
        m_model.storePreset(n, record);
        if (m_model.presetNumber14() == n && applyWhenCurrent) m_model.applyPresetGroup(copyPresetGroup(*record));
    }
    m_model.refreshPresetEditFlags(StatePart::Preset);
}

// An empty picture or a missing link gives false before anything is sent. The progress callback
// moves into the transfer, so what it captures has to stay valid until the task ends.
QCoro::Task<bool> Qt40Commands::sendDisplayPicture(QByteArray frame, std::function<void(int, int)> onProgress) {
    if (!m_model.m_link || frame.isEmpty()) co_return false;
    links::TransferOptions o;
    o.timeout = kDisplayPictureTimeoutMs;
    o.onProgress = std::move(onProgress);
    auto sending = links::sendPackagedData(*m_model.m_link, Qt40Command::displayPicture, frame, o);
    co_return co_await sending;
}

// A setting is changed with two calls: one with selectOnly, which queues the address, and one that
// stores the value and sends it. The second call does not send the address, so a value sent
// without its select would have nothing to say where it belongs.
void Qt40Commands::sendGlobalSettingsCc(int itemIndex, GlobalSetting option, int value, bool selectOnly, bool send) {
    const auto offset = m_model.globalSettingOffset(option, itemIndex);
    // Keeps the local settings in step with what is sent. A byte holds 7 bits here, like the
    // control change does, so 130 would be stored as 2. Without settings or a known offset it does
    // nothing.
    auto mirror = [&] {
        if (m_model.m_settings && offset) m_model.m_settings->fieldAs<codec::ByteBlockField>(offset->first)->setByteAt(offset->second, quint8(value & 0x7F));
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
        if (!m_model.m_link) return nullptr;
        const links::SendItemPtr last = m_model.m_link->queue().lastItem();
        // Only the last item in the queue may take the value. An older pair of the same address is
        // left alone, because changing it would move the value ahead of what was queued in
        // between.
        return last && last->name == pairName && !last->checking ? last : nullptr;
    };
    auto sendHalf = [this, &pairName, &waitingPair](int cc, int v) {
        if (!m_model.m_link) return;
        if (cc == Qt40Cc::settingsValue) {
            if (const auto pair = waitingPair()) {
                QByteArray packet;
                // 0xB0 is the MIDI status for a control change, with the channel in the low four
                // bits. The packet is built by hand because it joins an item that is already
                // queued instead of becoming one of its own.
                packet.append(char(0xB0 | (kChannel & 0x0F)));
                packet.append(char(cc & 0x7F));
                packet.append(char(v & 0x7F));
                // The first packet is the address, the second the value. A slider that passes 10,
                // 11 and 12 while the pair waits appends 10 and then overwrites it, so one address
                // and the value 12 go out.
                if (pair->packets.size() < 2) pair->packets.append(packet);
                else pair->packets[1] = packet;
                return;
            }
            sendControlChange(cc, v, false);
            return;
        }
        if (waitingPair()) return;
        m_model.m_link->sendControlChangeOnChannel(cc, v, kCcTimeoutMs, kChannel, 5, false, pairName);
    };
    if (selectOnly) {
        if (m_model.globalSettingSelectMirrors(option)) mirror();
        sendHalf(Qt40Cc::settingsAddress, address);
        m_model.notifyPart(StatePart::Settings);
        return;
    }
    if (option == G::switchE6) {
        // The comparison has to come before mirror(), which overwrites the old byte; afterwards
        // the values would be equal and the pending record would stay. An unchanged value leaves
        // the pending record alone.
        if (m_model.m_settings && offset &&
            m_model.m_settings->fieldAs<codec::ByteBlockField>(offset->first)->byteAt(offset->second) != (value & 0x7F))
            setPendingRecord(std::nullopt);
        mirror();
        m_model.showPresetTempoQt40();
    } else {
        mirror();
    }
    if (send) sendHalf(Qt40Cc::settingsValue, value & 0x7F);
    m_model.notifyPart(StatePart::Settings);
}

// Writes one parameter of a block, with n counted from the first parameter byte. Without a slot
// the current block is meant. The record is changed with or without send; a slot outside the chain
// is ignored, as its bytes would lie outside the block data.
void Qt40Commands::setBlockParam(int n, int value, std::optional<int> slot, bool send) {
    if (!slot && m_model.m_state) slot = int(m_model.m_state->blockSlot.value());
    auto *p = m_model.editableBankPreset();
    if (!slot || !p || *slot < 0 || *slot >= catalog::kQt40BlockCount) return;
    if (send) selectBlockFor(*slot);
    setBlockByte(*p, *slot, Qt40BlockByte::firstParam + n, value);
    if (send) sendControlChange(Qt40Cc::blockParam(n), value);
    // The divider's first parameter is its mode, which decides the chain's paths; any other is the block's own.
    if (catalog::qt40BlockTypeForCode(blockTypeCodeOf(*p, *slot)) == Qt40BlockType::div && n == 0) m_model.bumpChainRevision();
    else m_model.refreshPresetEditFlags(StatePart::BlockParams, *slot);
}

// Changes the model in the preset record and rebuilds the chain, but sends nothing.
// setSelectedBlockModel builds on it and adds the range checks and the message to the device.
void Qt40Commands::setCurrentBlockModel(int model) {
    auto *p = m_model.editableBankPreset();
    if (!m_model.m_state || !p) return;
    const int slot = int(m_model.m_state->blockSlot.value());
    if (quint8(catalog::presetBlockBytes(*p, slot)[Qt40BlockByte::model]) == model) return;
    setBlockByte(*p, slot, Qt40BlockByte::model, model);
    // The chain's models: its rebuild tells.
    m_model.buildChainFromPreset(p, false);
}

void Qt40Commands::setSelectedBlockModel(int model) {
    auto *p = m_model.editableBankPreset();
    // A control change value has 7 bits, so a model outside 0 to 127 could not be sent and is
    // refused before the record is touched.
    if (!p || !m_model.m_state || model < 0 || model > 127) return;
    const int slot = int(m_model.m_state->blockSlot.value());
    if (slot < 0 || slot >= catalog::kQt40BlockCount) return;
    if (quint8(catalog::presetBlockBytes(*p, slot)[Qt40BlockByte::model]) == model) return;
    setCurrentBlockModel(model);
    // A cabinet block made mono has only the first side to edit.
    if (m_model.cabByteQt40(Qt40CabByte::stereo) == 0) m_model.m_storedIrSide = 0;
    // The page's selected model follows the new byte.
    selectChainItem(slot, false, {}, true);
    // The selection above was renewed with send off, so this is the one message the change causes.
    // It needs no slot, because the device applies it to its selected block.
    sendControlChange(Qt40Cc::blockModel, model, false);
}

// Just asks the device to reset the block. The local record is not changed here, so the reset
// values have to be read from the device afterwards.
void Qt40Commands::resetSelectedBlock() {
    uiPort().showLoading();
    try {
        if (m_model.m_state) sendControlChange(Qt40Cc::resetBlock, int(m_model.m_state->blockSlot.value()), false);
    } catch (const std::exception &e) {
        logLine("resetEffectValue error ", errorText(e));
    }
    uiPort().dismissLoading();
}

// The answer has three forms. No value means that the paste was not carried through: a wrong slot,
// too few bytes, no free instance, an exception, or this object gone. False means the device did
// not take the preset and the former block is back, true that it did.
QCoro::Task<std::optional<bool>> Qt40Commands::pasteBlock(int slot, Qt40BlockType type, QByteArray bytes, int model, bool on) {
    auto *p = m_model.editableBankPreset();
    if (!p || slot < 0 || slot >= catalog::kQt40BlockCount || bytes.size() < catalog::kQt40BlockSize) co_return std::nullopt;
    try {
        // A pasted block gets an instance number of its own, so that it can be told from other
        // blocks of its type. Without a free one the paste stops before anything is changed.
        const int instance = m_model.nextFreeBlockInstance(type);
        if (instance < 0) co_return std::nullopt;
        bytes = bytes.left(catalog::kQt40BlockSize);
        // The device's own on/off bytes, so the chain reads the pasted block back in the place's state.
        bytes[Qt40BlockByte::onOff] = char(catalog::qt40BlockOnOffByte(on));
        // The type fills the low bits and the instance starts at bit 5: a type code of 4 with
        // instance 2 gives 4 + 64 = 68. reorderChainBlocks builds the same byte to find a block
        // again.
        bytes[Qt40BlockByte::typeCode] = char(catalog::qt40BlockCode(type) | (instance << 5));
        bytes[Qt40BlockByte::model] = char(model);
        // Kept to undo the paste when the device does not take the preset.
        auto before = copyPresetGroup(*m_model.m_group);
        // The record is changed before the send because sendPresetGroupToDevice writes what the
        // model holds. That is why a copy had to be kept for a refusal.
        catalog::setPresetBlockBytes(*p, slot, bytes);
        const QPointer<QObject> alive(this);
        auto sending = sendPresetGroupToDevice();
        const bool sent = co_await sending;
        if (!alive) co_return std::nullopt;
        if (!sent) {
            // Putting the old group back may leave p pointing into the group it replaces, so the
            // code below asks the model for the preset again instead of using p.
            m_model.m_group = before;
            uiPort().showToast(writeFailedText(QStringLiteral("Pasting the block"), QStringLiteral("the block it had")));
        }
        // Runs after a refusal as well, so the chain shows the pasted block or the restored one,
        // whichever the group now holds.
        m_model.buildChainFromPreset(m_model.editableBankPreset(), false);
        m_model.bumpChainRevision();
        if (m_model.m_state) selectChainItem(int(m_model.m_state->blockSlot.value()), false, {}, true);
        co_return sent;
    } catch (const std::exception &e) {
        logLine("pasteEffect error: ", errorText(e));
        co_return std::nullopt;
    }
}

// Stores the level without sending it and answers false when there is no preset to hold it;
// sendPresetLevel is the other half. setPresetLevelDb uses the answer to send nothing that was not
// stored.
bool Qt40Commands::storePresetLevel(int level) {
    auto *p = m_model.editableBankPreset();
    if (!p) return false;
    p->level.setValue(level);
    return true;
}

void Qt40Commands::sendPresetLevel(int level) { sendControlChange(Qt40Cc::presetLevel, level, false); }

void Qt40Commands::setPresetLevelDb(double dB) {
    dB = std::clamp(dB, -12.0, 12.0);
    // Maps -12 to 12 dB onto 0 to 100, rounded down: 0 dB gives 50, and 3 dB gives 62 from 62.5.
    // The clamp above keeps the level in that range.
    const int level = int(std::floor((dB + 12) / 24 * 100));
    if (storePresetLevel(level)) sendPresetLevel(level);
    // The cast drops the fraction toward zero, so 3.7 is shown as 3 and -3.7 as -3, while the
    // level sent still reflects the fraction.
    m_model.m_levelText.setText(presetLevelDbText(int(dB)));
    m_model.refreshPresetEditFlags(StatePart::Preset);
}

// A state of 1 means on and anything else off. A block that already is as wanted returns before
// the record, the chain or the device is touched.
void Qt40Commands::setBlockEnabled(int state, std::optional<int> slot, bool send) {
    if (!slot && m_model.m_state) slot = int(m_model.m_state->blockSlot.value());
    auto *p = m_model.editableBankPreset();
    if (!slot || !p || *slot < 0 || *slot >= catalog::kQt40BlockCount) return;
    const bool wanted = state == 1;
    if (wanted == catalog::qt40BlockIsOn(quint8(catalog::presetBlockBytes(*p, *slot)[0]))) return;
    // Stored as the device reports it (2 on, 1 off), so the chain reads the block back as switched.
    setBlockByte(*p, *slot, 0, catalog::qt40BlockOnOffByte(wanted));
    // The chain's on/off: its rebuild tells.
    m_model.buildChainFromPreset(p, false);
    if (send) {
        // The block is selected without regard to the time of the last selection, unlike in
        // selectBlockFor. The message says 1 or 0, whereas the record above uses 2 and 1, so the
        // two must not be mixed up.
        selectBlockSlot(*slot);
        sendControlChange(Qt40Cc::blockOnOff, wanted ? 1 : 0);
    }
}

// Stores the layout and shows it at once, sends it, and then reads the current scene back from the
// device and merges it into the preset.
QCoro::Task<void> Qt40Commands::setChainIndex(int layout) {
    const QPointer<QObject> alive(this);
    auto *p = m_model.editableBankPreset();
    if (!p) co_return;
    p->layoutMode.setValue(layout);
    m_model.notifyPart(StatePart::Chain);
    sendControlChange(Qt40Cc::chainLayout, layout, false);
    uiPort().showLoading();
    // Gives the device a second to act on the layout. A read that came sooner could bring back the
    // preset as it was before and undo the change on the page.
    co_await engine::timers().sleep(1000, this);
    const int scene = m_model.m_state ? int(m_model.m_state->scene.value()) : 0;
    auto reading = refreshCurrentPreset(true, false, true, scene);
    co_await reading;
    if (!alive) co_return;
    if (m_model.m_state) selectChainItem(int(m_model.m_state->blockSlot.value()), false);
    uiPort().dismissLoading();
    if (!m_model.isBleMidiLink()) sendControlChange(Qt40Cc::chainLayout, layout, false);
}

// Writes a new block with its default values into a place of the chain and sends the preset. False
// covers wrong input, no free instance, missing defaults, and a device that did not take the
// preset; in that last case the group from before is put back.
QCoro::Task<bool> Qt40Commands::onAddEffect(int slot, Qt40BlockType type, std::optional<Qt40BlockType> itemType,
                                             std::optional<int> itemInstance, int effectIndex) {
    const QPointer<QObject> alive(this);
    auto *p = m_model.editableBankPreset();
    if (!p || !m_model.m_state || slot < 0 || slot >= catalog::kQt40BlockCount) co_return false;
    try {
        QByteArray record;
        // This type gets fixed leading bytes and no instance number, and it may lack defaults. The
        // other types need both an instance and defaults, or nothing is changed.
        if (type == Qt40BlockType::bp) {
            record.append(char(2)).append(char(0)).append(char(effectIndex));
            const auto defaults = catalog::zyvoEffectDefaultValue(Qt40BlockType::bp, effectIndex);
            if (defaults)
                for (int i = 1; i < defaults->size(); ++i) record.append(char(defaults->at(i)));
        } else {
            // Swapping a block for another of the same type keeps its instance number, as that
            // number becomes free with it. A different type has to find a free one.
            const int instance = (itemType == type && itemInstance) ? *itemInstance : m_model.nextFreeBlockInstance(type);
            if (instance < 0) co_return false;
            const auto defaults = catalog::zyvoEffectDefaultValue(type, effectIndex);
            if (!defaults) co_return false;
            record.append(char(catalog::kQt40BlockOnByte));
            record.append(char(catalog::qt40BlockCode(type) | (instance << 5)));
            record.append(char(effectIndex));
            // Entry 0 of the defaults is left out. Entry 1 lands in byte 3, the first one after
            // on/off, type and model.
            for (int i = 1; i < defaults->size(); ++i) record.append(char(defaults->at(i)));
        }
        // Short records are filled with zeros and long ones cut, so the result has exactly one
        // block's size: no old bytes stay behind, and the next block is not overwritten.
        record = record.leftJustified(catalog::kQt40BlockSize, '\0', true);
        // Kept to undo the edit when the device refuses the preset.
        auto before = copyPresetGroup(*m_model.m_group);
        catalog::setPresetBlockBytes(*p, slot, record);
        // This type also needs three of the preset's extra bytes, the items 0 to 2 of
        // setPresetExtraParam. They are set after the undo copy was made, so a refusal takes them
        // back too.
        if (type == Qt40BlockType::wah) {
            p->extraBytes.setByteAt(0, 10);
            p->extraBytes.setByteAt(1, quint8(effectIndex));
            p->extraBytes.setByteAt(2, 0);
        }
        auto sending = sendPresetGroupToDevice();
        const bool sent = co_await sending;
        if (!alive) co_return false;
        if (!sent) {
            m_model.m_group = before;
            uiPort().showToast(writeFailedText(QStringLiteral("Changing the block"), QStringLiteral("the block it had")));
        }
        m_model.buildChainFromPreset(m_model.editableBankPreset(), false);
        // The rebuild keeps each tile's model list; the written slot may now hold another kind.
        if (slot < m_model.m_chain.size()) m_model.m_chain[slot].models = catalog::qt40ModelsForBlockType(m_model.m_chain[slot].type);
        selectChainItem(int(m_model.m_state->blockSlot.value()), false, {}, true);
        co_return sent;
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("onAddEffect error: ") + QString::fromUtf8(e.what()));
        co_return false;
    }
}

// Firmware below 1.1.1 gets only the first 342 bytes of a record, newer firmware the whole of it.
QByteArray Qt40Commands::presetCopyBytes(const catalog::Qt40PresetRecord &copy) const {
    const QByteArray bytes = copy.toBytes();
    return m_model.firmwareAtLeast(QStringLiteral("1.1.1")) ? bytes : bytes.left(342);
}

// The same cut for a firmware version given by the caller, without asking the model. An unknown
// version gets the whole record.
QByteArray Qt40Commands::presetCopyBytesFor(const catalog::Qt40PresetRecord &copy, const std::optional<QString> &firmware) {
    const QByteArray bytes = copy.toBytes();
    if (!firmware || frame::versionAtLeast(*firmware, QStringLiteral("1.1.1"))) return bytes;
    return bytes.left(342);
}

// Sends the bytes of one scene. The preset number goes ahead as two full bytes, low byte first,
// and then the scene: preset 260 and scene 2 give 4, 1 and 2.
QCoro::Task<bool> Qt40Commands::writePresetCopy(QByteArray bytes, int command, int presetNumber, int scene) {
    if (!m_model.m_link) co_return false;
    QByteArray params;
    params.append(char(presetNumber & 0xFF));
    params.append(char((presetNumber >> 8) & 0xFF));
    params.append(char(scene));
    links::TransferOptions o;
    o.params = params;
    auto sending = links::sendPackagedData(*m_model.m_link, command, bytes, o);
    co_return co_await sending;
}

// With a scene, one copy is written, taken from data if given and from the group otherwise.
// Without a scene, data is not used and the scenes the group holds are written in turn, so the
// device gets one transfer at a time.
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
    for (int s = 0; s < 3; ++s) {
        if (!group->scenes[s]) continue;
        auto writing = writePresetCopy(presetCopyBytes(*group->scenes[s]), command, presetNumber, s);
        ok = co_await writing;
        if (!alive) co_return false;
    }
    co_return ok;
}

// Sends the current scene alone, since a scene number is passed on in every case;
// sendCurrentPresetGroup is the one that writes the whole group. An edit made in another scene
// does not reach the device this way.
QCoro::Task<bool> Qt40Commands::sendPresetGroupToDevice(int command) {
    const auto n = m_model.presetNumber14();
    if (!n || !m_model.m_group) co_return false;
    uiPort().showLoading();
    const int scene = m_model.m_state ? int(m_model.m_state->scene.value()) : 0;
    auto writing = writePresetCopies(m_model.m_group, *n, std::nullopt, scene, command);
    const bool ok = co_await writing;
    uiPort().dismissLoading();
    co_return ok;
}

// Puts the blocks in a new order. A tile of the new order is matched to its bytes by type and
// instance, so the order has to name blocks the preset already contains; a place whose tile is not
// found keeps the bytes it had.
QCoro::Task<bool> Qt40Commands::reorderChainBlocks(QList<catalog::ChainBlockItem> newOrder, std::optional<int> slotForEmpty) {
    const QPointer<QObject> alive(this);
    auto *p = m_model.editableBankPreset();
    if (!p || !m_model.m_state) co_return false;
    // The blocks are read from this copy because the loop overwrites the record. Turning A B into
    // B A in place would put B first and then find no A left to put second.
    const QByteArray old = p->blocks.data();
    const auto before = copyPresetGroup(*m_model.m_group);
    for (int j = 0; j < newOrder.size() && j < catalog::kQt40BlockCount; ++j) {
        const int wanted = catalog::qt40BlockCode(newOrder[j].type) | (newOrder[j].instance.value_or(0) << 5);
        std::optional<int> match;
        for (int k = 0; k < catalog::kQt40BlockCount; ++k) {
            // The second byte of a block holds type and instance together, so one comparison
            // covers both. If two blocks share it, the later one is taken.
            if (quint8(old[k * catalog::kQt40BlockSize + 1]) == wanted) match = k;
        }
        if (match) catalog::setPresetBlockBytes(*p, j, old.mid(*match * catalog::kQt40BlockSize, catalog::kQt40BlockSize));
    }
    m_model.bumpChainRevision();
    auto sending = sendPresetGroupToDevice(Qt40Command::reorderedPreset);
    const bool sent = co_await sending;
    if (!alive) co_return false;
    if (!sent) {
        m_model.m_group = before;
        uiPort().showToast(writeFailedText(QStringLiteral("Moving the block"), QStringLiteral("the chain as it was")));
    }
    // The selected tile is copied before the rebuild, because its slot number may belong to
    // another block afterwards. The loop below finds it again by type and instance.
    const auto selected = m_model.m_selectedItemSlot && *m_model.m_selectedItemSlot < m_model.m_chain.size()
                              ? std::optional<catalog::ChainBlockItem>(m_model.m_chain[*m_model.m_selectedItemSlot])
                              : std::nullopt;
    m_model.buildChainFromPreset(m_model.editableBankPreset(), false);
    if (!selected) {
        selectChainItem(int(m_model.m_state->blockSlot.value()), false);
    } else {
        for (int j = 0; j < m_model.m_chain.size(); ++j) {
            if (selected->type == Qt40BlockType::bp && slotForEmpty) selectChainItem(*slotForEmpty, false, {}, true);
            if (m_model.m_chain[j].type == selected->type && m_model.m_chain[j].instance == selected->instance) {
                selectChainItem(j, false, {}, true);
                break;
            }
        }
    }
    co_return sent;
}

// Stores the fields given, but sends at most one of them. The tests run in the order f1, f4, f6,
// f2 and a later one replaces the earlier choice, so with f1 and f2 both set only f2 goes out.
// With none of them set nothing is sent, and without an index or a looper record the call has no
// effect.
void Qt40Commands::setLooperParams(std::optional<int> index, std::optional<int> f1, std::optional<int> f2,
                                     std::optional<int> f4, std::optional<int> f6, bool send) {
    if (!m_model.m_loopState || !index) return;
    auto &r = *m_model.m_loopState;
    // These two fields are also kept outside the record. setLooperStateValue changes the state
    // number without touching the record, so the record is brought up to date first.
    r[2] = m_model.m_looperStateNumber.value_or(0);
    r[1] = m_model.m_looperField2Value;
    int code = *index;
    std::optional<int> value;
    if (f1) {
        r[0] = *f1;
        code = Qt40LooperCode::field1;
        value = f1;
    }
    if (f4) {
        r[3] = *f4;
        code = Qt40LooperCode::field4;
        value = f4;
    }
    if (f6) {
        r[5] = *f6;
        code = Qt40LooperCode::field6;
        value = f6;
    }
    if (f2) {
        r[1] = *f2;
        m_model.m_looperField2Value = *f2;
        code = Qt40LooperCode::field2;
        value = f2;
    }
    if (send && value) {
        sendControlChange(Qt40Cc::looperCode, code, false);
        sendControlChange(Qt40Cc::looperValue, *value, false);
    }
}

// The state kept here and the value sent may differ: sendValue replaces the state in the message,
// while store keeps the state itself. With store off the device is told and the model is left as
// it was.
void Qt40Commands::setLooperStateValue(int state, bool send, bool store, std::optional<int> sendValue, bool showLoading) {
    if (showLoading) uiPort().showLoadingWithMinimum(1000);
    if (store) m_model.m_looperStateNumber = state;
    if (send) {
        sendControlChange(Qt40Cc::looperCode, Qt40Cc::looperStateCode, false);
        sendControlChange(Qt40Cc::looperValue, sendValue.value_or(state), false);
    }
    if (showLoading) uiPort().dismissLoading();
    m_model.notifyPart(StatePart::LooperTuner);
}

// Stores the tuner fields given and sends at most one, the last one set in the order f2 to f5.
// Without settings it closes the overlay and answers false.
QCoro::Task<bool> Qt40Commands::setTunerParams2(TunerFields f, bool showLoading, bool send) {
    const QPointer<QObject> alive(this);
    if (!m_model.m_settings) {
        uiPort().dismissLoading();
        co_return false;
    }
    const bool shown = showLoading && send;
    if (shown) uiPort().showLoading();
    std::optional<std::pair<int, int>> codeValue;
    // This field has no code to send it with. A call that sets it alone and asks to send therefore
    // stores it and answers false.
    if (f.f1) m_model.m_tunerRecord[0] = *f.f1;
    if (f.f2) {
        m_model.m_tunerRecord[1] = *f.f2;
        codeValue = std::make_pair(Qt40TunerCode::field2, *f.f2);
    }
    if (f.f3) {
        m_model.m_tunerRecord[2] = *f.f3;
        codeValue = std::make_pair(Qt40TunerCode::field3, *f.f3);
    }
    if (f.f4) {
        m_model.m_tunerRecord[3] = *f.f4;
        codeValue = std::make_pair(Qt40TunerCode::field4, *f.f4);
    }
    if (f.f5) {
        m_model.m_tunerRecord[4] = *f.f5;
        codeValue = std::make_pair(Qt40TunerCode::field5, *f.f5);
    }
    bool ok = true;
    if (send) {
        if (!codeValue || !m_model.m_link) {
            ok = false;
        } else {
            // The code names the field the next value is for, so it has to arrive first; the short
            // pause keeps the two apart.
            sendControlChange(Qt40Cc::tunerCode, codeValue->first, false);
            co_await engine::timers().sleep(10, this);
            sendControlChange(Qt40Cc::tunerValue, codeValue->second & 0x7F, false);
        }
    }
    m_model.bumpLooperRevisionQt40();
    if (shown) uiPort().dismissLoading();
    co_return ok;
}

QCoro::Task<bool> Qt40Commands::setModuleInfo(QByteArray nameCodes) {
    if (!m_model.m_link) co_return false;
    QByteArray payload;
    payload.append(char(24));
    // Filled with zeros or cut to 31 bytes, so the payload has 32 bytes whatever the length of the
    // name.
    payload.append(nameCodes.leftJustified(31, '\0', true));
    // The unit takes the name without an answer the reply check can match, so waiting for one would only run
    // into its time-outs and re-sends: the request goes out like a control change, and sent counts as done.
    m_model.m_link->sendUncheckedRequest(QStringLiteral("setModuleInfo"), Qt40Command::moduleInfo, Qt40Command::write, payload);
    co_return true;
}

QCoro::Task<bool> Qt40Commands::submitPresetName(QString entry) {
    const QPointer<QObject> alive(this);
    auto *p = m_model.editableBankPreset();
    if (!m_model.m_group || !p) co_return false;
    const QString old = codec::bytesToText(p->name.data());
    // An unchanged name gives false as well, so the answer alone does not tell a failure from
    // nothing to do.
    if (entry == old) co_return false;
    if (entry.trimmed().isEmpty()) {
        uiPort().showToast(l10nText("Name cannot be empty"));
        m_model.m_presetNameText.setText(old);
        co_return false;
    }
    // Codes beyond the 24-byte field still go to the device (the request carries 31); the field keeps what
    // fits, cut at a character boundary.
    QByteArray codes = entry.toUtf8();
    if (codes.size() < 24) codes = codes.leftJustified(24, '\0');
    const QByteArray field = nameFieldBytes(entry, 24);
    // The name is part of each scene's record, so it is written to all of them; otherwise it would
    // change with the scene.
    for (auto &copy : m_model.m_group->scenes) {
        if (copy) copy->name.setData(field);
    }
    // Shows the name as cut to the field, so the page does not promise more than is stored. A
    // 30-letter ASCII name appears with its first 24 letters.
    m_model.m_presetNameText.setText(codec::bytesToText(field));
    uiPort().showLoading();
    auto request = setModuleInfo(codes);
    const bool ok = co_await request;
    if (!alive) co_return false;
    uiPort().dismissLoading();
    if (!ok) {
        // Nothing went out (no link): the page keeps the name the unit has.
        for (auto &copy : m_model.m_group->scenes) {
            if (copy) copy->name.setData(nameFieldBytes(old, 24));
        }
        m_model.m_presetNameText.setText(old);
        uiPort().showToast(nameNotStoredText(old));
    }
    m_model.notifyPart(StatePart::Preset);
    co_return ok;
}

QCoro::Task<bool> Qt40Commands::submitTempoFieldQt40(QString entry) {
    const QPointer<QObject> alive(this);
    auto *p = m_model.editableBankPreset();
    if (!p || !m_model.m_state) co_return false;
    const QString old = QString::number(catalog::presetTempo(*p));
    if (entry.trimmed().isEmpty()) {
        uiPort().showToast(l10nText("This field cannot be empty."));
        m_model.m_tempoText.setText(old);
        co_return false;
    }
    bool parsed = false;
    int value = entry.trimmed().toInt(&parsed);
    if (!parsed) value = 0;
    // Text that is no number became 0 above and is raised to the lowest tempo here, which depends
    // on the firmware. An entry of 300 ends as 240.
    value = std::clamp(value, links::minimumTempo(m_model.firmwareAtLeast(QStringLiteral("1.1.1"))), 240);
    const QString text = QString::number(value);
    // Compared after the limits were applied: with 240 stored, an entry of 300 becomes 240 and
    // causes no request. The field is still rewritten, so what was typed does not stay there.
    if (text == old) {
        m_model.m_tempoText.setText(text);
        m_model.notifyPart(StatePart::Preset);
        co_return true;
    }
    m_model.m_tempoText.setText(text);
    uiPort().showLoading();
    BpmOptions o;
    o.value = value;
    // Link mode 0 turns the entry into the global tempo, and mode 2 asks for the global tempo to
    // be cleared. In another mode neither flag is set, and just the preset's scenes take the
    // value.
    o.makeGlobal = m_model.m_linkMode == 0;
    o.clearGlobal = m_model.m_linkMode == 2;
    auto request = setPresetBpm(3, o);
    const bool ok = co_await request;
    if (!alive) co_return false;
    uiPort().dismissLoading();
    // The field showed the new tempo while the request ran, so a refusal has to put the former one
    // back.
    if (!ok) m_model.m_tempoText.setText(old);
    co_return ok;
}

namespace {
// The loading overlay of a scene copy: closed however the copy ends, also when it throws or its controller
// goes during one of its waits.
class SceneCopyLoading {
public:
    SceneCopyLoading() { uiPort().showLoading(); }
    ~SceneCopyLoading() { uiPort().dismissLoading(); }
    // A copy would close the overlay a second time when it is destroyed, so copying is ruled out.
    SceneCopyLoading(const SceneCopyLoading &) = delete;
    SceneCopyLoading &operator=(const SceneCopyLoading &) = delete;
};
} // namespace

// Writes the scenes of the current preset that exist, where sendPresetGroupToDevice writes one.
// False also covers a missing preset number or group.
QCoro::Task<bool> Qt40Commands::sendCurrentPresetGroup() {
    const auto n = m_model.presetNumber14();
    if (!n || !m_model.m_group) co_return false;
    bool ok = false;
    {
        // Lives in a block of its own, so that the overlay is gone before the toast appears.
        SceneCopyLoading loading;
        auto writing = writePresetCopies(m_model.m_group, *n);
        ok = co_await writing;
    }
    if (ok) uiPort().showToast(l10nText("Saved"));
    co_return ok;
}

// Copies the current scene onto another scene of the same preset, switches to it, and writes the
// preset to the device. False is given before anything changes if either scene is outside 0 to 2
// or the current one is missing.
QCoro::Task<bool> Qt40Commands::copySceneToScene(int target) {
    const QPointer<QObject> alive(this);
    const int scene = m_model.m_state ? int(m_model.m_state->scene.value()) : 0;
    if (!m_model.m_group || target < 0 || target > 2 || scene < 0 || scene > 2 || !m_model.m_group->scenes[scene]) co_return false;
    // Kept to undo the copy when the device does not take the preset.
    auto before = copyPresetGroup(*m_model.m_group);
    // Has to come before selectScene, which builds the chain from the target's record; the other
    // way round the old scene would be shown. The record is copied, so the two scenes can be
    // edited separately afterwards.
    m_model.m_group->scenes[target] = catalog::copyPresetStruct(*m_model.m_group->scenes[scene]);
    selectScene(target);
    co_await engine::timers().sleep(160, this);
    auto sending = sendCurrentPresetGroup();
    const bool ok = co_await sending;
    if (!alive) co_return false;
    if (!ok) {
        // The scenes return to what they were, and the rebuild shows that. The selection stays on
        // the target scene.
        m_model.m_group = before;
        m_model.buildChainFromPreset(m_model.editableBankPreset(), false);
        uiPort().showToast(writeFailedText(QStringLiteral("Copying the scene"), QStringLiteral("the scene it had")));
    }
    m_model.refreshPresetEditFlags(StatePart::Preset);
    co_return ok;
}

// Copies the current scene into a scene of another preset and leaves that preset selected. The
// order is fixed: take the scene, change the preset, give the copy the name found there, write it,
// and store it in the list once the device has it.
QCoro::Task<bool> Qt40Commands::copySceneToPreset(int preset, int scene) {
    const QPointer<QObject> alive(this);
    const int current = m_model.m_state ? int(m_model.m_state->scene.value()) : 0;
    if (!m_model.m_group || scene < 0 || scene > 2 || current < 0 || current > 2 || !m_model.m_group->scenes[current]) co_return false;
    // Taken before setPresetIndex, which replaces the current group; afterwards the source scene
    // would no longer be there to copy.
    auto snapshot = catalog::copyPresetStruct(*m_model.m_group->scenes[current]);
    SceneCopyLoading loading;
    auto selecting = setPresetIndex(preset, false);
    co_await selecting;
    if (!alive) co_return false;
    selectScene(scene, false);
    co_await engine::timers().sleep(160, this);
    // The target keeps its own name.
    const catalog::Qt40PresetGroup *target = m_model.editablePresetAt(preset);
    if (target && target->scenes[scene]) snapshot->name.setData(target->scenes[scene]->name.data());
    else if (m_model.m_group && m_model.m_group->scenes[scene]) snapshot->name.setData(m_model.m_group->scenes[scene]->name.data());
    // Made before the snapshot moves into the group below, because the pointer is empty after that
    // move.
    const QByteArray bytes = presetCopyBytes(*snapshot);
    // Kept to undo the copy when the device does not take it.
    auto before = m_model.m_group ? copyPresetGroup(*m_model.m_group) : nullptr;
    if (m_model.m_group) m_model.m_group->scenes[scene] = std::move(snapshot);
    auto writing = writePresetCopies(m_model.m_group, preset, bytes, scene);
    const bool ok = co_await writing;
    if (!alive) co_return false;
    // The list takes the change only after the device has accepted it, and as a copy, so later
    // edits do not reach it.
    if (ok && m_model.m_group) m_model.storePreset(preset, copyPresetGroup(*m_model.m_group));
    if (!ok && before) {
        m_model.m_group = before;
        uiPort().showToast(writeFailedText(QStringLiteral("Copying the scene"), QStringLiteral("the scene it had")));
    }
    co_await engine::timers().sleep(160, this);
    // Presets count from 0 in the code and from 1 on the page: preset 4 is shown as 5.
    m_model.m_presetNumberText.setText(QString::number(preset + 1));
    m_model.buildChainFromPreset(m_model.editableBankPreset(), false);
    if (m_model.m_state) selectChainItem(int(m_model.m_state->blockSlot.value()), false);
    m_model.refreshPresetEditFlags(StatePart::Preset);
    co_return ok;
}

// True means the slot's samples are in its list entry on return, either from before or just read.
// False covers an empty slot, a missing link, a read of the same slot that is still running, and a
// failed read.
QCoro::Task<bool> Qt40Commands::requestIrCurveQt40(int slot) {
    const auto *entry = m_model.irSlotListEntry(slot);
    if (!entry || !*entry) co_return false;
    if (!(*entry)->samples.empty()) co_return true;
    if (isEmptyIrSlotName(irSlotDisplayName((*entry)->storedName()))) co_return false;
    if (!m_model.m_link || m_model.m_curveReads.contains(slot)) co_return false;
    // The slot stays listed while its read runs, so a page that asks again does not start a second
    // one. It has to be taken off after the wait, before the checks that can return, or the curve
    // could not be asked for again.
    m_model.m_curveReads << slot;
    QPointer<QObject> self(this);
    auto reading = ir::readIrSamples(*m_model.m_link, ir::IrFamily::Qt40, slot, ir::IrProgress{});
    const ir::IrSamplesRead read = co_await reading;
    if (!self) co_return false;
    m_model.m_curveReads.removeAll(slot);
    // The lists may have been read again meanwhile: store into whatever entry the slot has now.
    std::optional<IrSlotListEntry> *stored = nullptr;
    // Slot numbers run through both lists: those below firstUserSlot index the factory list, the
    // rest the user list after subtracting it. The sizes are checked because the lists may have
    // changed during the read.
    if (slot < Qt40CabByte::firstUserSlot) {
        if (slot < m_model.m_cabEntries.size()) stored = &m_model.m_cabEntries[slot];
    } else if (slot - Qt40CabByte::firstUserSlot < m_model.m_userIrEntries.size()) {
        stored = &m_model.m_userIrEntries[slot - Qt40CabByte::firstUserSlot];
    }
    if (!read.success || read.samples.empty() || !stored || !*stored) co_return false;
    (*stored)->samples.assign(read.samples.begin(), read.samples.end());
    m_model.notifyPart(StatePart::IrLists);
    co_return true;
}

// Works on the cabinet block wherever it stands in the chain, not on the block the page has
// selected. False means there is no cabinet or no preset, and nothing was sent.
bool Qt40Commands::setCabStereo(int value) {
    const auto cab = m_model.findCabBlockIndex();
    auto *p = m_model.editableBankPreset();
    if (!cab || !p) return false;
    selectBlockSlot(*cab);
    // The cabinet block's stereo byte is its model byte, so it goes out as the model's control change.
    setBlockByte(*p, *cab, Qt40CabByte::stereo, value);
    sendControlChange(Qt40Cc::blockModel, value);
    if (value == 0) m_model.m_storedIrSide = 0;
    // The stereo byte is the cabinet's model byte.
    m_model.refreshPresetEditFlags(StatePart::Chain);
    return true;
}

// The shared way to write a side's values, used by setMicChoiceQt40 and setIrMicPosition. Bytes
// outside the range from the first parameter to the right pan are refused, and values are held to
// 0 to 100: 120 is stored and sent as 100.
void Qt40Commands::setIrSideByte(int byte, int value) {
    const auto cab = m_model.findCabBlockIndex();
    auto *p = m_model.editableBankPreset();
    if (!cab || !p || byte < Qt40BlockByte::firstParam || byte > Qt40CabByte::rightPan) return;
    const int v = std::clamp(value, 0, 100);
    // The control change sets the device's selected block, so the cabinet block must be the selected one.
    selectBlockFor(*cab);
    setBlockByte(*p, *cab, byte, v);
    sendControlChange(Qt40CabByte::controlChange(byte), v);
    m_model.refreshPresetEditFlags(StatePart::BlockParams, *cab);
}

// Sets which cabinet or IR a side uses. It does not go through setIrSideByte, because slot numbers
// pass 100: with the 120 slots readIrSlotLists reads, slot 110 would be cut to 100 and pick
// another IR.
void Qt40Commands::selectCabOrIrSlot(int slot, bool leftSide) {
    if (slot < 0) return;
    const auto cab = m_model.findCabBlockIndex();
    auto *p = m_model.editableBankPreset();
    if (!cab || !p) return;
    selectBlockFor(*cab);
    const int byte = Qt40CabByte::onSide(Qt40CabByte::leftSlot, leftSide);
    setBlockByte(*p, *cab, byte, slot);
    sendControlChange(Qt40CabByte::controlChange(byte), slot);
    m_model.refreshCabIrTextFieldQt40(leftSide);
    if (leftSide) m_model.raiseCabListFlag();
    else m_model.raiseIrListFlag();
    // The cabinet block's byte, and the slot its side's list marks.
    m_model.notifyPart(StatePart::IrLists);
    m_model.refreshPresetEditFlags(StatePart::BlockParams, *cab);
}

void Qt40Commands::setMicChoiceQt40(int index, bool leftSide) {
    setIrSideByte(Qt40CabByte::onSide(Qt40CabByte::leftMic, leftSide), index);
}

void Qt40Commands::setIrMicPosition(int value, bool leftSide) {
    setIrSideByte(Qt40CabByte::onSide(Qt40CabByte::leftPosition, leftSide), value);
}

// A value other than 1 counts as side 0. The choice stays in the model and nothing is sent; notify
// false changes it without telling the pages.
void Qt40Commands::setStoredIrSide(int side, bool notify) {
    side = side == 1 ? 1 : 0;
    if (side == m_model.m_storedIrSide) return;
    m_model.m_storedIrSide = side;
    if (notify) m_model.notifyPart(StatePart::IrLists);
}

// Deletes the user IR that one side of the cabinet uses. The device gets a start command, the
// deletion, a success report if that worked, and an end command. The end also goes out after a
// failure or an exception, so a start is not left without its end while this object lives.
QCoro::Task<bool> Qt40Commands::delectIR(bool leftSide) {
    if (!m_model.cabBlockParamBytes()) co_return false;
    const int slot = m_model.cabIrSlotIndex(leftSide);
    // With user slots from 60 on, as readIrSlotLists reads them, slot 65 has index 5, while
    // factory slot 12 gives -48 and is refused below.
    const int userIndex = slot - Qt40CabByte::firstUserSlot;
    // Factory cabinets are part of the device; only a user slot is ever deleted.
    if (userIndex < 0 || userIndex >= m_model.m_userIrEntries.size()) co_return false;
    if (m_model.irLoadState() != kIdleIrLoadState) {
        uiPort().showToast(kBusyIrText);
        co_return false;
    }
    if (!m_model.m_link) co_return false;
    const QPointer<QObject> alive(this);
    links::ProtocolLink *link = m_model.m_link;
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
            data.append(sideCode(leftSide));
            data.append(char(userIndex & 0x7F));
            co_await links::sendSlotCommand(*link, ble, links::SpecCmdSendType::irModule,
                                            links::SpecCmdSendStatus::resetSuccess, data);
            if (!alive) co_return false;
            // The name has to be read before the next line empties the entry, because it is needed
            // to drop the cached file.
            const QString oldName = m_model.irSlotNameQt40(slot);
            emptyIrSlotEntry(m_model.m_userIrEntries[userIndex], slot);
            // The cached samples belonged to the IR that is gone.
            std::optional<QString> folder;
            // A folder function that was set from outside takes the place of the family's usual
            // cache folder. Without a folder the cached file is left alone, and the deletion still
            // counts.
            if (irCacheDirectory) folder = co_await irCacheDirectory();
            else folder = co_await ir::irCacheFolder(ir::irFamilyFolders(ir::IrFamily::Qt40).cache);
            if (!alive) co_return false;
            if (folder) dropCachedIrFile(*folder, slot, oldName);
            // Both sides may use the slot that was just emptied, so both fields are refreshed and
            // not just the one the deletion started from.
            m_model.refreshCabIrTextFieldQt40(true, std::nullopt, false);
            m_model.refreshCabIrTextFieldQt40(false, std::nullopt, false);
        }
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("delectIR error ") + QString::fromUtf8(e.what()));
        deleted = false;
    }
    if (!alive) co_return false;
    co_await links::sendSlotCommand(*link, ble, links::SpecCmdSendType::irModule, links::SpecCmdSendStatus::end);
    if (!alive) co_return deleted;
    uiPort().dismissLoading();
    // The slot and its name stay as the device holds them; the player is told so.
    if (!deleted) uiPort().showToast(localised(QStringLiteral("The IR could not be deleted. The device keeps it.")));
    m_model.refreshPresetEditFlags(StatePart::IrLists);
    co_return deleted;
}

// Renames the user IR that one side of the cabinet uses. False is given for an unchanged or empty
// name, a factory slot, a missing link, and a name that could not be stored.
QCoro::Task<bool> Qt40Commands::onIRNameSubmitted(bool leftSide, QString entry) {
    if (!m_model.editableBankPreset() || m_model.m_chain.isEmpty() || !m_model.cabBlockParamBytes()) co_return false;
    const int slot = m_model.cabIrSlotIndex(leftSide);
    const QString text = entry;
    const QString oldName = m_model.irSlotNameQt40(slot);
    if (text == oldName) {
        m_model.notifyPart(StatePart::IrLists);
        co_return false;
    }
    if (text.isEmpty()) {
        uiPort().showToast(localised(QStringLiteral("Name cannot be empty")));
        // Puts the stored names back into the fields, as the page still shows the empty entry.
        m_model.refreshCabIrTextFieldQt40(true, std::nullopt, false);
        m_model.refreshCabIrTextFieldQt40(false, std::nullopt, false);
        m_model.notifyPart(StatePart::IrLists);
        co_return false;
    }
    const int userIndex = slot - Qt40CabByte::firstUserSlot;
    if (userIndex < 0 || userIndex >= m_model.m_userIrEntries.size() || !m_model.m_link) co_return false;
    const QPointer<QObject> alive(this);
    uiPort().showLoading();
    // The slot's name field holds 32 bytes; a longer name keeps its first whole characters.
    IrRenameRequest request = irRenameRequest(ir::IrFamily::Qt40, m_model.m_link, m_model.isBleMidiLink(), slot, userIndex, sideCode(leftSide),
                                              m_model.m_userIrEntries[userIndex], text, oldName, irCacheDirectory, alive);
    // Copied here because the request is moved away in the next line and must not be read after
    // that.
    const IrSlotListEntry renamed = request.renamed;
    const bool sent = co_await sendIrRename(std::move(request));
    // The entry changes only after the device has the name. The index is checked again, since the
    // list may have become shorter during the wait.
    if (sent && alive && userIndex < m_model.m_userIrEntries.size()) m_model.m_userIrEntries[userIndex] = renamed;
    if (!alive) co_return sent;
    uiPort().dismissLoading();
    if (!sent) uiPort().showToast(localised(QStringLiteral("The IR name could not be stored. The device keeps \"{0}\".")).replace(QStringLiteral("{0}"), oldName));
    // Both fields show what the slot is now called (the old name after a refusal).
    m_model.refreshCabIrTextFieldQt40(true, std::nullopt, false);
    m_model.refreshCabIrTextFieldQt40(false, std::nullopt, false);
    m_model.refreshPresetEditFlags(StatePart::IrLists);
    co_return sent;
}

// The work is done by an action that is set from outside. Without it the call ends with a log line
// and the player sees no message from here.
QCoro::Task<void> Qt40Commands::loadIR(bool leftSide) {
    if (!importIrAction) {
        engine::zlog(QStringLiteral("loadIR error the audio file plugin is not reachable"));
        co_return;
    }
    auto run = importIrAction(leftSide);
    co_await run;
}

// Works like loadIR, with an action of its own for export; side and microphone index are passed on
// unchecked, so the action has to judge them.
QCoro::Task<void> Qt40Commands::exportIRDataActual(bool leftSide, int micIndex) {
    if (!exportIrAction) {
        engine::zlog(QStringLiteral("exportIRDataActual error the audio file plugin is not reachable"));
        co_return;
    }
    auto run = exportIrAction(leftSide, micIndex);
    co_await run;
}

} // namespace zyvo::control
