#pragma once

#include "engine/timers.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace zyvo::controls {

// The pressed look of a pressable control: the tap-down records its time and shows the look; the two
// handlers below end it at once or show it again no sooner than 80 ms after a recent tap-down.
class PressableBuilderState {
public:
    static constexpr qint64 kPressedLookMs = 80;
    explicit PressableBuilderState(QWidget *control = nullptr, std::function<void()> rebuild = {});
    bool pressed() const { return m_pressed; }
    void tapDown();
    void clearPressedLook();
    QCoro::Task<void> showPressedLookDelayed();

private:
    void rebuild();
    QPointer<QWidget> m_control;
    bool m_hasControl = false;
    std::function<void()> m_rebuild;
    bool m_pressed = false;
    std::optional<qint64> m_lastTapDown;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

public:
    ~PressableBuilderState() { *m_alive = false; }
};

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
