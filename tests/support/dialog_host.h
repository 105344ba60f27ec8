#pragma once

// A desktop-sized window that hosts the dialog layer for a view test, and leaves the layer empty after it.

#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"

#include <QWidget>

namespace zyvo::testkit {

struct DialogHostWindow {
    QWidget window;
    DialogHostWindow() {
        controls::ScreenScaler::instance().setDesignSize(controls::ScreenScaler::desktopDesignSize());
        controls::ScreenScaler::instance().setWindowSize(QSizeF(1400, 1000));
        window.resize(1400, 1000);
        window.setStyleSheet(QStringLiteral("background: #303030;"));
        // The layer is the process's: a test before this one may have left a dialog in it without a host.
        controls::DialogLayer::instance().clearAll();
        controls::DialogLayer::instance().setHost(&window);
        window.show();
    }
    ~DialogHostWindow() {
        controls::DialogLayer::instance().clearAll();
        controls::DialogLayer::instance().setHost(nullptr);
    }
    DialogHostWindow(const DialogHostWindow &) = delete;
    DialogHostWindow &operator=(const DialogHostWindow &) = delete;
};

} // namespace zyvo::testkit
