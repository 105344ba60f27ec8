/*
 * Joins the BLE link and the USB link into one transport set and binds protocol links to it.
 * Outgoing packets go through writeToDevice() to one link's current device, while incoming
 * messages reach a protocol link through the single data handler that attachOptions() installs,
 * and from there the family links. The set also stores the connected devices as a JSON preference,
 * which the automatic connection reads back. Protocol links are created on demand by family key
 * and share one send queue and one transport set, which is itself built on the first use of
 * shared().
 */
#include "app/links/device_transports.h"

#include "app/frame/preferences.h"
#include "engine/logger.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <map>

namespace zyvo::links {

QVariantMap decodeJsonMap(const QString &text) {
    if (text.isEmpty()) return {};
    const auto doc = QJsonDocument::fromJson(text.toUtf8());
    return doc.isObject() ? doc.object().toVariantMap() : QVariantMap{};
}

DeviceTransports::DeviceTransports(BleMidiLink *ble, UsbMidiLink *usb) : m_ble(ble), m_usb(usb) {
    m_usb->setBleLink(ble);
    // The USB link gets pointers to this object's flag and mutex, so the hook must not run once
    // this object is gone; the destructor clears it for that reason.
    m_usb->autoConnect = [this] { m_usb->tryAutoConnect(&autoConnectWanted, &autoConnectMutex); };
}

DeviceTransports::~DeviceTransports() { m_usb->autoConnect = nullptr; }

bool DeviceTransports::isBleMidiLinkActive() const {
    const auto d = currentLinkDevice();
    // currentLinkDevice() prefers the USB link's device, so a connected BLE device does not count
    // while the USB link has one.
    return d && d->type == XDeviceType::bleMidi && d->bleRecord();
}

QCoro::Task<bool> DeviceTransports::writeToDevice(QByteArray packet) {
    // The USB result is returned as it is: a failed USB write does not fall back to BLE. With no
    // device on either link the answer is false.
    if (m_usb->currentDevice) co_return m_usb->write(packet, m_usb->currentDevice);
    if (m_ble->currentDevice) co_return co_await m_ble->write(packet);
    co_return false;
}

void DeviceTransports::setDataHandler(LinkDataHandler handler) {
    dataHandler = handler;
    m_usb->dataHandler = handler;
    m_ble->dataHandler = handler;
}

QCoro::Task<void> DeviceTransports::attachTransports(LinkOptions o) {
    frame::ensureSettingsLoaded();
    // An unset option keeps the patterns of an earlier attach, while an empty list replaces them
    // and then accepts every name. The set and both links hold their own copies, so they are
    // assigned together.
    if (o.primaryNamePatterns) {
        namePatternsPrimary = m_usb->namePatternsPrimary = m_ble->namePatternsPrimary = *o.primaryNamePatterns;
    }
    if (o.secondaryNamePatterns) {
        namePatternsSecondary = m_usb->namePatternsSecondary = m_ble->namePatternsSecondary = *o.secondaryNamePatterns;
    }
    options = o;
    m_usb->attachUsbLink(o);
    m_ble->options = o;
    if (o.onLinkEvent) {
        // One listener per owner: attaching again replaces it rather than piling listeners up.
        const void *owner = o.eventOwner ? o.eventOwner : this;
        // The callback is registered under the same owner on three objects, so taking it away
        // means removing that owner from the set and from both links.
        addListener(owner, o.onLinkEvent);
        m_usb->addListener(owner, o.onLinkEvent);
        m_ble->addListener(owner, o.onLinkEvent);
    }
    if (o.isAutoHanderFristConnect.value_or(false)) {
        // Uses the same flag and mutex as the autoConnect hook from the constructor. The saved
        // pair is passed as a function, so it is read when the link asks for it.
        auto bound1 = m_usb->autoConnectSaved(&autoConnectWanted, &autoConnectMutex, [this] { return savedPairAtAttach(); });
        co_await bound1;
    }
}

QCoro::Task<bool> DeviceTransports::registerLinkCallbacks() {
    m_usb->subscribeReceived();
    co_await m_ble->registerBleCallbacks();
    co_return true;
}

QCoro::Task<bool> DeviceTransports::connectByKind(XDeviceInfo device, bool force) {
    bool ok = false;
    switch (device.type) {
    case XDeviceType::bleMidi: ok = co_await m_ble->connect(device, true); break;
    case XDeviceType::usbMidi:
    case XDeviceType::outerMidi: ok = co_await m_usb->connectDevice(device, force); break;
    }
    // A failed attempt clears the flag too, and the automatic connection holds a pointer to it.
    // Remembering comes after success because rememberDevices() reads the links' current devices.
    autoConnectWanted = ok;
    if (ok) co_await rememberDevices();
    co_return ok;
}

QCoro::Task<bool> DeviceTransports::disconnectByKind(XDeviceInfo device, bool keep, bool forget) {
    // Removes the whole record, BLE and USB entries alike, before disconnecting, so it is gone
    // even when the disconnect then returns false.
    if (forget) co_await forgetDevices();
    switch (device.type) {
    case XDeviceType::bleMidi: co_return co_await m_ble->disconnect(device);
    case XDeviceType::usbMidi:
    case XDeviceType::outerMidi: co_return co_await m_usb->disconnect(device, keep);
    }
    co_return true;
}

QCoro::Task<bool> DeviceTransports::rememberDevices() {
    // The record is rebuilt from what is connected now, not merged with the stored one: with only
    // a USB device connected, an earlier "ble" entry disappears and just "usb" is written. With
    // nothing connected, an empty object is stored.
    SavedDevices record;
    if (m_ble->currentDevice) record.ble = SavedDevice{m_ble->currentDevice->name, m_ble->currentDevice->id};
    if (m_usb->currentDevice) record.usb = SavedDevice{m_usb->currentDevice->name, m_usb->currentDevice->id};
    QVariantMap map;
    if (record.ble) map.insert("ble", savedDeviceToMap(*record.ble));
    if (record.usb) map.insert("usb", savedDeviceToMap(*record.usb));
    auto *store = frame::preferences();
    if (!store) co_return false;
    co_return store->setString(QString::fromLatin1(kSavedDevicesKey),
                               QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact)));
}

QCoro::Task<bool> DeviceTransports::forgetDevices() {
    auto *store = frame::preferences();
    if (!store) co_return false;
    co_return store->remove(QString::fromLatin1(kSavedDevicesKey));
}

namespace {
std::function<std::optional<frame::SavedDevices>()> &savedPairReader() {
    static std::function<std::optional<frame::SavedDevices>()> reader;
    return reader;
}
} // namespace

void DeviceTransports::setSavedPairReader(std::function<std::optional<frame::SavedDevices>()> reader) {
    savedPairReader() = std::move(reader);
}

QVariantMap DeviceTransports::savedPairAtAttach() const {
    if (!savedPairReader()) return loadSavedDevices();
    // Once a reader is set, its answer is final: none gives an empty map and does not fall back to
    // the preference.
    const auto pair = savedPairReader()();
    return pair ? frame::savedDevicesToMap(*pair) : QVariantMap{};
}

QVariantMap DeviceTransports::loadSavedDevices() const {
    auto *store = frame::preferences();
    if (!store) return {};
    // A setting that was never stored becomes an empty text, which decodeJsonMap() turns into an
    // empty map.
    return decodeJsonMap(store->getString(QString::fromLatin1(kSavedDevicesKey)).value_or(QString()));
}

void attachOptions(ProtocolLink &link, DeviceTransports &transports, const LinkOptions &options) {
    // Empty identifier bytes leave the link's present identifier as it is.
    if (!options.midiId.isEmpty()) link.setVidBytes(options.midiId);
    // A QCoro task starts running at the call, so the patterns, options and listeners are in place
    // when this line is done; the automatic connection may still be under way.
    transports.attachTransports(options);
    // The handler keeps a reference to the link, so the link must live as long as the handler is
    // installed. The transports have one handler, and attaching another link replaces it.
    transports.setDataHandler([&link](const QByteArray &message, qint64, const QString &, XDeviceType kind) {
        if (link.onIncomingMidiMessage(message, kind)) return;
        // What the device reports on its own (its knobs, footswitches, tuner, a reset) goes to the family
        // controllers too: they listen on their family's own link, which shares the queue but not the
        // transports' one data handler. A reply a request took is not passed on, so no listener mistakes it
        // for a report; a family link frames with its own identifier and ignores another family's frames.
        forEachFamilyLink([&link, &message](ProtocolLink &other) {
            if (&other != &link) other.dispatchMidiMessage(message);
        });
    });
    transports.registerLinkCallbacks();
    link.bindTransports(&transports);
}

void initProtocolLink(ProtocolLink &link, DeviceTransports &transports) {
    link.bindTransports(&transports);
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // mkpath() creates missing parent folders and succeeds when the folder exists already.
    if (!docs.isEmpty()) QDir().mkpath(QDir(docs).filePath(QStringLiteral("cache/ir")));
}

namespace {
std::map<QString, std::unique_ptr<ProtocolLink>> &familyLinks() {
    static std::map<QString, std::unique_ptr<ProtocolLink>> links;
    return links;
}
} // namespace

void forEachFamilyLink(const std::function<void(ProtocolLink &)> &visit) {
    // The null check matters because familyProtocolLink() inserts its slot before the link in it
    // is built. The shared link has the empty key and so comes first.
    for (auto &[key, link] : familyLinks())
        if (link) visit(*link);
}

ProtocolLink &sharedProtocolLink() { return familyProtocolLink(QString()); }

ProtocolLink &familyProtocolLink(const QString &familyKey) {
    auto &links = familyLinks();
    // Indexing inserts a null pointer for a new key, which the test below takes as "not made yet".
    // References into a std::map stay valid when other keys are added, so the returned link keeps
    // its address.
    auto &slot = links[familyKey];
    if (!slot) {
        slot = std::make_unique<ProtocolLink>(&SendQueue::shared());
        initProtocolLink(*slot, DeviceTransports::shared());
    }
    return *slot;
}

} // namespace zyvo::links

#include "app/links/device_ports.h"

namespace zyvo::links {

namespace {
MidiDeviceClient *g_sharedMidiClient = nullptr;
}

// The pointer is read once, when shared() first runs, so a later call has no effect on the
// transport set. Null, the default, leaves the choice to makeMidiDeviceClient().
void setSharedMidiDeviceClient(MidiDeviceClient *client) { g_sharedMidiClient = client; }

DeviceTransports &DeviceTransports::shared() {
    // One of each for the whole run; created on first use, after the application object exists.
    static BleClient *bleClient = makeBleClient();
    static MidiDeviceClient *midiClient = g_sharedMidiClient ? g_sharedMidiClient : makeMidiDeviceClient();
    // The links and the set are never deleted, so the raw pointers between them hold until the
    // process ends and ~DeviceTransports() does not run for this set.
    static auto *ble = new BleMidiLink(bleClient);
    static auto *usb = new UsbMidiLink(midiClient, ble);
    static auto *transports = new DeviceTransports(ble, usb);
    return *transports;
}

} // namespace zyvo::links
