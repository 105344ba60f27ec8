#include "app/controls/scroll_helpers.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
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

DesktopDragScroll::DesktopDragScroll(QAbstractScrollArea *area) : QObject(area), m_area(area) {
    // Application-wide, so drags that start on a row inside the list scroll it too.
    if (area) qApp->installEventFilter(this);
}

DesktopDragScroll *installDesktopDragScroll(QAbstractScrollArea *area) {
    return area ? new DesktopDragScroll(area) : nullptr;
}

bool DesktopDragScroll::eventFilter(QObject *watched, QEvent *event) {
    if (!m_area || !watched->isWidgetType()) return false;
    auto *target = static_cast<QWidget *>(watched);
    QWidget *vp = m_area->viewport();
    if (target != vp && !vp->isAncestorOf(target)) return false;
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
