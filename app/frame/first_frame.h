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

// Work that neither the first screen nor a device's connect needs (the root controller's services, the
// remote texts) waits for the first screen a user can act on: the task ends once that screen has been
// painted (markFirstScreenShown), at most kFirstScreenWaitMaxMs after the first frame, and at once where
// no main window is shown. A start page tapped the moment it shows then hands over before that work runs.
QCoro::Task<void> afterFirstScreen();
bool firstScreenShown();
// The first usable screen is up; from the start page's hand-over, once the page it shows has painted.
void markFirstScreenShown();
// Marks the first screen once widget has painted (at once when it is gone).
void markFirstScreenShownOnPaint(QWidget *widget);

// Longer than the start page's hold (300 ms), so that the page's own hand-over ends the wait.
constexpr int kFirstScreenWaitMaxMs = 500;

// Start-up: waits until the window has been shown or resized, at most ms.
QCoro::Task<void> windowShownOrResized(QWidget *window, int ms);

} // namespace zyvo::frame
