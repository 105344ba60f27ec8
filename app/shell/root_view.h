#pragma once

#include "app/frame/root_routes.h"
#include "app/frame/router.h"

#include <QWidget>

#include <functional>
#include <memory>

class QMainWindow;

namespace zyvo::shell {

class ExitGuard;

// The root view: provides the app-wide state objects, keeps the screen scaling up to date, letterboxes a
// maximised window, hosts the root router and turns every back request (Escape, the Back key, the mouse's back
// button) into closing the top overlay or, with none open, the top family page; at a family's root its back
// guard runs, and with nothing left to go back to the exit guard asks once and closes on the second request.
class RootView : public QWidget {
    Q_OBJECT
public:
    explicit RootView(QMainWindow *window, QWidget *parent = nullptr);
    ~RootView() override;

    frame::Router &router() { return *m_router; }
    QWidget *content() const { return m_content; }

    // Escape: close the loading overlay, else the top dialog, else the top page of the family pages around
    // the origin (or shown in its window), else a root page; at a family's root its back guard; else the exit
    // guard. Always handled.
    static bool handleEscape(QWidget *origin = nullptr);
    // The mouse's back button and the Back key: as Escape.
    static bool handleBackButton(QWidget *origin);
    ExitGuard *exitGuard() const { return m_exitGuard; }
    // Space calls this action (none by default) and still reaches the focused control: a page that plays or
    // stops with Space does not take the key from a text field or a button.
    void setSpaceAction(std::function<void()> action) { m_spaceAction = std::move(action); }
    // The key listener's Space step: the action, if any; the key is never reported handled.
    bool handleSpace();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyShell();
    void relayout();

    QMainWindow *m_window;
    std::unique_ptr<frame::Router> m_router;
    QWidget *m_content = nullptr;
    ExitGuard *m_exitGuard = nullptr;
    std::function<void()> m_spaceAction;
};

// Mounts the root view as the window's content (and registers the root router).
RootView *mountRootView(QMainWindow *window);

} // namespace zyvo::shell
