// The third family's root page against the virtual ZVK-5A: it owns its controller (created on the first read,
// started, disposed with the page), its app state and the variant rule; and the family router it hosts.
#include "app/catalog/family_providers.h"
#include "app/controls/network_needed_page.h"
#include "app/controls/titled_page.h"
#include "app/families/vantor_stomp/theme/stomp_theme.h"
#include "app/catalog/stomp_catalogue_state.h"
#include "app/control/controller_teardown.h"
#include "app/control/family_app_objects.h"
#include "app/control/product_descriptors.h"
#include "app/control/stomp/stomp_controller.h"
#include "app/families/vantor_stomp/routes/stomp_route_host.h"
#include "app/families/vantor_stomp/stomp_root.h"
#include "app/frame/route_helpers.h"
#include "app/home/app_shell_model.h"
#include "app/links/connection_manager.h"
#include "app/links/protocol_link.h"
#include "app/links/send_queue.h"
#include "tests/support/connection_manager_seam.h"
#include "tests/support/await_task.h"
#include "tests/support/fake_transport.h"
#include "tests/support/log_capture.h"
#include "tests/support/screenshot.h"
#include "virtual_devices/virtual_stomp_devices.h"
#include "tests/support/virtual_device_link.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace zyvo;
using families::vantor_stomp::StompRootConfig;
using families::vantor_stomp::StompRootPage;
using families::vantor_stomp::StompRouteHost;
using virtual_devices::VirtualRequest;

namespace {

// The device manager state over the test's own link.
struct ManagerOver {
    // Must stay declared before the manager, which is given its address: members are built in this
    // order and destroyed in the reverse one, so the manager goes first.
    links::LinkManager linkManager;
    links::ConnectionManager manager;
    explicit ManagerOver(links::ProtocolLink &link)
        : linkManager(&link, &links::DeviceTransports::shared()), manager(&linkManager, &links::ProductRegistry::shared()) {}
};

// A virtual ZVK-5A on a link, a device manager and a hub of the test's own.
struct StompRig : testkit::VirtualDeviceLink<virtual_devices::VirtualVk5a> {
    // Built in the constructor body from the link of the base class. As a member it is destroyed
    // before that base, so the managers do not outlive the link they point to.
    std::unique_ptr<ManagerOver> m;
    links::DeviceEventDispatcher hub;
    StompRig() {
        m = std::make_unique<ManagerOver>(link);
        catalog::setStompProductKind(catalog::StompProductKind::ZVK5A);
    }
    // The product kind is shared by the whole process. Setting it at both ends keeps a test that
    // finishes as a ZVK-5M from changing what the next one starts with.
    ~StompRig() { catalog::setStompProductKind(catalog::StompProductKind::ZVK5A); }
    // Points the page at this rig's link, hub and manager. The page keeps using them until it
    // closes, so a test has to declare the rig before the page. Without an argument the page
    // builder stays empty.
    StompRootConfig config(std::function<QWidget *()> pages = {}) {
        StompRootConfig c;
        c.controller.link = &link;
        c.controller.hub = &hub;
        links::ConnectionManager *manager = &m->manager;
        // Captures the plain manager pointer rather than the rig itself, so the function stays
        // usable in a copied configuration as long as the rig lives.
        c.controller.manager = [manager] { return manager; };
        c.pageBuilder = std::move(pages);
        return c;
    }
    void setFirmware(int a, int b, int c) { device.setFirmware(a, b, c); }
    // The connect router's init step, as the router runs it on the listener it was given.
    std::optional<bool> runRouterInit() {
        // Stays empty if the init step does not finish within the time allowed, which is different
        // from false, an init that finished and failed. The page must have registered its listener
        // first, because the coroutine calls it without a check; the tests advance the clock by 1
        // ms for that.
        std::optional<bool> out;
        auto wrap = [](links::ConnectionListener *l, std::optional<bool> *o) -> QCoro::Task<void> {
            auto init = l->zyvoInit();
            *o = co_await init;
        };
        auto t = wrap(m->manager.listener(), &out);
        // Moves the virtual clock on in steps of 50 ms so that device replies and timers can take
        // turns. The limit is 400000 / 50 = 8000 steps, none of which waits in real time, and the
        // loop ends as soon as the coroutine has written its answer.
        for (int spent = 0; spent < 400000 && !out; spent += 50) vt.advanceBy(50);
        return out;
    }
};

// The searched value has a type of its own, so a hub member kept as a plain pointer can be looked
// up with a cast address.
template <typename V, typename P>
bool contains(const V &v, P p) {
    return std::find(v.begin(), v.end(), p) != v.end();
}

// Asks for visibility relative to the root, so a label counts even when the root itself has not
// been shown, while one on a hidden inner page does not.
bool showsText(QWidget *root, const QString &text) {
    for (auto *label : root->findChildren<QLabel *>())
        if (label->isVisibleTo(root) && label->text().contains(text)) return true;
    return false;
}

} // namespace

TEST(StompRootPage, ownsItsControllerFromTheFirstReadJoinsTheHubAfterOneSecondAndLeavesEverythingOnClose) {
    StompRig rig;
    // The lowest version that is accepted, so this test and the next one, with 2.0.0, sit on the
    // two sides of the limit.
    rig.setFirmware(2, 0, 1);
    // Chosen on the device before the page exists, so finding 7 in the controller's selection
    // later shows that the number was really read from the device.
    rig.device.selectPreset(7);
    auto root = std::make_unique<StompRootPage>(rig.config([] { return new QLabel(QStringLiteral("ZVK-5A pages")); }));
    root->resize(800, 600);
    root->show();
    auto *registry = root->registry();
    auto *controller = registry->findCreated<control::StompController>();
    auto *appState = registry->findCreated<catalog::StompCatalogueState>();
    ASSERT_TRUE(controller) << "the view's build reads the controller";
    ASSERT_TRUE(appState);
    EXPECT_EQ(appState->context, registry);
    EXPECT_EQ(controller->appState(), appState);
    EXPECT_EQ(control::tryGetStompDeviceModel(), &controller->commands());
    EXPECT_TRUE(showsText(root.get(), control::vk5aDescriptor().definition->name));

    // The router takes the controller after the next frame; the hub after one second.
    rig.vt.advanceBy(1);
    ASSERT_NE(rig.m->manager.listener(), nullptr);
    EXPECT_TRUE(rig.log.contains("setlistener "));
    EXPECT_TRUE(rig.hub.otherMembers().empty());
    // 1 + 998 = 999 ms have passed, one short of the second, so the hub must still be empty. The
    // next millisecond completes it.
    rig.vt.advanceBy(998);
    EXPECT_TRUE(rig.hub.otherMembers().empty());
    rig.vt.advanceBy(1);
    EXPECT_TRUE(contains(rig.hub.otherMembers(), static_cast<void *>(controller)));
    EXPECT_EQ(rig.hub.eventListeners().size(), 1u);

    // The router's init step is the controller's read of the device.
    EXPECT_EQ(rig.runRouterInit(), std::optional<bool>(true));
    EXPECT_FALSE(rig.device.requestsOf(VirtualRequest::Kind::packagedRead, 12).isEmpty());
    ASSERT_TRUE(controller->selection());
    EXPECT_EQ(int(controller->selection()->presetNumber.value()), 7);
    // Showing the pages depends on virtual timers as well as on ordinary Qt events, so every round
    // serves both. It gives up after 200 * 50 = 10000 ms of virtual time.
    for (int i = 0; i < 200 && !root->pagesShown(); ++i) {
        rig.vt.advanceBy(50);
        QApplication::processEvents();
    }
    EXPECT_TRUE(root->pagesShown());
    EXPECT_TRUE(showsText(root.get(), "ZVK-5A pages"));
    testkit::saveScreenshot(root.get(), "families_stomp_root_pages");

    int changes = 0;
    QObject::connect(controller, &control::FamilyController::changed, [&] { ++changes; });
    // From here on the recorded requests can only come from the preset selection or from something
    // that survived the close.
    rig.device.clearRequests();
    controller->commands().selectStatePreset(3); // a debounced read pending at the close
    // Without a timer pending at this point, the silence checked after the close would prove
    // nothing.
    ASSERT_TRUE(controller->selectTimerPending());
    // Selecting the preset may already have notified, so the count starts again and covers only
    // the close and what follows.
    changes = 0;
    // The one step under test: destroying the page must take the controller out of the hub, remove
    // the router's listener, clear the global device model and stop the pending timer.
    root.reset();
    EXPECT_TRUE(rig.hub.otherMembers().empty());
    EXPECT_TRUE(rig.hub.eventListeners().empty());
    EXPECT_EQ(rig.m->manager.listener(), nullptr);
    EXPECT_TRUE(rig.log.contains("removelistener "));
    EXPECT_EQ(control::tryGetStompDeviceModel(), nullptr);
    // Gives the debounced read time to fire if it were still armed. Neither the selection nor the
    // preset content may then be requested, and no notification may arrive.
    rig.vt.advanceBy(3000);
    EXPECT_TRUE(rig.device.requestsOf(VirtualRequest::Kind::packagedRead, 12).isEmpty());
    EXPECT_TRUE(rig.device.requestsOf(VirtualRequest::Kind::packagedRead, 11).isEmpty());
    EXPECT_EQ(changes, 0);
}

TEST(StompRootPage, firmwareBelowTwoZeroOneKeepsTheStartScreenWithItsMessageAndEmptiesTheDeviceList) {
    StompRig rig;
    rig.setFirmware(2, 0, 0);
    // Puts one device into the list, otherwise finding the list empty later would say nothing
    // about the refusal.
    links::ConnectionManagerSeam::arrangeDevices(rig.m->manager, {links::XDeviceInfo{}});
    auto root = std::make_unique<StompRootPage>(rig.config([] { return new QLabel(QStringLiteral("pages")); }));
    root->resize(800, 600);
    root->show();
    rig.vt.advanceBy(1);
    // The init step still succeeds, since reading the device works with the old firmware. The
    // refusal comes from the page's own check and shows only on the splash.
    EXPECT_EQ(rig.runRouterInit(), std::optional<bool>(true));
    // Runs the full 60 * 50 = 3000 ms with no early exit, because the test has to show that the
    // pages stay away.
    for (int i = 0; i < 60; ++i) {
        rig.vt.advanceBy(50);
        QApplication::processEvents();
    }
    EXPECT_FALSE(root->pagesShown());
    EXPECT_TRUE(root->splashMessage().contains("v2.0.1")) << root->splashMessage().toStdString();
    EXPECT_TRUE(rig.m->manager.usbDevices().isEmpty());
    EXPECT_TRUE(rig.log.contains("checkFamilyReady: firmware v2.0.0 refused, v2.0.1 or later needed"));
    // Not a dead end: the splash is dark like the family's pages and its home control leads to the device list.
    const QImage shot = root->grab().toImage();
    // Samples one pixel near the left edge at half height, away from the message. Grey runs from 0
    // for black to 255 for white.
    EXPECT_LT(qGray(shot.pixel(5, shot.height() / 2)), 40) << "a dark splash";
    ASSERT_TRUE(root->checkFailed());
    QWidget *leave = root->leaveControl();
    ASSERT_NE(leave, nullptr);
    EXPECT_TRUE(leave->isVisible());
    testkit::saveScreenshot(root.get(), "families_stomp_root_old_firmware");
    // There the linked devices are read again, so the device is listed under Nearby Devices once more.
    QSignalSpy relisted(&rig.m->manager, &links::ConnectionManager::devicesChanged);
    // Puts the shell on the product page first, so that the device list can only be showing
    // because of the click.
    home::appShellModel().showProductPage();
    QTest::mouseClick(leave, Qt::LeftButton);
    EXPECT_EQ(home::appShellModel().visiblePage(), home::AppShellModel::kDeviceListPage);
    // The list is read again after the click has returned, not during it, so the clock has to move
    // before the signal can be counted.
    rig.vt.advanceBy(1);
    EXPECT_EQ(relisted.count(), 1) << "the list is read again on leaving";
    // Escape on the splash goes the same way.
    home::appShellModel().showProductPage();
    QTest::keyClick(root.get(), Qt::Key_Escape);
    EXPECT_EQ(home::appShellModel().visiblePage(), home::AppShellModel::kDeviceListPage);
    rig.vt.advanceBy(1);
    EXPECT_EQ(relisted.count(), 2);
    // The shell model is shared between tests, so it is put back on the product page.
    home::appShellModel().showProductPage();
}

TEST(StompRootPage, aPageClosedBeforeTheSecondNeverJoinsTheHub) {
    StompRig rig;
    auto root = std::make_unique<StompRootPage>(rig.config());
    rig.vt.advanceBy(500);
    root.reset();
    // 500 + 2000 = 2500 ms takes the clock well past the moment when the page would have joined
    // the hub. A join timer left running would have fired by now.
    rig.vt.advanceBy(2000);
    EXPECT_TRUE(rig.hub.otherMembers().empty());
    EXPECT_TRUE(rig.hub.eventListeners().empty());
    EXPECT_EQ(rig.m->manager.listener(), nullptr);
}

TEST(StompRootPage, closingEndsTheDeviceManagersWaitingRequestAtOnce) {
    StompRig rig;
    auto root = std::make_unique<StompRootPage>(rig.config());
    auto *controller = root->registry()->findCreated<control::StompController>();
    ASSERT_TRUE(controller);
    // The answer is due after 5000 ms while the test lets only about 100 ms pass, so a result that
    // arrives at the close cannot have come from the device.
    rig.device.replyDelayMs = 5000; // the device holds its answer back
    std::optional<bool> read;
    // Turns the result of the read into a bool, false meaning that it failed. The coroutine
    // resumes while the controller is being closed, so after the await it touches only the output
    // pointer and no longer the controller.
    auto wait = [](control::StompController *c, std::optional<bool> *out) -> QCoro::Task<void> {
        auto reading = c->commands().fetchSystemSettings();
        *out = bool(co_await reading);
    };
    auto w = wait(controller, &read);
    rig.vt.advanceBy(100);
    // The request has to be still waiting here, or the close would have nothing to end.
    ASSERT_FALSE(read);
    root.reset();
    rig.vt.advanceBy(1);
    EXPECT_EQ(read, std::optional<bool>(false)) << "failed at the close, not after the reply time-out";
    // The waiting request must also leave the send queue, where it would otherwise go on holding a
    // place for a page that is gone.
    EXPECT_TRUE(rig.queue.items().isEmpty());
}

TEST(StompRootPage, theVariantRuleRefreshesTheRegisteredControllerOnlyWhenTheVariantChanges) {
    StompRig rig;
    // No third-family controller registered: the variant still follows, nothing else happens.
    EXPECT_FALSE(families::vantor_stomp::applyStompVariant(catalog::StompProductKind::ZVK5A));
    auto root = std::make_unique<StompRootPage>(rig.config());
    auto *controller = root->registry()->findCreated<control::StompController>();
    ASSERT_TRUE(controller);
    int notified = 0;
    QObject::connect(controller, &control::FamilyController::changed, [&] { ++notified; });

    struct Case {
        catalog::StompProductKind configured;
        bool changes;
        // A running total, not a count for the row. The rows build on each other, since each
        // starts from the variant the previous one left: 0, 1, 1, 2. Reordering them changes the
        // expected numbers.
        int notifiedAfter;
    };
    const Case cases[] = {
        {catalog::StompProductKind::ZVK5A, false, 0}, // the current variant again
        {catalog::StompProductKind::ZVK5M, true, 1},
        {catalog::StompProductKind::ZVK5M, false, 1},
        {catalog::StompProductKind::ZVK5A, true, 2},
    };
    for (const auto &c : cases) {
        root->setVariant(c.configured);
        EXPECT_EQ(catalog::stompProductKind(), c.configured);
        EXPECT_EQ(notified, c.notifiedAfter) << int(c.configured);
    }
    EXPECT_EQ(root->variant(), catalog::StompProductKind::ZVK5A);
    root.reset();
    // True although no controller is left, so the return value tells whether the variant changed
    // and not whether anyone was refreshed. The first call of the test gave false because the
    // variant was already the ZVK-5A.
    EXPECT_TRUE(families::vantor_stomp::applyStompVariant(catalog::StompProductKind::ZVK5M));
}

TEST(StompRootPage, aZvk5mPageFillsItsTablesForItsOwnModelAndIsTitledWithItsName) {
    StompRig rig;
    StompRootConfig config = rig.config();
    // The rig has just set the process to the ZVK-5A, so this also shows that the page's own
    // variant wins over the one it finds.
    config.variant = catalog::StompProductKind::ZVK5M;
    auto root = std::make_unique<StompRootPage>(config);
    EXPECT_EQ(catalog::stompProductKind(), catalog::StompProductKind::ZVK5M);
    auto *state = root->registry()->findCreated<catalog::StompCatalogueState>();
    ASSERT_TRUE(state);
    const auto *efx = state->setFor(catalog::EffectBlockType::efx);
    ASSERT_TRUE(efx);
    ASSERT_FALSE(efx->models.isEmpty());
    EXPECT_EQ(efx->models.front().name, "MONO OCTAVE"); // the ZVK-5M list starts there
    // The page is not shown in this test; the text is found because visibility is judged relative
    // to the page.
    EXPECT_TRUE(showsText(root.get(), control::vk5mDescriptor().definition->name));
}

TEST(StompAppState, disposalClearsItsContextAndDropsItsListeners) {
    auto state = catalog::StompCatalogueState::create();
    // Destroyed before the state, being declared after it. By then the disposal has already
    // cleared the pointer to it.
    frame::ServiceRegistry context;
    state->context = &context;
    int changes = 0;
    QObject::connect(state.get(), &catalog::StompCatalogueState::changed, [&] { ++changes; });
    control::disposeStompAppState(*state);
    EXPECT_EQ(state->context, nullptr);
    EXPECT_TRUE(state->isDisposed());
    // Sent by hand, because a connection that survived the disposal can only be noticed when the
    // signal is emitted.
    emit state->changed();
    EXPECT_EQ(changes, 0);
}

// ---------------------------------------------------------------- the family router

TEST(StompRouteHost, opensOnTheEditTabWithItsHomePageAndTheRouteTableAsDeclared) {
    // Comes before the host so that the host is created, used and destroyed under virtual time.
    testkit::ScopedVirtualTime vt;
    StompRouteHost host;
    host.resize(800, 600);
    host.show();
    // The host makes its own router the active one, which lets later code open a route by name
    // without passing a router.
    EXPECT_EQ(frame::activeFamilyRouter(), host.router());
    EXPECT_EQ(host.currentIndex(), 0);
    ASSERT_TRUE(host.visiblePage());
    EXPECT_EQ(host.visiblePage()->objectName(), "mini_a");
    EXPECT_EQ(host.shellPage()->objectName(), "indexPage");
    EXPECT_FALSE(host.tabBarCovered());

    const auto &config = host.routerConfig();
    EXPECT_EQ(config.initialLocation, "/indexEdit");
    EXPECT_EQ(config.rootNavigatorKey, host.rootNavigatorKey());
    EXPECT_EQ(config.observerCount, 1);
    ASSERT_EQ(config.branches.size(), 5u);
    QStringList tabs;
    for (const auto &b : config.branches) tabs << b.tab.path + " " + b.tab.name;
    EXPECT_EQ(tabs, QStringList({"/indexEdit mini_a", "/indexOtg mini_b", "/indexMenu mini_c", "/indexCloud mini_d",
                                 "/indexSetting mini_e"}));
    EXPECT_EQ(config.branches[0].navigatorKey, host.editTabNavigatorKey());
    // A set drops duplicates, so the one root key and the five tab keys make 6 only if they all
    // differ. Two tabs with the same key would leave 5.
    QSet<int> keys{config.rootNavigatorKey};
    for (const auto &b : config.branches) keys.insert(b.navigatorKey);
    EXPECT_EQ(keys.size(), 6) << "every tab has a navigator of its own";

    struct Sub {
        const char *name;
        const char *location;
        // True for a page that lies above the tab bar and covers it, false for one that opens
        // inside its tab and leaves the bar in view.
        bool overTabs;
    };
    const Sub subs[] = {
        {"exportPresetPage_vk5a", "/indexEdit/exportPresetPage", true},
        {"importPresetPage_vk5a", "/indexEdit/importPresetPage", true},
        {"levelPage_vk5a", "/indexSetting/levelPage", false},
        {"displayPage_vk5a", "/indexSetting/displayPage", false},
        {"fsPage_vk5a", "/indexSetting/fsPage", false},
        {"globalEqPage_vk5a", "/indexSetting/globalEqPage", false},
        {"usbRoutingPage_vk5a", "/indexSetting/usbRoutingPage", false},
        {"ioModePage_vk5a", "/indexSetting/ioModePage", false},
        {"midiPage_vk5a", "/indexSetting/midiPage", false},
        {"paraPage_vk5a", "/indexSetting/paraPage", false},
        {"quickBlockPage_vk5a", "/indexSetting/quickBlockPage", false},
        {"otherPage_vk5a", "/indexSetting/otherPage", false},
    };
    for (const auto &s : subs) {
        EXPECT_EQ(host.router()->namedLocation(s.name), s.location) << s.name;
        // Stays false both when the route is missing and when it sits on the wrong side of the tab
        // bar, so a single check reports either case.
        bool found = false;
        for (const auto &b : config.branches)
            for (const auto &c : b.children)
                if (c.name == s.name) found = (c.overTabs == s.overTabs);
        EXPECT_TRUE(found) << s.name;
    }
    // The host has already set up its router, and a second setup is refused with an exception
    // instead of replacing the routes in use.
    EXPECT_THROW(host.initRouterConfig(), std::logic_error);
}

TEST(StompRouteHost, pagesOverTheTabsCoverTheTabBarAndSettingsPagesKeepIt) {
    testkit::ScopedVirtualTime vt;
    int themed = 0;
    // The builders are kept for the whole process. The family's own one is saved and put back,
    // because the replacement refers to variables of this test and would outlive them.
    const auto ownExport = families::vantor_stomp::stompPageBuilder("exportPresetPage_vk5a");
    families::vantor_stomp::setStompPageBuilder(
        "exportPresetPage_vk5a", [&](const families::vantor_stomp::StompPageContext &c) -> QWidget * {
            // Adds one for each build without an app state, so the expected 1 also shows that
            // opening the route built the page just once.
            themed += c.appState == nullptr ? 1 : 0; // the pages over the tabs read the theme, not the app state
            return new QLabel(QStringLiteral("export"));
        });
    StompRouteHost host;
    host.resize(800, 600);
    host.show();
    auto exporting = frame::openRoute("exportPresetPage_vk5a");
    EXPECT_TRUE(host.tabBarCovered());
    EXPECT_EQ(host.visiblePage()->objectName(), "exportPresetPage_vk5a");
    EXPECT_EQ(themed, 1);
    testkit::saveScreenshot(&host, "families_stomp_routes_export");
    EXPECT_TRUE(host.router()->pop());
    EXPECT_FALSE(host.tabBarCovered());
    families::vantor_stomp::setStompPageBuilder("exportPresetPage_vk5a", ownExport);

    host.goBranch(4);
    EXPECT_EQ(host.visiblePage()->objectName(), "mini_e");
    auto midi = frame::openRoute("midiPage_vk5a");
    EXPECT_FALSE(host.tabBarCovered());
    EXPECT_EQ(host.visiblePage()->objectName(), "midiPage_vk5a");
    auto again = frame::openRoute("midiPage_vk5a"); // already open: nothing is pushed
    EXPECT_EQ(frame::routeIndexInMatches("midiPage_vk5a", host.router()->matches()),
              int(host.router()->matches().size()) - 1);
    testkit::saveScreenshot(&host, "families_stomp_routes_midi");
    // Turns null if the page is deleted, so the comparison at the end cannot be fooled by a new
    // page that happens to get the old address.
    QPointer<QWidget> midiPage = host.visiblePage();

    // Each tab keeps its own stack: away to the empty tabs and the Cloud tab and back finds the MIDI page
    // still open. The Cloud tab is never blank: without a network it says so.
    for (int tab : {1, 2, 3}) {
        host.goBranch(tab);
        EXPECT_EQ(host.currentIndex(), tab);
        ASSERT_TRUE(host.visiblePage());
        if (tab == 3) {
            EXPECT_EQ(host.visiblePage()->objectName(), "mini_d");
            auto *cloud = qobject_cast<controls::NetworkNeededPage *>(host.visiblePage());
            ASSERT_TRUE(cloud) << "the Cloud tab has a page of its own";
            EXPECT_TRUE(cloud->showsNotice()) << "no check has found the network in a test";
            EXPECT_EQ(cloud->messageText(), "Please check your network connection.");
            testkit::saveScreenshot(&host, "families_stomp_cloud_tab_offline");
        } else {
            // The two empty tabs hold a page of no size, while the Cloud tab has to bring a real
            // one.
            EXPECT_EQ(host.visiblePage()->size(), QSize(0, 0)) << tab;
        }
    }
    host.goBranch(4);
    EXPECT_EQ(host.visiblePage()->objectName(), "midiPage_vk5a");
    EXPECT_EQ(host.visiblePage(), midiPage.data()) << "the same page, not a new one";
    host.goBranch(0);
    EXPECT_EQ(host.visiblePage()->objectName(), "mini_a");
}

TEST(StompRouteHost, theImportPageReadsIsOnlyResultFromTheExtraWithATypeCheck) {
    using families::vantor_stomp::importIsOnlyResult;
    // A missing extra, one that is not a map, a missing key and a null value all mean false. Only
    // a value that is present with the wrong type throws: the number 1 is rejected although it
    // could be converted to true.
    EXPECT_FALSE(importIsOnlyResult(QVariant()));
    EXPECT_FALSE(importIsOnlyResult(QVariant(QStringLiteral("isOnlyResult"))));
    EXPECT_FALSE(importIsOnlyResult(QVariantMap{}));
    EXPECT_FALSE(importIsOnlyResult(QVariantMap{{"isOnlyResult", QVariant()}}));
    EXPECT_FALSE(importIsOnlyResult(QVariantMap{{"isOnlyResult", false}}));
    EXPECT_TRUE(importIsOnlyResult(QVariantMap{{"isOnlyResult", true}}));
    EXPECT_THROW(importIsOnlyResult(QVariantMap{{"isOnlyResult", 1}}), std::invalid_argument);

    testkit::ScopedVirtualTime vt;
    testkit::LogCapture log;
    // Empty until the replaced builder has run, so a page that was not built cannot pass for one
    // built with false.
    std::optional<bool> seen;
    const auto ownImport = families::vantor_stomp::stompPageBuilder("importPresetPage_vk5a");
    families::vantor_stomp::setStompPageBuilder(
        "importPresetPage_vk5a", [&](const families::vantor_stomp::StompPageContext &c) -> QWidget * {
            seen = c.parameters.value("isOnlyResult").toBool();
            return new QLabel(QStringLiteral("import"));
        });
    StompRouteHost host;
    auto plain = frame::pushRouteUnlessOpen("importPresetPage_vk5a", {}, host.router());
    EXPECT_EQ(seen, std::optional<bool>(false));
    // Closed before the next push, because a route that is already open is not pushed again. The
    // builder would then not run and the value seen would be the old one.
    host.router()->pop();
    auto only = frame::pushRouteUnlessOpen("importPresetPage_vk5a", {}, host.router(), QVariantMap{{"isOnlyResult", true}});
    EXPECT_EQ(seen, std::optional<bool>(true));
    host.router()->pop();
    // A wrong value from the opener opens the page with its default instead of failing the app.
    auto wrong = frame::pushRouteUnlessOpen("importPresetPage_vk5a", {}, host.router(), QVariantMap{{"isOnlyResult", "yes"}});
    // The previous page left true here, so false shows that the builder ran again and got the
    // default. The type error is caught on the way and ends up in the log.
    EXPECT_EQ(seen, std::optional<bool>(false));
    EXPECT_TRUE(log.contains("importPresetPage_vk5a error: "));
    families::vantor_stomp::setStompPageBuilder("importPresetPage_vk5a", ownImport);
}

TEST(StompRootPage, isThePageTheThirdFamilysDescriptorsOpen) {
    testkit::ScopedVirtualTime vt;
    testkit::LogCapture log;
    for (auto *descriptor : {&control::vk5aDescriptor(), &control::vk5mDescriptor()}) {
        const auto &definition = descriptor->definition;
        ASSERT_TRUE(definition);
        ASSERT_FALSE(control::productPages(*definition).versions.empty());
        // The descriptor's function returns a bare pointer, so the test takes ownership and can
        // close the page before the next descriptor has its turn.
        std::unique_ptr<QWidget> page(control::productPages(*definition).versions.front().homePage());
        auto *root = qobject_cast<StompRootPage *>(page.get());
        ASSERT_TRUE(root);
        EXPECT_EQ(root->variant(), descriptor == &control::vk5mDescriptor() ? catalog::StompProductKind::ZVK5M
                                                                            : catalog::StompProductKind::ZVK5A);
        EXPECT_TRUE(root->registry()->has<catalog::FamilyTheme>());
        page.reset();
        // Passes the second after which a page joins the hub, so anything the closed page left
        // behind would run now and not during the next round.
        vt.advanceBy(1500);
    }
    // The loop ends with the ZVK-5M page, and there is no rig here whose destructor would set the
    // shared kind back.
    catalog::setStompProductKind(catalog::StompProductKind::ZVK5A);
}

// Every route of the family's tree has its page; a route without a builder leaves the user on a blank
// screen. The settings pages also build before any device has answered (no controller yet).
TEST(StompRouteHost, everyRouteOfTheTreeHasItsPage) {
    testkit::ScopedVirtualTime vt;
    StompRouteHost host;
    // Collects the faults instead of stopping at the first, so one run names all the routes
    // concerned.
    QStringList wrong;
    for (const auto &branch : host.routerConfig().branches) {
        for (const auto &child : branch.children) {
            const auto builder = families::vantor_stomp::stompPageBuilder(child.name);
            if (!builder) {
                wrong << child.name + " (no page)";
                continue;
            }
            // Only pages of the settings tab are built here. For the other routes it is enough
            // that a builder is registered.
            if (branch.tab.name != QLatin1String("mini_e")) continue;
            // A default context carries neither controller nor app state, as before the first
            // answer of a device, so a builder that used them unchecked would fail here.
            std::unique_ptr<QWidget> page(builder(families::vantor_stomp::StompPageContext{}));
            // A page counts as wrong if the builder returns null, or if it returns a settings
            // frame whose inner page has no body. A page of another class passes as soon as it
            // exists, since it has no frame to look into.
            if (!page) wrong << child.name + " (nothing built)";
            else if (dynamic_cast<families::vantor_stomp::StompSettingsPageFrame *>(page.get()) &&
                     !static_cast<families::vantor_stomp::StompSettingsPageFrame *>(page.get())->page()->body())
                wrong << child.name + " (empty frame)";
        }
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(", ").toStdString();
}
