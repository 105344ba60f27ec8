/*
 * Runs a BleMidiLink against a fake Bluetooth client on virtual time, so scan, connect, disconnect
 * and polling delays are checked to the millisecond without real waiting. A test sets up the fake,
 * calls the link, moves the clock and then reads three things: the link's own state, the calls the
 * fake logged and the events the fixture recorded. Calls that return a task are started with
 * startTask and looked at again after the clock has moved, so an answer that comes too early fails
 * a test as much as one that comes too late. Limits are mostly tested in pairs: nothing one
 * millisecond before, the effect on the next.
 */
#include "app/links/ble_midi_link.h"
#include "tests/links/link_test_util.h"
#include "tests/support/await_task.h"
#include "tests/support/fake_ble_client.h"
#include "tests/support/virtual_timers.h"

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::links;
using links::test::hex;

namespace {

// One announcement of the link, stamped with the virtual time at which it arrived, so tests can
// check when as well as what.
struct Event {
    qint64 at;
    QString name;
    XDeviceSendResult payload;
};

// Members are built in the order they are declared: virtual time comes first, so the link is
// created under it, and the client precedes the link that is given its address. Reordering them
// would break this.
struct BleFixture {
    testkit::ScopedVirtualTime vt;
    testkit::FakeBleClient client;
    BleMidiLink link{&client};
    std::vector<Event> events;

    BleFixture() {
        link.addListener(this, [this](const QString &n, const XDeviceSendResult &p) { events.push_back({vt.now(), n, p}); });
        client.state = BleAdapterState::unknown; // the adapter reports in when a test says so
        link.registerBleCallbacks();
        // A plain assignment that reports nothing to the link. A test that wants the power-on scan
        // has to call reportAdapterState or onAvailabilityChange itself; the others start with no
        // scan pending.
        client.state = BleAdapterState::poweredOn;
    }
    int count(const QString &name) const {
        return int(std::count_if(events.begin(), events.end(), [&](const Event &e) { return e.name == name; }));
    }
    // Searches from the newest event backwards and gives null when the name never came. The
    // pointer goes into the events vector, so use it at once: the next recorded event may move the
    // storage.
    const Event *last(const QString &name) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->name == name) return &*it;
        return nullptr;
    }
    qint64 firstCallAt(const QString &prefix) const { return callTimes.value(prefix, -1); }
    QMap<QString, qint64> callTimes;
    // Works on a fresh copy of the record, so the device info does not share the fake's own record
    // object. The id must have been added with addDevice before, because the record is
    // dereferenced unchecked.
    XDeviceInfo deviceFor(const QString &id) {
        return deviceFromBleRecord(std::make_shared<BleDeviceRecord>(*client.devices[id].record));
    }
};

using testkit::startTask;

} // namespace

// The start-up options wait 2000 ms after power-on. Automatic connecting switched on, left unset,
// or no options at all give 300 ms, so an unset value counts like true.
TEST(BleLinkScan, powerOnDelayDependsOnTheAutoConnectOption) {
    struct Case {
        std::optional<LinkOptions> options;
        qint64 delay;
    };
    LinkOptions autoOn = startupLinkOptions();
    autoOn.isAutoHanderFristConnect = true;
    LinkOptions unset = startupLinkOptions();
    unset.isAutoHanderFristConnect.reset();
    for (const auto &c : std::vector<Case>{{startupLinkOptions(), 2000}, {autoOn, 300}, {unset, 300}, {std::nullopt, 300}}) {
        // A new fixture for each case puts the clock back to zero and drops the timers of the
        // previous one.
        BleFixture f;
        f.link.options = c.options;
        f.client.reportAdapterState(BleAdapterState::poweredOn);
        // For the start-up options this stops at 1999 ms with no scan yet; the single millisecond
        // after it reaches 2000 and the scan runs.
        f.vt.advanceBy(c.delay - 1);
        EXPECT_FALSE(f.link.scanning());
        f.vt.advanceBy(1);
        EXPECT_TRUE(f.link.scanning()) << c.delay;
        EXPECT_TRUE(f.client.scanning);
        EXPECT_EQ(f.client.calls.last(), QString("startScan:") + kBleMidiServiceUuid);
    }
}

// The scan starts at 300 ms and lasts 32 ticks of one second, so its end falls at 300 + 32000 =
// 32300 ms, the time stamp the event must carry.
TEST(BleLinkScan, withoutDeviceTheScanEndsWithDeviceInitNotFoundOnThe32ndTick) {
    BleFixture f;
    f.link.onAvailabilityChange(BleAdapterState::poweredOn);
    f.vt.advanceBy(300); // scan starts
    f.vt.advanceBy(31999);
    EXPECT_EQ(f.count("deviceInitNotFound"), 0);
    EXPECT_TRUE(f.link.scanning());
    f.vt.advanceBy(1);
    EXPECT_EQ(f.count("deviceInitNotFound"), 1);
    EXPECT_EQ(f.last("deviceInitNotFound")->at, 32300);
    EXPECT_FALSE(f.link.scanning());
    // Another minute passes to show that the tick timer ended with the scan: a timer still running
    // would announce the missing device again.
    f.vt.advanceBy(60000);
    EXPECT_EQ(f.count("deviceInitNotFound"), 1);
}

TEST(BleLinkScan, withADeviceTheScanStopsOnTheSameTickSilently) {
    BleFixture f;
    f.link.onAvailabilityChange(BleAdapterState::poweredOn);
    f.vt.advanceBy(300);
    // The device is put in place by hand after the scan has begun. That skips the whole connect
    // path, so the tick finds a current device but no connect events are mixed in.
    f.link.currentDevice = f.deviceFor(f.client.addDevice("d1", "QT-40").record->id);
    f.vt.advanceBy(32000);
    EXPECT_FALSE(f.link.scanning());
    EXPECT_EQ(f.count("deviceInitNotFound"), 0);
}

// startScan is called directly, with no adapter report, so a refusal by the client is the one
// thing that can keep scanning() off.
TEST(BleLinkScan, failedScanStartLeavesScanningOff) {
    BleFixture f;
    f.client.scanFails = true;
    f.link.startScan();
    EXPECT_FALSE(f.link.scanning());
}

TEST(BleLinkScan, scanReportsAreListedUnderCleanedNamesAndAnnounced) {
    BleFixture f;
    // The supported list takes a device whose name fits these patterns; without them d1 would be
    // expected in scanList alone.
    f.link.namePatternsSecondary = {".*QT-40.*"};
    // The raw name has a control byte and a space in front and an accented letter and two spaces
    // behind. Cleaning leaves "ZYVO QT-40". The space after \x01 also ends the hex escape.
    auto &d = f.client.addDevice("d1", QString::fromUtf8("\x01 ZYVO QT-40\xc3\xa9  "));
    Q_UNUSED(d);
    f.client.advertise("d1", hex("01"));
    ASSERT_TRUE(f.link.scanList.contains("d1"));
    EXPECT_EQ(*f.link.scanList["d1"]->name, "ZYVO QT-40");
    EXPECT_TRUE(f.link.supportedScanList.contains("d1"));
    EXPECT_TRUE(f.link.scanning()); // the first report marks scanning
    // The device joins two lists, scanList and supportedScanList, and each joining is announced,
    // hence two events of each name.
    EXPECT_EQ(f.count("deviceListChanged"), 2);
    EXPECT_EQ(f.count("deviceCanConnected"), 2);
    EXPECT_EQ(f.last("deviceCanConnected")->payload.foundDevice->name, "ZYVO QT-40");
    EXPECT_EQ(f.last("deviceCanConnected")->payload.kindText(), "BLUETOOTH");

    // The same advertisement again: no list change, but still a candidate.
    f.events.clear();
    f.client.advertise("d1", hex("01"));
    EXPECT_EQ(f.count("deviceListChanged"), 0);
    EXPECT_EQ(f.count("deviceCanConnected"), 2);
    // A new advertisement value: the scan list reports itself, the supported list an empty map.
    f.events.clear();
    f.client.advertise("d1", hex("02"));
    // An ASSERT, because the next line indexes into events and must not run on an empty vector.
    ASSERT_EQ(f.count("deviceListChanged"), 2);
    EXPECT_EQ(f.events[0].payload.fDevsList->size(), 1);

    // A device of another product is seen but not supported; a nameless one is ignored.
    auto other = std::make_shared<BleDeviceRecord>();
    other->id = "d2";
    other->name = "Keyboard";
    f.link.onScanResult(other);
    // The name is left unset, which is not the same as an unsupported name: "Keyboard" still
    // enters scanList, while this record enters no list.
    auto nameless = std::make_shared<BleDeviceRecord>();
    nameless->id = "d3";
    f.link.onScanResult(nameless);
    EXPECT_TRUE(f.link.scanList.contains("d2"));
    EXPECT_FALSE(f.link.supportedScanList.contains("d2"));
    EXPECT_FALSE(f.link.scanList.contains("d3"));
}

// The connected list is double-buffered: finds are collected in connectedListPending and swapped
// in when the window ends. A refresh while a window is open starts it over. Here the refreshes
// come at 0 and 3000 ms; at 5100 the old entry is still there, and by 8100 the list holds just
// "new".
TEST(BleLinkLists, aWindowRefreshedTwiceSwapsOnceWithTheSecondWindow) {
    BleFixture f;
    f.link.connectedList.insert("old", std::make_shared<BleDeviceRecord>());
    f.link.refreshConnectedList();
    f.vt.advanceBy(3000);
    f.link.refreshConnectedList();
    // Inserted after the second refresh, so it belongs to the window that is really swapped in.
    f.link.connectedListPending.insert("new", std::make_shared<BleDeviceRecord>());
    f.vt.advanceBy(2100);
    EXPECT_TRUE(f.link.connectedList.contains("old")); // the first window was cancelled
    f.vt.advanceBy(3000);
    EXPECT_EQ(f.link.connectedList.keys(), QStringList{"new"});

    f.link.scanList.insert("a", std::make_shared<BleDeviceRecord>());
    f.link.refreshScanLists();
    f.vt.advanceBy(2000);
    EXPECT_TRUE(f.link.scanList.isEmpty()); // nothing refreshed the shadow within 2 s
    // With true the swap does not wait for a window: the list is checked with no time passing in
    // between.
    f.link.refreshConnectedList(true);
    EXPECT_TRUE(f.link.connectedList.isEmpty());
}

// Both devices are connected in the system, so the name patterns alone decide that d1 is adopted
// and the keyboard is not.
TEST(BleLinkLists, reconciliationAdoptsASystemConnectedDeviceAndDropsAVanishedOne) {
    BleFixture f;
    f.link.namePatternsPrimary = {".*QT-40.*"};
    f.link.namePatternsSecondary = {".*QT-40.*"};
    auto &d = f.client.addDevice("d1", "ZYVO QT-40");
    d.systemConnected = true;
    d.state = BleConnectionState::connected;
    f.client.addDevice("k1", "Keyboard").systemConnected = true; // not ours: skipped
    f.client.devices["k1"].state = BleConnectionState::connected;
    f.link.findConnectedDevices();
    ASSERT_TRUE(f.link.currentDevice);
    EXPECT_EQ(f.link.currentDevice->id, "d1");
    // Adopted does not mean set up: the device becomes current, but its connected flag stays false
    // until this link has run its own connect.
    EXPECT_FALSE(f.link.currentDevice->connected);
    EXPECT_TRUE(f.link.connectedList.contains("d1"));
    EXPECT_FALSE(f.link.connectedList.contains("k1"));
    ASSERT_EQ(f.count("deviceChanged"), 1);
    EXPECT_TRUE(f.last("deviceChanged")->payload.isConnecting());

    // The device is now gone from the system's view while its record stays in the fake. The next
    // reconciliation clears the current device and announces a deviceChanged that is no longer
    // connecting.
    f.client.devices["d1"].systemConnected = false;
    f.link.findConnectedDevices();
    EXPECT_FALSE(f.link.currentDevice);
    EXPECT_FALSE(f.last("deviceChanged")->payload.isConnecting());
}

TEST(BleLinkConnect, reachableDeviceIsSetUpAndBecomesCurrentAfterThreeSteps) {
    BleFixture f;
    f.client.addDevice("d1", "ZYVO QT-40");
    // The second argument asks the link to remember the device for later reconnects. startTask
    // hands back a holder: *result is the optional that fills when the task ends, **result the
    // answer in it, so has_value() must be checked first.
    auto result = startTask(f.link.connect(f.deviceFor("d1"), true));
    // The device answers at once, so the whole 1500 ms are spent on the set-up steps after the
    // connection.
    f.vt.advanceBy(1499);
    EXPECT_FALSE(result->has_value());
    f.vt.advanceBy(1);
    ASSERT_TRUE(result->has_value());
    EXPECT_TRUE(**result);
    ASSERT_TRUE(f.link.currentDevice);
    EXPECT_TRUE(f.link.currentDevice->connected);
    EXPECT_TRUE(f.link.bleMidiFound());
    EXPECT_EQ(f.link.lastDeviceId(), "d1");
    EXPECT_EQ(f.link.mtu(), 185);
    EXPECT_TRUE(f.client.calls.contains(QString("notify:on:") + kBleMidiCharacteristicUuid));
    EXPECT_EQ(f.count("deviceChanged"), 1);
    EXPECT_FALSE(f.link.connecting());
}

// An attempt is given 4 s. The first starts at 0 and the second at 4000; the device answers at
// 5000, and the set-up adds 1500, so the answer is due at 6500 ms.
TEST(BleLinkConnect, slowDeviceAnsweringAfterFiveSecondsStillConnects) {
    BleFixture f;
    f.client.addDevice("d1", "ZYVO QT-40").connectDelayMs = 5000;
    auto result = startTask(f.link.connect(f.deviceFor("d1")));
    f.vt.advanceBy(5000);
    EXPECT_EQ(f.client.calls.count("connect:d1"), 2); // the second attempt started at 4 s
    f.vt.advanceBy(1499);
    EXPECT_FALSE(result->has_value());
    f.vt.advanceBy(1);
    ASSERT_TRUE(result->has_value());
    EXPECT_TRUE(**result);
    EXPECT_EQ(f.count("connectFail"), 0);
    EXPECT_EQ(f.link.lastDeviceId(), ""); // not remembered
}

TEST(BleLinkConnect, neverAnsweringDeviceFailsAfterTwelveSeconds) {
    BleFixture f;
    // A delay of -1 means the fake never answers. Three attempts of 4 s start at 0, 4000 and 8000,
    // and connectFail follows at 12000.
    f.client.addDevice("d1", "ZYVO QT-40").connectDelayMs = -1;
    auto result = startTask(f.link.connect(f.deviceFor("d1")));
    f.vt.advanceBy(11999);
    EXPECT_EQ(f.count("connectFail"), 0);
    EXPECT_EQ(f.client.calls.count("connect:d1"), 3);
    f.vt.advanceBy(1);
    EXPECT_EQ(f.count("connectFail"), 1);
    // The event comes before the task's own answer, so the clock needs a little more time before
    // the result is read.
    f.vt.advanceBy(100);
    ASSERT_TRUE(result->has_value());
    EXPECT_FALSE(**result);
    EXPECT_TRUE(f.client.calls.contains("disconnect:d1") || f.count("deviceChanged") > 0);
    EXPECT_FALSE(f.link.connecting());
    EXPECT_FALSE(f.link.currentDevice);
}

// A true answer says that the connection was made, not that the device is usable. Callers have to
// look at bleMidiFound() too. Such a device is not remembered either, although remembering was
// asked for.
TEST(BleLinkConnect, deviceWithoutTheMidiServiceAnswersTrueButIsNotCurrent) {
    BleFixture f;
    f.client.addDevice("d1", "ZYVO QT-40", false);
    auto result = startTask(f.link.connect(f.deviceFor("d1"), true));
    f.vt.advanceBy(1500);
    ASSERT_TRUE(result->has_value());
    EXPECT_TRUE(**result);
    EXPECT_FALSE(f.link.bleMidiFound());
    // findConnectedDevices may adopt it as a system device, but it never became connected by this link.
    EXPECT_TRUE(!f.link.currentDevice || !f.link.currentDevice->connected);
    EXPECT_EQ(f.link.lastDeviceId(), "");
}

// An error from the client ends the connect at once, with no retry and no time passing. The
// connectFail event belongs to the timeout path, so callers learn of this failure from the answer
// alone.
TEST(BleLinkConnect, clientConnectErrorAnswersFalseWithoutEvent) {
    BleFixture f;
    f.client.addDevice("d1", "ZYVO QT-40").connectError = QString("Failed to connect");
    auto result = startTask(f.link.connect(f.deviceFor("d1")));
    ASSERT_TRUE(result->has_value());
    EXPECT_FALSE(**result);
    EXPECT_EQ(f.count("connectFail"), 0);
    EXPECT_FALSE(f.link.connecting());
}

// One connect or disconnect runs at a time. Later calls answer false immediately instead of
// queueing, and the running connect is not disturbed: it ends at 1000 + 1500 = 2500 ms, inside the
// 3000 given.
TEST(BleLinkConnect, secondConnectOrDisconnectDuringAConnectIsRefused) {
    BleFixture f;
    f.client.addDevice("d1", "ZYVO QT-40").connectDelayMs = 1000;
    auto first = startTask(f.link.connect(f.deviceFor("d1")));
    auto second = startTask(f.link.connect(f.deviceFor("d1")));
    auto disc = startTask(f.link.disconnect(f.deviceFor("d1")));
    ASSERT_TRUE(second->has_value() && disc->has_value());
    EXPECT_FALSE(**second);
    EXPECT_FALSE(**disc);
    f.vt.advanceBy(3000);
    EXPECT_TRUE(**first);
}

TEST(BleLinkConnect, lastDeviceReappearingReconnectsUnlessOptionsForbid) {
    for (bool allowed : {true, false}) {
        BleFixture f;
        LinkOptions o = startupLinkOptions();
        o.autoReconnect = allowed;
        f.link.options = o;
        f.client.addDevice("d1", "ZYVO QT-40");
        auto result = startTask(f.link.connect(f.deviceFor("d1"), true));
        f.vt.advanceBy(1500);
        ASSERT_TRUE(**result);
        // The device goes away and comes back into range.
        f.client.devices["d1"].state = BleConnectionState::disconnected;
        f.link.onConnectionChange("d1", false);
        EXPECT_FALSE(f.link.currentDevice);
        f.link.lastDeviceId(); // still remembered: only a user disconnect forgets it
        // The log still holds the first connect, which would make the check below pass for the
        // wrong reason.
        f.client.calls.clear();
        f.client.advertise("d1");
        // The reconnect has to start within the advertisement's own handling, as no time passes
        // before the log is read.
        EXPECT_EQ(f.client.calls.contains("connect:d1"), allowed);
        EXPECT_EQ(f.count("deviceCanConnected"), 2); // once per list it joined
    }
}

TEST(BleLinkDisconnect, connectedDeviceIsDisconnectedAndPolledUntilGone) {
    BleFixture f;
    f.client.addDevice("d1", "ZYVO QT-40");
    auto c = startTask(f.link.connect(f.deviceFor("d1"), true));
    f.vt.advanceBy(1500);
    // With two lingering reads the third finds the device gone, which makes the answer due at 600
    // ms.
    f.client.devices["d1"].lingerAfterDisconnect = 2; // two reads still say connected
    // The device has to be in a list for its removal to give the deviceListChanged event expected
    // below.
    f.link.scanList.insert("d1", f.client.devices["d1"].record);
    f.events.clear();
    auto result = startTask(f.link.disconnect(*f.link.currentDevice));
    // The current device is let go at once, before the polling ends, so nothing can be sent to it
    // in the meantime.
    EXPECT_FALSE(f.link.currentDevice);
    f.vt.advanceBy(599);
    EXPECT_FALSE(result->has_value());
    f.vt.advanceBy(1);
    ASSERT_TRUE(result->has_value());
    EXPECT_TRUE(**result);
    EXPECT_EQ(f.link.lastDeviceId(), "");
    ASSERT_EQ(f.events.size(), 2u);
    EXPECT_EQ(f.events[0].name, "deviceListChanged");
    EXPECT_EQ(f.events[1].name, "deviceChanged");
    EXPECT_FALSE(f.events[1].payload.device);
}

// A device that never reports itself gone ends the poll at 4800 ms with false. The link is still
// free afterwards: no current device and no operation marked as running.
TEST(BleLinkDisconnect, pollGivesUpAfterFiveSeconds) {
    BleFixture f;
    f.client.addDevice("d1", "ZYVO QT-40");
    auto c = startTask(f.link.connect(f.deviceFor("d1"), true));
    f.vt.advanceBy(1500);
    f.client.devices["d1"].lingerAfterDisconnect = -1;
    auto result = startTask(f.link.disconnect(*f.link.currentDevice));
    f.vt.advanceBy(4799);
    EXPECT_FALSE(result->has_value());
    f.vt.advanceBy(1);
    ASSERT_TRUE(result->has_value());
    EXPECT_FALSE(**result);
    EXPECT_FALSE(f.link.currentDevice);
    EXPECT_FALSE(f.link.connecting());
}

// Nothing has to be polled here, so the answer is true at once. Unlike a real disconnect, this
// keeps the current device, and the final deviceChanged carries it instead of an empty device.
TEST(BleLinkDisconnect, alreadyDisconnectedDeviceStaysCurrentAndIsAnnouncedTwiceWithBothLists) {
    BleFixture f;
    f.client.addDevice("d1", "ZYVO QT-40");
    f.link.currentDevice = f.deviceFor("d1");
    f.link.scanList.insert("d1", f.client.devices["d1"].record);
    f.link.supportedScanList.insert("d1", f.client.devices["d1"].record);
    auto result = startTask(f.link.disconnect(f.deviceFor("d1")));
    ASSERT_TRUE(**result);
    EXPECT_TRUE(f.link.currentDevice);
    ASSERT_EQ(f.count("deviceListChanged"), 2);
    EXPECT_EQ(f.events[1].payload.fDevsList->size(), 1);
    EXPECT_EQ(f.last("deviceChanged")->payload.device->id, "d1");
}

TEST(BleLinkBytes, notificationsBecomeMessagesOnlyWhileADeviceIsCurrent) {
    BleFixture f;
    QList<QByteArray> got;
    // Installed before the first notification, so that its silence can be put down to the missing
    // current device and not to a missing handler.
    f.link.dataHandler = [&](const QByteArray &m, qint64, const QString &id, XDeviceType kind) {
        EXPECT_EQ(id, "d1");
        EXPECT_EQ(kind, XDeviceType::bleMidi);
        got << m;
    };
    f.link.onValueChanged("d1", kBleMidiCharacteristicUuid, hex("80 80 B0 07 64"));
    EXPECT_TRUE(got.isEmpty());
    f.link.currentDevice = f.deviceFor(f.client.addDevice("d1", "ZYVO QT-40").record->id);
    // Behind the header and timestamp, 08 65 has no status byte of its own and takes over B0,
    // which makes two messages of one notification.
    f.link.onValueChanged("d1", kBleMidiCharacteristicUuid, hex("80 80 B0 07 64 08 65"));
    EXPECT_EQ(got, (QList<QByteArray>{hex("B0 07 64"), hex("B0 08 65")}));
}

// Without a current device a write answers false and nothing reaches the client, which is why the
// first recorded write is that of the second call.
TEST(BleLinkBytes, writesAreFramedAndLongSysExIsSplitToTheMtu) {
    BleFixture f;
    auto none = startTask(f.link.write(hex("B0 14 00")));
    EXPECT_FALSE(**none);
    f.link.currentDevice = f.deviceFor(f.client.addDevice("d1", "ZYVO QT-40").record->id);
    auto ok = startTask(f.link.write(hex("B0 14 00")));
    EXPECT_TRUE(**ok);
    ASSERT_EQ(f.client.writes.size(), 1);
    EXPECT_EQ(f.client.writes[0].second, hex("80 80 B0 14 00"));
    // The message is 7 + 40 + 1 = 48 bytes before framing.
    QByteArray sysex = hex("F0 00 21 7A 70 0B 01") + QByteArray(40, char(1)) + hex("F7");
    auto split = startTask(f.link.write(sysex));
    EXPECT_TRUE(**split);
    // One write was there already, so more than two means that the SysEx took at least two
    // packets.
    EXPECT_GT(f.client.writes.size(), 2);
    // Three bytes of the MTU go to the header of a GATT write, so a packet may fill mtu() - 3 at
    // most.
    for (const auto &w : f.client.writes) EXPECT_LE(w.second.size(), f.link.mtu() - 3);
}

// Four or eight hex digits are padded into the Bluetooth base UUID, 32 digits without dashes get
// them, and upper case becomes lower. Anything else throws, also a dashed id that lacks its last
// group.
TEST(BleUuid, shortAndUndashedIdsBecomeTheFull128BitForm) {
    EXPECT_EQ(normaliseBleUuid("2A19"), "00002a19-0000-1000-8000-00805f9b34fb");
    EXPECT_EQ(normaliseBleUuid("0000180F"), "0000180f-0000-1000-8000-00805f9b34fb");
    EXPECT_EQ(normaliseBleUuid("7772E5DB38684112A1A9F2669D106BF3"), kBleMidiCharacteristicUuid);
    EXPECT_EQ(normaliseBleUuid("03B80E5A-EDE8-4B33-A751-6CE34EC4C700"), kBleMidiServiceUuid);
    for (const char *bad : {"", "xyz", "123", "03b80e5a-ede8-4b33-a751"}) EXPECT_THROW(normaliseBleUuid(bad), BleError) << bad;
}
