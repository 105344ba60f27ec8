#pragma once

#include "app/links/link_records.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace zyvo::links {

enum class BleAdapterState { unknown, resetting, unsupported, unauthorized, poweredOff, poweredOn };
enum class BleConnectionState { disconnected, connecting, connected, disconnecting };

// What a BLE client operation throws: "Failed to connect", "characteristic not found", ...
class BleError : public std::runtime_error {
public:
    explicit BleError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// The full 128-bit form of a BLE id: a 16- or 32-bit id gets the Bluetooth base suffix, a 128-bit id
// without dashes is dashed again; anything else throws BleError("Invalid UUID").
QString normaliseBleUuid(const QString &id);

struct BleServiceInfo {
    QString uuid;
    QStringList characteristics; // in the order the service lists them
};

// The platform's BLE client as the BLE link needs it. Operations run one at a time per device on the
// client's side; failures throw BleError.
class BleClient {
public:
    virtual ~BleClient() = default;

    std::function<void(const QString &id, int pairingState)> onPairingStateChange;
    std::function<void(const QString &id, bool connected, const std::optional<QString> &error)> onConnectionChange;
    std::function<void(const BleDeviceRecordPtr &record)> onScanResult;
    std::function<void(const QString &id, const QString &characteristic, const QByteArray &value)> onValueChanged;

    // Setting the adapter-state handler makes the client deliver the current state to it at once.
    void setAdapterStateHandler(std::function<void(BleAdapterState)> handler) {
        m_adapterHandler = std::move(handler);
        if (m_adapterHandler) m_adapterHandler(adapterState());
    }
    void reportAdapterState(BleAdapterState state) {
        if (m_adapterHandler) m_adapterHandler(state);
    }

    virtual BleAdapterState adapterState() const = 0;
    virtual QCoro::Task<void> startScan(QStringList serviceUuids) = 0;
    virtual QCoro::Task<void> stopScan() = 0;
    // Devices the system holds connected that offer one of the services.
    virtual QCoro::Task<QList<BleDeviceRecordPtr>> systemDevices(QStringList serviceUuids) = 0;
    virtual QCoro::Task<BleConnectionState> connectionState(QString id) = 0;
    virtual QCoro::Task<void> connect(QString id) = 0;
    virtual QCoro::Task<void> disconnect(QString id) = 0;
    virtual QCoro::Task<int> requestMtu(QString id, int mtu) = 0;
    virtual QCoro::Task<QList<BleServiceInfo>> discoverServices(QString id) = 0;
    virtual QCoro::Task<void> setNotify(QString id, QString service, QString characteristic, bool enabled) = 0;
    virtual QCoro::Task<void> writeWithoutResponse(QString id, QString service, QString characteristic,
                                                   QByteArray value) = 0;

private:
    std::function<void(BleAdapterState)> m_adapterHandler;
};

} // namespace zyvo::links
