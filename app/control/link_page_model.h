#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace zyvo::control {

// A product the product-selection page offers, as its tiles show it.
struct OfferedProduct {
    QString name;
    QString code;
    QString logo; // asset path of the product's logo picture
    int type = 0; // the product type code (category tabs)
    bool operator==(const OfferedProduct &) const = default;
};

// A device the links have found, as the found-device grid shows it.
struct FoundDevice {
    enum class Kind { bleMidi, outerMidi, usbMidi };
    Kind kind = Kind::usbMidi;
    QString name;
    QString id;
    bool connected = false;
    bool hasProduct = false; // a registered product matches the device
    QString logo;            // the matched product's logo (empty without a product)
    bool bluetooth = false;  // a scanned BLE device or an outer MIDI port; otherwise a USB one
    std::optional<int> signal; // the reported signal strength of a scanned, unconnected BLE device
    bool operator==(const FoundDevice &) const = default;
};

// The grid's order: the devices with a product first, then the others (each part in list order); then the
// connected devices are moved to the front, keeping the order among the rest.
QList<FoundDevice> orderFoundDevices(const QList<FoundDevice> &devices);
// The gauge level of a signal: its magnitude held to 30..90 (-20 shows as 30, -100 as 90).
int signalGaugeLevel(int signal);

// What the device pages read and do through the links: the BLE scan state and toggle, the products on
// offer and the switch to one of them. The pages see this model only, never the link layer.
class LinkPageModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool scanning() const = 0;
    // Stops a running scan, else starts one (the loading overlay stays up at least 600 ms).
    virtual QCoro::Task<void> toggleScan() = 0;
    virtual QList<OfferedProduct> offeredProducts() const = 0;
    // Makes the application show that product (disconnecting a device of another product first).
    virtual QCoro::Task<void> switchToProduct(OfferedProduct product) = 0;

    // The USB devices, then the BLE devices, as the links list them (unordered; see orderFoundDevices).
    virtual QList<FoundDevice> foundDevices() const { return {}; }
    // A tile's tap: connects an unconnected device (and opens its product once connected), or opens the
    // connected device's product.
    virtual QCoro::Task<void> tapFoundDevice(FoundDevice device) {
        Q_UNUSED(device);
        co_return;
    }
    // The tile's disconnect button.
    virtual QCoro::Task<void> disconnectFoundDevice(FoundDevice device) {
        Q_UNUSED(device);
        co_return;
    }

signals:
    void scanningChanged(bool scanning);
    // The found devices changed (found, lost, connected or disconnected).
    void devicesChanged();
};

// The app-wide model: the one registered in the app services, else the model over the app's connection
// manager, registered on first use.
LinkPageModel &linkPageModel();

} // namespace zyvo::control
