/*
 * Checks how the main window is prepared and fitted to the design, and how the root view mounts,
 * resolves its routes, handles Escape and shows errors and link notices. The window functions use
 * a window manager, an appearance and a platform set for the whole process. WindowFixture puts
 * recording fakes there and takes them out again, so its tests compare the calls made, their order
 * and their arguments. The root view tests mount a real widget and delete it themselves, because
 * the router pointer and the mounted state are shared by the process too. Timed steps run on
 * virtual time that the tests move forward.
 */
#include "app/frame/error_zone.h"
#include "app/frame/first_frame.h"
#include "app/shell/root_view.h"
#include "app/frame/route_helpers.h"
#include "app/frame/window_control.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/toasts.h"
#include "app/links/connection_manager.h"

#include "tests/record/record_fakes.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>

#include <gtest/gtest.h>

using namespace zyvo::frame;
using namespace zyvo::shell;
using zyvo::testkit::ScopedVirtualTime;

namespace {

// Records each call in two parallel lists, where the same index gives a method and its arguments,
// and answers without suspending. A new size is remembered for later getBounds calls, but the
// three state flags stay as the test set them, even after a call such as "restore".
class FakeWindowManager final : public WindowManager {
public:
    QStringList calls;
    QList<QVariantMap> arguments;
    bool fullScreen = false, maximised = false, minimised = false;
    QSize size{1000, 800};
    int titleBar = 28;

    QCoro::Task<QVariant> call(QString method, QVariantMap args) override {
        calls << method;
        arguments << args;
        if (method == "isFullScreen") co_return fullScreen;
        if (method == "isMaximized") co_return maximised;
        if (method == "isMinimized") co_return minimised;
        if (method == "getTitleBarHeight") co_return titleBar;
        if (method == "getBounds")
            co_return QVariantMap{{"x", 0}, {"y", 0}, {"width", size.width()}, {"height", size.height()}};
        // Centring sends a position without a size. Without the check for "width" the missing
        // values would convert to 0 and the remembered size would become 0 by 0.
        if (method == "setBounds" && args.contains("width"))
            size = QSize(args.value("width").toInt(), args.value("height").toInt());
        // Methods without a prepared answer return an invalid QVariant.
        co_return QVariant();
    }
    // The area does not begin at 0,0, so a centring that forgets the display's origin gives a
    // wrong position.
    QRect displayAreaUnderPointer() override { return QRect(100, 50, 1920, 1000); }
    // Arguments of one call of a method, counted from 0. The counter goes down only on a matching
    // name, because && stops before it otherwise: with setBounds, setTitle, setBounds and nth 1,
    // the first match lowers it to 0 and the third call is returned. An empty map means there were
    // too few calls.
    QVariantMap argsOf(const QString &method, int nth = 0) const {
        for (int i = 0; i < calls.size(); ++i) {
            if (calls[i] == method && nth-- == 0) return arguments[i];
        }
        return {};
    }
};

// Keeps the names of the calls and drops their arguments.
class FakeAppearance final : public WindowAppearance {
public:
    QStringList calls;
    QCoro::Task<void> call(QString method, QVariantMap) override {
        calls << method;
        co_return;
    }
};

// Gives each test its own fakes and a window set-up that counts as not yet done. Tests choose
// their platform themselves, before the first window function is called.
struct WindowFixture : ::testing::Test {
    std::shared_ptr<FakeWindowManager> wm = std::make_shared<FakeWindowManager>();
    std::shared_ptr<FakeAppearance> appearance = std::make_shared<FakeAppearance>();
    void SetUp() override {
        setWindowManager(wm);
        setWindowAppearance(appearance);
        // The set-up runs once per process, so without this only the first test would see any
        // calls.
        resetMainWindowSetUpForTesting();
        // The desktop frame's model is the run's: one that an earlier root view started (without this
        // fake window manager) would keep these tests from starting it.
        appServices().remove<DesktopFrameModel>();
    }
    // Undoes every process-wide setting a test may have made. The front callback registrar matters
    // most: its lambda can refer to the test's local variables, which are gone by now.
    void TearDown() override {
        setWindowManager(nullptr);
        setWindowAppearance(nullptr);
        setWindowPlatformForTesting(std::nullopt);
        setSignInFrontCallbackRegistrar({});
        resetMainWindowSetUpForTesting();
    }
};

} // namespace

TEST_F(WindowFixture, setUpLeavesFullScreenMaximisedAndMinimisedThenCentresTitlesAndFocuses) {
    setWindowPlatformForTesting(WindowPlatform::MacOS);
    // All three are set so that every question about the window's state is followed by the call
    // that leaves that state.
    wm->fullScreen = wm->maximised = wm->minimised = true;
    bool frontRegistered = false;
    // The checks inside the lambda fix the moment it is called: after "focus" and before the first
    // appearance call. The flag proves that it was called at all.
    setSignInFrontCallbackRegistrar([&] {
        frontRegistered = true;
        EXPECT_EQ(wm->calls.last(), "focus");
        EXPECT_TRUE(appearance->calls.isEmpty());
    });
    auto setUp = setUpMainWindow();
    // Neither fake suspends, so the whole set-up has run by the time the call returns.
    ASSERT_TRUE(setUp.isReady());
    EXPECT_EQ(wm->calls, (QStringList{"ensureInitialized", "waitUntilReadyToShow", "setTitleBarStyle", "isFullScreen",
                                      "setFullScreen", "isMaximized", "unmaximize", "isMinimized", "restore",
                                      "getBounds", "setBounds", "setSkipTaskbar", "setTitle", "focus"}));
    EXPECT_EQ(wm->argsOf("setTitleBarStyle").value("titleBarStyle"), "normal");
    EXPECT_EQ(wm->argsOf("setFullScreen").value("isFullScreen"), false);
    const QVariantMap centre = wm->argsOf("setBounds");
    // With the numbers filled in, x is 100 + 460 = 560 and y is 50 + 100 = 150.
    EXPECT_EQ(centre.value("x").toDouble(), 100 + (1920 - 1000) / 2.0);
    EXPECT_EQ(centre.value("y").toDouble(), 50 + (1000 - 800) / 2.0);
    EXPECT_FALSE(centre.contains("width")); // position only
    EXPECT_EQ(wm->argsOf("setTitle").value("title"), "Zyvo Audio");
    EXPECT_EQ(wm->argsOf("setSkipTaskbar").value("isSkipTaskbar"), false);
    EXPECT_TRUE(frontRegistered);
    EXPECT_EQ(appearance->calls,
              (QStringList{"initialize", "removeToolbar", "hideZoomButton", "makeTitlebarTransparent", "setMaterial"}));

    // A second call does nothing.
    wm->calls.clear();
    // The first call's mark still stands, since only resetMainWindowSetUpForTesting() clears it.
    auto again = setUpMainWindow();
    EXPECT_TRUE(wm->calls.isEmpty());
}

// The fake's state flags keep their default of false, so the window is asked about each state but
// no correcting call follows.
TEST_F(WindowFixture, aPlainWindowIsOnlyAskedAndNoAppearanceCallsOffMac) {
    setWindowPlatformForTesting(WindowPlatform::OtherDesktop);
    auto setUp = setUpMainWindow();
    EXPECT_FALSE(wm->calls.contains("setFullScreen"));
    EXPECT_FALSE(wm->calls.contains("unmaximize"));
    EXPECT_FALSE(wm->calls.contains("restore"));
    EXPECT_TRUE(appearance->calls.isEmpty());
}

// Holds for the fitting as well as the set-up: neither asks the window manager anything, even
// though one is installed.
TEST_F(WindowFixture, offTheDesktopNoWindowCallIsMade) {
    setWindowPlatformForTesting(WindowPlatform::NotDesktop);
    auto setUp = setUpMainWindow();
    EXPECT_TRUE(wm->calls.isEmpty());
    auto fit = fitWindowToDesign(std::make_shared<FitTarget>());
    EXPECT_TRUE(wm->calls.isEmpty());
}

// In the plain rule a title bar of 28 adds to 1738, giving 1766 at width 2180, and half the width
// gives half of that, 883. In the Mac rule it adds to 1710, giving 1738; at half the width and
// with no title bar 855 is left.
TEST(WindowFitting, designSizeArithmetic) {
    EXPECT_DOUBLE_EQ(fittedWindowHeight(2180, 28), 1766);
    EXPECT_DOUBLE_EQ(fittedWindowHeight(1090, 28), 883);
    EXPECT_DOUBLE_EQ(macFittedWindowHeight(2180, 28), 1738);
    EXPECT_DOUBLE_EQ(macFittedWindowHeight(1090, 0), 855);
}

// The width is kept and the height goes from 1500 to 1738, which includes the title bar of 28. The
// locked ratio is taken from 1710, the height without that bar.
TEST_F(WindowFixture, onMacA2180WideWindowIsFittedTo1738AndLocked) {
    ScopedVirtualTime vt;
    setWindowPlatformForTesting(WindowPlatform::MacOS);
    wm->size = QSize(2180, 1500);
    QWidget view;
    auto target = std::make_shared<FitTarget>();
    target->view = &view;
    auto fit = fitWindowToDesign(target);
    // The fitting waits on a timer before it is done, so it cannot be ready until virtual time
    // moves.
    EXPECT_FALSE(fit.isReady());
    vt.advanceBy(200);
    ASSERT_TRUE(fit.isReady());
    EXPECT_EQ(wm->size, QSize(2180, 1738));
    EXPECT_DOUBLE_EQ(wm->argsOf("setAspectRatio").value("aspectRatio").toDouble(), 2180.0 / 1710.0);
}

// Follows the fitting of a 1090 wide window through its successive heights, then checks that a
// delayed resize is dropped when its view no longer exists.
TEST_F(WindowFixture, otherDesktopsNudgeTheHeightAndADisposedViewStopsTheResize) {
    ScopedVirtualTime vt;
    setWindowPlatformForTesting(WindowPlatform::OtherDesktop);
    wm->size = QSize(1090, 700);
    auto view = std::make_unique<QWidget>();
    auto target = std::make_shared<FitTarget>();
    target->view = view.get();
    auto fit = fitWindowToDesign(target);
    vt.advanceBy(1000);
    ASSERT_TRUE(fit.isReady());
    QList<int> heights;
    for (int i = 0; i < wm->calls.size(); ++i) {
        if (wm->calls[i] == "setBounds") heights << wm->arguments[i].value("height").toInt();
    }
    // The target is 1090 * 1766 / 2180 = 883. The window is first set one and two pixels higher,
    // then steps back down, so the last call must be the one with the exact height.
    EXPECT_EQ(heights, (QList<int>{884, 885, 884, 883}));
    EXPECT_DOUBLE_EQ(wm->argsOf("setAspectRatio").value("aspectRatio").toDouble(), 2180.0 / (28 + 1738));

    // resizeWindowLater: the view goes away within the 100 ms.
    wm->calls.clear();
    auto later = resizeWindowLater(target, QSize(10, 10));
    // Only the widget is destroyed; the shared target stays. The delayed task must still finish,
    // but without touching the window.
    view.reset();
    vt.advanceBy(100);
    EXPECT_TRUE(later.isReady());
    EXPECT_FALSE(wm->calls.contains("setBounds"));
}

// At height 1400 the content is 1759.1 wide, and the remaining width is halved for the two sides:
// (2560 - 1759.1) / 2 = 400.45. The same window not maximised keeps its full width, and one of
// 1200 is narrower than the content box would be, so it gets no inset.
TEST(RootView, theLetterboxRuleAppliesOnlyToAWideMaximisedWindow) {
    const ContentBox wide = desktopContentBox(2560, 1400, true);
    EXPECT_NEAR(wide.width, 1759.1, 1e-9);
    EXPECT_NEAR(wide.inset, 400.45, 1e-9);
    EXPECT_DOUBLE_EQ(wide.ratio, kLetterboxRatio);
    const ContentBox notMax = desktopContentBox(2560, 1400, false);
    EXPECT_EQ(notMax.width, 2560);
    EXPECT_EQ(notMax.inset, 0);
    const ContentBox narrow = desktopContentBox(1200, 1400, true);
    EXPECT_EQ(narrow.inset, 0);
}

TEST(RootView, theFourteenRootRoutesResolve) {
    // The recorder's route makes its players: stand-ins, as resolving a route needs no media backend.
    zyvo::testkit::record::ScopedFakePlayers players;
    // A router built straight from the route table, so no root view or window is needed.
    Router router(rootRouteTable(), "/");
    const QStringList names{"splash", "index", "test", "products", "zyvoOtg", "cloudSignInPage", "cloudIndexPage",
                            "cloudPresetUpload", "cloudUserInfo", "cloudUserAccountSecurity", "cloudRegisterPage",
                            "cloudforgetPassPage", "appGlobalSetting", "cloudWebview"};
    EXPECT_EQ(router.routeNames(), names);
    EXPECT_EQ(router.namedLocation("splash"), "/");
    EXPECT_EQ(router.namedLocation("test"), "/testPage");
    EXPECT_EQ(router.namedLocation("zyvoOtg"), "/index/home/zyvoOtg");
    EXPECT_EQ(router.namedLocation("cloudWebview"), "/index/home/Cloud/cloudWebview");
    // Comparing the top route's name shows that a nested location opens its own page and does not
    // stop at a parent's.
    for (const QString &name : names) {
        router.go(router.namedLocation(name));
        EXPECT_EQ(router.topRouteName(), name);
        EXPECT_NE(router.currentPage(), nullptr) << name.toStdString();
    }
}

TEST(RootView, mountsWithItsStateObjectsAndEscapeClosesTheTopOverlay) {
    QMainWindow window;
    window.resize(1090, 855);
    RootView *root = mountRootView(&window);
    window.show();
    EXPECT_EQ(rootRouter(), &root->router());
    EXPECT_TRUE(isRootViewMounted());
    EXPECT_NE(rootNavigatorContext().find<RootAppState>(), nullptr);
    EXPECT_EQ(root->router().topRouteName(), "splash");
    EXPECT_EQ(window.windowTitle(), "Zyvo Audio");

    QStringList closed;
    auto &hooks = overlayHooks();
    // The hooks are shared by the process and the lambdas below refer to local variables, so the
    // saved copy must be put back before the test ends.
    const OverlayHooks saved = hooks;
    bool loading = true;
    // A dialog is reported open all along, so the first Escape shows that the loading overlay goes
    // first. Dismissing it clears the flag, which lets the second Escape reach the dialog.
    hooks.isLoadingOverlayShown = [&] { return loading; };
    hooks.dismissLoadingOverlay = [&] { closed << "loading"; loading = false; };
    hooks.hasOpenDialog = [] { return true; };
    hooks.dismissTopDialog = [&] { closed << "dialog"; };
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent() delivers at once and does not take ownership, so one event on the stack can be
    // sent twice.
    QApplication::sendEvent(root, &esc);
    QApplication::sendEvent(root, &esc);
    EXPECT_EQ(closed, (QStringList{"loading", "dialog"}));
    hooks = saved;
    EXPECT_TRUE(RootView::handleEscape()); // nothing open: still handled (the exit guard's hint)
    zyvo::controls::DialogLayer::instance().clearAll();

    zyvo::testkit::saveScreenshot(&window, "frame_root_view_splash");
    // Deleted while the window still exists, so that the checks after it see what the root view's
    // end clears.
    delete root;
    EXPECT_FALSE(isRootViewMounted());
    EXPECT_EQ(rootRouter(), nullptr);
}

TEST_F(WindowFixture, theStartPageStartsTheDesktopFrameOnceWithOneMarker) {
    ScopedVirtualTime vt;
    setWindowPlatformForTesting(WindowPlatform::OtherDesktop);
    QMainWindow window;
    RootView *root = mountRootView(&window);
    window.show();
    ASSERT_EQ(root->router().topRouteName(), "splash");
    // The mark is set by hand instead of waiting for a real paint; the virtual time after it lets
    // the waiting start run before the model is looked up.
    markFirstFramePainted();
    vt.advanceBy(10);
    auto &model = rootNavigatorContext().lookup<DesktopFrameModel>();
    EXPECT_TRUE(model.started);
    auto again = prepareDesktopFrame(); // a second start changes nothing
    vt.advanceBy(10);
    EXPECT_TRUE(model.started);
    EXPECT_EQ(model.markers.size(), 1);
    EXPECT_EQ(model.currentMarker, model.markers.first());
    // The title bar's height is asked once, so the second start ended before it reached the window
    // manager.
    EXPECT_EQ(wm->calls.count("getTitleBarHeight"), 1);
    delete root;
}

// With an empty slot the registry lookup throws while the state lookup returns null, so callers of
// the latter must check. With a registry saved, both state lookups lead to the very same object.
TEST(ServiceLookups, familyContextsAndTheNullableStateLookup) {
    saveFamilyContext(FamilySlot::Third, nullptr);
    EXPECT_THROW(rootRegistry(), LookupError);
    EXPECT_EQ(appStateOf<RootAppState>(), nullptr);
    ServiceRegistry third;
    third.provide(std::make_shared<RootAppState>());
    saveFamilyContext(FamilySlot::Third, &third);
    EXPECT_EQ(appStateOf<RootAppState>(), third.find<RootAppState>());
    EXPECT_EQ(&appStateService<RootAppState>(), third.find<RootAppState>());
    // The slot was given the address of a local registry, so it is emptied before that registry
    // goes out of scope.
    saveFamilyContext(FamilySlot::Third, nullptr);
    // A path that already has the "plugins/" prefix does not get it twice.
    EXPECT_EQ(stompAssetPath("plugins/vantor_stomp/assets/a.png"), stompAssetPath("vantor_stomp/assets/a.png"));
    EXPECT_EQ(stompAssetPath("vantor_stomp/assets/a.png"), "plugins/vantor_stomp/assets/a.png");
}

// With a ratio of 2.0 the height is always half the width: 1000 gives 500 as soon as the lock is
// set, and a resize to 1200 by 100 ends at 1200 by 600. A ratio of 0 removes the lock, and the
// same resize then keeps its 100.
TEST(QtWindowManager, theAspectLockMakesTheHeightFollowTheWidthUntilItIsRemoved) {
    QMainWindow window;
    window.resize(1000, 300);
    window.show();
    auto manager = makeQtWindowManager(&window);
    auto lock = manager->call("setAspectRatio", {{"aspectRatio", 2.0}});
    EXPECT_EQ(window.height(), 500);
    window.resize(1200, 100);
    EXPECT_EQ(window.size(), QSize(1200, 600));
    auto unlock = manager->call("setAspectRatio", {{"aspectRatio", 0.0}});
    window.resize(1200, 100);
    EXPECT_EQ(window.size(), QSize(1200, 100));
    auto title = manager->call("setTitle", {{"title", "Zyvo Audio"}});
    EXPECT_EQ(window.windowTitle(), "Zyvo Audio");
}

TEST(RootView, anErrorInTheZoneClosesATaggedLoadingDialog) {
    QMainWindow window;
    window.resize(1090, 855);
    RootView *root = mountRootView(&window);
    window.show();
    zyvo::controls::TaggedLoadingOptions options;
    options.tag = "loading2";
    zyvo::controls::showTaggedLoading(options);
    auto &layer = zyvo::controls::DialogLayer::instance();
    // Has to be open first, or the check after the error would pass without proving anything.
    ASSERT_TRUE(layer.isOpen({}, "loading2"));

    onZoneError(QString("device vanished"), QString("S"));
    EXPECT_FALSE(layer.isOpen({}, "loading2"));
    delete root;
}

TEST(RootView, theLinksNoticesShowAsOverlaysAndToastsWhileItIsMounted) {
    ScopedVirtualTime vt;
    QMainWindow window;
    window.resize(1090, 855);
    RootView *root = mountRootView(&window);
    window.show();
    // The manager belongs to the application's services and not to the root view, which is why it
    // can still raise a notice after the root view is deleted.
    auto *manager = appServices().find<zyvo::links::ConnectionManager>();
    ASSERT_NE(manager, nullptr);
    auto &layer = zyvo::controls::DialogLayer::instance();

    emit manager->noticeRaised(zyvo::links::LinkNotice::showTaggedLoading, {});
    EXPECT_TRUE(layer.isOpen({}, "loading2"));
    emit manager->noticeRaised(zyvo::links::LinkNotice::dismissTaggedLoading, {});
    // Opening was checked straight after the signal; closing is given a turn of the event loop
    // first.
    QApplication::processEvents();
    EXPECT_FALSE(layer.isOpen({}, "loading2"));

    emit manager->noticeRaised(zyvo::links::LinkNotice::toast, QStringLiteral("Operation failed."));
    auto *toast = layer.currentToast();
    ASSERT_NE(toast, nullptr);
    // The current toast may be the view itself or a widget that contains it; both are accepted.
    auto *view = qobject_cast<zyvo::controls::ToastView *>(toast);
    if (!view) view = toast->findChild<zyvo::controls::ToastView *>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->text(), "Operation failed.");
    vt.advanceBy(250); // faded in
    zyvo::testkit::saveScreenshot(&window, "shell_root_view_link_toast");
    layer.clearAll();

    delete root;
    // Without a root view nobody shows them: the notice is raised and nothing opens.
    emit manager->noticeRaised(zyvo::links::LinkNotice::showTaggedLoading, {});
    EXPECT_FALSE(layer.isOpen({}, "loading2"));
}
