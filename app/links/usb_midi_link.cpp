#include "app/links/usb_midi_link.h"

#include "app/links/ble_midi_link.h"
#include "engine/log_levels.h"
#include "engine/logger.h"

#include <QPointer>

namespace zyvo::links {

UsbMidiLink::UsbMidiLink(MidiDeviceClient *client, BleMidiLink *bleLink) : m_client(client), m_ble(bleLink) {}

UsbMidiLink::~UsbMidiLink() {
    m_waits.end();
    m_startupTimer.cancel();
    m_setupTimer.cancel();
    if (m_client) {
        m_client->unsubscribe(m_setupSub);
        m_client->unsubscribe(m_sentSub);
        m_client->unsubscribe(m_receivedSub);
    }
}

void UsbMidiLink::postDeviceChanged() {
    auto payload = XDeviceSendResult::usb();
    initDeviceEvent(payload, currentDevice);
    post(QStringLiteral("deviceChanged"), payload);
}

QList<XDeviceInfo> UsbMidiLink::getDevices(int filter) {
    QList<XDeviceInfo> out;
    QList<MidiDeviceRecordPtr> records;
    try {
        records = m_client->devices();
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("getDevices error ") + e.what());
        return out;
    }
    for (const auto &r : records) {
        if (!r) continue;
        if (r->name.isEmpty()) r->name = QStringLiteral("-");
        const bool passes = filter == 2 ? nameMatchesSecondary(r->name) : nameMatchesPrimary(r->name);
        if (passes) out.append(deviceFromMidiRecord(r));
    }
    return out;
}

QCoro::Task<bool> UsbMidiLink::connectDevice(XDeviceInfo device, bool force) {
    const bool bleHolds = m_ble && m_ble->currentDevice.has_value();
    if (!((!m_connecting && !bleHolds) || force)) co_return false;
    auto record = device.midiRecord();
    if (!record || device.type == XDeviceType::bleMidi) co_return false;
    const QPointer<QObject> alive(m_waits);
    m_connecting = true;
    m_reconnectWanted = true;
    if (record->connected) {
        currentDevice = device;
        postDeviceChanged();
        m_connecting = false;
        co_return true;
    }
    try {
        co_await m_client->connectDevice(record);
    } catch (const std::exception &e) {
        if (!alive) co_return false;
        // A port that could not be opened does not become the current device.
        record->connected = false;
        engine::zlog(QStringLiteral("usb connect error ") + e.what());
        m_connecting = false;
        co_return false;
    }
    if (!alive) co_return false;
    record->connected = true;
    device.connected = true;
    currentDevice = device;
    co_await engine::timers().sleep(300, m_waits);
    if (currentDevice) openedPorts.insert(currentDevice->id);
    postDeviceChanged();
    m_connecting = false;
    co_return true;
}

QCoro::Task<bool> UsbMidiLink::disconnect(XDeviceInfo device, bool keep) {
    auto record = device.midiRecord();
    if (!record || device.type == XDeviceType::bleMidi) co_return false;
    const QPointer<QObject> alive(m_waits);
    m_reconnectWanted = keep;
    try {
        m_client->disconnectDevice(record);
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("usb disconnect error ") + e.what());
    }
    if (currentDevice && currentDevice->id == device.id) currentDevice.reset();
    device.connected = false;
    record->connected = false;
    openedPorts.remove(device.id);
    auto result = std::make_shared<bool>(false);
    co_await engine::timers().sleep(1000, m_waits);
    co_await usbDisconnectDone(result);
    co_return *result;
}

QCoro::Task<void> UsbMidiLink::usbDisconnectDone(std::shared_ptr<bool> result) {
    postDeviceChanged();
    *result = true;
    co_return;
}

QCoro::Task<void> UsbMidiLink::refreshDevices() {
    const QPointer<QObject> alive(m_waits);
    const auto list = getDevices(1);
    engine::zdebug(QStringLiteral("devices %1").arg(list.size()));
    if (list.isEmpty()) m_listWasEmpty = true;
    if (currentDevice) {
        const QString id = currentDevice->id;
        const bool present = std::any_of(list.begin(), list.end(), [&](const XDeviceInfo &d) { return d.id == id; });
        if (!present) {
            co_await disconnect(*currentDevice, true);
            if (!alive) co_return;
            post(QStringLiteral("disconnected"), XDeviceSendResult::usb());
            auto payload = XDeviceSendResult::usb();
            payload.usbDevsList = list;
            post(QStringLiteral("deviceListChanged"), payload);
            co_return;
        }
    }
    auto payload = XDeviceSendResult::usb();
    payload.usbDevsList = list;
    post(QStringLiteral("deviceListChanged"), payload);
    if ((m_reconnectWanted || m_listWasEmpty) && !list.isEmpty()) {
        auto can = XDeviceSendResult::usb();
        can.listWasEmpty = m_listWasEmpty;
        can.devices = list;
        post(QStringLiteral("deviceCanConnected"), can);
    }
    // A port plugged in later is taken as one present at attaching is.
    if (autoConnect && !currentDevice && !list.isEmpty() && options && options->isAutoHanderFristConnect.value_or(false))
        autoConnect();
}

void UsbMidiLink::onSetupChanged(const QString &text) {
    if (text != kMidiSetupChanged || m_setupTimer.isActive()) return;
    const QPointer<QObject> alive(m_waits);
    m_setupTimer = engine::timers().singleShot(kSetupDebounceMs, [this, alive] {
        if (!alive) return;
        m_setupTimer = {};
        refreshDevices();
    });
}

bool UsbMidiLink::subscribeReceived() {
    m_client->unsubscribe(m_receivedSub);
    m_receivedSub = m_client->subscribeReceived([this](const MidiPacket &p) {
        if (dataHandler) dataHandler(p.data, p.timestamp, p.device ? p.device->id : QString(), XDeviceType::usbMidi);
    });
    return true;
}

void UsbMidiLink::detach() {
    if (currentDevice && options && options->disconnectOnDetach) disconnect(*currentDevice, true);
    m_client->unsubscribe(m_setupSub);
    m_client->unsubscribe(m_sentSub);
    m_setupSub = m_sentSub = 0;
    m_startupTimer.cancel();
}

void UsbMidiLink::attachUsbLink(const LinkOptions &o) {
    options = o;
    detach();
    m_setupSub = m_client->subscribeSetup([this](const QString &text) { onSetupChanged(text); });
    m_sentSub = m_client->subscribeSent([](const QByteArray &) {});
    const QPointer<QObject> alive(m_waits);
    m_startupTimer = engine::timers().singleShot(kStartupRefreshMs, [this, alive] {
        if (alive) refreshDevices();
    });
    subscribeReceived();
}

bool UsbMidiLink::write(const QByteArray &bytes, const XDeviceOpt &target) {
    if (!currentDevice || !target || target->type == XDeviceType::bleMidi || !target->midiRecord()) return false;
    m_client->sendData(bytes);
    return true;
}

QCoro::Task<void> UsbMidiLink::autoConnectSaved(bool *autoConnectWanted, engine::AsyncMutex *mutex,
                                                std::function<QVariantMap()> loadSavedDevices) {
    const QVariantMap saved = loadSavedDevices ? loadSavedDevices() : QVariantMap{};
    // Only a device the user connected before (and so saved) is connected again by itself.
    const bool namesDevice = !saved.value("ble").toMap().value("id").toString().isEmpty() ||
                             !saved.value("usb").toMap().value("id").toString().isEmpty();
    if (!namesDevice) co_return;
    *autoConnectWanted = true;
    co_await tryAutoConnect(autoConnectWanted, mutex);
}

QCoro::Task<void> UsbMidiLink::tryAutoConnect(bool *autoConnectWanted, engine::AsyncMutex *mutex) {
    if (!*autoConnectWanted || mutex->isLocked()) co_return;
    const bool locked = co_await mutex->lock();
    if (!locked) co_return; // the transports went away meanwhile
    try {
        const auto list = getDevices(1);
        co_await connectFirstMatching(list);
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("tryAutoConnect error ") + e.what());
    }
    mutex->unlock();
}

QCoro::Task<QList<ZyvoSenderResult>> UsbMidiLink::connectFirstMatching(QList<XDeviceInfo> devices) {
    for (const auto &d : devices) {
        if (nameMatchesPrimary(d.name)) {
            const auto r = co_await connectIfFree(d);
            co_return QList<ZyvoSenderResult>{r};
        }
    }
    co_return QList<ZyvoSenderResult>{};
}

QCoro::Task<ZyvoSenderResult> UsbMidiLink::connectIfFree(XDeviceInfo device) {
    if (currentDevice) co_return ZyvoSenderResult::failure(QStringLiteral("all already has a device"));
    const bool bleHolds = m_ble && m_ble->currentDevice.has_value();
    if (!m_connecting && !bleHolds) {
        ZyvoSenderResult r;
        r.isSuccess = co_await connectDevice(device);
        co_return r;
    }
    co_return ZyvoSenderResult::failure(QStringLiteral("At Optioning wating a monent"));
}

} // namespace zyvo::links
