#pragma once

#include "app/frame/service_registry.h"
#include "app/links/device_events.h"
#include "app/links/product_registry.h"

#include <QColor>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace zyvo::shell {

// Layout state of the root view and of the device-list home page. The root sets the side offset to half of
// the spare width when the window is wider than the design shape.
class RootLayoutModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    QColor background = QColor(9, 7, 7);
    double sideOffset = 0.0;
    int homePageIndex = 0;
    bool firstFlag = false;
    bool secondFlag = false;
    QVariantMap item;
    QVariantList items;

signals:
    void changed();
};

// Device discovery and connection state as the app-wide list offers it: the found devices, the product
// registry, the tests on a found device and the link manager (created and set up on first use).
class DeviceLinkModel : public QObject {
    Q_OBJECT
public:
    explicit DeviceLinkModel(QObject *parent = nullptr);
    QList<links::XDeviceInfo> bleDevices, usbDevices, otherDevices;
    links::ProductRegistry *registry = nullptr;
    QList<std::function<bool(const links::XDeviceInfo &)>> deviceFilters;
    bool scanningFlag = false;
    struct Marker {
        bool on = false;
    } marker;
    bool flags[6] = {false, false, false, false, false, true};
    int counter = 0;
    // The app-wide link manager, created on the first call.
    links::LinkManager &linkManager();

signals:
    void changed();

private:
    links::LinkManager *m_linkManager = nullptr;
};

// The app-wide models in the order the root view offers them.
QStringList appWideModelNames();
// Adds them to the registry: the layout model at once, the others when first read (the account, language
// and update models are the cloud's, the locale holder and the update state).
void provideAppWideModels(frame::ServiceRegistry &registry);

} // namespace zyvo::shell
