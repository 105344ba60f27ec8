/*
 * Checks how the app judges its links and reacts to offered devices, using fake MIDI and BLE
 * clients and virtual time. LinkFixture joins the fake link layers to a ConnectionManager, two
 * registered products and a RecordingSelection. The LinkState tests call the query functions on
 * that state; the DeviceChangeHandler tests drive the manager and then look at the fake client's
 * calls, the connected device or the recorded selection.
 */
#include "app/frame/preferences.h"
#include "app/links/connection_manager.h"
#include "app/links/device_transports.h"
#include "app/links/link_state.h"
#include "tests/links/link_notice_recorder.h"
#include "tests/support/fake_link_stack.h"
#include "tests/support/fake_ble_client.h"
#include "tests/support/fake_midi_client.h"
#include "tests/support/virtual_timers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::links;

namespace {

// The names are patterns matched against a device's name, such as ".*QT-40.*" for "ZYVO QT-40
// Bluetooth".
ProductPtr product(const QString &name, QStringList ble, QStringList usb) {
    auto p = std::make_shared<ProductDefinition>();
    p->name = name;
    p->code = name.toLower();
    p->bleNames = ble;
    p->usbNames = usb;
    p->type = 16;
    return p;
}

class RecordingSelection : public ProductSelection {
public:
    ProductPtr current;
    QStringList calls;
    ProductPtr currentProduct() const override { return current; }
    // A null product is recorded as a call but leaves current as it was.
    void selectDeviceModel(ProductPtr p, bool) override {
        calls << "select";
        if (p) current = p;
    }
    // Records the call and keeps current, so a test still sees the product it set.
    void clearSelectedDeviceModel() override { calls << "clear"; }
    void leaveCurrentProduct() override { calls << "leave"; }
};

struct LinkFixture : testkit::TimeAndFolder, testkit::FakeLinkLayers {
    RecordingSelection selection;
    // Uses manager and registry from the base classes, which are built before any member, and
    // selection, which is declared above it.
    ConnectionManager cm{&manager, &registry, &selection};

    LinkFixture() {
        // The preferences store is global to the process. It writes to the test's own folder, and
        // the destructor uninstalls it while that folder, held by a base class, still exists.
        frame::installPreferences(std::make_unique<frame::PreferencesStore>(dir.filePath("p.ini")));
        // Only BLE names for one product and only USB names for the other, so the kind decides the match.
        registry.registerProduct(product("QT-40", {".*QT-40.*"}, {}));
        // Registered second, which is why tests fetch this product as products()[1].
        registry.registerProduct(product("ZRB-7K", {}, {".*ZRB-7K.*"}));
        bleClient.state = BleAdapterState::unknown;
    }
    ~LinkFixture() { frame::installPreferences(nullptr); }
};

XDeviceInfo device(XDeviceType type, const QString &name, const QString &id = QStringLiteral("d")) {
    XDeviceInfo d;
    d.type = type;
    d.name = name;
    d.id = id;
    return d;
}

} // namespace

TEST(LinkState, eventKindIsTheLinksNameOrTheNameTheEventCarries) {
    XDeviceSendResult named;
    named.type = QStringLiteral("USB");
    XDeviceSendResult other;
    other.type = QStringLiteral("BLUETOOTH");
    struct Case {
        const char *name;
        XDeviceSendResult event;
        bool usb, bluetooth;
    };
    // The first two rows use the link's own events, the others a type name set by hand. Both
    // predicates are checked on each row, so an event that counted as both kinds would fail.
    const std::vector<Case> cases{{"usb link", XDeviceSendResult::usb(), true, false},
                                  {"ble link", XDeviceSendResult::ble(), false, true},
                                  {"named USB", named, true, false},
                                  {"named BLUETOOTH", other, false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(eventIsUsb(c.event), c.usb);
        EXPECT_EQ(eventIsBluetooth(c.event), c.bluetooth);
    }
}

TEST(LinkState, connectionTestsReadBothConnectionsDeviceEntries) {
    struct Case {
        const char *name;
        std::optional<XDeviceType> current; // on the MIDI-port link
        bool second;                        // a device on the BLE link
        bool outer, secondInUse, any;
    };
    // A plain USB device counts as connected but not as outer MIDI, and a device on the BLE link
    // is what makes the second connection count as in use. The last row shows that the two answers
    // are independent.
    const std::vector<Case> cases{
        {"nothing", std::nullopt, false, false, false, false},
        {"usb midi", XDeviceType::usbMidi, false, false, false, true},
        {"outer midi", XDeviceType::outerMidi, false, true, false, true},
        {"ble only", std::nullopt, true, false, true, true},
        {"both", XDeviceType::outerMidi, true, true, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LinkFixture f;
        // Sets the device entries directly, so the queries are tested without running a connection
        // attempt.
        if (c.current) f.usb.currentDevice = device(*c.current, "ZYVO QT-40");
        if (c.second) f.ble.currentDevice = device(XDeviceType::bleMidi, "ZYVO QT-40");
        EXPECT_EQ(isOuterMidiConnected(f.manager), c.outer);
        EXPECT_EQ(isSecondConnectionInUse(f.manager), c.secondInUse);
        EXPECT_EQ(isAnyDeviceConnected(f.manager), c.any);
    }
}

TEST(LinkState, linkIsBusyWhileAConnectionAttemptRuns) {
    LinkFixture f;
    EXPECT_FALSE(isLinkBusy(f.manager));
    auto port = f.midiClient.addPort("p1", "ZYVO ZRB-7K MIDI");
    port->connected = false;
    // The attempt stays pending until the clock is advanced, which allows the state to be read
    // before, during and after it. Once it ends, the link is free and the device counts as
    // connected.
    auto attempt = f.usb.connectDevice(deviceFromMidiRecord(port));
    EXPECT_TRUE(isLinkBusy(f.manager)); // the port settles for 300 ms before the attempt ends
    f.vt.advanceBy(300);
    EXPECT_FALSE(isLinkBusy(f.manager));
    EXPECT_TRUE(isAnyDeviceConnected(f.manager));
}

TEST(LinkState, deviceIsSupportedByTheNamesOfItsKind) {
    LinkFixture f;
    struct Case {
        const char *name;
        XDeviceOpt device;
        bool supported;
    };
    // A USB MIDI device is tried against both name lists: "ZYVO QT-40" passes although that
    // product has no USB names. The BLE device is not given the USB names, so "ZYVO ZRB-7K" fails
    // for it.
    const std::vector<Case> cases{
        {"no device", std::nullopt, false},
        {"empty name", device(XDeviceType::bleMidi, ""), false},
        {"ble by ble names", device(XDeviceType::bleMidi, "ZYVO QT-40"), true},
        {"outer midi by ble names", device(XDeviceType::outerMidi, "ZYVO QT-40 Bluetooth"), true},
        {"usb midi by usb names, then ble names", device(XDeviceType::usbMidi, "ZYVO QT-40"), true},
        {"usb midi by usb names", device(XDeviceType::usbMidi, "ZYVO ZRB-7K MIDI"), true},
        {"ble not by usb names", device(XDeviceType::bleMidi, "ZYVO ZRB-7K"), false},
        {"unknown", device(XDeviceType::usbMidi, "Some Keyboard"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isDeviceSupported(f.registry, c.device), c.supported);
    }
    // The unsupported keyboard comes first, so the search has to skip it and stop at "a" before
    // reaching "b". Cut down to the keyboard alone, the list gives no device.
    const QList<XDeviceInfo> list{device(XDeviceType::usbMidi, "Some Keyboard", "k"),
                                  device(XDeviceType::usbMidi, "ZYVO ZRB-7K A", "a"),
                                  device(XDeviceType::usbMidi, "ZYVO ZRB-7K B", "b")};
    const auto first = firstSupportedDevice(f.registry, list);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->id, "a");
    EXPECT_FALSE(firstSupportedDevice(f.registry, list.mid(0, 1)));
}

TEST(DeviceChangeHandler, usbEventConnectsOnlyTheFirstSupportedDevice) {
    LinkFixture f;
    f.selection.current = f.registry.products()[1]; // the user opened the ZRB-7K pages
    auto other = f.midiClient.addPort("k", "Some Keyboard");
    auto a = f.midiClient.addPort("a", "ZYVO ZRB-7K A");
    auto b = f.midiClient.addPort("b", "ZYVO ZRB-7K B");
    auto offer = XDeviceSendResult::usb();
    // Puts the unsupported port ahead of two supported ones, so connecting simply the first entry,
    // or every supported one, would fail the checks below.
    offer.devices = QList<XDeviceInfo>{deviceFromMidiRecord(other), deviceFromMidiRecord(a), deviceFromMidiRecord(b)};
    f.cm.onDeviceCanConnected(offer);
    // Leaves ample time for both the delayed decision on the offer and the 300 ms a port takes to
    // settle.
    f.vt.advanceBy(2000);
    EXPECT_TRUE(f.midiClient.calls.contains("connect:a"));
    EXPECT_FALSE(f.midiClient.calls.contains("connect:b"));
    EXPECT_FALSE(f.midiClient.calls.contains("connect:k"));
    ASSERT_TRUE(f.usb.currentDevice);
    EXPECT_EQ(f.usb.currentDevice->id, "a");
}

TEST(DeviceChangeHandler, usbEventIsIgnoredWhileTheLinkIsBusyOrADeviceIsConnected) {
    LinkFixture f;
    f.selection.current = f.registry.products()[1];
    auto a = f.midiClient.addPort("a", "ZYVO ZRB-7K A");
    auto b = f.midiClient.addPort("b", "ZYVO ZRB-7K B");
    a->connected = false;
    auto attempt = f.usb.connectDevice(deviceFromMidiRecord(a)); // busy for 300 ms
    auto offer = XDeviceSendResult::usb();
    // Port b alone is offered, and it is a supported device. What keeps it from being connected is
    // therefore the state of the link, not its name or its place in the list.
    offer.devices = QList<XDeviceInfo>{deviceFromMidiRecord(b)};
    f.cm.onDeviceCanConnected(offer); // decided 300 ms later: a is then connected
    f.vt.advanceBy(2000);
    EXPECT_FALSE(f.midiClient.calls.contains("connect:b"));
    ASSERT_TRUE(f.usb.currentDevice);
    EXPECT_EQ(f.usb.currentDevice->id, "a");
}

TEST(DeviceChangeHandler, leavingTheDeviceModelClosesItAndShowsTheDeviceList) {
    LinkFixture f;
    int shown = 0;
    test::NoticeCallbacks ui;
    ui.showDeviceListPage = [&] { ++shown; };
    // Has to come before leaveDeviceModel(), because a signal is not repeated for a follower that
    // connects later.
    test::followNotices(f.cm, ui);
    f.cm.leaveDeviceModel();
    // The exact list shows that the selection is cleared once and that leaveCurrentProduct() is
    // not called on this path.
    EXPECT_EQ(f.selection.calls, QStringList{"clear"});
    EXPECT_EQ(shown, 1);
}
