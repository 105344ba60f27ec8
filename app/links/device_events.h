#pragma once

#include "app/links/device_message_listener.h"
#include "app/links/device_transports.h"
#include "app/links/link_options.h"
#include "app/links/product_registry.h"

#include <QList>

#include <vector>

namespace zyvo::links {

// A member of a device-event dispatcher (the connection manager, the family controllers).
class DeviceEventListener {
public:
    virtual ~DeviceEventListener() = default;
    virtual void onDeviceChanged(const XDeviceSendResult &) {}
    virtual void onConnectFail() {}
    virtual void onDeviceListChanged() {}
    virtual void onDeviceCanConnected(const XDeviceSendResult &) {}
    // An incoming message that no waiting request claimed.
    virtual void onUnclaimedMessage() {}
};

// The shape shared by the link manager, the third family's hub and the first family's page member:
// two member lists and the dispatch of link events by name.
class DeviceEventDispatcher : public DeviceMessageListener {
public:
    void addEventListener(DeviceEventListener *listener);
    void removeEventListener(DeviceEventListener *listener);
    void addOtherMember(void *member);
    void removeOtherMember(void *member);
    const std::vector<DeviceEventListener *> &eventListeners() const { return m_eventListeners; }
    const std::vector<void *> &otherMembers() const { return m_otherMembers; }

    // "deviceChanged", "connectFail", "deviceListChanged", "deviceCanConnected" reach the members; every
    // other name ("drumSetIndexChanged", ..., "error", "disconnected", "deviceInitNotFound") does not.
    void dispatchDeviceEvent(const QString &name, const XDeviceSendResult &payload);
    // Each fan-out reads the list's length before every call, so a member added meanwhile is called too.
    void fanOutDeviceChanged(const XDeviceSendResult &payload);
    void fanOutConnectFail();
    void fanOutDeviceListChanged();
    void fanOutDeviceCanConnected(const XDeviceSendResult &payload);
    // The protocol link's data-activity callback.
    void onDataActivity(bool claimed);

    // The dispatcher as the options' event callback (unless they name one), its data-activity handler on
    // the link, itself among the link's message listeners; then the options are attached.
    void attach(ProtocolLink &link, DeviceTransports &transports, LinkOptions options);

private:
    template <typename F>
    void fanOut(F &&call);
    std::vector<DeviceEventListener *> m_eventListeners;
    std::vector<void *> m_otherMembers;
};

// The app-wide link manager over the shared protocol link.
class LinkManager : public DeviceEventDispatcher {
public:
    LinkManager(ProtocolLink *link, DeviceTransports *transports);
    static LinkManager &shared();
    // Forgets the app-wide link manager: the next shared() creates a new one with empty member lists. The
    // old one is kept alive (holders of its address may still reach it), it is only no longer the shared one.
    static void forgetShared();

    ProtocolLink &protocolLink() const { return *m_link; }
    DeviceTransports &transports() const { return *m_transports; }

    void attach(LinkOptions options) { DeviceEventDispatcher::attach(*m_link, *m_transports, std::move(options)); }
    void applyOptions(const LinkOptions &options) { applyLinkOptions(*m_link, *m_transports, options); }

    XDeviceOpt currentLinkDevice() const { return m_transports->currentLinkDevice(); }
    bool hasLinkDevice() const { return m_transports->hasLinkDevice(); }

    bool blePermissionDenied = false;

private:
    ProtocolLink *m_link;
    DeviceTransports *m_transports;
};

// The third family's device-event hub, same shape as the link manager.
class DeviceEventHub : public DeviceEventDispatcher {
public:
    static DeviceEventHub &shared();
};

// Appends a usbMidi device to the USB list and a bleMidi or outerMidi device to the BLE list.
void sortDevicesByLink(const XDeviceInfo &device, QList<XDeviceInfo> &usb, QList<XDeviceInfo> &ble);
// None when nothing changed (the order of the devices does not count).
std::optional<DeviceListDiff> diffDeviceLists(const QList<XDeviceInfo> &newList, const QList<XDeviceInfo> &oldList);
// The found-device grid order: connected devices first, otherwise the given order kept.
void sortFoundDevices(QList<XDeviceInfo> &devices);

} // namespace zyvo::links
