#pragma once

#include "app/frame/enums.h"
#include "app/frame/service_registry.h"
#include "app/frame/operation_result.h"
#include "app/links/device_events.h"

#include <QObject>

#include <functional>

namespace zyvo::links {

// What a family controller implements and registers with the connection manager; the router drives
// it through these four steps.
class ConnectionListener {
public:
    virtual ~ConnectionListener() = default;
    virtual QCoro::Task<void> prepare() = 0;
    virtual QCoro::Task<bool> zyvoInit() = 0;
    virtual QCoro::Task<frame::OperationResult<>> confirm() = 0;
    virtual QCoro::Task<void> finish() = 0;
};

// The device-model service of the controllers, as the links use it.
class ProductSelection {
public:
    virtual ~ProductSelection() = default;
    virtual ProductPtr currentProduct() const = 0;
    // Without a product: the product is matched from the current link device. force: chosen by hand.
    virtual void selectDeviceModel(ProductPtr product = nullptr, bool force = false) = 0;
    virtual void clearSelectedDeviceModel() = 0;
    // Forgets the current product and resets the service's state.
    virtual void leaveCurrentProduct() = 0;
};

// What the connection manager wants the user to see while it connects, scans or leaves a device: it only
// raises the notice (noticeRaised); the app shell shows it with the control library's overlays and toasts.
enum class LinkNotice {
    showTaggedLoading,
    dismissTaggedLoading,
    showLoading,
    dismissLoading,
    // The notice's text is the toast's.
    toast,
    // The device model was left: the device list is to be shown.
    deviceListPage,
};

// Read by the family controllers: set when the link is reset or an initialisation fails.
struct InitCancelState {
    bool initCancelled = false;
};

// Turns a device a link reports into an open, initialised device family: the connect router with its
// repeat filter and generation guard, the handlers of the link events, connecting by hand, device
// switching, scan control and the connected-device lists.
class ConnectionManager : public QObject, public DeviceEventListener {
    Q_OBJECT
public:
    static constexpr int kListenerWaits = 10;
    static constexpr int kListenerWaitMs = 200;
    static constexpr int kStepTimeoutMs = 30000;
    static constexpr int kConfirmRetryMs = 1500;

    ConnectionManager(LinkManager *linkManager, ProductRegistry *registry, ProductSelection *selection = nullptr,
                      QObject *parent = nullptr);
    ~ConnectionManager() override;

    void setProductSelection(ProductSelection *selection) { m_selection = selection; }
    LinkManager &linkManager() const { return *m_linkManager; }

    // ---- the router ----
    QCoro::Task<void> serialPortListInit(XDeviceOpt device = std::nullopt);
    QCoro::Task<bool> initFail(XDeviceOpt device = std::nullopt);
    void setListener(ConnectionListener *listener);
    // The same without a log line of its own (the caller logs it), also to let the listener go (none).
    void storeListener(ConnectionListener *listener) { m_listener = listener; }
    void reset(bool clearQueue = false);
    void onDeviceChanged(const XDeviceSendResult &payload) override;
    void onDeviceCanConnected(const XDeviceSendResult &payload) override;
    // The ports or the scan lists changed: the device lists are read again (not awaited), so the pages
    // show a device as it comes and goes.
    void onDeviceListChanged() override;
    QCoro::Task<void> handleDeviceCanConnected(XDeviceSendResult payload);
    QCoro::Task<bool> deviceConnect(XDeviceInfo device);
    // Closes the current device model and shows the device-list page.
    void leaveDeviceModel();
    // A family controller's background read failed twice: the attempt counts as failed (once per attempt;
    // every new attempt clears the record).
    void markLoadFailed();
    // A new attempt from the failure shown on a device page: the current link device read again from the
    // start, or, when the failed attempt disconnected it, that device connected again (its connect starts
    // the router). Not awaited by the page; the result arrives as a change.
    QCoro::Task<void> retryFailedAttempt();

    // ---- switching, scan control, lists ----
    QCoro::Task<void> switchToDevice(ProductPtr product);
    QCoro::Task<bool> disconnectDevice(XDeviceInfo device);
    QCoro::Task<bool> disconnectAndReset();
    QCoro::Task<void> refreshBleScan(bool refresh = false);
    // The scan button (and the device list's scan toggle): the overlay stays up at least 600 ms.
    QCoro::Task<void> toggleScan(bool scanning);
    QCoro::Task<QList<XDeviceInfo>> refreshConnectedDevices();
    void judgeOTGStatus(const QList<XDeviceInfo> &usbList);
    // Called from the last registered to the first; the first that answers false stops the call.
    int addDiffListener(std::function<bool(const DeviceListDiff &)> listener);
    // False when no listener has that id.
    bool removeDiffListener(int id);

    // ---- connect actions of the device rows ----
    using ConnectCallback = std::function<void(bool connected, const XDeviceInfo &device)>;
    QCoro::Task<bool> usbMidiConnect(XDeviceInfo device, ConnectCallback callback = {});
    QCoro::Task<bool> bleMidiConnect(XDeviceInfo device, ConnectCallback callback = {});
    QCoro::Task<bool> rowConnectButton(XDeviceInfo device);

    // ---- start-up ----
    QCoro::Task<bool> checkBlePermission();
    // Attaches the start-up options one second later, with every product's patterns, and joins the
    // link manager's members.
    QCoro::Task<void> startLinks();
    // Empties the found-device lists (the third family's device list starts from nothing).
    void clearDeviceLists();
    // A device that restarts (a factory reset) comes back as a fresh connection, not as the one it was.
    void forgetDeviceWasConnected() { m_deviceWasConnected = false; }
    // The app's teardown: no change is told from here on.
    void dispose();

    // State (read by the screens).
    bool connected() const { return m_connected; }
    const std::optional<QString> &connectedDeviceId() const { return m_connectedDeviceId; }
    bool busy() const { return m_busy; }
    const std::optional<QString> &pendingDeviceId() const { return m_pendingDeviceId; }
    bool failed() const { return m_failed; }
    bool initResult() const { return m_initResult; }
    // The family controller of the running attempt has its link (the router found its listener); cleared
    // when an attempt starts, ends failed or the connection drops.
    bool linked() const { return m_linked; }
    // markLoadFailed has recorded a failed background read in the current attempt.
    bool loadFailureReported() const { return m_loadFailureReported; }
    // The device whose start-up read failed last, which the failure disconnected: its family page stays
    // open to show the failure and offer a new attempt on it.
    const XDeviceOpt &failedInitDevice() const { return m_failedInitDevice; }
    bool rescanPending() const { return m_rescanPending; }
    bool deviceWasConnected() const { return m_deviceWasConnected; }
    int generation() const { return m_generation; }
    const InitCancelState &initCancel() const { return m_initCancel; }
    ConnectionListener *listener() const { return m_listener; }
    const QList<XDeviceInfo> &usbDevices() const { return m_usbDevices; }
    const QList<XDeviceInfo> &bleDevices() const { return m_bleDevices; }
    const QList<XDeviceInfo> &lastUsbDevices() const { return m_lastUsbDevices; }
    bool otgStatus() const { return m_otgStatus; }
    bool bleReady() const { return m_bleReady; }
    bool disposed() const { return m_disposed; }

signals:
    // The connect attempt: busy, pending, failed, linked, initialised, connected, a reported load failure.
    void attemptChanged();
    // The found USB and BLE devices, and whether BLE can scan.
    void devicesChanged();
    void otgStatusChanged(bool status);
    // `text` is empty but for a toast.
    void noticeRaised(zyvo::links::LinkNotice notice, const QString &text);

private:
    friend struct ConnectionManagerSeam; // the tests' arrangements
    void tellAttempt();
    void tellDevices();
    void raiseNotice(LinkNotice notice, const QString &text = {}) { emit noticeRaised(notice, text); }
    void tellAttemptAfterFrame();
    void clearPendingMark(int run);
    void dropConnection(bool leaveProduct = true);
    // The drop is the disconnect of a failed start-up read's device (taken once).
    bool takeDropAfterInitFail(const XDeviceSendResult &payload);
    QCoro::Task<bool> connectAction(XDeviceInfo device, ConnectCallback callback, bool usb);
    bool mayConnectByItself(const XDeviceInfo &device) const;

    LinkManager *m_linkManager;
    ProductRegistry *m_registry;
    ProductSelection *m_selection;
    std::vector<std::pair<int, std::function<bool(const DeviceListDiff &)>>> m_diffListeners;
    int m_nextDiffId = 1;
    bool m_keepProductOnDrop = false;
    bool m_connected = false;
    std::optional<QString> m_connectedDeviceId;
    bool m_busy = false;
    std::optional<QString> m_pendingDeviceId;
    bool m_failed = false;
    bool m_initResult = false;
    bool m_linked = false;
    bool m_loadFailureReported = false;
    XDeviceOpt m_failedInitDevice;
    bool m_rescanPending = true;
    bool m_deviceWasConnected = false;
    int m_generation = 0;
    InitCancelState m_initCancel;
    ConnectionListener *m_listener = nullptr;
    QList<XDeviceInfo> m_usbDevices, m_bleDevices, m_lastUsbDevices;
    bool m_otgStatus = false;
    bool m_bleReady = false;
    bool m_disposed = false;
};

// Provides the app-wide connection manager (over the shared link manager and product registry) in the
// registry, created on first lookup.
void registerLinkServices(frame::ServiceRegistry &registry);

} // namespace zyvo::links
