/*
 * Keeps the process-wide size state that screens lay themselves out by. ScreenScalerInit filters
 * the root widget's events and passes its size and maximised state to ScreenScaler and
 * WindowMaximizedNotifier, which signal only real changes. ZyvoUISize is separate: it sends no
 * signal and holds its values until update() or a setter is called.
 */
#include "app/controls/screen_scaler.h"

#include "engine/logger.h"
#include "engine/timers.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace zyvo::controls {

ScreenScaler &ScreenScaler::instance() {
    static ScreenScaler scaler;
    return scaler;
}

// Until the root reports its size, lay out as for a window of half the design size.
ScreenScaler::ScreenScaler() : m_design(desktopDesignSize()), m_window(kDesignWidth / 2.0, kDesignHeight / 2.0) {}

void ScreenScaler::setDesignSize(QSize size) {
    // An empty size is refused because the scale factors divide by the design size.
    if (size.isEmpty() || size == m_design) return;
    m_design = size;
    emit changed();
}

void ScreenScaler::setWindowSize(QSizeF size) {
    if (size.isEmpty() || size == m_window) return;
    m_window = size;
    emit changed();
}

double ScreenScaler::scaleText() const {
    return std::min(scaleWidth(), scaleHeight());
}

int ScreenScaler::sp(double n) const {
    // Rounded up, with a little tolerance so 14.0000001 does not become 15.
    const double v = n * scaleText();
    // At a text scale of 0.5, 29 units give 14.5 and so 15, while 28 give exactly 14. The floor of
    // 1 keeps a tiny window from asking for a font of size 0.
    return std::max(1, static_cast<int>(std::ceil(v - 1e-9)));
}

ZyvoUISize &ZyvoUISize::instance() {
    static ZyvoUISize size;
    return size;
}

void ZyvoUISize::reset() {
    m_screen = QSizeF(800, 600);
    m_view = QSizeF(800, 600);
    m_viewUnitW = m_screenUnitW = 8;
    m_viewUnitH = m_screenUnitH = 6;
}

void ZyvoUISize::setViewSize(QSizeF size) {
    // The comparison is relative, so rounding noise does not count as a change; the units are
    // recomputed together with the size and stay one hundredth of it.
    if (qFuzzyCompare(size.width(), m_view.width()) && qFuzzyCompare(size.height(), m_view.height())) return;
    m_view = size;
    m_viewUnitW = size.width() / 100.0;
    m_viewUnitH = size.height() / 100.0;
}

void ZyvoUISize::setScreenSize(QSizeF size) {
    if (qFuzzyCompare(size.width(), m_screen.width()) && qFuzzyCompare(size.height(), m_screen.height())) return;
    m_screen = size;
    m_screenUnitW = size.width() / 100.0;
    m_screenUnitH = size.height() / 100.0;
}

void ZyvoUISize::update(const QWidget *view) {
    if (!view) {
        engine::zlog(QStringLiteral("ZyvoUISize.update skipped: no view metrics"));
        return;
    }
    const QWidget *top = view->window();
    const QMargins insets = top->contentsMargins();
    // The view size is stored before the screen is looked up, so without a screen it is still
    // refreshed and only the screen size keeps its old value.
    setViewSize(QSizeF(top->width() - insets.left() - insets.right(), top->height() - insets.top() - insets.bottom()));
    const QScreen *screen = top->screen();
    if (!screen) {
        engine::zlog(QStringLiteral("ZyvoUISize.update display unavailable. no screen"));
        return;
    }
    // QScreen already reports logical (device-independent) pixels.
    setScreenSize(QSizeF(screen->geometry().size()));
}

WindowMaximizedNotifier &WindowMaximizedNotifier::instance() {
    static WindowMaximizedNotifier n;
    return n;
}

void WindowMaximizedNotifier::setMaximized(bool on) {
    if (on == m_maximized) return;
    m_maximized = on;
    emit changed(on);
}

ScreenScalerInit::ScreenScalerInit(QWidget *root) : QObject(root), m_root(root) {
    ScreenScaler::instance().setDesignSize(ScreenScaler::desktopDesignSize());
    if (!root) return;
    root->installEventFilter(this);
    // The root may already have its size, in which case no resize event would report it.
    apply();
    QPointer<QWidget> guard(root);
    engine::timers().singleShot(1000, this, [guard] {
        if (guard) ZyvoUISize::instance().update(guard);
    });
}

void ScreenScalerInit::apply() {
    if (!m_root) return;
    // A root that has no size yet leaves the scaler on its earlier window size, but the maximised
    // state is still passed on.
    if (!m_root->size().isEmpty()) ScreenScaler::instance().setWindowSize(QSizeF(m_root->size()));
    WindowMaximizedNotifier::instance().setMaximized(m_root->window()->isMaximized());
}

bool ScreenScalerInit::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_root && (event->type() == QEvent::Resize || event->type() == QEvent::WindowStateChange))
        apply();
    // The event is only observed here; the root still handles it as usual.
    return QObject::eventFilter(watched, event);
}

} // namespace zyvo::controls
