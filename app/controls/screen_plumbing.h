#pragma once

#include "engine/timers.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace zyvo::controls {

// Where the decibel slider's thumb sits: its top at (available − thumb) × position, the position held
// to 0 (the +12 dB end, top) .. 1 (the −12 dB end, bottom).
double segmentSliderThumbTop(double availableHeight, double thumbHeight, double position);

// Keeps its child for as long as it lives (Qt's scrolled lists never drop a child that scrolls out of view,
// so the wrapper only shows the child unchanged).
class KeepAliveView : public QWidget {
    Q_OBJECT
public:
    explicit KeepAliveView(QWidget *child, QWidget *parent = nullptr);
    QWidget *child() const { return m_child; }

private:
    QWidget *m_child;
};

// A screen's start: portrait orientation (nothing on the desktop), the display kept awake (a failure is
// logged as "WakelockUtil enable error: ..."), the preferences store of the file picker loaded. Started,
// not awaited; never fails.
void startScreenSetUp();

} // namespace zyvo::controls
