// The first family's connection watch: the offer to move the link to USB when a USB device turns up.
#include "app/controls/dialog_layer.h"
#include "app/control/qt40/qt40_connection_watch.h"
#include "app/home/usb_switch_prompt.h"
#include "app/links/connection_manager.h"
#include "tests/support/dialog_host.h"
#include "tests/support/fake_link_stack.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

using namespace zyvo;
using namespace zyvo::links;
using control::Qt40ConnectionWatch;

namespace {

// Plugs a fake USB MIDI port into a fake link stack and counts how often the connection watch
// calls its offer callback. plugUsb() changes the port list and has the connection manager
// refresh; the watch then gets the difference and offers when a USB device is new and the link
// runs over something else. The link's current device therefore has to be set before the port is
// plugged in. The last test puts the real prompt in the callback's place.
struct WatchFixture : testkit::FakeLinkStack {
    testkit::ScopedVirtualTime vt;
    int offers = 0;

    static XDeviceInfo device(const QString &name, XDeviceType type) {
        XDeviceInfo d;
        d.type = type;
        d.name = name;
        d.id = name;
        return d;
    }
    void plugUsb(const QString &id) {
        midiClient.addPort(id, QStringLiteral("ZYVO QT-40 MIDI 1"))->connected = true;
        cm.refreshConnectedDevices();
    }
};

} // namespace

TEST(Qt40ConnectionWatch, aUsbDeviceThatTurnsUpWhileLinkedOverBluetoothIsOfferedOnce) {
    struct Case {
        const char *name;
        std::optional<XDeviceType> linkedOver; // none: no link device
        int offers;
    };
    const Case cases[] = {
        {"linked over BLE-MIDI", XDeviceType::bleMidi, 1},
        {"linked over an outer MIDI port", XDeviceType::outerMidi, 1},
        {"already on USB", XDeviceType::usbMidi, 0},
        {"no device linked", std::nullopt, 0},
    };
    for (const auto &c : cases) {
        WatchFixture f;
        Qt40ConnectionWatch watch(&f.cm, [&f] { ++f.offers; });
        ASSERT_TRUE(watch.isWatching());
        if (c.linkedOver) {
            // An outer MIDI port is set on the ble link as well, so one branch covers both kinds
            // that lead to an offer.
            if (*c.linkedOver == XDeviceType::usbMidi) f.usb.currentDevice = WatchFixture::device("u0", *c.linkedOver);
            else f.ble.currentDevice = WatchFixture::device("b0", *c.linkedOver);
        }
        f.plugUsb(QStringLiteral("p1"));
        EXPECT_EQ(f.offers, c.offers) << c.name;
        f.cm.refreshConnectedDevices(); // the same list again: no change, no offer
        EXPECT_EQ(f.offers, c.offers) << c.name;
    }
}

TEST(Qt40ConnectionWatch, aGoneWatchAndAMissingManagerOfferNothing) {
    WatchFixture f;
    f.ble.currentDevice = WatchFixture::device("b0", XDeviceType::bleMidi);
    {
        // The scope ends the watch before the port turns up, so an offer after it could only come
        // from a listener left on the manager.
        Qt40ConnectionWatch watch(&f.cm, [&f] { ++f.offers; });
    }
    f.plugUsb(QStringLiteral("p1"));
    EXPECT_EQ(f.offers, 0) << "the watch took its listener with it";
    Qt40ConnectionWatch unwatched(nullptr, [&f] { ++f.offers; });
    EXPECT_FALSE(unwatched.isWatching());
    // With no manager to report, the difference is handed over directly; it contains a USB device,
    // yet no offer follows.
    EXPECT_TRUE(unwatched.onDeviceListDiff(DeviceListDiff{{WatchFixture::device("x", XDeviceType::usbMidi)}, {}, {}}));
    EXPECT_EQ(f.offers, 0);
}

TEST(Qt40ConnectionWatch, theOfferIsTheUsbSwitchPromptUnderItsTag) {
    WatchFixture f;
    testkit::DialogHostWindow host;
    f.ble.currentDevice = WatchFixture::device("b0", XDeviceType::bleMidi);
    Qt40ConnectionWatch watch(&f.cm, [] { home::showUsbSwitchPrompt(true); });
    f.plugUsb(QStringLiteral("p1"));
    QApplication::processEvents();
    const QString tag = QString::fromLatin1(home::UsbSwitchPrompt::kTag);
    EXPECT_TRUE(controls::DialogLayer::instance().isOpen({}, tag));
    const auto contents = controls::DialogLayer::instance().openContents(controls::DialogKind::Custom);
    ASSERT_EQ(contents.size(), 1);
    auto *view = qobject_cast<home::UsbSwitchPromptView *>(contents[0]);
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->prompt().flag);
    // A new id makes this a second difference in the list, so the single prompt is not just the
    // result of an unchanged list.
    f.plugUsb(QStringLiteral("p2"));
    EXPECT_EQ(controls::DialogLayer::instance().openContents(controls::DialogKind::Custom).size(), 1) << "one prompt at a time";
}
