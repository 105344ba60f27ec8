/*
 * Drives the main window through a service interface that takes a method name and a map of
 * arguments, with a Qt implementation behind it. setUpMainWindow brings the window to a normal,
 * centred and focused state once, and fitWindowToDesign sizes it to the design ratio through
 * WindowControl and resizeWindowLater. They reach the window through the process-wide manager
 * slot, so a manager has to be set first, otherwise wm() throws. With the Qt manager, ratio
 * changes end up in AspectLock, which corrects the height when the window is resized.
 */
#include "app/frame/window_control.h"

#include "app/frame/app_environment.h"
#include "engine/logger.h"
#include "engine/timers.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMainWindow>
#include <QEvent>
#include <QScreen>

#include <cmath>

namespace zyvo::frame {

// Plain texts: string-literal objects inside co_await expressions trip the compiler.
static inline QString S(const char *text) { return QString::fromUtf8(text); }

// A map of (key, value) pairs built outside any brace list (brace lists in co_await trip the compiler too).
static inline void addPairs(QVariantMap &) {}
// Takes one key and value off the front and recurses until the empty overload ends it, so an odd
// number of arguments does not compile.
template <typename V, typename... Rest>
static inline void addPairs(QVariantMap &m, const char *key, V &&value, Rest &&...rest) {
    m.insert(QString::fromUtf8(key), QVariant::fromValue(std::forward<V>(value)));
    addPairs(m, std::forward<Rest>(rest)...);
}
template <typename... A>
static inline QVariantMap kv(A &&...a) {
    QVariantMap m;
    addPairs(m, std::forward<A>(a)...);
    return m;
}

namespace {

// Keeps a top-level window at a width-to-height ratio of its content while the user resizes it (Qt has no
// aspect lock of its own): the height follows the width.
class AspectLock : public QObject {
public:
    // The window is both the parent and the watched object, so it must not be null, and it deletes
    // the lock along with itself.
    explicit AspectLock(QWidget *window) : QObject(window), m_window(window) { window->installEventFilter(this); }
    void setRatio(double ratio) {
        m_ratio = ratio;
        apply();
    }
    double ratio() const { return m_ratio; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == m_window && event->type() == QEvent::Resize) apply();
        return false;
    }

private:
    // Derives the height from the width: 1000 wide at ratio 1.25 wants 800. A ratio of 0, the
    // initial value, switches the lock off, and a maximized or full-screen window keeps the size
    // it was given.
    void apply() {
        if (m_applying || m_ratio <= 0 || !m_window || m_window->isMaximized() || m_window->isFullScreen()) return;
        const int wanted = int(std::lround(m_window->width() / m_ratio));
        // A difference of one pixel is left alone, so rounding does not cause another resize and
        // the one-pixel nudge in fitWindowToDesign survives.
        if (wanted <= 0 || std::abs(wanted - m_window->height()) <= 1) return;
        // resize() can deliver a Resize event before it returns, which comes back here through
        // eventFilter; the flag stops that recursion.
        m_applying = true;
        m_window->resize(m_window->width(), wanted);
        m_applying = false;
    }
    QPointer<QWidget> m_window;
    double m_ratio = 0;
    bool m_applying = false;
};

class QtWindowManager final : public WindowManager {
public:
    explicit QtWindowManager(QMainWindow *window) : m_window(window) {
        if (window) m_lock = new AspectLock(window);
    }

    // Compares the name with each known method in turn; a name it does not know ends at the last
    // co_return with an invalid QVariant rather than an error. The devicePixelRatio and animate
    // arguments have no effect here. A destroyed window makes the call throw, and the caller meets
    // that error at its co_await.
    QCoro::Task<QVariant> call(QString method, QVariantMap args) override {
        QMainWindow *w = m_window.data();
        if (!w) throw std::runtime_error("window manager: the main window is gone");
        if (method == QLatin1String("isFullScreen")) co_return w->isFullScreen();
        if (method == QLatin1String("isMaximized")) co_return w->isMaximized();
        if (method == QLatin1String("isMinimized")) co_return w->isMinimized();
        if (method == QLatin1String("setFullScreen")) {
            // Only the full-screen bit changes, so a window that was maximized before is still
            // maximized afterwards. A missing argument reads as false and leaves full screen.
            if (!args.value(S("isFullScreen")).toBool() && w->isFullScreen())
                w->setWindowState(w->windowState() & ~Qt::WindowFullScreen);
            else if (args.value(S("isFullScreen")).toBool())
                w->setWindowState(w->windowState() | Qt::WindowFullScreen);
            co_return QVariant();
        }
        if (method == QLatin1String("unmaximize")) {
            w->setWindowState(w->windowState() & ~Qt::WindowMaximized);
            co_return QVariant();
        }
        if (method == QLatin1String("restore")) {
            w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
            co_return QVariant();
        }
        if (method == QLatin1String("focus")) {
            w->raise();
            w->activateWindow();
            co_return QVariant();
        }
        if (method == QLatin1String("getBounds")) {
            const QRect g = w->geometry();
            co_return kv("x", g.x(), "y", g.y(), "width", g.width(), "height", g.height());
        }
        // Position and size are independent pairs, and a pair with a key missing keeps its current
        // values. That lets setWindowSize resize without moving the window and setUpMainWindow
        // centre it without resizing.
        if (method == QLatin1String("setBounds")) {
            QRect g = w->geometry();
            if (args.contains(S("x")) && args.contains(S("y")))
                g.moveTo(int(std::lround(args.value(S("x")).toDouble())), int(std::lround(args.value(S("y")).toDouble())));
            if (args.contains(S("width")) && args.contains(S("height")))
                g.setSize(QSize(int(std::lround(args.value(S("width")).toDouble())),
                                int(std::lround(args.value(S("height")).toDouble()))));
            w->setGeometry(g);
            co_return QVariant();
        }
        if (method == QLatin1String("setTitle")) {
            w->setWindowTitle(args.value(S("title")).toString());
            co_return QVariant();
        }
        // The whole vertical frame counts, a bottom border included: an outer height of 732 around
        // a content height of 700 gives 32, and a frameless window gives 0.
        if (method == QLatin1String("getTitleBarHeight")) {
            co_return std::max(0, w->frameGeometry().height() - w->geometry().height());
        }
        if (method == QLatin1String("setAspectRatio")) {
            w->setProperty("zyvoAspectRatio", args.value(S("aspectRatio")).toDouble());
            if (m_lock) m_lock->setRatio(args.value(S("aspectRatio")).toDouble());
            co_return QVariant();
        }
        if (method == QLatin1String("show")) {
            // The minimized bit is cleared first because show() alone leaves a minimized window
            // minimized.
            if (w->isMinimized()) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
            w->show();
            if (!args.value(S("inactive")).toBool()) w->activateWindow();
            co_return QVariant();
        }
        if (method == QLatin1String("setSkipTaskbar")) {
            w->setProperty("zyvoSkipTaskbar", args.value(S("isSkipTaskbar")).toBool());
            co_return QVariant();
        }
        // ensureInitialized, waitUntilReadyToShow, setTitleBarStyle: the Qt window is ready as it is.
        co_return QVariant();
    }

    // The available geometry leaves out space reserved for taskbars or docks. With no screen at
    // all, a fixed rectangle still gives the caller an area to centre in.
    QRect displayAreaUnderPointer() override {
        QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
        if (!screen) screen = QGuiApplication::primaryScreen();
        return screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    }

private:
    QPointer<QMainWindow> m_window;
    QPointer<AspectLock> m_lock;
};

std::shared_ptr<WindowManager> &managerSlot() {
    static std::shared_ptr<WindowManager> m;
    return m;
}
std::shared_ptr<WindowAppearance> &appearanceSlot() {
    static std::shared_ptr<WindowAppearance> a;
    return a;
}
std::optional<WindowPlatform> &platformOverride() {
    static std::optional<WindowPlatform> p;
    return p;
}
std::function<void()> &frontRegistrar() {
    static std::function<void()> f;
    return f;
}
bool g_setUpDone = false;

WindowManager &wm() {
    if (!managerSlot()) throw std::runtime_error("window manager not set");
    return *managerSlot();
}

constexpr qint64 kFrameMs = 16;

} // namespace

std::unique_ptr<WindowManager> makeQtWindowManager(QMainWindow *window) {
    return std::make_unique<QtWindowManager>(window);
}

WindowManager *windowManager() { return managerSlot().get(); }
void setWindowManager(std::shared_ptr<WindowManager> manager) { managerSlot() = std::move(manager); }
WindowAppearance *windowAppearance() { return appearanceSlot().get(); }
void setWindowAppearance(std::shared_ptr<WindowAppearance> appearance) { appearanceSlot() = std::move(appearance); }

WindowPlatform windowPlatform() {
    if (platformOverride()) return *platformOverride();
    if (!isDesktopPlatform()) return WindowPlatform::NotDesktop;
    return isMacOS() ? WindowPlatform::MacOS : WindowPlatform::OtherDesktop;
}
void setWindowPlatformForTesting(std::optional<WindowPlatform> platform) { platformOverride() = platform; }

void resetMainWindowSetUpForTesting() { g_setUpDone = false; }
void setSignInFrontCallbackRegistrar(std::function<void()> registrar) { frontRegistrar() = std::move(registrar); }

QCoro::Task<void> setUpMainWindow() {
    if (g_setUpDone) co_return;
    // Set before the first await, so a second call made while the first is suspended returns at
    // once instead of running the steps twice. It stays set after a failure too, so another run
    // needs the reset function.
    g_setUpDone = true;
    if (windowPlatform() == WindowPlatform::NotDesktop) co_return;
    // This plain reference is held over the awaits below, so the installed manager must stay in
    // its slot until the sequence ends.
    auto &m = wm();
    auto bound1 = m.call(S("ensureInitialized"));
    co_await bound1;
    auto bound2 = m.call(S("waitUntilReadyToShow"));
    co_await bound2;
    auto bound3 = m.call(S("setTitleBarStyle"), kv("titleBarStyle", S("normal"), "windowButtonVisibility", true));
    co_await bound3;
    // Full screen, maximized and minimized are undone in turn so that getBounds reports the size
    // of a normal window for the centring. Leaving full screen can uncover a maximized window,
    // hence that check comes after it.
    auto bound4 = m.call(S("isFullScreen"));
    if ((co_await bound4).toBool()) {
        auto leaving = m.call(S("setFullScreen"), kv("isFullScreen", false));
        co_await leaving;
    }
    auto maximized = m.call(S("isMaximized"));
    if ((co_await maximized).toBool()) {
        auto restoring = m.call(S("unmaximize"));
        co_await restoring;
    }
    auto minimized = m.call(S("isMinimized"));
    if ((co_await minimized).toBool()) {
        auto restoring = m.call(S("restore"));
        co_await restoring;
    }
    // Centre on the display under the pointer.
    auto bound5 = m.call(S("getBounds"), kv("devicePixelRatio", 1.0));
    const QVariantMap bounds = (co_await bound5).toMap();
    const QRect area = m.displayAreaUnderPointer();
    const double width = bounds.value(S("width")).toDouble();
    const double height = bounds.value(S("height")).toDouble();
    // Only x and y are passed, so the size stays. A window 1000 wide on an area that starts at 0
    // and is 1920 wide lands at 0 + (1920 - 1000) / 2 = 460.
    auto bound6 = m.call(S("setBounds"), kv("devicePixelRatio", 1.0, "x", area.left() + (area.width() - width) / 2, "y", area.top() + (area.height() - height) / 2, "animate", false));
    co_await bound6;
    auto bound7 = m.call(S("setSkipTaskbar"), kv("isSkipTaskbar", false));
    co_await bound7;
    auto bound8 = m.call(S("setTitle"), kv("title", S("Zyvo Audio")));
    co_await bound8;
    auto bound9 = m.call(S("focus"));
    co_await bound9;
    // The stored function is fetched by the first call and run by the second. It runs after focus
    // and on each desktop platform, before the macOS steps.
    if (frontRegistrar()) frontRegistrar()();
    if (windowPlatform() == WindowPlatform::MacOS && windowAppearance()) {
        auto *a = windowAppearance();
        auto bound10 = a->call(S("initialize"), kv("enableWindowDelegate", true));
        co_await bound10;
        auto bound11 = a->call(S("removeToolbar"));
        co_await bound11;
        auto bound12 = a->call(S("hideZoomButton"));
        co_await bound12;
        auto bound13 = a->call(S("makeTitlebarTransparent"));
        co_await bound13;
        auto bound14 = a->call(S("setMaterial"), kv("material", 13));
        co_await bound14;
    }
}

QCoro::Task<QSize> WindowControl::getWindowSize() {
    auto bound15 = wm().call(S("getBounds"), kv("devicePixelRatio", 1.0));
    const QVariantMap b = (co_await bound15).toMap();
    co_return QSize(b.value(S("width")).toInt(), b.value(S("height")).toInt());
}

QCoro::Task<int> WindowControl::getWindowTitleBarHeight() {
    auto bound16 = wm().call(S("getTitleBarHeight"));
    co_return (co_await bound16).toInt();
}

QCoro::Task<void> WindowControl::setWindowSize(int width, int height) {
    auto bound17 = wm().call(S("setBounds"), kv("devicePixelRatio", 1.0, "width", width, "height", height, "animate", false));
    co_await bound17;
}

QCoro::Task<void> WindowControl::setWindowAspectRatio(double ratio) {
    auto bound18 = wm().call(S("setAspectRatio"), kv("aspectRatio", ratio));
    co_await bound18;
}

QCoro::Task<void> WindowControl::showMainWindow() {
    auto minimized = wm().call(S("isMinimized"));
    if ((co_await minimized).toBool()) {
        auto restoring = wm().call(S("restore"));
        co_await restoring;
    }
    auto bound19 = wm().call(S("show"), kv("inactive", false));
    co_await bound19;
}

// The title bar is scaled along with the width: 1090 wide with a bar of 32 gives 0.5 * (32 + 1738)
// = 885.
double fittedWindowHeight(double width, double titleBarHeight) {
    return width / kDesignWidth * (titleBarHeight + kTitleBarAllowance);
}

// Here the bar is added unscaled: 1090 wide with a bar of 32 gives 0.5 * 1710 + 32 = 887.
double macFittedWindowHeight(double width, double titleBarHeight) {
    return width / kDesignWidth * kDesignHeight + titleBarHeight;
}

// The shared pointer is taken by value and keeps the target alive over the sleep, while the view
// can be destroyed meanwhile and then reads as null. Hence the same test before and after the
// wait.
QCoro::Task<void> resizeWindowLater(std::shared_ptr<FitTarget> target, QSize size) {
    if (!target || !target->view || target->suppress) co_return;
    co_await engine::timers().sleep(100);
    if (!target->view || target->suppress) co_return; // the view went away meanwhile
    co_await WindowControl::setWindowSize(size.width(), size.height());
}

QCoro::Task<void> fitWindowToDesign(std::shared_ptr<FitTarget> target) {
    if (windowPlatform() == WindowPlatform::NotDesktop) co_return;
    const int t = co_await WindowControl::getWindowTitleBarHeight();
    const QSize size = co_await WindowControl::getWindowSize();
    const double w = size.width();
    const double h = fittedWindowHeight(w, t);
    // Tested after the two queries, since the suppress flag may be set while they are awaited.
    if (!target || target->suppress) co_return;
    if (windowPlatform() == WindowPlatform::MacOS) {
        co_await engine::timers().sleep(kFrameMs);
        co_await engine::timers().sleep(100);
        const double height = macFittedWindowHeight(w, t);
        auto bound20 = WindowControl::setWindowSize(int(std::lround(w)), int(std::lround(height)));
        co_await bound20;
        // Without the title bar the ratio is that of the design at each nonzero width: 1090 / (887
        // - 32) equals 2180 / 1710, about 1.275.
        auto bound21 = WindowControl::setWindowAspectRatio(w / (height - t));
        co_await bound21;
        co_return;
    }
    // Other desktops: nudge the height so the platform lays the window out again.
    const int wi = int(std::lround(w));
    const int hi = int(std::lround(h));
    co_await engine::timers().sleep(kFrameMs);
    co_await engine::timers().sleep(10);
    // With hi at 885 the requested heights run 886, 887, 886, 885, so each request differs from
    // the one before it and the last is the wanted height. Repeating a size would cause no resize.
    auto bound22 = WindowControl::setWindowSize(wi, hi + 1);
    co_await bound22;
    co_await engine::timers().sleep(kFrameMs);
    // This ratio matches fittedWindowHeight, so the Qt lock wants hi as well: with hi at 885 it
    // leaves 886 alone, one pixel off, and pulls 887 back to 885.
    auto bound23 = WindowControl::setWindowAspectRatio(kDesignWidth / (t + kTitleBarAllowance));
    co_await bound23;
    // Each delayed resize is awaited before the next step starts, which keeps the heights in
    // order. Once the view is gone or suppressed, the remaining delayed resizes do nothing.
    auto bound24 = resizeWindowLater(target, QSize(wi, hi + 2));
    co_await bound24;
    auto bound25 = resizeWindowLater(target, QSize(wi, hi + 1));
    co_await bound25;
    co_await engine::timers().sleep(kFrameMs);
    auto bound26 = WindowControl::setWindowAspectRatio(kDesignWidth / (t + kTitleBarAllowance));
    co_await bound26;
    auto bound27 = resizeWindowLater(target, QSize(wi, hi));
    co_await bound27;
}

} // namespace zyvo::frame
