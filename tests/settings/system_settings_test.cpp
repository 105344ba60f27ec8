/*
 * Exercises reading, writing, editing, debounced refreshing and EQ resetting of the system
 * settings record, with real controllers against virtual devices of three families. An edit names
 * its target by a field or block of the record the controller holds, so the edit tests load a
 * record first. The whole record is then sent in 7-bit form, and the controller's own copy changes
 * only after the device has confirmed. The tests therefore compare the controller's record, the
 * device's request log and the device's own settings bytes. Failures are provoked by silencing a
 * command, by records of the wrong size or by leaving the record out.
 */
#include "app/codec/byte_utils.h"
#include "tests/support/qt40_state_seam.h"
#include "app/codec/device_records.h"
#include "app/control/qt40/qt40_controller.h"
#include "app/control/rb7k/rb7k_controller.h"
#include "app/control/stomp/stomp_controller.h"
#include "app/settings/system_settings.h"
#include "tests/settings/settings_rig.h"
#include "tests/support/rb7k_state_seam.h"
#include "tests/support/await_task.h"
#include "tests/support/recording_ui_port.h"
#include "virtual_devices/virtual_qt40.h"
#include "virtual_devices/virtual_stomp_devices.h"

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::settings;
using Kind = virtual_devices::VirtualRequest::Kind;

namespace {

using StompRig = testkit::SettingsRig<virtual_devices::VirtualVk5a, control::StompController>;
using Rb7kRig = testkit::SettingsRig<virtual_devices::VirtualRb7k, control::Rb7kController>;
using Qt40Rig = testkit::SettingsRig<virtual_devices::VirtualQt40, control::Qt40Controller>;

// Reads the record as the application would and stores it. The double check covers first whether
// the task gave a result and then whether that result holds a record. A failed assertion leaves
// this helper only, not the test that called it.
void loadStomp(StompRig &rig) {
    auto reading = rig.controller.commands().fetchSystemSettings();
    auto record = testkit::awaitTask(reading);
    ASSERT_TRUE(record && *record);
    rig.controller.storeSettings(std::move(*record));
    rig.device.clearRequests();
}

// Same steps as for the stomp rig, but the record is put into the controller through the test
// seam.
void loadRb7k(Rb7kRig &rig) {
    auto reading = rig.controller.commands().fetchSystemSettings();
    auto record = testkit::awaitTask(reading);
    ASSERT_TRUE(record && *record);
    testkit::Rb7kStateSeam::setSystemSettings(rig.controller, std::move(*record));
    rig.device.clearRequests();
}

} // namespace

TEST(SystemSettingsRequests, ReadAnswersThePackedRecordAndAFailureMapWhenTheDeviceIsSilent) {
    StompRig rig;
    // Gives the record a known byte before the read, so the comparison covers a value set by this
    // test.
    rig.device.settings[7] = 6;
    auto reading = requestSystemSettings(&rig.link);
    auto r = testkit::awaitTask(reading);
    ASSERT_TRUE(r && r->ok);
    EXPECT_EQ(codec::unpack7BitBytes(r->data), rig.device.settings);

    // 20 is the command number the settings frames carry, so from here on reads and writes of the
    // record get no answer.
    rig.device.silence(20);
    auto silent = requestSystemSettings(&rig.link);
    // The failure comes from a timeout, so virtual time has to be run until the task ends; after
    // that `waitFor` only picks up the finished result.
    ASSERT_TRUE(rig.runFor(silent));
    const auto failed = QCoro::waitFor(silent);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.result.value("data").toString(), "getSystemSet timeout");
    EXPECT_EQ(failed.result.value("success").toBool(), false);

    auto noLink = requestSystemSettings(nullptr);
    EXPECT_FALSE(testkit::awaitTask(noLink)->ok);
}

TEST(SystemSettingsRequests, WriteSendsTheWholeRecordPackedAsSubCommandOne) {
    StompRig rig;
    loadStomp(rig);
    auto copy = rig.controller.commands().settingsCopy();
    // The edit is made on a copy. The controller's record stays as it was until the device
    // confirms the write.
    blockField(copy.get(), vk5a::kMidi)->setByteAt(2, 1);
    auto writing = rig.controller.commands().writeSettingsCopy(std::move(copy));
    auto r = testkit::awaitTask(writing);
    ASSERT_TRUE(r && *r);
    EXPECT_EQ(blockByte(rig.controller.systemSettings(), vk5a::kMidi, 2), 1) << "the model took what the device confirmed";
    const auto frames = rig.device.requestsOf(Kind::framed, 20);
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0].dir, 1);
    // Each group of up to seven bytes costs one extra byte: 34 bytes make five groups, and 34 + 5
    // = 39.
    EXPECT_EQ(frames[0].payload.size(), 39); // 34 bytes in 7-bit form
    EXPECT_EQ(frames[0].payload, codec::pack7BitBytes(rig.controller.systemSettings()->toBytes()));
    // The MIDI block starts at byte 27 of the record, so its index 2 is byte 29.
    EXPECT_EQ(quint8(rig.device.settings[27 + 2]), 1);
}

// None of the three controllers has read a record, so there is nothing to send. The tasks must
// fail on their own, without a request reaching a device.
TEST(SystemSettingsRequests, WriteBeforeTheFirstReadSendsNothingAndFails) {
    StompRig stomp;
    auto a = stomp.controller.commands().writeSettingsCopy(stomp.controller.commands().settingsCopy());
    EXPECT_FALSE(*testkit::awaitTask(a));
    Rb7kRig rb;
    auto b = writeSystemSettings(rb.controller.commands());
    EXPECT_FALSE(testkit::awaitTask(b)->ok);
    Qt40Rig qt;
    auto c = writeSystemSettings(qt.controller.commands());
    EXPECT_FALSE(testkit::awaitTask(c)->ok);
    EXPECT_TRUE(stomp.settingsWrites().isEmpty());
    EXPECT_TRUE(rb.settingsWrites().isEmpty());
    EXPECT_TRUE(qt.settingsWrites().isEmpty());
}

// Bytes passed in take the place of the stored record: this controller has never read one, and the
// write still succeeds.
TEST(SystemSettingsRequests, GivenBundleBytesAreWrittenAsTheyAre) {
    Qt40Rig rig;
    QByteArray bundle(codec::SystemSettingsQt40::kSize, '\0');
    // The counting pattern would reveal bytes that were moved or lost, which a block of equal
    // bytes would not.
    for (int i = 0; i < bundle.size(); ++i) bundle[i] = char(i % 100);
    auto writing = writeSystemSettings(rig.controller.commands(), bundle);
    EXPECT_TRUE(testkit::awaitTask(writing)->ok);
    ASSERT_EQ(rig.settingsWrites().size(), 1);
    EXPECT_EQ(rig.settingsWrites()[0], bundle);
    EXPECT_EQ(rig.device.settings, bundle);
}

TEST(SystemSettingsRequests, ARefusedWriteIsAFailure) {
    Rb7kRig rig;
    // A record of the wrong size is refused by the device with [1].
    auto writing = writeSystemSettings(rig.controller.commands(), QByteArray(5, '\x02'));
    const auto r = testkit::awaitTask(writing);
    EXPECT_FALSE(r->ok);
    // The device's own answer is handed back as the data of the failed result.
    EXPECT_EQ(r->data, QByteArray(1, '\x01'));
    // The refused five bytes did not replace the device's record, which still has its full size.
    EXPECT_EQ(rig.device.settings.size(), codec::SystemSettingsRb7k::kSize);
}

TEST(SystemSettingsEdits, FlagOnTheMidiBlockStoresNotifiesAndWritesBehindTheOverlay) {
    StompRig rig;
    testkit::RecordingUiPort ui;
    loadStomp(rig);
    const int before = rig.notifications;
    SettingTarget t;
    t.index = 2;
    // Block and index together name the byte. The block belongs to the controller's current
    // record, so it can only be taken after the load.
    t.byteBlock = blockField(rig.controller.systemSettings(), vk5a::kMidi);
    auto edit = setSystemFlagAndWrite(rig.controller.commands(), true, t);
    const auto r = testkit::awaitTask(edit);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->applied);
    EXPECT_TRUE(r->written);
    EXPECT_EQ(blockByte(rig.controller.systemSettings(), vk5a::kMidi, 2), 1);
    // At least one notification is required; the exact number is left open.
    EXPECT_GT(rig.notifications, before);
    EXPECT_EQ(ui.loadings.count("show "), 1);
    EXPECT_EQ(ui.loadings.count("close "), 1);
    const auto frames = rig.device.requestsOf(Kind::framed, 20);
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0].payload.size(), 39);
    EXPECT_EQ(quint8(rig.device.settings[29]), 1);
}

// Separates the two result flags: `applied` says that the target could take the value, `written`
// that the device confirmed it. With a silent device the first is true and the second false.
TEST(SystemSettingsEdits, ATimedOutWriteClosesTheOverlayAndKeepsTheRecord) {
    StompRig rig;
    testkit::RecordingUiPort ui;
    loadStomp(rig);
    // Taken as bytes, so the later comparison covers the whole record and not just the edited
    // field.
    const QByteArray before = rig.controller.systemSettings()->toBytes();
    rig.device.silence(20);
    SettingTarget t;
    t.intField = intField(rig.controller.systemSettings(), vk5a::kPara);
    auto edit = applyAndWriteSystemSetting(rig.controller.commands(), 1, t);
    // Not shown while the write waits: the device has not taken it.
    EXPECT_EQ(intValue(rig.controller.systemSettings(), vk5a::kPara), 0);
    ASSERT_TRUE(rig.runFor(edit));
    const auto r = QCoro::waitFor(edit);
    EXPECT_TRUE(r.applied);
    EXPECT_FALSE(r.written);
    EXPECT_EQ(ui.loadings.count("close "), 1);
    EXPECT_EQ(rig.controller.systemSettings()->toBytes(), before);
    EXPECT_TRUE(rig.log.contains("applyAndWriteSystemSetting error"));
}

TEST(SystemSettingsEdits, SecondFamilyByteBlockAndFlagEdits) {
    Rb7kRig rig;
    testkit::RecordingUiPort ui;
    loadRb7k(rig);
    // 6 is the number of the field, not an offset. The block begins at byte 13 of the record, so
    // index 3 ends up in byte 16.
    auto *block = blockField(rig.controller.systemSettings(), 6);
    ASSERT_NE(block, nullptr);
    auto edit = applyAndWriteSystemSetting(rig.controller.commands(), 9, 3, block);
    EXPECT_TRUE(testkit::awaitTask(edit)->written);
    EXPECT_EQ(quint8(rig.device.settings[13 + 3]), 9);

    // The field is looked up again after the first write, so the edit does not rest on a pointer
    // taken before it.
    auto flag = setSystemFlagAndWrite(rig.controller.commands(), true, intField(rig.controller.systemSettings(), rb7k::kParaFollow));
    EXPECT_TRUE(testkit::awaitTask(flag)->written);
    EXPECT_EQ(quint8(rig.device.settings[9]), 1);
    EXPECT_EQ(rig.settingsWrites().size(), 2);

    // No block: nothing stored, nothing sent, no overlay.
    auto none = applyAndWriteSystemSetting(rig.controller.commands(), 9, 0, nullptr);
    EXPECT_FALSE(testkit::awaitTask(none)->applied);
    EXPECT_EQ(rig.settingsWrites().size(), 2);
    EXPECT_EQ(ui.loadings.count(QStringLiteral("show ")), 2);
}

// The block starts at byte 27 of a 34-byte record and so has at most seven bytes; index 9 lies
// outside it. The edit is turned down before anything is stored or sent.
TEST(SystemSettingsEdits, AnIndexOutsideTheBlockChangesNothing) {
    StompRig rig;
    loadStomp(rig);
    SettingTarget t;
    t.index = 9;
    t.byteBlock = blockField(rig.controller.systemSettings(), vk5a::kMidi);
    auto edit = applyAndWriteSystemSetting(rig.controller.commands(), 1, t);
    EXPECT_FALSE(testkit::awaitTask(edit)->applied);
    EXPECT_TRUE(rig.settingsWrites().isEmpty());
}

TEST(SystemSettingsRefresh, BurstsWithinTheDebounceGiveOneRead) {
    struct Case {
        bool ble;
        int debounceMs;
    };
    // A Bluetooth link waits longer than the others, 500 ms against 160 ms.
    for (const Case c : {Case{false, 160}, Case{true, 500}}) {
        StompRig rig;
        rig.controller.commands().isBleMidiLink = [c] { return c.ble; };
        rig.device.settings[7] = 4;
        scheduleSystemSettingsRefresh(rig.controller.commands());
        // The second call comes just before the first is due and starts the wait again. Without
        // Bluetooth the calls are at 0 and 150 ms: nothing is read at 309 ms, though the first
        // call alone would have read at 160, and the single read comes at 310.
        rig.vt.advanceBy(c.debounceMs - 10);
        scheduleSystemSettingsRefresh(rig.controller.commands());
        rig.vt.advanceBy(c.debounceMs - 1);
        EXPECT_EQ(rig.settingsReads(), 0) << c.ble;
        EXPECT_TRUE(systemSettingsRefreshPending(rig.controller));
        const int before = rig.notifications;
        rig.vt.advanceBy(1);
        EXPECT_EQ(rig.settingsReads(), 1) << c.ble;
        // This rig never loaded a record, so the one found here can only come from the refresh.
        ASSERT_TRUE(rig.controller.systemSettings());
        EXPECT_EQ(intValue(rig.controller.systemSettings(), vk5a::kDisplayBrightness), 4);
        EXPECT_EQ(rig.notifications, before + 1);
        EXPECT_FALSE(systemSettingsRefreshPending(rig.controller));
    }
}

// A refresh that fails does not keep the old record: the one loaded beforehand is gone afterwards,
// and the controller holds none.
TEST(SystemSettingsRefresh, AFailedOrShortReReadStoresNone) {
    Rb7kRig rig;
    loadRb7k(rig);
    rig.device.settings = QByteArray(10, '\x01'); // too short for the record
    scheduleSystemSettingsRefresh(rig.controller.commands());
    rig.vt.advanceBy(160);
    EXPECT_EQ(rig.settingsReads(), 1);
    EXPECT_FALSE(rig.controller.systemSettings());

    Qt40Rig qt;
    qt.device.silence(20);
    scheduleSystemSettingsRefresh(qt.controller.commands());
    // Six seconds of virtual time in small steps cover the debounce and then the unanswered read.
    // The notification checked below shows that the refresh came to its end.
    for (int i = 0; i < 600; ++i) qt.vt.advanceBy(10);
    EXPECT_FALSE(qt.controller.settings());
    EXPECT_GE(qt.notifications, 1);
}

TEST(SystemSettingsRefresh, ACancelledRefreshReadsNothing) {
    Qt40Rig rig;
    scheduleSystemSettingsRefresh(rig.controller.commands());
    cancelSystemSettingsRefresh(rig.controller);
    // Longer than either debounce, so a refresh still pending would have read by now.
    rig.vt.advanceBy(1000);
    EXPECT_EQ(rig.settingsReads(), 0);
}

TEST(SystemSettingsEq, ResetSendsTheFlatEqPairs100MsApartAndStoresThem) {
    Qt40Rig rig;
    auto reading = rig.controller.commands().fetchSystemSettings();
    auto record = testkit::awaitTask(reading);
    ASSERT_TRUE(record && *record);
    control::Qt40StateSeam::setSettings(rig.controller, std::move(*record));
    testkit::RecordingUiPort ui{testkit::RecordingUiPort::KeepDialogs{}};
    rig.device.clearRequests();

    auto reset = resetGlobalSetting(rig.controller.commands());
    // Twelve pairs at least 100 ms apart need 1.1 s of virtual time or more, hence the explicit
    // limit.
    ASSERT_TRUE(rig.runFor(reset, 3000, 5));
    EXPECT_EQ(ui.loadings.count("show "), 1);
    EXPECT_EQ(ui.loadings.count("close "), 1);
    const auto *eq = blockField(rig.controller.settings(), qt40::kGlobalEq);
    ASSERT_NE(eq, nullptr);
    QList<int> stored;
    for (int j = 0; j < 12; ++j) stored.append(eq->byteAt(j));
    // The values are written out here, while the sent ones are compared with `kFlatGlobalEq`
    // below, so a change to that table fails the test.
    EXPECT_EQ(stored, QList<int>({0, 50, 50, 50, 50, 50, 50, 50, 100, 50, 0, 0}));

    QList<QPair<int, int>> pairs;
    QList<qint64> at;
    for (const auto &r : rig.device.requests())
        if (r.kind == Kind::controlChange) {
            pairs.append({r.controller, r.value});
            // Only the first message of each pair is timed, so the list holds one time for each EQ
            // entry.
            if (r.controller == 86) at.append(r.at);
        }
    ASSERT_EQ(pairs.size(), 24);
    for (int j = 0; j < 12; ++j) {
        // Controller 86 selects the entry and 87 carries its value. For entry 8 that is 0x18
        // followed by 100; the order within the pair matters, as 87 does not name the entry.
        EXPECT_EQ(pairs[2 * j], qMakePair(86, 0x10 | j));
        EXPECT_EQ(pairs[2 * j + 1], qMakePair(87, kFlatGlobalEq[j]));
    }
    ASSERT_EQ(at.size(), 12);
    for (int j = 1; j < 12; ++j) EXPECT_GE(at[j] - at[j - 1], 100);
}
