/*
 * These tests follow found devices from the link lists to the tiles on the home page. Pure
 * ordering and gauge rules come first, then the grid runs over a fake page model that records taps
 * and disconnects, and then the real ConnectionLinkPageModel runs over a manager with arranged
 * device lists. The last test repeats the grid and the refusal toast in each walk language. The
 * scaler, the dialog layer and the device model service are shared, so tests that change them put
 * back or clear what they set.
 */
#include "app/control/connection_link_page_model.h"
#include "app/control/device_model_service.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/toasts.h"
#include "app/home/found_device_grid.h"
#include "app/links/device_events.h"
#include "app/links/device_transports.h"
#include "app/links/protocol_link.h"
#include "app/links/send_queue.h"

#include "tests/support/connection_manager_seam.h"
#include "tests/support/language_walk.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace zyvo;
using control::FoundDevice;

namespace {

// The logo path is derived from the name: "QT-40" becomes qt40.png, and a device without a product
// has none. Every kind but usbMidi counts as Bluetooth.
FoundDevice device(const QString &name, FoundDevice::Kind kind, bool connected, bool product, std::optional<int> signal = {}) {
    FoundDevice d;
    d.kind = kind;
    d.name = name;
    d.id = "id:" + name;
    d.connected = connected;
    d.hasProduct = product;
    d.logo = product ? "assets/image/logo/effects/" + name.toLower().remove('-') + ".png" : QString();
    d.bluetooth = kind != FoundDevice::Kind::usbMidi;
    d.signal = signal;
    return d;
}

// Stands in for the links: the tests fill devices, and taps and disconnects are only recorded, so
// neither changes a device's connected state.
class FakeDevices final : public control::LinkPageModel {
public:
    QList<FoundDevice> devices;
    QList<FoundDevice> tapped, disconnected;
    bool scanning() const override { return false; }
    QCoro::Task<void> toggleScan() override { co_return; }
    QList<control::OfferedProduct> offeredProducts() const override { return {}; }
    QCoro::Task<void> switchToProduct(control::OfferedProduct) override { co_return; }
    QList<FoundDevice> foundDevices() const override { return devices; }
    QCoro::Task<void> tapFoundDevice(FoundDevice d) override {
        tapped << d;
        co_return;
    }
    QCoro::Task<void> disconnectFoundDevice(FoundDevice d) override {
        disconnected << d;
        co_return;
    }
    // The list is replaced before the signal goes out, because a listener reads it back through
    // foundDevices().
    void set(QList<FoundDevice> d) {
        devices = std::move(d);
        emit devicesChanged();
    }
};

// Sets a fixed window size for one scope. The member initialiser runs before the constructor body,
// so before holds the size from outside the scope.
struct HalfScale {
    QSizeF before = controls::ScreenScaler::instance().windowSize();
    HalfScale() {
        controls::ScreenScaler::instance().setDesignSize(controls::ScreenScaler::desktopDesignSize());
        controls::ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
    }
    ~HalfScale() { controls::ScreenScaler::instance().setWindowSize(before); }
};

QStringList names(const QList<FoundDevice> &list) {
    QStringList out;
    for (const auto &d : list) out << d.name;
    return out;
}

} // namespace

TEST(FoundDeviceGrid, ordersMatchedDevicesFirstThenBringsConnectedOnesToTheFront) {
    using K = FoundDevice::Kind;
    // The order within a group is kept, so A, B, C with B and C connected becomes B, C, A. Being
    // connected outweighs having a product: in the third case u has none and still comes before A.
    struct Case {
        QList<FoundDevice> in;
        QStringList out;
    } cases[] = {
        {{device("x", K::usbMidi, false, false), device("QT-40", K::usbMidi, false, true)}, {"QT-40", "x"}},
        {{device("A", K::bleMidi, false, true), device("B", K::bleMidi, true, true), device("C", K::usbMidi, true, true)},
         {"B", "C", "A"}},
        {{device("u", K::usbMidi, true, false), device("A", K::bleMidi, false, true)}, {"u", "A"}},
        {{}, {}},
    };
    for (const auto &c : cases) EXPECT_EQ(names(control::orderFoundDevices(c.in)), c.out);
}

TEST(FoundDeviceGrid, holdsTheSignalGaugeToThirtyToNinety) {
    // The level is the signal without its sign, held to 30 to 90: -64 gives 64, -20 is raised to
    // 30 and -100 is lowered to 90. A lower level therefore means a stronger signal.
    const std::pair<int, int> cases[] = {{-20, 30}, {-100, 90}, {-64, 64}, {0, 30}, {-30, 30}, {-90, 90}};
    for (const auto &[signal, level] : cases) EXPECT_EQ(control::signalGaugeLevel(signal), level) << signal;
    // Cells of at most 384 with 44 between them.
    EXPECT_EQ(home::FoundDeviceGrid::columnsFor(469, 384, 44), 2);
    // One full cell and its gap take 384 + 44 = 428, so 469 above makes room for a second,
    // narrower column, while 384 stays at one. A width of 0, as before the first layout, still
    // gives one column and not none.
    EXPECT_EQ(home::FoundDeviceGrid::columnsFor(384, 384, 44), 1);
    EXPECT_EQ(home::FoundDeviceGrid::columnsFor(0, 384, 44), 1);
}

TEST(FoundDeviceGrid, showsTwoVirtualDevicesOneConnectedWithItsDisconnectButton) {
    // Virtual time is declared first, so it is in force before the grid exists and outlasts it.
    // The fades then move only with advanceBy().
    testkit::ScopedVirtualTime vt;
    HalfScale scale;
    using K = FoundDevice::Kind;
    FakeDevices model;
    // The connected device is put last on purpose, so that the grid has to reorder the list.
    model.devices = {device("ZRB-7K", K::bleMidi, false, true, -100), device("mystery", K::usbMidi, false, false),
                     device("QT-40", K::usbMidi, true, true)};
    QWidget page;
    page.setObjectName("gridPage");
    // The selector limits the background to the page, as a rule without one would also apply to
    // the child tiles.
    page.setStyleSheet("#gridPage { background: #181818; }");
    page.setAttribute(Qt::WA_StyledBackground);
    auto *grid = new home::FoundDeviceGrid(&model, &page);
    page.resize(285, 320);
    grid->setGeometry(0, 10, 285, 300);
    page.show();
    QApplication::processEvents();

    const auto tiles = grid->tiles();
    ASSERT_EQ(tiles.size(), 3);
    EXPECT_EQ(grid->columns(), 2);
    // The connected QT-40 first, then the scanned ZRB-7K; the unmatched device keeps an empty cell.
    EXPECT_EQ(tiles[0]->device().name, "QT-40");
    EXPECT_TRUE(tiles[0]->showsDisconnect());
    EXPECT_EQ(tiles[0]->linkIcon(), "assets/image/icon/ic_usb.png");
    // The connected tile has its own border colour, and the one that is only found has grey.
    EXPECT_EQ(tiles[0]->borderColour(), QColor(0x74, 0xEC, 0xED));
    EXPECT_FALSE(tiles[0]->gaugeLevel());
    EXPECT_EQ(tiles[1]->device().name, "ZRB-7K");
    EXPECT_FALSE(tiles[1]->showsDisconnect());
    EXPECT_EQ(tiles[1]->linkIcon(), "assets/image/icon/bluetooth_icon.png");
    EXPECT_EQ(tiles[1]->borderColour(), QColor(0x66, 0x66, 0x66));
    // The signal of -100 is held to 90, the top of the gauge range, and that level leaves the
    // wedge empty below.
    EXPECT_EQ(tiles[1]->gaugeLevel(), 90);
    // The weakest signal draws the wedge empty: only its faint outline triangle.
    ASSERT_TRUE(tiles[1]->gaugeWedge());
    EXPECT_DOUBLE_EQ(tiles[1]->gaugeWedge()->fill, 0.0);
    EXPECT_EQ(tiles[1]->gaugeWedge()->colour, QColor(255, 255, 255, 51));
    EXPECT_FALSE(tiles[0]->gaugeWedge()) << "a connected device shows no gauge";
    // The unmatched device still counts as a tile, so the total is 3, but it has neither content
    // nor an icon.
    EXPECT_FALSE(tiles[2]->showsContent());
    EXPECT_EQ(tiles[2]->linkIcon(), "");
    EXPECT_EQ(tiles[0]->width(), tiles[0]->height());
    EXPECT_EQ(tiles[0]->disconnectRect().width(), controls::wi(44));
    testkit::saveScreenshot(&page, "home_found_device_grid");

    // A tap on the ZRB-7K connects it, the disconnect button disconnects the QT-40, the empty cell does nothing.
    QTest::mouseClick(tiles[1], Qt::LeftButton, {}, tiles[1]->rect().center());
    const QPoint button = tiles[0]->disconnectRect().center();
    // Over the button its picture fades to 80 % over 160 ms, and to 50 % while pressed.
    EXPECT_DOUBLE_EQ(tiles[0]->shownDisconnectOpacity(), 1.0);
    // The move is sent straight to the tile with no button held, so hovering does not depend on
    // where the real pointer is.
    QMouseEvent over(QEvent::MouseMove, QPointF(button), tiles[0]->mapToGlobal(QPointF(button)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(tiles[0], &over);
    // disconnectOpacity() is the target and changes at once, while shownDisconnectOpacity() is the
    // painted value that moves towards it.
    EXPECT_DOUBLE_EQ(tiles[0]->disconnectOpacity(), home::FoundDeviceTile::kHoveredOpacity);
    vt.advanceBy(80);
    // Half of the 160 ms has passed, so the value is midway between 1.0 and 0.8. The tolerance
    // allows for the steps of the animation.
    EXPECT_NEAR(tiles[0]->shownDisconnectOpacity(), 0.9, 0.02);
    vt.advanceBy(80);
    EXPECT_DOUBLE_EQ(tiles[0]->shownDisconnectOpacity(), home::FoundDeviceTile::kHoveredOpacity);
    QTest::mousePress(tiles[0], Qt::LeftButton, {}, button);
    EXPECT_DOUBLE_EQ(tiles[0]->disconnectOpacity(), home::FoundDeviceTile::kPressedOpacity);
    vt.advanceBy(80);
    // The second fade starts from the hovered value, not from full: midway between 0.8 and 0.5 is
    // 0.65.
    EXPECT_NEAR(tiles[0]->shownDisconnectOpacity(), 0.65, 0.02);
    testkit::saveScreenshot(&page, "home_found_device_disconnect_fading");
    vt.advanceBy(80);
    EXPECT_DOUBLE_EQ(tiles[0]->shownDisconnectOpacity(), home::FoundDeviceTile::kPressedOpacity);
    // The release inside the button completes the click, and this is what asks for the disconnect.
    QTest::mouseRelease(tiles[0], Qt::LeftButton, {}, button);
    QTest::mouseClick(tiles[2], Qt::LeftButton, {}, tiles[2]->rect().center());
    // Exactly one tap also shows that the click on the disconnect button did not count as a tap on
    // its tile, and that the empty cell reported nothing.
    ASSERT_EQ(model.tapped.size(), 1);
    EXPECT_EQ(model.tapped[0].name, "ZRB-7K");
    ASSERT_EQ(model.disconnected.size(), 1);
    EXPECT_EQ(model.disconnected[0].name, "QT-40");

    // The links report the QT-40 gone: the grid follows.
    model.set({device("ZRB-7K", K::bleMidi, false, true, -20)});
    // The local tiles list is from before the change, so the grid is asked again.
    ASSERT_EQ(grid->tiles().size(), 1);
    EXPECT_EQ(grid->tiles()[0]->gaugeLevel(), 30);
    ASSERT_TRUE(grid->tiles()[0]->gaugeWedge());
    // A level of 30 is the low end of the range and gives a full wedge, the opposite of the 90
    // seen earlier.
    EXPECT_DOUBLE_EQ(grid->tiles()[0]->gaugeWedge()->fill, 1.0) << "a strong signal fills the wedge";
    // Objects given to deleteLater() are not removed by processEvents() alone when no event loop
    // is running, so their deletion is forced before the picture is taken.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    testkit::saveScreenshot(&page, "home_found_device_strong_signal");
}

namespace {
// The order of the members matters: each one takes the addresses of those above it. They are built
// from top to bottom and destroyed in reverse, so no member outlives what it points to.
struct ManagerOver {
    links::SendQueue queue;
    links::ProtocolLink link{&queue};
    links::LinkManager linkManager{&link, &links::DeviceTransports::shared()};
    links::ProductRegistry registry;
    links::ConnectionManager manager{&linkManager, &registry};
};
} // namespace

TEST(FoundDeviceGrid, readsTheLinksListsAndRefusesADeviceWithoutAProductWithAToast) {
    testkit::ScopedVirtualTime vt;
    QWidget host;
    host.resize(600, 400);
    controls::DialogLayer::instance().setHost(&host);
    host.show();
    ManagerOver m;
    auto product = std::make_shared<links::ProductDefinition>();
    product->name = "QT-40";
    product->code = "ZQT-40";
    product->logo = "assets/image/logo/effects/qt40.png";
    // The patterns allow text around the name, so "QT-40 MIDI 1" matches, while "Unknown pedal"
    // matches no registered product.
    product->usbNames = {".*QT-40.*"};
    product->bleNames = {".*QT-40.*"};
    m.registry.registerProduct(product);
    control::ConnectionLinkPageModel model(m.manager, m.registry);

    links::XDeviceInfo usb;
    usb.type = links::XDeviceType::usbMidi;
    usb.name = "QT-40 MIDI 1";
    usb.id = "usb:1";
    usb.connected = true;
    links::XDeviceInfo ble;
    ble.type = links::XDeviceType::bleMidi;
    ble.name = "Unknown pedal";
    ble.id = "ble:2";
    // The signal strength travels in the Bluetooth record attached to the device. The USB device
    // has no such record and so reports no signal below.
    auto record = std::make_shared<links::BleDeviceRecord>();
    record->id = "ble:2";
    record->rssi = -71;
    ble.obj = record;
    // The lists are placed in the manager directly, so the test needs no scan and no hardware.
    links::ConnectionManagerSeam::arrangeDevices(m.manager, {usb}, {ble});

    const auto found = model.foundDevices();
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].kind, FoundDevice::Kind::usbMidi);
    EXPECT_TRUE(found[0].hasProduct);
    EXPECT_EQ(found[0].logo, product->logo);
    EXPECT_FALSE(found[0].bluetooth);
    EXPECT_FALSE(found[0].signal);
    EXPECT_EQ(found[1].kind, FoundDevice::Kind::bleMidi);
    EXPECT_FALSE(found[1].hasProduct);
    EXPECT_TRUE(found[1].bluetooth);
    EXPECT_EQ(found[1].signal, -71);

    // A connection without a matching product leads to the toast, which appears in the dialog host
    // set above.
    model.afterDeviceConnect(true, ble);
    QApplication::processEvents();
    auto *toast = controls::DialogLayer::instance().currentToast();
    ASSERT_NE(toast, nullptr);
    // The current toast may be the view itself or a widget around it, so both are tried.
    auto *view = qobject_cast<controls::ToastView *>(toast);
    if (!view) view = toast->findChild<controls::ToastView *>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->text(), "No matching product found");
    // The toast is cleared while its host still exists.
    controls::DialogLayer::instance().clearAll();

    // A matched device becomes the current product and the links take its name patterns.
    model.afterDeviceConnect(false, usb); // a disconnect: nothing happens
    // The same device with false must leave the service alone, which shows that the next call is
    // what sets the product.
    EXPECT_NE(control::deviceModelService().currentProduct(), product);
    model.afterDeviceConnect(true, usb);
    EXPECT_EQ(control::deviceModelService().currentProduct(), product);
    // The service is shared by the process, so the product is left again, and the layer lets go of
    // the host before that local widget is destroyed.
    control::deviceModelService().leaveCurrentProduct();
    controls::DialogLayer::instance().setHost(nullptr);
}

// The device list in the other languages: the grid with its tiles and the toast that refuses an unknown device
// look up only texts that the tables hold.
class DeviceListTextsInTables : public ::testing::TestWithParam<const char *> {};

// Runs once for each language, over both places where this page shows texts. Whatever lookup fails
// on the way is gathered by the walk and judged at the end.
TEST_P(DeviceListTextsInTables, theGridAndTheRefusalOfAnUnknownDeviceLookUpNoTextThatNoTableHolds) {
    // The walk starts before any widget is built, so texts looked up during construction are
    // covered too.
    testkit::LanguageWalk walk(GetParam());
    testkit::ScopedVirtualTime vt;
    {
        // The inner block ends the grid, its model and the fixed scale before the toast part
        // begins.
        HalfScale scale;
        using K = FoundDevice::Kind;
        FakeDevices model;
        model.devices = {device("ZRB-7K", K::bleMidi, false, true, -100), device("mystery", K::usbMidi, false, false),
                         device("QT-40", K::usbMidi, true, true)};
        QWidget page;
        auto *grid = new home::FoundDeviceGrid(&model, &page);
        page.resize(285, 320);
        grid->setGeometry(0, 10, 285, 300);
        page.show();
        QApplication::processEvents();
        ASSERT_EQ(grid->tiles().size(), 3);
        testkit::saveScreenshot(&page, QStringLiteral("home_found_device_grid_") + GetParam());
    }
    QWidget host;
    host.resize(600, 400);
    controls::DialogLayer::instance().setHost(&host);
    host.show();
    ManagerOver m;
    control::ConnectionLinkPageModel links(m.manager, m.registry);
    // The local model named links does not hide the namespace here: a name in front of :: is
    // looked up only among namespaces, types and templates.
    links::XDeviceInfo ble;
    ble.type = links::XDeviceType::bleMidi;
    ble.name = "Unknown pedal";
    ble.id = "ble:2";
    links.afterDeviceConnect(true, ble);
    QApplication::processEvents();
    // Without a toast its text might never have been looked up, and the check for missing keys
    // would pass without testing it.
    EXPECT_NE(controls::DialogLayer::instance().currentToast(), nullptr);
    controls::DialogLayer::instance().clearAll();
    controls::DialogLayer::instance().setHost(nullptr);
    // This is read last, after both the grid and the toast have looked up their texts.
    EXPECT_TRUE(walk.missingKeys().isEmpty()) << walk.report();
}

// The language becomes the end of the test's name. GoogleTest accepts only letters, digits and
// underscores there, and each name must be unique.
INSTANTIATE_TEST_SUITE_P(Languages, DeviceListTextsInTables, ::testing::ValuesIn(testkit::kWalkLanguages),
                         [](const auto &info) { return std::string(info.param); });
