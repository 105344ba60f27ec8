// What a QT-40 user does from the family home page of the edit tab, walked through the route tree at the
// default window size against the virtual QT-40: the more menu's looper, tuner and settings, the title's
// reload, the typed level and the tempo wheel, the cabinet's mono/stereo switch, the slider reverbs, and
// renaming and deleting a user IR from the IR side.
#include "app/catalog/family_providers.h"
#include "tests/support/qt40_state_seam.h"
#include "app/control/qt40/qt40_controller.h"
#include "app/control/qt40/qt40_ir_side.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/segmented_fader.h"
#include "app/codec/byte_utils.h"
#include "app/control/qt40/qt40_protocol_numbers.h"
#include "app/controls/text_input_box.h"
#include "app/controls/titled_page.h"
#include "app/families/qt_40/qt40_block_editor_panel.h"
#include "app/families/qt_40/qt40_chain_strip.h"
#include "app/families/qt_40/qt40_family_home_page.h"
#include "app/families/qt_40/qt40_home_block_editor.h"
#include "app/families/qt_40/qt40_home_chain.h"
#include "app/families/qt_40/qt40_home_top_rows.h"
#include "app/families/qt_40/qt40_route_host.h"
#include "app/families/qt_40/qt40_selected_block_panel.h"
#include "app/families/qt_40/qt40_slider_row.h"
#include "app/frame/service_registry.h"
#include "app/home/more_menu.h"
#include "app/control/ir_slot_reader.h"
#include "app/controls/family_controls.h"
#include "app/families/qt_40/qt40_panel_controls.h"
#include "tests/control/qt40_read_fixture.h"
#include "tests/families/qt40_editable_device.h"
#include "tests/families/qt40_editor_support.h"
#include "tests/support/screenshot.h"
#include "tests/support/recording_ui_port.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::families::qt40;
using catalog::Qt40BlockType;
using control::Qt40CabByte;

namespace {

using families::qt40::test::kBlockSize;
using Sent = QList<std::pair<int, int>>;

// The virtual QT-40 that can be told to take no IR write from some point on.
class WalkQt40 : public testkit::EditableQt40 {
public:
    // Can be called partway through a test: IR writes made before the call are answered as usual,
    // and only those that come after it are refused.
    void refuseIrWrites() {
        // The handler ignores its arguments and returns false for each packaged write of command
        // 87. The whole-preset and reorder handlers from the base class, under 12 and 13, stay in
        // place.
        onPackagedWrite(87, [](const QByteArray &, const QByteArray &) { return false; });
    }
};

// The family's route tree over a controller that has read the virtual QT-40, at the default window size.
struct WalkFixture : control::test::Qt40DeviceFixtureT<WalkQt40> {
    // Holds the base fixture's controller without owning it. Base members are destroyed after the
    // ones declared here, so the registry does not outlive what it points to.
    frame::ServiceRegistry registry;
    std::unique_ptr<Qt40RouteHost> host;
    testkit::RecordingUiPort ui{testkit::RecordingUiPort::KeepDialogs{}};
    // A reference into ui, so it has to be declared after ui.
    QStringList &toasts = ui.toasts;
    // Both counts run over the whole life of the fixture and no test resets them. A second loading
    // is therefore awaited as total 2, not as another 1.
    int loadingShown() const { return int(ui.loadings.count("show ")); }
    int loadingClosed() const { return int(ui.loadings.count("close ")); }

    // The order matters: the screen sizes are set before any page is built, the device is read
    // before the route tree looks at the controller, and the services are registered before the
    // host that is given the registry.
    WalkFixture() {
        controls::ScreenScaler::instance().setDesignSize(controls::ScreenScaler::desktopDesignSize());
        // Must match the size the host is resized to below, so that scaled sizes and the real
        // window agree.
        controls::ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
        device.setFirmware(1, 1, 1);
        read();
        registry.provideUnowned<control::Qt40Controller>(controller.get());
        registry.provide<catalog::FamilyTheme>(std::make_shared<catalog::FamilyTheme>());
        host = std::make_unique<Qt40RouteHost>(&registry);
        host->resize(1090, 855);
        controls::DialogLayer::instance().setHost(host.get());
        host->show();
        settle();
        // Forgets the traffic of the first read, so a test that looks at the device's requests
        // sees only what its own steps caused.
        device.clearRequests();
    }
    // The dialog layer is a single instance shared by all tests, so its dialogs are cleared and
    // its host detached while the host widget still exists. A pointer left behind would reach into
    // the next test.
    ~WalkFixture() {
        controls::DialogLayer::instance().clearAll();
        controls::DialogLayer::instance().setHost(nullptr);
        // Done by hand because ui is declared after host and would otherwise be destroyed first,
        // leaving the pages alive for a moment without the port.
        host.reset();
    }
    // A separate void function because gtest's ASSERT macros return from the function they stand
    // in, which does not compile in a constructor. A failed read ends only this helper, not its
    // caller.
    void read() {
        const auto ok = readAll();
        // Checks two things: that the read gave a result at all, and that the result is true.
        ASSERT_TRUE(ok && *ok);
    }
    // The visible page may be the home page itself or a page that contains it. Gives null when
    // another page, such as the tuner, is shown, so steps that use home() must first go back to
    // the edit tab.
    Qt40FamilyHomePage *home() const {
        QWidget *shown = host->visiblePage();
        if (auto *page = qobject_cast<Qt40FamilyHomePage *>(shown)) return page;
        return shown ? shown->findChild<Qt40FamilyHomePage *>() : nullptr;
    }
    QString shownName() const { return host->visiblePage() ? host->visiblePage()->objectName() : QString(); }
    // Runs three rounds, so the default lets 900 ms of virtual time pass and settle(1000) lets
    // 3000 ms pass. Several rounds are needed because handling events may start timers that only a
    // later advance can fire.
    void settle(int ms = 300) {
        for (int i = 0; i < 3; ++i) {
            vt.advanceBy(ms);
            QApplication::processEvents();
        }
        // processEvents() alone does not reliably deliver deleteLater() requests when no event
        // loop is running. Sending them here keeps findChild() from returning widgets that have
        // already been replaced.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Pairs of controller number and value, in the order the device lists them. Tests clear the
    // requests before the step they check, so that an older message with the same pair cannot
    // satisfy them.
    Sent ccs() const {
        Sent out;
        for (const auto &r : device.controlChanges()) out << std::make_pair(r.controller, r.value);
        return out;
    }
    // A missing tile ends only this helper and the calling test runs on, which is why tests check
    // editor() before they use it.
    void clickTile(int slot) {
        ChainTile *tile = home()->chain()->tileAt(slot);
        ASSERT_NE(tile, nullptr) << slot;
        // The click goes to the tile's parent widget, not to the tile itself.
        QWidget *holder = tile->parentWidget();
        QTest::mouseClick(holder, Qt::LeftButton, {}, holder->rect().center());
        settle();
    }
    // The page scrolled so that the widget is in sight, as a user scrolls to it.
    void scrollTo(QWidget *w) {
        auto *body = home()->findChild<QScrollArea *>(QStringLiteral("familyHomeBody"));
        ASSERT_NE(body, nullptr);
        // Pending layout work has to finish first, since the position computed next is taken from
        // the current geometry.
        settle(100);
        // Its bottom first, then its top, so that a widget taller than the view shows from its top.
        const QPoint top = w->mapTo(body->widget(), QPoint(0, 0));
        body->ensureVisible(top.x(), top.y() + w->height(), 0, 0);
        body->ensureVisible(top.x(), top.y(), 0, 0);
        settle(100);
    }
    // Looked up afresh on each call, because a block change or a reload may replace the panel.
    // Fetch it again after such a step instead of keeping the pointer.
    BlockEditorPanelQt40Home *editor() const { return home()->blockPanel()->findChild<BlockEditorPanelQt40Home *>(); }
    // Opens the menu itself and picks the row by its exact text, so no menu should be open
    // beforehand and the home page must be the one shown.
    void tapMenuRow(const QString &label) {
        home()->openMoreMenu();
        settle();
        home::MoreMenuView *menu = nullptr;
        // The menu can be the popup's content or lie deeper inside it. The loop has no early exit,
        // so if several are open the last one in the list is used.
        for (QWidget *w : controls::DialogLayer::instance().openContents(controls::DialogKind::Attach)) {
            if (auto *m = qobject_cast<home::MoreMenuView *>(w)) menu = m;
            else if (auto *m2 = w->findChild<home::MoreMenuView *>()) menu = m2;
        }
        ASSERT_NE(menu, nullptr);
        for (int i = 0; i < menu->rowCount(); ++i) {
            auto *row = qobject_cast<QPushButton *>(menu->rowButton(i));
            if (row && row->text() == label) {
                row->click();
                settle();
                return;
            }
        }
        FAIL() << "no menu row " << label.toStdString();
    }
    // Selecting everything first makes the typed text replace the old one, and Return confirms it.
    // No virtual time passes here, so callers follow with settle() or waitLoadingClosed().
    void typeInto(controls::TextInputBox *field, const QString &text) {
        QLineEdit *edit = field->lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        QApplication::processEvents();
    }
    // One step is an angle delta of 120, the usual notch of a mouse wheel, and a negative count
    // turns it the other way. The event is sent straight to the widget, whether or not it has the
    // focus.
    void wheelOver(QWidget *w, int steps) {
        const QPointF at = QPointF(w->rect().center());
        QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120 * steps), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
        QApplication::processEvents();
    }
    // Reads the virtual device's own slot table, not the controller's copy, so it proves that a
    // change really arrived.
    QString deviceSlotName(int slot) const { return codec::bytesToText(device.irSlots[std::size_t(slot)].name); }
    // Each block takes 18 bytes in the scene's buffer, so byte 5 of block 3 is at 18 * 3 + 5 = 59.
    // The cast to quint8 keeps values above 127 from turning negative.
    int deviceCabByte(int cab, int byte) const { return quint8(device.editBuffer[std::size_t(device.scene)].at(kBlockSize * cab + byte)); }
    // Until the loading overlay has closed `count` times in all.
    void waitLoadingClosed(int count) {
        // Gives up after 400 steps of 50 ms, which is 20 seconds of virtual time, and reports
        // nothing when it does. Tests that depend on the overlay check loadingClosed() themselves.
        for (int i = 0; i < 400 && loadingClosed() < count; ++i) {
            vt.advanceBy(50);
            QApplication::processEvents();
        }
        settle();
    }
};

} // namespace

TEST(Qt40FamilyHomeWalk, theMoreMenuOpensTheTunerAndLooperPagesAndTheSettingsTab) {
    WalkFixture f;
    ASSERT_NE(f.home(), nullptr);
    f.home()->openMoreMenu();
    f.settle();
    testkit::saveScreenshot(f.host.get(), QStringLiteral("qt40_family_home_more_menu_tools"));
    // This first menu was opened only for the picture. It is closed because tapMenuRow() opens its
    // own.
    controls::DialogLayer::instance().clearAll();
    f.settle();

    f.tapMenuRow(QStringLiteral("Tuner"));
    EXPECT_EQ(f.shownName(), "tunerPage_qt_40");
    // The tuner lies over the tab frame and is left with back(), whereas the settings row further
    // down switches to another tab.
    EXPECT_TRUE(f.host->tabFrameCovered());
    testkit::saveScreenshot(f.host.get(), QStringLiteral("qt40_family_home_menu_tuner"));
    EXPECT_TRUE(f.host->back());
    f.settle();
    EXPECT_EQ(f.shownName(), "mini_a");

    f.tapMenuRow(QStringLiteral("Loop"));
    EXPECT_EQ(f.shownName(), "loopPage_qt_40");
    testkit::saveScreenshot(f.host.get(), QStringLiteral("qt40_family_home_menu_looper"));
    EXPECT_TRUE(f.host->back());
    f.settle();
    EXPECT_EQ(f.shownName(), "mini_a");

    f.tapMenuRow(QStringLiteral("Settings"));
    EXPECT_EQ(f.host->currentIndex(), 4);
    EXPECT_EQ(f.shownName(), "mini_e");
}

TEST(Qt40FamilyHomeWalk, theTitlesTapReadsTheDeviceAgainBehindTheLoadingOverlay) {
    WalkFixture f;
    QLabel *title = f.home()->frame()->titleLabel();
    ASSERT_NE(title, nullptr);
    // The device's preset name changed behind the editor's back: the reload shows it.
    f.device.setPresetName(f.device.presetNumber, QStringLiteral("Changed"));
    QTest::mouseClick(title, Qt::LeftButton, {}, title->rect().center());
    // A second tap while the read runs starts no second read.
    QTest::mouseClick(title, Qt::LeftButton, {}, title->rect().center());
    f.waitLoadingClosed(1);
    // Background tasks may go on after the overlay has closed. They are run to their end, within
    // 600 virtual seconds, so that they cannot mix with the failing reload below.
    for (int i = 0; i < 600 && f.controller->runningBackgroundTasks() > 0; ++i) f.vt.advanceBy(1000);
    f.settle();
    // Two taps but one overlay shown: this is the check that the second tap was ignored.
    EXPECT_EQ(f.loadingShown(), 1);
    EXPECT_EQ(f.loadingClosed(), 1);
    EXPECT_FALSE(f.device.requests().isEmpty());
    EXPECT_EQ(f.controller->presetNameText().text(), QStringLiteral("Changed"));
    EXPECT_EQ(f.home()->topRows()->nameField()->text(), QStringLiteral("Changed"));
    EXPECT_TRUE(f.toasts.isEmpty()) << f.toasts.join(", ").toStdString();

    // A device that no longer answers: the overlay closes and the user is told.
    f.controller->setDeviceReadySource([] { return false; });
    QTest::mouseClick(title, Qt::LeftButton, {}, title->rect().center());
    f.waitLoadingClosed(2);
    // Lets another 30 seconds of virtual time pass, so that a late second close or a repeated
    // message would show up in the counts below.
    for (int i = 0; i < 10; ++i) f.settle(1000);
    EXPECT_EQ(f.loadingClosed(), 2);
    ASSERT_EQ(f.toasts.size(), 1);
    EXPECT_TRUE(f.toasts[0].contains(QStringLiteral("could not be read"))) << f.toasts[0].toStdString();
}

TEST(Qt40FamilyHomeWalk, theTypedLevelIsSentAsCc100AndTheFieldShowsWhatWasSent) {
    WalkFixture f;
    controls::TextInputBox *field = f.home()->topRows()->levelField();
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->isVisible());
    struct Case {
        const char *typed;
        int sent;
        const char *shown;
    };
    // The expected values fit a range of -12 to +12 dB spread over 0 to 100 with the fraction
    // dropped: +3 is 15 / 24 * 100 = 62.5, sent as 62, and -5 gives 29. A typed 15 is held at +12
    // and sends 100. Sign and unit may be left out when typing, but the field shows both.
    for (const Case &c : {Case{"+3dB", 62, "+3dB"}, Case{"3", 62, "+3dB"}, Case{"-12dB", 0, "-12dB"}, Case{"15", 100, "+12dB"},
                          Case{"-5", 29, "-5dB"}}) {
        // The first two cases both expect 62. Without this the second would pass on the message of
        // the first, and its resend of an unchanged level would go unchecked.
        f.device.clearRequests();
        f.typeInto(field, QString::fromLatin1(c.typed));
        f.settle();
        EXPECT_TRUE(f.ccs().contains(std::make_pair(100, c.sent))) << c.typed;
        EXPECT_EQ(field->text(), QString::fromLatin1(c.shown)) << c.typed;
    }
    testkit::saveScreenshot(f.host.get(), QStringLiteral("qt40_family_home_typed_level"));
    // A text without a number sends nothing.
    f.device.clearRequests();
    f.typeInto(field, QStringLiteral("dB"));
    f.settle();
    EXPECT_FALSE(f.ccs().contains(std::make_pair(100, 62)));
    // Rules out any value on controller 100, including 29, the level that was last sent.
    for (const auto &[cc, value] : f.ccs()) EXPECT_NE(cc, 100) << value;
}

TEST(Qt40FamilyHomeWalk, aWheelStepOnTheFocusedTempoSendsThePresetTempoAndOverAnUnfocusedOneNothing) {
    WalkFixture f;
    controls::TextInputBox *tempo = f.home()->topRows()->tempoField();
    ASSERT_NE(tempo, nullptr);
    // Taken from the device, for its current preset and scene, so the test does not depend on the
    // tempo the virtual unit starts with.
    const int before = f.device.tempo(f.device.presetNumber, f.device.scene);
    // Not focused: the wheel is left to the page.
    f.wheelOver(tempo->lineEdit(), 1);
    f.settle();
    EXPECT_EQ(f.device.tempo(f.device.presetNumber, f.device.scene), before);
    // The focus goes to the inner line edit, the same widget the wheel event is sent to.
    tempo->lineEdit()->setFocus();
    QApplication::processEvents();
    f.wheelOver(tempo->lineEdit(), 1);
    f.settle();
    EXPECT_EQ(tempo->text(), QString::number(before + 1));
    EXPECT_EQ(f.device.tempo(f.device.presetNumber, f.device.scene), before + 1);
    // A step down must lead back to the starting tempo, which checks the other direction as well.
    f.wheelOver(tempo->lineEdit(), -1);
    f.settle();
    EXPECT_EQ(f.device.tempo(f.device.presetNumber, f.device.scene), before);
}

TEST(Qt40FamilyHomeWalk, theCabinetsMonoStereoSwitchSendsCc67AndTheDeviceHoldsIt) {
    WalkFixture f;
    // The cabinet's position in the chain is looked up, not assumed. The same index then serves
    // for the tile and for the block's bytes in the edit buffer.
    const auto cab = findBlockIndex(*f.controller, Qt40BlockType::cab);
    ASSERT_TRUE(cab);
    f.clickTile(*cab);
    ASSERT_NE(f.editor(), nullptr);
    ASSERT_EQ(f.editor()->content(), PanelContent::irSide);
    auto *stereo = f.editor()->findChild<PanelLabelledSwitch *>(QStringLiteral("irStereoSwitch"));
    ASSERT_NE(stereo, nullptr);
    // The expectations are derived from the state found here, so the test holds whether the
    // cabinet starts in mono or in stereo.
    const bool wasStereo = stereo->shownOn();
    f.device.clearRequests();
    stereo->toggle()->tap();
    f.settle();
    EXPECT_TRUE(f.ccs().contains(std::make_pair(67, wasStereo ? 0 : 1)));
    EXPECT_EQ(f.deviceCabByte(*cab, Qt40CabByte::stereo), wasStereo ? 0 : 1);
    // Fetched again because the change may have rebuilt the editor's controls; the earlier pointer
    // must not be used after the tap.
    stereo = f.editor()->findChild<PanelLabelledSwitch *>(QStringLiteral("irStereoSwitch"));
    ASSERT_NE(stereo, nullptr);
    EXPECT_EQ(stereo->shownOn(), !wasStereo);
}

TEST(Qt40FamilyHomeWalk, theIrEditorIsWholeInThePageWithImportInSightAtTheDefaultSize) {
    WalkFixture f;
    const auto cab = findBlockIndex(*f.controller, Qt40BlockType::cab);
    ASSERT_TRUE(cab);
    f.clickTile(*cab);
    // The slot is chosen through the controller, without the list, because this test is about the
    // layout only. The list itself is opened at the end.
    f.controller->commands().selectCabOrIrSlot(control::kQt40FirstUserIrSlot + 1, true);
    f.settle();
    auto *side = f.editor() ? f.editor()->irSidePanel() : nullptr;
    ASSERT_NE(side, nullptr);
    // No box scrolls inside the page.
    EXPECT_EQ(f.editor()->findChild<QScrollArea *>(), nullptr);
    Qt40IrTransferButton *import = nullptr;
    for (auto *b : side->transferButtons())
        if (b->kind() == Qt40IrTransferButton::Kind::importIr) import = b;
    ASSERT_NE(import, nullptr);
    f.scrollTo(side);
    auto *body = f.home()->findChild<QScrollArea *>(QStringLiteral("familyHomeBody"));
    // The rectangles below are mapped into the viewport's coordinates, so contains() fails as soon
    // as a single edge is scrolled or cut out of sight.
    const QRect view = body->viewport()->rect();
    // The whole side fits the page's view, the import button with its label among it.
    const QRect sideRect(side->mapTo(body->viewport(), QPoint(0, 0)), side->size());
    EXPECT_TRUE(view.contains(sideRect)) << sideRect.y() << "+" << sideRect.height() << " in " << view.height();
    const QRect importRect(import->mapTo(body->viewport(), QPoint(0, 0)), import->size());
    EXPECT_TRUE(view.contains(importRect));
    EXPECT_GE(import->height(), controls::wi(190));
    testkit::saveScreenshot(f.host.get(), QStringLiteral("qt40_family_home_ir_editor_default_size"));
    // The slot list fits the window.
    side->slotTile()->openList();
    f.settle();
    QWidget *picker = controls::openOptionPicker(QStringLiteral("Qt40PanelOptions"));
    ASSERT_NE(picker, nullptr);
    // The list is measured against the whole window, since it is a popup and not part of the
    // scrolled page.
    const QRect listRect(picker->mapTo(f.host.get(), QPoint(0, 0)), picker->size());
    EXPECT_TRUE(f.host->rect().contains(listRect)) << listRect.bottom() << " > " << f.host->height();
    testkit::saveScreenshot(f.host.get(), QStringLiteral("qt40_family_home_ir_pick_list_default_size"));
}

TEST(Qt40FamilyHomeWalk, aUserIrIsRenamedAndDeletedFromTheIrSideAndTheDevicesSlotChanges) {
    WalkFixture f;
    const auto cab = findBlockIndex(*f.controller, Qt40BlockType::cab);
    ASSERT_TRUE(cab);
    // Slot numbers count from 0 while the list's labels count from 1, so slot 62 appears as "063"
    // further down.
    const int slot = control::kQt40FirstUserIrSlot + 2; // 62
    // The rename and the file paths below rely on this starting name, so the test stops here if
    // the virtual device holds another.
    ASSERT_EQ(f.deviceSlotName(slot), QStringLiteral("Room V30"));
    f.clickTile(*cab);
    ASSERT_NE(f.editor(), nullptr);
    // The user picks the user IR from the side's slot list.
    Qt40IrSidePanel *side = f.editor()->irSidePanel();
    ASSERT_NE(side, nullptr);
    side->slotTile()->openList();
    f.settle();
    auto *grid = qobject_cast<controls::OptionColumnGrid *>(controls::openOptionPicker(QStringLiteral("Qt40PanelOptions")));
    ASSERT_NE(grid, nullptr);
    QWidget *cell = grid->item(slot);
    ASSERT_NE(cell, nullptr);
    QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
    f.settle();
    // The cabinet block stores the slot number itself, counted from 0, so this byte is 62.
    EXPECT_EQ(f.deviceCabByte(*cab, Qt40CabByte::leftSlot), slot);
    side = f.editor()->irSidePanel();
    ASSERT_NE(side, nullptr);
    ASSERT_NE(side->nameField(), nullptr);
    EXPECT_EQ(side->nameField()->text(), QStringLiteral("Room V30"));
    f.scrollTo(side);
    testkit::saveScreenshot(f.host.get(), QStringLiteral("qt40_family_home_user_ir_side"));

    // Rename: typed and confirmed with Enter; leaving the field afterwards sends nothing more.
    const QString oldFile = control::cachedIrFilePath(f.cacheDir.path(), slot, QStringLiteral("Room V30"));
    f.typeInto(side->nameField(), QStringLiteral("My Room"));
    f.waitLoadingClosed(1);
    // Moving the focus away ends the editing a second time. The count of closed overlays staying
    // at 1 shows that no second write followed.
    f.home()->topRows()->nameField()->lineEdit()->setFocus();
    f.settle();
    EXPECT_EQ(f.loadingClosed(), 1);
    EXPECT_EQ(f.deviceSlotName(slot), QStringLiteral("My Room"));
    EXPECT_EQ(f.controller->irSlotNameQt40(slot), QStringLiteral("My Room"));
    EXPECT_FALSE(QFile::exists(oldFile));
    EXPECT_TRUE(QFile::exists(control::cachedIrFilePath(f.cacheDir.path(), slot, QStringLiteral("My Room"))));
    side = f.editor()->irSidePanel();
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->nameField()->text(), QStringLiteral("My Room"));
    EXPECT_EQ(side->slotTile()->options().value(slot), QStringLiteral("063  My Room"));

    // Delete: the device's slot is emptied, the side shows the empty slot and its delete goes grey.
    Qt40IrTransferButton *remove = nullptr;
    for (auto *b : side->transferButtons())
        if (b->kind() == Qt40IrTransferButton::Kind::deleteIr) remove = b;
    ASSERT_NE(remove, nullptr);
    EXPECT_TRUE(remove->isEnabled());
    remove->tap();
    // The rename already closed one overlay, so the delete is finished at a total of 2.
    f.waitLoadingClosed(2);
    EXPECT_EQ(f.loadingClosed(), 2);
    EXPECT_EQ(f.deviceSlotName(slot), QStringLiteral("--------"));
    EXPECT_TRUE(f.device.irSlots[std::size_t(slot)].samples.empty());
    // The next slot must keep its IR: a delete may empty only the chosen slot and must not shift
    // the others.
    EXPECT_EQ(f.deviceSlotName(slot + 1), QStringLiteral("Bright 212"));
    side = f.editor()->irSidePanel();
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->nameField()->text(), QStringLiteral("--------"));
    for (auto *b : side->transferButtons())
        if (b->kind() == Qt40IrTransferButton::Kind::deleteIr) { EXPECT_FALSE(b->isEnabled()); }
    f.scrollTo(side);
    testkit::saveScreenshot(f.host.get(), QStringLiteral("qt40_family_home_user_ir_deleted"));
}

TEST(Qt40FamilyHomeWalk, aRenameOrDeleteTheDeviceRefusesIsSaidAndTheSideShowsWhatTheDeviceHolds) {
    WalkFixture f;
    const auto cab = findBlockIndex(*f.controller, Qt40BlockType::cab);
    ASSERT_TRUE(cab);
    const int slot = control::kQt40FirstUserIrSlot + 3; // 63
    f.clickTile(*cab);
    f.controller->commands().selectCabOrIrSlot(slot, true);
    f.settle();
    // From here on the device takes no IR write: no name, no samples, no delete.
    f.device.refuseIrWrites();
    Qt40IrSidePanel *side = f.editor()->irSidePanel();
    ASSERT_NE(side, nullptr);
    ASSERT_NE(side->nameField(), nullptr);
    f.typeInto(side->nameField(), QStringLiteral("Refused"));
    // The overlay has to close after a refused write too, otherwise the page would stay covered.
    f.waitLoadingClosed(1);
    EXPECT_EQ(f.deviceSlotName(slot), QStringLiteral("Bright 212"));
    ASSERT_EQ(f.toasts.size(), 1);
    EXPECT_EQ(f.toasts[0], QStringLiteral("The IR name could not be stored. The device keeps \"Bright 212\"."));
    side = f.editor()->irSidePanel();
    ASSERT_NE(side, nullptr);
    // The field must drop the typed "Refused" and return to the name the device still holds.
    EXPECT_EQ(side->nameField()->text(), QStringLiteral("Bright 212"));

    // Emptied so that the check after the delete can compare the whole list and would notice any
    // extra message.
    f.toasts.clear();
    Qt40IrTransferButton *remove = nullptr;
    for (auto *b : side->transferButtons())
        if (b->kind() == Qt40IrTransferButton::Kind::deleteIr) remove = b;
    ASSERT_NE(remove, nullptr);
    remove->tap();
    f.waitLoadingClosed(2);
    EXPECT_EQ(f.deviceSlotName(slot), QStringLiteral("Bright 212"));
    EXPECT_FALSE(f.device.irSlots[std::size_t(slot)].samples.empty());
    EXPECT_EQ(f.toasts, QStringList{QStringLiteral("The IR could not be deleted. The device keeps it.")});
    EXPECT_EQ(f.editor()->irSidePanel()->nameField()->text(), QStringLiteral("Bright 212"));
}

TEST(Qt40FamilyHomeWalk, aSliderReverbKeepsTheSliderPagesAndADragSendsItsParameter) {
    WalkFixture f;
    const auto rvb = findBlockIndex(*f.controller, Qt40BlockType::rvb);
    ASSERT_TRUE(rvb);
    // The reverb "HALL" is drawn as sliders.
    families::qt40::test::putBlock(f.device.editBuffer, *rvb, Qt40BlockType::rvb, 1);
    // Parameters start at byte 3 of a block, after the on, kind and model bytes. Starting the
    // first one at 50 makes the move to 100 a real change.
    for (auto &scene : f.device.editBuffer) scene[*rvb * kBlockSize + 3] = char(50);
    f.read();
    f.settle();
    f.clickTile(*rvb);
    ASSERT_NE(f.editor(), nullptr);
    EXPECT_EQ(f.editor()->modelName(), QStringLiteral("HALL"));
    ASSERT_EQ(f.editor()->content(), PanelContent::verticalSliders);
    QStringList names;
    QList<QWidget *> cells;
    for (QWidget *c : f.editor()->findChildren<QWidget *>(QStringLiteral("verticalSliderCell"))) {
        cells << c;
        if (auto *l = c->findChild<QLabel *>(QStringLiteral("paramName"))) names << l->text();
    }
    ASSERT_EQ(cells.size(), 4);
    f.scrollTo(f.editor());
    testkit::saveScreenshot(f.host.get(), QStringLiteral("qt40_family_home_reverb_sliders"));
    auto *fader = cells[0]->findChild<controls::VerticalFader *>();
    ASSERT_NE(fader, nullptr);
    // The parameter's number comes from the cell and not from its place in the list. It selects
    // both the control change and the byte checked at the end.
    const int n = cells[0]->property("paramIndex").toInt();
    f.device.clearRequests();
    // Far above the fader's upper edge, so the value is expected to stop at its maximum of 100.
    fader->pressAt(-1000); // to the top
    // Time passes while the fader is held, so the press and the release do not fall in the same
    // instant.
    f.vt.advanceBy(300);
    fader->gestureEnd();
    f.settle();
    EXPECT_TRUE(f.ccs().contains(std::make_pair(control::Qt40Cc::blockParam(n), 100)));
    // For a reverb in chain slot 2 and parameter 0 this is byte 2 * 18 + 3 = 39. Only the current
    // scene is checked.
    EXPECT_EQ(quint8(f.device.editBuffer[std::size_t(f.device.scene)][*rvb * kBlockSize + 3 + n]), 100);
}
