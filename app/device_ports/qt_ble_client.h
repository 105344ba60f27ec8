#pragma once

#include "app/links/ble_client.h"

#include <QBluetoothDeviceInfo>
#include <QMap>
#include <QObject>
#include <QPointer>

class QBluetoothDeviceDiscoveryAgent;
class QBluetoothLocalDevice;
class QLowEnergyController;
class QLowEnergyService;

namespace zyvo::links {

// The BLE client over QtBluetooth: LE discovery, one central controller per device, the BLE-MIDI
// service with notifications and writes without response. Without an adapter it reports
// `unsupported` and a scan start fails with the agent's error.
class QtBleClient : public QObject, public BleClient {
    Q_OBJECT
public:
    explicit QtBleClient(QObject *parent = nullptr);
    ~QtBleClient() override;

    BleAdapterState adapterState() const override;
    QCoro::Task<void> startScan(QStringList serviceUuids) override;
    QCoro::Task<void> stopScan() override;
    QCoro::Task<QList<BleDeviceRecordPtr>> systemDevices(QStringList serviceUuids) override;
    QCoro::Task<BleConnectionState> connectionState(QString id) override;
    QCoro::Task<void> connect(QString id) override;
    QCoro::Task<void> disconnect(QString id) override;
    QCoro::Task<int> requestMtu(QString id, int mtu) override;
    QCoro::Task<QList<BleServiceInfo>> discoverServices(QString id) override;
    QCoro::Task<void> setNotify(QString id, QString service, QString characteristic, bool enabled) override;
    QCoro::Task<void> writeWithoutResponse(QString id, QString service, QString characteristic,
                                           QByteArray value) override;

private:
    struct Peer {
        QBluetoothDeviceInfo info;
        QPointer<QLowEnergyController> controller;
        QMap<QString, QPointer<QLowEnergyService>> services; // by lower-case uuid
        bool midiService = false;
    };
    static QString idOf(const QBluetoothDeviceInfo &info);
    BleDeviceRecordPtr recordOf(const QBluetoothDeviceInfo &info) const;
    void onDiscovered(const QBluetoothDeviceInfo &info);
    QLowEnergyService *service(const QString &id, const QString &uuid) const;

    QBluetoothLocalDevice *m_local = nullptr;
    QBluetoothDeviceDiscoveryAgent *m_agent = nullptr;
    QStringList m_scanFilter;
    QMap<QString, Peer> m_peers;
};

} // namespace zyvo::links
