/*
 * Compares how much of a widget can be seen with its whole area each time the widget or something
 * around it moves, resizes, shows or hides, and turns the answer into callbacks. An event filter
 * on the whole parent chain triggers the check, and m_logic decides whether that check counts as a
 * change worth reporting.
 */
#include "app/controls/visibility_watcher.h"

#include <QEvent>

namespace zyvo::controls {

// The child owns the watcher, so both go together. The first check runs here, so a callback may
// fire before the constructor returns.
VisibilityWatcher::VisibilityWatcher(QWidget *child, std::function<void()> onShown, std::function<void()> onHidden)
    : QObject(child), m_child(child), m_onShown(std::move(onShown)), m_onHidden(std::move(onHidden)) {
    watchAncestors();
    check();
}

void VisibilityWatcher::watchAncestors() {
    for (QWidget *w = m_child; w; w = w->parentWidget()) {
        // Installing twice would filter twice: take it off first.
        w->removeEventFilter(this);
        w->installEventFilter(this);
    }
}

double VisibilityWatcher::visibleArea(const QWidget *child) {
    if (!child || !child->isVisible()) return 0;
    // The child's rectangle in each ancestor's coordinates, cut by that ancestor's own rectangle.
    QRect visible = child->rect();
    QPoint offset(0, 0);
    for (const QWidget *w = child; w; w = w->parentWidget()) {
        // The sum stays in the child's coordinates: a 100x50 child at (0, 80) in a 100x100 parent
        // sees that parent at (0, -80), which leaves 20 rows and an area of 2000 out of 5000.
        visible &= w->rect().translated(-offset);
        if (visible.isEmpty()) return 0;
        // A window's pos() is not relative to a widget around it, so the walk ends before adding
        // it.
        if (w->isWindow()) break;
        offset += w->pos();
    }
    return double(visible.width()) * visible.height();
}

void VisibilityWatcher::check() {
    if (!m_child) return;
    const double total = double(m_child->width()) * m_child->height();
    switch (m_logic.onVisibility(visibleArea(m_child), total)) {
    case frame::VisibilityWatcherLogic::Event::Shown:
        if (m_onShown) m_onShown();
        break;
    case frame::VisibilityWatcherLogic::Event::Hidden:
        if (m_onHidden) m_onHidden();
        break;
    case frame::VisibilityWatcherLogic::Event::None: break;
    }
}

bool VisibilityWatcher::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::ParentChange:
        // A new parent brings new ancestors, which need the filter before their events can be
        // seen.
        if (watched == m_child) watchAncestors();
        check();
        break;
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize: check(); break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zyvo::controls
