/*
 * Holds small helpers that screens share: timing of a control's pressed look, slider thumb
 * placement, a child wrapper and the start-up coroutine. Each change of the pressed flag ends in
 * rebuild(), which runs the owner's callback or, without one, repaints the control.
 */
#include "app/controls/screen_plumbing.h"

#include "app/frame/preferences.h"
#include "app/frame/sensors.h"

#include <QVBoxLayout>

#include <algorithm>

namespace zyvo::controls {

// A QPointer is null both when no control was given and when it has died; m_hasControl tells the
// two apart.
PressableBuilderState::PressableBuilderState(QWidget *control, std::function<void()> rebuild)
    : m_control(control), m_hasControl(control != nullptr), m_rebuild(std::move(rebuild)) {}

void PressableBuilderState::rebuild() {
    // Only while the control is still there.
    if (m_hasControl && !m_control) return;
    if (m_rebuild) m_rebuild();
    else if (m_control) m_control->update();
}

void PressableBuilderState::tapDown() {
    m_lastTapDown = engine::timers().now();
    m_pressed = true;
    rebuild();
}

void PressableBuilderState::clearPressedLook() {
    m_pressed = false;
    rebuild();
}

QCoro::Task<void> PressableBuilderState::showPressedLookDelayed() {
    const qint64 now = engine::timers().now();
    // Called 50 ms after a tap-down, this waits the full 80 ms, so the look returns at 130 ms;
    // called after 81 ms, it shows at once.
    if (!m_lastTapDown || now - *m_lastTapDown <= kPressedLookMs) {
        // The coroutine keeps its own share of the flag, since this object may be destroyed during
        // the sleep.
        auto alive = m_alive;
        co_await engine::timers().sleep(kPressedLookMs);
        if (!*alive) co_return;
    }
    m_pressed = true;
    rebuild();
}

double segmentSliderThumbTop(double availableHeight, double thumbHeight, double position) {
    return (availableHeight - thumbHeight) * std::clamp(position, 0.0, 1.0);
}

KeepAliveView::KeepAliveView(QWidget *child, QWidget *parent) : QWidget(parent), m_child(child) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_child) layout->addWidget(m_child);
}

void startScreenSetUp() {
    auto prepare = []() -> QCoro::Task<void> {
        // enableKeepAwake logs its own failure and never throws.
        auto awake = frame::enableKeepAwake();
        co_await awake;
        frame::ensureSettingsLoaded();
    };
    prepare();
}

} // namespace zyvo::controls
