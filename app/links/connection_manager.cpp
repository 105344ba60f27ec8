/*
 * Turns link events into an opened device: an event is filtered, the device is matched to a
 * product, and the registered listener is then taken through its steps while pages follow by
 * signals. Connect events enter the router, serialPortListInit, directly; devices that merely
 * could be connected go through deviceConnect first, and the link event this causes starts the
 * router. Runs overlap, so each takes a number from m_generation, and a run that wakes to find
 * another number there leaves the shared flags alone. Failure keeps the device in
 * m_failedInitDevice, which the drop handling and the retry both read. No link event arrives
 * before startLinks has registered the manager.
 */
#include "app/links/connection_manager.h"

#include "app/frame/l10n.h"
#include "app/links/link_state.h"
#include "app/links/task_timeout.h"

#include "app/frame/first_frame.h"
#include "engine/log_levels.h"
#include "engine/logger.h"
#include "engine/timers.h"

#include <QPointer>
#include <algorithm>

namespace zyvo::links {

namespace {

// A listener step that never answers is cut after ms (withTimeout): it then counts as its fallback; an error
// of the step is thrown to the router. A step that gives nothing says it finished by ending.
QCoro::Task<bool> finished(QCoro::Task<void> task) {
    co_await task;
    co_return true;
}

QString deviceText(const XDeviceOpt &d) { return d ? d->toString() : QStringLiteral("null"); }

} // namespace

// The three pointers are kept but not owned. linkManager and registry are used without a null
// test; selection may be null, and the code that needs it tests for that.
ConnectionManager::ConnectionManager(LinkManager *linkManager, ProductRegistry *registry, ProductSelection *selection,
                                     QObject *parent)
    : QObject(parent), m_linkManager(linkManager), m_registry(registry), m_selection(selection) {}

ConnectionManager::~ConnectionManager() {
    m_disposed = true;
}

// otgStatusChanged is emitted without looking at m_disposed, so removing its receivers is what
// silences it; the other two signals are held back by the flag as well.
void ConnectionManager::dispose() {
    m_disposed = true;
    disconnect(this, &ConnectionManager::attemptChanged, nullptr, nullptr);
    disconnect(this, &ConnectionManager::devicesChanged, nullptr, nullptr);
    disconnect(this, &ConnectionManager::otgStatusChanged, nullptr, nullptr);
}

// m_lastUsbDevices stays as it was, so the next refresh compares against the ports last read and
// does not report every port as new.
void ConnectionManager::clearDeviceLists() {
    m_usbDevices.clear();
    m_bleDevices.clear();
    tellDevices();
}

void ConnectionManager::tellAttempt() {
    if (!m_disposed) emit attemptChanged();
}

void ConnectionManager::tellDevices() {
    if (!m_disposed) emit devicesChanged();
}

// The signal goes out from a zero-length timer, so its receivers see the state after the calling
// step has ended, not halfway through it. The QPointer is captured because the manager may be
// destroyed before the timer fires.
void ConnectionManager::tellAttemptAfterFrame() {
    const QPointer<QObject> alive(this);
    engine::timers().singleShot(0, [this, alive] {
        if (alive) tellAttempt();
    });
}

// Takes back the busy mark for the run that set it. If run 5 ends after run 6 has begun, 6 != 5
// and nothing changes, so run 6 keeps its mark and its pending id.
void ConnectionManager::clearPendingMark(int run) {
    if (m_generation != run) return;
    m_busy = false;
    m_pendingDeviceId.reset();
}

// The listener is not owned. A router run that is waiting for one looks at this field again after
// each wait, so setting it late still lets that run go on.
void ConnectionManager::setListener(ConnectionListener *l) {
    engine::zdebug(QStringLiteral("setlistener %1").arg(quintptr(l), 0, 16));
    m_listener = l;
}

// Raising the generation makes a run in progress give up at its next check. m_failed is left
// alone, which handleDeviceCanConnected relies on right after its reset. m_pendingDeviceId also
// keeps its value, but the repeat filter ignores it while m_busy is false.
void ConnectionManager::reset(bool clearQueue) {
    ++m_generation;
    m_busy = false;
    m_connected = false;
    m_linked = false;
    m_rescanPending = true;
    if (clearQueue) {
        m_linkManager->protocolLink().queue().clearQueue();
        m_initCancel.initCancelled = true;
    }
}

// The router: one attempt from device to connected family. A repeated event for a device that is
// pending or connected returns at once; an event for another device starts the next run, and the
// older one stops at its next generation check. Without any device to name, an attempt is refused
// while something is connected or busy.
QCoro::Task<void> ConnectionManager::serialPortListInit(XDeviceOpt given) {
    const QPointer<QObject> alive(this);
    const XDeviceOpt device = given ? given : m_linkManager->currentLinkDevice();
    if (device) {
        if ((m_connected && m_connectedDeviceId == device->id) || (m_busy && m_pendingDeviceId == device->id)) co_return;
    } else if (m_connected || m_busy) {
        co_return;
    }

    const int run = ++m_generation;
    m_pendingDeviceId = device ? std::optional<QString>(device->id) : std::nullopt;
    m_busy = true;
    m_failed = false;
    m_linked = false;
    // The last failure is forgotten here, so a later drop is not mistaken for the disconnect that
    // belonged to the previous attempt.
    m_failedInitDevice.reset();
    m_keepProductOnDrop = false;
    m_deviceWasConnected = device && device->connected;

    // For runs that end before the listener is involved. The signal is deferred, so by the time it
    // is received the pending id has been cleared too.
    auto endFailed = [&] {
        m_failed = true;
        m_busy = false;
        tellAttemptAfterFrame();
        clearPendingMark(run);
    };
    if (!device) {
        endFailed();
        co_return;
    }

    std::optional<QString> error;
    try {
        // A device that does not fit the product the user has open ends the run without being
        // counted as a failure.
        if (m_selection) {
            if (const auto current = m_selection->currentProduct(); current && !productAcceptsName(*current, device->name)) {
                clearPendingMark(run);
                co_return;
            }
        }
        const auto match = m_registry->matchProductForDevice(*device);
        if (!match) {
            endFailed();
            co_return;
        }
        // Applied before the connected test below, so the matched product's options are in force
        // even when the run ends there.
        m_linkManager->applyOptions(productLinkOptions(*match->product));
        if (!m_deviceWasConnected) {
            endFailed();
            co_return;
        }

        tellAttemptAfterFrame();
        // Must come before the listener's first step: requests queued for an earlier attempt are
        // dropped, and the cancel flag, which initFail and reset(true) leave raised, is lowered
        // again.
        m_linkManager->protocolLink().queue().clearQueue();
        m_initCancel.initCancelled = false;
        m_loadFailureReported = false;

        // Ten waits of 200 ms give a family controller about two seconds to register itself.
        // Another run may start during a wait, so the number is compared after each one.
        for (int i = 0; i < kListenerWaits && !m_listener; ++i) {
            co_await engine::timers().sleep(kListenerWaitMs, this);
            if (m_generation != run) {
                clearPendingMark(run);
                co_return;
            }
        }
        if (!m_listener) {
            m_failed = true;
            m_busy = false;
            tellAttempt();
            engine::zlog(QStringLiteral("serialPortListInit _listener == null"));
            clearPendingMark(run);
            co_return;
        }
        ConnectionListener *l = m_listener;
        // The device page now shows that the device's data is being read.
        m_linked = true;
        tellAttempt();
        // Queued, not awaited: zyvoInit below is called before prepare. If the listener has been
        // exchanged by the time the timer fires, prepare is skipped.
        engine::timers().singleShot(0, [l, alive, this] {
            if (alive && m_listener == l) l->prepare();
        });

        auto bound1 = withTimeout(l->zyvoInit(), kStepTimeoutMs, false);
        const bool initOk = co_await bound1;
        // alive has to be tested first, because m_generation cannot be read once the manager is
        // gone. The same order holds after the later waits.
        if (!alive) co_return;
        if (m_generation != run) {
            clearPendingMark(run);
            co_return;
        }
        m_initResult = initOk;
        tellAttempt();
        // A listener that refuses and one that gives no answer within 30 seconds both arrive here,
        // since the time limit's fallback is false.
        if (!initOk) {
            m_failed = true;
            m_busy = false;
            co_await initFail(device);
            if (!alive) co_return;
            tellAttempt();
            clearPendingMark(run);
            co_return;
        }

        auto bound2 = withTimeout(l->confirm(), kStepTimeoutMs, frame::OperationResult<>::fail());
        auto confirmed = co_await bound2;
        if (!alive) co_return;
        if (m_generation != run) {
            clearPendingMark(run);
            co_return;
        }
        // One second chance after 1500 ms. With both tries running into their limit, confirming
        // can take 30 + 1.5 + 30 = 61.5 seconds before it counts as failed.
        if (!confirmed.success) {
            co_await engine::timers().sleep(kConfirmRetryMs);
            if (!alive || m_generation != run) {
                if (alive) clearPendingMark(run);
                co_return;
            }
            auto bound3 = withTimeout(l->confirm(), kStepTimeoutMs, frame::OperationResult<>::fail());
            confirmed = co_await bound3;
            if (!alive) co_return;
            if (m_generation != run) {
                clearPendingMark(run);
                co_return;
            }
        }
        // finish runs whether or not the confirmation succeeded, and its answer is not looked at:
        // a timeout here leaves the outcome to confirmed.success.
        auto bound4 = withTimeout(finished(l->finish()), kStepTimeoutMs, false);
        co_await bound4;
        if (!alive) co_return;
        if (m_generation != run) {
            clearPendingMark(run);
            co_return;
        }
        if (confirmed.success) {
            m_connected = true;
            m_connectedDeviceId = device->id;
            // The first success after a reset stops the scan; later successes leave a scan the
            // user may have started running.
            if (m_rescanPending) {
                m_rescanPending = false;
                m_linkManager->transports().ble().stopBleScanAfter(300);
            }
        } else {
            m_failed = true;
        }
        m_busy = false;
        tellAttempt();
        clearPendingMark(run);
    } catch (const std::exception &e) {
        // The text is carried out of the handler because co_await is not allowed inside a catch
        // block, and the clean-up below has to wait for the disconnect.
        error = QString::fromUtf8(e.what());
    }
    if (!error || !alive) co_return;
    engine::zlog(QStringLiteral("_serialPortListInit ") + *error);
    // The error of a run that has been overtaken is logged, but must not mark the newer attempt as
    // failed.
    if (m_generation != run) co_return;
    m_failed = true;
    m_busy = false;
    tellAttempt();
    try {
        co_await initFail(given);
    } catch (...) {
        clearPendingMark(run);
        throw;
    }
    clearPendingMark(run);
}

// Marks the attempt as failed and cuts the link. The failed device and the keep mark are set
// before the disconnect, because the drop event can arrive while it is still awaited. With neither
// a given nor a current device there is nothing to disconnect, and the answer is true.
QCoro::Task<bool> ConnectionManager::initFail(XDeviceOpt given) {
    m_failed = true;
    m_busy = false;
    m_linked = false;
    m_initCancel.initCancelled = true;
    XDeviceOpt device = given ? given : m_linkManager->currentLinkDevice();
    // Its disconnect below must not close the family page that shows this failure.
    m_failedInitDevice = device;
    m_keepProductOnDrop = device.has_value();
    bool answer = true;
    if (device) answer = co_await m_linkManager->transports().disconnectByKind(*device, false, false);
    if (device) device->connected = false;
    engine::zlog("_initFail " + deviceText(device));
    co_return answer;
}

// m_connectedDeviceId is not cleared; the repeat filter reads it together with m_connected, so
// after a drop it no longer holds back a new attempt. leaveProduct is false when the page has to
// stay open on a failure.
void ConnectionManager::dropConnection(bool leaveProduct) {
    m_connected = false;
    m_initResult = false;
    m_linked = false;
    tellAttempt();
    refreshConnectedDevices();
    if (leaveProduct && m_selection) m_selection->leaveCurrentProduct();
}

// With device A failed, a drop of B answers false and leaves the mark for A; the drop of A answers
// true and uses the mark up; a second drop of A answers false, so the product is left as usual. A
// payload without a device is taken for A's.
bool ConnectionManager::takeDropAfterInitFail(const XDeviceSendResult &payload) {
    if (!m_keepProductOnDrop || !m_failedInitDevice) return false;
    if (payload.device && payload.device->id != m_failedInitDevice->id) return false;
    m_keepProductOnDrop = false;
    return true;
}

// m_connected stays as it is: connected together with m_loadFailureReported is how
// retryFailedAttempt recognises a failed background read.
void ConnectionManager::markLoadFailed() {
    if (m_loadFailureReported) return;
    m_failed = true;
    m_busy = false;
    m_loadFailureReported = true;
    tellAttempt();
}

QCoro::Task<void> ConnectionManager::retryFailedAttempt() {
    const QPointer<QObject> alive(this);
    // Without the reset, the repeat filter would take the still connected device for a repeated
    // event and the new read would not start.
    if (m_linkManager->currentLinkDevice()) {
        // A background read failed on a device that stays connected: its whole read runs again.
        if (m_connected && m_loadFailureReported) reset(false);
        co_await serialPortListInit();
        co_return;
    }
    if (!m_failedInitDevice || m_busy) co_return;
    const XDeviceInfo device = *m_failedInitDevice;
    // Tells afterwards whether the router took over. If this is 7 and the connect event starts run
    // 8, the flags belong to run 8 and are left to it; if it is still 7, this method has to end
    // the attempt itself.
    const int before = m_generation;
    // Shown as an attempt under way until the device's connect event starts the router.
    m_busy = true;
    m_failed = false;
    tellAttempt();
    const bool ok = co_await deviceConnect(device);
    if (!alive || m_generation != before) co_return;
    // No router run took over: the device could not be connected again (or its connect started nothing).
    m_busy = false;
    m_failed = true;
    if (!ok) engine::zlog(QStringLiteral("retryFailedAttempt: the device did not connect again"));
    tellAttempt();
}

// The first matching branch handles the event, so their order decides which link it is counted
// for. A connect event that fits none of the first three is ignored.
void ConnectionManager::onDeviceChanged(const XDeviceSendResult &payload) {
    auto &t = m_linkManager->transports();
    const bool isUsb = eventIsUsb(payload);
    const QString usbText = QStringLiteral(" isUsb:") + (isUsb ? "true" : "false");
    const bool outer = isOuterMidiConnected(*m_linkManager);

    // takeDropAfterInitFail is evaluated before dropConnection starts, and must be: the list
    // refresh inside dropConnection can empty m_failedInitDevice, after which the drop could no
    // longer be recognised.
    auto handle = [&](const QString &dropLog, const QString &connectLog, bool withTypeText) {
        if (!payload.isConnecting()) {
            dropConnection(!takeDropAfterInitFail(payload));
            engine::zlog(dropLog + payload.toString() + (withTypeText ? usbText : QString()));
        } else {
            refreshConnectedDevices();
            // Not awaited: a QCoro task runs at once up to its first suspension and goes on after
            // its handle is dropped. The log line below is therefore written after the router's
            // first steps.
            serialPortListInit(payload.device);
            engine::zlog(connectLog + deviceText(payload.device) + (withTypeText ? usbText : QString()));
        }
    };
    if (t.isUsbMidiLinkActive() && isUsb) {
        handle(QStringLiteral("onDeviceChanged 断开连接 1 "), QStringLiteral("onDeviceChanged 连接成功 xxxxx "), true);
        return;
    }
    if (outer && isUsb) {
        handle(QStringLiteral("onDeviceChanged 断开连接 outerMidi "), QStringLiteral("onDeviceChanged 连接成功 outerMidi "), false);
        return;
    }
    if ((isSecondConnectionInUse(*m_linkManager) || outer) && eventIsBluetooth(payload)) {
        handle(QStringLiteral("onDeviceChanged 断开连接 2 "), QStringLiteral("onDeviceChanged 连接成功 "), true);
        return;
    }
    // A drop that fits no branch above counts only when no device is left connected; otherwise the
    // running connection keeps its state.
    if (!isAnyDeviceConnected(*m_linkManager) && !payload.isConnecting()) {
        dropConnection(!takeDropAfterInitFail(payload));
        engine::zlog("onDeviceChanged 断开连接 xxxxx " + deviceText(t.currentLinkDevice()) + usbText);
    }
}

void ConnectionManager::leaveDeviceModel() {
    m_failedInitDevice.reset();
    m_keepProductOnDrop = false;
    if (m_selection) m_selection->clearSelectedDeviceModel();
    raiseNotice(LinkNotice::deviceListPage);
}

// With no saved match and no product open, the answer is false, so an unknown device is not
// connected merely because it appeared.
bool ConnectionManager::mayConnectByItself(const XDeviceInfo &device) const {
    // Only what the user chose: the device saved at the last connect, or a device of the product the
    // user has opened.
    const auto saved = readSavedDevices(m_linkManager->transports().loadSavedDevices());
    for (const auto &entry : {saved.ble, saved.usb}) {
        if (entry && entry->id && *entry->id == device.id) return true;
    }
    if (m_selection) {
        if (const auto product = m_selection->currentProduct(); product && productAcceptsName(*product, device.name))
            return true;
    }
    return false;
}

void ConnectionManager::onDeviceCanConnected(const XDeviceSendResult &payload) { handleDeviceCanConnected(payload); }

void ConnectionManager::onDeviceListChanged() { refreshConnectedDevices(); }

// The payload is taken by value because the caller does not wait, and its reference may be gone
// when the 300 ms are over.
QCoro::Task<void> ConnectionManager::handleDeviceCanConnected(XDeviceSendResult payload) {
    const QPointer<QObject> alive(this);
    co_await engine::timers().sleep(300, this);
    auto &t = m_linkManager->transports();
    // Tested after the wait, since another event or a press by the user may have taken the link in
    // the meantime.
    if (isLinkBusy(*m_linkManager) || isAnyDeviceConnected(*m_linkManager)) co_return;
    if (eventIsUsb(payload)) {
        // Only the first supported device of the event is considered.
        const auto d = firstSupportedDevice(*m_registry, payload.devices.value_or(QList<XDeviceInfo>{}));
        if (!d || !mayConnectByItself(*d)) co_return;
        reset();
        // reset does not clear m_failed. After a failure the device is connected again only if the
        // event reports listWasEmpty, which keeps a failing device from being retried on each
        // further event.
        if (!m_failed || payload.listWasEmpty) {
            auto connecting = deviceConnect(*d);
            co_await connecting;
        }
        co_return;
    } else if (eventIsBluetooth(payload)) {
        if (!isDeviceSupported(*m_registry, payload.foundDevice)) co_return;
        if (!mayConnectByItself(*payload.foundDevice)) co_return;
        for (const auto &port : t.usb().getDevices()) {
            auto rec = port.midiRecord();
            if (port.type == XDeviceType::usbMidi && rec && rec->connected) co_return; // USB takes precedence
        }
        co_await deviceConnect(*payload.foundDevice);
    }
}

QCoro::Task<bool> ConnectionManager::deviceConnect(XDeviceInfo device) {
    const QPointer<QObject> alive(this);
    const QString kind = xDeviceTypeName(device.type);
    engine::zdebug("deviceConnect:" + device.name + " " + kind + " start !!!");
    auto &t = m_linkManager->transports();
    // A different device is disconnected first and given 300 ms; connecting the current device
    // again skips this step.
    if (const auto current = t.currentLinkDevice(); current && current->id != device.id) {
        co_await t.disconnectByKind(*current, false);
        co_await engine::timers().sleep(300, this);
    }
    // The connect ends when the link is up (a USB port after its own settling time, a BLE device after
    // its set-up steps) and has told its listeners, so the device list can be read at once.
    const bool ok = co_await t.connectByKind(device);
    if (!alive) co_return false;
    co_await refreshConnectedDevices();
    if (!alive) co_return false;
    if (ok) {
        if (m_selection) m_selection->selectDeviceModel();
    } else {
        engine::zlog("deviceConnect:" + device.name + " " + kind + " operate fail !!!");
    }
    co_return ok;
}

// ---------------------------------------------------------------- switching and scan control

QCoro::Task<void> ConnectionManager::switchToDevice(ProductPtr product) {
    // Does nothing during an attempt. The product is copied up front, because it is used again
    // after waits of well over a second.
    if (m_busy || !product) co_return;
    const QPointer<QObject> alive(this);
    auto copy = std::make_shared<ProductDefinition>(*product);
    // This local hides the member flag of the same name: within this method m_linked is the
    // current link device, not a bool.
    const auto m_linked = m_linkManager->currentLinkDevice();
    if (!m_linked) {
        if (m_selection) m_selection->selectDeviceModel(copy, true);
        // The family page opens on an empty preset; say why there is nothing on it yet.
        raiseNotice(LinkNotice::toast,
                    frame::uniqueUiTexts().text(
                        QStringLiteral("No {0} is connected: its page shows the device once it is connected by USB or Bluetooth."),
                        product->name));
        co_return;
    }
    if (m_selection) {
        const auto current = m_selection->currentProduct();
        // The wanted product is already open, so the model is matched again from the linked device
        // and the link is kept.
        if (current && !current->name.isEmpty() && current->sameProduct(*product)) {
            m_selection->selectDeviceModel();
            co_return;
        }
    }
    raiseNotice(LinkNotice::showTaggedLoading);
    try {
        // If the disconnect is refused, the old model stays selected and only the overlay goes.
        // Otherwise the pauses alone add up to 600 + 600 + 200 = 1400 ms, with the old model
        // cleared before the new one is selected.
        if (co_await disconnectDevice(*m_linked)) {
            if (!alive) co_return;
            co_await engine::timers().sleep(600);
            co_await refreshBleScan(true);
            co_await refreshBleScan(false);
            co_await engine::timers().sleep(600, this);
            if (m_selection) m_selection->clearSelectedDeviceModel();
            co_await engine::timers().sleep(200, this);
            if (m_selection) m_selection->selectDeviceModel(copy, true);
        }
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("switchToDevice error ") + e.what());
    }
    if (!alive) co_return;
    raiseNotice(LinkNotice::dismissTaggedLoading);
}

QCoro::Task<bool> ConnectionManager::disconnectDevice(XDeviceInfo device) {
    co_return co_await m_linkManager->transports().disconnectByKind(device, false);
}

// A USB device is taken before a BLE one, and false is the answer when there is neither. The scan
// is started afresh only if no link device remains. reset() is not called, so m_generation is not
// raised here.
QCoro::Task<bool> ConnectionManager::disconnectAndReset() {
    const QPointer<QObject> alive(this);
    auto &t = m_linkManager->transports();
    const auto device = t.usb().currentDevice ? t.usb().currentDevice : t.ble().currentDevice;
    if (!device) co_return false;
    const bool ok = co_await t.disconnectByKind(*device, true);
    co_await engine::timers().sleep(300, this);
    if (!t.hasLinkDevice()) {
        co_await refreshBleScan(true);
        co_await refreshBleScan(false);
    }
    co_return ok;
}

// Two halves of one job: true renews the lists, false asks for the scan to start. Callers that
// want both call it with true and then with false.
QCoro::Task<void> ConnectionManager::refreshBleScan(bool refresh) {
    auto &ble = m_linkManager->transports().ble();
    if (refresh) {
        co_await refreshConnectedDevices();
        ble.refreshScanLists(true);
        ble.refreshConnectedList(false);
    } else {
        ble.startScanSoon();
    }
}

// scanning is the present state, not the wanted one: true stops the scan, false starts it.
QCoro::Task<void> ConnectionManager::toggleScan(bool scanning) {
    const QPointer<QObject> alive(this);
    raiseNotice(LinkNotice::showLoading);
    if (scanning) {
        try {
            m_linkManager->transports().ble().stopBleScanAfter(200);
            co_await engine::timers().sleep(600);
        } catch (const std::exception &e) {
            engine::zlog(QStringLiteral("结束扫描 error:") + e.what());
        }
    } else {
        try {
            co_await refreshBleScan(true);
            co_await refreshBleScan(false);
            co_await engine::timers().sleep(600);
        } catch (const std::exception &e) {
            engine::zlog(QStringLiteral("开始扫描 error:") + e.what());
        }
        // The scan starts shortly after the request; when it has not, there is no adapter, no permission
        // or Bluetooth is switched off, and a Scan press that does nothing would leave the user guessing.
        if (!alive) co_return;
        if (!m_linkManager->transports().ble().scanning())
            raiseNotice(LinkNotice::toast,
                        frame::uniqueUiTexts().text(
                            QStringLiteral("Bluetooth is not available on this computer: no devices can be found over Bluetooth.")));
    }
    if (!alive) co_return;
    raiseNotice(LinkNotice::dismissLoading);
}

// Ids count up from 1 and are not given out again after a removal, so an old id cannot remove a
// listener added later.
int ConnectionManager::addDiffListener(std::function<bool(const DeviceListDiff &)> l) {
    const int id = m_nextDiffId++;
    m_diffListeners.emplace_back(id, std::move(l));
    return id;
}

bool ConnectionManager::removeDiffListener(int id) {
    const auto it = std::find_if(m_diffListeners.begin(), m_diffListeners.end(), [id](const auto &l) { return l.first == id; });
    if (it == m_diffListeners.end()) return false;
    m_diffListeners.erase(it);
    return true;
}


// Contains no co_await, so the whole refresh is done when the call returns, even for callers that
// drop the task, such as dropConnection and onDeviceListChanged.
QCoro::Task<QList<XDeviceInfo>> ConnectionManager::refreshConnectedDevices() {
    auto &t = m_linkManager->transports();
    QList<XDeviceInfo> all = t.usb().getDevices(2);
    all += t.ble().bleDeviceList();
    QList<XDeviceInfo> usbList, bleList;
    for (const auto &d : all) sortDevicesByLink(d, usbList, bleList);
    // Has to be computed before m_lastUsbDevices is overwritten below. Only USB lists are
    // compared, so a change among BLE devices does not reach the diff listeners.
    const auto diff = diffDeviceLists(usbList, m_lastUsbDevices);
    const bool wasFailed = m_failed;
    m_lastUsbDevices = usbList;
    m_usbDevices = usbList;
    m_bleDevices = bleList;
    if (diff) {
        // Called over a copy, so a listener may add or remove listeners while it runs; such a
        // change takes effect with the next diff.
        const auto listeners = m_diffListeners;
        for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) {
            if (!it->second(*diff)) break;
        }
    }
    // A device that has gone leaves nothing to try again.
    if (m_usbDevices.isEmpty() && m_bleDevices.isEmpty()) m_failedInitDevice.reset();
    // With both lists empty, the line above has just dropped the failed device, so the failure is
    // cleared too. With devices listed but none linked, the failure stays as long as its device is
    // remembered.
    if ((m_usbDevices.isEmpty() && m_bleDevices.isEmpty()) || !t.hasLinkDevice()) {
        // A failed start-up read's page still shows that failure and offers the new attempt.
        if (!m_failedInitDevice) m_failed = false;
        m_deviceWasConnected = false;
    }
    judgeOTGStatus(usbList);
    if (m_failed != wasFailed) tellAttempt();
    tellDevices();
    co_return all;
}

// True needs a linked device, an open product, and a USB MIDI port that has a MIDI record and a
// name fitting the product; a name containing 蓝牙 (Bluetooth) does not count. The signal is sent
// only when the answer changes.
void ConnectionManager::judgeOTGStatus(const QList<XDeviceInfo> &usbList) {
    bool status = false;
    try {
        const auto product = m_selection ? m_selection->currentProduct() : nullptr;
        if (m_linkManager->hasLinkDevice() && product) {
            for (const auto &d : usbList) {
                for (const auto &pattern : product->usbNames) {
                    if (!anyPatternMatches({pattern}, d.name)) continue;
                    if (d.type == XDeviceType::usbMidi && d.midiRecord() && !d.name.contains(QStringLiteral("蓝牙"))) {
                        status = true;
                        break;
                    }
                }
                if (status) break;
            }
        }
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("_judgeOTGStatus error ") + e.what());
        status = false;
    }
    if (status != m_otgStatus) {
        m_otgStatus = status;
        emit otgStatusChanged(status);
    }
}

// ---------------------------------------------------------------- connect actions

QCoro::Task<bool> ConnectionManager::connectAction(XDeviceInfo device, ConnectCallback callback, bool usb) {
    const QPointer<QObject> alive(this);
    raiseNotice(LinkNotice::showTaggedLoading);
    bool result = false;
    try {
        // The action is a toggle, so a true result means the disconnect or the connect succeeded,
        // not that the device is now connected. device is a copy: its changed flag reaches the
        // callback, not the caller's object.
        if (device.connected) {
            result = co_await disconnectDevice(device);
            device.connected = false;
            tellDevices();
            co_await engine::timers().sleep(300, this);
            if (!result) {
                raiseNotice(LinkNotice::toast, usb ? QStringLiteral("operate fail !!!") : QStringLiteral("Operation failed."));
            } else if (callback) {
                callback(false, device);
            }
        } else {
            bool go = true;
            if (const auto other = m_linkManager->currentLinkDevice(); other && other->id != device.id) {
                const bool dropped = co_await disconnectDevice(*other);
                // Over USB the connect goes ahead even if the other device could not be dropped;
                // over BLE it is given up, and the result stays false.
                if (!dropped && !usb) go = false;
            }
            if (go) {
                result = co_await m_linkManager->transports().connectByKind(device);
                if (!alive) co_return result;
                if (result) {
                    device.connected = true;
                    tellDevices();
                    if (callback) callback(true, device);
                } else {
                    raiseNotice(LinkNotice::toast, QStringLiteral("Operation failed."));
                }
            }
        }
    } catch (const std::exception &e) {
        engine::zlog(QString(usb ? "usbMidiConnect error: " : "bleMidiConnect error: ") + e.what());
        result = false;
    }
    if (!alive) co_return result;
    raiseNotice(LinkNotice::dismissTaggedLoading);
    co_return result;
}

QCoro::Task<bool> ConnectionManager::usbMidiConnect(XDeviceInfo device, ConnectCallback callback) {
    auto bound5 = connectAction(device, std::move(callback), true);
    co_return co_await bound5;
}

QCoro::Task<bool> ConnectionManager::bleMidiConnect(XDeviceInfo device, ConnectCallback callback) {
    auto bound6 = connectAction(device, std::move(callback), false);
    co_return co_await bound6;
}

// Device types other than bleMidi take the USB way. ok also covers a successful disconnect, since
// the button toggles.
QCoro::Task<bool> ConnectionManager::rowConnectButton(XDeviceInfo device) {
    const bool ok = device.type == XDeviceType::bleMidi ? co_await bleMidiConnect(device) : co_await usbMidiConnect(device);
    if (ok) reset(true);
    co_return ok;
}

// ---------------------------------------------------------------- start-up

QCoro::Task<bool> ConnectionManager::checkBlePermission() {
    // Not ready and permanently denied are kept apart: the first goes to m_bleReady, the second to
    // the link manager. Pages are told through devicesChanged, as they read bleReady along with
    // the lists.
    BlePermissionManager permission;
    const bool ready = permission.isReady();
    engine::zdebug(QStringLiteral("BlePermissionManager blue isReady"));
    m_bleReady = ready;
    m_linkManager->blePermissionDenied = permission.permanentlyDenied();
    if (m_linkManager->blePermissionDenied) engine::zlog(QStringLiteral("!!!!!!!!!!!!!!!!!!!!!!!!! 蓝牙权限永久拒绝！！！"));
    tellDevices();
    co_return ready;
}

// Waits for the first frame, not for a fixed time. The permission result is stored before attach,
// and the manager joins as a listener after it, so an event raised within attach itself does not
// arrive here.
QCoro::Task<void> ConnectionManager::startLinks() {
    const QPointer<QObject> alive(this);
    const LinkOptions options = startupLinkOptions();
    // The links start once the start page is on screen; that page signals it by its first paint, so
    // nothing waits longer than that.
    co_await frame::afterFirstFrame();
    if (!alive) co_return;
    co_await checkBlePermission();
    m_linkManager->attach(copyLinkOptions(options, std::nullopt, m_registry->allNamePatterns()));
    m_linkManager->addEventListener(this);
}

// The manager is created without a ProductSelection. Until setProductSelection is called, devices
// are connected by themselves only if they were saved, and no model is selected after a connect.
void registerLinkServices(frame::ServiceRegistry &registry) {
    registry.provideLazy<ConnectionManager>([] {
        return std::make_shared<ConnectionManager>(&LinkManager::shared(), &ProductRegistry::shared());
    });
}

} // namespace zyvo::links
