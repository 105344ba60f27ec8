/*
 * Checks how the USB and BLE MIDI links are joined to one protocol link: attaching options,
 * choosing where a write goes, and saving, forgetting and reading back devices. With the fake
 * clients, data pushed into a client travels through its link to the ProtocolLink, and writes go
 * the other way to the device that is set as current. The RealTransports tests use the Qt and
 * RtMidi clients instead and depend on what the machine offers. The preferences store and the
 * saved pair reader are shared by the whole process, so whoever sets them here also clears them.
 */
#include "app/frame/preferences.h"
#include "app/links/device_transports.h"
#include "app/links/product_registry.h"
#include "app/device_ports/qt_ble_client.h"
#include "app/links/device_ports.h"
#include "app/device_ports/rtmidi_device_client.h"
#include "tests/links/link_test_util.h"
#include "tests/support/await_task.h"
#include "tests/support/fake_link_stack.h"
#include "tests/support/fake_ble_client.h"
#include "tests/support/fake_midi_client.h"
#include "tests/support/virtual_timers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::links;
using namespace zyvo::links::test;

namespace {

struct TransportsFixture : testkit::TimeAndFolder, testkit::FakeTransportLayers {
    SendQueue queue;
    ProtocolLink link{&queue};
    QStringList events;

    TransportsFixture() {
        frame::installPreferences(std::make_unique<frame::PreferencesStore>(dir.filePath("prefs.ini")));
        bleClient.state = BleAdapterState::unknown;
    }
    // The preferences store is process-wide, so the fixture puts in one of its own, kept in the
    // temporary folder, and takes it out again. The destructor body runs before the base classes
    // go, so the store is gone before the folder.
    ~TransportsFixture() { frame::installPreferences(nullptr); }
    LinkOptions options() {
        LinkOptions o = startupLinkOptions();
        o.midiId = kDefaultIdentifier;
        o.onLinkEvent = [this](const QString &n, const XDeviceSendResult &) { events << n; };
        return o;
    }
    // Makes a copy of the fake's record, so later changes to the fake do not show in the device.
    // The id must have been added with addDevice before.
    XDeviceInfo bleDevice(const QString &id) {
        return deviceFromBleRecord(std::make_shared<BleDeviceRecord>(*bleClient.devices[id].record));
    }
};

using testkit::startTask;

} // namespace

TEST(LinkOptionsAttach, freshLinkFramesWith4358ThenTheProductsIdentifier) {
    TransportsFixture f;
    // Command 13 is the 0D and sub-code 0 the 00 after it; the identifier between F0 and 70 is the
    // part that attaching changes.
    EXPECT_EQ(f.link.buildRequestFrame(13, 0).encode(), hex("F0 43 58 70 0D 00 F7"));
    attachOptions(f.link, f.transports, f.options());
    EXPECT_EQ(f.link.buildRequestFrame(13, 0).encode(), hex("F0 00 21 7A 70 0D 00 F7"));
    EXPECT_TRUE(f.queue.hasWriter());
}

TEST(LinkOptionsAttach, incomingDataOfEitherLinkReachesTheProtocolLink) {
    TransportsFixture f;
    attachOptions(f.link, f.transports, f.options());
    QList<QByteArray> seen;
    f.link.setRawMessageObserver([&](const QByteArray &m) { seen << m; });
    f.midiClient.receive(hex("B0 14 00"), "p1");
    f.ble.currentDevice = f.bleDevice(f.bleClient.addDevice("b1", "ZYVO QT-40").record->id);
    // A BLE MIDI packet begins with a header and a timestamp byte. Both 80s are taken off, and C0
    // 01 reaches the link just as a USB message does.
    f.bleClient.onValueChanged("b1", kBleMidiCharacteristicUuid, hex("80 80 C0 01"));
    EXPECT_EQ(seen, (QList<QByteArray>{hex("B0 14 00"), hex("C0 01")}));
}

TEST(LinkOptionsAttach, reattachingReplacesTheEventListenerInsteadOfAddingOne) {
    TransportsFixture f;
    for (int i = 0; i < 3; ++i) attachOptions(f.link, f.transports, f.options());
    EXPECT_EQ(f.ble.listenerCount(), 1);
    EXPECT_EQ(f.usb.listenerCount(), 1);
    f.ble.post("deviceInitNotFound", XDeviceSendResult::ble());
    EXPECT_EQ(f.events, QStringList{"deviceInitNotFound"});
}

TEST(LinkOptionsAttach, bleDisabledKeepsTheBleHandlersUnregistered) {
    TransportsFixture f;
    auto o = f.options();
    o.bleEnabled = false;
    attachOptions(f.link, f.transports, o);
    EXPECT_FALSE(f.ble.callbacksRegistered());
    EXPECT_FALSE(bool(f.bleClient.onScanResult));
    // Without its handlers the link refuses to scan; attaching again with BLE enabled then
    // registers them on the same objects.
    f.ble.startScan();
    EXPECT_FALSE(f.ble.scanning());
    attachOptions(f.link, f.transports, f.options());
    EXPECT_TRUE(f.ble.callbacksRegistered());
}

TEST(DeviceTransportsWrite, usbDeviceIsWrittenFirstElseBleElseNothing) {
    TransportsFixture f;
    attachOptions(f.link, f.transports, f.options());
    auto none = startTask(f.transports.writeToDevice(hex("B0 01 02")));
    // Read with the clock standing still, so a write has to finish at once, whether it is sent or
    // refused.
    EXPECT_FALSE(**none);
    f.ble.currentDevice = f.bleDevice(f.bleClient.addDevice("b1", "ZYVO QT-40").record->id);
    auto viaBle = startTask(f.transports.writeToDevice(hex("B0 01 02")));
    EXPECT_TRUE(**viaBle);
    EXPECT_EQ(f.bleClient.writes.size(), 1);
    EXPECT_TRUE(f.transports.isBleMidiLinkActive());

    auto port = f.midiClient.addPort("p1", "ZYVO QT-40 MIDI 1");
    f.usb.currentDevice = deviceFromMidiRecord(port);
    auto viaUsb = startTask(f.transports.writeToDevice(hex("B0 01 02")));
    EXPECT_TRUE(**viaUsb);
    EXPECT_EQ(f.midiClient.sent.size(), 1);
    // The BLE count stays at 1: the message went to USB alone, though a BLE device is still
    // current.
    EXPECT_EQ(f.bleClient.writes.size(), 1);
    EXPECT_FALSE(f.transports.isBleMidiLinkActive()); // USB holds a device, even with BLE linked
    EXPECT_TRUE(f.transports.isUsbMidiLinkActive());
    // A MIDI port of type bluetooth can be held by the USB side, yet does not count as a USB link.
    port->type = "bluetooth";
    f.usb.currentDevice = deviceFromMidiRecord(port);
    EXPECT_FALSE(f.transports.isUsbMidiLinkActive());
}

TEST(DeviceTransportsConnect, successfulConnectIsSavedAndDisconnectForgetsIt) {
    TransportsFixture f;
    auto port = f.midiClient.addPort("p1", "ZYVO QT-40 MIDI 1");
    auto ok = startTask(f.transports.connectByKind(deviceFromMidiRecord(port)));
    f.vt.advanceBy(300);
    ASSERT_TRUE(**ok);
    EXPECT_TRUE(f.transports.autoConnectWanted);
    const auto saved = f.transports.loadSavedDevices();
    EXPECT_EQ(saved.value("usb").toMap().value("id").toString(), "p1");
    EXPECT_FALSE(saved.contains("ble"));
    EXPECT_EQ(readSavedDevices(saved).usb->name.value(), "ZYVO QT-40 MIDI 1");

    // The second argument decides whether the saved device survives: true keeps it, false forgets
    // it as in the second disconnect below.
    auto kept = startTask(f.transports.disconnectByKind(*f.usb.currentDevice, true, false));
    f.vt.advanceBy(1000);
    EXPECT_TRUE(**kept);
    EXPECT_FALSE(f.transports.loadSavedDevices().isEmpty());

    auto again = startTask(f.transports.connectByKind(deviceFromMidiRecord(port)));
    f.vt.advanceBy(300);
    auto forgot = startTask(f.transports.disconnectByKind(*f.usb.currentDevice, false));
    EXPECT_TRUE(f.transports.loadSavedDevices().isEmpty()); // forgotten before the link disconnects
    f.vt.advanceBy(1000);
    EXPECT_TRUE(**forgot);
}

TEST(DeviceTransportsConnect, failedConnectClearsAutoConnectWanted) {
    TransportsFixture f;
    auto port = f.midiClient.addPort("p1", "ZYVO QT-40 MIDI 1");
    f.midiClient.failingConnects << "p1";
    auto failed = startTask(f.transports.connectByKind(deviceFromMidiRecord(port)));
    ASSERT_FALSE(**failed);
    EXPECT_FALSE(f.transports.autoConnectWanted);
    EXPECT_TRUE(f.transports.loadSavedDevices().isEmpty());
}

TEST(SavedDevicesRecord, mapsBothWaysWithNullForAbsentEntries) {
    SavedDevices r;
    r.ble = SavedDevice{QString("ZYVO QT-40"), QString("b1")};
    const auto map = savedDevicesToMap(r);
    EXPECT_TRUE(map.value("usb").isNull());
    EXPECT_EQ(map.value("ble").toMap().value("id").toString(), "b1");
    const auto back = readSavedDevices(map);
    EXPECT_FALSE(back.usb);
    EXPECT_EQ(back.ble->name.value(), "ZYVO QT-40");
    EXPECT_TRUE(decodeJsonMap("not json").isEmpty());
    EXPECT_TRUE(decodeJsonMap("[1,2]").isEmpty());
}

TEST(RealTransports, theLinksMakeTheirClientsFromTheDevicePortsLibraryBesideThem) {
    // Loaded ahead on a pool thread as the first screen shows; a client made meanwhile waits for it.
    loadDevicePortsAhead();
    const DevicePortsEntries &entries = devicePortsEntries();
    ASSERT_NE(entries.makeBleClient, nullptr);
    ASSERT_NE(entries.makeMidiDeviceClient, nullptr);
    const std::unique_ptr<BleClient> ble(makeBleClient());
    EXPECT_NE(dynamic_cast<QtBleClient *>(ble.get()), nullptr);
    const std::unique_ptr<MidiDeviceClient> midi(makeMidiDeviceClient());
    EXPECT_NE(dynamic_cast<RtMidiDeviceClient *>(midi.get()), nullptr);
}

TEST(RealTransports, qtBleClientWithoutAdapterReportsUnsupportedAndRefusesToScan) {
    testkit::ScopedVirtualTime vt;
    QtBleClient client;
    BleMidiLink link(&client);
    std::vector<BleAdapterState> states;
    EXPECT_EQ(client.adapterState(), BleAdapterState::unsupported);
    auto registered = startTask(link.registerBleCallbacks());
    // Registering succeeds even without an adapter; it is the scan and the write that are refused.
    EXPECT_TRUE(**registered);
    link.startScan();
    EXPECT_FALSE(link.scanning());
    // A minute of virtual time would let a delayed scan begin, if one had been queued.
    vt.advanceBy(60000);
    EXPECT_FALSE(link.scanning());
    auto wrote = startTask(link.write(hex("B0 01 02")));
    EXPECT_FALSE(**wrote);
}

// Without a JACK server no JACK client is opened (opening one then tries to start a server and may never
// return): the choice says so at once.
TEST(RealTransports, noJackClientIsOpenedWhileNoJackServerRuns) {
    const QByteArray server = qgetenv("JACK_DEFAULT_SERVER"), api = qgetenv(kMidiApiVariable);
    // The process id makes the server name one that no running JACK server should have, even with
    // several test runs side by side. Both variables must be set before chooseApi() reads them.
    qputenv("JACK_DEFAULT_SERVER", "zyvo-test-server-" + QByteArray::number(QCoreApplication::applicationPid()));
    qputenv(kMidiApiVariable, "jack");
    const MidiApiChoice choice = RtMidiDeviceClient::chooseApi();
    EXPECT_NE(choice.api, MidiApiKind::jack);
    EXPECT_TRUE(choice.reason.contains("no JACK server runs")) << choice.reason.toStdString();
    // A null value means the variable was not set, so it is removed again rather than left empty.
    // The checks above are EXPECTs, which lets a failing run get here and restore the environment.
    server.isNull() ? qunsetenv("JACK_DEFAULT_SERVER") : qputenv("JACK_DEFAULT_SERVER", server);
    api.isNull() ? qunsetenv(kMidiApiVariable) : qputenv(kMidiApiVariable, api);
}

TEST(RealTransports, rtMidiClientWithoutSequencerListsNoPorts) {
    testkit::ScopedVirtualTime vt;
    RtMidiDeviceClient client;
    UsbMidiLink link(&client);
    // The expectations below hold just for a machine without MIDI ports, hence the skip elsewhere.
    if (client.available()) GTEST_SKIP() << "this machine has MIDI ports";
    EXPECT_FALSE(client.unavailableReason().isEmpty());
    EXPECT_TRUE(client.devices().isEmpty());
    EXPECT_TRUE(link.getDevices().isEmpty());
    link.attachUsbLink(startupLinkOptions());
    vt.advanceBy(5000);
    EXPECT_FALSE(link.currentDevice);
    client.sendData(hex("B0 01 02")); // nothing open: no crash
}

TEST(EndToEnd, requestOverBleIsFramedPacketisedAndAnsweredInTwoParts) {
    TransportsFixture f;
    attachOptions(f.link, f.transports, f.options());
    f.bleClient.addDevice("b1", "ZYVO QT-40");
    f.ble.currentDevice = f.bleDevice("b1");
    BleMidiDecoder deviceSide;
    // The device answers a preset read (command 11) in two indexed parts of layout 1, each split over
    // two notifications.
    f.bleClient.onWrite = [&](const QString &id, const QByteArray &packet) {
        const auto requests = deviceSide.decode(packet);
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests[0], hex("F0 00 21 7A 70 0B 02 05 F7"));
        for (const auto &part : {hex("F0 00 21 7A 70 0B 02 05 01 02 20 0A 0B F7"), hex("F0 00 21 7A 70 0B 02 05 01 02 21 0C F7")}) {
            // The two parts are 14 and 13 bytes long, so a packet limit of 10 splits both, and the
            // link has to join packets first and parts second. The markers 20 and 21 mean part 0
            // and part 1 of two.
            const auto packets = encodeBleMidiPackets(part, 10);
            for (const auto &p : packets) f.bleClient.onValueChanged(id, kBleMidiCharacteristicUuid, p);
        }
    };
    Outcome out;
    RequestOptions o;
    o.payload = hex("05");
    auto run = collect(f.link.sendAndWaitReply("getPresetV2", 11, 2, o), &out);
    ASSERT_TRUE(out.done());
    ASSERT_TRUE(out.value);
    // The index 05 is kept once, the two bytes and the marker behind it are dropped, and the data
    // of both parts is joined: 0A 0B and 0C.
    EXPECT_EQ(out.value->value("data").toByteArray(), hex("05 0A 0B 0C"));
    EXPECT_EQ(f.bleClient.writes.size(), 1);
    // BLE MIDI puts a timestamp byte, here 80, ahead of the closing F7 as well as after the header
    // byte.
    EXPECT_EQ(f.bleClient.writes[0].second, hex("80 80 F0 00 21 7A 70 0B 02 05 80 F7"));
}

TEST(LinkOptionsAttach, theDevicesOwnReportsReachTheListenersOfTheFamilyLinksToo) {
    TransportsFixture f;
    attachOptions(f.link, f.transports, f.options());
    // A family controller listens on its family's own link, not on the one the transports deliver to.
    struct Heard : DeviceMessageListener {
        QList<QByteArray> ccs;
        void onControlChangeMessage(const DeviceMessageEvent &e) override { ccs << e.message; }
    } heard;
    ProtocolLink &family = familyProtocolLink(QStringLiteral("device_transports_test"));
    family.addMessageListener(&heard);
    f.midiClient.receive(hex("BF 54 01"), "p1");
    EXPECT_EQ(heard.ccs, (QList<QByteArray>{hex("BF 54 01")}));
    // The family link can outlive this test while heard is a local, so the listener has to be
    // taken off before the scope ends.
    family.removeMessageListener(&heard);
}

TEST(LinkOptionsAttach, attachingReadsTheRememberedPairThroughThePairReaderAndConnectsItsPort) {
    struct Case {
        const char *what;
        std::optional<frame::SavedDevices> pair;
        bool connects;
    };
    frame::SavedDevices usbPair;
    usbPair.usb = frame::SavedDevice{QStringLiteral("ZYVO ZVK-5A MIDI 1"), QStringLiteral("p1")};
    const Case cases[] = {{"a remembered USB device", usbPair, true}, {"no remembered pair", std::nullopt, false}};
    for (const auto &c : cases) {
        TransportsFixture f;
        f.midiClient.addPort("p1", "ZYVO ZVK-5A MIDI 1");
        int reads = 0;
        // The reader is a static setting and captures reads and c by reference, so it must be
        // cleared before this round of the loop ends; the last line does that.
        DeviceTransports::setSavedPairReader([&reads, &c] {
            ++reads;
            return c.pair;
        });
        LinkOptions o = familyLinkOptions({".*ZYVO ZVK-5A.*"});
        o.onLinkEvent = [&f](const QString &n, const XDeviceSendResult &) { f.events << n; };
        attachOptions(f.link, f.transports, o);
        f.vt.advanceBy(1000);
        // Attaching asks for the pair once, even when there is none to connect.
        EXPECT_EQ(reads, 1) << c.what;
        EXPECT_EQ(f.usb.currentDevice.has_value(), c.connects) << c.what;
        EXPECT_EQ(f.midiClient.calls.contains("connect:p1"), c.connects) << c.what;
        DeviceTransports::setSavedPairReader({});
    }
}
