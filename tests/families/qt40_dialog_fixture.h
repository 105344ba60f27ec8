#pragma once

#include "app/control/qt40/qt40_controller.h"
#include "tests/support/qt40_state_seam.h"
#include "app/controls/dialog_layer.h"
#include "tests/control/qt40_read_fixture.h"
#include "tests/support/dialog_host.h"
#include "tests/support/recording_ui_port.h"

#include <QApplication>
#include <QStringList>

namespace zyvo::families::qt40::test {

// The virtual QT-40, read, under a host window for the dialog layer: what the family's dialog and page
// tests share (the toasts shown, the open dialog of a kind, virtual time in 50 ms steps, the preset writes
// the unit took).
struct Qt40DialogFixture : control::test::Qt40ReadDeviceFixture {
    testkit::DialogHostWindow host;
    testkit::RecordingUiPort ui{testkit::RecordingUiPort::KeepDialogs{}};
    QStringList &toasts = ui.toasts;

    template <typename T>
    T *open() const {
        for (QWidget *w : controls::DialogLayer::instance().openContents(controls::DialogKind::Custom))
            if (auto *t = qobject_cast<T *>(w)) return t;
        return nullptr;
    }
    void settle(int ms = 400) {
        for (int spent = 0; spent < ms; spent += 50) {
            vt.advanceBy(50);
            QApplication::processEvents();
        }
    }
    // Steps virtual time until the condition holds (or the budget is spent); true when it held.
    template <typename F>
    bool settleUntil(F done, int budgetMs = 60000) {
        for (int spent = 0; spent < budgetMs && !done(); spent += 50) {
            vt.advanceBy(50);
            QApplication::processEvents();
        }
        return done();
    }
    // Whole presets written to the unit.
    int storedWrites() const {
        int n = 0;
        for (const auto &r : device.requests())
            if (r.kind == virtual_devices::VirtualRequest::Kind::packagedWrite && r.offset == 0) ++n;
        return n;
    }
    // The current preset, given a name the slot's own preset does not have.
    void renameCurrent(const QString &name) {
        for (auto &scene : controller->currentGroup()->scenes)
            if (scene) scene->name.setData(name.toLatin1().leftJustified(scene->name.data().size(), '\0'));
        control::Qt40StateSeam::notify(*controller);
    }
};

} // namespace zyvo::families::qt40::test
