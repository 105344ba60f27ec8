#include "app/control/list_read_end.h"
#include "app/codec/byte_utils.h"
#include "tests/support/qt40_state_seam.h"
#include "app/ir/ir_cache.h"
#include "app/control/qt40/qt40_dialogs.h"
#include "app/control/qt40/qt40_preset_actions.h"
#include "app/catalog/qt40_preset_record.h"
#include "app/controls/dialog_layer.h"
#include "tests/control/qt40_read_fixture.h"
#include "virtual_devices/virtual_stomp_devices.h"
#include "tests/support/screenshot.h"
#include "tests/support/recording_ui_port.h"

#include <QAbstractButton>
#include <QLabel>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::control;
using zyvo::control::test::Qt40DeviceFixture;
using Kind = zyvo::virtual_devices::VirtualRequest::Kind;

namespace {

QString describe(const virtual_devices::VirtualRequest &r) {
    if (r.kind == Kind::raw) return QStringLiteral("raw %1").arg(r.command);
    if (r.kind == Kind::packagedRead)
        return QStringLiteral("read %1 %2").arg(r.command).arg(QString::fromLatin1(r.params.left(3).toHex(' ')));
    return QStringLiteral("%1/%2").arg(r.command).arg(r.dir);
}

QStringList describeAll(const QList<virtual_devices::VirtualRequest> &list, int first, int count) {
    QStringList out;
    for (int i = first; i < list.size() && i < first + count; ++i) out << describe(list[i]);
    return out;
}

// The stored presets asked for (command 11, scene 0 only), in order.
QList<int> presetReadOrder(const virtual_devices::VirtualQt40 &device) {
    QList<int> out;
    for (const auto &r : device.requestsOf(Kind::packagedRead, 11)) {
        if (r.offset != 0 || quint8(r.params[2]) != 0) continue;
        const int n = quint8(r.params[0]) | quint8(r.params[1]) << 8;
        if (out.isEmpty() || out.last() != n) out << n;
    }
    return out;
}

} // namespace

TEST(Qt40InitialRead, readsInItsOrderThenFillsEveryListInTheBackground) {
    Qt40DeviceFixture f;
    f.device.selectPreset(7);
    f.device.scene = 1;
    f.device.blockSlot = 4;
    f.device.languageZh = true;
    const auto ok = f.readAll();
    ASSERT_TRUE(ok);
    EXPECT_TRUE(*ok);
    auto &c = *f.controller;

    const auto reqs = f.framedAndPackaged();
    // Foreground: settings, state, language, the current preset's three scenes, its tempos, the stored copy.
    EXPECT_EQ(describeAll(reqs, 0, 10),
              (QStringList{"20/0", "21/0", "4/0", "read 12 00 00 00", "read 12 00 00 01", "read 12 00 00 02", "3/0",
                           "read 11 07 00 00", "read 11 07 00 01", "read 11 07 00 02"}));
    // The first request waits for the 1000 ms preparation.
    EXPECT_GE(reqs.first().at, 1000);

    EXPECT_EQ(c.firmwareVersion(), QString("1.1.1"));
    EXPECT_EQ(c.deviceLanguage(), QString("zh"));
    EXPECT_EQ(c.presetNumber14(), 7);
    EXPECT_EQ(c.deviceState()->scene.value(), 1);
    EXPECT_EQ(c.presetNameText().text(), f.device.presetName(7));
    EXPECT_EQ(c.tempoText().text(), QString::number(f.device.tempo(7, 1)));
    EXPECT_EQ(c.levelText().text(), "0dB");
    EXPECT_EQ(c.chain().size(), 16);
    EXPECT_EQ(c.selectedItemSlot(), 4);
    ASSERT_TRUE(c.record120());

    // Background: black-box names, every preset, both IR lists.
    EXPECT_EQ(c.blackBoxTaskState(), 2);
    EXPECT_EQ(c.presetTaskState(), 2);
    EXPECT_EQ(c.irTaskState(), 2);
    EXPECT_EQ(c.presetReadProgress(), 297);
    int stored = 0;
    for (const auto &g : c.presetList()) stored += g ? 1 : 0;
    EXPECT_EQ(stored, 297);
    EXPECT_EQ(codec::bytesToText(c.presetAtNumber14(296)->scenes[0]->name.data()), f.device.presetName(296));
    EXPECT_EQ(c.blackBoxList0().size(), f.device.blackbox[0].size());
    EXPECT_EQ(c.cabModelEntriesQt40().size(), 60);
    EXPECT_EQ(c.userIrEntriesQt40().size(), 60);
    EXPECT_EQ(c.userIrEntriesQt40()[0]->storedName(), "OD S112");
    EXPECT_EQ(c.userIrEntriesQt40()[0]->samples.size(), 2048u);
    EXPECT_TRUE(c.userIrEntriesQt40()[10]->samples.empty()); // "--------": never read
    EXPECT_EQ(f.loadFailures, 0);

    // Outward from the current preset: 6 and 8 first, then 5 and 9, ...
    const auto order = presetReadOrder(f.device);
    ASSERT_GE(order.size(), 5);
    EXPECT_EQ(order.mid(0, 5), (QList<int>{7, 6, 8, 5, 9}));
}

TEST(Qt40InitialRead, firmwareBelow105AsksNoLanguageAndNoTempos) {
    Qt40DeviceFixture f;
    f.device.setFirmware(1, 0, 4);
    const auto ok = f.readAll();
    ASSERT_TRUE(ok && *ok);
    for (const auto &r : f.device.requestsOf(Kind::framed)) {
        EXPECT_NE(r.command, 4);
        EXPECT_NE(r.command, 3);
    }
    EXPECT_FALSE(f.controller->deviceLanguage());
    EXPECT_FALSE(f.controller->record120()); // below 1.1.1
}

TEST(Qt40InitialRead, aSilentLanguageReadIsRetriedAndDoesNotEndTheRead) {
    Qt40DeviceFixture f;
    f.device.silence(4);
    const auto ok = f.readAll();
    ASSERT_TRUE(ok);
    EXPECT_TRUE(*ok);
    EXPECT_FALSE(f.controller->deviceLanguage());
    // Two calls, each written four times by the queue (first send and three re-sends).
    EXPECT_EQ(f.device.requestsOf(Kind::framed, 4).size(), 8);
    EXPECT_TRUE(f.log.contains("getLanguage error "));
}

TEST(Qt40InitialRead, aDeviceWithoutStateFailsAfterOneRetry) {
    Qt40DeviceFixture f;
    f.device.silence(21);
    const auto ok = f.readAll(60000);
    ASSERT_TRUE(ok);
    EXPECT_FALSE(*ok);
    EXPECT_EQ(f.device.requestsOf(Kind::framed, 20).size(), 2);
}

TEST(Qt40InitialRead, presetsAreReadOutwardWrappingAtTheEnds) {
    for (int current : {0, 296}) {
        SCOPED_TRACE(current);
        Qt40DeviceFixture f;
        f.device.selectPreset(current);
        f.device.setFirmware(1, 0, 4);
        ASSERT_TRUE(f.readAll());
        const auto order = presetReadOrder(f.device);
        ASSERT_GE(order.size(), 3);
        if (current == 0) EXPECT_EQ(order.mid(0, 3), (QList<int>{0, 296, 1}));
        else EXPECT_EQ(order.mid(0, 3), (QList<int>{296, 295, 0}));
    }
}

// A preset saved while the background list is still being read, into the slot being read or into one the
// read has passed (the one being played): once the read ends the list holds the saved preset, not a copy
// from before the save (which would come back on return to the preset, edits lost).
TEST(Qt40InitialRead, aPresetSavedWhileTheListIsReadKeepsTheSavedCopy) {
    struct Case {
        int slot;
        int sceneAtSave; // the save starts once the read of preset 2 has asked for this scene
    };
    const Case cases[] = {{2, 0}, {2, 1}, {2, 2}, {0, 1}};
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << k.slot << " scene " << k.sceneAtSave);
        Qt40DeviceFixture f;
        f.device.setFirmware(1, 1, 1);
        f.device.replyDelayMs = 5; // so that a read is seen on its way
        std::optional<bool> read;
        auto wrap = [](Qt40Controller *c, std::optional<bool> *out) -> QCoro::Task<void> { *out = co_await c->runInitialRead(); };
        auto reading = wrap(f.controller.get(), &read);
        // Preset 2 is read after 0, 296 and 1.
        const auto readBegun = [&] { return f.device.presetReads().contains(std::make_pair(2, k.sceneAtSave)); };
        for (int i = 0; i < 200000 && !readBegun(); ++i) f.vt.advanceBy(1);
        ASSERT_TRUE(readBegun());
        if (k.slot == 2) { ASSERT_EQ(f.controller->presetAtNumber14(2), nullptr) << "the slot is not in the list yet"; }
        auto *played = f.controller->currentGroup();
        ASSERT_TRUE(played);
        auto saved = copyPresetGroup(*played);
        for (auto &scene : saved->scenes)
            if (scene) catalog::setPresetBlockBytes(*scene, 0, QByteArray::fromHex("020103").leftJustified(18, '\x05'));
        ASSERT_EQ(f.run(saveQt40PresetToSlot(f.controller->commands(), saved.get(), k.slot), 60000), true);
        for (int spent = 0; spent < 900000 && f.controller->runningBackgroundTasks() > 0; spent += 1000) f.vt.advanceBy(1000);
        ASSERT_EQ(f.controller->runningBackgroundTasks(), 0);
        const auto *listed = f.controller->presetAtNumber14(k.slot);
        ASSERT_TRUE(listed);
        for (int s = 0; s < 3; ++s) {
            ASSERT_TRUE(listed->scenes[std::size_t(s)]);
            EXPECT_EQ(listed->scenes[std::size_t(s)]->blocks.data(), saved->scenes[std::size_t(s)]->blocks.data()) << s;
            EXPECT_EQ(f.device.presetScene(k.slot, s)->blocks.data(), saved->scenes[std::size_t(s)]->blocks.data()) << s;
        }
    }
}

TEST(Qt40InitialRead, aPresetThatCannotBeReadDoesNotDiscardTheOthers) {
    Qt40DeviceFixture f;
    f.device.setFirmware(1, 0, 4);
    // Preset 5 scene 1 never answers: that preset stays empty, every other one is kept.
    f.device.dropReplies(virtual_devices::RequestMatch{11, -1, QByteArray::fromHex("050001")}, -1);
    ASSERT_TRUE(f.readAll());
    int stored = 0;
    for (const auto &g : f.controller->presetList()) stored += g ? 1 : 0;
    EXPECT_EQ(stored, 296);
    EXPECT_FALSE(f.controller->presetAtNumber14(5));
    EXPECT_TRUE(f.controller->presetAtNumber14(4));
    // The list says it is partial and names the preset it misses, not done.
    EXPECT_EQ(f.controller->presetTaskState(), Qt40Controller::kTaskPartial);
    const auto report = f.lastReport(Qt40Controller::ListReadReport::List::presets);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->state, Qt40Controller::kTaskPartial);
    EXPECT_EQ(report->missing, QList<int>{5});
    EXPECT_EQ(Qt40Controller::listReadText(*report), "1 of 297 presets could not be read: 02C.");

    // A retry asks only for what is missing, and ends done once it arrives.
    f.device.clearFaults();
    f.device.clearRequests();
    ASSERT_TRUE(f.runVoid(f.controller->retryListRead(Qt40Controller::ListReadReport::List::presets), 120000));
    EXPECT_EQ(f.device.presetReads(11), (QList<std::pair<int, int>>{{5, 0}, {5, 1}, {5, 2}}));
    EXPECT_TRUE(f.controller->presetAtNumber14(5));
    EXPECT_EQ(f.controller->presetTaskState(), 2);
    EXPECT_EQ(f.lastReport(Qt40Controller::ListReadReport::List::presets)->state, 2);
}

TEST(Qt40InitialRead, aLostLinkDuringThePresetTaskEmptiesTheList) {
    Qt40DeviceFixture f;
    f.device.setFirmware(1, 0, 4);
    // The link goes down once the stored-preset reads have begun (the foreground read has ended by then).
    auto *device = &f.device;
    f.controller->setLinkConnectedSource([device] { return device->requestsOf(Kind::packagedRead, 11).size() < 60; });
    const auto ok = f.readAll();
    ASSERT_TRUE(ok && *ok);
    EXPECT_EQ(f.controller->runningBackgroundTasks(), 0);
    int left = 0;
    for (const auto &g : f.controller->presetList()) left += g ? 1 : 0;
    EXPECT_EQ(left, 0);
    EXPECT_LT(f.device.requestsOf(Kind::packagedRead, 11).size(), 80);
    EXPECT_EQ(f.loadFailures, 0); // not marked while the link is down
}

// ---------------------------------------------------------------- IR slot lists and cache

TEST(Qt40IrSlots, samplesAreCachedPerSlotAndReadFromTheCacheNextTime) {
    Qt40DeviceFixture f;
    EXPECT_EQ(ir::irCacheFileName(60, irSlotDisplayName("OD S112")), "61.ODS 112.bin");
    const auto first = f.run(f.controller->commands().readIrSlots(60, 4, false));
    ASSERT_TRUE(first);
    ASSERT_EQ(first->size(), 4);
    EXPECT_TRUE(QFile::exists(f.cacheDir.filePath("61.ODS 112.bin")));
    const int sampleReads = int(f.device.requestsOf(Kind::packagedRead, 87).size());

    // A second read takes the samples from the files: only the four name reads reach the device.
    f.device.clearRequests();
    const auto second = f.run(f.controller->commands().readIrSlots(60, 4, false));
    ASSERT_TRUE(second);
    int nameReads = 0;
    for (const auto &r : f.device.requestsOf(Kind::packagedRead, 87)) nameReads += r.offset == 0 ? 1 : 0;
    EXPECT_EQ(nameReads, 4);
    EXPECT_GT(sampleReads, 4);
    EXPECT_EQ((*second)[0]->samples, (*first)[0]->samples);
}

TEST(Qt40IrSlots, overBleMidiNoSamplesAreReadAndNoFileIsWritten) {
    Qt40DeviceFixture f;
    f.controller->setBleMidiLinkSource([] { return true; });
    const auto list = f.run(f.controller->commands().readIrSlots(60, 3, false));
    ASSERT_TRUE(list);
    for (const auto &e : *list) EXPECT_TRUE(e->samples.empty());
    EXPECT_TRUE(QDir(f.cacheDir.path()).entryList(QDir::Files).isEmpty());
}

TEST(Qt40IrSlots, aDeviceNameCannotLeaveTheCacheFolder) {
    Qt40DeviceFixture f;
    f.device.irSlots[61].name = virtual_devices::VirtualDevice::nameBlock("../../evil");
    const auto list = f.run(f.controller->commands().readIrSlots(61, 1, false));
    ASSERT_TRUE(list);
    const QStringList files = QDir(f.cacheDir.path()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_FALSE(files[0].contains('/'));
    EXPECT_TRUE(QFileInfo(f.cacheDir.filePath(files[0])).exists());
}

TEST(Qt40IrSlots, aFactoryFileOfAnotherKindIsReadAgainFromTheDevice) {
    Qt40DeviceFixture f;
    ASSERT_TRUE(f.run(f.controller->commands().readIrSlots(0, 1, true)));
    const QString file = f.cacheDir.filePath(ir::irCacheFileName(0, f.device.irSlots[0].name.isEmpty() ? "" :
                                                                        codec::bytesToText(f.device.irSlots[0].name)));
    ASSERT_TRUE(QFile::exists(file));
    QFile rw(file);
    ASSERT_TRUE(rw.open(QIODevice::ReadWrite));
    QByteArray bytes = rw.readAll();
    bytes[1] = 2; // the kind field (after the slot byte)
    rw.seek(0);
    rw.write(bytes);
    rw.close();
    f.device.clearRequests();
    ASSERT_TRUE(f.run(f.controller->commands().readIrSlots(0, 1, true)));
    EXPECT_GT(f.device.requestsOf(Kind::packagedRead, 87).size(), 1); // samples read again
}

// ---------------------------------------------------------------- preset selection

TEST(Qt40PresetSelection, preset7IsSentAsBankAndSlot) {
    Qt40DeviceFixture f;
    ASSERT_TRUE(f.readAll());
    f.device.clearRequests();
    f.runVoid(f.controller->commands().setPresetIndex(7));
    const auto bank = f.device.controlChanges(84);
    const auto slot = f.device.controlChanges(85);
    ASSERT_EQ(bank.size(), 1);
    ASSERT_EQ(slot.size(), 1);
    EXPECT_EQ(bank[0].value, 2);
    EXPECT_EQ(slot[0].value, 1);
    EXPECT_EQ(f.device.presetNumber, 7);
    EXPECT_EQ(f.controller->presetNameText().text(), f.device.presetName(7));
    // A stored preset: the reload closes at once, no preset read follows.
    EXPECT_TRUE(f.device.requestsOf(Kind::packagedRead, 11).isEmpty());
    // Selecting it again sends nothing.
    f.device.clearRequests();
    f.runVoid(f.controller->commands().setPresetIndex(7));
    EXPECT_TRUE(f.device.controlChanges().isEmpty());
}

TEST(Qt40PresetSelection, aBankAndSlotPairFromTheDeviceSelectsOnlyWithin200Ms) {
    for (int gap : {199, 200}) {
        SCOPED_TRACE(gap);
        Qt40DeviceFixture f;
        f.device.setFirmware(1, 0, 4);
        ASSERT_TRUE(f.readAll());
        f.device.pressPreset(40, gap); // CC 85 = 1, then CC 84 = 13 after the gap
        f.vt.advanceBy(gap + 50);
        EXPECT_EQ(f.controller->presetNumber14(), gap == 199 ? 40 : 0);
    }
}

TEST(Qt40PresetSelection, aSecondSelectionWithin160MsReplacesTheFirstsExtrasRead) {
    Qt40DeviceFixture f;
    ASSERT_TRUE(f.readAll());
    f.device.clearRequests();
    auto a = f.controller->commands().setPresetIndex(3);
    f.vt.advanceBy(100);
    auto b = f.controller->commands().setPresetIndex(4);
    f.vt.advanceBy(6000);
    const auto tempoReads = f.device.requestsOf(Kind::framed, 3);
    ASSERT_EQ(tempoReads.size(), 1);
    EXPECT_EQ(tempoReads[0].payload.left(2), QByteArray::fromHex("0400"));
}

TEST(Qt40PresetSelection, anUnstoredPresetIsReloadedUnderTheLoadingDialog) {
    Qt40DeviceFixture f;
    f.device.setFirmware(1, 0, 4);
    ASSERT_TRUE(f.readAll());
    zyvo::testkit::RecordingUiPort ui{testkit::RecordingUiPort::KeepDialogs{}};
    QStringList &dialogs = ui.loadings;
    control::Qt40StateSeam::storePreset(*f.controller, 20, nullptr);
    f.device.setPresetName(20, "Renamed");
    f.device.clearRequests();
    f.runVoid(f.controller->commands().setPresetIndex(20));
    EXPECT_EQ(dialogs, (QStringList{"show loading3", "close loading3"}));
    EXPECT_EQ(f.controller->busyCounter(), 0);
    ASSERT_TRUE(f.controller->presetAtNumber14(20));
    EXPECT_EQ(codec::bytesToText(f.controller->presetAtNumber14(20)->scenes[0]->name.data()), "Renamed");
    EXPECT_EQ(f.controller->presetNameText().text(), "Renamed");
}

// ---------------------------------------------------------------- reads that tell the truth

namespace {

using List = Qt40Controller::ListReadReport::List;

// Starts the initial read with a device that stops answering for good once `silentFrom` holds for what it
// has taken in (checked before each message), and runs everything to its end or the budget. The result of
// runInitialRead, if it ended.
std::optional<bool> readThenSilence(Qt40DeviceFixture &f, std::function<bool()> silentFrom, int budgetMs) {
    auto inner = f.transport.responder;
    virtual_devices::VirtualQt40 *device = &f.device;
    f.transport.responder = [inner, device, silentFrom](const QByteArray &packet) {
        if (device->answering && silentFrom()) device->answering = false;
        return inner(packet);
    };
    std::optional<bool> result;
    auto wrap = [](Qt40Controller *c, std::optional<bool> *out) -> QCoro::Task<void> {
        auto read = c->runInitialRead();
        *out = co_await read;
    };
    auto w = wrap(f.controller.get(), &result);
    for (int spent = 0; spent < budgetMs; spent += 1000) {
        f.vt.advanceBy(1000);
        if (result && f.controller->runningBackgroundTasks() == 0) break;
    }
    return result;
}

// Keeps the fixture's reports and notes when the preset list said how it ended.
void notePresetListEnd(Qt40DeviceFixture &f, std::optional<qint64> &endedAt) {
    f.controller->listReadEnded = [&f, &endedAt](const Qt40Controller::ListReadReport &r) {
        f.reports << r;
        if (r.list == List::presets) endedAt = engine::timers().now();
    };
}

int storedPresets(const Qt40Controller &c) {
    int n = 0;
    for (const auto &g : c.presetList()) n += g ? 1 : 0;
    return n;
}

} // namespace

TEST(Qt40TruthfulReads, aDeviceThatGoesSilentAfterSettingsAndStateFailsTheRead) {
    Qt40DeviceFixture f;
    const auto ok = readThenSilence(f, [&f] { return !f.device.requestsOf(Kind::framed, 21).isEmpty(); }, 600000);
    ASSERT_TRUE(ok) << "the read ends";
    EXPECT_FALSE(*ok) << "no success without the current preset";
    // Nothing was started on the strength of it.
    EXPECT_EQ(f.controller->runningBackgroundTasks(), 0);
    EXPECT_EQ(f.controller->presetTaskState(), 0);
    EXPECT_EQ(f.controller->irTaskState(), 0);
    EXPECT_TRUE(f.device.requestsOf(Kind::packagedRead, 87).isEmpty());
    EXPECT_TRUE(f.log.contains("getCurrentPresetInit error: "));
}

TEST(Qt40TruthfulReads, backgroundReadsOfADeviceThatWentSilentBackOffStopAndSayHowTheyEnded) {
    Qt40DeviceFixture f;
    const int current = 0;
    // Silent from the first background preset read on (the foreground has ended well by then).
    const auto ok = readThenSilence(
        f,
        [&f] {
            for (const auto &[n, s] : f.device.presetReads(11))
                if (n != current) return true;
            return false;
        },
        6 * 3600 * 1000);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(*ok);
    auto &c = *f.controller;
    EXPECT_EQ(c.runningBackgroundTasks(), 0) << "every background task finished";
    const qint64 end = engine::timers().now();
    EXPECT_LT(end, 3600 * 1000) << "within the hour, not polling for six";

    // Presets: partial, holding the current one only, and saying so.
    EXPECT_EQ(c.presetTaskState(), Qt40Controller::kTaskPartial);
    EXPECT_EQ(storedPresets(c), 1);
    const auto presets = f.lastReport(List::presets);
    ASSERT_TRUE(presets);
    EXPECT_EQ(presets->missing.size(), 296);
    EXPECT_TRUE(Qt40Controller::listReadText(*presets).startsWith("296 of 297 presets could not be read: "));
    // IR slots: nothing read is a failed read, not a done one with every slot empty.
    EXPECT_EQ(c.irTaskState(), Qt40Controller::kTaskFailed);
    EXPECT_TRUE(c.userIrEntriesQt40().isEmpty());
    ASSERT_TRUE(f.lastReport(List::irSlots));
    EXPECT_EQ(f.lastReport(List::irSlots)->state, Qt40Controller::kTaskFailed);
    EXPECT_EQ(Qt40Controller::listReadText(*f.lastReport(List::irSlots)), "The IR slots could not be read from the device.");
    // Captured models: no header answered is a failed read too, not a list of empty slots.
    EXPECT_EQ(c.blackBoxTaskState(), Qt40Controller::kTaskFailed);
    ASSERT_TRUE(f.lastReport(List::blackBox));
    EXPECT_EQ(Qt40Controller::listReadText(*f.lastReport(List::blackBox)),
              "The captured model slots could not be read from the device.");
    EXPECT_EQ(f.reports.size(), 3) << "each list said once how it ended";

    // Bounded by what the lists have to ask before they give up, never by how long they are left to run. Each
    // unanswered request is written four times (sent, then re-sent three times):
    // - presets: two tries, each stopping after kMaxUnansweredReads unanswered presets in a row, each preset
    //   asked for in two passes of its three scenes;
    // - IR slots: two tries of two reads of the two lists, each list stopping after kMaxUnansweredReads slots;
    // - captured models: two tries, each stopping after kMaxUnansweredReads slot headers in a row;
    // plus, as margin, one request's writes for the transfer under way when the device went quiet (here the
    // next package of a preset that had begun to arrive).
    // A list that kept polling would pass this within minutes of the six hours it is given.
    constexpr int kWrites = 4;
    constexpr int kUnanswered = Qt40Commands::kMaxUnansweredReads;
    const int presetWrites = 2 * kUnanswered * 2 * 3 * kWrites;
    const int irWrites = 2 * 2 * 2 * kUnanswered * kWrites;
    const int captureWrites = 2 * kUnanswered * kWrites;
    const int bound = presetWrites + irWrites + captureWrites + kWrites;
    QList<virtual_devices::VirtualRequest> after;
    bool silent = false;
    for (const auto &r : f.device.requests()) {
        if (!silent && r.kind == Kind::packagedRead && r.command == 11 && quint8(r.params[0]) != current) silent = true;
        if (silent) after << r;
    }
    EXPECT_LE(after.size(), bound);
    // No request at all once the tasks have given up.
    f.device.clearRequests();
    f.vt.advanceBy(3600 * 1000);
    EXPECT_TRUE(f.device.requests().isEmpty());
}

TEST(Qt40TruthfulReads, anIrListWithoutASingleAnswerIsAFailedReadAfterABoundedNumberOfRequests) {
    Qt40DeviceFixture f;
    f.device.silence(87);
    const auto ok = f.readAll();
    ASSERT_TRUE(ok && *ok);
    EXPECT_EQ(f.controller->irTaskState(), Qt40Controller::kTaskFailed);
    EXPECT_EQ(f.controller->presetTaskState(), 2);
    const auto ir = f.lastReport(List::irSlots);
    ASSERT_TRUE(ir);
    EXPECT_EQ(ir->state, Qt40Controller::kTaskFailed);
    EXPECT_EQ(ir->missing.size(), 120);
    EXPECT_EQ(f.loadFailures, 1);
    // Two reads per try, two tries, two lists, four unanswered slots each, four writes per request.
    EXPECT_LE(f.device.requestsOf(Kind::packagedRead, 87).size(), 2 * 2 * 2 * 4 * 4);
}

TEST(Qt40TruthfulReads, withAnswersTwoAndAHalfSecondsLateEveryListEndsAndHoldsWhatItSays) {
    Qt40DeviceFixture f;
    f.device.replyDelayMs = 2500;
    const auto ok = f.readAll(12 * 3600 * 1000);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(*ok);
    auto &c = *f.controller;
    ASSERT_EQ(c.runningBackgroundTasks(), 0);
    // Late answers are answers: the presets read within the list's budget are the device's, none taken from a
    // re-sent request's late answer (the budget's own bounds are tested beside).
    EXPECT_GT(storedPresets(c), 1);
    for (int n = 0; n < Qt40Controller::kPresetTotal; ++n) {
        if (!c.presetAtNumber14(n)) continue;
        EXPECT_EQ(codec::bytesToText(c.presetAtNumber14(n)->scenes[2]->name.data()), f.device.presetName(n)) << n;
    }
    // Nor is the captured-model list derailed by a late answer to another request.
    EXPECT_EQ(c.blackBoxTaskState(), 2);
    EXPECT_EQ(c.blackBoxList0().size(), f.device.blackbox[0].size());
    // Each list's report agrees with what the list holds and its state.
    struct Seen {
        List list;
        int state;
    };
    for (const Seen s : {Seen{List::presets, c.presetTaskState()}, Seen{List::irSlots, c.irTaskState()},
                         Seen{List::blackBox, c.blackBoxTaskState()}}) {
        SCOPED_TRACE(int(s.list));
        const auto report = f.lastReport(s.list);
        ASSERT_TRUE(report);
        EXPECT_EQ(report->state, s.state);
        EXPECT_TRUE(s.state == 2 || s.state == Qt40Controller::kTaskPartial || s.state == Qt40Controller::kTaskFailed);
        if (s.state == 2) { EXPECT_TRUE(report->missing.isEmpty()); }
        if (s.state == Qt40Controller::kTaskPartial) { EXPECT_FALSE(report->missing.isEmpty()); }
    }
    if (c.irTaskState() == 2) {
        int read = 0;
        for (const auto &e : c.userIrEntriesQt40()) read += e ? 1 : 0;
        EXPECT_EQ(read, 60);
    }
}

TEST(Qt40TruthfulReads, aPresetListReadEndsWithinItsBudgetHoweverTheAnswersComeAndSaysWhatItMissed) {
    struct Case {
        const char *what;
        std::function<void(virtual_devices::VirtualQt40 &)> fault;
    };
    // (Answers held back one request are late, not lost: the read below keeps every preset then.)
    const Case cases[] = {
        {"every answer 2.5 s late", [](virtual_devices::VirtualQt40 &d) { d.replyDelayMs = 2500; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Qt40DeviceFixture f;
        std::optional<qint64> presetsEndedAt;
        notePresetListEnd(f, presetsEndedAt);
        c.fault(f.device);
        const qint64 start = engine::timers().now();
        const auto ok = f.readAll(12 * 3600 * 1000);
        ASSERT_TRUE(ok);
        ASSERT_TRUE(presetsEndedAt) << "the preset list said how it ended";
        auto &ctl = *f.controller;
        // The budget is looked at between presets, so the read ends within it and one preset's worst case
        // (two passes of three scenes of three packages, each sent four times and waited for 10 s).
        const qint64 onePresetAtWorst = 2 * 3 * 3 * 4 * 10000;
        EXPECT_LE(*presetsEndedAt - start, Qt40Controller::kPresetListBudgetMs + onePresetAtWorst);
        EXPECT_LE(f.device.presetReads(11).size(), 4 * Qt40Controller::kPresetListBudgetReads + 4 * 6)
            << "bounded in requests too, the foreground's own read of the current preset included";
        // It ends with the partial report it already has: what it read is the device's and what it did not
        // read is named, for the retry.
        const auto report = f.lastReport(List::presets);
        ASSERT_TRUE(report);
        EXPECT_EQ(report->state, ctl.presetTaskState());
        EXPECT_TRUE(ctl.presetTaskState() == Qt40Controller::kTaskPartial || ctl.presetTaskState() == Qt40Controller::kTaskFailed);
        EXPECT_EQ(report->missing, ctl.missingPresets());
        EXPECT_FALSE(report->missing.isEmpty());
        EXPECT_EQ(storedPresets(ctl) + report->missing.size(), Qt40Controller::kPresetTotal);
        for (int n = 0; n < Qt40Controller::kPresetTotal; ++n) {
            if (!ctl.presetAtNumber14(n)) continue;
            EXPECT_EQ(codec::bytesToText(ctl.presetAtNumber14(n)->scenes[1]->name.data()), f.device.presetName(n)) << n;
        }
        EXPECT_TRUE(Qt40Controller::listReadText(*report).contains(" of 297 presets could not be read: ")) << report->missing.size();
        // Once ended, the list asks for nothing more.
        f.device.clearRequests();
        f.vt.advanceBy(3600 * 1000);
        EXPECT_TRUE(f.device.presetReads(11).isEmpty());
    }
}

// Every stored-preset answer held back until the next request (a link that lags by one message): the answer
// to the request before is late, not lost, so the read keeps all 297 in about a healthy read's time; a healthy
// link is asked once per package, as before.
TEST(Qt40TruthfulReads, aLinkThatLagsByOneAnswerKeepsEveryPresetAndAHealthyLinkIsAskedOnce) {
    constexpr int kPackagesPerScene = 3;
    std::optional<qint64> healthyTook;
    for (const bool lags : {false, true}) {
        SCOPED_TRACE(lags ? "lagging link" : "healthy link");
        Qt40DeviceFixture f;
        std::optional<qint64> presetsEndedAt;
        notePresetListEnd(f, presetsEndedAt);
        if (lags) f.device.holdReplies(virtual_devices::RequestMatch{11, 0});
        const qint64 start = engine::timers().now();
        const auto ok = f.readAll(12 * 3600 * 1000);
        ASSERT_TRUE(ok);
        ASSERT_TRUE(presetsEndedAt);
        auto &ctl = *f.controller;
        EXPECT_EQ(storedPresets(ctl), Qt40Controller::kPresetTotal);
        EXPECT_EQ(ctl.presetTaskState(), 2);
        for (int n = 0; n < Qt40Controller::kPresetTotal; ++n) {
            if (!ctl.presetAtNumber14(n)) continue;
            for (int s = 0; s < 3; ++s)
                EXPECT_EQ(codec::bytesToText(ctl.presetAtNumber14(n)->scenes[s]->name.data()), f.device.presetName(n)) << n;
        }
        const auto packageReads = f.device.requestsOf(virtual_devices::VirtualRequest::Kind::packagedRead, 11).size();
        const qint64 took = *presetsEndedAt - start;
        if (!lags) {
            healthyTook = took;
            EXPECT_EQ(packageReads, Qt40Controller::kPresetTotal * 3 * kPackagesPerScene);
        } else {
            ASSERT_TRUE(healthyTook);
            // One time-out learns the lag; after it each package is asked again after a short grace.
            EXPECT_LE(took, *healthyTook + 2 * 60 * 1000) << took << " ms against " << *healthyTook;
            EXPECT_LE(packageReads, 2 * Qt40Controller::kPresetTotal * 3 * kPackagesPerScene + 2);
        }
    }
}

TEST(Qt40TruthfulReads, aPartialPresetListTellsTheUserWhatIsMissingAndItsRetryReadsIt) {
    QWidget window;
    window.setStyleSheet("background: #202020;");
    window.resize(1090, 855);
    window.show();
    auto &layer = controls::DialogLayer::instance();
    layer.setHost(&window);
    layer.clearAll();
    {
        Qt40DeviceFixture f;
        f.controller->listReadEnded = nullptr; // the control library's dialog, as the app has it
        f.device.setFirmware(1, 0, 4);
        f.device.dropReplies(virtual_devices::RequestMatch{11, -1, QByteArray::fromHex("1e0002")}, -1); // preset 30, scene 2
        ASSERT_EQ(f.readAll(), std::optional<bool>(true));
        ASSERT_EQ(f.controller->presetTaskState(), Qt40Controller::kTaskPartial);

        const auto open = layer.openContents(controls::DialogKind::Custom);
        ASSERT_EQ(open.size(), 1) << "one dialog, for the preset list only";
        auto *text = open[0]->findChild<QLabel *>("listReadText");
        ASSERT_TRUE(text);
        EXPECT_EQ(text->text(), "1 of 297 presets could not be read: 11A.");
        auto *retry = open[0]->findChild<QAbstractButton *>("listReadRetry");
        ASSERT_TRUE(retry);
        EXPECT_EQ(retry->text(), "Retry");
        EXPECT_TRUE(retry->isVisible());
        f.vt.advanceBy(500);
        testkit::saveScreenshot(&window, "control_qt40_partial_preset_list");

        f.device.clearFaults();
        f.device.clearRequests();
        retry->click();
        for (int i = 0; i < 120 && f.controller->presetTaskState() != 2; ++i) f.vt.advanceBy(1000);
        EXPECT_EQ(f.controller->presetTaskState(), 2);
        EXPECT_TRUE(f.controller->presetAtNumber14(30));
        EXPECT_EQ(f.device.presetReads(11), (QList<std::pair<int, int>>{{30, 0}, {30, 1}, {30, 2}}));
        f.vt.advanceBy(500);
        EXPECT_TRUE(layer.openContents(controls::DialogKind::Custom).isEmpty()) << "the dialog closed, none reopened";
    }
    layer.clearAll();
    layer.setHost(nullptr);
}

// A healthy link that is only slow, or damages now and then: the preset list read keeps every preset that
// came back whole, reads again what came back damaged or late, and names only what it could not get.
TEST(Qt40TruthfulReads, slowOrNowAndThenDamagedAnswersStillFillThePresetList) {
    struct Case {
        const char *what;
        std::function<void(virtual_devices::VirtualQt40 &)> fault;
    };
    const Case cases[] = {
        {"every answer 0.5 s late", [](virtual_devices::VirtualQt40 &d) { d.replyDelayMs = 500; }},
        {"one stored-preset answer in seven damaged",
         [](virtual_devices::VirtualQt40 &d) { d.damageReplies(virtual_devices::RequestMatch{11}, 7); }},
        {"one answer in seven damaged", [](virtual_devices::VirtualQt40 &d) { d.damageReplies(virtual_devices::RequestMatch{}, 7); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Qt40DeviceFixture f;
        c.fault(f.device);
        const auto ok = f.readAll(12 * 3600 * 1000);
        ASSERT_TRUE(ok);
        auto &ctl = *f.controller;
        ASSERT_EQ(ctl.runningBackgroundTasks(), 0);
        EXPECT_EQ(storedPresets(ctl), Qt40Controller::kPresetTotal);
        for (int n = 0; n < Qt40Controller::kPresetTotal; ++n) {
            if (!ctl.presetAtNumber14(n)) continue;
            EXPECT_EQ(codec::bytesToText(ctl.presetAtNumber14(n)->scenes[2]->name.data()), f.device.presetName(n)) << n;
        }
        const auto report = f.lastReport(List::presets);
        ASSERT_TRUE(report);
        EXPECT_EQ(report->state, 2) << report->missing.size() << " missing";
    }
}

// Damage that lands on an answer's head (the identifier, the command, the package's parameters, offset or
// total) leaves a frame that matches no request. The package waiting for it asks again at once instead of
// waiting out its time-out, so the whole list is read well within its budget, each preset as the device holds it.
TEST(Qt40TruthfulReads, answersDamagedInTheirHeadAreAskedForAgainAtOnceAndThePresetListIsReadWhole) {
    using At = virtual_devices::VirtualDevice::DamageAt;
    struct Case {
        const char *what;
        virtual_devices::RequestMatch match;
        At at;
        bool emptied = false;
    };
    const Case cases[] = {
        {"one stored-preset answer in seven damaged, anywhere in its head or body", virtual_devices::RequestMatch{11}, At::anywhere},
        {"one answer in seven damaged, anywhere in its head or body", virtual_devices::RequestMatch{}, At::anywhere},
        {"one stored-preset answer in seven damaged in its head", virtual_devices::RequestMatch{11}, At::head},
        // An answer emptied on its way (its head and F7 only) cannot be a stored preset either.
        {"one stored-preset answer in seven emptied", virtual_devices::RequestMatch{11}, At::head, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Qt40DeviceFixture f;
        std::optional<qint64> presetsEndedAt;
        notePresetListEnd(f, presetsEndedAt);
        if (c.emptied) f.device.emptyReplies(c.match, 7);
        else f.device.damageReplies(c.match, 7, c.at);
        const qint64 start = engine::timers().now();
        const auto ok = f.readAll(12 * 3600 * 1000);
        ASSERT_TRUE(ok);
        EXPECT_TRUE(*ok);
        auto &ctl = *f.controller;
        ASSERT_EQ(ctl.runningBackgroundTasks(), 0);
        ASSERT_TRUE(presetsEndedAt);
        // Undamaged, the list takes a second or two of virtual time; waiting out a 10 s time-out for every
        // damaged head took the best part of the hour.
        EXPECT_LE(*presetsEndedAt - start, 60 * 1000);
        const auto report = f.lastReport(List::presets);
        ASSERT_TRUE(report);
        EXPECT_EQ(report->state, ctl.presetTaskState());
        EXPECT_EQ(report->missing, ctl.missingPresets());
        EXPECT_EQ(storedPresets(ctl) + report->missing.size(), Qt40Controller::kPresetTotal);
        EXPECT_EQ(storedPresets(ctl), Qt40Controller::kPresetTotal) << report->missing.size() << " missing";
        EXPECT_EQ(report->state, 2);
        for (int n = 0; n < Qt40Controller::kPresetTotal; ++n) {
            if (!ctl.presetAtNumber14(n)) continue;
            for (int s = 0; s < 3; ++s)
                EXPECT_EQ(codec::bytesToText(ctl.presetAtNumber14(n)->scenes[s]->name.data()), f.device.presetName(n)) << n;
        }
    }
}

// The IR slot lists with every answer arriving one request late (a link that swaps answers) and 1.5 s
// late besides: the read ends within its budget with the report of what it has, and asks for nothing more.
TEST(Qt40TruthfulReads, anIrListReadWithSwappedAndLateAnswersEndsWithinItsBudget) {
    Qt40DeviceFixture f;
    std::optional<bool> result;
    auto wrap = [](Qt40Controller *c, std::optional<bool> *out) -> QCoro::Task<void> {
        auto read = c->runInitialRead();
        *out = co_await read;
    };
    auto w = wrap(f.controller.get(), &result);
    std::optional<qint64> irStarted;
    for (int spent = 0; spent < 12 * 3600 * 1000; spent += 1000) {
        if (!irStarted && f.controller->irTaskState() == 1) {
            irStarted = engine::timers().now();
            f.device.holdReplies(virtual_devices::RequestMatch{});
            f.device.replyDelayMs = 1500;
        }
        f.vt.advanceBy(1000);
        if (result && f.controller->runningBackgroundTasks() == 0) break;
    }
    ASSERT_TRUE(irStarted);
    ASSERT_EQ(f.controller->runningBackgroundTasks(), 0);
    const auto report = f.lastReport(List::irSlots);
    ASSERT_TRUE(report);
    // One slot's worst case past the budget: its record and its samples, each package sent four times.
    EXPECT_LE(engine::timers().now() - *irStarted, control::kIrListReadBudgetMs + 5 * 60 * 1000);
    f.device.clearRequests();
    f.vt.advanceBy(3600 * 1000);
    EXPECT_TRUE(f.device.requests().isEmpty());
}

// The read fails on another family's device; the device's version record says which it is, on screen.
TEST(Qt40InitialRead, anotherFamilysDeviceEndsTheReadAsFailedAndSaysSo) {
    const auto refuses = [](auto fixture, const QString &name) {
        SCOPED_TRACE(name.toStdString());
        testkit::RecordingUiPort ui;
        EXPECT_EQ(fixture->readAll(), std::optional<bool>(false));
        EXPECT_EQ(ui.toasts.filter("connected device"), QStringList{"The connected device is a " + name + ", not a QT-40."});
    };
    refuses(std::make_unique<control::test::Qt40DeviceFixtureT<virtual_devices::VirtualRb7k>>(), QStringLiteral("ZRB-7K"));
    refuses(std::make_unique<control::test::Qt40DeviceFixtureT<virtual_devices::VirtualVk5a>>(), QStringLiteral("ZVK-5A"));
}
