#pragma once

#include "app/links/ble_client.h"
#include "app/links/once_promise.h"

#include <QMap>
#include <QStringList>

namespace zyvo::testkit {

// A scripted BLE client on virtual time: each device answers connect after a delay (or never, or with
// an error), reports a connection state, lists its services and records what is written to it.
class FakeBleClient : public links::BleClient {
public:
    FakeBleClient() = default;
    FakeBleClient(const FakeBleClient &) = delete;
    FakeBleClient &operator=(const FakeBleClient &) = delete;
    // A connect still unanswered ends with an error, as the platform's does when its adapter goes.
    ~FakeBleClient() override;
    struct Device {
        links::BleDeviceRecordPtr record;
        links::BleConnectionState state = links::BleConnectionState::disconnected;
        int connectDelayMs = 0;            // -1: never answers (until the device is disconnected)
        std::optional<QString> connectError;
        bool systemConnected = false;      // listed by systemDevices
        QList<links::BleServiceInfo> services;
        int grantedMtu = 185;
        int mtuFailures = 0;               // the first n MTU requests throw
        std::optional<QString> notifyOffError;
        // Reads of the state after a disconnect that still answer "connected".
        int lingerAfterDisconnect = 0;
    };

    links::BleAdapterState state = links::BleAdapterState::poweredOn;
    bool scanFails = false;
    bool scanning = false;
    QMap<QString, Device> devices;
    QStringList calls;
    QList<QPair<QString, QByteArray>> writes;
    // Called after every write, so a test can answer like a device.
    std::function<void(const QString &id, const QByteArray &value)> onWrite;

    Device &addDevice(const QString &id, const QString &name, bool withMidiService = true);
    void advertise(const QString &id, const QByteArray &advertisement = {});

    links::BleAdapterState adapterState() const override { return state; }
    QCoro::Task<void> startScan(QStringList serviceUuids) override;
    QCoro::Task<void> stopScan() override;
    QCoro::Task<QList<links::BleDeviceRecordPtr>> systemDevices(QStringList serviceUuids) override;
    QCoro::Task<links::BleConnectionState> connectionState(QString id) override;
    QCoro::Task<void> connect(QString id) override;
    QCoro::Task<void> disconnect(QString id) override;
    QCoro::Task<int> requestMtu(QString id, int mtu) override;
    QCoro::Task<QList<links::BleServiceInfo>> discoverServices(QString id) override;
    QCoro::Task<void> setNotify(QString id, QString service, QString characteristic, bool enabled) override;
    QCoro::Task<void> writeWithoutResponse(QString id, QString service, QString characteristic,
                                           QByteArray value) override;

private:
    void failPendingConnects(const std::optional<QString> &id, const QString &error);
    int m_lingerLeft = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // Connects that never answer, by device; a disconnect of the device ends them.
    QList<QPair<QString, std::shared_ptr<links::OncePromise<bool>>>> m_pendingConnects;
};

} // namespace zyvo::testkit
