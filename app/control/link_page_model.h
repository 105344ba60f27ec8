#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

namespace zyvo::control {

// A product the product-selection page offers, as its tiles show it.
struct OfferedProduct {
    QString name;
    QString code;
    QString logo; // asset path of the product's logo picture
    int type = 0; // the product type code (category tabs)
    bool operator==(const OfferedProduct &) const = default;
};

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

signals:
    void scanningChanged(bool scanning);
};

// The app-wide model: the one registered in the app services, else the model over the app's connection
// manager, registered on first use.
LinkPageModel &linkPageModel();

} // namespace zyvo::control
