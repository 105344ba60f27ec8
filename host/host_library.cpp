// libzyvo_host: the host and everything it links, loaded by the zyvo-audio launcher once the first screen
// is on display, so that loading and relocating the application's libraries does not delay that screen.

#include "host/host_entry.h"
#include "host/host_application.h"

#include <QApplication>

#include <cstdio>
#include <memory>

namespace {
std::unique_ptr<zyvo::host::HostSession> &session() {
    static std::unique_ptr<zyvo::host::HostSession> s;
    return s;
}
} // namespace

extern "C" void zyvo_host_print_help() {
    std::fputs(zyvo::host::helpText().toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

extern "C" int zyvo_host_start(QApplication *app, QMainWindow *window) {
    if (!app || session()) {
        delete window;
        return 1;
    }
    session() = std::make_unique<zyvo::host::HostSession>();
    return session()->start(window);
}

extern "C" void zyvo_host_stop() {
    session().reset();
}
