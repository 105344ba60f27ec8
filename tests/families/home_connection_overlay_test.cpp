// The connection overlay on each family's home page, driven by the app's connect router: a device that never
// answers ends on the failure message (a tap there starts a new attempt), a healthy one shows its data being
// read and then the page, and a background read that fails twice turns the page to the failure again.
#include "app/catalog/stomp_catalogue_state.h"
#include "app/control/family_controller_start.h"
#include "app/control/qt40/qt40_controller.h"
#include "app/control/rb7k/rb7k_controller.h"
#include "app/control/stomp/stomp_controller.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "app/families/qt_40/qt40_family_home_page.h"
#include "app/families/rb7k/edit/rb7k_edit_home_page.h"
#include "app/families/vantor_stomp/home/stomp_home_page.h"
#include "app/frame/preferences.h"
#include "app/frame/service_registry.h"
#include "app/home/connection_overlay.h"
#include "app/links/connection_manager.h"
#include "app/links/device_transports.h"
#include "app/links/product_registry.h"
#include "app/links/protocol_link.h"
#include "app/links/send_queue.h"
#include "tests/support/connection_manager_seam.h"
#include "tests/support/stomp_state_seam.h"
#include "tests/support/fake_ble_client.h"
#include "tests/support/fake_midi_client.h"
#include "tests/support/fake_transport.h"
#include "tests/support/log_capture.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_device_link.h"
#include "tests/support/virtual_timers.h"
#include "tests/support/recording_ui_port.h"
#include "virtual_devices/virtual_qt40.h"
#include "virtual_devices/virtual_stomp_devices.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zyvo;

namespace {

links::ProductPtr product(const QString &name, const QString &pattern) {
    auto p = std::make_shared<links::ProductDefinition>();
    p->name = name;
    p->bleNames = {pattern};
    p->usbNames = {pattern};
    p->midiId = links::kDefaultIdentifier;
    return p;
}

// The app's connection manager as the root view provides it. Its ports are stand-ins; the family's protocol
// link talks to the virtual device directly.
struct RootConnection {
    QTemporaryDir dir;
    testkit::FakeBleClient bleClient;
    testkit::FakeMidiClient midiClient;
    links::BleMidiLink ble{&bleClient};
    links::UsbMidiLink usb{&midiClient, &ble};
    links::DeviceTransports transports{&ble, &usb};
    links::LinkManager linkManager;
    links::ProductRegistry registry;
    links::ConnectionManager manager;

    explicit RootConnection(links::ProtocolLink &link) : linkManager(&link, &transports), manager(&linkManager, &registry) {
        frame::installPreferences(std::make_unique<frame::PreferencesStore>(dir.filePath("p.ini")));
        bleClient.state = links::BleAdapterState::unknown;
        registry.registerProduct(product("QT-40", ".*QT-40.*"));
        registry.registerProduct(product("ZVK-5A", ".*ZVK-5A.*"));
        registry.registerProduct(product("ZRB-7K", ".*ZRB-7K.*"));
        frame::appServices().provideUnowned<links::ConnectionManager>(&manager);
        frame::setRootViewMounted(true);
    }
    ~RootConnection() {
        frame::setRootViewMounted(false);
        frame::appServices().remove<links::ConnectionManager>();
        frame::installPreferences(nullptr);
    }
    // What the device list shows and the router's run for it, as a device's connect event starts it.
    void connect(const QString &portName) {
        auto port = midiClient.addPort(QStringLiteral("virtual:") + portName, portName);
        port->connected = true;
        links::XDeviceInfo d = links::deviceFromMidiRecord(port);
        d.connected = true;
        usb.currentDevice = d;
        links::ConnectionManagerSeam::arrangeDevices(manager, {d});
        manager.serialPortListInit(d);
    }
    std::function<links::ConnectionManager *()> lookup() {
        links::ConnectionManager *m = &manager;
        return [m] { return m; };
    }
};

// One family's controller and home page over a virtual device, with the router's listener in place.
template <typename Device>
struct OverlayRig : testkit::VirtualDeviceLink<Device> {
    using testkit::VirtualDeviceLink<Device>::vt;
    using testkit::VirtualDeviceLink<Device>::link;
    QTemporaryDir cache;
    RootConnection root{link};
    QWidget window;
    QWidget *page = nullptr;

    OverlayRig() {
        controls::ScreenScaler::instance().setDesignSize(controls::ScreenScaler::desktopDesignSize());
        controls::ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
        window.resize(1090, 855);
        controls::DialogLayer::instance().setHost(&window);
    }
    ~OverlayRig() {
        controls::DialogLayer::instance().clearAll();
        controls::DialogLayer::instance().setHost(nullptr);
        delete page;
    }
    void show(QWidget *p) {
        page = p;
        page->setParent(&window);
        page->setGeometry(window.rect());
        window.show();
        QApplication::processEvents();
    }
    home::ConnectionOverlay *overlay() const { return page->findChild<home::ConnectionOverlay *>(); }
    // Virtual time until the router's run ends (every read's time-outs and re-sends spent).
    void runUntilIdle(int budgetMs = 300000) {
        for (int spent = 0; spent < budgetMs; spent += 100) {
            vt.advanceBy(100);
            if (spent % 2000 == 0) QApplication::processEvents();
            if (!root.manager.busy()) break;
        }
        // A failed run still disconnects its device before it tells the screens.
        for (int spent = 0; spent < 10000; spent += 100) vt.advanceBy(100);
        QApplication::processEvents();
    }
    void expectFailureShown(const QString &message, const char *screenshot) {
        auto *o = overlay();
        ASSERT_NE(o, nullptr) << "the home page carries the overlay";
        EXPECT_TRUE(root.manager.failed());
        EXPECT_TRUE(o->isShown());
        EXPECT_FALSE(o->showsSpinner());
        EXPECT_EQ(o->message(), message);
        EXPECT_TRUE(o->centreColumn()->isVisible());
        testkit::saveScreenshot(&window, screenshot);
    }
};

const QString kQt40Failure = QStringLiteral("Failed to load the Control panel...");
const QString kFailure = QStringLiteral("Failed to load the Control panel.");

struct Qt40Rig : OverlayRig<virtual_devices::VirtualQt40> {
    testkit::RecordingUiPort ui{testkit::RecordingUiPort::KeepDialogs{}};
    control::Qt40Controller controller;
    Qt40Rig() {
        controller.attachToLink(&link);
        const QString dir = cache.path();
        controller.commands().irCacheDirectory = [dir]() -> QCoro::Task<std::optional<QString>> { co_return dir; };
        // The first family's controller answers the router's steps itself.
        root.manager.setListener(&controller);
        show(new families::qt40::Qt40FamilyHomePage(controller.commands(), controller, {}));
    }
};

struct Rb7kRig : OverlayRig<virtual_devices::VirtualRb7k> {
    control::Rb7kController controller;
    Rb7kRig() {
        controller.setLink(&link);
        const QString dir = cache.path();
        controller.commands().irCacheDirectory = [dir]() -> QCoro::Task<std::optional<QString>> { co_return dir; };
        control::Rb7kController *c = &controller;
        auto *linkage = new control::FamilyControllerLinkage(controller, [c] { return c->runInitialRead(); }, {}, nullptr,
                                                             root.lookup());
        root.manager.setListener(linkage);
        show(new families::rb7k::EditHomePage(controller.commands(), controller, families::rb7k::Rb7kHomeHooks{}));
    }
};

struct StompRig : OverlayRig<virtual_devices::VirtualVk5a> {
    std::unique_ptr<catalog::StompCatalogueState> state = catalog::StompCatalogueState::create();
    control::StompController controller;
    StompRig() {
        catalog::setStompProductKind(catalog::StompProductKind::ZVK5A);
        controller.attachToLink(&link);
        testkit::StompStateSeam::setAppState(controller, state.get());
        const QString dir = cache.path();
        controller.commands().irCacheDirectory = [dir]() -> QCoro::Task<std::optional<QString>> { co_return dir; };
        control::StompController *c = &controller;
        auto *linkage = new control::FamilyControllerLinkage(controller, [c] { return c->runInitialRead(); }, {}, nullptr,
                                                             root.lookup());
        root.manager.setListener(linkage);
        show(new families::vantor_stomp::StompHomePage({state.get(), &controller.commands()}));
    }
};

} // namespace

namespace {

// A device that never answers: every start-up read runs out of time and re-sends, the router ends failed and
// the family's home page says so.
template <typename Rig>
void silentDeviceShowsTheFailure(const QString &portName, const QString &message, const char *screenshot) {
    Rig rig;
    rig.device.answering = false;
    rig.root.connect(portName);
    rig.runUntilIdle();
    rig.expectFailureShown(message, screenshot);
    ASSERT_TRUE(rig.root.manager.failedInitDevice()) << "the failure disconnected the device";

    // The way out: a tap on the message connects that device again for a new attempt.
    rig.overlay()->tapCentre();
    QApplication::processEvents();
    EXPECT_EQ(rig.overlay()->message(), "Connecting......");
    EXPECT_TRUE(rig.overlay()->showsSpinner());
    // (The stand-in port's connect starts no router run here, so the failure shows again.)
    rig.runUntilIdle();
    EXPECT_TRUE(rig.root.manager.failed());
    EXPECT_EQ(rig.overlay()->message(), message);
}

} // namespace

TEST(HomeConnectionOverlay, aSilentDeviceEndsOnTheFailureMessageOfEachFamilysHomePage) {
    silentDeviceShowsTheFailure<Qt40Rig>(QStringLiteral("QT-40"), kQt40Failure, "home_overlay_qt40_silent");
    silentDeviceShowsTheFailure<Rb7kRig>(QStringLiteral("ZYVO ZRB-7K"), kFailure, "home_overlay_rb7k_silent");
    silentDeviceShowsTheFailure<StompRig>(QStringLiteral("ZYVO ZVK-5A"), kFailure, "home_overlay_zvk5a_silent");
}

TEST(HomeConnectionOverlay, aHealthyConnectShowsTheDataBeingReadAndThenThePage) {
    Qt40Rig rig;
    rig.device.replyDelayMs = 20;
    rig.root.connect(QStringLiteral("QT-40"));
    QApplication::processEvents();
    auto *o = rig.overlay();
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->isShown());
    EXPECT_TRUE(o->showsSpinner());
    EXPECT_EQ(o->message(), "Data initializing......");
    testkit::saveScreenshot(&rig.window, "home_overlay_qt40_initialising");

    rig.runUntilIdle();
    EXPECT_TRUE(rig.root.manager.connected());
    EXPECT_FALSE(rig.root.manager.failed());
    EXPECT_FALSE(o->isShown());
    EXPECT_FALSE(o->shade()->isVisible());
    EXPECT_EQ(rig.controller.presetNumber14(), std::optional<int>(rig.device.presetNumber));
    testkit::saveScreenshot(&rig.window, "home_overlay_qt40_ready");
}

TEST(HomeConnectionOverlay, aBackgroundReadThatFailsTwiceTurnsTheLoadedPageToTheFailure) {
    Qt40Rig rig;
    // The foreground read is answered; the IR slot lists (a background read) never are.
    rig.device.silence(87);
    // The family's start wires its controller's report to the app's connection state.
    control::startQt40ControllerLinkage(rig.controller, nullptr, rig.root.lookup());
    ASSERT_TRUE(bool(rig.controller.markDeviceLoadFailed));
    // Its own start (a second later) finds no device linked yet.
    rig.vt.advanceBy(1000);
    rig.root.connect(QStringLiteral("QT-40"));
    for (int i = 0; i < 6000 && !rig.root.manager.loadFailureReported(); ++i) rig.vt.advanceBy(100);
    QApplication::processEvents();
    EXPECT_TRUE(rig.root.manager.loadFailureReported());
    EXPECT_TRUE(rig.root.manager.connected()) << "the device stays connected";
    rig.expectFailureShown(kQt40Failure, "home_overlay_qt40_background_failure");
    // Reported once per attempt.
    int notices = 0;
    auto counting = QObject::connect(&rig.root.manager, &links::ConnectionManager::attemptChanged, [&] { ++notices; });
    rig.controller.markDeviceLoadFailed();
    EXPECT_EQ(notices, 0);
    QObject::disconnect(counting);

    // A tap on the message reads the still connected device again from the start.
    rig.device.clearFaults();
    rig.overlay()->tapCentre();
    EXPECT_FALSE(rig.root.manager.loadFailureReported());
    QApplication::processEvents();
    EXPECT_EQ(rig.overlay()->message(), "Data initializing......");
    rig.runUntilIdle();
    EXPECT_TRUE(rig.root.manager.connected());
    EXPECT_FALSE(rig.root.manager.failed());
    EXPECT_FALSE(rig.overlay()->isShown());
}
