/*
 * Implements the BLE client on Qt's Bluetooth classes, turning their signals into coroutines that
 * return, or throw BleError. A scan fills m_peers, keyed by device id, and the later steps look
 * the device up there: connecting gives the entry its controller, service discovery gives it
 * service objects, and notifying and writing use those. So the order is scan, connect, discover,
 * then notify or write. Scan results, link changes and incoming values go out through callbacks,
 * which may be unset.
 */
#include "app/device_ports/qt_ble_client.h"

#include "app/links/once_promise.h"
#include "engine/timers.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothLocalDevice>
#include <QLowEnergyController>
#include <QLowEnergyService>

namespace zyvo::links {

namespace {

// Waits for one of the connected signals to answer: an empty text for success, an error text otherwise;
// gives up with the time-out text after ms.
struct SignalWait {
    // Shared with the time-out's lambda, which keeps its own reference, so the promise exists for
    // as long as that lambda does.
    std::shared_ptr<OncePromise<QString>> promise = std::make_shared<OncePromise<QString>>();
    engine::TimerHandle timer;
    QList<QMetaObject::Connection> connections;

    void arm(qint64 ms, const QString &timeoutText) {
        auto p = promise;
        timer = engine::timers().singleShot(ms, [p, timeoutText] { p->complete(timeoutText); });
    }
    void done(const QString &error = {}) { promise->complete(error); }
    // The slots connected by the users of this struct hold a reference to it, so they must be
    // disconnected before it goes, also when the coroutine leaves by an exception.
    ~SignalWait() {
        timer.cancel();
        for (const auto &c : connections) QObject::disconnect(c);
    }
};

QBluetoothUuid uuidOf(const QString &text) { return QBluetoothUuid(text); }

} // namespace

QtBleClient::QtBleClient(QObject *parent) : QObject(parent) {
    // The adapter object is a child of the client; its mode changes are passed on as freshly read
    // adapter states.
    m_local = new QBluetoothLocalDevice(this);
    QObject::connect(m_local, &QBluetoothLocalDevice::hostModeStateChanged, this,
                     [this](QBluetoothLocalDevice::HostMode) { reportAdapterState(adapterState()); });
}

QtBleClient::~QtBleClient() = default;

BleAdapterState QtBleClient::adapterState() const {
    // Without a valid local adapter the host mode says nothing, so this is tested first.
    // Afterwards every mode but HostPoweredOff counts as on, whether the host is connectable or
    // discoverable.
    if (!m_local || !m_local->isValid()) return BleAdapterState::unsupported;
    return m_local->hostMode() == QBluetoothLocalDevice::HostPoweredOff ? BleAdapterState::poweredOff
                                                                         : BleAdapterState::poweredOn;
}

// The id is the key of m_peers and what callers pass back to the other methods, so a device must
// get the same text each time it is seen.
QString QtBleClient::idOf(const QBluetoothDeviceInfo &info) {
    // macOS gives no addresses, only a device uuid.
    return info.address().isNull() ? info.deviceUuid().toString(QUuid::WithoutBraces) : info.address().toString();
}

BleDeviceRecordPtr QtBleClient::recordOf(const QBluetoothDeviceInfo &info) const {
    auto rec = std::make_shared<BleDeviceRecord>();
    rec->id = idOf(info);
    // The name stays unset, not empty, when the device has not given one.
    if (!info.name().isEmpty()) rec->name = info.name();
    rec->rssi = info.rssi();
    const auto data = info.manufacturerData();
    // The values are joined without their manufacturer ids: entries of 3 and 5 bytes give 8 bytes.
    for (auto it = data.begin(); it != data.end(); ++it) rec->advertisement += it.value();
    for (const auto &u : info.serviceUuids()) rec->serviceIds << u.toString(QUuid::WithoutBraces);
    return rec;
}

void QtBleClient::onDiscovered(const QBluetoothDeviceInfo &info) {
    // Classic-only devices are passed over; a device that supports both kinds has the flag set and
    // stays.
    if (!(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration)) return;
    if (!m_scanFilter.isEmpty()) {
        bool offers = false;
        for (const auto &u : info.serviceUuids()) {
            // The filter must hold full uuids without braces:
            // "0000180d-0000-1000-8000-00805f9b34fb" can match, the short form "180d" cannot. One
            // match is enough, and letter case does not matter.
            if (m_scanFilter.contains(u.toString(QUuid::WithoutBraces), Qt::CaseInsensitive)) offers = true;
        }
        if (!offers) return;
    }
    // Only the info is replaced, so a device seen again keeps its controller and services.
    m_peers[idOf(info)].info = info;
    if (onScanResult) onScanResult(recordOf(info));
}

QCoro::Task<void> QtBleClient::startScan(QStringList serviceUuids) {
    // Set before the agent starts, as results are tested against it on arrival. An empty list lets
    // every LE device through.
    m_scanFilter = serviceUuids;
    if (!m_agent) {
        m_agent = new QBluetoothDeviceDiscoveryAgent(this);
        m_agent->setLowEnergyDiscoveryTimeout(0); // until stopped
        QObject::connect(m_agent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this, &QtBleClient::onDiscovered);
        // Updates take the same path as first sightings: a device whose services become known
        // later can pass the filter then, and a known one is reported again with its new signal
        // strength.
        QObject::connect(m_agent, &QBluetoothDeviceDiscoveryAgent::deviceUpdated, this,
                         [this](const QBluetoothDeviceInfo &info, QBluetoothDeviceInfo::Fields) { onDiscovered(info); });
    }
    // Without an adapter the agent reports its error from inside start(); listen before starting.
    QString error;
    auto c = QObject::connect(m_agent, &QBluetoothDeviceDiscoveryAgent::errorOccurred, this,
                              [this, &error](QBluetoothDeviceDiscoveryAgent::Error) { error = m_agent->errorString(); });
    m_agent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
    // The slot writes to a local variable, so the connection must end before this function does.
    QObject::disconnect(c);
    // Two ways to fail: the agent reported an error, or it is idle without having said why, which
    // gets a text of our own.
    if (!error.isEmpty() || !m_agent->isActive()) {
        throw BleError(error.isEmpty() ? QStringLiteral("scan did not start") : error);
    }
    co_return;
}

QCoro::Task<void> QtBleClient::stopScan() {
    // Stopping without a running scan does nothing; the devices found so far stay in m_peers and
    // can still be connected.
    if (m_agent && m_agent->isActive()) m_agent->stop();
    co_return;
}

QCoro::Task<QList<BleDeviceRecordPtr>> QtBleClient::systemDevices(QStringList) {
    // Qt cannot ask the system for its connected LE devices by service; the ones we hold connected
    // with the BLE-MIDI service found are what we know.
    QList<BleDeviceRecordPtr> out;
    for (const auto &peer : m_peers) {
        // The service list asked for is not used. A peer counts once its controller has left the
        // unconnected state and discoverServices has noted the MIDI service.
        if (peer.controller && peer.controller->state() != QLowEnergyController::UnconnectedState && peer.midiService)
            out << recordOf(peer.info);
    }
    co_return out;
}

QCoro::Task<BleConnectionState> QtBleClient::connectionState(QString id) {
    const auto it = m_peers.find(id);
    if (it == m_peers.end() || !it->controller) co_return BleConnectionState::disconnected;
    switch (it->controller->state()) {
    case QLowEnergyController::UnconnectedState: co_return BleConnectionState::disconnected;
    case QLowEnergyController::ConnectingState: co_return BleConnectionState::connecting;
    case QLowEnergyController::ClosingState: co_return BleConnectionState::disconnecting;
    // Discovering and discovered are separate controller states, but the link is up in both, so
    // they count as connected.
    default: co_return BleConnectionState::connected;
    }
}

QCoro::Task<void> QtBleClient::connect(QString id) {
    auto it = m_peers.find(id);
    // The controller is made from the info a scan stored, so an id that was never discovered
    // cannot be connected.
    if (it == m_peers.end()) throw BleError(QStringLiteral("Failed to connect"));
    // One controller serves all later connections of this peer. The slot below is therefore
    // connected once, and a lost link is reported once however often the device reconnects.
    if (!it->controller) {
        auto *controller = QLowEnergyController::createCentral(it->info, this);
        it->controller = controller;
        QObject::connect(controller, &QLowEnergyController::disconnected, this, [this, id] {
            // The service objects belong to the link that ended; until the next discovery,
            // service() answers null. The contains test keeps operator[] from adding an entry for
            // an unknown id.
            if (m_peers.contains(id)) m_peers[id].services.clear();
            if (onConnectionChange) onConnectionChange(id, false, std::nullopt);
        });
    }
    QLowEnergyController *controller = it->controller;
    // Already connected: the task ends without a second onConnectionChange report.
    if (controller->state() == QLowEnergyController::ConnectedState ||
        controller->state() == QLowEnergyController::DiscoveredState)
        co_return;
    SignalWait wait;
    // The slots are in place before connectToDevice, so an error raised from inside that call is
    // not missed. A success completes the wait with an empty text, everything else with the error
    // to throw.
    wait.connections << QObject::connect(controller, &QLowEnergyController::connected, this, [&wait] { wait.done(); });
    wait.connections << QObject::connect(controller, &QLowEnergyController::disconnected, this,
                                         [&wait] { wait.done(QStringLiteral("Failed to connect")); });
    wait.connections << QObject::connect(controller, &QLowEnergyController::errorOccurred, this,
                                         [&wait, controller](QLowEnergyController::Error) { wait.done(controller->errorString()); });
    wait.arm(60000, QStringLiteral("connect timeout"));
    controller->connectToDevice();
    const QString error = co_await *wait.promise;
    if (!error.isEmpty()) throw BleError(error);
    if (onConnectionChange) onConnectionChange(id, true, std::nullopt);
}

QCoro::Task<void> QtBleClient::disconnect(QString id) {
    auto it = m_peers.find(id);
    // This only asks for the disconnect. The task ends at once, and onConnectionChange follows
    // from the slot made in connect when the link is down.
    if (it != m_peers.end() && it->controller) it->controller->disconnectFromDevice();
    co_return;
}

QCoro::Task<int> QtBleClient::requestMtu(QString id, int) {
    // The stack negotiates the MTU itself; we take what it granted.
    auto it = m_peers.find(id);
    if (it == m_peers.end() || !it->controller) throw BleError(QStringLiteral("not connected"));
    // The size the caller asked for is ignored, so the caller must work with the number returned.
    co_return it->controller->mtu();
}

QCoro::Task<QList<BleServiceInfo>> QtBleClient::discoverServices(QString id) {
    auto it = m_peers.find(id);
    if (it == m_peers.end() || !it->controller) throw BleError(QStringLiteral("not connected"));
    QLowEnergyController *controller = it->controller;
    // A controller that has already discovered its services skips the wait and goes straight to
    // building the list.
    if (controller->state() != QLowEnergyController::DiscoveredState) {
        SignalWait wait;
        wait.connections << QObject::connect(controller, &QLowEnergyController::discoveryFinished, this, [&wait] { wait.done(); });
        wait.connections << QObject::connect(controller, &QLowEnergyController::errorOccurred, this,
                                             [&wait, controller](QLowEnergyController::Error) { wait.done(controller->errorString()); });
        wait.arm(10000, QStringLiteral("service discovery timeout"));
        controller->discoverServices();
        const QString error = co_await *wait.promise;
        if (!error.isEmpty()) throw BleError(error);
    }
    QList<BleServiceInfo> out;
    for (const auto &uuid : controller->services()) {
        BleServiceInfo info;
        info.uuid = uuid.toString(QUuid::WithoutBraces);
        auto *svc = controller->createServiceObject(uuid, this);
        // A service Qt gives no object for is still listed, with no characteristics.
        if (svc) {
            // RemoteService means the service is known but its details have not been read; until
            // they are, characteristics() has nothing to list.
            if (svc->state() == QLowEnergyService::RemoteService) {
                SignalWait wait;
                wait.connections << QObject::connect(svc, &QLowEnergyService::stateChanged, this,
                                                     [&wait](QLowEnergyService::ServiceState s) {
                                                         if (s == QLowEnergyService::RemoteServiceDiscovered) wait.done();
                                                     });
                wait.connections << QObject::connect(svc, &QLowEnergyService::errorOccurred, this,
                                                     [&wait](QLowEnergyService::ServiceError) { wait.done(QStringLiteral("service error")); });
                // The limit holds for each service in turn, so three silent services take up to 30
                // seconds.
                wait.arm(10000, QStringLiteral("service details timeout"));
                svc->discoverDetails();
                co_await *wait.promise;
            }
            for (const auto &ch : svc->characteristics()) info.characteristics << ch.uuid().toString(QUuid::WithoutBraces);
            QObject::connect(svc, &QLowEnergyService::characteristicChanged, this,
                             [this, id](const QLowEnergyCharacteristic &ch, const QByteArray &value) {
                                 if (!onValueChanged) return;
                                 // An exception must not leave a slot, as Qt does not support
                                 // throwing through its signal delivery.
                                 try {
                                     onValueChanged(id, normaliseBleUuid(ch.uuid().toString(QUuid::WithoutBraces)), value);
                                 } catch (const std::exception &) {
                                     // a notification that cannot be handled is dropped
                                 }
                             });
            // Stored in lower case because service() looks it up that way, so callers may use
            // either case.
            m_peers[id].services[info.uuid.toLower()] = svc;
            // systemDevices relies on this mark to tell the MIDI devices from the other peers.
            if (info.uuid.compare(QLatin1String("03b80e5a-ede8-4b33-a751-6ce34ec4c700"), Qt::CaseInsensitive) == 0)
                m_peers[id].midiService = true;
        }
        out << info;
    }
    co_return out;
}

QLowEnergyService *QtBleClient::service(const QString &id, const QString &uuid) const {
    const auto it = m_peers.find(id);
    if (it == m_peers.end()) return nullptr;
    // An unknown service gives null just as an unknown device does; the callers turn both into one
    // error.
    return it->services.value(uuid.toLower());
}

QCoro::Task<void> QtBleClient::setNotify(QString id, QString serviceUuid, QString characteristic, bool enabled) {
    auto *svc = service(id, serviceUuid);
    if (!svc) throw BleError(QStringLiteral("characteristic not found"));
    const auto ch = svc->characteristic(uuidOf(characteristic));
    if (!ch.isValid()) throw BleError(QStringLiteral("characteristic not found"));
    // Notifications are switched through this descriptor on the device, so a characteristic
    // without it cannot notify and is refused.
    const auto cccd = ch.descriptor(QBluetoothUuid::DescriptorType::ClientCharacteristicConfiguration);
    if (!cccd.isValid()) throw BleError(QStringLiteral("characteristic not found"));
    // The write is only started here; the task ends without waiting for the device to confirm it.
    svc->writeDescriptor(cccd, enabled ? QLowEnergyCharacteristic::CCCDEnableNotification
                                       : QLowEnergyCharacteristic::CCCDDisable);
    co_return;
}

QCoro::Task<void> QtBleClient::writeWithoutResponse(QString id, QString serviceUuid, QString characteristic,
                                                    QByteArray value) {
    auto *svc = service(id, serviceUuid);
    if (!svc) throw BleError(QStringLiteral("characteristic not found"));
    const auto ch = svc->characteristic(uuidOf(characteristic));
    if (!ch.isValid()) throw BleError(QStringLiteral("characteristic not found"));
    // The device sends no answer to this kind of write, so the end of the task does not mean that
    // the value arrived.
    svc->writeCharacteristic(ch, value, QLowEnergyService::WriteWithoutResponse);
    co_return;
}

} // namespace zyvo::links
