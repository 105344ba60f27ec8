// The third family's initial read, its debounced preset selection and preset readers, its cabinet
// response curves, its device information reads, the control changes the device sends and the tuner.
#include "app/control/stomp_controller.h"
#include "app/control/preset_list_read.h"
#include "app/control/startup_reader.h"

#include "app/control/device_version.h"
#include "app/control/factory_reset_reports.h"
#include "app/control/ui_port.h"

#include "app/catalog/block_model_selection.h"
#include "app/catalog/stomp_catalogue_state.h"
#include "app/codec/byte_utils.h"
#include "app/control/controller_requests.h"
#include "app/control/ir_slot_reader.h"
#include "app/ir/ir_names.h"
#include "app/ir/ir_transfers.h"
#include "app/links/device_model_requests.h"
#include "app/links/packaged_transfer.h"
#include "app/links/protocol_link.h"
#include "engine/logger.h"

#include <QPointer>
#include <stdexcept>

namespace zyvo::control {

namespace {

// Deep copy by way of the byte form, so later edits to the shown preset do not reach the entry in
// presetList. A null source gives a freshly initialised group for the number, and a null place
// leaves what the initialiser put there.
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

// The position in this list is also the field index in the MIDI parameter record, so the order
// must match the record: stompCcMapFrom slices the bytes with it.
const QStringList kStompBlockRecordOrder{"cmp", "efx", "amp", "eq", "ng", "mod", "dly", "rvb", "ir", "sr", "rout", "pl"};
// One byte each, in this order, straight after the last block list of the record.
const QStringList kStompSingles{StompCcKey::level, StompCcKey::scene, StompCcKey::looper, StompCcKey::blockSelect, StompCcKey::mode};
// The block lists an incoming control change is applied with (the IR list is the preset-byte list).
const QStringList kStompParamLists{"cmp", "efx", "amp", "eq", "ng", "mod", "dly", "rvb", "sr", "rout"};
// The order in which the model reply lists its kinds. The keys are case sensitive: "PL" here and
// in blockTypeNamed, but "pl" in the control change record.
const QStringList kModelInfoOrder{"ng", "cmp", "efx", "amp", "mod", "dly", "rvb", "PL"};

catalog::EffectBlockType blockTypeNamed(const QString &name) {
    static const QMap<QString, catalog::EffectBlockType> map{
        {"ng", catalog::EffectBlockType::ng},   {"cmp", catalog::EffectBlockType::cmp}, {"efx", catalog::EffectBlockType::efx},
        {"amp", catalog::EffectBlockType::amp}, {"mod", catalog::EffectBlockType::mod}, {"dly", catalog::EffectBlockType::dly},
        {"rvb", catalog::EffectBlockType::rvb}, {"PL", catalog::EffectBlockType::PL}};
    return map.value(name, catalog::EffectBlockType::none);
}

// The tempo the device plays applied to the preset group, then the chain shown either way; false when the
// tempo did not come.
QCoro::Task<bool> readAndShowTempo(StompController *self) {
    // The controller can be destroyed while a reply is awaited, so self is touched again after
    // each wait only if this pointer still holds.
    const QPointer<QObject> alive(self);
    auto reading = self->readStateTempo();
    const auto triple = co_await reading;
    if (!alive) co_return false;
    if (triple) {
        self->tempo = triple;
        auto applyTempo = self->setStateTempo(triple->bpm(), false, triple);
        co_await applyTempo;
        if (!alive) co_return false;
        self->refreshPresetState();
    }
    self->syncChainWithAppState();
    self->refreshPresetState();
    co_return triple.has_value();
}

} // namespace

// Cuts the record into named lists by running offset, taking each length from the record's own
// field. If the first two fields were 3 and 5 bytes long, cmp would get bytes 0 to 2, efx bytes 3
// to 7, and amp would begin at 8.
CcMap stompCcMapFrom(const codec::MidiParamRecordVk5a &record) {
    CcMap map;
    const QByteArray bytes = record.toBytes();
    int offset = 0;
    for (int i = 0; i < kStompBlockRecordOrder.size(); ++i) {
        const int size = int(static_cast<const codec::ByteBlockField *>(record.field(i))->length());
        map.blocks.insert(kStompBlockRecordOrder[i], bytes.mid(offset, size));
        offset += size;
    }
    // A record that ends early leaves the remaining singles out of the map rather than giving them
    // a value of zero.
    for (int i = 0; i < kStompSingles.size() && offset < bytes.size(); ++i, ++offset)
        map.singles.insert(kStompSingles[i], quint8(bytes[offset]));
    // The four looper bytes follow the singles. mid() returns fewer bytes, or none, when the
    // record is shorter, so readers must check the size.
    map.blocks.insert(QStringLiteral("looperList"), bytes.mid(offset, 4));
    return map;
}

std::optional<StompModelInfo> decodeModelInfo(const QByteArray &bytes, const QMap<QString, int> &counts) {
    (void)counts;
    // Anything under six bytes is taken as no answer, which lets readStateModelInfo keep the
    // information it had.
    if (bytes.size() < 6) return std::nullopt;
    StompModelInfo info;
    info.first = quint8(bytes[0]);
    int pos = 1;
    // Each kind: a count byte, then that many 3-byte model records; a short reply ends the list.
    for (const QString &kind : kModelInfoOrder) {
        if (pos >= bytes.size()) break;
        // With a count of 2 for ng at position 1, its records fill positions 2 to 4 and 5 to 7,
        // and the count for cmp is read at position 8.
        const int count = quint8(bytes[pos++]);
        QList<QByteArray> items;
        for (int i = 0; i < count && pos + 3 <= bytes.size(); ++i, pos += 3) items << bytes.mid(pos, 3);
        info.items.insert(kind, items);
    }
    return info;
}

// ---------------------------------------------------------------- the link

StompController::~StompController() {
    // The link was given a plain pointer to this object, so it has to be told to drop it before
    // the object goes. The pending preset read is dropped as well.
    m_selectTimer.cancel();
    if (m_link) m_link->removeMessageListener(this);
}

void StompController::attachToLink(links::ProtocolLink *link) {
    // The old link must be left before setLink replaces m_link, since afterwards nothing here
    // could reach it. Attaching the same link again removes and re-adds the listener, and a null
    // link only detaches.
    if (m_link) m_link->removeMessageListener(this);
    setLink(link);
    if (link) link->addMessageListener(this);
}

void StompController::onSpecialCommandMessage(const links::DeviceMessageEvent &event) {
    forwardFactoryResetReport(*this, frame::FamilySlot::Third, event);
}

void StompController::onControlChangeMessage(const links::DeviceMessageEvent &event) {
    // The returned task is not awaited: it starts at once and carries on by itself after its first
    // suspension. It takes the message by value, so the bytes outlive the event.
    onStateControlChange(event.message);
}

void StompController::onProgramChangeMessage(const links::DeviceMessageEvent &event) {
    onStatePresetEvent(event.message);
}

// ---------------------------------------------------------------- request wrappers

void StompStateModel::storeSettings(std::unique_ptr<codec::SystemSettingsVk5a> s) {
    // A null argument clears systemSettings but leaves midiBytes at the last values read.
    systemSettings = std::move(s);
    if (systemSettings)
        midiBytes = static_cast<codec::ByteBlockField *>(systemSettings->field(StompSettingsField::midi))->data();
}

void StompStateModel::storeMidiParams(std::unique_ptr<codec::MidiParamRecordVk5a> m) {
    midiParams = std::move(m);
    // The map is rebuilt with each record that arrives. A null record keeps the previous map, so
    // incoming control changes go on being matched with it.
    if (midiParams) ccMap = stompCcMapFrom(*midiParams);
}

QCoro::Task<std::unique_ptr<codec::SystemSettingsVk5a>> StompCommands::fetchSystemSettings() {
    // No link gives a null result, not an exception.
    if (!m_link) co_return std::unique_ptr<codec::SystemSettingsVk5a>();
    co_return co_await links::readSystemSettings<codec::SystemSettingsVk5a>(*m_link);
}

QCoro::Task<std::unique_ptr<codec::MidiParamRecordVk5a>> StompCommands::fetchMidiPara() {
    links::RequestOptions o;
    // The family answers this one in a single message: no packet assembly.
    o.assembleParts = false;
    const QString name = QStringLiteral("getMidiPara");
    return fetchReplyRecord<codec::MidiParamRecordVk5a>(m_link, name, StompCommand::midiParams, StompCommand::read, o);
}

QCoro::Task<std::unique_ptr<StompSelection>> StompCommands::fetchDeviceState() {
    const QString name = QStringLiteral("getDeviceState");
    return fetchReplyRecord<StompSelection>(m_link, name, StompCommand::deviceState, StompCommand::read);
}

QCoro::Task<DevicePresetGroupPtr> StompController::fetchCurrentPresetInitScenes() {
    auto reading = readCurrentScenes(QStringLiteral("getCurrentPresetInit"));
    co_return co_await reading;
}

// Asks for the three scenes one after another, each request going out only when the one before has
// been answered. A scene that did not come is handed on as an empty optional, while a null group
// returned from here means the controller went away. The name is taken by value so that it stays
// valid across the waits.
QCoro::Task<DevicePresetGroupPtr> StompCommands::readCurrentScenes(QString name) {
    const QPointer<QObject> alive(this);
    std::array<std::optional<QByteArray>, 3> scenes;
    for (int s = 0; s < 3; ++s) {
        const QByteArray params = threeBytes(0, 0, s);
        scenes[s] = co_await fetchPackagedRecord(m_link, name, StompCommand::currentPreset, params);
        // The next pass reads m_link again, so the check has to come before it.
        if (!alive) co_return DevicePresetGroupPtr();
    }
    co_return devicePresetGroupFromScenes(0, scenes);
}

QCoro::Task<std::optional<TempoTriple>> StompCommands::readStateTempo() {
    auto reading = fetchReplyBytes(m_link, QStringLiteral("getBPM"), StompCommand::tempo, StompCommand::read);
    const auto reply = co_await reading;
    if (!reply || reply->size() < 3) co_return std::nullopt;
    const QByteArray &d = *reply;
    // The first two bytes are cut to seven bits and the third is kept whole: 0x81, 0x02, 0xF0
    // become 1, 2 and 240.
    co_return TempoTriple{quint8(d[0]) & 0x7F, quint8(d[1]) & 0x7F, quint8(d[2])};
}

void StompStateModel::syncChainWithAppState() {
    if (appState) {
        // The order is loaded before the slot is selected, so the selection is made on the chain
        // of the current preset.
        if (const auto *p = currentPreset()) catalog::loadBlockChainOrder(*appState, p->chainOrder.data());
        // Without a selection slot 0 is used; otherwise the number from the device is held within
        // 0 to 100.
        const int slot = m_selection ? std::clamp(int(m_selection->blockSlot.value()), 0, 100) : 0;
        catalog::selectChainSlot(*appState, slot);
    }
    syncSelectedModelIndex();
}

// ---------------------------------------------------------------- the read

QCoro::Task<frame::OperationResult<>> StompController::runInitialRead() {
    // The last callback puts both list states back to 0, so an attempt does not inherit the state
    // of an earlier one.
    return runAttemptWithRetry([this] { return initialReadAttempt(); }, this, [this] { presetTaskState = irTaskState = 0; });
}

QCoro::Task<bool> StompController::initialReadAttempt() {
    // A missing callback counts as not ready: the attempt fails before anything is sent.
    if (!isDeviceReady || !isDeviceReady()) co_return false;
    // The preset the device shows; none without a device state or past the family's presets.
    std::optional<int> currentNumber;
    // The order matters. The device state must come before the current preset, whose handler
    // derives currentNumber from it, and the stored preset is read only once that number is known.
    // The tempo comes after the preset because it is applied to the preset group. The steps refer
    // to currentNumber by reference, which holds because this coroutine's frame lives until
    // runStartupSteps has been awaited.
    QList<StartupStep> steps{
        readStep(QStringLiteral("getSystemSet"), [this] { return fetchSystemSettings(); },
                 [this](std::unique_ptr<codec::SystemSettingsVk5a> settings) { storeSettings(std::move(settings)); }),
        // The version record is the only place the device names its firmware; a device that does not answer
        // it still opens, and the pages show no firmware.
        readStep(QStringLiteral("getVersion"), [this] { return readFirmwareText(*this, 1); },
                 [this](std::optional<QString> firmware) { firmwareText = std::move(firmware); })
            .onlyIf([this] { return !firmwareText; })
            .tolerated(),
        readStep(QStringLiteral("getMidiPara"), [this] { return fetchMidiPara(); },
                 [this](std::unique_ptr<codec::MidiParamRecordVk5a> params) { storeMidiParams(std::move(params)); }),
        readStep(QStringLiteral("getDeviceState"), [this] { return fetchDeviceState(); },
                 [this](std::unique_ptr<StompSelection> state) {
                     // Kept apart from m_selection because that is filled with a default, or left
                     // from an earlier read, when no state came. Only this flag tells whether the
                     // preset number is the device's own.
                     hasDeviceState = bool(state);
                     if (state) m_selection = std::move(state);
                     else if (!m_selection) m_selection = std::make_unique<StompSelection>();
                 },
                 StartupFill::always)
            .tolerated(),
        readStep(QStringLiteral("getCurrentPresetInit"), [this] { return fetchCurrentPresetInitScenes(); },
                 [this, &currentNumber](DevicePresetGroupPtr current) {
                     applyDevicePresetGroup(current);
                     presetReadProgress += 1;
                     refreshPresetState();
                     // With no device state the -1 fails the range check below, currentNumber
                     // stays empty and the stored preset step is skipped.
                     const int n = hasDeviceState ? int(m_selection->presetNumber.value()) : -1;
                     // A number past the family's presets is not a preset to read.
                     if (n >= 0 && n < kPresetTotal) currentNumber = n;
                 }),
        readStep(QStringLiteral("getOnePreset"), [this, &currentNumber] { return fetchStatePreset(*currentNumber); },
                 [this, &currentNumber](DevicePresetGroupPtr stored) { storePreset(*currentNumber, stored); })
            .onlyIf([&currentNumber] { return currentNumber.has_value(); })
            .tolerated(),
        readStep(QStringLiteral("getBPM"), [this] { return readAndShowTempo(this); }).tolerated(),
    };
    steps << backgroundListReads(this, currentNumber);
    auto reading = runStartupSteps(steps, this);
    co_return (co_await reading).ok;
}

// Grows the list with null entries up to n, but never past kPresetTotal. Storing preset 4 into an
// empty list leaves entries 0 to 3 null and fills the fifth. Null therefore means "not read yet",
// which the missing count in runPresetInit relies on. A number that is negative or past the total
// is not stored.
void StompStateModel::storePreset(int n, DevicePresetGroupPtr group) {
    if (n < 0) return;
    while (presetList.size() <= n && presetList.size() < kPresetTotal) presetList.append(nullptr);
    if (n < presetList.size()) presetList[n] = std::move(group);
}

// ---------------------------------------------------------------- background tasks

QCoro::Task<void> StompController::runBlackBoxInit() {
    const QPointer<QObject> alive(this);
    try {
        // Without a generation record the device has no capture slots to name.
        auto reading = readBlackBoxListsInto(this);
        if (!co_await reading) co_return;
        // The table must be there first, since the capture slots rename its last entries and do
        // not append new ones.
        if (ampModels.isEmpty()) ampModels = catalog::ampModelTable();
        catalog::BlockModelSet *ampSet = appState ? appState->setFor(catalog::EffectBlockType::amp) : nullptr;
        for (int j = 0; j < blackBoxList0.size(); ++j) {
            const auto &slot = blackBoxList0[j];
            // An empty slot is skipped, so its entry keeps the name it has.
            if (!slot) continue;
            const QString name = codec::bytesToText(slot->name.data().left(32));
            const auto kind = slot->kind();
            // The user slots are the last kStompUserAmpSlots entries. With 50 models and 10 user
            // slots, for instance, slot 0 lands on index 40 and slot 9 on index 49. The range
            // check below covers a table shorter than the slot count and a slot list longer than
            // it.
            const int index = int(ampModels.size()) - catalog::kStompUserAmpSlots + j;
            if (index >= 0 && index < ampModels.size()) {
                ampModels[index].name = name;
                ampModels[index].contentKind = kind;
            }
            if (ampSet) {
                // Worked out again from the set's own size, because the two lists need not be
                // equally long.
                const int at = int(ampSet->models.size()) - catalog::kStompUserAmpSlots + j;
                if (at >= 0 && at < ampSet->models.size()) {
                    ampSet->models[at].name = name;
                    ampSet->models[at].contentKind = kind;
                }
            }
        }
        refreshPresetState();
    } catch (const std::exception &e) {
        endListReadOnError(alive, this, "getBlockMsg error: ", e);
    }
}

QCoro::Task<void> StompController::runPresetInit(std::optional<int> c) {
    const QPointer<QObject> alive(this);
    try {
        PresetListRead<DevicePresetGroupPtr> read{presetList, presetTaskState, presetReadProgress};
        read.total = kPresetTotal;
        // Each preset costs three scene requests in fetchStatePreset, so a batch of three presets
        // stands for nine requests.
        read.batch = 3;
        read.higherFirst = false;
        read.fetch = [this](int n) { return fetchStatePreset(n); };
        read.store = [this](int n, DevicePresetGroupPtr g) { storePreset(n, std::move(g)); };
        // A callback rather than a value, because another preset can be selected while the list is
        // being read.
        read.shown = [this]() -> std::optional<int> {
            if (!hasDeviceState || !m_selection) return std::nullopt;
            return int(m_selection->presetNumber.value());
        };
        read.othersRead = [this] {
            refreshPresetModifiedState();
            refreshAndNotify();
        };
        read.shownRead = [this] {
            syncChainWithAppState();
            refreshPresetState();
        };
        read.finished = [this] { refreshPresetState(); };
        // The pointer is copied so that the connection check does not go through the controller,
        // and so that it asks about the link this read began with.
        links::ProtocolLink *const link = m_link;
        read.connected = [link] { return linkHasDevice(link); };
        auto reading = readPresetList(std::move(read), c, alive);
        const QList<int> missing = co_await reading;
        if (!alive) co_return;
        reportListRead({ListReadEnd::List::presets, presetTaskState, kPresetTotal, missing});
    } catch (const std::exception &e) {
        endListReadOnError(alive, this, "_zyvoInitPreset error: ", e);
        if (!alive) co_return;
        // The read ends here whatever ended it: what it has is kept, what it has not is named.
        QList<int> missing;
        // QList::value returns a null pointer past the end, so presets the list never grew to are
        // counted as missing too.
        for (int i = 0; i < kPresetTotal; ++i)
            if (!presetList.value(i)) missing << i;
        presetTaskState = listReadState(kPresetTotal, missing);
        reportListRead({ListReadEnd::List::presets, presetTaskState, kPresetTotal, missing});
    }
}

void StompController::reportListRead(const ListReadEnd &end) {
    logLine("list read ended: ", QStringLiteral("%1 state %2, %3 missing").arg(int(end.list)).arg(end.state).arg(end.missing.size()));
    // A set callback takes over completely: it is told of every end, successful ones included, and
    // nothing is shown from here.
    if (listReadEnded) {
        listReadEnded(end);
        return;
    }
    // A lost link is told by the connection itself.
    if (end.state == ListReadEnd::kDone || !linkHasDevice(m_link)) return;
    const QPointer<QObject> owner(this);
    // The action starts the same list again. For presets the shown number is looked up when the
    // action runs, not when the read ended, so it follows a selection made in between.
    showListReadEnd(end, owner, [this, list = end.list] {
        if (list == ListReadEnd::List::presets) {
            std::optional<int> shown;
            if (hasDeviceState && m_selection) shown = int(m_selection->presetNumber.value());
            // A number outside the family's range is dropped, and the read then starts without a
            // preferred preset.
            if (shown && (*shown < 0 || *shown >= kPresetTotal)) shown.reset();
            runPresetInit(shown);
        } else {
            runIrInit();
        }
    });
}

// Separates two kinds of failure. A lost connection is thrown, since asking for more slots would
// be pointless, while any other failure gives an empty entry for this slot only, so one bad slot
// does not end the list.
QCoro::Task<std::optional<IrSlotListEntry>> StompCommands::fetchIrCrcAndNameAll(int slot) {
    std::optional<IrSlotListEntry> none;
    if (!m_link) throw std::runtime_error("no connect");
    links::RequestOptions o;
    // Slots 0 to 119 fit in the seven bits a MIDI data byte can carry.
    o.payload = QByteArray(1, char(slot & 0x7F));
    o.partLayout = 4;
    // Makes a failed request throw, so the catch below can sort it by its text.
    o.failAsError = true;
    // Both slot ranges ask at the same time under this one name: no item may replace another.
    o.collapse = false;
    const QString name = QStringLiteral("getAllIRCrcAndName");
    QVariantMap reply;
    try {
        reply = co_await m_link->sendAndWaitReply(name, StompCommand::irCrcAndName, StompCommand::read, o);
    } catch (const std::exception &e) {
        const QString text = errorText(e);
        if (text.contains(QLatin1String("no connect"))) throw std::runtime_error("no connect");
        logLine("getAllIRCrcAndName error:", text);
        co_return none;
    }
    if (!isByteData(reply)) co_return none;
    const QByteArray d = reply.value(QStringLiteral("data")).toByteArray();
    if (d.size() < 2) co_return none;
    // The first byte is not part of the packed data. The rest is unpacked from seven-bit form
    // before the record is read, and a reply that fails either step gives no entry.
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

// Reads the factory slots 0 to 59 and the user slots 60 to 119 at the same time and returns them
// in that order. Each list is indexed from its own start, so user slot 60 is entry 0 of the second
// list.
QCoro::Task<std::pair<QList<std::optional<IrSlotListEntry>>, QList<std::optional<IrSlotListEntry>>>>
StompCommands::readIrSlotLists(std::optional<qint64> endsAt) {
    auto makeSpec = [this, endsAt](int first, bool factory) {
        IrSlotRangeRead spec;
        spec.first = first;
        spec.count = 60;
        spec.factory = factory;
        spec.family = ir::IrFamily::Stomp;
        spec.fetchCrcAndName = [this](int slot) { return fetchIrCrcAndNameAll(slot); };
        links::ProtocolLink *link = m_link;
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
        // A point in time, not a duration: both ranges, and a repeated call given the same value,
        // share one limit.
        spec.endsAt = endsAt;
        spec.alive = this;
        return spec;
    };
    // Both tasks are running before the first is awaited, as QCoro tasks start when called.
    // Waiting for the factory range first does not hold up the user range.
    auto factoryTask = readIrSlotRange(makeSpec(0, true));
    auto userTask = readIrSlotRange(makeSpec(60, false));
    auto factory = co_await factoryTask;
    auto user = co_await userTask;
    co_return std::make_pair(factory, user);
}

QCoro::Task<void> StompController::runIrInit() {
    const QPointer<QObject> alive(this);
    irTaskState = 1;
    using List = QList<std::optional<IrSlotListEntry>>;
    // The slots of both ranges that came back with no record (an empty list: every one of them).
    const auto missingOf = [](const List &factory, const List &user) {
        QList<int> missing;
        for (int i = 0; i < 120; ++i) {
            // Slot 75, for example, is looked up as entry 15 of the user list. A list too short
            // for the entry counts as missing.
            const List &list = i < 60 ? factory : user;
            if (i % 60 >= list.size() || !list[i % 60]) missing << i;
        }
        return missing;
    };
    QList<int> missing;
    try {
        if (cabNames.isEmpty()) ir::loadCabNameTable(cabNames);
        // Fixed once for both attempts, so a second attempt has only the time the first left over.
        const qint64 endsAt = engine::timers().now() + kIrListReadBudgetMs;
        auto lists = co_await readIrSlotLists(endsAt);
        if (!alive) co_return;
        // Only a range that came back entirely empty is worth a second attempt, and only with the
        // device still there. Single missing slots are just reported.
        if ((lists.first.isEmpty() || lists.second.isEmpty()) && linkHasDevice(m_link)) {
            lists = co_await readIrSlotLists(endsAt);
            if (!alive) co_return;
        }
        missing = missingOf(lists.first, lists.second);
        // The lists are replaced together or not at all: with one range empty the controller keeps
        // those it had.
        if (!lists.first.isEmpty() && !lists.second.isEmpty()) {
            setIrLists(lists.first, lists.second);
            refreshCabIrTextField(true);
            refreshCabIrTextField(false);
        }
        irTaskState = listReadState(120, missing);
    } catch (const std::exception &e) {
        endListReadOnError(alive, this, "_irInit error: ", e);
        if (!alive) co_return;
        // The read ends here whatever ended it (the link going among them): it is no longer running.
        missing = missingOf({}, {});
        irTaskState = ListReadEnd::kFailed;
    }
    reportListRead({ListReadEnd::List::irSlots, irTaskState, 120, missing});
}

// ---------------------------------------------------------------- preset selection and readers

QCoro::Task<DevicePresetGroupPtr> StompCommands::fetchStatePreset(int n) {
    const QPointer<QObject> alive(this);
    const QString name = QStringLiteral("getOnePreset-%1").arg(n);
    std::vector<QCoro::Task<std::optional<QByteArray>>> reads;
    // The number goes out low byte first, then the scene: preset 300 is sent as 44, 1 and the
    // scene. All three requests are started here and awaited afterwards, unlike readCurrentScenes,
    // which sends them in turn.
    for (int s = 0; s < 3; ++s) reads.push_back(fetchPackagedRecord(m_link, name, StompCommand::storedPreset, threeBytes(n & 0xFF, (n >> 8) & 0xFF, s)));
    std::array<std::optional<QByteArray>, 3> scenes;
    for (int s = 0; s < 3; ++s) scenes[s] = co_await reads[s];
    // All or nothing: one missing scene gives a null group, so an incomplete preset never enters
    // the list and can be asked for again.
    if (!alive || !scenes[0] || !scenes[1] || !scenes[2]) co_return DevicePresetGroupPtr();
    co_return devicePresetGroupFromScenes(n, scenes);
}

QCoro::Task<DevicePresetGroupPtr> StompCommands::readStateCurrentPreset(bool option) {
    (void)option;
    auto reading = readCurrentScenes(QStringLiteral("getCurrentPreset"));
    co_return co_await reading;
}

// Shows the stored copy of the preset at once and, when readLater is set, replaces it after a
// delay with what the device reports. sendProgram is false when the device itself made the change,
// so it is not sent back.
QCoro::Task<void> StompCommands::selectStatePreset(int n, bool sendProgram, bool readLater, int delayMs) {
    const QPointer<QObject> alive(this);
    // A read still waiting from an earlier selection would otherwise fetch and redraw for a choice
    // already left behind.
    m_selectTimer.cancel();
    if (sendProgram) sendProgramChange(n);
    if (!m_selection) m_selection = std::make_unique<StompSelection>();
    IndexedWrite target;
    target.intField = &m_selection->presetNumber;
    setIndexedByteOrInt(n, target);
    applyDevicePresetGroup(copyGroup(storedCurrentPreset(), n));
    int delay = delayMs;
    // Bluetooth gets 360 ms more before the read: a delayMs of 100 becomes 460.
    if (isBleMidiLink && isBleMidiLink()) delay += 360;
    if (readLater) {
        m_selectTimer = engine::timers().singleShot(delay, [this, alive] {
            if (!alive) return;
            // This lambda captures nothing and gets its values as parameters, which are copied
            // into the coroutine's frame. Captures would live in the closure, which is gone once
            // the timer callback returns.
            auto apply = [](StompCommands *self, QPointer<QObject> a) -> QCoro::Task<void> {
                auto group = co_await self->readStateCurrentPreset();
                if (!a) co_return;
                self->applyDevicePresetGroup(group);
                self->refreshPresetState();
            };
            apply(this, alive);
        });
    }
    syncChainWithAppState();
    // In tempo mode 2 the last tempo is applied again after the switch, so it carries over to the
    // newly selected preset.
    if (const auto mode = settingsTempoMode(); mode && *mode == 2 && lastTempo) {
        const TempoTriple triple = *lastTempo;
        auto applyTempo = setStateTempo(triple.bpm(), false, triple);
        co_await applyTempo;
        if (!alive) co_return;
    }
    // Not cancelled by a later selection: every selection redraws the curves once.
    engine::timers().singleShot(400, [this, alive] {
        if (alive) refreshCabResponses();
    });
    refreshPresetState();
}

QCoro::Task<void> StompCommands::loadStatePreset(int n) {
    const QPointer<QObject> alive(this);
    auto group = co_await fetchStatePreset(n);
    if (!alive) co_return;
    // One more try. If that fails too, the list, the selection and the shown preset stay as they
    // were.
    if (!group) {
        group = co_await fetchStatePreset(n);
        if (!alive || !group) co_return;
    }
    storePreset(n, group);
    if (!m_selection) m_selection = std::make_unique<StompSelection>();
    if (int(m_selection->presetNumber.value()) == n) {
        // The list keeps the group itself and the screen gets a copy, here and in the other
        // branch, so edits do not change the stored preset.
        applyDevicePresetGroup(copyGroup(group.get(), n));
    } else {
        m_selection->presetNumber.setValue(n);
        applyDevicePresetGroup(copyGroup(group.get(), n));
        // The chain is synchronised from the group just applied; false leaves out the request for
        // the chain order.
        co_await syncStateFromLink(false);
        if (!alive) co_return;
    }
    refreshPresetState();
}

QCoro::Task<void> StompCommands::reloadStateCurrentPreset() {
    const QPointer<QObject> alive(this);
    auto group = co_await readStateCurrentPreset();
    if (!alive) co_return;
    applyDevicePresetGroup(group);
    refreshPresetState();
    co_await syncStateFromLink(false);
}

QCoro::Task<std::optional<QByteArray>> StompCommands::readCurrentPresetLink() {
    co_return co_await fetchPresetLink(m_link, StompCommand::presetLink, StompCommand::read, {});
}

QCoro::Task<void> StompCommands::syncStateFromLink(bool readLink) {
    const QPointer<QObject> alive(this);
    if (readLink) {
        const auto data = co_await readCurrentPresetLink();
        if (!alive) co_return;
        if (data && m_group) {
            for (auto &place : m_group->places) {
                // Fits the reply to the field: a 9-byte reply for a 12-byte field gets three zero
                // bytes at the end, a longer one is cut. All scenes present receive the same
                // order.
                if (place) place->chainOrder.setData(data->leftJustified(place->chainOrder.length(), '\0', true));
            }
        }
    }
    syncChainWithAppState();
}

// ---------------------------------------------------------------- cabinet response curves

QCoro::Task<std::optional<std::vector<double>>> StompCommands::loadCabResponse(int index, int model, bool sideA) {
    // A reader set on the object takes precedence; without one the bytes come from the family's
    // own cabinet data.
    const std::function<std::optional<QByteArray>(int, int)> reader =
        cabBytesReader ? cabBytesReader : [](int i, int m) { return ir::stompCabIrBytes(i, m); };
    const CabCurveLoad load = loadCabCurve(sideA ? cabCurveA : cabCurveB, index, model, 60, reader);
    // Redraws only when the curve changed, so repeated calls for the same cabinet cost no refresh.
    if (load.changed) refreshPresetState();
    co_return load.shown;
}

QCoro::Task<void> StompCommands::refreshCabResponses() {
    const QPointer<QObject> alive(this);
    // Both sides are started before either is awaited, and the view is refreshed once more when
    // both are in.
    auto a = loadCabResponse(cabOrIrIndexB(true), cabOrIrIndex(true), true);
    auto b = loadCabResponse(cabOrIrIndexB(false), cabOrIrIndex(false), false);
    co_await a;
    co_await b;
    if (alive) refreshPresetState();
}

QCoro::Task<void> StompController::onStatePresetEvent(QByteArray message) {
    const QPointer<QObject> alive(this);
    // Before a selection exists there is nothing to move, so program changes arriving that early
    // are ignored.
    if (!m_selection || message.size() < 2) co_return;
    // The second byte is the program number. The false keeps the change from being sent back to
    // the device it came from.
    auto bound1 = selectStatePreset(quint8(message[1]), false);
    co_await bound1;
    if (!alive) co_return;
    co_await refreshCabResponses();
    if (alive) refreshPresetState();
}

// ---------------------------------------------------------------- device information

void StompCommands::readStateDeviceInfo() {
    // Neither read is awaited. Each refreshes the view when its own reply arrives, so the refresh
    // below shows only what is known by then.
    readStateSettingsInfo();
    readStateModelInfo();
    refreshPresetState();
}

QCoro::Task<void> StompCommands::readStateModelInfo() {
    const QPointer<QObject> alive(this);
    if (!appState || !m_link) co_return;
    links::TransferOptions o;
    // The same command serves two replies, chosen by this byte: 5 for the models here, 4 in
    // readStateSettingsInfo.
    o.params = QByteArray(1, char(5));
    const QByteArray bytes = co_await links::requestDeviceBytes(*m_link, StompCommand::deviceInfo, o);
    if (!alive || !appState) co_return;
    const QMap<QString, int> noCounts;
    auto info = decodeModelInfo(bytes, noCounts);
    // An undecodable reply leaves modelInfo and the catalogue untouched.
    if (!info) co_return;
    modelInfo = info;
    struct Apply {
        const char *kind;
        int count; // -1: the array's own count
    };
    // Three kinds have a fixed count however many records came. With 20 amp records amp is applied
    // with 20, while efx is applied with 15 in any case.
    const Apply order[] = {{"amp", -1}, {"cmp", -1}, {"dly", -1}, {"efx", 15}, {"ng", 1}, {"rvb", -1}, {"mod", -1}, {"PL", 2}};
    for (const auto &a : order) {
        const QString kind = QString::fromLatin1(a.kind);
        const QList<QByteArray> items = info->items.value(kind);
        const std::optional<int> count = a.count < 0 ? std::optional<int>(int(items.size())) : std::optional<int>(a.count);
        catalog::applyModelAssignBank(*appState, items, blockTypeNamed(kind), count);
    }
    refreshPresetState();
}

QCoro::Task<std::optional<QByteArray>> StompCommands::readStateSettingsInfo() {
    const QPointer<QObject> alive(this);
    std::optional<QByteArray> none;
    if (!m_link) co_return none;
    links::TransferOptions o;
    o.params = QByteArray(1, char(4));
    const QByteArray bytes = co_await links::requestDeviceBytes(*m_link, StompCommand::deviceInfo, o);
    // An empty reply does not overwrite the settings information from an earlier read.
    if (!alive || bytes.isEmpty()) co_return none;
    settingsInfo = bytes;
    refreshPresetState();
    co_return bytes;
}

void StompCommands::selectStateScene(int scene) {
    // Scenes run from 0 to 2. Control changes pass their raw value here, so larger values have to
    // be ignored.
    if (!m_selection || scene < 0 || scene > 2) return;
    // Set before currentPreset() is asked, so the name, tempo and cabinet texts below are filled
    // after the switch.
    m_selection->scene.setValue(scene);
    const auto *p = currentPreset();
    presetNameText.setText(p ? codec::bytesToText(p->name.data()) : QStringLiteral("--"));
    showPresetTempo();
    refreshCabIrTextField(false, false);
    refreshCabIrTextField(true, false);
}

// Applies one control change to everything its number is assigned to. The checks do not exclude
// one another, so a number used for both the scene and a block parameter acts on both. Without a
// map nothing can be matched and the message is dropped.
QCoro::Task<void> StompController::onStateControlChange(QByteArray message) {
    const QPointer<QObject> alive(this);
    if (!ccMap || message.size() < 3) co_return;
    const int cc = quint8(message[1]);
    const int v = quint8(message[2]);
    // A copy, because the function suspends further down and a new MIDI record may replace ccMap
    // in the meantime.
    const CcMap map = *ccMap;

    if (map.single(StompCcKey::mode) == cc) {
        modeValue = v;
        refreshPresetState();
    }
    if (map.single(StompCcKey::looper) == cc) {
        setLooperStateValueAlt(v, false, true, std::nullopt, false);
        refreshPresetState();
    }
    const QByteArray looperList = map.block(QStringLiteral("looperList")).value_or(QByteArray());
    for (int i = 0; i < looperList.size() && i < 4; ++i) {
        if (quint8(looperList[i]) != cc) continue;
        LooperStatusUpdate u;
        if (i == 0) u.state = v;
        else if (i == 1) u.value1 = v;
        else if (i == 2) u.value2 = v;
        else u.value3 = v - 50;
        setLooperStatus(u);
        // Only the first matching looper entry is applied.
        break;
    }
    if (map.single(StompCcKey::scene) == cc) {
        selectStateScene(v);
        refreshPresetState();
    }
    if (map.single(StompCcKey::blockSelect) == cc) {
        if (appState) catalog::selectChainSlot(*appState, v);
        syncSelectedModelIndex();
        refreshPresetState();
    }

    // The IR group's list: its bytes 2 and 9 are the cabinet indexes of both sides, which every scene shares.
    const QByteArray presetBytes = map.block(QStringLiteral("ir")).value_or(QByteArray());
    bool matched = false;
    for (int j = 0; j < presetBytes.size(); ++j) {
        if (quint8(presetBytes[j]) != cc) continue;
        // The position in the assignment list is also the byte position in the IR block, so j
        // serves for both. The loop does not stop at a match: a number assigned to several bytes
        // sets each of them.
        if (auto *p = currentPreset(); p && j < p->ir.byteSize()) p->ir.setByteAt(j, quint8(v));
        if ((j == 2 || j == 9) && m_group) {
            for (auto &place : m_group->places) {
                if (place && j < place->ir.byteSize()) place->ir.setByteAt(j, quint8(v));
            }
        }
        refreshPresetModifiedState();
        refreshAndNotify();
        matched = true;
    }
    // Done after the loop, so several matches still load the curves only once.
    if (matched) {
        refreshCabIrTextField(true);
        refreshCabIrTextField(false);
        co_await refreshCabResponses();
        if (!alive) co_return;
    }

    // Looked up afresh because the wait above may have let another preset take its place.
    if (auto *p = currentPreset()) {
        bool applied = false;
        for (const QString &type : kStompParamLists) {
            const auto list = map.block(type);
            auto *field = blockGroupOf(*p, type);
            // The call stands to the left of the || so that it still runs for the remaining lists
            // after one has matched.
            if (list && field) applied = applyBlockCc(*field, *list, cc, v) || applied;
        }
        if (applied) syncSelectedModelIndex();
    }
}

// ---------------------------------------------------------------- tuner

QCoro::Task<bool> StompCommands::getTunerState() {
    const QPointer<QObject> alive(this);
    if (!m_link) co_return false;
    links::RequestOptions o;
    o.failAsError = false;
    const QString name = QStringLiteral("getTuner");
    const QVariantMap reply = co_await m_link->sendAndWaitReply(name, StompCommand::tuner, StompCommand::read, o);
    if (!alive || !isByteData(reply)) co_return false;
    const QByteArray d = reply.value(QStringLiteral("data")).toByteArray();
    // A short reply leaves the fields as they were; a longer one is cut to the five that
    // applyTunerSettings sends back.
    if (d.size() < 5) co_return false;
    tunerFields = d.left(5);
    bumpRevision();
    co_return true;
}

// Changes the given tuner values and writes all five back together. An empty optional keeps its
// present value: with fields 1, 0, 0, 0, 0 and only second given as 3, the device is sent 1, 3, 0,
// 0, 0.
QCoro::Task<void> StompCommands::applyTunerSettings(std::optional<int> onOff, std::optional<int> second,
                                                      std::optional<int> third, std::optional<int> fourth,
                                                      std::optional<int> fifth, bool showLoadingDialog) {
    const QPointer<QObject> alive(this);
    // Nothing is changed or sent until the system settings have been read.
    if (!systemSettings) co_return;
    if (showLoadingDialog) uiPort().showLoading();
    const std::optional<int> values[5] = {onOff, second, third, fourth, fifth};
    for (int i = 0; i < 5; ++i) {
        if (values[i]) tunerFields[i] = char(quint8(*values[i]));
    }
    // Without a link the values are still kept here and the view is still updated.
    if (m_link) {
        links::RequestOptions o;
        o.failAsError = false;
        o.payload = tunerFields;
        const QString name = QStringLiteral("setTuner");
        co_await m_link->sendAndWaitReply(name, StompCommand::tuner, StompCommand::write, o);
        if (!alive) co_return;
    }
    if (showLoadingDialog) uiPort().dismissLoading();
    // Announces the new values whether or not the device confirmed them, as the reply is not
    // looked at.
    bumpRevision();
}

} // namespace zyvo::control
