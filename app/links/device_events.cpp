#include "app/links/device_events.h"

#include <utility>
#include <vector>

#include <algorithm>

namespace zyvo::links {

void DeviceEventDispatcher::addEventListener(DeviceEventListener *listener) {
    if (listener && std::find(m_eventListeners.begin(), m_eventListeners.end(), listener) == m_eventListeners.end())
        m_eventListeners.push_back(listener);
}

void DeviceEventDispatcher::removeEventListener(DeviceEventListener *listener) { std::erase(m_eventListeners, listener); }

void DeviceEventDispatcher::addOtherMember(void *member) {
    if (member && std::find(m_otherMembers.begin(), m_otherMembers.end(), member) == m_otherMembers.end())
        m_otherMembers.push_back(member);
}

void DeviceEventDispatcher::removeOtherMember(void *member) { std::erase(m_otherMembers, member); }

template <typename F>
void DeviceEventDispatcher::fanOut(F &&call) {
    for (std::size_t i = 0; i < m_eventListeners.size(); ++i) call(m_eventListeners[i]);
}

void DeviceEventDispatcher::fanOutDeviceChanged(const XDeviceSendResult &p) {
    fanOut([&](DeviceEventListener *l) { l->onDeviceChanged(p); });
}
void DeviceEventDispatcher::fanOutConnectFail() {
    fanOut([](DeviceEventListener *l) { l->onConnectFail(); });
}
void DeviceEventDispatcher::fanOutDeviceListChanged() {
    fanOut([](DeviceEventListener *l) { l->onDeviceListChanged(); });
}
void DeviceEventDispatcher::fanOutDeviceCanConnected(const XDeviceSendResult &p) {
    fanOut([&](DeviceEventListener *l) { l->onDeviceCanConnected(p); });
}

void DeviceEventDispatcher::dispatchDeviceEvent(const QString &name, const XDeviceSendResult &payload) {
    if (name == QLatin1String("deviceChanged")) fanOutDeviceChanged(payload);
    else if (name == QLatin1String("connectFail")) fanOutConnectFail();
    else if (name == QLatin1String("deviceListChanged")) fanOutDeviceListChanged();
    else if (name == QLatin1String("deviceCanConnected")) fanOutDeviceCanConnected(payload);
}

void DeviceEventDispatcher::onDataActivity(bool claimed) {
    if (claimed) return;
    fanOut([](DeviceEventListener *l) { l->onUnclaimedMessage(); });
}

void DeviceEventDispatcher::attach(ProtocolLink &link, DeviceTransports &transports, LinkOptions options) {
    if (!options.onLinkEvent) {
        options.onLinkEvent = [this](const QString &name, const XDeviceSendResult &p) { dispatchDeviceEvent(name, p); };
        options.eventOwner = this;
    }
    attachOptions(link, transports, options);
    link.setDataActivityCallback([this](bool claimed, const QByteArray &) { onDataActivity(claimed); });
    link.addMessageListener(this);
}

LinkManager::LinkManager(ProtocolLink *link, DeviceTransports *transports) : m_link(link), m_transports(transports) {}

namespace {
LinkManager *&sharedLinkManagerSlot() {
    static LinkManager *manager = nullptr;
    return manager;
}
} // namespace

LinkManager &LinkManager::shared() {
    auto &manager = sharedLinkManagerSlot();
    if (!manager) manager = new LinkManager(&sharedProtocolLink(), &DeviceTransports::shared());
    return *manager;
}

void LinkManager::forgetShared() {
    // Never deleted: a disposed connection manager or a page model may still hold the old address. Kept
    // on a list of retired managers that lives as long as the process (the list itself is never destroyed,
    // so the managers stay owned through the exit handlers too).
    static auto *retired = new std::vector<LinkManager *>();
    if (auto *old = std::exchange(sharedLinkManagerSlot(), nullptr)) retired->push_back(old);
}

DeviceEventHub &DeviceEventHub::shared() {
    static DeviceEventHub hub;
    return hub;
}

void sortDevicesByLink(const XDeviceInfo &device, QList<XDeviceInfo> &usb, QList<XDeviceInfo> &ble) {
    if (device.type == XDeviceType::usbMidi) usb.append(device);
    else ble.append(device);
}

std::optional<DeviceListDiff> diffDeviceLists(const QList<XDeviceInfo> &newList, const QList<XDeviceInfo> &oldList) {
    // Keyed by id, a later device replacing an earlier one, in the order the ids first appear.
    auto keyed = [](const QList<XDeviceInfo> &list) {
        QStringList order;
        QMap<QString, XDeviceInfo> byId;
        for (const auto &d : list) {
            if (!byId.contains(d.id)) order << d.id;
            byId.insert(d.id, d);
        }
        return std::make_pair(order, byId);
    };
    const auto [newOrder, newById] = keyed(newList);
    const auto [oldOrder, oldById] = keyed(oldList);
    DeviceListDiff diff;
    for (const auto &id : newOrder) {
        const auto &n = newById[id];
        if (!oldById.contains(id)) {
            diff.added << n;
        } else {
            const auto &o = oldById[id];
            if (!(n.sameDevice(o) && n.connected == o.connected)) diff.modified << n;
        }
    }
    for (const auto &id : oldOrder) {
        if (!newById.contains(id)) diff.removed << oldById[id];
    }
    if (diff.isEmpty()) return std::nullopt;
    return diff;
}

void sortFoundDevices(QList<XDeviceInfo> &devices) {
    // Connected before not connected, each in the order found. (Taken apart and put together rather than
    // sorted in place: GCC 12 takes the rotations of a stable sort for reads of an unset device record.)
    QList<XDeviceInfo> connected, others;
    for (XDeviceInfo &d : devices) (d.connected ? connected : others).append(std::move(d));
    devices = std::move(connected) + std::move(others);
}

} // namespace zyvo::links
