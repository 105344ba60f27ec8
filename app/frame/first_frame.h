#pragma once

#include <QCoro/QCoroTask>

class QWidget;

namespace zyvo::frame {

// Work that the first screen does not show (network set-up, remote texts) waits for that screen: the
// task ends once the shown main window has painted its content (the root view) for the first time, and
// at once when that has already happened or when no main window is shown. A frame that never comes (a
// window kept hidden) is waited for at most kFirstFrameWaitMaxMs.
QCoro::Task<void> afterFirstFrame();
bool firstFramePainted();

constexpr int kFirstFrameWaitMaxMs = 1000;

// Ends the waits as if the frame had been painted (tests; a run without a screen).
void markFirstFramePainted();
// Forgets that a frame was painted, so a test can watch for the first one again.
void resetFirstFrameForTesting();

// Start-up: waits until the window has been shown or resized, at most ms.
QCoro::Task<void> windowShownOrResized(QWidget *window, int ms);

} // namespace zyvo::frame
