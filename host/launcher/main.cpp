#include "host/launcher/launcher.h"

namespace {
// Marks the run's start before the libraries' own start-up code runs: the start page's hold counts from
// here (an executable's pre-init functions run before any library's constructors).
void markStart(int, char **, char **) { zyvo::host::markRunStarted(); }
[[gnu::used, gnu::section(".preinit_array")]] void (*g_markStart)(int, char **, char **) = markStart;
} // namespace

// zyvo-audio: a small launcher that shows the first screen, then loads the host library beside it.
int main(int argc, char **argv) {
    return zyvo::host::runLauncher(argc, argv);
}
