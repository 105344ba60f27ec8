#include "app/controls/wheel_guard.h"

#include "engine/timers.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace zyvo::controls {

namespace {

const char *const kValueControlProperty = "zyvoWheelValueControl";

} // namespace

WheelGuard &WheelGuard::instance() {
    static auto *guard = new WheelGuard;
    return *guard;
}

void WheelGuard::install() {
    auto &guard = instance();
    if (guard.m_installed || !qApp) return;
    guard.m_installed = true;
    qApp->installEventFilter(&guard);
}

void WheelGuard::markValueControl(QWidget *control) {
    if (!control) return;
    control->setProperty(kValueControlProperty, true);
    install();
}

bool WheelGuard::isValueControl(const QWidget *widget) {
    if (!widget) return false;
    if (qobject_cast<const QScrollBar *>(widget)) return false;
    return qobject_cast<const QAbstractSlider *>(widget) || qobject_cast<const QComboBox *>(widget) ||
           qobject_cast<const QAbstractSpinBox *>(widget) || widget->property(kValueControlProperty).toBool();
}

QWidget *WheelGuard::valueControlAt(QWidget *widget) {
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (isValueControl(w)) return w;
        // A scroll area's content is a page of its own: a control around the area is not what was wheeled.
        if (qobject_cast<QAbstractScrollArea *>(w) || w->isWindow()) return nullptr;
    }
    return nullptr;
}

QAbstractScrollArea *WheelGuard::scrollingAreaAround(QWidget *widget, Qt::Orientation orientation) {
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        auto *area = qobject_cast<QAbstractScrollArea *>(w);
        if (!area) continue;
        const QScrollBar *bar = orientation == Qt::Vertical ? area->verticalScrollBar() : area->horizontalScrollBar();
        if (bar && bar->maximum() > bar->minimum()) return area;
    }
    return nullptr;
}

bool WheelGuard::controlTakesWheel(QWidget *control) const {
    if (m_userFocused && (m_userFocused == control || control->isAncestorOf(m_userFocused))) return true;
    // A click says which control the player means, whether or not it takes the focus.
    if (m_clicked == control && m_hovered == control) return true;
    const qint64 now = engine::timers().now();
    // A moment ahead of the clock was taken on another clock (the engine's timers were replaced, as each
    // test of virtual time does) and says nothing about this one.
    const auto seen = [now](qint64 at) { return at <= now ? at : qint64(-1); };
    const qint64 lastPageWheel = seen(m_lastPageWheel);
    if (lastPageWheel >= 0 && now - lastPageWheel < kScrollLatchMs) return false;
    if (m_hovered != control) return false;
    // A page scroll since the pointer came to rest moved the control under it: that is no rest; nor is a
    // pointer still moving over it.
    const qint64 restedFrom = std::max({seen(m_hoveredSince), lastPageWheel, seen(m_lastMove)});
    return now - restedFrom >= kRestMs;
}

bool WheelGuard::routeWheel(QWidget *receiver, QWheelEvent *event) {
    const QPoint delta = event->angleDelta();
    const Qt::Orientation orientation = std::abs(delta.x()) > std::abs(delta.y()) ? Qt::Horizontal : Qt::Vertical;
    QWidget *control = valueControlAt(receiver);
    QAbstractScrollArea *area = scrollingAreaAround(control ? control : receiver, orientation);
    if (!area) return false;
    if (!control) {
        m_lastPageWheel = engine::timers().now();
        return false;
    }
    if (controlTakesWheel(control)) return false;
    m_lastPageWheel = engine::timers().now();
    QWidget *viewport = area->viewport();
    const QPointF global = event->globalPosition();
    QWheelEvent copy(viewport->mapFromGlobal(global), global, event->pixelDelta(), delta, event->buttons(),
                     event->modifiers(), event->phase(), event->inverted(), event->source(), event->pointingDevice());
    QCoreApplication::sendEvent(viewport, &copy);
    event->accept();
    return true;
}

bool WheelGuard::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::Wheel:
        if (auto *w = qobject_cast<QWidget *>(watched)) return routeWheel(w, static_cast<QWheelEvent *>(event));
        return false;
    case QEvent::Polish:
        // A wheel would otherwise hand these the focus, and with it the wheel, the moment it passes over them.
        if (auto *w = qobject_cast<QWidget *>(watched); w && isValueControl(w) && w->focusPolicy() == Qt::WheelFocus)
            w->setFocusPolicy(Qt::StrongFocus);
        return false;
    case QEvent::FocusIn:
        // Only a focus the user gave: a window that opens hands its first control the focus by itself.
        if (auto *w = qobject_cast<QWidget *>(watched); w && valueControlAt(w)) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            const bool byUser = reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
                                reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
            m_userFocused = byUser ? w : nullptr;
        }
        return false;
    case QEvent::FocusOut:
        if (watched == m_userFocused) m_userFocused = nullptr;
        return false;
    case QEvent::Enter:
        if (auto *w = qobject_cast<QWidget *>(watched); w && isValueControl(w)) {
            if (m_hovered != w) m_clicked = nullptr;
            m_hovered = w;
            m_hoveredSince = engine::timers().now();
        }
        return false;
    case QEvent::Leave:
        if (watched == m_hovered) {
            m_hovered = nullptr;
            m_clicked = nullptr;
        }
        return false;
    case QEvent::MouseMove:
    case QEvent::HoverMove:
        // Every move counts, whichever object it reaches first (the window or a control with tracking).
        m_lastMove = engine::timers().now();
        return false;
    case QEvent::MouseButtonPress:
        if (auto *w = qobject_cast<QWidget *>(watched)) {
            if (QWidget *control = valueControlAt(w)) m_clicked = control;
        }
        return false;
    default:
        return false;
    }
}

} // namespace zyvo::controls
