// The first family's start-up: the window sized to the design's proportion once, and the wait for the device.
#include "app/families/qt_40/qt40_start_up.h"
#include "app/frame/window_control.h"

#include "tests/support/virtual_timers.h"

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::families::qt40;
using zyvo::testkit::ScopedVirtualTime;

namespace {

// Stands in for the real window so that the start-up code can be tested without one: it answers
// questions about title bar and bounds and keeps the size, the aspect ratio and the number of
// resizes it is given. A scope object installs it globally for one test, and virtual time drives
// the waiting. The tests cover the size calculation, the single fit per start and the wait for a
// device, including a window step that fails.
class RecordingWindow final : public frame::WindowManager {
public:
    QSize size{1090, 700};
    int titleBar = 28;
    double aspect = -1;
    int resizes = 0;
    // Each call finishes without suspending. Methods that are not handled here return an empty
    // QVariant, so the code under test can call them without effect.
    QCoro::Task<QVariant> call(QString method, QVariantMap args) override {
        if (method == "getTitleBarHeight") co_return titleBar;
        if (method == "getBounds") co_return QVariantMap{{"x", 0}, {"y", 0}, {"width", size.width()}, {"height", size.height()}};
        // Only a setBounds call that carries a width counts as a resize; one that merely moves the
        // window leaves size and counter as they were.
        if (method == "setBounds" && args.contains("width")) {
            size = QSize(args.value("width").toInt(), args.value("height").toInt());
            ++resizes;
        }
        if (method == "setAspectRatio") aspect = args.value("aspectRatio").toDouble();
        co_return QVariant();
    }
    QRect displayAreaUnderPointer() override { return {0, 0, 1920, 1080}; }
};

// Window manager and platform are process-wide settings, so they are set on entry and reset on
// exit, even when an assertion leaves the test early.
struct WindowScope {
    std::shared_ptr<RecordingWindow> wm = std::make_shared<RecordingWindow>();
    WindowScope() {
        frame::setWindowManager(wm);
        frame::setWindowPlatformForTesting(frame::WindowPlatform::OtherDesktop);
    }
    ~WindowScope() {
        frame::setWindowManager(nullptr);
        frame::setWindowPlatformForTesting(std::nullopt);
    }
};

} // namespace

TEST(Qt40StartUp, theWindowTakesTheDesignProportionBelowItsTitleBar) {
    // The content keeps 1090 to 855 and the bar is added on top: 1090 wide gives 855 + 28 = 883. A
    // width of 0 is held at 1, with a content height of 1, so the total is 1 + 28 = 29.
    const struct {
        int width, bar;
        QSize size;
    } cases[] = {{1090, 28, {1090, 883}}, {2180, 0, {2180, 1710}}, {1090, 0, {1090, 855}}, {0, 28, {1, 29}}};
    for (const auto &c : cases) {
        const auto fit = qt40WindowFit(c.width, c.bar);
        EXPECT_EQ(fit.size, c.size) << c.width << " " << c.bar;
    }
    EXPECT_DOUBLE_EQ(qt40WindowFit(1090, 28).contentAspect, 1090.0 / 855.0);
}

TEST(Qt40StartUp, theWindowIsSizedAndLockedOncePerStart) {
    ScopedVirtualTime vt;
    WindowScope window;
    // Both calls share this flag. The first one fits the window, and the second must find that
    // done and leave the resize count at 1.
    auto sized = std::make_shared<bool>(false);
    auto first = fitQt40Window(sized);
    vt.advanceBy(200);
    ASSERT_TRUE(first.isReady());
    EXPECT_EQ(window.wm->size, QSize(1090, 883));
    EXPECT_DOUBLE_EQ(window.wm->aspect, 1090.0 / 855.0);
    auto again = fitQt40Window(sized);
    vt.advanceBy(200);
    EXPECT_EQ(window.wm->resizes, 1);
}

TEST(Qt40StartUp, theDeviceWaitPollsForTenSecondsAtMostAndGivesBleMidiAMoment) {
    ScopedVirtualTime vt;
    {
        Qt40StartUpHooks hooks;
        hooks.deviceKnown = [] { return false; };
        auto running = runQt40StartUp(hooks);
        // 9900 ms is just short of the ten-second limit, and the next 200 ms pass it; a device
        // that never appears must not block the start for longer.
        vt.advanceBy(9900);
        EXPECT_FALSE(running.isReady());
        vt.advanceBy(200);
        EXPECT_TRUE(running.isReady());
    }
    {
        bool known = false;
        Qt40StartUpHooks hooks;
        hooks.deviceKnown = [&known] { return known; };
        hooks.isBleMidi = [] { return true; };
        auto running = runQt40StartUp(hooks);
        // The device becomes known at 450 ms. At 550 ms the start is still held by the pause, and
        // by 850 ms it has to be through.
        vt.advanceBy(450);
        known = true;
        vt.advanceBy(100);
        EXPECT_FALSE(running.isReady()); // the BLE-MIDI pause
        vt.advanceBy(300);
        EXPECT_TRUE(running.isReady());
    }
    {
        Qt40StartUpHooks hooks;
        // The co_return after the throw is never reached, but it makes the lambda a coroutine, so
        // the exception is carried by the task instead of leaving the call itself.
        hooks.fitWindow = []() -> QCoro::Task<void> {
            throw std::runtime_error("no window");
            co_return;
        };
        hooks.deviceKnown = [] { return true; };
        auto running = runQt40StartUp(hooks);
        vt.advanceBy(10);
        // A failed window fit must not stop the start: with the device already known, the run
        // still completes.
        EXPECT_TRUE(running.isReady());
    }
}
