// The third family's effect editor body, cabinet panels, option pickers and IR side dialog against the
// virtual ZVK-5A.
#include "app/catalog/stomp_positions.h"
#include "app/control/stomp/stomp_ir_edits.h"
#include "app/control/stomp/stomp_ir_slot_host.h"
#include "app/controls/rounded_text_button.h"
#include "app/families/vantor_stomp/dialogs/option_pickers.h"
#include "app/families/vantor_stomp/editors/block_editor_body.h"
#include "app/families/vantor_stomp/editors/cab_input_panel.h"
#include "app/families/vantor_stomp/editors/cab_mic_editor.h"
#include "app/families/vantor_stomp/home/stomp_home_page.h"
#include "app/families/vantor_stomp/home/stomp_ir_panel.h"
#include "app/controls/file_dialogs.h"
#include "app/ir/ir_wav_record.h"
#include "app/ir/ir_normalize.h"
#include "tests/plugins/audiofile_fixtures.h"
#include "app/frame/paths.h"
#include "app/frame/service_registry.h"
#include "app/links/audio_file_plugin_channel.h"
#include "engine/engine.h"
#include "plugins/audiofile_plugin/audiofile_plugin.h"
#include "tests/families/stomp_home_fixture.h"
#include "tests/support/stomp_state_seam.h"
#include "tests/support/screenshot.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::families::vantor_stomp;
using catalog::EffectBlockType;
using test::StompHomeRig;
using CC = QList<std::pair<int, int>>;
using B = control::StompIrLayout;

namespace {

// Selects the block in the chain with the model at list position `model`, as the chain and model button do.
void selectBlock(StompHomeRig &rig, EffectBlockType type, int model) {
    // The ir and rout blocks are left alone: in the ir block byte 1 is the mono/stereo mode, so
    // writing a model number there would change the mode.
    if (type != EffectBlockType::ir && type != EffectBlockType::rout)
        testkit::StompStateSeam::setBlockByte(rig.controller, stompBlockKey(type), 1, model);
    applyTwoListChoice(rig.refs(), catalog::EffectBlockInfo{type, {}, {}, true});
    // The block's set may be missing, hence the check. The number is set after the choice so that
    // the requested model is the one left in place.
    if (auto *set = rig.state->setFor(type)) set->modelNumber = model;
}

// The pickers and dialogs the layer shows, newest last.
template <class T> T *openDialog() {
    // Custom dialogs are searched before attached ones, and within a kind the newest first. The
    // content itself is tried before its children, because a picker may sit inside a wrapper.
    for (auto kind : {controls::DialogKind::Custom, controls::DialogKind::Attach}) {
        const auto open = controls::DialogLayer::instance().openContents(kind);
        for (auto it = open.rbegin(); it != open.rend(); ++it)
            if (auto *t = qobject_cast<T *>(*it)) return t;
            else if (auto *inner = (*it)->template findChild<T *>()) return inner;
    }
    // Null means that no such dialog is open; the tests also use this to check that a tap closed
    // one.
    return nullptr;
}

// The page's dark ground behind a panel shot on its own.
void darken(QWidget &w) {
    // Without this flag Qt leaves the ground of a child widget unpainted and the colour set below
    // would not show.
    w.setAutoFillBackground(true);
    QPalette p = w.palette();
    p.setColor(QPalette::Window, QColor(0x1A, 0x1A, 0x1A));
    w.setPalette(p);
}

// Lets the send queue write what earlier steps queued, then forgets the wire.
void flush(StompHomeRig &rig) {
    // Called for its effect, with the result dropped. The tests compare the sent messages as an
    // exact list, so call flush right before the edit under test or messages of the setup would
    // appear in that list.
    rig.controlChanges();
    rig.clearWire();
}

} // namespace

// ---------------------------------------------------------------- rules

TEST(StompEditorRules, cabinetLabelsTablesAndLattice) {
    struct Label {
        double v;
        QString pan, low, high, level;
    };
    // LOW CUT shows the integer part of the frequency, as the IR area does (20.8 Hz reads 20, 135.96 Hz 135, 961.9 Hz 961).
    for (const Label &c : {Label{0, "L100", "20", "5000", "-12.0"}, Label{1, "L97", "20", "5069", "-11.8"},
                           Label{49, "L1", "135", "9862", "-0.2"}, Label{50, "C", "141", "10000", "0.0"},
                           Label{51, "R1", "147", "10139", "+0.2"}, Label{99, "R97", "961", "19724", "+11.8"},
                           Label{100, "R100", "1000", "20000", "+12.0"}}) {
        // Next to the centre the number is 1 and it grows by two a step: position 1 is 49 steps
        // away, 2 * 49 - 1 = 97. The end positions read 100 instead of 99.
        EXPECT_EQ(micPositionLabel(c.v), c.pan) << c.v;
        EXPECT_EQ(lowCutLabel(c.v), c.low) << c.v;
        EXPECT_EQ(highCutLabel(c.v), c.high) << c.v;
        // A step is 0.24 dB around 50: position 1 gives -12 + 0.24 = -11.76, shown as -11.8, and
        // 51 gives +0.2. The centre has no sign.
        EXPECT_EQ(irLevelDbLabel(c.v), c.level) << c.v;
    }
    // The tables keep the fractions that the labels cut off: 5069.797399 is shown as 5069.
    EXPECT_DOUBLE_EQ(highCutHzTable()[1], 5069.797399);
    EXPECT_DOUBLE_EQ(lowCutHzTable()[1], 20.79791006);

    // Cells count along rows of five, words count down columns of four. Cell 13 is row 2, column 3
    // counted from zero, so its word is 3 * 4 + 2 = 14.
    EXPECT_EQ(latticeWordOfCell(13), 14) << "row 2, column 3";
    // The way back: word 6 is column 1, row 2, which is cell 2 * 5 + 1 = 11. For a bass cabinet
    // just the column counts, which gives 1.
    EXPECT_EQ(latticeCellOfWord(6, 10), 11);
    EXPECT_EQ(latticeCellOfWord(6, 55), 1) << "the bass cabinets drop the row";
    // The round trip over the 20 cells shows that no two cells share a word.
    for (int cell = 0; cell < 20; ++cell) EXPECT_EQ(latticeCellOfWord(latticeWordOfCell(cell), 10), cell);
    EXPECT_TRUE(latticeShown(true, 10));
    EXPECT_FALSE(latticeShown(true, 47));
    EXPECT_FALSE(latticeShown(true, 48));
    EXPECT_FALSE(latticeShown(false, 10)) << "a user IR";
    EXPECT_TRUE(micChoiceShown(true, "4X12 BRIT", 30));
    // A name of dashes hides the microphone choice even for a built-in cabinet, and cabinet 26 has
    // none whatever its name.
    EXPECT_FALSE(micChoiceShown(true, "--------", 30));
    EXPECT_FALSE(micChoiceShown(true, "X", 26));
    EXPECT_EQ(cabBackPicture(55), "assets/image/ir/ir_back_Eden410.png");
    EXPECT_EQ(cabBackPicture(12), "assets/image/ir/ir_back.png");
    EXPECT_EQ(micCaption("assets/image/mic/mic_DYN421.png"), "DYN421");

    // The product kind is process-wide and changes which pictures come first: for cabinet 30 the
    // two products differ. It is set back to ZVK5A below, which later tests rely on.
    catalog::setStompProductKind(catalog::StompProductKind::ZVK5M);
    EXPECT_EQ(micPicturesForCab(30).first(), "assets/image/mic/mic_AT2035.png");
    EXPECT_EQ(micPicturesForCab(26).first(), "assets/image/mic/mic_B52.png");
    catalog::setStompProductKind(catalog::StompProductKind::ZVK5A);
    EXPECT_EQ(micPicturesForCab(30).first(), "assets/image/mic/mic_B52.png");
    EXPECT_EQ(micPicturesForCab(30).size(), 8);

    // The first argument says whether the cabinet is built in. Cabinet 58 offers pickups and
    // cabinet 10 microphones; a name of dashes, a user IR and cabinet 50 offer nothing to choose.
    EXPECT_EQ(inputChooserFor(true, "AG", 58), InputChooser::Pickups);
    EXPECT_EQ(inputChooserFor(true, "--------", 10), InputChooser::None);
    EXPECT_EQ(inputChooserFor(true, "X", 10), InputChooser::Mics);
    EXPECT_EQ(inputChooserFor(false, "X", 10), InputChooser::None);
    EXPECT_EQ(inputChooserFor(true, "X", 50), InputChooser::None);
    EXPECT_EQ(pickupNames(), (QStringList{"EG MAG", "AG MAG", "PIEZO"}));
}

TEST(StompEditorRules, pagesKnobTextsAndBlockBytes) {
    // Page counts round up: 10 sliders at four a page need 3 pages. Nine knobs just fill one page,
    // and an empty list gives 0 pages, not 1.
    EXPECT_EQ(pageCountOf(10, kSlidersPerPage), 3);
    EXPECT_EQ(pageCountOf(9, kKnobsPerPage), 1);
    EXPECT_EQ(pageCountOf(10, kKnobsPerPage), 2);
    EXPECT_EQ(pageCountOf(0, kKnobsPerPage), 0);
    // Worked out for a width of 2000: each of the three columns is 1680 / 3 - 1 = 559 wide, and
    // the gap is (2000 - 1677) / 3, about 107.7. From the seventh knob on the gap is 100 smaller.
    const auto few = knobPageLayout(2000, 6);
    EXPECT_DOUBLE_EQ(few.columnWidth, (2000.0 - 200 - 120) / 3 - 1);
    EXPECT_DOUBLE_EQ(few.columnPitch, (2000.0 - 3 * few.columnWidth) / 3);
    EXPECT_DOUBLE_EQ(knobPageLayout(2000, 7).columnPitch, few.columnPitch - 100);

    // The three points lie on a line of 0.3 dB a step around 50: (0 - 50) * 0.3 = -15.
    EXPECT_DOUBLE_EQ(sendReturnDb(50), 0);
    EXPECT_DOUBLE_EQ(sendReturnDb(0), -15);
    EXPECT_DOUBLE_EQ(sendReturnDb(100), 15);
    // The power amp type chooses the first knob, CUT or BIAS; type 4 has no such knob and keeps
    // LEVEL alone.
    EXPECT_EQ(powerAmpKnobLabels(0), (QStringList{"CUT", "LEVEL"}));
    EXPECT_EQ(powerAmpKnobLabels(2), (QStringList{"BIAS", "LEVEL"}));
    EXPECT_EQ(powerAmpKnobLabels(4), (QStringList{"LEVEL"}));
    // The two blocks use different scales: cmp holds a fraction, so 0.634 becomes 63, while ir
    // already counts to 100. The fraction is cut, not rounded, so 42.7 reads 42.
    EXPECT_EQ(knobPercentText(EffectBlockType::cmp, 0.634), "63");
    EXPECT_EQ(knobPercentText(EffectBlockType::ir, 42.7), "42");

    catalog::StompModelParam semi;
    semi.name = "SEMI NOTE";
    // The labels carry no plus sign; the text adds it to a positive number, so "3" reads "+3"
    // while "0" and "-2" stay as they are.
    semi.optionLabels = {"-2", "0", "3"};
    EXPECT_EQ(optionKnobText(semi, 0), "-2");
    EXPECT_EQ(optionKnobText(semi, 1), "0");
    EXPECT_EQ(optionKnobText(semi, 2), "+3");
    EXPECT_EQ(optionKnobText(semi, 3), std::nullopt) << "past the options";

    // 27 is the last amp model with a power amp page on ZVK5A and 9 the last on ZVK5M, so each
    // pair of checks sits on the boundary.
    EXPECT_TRUE(stompShowsPowerAmp(EffectBlockType::amp, 27));
    EXPECT_FALSE(stompShowsPowerAmp(EffectBlockType::amp, 28));
    EXPECT_FALSE(stompShowsPowerAmp(EffectBlockType::cmp, 0));
    catalog::setStompProductKind(catalog::StompProductKind::ZVK5M);
    EXPECT_TRUE(stompShowsPowerAmp(EffectBlockType::amp, 9));
    EXPECT_FALSE(stompShowsPowerAmp(EffectBlockType::amp, 10));
    catalog::setStompProductKind(catalog::StompProductKind::ZVK5A);
}

TEST(StompEditorRules, pickerSelectionAndVisibleEntries) {
    ListPickerConfig a;
    a.kind = ListPickerKind::A;
    // "ON" appears twice, so the text alone cannot tell row 0 from row 2.
    a.options = {"ON", "OFF", "ON"};
    a.currentValue = "ON";
    a.currentPosition = 2;
    EXPECT_EQ(listPickerSelectedRow(a), 2) << "by position even where two texts are the same";
    // Without a position kind A falls back to the text and takes the first match.
    a.currentPosition.reset();
    EXPECT_EQ(listPickerSelectedRow(a), 0);
    ListPickerConfig b = a;
    b.kind = ListPickerKind::B;
    b.currentPosition = 2;
    EXPECT_EQ(listPickerSelectedRow(b), 0) << "B selects by text";
    EXPECT_EQ(listPickerTextSize(b), 30);
    b.kind = ListPickerKind::C;
    EXPECT_EQ(listPickerTextSize(b), 42);
    // The keyed kind takes its size from the config, where B and C have fixed sizes of 30 and 42.
    b.kind = ListPickerKind::Keyed;
    b.textSize = 36;
    EXPECT_EQ(listPickerTextSize(b), 36);

    // The flag marks an entry as hidden. Entry 0 is shown although hidden, entries 1 and 4 are not
    // hidden, and entry 3 joins them when it is the current one.
    const QList<PictureEntry> entries{{"a.png", true}, {"b.png", false}, {"c.png", true}, {"d.png", true}, {"e.png", false}};
    EXPECT_EQ(pictureGridVisible(entries, std::nullopt), (QList<int>{0, 1, 4})) << "the first entry always";
    EXPECT_EQ(pictureGridVisible(entries, 3), (QList<int>{0, 1, 3, 4})) << "and the current one";
    // Nine cells share what 128 leaves of the width: (1000 - 128) / 9, about 96.9.
    EXPECT_DOUBLE_EQ(textGridCellSide(1000), (1000.0 - 128) / 9);
}

// ---------------------------------------------------------------- pickers on the layer

TEST(StompOptionPickers, aTapClosesWithThePositionInTheFullList) {
    StompHomeRig rig;
    rig.window.show();
    ListPickerConfig config;
    config.kind = ListPickerKind::A;
    config.options = {"ROOM", "HALL", "ROOM"};
    config.currentPosition = 2;
    config.currentValue = "ROOM";
    // The future finishes within the tap itself, which is why the check after tap(1) needs no
    // settling.
    auto future = showStompListPicker(config);
    auto *list = openDialog<StompListPicker>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->selectedPosition(), 2);
    testkit::saveScreenshot(rig.window.window(), "families_stomp_list_picker");
    list->tap(1);
    ASSERT_TRUE(future->isDone());
    EXPECT_EQ(future->result().toInt(), 1);
    EXPECT_FALSE(openDialog<StompListPicker>());

    QStringList ten;
    for (int i = 0; i < 10; ++i) ten << QString::number(i);
    auto grid = showStompTextGridPicker(ten, "4", 1600);
    auto *text = openDialog<StompTextGridPicker>();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->items().size(), 10);
    EXPECT_EQ(text->lineOf(8), 0);
    EXPECT_EQ(text->lineOf(9), 1) << "nine cells a line";
    // The cells have their places only after the layout has run, and the comparison of heights
    // below depends on that.
    rig.settle(40);
    EXPECT_GT(text->itemAt(9)->y(), text->itemAt(8)->y());
    EXPECT_EQ(text->selectedPosition(), 4);
    testkit::saveScreenshot(rig.window.window(), "families_stomp_text_grid_picker");
    text->tap(9);
    EXPECT_EQ(grid->result().toInt(), 9);

    // Entries 1 and 2 are hidden and 2 is current, so three items are built: 0, 2 and 3. itemAt
    // and tap still take positions in the full list of four.
    PictureGridConfig pictures;
    pictures.entries = {{"assets/image/model_icon/amp/more/EL84.png", false, "EL84"},
                        {"assets/image/model_icon/amp/more/EL34.png", true, "EL34"},
                        {"assets/image/model_icon/amp/more/6V6.png", true, "6V6"},
                        {"assets/image/model_icon/amp/more/6L6.png", false, "6L6"}};
    pictures.currentPosition = 2;
    auto pictured = showStompPictureGridPicker(pictures);
    auto *pg = openDialog<StompPictureGridPicker>();
    ASSERT_TRUE(pg);
    EXPECT_TRUE(pg->itemAt(2)) << "the current entry shows although hidden";
    EXPECT_FALSE(pg->itemAt(1));
    EXPECT_EQ(pg->items().size(), 3);
    testkit::saveScreenshot(rig.window.window(), "families_stomp_picture_grid_picker");
    // A tap on a position without an item must leave the picker open and its future unfinished.
    pg->tap(1);
    EXPECT_FALSE(pictured->isDone()) << "a hidden entry cannot be tapped";
    pg->tap(3);
    EXPECT_EQ(pictured->result().toInt(), 3) << "the position in the full list";
}

// ---------------------------------------------------------------- editor bodies

TEST(StompEditorBody, eachBlockShowsTheDevicesValuesAndAnEditReachesTheDevice) {
    StompHomeRig rig;
    // Reads the virtual device into the rig's state; the bodies below have no values to show
    // without it.
    ASSERT_TRUE(rig.read());
    rig.window.show();
    struct Case {
        EffectBlockType type;
        int model;
        EditorBodyKind kind;
    };
    // The eq case uses model 1 because that one is made of sliders; the cases marked Knobs expect
    // ParamKnob cells.
    for (const Case c : {Case{EffectBlockType::ng, 0, EditorBodyKind::Knobs}, Case{EffectBlockType::cmp, 0, EditorBodyKind::Knobs},
                         Case{EffectBlockType::efx, 0, EditorBodyKind::Knobs}, Case{EffectBlockType::amp, 3, EditorBodyKind::Knobs},
                         Case{EffectBlockType::eq, 1, EditorBodyKind::Sliders}, Case{EffectBlockType::mod, 0, EditorBodyKind::Knobs},
                         Case{EffectBlockType::dly, 0, EditorBodyKind::Knobs}, Case{EffectBlockType::rvb, 0, EditorBodyKind::Knobs},
                         Case{EffectBlockType::sr, 0, EditorBodyKind::SendReturn}}) {
        const QString key = stompBlockKey(c.type);
        SCOPED_TRACE(key.toStdString());
        selectBlock(rig, c.type, c.model);
        // The body is on the stack although the rig's window is its parent. Declared after the
        // rig, it is destroyed first and leaves the window's list of children, so Qt doesn't
        // delete it a second time.
        BlockEditorBody body(rig.refs(), c.type, 0, &rig.window);
        body.resize(1000, 420);
        body.show();
        ASSERT_EQ(body.kind(), c.kind);
        const auto model = catalog::currentModelEntryStomp(*rig.state->setFor(c.type));
        ASSERT_TRUE(model);
        // The first knob or slider of the model.
        bool edited = false;
        for (const auto &p : model->params) {
            const int byte = stompParamByte(p);
            QWidget *cell = body.controlForByte(byte);
            // A parameter may have no control on this page; the search then moves on to the next
            // one.
            if (!cell) continue;
            // Knobs with option labels show a text instead of the number, so they cannot be
            // compared with the device's byte and are passed over.
            if (auto *knob = qobject_cast<ParamKnob *>(cell); knob && p.optionLabels.isEmpty()) {
                EXPECT_EQ(knob->valueText(), QString::number(rig.deviceBlockByte(key, byte)));
                flush(rig);
                knob->turnTo(0.37);
                // A turn to 0.37 must send a single message with 37 on the controller number of
                // that byte; the list comparison would also catch a doubled send.
                EXPECT_EQ(rig.controlChanges(), (CC{{rig.ccOf(key, byte), 37}}));
                EXPECT_EQ(rig.deviceBlockByte(key, byte), 37);
                edited = true;
                break;
            }
            // Sliders, including those of the send/return body, sit inside their cell, and they
            // work on the byte's own value without the knob's factor of 100.
            if (auto *slider = cell->findChild<QSlider *>()) {
                EXPECT_EQ(slider->value(), rig.deviceBlockByte(key, byte));
                flush(rig);
                slider->setValue(71);
                EXPECT_EQ(rig.controlChanges(), (CC{{rig.ccOf(key, byte), 71}}));
                EXPECT_EQ(rig.deviceBlockByte(key, byte), 71);
                edited = true;
                break;
            }
        }
        // Without this check a block that offered neither a plain knob nor a slider would pass
        // with nothing tested.
        EXPECT_TRUE(edited);
        darken(body);
    testkit::saveScreenshot(&body, "families_stomp_editor_body_" + key);
    }
}

TEST(StompEditorBody, thePowerAmpPageFollowsTheModelAndItsTubePickerSends) {
    StompHomeRig rig;
    ASSERT_TRUE(rig.read());
    rig.window.show();
    selectBlock(rig, EffectBlockType::amp, 28);
    // Page 1 is the power amp page just for models that have one; for model 28 the body falls back
    // to the ordinary knobs.
    EXPECT_EQ(BlockEditorBody(rig.refs(), EffectBlockType::amp, 1).kind(), EditorBodyKind::Knobs) << "no power amp at 28";
    selectBlock(rig, EffectBlockType::amp, 27);
    const auto amp = testkit::StompStateSeam::blockBytes(rig.controller, "amp");
    // Byte 14 is the power amp type; it decides the knobs on bytes 15 and 16. With type 4 LEVEL
    // moves to byte 15 and byte 16 has no control.
    amp.setByteAt(14, 4);
    BlockEditorBody solid(rig.refs(), EffectBlockType::amp, 1, &rig.window);
    ASSERT_EQ(solid.kind(), EditorBodyKind::PowerAmp);
    auto *level = qobject_cast<ParamKnob *>(solid.controlForByte(15));
    ASSERT_TRUE(level);
    EXPECT_EQ(level->label(), "LEVEL");
    EXPECT_FALSE(solid.controlForByte(16)) << "SOLID STATE has one knob";

    // The type is written straight into the state, so a new body is built to read it; `solid` is
    // not expected to follow.
    amp.setByteAt(14, 1);
    BlockEditorBody body(rig.refs(), EffectBlockType::amp, 1, &rig.window);
    body.resize(1000, 400);
    body.show();
    EXPECT_EQ(qobject_cast<ParamKnob *>(body.controlForByte(15))->label(), "BIAS");
    flush(rig);
    // Byte 16 is the second knob, LEVEL, for this type. A turn to 0.2 is sent as 20.
    qobject_cast<ParamKnob *>(body.controlForByte(16))->turnTo(0.2);
    EXPECT_EQ(rig.controlChanges(), (CC{{rig.ccOf("amp", 16), 20}}));
    darken(body);
    testkit::saveScreenshot(&body, "families_stomp_editor_body_power_amp");

    body.openPowerAmpPictures();
    auto *picker = openDialog<StompPictureGridPicker>();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->selectedPosition(), 1);
    testkit::saveScreenshot(rig.window.window(), "families_stomp_power_amp_picker");
    flush(rig);
    picker->tap(3);
    // The tap finishes the picker, and the body sends the choice afterwards, so the queue needs
    // time before the wire is read.
    rig.settle(40);
    EXPECT_EQ(rig.controlChanges(), (CC{{rig.ccOf("amp", 14), 3}}));
    EXPECT_EQ(rig.deviceBlockByte("amp", 14), 3);
}

TEST(StompEditorBody, sendReturnSlidersShowDecibelsAndTheBranchModeDimsTheReturn) {
    StompHomeRig rig;
    ASSERT_TRUE(rig.read());
    selectBlock(rig, EffectBlockType::sr, 0);
    const auto sr = testkit::StompStateSeam::blockBytes(rig.controller, "sr");
    // A body reads the byte while it is built, hence a new one for each value. The text has no
    // plus sign: 100 reads "15dB".
    for (const auto &[byte, text] : {std::pair{50, "0dB"}, std::pair{0, "-15dB"}, std::pair{100, "15dB"}}) {
        sr.setByteAt(2, quint8(byte));
        BlockEditorBody body(rig.refs(), EffectBlockType::sr, 0);
        EXPECT_EQ(body.controlForByte(2)->findChild<QLabel *>("value")->text(), text) << byte;
    }
    // Byte 4 is the mode: 1 is the branch and dims the return slider on byte 3, 0 is serial and
    // leaves it normal.
    sr.setByteAt(4, 1);
    BlockEditorBody branch(rig.refs(), EffectBlockType::sr, 0);
    EXPECT_TRUE(branch.controlForByte(3)->property("dimmed").toBool());
    sr.setByteAt(4, 0);
    BlockEditorBody serial(rig.refs(), EffectBlockType::sr, 0);
    EXPECT_FALSE(serial.controlForByte(3)->property("dimmed").toBool());
    // The mode reaches the device on its own number.
    flush(rig);
    // "choice1" is the button for mode 1; the body was built with mode 0, so the click is a real
    // change.
    serial.controlForByte(4)->findChild<QPushButton *>("choice1")->click();
    EXPECT_EQ(rig.controlChanges(), (CC{{rig.ccOf("sr", 4), 1}}));
    EXPECT_EQ(rig.deviceBlockByte("sr", 4), 1);
}

TEST(StompEditorBody, eqSlidersArePagedByFourWithArrowsThatStopAtTheEnds) {
    StompHomeRig rig;
    ASSERT_TRUE(rig.read());
    // The test needs three full pages: 12 sliders, four to a page.
    selectBlock(rig, EffectBlockType::eq, 1); // 12 sliders
    BlockEditorBody body(rig.refs(), EffectBlockType::eq, 0);
    ASSERT_EQ(body.kind(), EditorBodyKind::Sliders);
    // Kept to compare the address after the page changes, which shows that the widget was not
    // replaced.
    auto *pages = body.pages();
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->pageCount(), 3);
    EXPECT_FALSE(pages->leftActive());
    EXPECT_TRUE(pages->rightActive());
    // A page change shows the page in place: the arrows stay the ones clicked and the pages stay built.
    body.pages()->rightArrow()->click();
    body.pages()->rightArrow()->click();
    EXPECT_EQ(body.pages(), pages);
    pages = body.pages();
    EXPECT_EQ(pages->currentPage(), 2);
    EXPECT_FALSE(pages->rightActive()) << "the last page";
    EXPECT_TRUE(pages->leftActive());
    // Page 7 does not exist; the view stays on the last page, 2.
    pages->goTo(7);
    EXPECT_EQ(pages->currentPage(), 2);
    // A rebuild (the controller notifies) keeps the page.
    rig.controller.refreshPresetState();
    // Asked for again because the rebuild may have replaced the widget behind `pages`.
    EXPECT_EQ(body.pages()->currentPage(), 2);
    // Parameters start at byte 2, so the first slider of the third page, index 8, belongs to byte
    // 10.
    EXPECT_TRUE(body.controlForByte(2 + 8)->objectName().endsWith(" 8 1")) << "first slider of the third page";
}

TEST(StompEditorBody, routingSelectorAndEmptyBodies) {
    StompHomeRig rig;
    ASSERT_TRUE(rig.read());
    for (int v : {0, 1, 2}) {
        testkit::StompStateSeam::setBlockByte(rig.controller, "rout", 2, v);
        BlockEditorBody body(rig.refs(), EffectBlockType::rout, 0);
        auto *selector = qobject_cast<RoutingSelector *>(body.controlForByte(2));
        ASSERT_TRUE(selector);
        // Just the value 1 means parallel; 2 shows as serial in the same way as 0.
        EXPECT_EQ(selector->parallelRow()->isChecked(), v == 1) << v;
        EXPECT_EQ(selector->serialRow()->isChecked(), v != 1) << v;
        EXPECT_EQ(selector->property("serialFlag").toBool(), v != 1);
    }
    // The loop left the byte at 2, so this body starts on serial and the click on the parallel row
    // changes something.
    BlockEditorBody routing(rig.refs(), EffectBlockType::rout, 0);
    flush(rig);
    qobject_cast<RoutingSelector *>(routing.controlForByte(2))->parallelRow()->click();
    EXPECT_EQ(rig.controlChanges(), (CC{{rig.ccOf("rout", 2), 1}}));
    EXPECT_EQ(rig.deviceBlockByte("rout", 2), 1) << "the virtual device takes the routing";
    routing.resize(1000, 400);
    darken(routing);
    testkit::saveScreenshot(&routing, "families_stomp_editor_body_routing");

    // A user amp slot without an entry: an empty body.
    testkit::StompStateSeam::setBlackBoxList0(rig.controller, {});
    // Model number 130 stands for a user amp slot, which the next line makes sure of; an ordinary
    // amp would not lead to the empty body.
    selectBlock(rig, EffectBlockType::amp, 130);
    ASSERT_TRUE(stompUserAmpSlotOf(catalog::modelListPosition(*rig.state->setFor(EffectBlockType::amp), EffectBlockType::amp)));
    EXPECT_TRUE(BlockEditorBody(rig.refs(), EffectBlockType::amp, 0).isEmptyBody());
}

// ---------------------------------------------------------------- cabinet panels

TEST(StompCabinetEditor, slidersAndLatticeSendTheSidesBytesAndMarkTheSideEdited) {
    StompHomeRig rig;
    ASSERT_TRUE(rig.read());
    rig.window.show();
    const auto ir = testkit::StompStateSeam::blockBytes(rig.controller, "ir");
    ir.setByteAt(2, 10); // left: a built-in cabinet
    // Word 6 is cell 11 of the lattice, as the rules test works out, and a level of 50 reads
    // "0.0".
    ir.setByteAt(4, 6);
    ir.setByteAt(5, 50);
    selectBlock(rig, EffectBlockType::ir, 0);
    BlockEditorBody body(rig.refs(), EffectBlockType::ir, 0, &rig.window);
    ASSERT_EQ(body.kind(), EditorBodyKind::CabMic);
    auto *panel = body.findChild<IrCabPanel *>();
    // The cabinet must have a lattice here; the lines below use the pointer without a further
    // check.
    ASSERT_TRUE(panel && panel->lattice());
    EXPECT_EQ(panel->lattice()->selectedCell(), 11);
    EXPECT_EQ(panel->valueLabel(B::level)->text(), "0.0");

    flush(rig);
    // One step above the centre, so the label must change with the byte: 51 reads "+0.2".
    panel->slider(B::level)->setValue(51);
    EXPECT_EQ(rig.controlChanges(), (CC{{rig.ccOf("ir", 5), 51}}));
    EXPECT_EQ(rig.deviceBlockByte("ir", 5), 51);
    EXPECT_EQ(panel->valueLabel(B::level)->text(), "+0.2");
    EXPECT_TRUE(rig.controller.commands().irSlotHost().leftIrBusy()) << "the side is marked as edited";
    // The edited mark runs out by time alone; the extra 10 ms put the clock safely past the limit.
    rig.vt.advanceBy(control::StompIrSlotHost::kIrBusyMs + 10);
    EXPECT_FALSE(rig.controller.commands().irSlotHost().leftIrBusy());

    // Looked up again after each change, because a rebuild of the body may have deleted the
    // earlier panel and left the pointer dangling.
    panel = body.findChild<IrCabPanel *>();
    flush(rig);
    // The lattice sends the word, not the cell: cell 13 is sent as 14.
    panel->lattice()->tapCell(13);
    EXPECT_EQ(rig.controlChanges(), (CC{{rig.ccOf("ir", 4), 14}}));
    EXPECT_EQ(rig.deviceBlockByte("ir", 4), 14);
    body.resize(1090, 360);
    darken(body);
    testkit::saveScreenshot(&body, "families_stomp_cabinet_mic_editor");

    // The right side writes its own bytes.
    control::setStompIrSide(rig.controller.commands(), 1);
    // Byte 9 holds the right side's cabinet, as byte 2 holds the left one's. The byte is written
    // past the controller, so the refresh below is what makes the body rebuild.
    ir.setByteAt(9, 55);
    rig.controller.refreshPresetState();
    panel = body.findChild<IrCabPanel *>();
    ASSERT_TRUE(panel && panel->lattice());
    EXPECT_EQ(panel->lattice()->rows(), 1) << "a bass cabinet: one row of five";
    flush(rig);
    // The right pan goes out on byte 15, which proves that the panel follows the side chosen
    // above.
    panel->slider(B::pan)->setValue(99);
    EXPECT_EQ(rig.controlChanges(), (CC{{rig.ccOf("ir", 15), 99}}));
    body.resize(1090, 360);
    darken(body);
    testkit::saveScreenshot(&body, "families_stomp_cabinet_mic_editor_bass");

    // No lattice for 47, 48 or a user IR.
    for (int cab : {47, 48, 70}) {
        // 47 and 48 are built-in cabinets without a lattice, while 70 lies in the range of the
        // user IRs.
        ir.setByteAt(9, quint8(cab));
        rig.controller.refreshPresetState();
        EXPECT_FALSE(body.findChild<IrCabPanel *>()->lattice()) << cab;
    }
    // Without a CC list the sliders send nothing.
    testkit::StompStateSeam::setCcMap(rig.controller, std::nullopt);
    flush(rig);
    // The false result tells the caller that nothing was sent; the empty list below confirms it on
    // the wire.
    EXPECT_FALSE(control::setStompIrSideParam(rig.controller.commands(), 1, B::level, 20));
    EXPECT_TRUE(rig.controlChanges().isEmpty());
}

TEST(StompCabinetEditor, theInputPanelChoosesPickupsAndStepsUserIrsEvery300Ms) {
    StompHomeRig rig;
    ASSERT_TRUE(rig.read());
    rig.window.show();
    const auto ir = testkit::StompStateSeam::blockBytes(rig.controller, "ir");
    // Cabinet 58 is one that offers pickups instead of microphones.
    ir.setByteAt(2, 58);
    selectBlock(rig, EffectBlockType::ir, 0);
    BlockEditorBody body(rig.refs(), EffectBlockType::ir, 1, &rig.window);
    ASSERT_EQ(body.kind(), EditorBodyKind::CabInput);
    // Building the body with page 1 of the IR block also sets the controller's flag for the input
    // panel.
    EXPECT_TRUE(rig.controller.irInputPanel());
    auto *panel = body.findChild<CabInputPanel *>();
    ASSERT_TRUE(panel);
    ASSERT_FALSE(stompCabName(rig.controller, 58).isEmpty());
    {
        EXPECT_EQ(panel->chooser(), InputChooser::Pickups);
        EXPECT_EQ(panel->chooserTitle(), "PICKUP");
        EXPECT_EQ(panel->chooserCaptions(), pickupNames());
        flush(rig);
        // The position in the list is what goes out: 2 is "PIEZO", written to byte 3.
        panel->choose(2);
        EXPECT_EQ(rig.controlChanges(), (CC{{rig.ccOf("ir", 3), 2}}));
    }
    flush(rig);
    // The panel is looked up again, since the choice above may have rebuilt the body.
    body.findChild<CabInputPanel *>()->slider(B::highCut)->setValue(30);
    EXPECT_EQ(rig.controlChanges(), (CC{{rig.ccOf("ir", 7), 30}}));
    body.resize(1090, 420);
    darken(body);
    testkit::saveScreenshot(&body, "families_stomp_cabinet_input_panel");

    for (int cab : {47, 48}) {
        ir.setByteAt(2, quint8(cab));
        rig.controller.refreshPresetState();
        // The two cabinets without a lattice have no position selector on this page either.
        EXPECT_FALSE(body.findChild<CabInputPanel *>()->positionSelector()) << cab;
    }

    // A user IR: the repeat buttons step the slot (the side's slot byte), again every 300 ms while held.
    ir.setByteAt(2, 64);
    rig.controller.refreshPresetState();
    panel = body.findChild<CabInputPanel *>();
    ASSERT_TRUE(panel->nextButton());
    // A user IR has no microphones or pickups to choose; the step buttons are there instead.
    EXPECT_EQ(panel->chooser(), InputChooser::None);
    flush(rig);
    auto *next = panel->nextButton();
    // Holding steps at once, from 64 to 65. Two repeats of 300 ms then give 66 and 67, with 10 ms
    // to spare. The same button is released afterwards, so the steps must not replace it while it
    // is held.
    next->hold();
    rig.vt.advanceBy(RepeatButton::kRepeatMs * 2 + 10);
    next->release();
    // Three more periods without a step show that the release stopped the repeat.
    rig.vt.advanceBy(RepeatButton::kRepeatMs * 3);
    EXPECT_EQ(rig.controlChanges(), (CC{{rig.ccOf("ir", 2), 65}, {rig.ccOf("ir", 2), 66}, {rig.ccOf("ir", 2), 67}}));
    EXPECT_EQ(rig.deviceBlockByte("ir", 2), 67);
}

namespace {
// The app's folders in a temporary one and the audio file plugin the IR transfers go through, for one test.
struct IrFilesRig {
    QTemporaryDir files;
    engine::Engine engine;
    // Kept as a flag for the test to assert, because a gtest ASSERT cannot be used in a
    // constructor.
    bool pluginRegistered = false;
    IrFilesRig() {
        frame::AppDirectories::setApplicationSupportDir(files.path());
        frame::AppDirectories::setDocumentsDir(files.path());
        pluginRegistered = engine.registerPlugin(plugins::createAudioFilePlugin());
        // The registry gets the channel without owning it, so it must be taken out again before
        // the engine goes.
        if (pluginRegistered) frame::appServices().provideUnowned(&links::AudioFilePluginChannel::instance(engine));
    }
    // The body runs before the members are destroyed: the channel leaves the registry while the
    // engine still exists, and the paths are reset before the temporary folder is removed.
    ~IrFilesRig() {
        frame::appServices().remove<links::AudioFilePluginChannel>();
        frame::AppDirectories::setApplicationSupportDir({});
        frame::AppDirectories::setDocumentsDir({});
    }
};
} // namespace

TEST(StompCabinetEditor, exportIrWritesAWavFileOfTheSidesSlot) {
    StompHomeRig rig;
    IrFilesRig irFiles;
    ASSERT_TRUE(irFiles.pluginRegistered);
    QTemporaryDir &files = irFiles.files;
    ASSERT_TRUE(rig.read());
    auto &host = rig.controller.commands().irSlotHost();
    QStringList suggested;
    // Takes the place of the save dialog and notes the suggested name. It refers to local
    // variables, so `files` and `suggested` must outlive the export.
    host.exportPathChooser = [&](QString name) -> QCoro::Task<std::optional<QString>> {
        suggested << name;
        co_return files.filePath(name);
    };
    host.toast = [](const QString &) {};
    // A fixed language keeps the result independent of the machine's settings.
    host.language = [] { return ir::IrTextLanguage::English; };
    // The left side plays user IR 61, chosen as the editor chooses it.
    ASSERT_TRUE(control::setStompIrSlotChoice(rig.controller.commands(), 0, 61));
    std::optional<bool> written;
    // The lambda captures nothing and gets its pointers as parameters: parameters are copied into
    // the coroutine's frame, whereas captures would stay in the lambda object.
    auto wrap = [](control::StompController *c, std::optional<bool> *out) -> QCoro::Task<void> {
        *out = co_await control::exportStompSideIr(c->commands(), 0);
    };
    // Drops the requests of the reading and the slot choice, so the reads counted below belong to
    // the export.
    rig.device.clearRequests();
    auto running = wrap(&rig.controller, &written);
    // Steps the clock until the export ends, at most 4000 * 50 ms, or 200 virtual seconds, so a
    // stuck transfer fails instead of hanging.
    for (int i = 0; i < 4000 && !written; ++i) rig.vt.advanceBy(50);
    ASSERT_EQ(written, std::optional(true));
    // A slot is read in several parts. Counting just those at offset 0 gives one entry for each
    // slot read.
    QList<QByteArray> reads;
    for (const auto &r : rig.device.requestsOf(virtual_devices::VirtualRequest::Kind::packagedRead, 16))
        if (r.offset == 0) reads << r.params.left(2);
    // The slot number is two bytes, lowest first: 61 is hex 3d. A single entry also shows that no
    // other slot was read.
    EXPECT_EQ(reads, QList<QByteArray>{QByteArray::fromHex("3d00")}) << "slot 61 read back";
    ASSERT_EQ(suggested.size(), 1);
    EXPECT_TRUE(QFile::exists(files.filePath(suggested[0])));
}

namespace {
// Answers the file question of the import at once with a fixed path. A save question is answered
// with no file, since the exports take their path from the host's chooser.
class PicksOneWav : public controls::FileDialogs {
public:
    explicit PicksOneWav(QString path) : m_path(std::move(path)) {}
    std::optional<QString> pickFile(const QString &, const QStringList &, const QString &) override { return m_path; }
    std::optional<QString> saveFile(const QString &) override { return std::nullopt; }

private:
    QString m_path;
};
// What an export of the device's samples must hold: the block normalised as the export does, in time order.
std::vector<double> exportedFormOf(const std::vector<float> &deviceSamples) {
    std::vector<double> block(deviceSamples.begin(), deviceSamples.end());
    // Brings the block to 2048 samples, padded with zeros if the device holds fewer, before it is
    // normalised.
    block.resize(2048, 0.0);
    ir::normalizeIrForExport(block);
    // The result is the block back to front: the file runs in time order, the opposite of the
    // device's order.
    return {block.rbegin(), block.rend()};
}
} // namespace

// The IR area's slot list writes the side's slot byte; the export (from the area and from the IR block's
// editor) must read that same byte. Every user slot is chosen through the area, and each export holds that
// slot's samples; slot 65 first takes an imported WAV, as a player would do it.
TEST(StompIrExport, theSlotTheIrAreaChoosesIsTheSlotEveryExportWrites) {
    StompHomeRig rig;
    for (int slot = 60; slot < 120; ++slot) {
        auto &s = rig.device.irSlots[std::size_t(slot)];
        s.name = virtual_devices::VirtualDevice::nameBlock(QStringLiteral("User %1").arg(slot));
        s.samples.assign(2048, 0.0f);
        s.samples[0] = 0.25f;
        // Gives each user slot its own mark: the second peak is at 1 for slot 60 and at 178 for
        // slot 119. An export of the wrong slot therefore cannot match.
        s.samples[std::size_t(1 + 3 * (slot - 60))] = -0.5f;
        // Computed last, because the checksum covers both the name and the samples.
        s.crc = virtual_devices::VirtualDevice::irCrc(s.name, s.samples);
    }
    IrFilesRig irFiles;
    ASSERT_TRUE(irFiles.pluginRegistered);
    QTemporaryDir &files = irFiles.files;
    ASSERT_TRUE(rig.read());
    auto &host = rig.controller.commands().irSlotHost();
    QStringList written;
    host.exportPathChooser = [&](QString name) -> QCoro::Task<std::optional<QString>> {
        // The running number in front keeps the files of repeated exports apart, also where two
        // slots suggest the same name.
        co_return files.filePath(QStringLiteral("%1-").arg(written.size()) + name);
    };
    QStringList toasts;
    host.toast = [&](const QString &t) { toasts << t; };
    host.language = [] { return ir::IrTextLanguage::English; };
    // Waits for the first toast that is not in `before`, for at most 400 * 100 ms. An empty result
    // means that none came or that it did not report an export. The path is what follows the
    // toast's first line.
    const auto exportedFile = [&](const QStringList &before) -> QString {
        for (int i = 0; i < 400 && toasts.size() == before.size(); ++i) rig.settle(100);
        if (toasts.size() == before.size() || !toasts.last().contains("exported.")) return {};
        written << toasts.last().section('\n', 1);
        return written.last();
    };
    // Compares the file with the form expected of the device's samples. The length is checked
    // first so that the loop stays within both lists. The tolerance is four steps of a 24-bit
    // sample, 4 / 2^23, to allow for rounding.
    const auto holds = [](const QString &path, const std::vector<float> &deviceSamples) {
        const auto wav = testkit::audio::readWav(path);
        if (!wav || wav->samples.empty()) return false;
        const auto expected = exportedFormOf(deviceSamples);
        if (wav->samples[0].size() != expected.size()) return false;
        for (size_t i = 0; i < expected.size(); ++i)
            if (std::abs(wav->samples[0][i] - expected[i]) > 4.0 / 8388608.0) {
                ADD_FAILURE() << "sample " << i << ": " << wav->samples[0][i] << " against " << expected[i];
                return false;
            }
        return true;
    };

    for (const bool leftSide : {true, false}) {
        SCOPED_TRACE(leftSide ? "L-IR" : "R-IR");
        // The same actions the IR area uses, bound to one side; the side number is what the
        // controller's functions expect.
        auto area = stompIrPanelActions(rig.controller.commands(), leftSide);
        const int side = leftSide ? 0 : 1;
        // The way: choose 065, import a WAV into it, export.
        area.chooseSlot(65);
        rig.settle(200);
        ASSERT_EQ(control::stompIrSideSlot(rig.controller, side), 65);
        // A short signal with two peaks. The sign of the second one differs between the sides, as
        // does the file name, so the right side's import cannot be confused with what the left
        // side put into slot 65.
        std::vector<double> frames(300, 0.0);
        frames[0] = 0.5;
        frames[7] = leftSide ? -0.3 : 0.3;
        const QString wav = files.filePath(leftSide ? "OD S112.wav" : "OD S212.wav");
        ASSERT_TRUE(testkit::audio::writeFile(wav, testkit::audio::makeMonoWav(48000, 24, frames)));
        controls::setFileDialogs(std::make_unique<PicksOneWav>(wav));
        area.importIr();
        // The import runs on its own, and the device's slot taking the file's name shows that it
        // has arrived. The loop may also end by running out of turns, so the name is asserted
        // afterwards.
        for (int i = 0; i < 400 && rig.device.irSlots[65].name != *ir::irNameBlock(QFileInfo(wav).completeBaseName()); ++i) rig.settle(100);
        // Passing null removes the fixed answer again, before an ASSERT can leave the test.
        controls::setFileDialogs(nullptr);
        ASSERT_EQ(rig.device.irSlots[65].name, *ir::irNameBlock(QFileInfo(wav).completeBaseName()));
        // A toast from the import has to arrive before the copy in the next statement, since
        // exportedFile would take it for the export's.
        rig.settle(4000);
        auto before = toasts;
        area.exportIr();
        QString file = exportedFile(before);
        ASSERT_FALSE(file.isEmpty());
        EXPECT_TRUE(file.endsWith(QFileInfo(wav).fileName()));
        // The comparison is with the samples the device holds, not with the frames of the WAV,
        // because the import may have changed them on the way.
        EXPECT_TRUE(holds(file, rig.device.irSlots[65].samples)) << "the export is slot 065's IR";

        // Every user slot, chosen through the area; every other slot's export from the area and the one
        // from the IR block's editor.
        for (int slot = 60; slot < 120; ++slot) {
            int wakes = 0;
            // The lambda refers to `wakes`, which lives for one turn of the loop, so the
            // connection is cut below before the turn ends.
            const auto woken = QObject::connect(&rig.controller, &control::FamilyController::changed, [&] { ++wakes; });
            area.chooseSlot(slot);
            rig.settle(100);
            QObject::disconnect(woken);
            // The device's answer tells the pages; no page asks the model to.
            EXPECT_GE(wakes, 1) << slot;
            EXPECT_EQ(control::stompIrSideSlot(rig.controller, side), slot);
            before = toasts;
            // Odd slots are exported through the area and even ones through the block editor's
            // function; both must read the slot that chooseSlot set.
            if (slot % 2) area.exportIr();
            else control::exportStompSideIr(rig.controller.commands(), side);
            file = exportedFile(before);
            // An empty path stops the test here, since there would be no file to compare.
            ASSERT_FALSE(file.isEmpty()) << slot;
            EXPECT_TRUE(holds(file, rig.device.irSlots[std::size_t(slot)].samples)) << slot;
        }
    }
}

// ---------------------------------------------------------------- IR side dialog

TEST(StompIrSideDialog, sidesAndTheMonoStereoToggle) {
    StompHomeRig rig;
    ASSERT_TRUE(rig.read());
    rig.window.show();
    const auto ir = testkit::StompStateSeam::blockBytes(rig.controller, "ir");

    // Stereo, right side selected; switching to mono moves the side to the left and sends the mode.
    ir.setByteAt(1, 1);
    // The right side is chosen first so that the switch to mono has a side to move away from.
    testkit::StompStateSeam::setIrSide(rig.controller, 1);
    IrSideDialog dialog(&rig.controller.commands(), &rig.controller, 460);
    // The optional has three states: mono, stereo, and no value when there is no preset to ask.
    EXPECT_EQ(dialog.mono(), std::optional(false));
    EXPECT_TRUE(dialog.rightButton()->isEnabled());
    EXPECT_TRUE(dialog.rightButton()->property("selected").toBool());
    flush(rig);
    dialog.toggleMode();
    EXPECT_EQ(rig.controlChanges(), (CC{{rig.ccOf("ir", 1), 0}}));
    EXPECT_EQ(rig.deviceBlockByte("ir", 1), 0);
    EXPECT_EQ(rig.controller.irSide(), 0) << "mono has the left IR only";
    // The side in the controller changes at once, but the buttons are checked after the dialog had
    // time to follow.
    rig.settle(40);
    EXPECT_FALSE(dialog.rightButton()->isEnabled());
    dialog.resize(dialog.sizeHint());
    darken(dialog);
    testkit::saveScreenshot(&dialog, "families_stomp_ir_side_dialog_mono");

    // Back to stereo: the side stays.
    flush(rig);
    dialog.toggleMode();
    EXPECT_EQ(rig.controlChanges(), (CC{{rig.ccOf("ir", 1), 1}}));
    // The switch to mono moved the side to the left; going back to stereo does not restore the
    // right one.
    EXPECT_EQ(rig.controller.irSide(), 0);

    // A side tap stores the side and closes the dialog with it; the same side again stores nothing.
    auto future = openIrSideDialog(&rig.window, rig.refs());
    ASSERT_TRUE(future);
    auto *open = openDialog<IrSideDialog>();
    ASSERT_TRUE(open);
    rig.settle(40);
    testkit::saveScreenshot(rig.window.window(), "families_stomp_ir_side_dialog");
    // The side was 0, so this tap stores a change, closes the dialog and finishes the future with
    // the chosen side.
    open->tapSide(1);
    EXPECT_EQ(future->result().toInt(), 1);
    EXPECT_EQ(rig.controller.irSide(), 1);
    // The revision serves as a trace of stored changes: an equal number after the second tap means
    // that nothing was written.
    const int revision = rig.controller.revision();
    auto again = openIrSideDialog(&rig.window, rig.refs());
    openDialog<IrSideDialog>()->tapSide(1);
    EXPECT_EQ(again->result().toInt(), 1);
    EXPECT_EQ(rig.controller.revision(), revision) << "nothing stored for the same side";
}

TEST(StompIrSideDialog, withoutAPresetTheToggleIsOffAndSendsNothing) {
    StompHomeRig rig;
    // A controller of its own that has read nothing, next to the rig, whose wire shows whether the
    // toggle sent anything.
    control::StompController empty;
    IrSideDialog dialog(&empty.commands(), &empty, 460);
    // No value is not the same as stereo, although the toggle and the right button look as they do
    // in stereo.
    EXPECT_EQ(dialog.mono(), std::nullopt);
    EXPECT_FALSE(dialog.modeToggle()->shownState()) << "off: stereo";
    EXPECT_TRUE(dialog.rightButton()->isEnabled());
    dialog.toggleMode();
    EXPECT_TRUE(rig.controlChanges().isEmpty());
    EXPECT_FALSE(openIrSideDialog(&rig.window, {rig.state.get(), &empty.commands()})) << "no dialog without an IR block";
}

// ---------------------------------------------------------------- the home page hosts it

TEST(StompEditorBody, theHomePageShowsTheBodyAndItsIrSwitchOpensTheSideDialog) {
    StompHomeRig rig;
    ASSERT_TRUE(rig.read());
    // Built after the read and before a block is chosen, so the page has to follow the choices
    // made below.
    StompHomePage page(rig.refs(), &rig.window);
    page.resize(1090, 855);
    rig.window.show();
    // The cmp block comes first to show that the page puts the editor body in place for an
    // ordinary block, before the IR block brings in its switch.
    applyTwoListChoice(rig.refs(), catalog::EffectBlockInfo{EffectBlockType::cmp, {}, {}, true});
    rig.settle();
    EXPECT_TRUE(qobject_cast<BlockEditorBody *>(page.editor()));
    applyTwoListChoice(rig.refs(), catalog::EffectBlockInfo{EffectBlockType::ir, {}, {}, true});
    rig.settle();
    page.irSwitchButton()->click();
    auto *dialog = openDialog<IrSideDialog>();
    ASSERT_TRUE(dialog);
    dialog->tapSide(1);
    // The page takes over the side after the dialog has closed, so its side and the button's text
    // are read after settling.
    rig.settle();
    EXPECT_EQ(page.irSide(), 1);
    EXPECT_TRUE(page.irSwitchButton()->text().startsWith("R-IR"));
}
