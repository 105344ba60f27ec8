#include "app/frame/back_navigation.h"

#include "app/frame/error_zone.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace zyvo::frame {

namespace {
std::vector<BackNavigationTarget *> &targets() {
    static std::vector<BackNavigationTarget *> list;
    return list;
}
} // namespace

void addBackNavigationTarget(BackNavigationTarget *target) {
    if (!target) return;
    auto &list = targets();
    list.erase(std::remove(list.begin(), list.end(), target), list.end());
    list.push_back(target);
}

void removeBackNavigationTarget(BackNavigationTarget *target) {
    auto &list = targets();
    list.erase(std::remove(list.begin(), list.end(), target), list.end());
}

BackNavigationTarget *backTargetShowing(QWidget *widget) {
    if (!widget) return nullptr;
    const auto &list = targets();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->showsOnTop(widget)) return *it;
    return nullptr;
}

BackNavigationTarget *backTargetFor(QWidget *origin) {
    const auto &list = targets();
    // The innermost host around the widget decides, even when it has nothing to close: a request made on a
    // tab's root page must not close a page of another host.
    BackNavigationTarget *around = nullptr;
    int aroundDepth = -1;
    for (BackNavigationTarget *t : list) {
        QWidget *w = t->backTargetWidget();
        if (!w || !origin || (w != origin && !w->isAncestorOf(origin))) continue;
        int depth = 0;
        for (QWidget *p = w->parentWidget(); p; p = p->parentWidget()) ++depth;
        if (depth >= aroundDepth) {
            around = t;
            aroundDepth = depth;
        }
    }
    if (around) return around;
    // Focus outside every host (or on the window itself): the host the user sees in that window.
    QWidget *window = origin ? origin->window() : nullptr;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        QWidget *w = (*it)->backTargetWidget();
        if (!w || !w->isVisible() || (window && w->window() != window)) continue;
        if ((*it)->canGoBack()) return *it;
    }
    return nullptr;
}

BackNavigationTarget *shownBackTarget(QWidget *origin) {
    QWidget *window = origin ? origin->window() : nullptr;
    const auto &list = targets();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        QWidget *w = (*it)->backTargetWidget();
        if (w && w->isVisible() && (!window || w->window() == window)) return *it;
    }
    return nullptr;
}

bool requestBack(QWidget *origin) {
    BackNavigationTarget *target = backTargetFor(origin);
    return target && target->canGoBack() && target->goBack();
}

BackRequestWatcher::BackRequestWatcher(BackNavigationTarget *target, QObject *parent) : QObject(parent), m_target(target) {
    if (QCoreApplication *app = QCoreApplication::instance()) app->installEventFilter(this);
}

BackRequestWatcher::~BackRequestWatcher() {
    if (QCoreApplication *app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool BackRequestWatcher::eventFilter(QObject *watched, QEvent *event) {
    const bool escape = event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape &&
                        !static_cast<QKeyEvent *>(event)->isAutoRepeat();
    const bool backButton = event->type() == QEvent::MouseButtonPress &&
                            static_cast<QMouseEvent *>(event)->button() == Qt::BackButton;
    if (m_swallowRelease && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::BackButton) {
        // The release of a press that closed the page belongs to no page: the one under it is gone.
        m_swallowRelease = false;
        return true;
    }
    if (!escape && !backButton) return false;
    auto *w = qobject_cast<QWidget *>(watched);
    QWidget *host = m_target ? m_target->backTargetWidget() : nullptr;
    if (!w || !host || !host->isVisible() || (w != host && !host->isAncestorOf(w))) return false;
    const auto &hooks = overlayHooks();
    if ((hooks.isLoadingOverlayShown && hooks.isLoadingOverlayShown()) || (hooks.hasOpenDialog && hooks.hasOpenDialog()))
        return false;
    // The event passes here once for each widget it climbs through; acting on the first one is enough.
    if (!m_target->canGoBack()) return false;
    m_target->goBack();
    m_swallowRelease = backButton;
    return true;
}

} // namespace zyvo::frame
