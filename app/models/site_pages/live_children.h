#pragma once

#include <QList>
#include <QString>
#include <QWidget>

namespace zyvo::models::site {

// The site pages rebuild their holders by hiding the old children and queueing their deletion, so a lookup
// skips widgets on their way out; new ones may still wait for their queued show.
inline bool isLive(const QWidget *w) { return !(w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->isHidden()); }

// The first live child of that type (and name, when given) below the holder, or null.
template <class T>
T *firstLiveChild(const QWidget *holder, const QString &name = QString()) {
    for (T *child : holder->findChildren<T *>(name))
        if (isLive(child)) return child;
    return nullptr;
}

// Takes a widget out of sight and deletes it once control is back in the event loop: it may be the button
// whose click (or the leave that the click's dialog caused) is being handled at this moment.
inline void retireWidget(QWidget *w) {
    if (!w) return;
    w->hide();
    w->deleteLater();
}

template <class T>
QList<T *> liveChildren(const QWidget *holder) {
    QList<T *> out;
    for (T *child : holder->findChildren<T *>())
        if (isLive(child)) out << child;
    return out;
}

} // namespace zyvo::models::site
