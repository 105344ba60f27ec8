#include "host/host_application.h"

#include "app/shell/app_entry.h"
#include "engine/logger.h"
#include "host/core/plugin_registrant.h"
#include "virtual_devices/virtual_device_session.h"

#include <QApplication>

namespace zyvo::host {

HostApplication::HostApplication() : m_engine(std::make_unique<engine::Engine>()) {}

HostApplication::~HostApplication() {
    // The window's views may hold channels of the engine: close them first.
    m_window.reset();
    m_engine.reset();
}

void HostApplication::registerPlugins() {
    RegisterGeneratedPlugins(*m_engine);
}

bool HostApplication::start() {
    registerPlugins();
    m_window = std::make_unique<QMainWindow>();
    m_window->setObjectName(QStringLiteral("mainWindow"));
    m_window->setWindowTitle(QStringLiteral("Zyvo Audio"));
    m_window->resize(1090, 855);
    m_engine->setMainWindow(m_window.get());
    const int rc = zyvo_app_main(m_engine.get());
    m_window->show();
    if (rc != 0) engine::zlog(QStringLiteral("application logic failed to start"));
    return rc == 0;
}

int runHost(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zyvo Audio"));
    QApplication::setOrganizationName(QStringLiteral("Zyvo"));
    // Closing the last window ends the application.
    QApplication::setQuitOnLastWindowClosed(true);
    // --virtual-device=QT-40|ZVK-5A|ZRB-7K: a scripted device on a virtual USB MIDI port, to try the editor
    // without hardware. It must be in place before the application logic builds its transports.
    std::unique_ptr<virtual_devices::VirtualDeviceSession> virtualDevice;
    if (const auto model = virtual_devices::virtualDeviceOption(QApplication::arguments())) {
        virtualDevice = virtual_devices::VirtualDeviceSession::install(*model);
        if (!virtualDevice) {
            engine::zlog(QStringLiteral("unknown virtual device \"%1\" (known: %2)")
                             .arg(*model, virtual_devices::virtualDeviceModels().join(QStringLiteral(", "))));
            return 2;
        }
    }
    HostApplication host;
    if (!host.start()) return 1;
    if (virtualDevice) virtualDevice->connectWhenReady();
    return app.exec();
}

} // namespace zyvo::host
