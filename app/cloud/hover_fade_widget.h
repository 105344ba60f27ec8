#pragma once

#include <QWidget>

#include <functional>

namespace zyvo::cloud {

// A tap target whose opacity follows hover and press: whenever either changes it moves to
// targetOpacity() in equal steps over fadeMs, and a release over it after a press is a tap.
class HoverFadeWidget : public QWidget {
    Q_OBJECT
public:
    virtual double targetOpacity() const = 0;
    double currentOpacity() const { return m_shown; }
    std::function<void()> onTap;

protected:
    HoverFadeWidget(double shown, int fadeMs, int steps, QWidget *parent);
    bool hovered() const { return m_hovered; }
    bool pressed() const { return m_pressed; }
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    void fadeToTarget();
    double m_shown;
    int m_fadeMs;
    int m_steps;
    int m_generation = 0;
    bool m_hovered = false;
    bool m_pressed = false;
};

} // namespace zyvo::cloud
