#pragma once

#include <QObject>
#include <QPointer>

class QAbstractScrollArea;
class QWidget;
class QWheelEvent;

namespace zyvo::controls {

// A page that scrolls must not turn the knobs that pass under the pointer. While the page can scroll, the
// wheel over a value control (knob, slider, combo box, spin box) scrolls the page instead, unless the control
// has the keyboard focus the user gave it (a click or Tab), was clicked since the pointer came onto it, or
// the pointer has not moved for a moment over it with no page scroll in between. A page scroll also keeps
// the wheel for a short while, so one flick does not end in a control.
class WheelGuard : public QObject {
    Q_OBJECT
public:
    // How long the pointer stays still on a control before the wheel turns it, and how long a page scroll
    // keeps it.
    static constexpr int kRestMs = 150;
    static constexpr int kScrollLatchMs = 600;

    static WheelGuard &instance();

    // Watches the whole application; safe to call more than once.
    static void install();

    // For controls of our own that take the wheel (the Qt sliders, combos and spin boxes are known already).
    static void markValueControl(QWidget *control);
    static bool isValueControl(const QWidget *widget);

    // The control that would take a wheel event sent to this widget, if any.
    static QWidget *valueControlAt(QWidget *widget);
    // The nearest scroll area around the widget that can scroll in this direction.
    static QAbstractScrollArea *scrollingAreaAround(QWidget *widget, Qt::Orientation orientation);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WheelGuard() = default;
    bool controlTakesWheel(QWidget *control) const;
    bool routeWheel(QWidget *receiver, QWheelEvent *event);

    QPointer<QWidget> m_userFocused;
    QPointer<QWidget> m_hovered;
    QPointer<QWidget> m_clicked;
    qint64 m_hoveredSince = 0;
    qint64 m_lastMove = -1;
    qint64 m_lastPageWheel = -1;
    bool m_installed = false;
};

} // namespace zyvo::controls
