#pragma once

#include "engine/timers.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace zyvo::controls {

struct PressableAreaConfig {
    QWidget *child = nullptr; // fixed content (owned by the area)
    std::function<void()> onTap;
    std::function<QWidget *(bool pressed)> pressedBuilder;
    std::function<QWidget *(bool pressed, bool hovered)> stateBuilder;
    bool enabled = true;
    std::function<void()> onDoubleTap;
    bool guardRepeatTaps = true;
    bool immediateDoubleTap = false;
    int tapWindow = 300;
};

// The general tap target: rebuilds its content from the pressed and hovered flags, keeps the pressed
// look at least 80 ms, and turns taps into tap and double-tap callbacks within a 300 ms window.
class PressableArea : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinPressedMs = 80;
    explicit PressableArea(PressableAreaConfig config, QWidget *parent = nullptr);
    void setConfig(PressableAreaConfig config);
    bool isPressed() const { return m_pressed; }
    bool isHovered() const { return m_hovered; }
    bool isInteractive() const;
    QWidget *content() const { return m_content; }
    QSize sizeHint() const override;

    // Gesture steps (the mouse events drive them).
    void pointerDown();
    void tapUp();
    void cancel();
    void setHovered(bool on);

protected:
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    bool event(QEvent *) override;

private:
    void rebuild();
    void afterMinimumPress(std::function<void()> then);
    void acceptTap();
    void singleTap();
    PressableAreaConfig m_config;
    QPointer<QWidget> m_content;
    bool m_pressed = false;
    bool m_hovered = false;
    qint64 m_pressStart = 0;
    std::optional<qint64> m_lastTap;
    std::optional<qint64> m_pendingFirstTap;
    engine::TimerHandle m_pendingSingle;
};

} // namespace zyvo::controls
