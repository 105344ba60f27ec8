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

template <class T>
QList<T *> liveChildren(const QWidget *holder) {
    QList<T *> out;
    for (T *child : holder->findChildren<T *>())
        if (isLive(child)) out << child;
    return out;
}

} // namespace zyvo::models::site
