#include "app/controls/scroll_helpers.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QEvent>
#include <QMouseEvent>
#include <QScrollBar>

namespace zyvo::controls {

ScrollbarColours styledScrollbarColours(const StyledScrollbarConfig &c) {
    const QColor thumb = c.thumbColor.value_or(QColor(90, 155, 255));
    QColor hovered = thumb;
    hovered.setAlphaF(0.8);
    return {thumb, hovered, c.idleColor};
}

QString styledScrollbarSheet(const StyledScrollbarConfig &c, Qt::Orientation o) {
    const ScrollbarColours col = styledScrollbarColours(c);
    const int t = qMax(2, qRound(c.thickness));
    const int r = qRound(c.radius.value_or(t / 2.0));
    auto rgba = [](const QColor &x) { return QStringLiteral("rgba(%1,%2,%3,%4)").arg(x.red()).arg(x.green()).arg(x.blue()).arg(x.alpha()); };
    const QString idle = col.idle ? rgba(*col.idle) : QStringLiteral("rgba(255,255,255,90)");
    const bool v = o == Qt::Vertical;
    const QString kind = v ? QStringLiteral("vertical") : QStringLiteral("horizontal");
    return QStringLiteral("QScrollBar:%1 { background: transparent; %2: %3px; margin: 0; }"
                          "QScrollBar::handle:%1 { background: %4; border-radius: %5px; min-%6: 24px; }"
                          "QScrollBar::handle:%1:hover { background: %7; }"
                          "QScrollBar::handle:%1:pressed { background: %8; }"
                          "QScrollBar::add-line:%1, QScrollBar::sub-line:%1 { %6: 0; }"
                          "QScrollBar::add-page:%1, QScrollBar::sub-page:%1 { background: transparent; }")
        .arg(kind, v ? QStringLiteral("width") : QStringLiteral("height"))
        .arg(t)
        .arg(idle)
        .arg(r)
        .arg(v ? QStringLiteral("height") : QStringLiteral("width"))
        .arg(rgba(col.hovered), rgba(col.dragged));
}

void installStyledScrollbar(QScrollBar *bar, const StyledScrollbarConfig &config) {
    if (!bar) return;
    bar->setStyleSheet(styledScrollbarSheet(config, bar->orientation()));
    if (auto *area = qobject_cast<QAbstractScrollArea *>(bar->parentWidget() ? bar->parentWidget()->parentWidget() : nullptr)) {
        const auto policy = config.thumbAlwaysVisible ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded;
        if (bar->orientation() == Qt::Vertical) area->setVerticalScrollBarPolicy(policy);
    }
}

DesktopDragScroll::DesktopDragScroll(QAbstractScrollArea *area) : QObject(area), m_area(area), m_areaObject(area) {
    if (!area) return;
    // The viewport and every widget below it (rows inside the list), not the whole application: a filter
    // on the application would see the events of the area's own children while the area is being
    // destroyed, and read a viewport that is already gone.
    m_viewport = area->viewport();
    watch(m_viewport);
    // A deleteLater() of the area is the first sign of its end: stop there.
    area->installEventFilter(this);
}

DesktopDragScroll *installDesktopDragScroll(QAbstractScrollArea *area) {
    return area ? new DesktopDragScroll(area) : nullptr;
}

void DesktopDragScroll::watch(QObject *object) {
    if (!object || !object->isWidgetType()) return;
    object->installEventFilter(this);
    // A widget moved in with children of its own brings them along.
    for (QWidget *child : object->findChildren<QWidget *>()) child->installEventFilter(this);
}

void DesktopDragScroll::stop() {
    m_stopped = true;
    m_pressed = m_dragging = false;
}

bool DesktopDragScroll::eventFilter(QObject *watched, QEvent *event) {
    if (m_stopped) return false;
    // Compared by address only: while the area is being destroyed it is no scroll area any more, and a
    // typed look at it would be undefined.
    if (watched == m_areaObject) {
        if (event->type() == QEvent::DeferredDelete) stop();
        return false;
    }
    if (event->type() == QEvent::ChildAdded) {
        // New rows are watched as they arrive.
        watch(static_cast<QChildEvent *>(event)->child());
        return false;
    }
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    if (!m_area || !m_viewport || !watched->isWidgetType()) return false;
    auto *target = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() == Qt::LeftButton) {
            m_pressed = true;
            m_dragging = false;
            m_last = m_pressAt = e->globalPosition().toPoint();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (!m_pressed) break;
        const QPoint p = e->globalPosition().toPoint();
        if (!m_dragging && (p - m_pressAt).manhattanLength() < 6) break;
        if (!m_dragging)
            if (auto *b = qobject_cast<QAbstractButton *>(target)) b->setDown(false);
        m_dragging = true;
        const QPoint d = p - m_last;
        m_last = p;
        QScrollBar *v = m_area->verticalScrollBar();
        QScrollBar *h = m_area->horizontalScrollBar();
        v->setValue(v->value() - d.y()); // the scroll bar clamps: no overscroll
        h->setValue(h->value() - d.x());
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_pressed = false;
        if (m_dragging) {
            m_dragging = false;
            return true; // a drag is not a click on the row under it
        }
        break;
    default:
        break;
    }
    return false;
}

} // namespace zyvo::controls
