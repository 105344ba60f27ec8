// The first and second families' app views own their controllers: created with the view, started (hub after one
// second, the connect router's listener), and disposed when the view closes — against the virtual QT-40 and ZRB-7K.
#include "app/control/family_app_objects.h"
#include "app/control/qt40/qt40_controller.h"
#include "app/control/rb7k/rb7k_controller.h"
#include "app/families/qt_40/qt40_root.h"
#include "app/families/rb7k/rb7k_home_page.h"
#include "app/controls/dialog_layer.h"
#include "app/control/link_teardown.h"
#include "app/tools/tool_dialogs.h"
#include "app/tools/tuner_page.h"
#include "app/links/connection_manager.h"
#include "app/links/protocol_link.h"
#include "app/links/send_queue.h"
#include "tests/support/fake_transport.h"
#include "tests/support/log_capture.h"
#include "tests/support/screenshot.h"
#include "app/tools/tuner_state.h"
#include "virtual_devices/virtual_qt40.h"
#include "virtual_devices/virtual_stomp_devices.h"
#include "tests/support/virtual_device_link.h"
#include "tests/support/virtual_timers.h"

#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace zyvo;
using virtual_devices::VirtualRequest;

namespace {

// Member order counts: manager is built from the address of linkManager, so linkManager has to
// come first. The link is only borrowed and must outlive this object.
struct ManagerOver {
    links::LinkManager linkManager;
    links::ConnectionManager manager;
    explicit ManagerOver(links::ProtocolLink &link)
        : linkManager(&link, &links::DeviceTransports::shared()), manager(&linkManager, &links::ProductRegistry::shared()) {}
};

// A virtual device with its link and virtual time, plus the connection manager and event hub a
// family view needs. Tests declare the rig before the view, so the view, which holds pointers into
// the rig, is destroyed first.
template <typename Device>
struct Rig : testkit::VirtualDeviceLink<Device> {
    using testkit::VirtualDeviceLink<Device>::vt;
    using testkit::VirtualDeviceLink<Device>::link;
    // Destroyed before the base class, which holds the link that both managers point to.
    std::unique_ptr<ManagerOver> m;
    links::DeviceEventDispatcher hub;
    QTemporaryDir cache;
    Rig() {
        m = std::make_unique<ManagerOver>(link);
    }
    // Hands out a lookup function, the form the controller configurations take. It captures the
    // plain address of the manager, so it may be called only while the rig lives.
    std::function<links::ConnectionManager *()> manager() {
        links::ConnectionManager *p = &m->manager;
        return [p] { return p; };
    }
    // Plays the router's part by running the listener's init to its end. An empty result means
    // that no listener was set or that init did not finish within the budget; otherwise it is what
    // init itself returned.
    std::optional<bool> runRouterInit() {
        std::optional<bool> out;
        if (!m->manager.listener()) return out;
        // The coroutine gets its pointers as parameters, which are copied into its frame, and
        // captures nothing.
        auto wrap = [](links::ConnectionListener *l, std::optional<bool> *o) -> QCoro::Task<void> {
            auto init = l->zyvoInit();
            *o = co_await init;
        };
        auto t = wrap(m->manager.listener(), &out);
        // At most 6000 steps of 100 ms. The loop is skipped if init finished without having to
        // wait, and otherwise stops in the step that fills the result.
        for (int spent = 0; spent < 600000 && !out; spent += 100) vt.advanceBy(100);
        return out;
    }
};

// The hub lists its members as untyped pointers, so callers must cast the controller to void
// pointer before searching.
template <typename V, typename P>
bool contains(const V &v, P p) {
    return std::find(v.begin(), v.end(), p) != v.end();
}

} // namespace

TEST(Qt40Root, itsControllerJoinsTheHubAndTheRouterAfterOneSecondReadsTheDeviceAndLeavesOnClose) {
    Rig<virtual_devices::VirtualQt40> rig;
    // Chosen before the view exists, so the 12 checked after init can only have come from reading
    // the device.
    rig.device.selectPreset(12);
    families::qt40::Qt40RootConfig config;
    config.controller.link = &rig.link;
    config.controller.hub = &rig.hub;
    config.controller.manager = rig.manager();
    config.pageBuilder = [] { return new QLabel(QStringLiteral("QT-40 pages")); };
    std::unique_ptr<controls::FamilyAppView> root(families::qt40::buildQt40Root(config));
    EXPECT_EQ(root->objectName(), "qt40Root");
    EXPECT_EQ(frame::savedFamilyContext(frame::FamilySlot::First), root->registry());
    auto *controller = root->registry()->findCreated<control::Qt40Controller>();
    ASSERT_TRUE(controller) << "created with the view";
    const QString dir = rig.cache.path();
    // Set before virtual time moves, so that work started later finds the temporary directory. The
    // path is captured by value.
    controller->commands().irCacheDirectory = [dir]() -> QCoro::Task<std::optional<QString>> { co_return dir; };
    EXPECT_TRUE(root->registry()->has<catalog::FamilyTheme>());

    // 999 ms and then 1 ms pin the start to exactly one second: nothing has joined just before it,
    // and both hub and router have the controller at it.
    rig.vt.advanceBy(999);
    EXPECT_TRUE(rig.hub.otherMembers().empty());
    EXPECT_EQ(rig.m->manager.listener(), nullptr);
    rig.vt.advanceBy(1);
    EXPECT_TRUE(contains(rig.hub.otherMembers(), static_cast<void *>(controller)));
    EXPECT_EQ(rig.hub.eventListeners().size(), 1u);
    // The first family's controller is the router's listener itself.
    EXPECT_EQ(rig.m->manager.listener(), static_cast<links::ConnectionListener *>(controller));
    // The inner cast comes first because a base class part may sit at another address than the
    // controller itself, which would give another hash.
    EXPECT_TRUE(rig.log.contains("setlistener " + QString::number(qHash(static_cast<const void *>(
                                                      static_cast<links::ConnectionListener *>(controller))))));

    EXPECT_EQ(rig.runRouterInit(), std::optional<bool>(true));
    EXPECT_EQ(controller->presetNumber14(), std::optional<int>(12));
    EXPECT_FALSE(rig.device.requestsOf(VirtualRequest::Kind::framed, 20).isEmpty());

    // Lets work left over from the start run out before the request log is cleared, so whatever is
    // logged later was caused after that point.
    rig.vt.advanceBy(2000);
    rig.device.clearRequests();
    root.reset();
    EXPECT_TRUE(rig.hub.otherMembers().empty());
    EXPECT_TRUE(rig.hub.eventListeners().empty());
    EXPECT_EQ(rig.m->manager.listener(), nullptr);
    EXPECT_TRUE(rig.log.contains("disposedisposedispose "));
    // The device's own preset change reaches nobody any more.
    rig.device.pressPreset(30, 5);
    // Leaves three seconds for a reaction to the press, since an empty log checked at once would
    // prove little.
    rig.vt.advanceBy(3000);
    EXPECT_TRUE(rig.device.requestsOf(VirtualRequest::Kind::packagedRead, 11).isEmpty());
    EXPECT_TRUE(rig.device.requestsOf(VirtualRequest::Kind::packagedRead, 12).isEmpty());
}

// Closing must also cancel the start that is still waiting: the view goes at 400 ms, and the clock
// then runs to 2400 ms, well past the one-second mark.
TEST(Qt40Root, aViewClosedWithinTheSecondNeverJoinsTheHubNorTheRouter) {
    Rig<virtual_devices::VirtualQt40> rig;
    families::qt40::Qt40RootConfig config;
    config.controller.link = &rig.link;
    config.controller.hub = &rig.hub;
    config.controller.manager = rig.manager();
    std::unique_ptr<controls::FamilyAppView> root(families::qt40::buildQt40Root(config));
    rig.vt.advanceBy(400);
    root.reset();
    rig.vt.advanceBy(2000);
    EXPECT_TRUE(rig.hub.otherMembers().empty());
    EXPECT_TRUE(rig.hub.eventListeners().empty());
    EXPECT_EQ(rig.m->manager.listener(), nullptr);
}

TEST(Rb7kRoot, closingTheHomePageDisposesItsControllerAndAPendingDebouncedReadNeverReachesTheDevice) {
    Rig<virtual_devices::VirtualRb7k> rig;
    rig.device.selectPreset(5);
    families::rb7k::Rb7kHomePageOptions options;
    options.controller.link = &rig.link;
    options.controller.hub = &rig.hub;
    options.controller.manager = rig.manager();
    options.startHooks.deviceModelReady = [] { return true; };
    options.pageBuilder = [] { return new QLabel(QStringLiteral("ZRB-7K pages")); };
    // The options are moved into the page and must not be used after this call.
    std::unique_ptr<controls::FamilyAppView> root(families::rb7k::buildRb7kHomePage(std::move(options)));
    auto *controller = root->registry()->findCreated<control::Rb7kController>();
    ASSERT_TRUE(controller);
    const QString dir = rig.cache.path();
    controller->commands().irCacheDirectory = [dir]() -> QCoro::Task<std::optional<QString>> { co_return dir; };

    // The router is taken at once, the hub after one second.
    ASSERT_NE(rig.m->manager.listener(), nullptr);
    // Init is run only after this second, though the listener was there before it, so the hub
    // check and the read both see a fully started controller.
    rig.vt.advanceBy(1000);
    EXPECT_TRUE(contains(rig.hub.otherMembers(), static_cast<void *>(controller)));
    EXPECT_EQ(rig.runRouterInit(), std::optional<bool>(true));
    EXPECT_EQ(controller->presetNumber(), 5);

    rig.vt.advanceBy(2000);
    rig.device.clearRequests();
    int changes = 0;
    QObject::connect(controller, &control::FamilyController::changed, [&] { ++changes; });
    controller->commands().selectPresetDebounced(9);
    // Without a timer still pending here, closing the page would have nothing to cancel and the
    // checks below would pass for no reason.
    ASSERT_TRUE(controller->commands().selectTimerPending());
    // Choosing the preset may itself report a change, so counting restarts here and covers only
    // the closing and the time after it.
    changes = 0;
    // The controller goes with the page, so its pointer must not be used from here on.
    root.reset();
    EXPECT_TRUE(rig.hub.otherMembers().empty());
    EXPECT_TRUE(rig.hub.eventListeners().empty());
    EXPECT_EQ(rig.m->manager.listener(), nullptr);
    EXPECT_TRUE(rig.log.contains("removelistener "));
    rig.vt.advanceBy(3000);
    // The log was cleared before preset 9 was chosen, so a debounced read that outlived the page
    // would show up here.
    EXPECT_TRUE(rig.device.requestsOf(VirtualRequest::Kind::packagedRead, 12).isEmpty());
    EXPECT_EQ(changes, 0);
}

TEST(Qt40Root, theDevicesTunerReportOpensTheTunerDialogWhileTheFamilyIsOpen) {
    Rig<virtual_devices::VirtualQt40> rig;
    QWidget host;
    host.resize(1000, 1000);
    host.show();
    auto &layer = controls::DialogLayer::instance();
    layer.setHost(&host);
    families::qt40::Qt40RootConfig config;
    config.controller.link = &rig.link;
    config.controller.hub = &rig.hub;
    config.controller.manager = rig.manager();
    // The delayed start is left out, yet the tuner report must still be followed: it is sent right
    // after the view is built.
    config.controller.start = false;
    config.pageBuilder = [] { return new QLabel(QStringLiteral("QT-40 pages")); };
    std::unique_ptr<controls::FamilyAppView> root(families::qt40::buildQt40Root(config));
    const QString tag = tools::tunerDialogTag();
    // Only the first payload byte differs between the two reports: 01 opens the dialog, and 00
    // further down closes it.
    rig.device.sendUnsolicited(rig.device.frame(111, 2, QByteArray::fromHex("010000")));
    rig.vt.advanceBy(50);
    QCoreApplication::processEvents();
    ASSERT_TRUE(tools::isToolDialogOpen(tag));
    const auto contents = layer.openContents(controls::DialogKind::Custom);
    // Stops the test before contents[0] is read from a list that might be empty.
    ASSERT_EQ(contents.size(), 1);
    auto *page = qobject_cast<tools::TunerPage *>(contents[0]);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->family(), frame::FamilySlot::First);
    rig.device.sendUnsolicited(rig.device.frame(111, 2, QByteArray::fromHex("000000")));
    rig.vt.advanceBy(500);
    QCoreApplication::processEvents();
    EXPECT_FALSE(tools::isToolDialogOpen(tag));
    // Closed: the family no longer listens, also once its splash time has run out.
    root.reset();
    rig.device.sendUnsolicited(rig.device.frame(111, 2, QByteArray::fromHex("010000")));
    rig.vt.advanceBy(1000);
    QCoreApplication::processEvents();
    EXPECT_FALSE(tools::isToolDialogOpen(tag));
    // The layer outlives this test while the host is a local, so it is emptied and detached before
    // the host goes out of scope.
    layer.clearAll();
    layer.setHost(nullptr);
}

// ---------------------------------------------------------------- the device's own switches

namespace {

// An open first-family view over a virtual device, with a visible host for its dialogs. The tests
// below act only as the device and then look at the dialogs and the controller.
struct OpenQt40Root {
    Rig<virtual_devices::VirtualQt40> rig;
    QWidget host;
    std::unique_ptr<controls::FamilyAppView> root;
    OpenQt40Root() {
        host.resize(1400, 1000);
        host.show();
        controls::DialogLayer::instance().setHost(&host);
        families::qt40::Qt40RootConfig config;
        config.controller.link = &rig.link;
        config.controller.hub = &rig.hub;
        config.controller.manager = rig.manager();
        config.controller.start = false;
        config.pageBuilder = [] { return new QLabel(QStringLiteral("QT-40 pages")); };
        root.reset(families::qt40::buildQt40Root(config));
    }
    ~OpenQt40Root() {
        // Dialogs are closed while the view and the host still exist; the view follows while the
        // rig it points into is alive.
        controls::DialogLayer::instance().dismiss({}, true, controls::CloseKind::All);
        root.reset();
    }
    // Dereferenced without a check, so it may be called only while the view is open; the
    // controller is created together with the view.
    control::Qt40Controller &controller() { return *root->registry()->findCreated<control::Qt40Controller>(); }
    // Timers come first and Qt events second, so events posted by a timer are handled before the
    // caller looks at the result.
    void settle(int ms) {
        rig.vt.advanceBy(ms);
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST(Qt40Root, aTunerSwitchedOnAndOffOnTheDeviceOpensAndClosesTheTunerDialogOnce) {
    OpenQt40Root r;
    const QString tag = tools::tunerDialogTag();
    // The second report arrives 200 ms after the first, when the dialog is already open, which is
    // the case that could produce a duplicate.
    for (int i = 0; i < 2; ++i) {
        r.rig.device.sendUnsolicited(r.rig.device.frame(111, 2, QByteArray::fromHex("010000")));
        r.settle(200);
    }
    EXPECT_TRUE(tools::isToolDialogOpen(tag));
    EXPECT_EQ(controls::DialogLayer::instance().openContents(controls::DialogKind::Custom).size(), 1)
        << "a second on report shows no second dialog";
    // The live reading the device sends while the tuner is on reaches the controller without a new dialog.
    r.rig.device.sendControlChange(15, 90, 1);
    r.rig.device.sendControlChange(15, 91, 7, 10);
    r.settle(50);
    // The 7 is the value just sent with 91, so the reading came from the device and not from a
    // default.
    EXPECT_EQ(tools::tunerReading(r.controller()).note, 7);
    EXPECT_EQ(controls::DialogLayer::instance().openContents(controls::DialogKind::Custom).size(), 1);
    r.rig.device.sendUnsolicited(r.rig.device.frame(111, 2, QByteArray::fromHex("000000")));
    r.settle(500);
    EXPECT_FALSE(tools::isToolDialogOpen(tag));
    EXPECT_TRUE(controls::DialogLayer::instance().openContents(controls::DialogKind::Custom).isEmpty());
}

TEST(Qt40Root, theDevicesStompSwitchOpensTheStompDialogAndClosesIt) {
    OpenQt40Root r;
    const QString tag = QStringLiteral("StompDialog");
    for (int i = 0; i < 2; ++i) {
        // A switch is sent as a pair in this order: 95 carries 16 both for on and for off, and 96
        // carries the state, 1 here and 0 further down.
        r.rig.device.sendControlChange(15, 95, 16);
        r.rig.device.sendControlChange(15, 96, 1, 10);
        r.settle(100);
    }
    ASSERT_TRUE(tools::isToolDialogOpen(tag));
    EXPECT_EQ(controls::DialogLayer::instance().openContents(controls::DialogKind::Custom).size(), 1);
    // The controller's own state has to follow as well as the dialog: true now, false after the
    // second pair.
    EXPECT_EQ(r.controller().globalSwitch(), true);
    testkit::saveScreenshot(&r.host, QStringLiteral("qt40_device_stomp_dialog"));
    r.rig.device.sendControlChange(15, 95, 16);
    r.rig.device.sendControlChange(15, 96, 0, 10);
    r.settle(500);
    EXPECT_FALSE(tools::isToolDialogOpen(tag));
    EXPECT_EQ(r.controller().globalSwitch(), false);
    EXPECT_TRUE(r.rig.device.controlChanges().isEmpty()) << "following the device sends nothing back";
}

TEST(Qt40Root, theDevicesLooperSwitchOpensTheLoopDialogOnce) {
    OpenQt40Root r;
    const QString tag = tools::loopDialogTag();
    for (int i = 0; i < 2; ++i) {
        // Built like the stomp switch but with other numbers: 88 carries 0 each time, and 89
        // carries 1 to open the dialog and 0 to close it.
        r.rig.device.sendControlChange(15, 88, 0);
        r.rig.device.sendControlChange(15, 89, 1, 10);
        r.settle(100);
    }
    // The tag stands for the dialog as a tool, while the count on the next line catches a second
    // copy opened by the repeated message.
    ASSERT_TRUE(tools::isToolDialogOpen(tag));
    EXPECT_EQ(controls::DialogLayer::instance().openContents(controls::DialogKind::Custom).size(), 1);
    testkit::saveScreenshot(&r.host, QStringLiteral("qt40_device_loop_dialog"));
    r.rig.device.sendControlChange(15, 88, 0);
    r.rig.device.sendControlChange(15, 89, 0, 10);
    // Closing is checked only after 500 virtual ms and an event pass, not straight after the
    // message.
    r.settle(500);
    EXPECT_FALSE(tools::isToolDialogOpen(tag));
}
