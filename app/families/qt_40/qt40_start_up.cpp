/*
 * Start-up steps written as coroutines on the engine's timers, so the event loop keeps running
 * while they wait. runQt40StartUp takes its work from optional hooks and finishes the window step
 * before it begins polling for the device. fitQt40Window is the desktop sizing step and gets its
 * numbers from qt40WindowFit.
 */
#include "app/families/qt_40/qt40_start_up.h"

#include "app/frame/window_control.h"
#include "engine/logger.h"
#include "engine/timers.h"

#include <cmath>
#include <exception>

namespace zyvo::families::qt40 {

namespace {
constexpr int kFrameMs = 16;
constexpr int kSizingDelayMs = 100;
} // namespace

Qt40WindowFit qt40WindowFit(int width, int titleBarHeight) {
    Qt40WindowFit fit;
    const int w = std::max(1, width);
    const int t = std::max(0, titleBarHeight);
    // Only the content scales with the width; the bar is added unscaled. Width 1280 with a 28 high
    // bar gives 1004 + 28 = 1032.
    const int h = int(std::lround(w / frame::kDesignWidth * frame::kDesignHeight)) + t;
    fit.size = QSize(w, h);
    // Taken from the rounded height, so the ratio matches the size just computed: 1280 / 1004.
    fit.contentAspect = double(w) / std::max(1, h - t);
    return fit;
}

QCoro::Task<bool> runQt40StartUp(Qt40StartUpHooks hooks) {
    if (hooks.fitWindow) {
        // A window that cannot be sized must not keep the family's pages closed.
        try {
            auto fitting = hooks.fitWindow();
            co_await fitting;
        } catch (const std::exception &e) {
            engine::zlog(QStringLiteral("qt40 fitWindow error ") + QString::fromUtf8(e.what()));
        }
    }
    if (hooks.deviceKnown) {
        // The test comes before the first sleep, so a device already known costs no wait. The
        // count adds up the requested sleeps, 100 at most.
        for (int waited = 0; !hooks.deviceKnown() && waited < kQt40DeviceWaitMs; waited += kQt40DevicePollMs) {
            auto pause = engine::timers().sleep(kQt40DevicePollMs);
            co_await pause;
        }
        // Asked again because the loop also ends on a timeout, and then no settling time is due.
        if (hooks.deviceKnown() && hooks.isBleMidi && hooks.isBleMidi()) {
            auto settle = engine::timers().sleep(kQt40BleSettleMs);
            co_await settle;
        }
    }
    co_return true;
}

QCoro::Task<void> fitQt40Window(std::shared_ptr<bool> sized) {
    // The shared flag is set before the first suspension, so a second call during the waits
    // returns here.
    if (!sized || *sized || !frame::windowManager() || frame::windowPlatform() == frame::WindowPlatform::NotDesktop) co_return;
    *sized = true;
    auto readingBar = frame::WindowControl::getWindowTitleBarHeight();
    const int t = co_await readingBar;
    auto readingSize = frame::WindowControl::getWindowSize();
    const QSize size = co_await readingSize;
    auto frameWait = engine::timers().sleep(kFrameMs);
    co_await frameWait;
    auto delay = engine::timers().sleep(kSizingDelayMs);
    co_await delay;
    const Qt40WindowFit fit = qt40WindowFit(size.width(), t);
    auto resizing = frame::WindowControl::setWindowSize(fit.size.width(), fit.size.height());
    co_await resizing;
    auto locking = frame::WindowControl::setWindowAspectRatio(fit.contentAspect);
    co_await locking;
}

} // namespace zyvo::families::qt40
