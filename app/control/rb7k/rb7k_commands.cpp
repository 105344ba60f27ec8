// The second family's commands: sends on the CC map's numbers, the preset selection and readers, the chain,
// knob, looper, settings and IR name edits, and the refreshes that end them.
#include "app/control/rb7k/rb7k_commands.h"

#include "app/codec/byte_utils.h"
#include "app/codec/tool_records.h"
#include "app/control/controller_requests.h"
#include "app/control/device_requests.h"
#include "app/control/ir_slot_rename.h"
#include "app/control/rb7k/rb7k_ir_side.h"
#include "app/control/ui_port.h"
#include "app/ir/ir_cache.h"
#include "app/links/device_model_requests.h"
#include "app/links/protocol_link.h"
#include "app/links/send_queue.h"
#include "engine/logger.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

// Every task is bound to a name before it is awaited: GCC 12 destroys an awaited temporary twice when it
// finishes without suspending.

namespace zyvo::control {

void Rb7kCommands::storeLoopRecord(std::optional<std::array<int, 6>> record, int level, std::optional<int> state) {
    m_model.storeLoopRecord(record, level, state);
}

void Rb7kCommands::setLooperLevelRb7k(int percent) {
    // The level is changed only when the CC map has a number for it; otherwise neither the model
    // nor the device sees the new value.
    const std::optional<int> cc = m_model.ccMap() ? m_model.ccMap()->single(QStringLiteral("looperField2")) : std::nullopt;
    if (!cc) return;
    // Element 1 of the loop record is the level. Before a record is known only the control change
    // goes out.
    if (auto record = m_model.loopState()) {
        (*record)[1] = percent;
        m_model.storeLoopRecord(record, percent, m_model.looperValue());
    }
    sendChainCc(cc, percent);
}

bool Rb7kCommands::storePresetTempo(int tempo, std::optional<int> option) {
    // A refused tempo leaves the option unchanged too.
    if (!m_model.storePresetTempo(tempo)) return false;
    if (option) m_model.storeTempoOption(*option);
    return true;
}

void Rb7kCommands::storeBlackBoxSlot(int slot, std::shared_ptr<codec::BlackboxInfoT> header) {
    m_model.storeBlackBoxSlot(slot, std::move(header));
}

void Rb7kCommands::setBlackBoxSlotData(int slot, const std::vector<float> &data) {
    m_model.setBlackBoxSlotData(slot, data);
}

Rb7kCommands::Rb7kCommands(Rb7kStateModel &model, QObject *parent) : QObject(parent), m_model(model) {
    // An entry follows its model text: the device's answer replaces what was typed.
    const auto follow = [this](const TextHolder &shown, TextHolder &entry) {
        // The signal reports later changes only, so the present text is copied by hand first.
        entry.setText(shown.text());
        // The entry is a member of this object, and passing this as context ends the connection
        // when the commands are destroyed.
        connect(&shown, &TextHolder::changed, this, [&entry](const QString &t) { entry.setText(t); });
    };
    follow(m_model.presetNameText(), m_presetNameEntry);
    follow(m_model.tempoText(), m_tempoEntry);
    follow(m_model.irNameText(), m_irNameEntry);
}

void Rb7kCommands::storeSystemSettings(std::unique_ptr<codec::SystemSettingsRb7k> s) {
    m_model.storeSystemSettings(std::move(s));
}

std::unique_ptr<codec::SystemSettingsRb7k> Rb7kCommands::settingsCopy() const {
    // The caller gets a copy of its own to edit; the model's record changes only once
    // writeSettingsCopy has been told that the device took it.
    return m_settingsInFlight.copyToEdit(m_model.systemSettings());
}

QCoro::Task<bool> Rb7kCommands::writeSettingsCopy(std::unique_ptr<codec::SystemSettingsRb7k> record) {
    if (!record) co_return false;
    // The bytes are made before the wait, while the record itself stays with this coroutine until
    // it is known whether it may be stored.
    const QByteArray bytes = record->toBytes();
    auto writing = m_settingsInFlight.await(bytes, writeSystemSettings(*this, bytes), this);
    const std::optional<bool> taken = co_await writing;
    // No value means there is no verdict to act on, so neither the model nor the pages are
    // touched.
    if (!taken) co_return false;
    if (*taken) {
        storeSystemSettings(std::move(record));
        co_return true;
    }
    // The pages redraw from the record the device kept; the family's settings pages say the refusal in its
    // own words.
    m_model.notifyPart(StatePart::Settings);
    co_return false;
}

void Rb7kCommands::storePresetName(int slot, const QByteArray &codes) { m_model.storePresetName(slot, codes); }

bool Rb7kCommands::setBlockByte(const QString &blockName, int index, int value) {
    // This only stores. Sending is left to the caller, as Rb7kBlockParams::write does after a
    // successful store.
    return m_model.storeBlockByte(blockName, index, value);
}

Rb7kCommands::~Rb7kCommands() {
    m_selectTimer.cancel();
}

void Rb7kCommands::applyChainPresetGroup(ChainPresetGroupPtr group) {
    // The group has to be in place first, since the name, the IR name and the tempo below are all
    // read from the model's current preset.
    m_model.setCurrentGroup(std::move(group));
    const auto *p = m_model.currentChainPreset();
    // Without a current preset the name shows as two dashes.
    m_model.setPresetNameText(p ? codec::bytesToText(p->name.data()) : QStringLiteral("--"));
    refreshIrNameField();
    showChainPresetTempo();
    refreshChainAndNotify();
}

void Rb7kCommands::markUserIrChanged() {
    if (!m_model.userIrChanged()) refreshChainState(StatePart::IrLists);
    m_model.setUserIrChanged(true);
    // Each further change restarts the wait, so the mark goes kUserIrChangedMs after the last
    // change and not after the first.
    m_userIrTimer.cancel();
    m_userIrTimer = engine::timers().singleShot(Rb7kStateModel::kUserIrChangedMs, this, [this] {
        m_model.setUserIrChanged(false);
        refreshChainState(StatePart::IrLists);
    });
}

void Rb7kCommands::refreshIrNameField() {
    m_model.setIrNameText(m_model.currentIrName());
    refreshChainAndNotify(StatePart::IrLists);
}

void Rb7kCommands::showChainPresetTempo() { m_model.refreshTempoText(); }

void Rb7kCommands::refreshChainModifiedState() { m_model.refreshModified(); }

void Rb7kCommands::refreshChainAndNotify(std::optional<StatePart> part, int slot) {
    // The modified state is worked out before anyone is notified, so listeners that redraw read
    // the new one.
    refreshChainModifiedState();
    if (part) m_model.notifyPart(*part, slot);
    else m_model.notifyUnlessDisposed();
}


void Rb7kCommands::bumpLooperRevisionRb7k() {
    m_model.bumpLooperRevision();
    refreshChainAndNotify(StatePart::LooperTuner);
}

void Rb7kCommands::enabledBlockTypes() {
    const auto *p = m_model.currentChainPreset();
    // Without a preset or a CC map the earlier chain list stays.
    if (!p || !m_model.ccMap()) return;
    QList<catalog::Rb7kBlockType> types;
    const QByteArray order = p->chainOrder.data();
    for (char c : order) {
        // The code is read as unsigned, because char may be signed and codes above 127 would turn
        // negative.
        const auto t = catalog::rb7kBlockTypeForCode(quint8(c));
        // A type counts once, at its first place: bytes that map to ng, amp, amp, ir give ng, amp,
        // ir.
        if (!types.contains(t)) types << t;
    }
    const auto entries = catalog::rb7kBlockEntries(QStringLiteral("plugins/rb7k/assets/image/icon"));
    QList<catalog::Rb7kBlockEntry> list;
    // The outer loop runs over the types so that the list follows the preset's chain order and not
    // the catalogue's. A type without an entry drops out.
    for (auto t : types) {
        for (const auto &e : entries) {
            if (e.type == t) list << e;
        }
    }
    m_model.storeChainList(list);
    refreshChainAndNotify(StatePart::Chain);
}

void Rb7kCommands::sendChainCc(std::optional<int> cc, int value) {
    // A missing number or link drops the message silently, so callers can pass on a map lookup
    // without testing it.
    if (!cc || !m_model.link()) return;
    m_model.link()->sendControlChangeOnChannel(*cc, value, 1, 0, 5, true);
}

void Rb7kCommands::sendProgramChangeRb7k(int program) {
    if (!m_model.link()) return;
    QByteArray packet;
    // A MIDI program change has a status byte, here for the first channel, and one data byte.
    packet.append(char(0xC0));
    // Data bytes carry seven bits, so program 130 goes out as 2.
    packet.append(char(program & 0x7F));
    links::SendItemOptions o;
    o.collapse = false;
    m_model.link()->queue().enqueueSendItem(links::initSendItem(QStringLiteral("pc_0_%1").arg(program), {packet}, 1, o));
}

void Rb7kCommands::setBlockValueAndSend(int value, bool send) {
    // The index is stored below whether or not it is sent; without a CC map it is just stored.
    if (send && m_model.ccMap()) sendChainCc(m_model.ccMap()->single(Rb7kCcKey::blockSelect), value);
    m_model.setSelectedBlockValue(value);
}

void Rb7kCommands::setPresetByteAndSend(int value, bool send) {
    // Both are needed even when send is false: with no map the value is not stored either.
    if (!m_model.currentChainPreset() || !m_model.ccMap()) return;
    if (send) sendChainCc(m_model.ccMap()->single(Rb7kCcKey::presetValue), value);
    m_model.storePresetValue(value);
}

// A level of 120 is stored and sent as 100.
void Rb7kCommands::setPresetLevel(int level, bool send) { setPresetByteAndSend(std::clamp(level, 0, 100), send); }

// The returned value tells whether the device answered the move. Whatever the outcome, as long as
// this object lives, the strip is rebuilt from an order that was reported or previously known.
QCoro::Task<bool> Rb7kCommands::reorderBlocksRb7k(int from, int to) {
    // The object can be destroyed during a wait, so this pointer is tested after each one before
    // any member is used.
    const QPointer<QObject> alive(this);
    const auto *preset = m_model.currentChainPreset();
    if (from == to || !preset || from < 0 || to < 0 || from >= m_model.chainList().size() || to >= m_model.chainList().size()) co_return false;
    if (!m_model.link()) co_return false;
    // The old order is copied now, because the preset pointer may no longer be valid after the
    // waits.
    const QByteArray previous = preset->chainOrder.data();
    std::optional<catalog::Rb7kBlockType> selectedType;
    if (m_model.selectedBlockValue() && *m_model.selectedBlockValue() >= 0 && *m_model.selectedBlockValue() < m_model.chainList().size())
        selectedType = m_model.chainList()[*m_model.selectedBlockValue()].type;
    // The order the move asks for goes to the device; the strip keeps what the device plays until it answers.
    auto chain = m_model.chainList();
    // For example ng, amp, ir with a move from 0 to 2 becomes amp, ir, ng.
    chain.move(from, to);
    QByteArray order;
    for (const auto &entry : chain) {
        const char code = char(catalog::rb7kBlockCode(entry.type));
        if (!order.contains(code)) order.append(code);
    }
    // The device gets the order at the record's full length: three codes for a field of 12 bytes
    // are followed by nine zeros, and anything longer is cut.
    order = order.leftJustified(preset->chainOrder.length(), '\0', true);
    uiPort().showLoading();
    bool ok = false;
    try {
        auto request = requestCurrentPresetLink(*m_model.link(), order);
        const QVariantMap reply = co_await request;
        if (!alive) co_return false;
        // The device answers with the order it now plays; that, not our guess, is what the strip shows.
        if (isByteData(reply)) {
            const QByteArray played = reply.value(QStringLiteral("data")).toByteArray();
            if (!played.isEmpty()) m_model.storeChainOrder(played);
            ok = true;
        }
    } catch (const std::exception &e) {
        // An error does not end the move; ok stays false, and the order is read back below.
        logLine("effectListOnReorder :error ", errorText(e));
    }
    if (!alive) co_return false;
    // Without the device's answer the move is not known to have happened: ask the device what it plays, and
    // when it does not say, show the order it played before.
    if (!ok) {
        const auto played = co_await readCurrentPresetLink();
        if (!alive) co_return false;
        m_model.storeChainOrder(played && !played->isEmpty() ? *played : previous);
    }
    uiPort().dismissLoading();
    // The list is rebuilt from the stored order before the search below, which needs the new
    // places.
    enabledBlockTypes();
    // The selection is a place in the chain: the block that was selected is selected where it stands now,
    // so the editor keeps showing it instead of the block that moved into its old place.
    if (selectedType) {
        for (int i = 0; i < m_model.chainList().size(); ++i) {
            if (m_model.chainList()[i].type != *selectedType) continue;
            // In the example above a selected amp goes from index 1 to 0, and that new index is
            // stored and sent. An unchanged index sends nothing.
            if (m_model.selectedBlockValue() != i) {
                setBlockValueAndSend(i, true);
                refreshChainAndNotify(StatePart::Chain);
            }
            break;
        }
    }
    co_return ok;
}

void Rb7kCommands::setLooperStateValueB(int value, bool send, bool store, std::optional<int> sendValue, bool loading) {
    if (!m_model.ccMap()) return;
    if (loading) uiPort().showLoading();
    if (store) m_model.storeLooperValue(value);
    // The device can be sent another number than the one the model keeps: sendValue wins when it
    // is given.
    if (send) sendChainCc(m_model.ccMap()->single(Rb7kCcKey::looper), sendValue.value_or(value));
    if (loading) uiPort().dismissLoading();
}

QCoro::Task<std::unique_ptr<codec::SystemSettingsRb7k>> Rb7kCommands::fetchSystemSettings() {
    // Without a link the result is a null record.
    if (!m_model.link()) co_return std::unique_ptr<codec::SystemSettingsRb7k>();
    co_return co_await links::readSystemSettings<codec::SystemSettingsRb7k>(*m_model.link());
}

QCoro::Task<ChainPresetGroupPtr> Rb7kCommands::fetchSinglePreset(int n) {
    const QString name = QStringLiteral("getOnePreset-%1").arg(n);
    // The preset number goes low byte first: 300 is sent as 44, 1, 0.
    const QByteArray params = threeBytes(n & 0xFF, (n >> 8) & 0xFF, 0);
    const auto bytes = co_await fetchPackagedRecord(m_model.link(), name, Rb7kCommand::storedPreset, params);
    // Nothing read gives a null group, which callers must test for.
    if (!bytes) co_return ChainPresetGroupPtr();
    co_return chainPresetGroupFromBytes(n, bytes);
}

QCoro::Task<ChainPresetGroupPtr> Rb7kCommands::readSingleCurrentPreset() {
    const QString name = QStringLiteral("getCurrentPreset");
    const QByteArray params = threeBytes(0, 0, 0);
    const auto bytes = co_await fetchPackagedRecord(m_model.link(), name, Rb7kCommand::currentPreset, params);
    // This passes 0 where fetchSinglePreset passes its preset number.
    co_return chainPresetGroupFromBytes(0, bytes);
}

// Shows the stored copy of the preset at once and, when readLater is set, replaces it after the
// delay with what the device reports as current. Stepping quickly through presets therefore
// updates the page each time while waiting reads are dropped.
QCoro::Task<void> Rb7kCommands::selectPresetDebounced(int n, bool sendProgram, bool readLater, int delayMs) {
    const QPointer<QObject> alive(this);
    // A read still waiting for an earlier selection is dropped, so only the last one is started.
    m_selectTimer.cancel();
    if (sendProgram) sendProgramChangeRb7k(n);
    m_model.setPresetNumber(n);
    // Edits change the current group, so it gets a copy and the stored preset keeps its own bytes.
    applyChainPresetGroup(copyChainPresetGroup(m_model.storedChainPreset(), n));
    int delay = delayMs;
    // The callback may be unset, which counts as no BLE link. A delay of 200 ms becomes 560 ms
    // over BLE.
    if (isBleMidiLink && isBleMidiLink()) delay += 360;
    if (readLater) {
        m_selectTimer = engine::timers().singleShot(delay, this, [this, alive] {
            // The coroutine takes its values as parameters, which live in its own frame. Captures
            // would belong to the lambda object, which is gone when the timer callback returns.
            auto apply = [](Rb7kCommands *self, QPointer<QObject> a) -> QCoro::Task<void> {
                auto group = co_await self->readSingleCurrentPreset();
                // The reply can arrive after the commands are destroyed, and self must not be used
                // then.
                if (!a) co_return;
                self->applyChainPresetGroup(group);
                self->refreshChainState();
            };
            // The task is not awaited; it runs on by itself after the callback ends.
            apply(this, alive);
        });
    }
    // The strip is rebuilt from the stored copy now, without waiting for the read above.
    enabledBlockTypes();
    // Not cancelled by a later selection.
    engine::timers().singleShot(400, this, [this] { refreshCabResponses(); });
    refreshChainState();
    co_return;
}

QCoro::Task<std::optional<QByteArray>> Rb7kCommands::readCurrentPresetLink() {
    links::RequestOptions o;
    // The reply is awaited for up to three seconds; reorderBlocksRb7k falls back on this read when
    // its own request brings no order.
    o.timeout = 3000;
    o.collapse = false;
    co_return co_await fetchPresetLink(m_model.link(), Rb7kCommand::presetLink, Rb7kCommand::read, o);
}

QCoro::Task<std::optional<std::vector<double>>> Rb7kCommands::loadCabResponseSingle(int index, int model, bool sideA) {
    // An injected reader takes precedence over the default source of cabinet bytes.
    const std::function<std::optional<QByteArray>(int, int)> reader =
        cabBytesReader ? cabBytesReader : [](int i, int m) { return ir::stompCabIrBytesDefault(i, m); };
    // The work is done on a copy of the side's curve, which goes back to the model, with a
    // notification, only if the load changed it.
    auto curve = sideA ? m_model.cabCurveA() : m_model.cabCurveB();
    const CabCurveLoad load = loadCabCurve(curve, index, model, 50, reader);
    if (load.changed) m_model.storeCabCurve(sideA, std::move(curve));
    if (load.changed) m_model.notifyPart(StatePart::IrLists);
    co_return load.shown;
}

QCoro::Task<void> Rb7kCommands::refreshCabResponses() {
    const QPointer<QObject> alive(this);
    // Both loads start when they are called, and since they wait for nothing inside, they are
    // finished before the first co_await below.
    auto a = loadCabResponseSingle(m_model.cabOrIrIndexOfChain(true), m_model.cabOrIrIndexOfEditor(true), true);
    auto b = loadCabResponseSingle(m_model.cabOrIrIndexOfChain(false), m_model.cabOrIrIndexOfEditor(false), false);
    co_await a;
    co_await b;
    if (alive) m_model.notifyPart(StatePart::IrLists);
}

void Rb7kCommands::toggleBlockOn(const QString &blockName) {
    if (!m_model.ccMap()) return;
    const auto *block = m_model.currentBlockByName(blockName);
    constexpr int onOff = Rb7kCcKey::blockOnOffPosition;
    // The block must reach as far as its on/off byte.
    if (!block || block->length() <= onOff) return;
    // Any value but 1 counts as off, so 0 becomes 1 and 1 becomes 0.
    const int on = block->byteAt(onOff) == 1 ? 0 : 1;
    // A CC list too short for this position means the switch is stored but not sent.
    if (const auto numbers = m_model.ccMap()->block(blockName); numbers && numbers->size() > onOff) sendChainCc(quint8(numbers->at(onOff)), on);
    m_model.storeBlockOn(blockName, on);
}

// Has two routes: without f4 and f5 the whole loop record is written and the device's answer
// decides, otherwise the change goes out as a single control change and is stored at once.
QCoro::Task<bool> Rb7kCommands::setLooperParamsAlt(std::optional<int> f1, std::optional<int> f4, std::optional<int> f5,
                                                     bool send) {
    if (!m_model.loopState()) co_return false;
    auto r = *m_model.loopState();
    // The looper value and level are also kept outside the record, so the copy is brought up to
    // date before it is used.
    r[2] = m_model.looperValue().value_or(0);
    r[1] = m_model.looperLevel();
    if (f1) r[0] = *f1;
    if (!f4 && !f5) {
        if (!m_model.link()) co_return false;
        QByteArray payload;
        // All six fields go out as one byte each, limited to seven bits.
        for (int v : r) payload.append(char(v & 0x7F));
        links::RequestOptions o;
        o.payload = payload;
        o.failAsError = false;
        const QString name = QStringLiteral("setLoop");
        const QPointer<QObject> alive(this);
        auto request = m_model.link()->sendAndWaitReply(name, Rb7kCommand::loop, Rb7kCommand::write, o);
        const QVariantMap reply = co_await request;
        // Only a reply that carries bytes counts as accepted; anything else returns false and
        // leaves the model's record alone.
        const bool taken = reply.value(QStringLiteral("data")).typeId() == QMetaType::QByteArray;
        // The whole loop record is the model's once the device has answered it.
        if (alive && taken) {
            m_model.storeLoopRecord(r, m_model.looperLevel(), m_model.looperValue());
        }
        co_return taken;
    }
    std::optional<int> cc;
    int value = 0;
    if (f5) {
        r[4] = *f5;
        value = *f5;
        if (m_model.ccMap()) cc = m_model.ccMap()->single(Rb7kCcKey::looperField5);
    }
    if (f4) {
        r[3] = *f4;
        value = *f4;
        if (m_model.ccMap()) cc = m_model.ccMap()->single(Rb7kCcKey::looperField4);
    }
    // A control change has no answer: the loop record keeps what was sent.
    m_model.storeLoopRecord(r, m_model.looperLevel(), m_model.looperValue());
    // With send false the change stays in the model; a missing CC number is dropped by
    // sendChainCc.
    if (send) sendChainCc(cc, value);
    co_return true;
}

bool Rb7kCommands::setSingleSetting(int entry, int value, bool send) {
    // Entries count from 1: entry 1 is singles[0] and the first number in the CC list. The range
    // is tested first, so the array is never read outside it.
    if (entry < 1 || entry > 4 || !m_model.storeSettingsValue(Rb7kSettingsField::singles[entry - 1], value)) return false;
    if (send && m_model.ccMap()) {
        // A setting beyond the end of the CC list is stored without being sent.
        if (const auto list = m_model.ccMap()->block(Rb7kStateModel::kSingleSettings); list && entry <= list->size())
            sendChainCc(quint8(list->at(entry - 1)), value);
    }
    return true;
}

bool Rb7kCommands::setSettingsByte(int field, int index, int value) {
    return m_model.storeSettingsByte(field, index, value);
}

QCoro::Task<bool> Rb7kCommands::onIRNameSubmitted() {
    const auto *preset = m_model.currentChainPreset();
    if (!preset || m_model.chainList().isEmpty()) co_return false;
    const int slot = quint8(preset->ir.byteAt(1));
    const QString text = m_irNameEntry.text();
    const QString oldName = m_model.currentIrName();
    // User IRs are numbered after the built-in cabinets: with user slots starting at 50, slot 52
    // is user entry 2. A built-in cabinet gives a negative index and is refused below.
    const int userIndex = slot - Rb7kStateModel::kFirstUserIrSlot;
    // An emptied field would leave the slot without a name: it gets its name back instead.
    if (text == oldName || text.isEmpty() || userIndex < 0 || userIndex >= m_model.userIrEntries().size() || !m_model.link()) {
        refreshIrNameField();
        // The entry follows the name text only through its changed signal, so it is set directly
        // here to replace the typed text even if that signal does not come.
        m_irNameEntry.setText(m_model.irNameText().text());
        co_return false;
    }
    // The rename waits for the device, and this object may be gone when it returns.
    const QPointer<QObject> alive(this);
    uiPort().showLoading();
    // The family's one side has the first side's code.
    IrRenameRequest request = irRenameRequest(ir::IrFamily::Rb7k, m_model.link(), isBleMidiLink && isBleMidiLink(), slot, userIndex, 2,
                                              m_model.userIrEntries()[userIndex], text, oldName, irCacheDirectory, alive);
    // The new list entry is copied out before the request is moved into the send call.
    const IrSlotListEntry renamed = request.renamed;
    const bool sent = co_await sendIrRename(std::move(request));
    // The result is still reported, but members are no longer touched.
    if (!alive) co_return sent;
    // The local list takes the new name only after the send succeeded, so a refusal leaves the old
    // one.
    if (sent) m_model.storeUserIrEntry(userIndex, renamed);
    uiPort().dismissLoading();
    // The field shows what the slot is now called (the old name after a refusal).
    refreshIrNameField();
    m_irNameEntry.setText(m_model.irNameText().text());
    co_return sent;
}

QCoro::Task<bool> Rb7kCommands::reloadChainPresetGroup() {
    const QPointer<QObject> alive(this);
    auto reading = readSingleCurrentPreset();
    auto group = co_await reading;
    // A failed read keeps the preset that is shown; applying a null group would blank it.
    if (!alive || !group) co_return false;
    applyChainPresetGroup(group);
    co_return true;
}

// Drops the preset read that selectPresetDebounced may have scheduled; a read already under way is
// not stopped by this.
void Rb7kCommands::cancelOwnTimers() { m_selectTimer.cancel(); }

} // namespace zyvo::control
