/*
 * Drives the whole device home page over a virtual QT-40: preset bar, chain strip, top bar, tool
 * menu and connection overlay. Input arrives as clicks, keys, wheel steps or changes reported by
 * the device, and the outcome is read from the widgets, the controller, the device's memory and
 * its recorded requests. The fixture installs callbacks on the controller that collect its
 * messages, and takes them away before it is destroyed. Time moves through vt, so a test advances
 * the clock, and often runs Qt's events, before it checks.
 */
#include "app/control/qt40_controller.h"
#include "app/control/qt40_dialogs.h"
#include "app/families/qt_40/qt40_chain_block_row.h"
#include "app/controls/choice_popup.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/text_input_box.h"
#include "app/controls/toasts.h"
#include "app/families/qt_40/qt40_chain_strip.h"
#include "app/families/qt_40/qt40_numbered_list_picker.h"
#include "app/home/device_home_common.h"
#include "app/families/qt_40/qt40_device_home_page.h"
#include "app/families/qt_40/qt40_family_home_page.h"
#include "app/families/qt_40/qt40_home_ops.h"
#include "app/home/home_tool_menu.h"
#include "app/families/qt_40/qt40_top_bar.h"
#include "app/families/qt_40/qt40_root.h"
#include "app/models/captures/capture_slot_dialog.h"
#include "app/models/captures/capture_slot_flows.h"
#include "app/controls/rounded_text_button.h"
#include "app/families/qt_40/qt40_preset_bar.h"
#include "app/tools/tool_dialogs.h"
#include "tests/control/qt40_read_fixture.h"
#include "tests/families/qt40_editable_device.h"
#include "tests/support/screenshot.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::home;
using namespace zyvo::families::qt40;
using catalog::Qt40BlockType;

namespace {

using testkit::EditableQt40;

// A first-family page over a controller that has read the virtual QT-40, in a window the dialogs cover.
struct HomeFixture : control::test::Qt40DeviceFixtureT<EditableQt40> {
    // Parent of the page and host of the dialogs. It is destroyed after the members declared below
    // it, so the destructor empties it while they still exist.
    QWidget window;
    Qt40DeviceHomePage *page = nullptr;
    // What source() reports as the connection. It starts as ready and linked, which hides the
    // overlay; a test changes it and then opens the page or refreshes the overlay.
    ConnectionSnapshot state{true, true, false, false};
    QObject notifier;
    // Counts how often the page asked for a new connection attempt.
    int retries = 0;
    QStringList toasts;
    QStringList loading;
    // Handed over in open(), so a test that needs an action of its own sets it before that call.
    HomePageHooks hooks;
    // These tests drive the flows' plain lists; the family's designed dialogs have tests of their own.
    control::Qt40DialogViews familyViews = control::qt40DialogViews();

    // With false the controller stays unread, and the test can prepare the device's preset,
    // firmware or edit buffer before calling readAll() itself.
    explicit HomeFixture(bool readFirst = true) {
        control::setQt40DialogViews({});
        controls::ScreenScaler::instance().setDesignSize(controls::ScreenScaler::desktopDesignSize());
        controls::ScreenScaler::instance().setWindowSize(QSizeF(1400, 1100));
        // These three callbacks capture this. The controller belongs to the base class and
        // outlives the lists they write to, so the destructor has to reset them.
        controller->showToastText = [this](const QString &t) { toasts << t; };
        controller->showLoadingDialog = [this] { loading << "show"; };
        controller->dismissLoadingDialog = [this] { loading << "close"; };
        window.resize(1400, 1100);
        // The dialog layer is shared between tests, so each fixture makes its own window the host
        // and withdraws it at the end.
        controls::DialogLayer::instance().setHost(&window);
        if (readFirst) {
            const auto ok = readAll();
            EXPECT_TRUE(ok && *ok);
        }
        // Removes the traffic of the read, so that the exact lists in the tests hold only what
        // they cause themselves.
        device.clearRequests();
    }
    ~HomeFixture() {
        // A focused field submits when it loses the focus; that happens here, while the lists it
        // reports into still exist.
        window.hide();
        QApplication::processEvents();
        controls::DialogLayer::instance().clearAll();
        controls::DialogLayer::instance().setHost(nullptr);
        // The page and its hooks go while the fixture they report into is still whole.
        qDeleteAll(window.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
        page = nullptr;
        // Cleared after the page is gone, so a message sent while the page closes still lands in
        // the lists.
        controller->showToastText = nullptr;
        controller->showLoadingDialog = nullptr;
        controller->dismissLoadingDialog = nullptr;
        control::setQt40DialogViews(familyViews);
    }
    HomeConnectionSource source() {
        HomeConnectionSource s;
        // Read through this at the moment of the call, so a later change to state is seen at the
        // page's next refresh.
        s.snapshot = [this] { return state; };
        // Fixed to true: the page tests therefore do not reach the message for a missing device,
        // which the rule test covers.
        s.anyDeviceFound = [] { return true; };
        s.retry = [this] { ++retries; };
        return s;
    }
    // Meant to be called once per fixture. The window owns the page, and the destructor deletes it
    // with the other children.
    Qt40DeviceHomePage &open() {
        page = new Qt40DeviceHomePage(*controller, source(), hooks, &window);
        page->setGeometry(window.rect());
        window.show();
        QApplication::processEvents();
        return *page;
    }
    // Pairs of controller and value in recorded order, so that one comparison covers the content,
    // the order and the absence of anything more.
    QList<std::pair<int, int>> ccs() const {
        QList<std::pair<int, int>> out;
        for (const auto &r : device.controlChanges()) out << std::make_pair(r.controller, r.value);
        return out;
    }
    // Needs open() to have run, since it goes through page.
    Qt40ChainStrip &strip() { return *page->chainStrip(); }
    // A click on the tile's holder, as the row's drag filter sees it.
    void clickTile(int slot, Qt::MouseButton button = Qt::LeftButton) {
        ChainTile *tile = strip().tileAt(slot);
        ASSERT_NE(tile, nullptr);
        QWidget *holder = tile->parentWidget();
        // The right button is pressed and not released, so the block menu has to open on the
        // press.
        if (button == Qt::RightButton) QTest::mousePress(holder, button, {}, holder->rect().center());
        else QTest::mouseClick(holder, button, {}, holder->rect().center());
        QApplication::processEvents();
    }
};

// Returns one entry for each of the 16 slots, with a question mark where there is no tile, so an
// index into the list is also a slot number.
QStringList tileLabels(Qt40ChainStrip &strip) {
    QStringList out;
    for (int i = 0; i < 16; ++i) {
        auto *t = strip.tileAt(i);
        out << (t ? t->look().label : QStringLiteral("?"));
    }
    return out;
}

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
    // The order of precedence can be read from the mixed rows: no device found, then failure, then
    // linked as initialising, then connecting. In the first row the message is still worked out
    // although a ready device hides the overlay.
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
        // The flags are printed as digits in the order ready, linked, failed, connecting, followed
        // by found.
        SCOPED_TRACE(QStringLiteral("%1%2%3%4 %5").arg(c.s.ready).arg(c.s.linked).arg(c.s.failed).arg(c.s.connecting).arg(c.found).toStdString());
        EXPECT_EQ(chooseOverlayMessage(c.s, c.found), c.message);
        EXPECT_EQ(overlayShowsSpinner(c.s, c.found), c.spinner);
        EXPECT_EQ(overlayHidden(c.s), c.hidden);
    }
}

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
    // Bank and letter come from division by three: 29 / 3 + 1 = 10 and 29 % 3 = 2, hence 10C.
    EXPECT_EQ(qt40PresetNumberText(5), QStringLiteral("02C"));
    EXPECT_EQ(qt40PresetNumberText(29), QStringLiteral("10C"));
    EXPECT_EQ(qt40PresetNumberText(std::nullopt), QStringLiteral("01A"));
    // Here 27 presets share the letter U before F begins: 26 is the ninth bank's C and 27 starts
    // again at 1A. Without a number the text is empty, unlike the qt40 one, which falls back to
    // 01A.
    EXPECT_EQ(stompPresetNumberText(26), QStringLiteral("U9C"));
    EXPECT_EQ(stompPresetNumberText(27), QStringLiteral("F1A"));
    EXPECT_EQ(stompPresetNumberText(0), QStringLiteral("U1A"));
    EXPECT_EQ(stompPresetNumberText(std::nullopt), QString());
    EXPECT_EQ(filterPresetName(QStringLiteral("ABCDEFGHIJKLMNOPQRST")), QStringLiteral("ABCDEFGHIJKLMN"));
    // The accented letter and the tab are both removed, and nothing takes their place.
    EXPECT_EQ(filterPresetName(QStringLiteral("Clean") + QChar(0xE9) + QChar('\t')), QStringLiteral("Clean"));
    EXPECT_EQ(filterTempoText(QStringLiteral("300")), QStringLiteral("240"));
    // 12 is left alone although a tempo that low would be raised on Enter: while typing it may
    // still become 120.
    EXPECT_EQ(filterTempoText(QStringLiteral("12a")), QStringLiteral("12"));
    EXPECT_EQ(filterTempoText(QStringLiteral("99999999999999999999")), QStringLiteral("240"));
    EXPECT_EQ(filterTempoText(QString()), QString());
}

TEST(DeviceHomeRules, firmwareNumbersOfTheTopBar) {
    struct Case {
        const char *text;
        int number;
        bool gate;
    };
    // The parts are weighted, so 1.0.10 becomes 1000000 + 10 * 100 = 1001000 and passes, where a
    // comparison as text would put it below 1.0.5. A leading V and a fourth part of 0 change
    // nothing. Too few parts or a part that is no number give -1, which fails the gate.
    const Case cases[] = {{"V1.0.5", 1000500, true}, {"1.0.5.0", 1000500, true}, {"1.0", -1, false},
                          {"1.0.4", 1000400, false}, {"1.0.10", 1001000, true}, {"1.x.5", -1, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseFirmwareNumber(QString::fromLatin1(c.text)), c.number);
        EXPECT_EQ(firmwareAtLeast105(QString::fromLatin1(c.text)), c.gate);
    }
    // No version counts as too old.
    EXPECT_FALSE(firmwareAtLeast105(std::nullopt));
}

TEST(DeviceHomeRules, tilesOutsideTheSoundingPathAndTheirLabels) {
    // divider at 3, mixer at 6
    EXPECT_TRUE(tileOutsideSoundingPath(3, 6, 0, 9));
    EXPECT_FALSE(tileOutsideSoundingPath(3, 6, 0, 5));
    // Choice 1 leaves out slot 5, between divider and mixer, but slot 7 behind the mixer belongs
    // to the path again. Choice 0 keeps slot 5 and leaves out 9.
    EXPECT_TRUE(tileOutsideSoundingPath(3, 6, 1, 5));
    EXPECT_FALSE(tileOutsideSoundingPath(3, 6, 1, 7));
    EXPECT_FALSE(tileOutsideSoundingPath(3, 6, 1, 10));
    EXPECT_FALSE(tileOutsideSoundingPath(3, 6, 2, 5));
    EXPECT_FALSE(tileOutsideSoundingPath(3, 6, 2, 12));
    // With the mixer gone nothing joins the branches, so slot 7 changes sides compared with the
    // case above.
    EXPECT_TRUE(tileOutsideSoundingPath(3, std::nullopt, 1, 7));
    // Without a divider there is no split, and no tile is left out.
    EXPECT_FALSE(tileOutsideSoundingPath(std::nullopt, std::nullopt, std::nullopt, 12));
    EXPECT_EQ(chainTileLabel(Qt40BlockType::vol, QStringLiteral("VOL1")), QStringLiteral("P.L"));
    EXPECT_EQ(chainTileLabel(Qt40BlockType::wah, QStringLiteral("WAH1")), QStringLiteral("WAH"));
    // An empty label marks a tile without text; the label test skips such tiles.
    EXPECT_EQ(chainTileLabel(Qt40BlockType::div, QStringLiteral("DIV1")), QString());
    EXPECT_EQ(chainTileLabel(Qt40BlockType::mix, QStringLiteral("MIX1")), QString());
    EXPECT_EQ(chainTileLabel(Qt40BlockType::bp, QStringLiteral("BP1")), QString());
    EXPECT_EQ(chainTileLabel(Qt40BlockType::amp, QStringLiteral("AMP2")), QStringLiteral("AMP2"));
}

// ---------------------------------------------------------------- the page after the device's read

TEST(DeviceHomePageQt40, showsThePresetAndTheChainTheDeviceHolds) {
    HomeFixture f(false);
    // The preset and the switched-off block are set on the device before the read, because the
    // page shows what the controller has read.
    f.device.selectPreset(5);
    f.device.editBuffer[0][0] = char(1); // the first block (gate) off on the device
    const auto ok = f.readAll();
    ASSERT_TRUE(ok && *ok);
    auto &page = f.open();
    EXPECT_EQ(page.presetBar()->numberText(), QStringLiteral("02C"));
    EXPECT_EQ(page.presetBar()->nameField()->text(), f.device.presetName(5));
    const QStringList labels = tileLabels(f.strip());
    // The serial chain turns round at slots 7 and 8 and goes on from slot 9.
    EXPECT_EQ(labels.mid(0, 7), (QStringList{"GATE1", "CMP1", "EFX1", "AMP1", "IR1", "EQ1", "MOD1"}));
    EXPECT_EQ(labels.mid(9, 2), (QStringList{"DLY1", "RVB1"}));
    // Byte 0 of the first place was set to 1, the off state, so the tile is grey and not on, while
    // its neighbour is untouched.
    EXPECT_TRUE(f.strip().tileAt(0)->look().grey);
    EXPECT_FALSE(f.strip().tileAt(0)->look().on);
    EXPECT_FALSE(f.strip().tileAt(1)->look().grey);
    EXPECT_TRUE(page.presetBar()->sceneButton(0)->property("current").toBool());
    EXPECT_FALSE(page.overlay()->isShown());
    // Asks whether the box would show if its bar does, which leaves out whether the window itself
    // is visible.
    EXPECT_TRUE(page.presetBar()->levelBox()->isVisibleTo(page.presetBar()));
    EXPECT_TRUE(page.presetBar()->tempoBox()->isVisibleTo(page.presetBar()));
    testkit::saveScreenshot(&f.window, QStringLiteral("device_home_qt40_page"));
}

namespace {
// What the name field shows when it is not being edited: the whole name at the fitted size, or the elided
// line painted over it.
struct ShownName {
    QString text;
    int fontSize = 0;
    bool whole = false;
};
// Reads two properties that the field sets on its line edit. An empty or unset elidedText means
// that the line edit draws its own text. An unset fittedFontSize would read as 0 and fail the
// check against the smallest size.
ShownName shownName(QLineEdit *edit) {
    ShownName out;
    out.fontSize = edit->property("fittedFontSize").toInt();
    const QString elided = edit->property("elidedText").toString();
    out.whole = elided.isEmpty();
    out.text = out.whole ? edit->text() : elided;
    return out;
}
// Measures independently of the field. The tests pass weight 600, and the result is only
// comparable if the field draws with the same weight.
int textWidthAt(const QString &text, int pixelSize, int weight) {
    controls::TextStyle st;
    st.size = pixelSize;
    st.weight = weight;
    return QFontMetrics(st.font()).horizontalAdvance(text);
}
} // namespace

TEST(DeviceHomePageQt40, thePresetNameShrinksToFitItsFieldAndIsElidedOnlyBeyondTheSmallestSize) {
    HomeFixture f;
    auto &page = f.open();
    auto *edit = page.presetBar()->nameField()->lineEdit();
    // The name is drawn between 28 and 50 scaled units, and neither limit falls below 8 pixels.
    const int largest = std::max(8, controls::sp(50));
    const int smallest = std::max(8, controls::sp(28));
    // Six pixels of the line edit's width are not available to the text.
    const int room = edit->width() - 6;

    // The device's own name: whole, at a size at which it fits.
    const QString name = f.device.presetName(f.device.presetNumber);
    ShownName shown = shownName(edit);
    EXPECT_TRUE(shown.whole);
    EXPECT_EQ(shown.text, name);
    EXPECT_LE(shown.fontSize, largest);
    EXPECT_GE(shown.fontSize, smallest);
    EXPECT_LE(textWidthAt(name, shown.fontSize, 600), room);
    testkit::saveScreenshot(&f.window, QStringLiteral("device_home_qt40_name_fitted"));

    // The longest name the device keeps does not fit even at the smallest size: elided, ending in "…".
    const QString longest = QStringLiteral("WWWWWWWWWWWWWW");
    // Makes sure the case is real: fourteen of the widest letter do not fit even at the smallest
    // size.
    ASSERT_GT(textWidthAt(longest, smallest, 600), room);
    // Set through the controller's text and not by typing, so the field stays without focus and
    // shows its fitted form.
    f.controller->presetNameText.setText(longest);
    QApplication::processEvents();
    shown = shownName(edit);
    EXPECT_FALSE(shown.whole);
    EXPECT_EQ(shown.fontSize, smallest);
    EXPECT_TRUE(shown.text.endsWith(QChar(0x2026)));
    // Without its last character, the ellipsis, the shown text has to be the beginning of the
    // name, so the cut is at the end and nowhere else.
    EXPECT_TRUE(longest.startsWith(shown.text.chopped(1)));
    EXPECT_LE(textWidthAt(shown.text, smallest, 600), room);
    // The line edit keeps the full name. Were the shortened text stored in it, leaving the field
    // could send that to the device.
    EXPECT_EQ(edit->text(), longest);
    testkit::saveScreenshot(&f.window, QStringLiteral("device_home_qt40_name_elided"));

    // While edited the whole name is there to edit; leaving the field sends it whole.
    f.window.activateWindow();
    edit->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(shownName(edit).whole);
    EXPECT_EQ(edit->text(), longest);
}

TEST(DeviceHomePageQt40, theWidestLevelAndTempoTextsShowWholeInTheirFields) {
    HomeFixture f;
    auto &page = f.open();
    struct Case {
        controls::TextInputBox *field;
        control::TextHolder *holder;
        const char *text;
    };
    const Case cases[] = {{page.presetBar()->levelField(), &f.controller->levelText, "-12dB"},
                          {page.presetBar()->levelField(), &f.controller->levelText, "+12dB"},
                          {page.presetBar()->levelField(), &f.controller->levelText, "0dB"},
                          {page.presetBar()->tempoField(), &f.controller->tempoText, "240"},
                          {page.presetBar()->tempoField(), &f.controller->tempoText, "30"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Goes through the controller's text holder, the way a value from the device reaches the
        // field, so no typing filter is involved.
        c.holder->setText(QString::fromLatin1(c.text));
        QApplication::processEvents();
        auto *edit = c.field->lineEdit();
        // Confirms that the text arrived, as the fit of an old text would prove nothing.
        ASSERT_EQ(edit->text(), QString::fromLatin1(c.text));
        const ShownName shown = shownName(edit);
        EXPECT_TRUE(shown.whole);
        EXPECT_LE(textWidthAt(edit->text(), shown.fontSize, 600), edit->width() - 6);
    }
    // The loop ended with other texts in the fields, so the widest level is put back for the
    // picture.
    f.controller->levelText.setText(QStringLiteral("-12dB"));
    QApplication::processEvents();
    testkit::saveScreenshot(page.presetBar(), QStringLiteral("device_home_qt40_widest_level"));
}

TEST(DeviceHomePageQt40, anEmptiedNameGetsTheNameBackWhileTheFieldKeepsTheFocus) {
    HomeFixture f;
    auto &page = f.open();
    auto *field = page.presetBar()->nameField();
    auto *edit = field->lineEdit();
    const QString name = f.device.presetName(f.device.presetNumber);
    f.window.activateWindow();
    edit->setFocus();
    QApplication::processEvents();
    // The focus is part of the case: the old name has to come back without the field being left.
    ASSERT_TRUE(field->editorHasFocus());
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    ASSERT_EQ(edit->text(), QString());
    QTest::keyClick(edit, Qt::Key_Return);
    f.vt.advanceBy(100);
    QApplication::processEvents();
    // Exactly one message: Enter on an empty name must not be handled twice.
    EXPECT_EQ(f.toasts, QStringList{QStringLiteral("Name cannot be empty")});
    EXPECT_EQ(edit->text(), name);
    // The device still has its name, so the empty text was not written.
    EXPECT_EQ(f.device.presetName(f.device.presetNumber), name);
}

TEST(DeviceHomePageQt40, theTempoBoxShowsItsPictureBeforeTheEqualsSignAndTheTempo) {
    HomeFixture f;
    auto &page = f.open();
    QWidget *box = page.presetBar()->tempoBox();
    QLabel *pictureLabel = nullptr;
    QLabel *equals = nullptr;
    // Looks at direct children only, so labels inside the tempo field do not count. The picture is
    // known by its pixmap and the sign by its text.
    for (auto *l : box->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        if (!l->pixmap().isNull()) pictureLabel = l;
        if (l->text() == QStringLiteral("=")) equals = l;
    }
    ASSERT_NE(pictureLabel, nullptr);
    ASSERT_NE(equals, nullptr);
    // The two labels share the box as parent, so their geometries use the same coordinates.
    EXPECT_LT(pictureLabel->geometry().right(), equals->geometry().left());
    EXPECT_LT(equals->geometry().right(), page.presetBar()->tempoField()->geometry().left());
    // Read from the device for the current preset and the first scene, so the check does not
    // depend on a fixed number.
    EXPECT_EQ(page.presetBar()->tempoField()->text(), QString::number(f.device.tempo(f.device.presetNumber, 0)));
    // The level box has its picture as well.
    bool levelPicture = false;
    for (auto *l : page.presetBar()->levelBox()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        levelPicture = levelPicture || !l->pixmap().isNull();
    EXPECT_TRUE(levelPicture);
    testkit::saveScreenshot(page.presetBar(), QStringLiteral("device_home_qt40_preset_bar"));
}

TEST(DeviceHomePageQt40, everyTileLabelFitsItsTile) {
    HomeFixture f;
    f.open();
    int labelled = 0;
    for (int i = 0; i < 16; ++i) {
        ChainTile *tile = f.strip().tileAt(i);
        // A slot may have no tile, and a tile may have no label; neither has anything to fit.
        if (!tile || tile->look().label.isEmpty()) continue;
        SCOPED_TRACE(tile->look().label.toStdString());
        ++labelled;
        const QFont font = tile->labelFont();
        // The tile's own shrunken font is measured, with 8 pixels of its width kept free.
        EXPECT_LE(QFontMetrics(font).horizontalAdvance(tile->shownLabel()), tile->width() - 8);
        EXPECT_LE(font.pixelSize(), std::max(8, controls::sp(28)));
        // The device's block names fit whole once shrunk.
        EXPECT_EQ(tile->shownLabel(), tile->look().label);
    }
    // At least nine labels must have been checked, the number of named blocks the first page test
    // lists; otherwise an empty strip would pass.
    EXPECT_GE(labelled, 9);
    testkit::saveScreenshot(f.page->chainStrip(), QStringLiteral("device_home_qt40_tile_labels"));
}

TEST(DeviceHomePageQt40, tappingATileSelectsItAndASecondTapSwitchesIt) {
    HomeFixture f;
    auto &page = f.open();
    (void)page;
    const int selected = int(f.controller->deviceState()->blockSlot.value());
    // Chooses a slot that is not selected yet; a tap on the selected one would switch it at once.
    const int target = selected == 3 ? 2 : 3;
    f.clickTile(target);
    f.vt.advanceBy(100);
    // The first tap selects with 92 and sends nothing else.
    EXPECT_EQ(f.ccs(), (QList<std::pair<int, int>>{{92, target}}));
    EXPECT_TRUE(f.strip().tileAt(target)->look().selected);
    const bool wasOn = f.controller->chain()[target].on;
    f.device.clearRequests();
    f.clickTile(target);
    f.vt.advanceBy(100);
    // The second tap names the slot with 64 and then gives the new state with 65: 0 if the block
    // was on, 1 if it was off.
    EXPECT_EQ(f.ccs(), (QList<std::pair<int, int>>{{64, target}, {65, wasOn ? 0 : 1}}));
    EXPECT_EQ(f.strip().tileAt(target)->look().grey, wasOn);
    // The device's own edit buffer took the switch (2 on, 1 off).
    EXPECT_EQ(int(quint8(f.device.editBuffer[0][target * 18])), wasOn ? 1 : 2);
}

TEST(DeviceHomePageQt40, anEmptyPlaceOrDividerTappedAgainDoesNothingMore) {
    HomeFixture f(false);
    const int empty = 12;
    // Written to all scenes. A place is 18 bytes long with its kind in the second, so place 12 is
    // changed at offset 12 * 18 + 1 = 217.
    for (auto &scene : f.device.editBuffer) scene[empty * 18 + 1] = char(catalog::qt40BlockCode(Qt40BlockType::bp));
    const auto ok = f.readAll();
    ASSERT_TRUE(ok && *ok);
    f.open();
    ASSERT_EQ(f.controller->chain()[empty].type, Qt40BlockType::bp);
    f.clickTile(empty);
    f.vt.advanceBy(100);
    // Forgets what selecting the place sent, so the empty list below speaks for the second tap.
    f.device.clearRequests();
    f.clickTile(empty);
    f.vt.advanceBy(100);
    EXPECT_TRUE(f.ccs().isEmpty());
}

TEST(DeviceHomePageQt40, changesTheDeviceReportsComeBackOntoThePage) {
    HomeFixture f;
    auto &page = f.open();
    // The block has to start switched on, or the grey tile below would prove nothing.
    ASSERT_FALSE(f.strip().tileAt(2)->look().grey);
    // The device reports a switch with the same pair the editor sends: 64 for the slot, then 65
    // with 0 for off.
    f.device.sendControlChange(15, 64, 2);
    f.device.sendControlChange(15, 65, 0);
    f.vt.advanceBy(300);
    QApplication::processEvents();
    EXPECT_TRUE(f.strip().tileAt(2)->look().grey);
    f.device.sendControlChange(15, 93, 1);
    f.vt.advanceBy(100);
    QApplication::processEvents();
    EXPECT_TRUE(page.presetBar()->sceneButton(1)->property("current").toBool());
    EXPECT_FALSE(page.presetBar()->sceneButton(0)->property("current").toBool());
    f.device.sendControlChange(15, 100, 75);
    f.vt.advanceBy(100);
    QApplication::processEvents();
    // The expected text comes from the controller's own conversion, so this checks the path from
    // device to field and not the formula.
    EXPECT_EQ(page.presetBar()->levelField()->text(), control::presetLevelText(75));
    testkit::saveScreenshot(&f.window, QStringLiteral("device_home_qt40_device_changes"));
}

TEST(DeviceHomePageQt40, sceneButtonsSendTheSceneAndTheThirdOnlyWhenEnabled) {
    HomeFixture f;
    auto &page = f.open();
    // The third scene is off at the start, which is why its button must stay silent below.
    ASSERT_FALSE(isThirdSceneEnabled(*f.controller));
    QTest::mouseClick(page.presetBar()->sceneButton(2), Qt::LeftButton);
    f.vt.advanceBy(100);
    EXPECT_TRUE(f.ccs().isEmpty());
    const int slot = int(f.controller->deviceState()->blockSlot.value());
    QTest::mouseClick(page.presetBar()->sceneButton(1), Qt::LeftButton);
    f.vt.advanceBy(100);
    // The block slot is selected again before the scene changes.
    EXPECT_EQ(f.ccs(), (QList<std::pair<int, int>>{{92, slot}, {93, 1}}));
    EXPECT_EQ(f.device.scene, 1);
    EXPECT_EQ(f.device.blockSlot, slot);
    EXPECT_TRUE(page.presetBar()->sceneButton(1)->property("current").toBool());
    // Two stars while the third scene is off.
    EXPECT_FALSE(page.topBar()->sceneMarks()->thirdShown());
    // Tapping the current scene again sends nothing.
    f.device.clearRequests();
    QTest::mouseClick(page.presetBar()->sceneButton(1), Qt::LeftButton);
    f.vt.advanceBy(100);
    EXPECT_TRUE(f.ccs().isEmpty());
}

TEST(DeviceHomePageQt40, aSceneTheDeviceReportsSendsNothingBack) {
    HomeFixture f;
    auto &page = f.open();
    // Acts as the device's own scene button, unlike the click on the page further down.
    f.device.pressScene(1);
    f.vt.advanceBy(100);
    QApplication::processEvents();
    EXPECT_TRUE(page.presetBar()->sceneButton(1)->property("current").toBool());
    // Answering would only tell the device what it has just reported.
    EXPECT_TRUE(f.ccs().isEmpty());
    // The editor's own selection afterwards still re-selects the slot first.
    const int slot = int(f.controller->deviceState()->blockSlot.value());
    QTest::mouseClick(page.presetBar()->sceneButton(0), Qt::LeftButton);
    f.vt.advanceBy(100);
    EXPECT_EQ(f.ccs(), (QList<std::pair<int, int>>{{92, slot}, {93, 0}}));
}

TEST(DeviceHomePageQt40, theCopyMenuNamesTheScenesAsTheirButtonsDo) {
    HomeFixture f;
    auto &page = f.open();
    auto &layer = controls::DialogLayer::instance();
    ASSERT_FALSE(isThirdSceneEnabled(*f.controller));
    QTest::mouseClick(static_cast<QPushButton *>(page.presetBar()->copyButton()), Qt::LeftButton);
    f.vt.advanceBy(300);
    QApplication::processEvents();
    ASSERT_TRUE(layer.isOpen({controls::DialogKind::Attach}, control::kQt40SceneCopyPopupTag));
    QWidget *content = layer.openContents(controls::DialogKind::Attach).last();
    auto *list = qobject_cast<controls::ChoiceListView *>(content);
    // The list may be the dialog's content itself or sit inside it, so both are tried.
    if (!list) list = content->findChild<controls::ChoiceListView *>();
    ASSERT_NE(list, nullptr);
    // S1 is current and S3 is off: the one other scene, by its button's number.
    EXPECT_EQ(page.presetBar()->sceneButton(1)->text(), QStringLiteral("S2"));
    EXPECT_EQ(list->items(), (QStringList{"Scene 2", "Copy to another preset"}));
    testkit::saveScreenshot(&f.window, QStringLiteral("device_home_qt40_scene_copy_menu"));
    // Taken as bytes before the copy, because the second scene becomes the current one afterwards.
    const QByteArray scene0 = f.controller->currentGroup()->scenes[0]->toBytes();
    // Entry 0 is "Scene 2", the target of the copy. Choosing it also moves the page to that scene.
    emit list->chosen(0);
    QApplication::processEvents();
    f.vt.advanceBy(3000);
    QApplication::processEvents();
    EXPECT_TRUE(page.presetBar()->sceneButton(1)->property("current").toBool());
    EXPECT_EQ(f.device.editScene(1)->toBytes(), scene0);
}

TEST(DeviceHomePageQt40, theLevelFieldClampsAndSendsTheLevelByte) {
    struct Case {
        const char *typed;
        const char *shown;
        int sent;
    };
    // The byte spans 0 to 100 for -12 to +12 dB with 50 in the middle: -3 gives (-3 + 12) * 100 /
    // 24 = 37.5, sent as 37. Values outside are brought to the nearest end first, and zero is
    // shown with a plus sign.
    const Case cases[] = {{"+15dB", "+12dB", 100}, {"-3dB", "-3dB", 37}, {"0", "+0dB", 50}, {"-40", "-12dB", 0}};
    HomeFixture f;
    auto &page = f.open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // Each row starts with an empty record, so one message per entry is expected.
        f.device.clearRequests();
        auto *edit = page.presetBar()->levelField()->lineEdit();
        edit->setText(QString::fromLatin1(c.typed));
        QTest::keyClick(edit, Qt::Key_Return);
        f.vt.advanceBy(100);
        EXPECT_EQ(f.ccs(), (QList<std::pair<int, int>>{{100, c.sent}}));
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown));
    }
}

TEST(DeviceHomeRules, theLevelFieldKeepsOnlyASignedLevelWhileTyping) {
    struct Case {
        const char *typed;
        const char *kept;
    };
    // Covers unfinished and odd input: a lone sign may still get its digits, a sign between digits
    // goes, and a number too long for a 64-bit integer still ends at 12.
    const Case cases[] = {{"abc", ""},       {"-999", "-12"},  {"+15dB", "+12dB"}, {"-3dB", "-3dB"}, {"5a", "5"},
                          {"+", "+"},        {"1-2", "12"},    {"99999999999999999999", "12"}, {"7db", "7dB"}, {"", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(filterLevelText(QString::fromLatin1(c.typed)), QString::fromLatin1(c.kept));
    }
}

// As a player does it: the field has the focus while typing and while Enter is pressed.
TEST(DeviceHomePageQt40, theFocusedLevelFieldRefusesLettersAndShowsTheSentLevelAfterEnter) {
    HomeFixture f;
    auto &page = f.open();
    auto *field = page.presetBar()->levelField();
    auto *edit = field->lineEdit();
    // Kept to show that a refused entry leaves the level alone.
    const int before = int(f.controller->currentBankPreset()->level.value());
    f.window.activateWindow();
    edit->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(field->editorHasFocus());

    edit->selectAll();
    // Sent key by key, so the filter sees each letter as it does with a real player.
    QTest::keyClicks(edit, QStringLiteral("abc"));
    EXPECT_EQ(edit->text(), QString());
    QTest::keyClick(edit, Qt::Key_Return);
    f.vt.advanceBy(100);
    // Nothing reaches the device; the field shows the level it has and says why.
    EXPECT_TRUE(f.ccs().isEmpty());
    EXPECT_EQ(int(f.controller->currentBankPreset()->level.value()), before);
    EXPECT_EQ(edit->text(), control::presetLevelText(before));
    ASSERT_EQ(f.toasts.size(), 1);
    EXPECT_EQ(f.toasts[0], QStringLiteral("This field cannot be empty."));

    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("-999"));
    // The bound applies during typing: "-9" stays, "-99" becomes "-12", and the last 9 makes
    // "-129", which is brought back to "-12".
    EXPECT_EQ(edit->text(), QStringLiteral("-12"));
    QTest::keyClick(edit, Qt::Key_Return);
    f.vt.advanceBy(100);
    // Enter leaves the focus in the field, so the text below was replaced while the field was
    // still being edited.
    EXPECT_TRUE(field->editorHasFocus());
    EXPECT_EQ(f.ccs(), (QList<std::pair<int, int>>{{100, 0}}));
    EXPECT_EQ(edit->text(), QStringLiteral("-12dB"));
    EXPECT_EQ(int(f.controller->currentBankPreset()->level.value()), 0);

    // The same entry again still shows the level rather than what was typed.
    f.device.clearRequests();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("-50"));
    // The level is already at -12, so this entry changes no value. The field must still go from
    // the typed "-12" to "-12dB".
    EXPECT_EQ(edit->text(), QStringLiteral("-12"));
    QTest::keyClick(edit, Qt::Key_Return);
    f.vt.advanceBy(100);
    EXPECT_EQ(edit->text(), QStringLiteral("-12dB"));
    testkit::saveScreenshot(&f.window, QStringLiteral("device_home_qt40_level_after_enter"));
}

TEST(DeviceHomePageQt40, typingInTheNameAndTempoFieldsKeepsToTheirRules) {
    HomeFixture f;
    auto &page = f.open();
    auto *name = page.presetBar()->nameField()->lineEdit();
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    EXPECT_EQ(name->text(), QStringLiteral("ABCDEFGHIJKLMN"));
    auto *tempo = page.presetBar()->tempoField()->lineEdit();
    tempo->setFocus();
    tempo->selectAll();
    // "3" and "30" pass as typed, and the second zero makes 300, which is cut to the upper bound
    // at once.
    QTest::keyClicks(tempo, QStringLiteral("300"));
    EXPECT_EQ(tempo->text(), QStringLiteral("240"));
    QTest::keyClicks(tempo, QStringLiteral("x"));
    EXPECT_EQ(tempo->text(), QStringLiteral("240"));
}

// As a player does it: the tempo field keeps the focus while it is emptied, typed into and submitted.
TEST(DeviceHomePageQt40, theFocusedTempoFieldShowsTheDevicesTempoAfterEnter) {
    using Kind = virtual_devices::VirtualRequest::Kind;
    // Counts the framed requests numbered 3 whose dir is 1, the ones that write a tempo; those
    // with another dir are left out.
    auto tempoWrites = [](HomeFixture &f) {
        int n = 0;
        for (const auto &r : f.device.requestsOf(Kind::framed, 3)) n += r.dir == 1 ? 1 : 0;
        return n;
    };
    HomeFixture f;
    auto &page = f.open();
    auto *field = page.presetBar()->tempoField();
    auto *edit = field->lineEdit();
    // The device's own tempo is the reference, since the field has to return to it after being
    // emptied.
    const QString current = QString::number(f.device.tempo(f.device.presetNumber, 0));
    ASSERT_EQ(edit->text(), current);
    f.window.activateWindow();
    edit->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(field->editorHasFocus());

    // Emptied: the message for an empty field, and the current tempo comes back.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    ASSERT_EQ(edit->text(), QString());
    QTest::keyClick(edit, Qt::Key_Return);
    f.vt.advanceBy(100);
    QApplication::processEvents();
    EXPECT_EQ(f.toasts, QStringList{QStringLiteral("This field cannot be empty.")});
    EXPECT_EQ(edit->text(), current);
    // An empty entry must not be written, neither as zero nor as the old tempo.
    EXPECT_EQ(tempoWrites(f), 0);
    testkit::saveScreenshot(&f.window, QStringLiteral("device_home_qt40_tempo_emptied"));

    // Below the lowest tempo: the field shows the clamped tempo the device now has.
    edit->selectAll();
    // Typing leaves 20 as it is; the lower bound of 30 is applied on Enter.
    QTest::keyClicks(edit, QStringLiteral("20"));
    QTest::keyClick(edit, Qt::Key_Return);
    f.vt.advanceBy(2000);
    QApplication::processEvents();
    EXPECT_EQ(tempoWrites(f), 1);
    EXPECT_EQ(f.device.tempo(f.device.presetNumber, 0), 30);
    EXPECT_EQ(edit->text(), QStringLiteral("30"));

    // A send that is never confirmed: the field goes back to the tempo the editor last had confirmed.
    f.device.dropReplies(virtual_devices::RequestMatch{3, 1}, -1);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("150"));
    QTest::keyClick(edit, Qt::Key_Return);
    f.vt.advanceBy(5000);
    QApplication::processEvents();
    // The record was not cleared, so the earlier write is still counted: more than one means that
    // 150 was sent at least once.
    EXPECT_GT(tempoWrites(f), 1);
    // 30 is the last tempo the device confirmed; the unconfirmed 150 must not stay in the field.
    EXPECT_EQ(edit->text(), QStringLiteral("30"));
    EXPECT_TRUE(field->editorHasFocus());
}

TEST(DeviceHomePageQt40, anEmptiedTempoShowsItsMessageAsAToastOnThePage) {
    HomeFixture f;
    f.controller->showToastText = nullptr; // as the application gives it: nobody took the messages
    auto &page = f.open();
    auto *edit = page.presetBar()->tempoField()->lineEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Return);
    // A short step, so the toast is still up when it is looked for.
    f.vt.advanceBy(50);
    QApplication::processEvents();
    auto *toast = qobject_cast<controls::ToastView *>(controls::DialogLayer::instance().currentToast());
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->text(), QStringLiteral("This field cannot be empty."));
    // The message is not enough: the field must also have its tempo back.
    EXPECT_FALSE(edit->text().isEmpty());
    testkit::saveScreenshot(&f.window, QStringLiteral("device_home_qt40_tempo_empty_toast"));
}

TEST(DeviceHomePageQt40, olderFirmwareHidesTheLevelAndTempoBoxesAndTheSceneMarks) {
    struct Case {
        int major, minor, patch;
        bool level, tempo, marks;
    };
    // The limits differ: 1.0.5 already shows the tempo box and the scene marks but not the level
    // box, while 1.1.1 shows all three.
    const Case cases[] = {{1, 0, 4, false, false, false}, {1, 0, 5, false, true, true}, {1, 1, 1, true, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1.%2.%3").arg(c.major).arg(c.minor).arg(c.patch).toStdString());
        HomeFixture f(false);
        // Set before the read, since that is how the version reaches the controller. Each row
        // builds a new fixture for this reason.
        f.device.setFirmware(c.major, c.minor, c.patch);
        const auto ok = f.readAll();
        ASSERT_TRUE(ok && *ok);
        auto &page = f.open();
        EXPECT_EQ(page.presetBar()->levelBox()->isVisibleTo(page.presetBar()), c.level);
        EXPECT_EQ(page.presetBar()->tempoBox()->isVisibleTo(page.presetBar()), c.tempo);
        EXPECT_EQ(page.topBar()->sceneMarks()->isVisibleTo(page.topBar()), c.marks);
    }
}

// ---------------------------------------------------------------- right-click menu, clipboard

TEST(DeviceHomePageQt40, theBlockMenuCopiesAndPastesAndIsNotOfferedOnDividers) {
    HomeFixture f(false);
    // Empties place 12 in all scenes, so the copied block has somewhere to go.
    for (auto &scene : f.device.editBuffer) scene[12 * 18 + 1] = char(catalog::qt40BlockCode(Qt40BlockType::bp));
    const auto ok = f.readAll();
    ASSERT_TRUE(ok && *ok);
    // This test read the device after the fixture was built, so the record is cleared once more.
    f.device.clearRequests();
    auto &page = f.open();
    (void)page;
    auto &layer = controls::DialogLayer::instance();
    f.clickTile(3, Qt::RightButton);
    ASSERT_TRUE(layer.isOpen({controls::DialogKind::Attach}, kBlockMenuTag));
    auto *menu = layer.openContents(controls::DialogKind::Attach).last();
    auto *paste = menu->findChild<QPushButton *>(QStringLiteral("blockMenuEntry1"));
    ASSERT_NE(paste, nullptr);
    // Nothing has been copied for this controller yet, so there is nothing to paste.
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
    EXPECT_TRUE(blockClipboardOf(*f.controller).filled());
    ASSERT_EQ(f.toasts.size(), 1);
    EXPECT_EQ(f.toasts[0], QStringLiteral("Copy AMP 1 Success!"));
    // Paste onto the empty place.
    f.clickTile(12, Qt::RightButton);
    // The first menu closed when copying, so the new menu and its button have to be fetched again.
    menu = layer.openContents(controls::DialogKind::Attach).last();
    paste = menu->findChild<QPushButton *>(QStringLiteral("blockMenuEntry1"));
    ASSERT_TRUE(paste->isEnabled());
    QTest::mouseClick(paste, Qt::LeftButton);
    QApplication::processEvents();
    f.vt.advanceBy(3000);
    QApplication::processEvents();
    // The device holds the pasted amp in its edit buffer: kind amp, instance 1.
    EXPECT_EQ(int(quint8(f.device.editBuffer[0][12 * 18 + 1])), catalog::qt40BlockCode(Qt40BlockType::amp) | (1 << 5));
    // The clipboard is used up by the paste.
    EXPECT_FALSE(blockClipboardOf(*f.controller).filled());
    EXPECT_EQ(f.controller->chain()[12].type, Qt40BlockType::amp);
    // The second amp has instance 1, counted from 0, and its label adds one to read AMP2.
    EXPECT_EQ(f.controller->chain()[12].instance.value_or(-1), 1);
    EXPECT_EQ(f.strip().tileAt(12)->look().label, QStringLiteral("AMP2"));
    EXPECT_FALSE(f.device.requestsOf(virtual_devices::VirtualRequest::Kind::packagedWrite, 12).isEmpty());
}

TEST(DeviceHomePageQt40, dividerAndMixerTilesOpenNoMenu) {
    HomeFixture f(false);
    // A divider at place 2 and a mixer at place 10 in every scene of the current preset.
    for (auto &scene : f.device.editBuffer) {
        scene[2 * 18 + 1] = char(catalog::qt40BlockCode(Qt40BlockType::div));
        scene[10 * 18 + 1] = char(catalog::qt40BlockCode(Qt40BlockType::mix));
    }
    const auto ok = f.readAll();
    ASSERT_TRUE(ok && *ok);
    f.open();
    // Shows that the divider written above was read, so the missing menu is due to the tile's
    // kind.
    ASSERT_EQ(f.controller->chain()[2].type, Qt40BlockType::div);
    f.clickTile(2, Qt::RightButton);
    EXPECT_FALSE(controls::DialogLayer::instance().isOpen({controls::DialogKind::Attach}, kBlockMenuTag));
}

// ---------------------------------------------------------------- tool menu

TEST(DeviceHomePageQt40, ctrlFromTheToolMenuTellsTheDeviceOnceAndShowsOneDialog) {
    HomeFixture f;
    frame::ServiceRegistry registry;
    // Registry and body are registered for the whole process while the registry and the counter
    // are locals, so the last two lines of the test remove both registrations.
    tools::setToolDialogRegistry(frame::FamilySlot::First, &registry);
    int built = 0;
    // A plain label is body enough, since the test counts how often it is built. The cast gives
    // the lambda the return type QWidget pointer.
    tools::setToolDialogBody(kCtrlExpDialogTag, frame::FamilySlot::First, [&built](frame::ServiceRegistry &) {
        ++built;
        auto *w = new QLabel(QStringLiteral("CTRL/EXP"));
        w->resize(300, 200);
        return static_cast<QWidget *>(w);
    });
    auto &page = f.open();
    auto *button = page.presetBar()->toolMenuButton();
    // The entry is chosen twice without closing the dialog in between; the second time must
    // neither build another dialog nor tell the device again.
    for (int round = 0; round < 2; ++round) {
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
        auto &layer = controls::DialogLayer::instance();
        ASSERT_TRUE(layer.isOpen({controls::DialogKind::Attach}, kToolMenuTag));
        auto *menu = layer.openContents(controls::DialogKind::Attach).last();
        f.vt.advanceBy(300);
        QApplication::processEvents();
        if (round == 0) testkit::saveScreenshot(&f.window, QStringLiteral("device_home_qt40_tool_menu"));
        auto *ctrl = menu->findChild<QPushButton *>(QStringLiteral("toolMenuEntry1"));
        ASSERT_NE(ctrl, nullptr);
        QTest::mouseClick(ctrl, Qt::LeftButton);
        QApplication::processEvents();
        f.vt.advanceBy(100);
    }
    // One pair for two rounds: 97 with 10 names the editor and 98 with 1 reports it as open.
    EXPECT_EQ(f.ccs(), (QList<std::pair<int, int>>{{97, 10}, {98, 1}}));
    EXPECT_EQ(built, 1);
    EXPECT_EQ(controls::DialogLayer::instance().openContents(controls::DialogKind::Custom).size(), 1);
    EXPECT_TRUE(tools::isToolDialogOpen(kCtrlExpDialogTag));
    tools::setToolDialogBody(kCtrlExpDialogTag, frame::FamilySlot::First, {});
    tools::setToolDialogRegistry(frame::FamilySlot::First, nullptr);
}

// ---------------------------------------------------------------- overlay

TEST(DeviceHomePageQt40, theOverlayShowsTheStateAndRetriesOnlyAfterAFailure) {
    HomeFixture f;
    // Set before open(), so the overlay is built for a connection still in progress.
    f.state = {false, false, false, true};
    auto &page = f.open();
    auto *overlay = page.overlay();
    EXPECT_TRUE(overlay->isShown());
    EXPECT_EQ(overlay->message(), QStringLiteral("Connecting......"));
    EXPECT_TRUE(overlay->showsSpinner());
    QTest::mouseClick(overlay->centreColumn(), Qt::LeftButton);
    // A click during the attempt must not start another one.
    EXPECT_EQ(f.retries, 0);
    testkit::saveScreenshot(&f.window, QStringLiteral("device_home_qt40_connecting"));
    const int before = overlay->rebuilds();
    overlay->refresh();
    // With the state unchanged, refresh() keeps the existing widgets.
    EXPECT_EQ(overlay->rebuilds(), before);
    // Linked and failed together: the failure wins, so the text changes and a click now retries.
    f.state = {false, true, true, false};
    overlay->refresh();
    EXPECT_EQ(overlay->message(), QStringLiteral("Failed to load the Control panel..."));
    EXPECT_FALSE(overlay->showsSpinner());
    QTest::mouseClick(overlay->centreColumn(), Qt::LeftButton);
    EXPECT_EQ(f.retries, 1);
    // The shade lets taps through to the page.
    EXPECT_TRUE(overlay->shade()->testAttribute(Qt::WA_TransparentForMouseEvents));
    f.state = {true, true, false, false};
    overlay->refresh();
    EXPECT_FALSE(overlay->isShown());
}

TEST(DeviceHomePageQt40, theHomeButtonAndTitleRunTheirActions) {
    HomeFixture f;
    int home = 0;
    // Has to be set before open(), which passes the hooks to the page.
    f.hooks.showDeviceListPage = [&home] { ++home; };
    auto &page = f.open();
    QTest::mouseClick(page.topBar()->homeButton(), Qt::LeftButton);
    EXPECT_EQ(home, 1);
    // Clears the record, so the read found below can only come from the click on the title.
    f.device.clearRequests();
    QTest::mouseClick(page.topBar()->titleText(), Qt::LeftButton);
    f.vt.advanceBy(20000);
    // The reload reads the device's settings and presets again.
    EXPECT_FALSE(f.device.requestsOf(virtual_devices::VirtualRequest::Kind::packagedRead, 11).isEmpty());
}

// ---------------------------------------------------------------- layout, model, wheel and preset list

namespace {
// Searches from the last open dialog backwards, so the list opened most recently is found first.
// The list may be the dialog itself or a child of it; null means none is open.
controls::ChoiceListView *openChoiceList() {
    const auto open = controls::DialogLayer::instance().openContents(controls::DialogKind::Attach);
    for (int i = int(open.size()) - 1; i >= 0; --i) {
        if (auto *l = qobject_cast<controls::ChoiceListView *>(open[i])) return l;
        if (auto *l = open[i]->findChild<controls::ChoiceListView *>()) return l;
    }
    return nullptr;
}
} // namespace

TEST(DeviceHomePageQt40, theChainLayoutButtonSendsTheChosenLayout) {
    HomeFixture f;
    auto &page = f.open();
    (void)page;
    QTest::mouseClick(f.strip().layoutButton(), Qt::LeftButton);
    QApplication::processEvents();
    auto *list = openChoiceList();
    ASSERT_NE(list, nullptr);
    // Uses the list's signal in place of a click, so the position of the rows does not matter.
    emit list->chosen(1);
    QApplication::processEvents();
    f.vt.advanceBy(3000);
    const auto ccs = f.ccs();
    ASSERT_FALSE(ccs.isEmpty());
    // Only the first message is fixed, as the change may send more. It carries the row, 1, while
    // layoutValue() calls the same layout 2.
    EXPECT_EQ(ccs.first(), std::make_pair(94, 1));
    EXPECT_EQ(f.controller->layoutValue(), 2);
}

TEST(DeviceHomePageQt40, theModelListSendsTheChosenModelOfTheSelectedBlock) {
    HomeFixture f;
    auto &page = f.open();
    (void)page;
    f.clickTile(1); // the compressor
    f.vt.advanceBy(100);
    // Drops the selection sent for the compressor, leaving the model message alone in the list
    // below.
    f.device.clearRequests();
    ASSERT_NE(f.strip().modelChooser(), nullptr);
    QTest::mouseClick(f.strip().modelChooser(), Qt::LeftButton);
    QApplication::processEvents();
    const auto open = controls::DialogLayer::instance().openContents(controls::DialogKind::Custom);
    ASSERT_EQ(open.size(), 1);
    auto *list = qobject_cast<families::qt40::Qt40NumberedListPicker *>(open[0]);
    ASSERT_NE(list, nullptr);
    const auto &models = f.controller->chain()[1].models;
    // The third row is clicked below, so there must be at least three.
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
    // The row's index is sent, counted from 0, although its text begins at 1: row 2 reads "3." and
    // sends 2.
    EXPECT_EQ(f.ccs(), (QList<std::pair<int, int>>{{67, 2}}));
    EXPECT_EQ(f.controller->selectedModel(), 2);
    EXPECT_EQ(f.strip().headerText(), f.controller->chain()[1].models[2].name);
}

TEST(DeviceHomePageQt40, wheelStepsOnTheLevelBoxSendBoundedLevels) {
    HomeFixture f;
    auto &page = f.open();
    auto *box = page.presetBar()->levelBox();
    const int before = int(f.controller->currentBankPreset()->level.value());
    // Sends the event straight to the box. A delta of 120 is one notch of a common wheel, and its
    // sign gives the direction.
    auto wheel = [box](int dy) {
        QWheelEvent e(QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &e);
    };
    wheel(120);
    wheel(120); // within 200 ms of the first: shown, not sent
    f.vt.advanceBy(300);
    wheel(-120);
    f.vt.advanceBy(100);
    // The first notch sends before + 1. The second raises the shown level to before + 2 without
    // sending, and after the pause the downward notch sends before + 1 again, hence two equal
    // messages.
    EXPECT_EQ(f.ccs(), (QList<std::pair<int, int>>{{100, before + 1}, {100, before + 1}}));
    EXPECT_EQ(int(f.controller->currentBankPreset()->level.value()), before + 1);
}

TEST(DeviceHomePageQt40, wheelStepsShowInTheLevelFieldEvenWhileItHasTheFocus) {
    HomeFixture f;
    auto &page = f.open();
    auto *box = page.presetBar()->levelBox();
    auto *field = page.presetBar()->levelField();
    f.window.activateWindow();
    field->lineEdit()->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(field->editorHasFocus());
    const int before = int(f.controller->currentBankPreset()->level.value());
    for (int i = 0; i < 8; ++i) {
        QWheelEvent e(QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &e);
        // Longer than the 200 ms within which a step is held back, so all eight steps are sent.
        f.vt.advanceBy(250);
    }
    QApplication::processEvents();
    const int after = int(f.controller->currentBankPreset()->level.value());
    // Eight steps from a high level would pass the top, so the expected value stops at 100.
    EXPECT_EQ(after, std::min(100, before + 8));
    EXPECT_EQ(field->text(), control::presetLevelText(after));
    EXPECT_EQ(f.ccs().last(), std::make_pair(100, after));
}

TEST(DeviceHomePageQt40, thePresetNumberBoxLoadsTheChosenPresetAtSceneA) {
    HomeFixture f;
    auto &page = f.open();
    // Starts from the second scene, so that ending on the first is the work of loading the preset.
    f.controller->selectScene(1, false);
    QTest::mouseClick(page.presetBar()->numberBox(), Qt::LeftButton);
    QApplication::processEvents();
    f.vt.advanceBy(50);
    const auto open = controls::DialogLayer::instance().openContents(controls::DialogKind::Custom);
    ASSERT_FALSE(open.isEmpty());
    auto *list = qobject_cast<controls::ChoiceListView *>(open.last());
    if (!list) list = open.last()->findChild<controls::ChoiceListView *>();
    ASSERT_NE(list, nullptr);
    emit list->chosen(4);
    QApplication::processEvents();
    f.vt.advanceBy(5000);
    QApplication::processEvents();
    EXPECT_EQ(f.controller->presetNumber14(), 4);
    // Preset 4 gives 4 / 3 + 1 = 2 and 4 % 3 = 1, the letter B.
    EXPECT_EQ(page.presetBar()->numberText(), QStringLiteral("02B"));
    EXPECT_TRUE(page.presetBar()->sceneButton(0)->property("current").toBool());
    EXPECT_EQ(page.presetBar()->nameField()->text(), f.device.presetName(4));
    // The device was told the preset (84, 85) and not the scene.
    bool sawPreset = false;
    for (const auto &cc : f.ccs()) {
        // The record still covers the selectScene(1, false) call at the start, so that call must
        // not have sent the scene either.
        EXPECT_NE(cc.first, 93);
        sawPreset = sawPreset || cc.first == 84;
    }
    EXPECT_TRUE(sawPreset);
}

TEST(DeviceHomePageQt40, draggingATileToAnotherPlaceSendsTheNewOrder) {
    HomeFixture f;
    auto &page = f.open();
    (void)page;
    ChainTile *from = f.strip().tileAt(1);
    ChainTile *to = f.strip().tileAt(2);
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    QWidget *holder = from->parentWidget();
    const QPoint start = holder->rect().center();
    // The holder that was pressed gets all events of the drag, so the other tile's centre is
    // converted into its coordinates by way of the screen.
    const QPoint target = holder->mapFromGlobal(to->parentWidget()->mapToGlobal(to->parentWidget()->rect().center()));
    QTest::mousePress(holder, Qt::LeftButton, {}, start);
    for (int step = 1; step <= 10; ++step) {
        // Ten even steps towards the target, the last one 4 pixels beyond its centre.
        const QPoint p = start + (target - start) * step / 10 + QPoint(step == 10 ? 4 : 0, 0);
        // The move is made by hand so that it carries the held left button, as in a real drag.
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
    int cmp = -1;
    for (int i = 0; i < 16; ++i) {
        if (f.controller->chain()[i].type == Qt40BlockType::cmp) cmp = i;
        // Controller and device are compared at each place. The mask removes the instance bits and
        // leaves the kind.
        EXPECT_EQ(int(quint8(f.device.editBuffer[0][i * 18 + 1]) & 0x1F), catalog::qt40BlockCode(f.controller->chain()[i].type)) << i;
    }
    ASSERT_GT(cmp, 1);
    EXPECT_EQ(f.strip().tileAt(cmp)->look().label, QStringLiteral("CMP1"));
}

TEST(Qt40ToolMenuSave, saveWritesTheCurrentPresetAndSaysSo) {
    HomeFixture f;
    f.open();
    runQt40ToolEntry(*f.controller, Qt40ToolEntry::save, f.hooks, f.page);
    // Gives the save up to ten seconds of virtual time, 200 steps of 50 ms, and stops at the first
    // toast.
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
    // Padded with zero bytes to the old length, because the name field has a fixed size. Only the
    // copy is renamed.
    copy->scenes[0]->name.setData(QByteArray("Saved Tone").leftJustified(copy->scenes[0]->name.data().size(), '\0'));
    const auto ok = f.run(f.controller->writePresetCopiesToSlot(f.controller->firmwareVersion, copy, true, 7), 5000);
    EXPECT_TRUE(ok && *ok);
    EXPECT_EQ(codec::bytesToText(f.device.presetScene(7, 0)->name.data()), "Saved Tone");
    // A neighbouring slot must not have taken the name.
    EXPECT_NE(codec::bytesToText(f.device.presetScene(8, 0)->name.data()), "Saved Tone");
}

TEST(Qt40ChainLayout, splittingTheChainKeepsItsWiringWithTheDividerOnTheDevice) {
    HomeFixture f;
    f.open();
    // Each layout starts from the result of the one before. The return to 0 shows that divider and
    // mixer are removed again.
    for (int layout : {1, 2, 0}) {
        // Gets the controller and the layout as parameters, which stay in the coroutine's frame
        // while it waits.
        auto change = [](control::Qt40Controller &c, int l) -> QCoro::Task<bool> {
            auto setting = c.setChainIndex(l);
            co_await setting;
            co_return true;
        };
        const auto done = f.run(change(*f.controller, layout), 10000);
        // Tells that the coroutine finished within the limit; the checks on the chain below tell
        // whether the layout was taken over.
        ASSERT_TRUE(done) << layout;
        QApplication::processEvents();
        f.page->refresh();
        auto *row = f.page->findChild<families::qt40::ChainBlockRow *>();
        ASSERT_TRUE(row);
        EXPECT_TRUE(row->hasWiring()) << "layout " << layout;
        int dividers = 0, mixers = 0;
        for (const auto &item : f.controller->chain()) {
            dividers += item.type == Qt40BlockType::div;
            mixers += item.type == Qt40BlockType::mix;
        }
        // Layout 1 has a divider alone, layout 2 a divider and a mixer, and layout 0 neither.
        EXPECT_EQ(dividers, layout == 0 ? 0 : 1) << layout;
        EXPECT_EQ(mixers, layout == 2 ? 1 : 0) << layout;
        if (layout == 1) testkit::saveScreenshot(&f.window, QStringLiteral("device_home_qt40_split_chain"));
    }
}

TEST(DeviceHomePageQt40, theTopBarsCaptureButtonOpensTheSlotDialogWithTheDevicesSlots) {
    HomeFixture f;
    // The device home page with the app's own hooks.
    QWidget *page = buildQt40DeviceHomePage(*f.controller, qt40HomeHooks(*f.controller));
    ASSERT_TRUE(page);
    // This page is built outside open(), so page in the fixture stays null. As a child of the
    // window it is still deleted by the fixture's destructor.
    page->setParent(&f.window);
    page->setGeometry(f.window.rect());
    f.window.show();
    QApplication::processEvents();
    auto *bar = page->findChild<Qt40TopBar *>();
    ASSERT_TRUE(bar);
    QTest::mouseClick(bar->captureButton(), Qt::LeftButton, {}, bar->captureButton()->rect().center());
    // Alternates Qt's events with small steps of the clock, so that the stages of opening the
    // dialog can follow one another.
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        f.vt.advanceBy(20);
    }
    auto *dialog = f.window.findChild<models::CaptureSlotDialog *>();
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog->cellCount(), models::kQt40CaptureSlots);
    EXPECT_EQ(dialog->cellText(0), "1. Capture A1");
    // Cells count from 1, so index 29 is the thirtieth; a slot without a capture shows dashes
    // after its number.
    EXPECT_EQ(dialog->cellText(29), "30. --");
    testkit::saveScreenshot(&f.window, "families_qt40_capture_slot_dialog");
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton, {}, dialog->cancelButton()->rect().center());
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        f.vt.advanceBy(20);
    }
    // Carries out deletions asked for with deleteLater(), which processEvents() alone need not do
    // here. Without it the closed dialog could still be found.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(f.window.findChild<models::CaptureSlotDialog *>());
}
