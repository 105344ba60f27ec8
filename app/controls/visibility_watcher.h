#pragma once

#include "app/frame/view_behaviours.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace zyvo::controls {

// Watches a widget and says when it has come fully into view and when it has gone fully out of it: inside
// every widget around it (a scroll area's viewport cuts it off) and shown. It follows the widget's and its
// ancestors' shows, hides, moves and resizes; `check` asks again at once.
class VisibilityWatcher : public QObject {
    Q_OBJECT
public:
    VisibilityWatcher(QWidget *child, std::function<void()> onShown, std::function<void()> onHidden = {});
    // The part of the widget's area that is in view, 0 to its whole area.
    static double visibleArea(const QWidget *child);
    void check();
    // From now on no report reaches the callbacks.
    void dispose() { m_logic.dispose(); }
    bool shown() const { return m_logic.shown(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchAncestors();
    QPointer<QWidget> m_child;
    std::function<void()> m_onShown, m_onHidden;
    frame::VisibilityWatcherLogic m_logic;
};

} // namespace zyvo::controls
