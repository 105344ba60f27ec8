#pragma once

#include <QObject>

class QWidget;

namespace zyvo::frame {

// A holder of a page stack (a family's route host) that a back request closes the top page of: a page's own
// back control, Escape when no overlay is open and the mouse's back button all end here.
class BackNavigationTarget {
public:
    virtual ~BackNavigationTarget() = default;
    // The widget the pages live in.
    virtual QWidget *backTargetWidget() const = 0;
    // Whether the widget lies in the page the user sees on top (and that page is one back may close).
    virtual bool showsOnTop(QWidget *widget) const = 0;
    virtual bool canGoBack() const = 0;
    virtual bool goBack() = 0;
};

// Targets register while they live; the last one added wins where two could answer.
void addBackNavigationTarget(BackNavigationTarget *target);
void removeBackNavigationTarget(BackNavigationTarget *target);

// The target whose top page holds the widget, or null.
BackNavigationTarget *backTargetShowing(QWidget *widget);
// The target a back request from the widget goes to: the innermost target around the widget, else the shown
// target of the widget's window that can go back. Null when there is none.
BackNavigationTarget *backTargetFor(QWidget *origin);
// Closes the top page of backTargetFor(origin); false when nothing was closed.
bool requestBack(QWidget *origin);
// A target whose pages show in the widget's window, whether or not it can go back (a family's page tree at
// its root); null when no page tree shows there.
BackNavigationTarget *shownBackTarget(QWidget *origin);

// Watches the application's input for one target: Escape and the mouse's back button aimed at a widget inside
// the target close its top page. With an overlay open it leaves them alone, for the root view closes that first.
// A child that takes the back button's press for itself (a list, a slider) does not stop it: the watcher sees
// the press before any widget does.
class BackRequestWatcher : public QObject {
public:
    explicit BackRequestWatcher(BackNavigationTarget *target, QObject *parent = nullptr);
    ~BackRequestWatcher() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    BackNavigationTarget *m_target;
    bool m_swallowRelease = false;
};

} // namespace zyvo::frame
