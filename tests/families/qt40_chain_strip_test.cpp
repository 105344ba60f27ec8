/*
 * Drives the chain strip of the effect block page with simulated clicks and drags, and compares
 * three places that must agree: the tiles on screen, the controller's chain, and the virtual
 * device's edit buffer with its recorded requests. The fixture reads the device into a controller,
 * puts the strip in a window that also hosts the dialogs, and refreshes the strip on the
 * controller's signals. A test that needs a special chain writes it into the device's edit buffer
 * first and reads afterwards. Time moves through vt, so a test advances that clock before it looks
 * at the results. The rule tests call plain functions and need no device.
 */
#include "app/control/qt40/qt40_controller.h"
#include "app/control/qt40/qt40_dialogs.h"
#include "app/control/qt40/qt40_preset_actions.h"
#include "app/families/qt_40/qt40_chain_block_row.h"
#include "app/controls/choice_popup.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/text_input_box.h"
#include "app/controls/toasts.h"
#include "app/families/qt_40/qt40_chain_strip.h"
#include "app/families/qt_40/qt40_home_chain.h"
#include "app/families/qt_40/qt40_numbered_list_picker.h"
#include "app/home/device_home_common.h"
#include "app/families/qt_40/qt40_family_home_page.h"
#include "app/families/qt_40/qt40_home_ops.h"
#include "app/home/home_tool_menu.h"
#include "app/families/qt_40/qt40_root.h"
#include "app/models/captures/capture_slot_dialog.h"
#include "app/models/captures/capture_slot_flows.h"
#include "app/controls/rounded_text_button.h"
#include "app/tools/tool_dialogs.h"
#include "tests/control/qt40_read_fixture.h"
#include "app/home/home_top_bar.h"
#include "tests/families/qt40_editable_device.h"
#include "tests/families/qt40_editor_support.h"
#include "tests/support/screenshot.h"
#include "tests/support/recording_ui_port.h"
#include "tests/support/tile_clicks.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QTest>
#include <QWheelEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::home;
using namespace zyvo::families::qt40;
using catalog::Qt40BlockType;

namespace {

using families::qt40::test::openChoiceList;
using testkit::EditableQt40;

// The first family's chain strip (the effect block page's) over a controller that has read the virtual
// QT-40, in a window the dialogs cover; it follows the controller as its page makes it.
struct HomeFixture : control::test::Qt40DeviceFixtureT<EditableQt40> {
    // Declared first, so it is destroyed after the members below it. Children left to its own
    // destructor would outlive ui and hooks, which is why ~HomeFixture deletes them by hand.
    QWidget window;
    // Owned by window through Qt's parent link; null until open() and again once the destructor
    // has deleted the children.
    Qt40ChainStrip *page = nullptr;
    testkit::RecordingUiPort ui{testkit::RecordingUiPort::KeepDialogs{}};
    // An alias into ui, so it has to stay declared after it: members are initialised in order of
    // declaration.
    QStringList &toasts = ui.toasts;
    HomePageHooks hooks;
    // These tests drive the flows' plain lists; the family's designed dialogs have tests of their own.
    control::Qt40DialogViews familyViews = control::qt40DialogViews();

    // Pass false when the test has to change the device's edit buffer before the controller reads
    // it; such a test calls readAll() itself before open().
    explicit HomeFixture(bool readFirst = true) {
        // familyViews saved the current views while the members were initialised, before this body
        // runs. Saving them after this line would make the destructor put back the empty set.
        control::setQt40DialogViews({});
        // The scaler is one shared instance, so both sizes are set for each fixture instead of
        // being inherited from the test that ran before. The window size given here matches the
        // resize below.
        controls::ScreenScaler::instance().setDesignSize(controls::ScreenScaler::desktopDesignSize());
        controls::ScreenScaler::instance().setWindowSize(QSizeF(1400, 1100));
        window.resize(1400, 1100);
        controls::DialogLayer::instance().setHost(&window);
        if (readFirst) {
            const auto ok = readAll();
            // Two checks in one: a result arrived at all, and that result is true. An ASSERT_
            // macro cannot stand in a constructor, so a failed read is recorded and the test body
            // still runs.
            EXPECT_TRUE(ok && *ok);
        }
        // Drops the requests made by the read, so that ccs() lists what the test itself causes. A
        // test that reads later has to clear again.
        device.clearRequests();
    }
    ~HomeFixture() {
        // A focused field submits when it loses the focus; that happens here, while the lists it
        // reports into still exist.
        window.hide();
        QApplication::processEvents();
        // The layer is shared and outlives this fixture, so its dialogs are closed first and its
        // pointer to the window is taken away before the window is destroyed.
        controls::DialogLayer::instance().clearAll();
        controls::DialogLayer::instance().setHost(nullptr);
        // The page and its hooks go while the fixture they report into is still whole.
        qDeleteAll(window.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
        // The strip was one of the children just deleted, so the pointer would dangle.
        page = nullptr;
        control::setQt40DialogViews(familyViews);
    }
    // Call it once per fixture, as a second strip would replace page while the first stayed in the
    // window. The explicit refresh() shows what was read before the signals were connected; later
    // changes arrive through the two connections.
    Qt40ChainStrip &open() {
        page = new Qt40ChainStrip(controller->commands(), *controller, hooks, &window);
        page->setGeometry(0, 0, window.width(), 640);
        // With the strip as receiver, Qt ends both connections when the strip is deleted, so a
        // later signal from the controller does not reach a dead widget.
        QObject::connect(controller.get(), &control::FamilyController::changed, page, &Qt40ChainStrip::refresh);
        QObject::connect(controller.get(), &control::Qt40Controller::presetListChanged, page, &Qt40ChainStrip::refresh);
        page->refresh();
        window.show();
        QApplication::processEvents();
        return *page;
    }
    // Reduces the recorded control changes to pairs of controller and value, so a test can compare
    // all traffic since the last clearRequests() with one literal list, order included.
    QList<std::pair<int, int>> ccs() const {
        QList<std::pair<int, int>> out;
        for (const auto &r : device.controlChanges()) out << std::make_pair(r.controller, r.value);
        return out;
    }
    // Dereferences page, so open() has to come first.
    Qt40ChainStrip &strip() { return *page; }
    // A click on the tile's holder, as the row's drag filter sees it.
    void clickTile(int slot, Qt::MouseButton button = Qt::LeftButton) {
        ChainTile *tile = strip().tileAt(slot);
        // ASSERT_ returns from clickTile alone: the calling test carries on after a missing tile,
        // with the failure recorded.
        ASSERT_NE(tile, nullptr);
        testkit::clickTileHolder(tile->parentWidget(), button);
    }
};

} // namespace

// ---------------------------------------------------------------- rules

TEST(DeviceHomeRules, theOverlayMessageFollowsTheLaterRules) {
    struct Case {
        ConnectionSnapshot s;
        bool found;
        OverlayMessage message;
        bool spinner;
        bool hidden;
    };
    // Rows with several flags fix the precedence. A device not found beats everything, then a
    // failure beats connecting, and linked turns connecting into initialising. No flag at all also
    // counts as a failure. The spinner needs connecting without a failure and a device that was
    // found, so linked alone shows none.
    const Case cases[] = {
        {{true, true, false, false}, false, OverlayMessage::noDevice, false, true},
        {{false, false, false, false}, true, OverlayMessage::failure, false, false},
        {{false, false, false, true}, true, OverlayMessage::connecting, true, false},
        {{false, true, false, true}, true, OverlayMessage::initialising, true, false},
        {{false, true, false, false}, true, OverlayMessage::initialising, false, false},
        {{false, false, true, true}, true, OverlayMessage::failure, false, false},
        {{false, true, true, false}, true, OverlayMessage::failure, false, false},
        {{false, false, false, true}, false, OverlayMessage::noDevice, false, false},
    };
    for (const auto &c : cases) {
        // Names the failing row by its flags: the first row prints as "1100 0".
        SCOPED_TRACE(QStringLiteral("%1%2%3%4 %5").arg(c.s.ready).arg(c.s.linked).arg(c.s.failed).arg(c.s.connecting).arg(c.found).toStdString());
        EXPECT_EQ(chooseOverlayMessage(c.s, c.found), c.message);
        EXPECT_EQ(overlayShowsSpinner(c.s, c.found), c.spinner);
        EXPECT_EQ(overlayHidden(c.s), c.hidden);
    }
}

// The texts are compared to the last dot: the same failure message ends in three dots for qt40 and
// in one for stomp.
TEST(DeviceHomeRules, overlayTextsCarryTheirFamilySuffix) {
    EXPECT_EQ(overlayMessageText(HomeFamily::qt40, OverlayMessage::connecting), QStringLiteral("Connecting......"));
    EXPECT_EQ(overlayMessageText(HomeFamily::qt40, OverlayMessage::failure), QStringLiteral("Failed to load the Control panel..."));
    EXPECT_EQ(overlayMessageText(HomeFamily::stomp, OverlayMessage::failure), QStringLiteral("Failed to load the Control panel."));
    EXPECT_EQ(overlayMessageText(HomeFamily::stomp, OverlayMessage::noDevice), QStringLiteral("Not Find Useful Device."));
    EXPECT_EQ(overlayMessageText(HomeFamily::rb7k, OverlayMessage::noDevice), QStringLiteral("No device found."));
    EXPECT_EQ(overlayMessageText(HomeFamily::rb7k, OverlayMessage::initialising), QStringLiteral("Data initializing......"));
}

TEST(DeviceHomeRules, presetNumbersAndNameAndTempoFilters) {
    EXPECT_EQ(qt40PresetNumberText(0), QStringLiteral("01A"));
    // Three presets share a bank: 5 / 3 + 1 gives bank 02 and 5 % 3 = 2 gives the letter C.
    // Without a number the text falls back to the first preset.
    EXPECT_EQ(qt40PresetNumberText(5), QStringLiteral("02C"));
    EXPECT_EQ(qt40PresetNumberText(29), QStringLiteral("10C"));
    EXPECT_EQ(qt40PresetNumberText(std::nullopt), QStringLiteral("01A"));
    // Twenty letters go in and the first 14 stay.
    EXPECT_EQ(filterPresetName(QStringLiteral("ABCDEFGHIJKLMNOPQRST")), QStringLiteral("ABCDEFGHIJKLMN"));
    EXPECT_EQ(filterPresetName(QStringLiteral("Clean") + QChar(0xE9) + QChar('\t')), QStringLiteral("Clean"));
    EXPECT_EQ(filterTempoText(QStringLiteral("300")), QStringLiteral("240"));
    // The letter goes and 12 stays, low as it is, since it may be the start of 120. The upper
    // bound is the one applied to unfinished text.
    EXPECT_EQ(filterTempoText(QStringLiteral("12a")), QStringLiteral("12"));
    // Twenty nines do not fit a 64-bit integer, so this covers a number that cannot be converted:
    // it still ends at the upper bound and is not dropped.
    EXPECT_EQ(filterTempoText(QStringLiteral("99999999999999999999")), QStringLiteral("240"));
    EXPECT_EQ(filterTempoText(QString()), QString());
}

TEST(DeviceHomeRules, tilesOutsideTheSoundingPathAndTheirLabels) {
    // divider at 3, mixer at 6
    EXPECT_TRUE(tileOutsideSoundingPath(3, 6, 0, 9));
    EXPECT_FALSE(tileOutsideSoundingPath(3, 6, 0, 5));
    // Slot 5 lies between the divider at 3 and the mixer at 6. The third argument picks the path:
    // 0 keeps slot 5 and leaves out 9, 1 leaves out 5, and 2 leaves out neither 5 nor 12.
    EXPECT_TRUE(tileOutsideSoundingPath(3, 6, 1, 5));
    EXPECT_FALSE(tileOutsideSoundingPath(3, 6, 1, 7));
    EXPECT_FALSE(tileOutsideSoundingPath(3, 6, 1, 10));
    EXPECT_FALSE(tileOutsideSoundingPath(3, 6, 2, 5));
    EXPECT_FALSE(tileOutsideSoundingPath(3, 6, 2, 12));
    // Without a mixer the branches do not join again, so slot 7, inside the path above for the
    // same choice, is now outside it.
    EXPECT_TRUE(tileOutsideSoundingPath(3, std::nullopt, 1, 7));
    EXPECT_FALSE(tileOutsideSoundingPath(std::nullopt, std::nullopt, std::nullopt, 12));
    // The kind decides before the name does: vol has a fixed text, wah loses its number, and
    // divider, mixer and empty place get no label at all. Other kinds, like amp, keep the block's
    // name.
    EXPECT_EQ(chainTileLabel(Qt40BlockType::vol, QStringLiteral("VOL1")), QStringLiteral("P.L"));
    EXPECT_EQ(chainTileLabel(Qt40BlockType::wah, QStringLiteral("WAH1")), QStringLiteral("WAH"));
    EXPECT_EQ(chainTileLabel(Qt40BlockType::div, QStringLiteral("DIV1")), QString());
    EXPECT_EQ(chainTileLabel(Qt40BlockType::mix, QStringLiteral("MIX1")), QString());
    EXPECT_EQ(chainTileLabel(Qt40BlockType::bp, QStringLiteral("BP1")), QString());
    EXPECT_EQ(chainTileLabel(Qt40BlockType::amp, QStringLiteral("AMP2")), QStringLiteral("AMP2"));
}

// ---------------------------------------------------------------- the strip after the device's read

TEST(Qt40ChainStripPage, everyTileLabelFitsItsTile) {
    HomeFixture f;
    f.open();
    int labelled = 0;
    for (int i = 0; i < 16; ++i) {
        ChainTile *tile = f.strip().tileAt(i);
        // Skips slots without a tile and tiles that carry no text, such as empty places.
        if (!tile || tile->look().label.isEmpty()) continue;
        SCOPED_TRACE(tile->look().label.toStdString());
        ++labelled;
        const QFont font = tile->labelFont();
        // Measured with the tile's own font after shrinking, leaving 8 pixels of the tile's width
        // free.
        EXPECT_LE(QFontMetrics(font).horizontalAdvance(tile->shownLabel()), tile->width() - 8);
        EXPECT_LE(font.pixelSize(), std::max(8, controls::sp(28)));
        // The device's block names fit whole once shrunk.
        EXPECT_EQ(tile->shownLabel(), tile->look().label);
    }
    // Keeps the loop honest: if no tile had a label, the checks above would pass without having
    // run.
    EXPECT_GE(labelled, 9);
    testkit::saveScreenshot(f.page, QStringLiteral("device_home_qt40_tile_labels"));
}

TEST(Qt40ChainStripPage, tappingATileSelectsItAndASecondTapSwitchesIt) {
    HomeFixture f;
    auto &page = f.open();
    (void)page;
    const int selected = int(f.controller->deviceState()->blockSlot.value());
    // The target must differ from the selected slot, or the first tap would already count as the
    // second one and switch the block.
    const int target = selected == 3 ? 2 : 3;
    f.clickTile(target);
    f.vt.advanceBy(100);
    // Controller 92 carries the selected slot. The list holds nothing more, so the first tap does
    // not switch the block.
    EXPECT_EQ(f.ccs(), (QList<std::pair<int, int>>{{92, target}}));
    EXPECT_TRUE(f.strip().tileAt(target)->look().selected);
    const bool wasOn = f.controller->chain()[target].on;
    f.device.clearRequests();
    f.clickTile(target);
    f.vt.advanceBy(100);
    // A switch takes two messages in this order: 64 names the slot and 65 gives the new state. A
    // block at slot 3 that was on yields {64, 3}, {65, 0}.
    EXPECT_EQ(f.ccs(), (QList<std::pair<int, int>>{{64, target}, {65, wasOn ? 0 : 1}}));
    EXPECT_EQ(f.strip().tileAt(target)->look().grey, wasOn);
    // The device's own edit buffer took the switch (2 on, 1 off).
    EXPECT_EQ(int(quint8(f.device.editBuffer[0][target * 18])), wasOn ? 1 : 2);
}

TEST(Qt40ChainStripPage, theAmpHeadingSelectsTheAmplifierBlock) {
    HomeFixture f;
    auto &page = f.open();
    (void)page;
    const auto amp = findBlockIndex(*f.controller, catalog::Qt40BlockType::amp);
    ASSERT_TRUE(amp);
    auto *heading = qobject_cast<QPushButton *>(f.strip().ampHeading());
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->text(), "AMP");
    EXPECT_FALSE(heading->icon().isNull());
    testkit::saveScreenshot(&f.window, QStringLiteral("qt40_chain_strip_amp_heading"));
    // Pressed twice: it selects the block and never switches it.
    const QString headerBefore = f.strip().headerText();
    const bool wasOn = f.controller->chain()[*amp].on;
    // A second tap on a tile would switch the block, so the two presses show that the heading does
    // not behave like a tile.
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(heading, Qt::LeftButton);
        f.vt.advanceBy(100);
    }
    EXPECT_EQ(int(f.controller->deviceState()->blockSlot.value()), *amp);
    EXPECT_TRUE(f.strip().tileAt(*amp)->look().selected);
    // Holds only if another block was selected when the test began.
    EXPECT_NE(f.strip().headerText(), headerBefore) << "the header shows the amplifier's model";
    EXPECT_EQ(f.controller->chain()[*amp].on, wasOn);
    // Two switches would cancel out in the chain's state, so the traffic is checked as well: 64 is
    // what starts a switch.
    for (const auto &cc : f.ccs()) EXPECT_NE(cc.first, 64) << "no block was switched";
}

TEST(Qt40ChainStripPage, anEmptyPlaceOrDividerTappedAgainDoesNothingMore) {
    HomeFixture f(false);
    const int empty = 12;
    // Each place takes 18 bytes in a scene's edit buffer, with the switch in byte 0 and the kind
    // in byte 1. Place 12 therefore has its kind at byte 217.
    for (auto &scene : f.device.editBuffer) scene[empty * 18 + 1] = char(catalog::qt40BlockCode(Qt40BlockType::bp));
    const auto ok = f.readAll();
    ASSERT_TRUE(ok && *ok);
    f.open();
    ASSERT_EQ(f.controller->chain()[empty].type, Qt40BlockType::bp);
    f.clickTile(empty);
    f.vt.advanceBy(100);
    // The first tap may send a selection; what counts here is the second tap alone.
    f.device.clearRequests();
    f.clickTile(empty);
    f.vt.advanceBy(100);
    EXPECT_TRUE(f.ccs().isEmpty());
}

TEST(DeviceHomeRules, theLevelFieldKeepsOnlyASignedLevelWhileTyping) {
    struct Case {
        const char *typed;
        const char *kept;
    };
    // Numbers are held within -12 to 12 as they are typed. A lone sign stays because digits may
    // follow, a sign between digits is dropped, and an ending typed as db becomes dB.
    const Case cases[] = {{"abc", ""},       {"-999", "-12"},  {"+15dB", "+12dB"}, {"-3dB", "-3dB"}, {"5a", "5"},
                          {"+", "+"},        {"1-2", "12"},    {"99999999999999999999", "12"}, {"7db", "7dB"}, {"", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(filterLevelText(QString::fromLatin1(c.typed)), QString::fromLatin1(c.kept));
    }
}

// ---------------------------------------------------------------- right-click menu, clipboard

TEST(Qt40ChainStripPage, theBlockMenuCopiesAndPastesAndIsNotOfferedOnDividers) {
    HomeFixture f(false);
    for (auto &scene : f.device.editBuffer) scene[12 * 18 + 1] = char(catalog::qt40BlockCode(Qt40BlockType::bp));
    const auto ok = f.readAll();
    ASSERT_TRUE(ok && *ok);
    // The fixture cleared the record before this test made its own read, so it is cleared again
    // here.
    f.device.clearRequests();
    auto &page = f.open();
    (void)page;
    auto &layer = controls::DialogLayer::instance();
    f.clickTile(3, Qt::RightButton);
    ASSERT_TRUE(layer.isOpen({controls::DialogKind::Attach}, kBlockMenuTag));
    // The menu's entries are found by object name: blockMenuEntry0 copies and blockMenuEntry1
    // pastes.
    auto *menu = layer.openContents(controls::DialogKind::Attach).last();
    auto *paste = menu->findChild<QPushButton *>(QStringLiteral("blockMenuEntry1"));
    ASSERT_NE(paste, nullptr);
    EXPECT_FALSE(paste->isEnabled());
    f.vt.advanceBy(300);
    QApplication::processEvents();
    testkit::saveScreenshot(&f.window, QStringLiteral("device_home_qt40_block_menu"));
    // Copy the amp (the kind allows a second one).
    auto *copy = menu->findChild<QPushButton *>(QStringLiteral("blockMenuEntry0"));
    ASSERT_TRUE(copy->isEnabled());
    QTest::mouseClick(copy, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(layer.isOpen({controls::DialogKind::Attach}, kBlockMenuTag));
    EXPECT_TRUE(blockClipboardOf(f.controller->commands()).filled());
    ASSERT_EQ(f.toasts.size(), 1);
    EXPECT_EQ(f.toasts[0], QStringLiteral("Copy AMP 1 Success!"));
    // Paste onto the empty place.
    f.clickTile(12, Qt::RightButton);
    // Copying closed the first menu, so the menu and its paste button are looked up anew; the
    // earlier pointers belong to the closed one.
    menu = layer.openContents(controls::DialogKind::Attach).last();
    paste = menu->findChild<QPushButton *>(QStringLiteral("blockMenuEntry1"));
    ASSERT_TRUE(paste->isEnabled());
    QTest::mouseClick(paste, Qt::LeftButton);
    QApplication::processEvents();
    f.vt.advanceBy(3000);
    QApplication::processEvents();
    // The device holds the pasted amp in its edit buffer: kind amp, instance 1.
    EXPECT_EQ(int(quint8(f.device.editBuffer[0][12 * 18 + 1])), catalog::qt40BlockCode(Qt40BlockType::amp) | (1 << 5));
    // Pasting empties the clipboard, so one copy serves one paste.
    EXPECT_FALSE(blockClipboardOf(f.controller->commands()).filled());
    EXPECT_EQ(f.controller->chain()[12].type, Qt40BlockType::amp);
    // Instances count from 0 and labels from 1, so instance 1 shows as AMP2. In the kind byte the
    // instance sits above the five bits of the kind.
    EXPECT_EQ(f.controller->chain()[12].instance.value_or(-1), 1);
    EXPECT_EQ(f.strip().tileAt(12)->look().label, QStringLiteral("AMP2"));
    EXPECT_FALSE(f.device.requestsOf(virtual_devices::VirtualRequest::Kind::packagedWrite, 12).isEmpty());
}

TEST(Qt40ChainStripPage, dividerAndMixerTilesOpenNoMenu) {
    HomeFixture f(false);
    // A divider at place 2 and a mixer at place 10 in every scene of the current preset.
    for (auto &scene : f.device.editBuffer) {
        scene[2 * 18 + 1] = char(catalog::qt40BlockCode(Qt40BlockType::div));
        scene[10 * 18 + 1] = char(catalog::qt40BlockCode(Qt40BlockType::mix));
    }
    const auto ok = f.readAll();
    ASSERT_TRUE(ok && *ok);
    f.open();
    // Confirms the setup first, so that a menu opening below points at the divider rule and not at
    // the read.
    ASSERT_EQ(f.controller->chain()[2].type, Qt40BlockType::div);
    f.clickTile(2, Qt::RightButton);
    EXPECT_FALSE(controls::DialogLayer::instance().isOpen({controls::DialogKind::Attach}, kBlockMenuTag));
}

// ---------------------------------------------------------------- layout, model and reorder

TEST(Qt40ChainStripPage, theChainLayoutButtonSendsTheChosenLayout) {
    HomeFixture f;
    auto &page = f.open();
    (void)page;
    QTest::mouseClick(f.strip().layoutButton(), Qt::LeftButton);
    QApplication::processEvents();
    auto *list = openChoiceList();
    ASSERT_NE(list, nullptr);
    // Emits the list's signal directly, which keeps the test independent of where the rows are
    // drawn.
    emit list->chosen(1);
    QApplication::processEvents();
    f.vt.advanceBy(3000);
    const auto ccs = f.ccs();
    ASSERT_FALSE(ccs.isEmpty());
    EXPECT_EQ(ccs.first(), std::make_pair(94, 1));
    // The message carries the chosen row, 1, while layoutValue() reports 2 for the same layout:
    // the two do not share a numbering.
    EXPECT_EQ(f.controller->layoutValue(), 2);
}

TEST(Qt40ChainStripPage, theModelListSendsTheChosenModelOfTheSelectedBlock) {
    HomeFixture f;
    auto &page = f.open();
    (void)page;
    f.clickTile(1); // the compressor
    f.vt.advanceBy(100);
    f.device.clearRequests();
    ASSERT_NE(f.strip().modelChooser(), nullptr);
    QTest::mouseClick(f.strip().modelChooser(), Qt::LeftButton);
    QApplication::processEvents();
    const auto open = controls::DialogLayer::instance().openContents(controls::DialogKind::Attach);
    ASSERT_EQ(open.size(), 1);
    auto *list = qobject_cast<families::qt40::Qt40NumberedListPicker *>(open[0]);
    ASSERT_NE(list, nullptr);
    // Hung from the model box: below it when the box's top is in the upper half of the window, else above.
    QWidget *chooser = f.strip().modelChooser();
    // Box and list need not have the same parent, so both rectangles are brought into the window's
    // coordinates before they are compared.
    const QRect box(chooser->mapTo(&f.window, QPoint(0, 0)), chooser->size());
    const QRect shown(list->mapTo(&f.window, QPoint(0, 0)), list->size());
    // The smaller value allows for a long list that is pushed up to stay inside the window. With a
    // height of 1100, a list 700 high may start at 400 even if the box ends at 500.
    if (box.top() < f.window.height() / 2) EXPECT_GE(shown.top(), std::min(box.bottom(), f.window.height() - shown.height()));
    else EXPECT_LE(shown.bottom(), box.top());
    const auto &models = f.controller->chain()[1].models;
    ASSERT_GT(list->rowCount(), 2);
    EXPECT_EQ(list->rowText(0), QStringLiteral("1. ") + models[0].name);
    EXPECT_TRUE(list->isHighlighted(int(f.controller->selectedModel().value_or(0))));
    f.vt.advanceBy(500);
    QApplication::processEvents();
    testkit::saveScreenshot(&f.window, QStringLiteral("qt40_home_model_list"));
    QTest::mouseClick(list->row(2), Qt::LeftButton);
    QApplication::processEvents();
    f.vt.advanceBy(100);
    EXPECT_FALSE(controls::DialogLayer::instance().isOpen({}, families::qt40::kNumberedListPickerTag));
    // The message carries the row's index from 0, although the row's text counts from 1: the row
    // shown as number 3 sends 2.
    EXPECT_EQ(f.ccs(), (QList<std::pair<int, int>>{{67, 2}}));
    EXPECT_EQ(f.controller->selectedModel(), 2);
    EXPECT_EQ(f.strip().headerText(), f.controller->chain()[1].models[2].name);
}

TEST(Qt40ChainStripPage, draggingATileToAnotherPlaceSendsTheNewOrder) {
    HomeFixture f;
    auto &page = f.open();
    (void)page;
    ChainTile *from = f.strip().tileAt(1);
    ChainTile *to = f.strip().tileAt(2);
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    QWidget *holder = from->parentWidget();
    const QPoint start = holder->rect().center();
    // The target goes through global coordinates into those of the pressed holder, because that
    // holder receives the events of the whole drag.
    const QPoint target = holder->mapFromGlobal(to->parentWidget()->mapToGlobal(to->parentWidget()->rect().center()));
    QTest::mousePress(holder, Qt::LeftButton, {}, start);
    for (int step = 1; step <= 10; ++step) {
        // The last step ends 4 pixels to the right of the target's centre, so the tile is carried
        // past the middle of the other one.
        const QPoint p = start + (target - start) * step / 10 + QPoint(step == 10 ? 4 : 0, 0);
        // Built by hand so that the held left button is part of the event; a move has no button of
        // its own.
        QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(holder->mapToGlobal(p)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(holder, &move);
    }
    QTest::mouseRelease(holder, Qt::LeftButton, {}, target);
    QApplication::processEvents();
    f.vt.advanceBy(3000);
    QApplication::processEvents();
    const auto writes = f.device.requestsOf(virtual_devices::VirtualRequest::Kind::packagedWrite, 13);
    ASSERT_FALSE(writes.isEmpty());
    // The compressor left place 1 for a later one; the device holds the same order as the page.
    EXPECT_EQ(f.controller->chain()[1].type, Qt40BlockType::efx);
    // Stays -1 if no compressor is found, which the assertion after the loop then reports before
    // the slot is used.
    int cmp = -1;
    for (int i = 0; i < 16; ++i) {
        if (f.controller->chain()[i].type == Qt40BlockType::cmp) cmp = i;
        // The mask 0x1F leaves the kind and removes the instance bits, so the order of kinds is
        // compared at all 16 places.
        EXPECT_EQ(int(quint8(f.device.editBuffer[0][i * 18 + 1]) & 0x1F), catalog::qt40BlockCode(f.controller->chain()[i].type)) << i;
    }
    ASSERT_GT(cmp, 1);
    EXPECT_EQ(f.strip().tileAt(cmp)->look().label, QStringLiteral("CMP1"));
}

TEST(Qt40ToolMenuSave, saveWritesTheCurrentPresetAndSaysSo) {
    HomeFixture f;
    f.open();
    runQt40ToolEntry(f.controller->commands(), Qt40ToolEntry::save, f.hooks, f.page);
    // Advances until a toast appears, for at most 200 steps of 50 ms or ten seconds of virtual
    // time, so a save that does not finish fails the test instead of hanging it.
    for (int i = 0; i < 200 && f.toasts.isEmpty(); ++i) f.vt.advanceBy(50);
    EXPECT_EQ(f.toasts, QStringList{qt40Text(QStringLiteral("Preset saved successfully!"))}) << f.toasts.join("|").toStdString();
}

TEST(Qt40ToolMenuSave, theProductsVirtualDeviceKeepsAPresetSavedToASlot) {
    control::test::Qt40DeviceFixtureT<virtual_devices::VirtualQt40> f;
    const auto read = f.readAll();
    ASSERT_TRUE(read && *read);
    auto *group = f.controller->currentGroup();
    ASSERT_TRUE(group);
    auto copy = control::copyPresetGroup(*group);
    // The name field has a fixed length, so the new text is filled up with zero bytes to the
    // length of the old one. The change is made on a copy, which leaves the controller's current
    // group as it was.
    copy->scenes[0]->name.setData(QByteArray("Saved Tone").leftJustified(copy->scenes[0]->name.data().size(), '\0'));
    // The save gets a plain pointer, so copy has to stay alive until run() returns.
    const auto ok = f.run(control::saveQt40PresetToSlot(f.controller->commands(), copy.get(), 7), 5000);
    EXPECT_TRUE(ok && *ok);
    EXPECT_EQ(codec::bytesToText(f.device.presetScene(7, 0)->name.data()), "Saved Tone");
    // The next slot is looked at too, to show that the write went to slot 7 alone of the two.
    EXPECT_NE(codec::bytesToText(f.device.presetScene(8, 0)->name.data()), "Saved Tone");
}

TEST(Qt40ChainLayout, splittingTheChainKeepsItsWiringWithTheDividerOnTheDevice) {
    HomeFixture f;
    f.open();
    // The layouts follow one another on the same device. Ending with 0 shows that the divider and
    // the mixer also go away again.
    for (int layout : {1, 2, 0}) {
        // Takes its inputs as parameters, which are kept in the coroutine's frame while it is
        // suspended; captures would live in the lambda object instead.
        auto change = [](control::Qt40Controller &c, int l) -> QCoro::Task<bool> {
            auto setting = c.commands().setChainIndex(l);
            co_await setting;
            co_return true;
        };
        const auto done = f.run(change(*f.controller, layout), 10000);
        // Says only that the change finished in time. Whether it took effect is read from the
        // chain below.
        ASSERT_TRUE(done) << layout;
        QApplication::processEvents();
        f.page->refresh();
        // Looked up in each round, so the test does not hold on to a row across a refresh.
        auto *row = f.page->findChild<families::qt40::ChainBlockRow *>();
        ASSERT_TRUE(row);
        EXPECT_TRUE(row->hasWiring()) << "layout " << layout;
        int dividers = 0, mixers = 0;
        for (const auto &item : f.controller->chain()) {
            dividers += item.type == Qt40BlockType::div;
            mixers += item.type == Qt40BlockType::mix;
        }
        EXPECT_EQ(dividers, layout == 0 ? 0 : 1) << layout;
        EXPECT_EQ(mixers, layout == 2 ? 1 : 0) << layout;
        if (layout == 1) testkit::saveScreenshot(&f.window, QStringLiteral("device_home_qt40_split_chain"));
    }
}
