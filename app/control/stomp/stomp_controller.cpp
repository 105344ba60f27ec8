// The third family's initial read, its debounced preset selection and preset readers, its cabinet
// response curves, its device information reads, the control changes the device sends and the tuner.
#include "app/control/stomp/stomp_controller.h"
#include "app/control/preset_list_read.h"
#include "app/control/startup_reader.h"

#include "app/control/device_version.h"
#include "app/control/factory_reset_reports.h"
#include "app/control/ui_port.h"

#include "app/catalog/block_model_selection.h"
#include "app/catalog/model_assign_records.h"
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

// Entry i names field i of the MIDI parameter record, so this order has to match the record's
// field order; a moved entry would file one block's control numbers under another block's key.
const QStringList kStompBlockRecordOrder{"cmp", "efx", "amp", "eq", "ng", "mod", "dly", "rvb", "ir", "sr", "rout", "pl"};
// The single-byte numbers that follow the blocks in the record, in byte order; the four looper
// bytes come after them.
const QStringList kStompSingles{StompCcKey::level, StompCcKey::scene, StompCcKey::looper, StompCcKey::blockSelect, StompCcKey::mode};
// Paired by index with the bank pointers in decodeModelInfo, so the two lists must change
// together. The last key is upper-case "PL" here, while the CC map's block key is "pl".
const QStringList kModelInfoOrder{"ng", "cmp", "efx", "amp", "mod", "dly", "rvb", "PL"};

// The tempo the device plays applied to the preset group, then the chain shown either way; false when the
// tempo did not come.
QCoro::Task<bool> readAndShowTempo(StompController *self) {
    // The controller can be destroyed while a reply is awaited. The guard turns null then, and it
    // is tested after each await before `self` is used again.
    const QPointer<QObject> alive(self);
    auto reading = self->commands().readStateTempo();
    const auto triple = co_await reading;
    if (!alive) co_return false;
    if (triple) {
        self->commands().storeTempoRecord(triple);
        // Passed with `send` false: the tempo has just come from the device, so it is applied to
        // the held state only.
        auto applyTempo = self->commands().setStateTempo(triple->bpm(), false, triple);
        co_await applyTempo;
        if (!alive) co_return false;
        self->refreshPresetState();
    }
    // Reached with or without a tempo, so a lost tempo reply still leaves the pages with the
    // current chain; only the return value differs.
    self->syncChainWithAppState();
    self->refreshPresetState();
    co_return triple.has_value();
}

} // namespace

// Walks the record's bytes with one running offset: blocks first, then the single numbers, then
// the looper list. If cmp were 3 bytes long and efx 2, efx would take bytes 3 and 4 and amp would
// start at byte 5.
CcMap stompCcMapFrom(const codec::MidiParamRecordVk5a &record) {
    CcMap map;
    const QByteArray bytes = record.toBytes();
    int offset = 0;
    for (int i = 0; i < kStompBlockRecordOrder.size(); ++i) {
        // The cast is unchecked, so it relies on the record's leading fields, one per name in the
        // block order, all being byte blocks.
        const int size = int(static_cast<const codec::ByteBlockField *>(record.field(i))->length());
        map.blocks.insert(kStompBlockRecordOrder[i], bytes.mid(offset, size));
        offset += size;
    }
    // Stops at the end of the bytes, so a short record leaves the later keys out of the map
    // instead of storing them as 0. Going through quint8 keeps a byte of 0x80 or more positive:
    // 0xFF is stored as 255, not -1.
    for (int i = 0; i < kStompSingles.size() && offset < bytes.size(); ++i, ++offset)
        map.singles.insert(kStompSingles[i], quint8(bytes[offset]));
    // `mid` cuts at the end of the data, so this key is present in every map, but its list can
    // hold fewer than four bytes or none.
    map.blocks.insert(QStringLiteral("looperList"), bytes.mid(offset, 4));
    return map;
}

std::optional<StompModelInfo> decodeModelInfo(const QByteArray &bytes, const QMap<QString, int> &counts) {
    (void)counts;
    if (bytes.size() < 6) return std::nullopt;
    // The banks sit at fixed places of the table, without counts; a reply shorter than the table leaves the
    // banks it does not reach at zero.
    const auto table = catalog::stompModelAssignTableFromReply(bytes);
    if (!table) return std::nullopt;
    StompModelInfo info;
    info.first = int(table->header.value());
    // Same order as kModelInfoOrder: the loop below stores bank i under name i.
    const codec::StructArray *banks[] = {&table->ngBank,  &table->cmpBank, &table->efxBank, &table->ampBank,
                                         &table->modBank, &table->dlyBank, &table->rvbBank, &table->plBank};
    for (int i = 0; i < kModelInfoOrder.size(); ++i)
        info.items.insert(kModelInfoOrder[i], catalog::modelAssignBankRecords(*banks[i]));
    return info;
}

// ---------------------------------------------------------------- the link

StompController::StompController(QObject *parent) : StompStateModel(parent), m_commands(*this, this) {}

// Both steps cut ties that would otherwise reach a destroyed controller: the pending selection
// timer and the listener entry the link keeps for it. The link is null when none has been
// attached.
StompController::~StompController() {
    cancelSelectTimer();
    if (m_link) m_link->removeMessageListener(this);
}

// ---------------------------------------------------------------- the read

QCoro::Task<frame::OperationResult<>> StompController::runInitialRead() {
    return runAttemptWithRetry([this] { return initialReadAttempt(); }, this, [this] {
        setListTaskStates(0, 0);
        // Without this, a device named as foreign in an earlier attempt would make the version
        // check fail in every later one, even after the right device was connected.
        m_foreignDevice.reset();
    });
}

// Builds the start-up steps as a list and has them run in order. The order matters: the device
// state gives the selected preset number, the current-preset step turns it into `currentNumber`,
// and the stored-preset step reads that number. Tolerated steps may fail without ending the
// attempt.
QCoro::Task<bool> StompController::initialReadAttempt() {
    // An unset callback counts as a device that is not ready.
    if (!isDeviceReady || !isDeviceReady()) co_return false;
    // The preset the device shows; none without a device state or past the family's presets.
    std::optional<int> currentNumber;
    // Several steps hold `currentNumber` by reference. It lives in this coroutine's frame, so the
    // steps must not run after the attempt has returned.
    QList<StartupStep> steps{
        readStep(QStringLiteral("getSystemSet"), [this] { return m_commands.fetchSystemSettings(); },
                 [this](std::unique_ptr<codec::SystemSettingsVk5a> settings) { storeSettings(std::move(settings)); }),
        // The version record is the only place the device names its firmware; a device that does not answer
        // it still opens, and the pages show no firmware.
        // It also names the device: another family's device ends the read, and the player is told.
        readStep(QStringLiteral("getVersion"), [this] { return readVersionTexts(*this, 1); },
                 [this](std::optional<DeviceVersionTexts> texts) {
                     // This step is tolerated and cannot end the read itself; it only records the
                     // foreign device, and the check step after it fails on that record.
                     if (const auto foreign = foreignDeviceText(texts->device, {QStringLiteral("ZVK-5A"), QStringLiteral("ZVK-5M")},
                                                                QStringLiteral("ZVK-5A or ZVK-5M"))) {
                         // The toast is shown only when no foreign device is on record yet, so a
                         // repeated answer does not tell the player twice.
                         if (!m_foreignDevice) uiPort().showToast(*foreign);
                         m_foreignDevice = foreign;
                         return;
                     }
                     storeFirmwareText(texts->firmware);
                 })
            .onlyIf([this] { return !firmwareText(); })
            .tolerated(),
        checkStep(QStringLiteral("getVersion"), [this] { return !m_foreignDevice; }),
        readStep(QStringLiteral("getMidiPara"), [this] { return m_commands.fetchMidiPara(); },
                 [this](std::unique_ptr<codec::MidiParamRecordVk5a> params) { storeMidiParams(std::move(params)); }),
        readStep(QStringLiteral("getDeviceState"), [this] { return m_commands.fetchDeviceState(); },
                 [this](std::unique_ptr<StompSelection> state) { storeDeviceState(std::move(state)); },
                 StartupFill::always)
            .tolerated(),
        readStep(QStringLiteral("getCurrentPresetInit"), [this] { return m_commands.readCurrentScenes(QStringLiteral("getCurrentPresetInit")); },
                 [this, &currentNumber](DevicePresetGroupPtr current) {
                     applyDevicePresetGroup(current);
                     // The state is passed back unchanged; only the progress moves on by one, for
                     // the current preset.
                     storePresetRead(presetTaskState(), presetReadProgress() + 1);
                     refreshPresetState();
                     // The device-state step is tolerated, so there may be no selection here; -1
                     // then fails the range test and no stored preset is read.
                     const int n = hasDeviceState() ? int(selection()->presetNumber.value()) : -1;
                     // A number past the family's presets is not a preset to read.
                     if (n >= 0 && n < kPresetTotal) currentNumber = n;
                 }),
        readStep(QStringLiteral("getOnePreset"), [this, &currentNumber] { return m_commands.fetchStatePreset(*currentNumber); },
                 [this, &currentNumber](DevicePresetGroupPtr stored) { storePreset(*currentNumber, stored); })
            .onlyIf([&currentNumber] { return currentNumber.has_value(); })
            .tolerated(),
        readStep(QStringLiteral("getBPM"), [this] { return readAndShowTempo(this); }).tolerated(),
    };
    steps << backgroundListReads(this, currentNumber);
    auto reading = runStartupSteps(steps, this);
    if ((co_await reading).ok) co_return true;
    // A read that failed before the version step may have met another family's device: ask it what it is.
    const QPointer<QObject> alive(this);
    if (!m_foreignDevice) {
        // The answer only decides whether the player gets an explanation; the attempt has failed
        // and returns false whatever the device says.
        auto asking = readVersionTexts(*this, 1);
        const auto texts = co_await asking;
        if (!alive) co_return false;
        if (texts) {
            m_foreignDevice = foreignDeviceText(texts->device, {QStringLiteral("ZVK-5A"), QStringLiteral("ZVK-5M")},
                                                QStringLiteral("ZVK-5A or ZVK-5M"));
            if (m_foreignDevice) uiPort().showToast(*m_foreignDevice);
        }
    }
    co_return false;
}

// ---------------------------------------------------------------- background tasks

QCoro::Task<void> StompController::runBlackBoxInit() {
    const QPointer<QObject> alive(this);
    try {
        // Without a generation record the device has no capture slots to name.
        auto reading = readBlackBoxListsInto(this);
        if (!co_await reading) co_return;
        // Works on a copy of the held amp list, or of the catalogue's table when none is held yet,
        // and stores it once all slots are named.
        QList<catalog::StompEffectModel> models = ampModels().isEmpty() ? catalog::ampModelTable() : ampModels();
        catalog::BlockModelSet *ampSet = appState() ? appState()->setFor(catalog::EffectBlockType::amp) : nullptr;
        for (int j = 0; j < blackBoxList0().size(); ++j) {
            const auto &slot = blackBoxList0()[j];
            // An empty capture slot leaves its amp entry with the name it already had.
            if (!slot) continue;
            const QString name = codec::bytesToText(slot->name.data().left(32));
            const auto kind = slot->kind();
            // The user captures are the last entries of the amp list. With 60 models and 10 user
            // slots, capture slot 2 would be entry 60 - 10 + 2 = 52.
            const int index = int(models.size()) - catalog::kStompUserAmpSlots + j;
            if (index >= 0 && index < models.size()) {
                models[index].name = name;
                models[index].contentKind = kind;
            }
            if (ampSet) {
                // Worked out again from this set's own size, because it is a separate list whose
                // length may differ from that of the copy above.
                const int at = int(ampSet->models.size()) - catalog::kStompUserAmpSlots + j;
                if (at >= 0 && at < ampSet->models.size()) {
                    ampSet->models[at].name = name;
                    ampSet->models[at].contentKind = kind;
                }
            }
        }
        storeAmpModels(std::move(models));
    } catch (const std::exception &e) {
        endListReadOnError(alive, this, "getBlockMsg error: ", e);
    }
}

// Describes the preset list read through callbacks and leaves the reading to readPresetList. `c`
// is the preset number handed on to that read, empty when none is known. Both ways out report the
// end of the list read, unless the controller has gone.
QCoro::Task<void> StompController::runPresetInit(std::optional<int> c) {
    const QPointer<QObject> alive(this);
    try {
        PresetListRead<DevicePresetGroupPtr> read;
        read.held = [this](int n) { return presetList().value(n); };
        read.report = [this](int state, int progress) { storePresetRead(state, progress); };
        read.total = kPresetTotal;
        read.batch = 3;
        read.higherFirst = false;
        read.fetch = [this](int n) { return m_commands.fetchStatePreset(n); };
        read.store = [this](int n, DevicePresetGroupPtr g) { storePreset(n, std::move(g)); };
        // Asks for the selection at each call, so a preset chosen while the list is still being
        // read is seen.
        read.shown = [this]() -> std::optional<int> {
            if (!hasDeviceState() || !selection()) return std::nullopt;
            return int(selection()->presetNumber.value());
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
        // Captured as a local so that the check keeps asking about the link this read began on,
        // without going through the controller.
        links::ProtocolLink *const link = m_link;
        read.connected = [link] { return linkHasDevice(link); };
        auto reading = readPresetList(std::move(read), c, alive);
        const QList<int> missing = co_await reading;
        if (!alive) co_return;
        reportListRead({ListReadEnd::List::presets, presetTaskState(), kPresetTotal, missing});
    } catch (const std::exception &e) {
        endListReadOnError(alive, this, "_zyvoInitPreset error: ", e);
        if (!alive) co_return;
        // The read ends here whatever ended it: what it has is kept, what it has not is named.
        const QList<int> missing = emptyPlaces(presetList(), kPresetTotal);
        storePresetRead(listReadState(kPresetTotal, missing), presetReadProgress());
        reportListRead({ListReadEnd::List::presets, presetTaskState(), kPresetTotal, missing});
    }
}

void StompController::reportListRead(const ListReadEnd &end) {
    logLine("list read ended: ", QStringLiteral("%1 state %2, %3 missing").arg(int(end.list)).arg(end.state).arg(end.missing.size()));
    // The list kind is copied into the callback because `end` is only a reference and may be gone
    // by the time the read is started again.
    announceListReadEnd(end, m_link, listReadEnded, this, [this, list = end.list] {
        if (list == ListReadEnd::List::presets) {
            std::optional<int> shown;
            if (hasDeviceState() && selection()) shown = int(selection()->presetNumber.value());
            // A selection outside the family's presets is dropped, and the list is then read
            // without a current preset.
            if (shown && (*shown < 0 || *shown >= kPresetTotal)) shown.reset();
            runPresetInit(shown);
        } else {
            runIrInit();
        }
    });
}


QCoro::Task<void> StompController::runIrInit() {
    const QPointer<QObject> alive(this);
    // Both list states are set by one call, so the preset state is passed back as it stands.
    setListTaskStates(presetTaskState(), 1);
    using List = QList<std::optional<IrSlotListEntry>>;
    // The slots of both ranges that came back with no record (an empty list: every one of them).
    const auto missingOf = [](const List &factory, const List &user) {
        QList<int> missing;
        // Slots 0 to 59 are the factory range and 60 to 119 the user range: slot 75 is entry 15 of
        // the user list.
        for (int i = 0; i < 120; ++i) {
            const List &list = i < 60 ? factory : user;
            // The size test has to come first, as a short or empty list must not be indexed;
            // places past its end count as missing.
            if (i % 60 >= list.size() || !list[i % 60]) missing << i;
        }
        return missing;
    };
    QList<int> missing;
    try {
        loadCabNamesOnce();
        // One deadline is shared by both tries, so the second gets only the time the first left
        // over.
        const qint64 endsAt = engine::timers().now() + kIrListReadBudgetMs;
        auto lists = co_await m_commands.readIrSlotLists(endsAt);
        if (!alive) co_return;
        // One empty list is enough to read both again, once, and only while the link still has a
        // device.
        if ((lists.first.isEmpty() || lists.second.isEmpty()) && linkHasDevice(m_link)) {
            lists = co_await m_commands.readIrSlotLists(endsAt);
            if (!alive) co_return;
        }
        missing = missingOf(lists.first, lists.second);
        // With either list empty, neither is stored and the lists held before stay; the missing
        // slots are still counted and reported.
        if (!lists.first.isEmpty() && !lists.second.isEmpty()) {
            setIrLists(lists.first, lists.second);
            refreshCabIrTextField(true);
            refreshCabIrTextField(false);
        }
        setListTaskStates(presetTaskState(), listReadState(120, missing));
    } catch (const std::exception &e) {
        endListReadOnError(alive, this, "_irInit error: ", e);
        if (!alive) co_return;
        // The read ends here whatever ended it (the link going among them): it is no longer running.
        missing = missingOf({}, {});
        setListTaskStates(presetTaskState(), ListReadEnd::kFailed);
    }
    // Placed after the try block so that a finished read and a failed one are both reported here,
    // once.
    reportListRead({ListReadEnd::List::irSlots, irTaskState(), 120, missing});
}

// ---------------------------------------------------------------- preset selection and readers

// ---------------------------------------------------------------- cabinet response curves

// ---------------------------------------------------------------- device information

// ---------------------------------------------------------------- tuner

} // namespace zyvo::control
