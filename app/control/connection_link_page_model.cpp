/*
 * Joins the connection manager's USB and BLE device lists with the product registry and hands the
 * pages plain FoundDevice rows. A row carries no link object, so a tap or a disconnect first finds
 * the live device again through linkDevice. A finished connect reports to afterDeviceConnect,
 * which applies the product's link options before it selects the product. The manager is held
 * weakly, so the code allows for its having gone.
 */
#include "app/control/connection_link_page_model.h"
#include "app/frame/l10n.h"

#include "app/control/device_model_service.h"
#include "app/control/ui_port.h"
#include "app/frame/service_registry.h"

#include <algorithm>

namespace zyvo::control {

ConnectionLinkPageModel::ConnectionLinkPageModel(links::ConnectionManager &manager, links::ProductRegistry &registry,
                                                 QObject *parent)
    : LinkPageModel(parent), m_manager(&manager), m_registry(registry) {
    connect(&manager.linkManager().transports().ble(), &links::BleMidiLink::scanningChanged, this,
            &LinkPageModel::scanningChanged);
    connect(&manager, &links::ConnectionManager::devicesChanged, this, &LinkPageModel::devicesChanged);
}

bool ConnectionLinkPageModel::scanning() const {
    return m_manager && m_manager->linkManager().transports().ble().scanning();
}

QCoro::Task<void> ConnectionLinkPageModel::toggleScan() {
    if (!m_manager) co_return;
    auto bound1 = m_manager->toggleScan(scanning());
    co_await bound1;
}

QList<OfferedProduct> ConnectionLinkPageModel::offeredProducts() const {
    QList<OfferedProduct> out;
    for (const auto &p : m_registry.products()) out.append(OfferedProduct{p->name, p->code, p->logo, p->type});
    return out;
}

QCoro::Task<void> ConnectionLinkPageModel::switchToProduct(OfferedProduct product) {
    if (!m_manager) co_return;
    // The tile names its product by name and code: two products may share a code, never both.
    links::ProductPtr chosen;
    for (const auto &p : m_registry.products()) {
        if (p->name == product.name && p->code == product.code) {
            chosen = p;
            break;
        }
    }
    if (chosen) co_await m_manager->switchToDevice(chosen);
}

QList<FoundDevice> orderFoundDevices(const QList<FoundDevice> &devices) {
    QList<FoundDevice> shown;
    for (const auto &d : devices)
        if (d.hasProduct) shown << d;
    for (const auto &d : devices)
        if (!d.hasProduct) shown << d;
    // The sort is stable, so products stay first within both groups: unmatched connected A,
    // matched B and matched connected C stand as B, C, A before it and as C, A, B after it.
    std::stable_sort(shown.begin(), shown.end(),
                     [](const FoundDevice &a, const FoundDevice &b) { return a.connected && !b.connected; });
    return shown;
}

// The sign is dropped and the size limited: -55 gives 55, -20 gives 30 and -100 gives 90, so a
// weaker signal gives a higher level.
int signalGaugeLevel(int signal) { return std::clamp(std::abs(signal), 30, 90); }

namespace {
FoundDevice::Kind kindOf(links::XDeviceType type) {
    switch (type) {
    case links::XDeviceType::bleMidi: return FoundDevice::Kind::bleMidi;
    case links::XDeviceType::outerMidi: return FoundDevice::Kind::outerMidi;
    case links::XDeviceType::usbMidi: break;
    }
    return FoundDevice::Kind::usbMidi;
}
} // namespace

QList<FoundDevice> ConnectionLinkPageModel::foundDevices() const {
    QList<FoundDevice> out;
    if (!m_manager) return out;
    for (const auto &list : {m_manager->usbDevices(), m_manager->bleDevices()}) {
        for (const auto &d : list) {
            FoundDevice f;
            f.kind = kindOf(d.type);
            f.name = d.name;
            f.id = d.id;
            f.connected = d.connected;
            // A match can come without a product, so both are tested; such a device is still
            // listed, but without a logo.
            if (const auto match = m_registry.matchProductForDevice(d); match && match->product) {
                f.hasProduct = true;
                f.logo = match->product->logo;
            }
            f.bluetooth = (d.type == links::XDeviceType::bleMidi && d.bleRecord()) ||
                          (d.type == links::XDeviceType::outerMidi && d.midiRecord());
            // Signal strength is filled in for BLE devices that are not connected; other rows keep
            // the field's default.
            if (d.type == links::XDeviceType::bleMidi && !d.connected)
                if (const auto record = d.bleRecord()) f.signal = record->rssi;
            out << f;
        }
    }
    return out;
}

std::optional<links::XDeviceInfo> ConnectionLinkPageModel::linkDevice(const FoundDevice &device) const {
    if (!m_manager) return std::nullopt;
    // Id, name and kind must all agree, so the same id in the other list or under another name is
    // not taken for this row. The result is a copy that stays valid while a connect is awaited,
    // even if the manager's lists change.
    for (const auto &list : {m_manager->usbDevices(), m_manager->bleDevices()})
        for (const auto &d : list)
            if (d.id == device.id && d.name == device.name && kindOf(d.type) == device.kind) return d;
    return std::nullopt;
}

QCoro::Task<void> ConnectionLinkPageModel::tapFoundDevice(FoundDevice device) {
    const auto d = linkDevice(device);
    // linkDevice gives none when the manager has gone, so m_manager can be used below without
    // another check.
    if (!d || !m_registry.matchProductForDevice(*d)) co_return;
    // A connected device needs no new link, so the tap just goes to the device model service.
    if (d->connected) {
        deviceModelService().selectDeviceModel();
        co_return;
    }
    // The connect can finish after this model is destroyed; the callback then finds a null pointer
    // and does nothing.
    QPointer<ConnectionLinkPageModel> self(this);
    auto after = [self](bool connected, const links::XDeviceInfo &info) {
        if (self) self->afterDeviceConnect(connected, info);
    };
    if (d->type == links::XDeviceType::bleMidi) co_await m_manager->bleMidiConnect(*d, after);
    else co_await m_manager->usbMidiConnect(*d, after);
}

QCoro::Task<void> ConnectionLinkPageModel::disconnectFoundDevice(FoundDevice device) {
    const auto d = linkDevice(device);
    // The row may be older than the link's state, so the live entry decides whether there is
    // something to disconnect.
    if (!d || !d->connected) co_return;
    co_await m_manager->rowConnectButton(*d);
}

void ConnectionLinkPageModel::afterDeviceConnect(bool connected, const links::XDeviceInfo &device) {
    if (!connected) return;
    const auto match = m_registry.matchProductForDevice(device);
    if (!match || !match->product) {
        uiPort().showToast(frame::uniqueUiTexts().text(QStringLiteral("No matching product found")));
        return;
    }
    const links::ProductPtr product = match->product;
    links::LinkOptions options;
    options.bleEnabled = true;
    options.primaryNamePatterns = product->bleNames + product->usbNames;
    options.midiId = product->midiId;
    options.disconnectOnDetach = true;
    options.isAutoHanderFristConnect = true;
    options.autoReconnect = true;
    // The options go in before the product is selected, so its pages open on links already set up
    // for it. Without a manager this step is skipped and the product is still selected.
    if (m_manager) m_manager->linkManager().applyOptions(options);
    // Chosen for this device: the product becomes current and its pages open.
    deviceModelService().selectDeviceModel(product, true);
}

LinkPageModel &linkPageModel() {
    auto &services = frame::appServices();
    if (auto *model = services.find<LinkPageModel>()) return *model;
    // The link services are registered on first use because the lookup below needs the manager.
    // Later calls return the model provided here, or one that was registered beforehand.
    if (!services.has<links::ConnectionManager>()) links::registerLinkServices(services);
    auto &manager = services.lookup<links::ConnectionManager>();
    return *services.provide<LinkPageModel>(
        std::make_shared<ConnectionLinkPageModel>(manager, links::ProductRegistry::shared()));
}

} // namespace zyvo::control
