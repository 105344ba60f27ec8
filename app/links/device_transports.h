#pragma once

#include "app/frame/saved_devices.h"
#include "app/links/ble_midi_link.h"
#include "app/links/protocol_link.h"
#include "app/links/usb_midi_link.h"

#include <functional>
#include "engine/async_mutex.h"

#include <QVariantMap>

namespace zyvo::links {

// The saved-devices record lives in the frame so that pages can read it without the links.
using frame::kSavedDevicesKey;
using frame::readSavedDevice;
using frame::readSavedDevices;
using frame::SavedDevice;
using frame::SavedDevices;
using frame::savedDevicesToMap;
using frame::savedDeviceToMap;

// Decodes a stored JSON text; an empty map for none or for text that is not a JSON object.
QVariantMap decodeJsonMap(const QString &text);

// The one transport set: the BLE link and the USB link. Writes go to the USB link's device first,
// else to the BLE link's.
class DeviceTransports : public TransportState, public LinkBase {
public:
    DeviceTransports(BleMidiLink *ble, UsbMidiLink *usb);
    ~DeviceTransports() override;

    // The application's set over the real clients, created on first use.
    static DeviceTransports &shared();

    BleMidiLink &ble() const { return *m_ble; }
    UsbMidiLink &usb() const { return *m_usb; }

    bool hasLinkDevice() const override { return m_usb->currentDevice || m_ble->currentDevice; }
    bool isUsbMidiLinkActive() const override {
        return m_usb->currentDevice && m_usb->currentDevice->type != XDeviceType::outerMidi;
    }
    QCoro::Task<bool> writeToDevice(QByteArray packet) override;
    // The USB link's current device, else the BLE link's.
    XDeviceOpt currentLinkDevice() const { return m_usb->currentDevice ? m_usb->currentDevice : m_ble->currentDevice; }
    // The current device is a BLE-MIDI device reached through our own BLE link.
    bool isBleMidiLinkActive() const;

    void setDataHandler(LinkDataHandler handler);
    QCoro::Task<void> attachTransports(LinkOptions options);
    QCoro::Task<bool> registerLinkCallbacks();

    QCoro::Task<bool> connectByKind(XDeviceInfo device, bool force = false);
    QCoro::Task<bool> disconnectByKind(XDeviceInfo device, bool keep, bool forget = true);
    QCoro::Task<bool> rememberDevices();
    QCoro::Task<bool> forgetDevices();
    QVariantMap loadSavedDevices() const;
    // The remembered device pair as the attach of the USB link reads it to tell whether a pair exists (the
    // tools' reader, which the shell hands in); unset, the attach reads the preference itself.
    static void setSavedPairReader(std::function<std::optional<frame::SavedDevices>()> reader);
    // What the attach's automatic connection is given: the pair reader's record, else loadSavedDevices().
    QVariantMap savedPairAtAttach() const;

    bool autoConnectWanted = true;
    engine::AsyncMutex autoConnectMutex;

private:
    BleMidiLink *m_ble;
    UsbMidiLink *m_usb;
};

// The MIDI port client the shared transport set is built with instead of the system's (RtMidi) one; only
// before the first DeviceTransports::shared(). The editor's --virtual-device option puts a virtual port here.
void setSharedMidiDeviceClient(MidiDeviceClient *client);

// Makes the options the link's identifier, patterns, event callback, data handler and writer.
void attachOptions(ProtocolLink &link, DeviceTransports &transports, const LinkOptions &options);

// A protocol link as the application creates it: bound to the shared queue and transports; the
// documents folder "cache/ir" is made sure to exist.
void initProtocolLink(ProtocolLink &link, DeviceTransports &transports);
// The link manager's link, and one link per device family key ("qt_40", "rb7k", "vk5a"), all sharing
// the one queue and transport set.
ProtocolLink &sharedProtocolLink();
ProtocolLink &familyProtocolLink(const QString &familyKey);
// Every link made by familyProtocolLink (the shared one included), in key order.
void forEachFamilyLink(const std::function<void(ProtocolLink &)> &visit);

} // namespace zyvo::links
