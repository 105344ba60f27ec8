#pragma once

#include "engine/engine.h"

#include <QMainWindow>

#include <memory>

namespace zyvo::host {

// The host side of start-up: the main window, the engine with every native plugin registered, and the
// hand-over to the application logic's entry.
class HostApplication {
public:
    HostApplication();
    ~HostApplication();

    // Registers the plugins, opens the window and starts the application logic. Returns false when the
    // application logic could not start.
    bool start();

    engine::Engine &engine() { return *m_engine; }
    QMainWindow *mainWindow() const { return m_window.get(); }

private:
    void registerPlugins();

    std::unique_ptr<engine::Engine> m_engine;
    std::unique_ptr<QMainWindow> m_window;
};

// main() of zyvo-audio: runs the event loop until the last window closes.
int runHost(int argc, char **argv);

} // namespace zyvo::host
