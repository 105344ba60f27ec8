// The second family's initial read, its debounced preset selection and preset readers and its cabinet
// response curves.
#include "app/control/rb7k_controller.h"
#include "app/control/preset_list_read.h"
#include "app/control/rb7k_ir_side.h"
#include "app/control/startup_reader.h"

#include <QPointer>
#include <algorithm>
#include "app/control/factory_reset_reports.h"

#include "app/codec/byte_utils.h"
#include "app/control/controller_requests.h"
#include "app/control/device_version.h"
#include "app/control/ir_slot_reader.h"
#include "app/ir/ir_transfers.h"
#include "app/links/device_model_requests.h"
#include "app/links/packaged_transfer.h"
#include "app/links/protocol_link.h"
#include "engine/logger.h"

namespace zyvo::control {

namespace {

// The copy goes through the record's bytes, so the new group shares no record with the stored one.
// Edits to the preset on show therefore leave its entry in presetList as it was read. A null
// group, or one without a record, hands no bytes on.
ChainPresetGroupPtr copyChainGroup(const ChainPresetGroup *g, int number) {
    std::optional<QByteArray> bytes;
    if (g && g->place) bytes = g->place->toBytes();
    return chainPresetGroupFromBytes(number, bytes);
}

// The position in this list is the field index of the block's row in the parameter index map (ng
// is field 0, rvb field 8). Reordering the names would attach the CC numbers to the wrong blocks.
const QStringList kRb7kBlockRecordOrder{"ng", "cmp", "efx", "amp", "ir", "eq", "mod", "dly", "rvb"};
// These keys pair by position with fields 9 to 15 of the same record, so presetValue takes field 9
// and looperField4 field 15. The order must follow the record, not the looper field numbers.
const QStringList kRb7kSingles{Rb7kCcKey::presetValue,  Rb7kCcKey::blockSelect,  Rb7kCcKey::switchToggle, Rb7kCcKey::looper,
                                Rb7kCcKey::looperField2, Rb7kCcKey::looperField5, Rb7kCcKey::looperField4};

// A code outside 0 to 2 becomes none, so an image type byte this table doesn't know still gives a
// usable entry.
frame::ZYVOIMAGETYPEEnum imageTypeOf(int code) {
    switch (code) {
    case 0: return frame::ZYVOIMAGETYPEEnum::IMAGE_TYPE_PreAmp;
    case 1: return frame::ZYVOIMAGETYPEEnum::IMAGE_TYPE_PreAmp_PowerAmp;
    case 2: return frame::ZYVOIMAGETYPEEnum::IMAGE_TYPE_StompBox;
    default: return frame::ZYVOIMAGETYPEEnum::none;
    }
}

QCoro::Task<std::unique_ptr<codec::DrumState>> readDrum(links::ProtocolLink *link) {
    if (!link) co_return std::unique_ptr<codec::DrumState>();
    auto reading = links::readDrumRb7k(*link);
    co_return co_await reading;
}

} // namespace

// The map is cut out of the record's serialized bytes. It relies on toBytes() laying the fields
// out in index order without gaps, because each offset is the sum of the sizes before it.
CcMap rb7kCcMapFrom(const codec::ParamIndexMapRb7k &record) {
    // The record's fields by index: the nine block rows (0..8), seven single numbers (9..15), an eight-byte
    // list (16), two unused single bytes (17, 18) and the lists of 3, 4, 3 and 3 (19..22); cc_map.h has the table.
    CcMap map;
    const QByteArray bytes = record.toBytes();
    QList<QByteArray> fields;
    int offset = 0;
    for (int i = 0; i < 23; ++i) {
        const int size = record.field(i)->byteSize();
        fields << bytes.mid(offset, size);
        offset += size;
    }
    for (int i = 0; i < kRb7kBlockRecordOrder.size(); ++i) map.blocks.insert(kRb7kBlockRecordOrder[i], fields[i]);
    // The ir row is entered a second time under its own key, so a reported change of an ir byte
    // can also be matched by the list that refreshes the IR name and the cabinet curves.
    map.blocks.insert(Rb7kController::kPresetItemBytes, map.blocks.value(QStringLiteral("ir")));
    // The cast to quint8 keeps a byte above 127 positive: 0xC8 is stored as 200 and not as -56.
    for (int i = 0; i < kRb7kSingles.size(); ++i) map.singles.insert(kRb7kSingles[i], quint8(fields[9 + i].at(0)));
    // Field 16 holds two lists. Its bytes 0 to 2 are the global EQ numbers and bytes 3 to 6 the
    // tuner's state, note, string and deviation; its last byte goes into no list.
    map.blocks.insert(Rb7kController::kSettingsTripleC, fields[16].mid(0, 3));
    map.blocks.insert(Rb7kController::kTunerQuad, fields[16].mid(3, 4));
    map.blocks.insert(Rb7kController::kSettingsTripleA, fields[19]);
    map.blocks.insert(Rb7kController::kSingleSettings, fields[20]);
    map.blocks.insert(Rb7kController::kPresetExtras, fields[21]);
    map.blocks.insert(Rb7kController::kSettingsTripleB, fields[22]);
    return map;
}

// The CC map is rebuilt whenever a new index map is stored, which keeps the two in step. Storing
// null clears midiParams but leaves the previous CC map in place.
void Rb7kStateModel::storeMidiParams(std::unique_ptr<codec::ParamIndexMapRb7k> m) {
    midiParams = std::move(m);
    if (midiParams) ccMap = rb7kCcMapFrom(*midiParams);
}

// The list grows with null entries up to the wanted index, so presets can arrive in any order.
// Storing 7 into an empty list makes eight entries, seven of them null. Growth stops at
// kPresetTotal, so 98 is the last number kept and 99 is dropped, as is a negative number.
void Rb7kStateModel::storePreset(int n, ChainPresetGroupPtr group) {
    if (n < 0) return;
    while (presetList.size() <= n && presetList.size() < kPresetTotal) presetList.append(nullptr);
    if (n < presetList.size()) presetList[n] = std::move(group);
}

// ---------------------------------------------------------------- the link

void Rb7kController::attachToLink(links::ProtocolLink *link) {
    // The listener has to leave the old link before setLink, since m_link is the way to reach it.
    // A null link just detaches the controller.
    if (m_link) m_link->removeMessageListener(this);
    setLink(link);
    if (link) link->addMessageListener(this);
}

void Rb7kController::onSpecialCommandMessage(const links::DeviceMessageEvent &event) {
    forwardFactoryResetReport(*this, frame::FamilySlot::Second, event);
}

void Rb7kController::onProgramChangeMessage(const links::DeviceMessageEvent &event) {
    // The task is not awaited: a QCoro task starts at once and runs on by itself. The message is
    // passed by value, so the coroutine keeps its own copy after the event is gone.
    onSinglePresetEvent(event.message);
}

void Rb7kController::onControlChangeMessage(const links::DeviceMessageEvent &event) {
    applyChainControlChange(event.message);
}

// ---------------------------------------------------------------- request wrappers

QCoro::Task<std::unique_ptr<codec::SystemSettingsRb7k>> Rb7kCommands::fetchSystemSettings() {
    if (!m_link) co_return std::unique_ptr<codec::SystemSettingsRb7k>();
    co_return co_await links::readSystemSettings<codec::SystemSettingsRb7k>(*m_link);
}

// A reply shorter than three bytes counts as no state. The result is thus exactly three bytes long
// or absent, which lets the start-up check index bytes 0 and 1 directly.
QCoro::Task<std::optional<QByteArray>> Rb7kController::fetchDeviceState() {
    auto reading = fetchReplyBytes(m_link, QStringLiteral("getDeviceState"), Rb7kCommand::deviceState, Rb7kCommand::read);
    const auto d = co_await reading;
    if (!d || d->size() < 3) co_return std::nullopt;
    co_return d->left(3);
}

// The device's current preset carries no list number here, so the group is given number 0. Its
// real number comes from the device state.
QCoro::Task<ChainPresetGroupPtr> Rb7kController::fetchCurrentPresetInitScenes() {
    const QString name = QStringLiteral("getCurrentPresetInit");
    const QByteArray params = threeBytes(0, 0, 0);
    const auto bytes = co_await fetchPackagedRecord(m_link, name, Rb7kCommand::currentPreset, params);
    co_return chainPresetGroupFromBytes(0, bytes);
}

QCoro::Task<bool> Rb7kController::readTempo() {
    const QPointer<QObject> alive(this);
    auto reading = fetchReplyBytes(m_link, QStringLiteral("getBPM"), Rb7kCommand::tempo, Rb7kCommand::read);
    const auto reply = co_await reading;
    // The controller may be destroyed while the reply is awaited, so the guard is tested before
    // any member is touched. A reply of five bytes or fewer changes nothing.
    if (!alive || !reply || reply->size() <= 5) co_return false;
    const QByteArray &d = *reply;
    const int bpm = quint8(d[0]) * 128 + quint8(d[1]);
    if (auto *p = currentChainPreset()) {
        // The tempo is stored as two seven-bit halves. Reply bytes 1 and 12 give 1 * 128 + 12 =
        // 140, which splits back into high 1 and low 12. A low reply byte above 127 is carried
        // over: 0 and 140 are stored as 1 and 12 too.
        p->tempoHigh.setValue((bpm >> 7) & 0x7F);
        p->tempoLow.setValue(bpm & 0x7F);
    }
    tempoOption = quint8(d[2]);
    showChainPresetTempo();
    co_return true;
}

// ---------------------------------------------------------------- the read

QCoro::Task<frame::OperationResult<>> Rb7kController::runInitialRead() {
    return runAttemptWithRetry([this] { return initialReadAttempt(); }, this, [this] { presetTaskState = irTaskState = 0; });
}

QCoro::Task<bool> Rb7kController::initialReadAttempt() {
    // An empty std::function would throw when called, so the hook is tested before it is used.
    if (!isDeviceReady || !isDeviceReady()) co_return false;
    // The preset the device shows; none when its number is past the family's presets.
    std::optional<int> currentNumber;
    // Several steps capture currentNumber by reference. It lives in this coroutine's frame, which
    // stays alive because the steps are awaited before the function returns; they must not be left
    // running past that point.
    QList<StartupStep> steps{
        readStep(QStringLiteral("getSystemSet"), [this] { return fetchSystemSettings(); },
                 [this](std::unique_ptr<codec::SystemSettingsRb7k> settings) {
                     systemSettings = std::move(settings);
                     // The index map is not read from the device: a default-constructed one is
                     // stored, and the CC map is made from it.
                     storeMidiParams(std::make_unique<codec::ParamIndexMapRb7k>());
                 }),
        // The version record is where the device names its firmware; a device that does not answer it still
        // opens, and the pages show no firmware.
        readStep(QStringLiteral("getVersion"), [this] { return readFirmwareText(*this, 1); },
                 [this](std::optional<QString> firmware) { firmwareText = std::move(firmware); })
            .onlyIf([this] { return !firmwareText; })
            .tolerated(),
        readStep(QStringLiteral("getDeviceState"), [this] { return fetchDeviceState(); },
                 [this](std::optional<QByteArray> state) { deviceState = state; }, StartupFill::always)
            .tolerated(),
        readStep(QStringLiteral("getDrum"), [this] { return readDrum(m_link); },
                 [this](std::unique_ptr<codec::DrumState> record) { drum = std::move(record); })
            .tolerated(),
        // The drum is asked for before a missing device state ends the read.
        checkStep(QStringLiteral("getDeviceState"),
                  [this, &currentNumber] {
                      if (!m_link || !deviceState) return false;
                      // Byte 1 is the preset number and byte 0 the selected block. With 99
                      // presets, 98 is accepted, while 99 or more leaves both currentNumber and
                      // presetNumber empty and the getOnePreset step is skipped.
                      const int n = quint8(deviceState->at(1));
                      // A number past the family's presets is not a preset to read.
                      currentNumber = n < kPresetTotal ? std::optional<int>(n) : std::nullopt;
                      presetNumber = currentNumber;
                      selectedBlockValue = quint8(deviceState->at(0));
                      return true;
                  }),
        readStep(QStringLiteral("getCurrentPresetInit"), [this] { return fetchCurrentPresetInitScenes(); },
                 [this](ChainPresetGroupPtr current) {
                     applyChainPresetGroup(current);
                     presetReadProgress += 1;
                     refreshChainState();
                     // Without a preset record the step reports failure, though the chain state
                     // has already been refreshed to show that there is none.
                     if (!currentChainPreset()) return false;
                     refreshChainState();
                     return true;
                 }),
        readStep(QStringLiteral("getOnePreset"), [this, &currentNumber] { return fetchSinglePreset(*currentNumber); },
                 [this, &currentNumber](ChainPresetGroupPtr stored) { storePreset(*currentNumber, stored); })
            .onlyIf([&currentNumber] { return currentNumber.has_value(); })
            .tolerated(),
        readStep(QStringLiteral("getBPM"), [this] { return readTempo(); },
                 [this](bool) {
                     // The result is ignored because readTempo has already written the tempo into
                     // the current preset. What remains is to derive the enabled blocks and the
                     // chain state from that preset.
                     enabledBlockTypes();
                     refreshChainState();
                 },
                 StartupFill::always)
            .tolerated(),
    };
    steps << backgroundListReads(this, currentNumber);
    auto reading = runStartupSteps(steps, this);
    co_return (co_await reading).ok;
}

// ---------------------------------------------------------------- background tasks

QCoro::Task<void> Rb7kController::runBlackBoxInit() {
    const QPointer<QObject> alive(this);
    try {
        auto reading = readBlackBoxListsInto(this);
        if (!co_await reading) co_return;
        QList<Rb7kCaptureSlotName> names;
        for (int j = 0; j < blackBoxList0.size(); ++j) {
            const auto &slot = blackBoxList0[j];
            // Empty slots are skipped but still count in j, so an entry's model index follows its
            // slot: slot 3 is model 53 even when slots 0 to 2 are empty. A position in
            // captureSlotNames is therefore not a slot number; use modelIndex.
            if (!slot) continue;
            Rb7kCaptureSlotName entry;
            entry.modelIndex = j + 50;
            entry.name = codec::bytesToText(slot->name.data().left(32));
            entry.kind = slot->kind();
            entry.imageType = imageTypeOf(int(slot->imageType.value()));
            names << entry;
            // The catalogue is optional and its amp list may be shorter than the slot numbers
            // reach, so the name is written only where a model entry exists.
            if (modelCatalogue && entry.modelIndex < modelCatalogue->amp.models.size())
                modelCatalogue->amp.models[entry.modelIndex].name = entry.name;
        }
        captureSlotNames = names;
        refreshChainState();
    } catch (const std::exception &e) {
        endListReadOnError(alive, this, "getBlockMsg error: ", e);
    }
}

QCoro::Task<void> Rb7kController::runPresetInit(std::optional<int> c) {
    const QPointer<QObject> alive(this);
    try {
        PresetListRead<ChainPresetGroupPtr> read{presetList, presetTaskState, presetReadProgress};
        read.total = kPresetTotal;
        // Groups of five up to the last preset; the last group is short (95..98).
        read.batch = 5;
        read.higherFirst = true;
        read.fetch = [this](int n) { return fetchSinglePreset(n); };
        read.store = [this](int n, ChainPresetGroupPtr g) { storePreset(n, std::move(g)); };
        read.shown = [this] { return presetNumber; };
        read.othersRead = [this] {
            refreshChainModifiedState();
            refreshChainAndNotify();
        };
        read.shownRead = [this] {
            // The preset on show gets a copy of the list entry, never the entry itself. This
            // callback dereferences presetNumber, so it must run only while a preset is selected.
            applyChainPresetGroup(copyChainGroup(storedChainPreset(), *presetNumber));
            refreshChainState();
        };
        read.finished = [this] { refreshChainState(); };
        // The pointer is captured when the read begins, so the connection test stays with the link
        // the read started on even if another one is attached meanwhile.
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
        // QList::value gives null past the end, so presets the list never grew to are counted as
        // missing along with the null entries.
        for (int i = 0; i < kPresetTotal; ++i)
            if (!presetList.value(i)) missing << i;
        presetTaskState = listReadState(kPresetTotal, missing);
        reportListRead({ListReadEnd::List::presets, presetTaskState, kPresetTotal, missing});
    }
}

// A listReadEnded hook takes over the report completely. Without one, only an incomplete read on a
// connected device is shown, together with a callback that starts the same list again.
void Rb7kController::reportListRead(const ListReadEnd &end) {
    logLine("list read ended: ", QStringLiteral("%1 state %2, %3 missing").arg(int(end.list)).arg(end.state).arg(end.missing.size()));
    if (listReadEnded) {
        listReadEnded(end);
        return;
    }
    // A lost link is told by the connection itself.
    if (end.state == ListReadEnd::kDone || !linkHasDevice(m_link)) return;
    const QPointer<QObject> owner(this);
    // The list kind is copied into the callback because end is a reference that may be gone when
    // it runs. A repeated preset read starts from the preset selected at that time.
    showListReadEnd(end, owner, [this, list = end.list] {
        if (list == ListReadEnd::List::presets) runPresetInit(presetNumber);
        else runIrInit();
    });
}

QCoro::Task<void> Rb7kController::runIrInit() {
    const QPointer<QObject> alive(this);
    irTaskState = 1;
    try {
        // The cabinet names are prepared before the slots are read, and only while no entries are
        // held. The prepareIrNames hook replaces the local table load when it is set.
        if (m_irEntries.isEmpty()) {
            if (prepareIrNames) prepareIrNames();
            else if (cabNames.isEmpty()) ir::loadCabNameTableRb7k(cabNames);
        }
        IrSlotRangeRead spec = rb7kIrSlotRangeRead(*this, 0, kFactoryIrSlots, true);
        spec.alive = this;
        links::ProtocolLink *const link = m_link;
        spec.isConnected = [link] { return linkHasDevice(link); };
        // This is a fixed point in time, not a duration per read. The second factory attempt and
        // the user slots reuse it through the copied spec, so they get only what is left of the
        // budget.
        spec.endsAt = engine::timers().now() + kIrListReadBudgetMs;
        auto factory = co_await readIrSlotRange(spec);
        if (!alive) co_return;
        if (factory.isEmpty()) {
            factory = co_await readIrSlotRange(spec);
            if (!alive) co_return;
        }
        setIrEntries(factory);
        // Then the user slots; one unanswered record ends that read (a device without user IRs).
        IrSlotRangeRead userSpec = spec;
        userSpec.first = kFirstUserIrSlot;
        userSpec.count = kUserIrSlots;
        userSpec.factory = false;
        userSpec.maxUnanswered = 1;
        auto user = co_await readIrSlotRange(userSpec);
        if (!alive) co_return;
        // Nothing answered: the device has no user IRs, and the lists say "Waiting..." rather than ten
        // empty rows.
        if (std::all_of(user.cbegin(), user.cend(), [](const auto &e) { return !e.has_value(); })) user.clear();
        // Both lists are set before refreshIrNameField runs, so the name field can resolve a
        // factory slot as well as a user slot.
        setUserIrEntries(user);
        // The built-in slots are what the read must get; a device without user IRs misses none of them.
        QList<int> missing;
        for (int i = 0; i < kFactoryIrSlots; ++i)
            if (i >= factory.size() || !factory[i]) missing << i;
        irTaskState = listReadState(kFactoryIrSlots, missing);
        refreshIrNameField();
        reportListRead({ListReadEnd::List::irSlots, irTaskState, kFactoryIrSlots, missing});
    } catch (const std::exception &e) {
        endListReadOnError(alive, this, "_irInit error: ", e);
        if (!alive) co_return;
        // The read ends here whatever ended it (the link going among them): it is no longer running.
        irTaskState = ListReadEnd::kFailed;
        // After an exception all twenty factory slots are reported missing, even if the factory
        // list had already been stored before it was thrown.
        QList<int> all;
        for (int i = 0; i < kFactoryIrSlots; ++i) all << i;
        reportListRead({ListReadEnd::List::irSlots, irTaskState, kFactoryIrSlots, all});
    }
}

// ---------------------------------------------------------------- preset selection and readers

QCoro::Task<ChainPresetGroupPtr> Rb7kCommands::fetchSinglePreset(int n) {
    const QString name = QStringLiteral("getOnePreset-%1").arg(n);
    // The number goes out low byte first: preset 98 is sent as 98, 0, 0. The third byte is the
    // scene, always 0 in this family.
    const QByteArray params = threeBytes(n & 0xFF, (n >> 8) & 0xFF, 0);
    const auto bytes = co_await fetchPackagedRecord(m_link, name, Rb7kCommand::storedPreset, params);
    if (!bytes) co_return ChainPresetGroupPtr();
    co_return chainPresetGroupFromBytes(n, bytes);
}

QCoro::Task<ChainPresetGroupPtr> Rb7kCommands::readSingleCurrentPreset() {
    const QString name = QStringLiteral("getCurrentPreset");
    const QByteArray params = threeBytes(0, 0, 0);
    const auto bytes = co_await fetchPackagedRecord(m_link, name, Rb7kCommand::currentPreset, params);
    co_return chainPresetGroupFromBytes(0, bytes);
}

// The stored copy is shown at once and the device's own current preset replaces it later, when the
// timer's read returns. Cancelling the timer first means that choosing 5 and then 6 within the
// delay starts a read for 6 only.
QCoro::Task<void> Rb7kCommands::selectPresetDebounced(int n, bool sendProgram, bool readLater, int delayMs) {
    const QPointer<QObject> alive(this);
    m_selectTimer.cancel();
    if (sendProgram) sendProgramChangeRb7k(n);
    presetNumber = n;
    applyChainPresetGroup(copyChainGroup(storedChainPreset(), n));
    int delay = delayMs;
    // On a BLE MIDI link the read waits 360 ms longer, so a call with delayMs 100 reads after 460
    // ms.
    if (isBleMidiLink && isBleMidiLink()) delay += 360;
    if (readLater) {
        m_selectTimer = engine::timers().singleShot(delay, [this, alive] {
            if (!alive) return;
            // The inner coroutine takes the controller and the guard as parameters, since
            // parameters are copied into its frame. Captures would live in the lambda object,
            // which can be gone by the time the reply arrives.
            auto apply = [](Rb7kCommands *self, QPointer<QObject> a) -> QCoro::Task<void> {
                auto group = co_await self->readSingleCurrentPreset();
                if (!a) co_return;
                self->applyChainPresetGroup(group);
                self->refreshChainState();
            };
            apply(this, alive);
        });
    }
    enabledBlockTypes();
    // Not cancelled by a later selection.
    engine::timers().singleShot(400, [this, alive] {
        // The curves are computed from the chain as it is when the timer fires, so after several
        // quick selections each refresh works on the latest preset.
        if (alive) refreshCabResponses();
    });
    refreshChainState();
    co_return;
}

QCoro::Task<void> Rb7kCommands::loadSinglePreset(int n) {
    const QPointer<QObject> alive(this);
    auto group = co_await fetchSinglePreset(n);
    if (!alive) co_return;
    // One repeat is made for an unanswered read. If that fails too, neither the list nor the
    // preset on show has been changed.
    if (!group) {
        group = co_await fetchSinglePreset(n);
        if (!alive || !group) co_return;
    }
    // The list keeps the group that was read and the controller gets a copy of it, for a preset
    // already selected and a newly selected one alike.
    storePreset(n, group);
    if (presetNumber == n) {
        applyChainPresetGroup(copyChainGroup(group.get(), n));
    } else {
        presetNumber = n;
        applyChainPresetGroup(copyChainGroup(group.get(), n));
        // With false no link request is made; the call only works out the enabled blocks from the
        // chain order that came with the preset.
        co_await syncSingleFromLink(false);
        if (!alive) co_return;
    }
    refreshChainState();
}

QCoro::Task<std::optional<QByteArray>> Rb7kCommands::readCurrentPresetLink() {
    links::RequestOptions o;
    o.timeout = 3000;
    o.collapse = false;
    co_return co_await fetchPresetLink(m_link, Rb7kCommand::presetLink, Rb7kCommand::read, o);
}

QCoro::Task<void> Rb7kCommands::syncSingleFromLink(bool readLink) {
    const QPointer<QObject> alive(this);
    if (readLink) {
        const auto data = co_await readCurrentPresetLink();
        if (!alive) co_return;
        // The order field has a fixed length of 12 bytes. A shorter reply is padded with zeros and
        // a longer one is cut, so nine block codes are stored followed by three zeros.
        if (data && m_group && m_group->place)
            m_group->place->chainOrder.setData(data->leftJustified(m_group->place->chainOrder.length(), '\0', true));
    }
    enabledBlockTypes();
}

// ---------------------------------------------------------------- cabinet response curves

QCoro::Task<std::optional<std::vector<double>>> Rb7kCommands::loadCabResponseSingle(int index, int model, bool sideA) {
    // A cabBytesReader set from outside replaces the built-in cabinet data for both sides.
    const std::function<std::optional<QByteArray>(int, int)> reader =
        cabBytesReader ? cabBytesReader : [](int i, int m) { return ir::stompCabIrBytesDefault(i, m); };
    const CabCurveLoad load = loadCabCurve(sideA ? cabCurveA : cabCurveB, index, model, 50, reader);
    // Listeners are told only when the held curve changed; the curve to show is returned either
    // way.
    if (load.changed) notifyUnlessDisposed();
    co_return load.shown;
}

QCoro::Task<void> Rb7kCommands::refreshCabResponses() {
    const QPointer<QObject> alive(this);
    // Both loads are started before either is awaited, so both take their indexes from the same
    // chain state.
    auto a = loadCabResponseSingle(cabOrIrIndexOfChain(true), cabOrIrIndexOfEditor(true), true);
    auto b = loadCabResponseSingle(cabOrIrIndexOfChain(false), cabOrIrIndexOfEditor(false), false);
    co_await a;
    co_await b;
    if (alive) notifyUnlessDisposed();
}

QCoro::Task<void> Rb7kController::onSinglePresetEvent(QByteArray message) {
    const QPointer<QObject> alive(this);
    // Program changes are ignored until the device state has been read, and a message without a
    // data byte is dropped. Byte 1 is the program number, so C0 05 selects preset 5.
    if (!deviceState || message.size() < 2) co_return;
    // The program change is not sent back, because the device has already switched by itself. The
    // remaining defaults still schedule a read of its current preset.
    auto bound1 = selectPresetDebounced(quint8(message[1]), false);
    co_await bound1;
    if (!alive) co_return;
    // Side A is loaded right away; the timer set by the selection refreshes both sides 400 ms
    // after it.
    auto bound2 = loadCabResponseSingle(cabOrIrIndexOfChain(true), cabOrIrIndexOfEditor(true), true);
    co_await bound2;
    if (alive) notifyUnlessDisposed();
}

} // namespace zyvo::control
