/*
 * Drives the preset picker through a controller wired to a virtual device, so that a tap in the
 * dialog can be checked both in the controller's preset number and in the program changes the
 * device received. The tests build a SelectFixture, open the dialog through the controller's
 * commands or by the free function, and then move a virtual clock by hand, since the waits in this
 * flow pass only when the clock is moved. The dialog layer and the screen scaler are process-wide,
 * so the fixture points them at its own window first and takes that window out of the layer at the
 * end. The last test swaps the save question and the save for counting callbacks.
 */
#include "app/control/rb7k/rb7k_controller.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "app/home/preset_select_dialog.h"
#include "tests/support/rb7k_state_seam.h"
#include "tests/support/screenshot.h"
#include "tests/support/fake_transport.h"
#include "virtual_devices/virtual_stomp_devices.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::home;

namespace {

// Member order matters here. The virtual clock is built first and destroyed last, so it outlives
// whatever has timers on it, and the queue stands before the link that takes its address.
struct SelectFixture {
    testkit::ScopedVirtualTime vt;
    links::SendQueue queue;
    testkit::RecordingTransport transport;
    links::ProtocolLink link{&queue};
    virtual_devices::VirtualRb7k device;
    control::Rb7kController controller;
    QWidget window;

    // `current` is the preset number the controller starts with; nullopt leaves it without one.
    // The state is written in directly, so no request has to be answered before a test begins.
    explicit SelectFixture(std::optional<int> current) {
        link.setVidBytes(links::kDefaultIdentifier);
        link.bindTransports(&transport);
        // The link sends through the transport, and the transport holds the link in turn; both
        // directions are joined before the device and the controller are attached.
        transport.link = &link;
        device.attach(transport);
        controller.attachToLink(&link);
        testkit::Rb7kStateSeam::setPresetNumber(controller, current);
        // Entries are appended in number order, so the list position equals the preset number. The
        // null entry at 7 keeps its place; leaving it out would shift number 8 and the rest down
        // by one.
        for (int n = 0; n < kRb7kPresetCount; ++n) {
            if (n == 7) {
                testkit::Rb7kStateSeam::appendStoredPreset(controller, nullptr); // a number without a stored preset
                continue;
            }
            auto group = std::make_shared<control::ChainPresetGroup>();
            group->number = n;
            group->place = std::make_unique<control::ChainPresetRecord>();
            // The name field is 24 bytes, filled up with zeros: for n = 0 "Tone 1" takes 6 bytes
            // and 18 zeros follow.
            group->place->name.setData(QStringLiteral("Tone %1").arg(n + 1).toUtf8().leftJustified(24, '\0'));
            testkit::Rb7kStateSeam::appendStoredPreset(controller, group);
        }
        controls::ScreenScaler::instance().setDesignSize(controls::ScreenScaler::desktopDesignSize());
        controls::ScreenScaler::instance().setWindowSize(QSizeF(1400, 1100));
        window.resize(1400, 1100);
        controls::DialogLayer::instance().setHost(&window);
        window.show();
    }
    // The body runs before the members are destroyed, so the layer drops its dialogs and its host
    // while the window still exists.
    ~SelectFixture() {
        controls::DialogLayer::instance().clearAll();
        controls::DialogLayer::instance().setHost(nullptr);
    }
    // Returns null when no custom dialog is open or the last one holds no PresetSelectDialog. The
    // open content may be the dialog itself or a widget around it, so both are tried. Events are
    // processed before and after the clock moves, because either can queue work for the other.
    PresetSelectDialog *openDialog() {
        auto opening = openRb7kPresetSelectDialog(controller.commands());
        (void)opening;
        QApplication::processEvents();
        vt.advanceBy(300);
        QApplication::processEvents();
        const auto open = controls::DialogLayer::instance().openContents(controls::DialogKind::Custom);
        if (open.isEmpty()) return nullptr;
        auto *d = qobject_cast<PresetSelectDialog *>(open.last());
        return d ? d : open.last()->findChild<PresetSelectDialog *>();
    }
    // Keeps the order and the repeats of what the device received, so comparing with a one-element
    // list also catches a change sent twice.
    QList<int> programChanges() const {
        QList<int> out;
        for (const auto &r : device.requests())
            if (r.kind == virtual_devices::VirtualRequest::Kind::programChange) out << r.value;
        return out;
    }
};

} // namespace

TEST(PresetSelectDialog, theScrollStepPutsTheCurrentRowFourthFromTheTop) {
    // The expected values fit three cells to a row with three rows kept above the current one: 15
    // / 3 - 3 = 2 and 98 / 3 - 3 = 29. Index 14 lies in row 4 and still gives no step, so
    // scrolling begins with row 5.
    EXPECT_EQ(presetGridScrollRows(14), std::nullopt);
    EXPECT_EQ(presetGridScrollRows(15), 2);
    EXPECT_EQ(presetGridScrollRows(98), 29);
    EXPECT_EQ(presetGridScrollRows(0), std::nullopt);
}

TEST(PresetSelectDialog, opensAtTheTopWithTheCurrentPresetMarked) {
    SelectFixture f(10);
    auto *d = f.openDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->grid()->verticalScrollBar()->value(), 0);
    EXPECT_FALSE(d->scrolledOnce());
    EXPECT_EQ(d->selectedIndex(), 10);
    EXPECT_TRUE(d->cell(10)->property("selected").toBool());
    EXPECT_EQ(d->cell(0)->text(), QStringLiteral("P01 Tone 1")) << "two digits, as the footer numbers the presets";
    // Index 7 is the null entry of the fixture: its cell keeps the number and shows dashes for the
    // name.
    EXPECT_EQ(d->cell(7)->text(), QStringLiteral("P08 ------"));
    EXPECT_EQ(d->title()->text(), QStringLiteral("Select Preset"));
    EXPECT_EQ(d->cancelButton()->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(d->okButton()->text(), QStringLiteral("Ok"));
    testkit::saveScreenshot(&f.window, QStringLiteral("preset_select_dialog_top"));
}

TEST(PresetSelectDialog, presetSixteenOpensTwoRowsDown) {
    SelectFixture f(15);
    auto *d = f.openDialog();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->cellHeight().has_value());
    EXPECT_TRUE(d->scrolledOnce());
    // Index 15 is shown as P16 and gives two rows. The scroll bar holds whole pixels while the
    // cell height can be a fraction, so the product is rounded once, after multiplying.
    EXPECT_EQ(d->grid()->verticalScrollBar()->value(), qRound(2 * *d->cellHeight()));
    testkit::saveScreenshot(&f.window, QStringLiteral("preset_select_dialog_p16"));
}

TEST(PresetSelectDialog, okReturnsTheTappedCellAndTheDeviceLoadsIt) {
    SelectFixture f(0);
    auto *d = f.openDialog();
    ASSERT_NE(d, nullptr);
    QTest::mouseClick(d->cell(4), Qt::LeftButton);
    EXPECT_EQ(d->selectedIndex(), 4);
    EXPECT_TRUE(d->cell(4)->property("selected").toBool());
    // A cell tap alone does not close the dialog opened from the preset bar.
    EXPECT_TRUE(controls::DialogLayer::instance().isOpen({controls::DialogKind::Custom}, kPresetSelectListDialogTag));
    QTest::mouseClick(d->okButton(), Qt::LeftButton);
    f.vt.advanceBy(400);
    QApplication::processEvents();
    EXPECT_FALSE(controls::DialogLayer::instance().isOpen({controls::DialogKind::Custom}, kPresetSelectListDialogTag));
    EXPECT_EQ(f.controller.presetNumber(), 4);
    // One program change carries the zero-based index: cell 4 is labelled P05 and 4 is sent. The
    // tap before Ok added none.
    EXPECT_EQ(f.programChanges(), QList<int>{4});
}

TEST(PresetSelectDialog, cancelReturnsNothingAndTheDeviceKeepsItsPreset) {
    SelectFixture f(2);
    auto *d = f.openDialog();
    ASSERT_NE(d, nullptr);
    // The tap moves the selection to 4 first, so Cancel has a real choice to throw away.
    QTest::mouseClick(d->cell(4), Qt::LeftButton);
    QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
    f.vt.advanceBy(400);
    QApplication::processEvents();
    EXPECT_FALSE(controls::DialogLayer::instance().isOpen({controls::DialogKind::Custom}, kPresetSelectListDialogTag));
    EXPECT_EQ(f.controller.presetNumber(), 2);
    EXPECT_TRUE(f.programChanges().isEmpty());
}

TEST(PresetSelectDialog, aSecondOpenWhileShowingAddsNoDialog) {
    SelectFixture f(std::nullopt);
    auto *d = f.openDialog();
    ASSERT_NE(d, nullptr);
    // Without a current preset number the selection falls back to the first cell.
    EXPECT_EQ(d->selectedIndex(), 0);
    f.openDialog();
    EXPECT_EQ(controls::DialogLayer::instance().openContents(controls::DialogKind::Custom).size(), 1);
}

TEST(PresetSelectDialog, aTallerWindowSelectsTheCurrentPresetAgain) {
    SelectFixture f(9);
    auto *d = f.openDialog();
    ASSERT_NE(d, nullptr);
    QTest::mouseClick(d->cell(2), Qt::LeftButton);
    ASSERT_EQ(d->selectedIndex(), 2);
    const double before = d->cellHeight().value_or(0);
    // The cell height follows the grid's height. A new height lays the cells out again and selects
    // the controller's preset, so the tapped cell 2 gives way to 9.
    d->grid()->resize(d->grid()->width(), d->grid()->height() + 90);
    QApplication::processEvents();
    f.vt.advanceBy(20);
    QApplication::processEvents();
    EXPECT_NE(d->cellHeight().value_or(0), before);
    EXPECT_EQ(d->selectedIndex(), 9);
}

// Over a bright page nothing of the page may show through the panel.
TEST(PresetSelectDialog, thePanelCoversThePageUnderIt) {
    SelectFixture f(0);
    QPalette bright = f.window.palette();
    bright.setColor(QPalette::Window, Qt::white);
    f.window.setPalette(bright);
    f.window.setAutoFillBackground(true);
    auto *d = f.openDialog();
    ASSERT_NE(d, nullptr);
    const QImage shot = f.window.grab().toImage();
    // A point inside the panel between the header and the first row of cells.
    const QPoint inside = d->mapTo(&f.window, QPoint(d->width() / 2, d->height() - 6));
    const QColor seen = shot.pixelColor(inside);
    // Lightness runs from 0 to 255 and the page is white. A panel of lightness 30 at 80 percent
    // opacity would read 0.8 * 30 + 0.2 * 255 = 75 and fail.
    EXPECT_LT(seen.lightness(), 60) << seen.name().toStdString();
}

namespace {

QCoro::Task<bool> answerWith(bool value, int *count) {
    // A QCoro task starts running at the call, so the count rises even if the caller never awaits
    // the answer.
    ++*count;
    co_return value;
}

// A current preset that differs from its stored copy (its name).
void changeCurrentPreset(SelectFixture &f, int number) {
    auto group = std::make_shared<control::ChainPresetGroup>();
    group->number = number;
    group->place = std::make_unique<control::ChainPresetRecord>();
    group->place->name.setData(QByteArray("Edited").leftJustified(24, '\0'));
    // Only the current preset is replaced. For number 3 the stored copy is still "Tone 4", and
    // that difference is what the modified check finds.
    f.controller.commands().applyChainPresetGroup(group);
}

} // namespace

TEST(PresetSelectDialog, aChangedPresetIsOfferedForSavingAndNoOpensTheListWithoutTouchingTheDevice) {
    struct Case {
        bool changed, yes;
        int asked, saved;
    };
    // The first case has a yes ready but no change, so nobody is asked. The second is asked and
    // declines, the third is asked and saves.
    for (const Case &k : {Case{false, true, 0, 0}, Case{true, false, 1, 0}, Case{true, true, 1, 1}}) {
        SelectFixture f(3);
        if (k.changed) changeCurrentPreset(f, 3);
        f.controller.commands().refreshChainModifiedState();
        // Drops what the set-up sent, so the check at the end covers the question and the list
        // alone.
        f.device.clearRequests();
        int asked = 0, saved = 0;
        Rb7kUnsavedPresetSteps steps;
        steps.askToSave = [&asked, yes = k.yes] { return answerWith(yes, &asked); };
        steps.saveCurrent = [&saved] { return answerWith(true, &saved); };
        auto opening = openRb7kPresetSelectDialog(f.controller.commands(), std::move(steps));
        QApplication::processEvents();
        EXPECT_EQ(asked, k.asked) << k.changed << k.yes;
        EXPECT_EQ(saved, k.saved) << k.changed << k.yes;
        // After a save the list waits 200 ms; otherwise it is there at once.
        const bool openNow = !controls::DialogLayer::instance().openContents(controls::DialogKind::Custom).isEmpty();
        EXPECT_EQ(openNow, k.saved == 0) << k.changed << k.yes;
        // 250 ms is past the 200 ms wait of the saving case; the other two already have their list
        // open.
        f.vt.advanceBy(250);
        QApplication::processEvents();
        EXPECT_FALSE(controls::DialogLayer::instance().openContents(controls::DialogKind::Custom).isEmpty());
        EXPECT_TRUE(f.device.requests().isEmpty()) << "the question and the list send nothing";
    }
}
