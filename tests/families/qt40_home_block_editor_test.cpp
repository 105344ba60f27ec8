/*
 * Checks the QT-40 home block editor at two levels: first the plain rule functions and small
 * widgets on their own, then the whole panel working against a virtual device. A panel test writes
 * bytes into the device's edit buffer, reads them into the controller, opens the panel on a slot,
 * makes a gesture and compares the control changes sent with the bytes the device then holds. The
 * order matters, because a byte written after the read is unknown to the controller until the next
 * read. Time is virtual, so timers run when a test advances the clock. Screen scale, dialog host,
 * locale and service registry are process-wide, and the tests set them up and put them back
 * themselves.
 */
#include "app/catalog/qt40_models.h"
#include "tests/support/qt40_state_seam.h"
#include "app/control/qt40/qt40_block_queries.h"
#include "app/control/qt40/qt40_controller.h"
#include "app/control/qt40/qt40_ir_side.h"
#include "app/controls/choice_popup.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/option_picker_popups.h"
#include "app/controls/family_controls.h"
#include "app/controls/gain_sliders.h"
#include "app/controls/rotary_knob.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/segmented_fader.h"
#include "app/families/qt_40/qt40_home_block_editor.h"
#include "app/families/qt_40/qt40_mic_lattice.h"
#include "app/families/qt_40/qt40_panel_controls.h"
#include "app/families/qt_40/qt40_slider_row.h"
#include "app/frame/helpers.h"
#include "app/home/ir_slot_panel.h"
#include "app/controls/file_dialogs.h"
#include "app/frame/paths.h"
#include "app/frame/service_registry.h"
#include "app/ir/ir_wav_record.h"
#include "app/links/audio_file_plugin_channel.h"
#include "engine/engine.h"
#include "engine/logger.h"
#include "plugins/audiofile_plugin/audiofile_plugin.h"
#include "app/frame/l10n.h"
#include "tests/control/qt40_read_fixture.h"
#include "tests/plugins/audiofile_fixtures.h"
#include "tests/families/qt40_editor_support.h"
#include "tests/support/screenshot.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::families::qt40;
using catalog::Qt40BlockType;
using control::Qt40CabByte;
using control::Qt40Cc;

namespace {

using families::qt40::test::kBlockSize;
using families::qt40::test::openChoiceList;
using families::qt40::test::openTilePicker;
using Sent = QList<std::pair<int, int>>;

// The family home page's editor over a controller that has read the virtual QT-40.
struct HomeEditorFixture : control::test::Qt40DeviceFixture {
    QWidget window;
    // Null until open() builds it. It is a child of the window, but the destructor deletes it
    // explicitly.
    BlockEditorPanelQt40Home *panel = nullptr;

    // The scaler gets its design size and window size before a widget is built, since widget sizes
    // are derived from it (the add button's width is checked against controls::wi(160), for
    // example). The sizes are fixed so that a pixel-dependent check gives the same result on each
    // run.
    HomeEditorFixture() {
        controls::ScreenScaler::instance().setDesignSize(controls::ScreenScaler::desktopDesignSize());
        controls::ScreenScaler::instance().setWindowSize(QSizeF(1400, 800));
        window.resize(1400, 640);
        window.setAutoFillBackground(true);
        QPalette pal = window.palette();
        pal.setColor(QPalette::Window, QColor(24, 24, 24));
        window.setPalette(pal);
        controls::DialogLayer::instance().setHost(&window);
    }
    ~HomeEditorFixture() {
        // The panel goes first, while the window and the controller it refers to are still alive;
        // deleting it also takes it off the window's child list, so the window does not delete it
        // again. A test that never called open() deletes null, which does nothing. Open dialogs
        // are then cleared before the layer loses its host, because the layer outlives this
        // fixture.
        delete panel;
        controls::DialogLayer::instance().clearAll();
        controls::DialogLayer::instance().setHost(nullptr);
    }
    void putBlock(int slot, Qt40BlockType kind, int model) { families::qt40::test::putBlock(device.editBuffer, slot, kind, model); }
    // Writes the same byte into every scene, so a test does not depend on which scene is active.
    // The block starts at slot * kBlockSize and the byte is counted from there. Only the device
    // changes; call read() afterwards to let the controller see it.
    void putByte(int slot, int byte, int value) {
        for (auto &scene : device.editBuffer) scene[slot * kBlockSize + byte] = char(value);
    }
    // Looks at the first scene only. The cast to quint8 keeps a stored byte above 127 from coming
    // out negative.
    int deviceByte(int slot, int byte) const { return quint8(device.editBuffer[0][slot * kBlockSize + byte]); }
    // Fails both when the read gives no result and when the result is false. A failed ASSERT
    // leaves this helper only, and the calling test carries on.
    void read() {
        const auto ok = readAll();
        ASSERT_TRUE(ok && *ok);
    }
    // Selects the slot and lets that finish before the panel is built, so the panel starts on the
    // right block. The request log is emptied last: what ccs() returns later was caused by the
    // test's own gestures, not by the selection made here.
    void open(int slot) {
        controller->commands().selectChainItem(slot);
        settle();
        panel = new BlockEditorPanelQt40Home(controller->commands(), *controller, &window);
        panel->setGeometry(window.rect().adjusted(20, 20, -20, -20));
        window.show();
        settle();
        device.clearRequests();
    }
    // Three rounds instead of one long step, because a timer that fires in one round can post
    // events or start another timer for the next. With the default this is 900 ms of virtual time,
    // a figure that matters to the tests of taps close together and of flags that expire.
    void settle(int ms = 300) {
        for (int i = 0; i < 3; ++i) {
            vt.advanceBy(ms);
            QApplication::processEvents();
        }
    }
    // Keeps the order of sending, and tests rely on it: the block selection has to come before the
    // parameter it applies to.
    Sent ccs() const {
        Sent out;
        for (const auto &r : device.controlChanges()) out << std::make_pair(r.controller, r.value);
        return out;
    }
};

// A coroutine that is complete as soon as it runs, for actions that must return a task but have
// nothing to wait for.
QCoro::Task<void> finished() { co_return; }

} // namespace

// ---------------------------------------------------------------- rules

TEST(HomeBlockEditorRules, layoutNumbers) {
    const HomePanelLayout l = homePanelLayout(2000, 900, 10, QStringLiteral("PLATE"));
    // Nine to a row, rounded up: 10 parameters need 2 rows, while 9 further down fill exactly one
    // and 0 give none.
    EXPECT_EQ(l.perRow, 9);
    EXPECT_EQ(l.rows, 2);
    EXPECT_EQ(l.columns, 3);
    // (2000 - 100 x 2 - 30 x 4) / 3 - 1, and h = min(100, (900 - w x 3) / 3).
    EXPECT_DOUBLE_EQ(l.itemWidth, 1680.0 / 3 - 1);
    // With these numbers the width is 559, and three times that is 1677, more than the 900
    // available. The second term is therefore the smaller one, (900 - 1677) / 3 = -259, and the
    // formula is compared without a floor.
    EXPECT_DOUBLE_EQ(l.itemHeight, std::min(100.0, (900 - l.itemWidth * 3) / 3));
    // The name is compared with its case: "HALL" gives four columns, "Hall" falls back to three.
    EXPECT_EQ(homePanelLayout(2000, 900, 4, QStringLiteral("HALL")).columns, 4);
    EXPECT_EQ(homePanelLayout(2000, 900, 4, QStringLiteral("Hall")).columns, 3);
    EXPECT_EQ(homePanelLayout(2000, 900, 0, QString()).rows, 0);
    EXPECT_EQ(homePanelLayout(2000, 900, 9, QString()).rows, 1);
}

TEST(HomeBlockEditorRules, sliderRowSetupAndTexts) {
    PanelSliderRowConfig plain;
    plain.value = 0.426;
    // Outside list mode the row runs from 0 to 1 with no step, no divisions and no list text.
    EXPECT_EQ(panelSliderRowSetup(plain), (PanelSliderRowSetup{0, 1, 0.426, std::nullopt, std::nullopt, std::nullopt}));
    // An amp value is a fraction shown as a rounded percentage, so 0.426 becomes 42.6 and then 43.
    // A cabinet value is already on the whole-number scale and is cut, not rounded: 42.9 shows 42.
    EXPECT_EQ(panelSliderValueText(Qt40BlockType::amp, 0.426), QStringLiteral("43"));
    EXPECT_EQ(panelSliderValueText(Qt40BlockType::cab, 42.9), QStringLiteral("42"));

    struct Case {
        int entries, index;
        double max, value;
        std::optional<QString> text;
    };
    // In list mode each entry takes a tenth of the scale. The maximum is entries / 10 and the
    // handle stands at (index + 1) / 10, held to that maximum: index 2 of 5 stands at 0.3, and
    // index 5 of 5 would be 0.6 but stops at 0.5.
    const Case cases[] = {
        {1, 0, 0.1, 0.1, QStringLiteral("e0")},  // one entry: 0 .. 0.1, its only position shows it
        {5, 2, 0.5, 0.3, QStringLiteral("e2")},
        {5, 5, 0.5, 0.5, std::nullopt},          // past the list: the percentage
    };
    for (const auto &c : cases) {
        PanelSliderRowConfig listed;
        listed.listMode = true;
        for (int k = 0; k < c.entries; ++k) listed.values << QStringLiteral("e%1").arg(k);
        listed.listIndex = c.index;
        const auto s = panelSliderRowSetup(listed);
        EXPECT_DOUBLE_EQ(s.max, c.max) << c.entries;
        EXPECT_DOUBLE_EQ(s.value, c.value) << c.entries;
        EXPECT_EQ(s.step, std::optional<double>(0.1));
        EXPECT_EQ(s.divisions, std::optional<int>(20));
        EXPECT_EQ(s.listText, c.text);
    }
    // The report undoes the one-tenth shift of the handle and stays between 0 and the maximum: 0.3
    // reports 0.2, 0.05 would fall below zero and reports 0, and 0.9 would be 0.8 and reports 0.5.
    EXPECT_DOUBLE_EQ(panelSliderListReport(0.3, 0.5), 0.2);
    EXPECT_DOUBLE_EQ(panelSliderListReport(0.05, 0.5), 0.0);
    EXPECT_DOUBLE_EQ(panelSliderListReport(0.9, 0.5), 0.5);
}

TEST(HomeBlockEditorRules, aListSliderRowShowsTheEntryUnderTheHandleAndReportsItsPosition) {
    QWidget host;
    QList<double> listed, plain;
    PanelSliderRowConfig c;
    c.label = QStringLiteral("MODE");
    c.listMode = true;
    c.values = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    c.listIndex = 0;
    // The two callbacks fill separate lists, so the test can show that a row in list mode reports
    // through onListChanged and leaves onChanged alone.
    c.onListChanged = [&](double v) { listed << v; };
    c.onChanged = [&](double v) { plain << v; };
    auto *row = new PanelSliderRow(c, &host);
    EXPECT_EQ(row->valueText(), QStringLiteral("A"));
    row->dragTo(0.26); // snaps to the third entry's step
    ASSERT_FALSE(listed.isEmpty());
    // The third entry stands at 0.3 and is reported one tenth lower, as 0.2, which is its index 2
    // in tenths. The comparison allows a tiny difference because tenths are not exact in binary.
    EXPECT_NEAR(listed.last(), 0.2, 1e-9);
    EXPECT_TRUE(plain.isEmpty());
    EXPECT_EQ(row->valueText(), QStringLiteral("C"));

    PanelSliderRowConfig cut;
    cut.label = QStringLiteral("LEVEL");
    cut.value = 0.5;
    cut.onChanged = [&](double v) { plain << v; };
    auto *percent = new PanelSliderRow(cut, &host);
    EXPECT_EQ(percent->valueText(), QStringLiteral("50"));
    // The text is rounded but the report is not: 0.336 is passed on as it is while the label reads
    // 34. The row also updates its own text, without being given a new configuration.
    percent->dragTo(0.336);
    EXPECT_NEAR(plain.last(), 0.336, 1e-9);
    EXPECT_EQ(percent->valueText(), QStringLiteral("34"));
}

TEST(HomeBlockEditorRules, switchesWithTheInvertFlag) {
    // The flag flips the value on the way in and again on the way out, so a stored true with the
    // flag set is shown as off, and showing it as on reports false.
    EXPECT_TRUE(panelSwitchShown(true, false));
    EXPECT_FALSE(panelSwitchShown(true, true));
    EXPECT_FALSE(panelSwitchReported(true, true));
    EXPECT_TRUE(panelSwitchReported(true, false));

    QWidget host;
    QList<bool> reported;
    PanelLabelledSwitchConfig c;
    c.value = true;
    c.invert = true;
    c.title = QStringLiteral("BOOST");
    c.caption = QStringLiteral("OFF");
    c.onChanged = [&](bool v) { reported << v; };
    auto *sw = new PanelLabelledSwitch(c, &host);
    EXPECT_FALSE(sw->shownOn());
    EXPECT_EQ(sw->titleText(), QStringLiteral("BOOST"));
    EXPECT_EQ(sw->captionText(), QStringLiteral("OFF"));
    sw->toggle()->tap(); // turned on
    // The stored value was true and shown as off. The tap shows it as on, and the flag turns that
    // into false for the owner.
    EXPECT_EQ(reported, QList<bool>{false});
    auto *plain = new PanelPlainSwitch(false, false, [&](bool v) { reported << v; }, 70, &host);
    EXPECT_TRUE(plain->titleText().isEmpty());
    plain->toggle()->tap();
    // Without the flag the tap goes through unchanged: false becomes true, added after the first
    // switch's report.
    EXPECT_EQ(reported, (QList<bool>{false, true}));
}

TEST(HomeBlockEditorRules, eqPagesArrowsAndShownValues) {
    // Four bands to a page, rounded up: five bands make two pages holding 4 and 1, and a page past
    // the end holds none.
    EXPECT_EQ(eqPageCount(5), 2);
    EXPECT_EQ(eqBandsOnPage(5, 0), 4);
    EXPECT_EQ(eqBandsOnPage(5, 1), 1);
    EXPECT_EQ(eqBandsOnPage(5, 2), 0);
    // An arrow is enabled only when there is a page on its side, so a single page turns off both.
    EXPECT_FALSE(eqLeftArrowEnabled(1, 0));
    EXPECT_FALSE(eqRightArrowEnabled(1, 0));
    EXPECT_TRUE(eqRightArrowEnabled(2, 0));
    EXPECT_FALSE(eqLeftArrowEnabled(2, 0));
    EXPECT_TRUE(eqLeftArrowEnabled(2, 1));
    EXPECT_FALSE(eqRightArrowEnabled(2, 1));
    // Bytes run against the shown scale: 0 is the upper bound and 100 the lower, here 15 and -15.
    // Without a range the middle byte 50 shows 0.
    const catalog::ZYVORange symmetric{-15, 15, 100};
    EXPECT_DOUBLE_EQ(eqBandShownValue(0, symmetric), 15);
    EXPECT_DOUBLE_EQ(eqBandShownValue(100, symmetric), -15);
    EXPECT_DOUBLE_EQ(eqBandShownValue(50, std::nullopt), 0);
    // Both bounds at least 0: max + b (min - max) / 100.
    EXPECT_DOUBLE_EQ(eqBandShownValue(25, catalog::ZYVORange{0, 100, 100}), 75);
    // A range not centred on 0 stays inside itself.
    EXPECT_DOUBLE_EQ(eqBandShownValue(0, catalog::ZYVORange{-10, 20, 100}), 20);
    EXPECT_DOUBLE_EQ(eqBandShownValue(100, catalog::ZYVORange{-10, 20, 100}), -10);
}

TEST(HomeBlockEditorRules, irSideOffersByModelIndex) {
    struct Case {
        int model, length;
        const char *name;
        IrSideOffer offer;
    };
    // The model index is brought into the list before the offers are decided: 90 in a list of 62
    // becomes 61 and gets the offers of a user IR, and an empty list gives -1 with nothing
    // offered. The name counts as well, as the two rows for index 20 differ only in it.
    const Case cases[] = {
        {20, 60, "4x12 GREEN", {20, true, true, false, false}},
        {30, 60, "RESPONSE", {30, false, false, false, false}},
        {40, 60, "SV410", {40, true, false, false, false}},
        {49, 60, "J15", {49, true, true, true, false}},
        {55, 60, "x", {55, false, false, false, false}},
        {20, 60, "--------", {20, true, false, false, false}}, // an empty slot hides the picker only
        {65, 70, "MY IR", {65, false, false, false, true}},
        {90, 62, "MY IR", {61, false, false, false, true}},  // beyond the list: its last place
        {10, 0, "", {-1, false, false, false, false}},       // no list
    };
    for (const auto &c : cases) EXPECT_EQ(irSideOffer(c.model, c.length, QString::fromLatin1(c.name)), c.offer) << c.model;
    // Positions count down the columns, four to a column, while cells count along the rows, five
    // to a row. Position 13 is column 3, row 1 (13 = 3 x 4 + 1), which is cell 1 x 5 + 3 = 8. On
    // the single-row lattice the row is dropped, so position 5 gives column 5 / 4 = 1.
    EXPECT_EQ(irSideLatticeCell(13, 20), 8);  // second row, fourth column
    EXPECT_EQ(irSideLatticeCell(5, 40), 1);   // one row: the second cell
}

TEST(HomeBlockEditorRules, latticeShapesAndPositions) {
    const MicLatticeShape guitar = micLatticeShape(20);
    const MicLatticeShape bass = micLatticeShape(36);
    // The shape is columns, then rows, then the single-row flag. Both kinds have five columns; the
    // guitar one has four rows with labels and the bass one has a single row without labels.
    EXPECT_EQ(guitar, (MicLatticeShape{5, 4, false}));
    EXPECT_EQ(bass, (MicLatticeShape{5, 1, true}));
    EXPECT_EQ(micLatticeShape(50), (MicLatticeShape{5, 1, true}));
    EXPECT_EQ(micLatticeRowLabels(guitar).first(), QStringLiteral("CONE EDGE:"));
    EXPECT_TRUE(micLatticeRowLabels(bass).isEmpty());
    EXPECT_EQ(micLatticeColumnLabel(3), QStringLiteral("6\""));
    // Second row, third column.
    EXPECT_EQ(micLatticePositionOfCell(7, guitar), 9);
    // The reverse of the step above, where cell 7 is row 1, column 2 and so position 2 x 4 + 1 =
    // 9.
    EXPECT_EQ(micLatticeCellOfPosition(13, guitar), 8);
    EXPECT_EQ(micLatticeCellOfPosition(5, bass), 1);
    // With one row a cell is a column, and its position is the first of that column's four: 0, 4,
    // 8, 12, 16.
    for (int cell = 0; cell < 5; ++cell) EXPECT_EQ(micLatticePositionOfCell(cell, bass), 4 * cell);
}

// ---------------------------------------------------------------- the panel on the virtual QT-40

TEST(BlockEditorPanelQt40Home, anEmptySlotShowsOnlyTheBigAddButton) {
    HomeEditorFixture f;
    f.read();
    const auto &chain = f.controller->chain();
    int empty = -1;
    for (int i = 0; i < chain.size(); ++i)
        if (chain[i].type == Qt40BlockType::bp) empty = i;
    // The buffer need not contain an empty slot. If the search finds none, slot 12 is emptied on
    // the device and read again, because the controller still has the old chain.
    if (empty < 0) {
        f.putBlock(12, Qt40BlockType::bp, 0);
        f.read();
        empty = 12;
    }
    f.open(empty);
    EXPECT_EQ(f.panel->content(), PanelContent::addButton);
    auto *add = f.panel->findChild<PanelAddButton *>();
    ASSERT_NE(add, nullptr);
    // The width follows the screen scale but never drops below 24 pixels.
    EXPECT_EQ(add->width(), std::max(24, controls::wi(160)));
    EXPECT_TRUE(f.panel->findChildren<controls::RotaryKnob *>().isEmpty());
}

TEST(BlockEditorPanelQt40Home, knobsInRowsOfNineAndTheOldAmpsPowerSection) {
    HomeEditorFixture f;
    f.putBlock(3, Qt40BlockType::amp, 5);
    // Parameter bytes begin at byte 3 of a block, so 3 + 8 is parameter 8, the tube choice. It has
    // to be written before the read that follows.
    f.putByte(3, 3 + 8, 4); // SOLID STATE
    f.read();
    f.open(3);
    EXPECT_EQ(f.panel->content(), PanelContent::knobRows);
    const auto model = catalog::qt40ModelsForBlockType(Qt40BlockType::amp).value(5);
    auto rows = f.panel->findChildren<QWidget *>(QStringLiteral("knobRow"));
    // Rounds the row count up: 9 parameters give (9 + 8) / 9 = 1 row, 10 give 2.
    EXPECT_EQ(rows.size(), (model.params.size() + 8) / 9);
    auto *section = f.panel->powerAmpSection();
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->tubeSelector()->shownText(), QStringLiteral("SOLID STATE"));
    // With SOLID STATE the only slider is LEVEL, on parameter 9.
    auto sliders = section->sliders();
    ASSERT_EQ(sliders.size(), 1);
    EXPECT_EQ(sliders[0]->labelText(), QStringLiteral("LEVEL"));
    EXPECT_EQ(sliders[0]->property("paramIndex").toInt(), 9);
    sliders[0]->dragTo(0.336);
    f.settle();
    // The slider's 0.336 is sent as the whole percentage 34. The log shows that the message went
    // out, and the device byte checked next shows that it arrived at the right parameter.
    EXPECT_TRUE(f.ccs().contains(std::make_pair(Qt40Cc::blockParam(9), 34)));
    EXPECT_EQ(f.deviceByte(3, 3 + 9), 34);
    testkit::saveScreenshot(&f.window, QStringLiteral("qt40_home_editor_amp_power"));

    // Choosing a tube sends its parameter. The picker closes a moment after the tap, by when the slider's
    // selection may count as old: then the controller names the block again first, and nothing else goes out.
    f.device.clearRequests();
    section->tubeSelector()->openList();
    auto *list = qobject_cast<controls::OptionListPicker *>(openTilePicker());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->currentText(), QStringLiteral("SOLID STATE"));
    list->tap(0);
    f.settle();
    const Sent sent = f.ccs();
    ASSERT_FALSE(sent.isEmpty());
    // The tube goes out on parameter 8, with the list index as its value: the first entry is 0.
    EXPECT_EQ(sent.last(), std::make_pair(Qt40Cc::blockParam(8), 0));
    // Whatever comes before the last message has to be a selection of slot 3, and with the limit
    // of two messages below there can be at most one.
    for (int i = 0; i + 1 < sent.size(); ++i) EXPECT_EQ(sent[i], std::make_pair(int(Qt40Cc::selectBlockSlot), 3));
    EXPECT_LE(sent.size(), 2);
    // Asked for again instead of using the earlier pointer, since a new tube changes which sliders
    // the section has: LEVEL alone before, CUT and LEVEL now.
    section = f.panel->powerAmpSection();
    ASSERT_NE(section, nullptr);
    QStringList names;
    for (auto *s : section->sliders()) names << s->labelText();
    EXPECT_EQ(names, (QStringList{QStringLiteral("CUT"), QStringLiteral("LEVEL")}));
}

TEST(BlockEditorPanelQt40Home, aTubeValueAboveFourShowsTheSelectorWithoutSliders) {
    HomeEditorFixture f;
    f.putBlock(3, Qt40BlockType::amp, 5);
    // Parameter 8 again, with a value past the last known choice, 4. The selector stays usable so
    // that a valid tube can be chosen, but shows "--".
    f.putByte(3, 3 + 8, 7);
    f.read();
    f.open(3);
    auto *section = f.panel->powerAmpSection();
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->tubeSelector()->shownText(), QStringLiteral("--"));
    EXPECT_TRUE(section->sliders().isEmpty());
}

TEST(BlockEditorPanelQt40Home, newerAmpsAndOtherBlocksHaveNoPowerSection) {
    HomeEditorFixture f;
    f.putBlock(3, Qt40BlockType::amp, 30);
    f.putBlock(6, Qt40BlockType::mod, 1);
    f.read();
    f.open(3);
    EXPECT_EQ(f.panel->content(), PanelContent::knobRows);
    EXPECT_EQ(f.panel->powerAmpSection(), nullptr);
    auto *knob = f.panel->findChild<controls::RotaryKnob *>(QStringLiteral("paramKnob"));
    ASSERT_NE(knob, nullptr);
    // The parameter number is kept on the cell around the knob, so the test follows whichever knob
    // it finds first.
    const int n = knob->parentWidget()->property("paramIndex").toInt();
    const int before = f.deviceByte(3, 3 + n);
    knob->dragStart();
    // Drags away from the nearer end of the range: down from above 50, otherwise up. A fixed
    // direction could start at a limit, where the value cannot move and the check for a change
    // would fail.
    knob->dragUpdate(0, before > 50 ? 40 : -40);
    knob->dragEnd();
    f.settle();
    const int now = f.deviceByte(3, 3 + n);
    EXPECT_NE(now, before);
    // The expected value is read back from the device, so the test does not depend on how many
    // pixels the knob needs for one step.
    EXPECT_TRUE(f.ccs().contains(std::make_pair(Qt40Cc::blockParam(n), now)));
    testkit::saveScreenshot(&f.window, QStringLiteral("qt40_home_editor_amp"));
}

TEST(BlockEditorPanelQt40Home, delayRowsCarryTheTapButtonAndTheSendReturnIsTheFirstSetsPanel) {
    HomeEditorFixture f;
    // Both blocks are written before the single read, because the test later moves from one to the
    // other without reading again.
    f.putBlock(7, Qt40BlockType::dly, 3);
    f.putBlock(9, Qt40BlockType::sr, 0);
    f.read();
    f.open(7);
    EXPECT_EQ(f.panel->content(), PanelContent::knobRows);
    auto rows = f.panel->findChildren<QWidget *>(QStringLiteral("knobRow"));
    ASSERT_FALSE(rows.isEmpty());
    for (auto *row : rows) EXPECT_NE(row->findChild<PanelTapButton *>(), nullptr);
    testkit::saveScreenshot(&f.window, QStringLiteral("qt40_home_editor_delay"));
    // The selection changes while the panel is open. The panel has to follow the controller and
    // replace its content, without being built anew by the test.
    f.controller->commands().selectChainItem(9);
    f.settle();
    EXPECT_EQ(f.panel->content(), PanelContent::sendReturn);
    EXPECT_NE(f.panel->findChild<QWidget *>(QStringLiteral("sendReturnMode")), nullptr);
}

TEST(BlockEditorPanelQt40Home, eqBandsFourAPageWithArrowsAndInvertedBytes) {
    HomeEditorFixture f;
    f.putBlock(5, Qt40BlockType::eq, 0); // seven parameters
    f.putByte(5, 3, 0);
    f.read();
    f.open(5);
    ASSERT_EQ(f.panel->content(), PanelContent::pagedEq);
    auto *eq = f.panel->pagedEq();
    ASSERT_NE(eq, nullptr);
    // Seven parameters at four to a page make two pages, with 4 and 3 cells.
    EXPECT_EQ(eq->pageCount(), 2);
    EXPECT_EQ(eq->page(0)->findChildren<QWidget *>(QStringLiteral("verticalSliderCell")).size(), 4);
    EXPECT_EQ(eq->page(1)->findChildren<QWidget *>(QStringLiteral("verticalSliderCell")).size(), 3);
    EXPECT_FALSE(eq->leftArrow()->isOn());
    EXPECT_TRUE(eq->rightArrow()->isOn());
    // Byte 0 is the top of the range.
    auto *first = eq->page(0)->findChildren<QWidget *>(QStringLiteral("verticalSliderCell")).value(0);
    ASSERT_NE(first, nullptr);
    // The first band's byte was set to 0 before the read, so its label shows the upper bound.
    EXPECT_EQ(first->findChild<QLabel *>(QStringLiteral("sliderValueText"))->text(), QStringLiteral("15dB"));
    testkit::saveScreenshot(&f.window, QStringLiteral("qt40_home_editor_eq"));

    // A drag to the top selects the block and writes byte 0; to the bottom, byte 100.
    auto *cell = eq->page(0)->findChildren<QWidget *>(QStringLiteral("verticalSliderCell")).value(1);
    const int n = cell->property("paramIndex").toInt();
    auto *fader = cell->findChild<controls::VerticalFader *>();
    // A position far below the track, so the fader stops at its lower end whatever its height in
    // pixels. The press at -1000 further down does the same for the upper end.
    fader->pressAt(100000);
    // Virtual time passes while the fader is held, so timers started by the press run before the
    // gesture ends.
    f.vt.advanceBy(300);
    fader->gestureEnd();
    f.settle();
    auto sent = f.ccs();
    ASSERT_FALSE(sent.isEmpty());
    // The block is selected before its parameter is sent. Messages in between are allowed, as only
    // the first and the last are fixed.
    EXPECT_EQ(sent.first(), std::make_pair(Qt40Cc::selectBlockSlot, 5));
    EXPECT_EQ(sent.last(), std::make_pair(Qt40Cc::blockParam(n), 100));
    EXPECT_EQ(f.deviceByte(5, 3 + n), 100);
    f.device.clearRequests();
    fader->pressAt(-1000);
    f.vt.advanceBy(300);
    fader->gestureEnd();
    f.settle();
    EXPECT_EQ(f.ccs().last(), std::make_pair(Qt40Cc::blockParam(n), 0));

    // Fetched again after the writes, so the paging checks use the view the panel has now.
    eq = f.panel->pagedEq();
    eq->step(1);
    EXPECT_EQ(eq->currentPage(), 1);
    EXPECT_TRUE(eq->leftArrow()->isOn());
    EXPECT_FALSE(eq->rightArrow()->isOn());
    eq->step(1); // already the last page
    EXPECT_EQ(eq->currentPage(), 1);
    f.settle(); // the slide's steps
    testkit::saveScreenshot(&f.window, QStringLiteral("qt40_home_editor_eq_page2"));
}

// ---------------------------------------------------------------- the cabinet

struct CabFixture : HomeEditorFixture {
    // The slot of the cabinet block, or -1 until openCab() has found it.
    int cab = -1;
    // Reads twice: once to learn which slot holds the cabinet, and again after the bytes are
    // written so that the controller knows them. The side is stored before open(), so the panel is
    // built on that side from the start. If the chain has no cabinet the ASSERT ends this helper
    // before a panel exists.
    void openCab(int firstModel, int secondModel, bool stereo, int side = 0) {
        read();
        cab = controller->findCabBlockIndex().value_or(-1);
        ASSERT_GE(cab, 0);
        putByte(cab, Qt40CabByte::stereo, stereo ? 1 : 0);
        putByte(cab, Qt40CabByte::leftSlot, firstModel);
        putByte(cab, Qt40CabByte::rightSlot, secondModel);
        read();
        controller->commands().setStoredIrSide(side);
        open(cab);
    }
};

TEST(BlockEditorPanelQt40Home, theGuitarCabinetLatticeWritesThePositionByteAndItsControlChange) {
    CabFixture f;
    // Model 20 on the first side is a guitar cabinet and 40 on the second a bass one, so the two
    // sides can be told apart by the shape of their lattice.
    f.openCab(20, 40, true);
    ASSERT_EQ(f.panel->content(), PanelContent::irSide);
    auto *side = f.panel->irSidePanel();
    ASSERT_NE(side, nullptr);
    EXPECT_FALSE(side->secondSide());
    ASSERT_NE(side->lattice(), nullptr);
    EXPECT_EQ(side->lattice()->shape().rows, 4);
    ASSERT_NE(side->picker(), nullptr);
    EXPECT_EQ(side->picker()->options().size(), 8);
    EXPECT_TRUE(side->transferButtons().isEmpty());
    testkit::saveScreenshot(&f.window, QStringLiteral("qt40_home_editor_cab_first"));

    side->lattice()->tapCell(7); // second row, third column
    f.settle();
    // Cell 7 is row 1, column 2, sent as position 2 x 4 + 1 = 9. The whole list is compared, so a
    // second write or a stray message fails the test too.
    EXPECT_EQ(f.ccs(), (Sent{{Qt40Cc::selectBlockSlot, f.cab}, {70, 9}}));
    EXPECT_EQ(f.deviceByte(f.cab, Qt40CabByte::leftPosition), 9);
    // The position byte is turned back into a cell for display, and 9 has to lead to the cell that
    // was tapped.
    EXPECT_EQ(f.panel->irSidePanel()->lattice()->selectedCell(), 7);

    // A click three quarters along LEVEL writes that whole percentage on the byte's control change.
    f.device.clearRequests();
    auto *level = f.panel->irSidePanel()->slider(0);
    ASSERT_NE(level, nullptr);
    QWidget *track = level->slider();
    const QPoint at(int(track->width() * 0.75), track->height() / 2);
    QTest::mousePress(track, Qt::LeftButton, {}, at);
    QTest::mouseRelease(track, Qt::LeftButton, {}, at);
    f.settle();
    const int written = f.deviceByte(f.cab, Qt40CabByte::leftLevel);
    // The click is placed by pixels, so a few percent of difference are allowed here. The checks
    // after it use the value actually written, and there the control change and the label must
    // agree exactly.
    EXPECT_NEAR(written, 75, 3);
    ASSERT_FALSE(f.ccs().isEmpty());
    EXPECT_EQ(f.ccs().last(), std::make_pair(71, written));
    EXPECT_EQ(f.panel->irSidePanel()->valueLabel(0)->text(), home::irLevelText(written));
}

TEST(BlockEditorPanelQt40Home, theSecondSideWritesBytesTenToSixteen) {
    CabFixture f;
    f.openCab(20, 40, true, 1);
    auto *side = f.panel->irSidePanel();
    ASSERT_NE(side, nullptr);
    EXPECT_TRUE(side->secondSide());
    ASSERT_NE(side->lattice(), nullptr);
    EXPECT_EQ(side->lattice()->shape().rows, 1); // a bass cabinet
    EXPECT_EQ(side->picker(), nullptr);
    testkit::saveScreenshot(&f.window, QStringLiteral("qt40_home_editor_cab_second"));
    side->lattice()->tapCell(2);
    f.settle();
    // A single-row cell is sent as four times its column, so cell 2 becomes 8. The first side's
    // position uses control change 70 and this one 77, seven further on.
    EXPECT_EQ(f.ccs(), (Sent{{Qt40Cc::selectBlockSlot, f.cab}, {77, 8}}));
    EXPECT_EQ(f.deviceByte(f.cab, Qt40CabByte::rightPosition), 8);
}

TEST(BlockEditorPanelQt40Home, switchingTheBlockToMonoBringsBackTheFirstSide) {
    CabFixture f;
    f.openCab(20, 49, true, 1);
    ASSERT_TRUE(f.panel->irSidePanel()->secondSide());
    // Index 49 on the second side is an instrument body, so its picker offers pickups in place of
    // microphones.
    EXPECT_EQ(f.panel->irSidePanel()->picker()->objectName(), QStringLiteral("pickupPicker"));
    auto *stereo = f.panel->irSidePanel()->findChild<PanelLabelledSwitch *>(QStringLiteral("irStereoSwitch"));
    ASSERT_NE(stereo, nullptr);
    EXPECT_TRUE(stereo->shownOn());
    stereo->toggle()->tap();
    f.settle();
    // For the cabinet block the block model control change carries the stereo flag, and 0 is mono.
    EXPECT_TRUE(f.ccs().contains(std::make_pair(Qt40Cc::blockModel, 0)));
    EXPECT_EQ(f.deviceByte(f.cab, Qt40CabByte::stereo), 0);
    EXPECT_EQ(control::cabBlockStoredValue(*f.controller), 0);
    // The stored side was 1 when the panel opened. In mono there is no second side to show, so the
    // stored choice itself goes back to 0, not just the view.
    EXPECT_EQ(f.controller->storedIrSide(), 0);
    auto *side = f.panel->irSidePanel();
    ASSERT_NE(side, nullptr);
    EXPECT_FALSE(side->secondSide());
    // The button for the second side stays in place but cannot be pressed while the block is mono.
    EXPECT_FALSE(side->findChild<QPushButton *>(QStringLiteral("irSideSecond"))->isEnabled());
}

TEST(BlockEditorPanelQt40Home, withoutACabinetBlockTheStoredSideStays) {
    CabFixture f;
    f.read();
    const int cab = f.controller->findCabBlockIndex().value_or(-1);
    ASSERT_GE(cab, 0);
    // Replaces the only cabinet found with another kind of block. The assertion after the read
    // makes sure that none is left, without which the test would prove nothing.
    f.putBlock(cab, Qt40BlockType::mod, 1);
    f.read();
    ASSERT_FALSE(f.controller->findCabBlockIndex());
    f.controller->commands().setStoredIrSide(1);
    // The reset to the first side belongs to a mono cabinet. With no cabinet in the chain a stored
    // 1 has to survive being asked for.
    EXPECT_EQ(control::cabBlockStoredValue(*f.controller), 1);
    EXPECT_EQ(f.controller->storedIrSide(), 1);
}

TEST(BlockEditorPanelQt40Home, aPickupBodyOffersThePickupsAndWritesTheChoice) {
    CabFixture f;
    f.openCab(49, 0, true);
    auto *side = f.panel->irSidePanel();
    ASSERT_NE(side->picker(), nullptr);
    EXPECT_EQ(side->picker()->options(), (QStringList{QStringLiteral("EG MAG"), QStringLiteral("AG MAG"), QStringLiteral("PIEZO")}));
    side->picker()->openList();
    auto *list = qobject_cast<controls::OptionListPicker *>(openTilePicker());
    ASSERT_NE(list, nullptr);
    list->tap(2);
    f.settle();
    // The pickup is sent as its place in the list, PIEZO being 2, and it shares the byte that
    // holds the microphone for other cabinets.
    EXPECT_EQ(f.ccs(), (Sent{{Qt40Cc::selectBlockSlot, f.cab}, {69, 2}}));
    EXPECT_EQ(f.deviceByte(f.cab, Qt40CabByte::leftMic), 2);
}

TEST(BlockEditorPanelQt40Home, aUserIrSideShowsTheTransferButtonsWhoseTapsAreGuarded) {
    CabFixture f;
    f.read();
    // The test needs a user IR slot to open, so it is skipped, not failed, when the device lists
    // none.
    if (f.controller->userIrEntriesQt40().isEmpty()) GTEST_SKIP() << "the virtual device reports no user IR slots";
    f.openCab(60, 0, true);
    auto *side = f.panel->irSidePanel();
    ASSERT_NE(side, nullptr);
    EXPECT_TRUE(side->offer().transferButtons);
    EXPECT_EQ(side->lattice(), nullptr);
    EXPECT_EQ(side->picker(), nullptr);
    const auto buttons = side->transferButtons();
    ASSERT_EQ(buttons.size(), 3);
    // Finds a button by its kind, not by its place in the row; null if the panel has none of that
    // kind, which is asserted before use.
    auto button = [&buttons](Qt40IrTransferButton::Kind kind) -> Qt40IrTransferButton * {
        for (auto *b : buttons)
            if (b->kind() == kind) return b;
        return nullptr;
    };
    QList<bool> imports;
    QList<std::pair<bool, int>> exports;
    // Recording actions take the place of the real ones, so the taps can be counted without a file
    // dialog or a transfer.
    f.controller->commands().importIrAction = [&imports](bool first) {
        imports << first;
        return finished();
    };
    f.controller->commands().exportIrAction = [&exports](bool first, int mic) {
        exports << std::make_pair(first, mic);
        return finished();
    };
    Qt40IrTransferButton *import = button(Qt40IrTransferButton::Kind::importIr);
    Qt40IrTransferButton *exportButton = button(Qt40IrTransferButton::Kind::exportIr);
    ASSERT_TRUE(import && exportButton && button(Qt40IrTransferButton::Kind::deleteIr));
    EXPECT_TRUE(import->label().endsWith(QStringLiteral(" IR")));
    testkit::saveScreenshot(&f.window, QStringLiteral("qt40_home_editor_cab_user_ir"));
    import->tap();
    f.vt.advanceBy(100);
    QApplication::processEvents();
    import->tap(); // within 300 ms: the same tap
    f.settle();
    // Two taps 100 ms apart count as one import. The value true means the first side. After
    // settle() has moved the clock on by 900 ms the next tap is accepted again.
    EXPECT_EQ(imports, QList<bool>{true});
    import->tap();
    f.settle();
    EXPECT_EQ(imports, (QList<bool>{true, true}));
    exportButton->tap();
    f.settle();
    // The export is given the side and also the microphone byte as the device holds it.
    EXPECT_EQ(exports, (QList<std::pair<bool, int>>{{true, f.deviceByte(f.cab, Qt40CabByte::leftMic)}}));
}

TEST(BlockEditorPanelQt40Home, theSlotTileChoosesTheSidesIr) {
    CabFixture f;
    f.openCab(20, 40, true);
    auto *tile = f.panel->irSidePanel()->slotTile();
    ASSERT_NE(tile, nullptr);
    tile->openList();
    f.settle();
    // Every factory cabinet and user IR in columns; the first user IR marked where the factory ones end.
    auto *grid = qobject_cast<controls::OptionColumnGrid *>(openTilePicker());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->optionCount(), tile->options().size());
    // The grid opens on the side's present choice, the 20 given to openCab().
    EXPECT_EQ(grid->currentIndex(), 20);
    EXPECT_TRUE(grid->item(20)->property("current").toBool());
    if (!f.controller->userIrEntriesQt40().isEmpty()) {
        EXPECT_EQ(grid->markedIndex(), std::optional<int>(control::kQt40FirstUserIrSlot));
    }
    // The columns grow by one row once there are 91 options or more.
    EXPECT_EQ(grid->geometry().rowsPerColumn, grid->optionCount() >= 91 ? 15 : 14);
    testkit::saveScreenshot(&f.window, QStringLiteral("qt40_home_editor_ir_slot_columns"));
    QWidget *cell = grid->item(30);
    ASSERT_NE(cell, nullptr);
    QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
    f.settle();
    EXPECT_EQ(controls::openOptionPicker(), nullptr);
    // Choosing closes the picker and sends the list index itself on the first side's slot control
    // change, 68.
    EXPECT_TRUE(f.ccs().contains(std::make_pair(68, 30)));
    auto *side = f.panel->irSidePanel();
    EXPECT_EQ(side->lattice(), nullptr); // a response without microphones
    EXPECT_EQ(side->picker(), nullptr);
}

namespace {
// The file picker of the app answers with one file.
class OneFilePicker : public controls::FileDialogs {
public:
    explicit OneFilePicker(QString path) : m_path(std::move(path)) {}
    // Ignores its arguments and gives the same path each time, as if the user had chosen that
    // file.
    std::optional<QString> pickFile(const QString &, const QStringList &, const QString &) override { return m_path; }
    // Gives no path, so nothing can be saved through this picker.
    std::optional<QString> saveFile(const QString &) override { return std::nullopt; }

private:
    QString m_path;
};
} // namespace

TEST(BlockEditorPanelQt40Home, anIrImportedFromAWavFileReachesTheDevicesSlotAndItsFlagClearsAgain) {
    CabFixture f;
    QTemporaryDir root, files;
    ASSERT_TRUE(root.isValid() && files.isValid());
    // Points the app's folders at a temporary directory, which is removed when the test ends, so
    // the import leaves the user's own folders alone.
    frame::AppDirectories::setApplicationSupportDir(root.path());
    frame::AppDirectories::setDocumentsDir(root.path());
    engine::Engine engine;
    ASSERT_TRUE(engine.registerPlugin(plugins::createAudioFilePlugin()));
    // The registry does not own the channel, which is tied to this local engine. It therefore has
    // to be removed again before the engine goes out of scope at the end of the test.
    frame::appServices().provideUnowned(&links::AudioFilePluginChannel::instance(engine));
    // A short impulse: 300 samples of silence with one peak at the start and a smaller negative
    // one at sample 10.
    std::vector<double> frames(300, 0.0);
    frames[0] = 0.5;
    frames[10] = -0.25;
    const QString wav = files.filePath(QStringLiteral("impulse.wav"));
    ASSERT_TRUE(testkit::audio::writeFile(wav, testkit::audio::makeMonoWav(48000, 24, frames)));
    controls::setFileDialogs(std::make_unique<OneFilePicker>(wav));
    // Installs the real file actions, so the tap below runs the whole way from the chosen file to
    // the device's slot.
    control::installQt40IrFileActions(*f.controller);

    // User slot 64 is empty on the virtual QT-40, so the import asks nothing before it writes.
    f.openCab(64, 0, true);
    Qt40IrTransferButton *import = nullptr;
    for (auto *b : f.panel->irSidePanel()->transferButtons())
        if (b->kind() == Qt40IrTransferButton::Kind::importIr) import = b;
    ASSERT_NE(import, nullptr);
    QStringList logged;
    // The sink refers to the local list, so it is removed as soon as the transfer is over.
    const int sink = engine::Logger::instance().addSink([&logged](const QString &l) { logged << l; });
    import->tap();
    // The slot's name comes from the file name without its extension, put into the block form the
    // device stores.
    const QByteArray wanted = *ir::irNameBlock(QStringLiteral("impulse"));
    const QByteArray factoryName = f.device.irSlots[4].name;
    // Waits for the name because it is written after the samples, so its arrival means that both
    // are there. The limit is 4000 steps of 50 ms, 200 seconds of virtual time, and a transfer
    // that never ends fails in the checks below instead of hanging.
    for (int i = 0; i < 4000 && f.device.irSlots[64].name != wanted; ++i) {
        f.vt.advanceBy(50);
        QApplication::processEvents();
    }
    engine::Logger::instance().removeSink(sink);
    EXPECT_TRUE(logged.filter(QStringLiteral("error")).isEmpty()) << logged.join(QLatin1Char('\n')).toStdString();
    // The samples and then the name go to user slot 64 itself; factory cabinet 5 (slot 4) stays.
    QStringList heads;
    for (const auto &r : f.device.requestsOf(virtual_devices::VirtualRequest::Kind::packagedWrite, 87))
        if (r.offset == 0) heads << QString::fromLatin1(r.params.left(3).toHex());
    // Only packets at offset 0 are kept, one for each write however many packets it took. Both
    // heads begin with hex 40, which is 64, the user slot.
    EXPECT_EQ(heads, (QStringList{QStringLiteral("400002"), QStringLiteral("400006")}));
    EXPECT_EQ(f.device.irSlots[4].name, factoryName);
    EXPECT_EQ(f.device.irSlots[64].name, wanted);
    // The file has 300 samples, but the slot ends up with 2048.
    EXPECT_EQ(f.device.irSlots[64].samples.size(), 2048u);
    // The flag is still set right after the transfer. It clears only with time, once kIrChangingMs
    // has passed, which is why the clock is advanced by that amount below.
    EXPECT_TRUE(f.controller->cabListChanging());
    f.settle();
    EXPECT_EQ(f.panel->irSidePanel()->slotName(), QStringLiteral("impulse"));
    f.vt.advanceBy(control::Qt40Controller::kIrChangingMs);
    QApplication::processEvents();
    EXPECT_FALSE(f.controller->cabListChanging());

    // Undoes the process-wide settings, so that later tests do not meet this picker, a channel to
    // a destroyed engine or folders that no longer exist.
    controls::setFileDialogs(nullptr);
    frame::appServices().remove<links::AudioFilePluginChannel>();
    frame::AppDirectories::setApplicationSupportDir({});
    frame::AppDirectories::setDocumentsDir({});
}

// The cabinet's slot box before the device has told the IR names: it said "--" and opened nothing. It says
// "Loading...", its list opens with that one row, and the list opens again with the slots when the names
// arrive while it is open; the slot chosen then goes out on the side's control change.
TEST(BlockEditorPanelQt40Home, theCabinetSlotBoxSaysItIsLoadingUntilTheIrNamesArrive) {
    CabFixture f;
    f.openCab(20, 40, true);
    // The lists are kept so that exactly the same names can arrive later in the test.
    const auto factory = f.controller->cabModelEntriesQt40();
    const auto user = f.controller->userIrEntriesQt40();
    // Empties both lists behind the controller's back, which is why the notification has to be
    // sent by hand for the panel to show it.
    control::Qt40StateSeam::setIrLists(*f.controller, {}, {});
    f.controller->notifyUnlessDisposed();
    f.settle();
    auto *tile = f.panel->irSidePanel()->slotTile();
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->shownText(), "Loading...");
    tile->openList();
    QApplication::processEvents();
    auto open = controls::DialogLayer::instance().openContents(controls::DialogKind::Attach);
    ASSERT_FALSE(open.isEmpty());
    auto *list = qobject_cast<controls::ChoiceListView *>(open.last());
    ASSERT_NE(list, nullptr);
    EXPECT_NE(list->placeholderRow(), nullptr);
    f.settle();
    testkit::saveScreenshot(&f.window, QStringLiteral("qt40_home_editor_cab_loading"));

    control::Qt40StateSeam::setIrLists(*f.controller, factory, user);
    f.controller->notifyUnlessDisposed();
    f.settle();
    // The tile is asked for again after the notification. Its list must count as open even though
    // the test did not open it a second time.
    tile = f.panel->irSidePanel()->slotTile();
    ASSERT_NE(tile, nullptr);
    // The tile shows slot numbers counted from one with three digits, so index 20 reads "021".
    EXPECT_TRUE(tile->shownText().startsWith("021"));
    EXPECT_TRUE(tile->isListOpen());
    // The stand-in list is gone; the slots' own picker stands in its place.
    EXPECT_TRUE(controls::DialogLayer::instance().openContents(controls::DialogKind::Attach).isEmpty() ||
                !qobject_cast<controls::ChoiceListView *>(controls::DialogLayer::instance().openContents(controls::DialogKind::Attach).last()));
    controls::OptionPicker *picker = nullptr;
    // Looks through both kinds of dialog, so the test holds whichever way the slots' picker is
    // shown.
    for (auto kind : {controls::DialogKind::Custom, controls::DialogKind::Attach})
        for (QWidget *w : controls::DialogLayer::instance().openContents(kind))
            if (auto *p = qobject_cast<controls::OptionPicker *>(w)) picker = p;
    ASSERT_NE(picker, nullptr);
    // Makes sure that entry 30, tapped below, is in the list.
    EXPECT_GT(picker->optionCount(), 30);
    testkit::saveScreenshot(&f.window, QStringLiteral("qt40_home_editor_cab_names_arrived"));
    f.device.clearRequests();
    picker->tap(30);
    f.settle();
    EXPECT_TRUE(f.ccs().contains(std::make_pair(68, 30)));
}

TEST(Qt40IrTransferButtons, atTheDefaultWindowSizeTheLabelFitsOnOneLine) {
    controls::ScreenScaler::instance().setDesignSize(controls::ScreenScaler::desktopDesignSize());
    controls::ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
    // The locale is shared by the whole process. It is kept here and put back after the loop.
    const auto before = frame::appLocaleHolder().locale();
    // In every language of the family's table.
    for (const frame::AppLocale &locale : frame::supportedAppLocales()) {
        frame::appLocaleHolder().setLocaleSilently(locale);
        const bool english = locale.languageCode == QLatin1String("en");
        for (auto kind : {Qt40IrTransferButton::Kind::importIr, Qt40IrTransferButton::Kind::exportIr,
                          Qt40IrTransferButton::Kind::deleteIr}) {
            Qt40IrTransferButton button(kind, [] {});
            // Measures the label in bold at the scaled size, with a lower limit of 8 pixels. A
            // button at least as wide as that text does not need a second line.
            QFont f = button.font();
            f.setBold(true);
            f.setPixelSize(std::max(8, controls::sp(36)));
            EXPECT_GE(button.width(), QFontMetrics(f).horizontalAdvance(button.label()))
                << locale.canonicalName().toStdString() << ": " << button.label().toStdString();
            // Gives the button its smallest height before the picture is taken, as it has no
            // parent or layout to size it.
            button.resize(button.width(), button.minimumHeight());
            // Every language is measured, but pictures are saved only for English and German. The
            // English ones have no suffix in their names, so the two sets do not overwrite each
            // other.
            if (english || locale.languageCode == QLatin1String("de"))
                testkit::saveScreenshot(&button, QStringLiteral("qt40_ir_transfer_button_") + QString::number(int(kind)) +
                                                     (english ? QString() : QStringLiteral("_de")));
        }
    }
    frame::appLocaleHolder().setLocaleSilently(before);
}
