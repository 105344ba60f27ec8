/*
 * Checks how the USB link lists, connects and refreshes MIDI ports and passes bytes in both
 * directions. A fake MIDI client supplies the ports and records the calls made to it, and a
 * listener stores each event with its virtual time. The link also looks at the BLE link, because a
 * device held there blocks an unforced connect. Connecting and refreshing take virtual time, so
 * tests advance the clock before they check the outcome.
 */
#include "app/links/ble_midi_link.h"
#include "app/links/usb_midi_link.h"
#include "tests/links/link_test_util.h"
#include "tests/support/await_task.h"
#include "tests/support/fake_ble_client.h"
#include "tests/support/fake_midi_client.h"
#include "tests/support/log_capture.h"
#include "tests/support/virtual_timers.h"

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::links;
using links::test::hex;

namespace {

struct UsbFixture {
    testkit::ScopedVirtualTime vt;
    testkit::FakeBleClient bleClient;
    BleMidiLink ble{&bleClient};
    testkit::FakeMidiClient client;
    UsbMidiLink link{&client, &ble};
    QList<QPair<qint64, QString>> events;
    std::vector<XDeviceSendResult> payloads;

    UsbFixture() {
        // Events and payloads are appended together, so the same index in both lists belongs to
        // one notification. Tests that clear one must clear the other as well.
        link.addListener(this, [this](const QString &n, const XDeviceSendResult &p) {
            events.append({vt.now(), n});
            payloads.push_back(p);
        });
    }
    QStringList names() const {
        QStringList out;
        for (const auto &e : events) out << e.second;
        return out;
    }
};

using testkit::startTask;

} // namespace

TEST(UsbLink, bluetoothPortsAreOuterMidiAndOthersUsbMidi) {
    UsbFixture f;
    f.client.addPort("p1", "ZYVO QT-40 MIDI 1");
    f.client.addPort("p2", "ZYVO ZRB-7K Bluetooth", "bluetooth");
    f.client.addPort("p3", "");
    const auto all = f.link.getDevices();
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0].type, XDeviceType::usbMidi);
    EXPECT_EQ(all[1].type, XDeviceType::outerMidi);
    EXPECT_EQ(all[2].name, "-"); // a missing port name reads as "-"
    // The primary patterns narrow only listing 1; listing 2 still returns all three ports. A
    // client that fails to list leads to an empty result rather than an error.
    f.link.namePatternsPrimary = {".*QT-40.*"};
    EXPECT_EQ(f.link.getDevices(1).size(), 1);
    EXPECT_EQ(f.link.getDevices(2).size(), 3);
    f.client.listingFails = true;
    EXPECT_TRUE(f.link.getDevices().isEmpty());
}

TEST(UsbLink, connectOpensThePortAndAnnouncesTheDevice) {
    UsbFixture f;
    f.client.addPort("p1", "ZYVO QT-40 MIDI 1");
    auto result = startTask(f.link.connectDevice(f.link.getDevices()[0]));
    // The task has run up to its first suspension, so the link already reports a connect in
    // progress before the clock moves.
    EXPECT_TRUE(f.link.connecting());
    f.vt.advanceBy(300);
    ASSERT_TRUE(**result);
    ASSERT_TRUE(f.link.currentDevice);
    EXPECT_TRUE(f.link.currentDevice->connected);
    EXPECT_TRUE(f.link.openedPorts.contains("p1"));
    EXPECT_EQ(f.names(), QStringList{"deviceChanged"});
    EXPECT_EQ(f.payloads[0].kindText(), "USB");
    EXPECT_TRUE(f.payloads[0].isConnecting());
}

// The port is already open, so the connect finishes without any client call or clock time. The
// event must still be sent, since listeners learn of the current device through it.
TEST(UsbLink, alreadyConnectedPortIsAnnouncedWithoutAskingTheClient) {
    UsbFixture f;
    f.client.addPort("p1", "ZYVO QT-40 MIDI 1")->connected = true;
    auto result = startTask(f.link.connectDevice(f.link.getDevices()[0]));
    ASSERT_TRUE(**result);
    EXPECT_TRUE(f.client.calls.isEmpty());
    EXPECT_EQ(f.names(), QStringList{"deviceChanged"});
}

TEST(UsbLink, failedConnectDoesNotStayTheCurrentDevice) {
    UsbFixture f;
    f.client.addPort("p1", "ZYVO QT-40 MIDI 1");
    f.client.failingConnects << "p1";
    auto result = startTask(f.link.connectDevice(f.link.getDevices()[0]));
    // The failure is complete without advancing the clock. Both the current device and the
    // connecting state must be reset, or the link would look occupied to the next attempt.
    ASSERT_FALSE(**result);
    EXPECT_FALSE(f.link.currentDevice);
    EXPECT_FALSE(f.link.connecting());
    EXPECT_TRUE(f.events.isEmpty());
}

TEST(UsbLink, connectWaitsWhileTheBleLinkHoldsADeviceUnlessForced) {
    UsbFixture f;
    f.client.addPort("p1", "ZYVO QT-40 MIDI 1");
    // Setting the field directly is enough to make the BLE link count as holding a device; no BLE
    // connect is run.
    f.ble.currentDevice = deviceFromBleRecord(f.bleClient.addDevice("b1", "ZYVO QT-40").record);
    auto refused = startTask(f.link.connectDevice(f.link.getDevices()[0]));
    EXPECT_FALSE(**refused);
    auto free = startTask(f.link.connectIfFree(f.link.getDevices()[0]));
    EXPECT_FALSE((*free)->isSuccess);
    // The texts are compared exactly, spelling included. They also tell the two reasons apart:
    // this one appears while the BLE link holds a device, the later one once the USB link has its
    // own.
    EXPECT_EQ((*free)->errorRes.toString(), "At Optioning wating a monent");
    auto forced = startTask(f.link.connectDevice(f.link.getDevices()[0], true));
    f.vt.advanceBy(300);
    EXPECT_TRUE(**forced);
    auto busy = startTask(f.link.connectIfFree(f.link.getDevices()[0]));
    EXPECT_EQ((*busy)->errorRes.toString(), "all already has a device");
}

TEST(UsbLink, unplugOfTheCurrentDeviceIsReportedInOrder) {
    UsbFixture f;
    f.client.addPort("p1", "ZYVO QT-40 MIDI 1");
    f.link.attachUsbLink(startupLinkOptions()); // watches set-up changes
    // The start-up refresh has to be over before the unplug, or its events would mix with those
    // checked below.
    f.vt.advanceBy(1500);                        // start-up refresh
    auto c = startTask(f.link.connectDevice(f.link.getDevices()[0]));
    f.vt.advanceBy(300);
    f.events.clear();
    f.payloads.clear();
    testkit::LogCapture log;

    f.client.unplug("p1");
    f.client.setupChanged(); // a burst: one refresh only
    f.vt.advanceBy(999);
    EXPECT_TRUE(f.events.isEmpty());
    f.vt.advanceBy(1); // refresh: the port is gone, disconnect it
    EXPECT_TRUE(f.client.calls.contains("disconnect:p1"));
    EXPECT_FALSE(f.link.currentDevice);
    // Waiting another full second shows that the burst leaves no second refresh behind: the list
    // still holds exactly three events. The first and last carry the same time, so listeners get
    // the whole sequence in one go.
    f.vt.advanceBy(1000);
    EXPECT_EQ(f.names(), (QStringList{"deviceChanged", "disconnected", "deviceListChanged"}));
    EXPECT_EQ(f.events[0].first, f.events[2].first);
    EXPECT_FALSE(f.payloads[0].device);
    EXPECT_TRUE(f.payloads[2].usbDevsList->isEmpty());
    EXPECT_TRUE(log.contains("devices 0"));
    EXPECT_TRUE(f.link.listWasEmpty());
}

// A refresh that finds ports does not clear the flag set by the empty one. The second round
// therefore offers the port again, although the list has not changed since the first.
TEST(UsbLink, afterAnEmptyListEveryRefreshWithPortsOffersThem) {
    UsbFixture f;
    f.link.refreshDevices(); // empty
    EXPECT_TRUE(f.link.listWasEmpty());
    f.client.addPort("p1", "ZYVO QT-40 MIDI 1");
    for (int i = 0; i < 2; ++i) {
        f.events.clear();
        f.payloads.clear();
        f.link.refreshDevices();
        ASSERT_EQ(f.names(), (QStringList{"deviceListChanged", "deviceCanConnected"}));
        EXPECT_TRUE(f.payloads[1].listWasEmpty);
        EXPECT_EQ(f.payloads[1].devices->size(), 1);
    }
}

TEST(UsbLink, otherSetupNotificationsAreIgnored) {
    UsbFixture f;
    f.link.attachUsbLink(startupLinkOptions());
    f.vt.advanceBy(1500);
    f.events.clear();
    // Same kind of notification with another message id. Five seconds is well beyond the
    // one-second delay after which a relevant change would have caused a refresh.
    f.client.setupChanged("MIDINotificationMessageID(rawValue: 4)");
    f.vt.advanceBy(5000);
    EXPECT_TRUE(f.events.isEmpty());
}

TEST(UsbLink, receivedPacketsReachTheDataHandlerUnsplit) {
    UsbFixture f;
    f.client.addPort("p1", "ZYVO QT-40 MIDI 1");
    QList<QByteArray> got;
    f.link.dataHandler = [&](const QByteArray &m, qint64 ts, const QString &id, XDeviceType kind) {
        EXPECT_EQ(ts, 42);
        EXPECT_EQ(id, "p1");
        EXPECT_EQ(kind, XDeviceType::usbMidi);
        got << m;
    };
    f.link.subscribeReceived();
    f.link.subscribeReceived(); // re-subscribing does not double the delivery
    f.client.receive(hex("B0 14 00 B0 14 01"), "p1", 42);
    // One entry of six bytes proves two things: the two control changes were not split here, and
    // the second subscription replaced the first.
    EXPECT_EQ(got, QList<QByteArray>{hex("B0 14 00 B0 14 01")});
}

TEST(UsbLink, writesGoToThePortOnlyForAPortDevice) {
    UsbFixture f;
    f.client.addPort("p1", "ZYVO QT-40 MIDI 1");
    const auto port = f.link.getDevices()[0];
    EXPECT_FALSE(f.link.write(hex("F0 F7"), port)); // no current device
    auto c = startTask(f.link.connectDevice(port));
    f.vt.advanceBy(300);
    EXPECT_TRUE(f.link.write(hex("F0 F7"), f.link.currentDevice));
    // A BLE device is refused even though a port is connected at this moment, so the device passed
    // in decides and not only the link's state. The list of sent packets confirms that just one
    // write got through.
    EXPECT_FALSE(f.link.write(hex("F0 F7"), deviceFromBleRecord(f.bleClient.addDevice("b1", "x").record)));
    EXPECT_EQ(f.client.sent, QList<QByteArray>{hex("F0 F7")});
}

TEST(UsbLink, reattachingDoesNotPileUpSubscriptions) {
    UsbFixture f;
    for (int i = 0; i < 5; ++i) f.link.attachUsbLink(startupLinkOptions());
    // Five attaches leave the same three subscriptions as one would. Otherwise each notification
    // would be handled several times after a re-attach.
    EXPECT_EQ(f.client.subscriberCount(), 3);
}

TEST(UsbLink, autoConnectOnlyWhenSavedDevicesNameADevice) {
    UsbFixture f;
    f.client.addPort("p1", "ZYVO QT-40 MIDI 1");
    bool wanted = true;
    engine::AsyncMutex mutex;
    const std::function<QVariantMap()> nothing = [] { return QVariantMap{}; };
    // An empty map of saved devices leaves the client untouched, even though the wanted flag is
    // set and a port is available.
    f.link.autoConnectSaved(&wanted, &mutex, nothing);
    EXPECT_TRUE(f.client.calls.isEmpty());
    const std::function<QVariantMap()> saved = [] {
        return QVariantMap{{"usb", QVariantMap{{"name", "ZYVO QT-40 MIDI 1"}, {"id", "p1"}}}};
    };
    f.link.autoConnectSaved(&wanted, &mutex, saved);
    f.vt.advanceBy(300);
    EXPECT_TRUE(f.client.calls.contains("connect:p1"));
    EXPECT_TRUE(f.link.currentDevice);
    // The lock has to be free again once the connect is over, or the next user of this mutex would
    // wait for good.
    EXPECT_FALSE(mutex.isLocked());
}
