// The first family's start-up read: device state, settings, the background list reads and how they ended.
#include "app/control/qt40/qt40_controller.h"
#include "app/control/ui_port.h"
#include "app/control/factory_reset_reports.h"
#include "app/control/qt40/qt40_cc_handler.h"

#include "app/control/blackbox_gen.h"
#include "app/control/controller_requests.h"
#include "app/control/device_version.h"
#include "app/control/ir_slot_reader.h"
#include "app/control/list_read_end.h"
#include "app/control/silence_back_off.h"
#include "app/control/startup_reader.h"
#include "app/control/qt40/qt40_dialogs.h"
#include "app/codec/byte_utils.h"
#include "app/ir/ir_cache.h"
#include "app/ir/ir_transfers.h"
#include "app/ir/ir_wav_record.h"
#include "app/links/device_model_requests.h"
#include "app/links/packaged_transfer.h"
#include "app/links/protocol_link.h"
#include "engine/logger.h"

#include <QPointer>
#include <QFile>

#include <algorithm>

// Every task is bound to a name before it is awaited: GCC 12 destroys an awaited temporary twice when it
// finishes without suspending.

namespace zyvo::control {

namespace {

// A background list read: one more try 300 ms after a failed one while `mayRetry` allows it; a second
// failure while the link is up marks the device's load failed. Answers whether the last try read the list.
QCoro::Task<bool> readWithOneRetry(Qt40Controller *self, std::function<QCoro::Task<bool>()> body,
                                   std::function<bool()> mayRetry) {
    const QPointer<QObject> alive(self);
    auto first = body();
    bool ok = co_await first;
    if (!alive || ok || !mayRetry()) co_return ok;
    co_await engine::timers().sleep(300, self);
    if (!alive || !mayRetry()) co_return ok;
    auto second = body();
    ok = co_await second;
    if (alive && !ok && self->isLinkConnected() && self->markDeviceLoadFailed) self->markDeviceLoadFailed();
    co_return ok;
}

// A device that stops answering a list read: 0.5 s, 1 s, 2 s, 4 s pauses, and four unanswered in a row end it.
SilenceBackOff silenceBackOff() {
    return {Qt40Commands::kMaxUnansweredReads, Qt40Commands::kBackOffFirstMs, Qt40Commands::kBackOffMaxMs};
}

// Record 120 where the firmware has one (1.1.1 on): false when it did not come.
QCoro::Task<bool> loadRecord120(Qt40Controller *self) {
    const QPointer<QObject> alive(self);
    auto loading = self->commands().loadRecord120IfSupported();
    co_await loading;
    co_return alive && (self->record120() || !self->firmwareAtLeast(QStringLiteral("1.1.1")));
}

// The firmware version in the first three bytes of the settings record ("1.0.5"), none when unset.
std::optional<QString> firmwareFromSettings(const codec::SystemSettingsQt40 &s) {
    const QByteArray b = s.toBytes();
    if (b.size() < 3 || (b[0] == 0 && b[1] == 0 && b[2] == 0)) return std::nullopt;
    return QStringLiteral("%1.%2.%3").arg(quint8(b[0])).arg(quint8(b[1])).arg(quint8(b[2]));
}

} // namespace

// ---------------------------------------------------------------- request wrappers

QCoro::Task<std::unique_ptr<Qt40DeviceState>> Qt40Controller::fetchDeviceState() {
    const QString name = QStringLiteral("getDeviceState");
    return fetchReplyRecord<Qt40DeviceState>(m_link, name, Qt40Command::deviceState, Qt40Command::read);
}

QCoro::Task<std::optional<QString>> Qt40Controller::fetchDeviceLanguage() {
    std::optional<QString> none;
    if (!m_link || !firmwareAtLeast(QStringLiteral("1.0.5"))) co_return none;
    const QString name = QStringLiteral("getLanguage");
    links::RequestOptions o;
    QVariantMap reply;
    try {
        auto awaited6 = m_link->sendAndWaitReply(name, Qt40Command::language, Qt40Command::read, o);
        reply = co_await awaited6;
    } catch (const std::exception &e) {
        // A lost reply is retried once by the caller; it does not end the whole read.
        logLine("getLanguage error ", errorText(e));
        co_return none;
    }
    if (!isByteData(reply)) co_return none;
    const QByteArray d = reply.value(QStringLiteral("data")).toByteArray();
    if (d.size() <= 5) co_return none;
    const QString language = d[4] != 0 ? QStringLiteral("zh") : QStringLiteral("en");
    setDeviceLanguage(language);
    co_return language;
}

QCoro::Task<std::optional<BlackBoxGenRecord>> Qt40Controller::fetchBlackBoxGen() {
    if (!m_link) co_return std::optional<BlackBoxGenRecord>();
    auto reading = readBlackBoxGen(*m_link);
    co_return co_await reading;
}

// ---------------------------------------------------------------- the read

QCoro::Task<bool> Qt40Controller::runInitialRead() {
    auto reading = runAttemptWithRetry([this] { return initialReadAttempt(); }, this, [this] {
        setPresetTaskState(0);
        setIrTaskState(0);
        clearPendingSelection();
        m_foreignDeviceSaid = false;
    });
    co_return (co_await reading).success;
}

QCoro::Task<bool> Qt40Controller::initialReadAttempt() {
    if (!isDeviceReady()) co_return false;
    // The preset and scene the device shows, as the current preset's step found them.
    int n = 0;
    int scene = 0;
    QList<StartupStep> steps{
        readStep(QStringLiteral("getSystemSet"), [this] { return m_commands.fetchSystemSettings(); },
                 [this](std::unique_ptr<codec::SystemSettingsQt40> settings) {
                     if (!firmwareVersion()) storeFirmware(firmwareFromSettings(*settings));
                     setSettings(std::move(settings));
                 }),
        readStep(QStringLiteral("getDeviceState"), [this] { return fetchDeviceState(); },
                 [this](std::unique_ptr<Qt40DeviceState> state) {
                     setDeviceState(std::move(state));
                     if (catalog::qt40CatalogSource() == nullptr) catalog::setQt40CatalogSource(this);
                 }),
        readStep(QStringLiteral("getLanguage"), [this] { return fetchDeviceLanguage(); }).retried(1, 500).tolerated(),
        // Settings and state alone are not a read device: without the current preset the page would show "--"
        // and an empty chain as if they were the device's.
        readStep(QStringLiteral("getCurrentPresetInit"), [this] { return m_commands.fetchCurrentPresetScenes(); },
                 [this, &n, &scene](Qt40PresetGroupPtr current) {
                     if (!current->scenes[0] || !current->scenes[1] || !current->scenes[2]) return false;
                     applyPresetGroup(current);
                     bumpPageRevision();
                     showPresetTempoQt40();
                     showPresetLevelDb();
                     n = deviceState()->presetNumber14();
                     scene = int(deviceState()->scene.value());
                     return true;
                 }),
        readStep(QStringLiteral("presetSceneExtras"), [this, &n] { return m_commands.loadPresetSceneExtras(n); },
                 [this, &scene](bool) {
                     showPresetTempoQt40();
                     showPresetLevelDb();
                     buildChainFromPreset(currentGroup() ? currentGroup()->scenes[scene].get() : nullptr, true);
                     selectChainSlot(int(deviceState()->blockSlot.value()));
                     refreshPresetEditFlags();
                     return true;
                 },
                 StartupFill::always)
            .onlyIf([this, &scene] { return currentGroup() && scene >= 0 && scene <= 2 && currentGroup()->scenes[scene]; }),
        // The list is read anew from here on.
        readStep(QStringLiteral("getOnePreset"),
                 [this, &n] {
                     resetPresetList();
                     return m_commands.fetchPresetScenes(n, 5, QStringLiteral("init"));
                 },
                 [this, &n](Qt40PresetGroupPtr stored) { storePreset(n, stored); })
            .tolerated(),
        readStep(QStringLiteral("readRecord120"),
                 [this] {
                     storeRecord120(std::nullopt);
                     return loadRecord120(this);
                 })
            .retried(1)
            .tolerated()
            .inBackground(),
    };
    steps << backgroundListReads(this, n);
    auto reading = runStartupSteps(steps, this);
    if (!(co_await reading).ok) {
        // Another family's device fails this read; its version record says which it is, and the player is told.
        const QPointer<QObject> alive(this);
        if (!m_foreignDeviceSaid) {
            auto asking = readVersionTexts(*this, 1);
            const auto texts = co_await asking;
            if (!alive) co_return false;
            if (const auto foreign = texts ? foreignDeviceText(texts->device, {QStringLiteral("QT-40")}, QStringLiteral("QT-40")) : std::nullopt) {
                uiPort().showToast(*foreign);
                m_foreignDeviceSaid = true;
            }
        }
        co_return false;
    }

    storeCurrentCabBlock();
    bumpPageRevision();
    co_return true;
}

// ---------------------------------------------------------------- background tasks

QCoro::Task<void> Qt40Controller::runBlackBoxInit() {
    const QPointer<QObject> alive(this);
    countBackgroundTask(1);
    auto reading = readWithOneRetry(this, [this] { return runBlackBoxInitBody(); }, [this] { return isLinkConnected(); });
    const bool ok = co_await reading;
    if (!alive) co_return;
    if (!ok) setBlackBoxTaskState(kTaskFailed);
    reportListRead({ListReadReport::List::blackBox, blackBoxTaskState(),
                    blackBoxTaskState() == kTaskPartial ? missingBlackBoxSlots() : QList<int>()});
    countBackgroundTask(-1);
}

QCoro::Task<bool> Qt40Controller::runBlackBoxInitBody() {
    const QPointer<QObject> alive(this);
    setBlackBoxTaskState(1);
    try {
        auto awaited20 = fetchBlackBoxGen();
        const auto gen = co_await awaited20;
        if (!alive || !gen) co_return false;
        const int a0 = gen->count0();
        const int a1 = gen->count1();
        storeBlackBoxCounts(a0, a1);
        SilenceBackOff silence = silenceBackOff();
        QList<int> missing; // slots counted over both kinds, kind 0 first
        for (int kind = 0; kind < 2; ++kind) {
            const int count = kind == 0 ? a0 : a1;
            if (count <= 0) continue;
            QList<std::shared_ptr<codec::BlackboxInfoT>> list;
            for (int i = 0; i < count; ++i) {
                if (!isLinkConnected()) co_return false;
                auto awaited21 = links::getBlackboxInfo(*m_link, kind, i);
                auto info = co_await awaited21;
                if (!alive) co_return false;
                list.append(info);
                if (info) {
                    silence.answered();
                    continue;
                }
                missing.append(kind == 0 ? i : std::max(a0, 0) + i);
                silence.unansweredOnce();
                if (silence.gaveUp()) {
                    logLine("getBlockMsg: ", QStringLiteral("no answer for %1 slots in a row").arg(silence.unanswered));
                    co_return false;
                }
                co_await engine::timers().sleep(silence.pauseMs(), this);
            }
            storeBlackBoxList(kind, list);
        }
        storeMissingBlackBoxSlots(missing);
        setBlackBoxTaskState(missing.isEmpty() ? 2 : kTaskPartial);
        refreshPresetEditFlags();
        co_return true;
    } catch (const std::exception &e) {
        if (alive) setBlackBoxTaskState(3);
        logLine("getBlockMsg error: ", errorText(e));
        co_return false;
    }
}

QCoro::Task<void> Qt40Controller::runPresetInit(int current) {
    const QPointer<QObject> alive(this);
    countBackgroundTask(1);
    setPresetListBudget(ListBudget{engine::timers().now() + kPresetListBudgetMs, presetSceneReads() + kPresetListBudgetReads});
    auto reading = readWithOneRetry(this, [this, current] { return runPresetInitBody(current); },
                                    [this] { return !m_commands.presetListBudgetSpent(); });
    co_await reading;
    if (!alive) co_return;
    if (m_commands.presetListBudgetSpent()) {
        logLine("_zyvoInitPreset: ", QStringLiteral("read budget spent, %1 presets not read").arg(missingPresets().size()));
    }
    setPresetListBudget(std::nullopt);
    reportListRead({ListReadReport::List::presets, presetTaskState(), missingPresets()});
    countBackgroundTask(-1);
}

QCoro::Task<bool> Qt40Controller::runPresetInitBody(int c) {
    const QPointer<QObject> alive(this);
    if (c < 0 || c >= kPresetTotal) c = 0;
    setPresetTaskState(1);
    storePresetReadProgress(0);
    try {
        bool lost = false;
        SilenceBackOff silence = silenceBackOff();
        const QString suffix = QStringLiteral("init");
        // One preset the list does not hold yet.
        const auto readMissing = [](Qt40Controller *self, int n, QString suffix, SilenceBackOff *silence) -> QCoro::Task<bool> {
            const QPointer<QObject> alive(self);
            if (self->presetAtNumber14(n) || silence->gaveUp() || self->commands().presetListBudgetSpent()) co_return true;
            auto reading = self->commands().fetchPresetScenes(n, 5, suffix);
            auto got = co_await reading;
            if (!alive) co_return false;
            if (got) {
                // What the list gained while the read was on its way (a save, an import, a page's own read) is
                // newer than the copy this read began with: the read only fills a slot still empty.
                self->storeReadPreset(n, got);
                silence->answered();
            } else {
                silence->unansweredOnce();
                if (const int pause = silence->pauseMs()) co_await engine::timers().sleep(pause, self);
            }
            co_return true;
        };
        // The foreground may have failed to read the current preset; it is asked for first then.
        if (!presetAtNumber14(c) && isLinkConnected()) {
            auto reading = readMissing(this, c, suffix, &silence);
            if (!co_await reading) co_return false;
            if (!isLinkConnected()) lost = true;
        }
        int below = c - 1 < 0 ? kPresetTotal - 1 : c - 1;
        int above = c + 1 >= kPresetTotal ? 0 : c + 1;
        for (int j = 1; !lost && j <= kPresetTotal - 1 && !silence.gaveUp() && !m_commands.presetListBudgetSpent(); j += 0) {
            if (!isLinkConnected()) {
                lost = true;
                break;
            }
            auto awaited24 = readMissing(this, below, suffix, &silence);
            if (!co_await awaited24) co_return false;
            if (!isLinkConnected()) {
                lost = true;
                break;
            }
            auto awaited25 = readMissing(this, above, suffix, &silence);
            if (!co_await awaited25) co_return false;
            if (!isLinkConnected()) {
                lost = true;
                break;
            }
            j += 2;
            storePresetReadProgress(j);
            const auto n = presetNumber14();
            if (n == below || n == above) applyCurrentPresetFromList();
            // Another preset of the list: only the current one's modified marks may have changed.
            else refreshPresetMarks();
            below = below == 0 ? kPresetTotal - 1 : below - 1;
            above = above == kPresetTotal - 1 ? 0 : above + 1;
        }
        // Otherwise the list already holds every preset the read took, as it came, and every save or import
        // made since, which are newer: it is kept as it stands.
        finishPresetListRead(lost);
        const auto missing = missingPresets();
        setPresetTaskState(lost || missing.size() == kPresetTotal ? kTaskFailed : missing.isEmpty() ? 2 : kTaskPartial);
        refreshPresetEditFlags();
        co_return presetTaskState() == 2;
    } catch (const std::exception &e) {
        logLine("_zyvoInitPreset error: ", errorText(e));
        setPresetTaskState(kTaskFailed);
        co_return false;
    }
}

void Qt40Controller::applyCurrentPresetFromList() {
    if (!deviceState()) return;
    const int n = deviceState()->presetNumber14();
    if (!currentBankPreset() && presetAtNumber14(n)) applyPresetGroup(copyPresetGroup(*presetAtNumber14(n)));
    m_commands.selectScene(0, false);
    m_commands.selectChainItem(int(deviceState()->blockSlot.value()), false, {}, false);
    refreshPresetEditFlags(StatePart::Preset);
}

// ---------------------------------------------------------------- how a background read ended

QString Qt40Controller::listReadText(const ListReadReport &report) {
    if (report.state == 2) return {};
    using List = ListReadReport::List;
    const bool presets = report.list == List::presets;
    if (report.state != kTaskPartial || report.missing.isEmpty()) {
        switch (report.list) {
        case List::presets: return QStringLiteral("The presets could not be read from the device.");
        case List::irSlots: return QStringLiteral("The IR slots could not be read from the device.");
        case List::blackBox: return QStringLiteral("The captured model slots could not be read from the device.");
        }
    }
    // Preset numbers as the device shows them (bank and letter), IR slots counted from 1.
    constexpr int kNamed = 12;
    QStringList names;
    for (int i = 0; i < report.missing.size() && i < kNamed; ++i) {
        const int n = report.missing[i];
        names << (presets ? QStringLiteral("%1%2").arg(n / 3 + 1, 2, 10, QLatin1Char('0')).arg(QChar(u'A' + n % 3))
                          : QString::number(n + 1));
    }
    QString list = names.join(QStringLiteral(", "));
    if (report.missing.size() > kNamed) list += QStringLiteral(" and %1 more").arg(report.missing.size() - kNamed);
    return QStringLiteral("%1 of %2 %3 could not be read: %4.")
        .arg(report.missing.size())
        .arg(presets ? kPresetTotal : 120)
        .arg(presets ? QStringLiteral("presets") : QStringLiteral("IR slots"))
        .arg(list);
}

void Qt40Controller::reportListRead(ListReadReport report) {
    logLine("list read ended: ", QStringLiteral("%1 state %2, %3 missing").arg(int(report.list)).arg(report.state).arg(report.missing.size()));
    if (listReadEnded) {
        listReadEnded(report);
        return;
    }
    // A lost link is told by the connection itself.
    if (report.state != 2 && isLinkConnected()) showListReadDialog(*this, report);
}

QCoro::Task<void> Qt40Controller::retryListRead(ListReadReport::List list) {
    switch (list) {
    case ListReadReport::List::presets: {
        auto reading = runPresetInit(presetNumber14().value_or(0));
        co_await reading;
        break;
    }
    case ListReadReport::List::irSlots: {
        auto reading = runIrInit();
        co_await reading;
        break;
    }
    case ListReadReport::List::blackBox: {
        auto reading = runBlackBoxInit();
        co_await reading;
        break;
    }
    }
}

// ---------------------------------------------------------------- IR slot lists

QCoro::Task<void> Qt40Controller::runIrInit() {
    const QPointer<QObject> alive(this);
    countBackgroundTask(1);
    // Both tries together stay within the IR lists' budget, however the answers come.
    const qint64 endsAt = engine::timers().now() + kIrListReadBudgetMs;
    auto reading = readWithOneRetry(this, [this, endsAt] { return runIrInitBody(endsAt); },
                                    [endsAt] { return engine::timers().now() < endsAt; });
    co_await reading;
    if (!alive) co_return;
    reportListRead({ListReadReport::List::irSlots, irTaskState(), irTaskState() == 2 ? QList<int>() : missingIrSlots()});
    countBackgroundTask(-1);
}

QCoro::Task<bool> Qt40Controller::runIrInitBody(std::optional<qint64> endsAt) {
    using List = QList<std::optional<IrSlotListEntry>>;
    const QPointer<QObject> alive(this);
    setIrTaskState(1);
    // A list of empty places is no more read than an empty list.
    const auto nothingRead = [](const List &list) {
        return std::none_of(list.begin(), list.end(), [](const auto &e) { return e.has_value(); });
    };
    try {
        auto awaited28 = m_commands.readIrSlotLists(endsAt);
        auto lists = co_await awaited28;
        if (!alive) co_return false;
        if (nothingRead(lists.first) || nothingRead(lists.second)) {
            auto awaited29 = m_commands.readIrSlotLists(endsAt);
            lists = co_await awaited29;
            if (!alive) co_return false;
        }
        QList<int> missing;
        for (int i = 0; i < 120; ++i) {
            const List &list = i < 60 ? lists.first : lists.second;
            const int at = i % 60;
            if (at >= list.size() || !list[at]) missing << i;
        }
        storeMissingIrSlots(missing);
        if (!isLinkConnected() || lists.first.isEmpty() || lists.second.isEmpty() ||
            (nothingRead(lists.first) && nothingRead(lists.second))) {
            setIrTaskState(kTaskFailed);
            co_return false;
        }
        setIrLists(lists.first, lists.second);
        setIrTaskState(missing.isEmpty() ? 2 : kTaskPartial);
        refreshCabIrTextFieldQt40(true);
        refreshCabIrTextFieldQt40(false);
        co_return irTaskState() == 2;
    } catch (const std::exception &e) {
        logLine("_irInit error: ", errorText(e));
        if (alive) setIrTaskState(kTaskFailed);
        co_return false;
    }
}

// ---------------------------------------------------------------- the connect router's steps

QCoro::Task<void> Qt40Controller::prepare() { co_return; }

QCoro::Task<bool> Qt40Controller::zyvoInit() {
    // The read ends also when the controller went while it ran (its requests still answer or time out).
    const QPointer<QObject> alive(this);
    auto awaited39 = runInitialRead();
    const bool ok = co_await awaited39;
    if (alive) lastInitResult = ok;
    co_return ok;
}

QCoro::Task<frame::OperationResult<>> Qt40Controller::confirm() {
    co_return lastInitResult ? frame::OperationResult<>::ok() : frame::OperationResult<>::fail();
}

QCoro::Task<void> Qt40Controller::finish() { co_return; }

} // namespace zyvo::control
