/*
 * Keeps the ordered list of known products, finds the one a device name belongs to, and turns a
 * product or a family's name patterns into link options. fromManifest builds a definition and
 * registerProduct appends it; searches walk the list in that order and stop at the first match.
 * The option builders start from familyLinkOptions, and applyLinkOptions copies the result to the
 * protocol link, the transports object and its USB and BLE parts.
 */
#include "app/links/product_registry.h"

#include "app/links/device_transports.h"
#include "app/links/protocol_link.h"

namespace zyvo::links {

static QStringList textList(const QVariant &v) {
    QStringList out;
    for (const auto &item : v.toList()) out << item.toString();
    return out;
}

ProductDefinition ProductDefinition::fromManifest(const QVariantMap &m) {
    ProductDefinition p;
    p.manifest = m;
    p.name = m.value("name").toString();
    p.code = m.value("code").toString();
    p.prefix = m.value("prefix").toString();
    p.midiExID = m.value("midiExID").toInt();
    p.protocolVersion = m.value("protocolVersion").toInt();
    p.logo = m.value("logo").toString();
    p.type = m.value("type").toInt();
    p.bleNames = textList(m.value("bleNames"));
    p.usbNames = textList(m.value("usbNames"));
    const auto ids = m.value("midiId").toList();
    // Only three valid numbers replace the default id: 0, 33, 122 gives 00 21 7A, while 0, 33, 200
    // is refused because 200 is above 0x7F.
    if (ids.size() == 3) {
        QByteArray id;
        bool valid = true;
        for (const auto &b : ids) {
            bool ok = false;
            const int v = b.toInt(&ok);
            valid = valid && ok && v >= 0 && v <= 0x7F; // identifier bytes are MIDI data bytes
            id.append(char(v));
        }
        if (valid) p.midiId = id;
    }
    return p;
}

ProductRegistry &ProductRegistry::shared() {
    static ProductRegistry registry;
    return registry;
}

void ProductRegistry::registerProduct(ProductPtr product) {
    // Null is dropped here, which lets the searches use every entry without a check. Registering a
    // product twice keeps both entries, and the first one is found.
    if (product) m_products.push_back(std::move(product));
}

// The comparison is exact and case-sensitive. Since a manifest without a code gives "", searching
// for "" finds the first such product.
ProductPtr ProductRegistry::findDescriptorByCode(const QString &code) const {
    for (const auto &p : m_products) {
        if (p->code == code) return p;
    }
    return nullptr;
}

std::optional<ProductMatch> ProductRegistry::matchProductByName(const QString &name, int mode) const {
    // A copy: a product registered by a callback during the search does not disturb it.
    const auto products = m_products;
    // One pass checks the whole list against one kind of pattern.
    auto pass = [&](bool usb) -> std::optional<ProductMatch> {
        for (const auto &p : products) {
            if (anyPatternMatches(usb ? p->usbNames : p->bleNames, name)) return ProductMatch{p, usb ? 2 : 1};
        }
        return std::nullopt;
    };
    if (mode == 1) return pass(false);
    if (mode == 2) {
        // The USB pass covers all products before any BLE pattern is tried, so a later product's
        // USB pattern wins over an earlier product's BLE pattern.
        if (auto m = pass(true)) return m;
        return pass(false);
    }
    return std::nullopt;
}

std::optional<ProductMatch> ProductRegistry::matchProductForDevice(const XDeviceInfo &device) const {
    // Every type other than usbMidi is matched by BLE names alone.
    const int mode = device.type == XDeviceType::usbMidi ? 2 : 1;
    if (device.name.isEmpty()) return std::nullopt;
    return matchProductByName(device.name, mode);
}

QStringList ProductRegistry::allNamePatterns() const {
    QStringList out;
    for (const auto &p : m_products) out << p->bleNames << p->usbNames;
    return out;
}

bool productAcceptsName(const ProductDefinition &product, const QString &name) {
    if (product.usbNames.isEmpty() && product.bleNames.isEmpty()) return true;
    return anyPatternMatches(product.usbNames, name) || anyPatternMatches(product.bleNames, name);
}

LinkOptions familyLinkOptions(const QStringList &patterns) {
    LinkOptions o;
    o.bleEnabled = true;
    o.primaryNamePatterns = patterns;
    o.midiId = QByteArray::fromHex("00217a");
    o.disconnectOnDetach = true;
    o.isAutoHanderFristConnect = true;
    o.autoReconnect = false;
    return o;
}

// Starts from the family options, then puts in the product's own id and switches autoReconnect on,
// which the family options leave off.
LinkOptions productLinkOptions(const ProductDefinition &product) {
    LinkOptions o = familyLinkOptions(product.bleNames + product.usbNames);
    o.midiId = product.midiId;
    o.autoReconnect = true;
    return o;
}

void applyLinkOptions(ProtocolLink &link, DeviceTransports &transports, const LinkOptions &options) {
    // familyLinkOptions sets bleEnabled to true, so BLE has to be off in this copy before any
    // transport receives it.
    const LinkOptions copy = copyLinkOptions(options, false);
    // An empty id leaves the link's current id bytes in place.
    if (!copy.midiId.isEmpty()) link.setVidBytes(copy.midiId);
    transports.options = copy;
    transports.usb().options = copy;
    transports.ble().options = copy;
    // An unset pattern list keeps the patterns the transports already have; a list that is set but
    // empty replaces them.
    if (copy.primaryNamePatterns) {
        transports.namePatternsPrimary = *copy.primaryNamePatterns;
        transports.usb().namePatternsPrimary = *copy.primaryNamePatterns;
        transports.ble().namePatternsPrimary = *copy.primaryNamePatterns;
    }
}

frame::OperationResult<> configureQt40Link(ProtocolLink &link, DeviceTransports &transports) {
    applyLinkOptions(link, transports, familyLinkOptions({".*QT-40.*"}));
    return frame::OperationResult<>::ok();
}

frame::OperationResult<> configureRb7kLink(ProtocolLink &link, DeviceTransports &transports) {
    applyLinkOptions(link, transports, familyLinkOptions({".*ZRB-7K.*", ".*ZYVO TARNEL.*"}));
    return frame::OperationResult<>::ok();
}

frame::OperationResult<> configureVk5aLink(ProtocolLink &link, DeviceTransports &transports,
                                           const QStringList &patterns) {
    applyLinkOptions(link, transports, familyLinkOptions(patterns));
    return frame::OperationResult<>::ok();
}

QStringList vk5aNamePatterns(const ProductRegistry &registry, const QString &currentModel) {
    if (currentModel == QLatin1String("ZVK-5A") || currentModel == QLatin1String("ZVK-5M")) {
        for (const auto &p : registry.products()) {
            // A part of the name or code is enough, so a product named "ZYVO ZVK-5M" matches the
            // model "ZVK-5M".
            if (p->name.contains(currentModel) || p->code.contains(currentModel)) {
                QStringList out;
                for (const auto &pat : p->bleNames + p->usbNames) {
                    if (!out.contains(pat)) out << pat;
                }
                // A matching product without patterns does not end the search; a later match may
                // still supply them.
                if (!out.isEmpty()) return out;
            }
        }
    }
    return {QStringLiteral(".*ZYVO ZVK-5A.*")};
}

} // namespace zyvo::links
