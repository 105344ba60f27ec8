#pragma once

#include "app/frame/router.h"
#include "app/frame/service_registry.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QWidget>

#include <functional>
#include <memory>

namespace zyvo::frame {

// App-wide layout state the desktop builder and the family splash read.
class RootAppState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    double horizontalInset() const { return m_inset; }
    void setHorizontalInset(double inset) {
        if (inset == m_inset) return;
        m_inset = inset;
        emit changed();
    }
    // Lets the third family's start check skip waiting for the device.
    bool skipDeviceCheck = false;

signals:
    void changed();

private:
    double m_inset = 0;
};

// The frame model of the root view: started once after the first frame of the start page (desktop).
class DesktopFrameModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool started = false;
    QObject *currentMarker = nullptr;
    QList<QObject *> markers;
};
// Marks the desktop frame as started (asks the window for its title-bar height first); once.
QCoro::Task<void> prepareDesktopFrame();

// Letterboxing of the desktop content: only a maximised window wider than 1.2565 : 1 is letterboxed.
constexpr double kLetterboxRatio = 1.2565;
struct ContentBox {
    double width = 0;
    double height = 0;
    double inset = 0;
    double ratio = 0;
};
ContentBox desktopContentBox(double windowWidth, double windowHeight, bool maximised);

// The theme colour and font of the application shell.
QColor themeColour();
QFont shellFont(const QStringList &fallbackFamilies);

// Builds the page of a root route; the page's own module installs it, a plain placeholder stands in until then.
using RootPageBuilder = std::function<QWidget *(const RouteState &)>;
void setRootPageBuilder(const QString &routeName, RootPageBuilder builder);
// The root route tree: "splash" "/", "index" "/index", "test", "products", "zyvoOtg" and the cloud pages.
std::vector<RouteDef> rootRouteTable();

// Other modules add their app-wide state objects to the root registry when the root view is created
// (device connection router, account state, cloud session record, ...).
void addRootStateProvider(std::function<void(ServiceRegistry &)> provider);

// The root view looks these up when it is built: the installed page builder of a route, if any, and every
// state provider in the order they were added.
RootPageBuilder rootPageBuilder(const QString &routeName);
void applyRootStateProviders(ServiceRegistry &services);

} // namespace zyvo::frame
