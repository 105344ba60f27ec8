#include "app/frame/first_frame.h"

#include "app/frame/completer.h"
#include "engine/timers.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace zyvo::frame {

namespace {

struct FirstFrameState {
    bool painted = false;
    std::unique_ptr<Completer<bool>> done;
    bool screenShown = false;
    std::unique_ptr<Completer<bool>> screenDone;
    engine::TimerHandle screenWaitEnd;
};

FirstFrameState &state() {
    static FirstFrameState s;
    return s;
}

QMainWindow *shownMainWindow() {
    if (!qApp) return nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *main = qobject_cast<QMainWindow *>(w); main && main->isVisible()) return main;
    }
    return nullptr;
}

// Watches the paints inside one main window: the first paint of its content (the central widget, the
// root view, or anything in it; not the empty frame before it is mounted) ends the waits once that
// paint has returned, so the waiting work never delays it.
class FirstPaintWatch : public QObject {
public:
    explicit FirstPaintWatch(QMainWindow *window) : QObject(window), m_window(window) {
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::Paint || !watched->isWidgetType() || !m_window) return false;
        QWidget *content = m_window->centralWidget();
        auto *painted = static_cast<QWidget *>(watched);
        if (content && (painted == content || content->isAncestorOf(painted))) {
            qApp->removeEventFilter(this);
            engine::timers().singleShot(0, [] { markFirstFramePainted(); });
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QMainWindow> m_window;
};

// Marks the first screen on the turn after one widget's first paint.
class ScreenPaintWatch : public QObject {
public:
    explicit ScreenPaintWatch(QWidget *widget) : QObject(widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            engine::timers().singleShot(0, [] { markFirstScreenShown(); });
            deleteLater();
        }
        return false;
    }
};

// Ends a wait on the next turn of the event loop after the window was shown or resized, so that the
// work after the wait does not run inside the window's show.
class ShowOrResizeWatch : public QObject {
public:
    ShowOrResizeWatch(QWidget *window, Completer<bool> done) : QObject(window), m_done(std::move(done)) {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::Resize) {
            Completer<bool> done = m_done;
            engine::timers().singleShot(0, [done]() mutable { done.complete(true); });
        }
        return false;
    }

private:
    Completer<bool> m_done;
};

} // namespace

bool firstFramePainted() { return state().painted; }

void markFirstFramePainted() {
    auto &s = state();
    if (s.painted) return;
    s.painted = true;
    if (s.done) s.done->complete(true);
}

void resetFirstFrameForTesting() {
    auto &s = state();
    markFirstFramePainted(); // nobody is left waiting
    markFirstScreenShown();
    s.painted = false;
    s.done.reset();
    s.screenShown = false;
    s.screenDone.reset();
    s.screenWaitEnd.cancel();
}

bool firstScreenShown() { return state().screenShown; }

void markFirstScreenShown() {
    auto &s = state();
    if (s.screenShown) return;
    s.screenShown = true;
    if (s.screenDone) s.screenDone->complete(true);
}

void markFirstScreenShownOnPaint(QWidget *widget) {
    if (state().screenShown) return;
    if (!widget) {
        markFirstScreenShown();
        return;
    }
    new ScreenPaintWatch(widget);
}

QCoro::Task<void> afterFirstScreen() {
    co_await afterFirstFrame();
    auto &s = state();
    if (s.screenShown || !shownMainWindow()) co_return;
    if (!s.screenDone) {
        s.screenDone = std::make_unique<Completer<bool>>();
        s.screenWaitEnd = engine::timers().singleShot(kFirstScreenWaitMaxMs, [] { markFirstScreenShown(); });
    }
    const Completer<bool> done = *s.screenDone;
    co_await done.wait();
}

QCoro::Task<void> afterFirstFrame() {
    auto &s = state();
    if (s.painted) co_return;
    if (!s.done) {
        QMainWindow *window = shownMainWindow();
        if (!window) co_return;
        s.done = std::make_unique<Completer<bool>>();
        new FirstPaintWatch(window);
        engine::timers().singleShot(kFirstFrameWaitMaxMs, [] { markFirstFramePainted(); });
    }
    const Completer<bool> done = *s.done;
    co_await done.wait();
}

QCoro::Task<void> windowShownOrResized(QWidget *window, int ms) {
    if (!window) co_return;
    Completer<bool> changed;
    QPointer<ShowOrResizeWatch> watch = new ShowOrResizeWatch(window, changed);
    auto timer = engine::timers().singleShot(ms, [changed]() mutable { changed.complete(false); });
    co_await changed.wait();
    timer.cancel();
    if (watch) watch->deleteLater();
}

} // namespace zyvo::frame
