/*
 * Reads the virtual-device options, builds the devices and puts one client over them in place as
 * the shared MIDI port client. install comes first and leaves every port unconnected;
 * connectWhenReady then queues the link start and the connection of the first port on the event
 * loop. Both queued paths reach the connection manager through one helper.
 */
#include "virtual_devices/virtual_device_session.h"

#include "app/frame/service_registry.h"
#include "app/links/connection_manager.h"
#include "app/links/device_transports.h"
#include "engine/logger.h"
#include "engine/timers.h"
#include "virtual_devices/virtual_midi_client.h"

namespace zyvo::virtual_devices {

namespace {

// The '=' belongs to the prefix test, so a longer option that merely starts with the key does not
// match. A key in last place without a value counts as absent.
std::optional<QString> optionValue(const QStringList &arguments, const QString &key) {
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (a.startsWith(key + QLatin1Char('='))) return a.mid(key.size() + 1);
        if (a == key && i + 1 < arguments.size()) return arguments[i + 1];
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> virtualDeviceOption(const QStringList &arguments) {
    return optionValue(arguments, QStringLiteral("--virtual-device"));
}

std::optional<FirmwareOption> virtualFirmwareOption(const QStringList &arguments, QString *error) {
    const auto text = optionValue(arguments, QStringLiteral("--virtual-firmware"));
    // An absent option leaves *error untouched; a malformed one also returns nothing, so only the
    // error text tells the two apart.
    if (!text) return std::nullopt;
    const QStringList parts = text->trimmed().split(QLatin1Char('.'));
    int numbers[3] = {0, 0, 0};
    bool good = parts.size() == 3;
    // toInt overwrites good, so the loop must stop at the first bad part: in "2.x.1" the final 1
    // would otherwise turn it true again.
    for (int i = 0; good && i < 3; ++i) {
        numbers[i] = parts[i].toInt(&good);
        // Each part travels as one 7-bit byte of the device's settings.
        good = good && numbers[i] >= 0 && numbers[i] <= 127;
    }
    if (!good) {
        if (error) *error = QStringLiteral("--virtual-firmware takes a version like 2.0.1, not \"%1\"").arg(*text);
        return std::nullopt;
    }
    return FirmwareOption{numbers[0], numbers[1], numbers[2]};
}

bool virtualSilentOption(const QStringList &arguments) { return arguments.contains(QStringLiteral("--virtual-silent")); }

std::unique_ptr<VirtualDeviceSession> VirtualDeviceSession::install(const QString &model,
                                                                   std::optional<FirmwareOption> firmware, bool silent) {
    // "QT-40,ZRB-7K": one port per model; the first is connected, the others are only found.
    std::vector<std::unique_ptr<VirtualDevice>> devices;
    for (const QString &name : model.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        auto device = makeVirtualDevice(name.trimmed());
        // One unknown name discards the devices already made, so a list is installed whole or not
        // at all.
        if (!device) return nullptr;
        if (firmware) device->setFirmware(firmware->major, firmware->minor, firmware->patch);
        // Nothing in the editor reads the device's logs, which would grow with every message.
        device->keepsLog = false;
        devices.push_back(std::move(device));
    }
    if (devices.empty()) return nullptr;
    // Has to come before the move below, which leaves the first entry null.
    if (silent) devices.front()->answering = false;
    std::unique_ptr<VirtualDeviceSession> s(new VirtualDeviceSession);
    s->m_client = std::make_unique<VirtualMidiClient>(std::move(devices.front()));
    for (std::size_t i = 1; i < devices.size(); ++i) s->m_client->addDevice(std::move(devices[i]));
    links::setSharedMidiDeviceClient(s->m_client.get());
    for (const auto &port : s->m_client->devices())
        engine::zlog(QStringLiteral("virtual device on port \"") + port->name + QStringLiteral("\""));
    return s;
}

VirtualDeviceSession::~VirtualDeviceSession() {
    // The client still exists here, as members are destroyed after this body; each device's output
    // handler holds a raw pointer to it.
    for (int i = 0; i < m_client->deviceCount(); ++i) m_client->device(i).detach();
}

namespace {
links::ConnectionManager &connectionManager() {
    auto &services = frame::appServices();
    // Registers only when the manager is absent, so one already provided is reused.
    if (!services.has<links::ConnectionManager>()) links::registerLinkServices(services);
    return services.lookup<links::ConnectionManager>();
}

// The client must outlive the whole coroutine, which uses the pointer again after waiting for the
// links to start.
QCoro::Task<void> startAndConnect(VirtualMidiClient *client) {
    auto &manager = connectionManager();
    co_await manager.startLinks();
    const links::XDeviceInfo device = links::deviceFromMidiRecord(client->port());
    const bool ok = co_await manager.deviceConnect(device);
    engine::zlog(QStringLiteral("virtual device connect ") + (ok ? QStringLiteral("done") : QStringLiteral("failed")));
}
} // namespace

void startLinksWhenReady() {
    engine::timers().singleShot(0, [] { connectionManager().startLinks(); });
}

void VirtualDeviceSession::connectWhenReady() {
    // After the root view (which provides the connection manager) is mounted.
    VirtualMidiClient *client = m_client.get();
    engine::timers().singleShot(0, [client] { startAndConnect(client); });
}

} // namespace zyvo::virtual_devices
