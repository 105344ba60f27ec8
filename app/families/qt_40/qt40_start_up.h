#pragma once

// The first family's start-up while its logo shows: the window sized to the design's proportion and held
// there, then a short wait for the device.

#include <QCoro/QCoroTask>
#include <QSize>

#include <functional>
#include <memory>

namespace zyvo::families::qt40 {

// The window for a width and title bar: the content in the design's 2180 : 1710, the title bar on top, and
// the proportion the content is then held to (1090 wide with a 28 high bar: 1090 x 883, 1090 : 855).
struct Qt40WindowFit {
    QSize size;
    double contentAspect = 0;
};
Qt40WindowFit qt40WindowFit(int width, int titleBarHeight);

struct Qt40StartUpHooks {
    // Sizes the window (none: there is no window to size, as in tests).
    std::function<QCoro::Task<void>()> fitWindow;
    // Whether the device is known yet; polled every 100 ms for at most 10 s.
    std::function<bool()> deviceKnown;
    // A BLE-MIDI device gets a further 300 ms before the pages show.
    std::function<bool()> isBleMidi;
};
inline constexpr int kQt40DevicePollMs = 100;
inline constexpr int kQt40DeviceWaitMs = 10000;
inline constexpr int kQt40BleSettleMs = 300;

// Runs the steps; true when it ran to the end (a missing device only ends the wait).
QCoro::Task<bool> runQt40StartUp(Qt40StartUpHooks hooks);

// The desktop's window sizing: once per shell start, after a frame and 100 ms.
QCoro::Task<void> fitQt40Window(std::shared_ptr<bool> sized);

} // namespace zyvo::families::qt40
