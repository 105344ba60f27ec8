#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

class QMainWindow;
class QWidget;

namespace zyvo::frame {

// The window-management service: calls by method name with a map of arguments, as the set-up sequence
// makes them. The desktop implementation maps them onto the Qt main window; tests record them.
class WindowManager {
public:
    virtual ~WindowManager() = default;
    virtual QCoro::Task<QVariant> call(QString method, QVariantMap arguments = {}) = 0;
    // The visible area of the display under the mouse pointer (the primary display when it is on none).
    virtual QRect displayAreaUnderPointer() = 0;
};

// The macOS window-appearance service; other desktops have none (calls are not made there).
class WindowAppearance {
public:
    virtual ~WindowAppearance() = default;
    virtual QCoro::Task<void> call(QString method, QVariantMap arguments = {}) = 0;
};

std::unique_ptr<WindowManager> makeQtWindowManager(QMainWindow *window);

// The process-wide window services (set by start-up; tests install fakes).
WindowManager *windowManager();
void setWindowManager(std::shared_ptr<WindowManager> manager);
WindowAppearance *windowAppearance();
void setWindowAppearance(std::shared_ptr<WindowAppearance> appearance);

// The platform the window set-up and fitting behave for (tests pick one).
enum class WindowPlatform { MacOS, OtherDesktop, NotDesktop };
WindowPlatform windowPlatform();
void setWindowPlatformForTesting(std::optional<WindowPlatform> platform);

constexpr double kDesignWidth = 2180;
constexpr double kDesignHeight = 1710;
constexpr double kTitleBarAllowance = 1738; // the design height plus 28

// Runs once per process: options, the ready-to-show steps, focus, the bring-to-front callback and, on
// macOS, the window appearance. A failing call ends it with that error.
QCoro::Task<void> setUpMainWindow();
void resetMainWindowSetUpForTesting();
// The bring-to-front callback registration (the cloud code installs the real one).
void setSignInFrontCallbackRegistrar(std::function<void()> registrar);

struct WindowControl {
    static QCoro::Task<QSize> getWindowSize();
    static QCoro::Task<int> getWindowTitleBarHeight();
    static QCoro::Task<void> setWindowSize(int width, int height);
    static QCoro::Task<void> setWindowAspectRatio(double ratio);
    static QCoro::Task<void> showMainWindow();
};

// The window height for a width in the design ratio: w / 2180 * (t + 1738).
double fittedWindowHeight(double width, double titleBarHeight);
// The content height in the design ratio plus the title bar: w / 2180 * 1710 + t.
double macFittedWindowHeight(double width, double titleBarHeight);

// A view that fits the window; its suppress flag stops the fitting.
struct FitTarget {
    QPointer<QWidget> view;
    bool suppress = false;
};
QCoro::Task<void> resizeWindowLater(std::shared_ptr<FitTarget> target, QSize size);
QCoro::Task<void> fitWindowToDesign(std::shared_ptr<FitTarget> target);

} // namespace zyvo::frame
