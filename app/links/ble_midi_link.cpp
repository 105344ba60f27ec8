/*
 * Runs the BLE side of a MIDI link: it scans, connects, sets the device up and moves bytes both
 * ways. registerBleCallbacks comes first, since the client's events drive the rest: a powered-on
 * adapter starts a scan, and scan results fill the lists and may trigger a reconnect. A connect
 * runs timed attempts, then looks up the connected devices and goes through the setup steps.
 * m_connecting marks a running connect or disconnect and makes further ones return false. Timer
 * callbacks check a QPointer to the link before they touch it.
 */
#include "app/links/ble_midi_link.h"

#include "engine/logger.h"

#include <QPointer>

namespace zyvo::links {

namespace {
const QString kService = QString::fromLatin1(kBleMidiServiceUuid);
const QString kCharacteristic = QString::fromLatin1(kBleMidiCharacteristicUuid);

// The map holds shared pointers, so a plain copy would still follow later changes to the live
// records, such as offerToList updating an advertisement in place.
BleRecordMap deepCopy(const BleRecordMap &list) {
    BleRecordMap out;
    for (auto it = list.begin(); it != list.end(); ++it) out.insert(it.key(), copyBleRecord(it.value()));
    return out;
}
} // namespace

BleMidiLink::BleMidiLink(BleClient *client, QObject *parent) : QObject(parent), m_client(client) {}

BleMidiLink::~BleMidiLink() {
    for (auto *t : {&m_powerOnTimer, &m_scanTickTimer, &m_scanStartTimer, &m_scanStopTimer, &m_connectedListTimer,
                    &m_scanListTimer, &m_attemptTimer})
        t->cancel();
}

void BleMidiLink::setScanning(bool on) {
    const bool changed = m_scanning != on;
    m_scanning = on;
    if (changed) emit scanningChanged(on);
}

void BleMidiLink::postDeviceChanged(const XDeviceOpt &device) {
    auto payload = XDeviceSendResult::ble();
    initDeviceEvent(payload, device);
    post(QStringLiteral("deviceChanged"), payload);
}

void BleMidiLink::removeFromScanLists(const QString &id) {
    scanList.remove(id);
    supportedScanList.remove(id);
}

// ---------------------------------------------------------------- handlers, adapter, scanning

QCoro::Task<bool> BleMidiLink::registerBleCallbacks() {
    if (options && options->bleEnabled == false) co_return true;
    if (m_callbacksRegistered) co_return true;
    try {
        // Set before the handlers, because the client reports the adapter state to its new handler
        // at once, in the middle of this method. A failure clears it again so a later call can
        // retry.
        m_callbacksRegistered = true;
        m_client->onPairingStateChange = [this](const QString &id, int state) { onPairingStateChange(id, state); };
        m_client->onConnectionChange = [this](const QString &id, bool connected, const std::optional<QString> &e) {
            onConnectionChange(id, connected, e);
        };
        m_client->onScanResult = [this](const BleDeviceRecordPtr &r) { onScanResult(r); };
        m_client->setAdapterStateHandler([this](BleAdapterState s) { onAvailabilityChange(s); });
        m_client->onValueChanged = [this](const QString &id, const QString &c, const QByteArray &v) {
            // An exception from decoding or from dataHandler ends here and does not reach the
            // client.
            try {
                onValueChanged(id, c, v);
            } catch (const std::exception &e) {
                engine::zlog(QStringLiteral("onBleNotification error ") + e.what());
            }
        };
    } catch (const std::exception &) {
        m_callbacksRegistered = false;
        co_return false;
    }
    co_return true;
}

void BleMidiLink::onAvailabilityChange(BleAdapterState state) {
    if (state == BleAdapterState::poweredOn) {
        // A repeated powered-on report restarts the wait, and the old tick chain ends before a new
        // one begins.
        m_scanTickTimer.cancel();
        m_powerOnTimer.cancel();
        // An unset option counts as quick: the scan starts after 300 ms, and after 2 seconds only
        // when the option is set to false.
        const bool quick = !options || !options->isAutoHanderFristConnect.has_value() || *options->isAutoHanderFristConnect;
        const QPointer<QObject> alive(this);
        m_powerOnTimer = engine::timers().singleShot(quick ? 300 : 2000, [this, alive] {
            if (!alive) return;
            m_scanTicks = 0;
            startScan();
            m_scanTickTimer = engine::timers().singleShot(1000, [this, alive] {
                if (alive) scanTick();
            });
        });
    } else if (state == BleAdapterState::poweredOff) {
        refreshConnectedList(true);
        refreshScanLists(false);
        post(QStringLiteral("deviceChanged"), XDeviceSendResult::ble());
    }
}

// Runs once a second and counts the seconds of the scan. The tests come before the increment, so
// the scan stops when the count has passed kScanTickLimit; without a current device that also
// posts deviceInitNotFound.
void BleMidiLink::scanTick() {
    bool stop = false;
    if (!currentDevice && m_scanTicks > kScanTickLimit) {
        m_scanTickTimer.cancel();
        stop = true;
        stopScan();
        post(QStringLiteral("deviceInitNotFound"), XDeviceSendResult::ble());
    } else if (currentDevice && m_scanTicks > kScanTickLimit) {
        stop = true;
        stopScan();
    }
    m_scanTicks += 1;
    if (!stop) {
        const QPointer<QObject> alive(this);
        m_scanTickTimer = engine::timers().singleShot(1000, [this, alive] {
            if (alive) scanTick();
        });
    }
}

QCoro::Task<void> BleMidiLink::startScan() {
    if (options && options->bleEnabled == false) co_return;
    if (!m_permission.isReady()) co_return;
    const QPointer<QObject> alive(this);
    // Devices the system already holds connected are looked up first. That takes time, so the
    // scanning flag is checked again afterwards in case another call has started the scan.
    co_await findConnectedDevices(std::nullopt);
    if (!alive || m_scanning) co_return;
    // Raised before the client answers, which turns away a second start during the wait; a failed
    // start lowers it again.
    setScanning(true);
    try {
        const QStringList services{kService};
        co_await m_client->startScan(services);
    } catch (const std::exception &) {
        if (alive) setScanning(false);
    }
}

QCoro::Task<void> BleMidiLink::stopScan() {
    const QPointer<QObject> alive(this);
    // Pending scan starts, ticks and list swaps end with the scan, so the lists stay as they are.
    // An error from the client is ignored and the flag still goes down.
    if (m_permission.isReady()) {
        m_scanTickTimer.cancel();
        m_scanStartTimer.cancel();
        m_scanStopTimer.cancel();
        m_connectedListTimer.cancel();
        m_scanListTimer.cancel();
        try {
            co_await m_client->stopScan();
        } catch (const std::exception &) {
        }
    }
    if (alive) setScanning(false);
}

void BleMidiLink::stopBleScanAfter(int ms) {
    m_scanStopTimer.cancel();
    const QPointer<QObject> alive(this);
    m_scanStopTimer = engine::timers().singleShot(ms, [this, alive] {
        if (alive) stopScan();
    });
}

void BleMidiLink::refreshConnectedList(bool clearNow) {
    if (clearNow) {
        connectedList.clear();
        return;
    }
    // Collects into the pending list and swaps it in when the window ends. A new call restarts the
    // window, and a window in which nothing was added leaves the live list empty.
    m_connectedListTimer.cancel();
    connectedListPending.clear();
    const QPointer<QObject> alive(this);
    m_connectedListTimer = engine::timers().singleShot(kConnectedListWindowMs, [this, alive] {
        if (alive) connectedList = connectedListPending;
    });
}

void BleMidiLink::refreshScanLists(bool clearNow) {
    if (clearNow) {
        scanList.clear();
        supportedScanList.clear();
        return;
    }
    // The shadows start empty and receive a full copy of their live list whenever offerToList sees
    // a new device or a changed advertisement. A list without such an event ends the window empty.
    m_scanListTimer.cancel();
    scanListShadow.clear();
    supportedScanListShadow.clear();
    const QPointer<QObject> alive(this);
    m_scanListTimer = engine::timers().singleShot(kScanListWindowMs, [this, alive] {
        if (!alive) return;
        scanList = scanListShadow;
        supportedScanList = supportedScanListShadow;
    });
}

void BleMidiLink::startScanSoon() {
    m_scanStartTimer.cancel();
    const QPointer<QObject> alive(this);
    m_scanStartTimer = engine::timers().singleShot(500, [this, alive] {
        if (alive) startScan();
    });
}

void BleMidiLink::postCanConnected(const BleDeviceRecordPtr &record) {
    if (!record->name || m_connecting) return;
    auto payload = XDeviceSendResult::ble();
    payload.foundDevice = deviceFromBleRecord(record);
    post(QStringLiteral("deviceCanConnected"), payload);
}

// Files a scanned record into one list and its shadow. A known id only has its advertisement
// updated in the stored record; a new id is inserted, may trigger the reconnect, and is announced
// with the whole list.
void BleMidiLink::offerToList(BleRecordMap &list, BleRecordMap &shadow, bool isScanList,
                              const BleDeviceRecordPtr &record) {
    const QString id = record->id;
    if (auto it = list.find(id); it != list.end()) {
        const auto stored = it.value();
        if (stored->advertisement != record->advertisement) {
            stored->advertisement = record->advertisement;
            shadow = deepCopy(list);
            auto payload = XDeviceSendResult::ble();
            payload.fDevsList = isScanList ? scanList : BleRecordMap{};
            post(QStringLiteral("deviceListChanged"), payload);
        }
        // Until a MIDI service has been found, each sighting offers the device again.
        if (!m_bleMidiFound) postCanConnected(stored);
        return;
    }
    list.insert(id, record);
    shadow = deepCopy(list);
    // Once a MIDI service has been found, only the device remembered in m_lastDeviceId is offered.
    // It reconnects unless autoReconnect is false; an unset option allows it. The false argument
    // leaves the remembered id untouched.
    if (m_bleMidiFound) {
        if (id == m_lastDeviceId && !m_connecting && record->name) {
            const auto device = deviceFromBleRecord(record);
            if (!options || options->autoReconnect != false) connect(device, false);
            auto payload = XDeviceSendResult::ble();
            payload.foundDevice = device;
            post(QStringLiteral("deviceCanConnected"), payload);
        }
    } else {
        postCanConnected(record);
    }
    auto payload = XDeviceSendResult::ble();
    payload.fDevsList = list;
    post(QStringLiteral("deviceListChanged"), payload);
}

void BleMidiLink::onScanResult(const BleDeviceRecordPtr &incoming) {
    if (!incoming) return;
    // A result can arrive while the flag is down; it shows that a scan is running, so the flag
    // follows.
    if (!m_scanning) setScanning(true);
    auto record = copyBleRecord(incoming);
    record->name = cleanBleName(record->name);
    if (!record->name) return;
    if (nameMatchesPrimary(*record->name)) offerToList(scanList, scanListShadow, true, record);
    // A name may match both pattern sets. The second list gets its own copy, because offerToList
    // changes stored records in place.
    if (nameMatchesSecondary(*record->name))
        offerToList(supportedScanList, supportedScanListShadow, false, copyBleRecord(record));
}

QCoro::Task<QList<BleDeviceRecordPtr>> BleMidiLink::systemDevices() {
    const QStringList services{kService};
    co_return co_await m_client->systemDevices(services);
}

// Goes through the devices the system holds and adopts a connected one as currentDevice if none is
// set. With connectingDevice given, only that id can be adopted. A failed query leaves an empty
// list, which is treated as nothing found.
QCoro::Task<void> BleMidiLink::findConnectedDevices(XDeviceOpt connectingDevice) {
    if (!m_permission.isReady()) {
        currentDevice.reset();
        co_return;
    }
    const QPointer<QObject> alive(this);
    QList<BleDeviceRecordPtr> records;
    try {
        records = co_await systemDevices();
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("findConnectedDevices error ") + e.what());
    }
    if (!alive) co_return;
    bool found = false;
    for (const auto &rec : records) {
        if (!rec) continue;
        if (connectingDevice && rec->id != connectingDevice->id) {
            // Connecting to one device drops the other devices of the same product the system holds
            // (only one of them can be the link's device); other MIDI devices the user has open stay.
            if (rec->name && anyPatternMatches(namePatternsPrimary, *rec->name)) {
                try {
                    co_await m_client->disconnect(rec->id);
                } catch (const std::exception &) {
                }
                if (!alive) co_return;
            }
            continue;
        }
        BleDeviceRecordPtr scanned;
        // Either scan list can supply a missing name. A device found there has passed the name
        // patterns already, so only unknown ones are tested.
        for (const auto *list : {&scanList, &supportedScanList}) {
            if (!scanned && list->contains(rec->id)) scanned = list->value(rec->id);
        }
        if (!rec->name && scanned) rec->name = scanned->name;
        if (!scanned) {
            if (!rec->name) continue;
            if (!nameMatchesPrimary(*rec->name) && !nameMatchesSecondary(*rec->name)) continue;
        }
        BleConnectionState state = BleConnectionState::disconnected;
        try {
            state = co_await m_client->connectionState(rec->id);
        } catch (const std::exception &) {
        }
        if (!alive) co_return;
        if (state != BleConnectionState::connected) continue;
        connectedList.insert(rec->id, rec);
        connectedListPending = deepCopy(connectedList);
        if (!currentDevice) {
            currentDevice = deviceFromBleRecord(rec, false);
            if (!m_connecting) postDeviceChanged(currentDevice);
        } else if (currentDevice->id != rec->id) {
            continue;
        }
        found = true;
    }
    // A running connect keeps its device; otherwise an empty result clears the current one and
    // announces that.
    if (!found && !m_connecting) {
        currentDevice.reset();
        postDeviceChanged(std::nullopt);
    }
}

// Builds the list to show: scanned devices first, marked as connected where the id matches. If
// none matches, the connected devices are appended, since a connected device may no longer turn up
// in a scan.
QList<XDeviceInfo> BleMidiLink::bleDeviceList() const {
    QList<XDeviceInfo> connected;
    for (const auto &rec : connectedList) {
        if (rec && rec->name && nameMatchesSecondary(*rec->name)) connected.append(deviceFromBleRecord(rec, true));
    }
    QList<XDeviceInfo> result;
    bool scannedConnected = false;
    for (const auto &rec : supportedScanList) {
        if (!rec || !rec->name || !nameMatchesSecondary(*rec->name)) continue;
        auto device = deviceFromBleRecord(rec, false);
        for (const auto &c : connected) {
            if (c.id == device.id) {
                device.connected = true;
                scannedConnected = true;
            }
        }
        const bool already = std::any_of(result.begin(), result.end(), [&](const XDeviceInfo &d) {
            auto r = d.bleRecord();
            return r && r->id == rec->id;
        });
        if (!already) result.append(device);
    }
    if (!scannedConnected) result.append(connected);
    return result;
}

// ---------------------------------------------------------------- connect and disconnect

void BleMidiLink::startAttempt(int attempt, XDeviceInfo device, std::shared_ptr<OncePromise<bool>> completion) {
    const QPointer<QObject> alive(this);
    // Only an attempt that hangs is repeated: attempts 0, 1 and 2 give three tries of
    // kConnectAttemptMs each before giveUpConnect. They share one completion, so a late success of
    // an earlier try still counts.
    m_attemptTimer = engine::timers().singleShot(kConnectAttemptMs, [this, alive, attempt, device, completion] {
        if (!alive || completion->isCompleted()) return;
        if (attempt < 2) {
            startAttempt(attempt + 1, device, completion);
        } else {
            giveUpConnect(device, completion);
        }
    });
    // Starts after the timer is set, because runAttempt cancels that timer when the client
    // answers, possibly at once.
    runAttempt(device.id, completion);
}

QCoro::Task<void> BleMidiLink::runAttempt(QString id, std::shared_ptr<OncePromise<bool>> completion) {
    const QPointer<QObject> alive(this);
    bool ok = false;
    try {
        co_await m_client->connect(id);
        ok = true;
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("ble connect error ") + e.what());
    }
    if (!alive) co_return;
    // An error ends the waiting just as a success does: the connect then fails without another
    // try.
    m_attemptTimer.cancel();
    completion->complete(ok);
}

QCoro::Task<void> BleMidiLink::giveUpConnect(XDeviceInfo device, std::shared_ptr<OncePromise<bool>> completion) {
    const QPointer<QObject> alive(this);
    post(QStringLiteral("connectFail"), XDeviceSendResult::ble());
    auto record = std::make_shared<BleDeviceRecord>();
    record->id = device.id;
    record->name = device.name;
    XDeviceInfo fresh = deviceFromBleRecord(record);
    // disconnect refuses to run while this flag is up. It also forgets the remembered id, so a
    // scan does not reconnect by itself.
    m_connecting = false;
    co_await disconnect(fresh);
    if (!alive) co_return;
    m_connecting = false;
    // Comes last, so that this answer reaches the waiting connect after the disconnect has ended.
    completion->complete(false);
}

// Connects, then sets the device up. The flag stays up until the lookup is done, which keeps
// findConnectedDevices from announcing the device before its setup, and is lowered ahead of the
// setup steps.
QCoro::Task<bool> BleMidiLink::connect(XDeviceInfo device, bool remember) {
    if (m_connecting) co_return false;
    const QPointer<QObject> alive(this);
    auto completion = std::make_shared<OncePromise<bool>>();
    m_connecting = true;
    bool connected = false;
    try {
        if (!m_permission.isReady()) {
            m_connecting = false;
            co_return false;
        }
        startAttempt(0, device, completion);
        connected = co_await *completion;
        if (!alive) co_return false;
        if (connected) co_await findConnectedDevices(device);
        if (!alive) co_return false;
    } catch (const std::exception &e) {
        if (!alive) co_return false;
        m_connecting = false;
        removeFromScanLists(device.id);
        co_return false;
    }
    m_connecting = false;
    if (!connected) co_return false;
    co_return co_await runSetupSteps(device, remember);
}

// Pauses, asks for a larger MTU, discovers the services and turns on notifications. A failed MTU
// request does not stop the later steps.
QCoro::Task<bool> BleMidiLink::runSetupSteps(XDeviceInfo device, bool remember) {
    const QPointer<QObject> alive(this);
    co_await engine::timers().sleep(kSetupStepMs, this);
    // Two tries; if both fail, m_mtu keeps its value and write goes on splitting by it.
    for (int tries = 0; tries < 2; ++tries) {
        try {
            m_mtu = co_await m_client->requestMtu(device.id, 512);
            break;
        } catch (const std::exception &) {
        }
        if (!alive) co_return false;
    }
    co_await engine::timers().sleep(kSetupStepMs, this);
    QList<BleServiceInfo> services;
    try {
        services = co_await m_client->discoverServices(device.id);
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("discoverServices error ") + e.what());
    }
    if (!alive) co_return false;
    for (const auto &service : services) {
        if (service.uuid.compare(kService, Qt::CaseInsensitive) != 0) continue;
        try {
            // Set before notifications are on, since onValueChanged drops bytes that arrive
            // without a current device.
            currentDevice = device;
            m_bleMidiFound = true;
            if (remember) {
                auto rec = device.bleRecord();
                m_lastDeviceId = rec ? rec->id : QString();
            }
            // The fixed characteristic is switched on first, then the first one the service lists.
            // A service that lists none throws, and the handler below takes the device off the
            // scan lists.
            co_await enableMidiNotify(device.id, kService, kCharacteristic);
            if (service.characteristics.isEmpty()) throw BleError(QStringLiteral("characteristic not found"));
            auto bound1 = enableMidiNotify(device.id, service.uuid, service.characteristics.first());
            co_await bound1;
            if (!alive) co_return false;
            if (currentDevice) currentDevice->connected = true;
            postDeviceChanged(currentDevice);
        } catch (const std::exception &e) {
            if (!alive) co_return false;
            engine::zlog(QStringLiteral("enableMidiNotify error ") + e.what());
            removeFromScanLists(device.id);
        }
    }
    co_await engine::timers().sleep(kSetupStepMs);
    co_return !alive.isNull();
}

void BleMidiLink::onConnectionChange(const QString &id, bool connected, const std::optional<QString> &) {
    if (!currentDevice || currentDevice->id != id) return;
    if (connected) {
        postDeviceChanged(currentDevice);
        return;
    }
    // A running connect or disconnect does its own clean-up, so a drop reported meanwhile is
    // ignored.
    if (m_connecting) return;
    currentDevice.reset();
    scanList.remove(id);
    supportedScanList.remove(id);
    connectedList.remove(id);
    postDeviceChanged(std::nullopt);
}

QCoro::Task<BleConnectionState> BleMidiLink::deviceConnectionState(BleDeviceRecordPtr record) {
    if (!record) co_return BleConnectionState::disconnected;
    co_return co_await m_client->connectionState(record->id);
}

QCoro::Task<void> BleMidiLink::enableMidiNotify(QString id, QString service, QString characteristic) {
    co_await m_client->setNotify(id, service, characteristic, true);
}

QCoro::Task<void> BleMidiLink::disableMidiNotify(QString id) {
    co_await m_client->setNotify(id, kService, kCharacteristic, false);
}

QCoro::Task<bool> BleMidiLink::disconnect(XDeviceInfo device) {
    if (m_connecting) co_return false;
    // A deliberate disconnect forgets the device; otherwise the next scan could reconnect it.
    m_lastDeviceId.clear();
    auto record = device.bleRecord();
    if (!record) co_return false;
    if (!m_permission.isReady()) co_return false;
    const QPointer<QObject> alive(this);
    // The connect flag doubles as the busy flag of a disconnect, so each way out on a living link
    // has to lower it.
    m_connecting = true;
    BleConnectionState state = BleConnectionState::disconnected;
    try {
        // A failed query counts as disconnected, and then only the local state is updated.
        state = co_await deviceConnectionState(record);
    } catch (const std::exception &) {
    }
    if (!alive) co_return false;

    if (state == BleConnectionState::disconnected) {
        device.connected = false;
        if (currentDevice && currentDevice->id == device.id) currentDevice->connected = false;
        connectedList.remove(device.id);
        connectedListPending.remove(device.id);
        m_connecting = false;
        for (const auto *list : {&scanList, &supportedScanList}) {
            if (list->isEmpty()) continue;
            auto payload = XDeviceSendResult::ble();
            payload.fDevsList = scanList;
            post(QStringLiteral("deviceListChanged"), payload);
        }
        postDeviceChanged(currentDevice);
        co_return true;
    }

    std::optional<QString> notifyError;
    try {
        co_await disableMidiNotify(device.id);
    } catch (const std::exception &e) {
        notifyError = QString::fromUtf8(e.what());
    }
    if (!alive) co_return false;
    // A device without the characteristic has nothing to switch off, so that error is passed over.
    // Any other one still leads to a disconnect, but the result is false.
    if (notifyError && !notifyError->contains(QLatin1String("characteristic not found"))) {
        removeFromScanLists(device.id);
        auto payload = XDeviceSendResult::ble();
        payload.fDevsList = scanList;
        post(QStringLiteral("deviceListChanged"), payload);
        m_connecting = false;
        co_await disconnectWait(device);
        co_return false;
    }
    co_return co_await disconnectWait(device);
}

QCoro::Task<bool> BleMidiLink::disconnectWait(XDeviceInfo device) {
    const QPointer<QObject> alive(this);
    try {
        co_await m_client->disconnect(device.id);
    } catch (const std::exception &) {
        if (!alive) co_return false;
        m_connecting = false;
        removeFromScanLists(device.id);
        co_return false;
    }
    if (!alive) co_return false;
    // Cleared before the waiting below, so write and onValueChanged stop at once and
    // onConnectionChange ignores the drop, leaving the announcement to the end of this method.
    currentDevice.reset();
    device.connected = false;
    refreshConnectedList(true);

    bool disconnected = false;
    // Checks at 0, 300 and so on up to 4800 ms: 17 queries with 16 pauses between them, 4.8
    // seconds plus the queries' own time. A failed query counts as still connected.
    for (int waited = 0; waited <= 4800; waited += 300) {
        BleConnectionState state = BleConnectionState::connected;
        try {
            state = co_await m_client->connectionState(device.id);
        } catch (const std::exception &) {
        }
        if (!alive) co_return false;
        if (state == BleConnectionState::disconnected) {
            disconnected = true;
            break;
        }
        if (waited < 4800) co_await engine::timers().sleep(300);
        if (!alive) co_return false;
    }
    if (!disconnected) {
        m_connecting = false;
        co_return false;
    }
    for (const auto *list : {&scanList, &supportedScanList}) {
        if (list->isEmpty()) continue;
        auto payload = XDeviceSendResult::ble();
        payload.fDevsList = scanList;
        post(QStringLiteral("deviceListChanged"), payload);
    }
    postDeviceChanged(std::nullopt);
    connectedList.remove(device.id);
    connectedListPending.remove(device.id);
    m_connecting = false;
    co_return true;
}

// ---------------------------------------------------------------- byte paths

void BleMidiLink::onValueChanged(const QString &id, const QString &, const QByteArray &value) {
    // Bytes count only while a device is current. One notification can hold several MIDI messages,
    // so each decoded message goes to dataHandler by itself.
    if (!currentDevice) return;
    const auto messages = m_decoder.decode(value);
    for (const auto &m : messages) {
        if (!m.isEmpty() && dataHandler) dataHandler(m, 0, id, XDeviceType::bleMidi);
    }
}

QCoro::Task<bool> BleMidiLink::write(QByteArray bytes) {
    if (!currentDevice) co_return false;
    // Copied, because currentDevice may be cleared while the writes below are waiting.
    const QString id = currentDevice->id;
    // ATT takes three bytes of every write; a message longer than that is split, never cut.
    const auto packets = encodeBleMidiPackets(bytes, std::max(m_mtu - 3, 5));
    // With an MTU of 23 a packet holds 20 bytes; the floor of 5 applies below an MTU of 8. An
    // empty result means that nothing is sent.
    if (packets.isEmpty()) {
        engine::zlog(QStringLiteral("sendData error x: message of %1 bytes does not fit the link's MTU of %2")
                         .arg(bytes.size())
                         .arg(m_mtu));
        co_return false;
    }
    try {
        // Each write is awaited before the next, which keeps the packets in order. An error stops
        // the rest, but packets already sent stay sent.
        for (const auto &p : packets) co_await m_client->writeWithoutResponse(id, kService, kCharacteristic, p);
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("sendData error x: ") + e.what());
        co_return false;
    }
    co_return true;
}

} // namespace zyvo::links
