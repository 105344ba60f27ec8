#include "host/launcher/launcher.h"

// zyvo-audio: a small launcher that shows the first screen, then loads the host library beside it.
int main(int argc, char **argv) {
    return zyvo::host::runLauncher(argc, argv);
}
