#pragma once

#include "app/links/link_options.h"
#include "app/links/midi_device_client.h"
#include "engine/async_mutex.h"
#include "engine/timers.h"

#include <QCoro/QCoroTask>
#include <QSet>

#include <memory>

namespace zyvo::links {

class BleMidiLink;

// Reaches devices through the system's MIDI ports: lists them, connects one as the current device,
// watches the MIDI set-up for ports that come and go, and can connect the first suitable port itself.
class UsbMidiLink : public LinkBase {
public:
    static constexpr int kStartupRefreshMs = 1500;
    static constexpr int kSetupDebounceMs = 1000;

    // The BLE link is asked whether it holds a device (a USB connect then waits unless forced).
    UsbMidiLink(MidiDeviceClient *client, BleMidiLink *bleLink = nullptr);
    ~UsbMidiLink() override;

    MidiDeviceClient *client() const { return m_client; }
    void setBleLink(BleMidiLink *ble) { m_ble = ble; }

    // filter 1: primary name patterns, 2: secondary.
    QList<XDeviceInfo> getDevices(int filter = 1);
    QCoro::Task<bool> connectDevice(XDeviceInfo device, bool force = false);
    QCoro::Task<bool> disconnect(XDeviceInfo device, bool keep = false);
    QCoro::Task<void> refreshDevices();
    void onSetupChanged(const QString &text);
    bool subscribeReceived();
    void detach();
    void attachUsbLink(const LinkOptions &options);
    // Writes to the current device's port; false when the target is not a MIDI port device.
    bool write(const QByteArray &bytes, const XDeviceOpt &target);

    // Automatic connection of the first matching port. autoConnectWanted and the mutex are the transport
    // set's.
    QCoro::Task<void> autoConnectSaved(bool *autoConnectWanted, engine::AsyncMutex *mutex,
                                       std::function<QVariantMap()> loadSavedDevices);
    QCoro::Task<void> tryAutoConnect(bool *autoConnectWanted, engine::AsyncMutex *mutex);
    QCoro::Task<QList<ZyvoSenderResult>> connectFirstMatching(QList<XDeviceInfo> devices);
    QCoro::Task<ZyvoSenderResult> connectIfFree(XDeviceInfo device);

    // The transport set's automatic connection (tryAutoConnect with its flag and mutex): run after a refresh
    // lists ports while no port is current and the options ask for the first one to be connected.
    std::function<void()> autoConnect;

    bool connecting() const { return m_connecting; }
    bool reconnectWanted() const { return m_reconnectWanted; }
    bool listWasEmpty() const { return m_listWasEmpty; }
    // The ports opened by connects; the disconnect's completion step drops them again.
    QSet<QString> openedPorts;

private:
    QCoro::Task<void> usbDisconnectDone(std::shared_ptr<bool> result);
    void postDeviceChanged();

    MidiDeviceClient *m_client;
    BleMidiLink *m_ble;
    bool m_reconnectWanted = true;
    bool m_connecting = false;
    bool m_listWasEmpty = false;
    int m_setupSub = 0;
    int m_sentSub = 0;
    int m_receivedSub = 0;
    engine::TimerHandle m_startupTimer;
    engine::TimerHandle m_setupTimer;
    engine::WaitContext m_waits;
};

} // namespace zyvo::links
