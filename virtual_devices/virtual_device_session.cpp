#include "virtual_devices/virtual_device_session.h"

#include "app/frame/service_registry.h"
#include "app/links/connection_manager.h"
#include "app/links/device_transports.h"
#include "engine/logger.h"
#include "engine/timers.h"
#include "virtual_devices/virtual_midi_client.h"

namespace zyvo::virtual_devices {

std::optional<QString> virtualDeviceOption(const QStringList &arguments) {
    static const QString key = QStringLiteral("--virtual-device");
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (a.startsWith(key + QLatin1Char('='))) return a.mid(key.size() + 1);
        if (a == key && i + 1 < arguments.size()) return arguments[i + 1];
    }
    return std::nullopt;
}

std::unique_ptr<VirtualDeviceSession> VirtualDeviceSession::install(const QString &model) {
    auto device = makeVirtualDevice(model);
    if (!device) return nullptr;
    std::unique_ptr<VirtualDeviceSession> s(new VirtualDeviceSession);
    s->m_client = std::make_unique<VirtualMidiClient>(std::move(device));
    links::setSharedMidiDeviceClient(s->m_client.get());
    engine::zlog(QStringLiteral("virtual device ") + model + QStringLiteral(" on port \"") + s->m_client->port()->name +
                 QStringLiteral("\""));
    return s;
}

VirtualDeviceSession::~VirtualDeviceSession() { m_client->device().detach(); }

namespace {
QCoro::Task<void> startAndConnect(VirtualMidiClient *client) {
    auto &services = frame::appServices();
    if (!services.has<links::ConnectionManager>()) links::registerLinkServices(services);
    auto &manager = services.lookup<links::ConnectionManager>();
    co_await manager.startLinks();
    const links::XDeviceInfo device = links::deviceFromMidiRecord(client->port());
    const bool ok = co_await manager.deviceConnect(device);
    engine::zlog(QStringLiteral("virtual device connect ") + (ok ? QStringLiteral("done") : QStringLiteral("failed")));
}
} // namespace

void VirtualDeviceSession::connectWhenReady() {
    // After the root view (which provides the connection manager) is mounted.
    VirtualMidiClient *client = m_client.get();
    engine::timers().singleShot(0, [client] { startAndConnect(client); });
}

} // namespace zyvo::virtual_devices
