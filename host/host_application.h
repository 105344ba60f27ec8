#pragma once

#include "engine/engine.h"

#include <QMainWindow>

#include <memory>

namespace zyvo::virtual_devices {
class VirtualDeviceSession;
}

namespace zyvo::host {

// The host side of start-up: the main window, the engine with every native plugin registered, and the
// hand-over to the application logic's entry.
class HostApplication {
public:
    HostApplication();
    ~HostApplication();

    // Registers the plugins, opens the window and starts the application logic. Returns false when the
    // application logic could not start. Without a window it makes the main window; a given one (the
    // launcher's, already on screen) is taken over as it is: its name, title and size stay, and the app's
    // root view replaces its central widget.
    bool start(QMainWindow *window = nullptr);

    engine::Engine &engine() { return *m_engine; }
    QMainWindow *mainWindow() const { return m_window.get(); }

private:
    void registerPlugins();

    std::unique_ptr<engine::Engine> m_engine;
    std::unique_ptr<QMainWindow> m_window;
};

// Everything of a run once the application exists: the options' virtual device and the host.
class HostSession {
public:
    HostSession();
    ~HostSession();

    // Reads --virtual-device / --virtual-firmware from the application's arguments and starts the host in
    // `window` (taken over whatever the outcome; null: the host makes its own). Returns 0 when the host is
    // up, 2 for a bad option (the message is on stderr) and 1 when the application logic did not start.
    int start(QMainWindow *window = nullptr);

    HostApplication *host() const { return m_host.get(); }

private:
    std::unique_ptr<QMainWindow> m_pendingWindow; // a window taken over before the host exists
    std::unique_ptr<virtual_devices::VirtualDeviceSession> m_virtualDevice;
    std::unique_ptr<HostApplication> m_host;
};

// zyvo-audio's help text.
QString helpText();

// main() of zyvo-audio in one process: runs the event loop until the last window closes.
int runHost(int argc, char **argv);

} // namespace zyvo::host
