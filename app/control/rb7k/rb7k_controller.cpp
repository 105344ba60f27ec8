// The second family's controller: its initial read, as a table of steps over the start-up reader.
#include "app/control/rb7k/rb7k_controller.h"

#include "app/codec/byte_utils.h"
#include "app/codec/record_hash.h"
#include "app/control/controller_requests.h"
#include "app/control/device_requests.h"
#include "app/control/device_version.h"
#include "app/control/factory_reset_reports.h"
#include "app/control/ir_slot_reader.h"
#include "app/control/preset_list_read.h"
#include "app/control/rb7k/rb7k_ir_side.h"
#include "app/control/startup_reader.h"
#include "app/control/ui_port.h"
#include "app/ir/ir_transfers.h"
#include "app/links/device_model_requests.h"
#include "app/links/packaged_transfer.h"
#include "app/links/protocol_link.h"
#include "app/links/send_queue.h"
#include "engine/logger.h"

#include <QPointer>
#include <algorithm>

// Every task is bound to a name before it is awaited: GCC 12 destroys an awaited temporary twice when it
// finishes without suspending.

namespace zyvo::control {

Rb7kController::Rb7kController(QObject *parent) : Rb7kStateModel(parent) {}

void Rb7kController::prepareForPages(catalog::Rb7kCatalogue *catalogue) {
    storePresetList(QList<ChainPresetGroupPtr>(kPresetTotal));
    setModelCatalogue(catalogue);
}

Rb7kController::~Rb7kController() {
    if (m_link) m_link->removeMessageListener(this);
}

namespace {

frame::ZYVOIMAGETYPEEnum imageTypeOf(int code) {
    switch (code) {
    case 0: return frame::ZYVOIMAGETYPEEnum::IMAGE_TYPE_PreAmp;
    case 1: return frame::ZYVOIMAGETYPEEnum::IMAGE_TYPE_PreAmp_PowerAmp;
    case 2: return frame::ZYVOIMAGETYPEEnum::IMAGE_TYPE_StompBox;
    default: return frame::ZYVOIMAGETYPEEnum::none;
    }
}

} // namespace

// ---------------------------------------------------------------- request wrappers

QCoro::Task<std::optional<QByteArray>> Rb7kController::fetchDeviceState() {
    auto reading = fetchReplyBytes(m_link, QStringLiteral("getDeviceState"), Rb7kCommand::deviceState, Rb7kCommand::read);
    const auto d = co_await reading;
    if (!d || d->size() < 3) co_return std::nullopt;
    co_return d->left(3);
}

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
    if (!alive || !reply || reply->size() <= 5) co_return false;
    const QByteArray &d = *reply;
    const int bpm = quint8(d[0]) * 128 + quint8(d[1]);
    if (!m_commands.storePresetTempo(bpm, quint8(d[2]))) storeTempoOption(quint8(d[2]));
    co_return true;
}

// ---------------------------------------------------------------- the read

QCoro::Task<frame::OperationResult<>> Rb7kController::runInitialRead() {
    return runAttemptWithRetry([this] { return initialReadAttempt(); }, this, [this] {
        setListTaskStates(0, 0);
        m_foreignDevice.reset();
    });
}

QCoro::Task<bool> Rb7kController::initialReadAttempt() {
    if (!m_commands.isDeviceReady || !m_commands.isDeviceReady()) co_return false;
    // The preset the device shows; none when its number is past the family's presets.
    std::optional<int> currentNumber;
    QList<StartupStep> steps{
        readStep(QStringLiteral("getSystemSet"), [this] { return m_commands.fetchSystemSettings(); },
                 [this](std::unique_ptr<codec::SystemSettingsRb7k> settings) {
                     storeSystemSettings(std::move(settings));
                     storeMidiParams(std::make_unique<codec::ParamIndexMapRb7k>());
                 }),
        // The version record is where the device names its firmware; a device that does not answer it still
        // opens, and the pages show no firmware.
        // Nothing else this family asks for names the family: another family's device answers the same
        // requests, so the device text of its version record is what tells it apart.
        readStep(QStringLiteral("getVersion"), [this] { return readVersionTexts(*this, 1); },
                 [this](std::optional<DeviceVersionTexts> texts) {
                     if (const auto foreign = foreignDeviceText(texts->device, {QStringLiteral("ZRB-7K")}, QStringLiteral("ZRB-7K"))) {
                         if (!m_foreignDevice) uiPort().showToast(*foreign);
                         m_foreignDevice = foreign;
                         return;
                     }
                     storeFirmwareText(texts->firmware);
                 })
            .onlyIf([this] { return !firmwareText(); })
            .tolerated(),
        checkStep(QStringLiteral("getVersion"), [this] { return !m_foreignDevice; }),
        readStep(QStringLiteral("getDeviceState"), [this] { return fetchDeviceState(); },
                 [this](std::optional<QByteArray> state) { storeDeviceState(state); }, StartupFill::always)
            .tolerated(),
        readStep(QStringLiteral("getDrum"), [this] { return readDrum(m_link); },
                 [this](std::unique_ptr<codec::DrumState> record) { storeDrum(std::move(record)); })
            .tolerated(),
        // The drum is asked for before a missing device state ends the read.
        checkStep(QStringLiteral("getDeviceState"),
                  [this, &currentNumber] {
                      if (!m_link || !deviceState()) return false;
                      const int n = quint8(deviceState()->at(1));
                      // A number past the family's presets is not a preset to read.
                      currentNumber = n < kPresetTotal ? std::optional<int>(n) : std::nullopt;
                      setPresetNumber(currentNumber);
                      setSelectedBlockValue(quint8(deviceState()->at(0)));
                      return true;
                  }),
        readStep(QStringLiteral("getCurrentPresetInit"), [this] { return fetchCurrentPresetInitScenes(); },
                 [this](ChainPresetGroupPtr current) {
                     m_commands.applyChainPresetGroup(current);
                     storePresetRead(presetTaskState(), presetReadProgress() + 1);
                     m_commands.refreshChainState();
                     if (!currentChainPreset()) return false;
                     m_commands.refreshChainState();
                     return true;
                 }),
        readStep(QStringLiteral("getOnePreset"), [this, &currentNumber] { return m_commands.fetchSinglePreset(*currentNumber); },
                 [this, &currentNumber](ChainPresetGroupPtr stored) { storePreset(*currentNumber, stored); })
            .onlyIf([&currentNumber] { return currentNumber.has_value(); })
            .tolerated(),
        readStep(QStringLiteral("getBPM"), [this] { return readTempo(); },
                 [this](bool) {
                     m_commands.enabledBlockTypes();
                     m_commands.refreshChainState();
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
        for (int j = 0; j < blackBoxList0().size(); ++j) {
            const auto &slot = blackBoxList0()[j];
            if (!slot) continue;
            Rb7kCaptureSlotName entry;
            entry.modelIndex = j + 50;
            entry.name = codec::bytesToText(slot->name.data().left(32));
            entry.kind = slot->kind();
            entry.imageType = imageTypeOf(int(slot->imageType.value()));
            names << entry;
        }
        storeCaptureSlotNames(names);
        m_commands.refreshChainState();
    } catch (const std::exception &e) {
        endListReadOnError(alive, this, "getBlockMsg error: ", e);
    }
}

QCoro::Task<void> Rb7kController::runPresetInit(std::optional<int> c) {
    const QPointer<QObject> alive(this);
    try {
        PresetListRead<ChainPresetGroupPtr> read;
        read.held = [this](int n) { return presetList().value(n); };
        read.report = [this](int state, int progress) { storePresetRead(state, progress); };
        read.total = kPresetTotal;
        // Groups of five up to the last preset; the last group is short (95..98).
        read.batch = 5;
        read.higherFirst = true;
        read.fetch = [this](int n) { return m_commands.fetchSinglePreset(n); };
        read.store = [this](int n, ChainPresetGroupPtr g) { storePreset(n, std::move(g)); };
        read.shown = [this] { return presetNumber(); };
        read.othersRead = [this] {
            m_commands.refreshChainModifiedState();
            m_commands.refreshChainAndNotify();
        };
        read.shownRead = [this] {
            m_commands.applyChainPresetGroup(copyChainPresetGroup(storedChainPreset(), *presetNumber()));
            m_commands.refreshChainState();
        };
        read.finished = [this] { m_commands.refreshChainState(); };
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

void Rb7kController::reportListRead(const ListReadEnd &end) {
    logLine("list read ended: ", QStringLiteral("%1 state %2, %3 missing").arg(int(end.list)).arg(end.state).arg(end.missing.size()));
    announceListReadEnd(end, m_link, listReadEnded, this, [this, list = end.list] {
        if (list == ListReadEnd::List::presets) runPresetInit(presetNumber());
        else runIrInit();
    });
}

QCoro::Task<void> Rb7kController::runIrInit() {
    const QPointer<QObject> alive(this);
    setListTaskStates(presetTaskState(), 1);
    try {
        if (irSlotEntries().isEmpty()) {
            if (prepareIrNames) prepareIrNames();
            else loadCabNames();
        }
        IrSlotRangeRead spec = rb7kIrSlotRangeRead(m_commands, 0, kFactoryIrSlots, true);
        spec.alive = this;
        links::ProtocolLink *const link = m_link;
        spec.isConnected = [link] { return linkHasDevice(link); };
        spec.endsAt = engine::timers().now() + kIrListReadBudgetMs;
        auto factory = co_await readIrSlotRange(spec);
        if (!alive) co_return;
        if (factory.isEmpty()) {
            factory = co_await readIrSlotRange(spec);
            if (!alive) co_return;
        }
        m_commands.setIrEntries(factory);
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
        m_commands.setUserIrEntries(user);
        // The built-in slots are what the read must get; a device without user IRs misses none of them.
        const QList<int> missing = emptyPlaces(factory, kFactoryIrSlots);
        setListTaskStates(presetTaskState(), listReadState(kFactoryIrSlots, missing));
        m_commands.refreshIrNameField();
        reportListRead({ListReadEnd::List::irSlots, irTaskState(), kFactoryIrSlots, missing});
    } catch (const std::exception &e) {
        endListReadOnError(alive, this, "_irInit error: ", e);
        if (!alive) co_return;
        // The read ends here whatever ended it (the link going among them): it is no longer running.
        setListTaskStates(presetTaskState(), ListReadEnd::kFailed);
        const QList<std::optional<IrSlotListEntry>> nothing;
        reportListRead({ListReadEnd::List::irSlots, ListReadEnd::kFailed, kFactoryIrSlots, emptyPlaces(nothing, kFactoryIrSlots)});
    }
}

// ---------------------------------------------------------------- preset selection and readers

// ---------------------------------------------------------------- cabinet response curves

} // namespace zyvo::control
