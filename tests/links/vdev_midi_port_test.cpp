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
using links::test::collect;
using links::test::hex;
using links::test::Outcome;

TEST(VirtualMidiPort, isConnectedAndReadThroughTheUsbLink) {
    testkit::ScopedVirtualTime vt;
    QTemporaryDir dir;
    frame::installPreferences(std::make_unique<frame::PreferencesStore>(dir.filePath("prefs.ini")));
    testkit::FakeBleClient bleClient;
    bleClient.state = BleAdapterState::unknown;
    virtual_devices::VirtualMidiClient client(virtual_devices::makeVirtualDevice("QT-40"));
    BleMidiLink ble{&bleClient};
    UsbMidiLink usb{&client, &ble};
    DeviceTransports transports{&ble, &usb};
    SendQueue queue;
    ProtocolLink link{&queue};
    LinkOptions o = startupLinkOptions();
    o.midiId = kDefaultIdentifier;
    o.primaryNamePatterns = QStringList{".*QT-40.*"};
    attachOptions(link, transports, o);

    const auto listed = usb.getDevices(1);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].name, "QT-40");

    bool connected = false;
    auto c = [](DeviceTransports &t, XDeviceInfo d, bool *out) -> QCoro::Task<void> {
        *out = co_await t.connectByKind(d);
    }(transports, listed[0], &connected);
    vt.advanceBy(500);
    ASSERT_TRUE(connected);
    ASSERT_TRUE(transports.isUsbMidiLinkActive());

    auto &device = static_cast<virtual_devices::VirtualQt40 &>(client.device());
    device.selectPreset(200);
    Outcome state;
    auto r = collect(link.sendAndWaitReply("getDeviceState", 21, 0), &state);
    vt.advanceBy(1);
    EXPECT_FALSE(state.done()); // the port answers a little later than the write
    vt.advanceBy(10);
    ASSERT_TRUE(state.value);
    EXPECT_EQ(state.value->value("data").toByteArray(), hex("00 48 01 00"));

    link.sendControlChangeOnChannel(84, 1, 10, 15);
    link.sendControlChangeOnChannel(85, 2, 10, 15);
    vt.advanceBy(100);
    EXPECT_EQ(device.presetNumber, 5);

    frame::installPreferences(nullptr);
}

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
    EXPECT_FALSE(virtual_devices::virtualDeviceOption({"zyvo-audio", "--virtual-device"}));
    EXPECT_FALSE(virtual_devices::virtualDeviceOption({"zyvo-audio"}));
}
