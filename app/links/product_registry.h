#pragma once

#include "app/frame/operation_result.h"
#include "app/links/link_options.h"

#include <QByteArray>
#include <QMetaType>
#include <QStringList>
#include <QVariantMap>

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zyvo::links {

class ProtocolLink;
class DeviceTransports;

// One device product as its manifest describes it.
struct ProductDefinition {
    QString name;
    QString code;
    QString prefix;
    QByteArray midiId = QByteArray::fromHex("00217a");
    int midiExID = 0;
    int protocolVersion = 0;
    QString logo;
    int type = 0;
    QStringList bleNames;
    QStringList usbNames;
    QVariantMap manifest; // every key as read, for the keys the link layer does not interpret
    // Filled by the controllers' manifest reader (the links leave them at their defaults).
    QString showKey;
    QVariant param;
    // The product's pages (its version entries' page builders and the pages once built): kept by the
    // controllers for the views, opaque to the links.
    std::any pages;
    QVariant processor;
    std::optional<QString> cloudSecret;
    std::shared_ptr<void> familyViews;

    // Reads the manifest keys; a missing code is "", missing name lists are empty, a missing or
    // malformed midiId is 00 21 7A.
    static ProductDefinition fromManifest(const QVariantMap &manifest);
    bool sameProduct(const ProductDefinition &other) const { return name == other.name && code == other.code; }
};
using ProductPtr = std::shared_ptr<ProductDefinition>;

struct ProductMatch {
    ProductPtr product;
    int matchedBy = 0; // 1: a bleNames pattern, 2: a usbNames pattern
};

// The app-wide ordered list of products; the first matching product wins.
class ProductRegistry {
public:
    static ProductRegistry &shared();

    void registerProduct(ProductPtr product);
    const std::vector<ProductPtr> &products() const { return m_products; }
    void clear() { m_products.clear(); }

    ProductPtr findDescriptorByCode(const QString &code) const;
    // mode 1: bleNames; mode 2: usbNames, then bleNames.
    std::optional<ProductMatch> matchProductByName(const QString &name, int mode) const;
    std::optional<ProductMatch> matchProductForDevice(const XDeviceInfo &device) const;
    // Every product's bleNames then usbNames, products in registry order (the start-up secondary list).
    QStringList allNamePatterns() const;

private:
    std::vector<ProductPtr> m_products;
};

// Whether a name belongs to a product: a product without patterns accepts every name.
bool productAcceptsName(const ProductDefinition &product, const QString &name);

// The options the connect router applies for an accepted device.
LinkOptions productLinkOptions(const ProductDefinition &product);
// The fixed options a family controller applies when its pages open.
LinkOptions familyLinkOptions(const QStringList &patterns);

// Hands options to one protocol link and its transports; BLE is forced off so that applying options
// never makes the BLE link register handlers or scan.
void applyLinkOptions(ProtocolLink &link, DeviceTransports &transports, const LinkOptions &options);

// The families' option steps (they cannot fail).
frame::OperationResult<> configureQt40Link(ProtocolLink &link, DeviceTransports &transports);
frame::OperationResult<> configureRb7kLink(ProtocolLink &link, DeviceTransports &transports);
frame::OperationResult<> configureVk5aLink(ProtocolLink &link, DeviceTransports &transports,
                                           const QStringList &patterns);
// The third family's patterns for its current model (product name or code "ZVK-5A"/"ZVK-5M"), from the
// registered products; ".*ZYVO ZVK-5A.*" when no model is current or the model is not registered.
QStringList vk5aNamePatterns(const ProductRegistry &registry, const QString &currentModel);

} // namespace zyvo::links

