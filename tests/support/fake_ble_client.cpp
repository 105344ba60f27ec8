/*
 * Answers Bluetooth calls from the devices map, where a test scripts each device's delays, errors
 * and services. A device is added first, then advertised or connected to. connect() is the one
 * call that can stay suspended: on engine::timers() for a positive delay, or on a promise in
 * m_pendingConnects for a negative one. disconnect() and the destructor end such promises with an
 * error.
 */
#include "tests/support/fake_ble_client.h"

#include "app/links/ble_midi_packet.h"
#include "app/links/once_promise.h"
#include "engine/timers.h"

namespace zyvo::testkit {

using namespace links;

FakeBleClient::~FakeBleClient() {
    // Goes first so that a connect asleep on its delay finds m_alive expired when it wakes. The
    // nullopt below then matches every device.
    m_alive.reset();
    failPendingConnects(std::nullopt, QStringLiteral("Bluetooth adapter gone"));
}

void FakeBleClient::failPendingConnects(const std::optional<QString> &id, const QString &error) {
    QList<std::shared_ptr<OncePromise<bool>>> ended;
    // Walking backwards keeps removeAt() from shifting entries not yet visited, and prepend()
    // restores their order. For A, B, A and id A it takes index 2, then 0, and B stays.
    for (qsizetype i = m_pendingConnects.size() - 1; i >= 0; --i) {
        if (id && m_pendingConnects[i].first != *id) continue;
        ended.prepend(m_pendingConnects[i].second);
        m_pendingConnects.removeAt(i);
    }
    // Runs once the list is settled, since a failure may wake code that connects again and changes
    // m_pendingConnects.
    for (const auto &p : ended) p->fail(error);
}

FakeBleClient::Device &FakeBleClient::addDevice(const QString &id, const QString &name, bool withMidiService) {
    Device d;
    d.record = std::make_shared<BleDeviceRecord>();
    d.record->id = id;
    d.record->name = name;
    if (withMidiService) {
        d.services.append({QString::fromLatin1(kBleMidiServiceUuid).toUpper(), {QString::fromLatin1(kBleMidiCharacteristicUuid)}});
    } else {
        d.services.append({QStringLiteral("0000180f-0000-1000-8000-00805f9b34fb"), {QStringLiteral("00002a19-0000-1000-8000-00805f9b34fb")}});
    }
    devices.insert(id, d);
    return devices[id];
}

void FakeBleClient::advertise(const QString &id, const QByteArray &advertisement) {
    // A copy, so the device's own record and earlier scan results stay as they were. The id must
    // have been added before.
    auto rec = std::make_shared<BleDeviceRecord>(*devices[id].record);
    rec->advertisement = advertisement;
    if (onScanResult) onScanResult(rec);
}

QCoro::Task<void> FakeBleClient::startScan(QStringList serviceUuids) {
    calls << "startScan:" + serviceUuids.join(',');
    if (scanFails) throw BleError(QStringLiteral("Cannot find valid Bluetooth adapter"));
    scanning = true;
    co_return;
}

QCoro::Task<void> FakeBleClient::stopScan() {
    calls << "stopScan";
    scanning = false;
    co_return;
}

QCoro::Task<QList<BleDeviceRecordPtr>> FakeBleClient::systemDevices(QStringList) {
    QList<BleDeviceRecordPtr> out;
    for (const auto &d : devices) {
        if (d.systemConnected) out.append(std::make_shared<BleDeviceRecord>(*d.record));
    }
    co_return out;
}

QCoro::Task<BleConnectionState> FakeBleClient::connectionState(QString id) {
    if (!devices.contains(id)) co_return BleConnectionState::disconnected;
    auto &d = devices[id];
    // A positive count drops by one per read: with 2, two reads say connected and the third
    // disconnected. A negative count never runs down.
    if (d.state == BleConnectionState::disconnected && d.lingerAfterDisconnect != 0) {
        if (d.lingerAfterDisconnect > 0) --d.lingerAfterDisconnect;
        co_return BleConnectionState::connected;
    }
    co_return d.state;
}

QCoro::Task<void> FakeBleClient::connect(QString id) {
    calls << "connect:" + id;
    if (!devices.contains(id)) throw BleError(QStringLiteral("Failed to connect"));
    // A copy, so that after the sleep no member is read before alive is tested. Script changes
    // made during the delay go unseen.
    const Device d = devices[id];
    if (d.connectDelayMs < 0) {
        auto never = std::make_shared<OncePromise<bool>>();
        m_pendingConnects.append({id, never});
        co_await *never; // no answer: only a disconnect of the device ends the wait, with an error
    }
    if (d.connectDelayMs > 0) {
        const std::weak_ptr<bool> alive = m_alive;
        co_await engine::timers().sleep(d.connectDelayMs);
        if (alive.expired()) throw BleError(QStringLiteral("Bluetooth adapter gone"));
    }
    if (d.connectError) throw BleError(*d.connectError);
    devices[id].state = BleConnectionState::connected;
    devices[id].systemConnected = true;
}

QCoro::Task<void> FakeBleClient::disconnect(QString id) {
    calls << "disconnect:" + id;
    failPendingConnects(id, QStringLiteral("Device disconnected"));
    if (devices.contains(id)) {
        devices[id].state = BleConnectionState::disconnected;
        devices[id].systemConnected = false;
    }
    co_return;
}

QCoro::Task<int> FakeBleClient::requestMtu(QString id, int mtu) {
    calls << QStringLiteral("mtu:%1:%2").arg(id).arg(mtu);
    auto &d = devices[id];
    // The mtu asked for is only logged; once the scripted failures are used up, grantedMtu is the
    // answer.
    if (d.mtuFailures > 0) {
        --d.mtuFailures;
        throw BleError(QStringLiteral("mtu refused"));
    }
    co_return d.grantedMtu;
}

QCoro::Task<QList<BleServiceInfo>> FakeBleClient::discoverServices(QString id) {
    calls << "discover:" + id;
    co_return devices.value(id).services;
}

QCoro::Task<void> FakeBleClient::setNotify(QString id, QString, QString characteristic, bool enabled) {
    calls << QStringLiteral("notify:%1:%2").arg(enabled ? "on" : "off", characteristic);
    if (!enabled && devices.value(id).notifyOffError) throw BleError(*devices.value(id).notifyOffError);
    co_return;
}

QCoro::Task<void> FakeBleClient::writeWithoutResponse(QString id, QString, QString, QByteArray value) {
    writes.append({id, value});
    // The write is logged first, so the handler already finds it in writes.
    if (onWrite) onWrite(id, value);
    co_return;
}

} // namespace zyvo::testkit
