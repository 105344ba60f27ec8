// The virtual device behind a MIDI port: found, connected and read through the USB link and the
// transport set, as the editor's --virtual-device option uses it.
#include "app/frame/preferences.h"
#include "app/links/device_transports.h"
#include "tests/links/link_test_util.h"
#include "tests/support/fake_ble_client.h"
#include "tests/support/fake_transport.h"
#include "virtual_devices/virtual_device_session.h"
#include "virtual_devices/virtual_midi_client.h"
#include "virtual_devices/virtual_qt40.h"
#include "tests/support/virtual_timers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::links;
using namespace zyvo::links::test;

namespace {

// The editor's --virtual-device set-up over one QT-40 port, connected through the USB link.
struct VirtualPortRig {
    explicit VirtualPortRig(int replyDelayMs)
        : client(virtual_devices::makeVirtualDevice("QT-40"), replyDelayMs), usb{&client, &ble},
          transports{&ble, &usb}, link{&queue} {
        // The store writes to a temporary folder, so a test neither reads nor changes the user's
        // real preferences.
        frame::installPreferences(std::make_unique<frame::PreferencesStore>(dir.filePath("prefs.ini")));
        bleClient.state = BleAdapterState::unknown;
        LinkOptions o = startupLinkOptions();
        o.midiId = kDefaultIdentifier;
        o.primaryNamePatterns = QStringList{".*QT-40.*"};
        attachOptions(link, transports, o);
    }
    // The body runs before the members are destroyed, so the store is replaced while its temporary
    // folder still exists.
    ~VirtualPortRig() { frame::installPreferences(nullptr); }

    bool connect() {
        listed = usb.getDevices(1);
        // Only a single match for the primary pattern counts, so an extra or missing port fails
        // the test here and not later in a less obvious place.
        if (listed.size() != 1) return false;
        bool connected = false;
        // The lambda captures nothing on purpose. Its closure is gone after this statement, while
        // the parameters live on in the coroutine's frame until the connect finishes.
        auto c = [](DeviceTransports &t, XDeviceInfo d, bool *out) -> QCoro::Task<void> {
            *out = co_await t.connectByKind(d);
        }(transports, listed[0], &connected);
        vt.advanceBy(500);
        return connected && transports.isUsbMidiLinkActive();
    }
    // The cast is unchecked and holds only because the constructor creates the device as a QT-40.
    virtual_devices::VirtualQt40 &device() { return static_cast<virtual_devices::VirtualQt40 &>(client.device()); }

    // Members are built in this order, whatever the constructor's list says. The USB link takes
    // the addresses of the client and the BLE link, the transports those of both links, and the
    // protocol link that of the queue, so each must come after what it points to.
    testkit::ScopedVirtualTime vt;
    QTemporaryDir dir;
    testkit::FakeBleClient bleClient;
    virtual_devices::VirtualMidiClient client;
    BleMidiLink ble{&bleClient};
    UsbMidiLink usb;
    DeviceTransports transports;
    SendQueue queue;
    ProtocolLink link;
    QList<XDeviceInfo> listed;
};

} // namespace

TEST(VirtualMidiPort, isConnectedAndReadThroughTheUsbLink) {
    // A port that answers 2 ms after the write.
    VirtualPortRig rig(2);
    ASSERT_TRUE(rig.connect());
    EXPECT_EQ(rig.listed[0].name, "QT-40");

    rig.device().selectPreset(200);
    Outcome state;
    auto r = collect(rig.link.sendAndWaitReply("getDeviceState", 21, 0), &state);
    rig.vt.advanceBy(1);
    EXPECT_FALSE(state.done()); // the port answers a little later than the write
    rig.vt.advanceBy(10);
    ASSERT_TRUE(state.value);
    // Preset 200 is returned in seven-bit parts: 48 in hex is 72, and 01 counts 128, which
    // together make 200.
    EXPECT_EQ(state.value->value("data").toByteArray(), hex("00 48 01 00"));

    rig.link.sendControlChangeOnChannel(84, 1, 10, 15);
    rig.link.sendControlChangeOnChannel(85, 2, 10, 15);
    // The queue paces the two control changes, so the clock must move before the second one can
    // reach the device.
    rig.vt.advanceBy(100);
    EXPECT_EQ(rig.device().presetNumber, 5);
}

TEST(VirtualMidiPort, answersInTheEventLoopsNextTurnWithoutAFixedDelay) {
    VirtualPortRig rig(0);
    ASSERT_TRUE(rig.connect());
    rig.device().selectPreset(200);
    Outcome state;
    auto r = collect(rig.link.sendAndWaitReply("getDeviceState", 21, 0), &state);
    EXPECT_FALSE(state.done()); // never inside the write
    // Advancing by zero runs what is already due without moving the time. The answer is delivered
    // there, after the request has returned to its caller.
    rig.vt.advanceBy(0);
    ASSERT_TRUE(state.value);
    EXPECT_EQ(state.value->value("data").toByteArray(), hex("00 48 01 00"));
}

// Message length depends on the status byte: BF takes two data bytes and C0 only one, while F0
// runs up to F7. An empty run gives an empty list, not one empty message.
TEST(VirtualMidiPort, splitsAByteRunIntoWholeMessages) {
    struct Case {
        const char *bytes;
        QList<QByteArray> messages;
    };
    const QList<Case> cases{
        {"bf 54 02", {hex("bf 54 02")}},
        {"bf 54 02 bf 55 01", {hex("bf 54 02"), hex("bf 55 01")}},
        {"f0 00 21 7a 70 14 00 f7 c0 05", {hex("f0 00 21 7a 70 14 00 f7"), hex("c0 05")}},
        {"f0 00 21 7a", {hex("f0 00 21 7a")}}, // unterminated: handed on as it is
        {"", {}},
    };
    for (const auto &c : cases) EXPECT_EQ(virtual_devices::VirtualMidiClient::splitMessages(hex(c.bytes)), c.messages) << c.bytes;
}

TEST(VirtualDeviceOption, isReadInBothForms) {
    EXPECT_EQ(virtual_devices::virtualDeviceOption({"zyvo-audio", "--virtual-device=ZVK-5A"}), "ZVK-5A");
    EXPECT_EQ(virtual_devices::virtualDeviceOption({"zyvo-audio", "--virtual-device", "ZRB-7K"}), "ZRB-7K");
    // The option stands last with no value after it, which gives no device, the same as leaving it
    // out.
    EXPECT_FALSE(virtual_devices::virtualDeviceOption({"zyvo-audio", "--virtual-device"}));
    EXPECT_FALSE(virtual_devices::virtualDeviceOption({"zyvo-audio"}));
}
