/*
 * Checks the cabinet IR handling of the QT-40 in two layers: plain functions that turn values,
 * slots and grid cells into texts and positions, then the left and right panels working against a
 * virtual device. A panel test puts both sides on chosen slots in the controller's state, acts
 * through a widget or a controller command, and compares what the panel shows, what the controller
 * holds and what the device received. Time is virtual: queued messages and timers move when a test
 * advances the clock, and Qt events are processed separately. The log of requests is therefore
 * cleared before the action under test, and the clock is advanced before the result is read.
 */
#include "app/control/ir_slot_reader.h"
#include "tests/support/qt40_state_seam.h"
#include "app/control/qt40/qt40_controller.h"
#include "app/control/qt40/qt40_protocol_numbers.h"
#include "app/controls/choice_popup.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/ir_slot_dialog.h"
#include "app/controls/screen_scaler.h"
#include "app/families/qt_40/qt40_ir_panel.h"
#include "tests/families/qt40_ir_slot_panel_rig.h"
#include "app/home/ir_slot_panel.h"
#include "app/ir/ir_cache.h"
#include "tests/control/qt40_read_fixture.h"
#include "tests/support/screenshot.h"
#include "tests/support/recording_ui_port.h"

#include <QApplication>
#include "app/ir/ir_wav_record.h"
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::home;
using namespace zyvo::families::qt40;
using control::Qt40CabByte;

namespace {

// A first-family controller that has read the virtual QT-40, with both IR panels in a window.
struct IrFixture : control::test::Qt40DeviceFixtureT<> {
    // Owns the row and both panels through Qt parenting, so left and right below are plain
    // pointers that must not be deleted. As a member of the derived struct it is destroyed before
    // the base, which holds the controller the panels were built on.
    QWidget window;
    IrSlotPanel *left = nullptr;
    IrSlotPanel *right = nullptr;
    testkit::RecordingUiPort ui{testkit::RecordingUiPort::KeepDialogs{}};
    // A reference into ui, so ui has to stay declared above it: members are initialised in order
    // of declaration.
    QStringList &toasts = ui.toasts;
    // The rename test polls this count and stops waiting when it leaves zero.
    int loadingClosed() const { return int(ui.loadings.count("close ")); }
    // Index of the cabinet block in the preset, found after the read. Byte offsets are computed
    // from it, so -1 would point in front of the block data.
    int cab = -1;

    // The order counts: the scaler gets its sizes before any panel is built, the dialog layer gets
    // its host before any list opens, and the preset is read before the cabinet block is looked up
    // in it. The checks are EXPECT because the ASSERT macros return from the function and cannot
    // be used in a constructor.
    IrFixture() {
        controls::ScreenScaler::instance().setDesignSize(controls::ScreenScaler::desktopDesignSize());
        controls::ScreenScaler::instance().setWindowSize(QSizeF(1400, 1100));
        window.resize(1400, 1100);
        // The panels stand on the home page's dark page colour; a greyed panel lets it through.
        window.setAutoFillBackground(true);
        QPalette pal = window.palette();
        pal.setColor(QPalette::Window, QColor(24, 24, 24));
        window.setPalette(pal);
        // The dialog layer is one shared instance that outlives this fixture, so the pointer to
        // the window set here has to be taken back in the destructor.
        controls::DialogLayer::instance().setHost(&window);
        const auto ok = readAll();
        EXPECT_TRUE(ok && *ok);
        cab = controller->findCabBlockIndex().value_or(-1);
        EXPECT_GE(cab, 0);
    }
    // The body runs before the members are destroyed, so the window still exists while open
    // dialogs are cleared from it. Dropping the host afterwards keeps the next test from reaching
    // a window that is gone.
    ~IrFixture() {
        controls::DialogLayer::instance().clearAll();
        controls::DialogLayer::instance().setHost(nullptr);
    }
    // Both sides on the given slots, stereo, without anything sent.
    void setSides(int leftSlot, int rightSlot, bool stereo = true) {
        // Edits the controller's copy of the current scene; the virtual device's edit buffer keeps
        // its old bytes until a later action sends something. A failed ASSERT here leaves setSides
        // but not the calling test.
        ASSERT_TRUE(control::Qt40StateSeam::editCurrentScene(*controller, [&](catalog::Qt40PresetRecord &p) {
            control::setBlockByte(p, cab, Qt40CabByte::leftSlot, leftSlot);
            control::setBlockByte(p, cab, Qt40CabByte::rightSlot, rightSlot);
            control::setBlockByte(p, cab, Qt40CabByte::stereo, stereo ? 1 : 0);
        }));
        // The name texts are kept apart from the block bytes, so both sides are refreshed before
        // listeners are told. Notifying first would let the panels redraw with the names of the
        // previous slots.
        control::Qt40StateSeam::refreshCabIrText(*controller, true);
        control::Qt40StateSeam::refreshCabIrText(*controller, false);
        controller->notifyUnlessDisposed();
        QApplication::processEvents();
    }
    // Lays the panels side by side across the 1400 wide window: 698 for each and a gap of 4. Tests
    // that call controller commands directly can leave this out, as setSides works without panels.
    void openPanels() {
        auto *row = new QWidget(&window);
        row->setGeometry(0, 0, 1400, 360);
        left = testkit::buildQt40IrSlotPanel(*controller, true, row);
        right = testkit::buildQt40IrSlotPanel(*controller, false, row);
        left->setGeometry(0, 0, 698, 360);
        right->setGeometry(702, 0, 698, 360);
        window.show();
        QApplication::processEvents();
        // Whatever building and showing the panels asked of the device is dropped here, so later
        // checks see the traffic of the test itself.
        device.clearRequests();
    }
    // Lets the send queue put the control changes out.
    void settle() {
        // Five steps of 50 ms make 250 ms of virtual time. Events are processed after each step,
        // so work posted by one step can run before the next. Callers that measure time must do so
        // before anything that settles.
        for (int i = 0; i < 5; ++i) {
            vt.advanceBy(50);
            QApplication::processEvents();
        }
    }
    // Gives pairs of controller number and value in the order the device got them. It settles
    // first, so a message still waiting in the queue is included.
    QList<std::pair<int, int>> ccs() {
        settle();
        QList<std::pair<int, int>> out;
        for (const auto &r : device.controlChanges()) out << std::make_pair(r.controller, r.value);
        return out;
    }
    // The (block byte) the virtual device holds in its edit buffer for the cabinet block.
    int deviceCabByte(int byte) {
        settle();
        // Each block takes 18 bytes, so byte 3 of block 4 is at 18 * 4 + 3 = 75. The cast to
        // quint8 keeps values above 127 from coming out negative where char is signed.
        return quint8(device.editBuffer[std::size_t(device.scene)].at(18 * cab + byte));
    }
    QString deviceSlotName(int slot) const { return codec::bytesToText(device.irSlots[std::size_t(slot)].name); }
    QString cacheFile(int slot, const QString &name) const {
        return control::cachedIrFilePath(cacheDir.path(), slot, name);
    }
    // The list pop-up's choice, as a tap on its row gives it.
    void chooseFromPopup(int row) {
        // More than one list view may hang below the window when a test opens lists in turn, so
        // the last one found is taken. Emitting the signal directly means the row need not be
        // scrolled into sight.
        auto views = window.findChildren<controls::ChoiceListView *>();
        ASSERT_FALSE(views.isEmpty());
        emit views.last()->chosen(row);
        QApplication::processEvents();
    }
    void shoot(const QString &name) {
        QApplication::processEvents();
        // Gives running fades 400 ms of virtual time to finish before the picture is taken. Checks
        // of exact timing therefore belong before a call to shoot.
        vt.advanceBy(400);
        QApplication::processEvents();
        testkit::saveScreenshot(&window, name);
    }
};

} // namespace

// ---------------------------------------------------------------- rules

TEST(IrPanelRules, knobTextsFollowTheirTables) {
    // One row of the table: the function under test, the knob value it gets and the text it must
    // give.
    struct Case {
        std::function<QString(double)> text;
        double v;
        const char *shown;
    };
    // Level runs 0.24 per step around 50, so 62 gives 12 * 0.24 = 2.88, shown as +2.9. Pan is not
    // a plain doubling: 49 is L1 and 1 is L97, while 0 is L100. The cuts fit a logarithmic scale:
    // the low cut's middle is the root of 20 * 1000, about 141, and a high cut of 1 fits 5000 *
    // 4^0.01 = 5069.8 with the fraction dropped.
    const Case cases[] = {
        {irLevelText, 0, "-12.0"},   {irLevelText, 50, "0.0"},    {irLevelText, 100, "+12.0"},
        {irLevelText, 62, "+2.9"},   {irLevelText, 37, "-3.1"},   {irPanText, 49, "L1"},
        {irPanText, 51, "R1"},       {irPanText, 1, "L97"},       {irPanText, 0, "L100"},
        {irPanText, 50, "C"},        {irPanText, 100, "R100"},    {irLowCutText, 50, "141"},
        {irLowCutText, 0, "20"},     {irLowCutText, 100, "1000"}, {irHighCutText, 50, "10000"},
        {irHighCutText, 1, "5069"},  {irHighCutText, 100, "20000"},
    };
    for (const auto &c : cases) EXPECT_EQ(c.text(c.v), QString::fromLatin1(c.shown)) << c.v << " " << c.shown;
}

// Positions count down the columns, four to a column, while cells count along the rows, five to a
// row. Position 6 is column 1, row 2, so its cell is 2 * 5 + 1 = 11; cell 4 is column 4, row 0, so
// its position is 4 * 4 = 16. A one-row grid keeps the step of four: position 12 is cell 3 and
// cell 1 is position 4.
TEST(IrPanelRules, gridCellsAndPositionsMapBothWays) {
    EXPECT_EQ(micGridCellOfPosition(6, false), 11); // column 1, row 2
    EXPECT_EQ(micGridPositionOfCell(4, false), 16); // top right cell
    EXPECT_EQ(micGridCellOfPosition(12, true), 3);
    EXPECT_EQ(micGridPositionOfCell(1, true), 4);
    // Running through all twenty positions shows that no two share a cell in the four-row grid,
    // which single examples could not.
    for (int p = 0; p < 20; ++p) EXPECT_EQ(micGridPositionOfCell(micGridCellOfPosition(p, false), false), p);
    EXPECT_EQ(micGridCellRects(QRectF(0, 0, 500, 400), 4, 30).size(), 20);
    EXPECT_EQ(micGridCellRects(QRectF(0, 0, 500, 100), 1, 30).size(), 5);
}

// Seventeen letters are cut after N, the fourteenth. Printable means plain ASCII here: the
// accented letter is dropped along with the tab, and the rest closes up. This filter works on
// typed text; the rename command further down accepts accented letters.
TEST(IrPanelRules, theNameFilterKeepsFourteenPrintableCharacters) {
    EXPECT_EQ(filterIrNameText(QStringLiteral("ABCDEFGHIJKLMNOPQ")), QStringLiteral("ABCDEFGHIJKLMN"));
    EXPECT_EQ(filterIrNameText(QStringLiteral("Caf\u00e9\tRoom")), QStringLiteral("CafRoom"));
}

// The slot number alone decides whether there is a grid and which picture is used, while the
// selector also depends on the second argument: slot 12 loses its microphone when that is false. A
// grid does not imply a microphone selector, as slot 40 has one row of positions and no selector
// in the panel test below.
TEST(IrPanelRules, firstFamilySelectorsAndGridsFollowTheSlot) {
    EXPECT_EQ(qt40SelectorKind(12, true), IrSelectorKind::microphone);
    EXPECT_EQ(qt40SelectorKind(12, false), IrSelectorKind::none);
    EXPECT_EQ(qt40SelectorKind(49, true), IrSelectorKind::pickup);
    EXPECT_EQ(qt40SelectorKind(30, true), IrSelectorKind::none);
    EXPECT_FALSE(qt40HasMicGrid(30));
    EXPECT_TRUE(qt40HasMicGrid(40));
    EXPECT_TRUE(qt40OneRowGrid(40));
    EXPECT_EQ(qt40CabinetPicture(39), QStringLiteral("assets/image/ir/ir_back_TRC410.png"));
    EXPECT_EQ(qt40CabinetPicture(5), QStringLiteral("assets/image/ir/ir_back.png"));
    EXPECT_EQ(micNameOfPicture(QStringLiteral("assets/image/mic/mic_B52.png")), QStringLiteral("B52"));
}

// ---------------------------------------------------------------- panels on the virtual QT-40

TEST(Qt40IrPanel, aFactorySlotShowsItsNameReadOnlyWithTheMicrophoneSelector) {
    // The panels are built first and given their slots afterwards, so this also covers the update
    // through the controller's notification, not just the first drawing. Slots count from zero and
    // the factory names from one, hence slot 12 and Factory Cab 13.
    IrFixture f;
    f.openPanels();
    f.setSides(12, 61);
    EXPECT_EQ(f.left->caption()->text(), QStringLiteral("L-IR:"));
    EXPECT_EQ(f.left->chooser()->field()->text(), QStringLiteral("Factory Cab 13"));
    EXPECT_TRUE(f.left->chooser()->field()->isReadOnly());
    EXPECT_EQ(f.left->chooser()->field()->cursor().shape(), Qt::ForbiddenCursor);
    EXPECT_TRUE(f.left->buttons().isEmpty());
    ASSERT_NE(f.left->selectorBox(), nullptr);
    EXPECT_EQ(f.left->selectorBox()->kind(), IrSelectorKind::microphone);
    EXPECT_TRUE(f.left->pageIndicator()->isVisibleTo(f.left));
    // The right side holds user slot 61: editable name and the three buttons.
    EXPECT_EQ(f.right->chooser()->field()->text(), QStringLiteral("Studio 412"));
    EXPECT_FALSE(f.right->chooser()->field()->isReadOnly());
    EXPECT_EQ(f.right->buttons().size(), 3);
    EXPECT_EQ(f.right->selectorBox(), nullptr);
    EXPECT_FALSE(f.right->pageIndicator()->isVisibleTo(f.right));
    // Page 1 holds the knobs, the same page the knob tests switch to. Without a microphone grid
    // there is nothing to page to, so the indicator is hidden as well.
    EXPECT_EQ(f.right->pages()->currentIndex(), 1);
    f.shoot(QStringLiteral("qt40_ir_area_factory_and_user"));
}

// The side is closed off twice: being transparent for the mouse stops clicks but would still let
// the keyboard reach the name field, so the field is disabled too. Going back to stereo must undo
// both the dimming and the disabling.
TEST(Qt40IrPanel, aMonoPresetGreysTheRightSideAndTakesNoInput) {
    IrFixture f;
    f.openPanels();
    f.setSides(5, 61, false);
    EXPECT_DOUBLE_EQ(f.right->shownOpacity(), 0.3);
    EXPECT_TRUE(f.right->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(f.right->chooser()->field()->isEnabled());
    EXPECT_DOUBLE_EQ(f.left->shownOpacity(), 1.0);
    f.shoot(QStringLiteral("qt40_ir_area_mono"));
    f.setSides(5, 61, true);
    EXPECT_DOUBLE_EQ(f.right->shownOpacity(), 1.0);
    EXPECT_TRUE(f.right->chooser()->field()->isEnabled());
}

// The rows of the list are slot numbers, so row 30 is sent as value 30 and shown as Factory Cab
// 31. Each side has a flag of its own: cabListChanging for the left and irListChanging for the
// right.
TEST(Qt40IrPanel, choosingFromTheListSendsTheSideSlotAndRaisesItsFlagFor3600ms) {
    IrFixture f;
    f.openPanels();
    f.setSides(12, 5);
    f.device.clearRequests();
    f.left->openSlotList();
    EXPECT_TRUE(f.left->chooser()->isOpen());
    // The list is the fading IR slot dialog, headed by the side's current IR.
    {
        auto contents = controls::DialogLayer::instance().openContents(controls::DialogKind::Custom);
        ASSERT_EQ(contents.size(), 1);
        auto *dialog = qobject_cast<controls::IrSlotDialogView *>(contents.last());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->title()->text(), f.controller->irSlotNameQt40(12));
        EXPECT_EQ(dialog->list()->current(), 12);
        EXPECT_EQ(controls::DialogLayer::instance().openCount(controls::DialogKind::Attach), 0);
    }
    f.chooseFromPopup(30);
    EXPECT_FALSE(f.left->chooser()->isOpen());
    EXPECT_EQ(f.controller->cabNameText().text(), QStringLiteral("Factory Cab 31"));
    EXPECT_TRUE(f.controller->cabListChanging());
    // The flag must still be up at 3599 ms and down at 3600 ms. These steps come before ccs and
    // deviceCabByte because both advance the clock by 250 ms, which would shift the measurement.
    f.vt.advanceBy(3599);
    EXPECT_TRUE(f.controller->cabListChanging());
    f.vt.advanceBy(1);
    EXPECT_FALSE(f.controller->cabListChanging());
    EXPECT_TRUE(f.ccs().contains(std::make_pair(68, 30)));
    EXPECT_EQ(f.deviceCabByte(Qt40CabByte::leftSlot), 30);
    // Slot 30 has no grid: only the knobs page.
    EXPECT_FALSE(f.left->pageIndicator()->isVisibleTo(f.left));

    f.device.clearRequests();
    f.right->openSlotList();
    f.chooseFromPopup(7);
    EXPECT_TRUE(f.ccs().contains(std::make_pair(75, 7)));
    EXPECT_TRUE(f.controller->irListChanging());
}

// Slot 62 lies far down the list, so it shows only if the list scrolls on opening. Row 0 being out
// of sight proves that it scrolled. With three rows above the current one, 59 is visible and 57 is
// not; nothing is claimed about row 58.
TEST(Qt40IrPanel, theListOpensWithTheSidesSlotInSight) {
    IrFixture f;
    f.openPanels();
    f.setSides(12, 62);
    f.right->openSlotList();
    // Run twice so that work posted while the first round is handled, such as a late layout or
    // scroll, is done before visibility is read.
    QApplication::processEvents();
    QApplication::processEvents();
    auto views = f.window.findChildren<controls::ChoiceListView *>();
    ASSERT_FALSE(views.isEmpty());
    QWidget *current = views.last()->row(62);
    ASSERT_NE(current, nullptr);
    EXPECT_FALSE(current->visibleRegion().isEmpty());
    EXPECT_TRUE(views.last()->row(0)->visibleRegion().isEmpty());
    // Three rows stand above it.
    EXPECT_FALSE(views.last()->row(59)->visibleRegion().isEmpty());
    EXPECT_TRUE(views.last()->row(57)->visibleRegion().isEmpty());
    f.shoot(QStringLiteral("qt40_ir_slot_list"));
}

TEST(Qt40IrPanel, closingTheListWithoutAChoiceChangesNothing) {
    IrFixture f;
    f.openPanels();
    f.setSides(12, 5);
    f.device.clearRequests();
    f.left->openSlotList();
    // Closes the dialog from outside the chooser, which still has to notice and report itself
    // closed.
    controls::DialogLayer::instance().clearAll();
    QApplication::processEvents();
    EXPECT_FALSE(f.left->chooser()->isOpen());
    EXPECT_TRUE(f.ccs().isEmpty());
}

// A tap has to arrive in three places: as a control change, in the device's edit buffer and in the
// controller's own copy. The left grid has four rows, so its top right cell 4 is position 16. The
// right grid has one row, so its cell 1 is position 4.
TEST(Qt40IrPanel, tappingAGridCellWritesTheMicrophonePositionBytes) {
    IrFixture f;
    f.openPanels();
    f.setSides(12, 40);
    f.device.clearRequests();
    MicPositionGrid *grid = f.left->grid();
    ASSERT_EQ(grid->rows(), 4);
    const auto cells = grid->cellRects();
    ASSERT_EQ(cells.size(), 20);
    QTest::mouseClick(grid, Qt::LeftButton, {}, cells[4].center().toPoint()); // top right
    EXPECT_TRUE(f.ccs().contains(std::make_pair(70, 16)));
    EXPECT_EQ(f.deviceCabByte(Qt40CabByte::leftPosition), 16);
    EXPECT_EQ(*f.controller->cabByteQt40(Qt40CabByte::leftPosition), 16);
    EXPECT_EQ(grid->selectedCell(), 4);

    // Slot 40 is a one-row bass cabinet on the right.
    MicPositionGrid *rightGrid = f.right->grid();
    ASSERT_EQ(rightGrid->rows(), 1);
    f.device.clearRequests();
    QTest::mouseClick(rightGrid, Qt::LeftButton, {}, rightGrid->cellRects()[1].center().toPoint());
    EXPECT_TRUE(f.ccs().contains(std::make_pair(77, 4)));
    EXPECT_EQ(f.deviceCabByte(Qt40CabByte::rightPosition), 4);
    // A bass cabinet has no microphone selector.
    EXPECT_EQ(f.right->selectorBox(), nullptr);
    f.shoot(QStringLiteral("qt40_ir_area_grids"));
    // Checked after shoot, whose 400 ms let the fade run out. A snapshot still visible by then
    // would cover the place where the selector used to be.
    for (auto *ghost : f.right->headingEnd()->findChildren<FadingSnapshot *>()) EXPECT_FALSE(ghost->isVisible());
}

// The block byte gives the controller number: the left microphone is byte 4, so 4 + 65 = 69, and
// the right level is byte 13, so 13 + 65 = 78. The row chosen in the microphone list is sent
// unchanged as the value.
TEST(Qt40IrPanel, microphoneAndKnobChangesSendByteIndexPlus65) {
    IrFixture f;
    f.openPanels();
    f.setSides(12, 3);
    f.device.clearRequests();
    f.left->openSelectorList();
    f.chooseFromPopup(6);
    EXPECT_TRUE(f.ccs().contains(std::make_pair(69, 6)));
    EXPECT_EQ(f.deviceCabByte(Qt40CabByte::leftMic), 6);
    EXPECT_EQ(f.left->selectorBox()->shownName(), QStringLiteral("S57"));

    f.device.clearRequests();
    auto *level = f.right->knob(IrKnob::level);
    ASSERT_NE(level, nullptr);
    const int before = *f.controller->cabByteQt40(Qt40CabByte::rightLevel);
    // One wheel notch has to raise the level by one, which is impossible if the knob already
    // stands at its top of 100.
    ASSERT_LT(before, 100);
    f.right->showPage(1);
    QApplication::processEvents();
    auto *knob = level->knob();
    // An angle delta of 120 is one notch of a common mouse wheel, turned upwards. The event goes
    // straight to the inner knob widget, so the pointer need not be over it.
    QWheelEvent e(QPointF(5, 5), knob->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(knob, &e);
    f.vt.advanceBy(300);
    QApplication::processEvents();
    EXPECT_TRUE(f.ccs().contains(std::make_pair(78, before + 1)));
    EXPECT_EQ(f.deviceCabByte(Qt40CabByte::rightLevel), before + 1);
    f.shoot(QStringLiteral("qt40_ir_area_knobs"));
}

TEST(Qt40IrPanel, draggingTheLevelSendsEachReportAndTheEndValueOnceMore) {
    IrFixture f;
    f.openPanels();
    f.setSides(12, 3);
    f.right->showPage(1);
    QApplication::processEvents();
    f.device.clearRequests();
    auto *knob = f.right->knob(IrKnob::level)->knob();
    const QPoint c = knob->rect().center();
    QTest::mousePress(knob, Qt::LeftButton, {}, c);
    // Ten moves of 4 pixels upwards, ending 40 above the centre. The release comes at that same
    // height, so letting go does not change the value by itself.
    for (int dy = 4; dy <= 40; dy += 4) {
        QMouseEvent move(QEvent::MouseMove, QPointF(c.x(), c.y() - dy), knob->mapToGlobal(QPointF(c.x(), c.y() - dy)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(knob, &move);
        // A hand moves over time: the queue puts each report out before the next one.
        f.vt.advanceBy(30);
        QApplication::processEvents();
    }
    QTest::mouseRelease(knob, Qt::LeftButton, {}, QPoint(c.x(), c.y() - 40));
    QList<int> levels;
    for (const auto &[cc, value] : f.ccs())
        if (cc == 78) levels << value;
    // Protects the index size() - 2 below, and shows that values from during the drag went out and
    // not just the final pair.
    ASSERT_GE(levels.size(), 3);
    const int end = *f.controller->cabByteQt40(Qt40CabByte::rightLevel);
    EXPECT_EQ(levels.last(), end);
    EXPECT_EQ(levels[levels.size() - 2], end) << "the end value goes out once more";
    EXPECT_EQ(f.deviceCabByte(Qt40CabByte::rightLevel), end);
}

// The slot has to disappear from four places: the device's name, its samples, the cache file and
// the controller's text. The cache file's path is made from slot and name, so it is worked out
// while the old name is still known. The argument true picks the left side.
TEST(Qt40IrPanel, resettingAUserSlotDeletesItOnTheDeviceAndInTheCache) {
    IrFixture f;
    f.openPanels();
    f.setSides(61, 5);
    const QString cached = f.cacheFile(61, QStringLiteral("Studio 412"));
    ASSERT_TRUE(QFile::exists(cached)) << cached.toStdString();
    ASSERT_EQ(f.deviceSlotName(61), QStringLiteral("Studio 412"));
    f.device.clearRequests();
    const auto deleted = f.run(f.controller->commands().delectIR(true));
    ASSERT_TRUE(deleted.has_value());
    EXPECT_TRUE(*deleted);
    EXPECT_EQ(f.deviceSlotName(61), QStringLiteral("--------"));
    EXPECT_TRUE(f.device.irSlots[61].samples.empty());
    EXPECT_FALSE(QFile::exists(cached));
    EXPECT_EQ(f.controller->cabNameText().text(), QStringLiteral("--------"));
    QApplication::processEvents();
    EXPECT_EQ(f.left->chooser()->field()->text(), QStringLiteral("--------"));
    // The other user slots are untouched.
    EXPECT_EQ(f.deviceSlotName(62), QStringLiteral("Room V30"));
}

// Both refusals end with false, not with an empty result, which means the command ran to its end.
// Slot 12 is refused as a factory slot; slot 62 could be deleted but is held back by the load
// state of 1. The toast list is compared whole, so it also shows that the factory refusal raises
// no message.
TEST(Qt40IrPanel, aFactorySlotOrABusyTransferIsNeverDeleted) {
    IrFixture f;
    f.openPanels();
    f.setSides(12, 62);
    f.device.clearRequests();
    EXPECT_EQ(f.run(f.controller->commands().delectIR(true)), std::optional<bool>(false));
    EXPECT_EQ(f.deviceSlotName(12), QStringLiteral("Factory Cab 13"));
    EXPECT_TRUE(f.device.requests().isEmpty());
    f.controller->setIrLoadStateSource([] { return 1; });
    EXPECT_EQ(f.run(f.controller->commands().delectIR(false)), std::optional<bool>(false));
    EXPECT_EQ(f.toasts, QStringList{QStringLiteral("Ir is loading, please wait!")});
    EXPECT_EQ(f.deviceSlotName(62), QStringLiteral("Room V30"));
    EXPECT_TRUE(f.device.requests().isEmpty());
}

// The name is typed over the selected old one and submitted with Return, as a user would do it.
// The cache file has to move with the name, since its path contains it: a file left under the old
// name would not be found again.
TEST(Qt40IrPanel, renamingAUserSlotRenamesItOnTheDeviceAndRewritesTheCacheFile) {
    IrFixture f;
    f.openPanels();
    f.setSides(5, 62);
    const QString oldFile = f.cacheFile(62, QStringLiteral("Room V30"));
    ASSERT_TRUE(QFile::exists(oldFile));
    QLineEdit *field = f.right->chooser()->field();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("X"));
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("My Room"));
    QTest::keyClick(field, Qt::Key_Return);
    QApplication::processEvents();
    const qint64 submittedAt = f.vt.now();
    // Waits at most 400 * 50 = 20000 ms of virtual time, so a rename that hangs ends in a failed
    // check and not in an endless loop. The tighter limit of 1000 ms is checked afterwards.
    for (int i = 0; i < 400 && f.loadingClosed() == 0; ++i) {
        f.vt.advanceBy(50);
        QApplication::processEvents();
    }
    // The device answers the slot commands around the name, so no step waits out a time-out.
    EXPECT_EQ(f.loadingClosed(), 1);
    EXPECT_LT(f.vt.now() - submittedAt, 1000);
    EXPECT_EQ(f.deviceSlotName(62), QStringLiteral("My Room"));
    EXPECT_FALSE(QFile::exists(oldFile));
    const QString newFile = f.cacheFile(62, QStringLiteral("My Room"));
    ASSERT_TRUE(QFile::exists(newFile));
    EXPECT_EQ(f.controller->irSlotNameQt40(62), QStringLiteral("My Room"));
    // The rewritten file still holds the slot's samples.
    QFile file(newFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.size(), ir::IrBinRecord::kSize + 4) << "the record and the device's checksum";
}

// Sixteen letters of two bytes fill the 32 bytes exactly, leaving no closing zero, so readers of
// the field cannot count on one. The controller's slot list, the side's text and the cache file
// must all take the shortened name, not the submitted one, or they would disagree with the device.
TEST(Qt40IrPanel, aRenameLongerThanTheFieldIsCutAtACharacterBoundary) {
    IrFixture f;
    f.setSides(5, 63);
    // Twenty two-byte letters: 40 bytes for a 32-byte field.
    const auto sent = f.run(f.controller->commands().onIRNameSubmitted(false, QString(20, QChar(0x00E9))));
    ASSERT_TRUE(sent.has_value());
    EXPECT_TRUE(*sent);
    const QByteArray block = f.device.irSlots[63].name;
    EXPECT_EQ(block.size(), 32);
    EXPECT_EQ(QString::fromUtf8(block.left(32)).remove(QChar(0)), QString(16, QChar(0x00E9)));
    EXPECT_EQ(f.controller->irSlotNameQt40(63), QString(16, QChar(0x00E9)));
    EXPECT_EQ(f.controller->irNameText().text(), QString(16, QChar(0x00E9)));
    EXPECT_FALSE(QFile::exists(f.cacheFile(63, QStringLiteral("Bright 212"))));
    EXPECT_TRUE(QFile::exists(f.cacheFile(63, QString(16, QChar(0x00E9)))));
}

TEST(Qt40IrPanel, anEmptyOrUnchangedNameSendsNothing) {
    IrFixture f;
    f.setSides(60, 5);
    f.device.clearRequests();
    EXPECT_EQ(f.run(f.controller->commands().onIRNameSubmitted(true, QStringLiteral("ODS 112"))), std::optional<bool>(false));
    EXPECT_EQ(f.run(f.controller->commands().onIRNameSubmitted(true, QString())), std::optional<bool>(false));
    // Checked after both refusals, so just one of the two raises a message.
    EXPECT_EQ(f.toasts.size(), 1);
    EXPECT_EQ(f.controller->cabNameText().text(), QStringLiteral("ODS 112"));
    EXPECT_TRUE(f.device.requests().isEmpty());
    // A factory slot never gets a new name.
    f.setSides(3, 5);
    // The name is new and not empty here, so the slot being a factory one is the sole reason left
    // to refuse it.
    EXPECT_EQ(f.run(f.controller->commands().onIRNameSubmitted(true, QStringLiteral("Mine"))), std::optional<bool>(false));
    EXPECT_TRUE(f.device.requests().isEmpty());
}

// The real lists are kept aside and the controller's emptied before the panels are built, which
// gives the state of a device whose names have not been read yet. The list stays open while the
// names arrive.
TEST(Qt40IrPanel, theSlotListSaysItIsLoadingUntilTheNamesArriveAndThenFillsInPlace) {
    IrFixture f;
    const auto factory = f.controller->cabModelEntriesQt40();
    const auto user = f.controller->userIrEntriesQt40();
    control::Qt40StateSeam::setIrLists(*f.controller, {}, {});
    f.openPanels();
    f.setSides(12, 62);
    f.left->openSlotList();
    QApplication::processEvents();
    auto views = f.window.findChildren<controls::ChoiceListView *>();
    ASSERT_FALSE(views.isEmpty());
    controls::ChoiceListView *list = views.last();
    ASSERT_NE(list->placeholderRow(), nullptr);
    EXPECT_EQ(qobject_cast<QLabel *>(list->placeholderRow())->text(), "Loading...");
    EXPECT_EQ(list->row(0), nullptr);
    EXPECT_GT(list->height(), 0);
    f.shoot(QStringLiteral("qt40_ir_slot_list_loading"));
    // A tap on the stand-in row chooses nothing.
    QTest::mouseClick(list->placeholderRow(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(f.left->chooser()->isOpen());

    control::Qt40StateSeam::setIrLists(*f.controller, factory, user);
    f.controller->notifyUnlessDisposed();
    QApplication::processEvents();
    // The same list pointer is used before and after the names arrive, so the view itself must
    // change its rows; replacing it with a new view would not pass.
    EXPECT_EQ(list->placeholderRow(), nullptr);
    ASSERT_NE(list->row(12), nullptr);
    // Entries start with a three-digit number counted from one, so row 12 starts with 013.
    EXPECT_TRUE(list->items().at(12).startsWith("013"));
    f.shoot(QStringLiteral("qt40_ir_slot_list_filled"));
    f.device.clearRequests();
    f.chooseFromPopup(30);
    EXPECT_TRUE(f.ccs().contains(std::make_pair(68, 30)));
}
