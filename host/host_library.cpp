// libzyvo_host: the host and everything it links, loaded by the zyvo-audio launcher once the first screen
// is on display, so that loading and relocating the application's libraries does not delay that screen.

#include "host/host_entry.h"
#include "host/host_application.h"

#include <QApplication>

#include <cstdio>
#include <utility>

namespace {
// A plain pointer, not a static object: a process that ends through exit() from inside the event loop
// (a window-system platform does when its display goes) must not have the static destructors take the
// window tree and the engine down outside the loop, after parts of the toolkit are gone. The session ends
// only through zyvo_host_stop.
zyvo::host::HostSession *g_session = nullptr;
} // namespace

extern "C" void zyvo_host_print_help() {
    std::fputs(zyvo::host::helpText().toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

extern "C" int zyvo_host_start(QApplication *app, QMainWindow *window) {
    if (!app || g_session) {
        delete window;
        return 1;
    }
    g_session = new zyvo::host::HostSession;
    return g_session->start(window);
}

extern "C" void zyvo_host_stop() {
    delete std::exchange(g_session, nullptr);
}
