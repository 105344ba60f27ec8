/*
 * Runs the editor from command line to event loop. runHost answers the version and help options
 * first, then creates the application and a HostSession. The session sets up an optional virtual
 * device and then a HostApplication, which registers the plugins, takes or makes the window and
 * calls the application logic. Teardown goes the other way: window, engine, pool threads, then the
 * virtual device.
 */
#include "host/host_application.h"

#include "app/shell/app_entry.h"
#include "engine/logger.h"
#include "host/core/plugin_registrant.h"
#include "host/launch_setup.h"
#include "virtual_devices/virtual_device_session.h"

#include <QApplication>
#include <QThreadPool>

#include <cstdio>

namespace zyvo::host {

HostApplication::HostApplication() : m_engine(std::make_unique<engine::Engine>()) {}

HostApplication::~HostApplication() {
    // The window's views may hold channels of the engine: close them first.
    m_window.reset();
    // Reset by hand because members are otherwise destroyed only after this body, which would put
    // the wait below ahead of the engine's end.
    m_engine.reset();
    // Background reads started at start-up (the cabinet tables, response curves) run on the shared thread
    // pool; they end before the application's objects go, or they finish into a torn-down process.
    QThreadPool::globalInstance()->waitForDone();
}

void HostApplication::registerPlugins() {
    RegisterGeneratedPlugins(*m_engine);
}

bool HostApplication::start(QMainWindow *window) {
    registerPlugins();
    if (window) {
        m_window.reset(window);
    } else {
        m_window = std::make_unique<QMainWindow>();
        setUpMainWindow(*m_window);
    }
    // The engine gets a plain pointer; m_window stays the owner, which is why the destructor can
    // close the window while the engine still exists.
    m_engine->setMainWindow(m_window.get());
    const int rc = zyvo_app_main(m_engine.get());
    m_window->show();
    if (rc != 0) engine::zlog(QStringLiteral("application logic failed to start"));
    return rc == 0;
}

HostSession::HostSession() = default;

HostSession::~HostSession() {
    // The host (window, then engine) goes before the virtual device its transports talk to.
    m_host.reset();
    m_virtualDevice.reset();
    m_pendingWindow.reset();
}

int HostSession::start(QMainWindow *window) {
    // Owned from the first line on, so the early returns for a bad option still delete the window,
    // at the latest with the session.
    m_pendingWindow.reset(window);
    // --virtual-device=QT-40|ZVK-5A|ZRB-7K: a scripted device on a virtual USB MIDI port, to try the editor
    // without hardware. It must be in place before the application logic builds its transports.
    if (const auto model = virtual_devices::virtualDeviceOption(QApplication::arguments())) {
        QString firmwareError;
        const auto firmware = virtual_devices::virtualFirmwareOption(QApplication::arguments(), &firmwareError);
        // The error text, not the returned firmware value, decides whether the option was bad.
        if (!firmwareError.isEmpty()) {
            engine::zlog(firmwareError);
            std::fprintf(stderr, "%s\n", firmwareError.toLocal8Bit().constData());
            return 2;
        }
        m_virtualDevice = virtual_devices::VirtualDeviceSession::install(
            *model, firmware, virtual_devices::virtualSilentOption(QApplication::arguments()));
        // A null session means the model was not recognised; the message lists the known names and
        // the run ends with code 2 before any host exists.
        if (!m_virtualDevice) {
            const QString message = QStringLiteral("unknown virtual device \"%1\" (known: %2)")
                                        .arg(*model, virtual_devices::virtualDeviceModels().join(QStringLiteral(", ")));
            engine::zlog(message);
            std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
            return 2;
        }
    }
    m_host = std::make_unique<HostApplication>();
    // release() gives up ownership and HostApplication::start takes it over; with no pending
    // window it yields null, which makes the host build its own.
    if (!m_host->start(m_pendingWindow.release())) return 1;
    if (m_virtualDevice) m_virtualDevice->connectWhenReady();
    else virtual_devices::startLinksWhenReady();
    return 0;
}

QString helpText() {
    return QStringLiteral(
        "Usage: zyvo-audio [options]\n"
        "\n"
        "The desktop editor for the QT-40, ZRB-7K, ZVK-5A and ZVK-5M devices. It needs a display; on a\n"
        "machine without one, run it under Xvfb (xvfb-run -a zyvo-audio ...).\n"
        "\n"
        "Options:\n"
        "  --virtual-device=MODEL      try the editor without hardware: a scripted %1 on a virtual\n"
        "                              USB MIDI port (the name is matched without regard to case);\n"
        "                              several models separated by commas are each on a port of\n"
        "                              their own, the first one connected (QT-40,ZRB-7K)\n"
        "  --virtual-firmware=X.Y.Z    the firmware version the virtual device reports\n"
        "  --virtual-silent            the connected virtual device never answers (a hung device)\n"
        "  --version                   print the version and quit\n"
        "  -h, --help                  print this text and quit\n"
        "\n"
        "Devices on USB MIDI ports are found through the ALSA sequencer, or JACK where there is none;\n"
        "ZYVO_MIDI_API=jack (or alsa) picks one. zyvo-virtual-device --model=QT-40 serves a scripted\n"
        "device on such a port.\n")
        .arg(virtual_devices::virtualDeviceModels().join(QStringLiteral(", ")));
}

int runHost(int argc, char **argv) {
    // Both options are handled before QApplication exists, so they work without a display. With
    // --version and --help together, the version wins.
    if (wantsVersion(argc, argv)) {
        std::fputs(versionText().constData(), stdout);
        return 0;
    }
    if (wantsHelp(argc, argv)) {
        std::fputs(helpText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    prepareBeforeApplication();
    QApplication app(argc, argv);
    configureApplication();
    // Declared after app and therefore destroyed before it: the session owns widgets, which must
    // not outlive the QApplication.
    HostSession session;
    // A nonzero code, 2 or 1, becomes the exit code without the event loop ever running.
    if (const int rc = session.start()) return rc;
    return app.exec();
}

} // namespace zyvo::host
