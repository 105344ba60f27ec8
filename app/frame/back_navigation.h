#pragma once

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

} // namespace zyvo::frame
