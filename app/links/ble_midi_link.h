#pragma once

#include "app/links/ble_client.h"
#include "app/links/ble_midi_packet.h"
#include "app/links/link_options.h"
#include "app/links/once_promise.h"
#include "engine/timers.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QObject>

#include <memory>

namespace zyvo::links {

// Asked before every scan, connect and disconnect. On the desktop BLE needs no run-time permission,
// so it is always ready.
class BlePermissionManager {
public:
    bool isReady() const { return true; }
    bool permanentlyDenied() const { return false; }
};

using BleRecordMap = QMap<QString, BleDeviceRecordPtr>;

// Our transport for devices that speak MIDI over Bluetooth LE: which BLE-MIDI devices are in range,
// which belong to a registered product, which the system already holds connected, and which one is
// current; connecting, disconnecting and both byte paths.
class BleMidiLink : public QObject, public LinkBase {
    Q_OBJECT
public:
    static constexpr int kScanTickLimit = 30;
    static constexpr int kConnectAttemptMs = 4000;
    static constexpr int kSetupStepMs = 500;
    static constexpr int kConnectedListWindowMs = 5100;
    static constexpr int kScanListWindowMs = 2000;

    explicit BleMidiLink(BleClient *client, QObject *parent = nullptr);
    ~BleMidiLink() override;

    BleClient *client() const { return m_client; }

    // ---- adapter state, scanning and lists ----
    QCoro::Task<bool> registerBleCallbacks();
    void onAvailabilityChange(BleAdapterState state);
    void onScanResult(const BleDeviceRecordPtr &record);
    void onPairingStateChange(const QString &, int) {}
    QCoro::Task<void> startScan(); // the link's _startScan
    QCoro::Task<void> stopScan();
    void stopBleScanAfter(int ms = 10000);
    void refreshConnectedList(bool clearNow = false);
    void refreshScanLists(bool clearNow = false);
    void startScanSoon();
    QCoro::Task<void> findConnectedDevices(XDeviceOpt connectingDevice = std::nullopt);
    QCoro::Task<QList<BleDeviceRecordPtr>> systemDevices();
    // The BLE devices to show: connected ones first marked, scanned ones after.
    QList<XDeviceInfo> bleDeviceList() const;

    // ---- connect, disconnect, byte paths ----
    QCoro::Task<bool> connect(XDeviceInfo device, bool remember = false);
    QCoro::Task<bool> disconnect(XDeviceInfo device);
    void onConnectionChange(const QString &id, bool connected, const std::optional<QString> &error = std::nullopt);
    void onValueChanged(const QString &id, const QString &characteristic, const QByteArray &value);
    QCoro::Task<BleConnectionState> deviceConnectionState(BleDeviceRecordPtr record);
    QCoro::Task<void> enableMidiNotify(QString id, QString service, QString characteristic);
    QCoro::Task<void> disableMidiNotify(QString id);
    // The protocol link's BLE write: false without a current device or when the write fails.
    QCoro::Task<bool> write(QByteArray bytes);

    bool scanning() const { return m_scanning; }
    bool connecting() const { return m_connecting; }
    bool callbacksRegistered() const { return m_callbacksRegistered; }
    bool bleMidiFound() const { return m_bleMidiFound; }
    const QString &lastDeviceId() const { return m_lastDeviceId; }
    int mtu() const { return m_mtu; }
    int scanTicks() const { return m_scanTicks; }

    BleRecordMap scanList, supportedScanList, scanListShadow, supportedScanListShadow, connectedList,
        connectedListPending;

signals:
    void scanningChanged(bool scanning);

private:
    void setScanning(bool on);
    void scanTick();
    void offerToList(BleRecordMap &list, BleRecordMap &shadow, bool isScanList, const BleDeviceRecordPtr &record);
    void postCanConnected(const BleDeviceRecordPtr &record);
    void postDeviceChanged(const XDeviceOpt &device);
    void removeFromScanLists(const QString &id);
    void startAttempt(int attempt, XDeviceInfo device, std::shared_ptr<OncePromise<bool>> completion);
    QCoro::Task<void> runAttempt(QString id, std::shared_ptr<OncePromise<bool>> completion);
    QCoro::Task<void> giveUpConnect(XDeviceInfo device, std::shared_ptr<OncePromise<bool>> completion);
    QCoro::Task<bool> disconnectWait(XDeviceInfo device);
    QCoro::Task<bool> runSetupSteps(XDeviceInfo device, bool remember);

    BleClient *m_client;
    BlePermissionManager m_permission;
    BleMidiDecoder m_decoder;
    bool m_scanning = false;
    QString m_lastDeviceId;
    bool m_bleMidiFound = false;
    int m_scanTicks = 0;
    bool m_callbacksRegistered = false;
    int m_mtu = 20;
    bool m_connecting = false;
    engine::TimerHandle m_powerOnTimer, m_scanTickTimer, m_scanStartTimer, m_scanStopTimer, m_connectedListTimer,
        m_scanListTimer, m_attemptTimer;
};

} // namespace zyvo::links
