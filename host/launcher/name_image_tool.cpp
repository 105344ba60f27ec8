// Build step: renders the start screen's image of the app's name for the editor's window as it opens on
// this machine, and writes it beside the executable, so that a user's first run draws its first screen
// without waiting for the font configuration.
//   zyvo_launch_name_image <output file>

#include "host/launch_setup.h"
#include "host/launcher/launch_screen.h"

#include <QApplication>
#include <QMainWindow>

#include <cstdio>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output file>\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    QMainWindow window;
    zyvo::host::setUpMainWindow(window);
    auto *screen = new zyvo::host::LaunchScreen;
    window.setCentralWidget(screen);
    window.show();
    QApplication::processEvents();
    const zyvo::host::NameImage name = zyvo::host::LaunchScreen::renderName(screen->size(), screen->devicePixelRatioF());
    if (!name.write(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "%s: could not render or write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
