// The first family's initial read, its IR slot lists and its preset selection and loading.
#include "app/control/qt40_controller.h"
#include "app/control/ui_port.h"
#include "app/control/factory_reset_reports.h"
#include "app/control/qt40_cc_handler.h"

#include "app/control/blackbox_gen.h"
#include "app/control/controller_requests.h"
#include "app/control/ir_slot_reader.h"
#include "app/control/list_read_end.h"
#include "app/control/silence_back_off.h"
#include "app/control/startup_reader.h"
#include "app/control/qt40_dialogs.h"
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
    // The controller can be destroyed while either try is suspended. This guard is taken before
    // the first wait, and each use of `self` or of the two callbacks after a wait tests it first,
    // because their closures hold the raw controller.
    const QPointer<QObject> alive(self);
    auto first = body();
    bool ok = co_await first;
    // `alive` has to be tested before `mayRetry()`, which reads the controller's link or budget
    // state.
    if (!alive || ok || !mayRetry()) co_return ok;
    co_await engine::timers().sleep(300);
    // Asked a second time because the link can drop or the budget run out during the 300 ms pause.
    // The answer is then the first try's false, and the device's load is not marked as failed.
    if (!alive || !mayRetry()) co_return ok;
    auto second = body();
    ok = co_await second;
    if (alive && !ok && self->isLinkConnected() && self->markDeviceLoadFailed) self->markDeviceLoadFailed();
    co_return ok;
}

// A device that stops answering a list read: 0.5 s, 1 s, 2 s, 4 s pauses, and four unanswered in a row end it.
SilenceBackOff silenceBackOff() {
    return {Qt40Controller::kMaxUnansweredReads, Qt40Controller::kBackOffFirstMs, Qt40Controller::kBackOffMaxMs};
}

// Record 120 where the firmware has one (1.1.1 on): false when it did not come.
QCoro::Task<bool> loadRecord120(Qt40Controller *self) {
    const QPointer<QObject> alive(self);
    auto loading = self->loadRecord120IfSupported();
    co_await loading;
    // Firmware before 1.1.1 counts as success although nothing was read, so the startup step does
    // not spend its retry on a record that is never asked for.
    co_return alive && (self->record120 || !self->firmwareAtLeast(QStringLiteral("1.1.1")));
}

// The firmware version in the first three bytes of the settings record ("1.0.5"), none when unset.
std::optional<QString> firmwareFromSettings(const codec::SystemSettingsQt40 &s) {
    const QByteArray b = s.toBytes();
    // The size test comes first so that the three index reads stay inside the array. Three zero
    // bytes mean no version, not "0.0.0".
    if (b.size() < 3 || (b[0] == 0 && b[1] == 0 && b[2] == 0)) return std::nullopt;
    // Bytes 1, 0, 5 give "1.0.5". The casts make `arg` print numbers, where a plain char would be
    // printed as a character.
    return QStringLiteral("%1.%2.%3").arg(quint8(b[0])).arg(quint8(b[1])).arg(quint8(b[2]));
}

} // namespace

// ---------------------------------------------------------------- request wrappers

QCoro::Task<std::unique_ptr<codec::SystemSettingsQt40>> Qt40Commands::fetchSystemSettings() {
    std::unique_ptr<codec::SystemSettingsQt40> none;
    auto awaited4 = fetchReplyBytes(m_link, QStringLiteral("getSystemSet"), Qt40Command::systemSettings, Qt40Command::read);
    const auto reply = co_await awaited4;
    // A lost reply and a reply that does not unpack both end as an empty optional, so the test
    // below needs just one failure path for them.
    const auto unpacked = reply ? codec::tryUnpack7BitBytes(*reply) : std::optional<QByteArray>();
    auto s = std::make_unique<codec::SystemSettingsQt40>();
    // A record that does not parse is answered as null like a lost reply, so a caller never sees
    // half-filled settings.
    if (!unpacked || !s->tryFromBytes(*unpacked)) co_return none;
    co_return s;
}

QCoro::Task<std::unique_ptr<Qt40DeviceState>> Qt40Controller::fetchDeviceState() {
    const QString name = QStringLiteral("getDeviceState");
    return fetchReplyRecord<Qt40DeviceState>(m_link, name, Qt40Command::deviceState, Qt40Command::read);
}

// Asks firmware 1.0.5 and later for its language and keeps the answer in `deviceLanguage`. Old
// firmware, no link, an exception and a short reply all answer with no value, and `deviceLanguage`
// then keeps what it held before.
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
    // Byte 4 alone decides: 0 is "en", any other value is "zh". `runBlackBoxInitBody` later uses
    // the stored language to find where the captured models begin in a model list.
    const QString language = d[4] != 0 ? QStringLiteral("zh") : QStringLiteral("en");
    deviceLanguage = language;
    co_return language;
}

QCoro::Task<std::optional<BlackBoxGenRecord>> Qt40Controller::fetchBlackBoxGen() {
    if (!m_link) co_return std::optional<BlackBoxGenRecord>();
    auto reading = readBlackBoxGen(*m_link);
    co_return co_await reading;
}

// Stores the record only when at least 4 bytes came. On any other outcome `record120` stays
// untouched, so a caller that wants to tell success from failure has to clear it beforehand, as
// the startup step does.
QCoro::Task<void> Qt40Commands::loadRecord120IfSupported() {
    if (!m_link || !firmwareAtLeast(QStringLiteral("1.1.1"))) co_return;
    const QPointer<QObject> alive(this);
    links::TransferOptions o;
    o.name = QStringLiteral("readRecord120");
    auto awaited8 = links::requestDeviceBytes(*m_link, Qt40Command::record120, o);
    const QByteArray bytes = co_await awaited8;
    if (!alive || bytes.size() < 4) co_return;
    record120 = bytes;
    notifyUnlessDisposed();
}

// ---------------------------------------------------------------- the read

QCoro::Task<bool> Qt40Controller::runInitialRead() {
    // The last argument is the clean-up that goes with the retry: it puts the preset and IR list
    // states back to 0 and drops a selection still pending from an earlier attempt.
    auto reading = runAttemptWithRetry([this] { return initialReadAttempt(); }, this, [this] {
        presetTaskState = 0;
        irTaskState = 0;
        clearPendingSelection();
    });
    co_return (co_await reading).success;
}

// Builds the ordered startup steps, runs them and then works out the current cab block. The order
// matters: settings give the firmware version, state gives the preset number and scene, and the
// current preset's step hands both on to the steps after it. Answers false when the device is not
// ready or the steps did not end well.
QCoro::Task<bool> Qt40Controller::initialReadAttempt() {
    if (!isDeviceReady || !isDeviceReady()) co_return false;
    // The preset and scene the device shows, as the current preset's step found them.
    int n = 0;
    // Several steps capture `n` and `scene` by reference. That works because both live in this
    // coroutine's frame, which stays in place while the steps are awaited; a step that runs in the
    // background must not capture them this way.
    int scene = 0;
    QList<StartupStep> steps{
        readStep(QStringLiteral("getSystemSet"), [this] { return fetchSystemSettings(); },
                 [this](std::unique_ptr<codec::SystemSettingsQt40> settings) {
                     // A version already known is kept over the one in the record. This line has
                     // to come before the move below, which leaves `settings` null.
                     if (!firmwareVersion) firmwareVersion = firmwareFromSettings(*settings);
                     m_settings = std::move(settings);
                 }),
        readStep(QStringLiteral("getDeviceState"), [this] { return fetchDeviceState(); },
                 [this](std::unique_ptr<Qt40DeviceState> state) {
                     m_state = std::move(state);
                     if (catalog::qt40CatalogSource() == nullptr) catalog::setQt40CatalogSource(this);
                 }),
        readStep(QStringLiteral("getLanguage"), [this] { return fetchDeviceLanguage(); }).retried(1, 500).tolerated(),
        // Settings and state alone are not a read device: without the current preset the page would show "--"
        // and an empty chain as if they were the device's.
        readStep(QStringLiteral("getCurrentPresetInit"), [this] { return fetchCurrentPresetScenes(); },
                 [this, &n, &scene](Qt40PresetGroupPtr current) {
                     // `fetchCurrentPresetScenes` answers with a group even when a scene did not
                     // come, so completeness is checked here. Returning false refuses the step
                     // before anything incomplete reaches the page.
                     if (!current->scenes[0] || !current->scenes[1] || !current->scenes[2]) return false;
                     applyPresetGroup(current);
                     bumpPageRevision();
                     showPresetTempoQt40();
                     showPresetLevelDb();
                     // Taken from `m_state`, which the device state step filled earlier. The
                     // extras step and the stored preset step read these values when they run, not
                     // when the list is built.
                     n = m_state->presetNumber14();
                     scene = int(m_state->scene.value());
                     return true;
                 }),
        readStep(QStringLiteral("presetSceneExtras"), [this, &n] { return loadPresetSceneExtras(n); },
                 [this, &scene](bool) {
                     showPresetTempoQt40();
                     showPresetLevelDb();
                     // The chain is built before the slot is looked at, because the range test
                     // below needs the size of the new chain. `scene` was already limited to 0..2
                     // by the condition on this step.
                     buildChainFromPreset(m_group ? m_group->scenes[scene].get() : nullptr, true);
                     const int slot = int(m_state->blockSlot.value());
                     if (slot >= 0 && slot < m_chain.size()) {
                         m_selectedItemSlot = slot;
                         // Byte 2 of a block's bytes is kept as the selected model.
                         // `onDevicePresetChanged` compares the same byte to find the selected
                         // block again after a preset change.
                         if (const auto *p = currentBankPreset()) m_selectedModel = quint8(catalog::presetBlockBytes(*p, slot)[2]);
                     }
                     refreshPresetEditFlags();
                     return true;
                 },
                 StartupFill::always)
            .onlyIf([this, &scene] { return m_group && scene >= 0 && scene <= 2 && m_group->scenes[scene]; }),
        // The list is read anew from here on.
        readStep(QStringLiteral("getOnePreset"),
                 [this, &n] {
                     // Cleared just before the request and not when the reply is stored, so the
                     // current preset lands in an already empty list. The background list read
                     // then finds that place filled and does not ask for it again.
                     resetPresetList();
                     return fetchPresetScenes(n, 5, QStringLiteral("init"));
                 },
                 [this, &n](Qt40PresetGroupPtr stored) { storePreset(n, stored); })
            .tolerated(),
        readStep(QStringLiteral("readRecord120"),
                 [this] {
                     // Cleared first because `loadRecord120` judges success by whether `record120`
                     // holds a value. A record left from an earlier read would make a failed read
                     // look like a good one.
                     record120.reset();
                     return loadRecord120(this);
                 })
            .retried(1)
            .tolerated()
            .inBackground(),
    };
    steps << backgroundListReads(this, n);
    auto reading = runStartupSteps(steps, this);
    if (!(co_await reading).ok) co_return false;

    // The selected block wins if it is a cab, otherwise the first cab in the chain is taken. The
    // value kept is byte 3 of that block's bytes, and it stays empty when there is no preset or no
    // cab in the chain.
    m_currentCabBlock.reset();
    const auto *p = currentBankPreset();
    const int slot = int(m_state->blockSlot.value());
    if (p && slot >= 0 && slot < m_chain.size() && m_chain[slot].type == catalog::Qt40BlockType::cab) {
        m_currentCabBlock = quint8(catalog::presetBlockBytes(*p, slot)[3]);
    } else if (p) {
        for (int i = 0; i < m_chain.size(); ++i) {
            if (m_chain[i].type == catalog::Qt40BlockType::cab) {
                m_currentCabBlock = quint8(catalog::presetBlockBytes(*p, i)[3]);
                break;
            }
        }
    }
    bumpPageRevision();
    co_return true;
}

// ---------------------------------------------------------------- background tasks

QCoro::Task<void> Qt40Controller::runBlackBoxInit() {
    const QPointer<QObject> alive(this);
    // Counted up before the first wait and down again only after the result was reported, so the
    // read counts as running until its report has gone out. If the controller is gone there is no
    // counter left to lower.
    ++runningBackgroundTasks;
    // Unlike the preset and IR lists, this read has no time budget: the second try depends on the
    // link alone.
    auto reading = readWithOneRetry(this, [this] { return runBlackBoxInitBody(); }, [this] { return isLinkConnected(); });
    const bool ok = co_await reading;
    if (!alive) co_return;
    // The body can answer false with its state still at 1, for example when the link drops between
    // two slots. Setting the state here makes sure that such a read does not look as if it were
    // still running.
    if (!ok) blackBoxTaskState = kTaskFailed;
    // The slot list goes along only with a partial result. After a failed read
    // `m_missingBlackBoxSlots` may still describe an earlier one, because the body sets it only
    // once both kinds have been walked.
    reportListRead({ListReadReport::List::blackBox, blackBoxTaskState,
                    blackBoxTaskState == kTaskPartial ? m_missingBlackBoxSlots : QList<int>()});
    --runningBackgroundTasks;
}

// Reads the two slot counts, then each slot of kind 0 and kind 1 one at a time. Answers true for a
// partial list as well, so single silent slots do not cause a second try; a lost link, four silent
// slots in a row or an exception do answer false.
QCoro::Task<bool> Qt40Controller::runBlackBoxInitBody() {
    const QPointer<QObject> alive(this);
    blackBoxTaskState = 1;
    try {
        auto awaited20 = fetchBlackBoxGen();
        const auto gen = co_await awaited20;
        if (!alive || !gen) co_return false;
        const int a0 = gen->count0();
        const int a1 = gen->count1();
        blackBoxCount0 = a0;
        blackBoxCount1 = a1;
        // One counter serves both kinds, so two silent slots at the end of kind 0 and two at the
        // start of kind 1 add up to four and end the read.
        SilenceBackOff silence = silenceBackOff();
        QList<int> missing; // slots counted over both kinds, kind 0 first
        for (int kind = 0; kind < 2; ++kind) {
            const int count = kind == 0 ? a0 : a1;
            if (count <= 0) continue;
            // Collected aside and handed to the member list only when every slot of this kind has
            // been asked. A read that breaks off halfway leaves the member list for that kind as
            // it was.
            QList<std::shared_ptr<codec::BlackboxInfoT>> list;
            for (int i = 0; i < count; ++i) {
                if (!isLinkConnected()) co_return false;
                auto awaited21 = links::getBlackboxInfo(*m_link, kind, i);
                auto info = co_await awaited21;
                if (!alive) co_return false;
                // An unanswered slot is appended as null so that the position in the list stays
                // equal to the slot number on the device. The naming step below relies on this and
                // shows "--" for a null entry.
                list.append(info);
                if (info) {
                    silence.answered();
                    continue;
                }
                // With 10 slots of kind 0, slot 3 of kind 1 is noted as 13. The `std::max` keeps a
                // negative first count from shifting the numbers down.
                missing.append(kind == 0 ? i : std::max(a0, 0) + i);
                silence.unansweredOnce();
                if (silence.gaveUp()) {
                    logLine("getBlockMsg: ", QStringLiteral("no answer for %1 slots in a row").arg(silence.unanswered));
                    co_return false;
                }
                co_await engine::timers().sleep(silence.pauseMs(), this);
            }
            (kind == 0 ? blackBoxList0 : blackBoxList1) = list;
        }
        m_missingBlackBoxSlots = missing;
        if (m_selectedItemSlot && *m_selectedItemSlot < m_chain.size()) {
            auto &models = m_chain[*m_selectedItemSlot].models;
            // The place after which the captured models begin in a model list depends on firmware
            // and language. With `k` = 71, entry 72 takes its name from `blackBoxList0[0]` and
            // entry 73 from `blackBoxList0[1]`; entries up to and including `k` keep their names.
            const int k = (firmwareAtLeast(QStringLiteral("1.0.5")) && deviceLanguage != QStringLiteral("zh")) ? 71 : 69;
            for (int j = k + 1; j < models.size(); ++j) {
                const int place = j - k - 1;
                if (place < 0 || place >= blackBoxList0.size()) continue;
                const auto &slot = blackBoxList0[place];
                models[j].name = slot ? codec::bytesToText(slot->name.data().left(32)) : QStringLiteral("--");
            }
        }
        blackBoxTaskState = missing.isEmpty() ? 2 : kTaskPartial;
        refreshPresetEditFlags();
        co_return true;
    } catch (const std::exception &e) {
        // Written only while the controller still exists, since the exception can arrive after a
        // wait. `runBlackBoxInit` replaces this value with `kTaskFailed` if the last try ends in
        // false.
        if (alive) blackBoxTaskState = 3;
        logLine("getBlockMsg error: ", errorText(e));
        co_return false;
    }
}

// The budget ends by time or by number of scene requests, whichever comes first.
// `fetchPresetScenes` counts every scene it asks for, so reads that other code makes through it
// during the list read use up the same allowance. With no budget set the answer is false.
bool Qt40Commands::presetListBudgetSpent() const {
    return m_presetListBudget && (engine::timers().now() >= m_presetListBudget->endsAt ||
                                  m_presetSceneReads >= m_presetListBudget->readsEnd);
}

QCoro::Task<void> Qt40Controller::runPresetInit(int current) {
    const QPointer<QObject> alive(this);
    ++runningBackgroundTasks;
    // Both limits are end points, not amounts: with 30 scene reads already made, the count limit
    // is 30 plus the allowance. They are set once, before the first try, so both tries share them.
    m_presetListBudget = ListBudget{engine::timers().now() + kPresetListBudgetMs, m_presetSceneReads + kPresetListBudgetReads};
    // A second try after a partial first one asks only for the gaps, because the body skips
    // presets already in the list. Only after a lost link, when the body has emptied the list,
    // does it begin from nothing.
    auto reading = readWithOneRetry(this, [this, current] { return runPresetInitBody(current); },
                                    [this] { return !presetListBudgetSpent(); });
    co_await reading;
    if (!alive) co_return;
    // This has to be asked before the reset below, since without a budget `presetListBudgetSpent`
    // answers false.
    if (presetListBudgetSpent()) {
        logLine("_zyvoInitPreset: ", QStringLiteral("read budget spent, %1 presets not read").arg(missingPresets().size()));
    }
    m_presetListBudget.reset();
    reportListRead({ListReadReport::List::presets, presetTaskState, missingPresets()});
    --runningBackgroundTasks;
}

// Fills the gaps in the preset list, starting at `c` and moving outwards on both sides, so that
// the presets nearest the current one are there first. Answers true only for a complete list; a
// partial one answers false, which gives `readWithOneRetry` its reason to try again.
QCoro::Task<bool> Qt40Controller::runPresetInitBody(int c) {
    const QPointer<QObject> alive(this);
    // A number outside the list falls back to 0, which keeps every index below in range.
    if (c < 0 || c >= kPresetTotal) c = 0;
    presetTaskState = 1;
    presetReadProgress = 0;
    try {
        bool lost = false;
        SilenceBackOff silence = silenceBackOff();
        const QString suffix = QStringLiteral("init");
        // One preset the list does not hold yet.
        const auto readMissing = [](Qt40Controller *self, int n, QString suffix, SilenceBackOff *silence) -> QCoro::Task<bool> {
            // The lambda captures nothing and gets all it needs as parameters, which are copied
            // into its own coroutine frame. The back-off counter is passed as a pointer into the
            // outer frame, which waits for each call and so outlives it.
            const QPointer<QObject> alive(self);
            // True here means "carry on", not "was read". The caller's loop tests the back-off and
            // the budget itself; false is kept for the case that the controller is gone.
            if (self->m_presets[n] || silence->gaveUp() || self->presetListBudgetSpent()) co_return true;
            auto reading = self->fetchPresetScenes(n, 5, suffix);
            auto got = co_await reading;
            if (!alive) co_return false;
            if (got) {
                // What the list gained while the read was on its way (a save, an import, a page's own read) is
                // newer than the copy this read began with: the read only fills a slot still empty.
                if (!self->m_presets[n]) self->m_presets[n] = got;
                silence->answered();
            } else {
                silence->unansweredOnce();
                // A pause of 0 skips the wait altogether, so the next preset is asked for at once.
                if (const int pause = silence->pauseMs()) co_await engine::timers().sleep(pause, self);
            }
            co_return true;
        };
        // The foreground may have failed to read the current preset; it is asked for first then.
        if (!m_presets[c] && isLinkConnected()) {
            auto reading = readMissing(this, c, suffix, &silence);
            if (!co_await reading) co_return false;
            if (!isLinkConnected()) lost = true;
        }
        // The neighbours wrap around at both ends: for `c` = 0 the walk starts with the last
        // preset below and preset 1 above.
        int below = c - 1 < 0 ? kPresetTotal - 1 : c - 1;
        int above = c + 1 >= kPresetTotal ? 0 : c + 1;
        // The step is in the body, 2 for each pair. With 6 presets and `c` = 0 the pairs are 5/1,
        // 4/2 and 3/3 for `j` = 1, 3, 5. In the last pair both sides meet, and the second call
        // finds the place filled if the first one read it.
        for (int j = 1; !lost && j <= kPresetTotal - 1 && !silence.gaveUp() && !presetListBudgetSpent(); j += 0) {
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
            presetReadProgress = j;
            // Asked anew for every pair, because the current preset can change while the list is
            // being read. If it is one of the two just handled, the page takes it from the list
            // now and does not wait for the end.
            const auto n = presetNumber14();
            if (n == below || n == above) applyCurrentPresetFromList();
            else {
                refreshPresetModifiedStateQt40();
                notifyUnlessDisposed();
            }
            below = below == 0 ? kPresetTotal - 1 : below - 1;
            above = above == kPresetTotal - 1 ? 0 : above + 1;
        }
        if (lost) {
            // After a lost link the list is emptied as a whole, so that no mixture of read and
            // unread presets stays behind. `missingPresets` then names every number and the state
            // becomes failed.
            m_presets.assign(kPresetTotal, nullptr);
        }
        // Otherwise the list already holds every preset the read took, as it came, and every save or import
        // made since, which are newer: it is kept as it stands.
        emit presetListChanged();
        const auto missing = missingPresets();
        // Checked in this order: a lost link or no preset at all is failed, no gap is 2, and
        // anything between is partial.
        presetTaskState = lost || missing.size() == kPresetTotal ? kTaskFailed : missing.isEmpty() ? 2 : kTaskPartial;
        refreshPresetEditFlags();
        co_return presetTaskState == 2;
    } catch (const std::exception &e) {
        logLine("_zyvoInitPreset error: ", errorText(e));
        presetTaskState = kTaskFailed;
        co_return false;
    }
}

QList<int> Qt40StateModel::missingPresets() const {
    QList<int> out;
    for (int i = 0; i < kPresetTotal; ++i) {
        // Places beyond the end of the vector count as missing too, so an empty list reports every
        // number and is never indexed.
        if (i >= int(m_presets.size()) || !m_presets[std::size_t(i)]) out << i;
    }
    return out;
}

void Qt40Controller::applyCurrentPresetFromList() {
    if (!m_state) return;
    const int n = m_state->presetNumber14();
    m_state->setPresetNumber14(n);
    // Fills in only when the page has no current preset, so a group already loaded, perhaps with
    // edits, is not replaced. A copy is applied to keep the list's record separate from the one
    // being edited.
    if (!currentBankPreset() && presetAtNumber14(n)) applyPresetGroup(copyPresetGroup(*presetAtNumber14(n)));
    selectScene(0, false);
    selectChainItem(int(m_state->blockSlot.value()), false, {}, false);
    refreshPresetEditFlags();
}

// ---------------------------------------------------------------- how a background read ended

QString Qt40Controller::listReadText(const ListReadReport &report) {
    if (report.state == 2) return {};
    using List = ListReadReport::List;
    const bool presets = report.list == List::presets;
    // The general sentence is used when the read failed as a whole, and also for a partial result
    // that names no slots, where a count of 0 would tell the user nothing.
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
        // Preset 7 becomes "03B": 7 / 3 + 1 = 3, padded to two digits, and 7 % 3 = 1 gives the
        // second letter. IR slot 0 becomes "1".
        names << (presets ? QStringLiteral("%1%2").arg(n / 3 + 1, 2, 10, QLatin1Char('0')).arg(QChar(u'A' + n % 3))
                          : QString::number(n + 1));
    }
    QString list = names.join(QStringLiteral(", "));
    // With 15 missing numbers the first 12 are named and " and 3 more" follows, which keeps the
    // dialog text short.
    if (report.missing.size() > kNamed) list += QStringLiteral(" and %1 more").arg(report.missing.size() - kNamed);
    return QStringLiteral("%1 of %2 %3 could not be read: %4.")
        .arg(report.missing.size())
        .arg(presets ? kPresetTotal : 120)
        .arg(presets ? QStringLiteral("presets") : QStringLiteral("IR slots"))
        .arg(list);
}

void Qt40Controller::reportListRead(ListReadReport report) {
    logLine("list read ended: ", QStringLiteral("%1 state %2, %3 missing").arg(int(report.list)).arg(report.state).arg(report.missing.size()));
    // A registered callback takes the place of the dialog and gets every result, including a
    // complete read. Without one, the user hears only of reads that did not complete.
    if (listReadEnded) {
        listReadEnded(report);
        return;
    }
    // A lost link is told by the connection itself.
    if (report.state != 2 && isLinkConnected()) showListReadDialog(*this, report);
}

// Starts the background read of one list again. Each of the three routines does its own counting,
// retrying and reporting, so nothing is left to do here after the wait.
QCoro::Task<void> Qt40Controller::retryListRead(ListReadReport::List list) {
    switch (list) {
    case ListReadReport::List::presets: {
        // With no device state there is no current number, and the walk then starts from preset 0.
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
    ++runningBackgroundTasks;
    // Both tries together stay within the IR lists' budget, however the answers come.
    const qint64 endsAt = engine::timers().now() + kIrListReadBudgetMs;
    // `endsAt` is a point in time copied into both closures, so a slow first try leaves less time
    // for the second one instead of starting a new budget.
    auto reading = readWithOneRetry(this, [this, endsAt] { return runIrInitBody(endsAt); },
                                    [endsAt] { return engine::timers().now() < endsAt; });
    co_await reading;
    if (!alive) co_return;
    reportListRead({ListReadReport::List::irSlots, irTaskState, irTaskState == 2 ? QList<int>() : m_missingIrSlots});
    --runningBackgroundTasks;
}

QCoro::Task<bool> Qt40Controller::runIrInitBody(std::optional<qint64> endsAt) {
    using List = QList<std::optional<IrSlotListEntry>>;
    const QPointer<QObject> alive(this);
    irTaskState = 1;
    // A list of empty places is no more read than an empty list.
    const auto nothingRead = [](const List &list) {
        return std::none_of(list.begin(), list.end(), [](const auto &e) { return e.has_value(); });
    };
    try {
        auto awaited28 = readIrSlotLists(endsAt);
        auto lists = co_await awaited28;
        if (!alive) co_return false;
        // If either half brought no entry at all, both halves are read once more and the second
        // result replaces the first completely. This is separate from the retry in
        // `readWithOneRetry`, but runs against the same end time.
        if (nothingRead(lists.first) || nothingRead(lists.second)) {
            auto awaited29 = readIrSlotLists(endsAt);
            lists = co_await awaited29;
            if (!alive) co_return false;
        }
        m_missingIrSlots.clear();
        for (int i = 0; i < 120; ++i) {
            // Slots 0 to 59 are looked up in the first list and 60 to 119 in the second: slot 75
            // is place 15 there. A list that is too short counts its absent places as missing.
            const List &list = i < 60 ? lists.first : lists.second;
            const int at = i % 60;
            if (at >= list.size() || !list[at]) m_missingIrSlots << i;
        }
        // One half full of empty places is accepted as partial if the other half holds something,
        // while a list with no places at all is a failure. `setIrLists` comes after this test, so
        // a failed read leaves the lists already shown alone.
        if (!isLinkConnected() || lists.first.isEmpty() || lists.second.isEmpty() ||
            (nothingRead(lists.first) && nothingRead(lists.second))) {
            irTaskState = kTaskFailed;
            co_return false;
        }
        setIrLists(lists.first, lists.second);
        irTaskState = m_missingIrSlots.isEmpty() ? 2 : kTaskPartial;
        refreshCabIrTextFieldQt40(true);
        refreshCabIrTextFieldQt40(false);
        // A partial result answers false, so the gaps lead to a second try for as long as the time
        // budget lasts.
        co_return irTaskState == 2;
    } catch (const std::exception &e) {
        logLine("_irInit error: ", errorText(e));
        if (alive) irTaskState = kTaskFailed;
        co_return false;
    }
}

QCoro::Task<std::pair<QList<std::optional<IrSlotListEntry>>, QList<std::optional<IrSlotListEntry>>>>
Qt40Commands::readIrSlotLists(std::optional<qint64> endsAt) {
    using List = QList<std::optional<IrSlotListEntry>>;
    if (!isLinkConnected()) co_return std::make_pair(List(), List());
    // A QCoro task starts running when it is created, so both ranges are under way before the
    // first `co_await`, and waiting for them in turn does not put them in sequence. Each range has
    // its own back-off settings, but both stop at the same `endsAt`.
    auto factoryTask = readIrSlots(0, 60, true, endsAt);
    auto userTask = readIrSlots(60, 60, false, endsAt);
    List factory = co_await factoryTask;
    List user = co_await userTask;
    co_return std::make_pair(factory, user);
}

QCoro::Task<QList<std::optional<IrSlotListEntry>>> Qt40Commands::readIrSlots(int first, int count, bool factory,
                                                                            std::optional<qint64> endsAt) {
    using List = QList<std::optional<IrSlotListEntry>>;
    if (!m_link) co_return List();
    // Copied into a local so that the closures below hold the link itself and not `this`.
    links::ProtocolLink *link = m_link;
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
            // An empty answer marks the slot as not read. The lists carry it as an empty place,
            // which `runIrInitBody` counts as missing.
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
    spec.isConnected = isLinkConnected;
    // The callback may not be set, so it is tested before the call; without it the link is treated
    // as not being BLE MIDI.
    spec.bleMidi = isBleMidiLink && isBleMidiLink();
    spec.cacheDirectory = irCacheDirectory;
    spec.maxUnanswered = kMaxUnansweredReads;
    spec.backOffFirstMs = kBackOffFirstMs;
    spec.backOffMaxMs = kBackOffMaxMs;
    spec.endsAt = endsAt;
    spec.alive = this;
    auto reading = readIrSlotRange(spec);
    co_return co_await reading;
}

// ---------------------------------------------------------------- preset selection and loading

QCoro::Task<std::optional<QByteArray>> Qt40Commands::fetchOneScene(QString name, int command, QByteArray params, int timeout) {
    std::optional<QByteArray> none;
    if (!m_link) co_return none;
    links::TransferOptions o;
    o.params = params;
    o.timeout = timeout;
    o.name = name;
    auto awaited32 = links::requestDeviceBytes(*m_link, command, o);
    const QByteArray bytes = co_await awaited32;
    // A reply of fewer than 6 bytes is treated like no reply, so callers only have to test whether
    // there is a value.
    if (bytes.size() < 6) co_return none;
    co_return bytes;
}

QCoro::Task<Qt40PresetGroupPtr> Qt40Commands::fetchPresetScenes(int n, int retries, QString suffix) {
    (void)retries;
    const QPointer<QObject> alive(this);
    std::array<std::optional<QByteArray>, 3> scenes;
    for (int pass = 0; pass < 2; ++pass) {
        // A scene that came back whole is kept; the second pass asks only for the ones that did not.
        std::vector<std::pair<int, QCoro::Task<std::optional<QByteArray>>>> tasks;
        // The requests of a pass are all started here and awaited afterwards, so up to three
        // scenes are under way together. The scene number is stored beside its task because the
        // second pass may hold, say, only scene 2.
        for (int s = 0; s < 3; ++s) {
            if (scenes[s]) continue;
            const QString name = QStringLiteral("getOnePreset-%1-%2-%3").arg(s).arg(n).arg(suffix);
            // Counts requests, not answers, so a silent device uses up the preset list's budget as
            // well.
            ++m_presetSceneReads;
            // The number goes out as low byte, high byte, scene: 300 would be sent as 44 and 1.
            tasks.emplace_back(s, fetchOneScene(name, Qt40Command::storedPreset, threeBytes(n & 0xFF, (n >> 8) & 0xFF, s), 10000));
        }
        for (auto &[s, task] : tasks) {
            auto r = co_await task;
            if (r) scenes[s] = r;
        }
        // Tested before a second pass, which would touch the counter and the link again.
        if (!alive) co_return Qt40PresetGroupPtr();
        if (scenes[0] && scenes[1] && scenes[2]) co_return presetGroupFromScenes(n, scenes);
    }
    // A preset is handed on whole or not at all: one scene still missing after both passes makes
    // the answer null.
    co_return Qt40PresetGroupPtr();
}

QCoro::Task<Qt40PresetGroupPtr> Qt40Commands::fetchCurrentPresetScenes(QString name, int retries) {
    (void)retries;
    std::array<std::optional<QByteArray>, 3> scenes;
    const QString requestName = name.isEmpty() ? QStringLiteral("getCurrentPresetInit") : name;
    for (int s = 0; s < 3; ++s) {
        auto read = fetchOneScene(requestName, Qt40Command::currentPreset, threeBytes(0, 0, s), 3000);
        scenes[s] = co_await read;
    }
    // The scenes are read one after the other, and a scene that did not come leaves its place
    // empty in the group. The group itself is made in every case, so a caller that needs all three
    // has to look at the scenes, as `initialReadAttempt` does.
    co_return presetGroupFromScenes(0, scenes);
}

QCoro::Task<Qt40PresetGroupPtr> Qt40Commands::refreshCurrentPreset(bool option, bool onlyRequested, bool merge,
                                                                      std::optional<int> scene) {
    (void)option;
    const QPointer<QObject> alive(this);
    std::array<std::optional<QByteArray>, 3> scenes;
    const int currentScene = m_state ? int(m_state->scene.value()) : 0;
    for (int j = 0; j < 3; ++j) {
        // The two tests pick the scenes to read. With `onlyRequested` it is just the one named;
        // with a scene named but no `onlyRequested` it is the current one; with neither, all three
        // are read.
        if (onlyRequested && scene != j) continue;
        if (!onlyRequested && scene && j != currentScene) continue;
        const QString name = scene ? QStringLiteral("getCurrentPreset_sence_%1").arg(*scene) : QStringLiteral("getCurrentPreset");
        auto awaited33 = fetchOneScene(name, Qt40Command::currentPreset, threeBytes(0, 0, j), 3000);
        scenes[j] = co_await awaited33;
        if (!alive) co_return Qt40PresetGroupPtr();
    }
    auto reading = presetGroupFromScenes(0, scenes);
    if (merge && m_group) {
        // The merge works on a copy of the current group and exchanges a single scene, so the
        // other two keep what they hold. If the scene did not come, the copy is applied unchanged.
        auto copy = copyPresetGroup(*m_group);
        const int place = scene.value_or(currentScene);
        if (place >= 0 && place <= 2 && reading->scenes[place]) copy->scenes[place] = catalog::copyPresetStruct(*reading->scenes[place]);
        applyPresetGroup(copy);
        refreshPresetEditFlags();
    }
    co_return reading;
}

void Qt40Commands::restartExtrasTimer(int m, bool withTarget) {
    // A timer still waiting is dropped first, so stepping quickly through presets leads to one
    // load for the last of them and not one for each.
    m_extrasTimer.cancel();
    const QPointer<QObject> alive(this);
    m_extrasTimer = engine::timers().singleShot(160, [this, alive, m, withTarget] {
        // The preset can change by a way that does not restart this timer. Extras for a number
        // that is no longer current are then not loaded.
        if (!alive || presetNumber14() != m) return;
        loadPresetSceneExtras(m, withTarget ? m_group : nullptr);
    });
}

QCoro::Task<void> Qt40Commands::setPresetIndex(int n, bool send, bool reload, bool awaitExtras) {
    const QPointer<QObject> alive(this);
    bool runReload = reload;
    // If the number is already current, nothing is applied or sent; only a reload that was asked
    // for still runs, below.
    if (presetNumber14() != n) {
        try {
            if (!m_state) m_state = std::make_unique<Qt40DeviceState>();
            m_state->setPresetNumber14(n);
            Qt40PresetGroupPtr record;
            // Stays null if the list does not hold the preset yet. The copy keeps later edits of
            // the current group out of the list's record.
            if (const auto *stored = presetAtNumber14(n)) record = copyPresetGroup(*stored);
            const int scene = int(m_state->scene.value());
            // A global tempo takes precedence over the one in the preset. The preset's own is used
            // only if the current scene exists in the stored copy, and with neither the tempo is
            // left alone.
            std::optional<TempoTriple> triple = m_globalTempo;
            if (!triple && record && scene >= 0 && scene <= 2 && record->scenes[scene]) {
                const auto &copy = *record->scenes[scene];
                triple = TempoTriple{int(copy.tempoHigh.value()), int(copy.tempoLow.value()), int(copy.tempoOption.value())};
            }
            if (triple) {
                BpmOptions o;
                // The new preset's tempo is only taken over locally; sending it would write back
                // to the device a value it already has.
                o.send = false;
                o.triple = triple;
                o.record = record;
                auto awaited34 = setPresetBpm(triple->option, o);
                co_await awaited34;
                if (!alive) co_return;
            }
            applyPresetGroup(record);
            refreshPresetEditFlags();
            const int m = n;
            if (send) {
                // Preset 7 is sent as bank 2 and place 1 within the bank, the same split that
                // `listReadText` shows as "03B".
                sendControlChange(Qt40Cc::presetBank, n / 3);
                sendControlChange(Qt40Cc::presetInBank, n % 3);
                // This makes sure the preset gets loaded, yet costs little when the list already
                // holds it: `reloadPreset` is called without `force` and then returns at once.
                runReload = true;
            }
            if (awaitExtras) {
                // The same 160 ms that `restartExtrasTimer` waits, but here the caller continues
                // only after the extras have been loaded.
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

QCoro::Task<void> Qt40Commands::reloadPreset(int n, bool force, bool applyWhenCurrent) {
    const QPointer<QObject> alive(this);
    const QString tag = QStringLiteral("loading3");
    const auto current = presetNumber14();
    // A current preset that the list holds needs no read, and only a loading sign left open is
    // closed. With `force` the read takes place regardless.
    if (current && presetAtNumber14(*current) && !force) {
        uiPort().dismissLoading(tag);
        co_return;
    }
    co_await engine::timers().sleep(1000, this);
    uiPort().showLoading(tag);
    // Counts reloads that overlap. The loading sign is closed by the last one to end, so an early
    // finisher does not hide it while another still reads.
    ++m_busy;
    try {
        co_await engine::timers().sleep(3000, this);
        // The stored copy is fetched first and the device's current preset after it. The current
        // one is applied last, so the page ends up showing the device's live version and not the
        // stored one.
        auto awaited36 = fetchPresetToStore(n, applyWhenCurrent);
        co_await awaited36;
        if (!alive) co_return;
        const QString name = QStringLiteral("setPresetIndex_getCurrentPresetInit");
        auto awaited37 = fetchCurrentPresetScenes(name, 7);
        auto group = co_await awaited37;
        if (!alive) co_return;
        applyPresetGroup(group);
        if (m_state) selectChainItem(int(m_state->blockSlot.value()), false);
        selectScene(m_state ? int(m_state->scene.value()) : 0, false);
        bumpPageRevision();
    } catch (const std::exception &e) {
        logLine("setPresetIndex error ", errorText(e));
    }
    // Reached after an exception too, since the handler above does not return. Without that, one
    // failed reload would leave the loading sign open.
    --m_busy;
    if (m_busy <= 0) {
        m_busy = 0;
        uiPort().dismissLoading(tag);
    }
}

QCoro::Task<void> Qt40Commands::fetchPresetToStore(int n, bool applyWhenCurrent) {
    const QPointer<QObject> alive(this);
    auto awaited38 = fetchPresetScenes(n, 6);
    auto record = co_await awaited38;
    if (!alive) co_return;
    // A failed read leaves the list's earlier record in place. The number is compared again
    // because the user may have moved to another preset during the read.
    if (record) {
        storePreset(n, record);
        if (presetNumber14() == n && applyWhenCurrent) applyPresetGroup(copyPresetGroup(*record));
    }
    refreshPresetEditFlags();
}

void Qt40Controller::attachToLink(links::ProtocolLink *link) {
    // The listener has to be removed before `setLink` replaces `m_link`, while the old link can
    // still be reached. A null `link` only detaches.
    if (m_link) m_link->removeMessageListener(this);
    setLink(link);
    if (link) link->addMessageListener(this);
}

void Qt40Controller::onSpecialCommandMessage(const links::DeviceMessageEvent &event) {
    forwardFactoryResetReport(*this, frame::FamilySlot::First, event);
}

void Qt40Controller::onControlChangeMessage(const links::DeviceMessageEvent &event) {
    const QByteArray &m = event.message;
    // The size test guards the index reads. The low four bits of the first byte are the MIDI
    // channel, and messages for another channel are dropped.
    if (m.size() < 3 || (quint8(m[0]) & 0x0F) != kChannel) return;
    m_ccHandler->handleDeviceControlChange(m);
}

void Qt40Controller::applyReportedSetting(int address, int value) {
    if (!m_settings) return;
    // The address holds the block in bits 4 to 6 and the byte index in bits 0 to 3: 35 (0x23) is
    // block 2, index 3. Address 80 (0x50) is block 5, index 0, which is turned into index 2 below.
    const int block = (address >> 4) & 0x07;
    int index = address & 0x0F;
    // Block G is addressed only by its byte 2 (address 80).
    if (block == 5) {
        if (index != 0) return;
        index = 2;
    }
    static const int kSizes[] = {7, 12, 15, 15, 6, 3};
    // The block is tested first because three bits can also give 6 or 7, which would lie outside
    // `kSizes`. Indexes past the end of a block are ignored.
    if (block > 5 || index >= kSizes[block]) return;
    // Fields are numbered one higher than blocks, so block 2 goes to field 3. The mask keeps the
    // value within 0..127.
    m_settings->fieldAs<codec::ByteBlockField>(block + 1)->setByteAt(index, quint8(value & 0x7F));
    notifyUnlessDisposed();
}

QCoro::Task<void> Qt40Controller::prepare() { co_return; }

QCoro::Task<bool> Qt40Controller::zyvoInit() {
    auto awaited39 = runInitialRead();
    // The result is kept because `confirm` asks the device nothing and only repeats it, so
    // `confirm` has a meaning only after this has run.
    lastInitResult = co_await awaited39;
    co_return lastInitResult;
}

QCoro::Task<frame::OperationResult<>> Qt40Controller::confirm() {
    co_return lastInitResult ? frame::OperationResult<>::ok() : frame::OperationResult<>::fail();
}

QCoro::Task<void> Qt40Controller::finish() { co_return; }

QCoro::Task<void> Qt40Controller::onDevicePresetChanged(QByteArray message) {
    if (suppressDevicePresetChange || message.size() < 3) co_return;
    const QPointer<QObject> alive(this);
    // The number comes as two parts of base 128 in bytes 0 and 2: 1 and 5 give 133. This is why
    // shorter messages are turned away above.
    const int n = quint8(message[0]) * 128 + quint8(message[2]);
    // The change came from the device, so it is not sent back to it.
    auto awaited40 = setPresetIndex(n, false);
    co_await awaited40;
    if (!alive) co_return;
    refreshPresetEditFlags();
    // Forced, because the list's copy may differ from what the device now plays. The stored record
    // is not applied on the way; the page takes the current preset that `reloadPreset` reads after
    // it.
    auto awaited41 = reloadPreset(n, true, false);
    co_await awaited41;
    if (!alive || !m_state) co_return;
    // Looks in the new chain for the first block with the same type and model as the selection has
    // after the reload, so that the same kind of block stays open. If none matches, the slot named
    // by the device state is selected below.
    if (m_selectedItemSlot && *m_selectedItemSlot < m_chain.size()) {
        const auto selectedType = m_chain[*m_selectedItemSlot].type;
        const auto selectedModel = m_selectedModel;
        const auto *p = currentBankPreset();
        for (int i = 0; i < m_chain.size(); ++i) {
            const std::optional<int> model = p ? std::optional<int>(quint8(catalog::presetBlockBytes(*p, i)[2])) : std::nullopt;
            if (m_chain[i].type == selectedType && model == selectedModel) {
                selectChainItem(i, true, {}, true);
                co_return;
            }
        }
    }
    selectChainItem(int(m_state->blockSlot.value()), true, {}, false);
}

QCoro::Task<void> Qt40Controller::onDeviceSceneDataChanged(QByteArray message) {
    const QPointer<QObject> alive(this);
    const std::optional<int> r = message.size() > 4 ? std::optional<int>(quint8(message[4])) : std::nullopt;
    const auto *p = currentBankPreset();
    const int slot = m_state ? int(m_state->blockSlot.value()) : 0;
    const std::optional<int> selectedByte = p ? std::optional<int>(int(p->layoutMode.value())) : std::nullopt;
    // Layout mode and model are copied out before the read, because applying a new group can
    // replace the preset that `p` points to.
    const std::optional<int> model = p ? std::optional<int>(quint8(catalog::presetBlockBytes(*p, slot)[2])) : std::nullopt;
    // Over BLE MIDI at most one scene is read and merged into the current group; on other links
    // all three are read and the whole group is replaced.
    if (!isBleMidiLink()) {
        auto awaited42 = refreshCurrentPreset();
        auto reading = co_await awaited42;
        if (!alive) co_return;
        applyPresetGroup(reading);
        refreshPresetEditFlags();
    } else {
        // A message that is too short, or names a scene above 2, falls back to the scene in the
        // device state, or to 0 without one.
        const int scene = (!r || *r > 2) ? (m_state ? int(m_state->scene.value()) : 0) : *r;
        auto awaited43 = refreshCurrentPreset(true, false, true, scene);
        co_await awaited43;
        if (!alive) co_return;
        refreshPresetEditFlags();
    }
    const auto *after = currentBankPreset();
    const std::optional<int> selectedAfter = after ? std::optional<int>(int(after->layoutMode.value())) : std::nullopt;
    const std::optional<int> modelAfter = after ? std::optional<int>(quint8(catalog::presetBlockBytes(*after, slot)[2])) : std::nullopt;
    // The block is selected again only if the layout mode or the model in that slot changed, so a
    // change of mere values leaves the user's selection alone. A preset that appeared or vanished
    // during the read counts as a change too.
    if (selectedAfter != selectedByte || modelAfter != model) selectChainItem(slot, true, {}, false);
}

} // namespace zyvo::control
