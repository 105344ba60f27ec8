#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QSizeF>

#include <QWidget>

namespace zyvo::controls {

// Turns design units into screen lengths. Every length of the screens is given against the desktop
// design size and follows the width of the main window; text sizes follow the smaller of the width and
// height factors so a short, wide window does not blow the text up.
class ScreenScaler : public QObject {
    Q_OBJECT
public:
    static ScreenScaler &instance();

    static constexpr int kDesignWidth = 2180;
    static constexpr int kDesignHeight = 1710;
    static QSize desktopDesignSize() { return {kDesignWidth, kDesignHeight}; }
    static QSize phoneDesignSize() { return {1242, 2208}; }

    QSize designSize() const { return m_design; }
    // A new design size replaces the old one only when it differs in width or height.
    void setDesignSize(QSize size);

    QSizeF windowSize() const { return m_window; }
    void setWindowSize(QSizeF size);

    double scaleWidth() const { return m_window.width() / m_design.width(); }
    double scaleHeight() const { return m_window.height() / m_design.height(); }
    double scaleText() const;

    // w(n): n design-width units in logical pixels; h(n): n design-height units; sp(n): a font size,
    // rounded up to a whole number.
    double w(double n) const { return n * scaleWidth(); }
    double h(double n) const { return n * scaleHeight(); }
    int sp(double n) const;

signals:
    void changed();

private:
    ScreenScaler();
    QSize m_design;
    QSizeF m_window;
};

inline double w(double n) { return ScreenScaler::instance().w(n); }
inline double h(double n) { return ScreenScaler::instance().h(n); }
inline int sp(double n) { return ScreenScaler::instance().sp(n); }
// Rounded to whole pixels for widget geometry.
inline int wi(double n) { return qRound(ScreenScaler::instance().w(n)); }

// Usable view size and display size of the application, with one-percent units.
class ZyvoUISize {
public:
    static ZyvoUISize &instance();

    QSizeF screenSize() const { return m_screen; }
    QSizeF viewSize() const { return m_view; }
    double viewUnitW() const { return m_viewUnitW; }
    double viewUnitH() const { return m_viewUnitH; }
    double screenUnitW() const { return m_screenUnitW; }
    double screenUnitH() const { return m_screenUnitH; }

    void setViewSize(QSizeF size);
    void setScreenSize(QSizeF size);
    // Re-reads both sizes from the widget's window and screen; without a widget it logs and stops.
    void update(const QWidget *view);
    // Back to the start values (tests).
    void reset();

private:
    ZyvoUISize() { reset(); }
    QSizeF m_screen, m_view;
    double m_viewUnitW = 8, m_viewUnitH = 6, m_screenUnitW = 8, m_screenUnitH = 6;
};

// Whether the main window is maximised; starts false.
class WindowMaximizedNotifier : public QObject {
    Q_OBJECT
public:
    static WindowMaximizedNotifier &instance();
    bool isMaximized() const { return m_maximized; }
    void setMaximized(bool on);
signals:
    void changed(bool maximized);

private:
    WindowMaximizedNotifier() = default;
    bool m_maximized = false;
};

// Placed once on the application's root widget: sets the design size, feeds the scaler with the root's
// size on every resize, tracks the maximised state and refreshes ZyvoUISize 1000 ms after start.
class ScreenScalerInit : public QObject {
    Q_OBJECT
public:
    explicit ScreenScalerInit(QWidget *root);
    QWidget *root() const { return m_root; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply();
    QPointer<QWidget> m_root;
};

} // namespace zyvo::controls
