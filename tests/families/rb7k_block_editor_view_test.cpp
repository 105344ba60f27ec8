// The second family's block editor on the virtual ZRB-7K: for a model of every block type the editor shows
// the values the device plays, and a control the user moves reaches the device's edit buffer on the byte's
// own control change. Also the pieces a view test cannot reach through the device (captured amp knob sets,
// the power-amp section over a record long enough to hold it, the percent rule).
#include "app/codec/fields.h"
#include "app/codec/ir_records.h"
#include "app/control/rb7k/rb7k_block_editor.h"
#include "app/control/rb7k/rb7k_block_params.h"
#include "app/controls/fitting_text.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/choice_popup.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/rotary_knob.h"
#include "app/families/rb7k/edit/rb7k_block_editor_view.h"
#include "app/families/rb7k/edit/rb7k_edit_home_page.h"
#include "app/families/rb7k/edit/rb7k_ir_mic_controls.h"
#include "app/families/rb7k/edit/rb7k_block_actions.h"
#include "app/families/rb7k/edit/rb7k_routing_panel.h"
#include "app/families/rb7k/shell/rb7k_small_controls.h"
#include "tests/families/rb7k_family_fixture.h"
#include "tests/support/rb7k_state_seam.h"
#include "tests/support/screenshot.h"

#include "app/families/rb7k/edit/rb7k_block_param_panel.h"
#include "app/tools/looper_page.h"
#include "app/controls/family_controls.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>

using namespace zyvo;
using catalog::Rb7kBlockType;
using families::rb7k::Rb7kBlockEditorView;
using families::rb7k::EditHomePage;
using families::rb7k::Rb7kEqBlockPanel;
using families::rb7k::Rb7kParamKnobTile;
using families::rb7k::Rb7kPowerAmpSection;
using test::Rb7kFamilyRig;

namespace {

// Where each block's bytes start in the device's record, which is also its first control-change number.
int recordOffset(Rb7kBlockType type) {
    // Only blocks with a place in this device's record are listed; any other type gives -1, which
    // must not be used as an index. The tests add a byte's place inside its block to this number:
    // byte 3 of the reverb is 66 + 3 = 69, both the index in the edit buffer and the
    // control-change number.
    switch (type) {
    case Rb7kBlockType::ng: return 0;
    case Rb7kBlockType::cmp: return 6;
    case Rb7kBlockType::efx: return 12;
    case Rb7kBlockType::amp: return 20;
    case Rb7kBlockType::ir: return 30;
    case Rb7kBlockType::eq: return 38;
    case Rb7kBlockType::mod: return 52;
    case Rb7kBlockType::dly: return 58;
    case Rb7kBlockType::rvb: return 66;
    default: return -1;
    }
}

// Drives the edit page as a user would and reads the result from the virtual device. openEdit()
// has to succeed before the other members are used, because page is null until then; the widget
// belongs to the rig's window, not to this struct.
struct EditorRig : Rb7kFamilyRig {
    EditHomePage *page = nullptr;
    // False when the rig does not open or the page is not on screen. The settle() in between lets
    // the window finish its start-up work before the page is looked up.
    bool openEdit() {
        if (!open()) return false;
        settle();
        page = root->findChild<EditHomePage *>();
        return page && page->isVisible();
    }
    // Goes through a real click on the block's tile, so the tile's own wiring is exercised too. A
    // type without a tile leaves the selection as it was and reports nothing; a test that depends
    // on the change should check selectedType() afterwards.
    void select(Rb7kBlockType type) {
        if (page->selectedType() == type) return;
        for (auto *t : page->tiles())
            if (t->type() == type) QTest::mouseClick(t, Qt::LeftButton, {}, t->rect().center());
        settle();
    }
    // Reads edit buffer 0 without settling, so a write still on its way is not seen. The quint8
    // cast keeps a byte of 128 or more from turning negative where char is signed.
    int deviceByte(int offset) const { return quint8(device.editBuffer.at(0).at(offset)); }
    // Settles first, then lists every control change the device has logged since its log was last
    // cleared, in order. It does not clear the log itself, so a test calls clearRequests() right
    // before the action it measures and can then compare the whole list: an extra message fails
    // just as a lost one does.
    QList<std::pair<int, int>> controlChanges() {
        settle();
        QList<std::pair<int, int>> out;
        for (const auto &r : device.requestsOf(virtual_devices::VirtualRequest::Kind::controlChange))
            out << std::pair{r.controller, r.value};
        return out;
    }
    // Fetch this again after another block or model is chosen: the editor may have put a new
    // widget in place, and an older pointer would then refer to a deleted one.
    QWidget *content() { return page->editorView()->content(); }
};

} // namespace

// The expected parameters come from the model number the device holds, not from a fixed table, so
// the test follows whatever preset the virtual device starts with. The first parameter of each
// block is compared with the device byte, moved by one, and checked both as a message and as a
// stored byte.
TEST(Rb7kBlockEditorView, everyBlockTypeShowsTheDevicesValuesAndAMovedControlReachesTheDevice) {
    EditorRig rig;
    ASSERT_TRUE(rig.openEdit());
    rig.root->resize(1600, 1000);
    // The IR block is left out because its panel is built differently, with filter knobs and a
    // microphone row; it has tests of its own further down.
    const QList<Rb7kBlockType> types{Rb7kBlockType::ng,  Rb7kBlockType::cmp, Rb7kBlockType::efx, Rb7kBlockType::amp,
                                     Rb7kBlockType::mod, Rb7kBlockType::dly, Rb7kBlockType::rvb, Rb7kBlockType::eq};
    for (const auto type : types) {
        SCOPED_TRACE(catalog::rb7kBlockLabel(type).toStdString());
        rig.select(type);
        ASSERT_EQ(rig.page->selectedType(), type);
        const int offset = recordOffset(type);
        // The byte after a block's first one is its model number; for the amp that is index 20 + 1
        // = 21.
        const int model = rig.deviceByte(offset + 1);
        const auto params = control::rb7kEditorParams(*rig.controller, type, model);
        ASSERT_TRUE(params && !params->isEmpty()) << "the device plays model " << model;
        const auto &first = params->first();
        // This is the parameter's place inside the block, so offset + byte serves as the buffer
        // index and as the expected controller number.
        const int byte = control::rb7kParamByte(first);
        const int before = rig.deviceByte(offset + byte);
        rig.device.clearRequests();
        // The equalizer is made of sliders and has no knob tiles, so it is checked here and skips
        // the tile checks below, the screenshot included.
        if (type == Rb7kBlockType::eq) {
            auto *panel = qobject_cast<Rb7kEqBlockPanel *>(rig.content());
            ASSERT_TRUE(panel);
            auto *slider = panel->visibleSliders().value(0);
            ASSERT_TRUE(slider);
            EXPECT_EQ(slider->value(), before);
            // The target always differs from the stored value, since a Qt slider set to the value
            // it already has reports no change. 37 goes to 38, while 100, with no room above it,
            // goes to 99.
            const int target = before == 100 ? 99 : before + 1;
            slider->setValue(target);
            // The order of these two checks matters: controlChanges() settles, so the device byte
            // on the next line is read after the message has arrived.
            EXPECT_EQ(rig.controlChanges(), (QList<std::pair<int, int>>{{offset + byte, target}}));
            EXPECT_EQ(rig.deviceByte(offset + byte), target);
            continue;
        }
        auto tiles = rig.content()->findChildren<Rb7kParamKnobTile *>();
        ASSERT_FALSE(tiles.isEmpty());
        auto *tile = tiles.first();
        EXPECT_EQ(tile->nameLabel()->text(), first.name);
        // Every name is the fitting label: at the caption's size on one line, drawn whole.
        for (auto *t : tiles) {
            const std::string name = t->nameLabel()->text().toStdString();
            EXPECT_TRUE(t->nameLabel()->isVisible()) << name;
            EXPECT_FALSE(t->nameLabel()->showsReplacement()) << name;
            // The caption size scales with the screen but does not drop below 11. A smaller chosen
            // size would mean the name had been shrunk to fit its tile.
            EXPECT_EQ(t->nameLabel()->chosenFontSize(), std::max(11, controls::sp(40))) << name;
        }
        EXPECT_EQ(tile->knob()->labelText(), QString::number(before));
        // One wheel notch up (or down at the top) moves the stored percent by one.
        tile->knob()->wheelStep(before == 100 ? -120 : 120);
        const int after = before == 100 ? 99 : before + 1;
        EXPECT_EQ(rig.controlChanges(), (QList<std::pair<int, int>>{{offset + byte, after}}));
        EXPECT_EQ(rig.deviceByte(offset + byte), after);
        EXPECT_EQ(tile->knob()->labelText(), QString::number(after));
        testkit::saveScreenshot(rig.root.get(), QStringLiteral("families_rb7k_block_editor_%1").arg(catalog::rb7kBlockLabel(type)));
    }
}

// Here the value travels the other way, from the device to the screen. The tile has to survive the
// change, because a rebuild on every incoming value would take a knob away while the user is
// turning it.
TEST(Rb7kBlockEditorView, aValueTheDeviceChangesShowsOnTheKnobWithoutARebuild) {
    EditorRig rig;
    ASSERT_TRUE(rig.openEdit());
    rig.select(Rb7kBlockType::rvb);
    auto *tile = rig.content()->findChildren<Rb7kParamKnobTile *>().value(0);
    ASSERT_TRUE(tile);
    // The QPointer turns null if the tile is deleted. It is asserted before the raw pointer is
    // used again, so a rebuild shows up as a failed check and not as a read of freed memory.
    QPointer<Rb7kParamKnobTile> same(tile);
    rig.device.sendControlChange(0, recordOffset(Rb7kBlockType::rvb) + 2, 17);
    rig.settle();
    ASSERT_TRUE(same);
    EXPECT_EQ(tile->knob()->labelText(), "17");
}

TEST(Rb7kBlockEditorView, anotherModelRebuildsThePagesWithItsParametersAndTenthParameterOpensASecondPage) {
    EditorRig rig;
    ASSERT_TRUE(rig.openEdit());
    rig.select(Rb7kBlockType::mod);
    rig.page->editor().selectModel(12); // HARMONY: a key picture choice, a switch, a list and a knob
    rig.settle();
    // findChild() looks only at descendants, so when the content widget is itself the page
    // container the search finds nothing and the cast on the next line picks it up.
    auto *pages = rig.content()->findChild<families::rb7k::EditorParamPages *>();
    if (!pages) pages = qobject_cast<families::rb7k::EditorParamPages *>(rig.content());
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->pageCount(), 1);
    auto *harm = rig.content()->findChild<families::rb7k::Rb7kParamChoiceTile *>("rb7kChoiceTile_HARM");
    ASSERT_TRUE(harm);
    // Parameters start at byte 2 of the block, and HARM is the third after KEY and MOD: 52 + 2 + 2
    // = 56.
    const int harmByte = recordOffset(Rb7kBlockType::mod) + 2 + 2;
    const int stored = rig.deviceByte(harmByte);
    const QStringList labels{"-8TH", "-6", "-5", "-4", "-3", "3", "4", "5", "6", "8TH"};
    EXPECT_EQ(harm->box()->text(), stored < labels.size() ? labels[stored] : QStringLiteral("--"));
    // A stored value at the option count shows "--" and keeps the list shut; a known one opens it, and a
    // different choice reaches the device on the list's own byte.
    rig.device.sendControlChange(0, harmByte, 10);
    rig.settle();
    EXPECT_EQ(harm->box()->text(), "--");
    auto &layer = controls::DialogLayer::instance();
    harm->openList();
    rig.settle();
    EXPECT_FALSE(layer.isOpen({}, controls::kChoicePopupTag));
    rig.device.sendControlChange(0, harmByte, 2);
    rig.settle();
    EXPECT_EQ(harm->box()->text(), "-5");
    QTest::mouseClick(harm->box(), Qt::LeftButton);
    rig.settle();
    ASSERT_TRUE(layer.isOpen({}, controls::kChoicePopupTag));
    testkit::saveScreenshot(rig.root.get(), "families_rb7k_block_editor_harm_list");
    rig.device.clearRequests();
    // Closing the pop-up with result 5 takes the place of a click on that entry. Index 5 in the
    // labels above is "3", the first of the upward intervals, which is the text expected on the
    // box afterwards.
    layer.dismiss(controls::kChoicePopupTag, false, controls::CloseKind::Smart, 5);
    EXPECT_EQ(rig.controlChanges(), (QList<std::pair<int, int>>{{harmByte, 5}}));
    EXPECT_EQ(harm->box()->text(), "3");
    // A page takes nine knobs, so the tenth opens a second page. The equalizer's pages are
    // smaller: five sliders already need two.
    EXPECT_EQ(families::rb7k::rb7kKnobPageCount(9), 1);
    EXPECT_EQ(families::rb7k::rb7kKnobPageCount(10), 2);
    EXPECT_EQ(families::rb7k::rb7kEqPageCount(5), 2);
    testkit::saveScreenshot(rig.root.get(), "families_rb7k_block_editor_harmony");
}

// Pages count from 0, so two clicks on the forward arrow lead from the first of three pages to
// page 2, the last. Each arrow is disabled at its own end, and visibleSliders() gives the sliders
// of the page being shown, four on this one.
TEST(Rb7kBlockEditorView, theTenBandEqTurnsItsPagesWithTheArrows) {
    EditorRig rig;
    ASSERT_TRUE(rig.openEdit());
    rig.select(Rb7kBlockType::eq);
    rig.page->editor().selectModel(1);
    rig.settle();
    auto *panel = qobject_cast<Rb7kEqBlockPanel *>(rig.content());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->pageCount(), 3);
    EXPECT_FALSE(panel->backArrow()->isEnabled());
    EXPECT_TRUE(panel->forwardArrow()->isEnabled());
    QTest::mouseClick(panel->forwardArrow(), Qt::LeftButton);
    QTest::mouseClick(panel->forwardArrow(), Qt::LeftButton);
    EXPECT_EQ(panel->currentPage(), 2);
    EXPECT_FALSE(panel->forwardArrow()->isEnabled());
    EXPECT_EQ(panel->visibleSliders().size(), 4);
    // Each band's dB text is the slider's reading of its stored percent.
    for (QSlider *slider : panel->visibleSliders()) {
        auto *value = slider->parentWidget()->findChild<QLabel *>(QStringLiteral("rb7kEqValue"));
        ASSERT_TRUE(value);
        EXPECT_EQ(value->text(), QStringLiteral("%1dB").arg(std::lround(slider->value() * 24 / 100.0 - 12)));
    }
    EXPECT_DOUBLE_EQ(families::rb7k::rb7kEqShownValue(0, -12, 12), -12);
    EXPECT_DOUBLE_EQ(families::rb7k::rb7kEqShownValue(100, -12, 12), 12);
    EXPECT_DOUBLE_EQ(families::rb7k::rb7kEqShownValue(50, 0, 10), 5);
    testkit::saveScreenshot(rig.root.get(), "families_rb7k_block_editor_eq10");
}

// The first code picks the family of knob sets. With 0 or 1 the set is a fixed five, whatever the
// other codes hold, as the nines in the first case show; with 2 the other codes decide which knobs
// appear. A second code of 5 has no set, and the result is empty.
TEST(Rb7kUserAmpKnobSet, theSlotsTypeFieldsDecideItsKnobs) {
    struct Case {
        control::Rb7kUserAmpCodes codes;
        QStringList names;
        QList<int> indexes;
    };
    const QList<Case> cases{
        {{0, 9, 9, 9, 9}, {"GAIN", "BASS", "MIDDLE", "TREBLE", "OUTPUT"}, {0, 1, 2, 3, 4}},
        {{1, 0, 0, 0, 0}, {"GAIN", "BASS", "MIDDLE", "TREBLE", "MASTER"}, {0, 1, 2, 3, 4}},
        {{2, 0, 4, 1, 0}, {"GAIN", "VOLUME", "BASS", "MIDDLE", "MID FREQ", "TREBLE", "PRES.", "DEPTH", "LEVEL"}, {0, 1, 4, 5, 6, 7, 8, 9, 10}},
        {{2, 2, 0, 0, 2}, {"GAIN", "VOLUME", "BASS", "TREBLE"}, {0, 1, 2, 3}},
        {{2, 1, 0, 4, 1}, {"GAIN", "VOLUME", "BASS", "TREBLE"}, {0, 1, 4, 5}},
        {{2, 5, 0, 0, 0}, {}, {}},
    };
    // Names and indexes are compared apart because an index is the parameter's own number, not its
    // place in the row. In the fifth case BASS is the third knob but has index 4; numbering the
    // knobs by their order would tie it to another parameter.
    for (const auto &c : cases) {
        const auto set = control::rb7kUserAmpKnobSet(c.codes);
        QStringList names;
        QList<int> indexes;
        for (const auto &p : set) {
            names << p.name;
            indexes << int(p.index);
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(indexes, c.indexes);
    }
}

TEST(Rb7kSetPercentByte, positionsRoundClampAndInvertAndOnlyAByteBlockIsWritten) {
    EditorRig rig;
    ASSERT_TRUE(rig.openEdit());
    auto &c = *rig.controller;
    // With the fourth argument true the call only works out the percent, and no block has to be
    // named. 0.004 is 0.4 percent and rounds to 0, 0.996 is 99.6 and rounds to 100, 1.2 is held to
    // 100, and the third argument turns 0.25 round into 75.
    EXPECT_EQ(control::setPercentByteRb(c.commands(), 0.004, false, true), 0);
    EXPECT_EQ(control::setPercentByteRb(c.commands(), 0.996, false, true), 100);
    EXPECT_EQ(control::setPercentByteRb(c.commands(), 1.2, false, true), 100);
    EXPECT_EQ(control::setPercentByteRb(c.commands(), 0.25, true, true), 75);
    EXPECT_EQ(control::setPercentByteRb(c.commands(), 0.3, false, false, 2, QString()), std::nullopt);
    // NaN has to be turned away before rounding and clamping: every ordered comparison with it is
    // false, so a range check can let it through, and converting it to an integer is undefined in
    // C++. The block and byte named here are usable, so the refusal comes from the position alone.
    EXPECT_EQ(control::setPercentByteRb(c.commands(), std::numeric_limits<double>::quiet_NaN(), false, false, 2, "rvb"),
              std::nullopt);
    // The block is fetched before the write and read after it through the same pointer, without a
    // settle() in between. The write therefore has to change the held block at once, not wait for
    // the device's answer.
    const auto *rvb = c.currentBlockByName("rvb");
    ASSERT_TRUE(rvb);
    EXPECT_EQ(control::setPercentByteRb(c.commands(), 0.42, false, false, 3, "rvb"), 42);
    EXPECT_EQ(quint8(rvb->byteAt(3)), 42);
    // Byte 99 lies beyond the reverb's record, so nothing is written and the caller gets no value
    // back.
    EXPECT_EQ(control::setPercentByteRb(c.commands(), 0.42, false, false, 99, "rvb"), std::nullopt);
}

namespace {

// An amp record of the longer form that holds the power-amp bytes, behind the parameter binding.
struct LongAmpSource : control::BlockParamSource {
    QByteArray bytes = QByteArray(17, '\0');
    QList<std::pair<int, int>> writes;
    control::FamilyController *controller() const override { return nullptr; }
    std::optional<int> value(control::BlockParamAddress a) const override {
        // An address past the end gives no value instead of 0, so a binding can tell an absent
        // byte from a stored zero.
        return a.param < bytes.size() ? std::optional<int>(quint8(bytes[a.param])) : std::nullopt;
    }
    control::BlockParamRange range(control::BlockParamAddress) const override { return {0, 100}; }
    QString text(control::BlockParamAddress, int v) const override { return QString::number(v); }
    bool write(control::BlockParamAddress a, int v) override {
        bytes[a.param] = char(v);
        writes << std::pair{a.param, v};
        return true;
    }
};

} // namespace

TEST(Rb7kPowerAmpSection, theTubeChoiceWritesByteThirteenAndEachTubeHasItsKnobs) {
    EditorRig rig;
    ASSERT_TRUE(rig.openEdit());
    struct Case {
        int tube;
        QString shown;
        QStringList knobs;
        QList<int> bytes;
    };
    // LEVEL does not have a fixed byte: it is 15 when CUT or BIAS stands before it, but 14 for
    // SOLID STATE, where it is the only knob. Tube 5 is outside the known choices and gives "--"
    // with no knobs at all.
    const QList<Case> cases{{0, "EL84", {"CUT", "LEVEL"}, {14, 15}},   {1, "EL34", {"BIAS", "LEVEL"}, {14, 15}},
                            {3, "6L6", {"BIAS", "LEVEL"}, {14, 15}},    {4, "SOLID STATE", {"LEVEL"}, {14}},
                            {5, "--", {}, {}}};
    for (const auto &c : cases) {
        // Each case gets a fresh source, declared before the section that refers to it, so the
        // section is destroyed first. The bytes are set before the section is built because its
        // first reading comes from them.
        LongAmpSource source;
        source.bytes[13] = char(c.tube);
        source.bytes[14] = 33;
        Rb7kPowerAmpSection section(source, c.tube);
        EXPECT_EQ(section.tubeBox()->text(), c.shown);
        QStringList names;
        QList<int> bytes;
        for (auto *k : section.knobs()) {
            names << k->nameLabel()->text();
            bytes << k->binding()->address().param;
        }
        EXPECT_EQ(names, c.knobs);
        EXPECT_EQ(bytes, c.bytes);
        // Byte 14 is the first knob's for every known tube, whatever its name, so the stored 33
        // must show there and one notch must write 34 to it. The unknown tube has no first knob to
        // look at.
        if (!section.knobs().isEmpty()) {
            EXPECT_EQ(section.knobs()[0]->knob()->labelText(), "33");
            section.knobs()[0]->knob()->wheelStep(120);
            EXPECT_EQ(source.writes.value(0), (std::pair{14, 34}));
            source.writes.clear();
        }
    }
    // A chosen tube goes to byte 13.
    LongAmpSource source;
    // Parented to the page, the section sits in the rig's window, so the list it opens appears
    // there and in the screenshot.
    auto *section = new Rb7kPowerAmpSection(source, 0, rig.page);
    section->show();
    section->openTubeList();
    rig.settle();
    auto &layer = controls::DialogLayer::instance();
    ASSERT_TRUE(layer.isOpen({}, controls::kChoicePopupTag));
    testkit::saveScreenshot(rig.root.get(), "families_rb7k_power_amp_tube_list");
    layer.dismiss(controls::kChoicePopupTag, false, controls::CloseKind::Smart, 4);
    rig.settle();
    // Exactly one write is expected: choosing SOLID STATE stores 4 in byte 13 and must leave the
    // knob bytes alone, even though byte 14 now means LEVEL where it meant CUT.
    EXPECT_EQ(source.writes, (QList<std::pair<int, int>>{{13, 4}}));
    // Deleted by hand because source is declared after rig and so is destroyed before it. Left to
    // its parent page, the section would outlive the source it refers to.
    delete section;
}

// The amp's controllers run from 20 to 29, since the IR block starts at 30. A tube byte 13 places
// into the amp would land on 33, inside the IR block, so the section must not appear for this
// record.
TEST(Rb7kBlockEditorView, theDevicesAmpRecordIsTooShortForThePowerAmpSection) {
    EditorRig rig;
    ASSERT_TRUE(rig.openEdit());
    rig.select(Rb7kBlockType::amp);
    EXPECT_FALSE(rig.content()->findChild<Rb7kPowerAmpSection *>());
    EXPECT_LT(rig.controller->currentBlockByName("amp")->byteSize(), Rb7kPowerAmpSection::kMinRecordSize);
}

// The tap tile has to be on every page because the user may tap from whichever page is showing.
// The tempo is followed all the way: from the button to the device's two tempo bytes and to the
// number field on the page.
TEST(Rb7kBlockEditorView, everyDelayPageEndsWithTheTapTileAndTwoTapsSetTheTempoOnTheDevice) {
    EditorRig rig;
    ASSERT_TRUE(rig.openEdit());
    rig.select(Rb7kBlockType::dly);
    auto *pages = qobject_cast<families::rb7k::EditorParamPages *>(rig.content());
    ASSERT_TRUE(pages);
    for (auto *page : pages->pages()) EXPECT_TRUE(page->findChild<families::rb7k::TapTempoTile *>());
    auto *tap = rig.content()->findChild<QPushButton *>("rb7kTapTempo");
    ASSERT_TRUE(tap);
    EXPECT_EQ(tap->text(), "Tap");
    const auto deviceTempo = [&rig] {
        const QByteArray &b = rig.device.editBuffer.at(0);
        // Control-change values carry seven bits, so the tempo is split over two bytes, the high
        // part first. 200 is stored as 1 and 72: 1 << 7 is 128, and 128 + 72 = 200. Up to 127 the
        // first byte is 0.
        return quint8(b.at(74)) << 7 | quint8(b.at(75));
    };
    const int before = deviceTempo();
    rig.device.clearRequests();
    QTest::mouseClick(tap, Qt::LeftButton);
    // The gap is made on the virtual clock, so the test does not really wait. Taps 400 ms apart
    // mean 60000 / 400 = 150 beats a minute; the checks below ask only for a changed tempo from 40
    // to 240, so the preset must not already hold the tapped tempo.
    rig.vt.advanceBy(400);
    QTest::mouseClick(tap, Qt::LeftButton);
    // deviceTempo() does not settle by itself, unlike controlChanges(), so the write has to be let
    // through before the second reading.
    rig.settle();
    const int after = deviceTempo();
    EXPECT_NE(after, before) << "the tapped tempo reached the device";
    EXPECT_GE(after, 40);
    EXPECT_LE(after, 240);
    EXPECT_EQ(rig.page->findChild<QLineEdit *>("rb7kTempoField")->text(), QString::number(after));
    testkit::saveScreenshot(rig.root.get(), "families_rb7k_block_editor_delay_tap");
}

TEST(Rb7kBlockEditorView, theIrBlockShowsItsFiltersInHertzAndATurnedKnobReachesTheDevice) {
    EditorRig rig;
    ASSERT_TRUE(rig.openEdit());
    rig.select(Rb7kBlockType::ir);
    auto *panel = qobject_cast<families::rb7k::Rb7kIrBlockPanel *>(rig.content());
    ASSERT_TRUE(panel);
    const auto knobs = panel->knobs();
    ASSERT_EQ(knobs.size(), 3);
    const int offset = recordOffset(Rb7kBlockType::ir);
    const QStringList names{"H.Pass", "L.Pass", "Volume"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(knobs[i]->nameLabel()->text(), names[i]);
        // The binding's value is compared, not the label, because the two filter knobs show hertz
        // while the device stores a percent. Only Volume shows its stored number, which is checked
        // below the loop. The three sit on bytes 4, 5 and 6, controllers 34 to 36.
        EXPECT_EQ(knobs[i]->binding()->value(), rig.deviceByte(offset + 4 + i));
    }
    EXPECT_EQ(knobs[2]->knob()->labelText(), QString::number(rig.deviceByte(offset + 6)));
    EXPECT_EQ(knobs[0]->binding()->textOf(0), "20");
    // The hertz scale is logarithmic: halfway between 20 and 1000 is 20 times the square root of
    // 50, about 141. An even spread would give 510 and squeeze the low notes into the first few
    // steps.
    EXPECT_EQ(knobs[0]->binding()->textOf(50), "141");
    EXPECT_EQ(knobs[0]->binding()->textOf(100), "1000");
    EXPECT_EQ(knobs[1]->binding()->textOf(0), "5000");
    EXPECT_EQ(knobs[1]->binding()->textOf(100), "20000");
    const int before = rig.deviceByte(offset + 5);
    rig.device.clearRequests();
    knobs[1]->knob()->wheelStep(before == 100 ? -120 : 120);
    const int after = before == 100 ? 99 : before + 1;
    EXPECT_EQ(rig.controlChanges(), (QList<std::pair<int, int>>{{offset + 5, after}}));
    EXPECT_EQ(rig.deviceByte(offset + 5), after);
    testkit::saveScreenshot(rig.root.get(), "families_rb7k_block_editor_ir");
}

TEST(Rb7kBlockEditorView, aBuiltInCabinetShowsItsMicrophoneAndPositionWhichReachTheDevice) {
    EditorRig rig;
    ASSERT_TRUE(rig.openEdit());
    // The IR names are read in the background, and the slot names and the microphone row depend on
    // them. The loop runs until the task state is 2 but gives up after 500 rounds, so a read that
    // does not finish shows up in the checks below and not as an endless test.
    for (int i = 0; i < 500 && rig.controller->irTaskState() != 2; ++i) rig.settle();
    rig.select(Rb7kBlockType::ir);
    const int offset = recordOffset(Rb7kBlockType::ir);
    // A precondition on the virtual device's preset: with a user slot the panel has no microphone
    // row, and the rest of the test would have nothing to work on.
    ASSERT_LT(rig.deviceByte(offset + control::kRb7kIrSlotByte), control::kRb7kFirstUserIrSlot) << "a factory slot to start from";
    auto *panel = qobject_cast<families::rb7k::Rb7kIrBlockPanel *>(rig.content());
    ASSERT_TRUE(panel && panel->micCarousel() && panel->positionSelector());
    auto *mic = panel->micCarousel();
    // There are eight pictures, numbered 0 to 7, so a stored number above 7 shows the last one.
    EXPECT_EQ(mic->shown(), std::min(7, rig.deviceByte(offset + control::kRb7kIrMicByte)));
    testkit::saveScreenshot(rig.root.get(), "families_rb7k_block_editor_ir_mic");

    // The microphone sits on byte 2 and goes out on its number; the pop-up's choice does the same.
    const int before = mic->shown();
    rig.device.clearRequests();
    mic->step(before == 7 ? -1 : 1);
    const int stepped = before == 7 ? 6 : before + 1;
    EXPECT_EQ(rig.controlChanges(), (QList<std::pair<int, int>>{{offset + control::kRb7kIrMicByte, stepped}}));
    EXPECT_EQ(rig.deviceByte(offset + control::kRb7kIrMicByte), stepped);
    QTest::mouseClick(mic, Qt::LeftButton, {}, mic->rect().center());
    rig.settle();
    auto *picker = rig.root->findChild<families::rb7k::MicPicker *>();
    ASSERT_TRUE(picker && picker->isVisible());
    EXPECT_EQ(picker->selected(), stepped);
    testkit::saveScreenshot(rig.root.get(), "families_rb7k_block_editor_mic_picker");
    rig.device.clearRequests();
    QTest::mouseClick(picker->cell(6), Qt::LeftButton);
    EXPECT_EQ(rig.controlChanges(), (QList<std::pair<int, int>>{{offset + control::kRb7kIrMicByte, 6}}));
    EXPECT_EQ(mic->shown(), 6);

    // The position steps down, 0 to 2: EDGE -> CENTER -> MIDDLE -> EDGE, on byte 3.
    auto *position = panel->positionSelector();
    // The position is set to 0 first so that the round starts at EDGE whatever the preset holds.
    // The settle() lets this write pass before the log is cleared, or it would be counted with the
    // clicks.
    rig.controller->commands().setBlockByte(QStringLiteral("ir"), control::kRb7kIrPositionByte, 0);
    rig.settle();
    EXPECT_EQ(position->shownName(), "EDGE");
    QList<std::pair<int, int>> sent;
    QStringList names;
    for (int i = 0; i < 3; ++i) {
        rig.device.clearRequests();
        QTest::mouseClick(position, Qt::LeftButton, {}, position->rect().center());
        // The log is cleared before each click, so this adds only that click's message. From 0 the
        // step down wraps to 2, then goes to 1 and back to 0; three clicks make one full round.
        sent << rig.controlChanges();
        names << position->shownName();
    }
    const int cc = offset + control::kRb7kIrPositionByte;
    EXPECT_EQ(sent, (QList<std::pair<int, int>>{{cc, 2}, {cc, 1}, {cc, 0}}));
    EXPECT_EQ(names, (QStringList{"CENTER", "MIDDLE", "EDGE"}));
}

// Slot 50 is the first that belongs to the user and slot 2 is a factory one. Going there and back
// shows that the panel swaps its lower row both ways: the buttons are null on a factory slot and
// the microphone is null on a user slot.
TEST(Rb7kBlockEditorView, aUserSlotShowsImportAndExportInPlaceOfTheMicrophone) {
    EditorRig rig;
    ASSERT_TRUE(rig.openEdit());
    for (int i = 0; i < 500 && rig.controller->irTaskState() != 2; ++i) rig.settle();
    rig.select(Rb7kBlockType::ir);
    ASSERT_TRUE(families::rb7k::setIrBlockByteRb(rig.controller->commands(), 50));
    rig.settle();
    auto *panel = qobject_cast<families::rb7k::Rb7kIrBlockPanel *>(rig.content());
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->micCarousel());
    ASSERT_TRUE(panel->importButton() && panel->exportButton());
    EXPECT_TRUE(panel->importButton()->isVisible());
    EXPECT_EQ(panel->exportButton()->text(), "Export IR");
    EXPECT_EQ(rig.page->findChild<QPushButton *>("rb7kModelButton")->text(), "ODS 112") << "the user slot's name, as the names show";
    testkit::saveScreenshot(rig.root.get(), "families_rb7k_block_editor_ir_user_slot");
    ASSERT_TRUE(families::rb7k::setIrBlockByteRb(rig.controller->commands(), 2));
    rig.settle();
    // Fetched again because changing the slot may have replaced the panel; the earlier pointer
    // must not be used from here on.
    panel = qobject_cast<families::rb7k::Rb7kIrBlockPanel *>(rig.content());
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->importButton()) << "a factory slot cannot be overwritten";
    EXPECT_TRUE(panel->micCarousel());
}

TEST(Rb7kIrMicRow, onlyANamedBuiltInSlotShowsTheMicrophoneAndPositionsOutsideSelectNothing) {
    testkit::ScopedVirtualTime vt;
    control::Rb7kController controller;
    QList<std::optional<control::IrSlotListEntry>> entries(50);
    control::IrSlotListEntry named, dashes;
    named.nameBlock = QByteArray("Cab").leftJustified(32, '\0');
    dashes.nameBlock = QByteArray("--------").leftJustified(32, '\0');
    entries[49] = named;
    entries[3] = dashes;
    controller.commands().setIrEntries(entries);
    // Slots 0 to 49 are built in. Slot 0 has no entry yet and still shows the row, so an unread
    // name does not hide it, while slot 3, whose name is all dashes, counts as empty. 50 and 120
    // lie outside the built-in range, and no slot at all shows nothing.
    const struct {
        std::optional<int> slot;
        bool shown;
    } cases[] = {{49, true}, {50, false}, {std::nullopt, false}, {3, false}, {120, false}, {0, true}};
    for (const auto &c : cases) EXPECT_EQ(families::rb7k::rb7kIrShowsMicRow(&controller, c.slot), c.shown) << c.slot.value_or(-1);

    EXPECT_EQ(families::rb7k::rb7kMicCaption("assets/image/mic/mic_SM57.png"), "SM57");
    EXPECT_EQ(families::rb7k::rb7kMicPictures().size(), 8);
    // Only 0, 1 and 2 have a marker, so 3 is the first stored position that lights none. The next
    // step from such a value goes to 2, the same as from 0, so one click always brings the
    // selector back into range.
    EXPECT_EQ(families::rb7k::rb7kMicMarker(3), std::nullopt);
    EXPECT_EQ(families::rb7k::rb7kMicMarker(2), 2);
    EXPECT_EQ(families::rb7k::rb7kNextMicPosition(0), 2);
    EXPECT_EQ(families::rb7k::rb7kNextMicPosition(1), 0);
    EXPECT_EQ(families::rb7k::rb7kNextMicPosition(2), 1);
    EXPECT_EQ(families::rb7k::rb7kNextMicPosition(57), 2) << "no marker lit: the round starts at its top";
}

// Model 49 is the last with a fixed knob set; model 50 takes its knobs from the first captured
// slot. With no such slot the editor shows a filler, since it cannot know which knobs the amp has.
TEST(Rb7kBlockEditorView, aCapturedAmpSlotShowsItsOwnKnobSetAndAMissingSlotAnEmptyFiller) {
    EditorRig rig;
    ASSERT_TRUE(rig.openEdit());
    rig.select(Rb7kBlockType::amp);
    const auto knobNames = [&rig] {
        QStringList out;
        for (auto *t : rig.content()->findChildren<Rb7kParamKnobTile *>()) out << t->nameLabel()->text();
        return out;
    };
    rig.page->editor().selectModel(49);
    rig.settle();
    EXPECT_EQ(knobNames(), (QStringList{"GAIN", "BASS", "MIDDLE", "TREBLE", "PRES.", "MASTER"}));
    testkit::Rb7kStateSeam::setBlackBoxList0(*rig.controller, {});
    rig.page->editor().selectModel(50);
    rig.settle();
    EXPECT_EQ(rig.content()->objectName(), "rb7kEditorFiller") << "no captured slot held";
    auto slot = std::make_shared<codec::BlackboxInfoT>();
    slot->type.setValue(1);
    // The seam changes the held list while the model number stays 50, so the chain is refreshed on
    // the next line to make the editor look at the slot again. Type 1 is the five-knob set that
    // ends in MASTER.
    testkit::Rb7kStateSeam::setBlackBoxList0(*rig.controller, {slot});
    rig.controller->commands().refreshChainState();
    rig.settle();
    EXPECT_EQ(knobNames(), (QStringList{"GAIN", "BASS", "MIDDLE", "TREBLE", "MASTER"}));

    // A double click puts a knob in the middle, on the device as well.
    auto *tile = rig.content()->findChildren<Rb7kParamKnobTile *>().value(0);
    ASSERT_TRUE(tile);
    rig.device.clearRequests();
    QTest::mouseDClick(tile->knob(), Qt::LeftButton);
    const int offset = recordOffset(Rb7kBlockType::amp);
    EXPECT_EQ(rig.controlChanges(), (QList<std::pair<int, int>>{{offset + 2, 50}}));
    EXPECT_EQ(rig.deviceByte(offset + 2), 50);
}

TEST(Rb7kBlockEditorView, aSwitchParameterShowsItsCaptionAndAClickSendsTheOtherPosition) {
    EditorRig rig;
    ASSERT_TRUE(rig.openEdit());
    rig.select(Rb7kBlockType::efx);
    rig.page->editor().selectModel(11); // KATANA: BOOST OFF/ON, then a knob
    rig.settle();
    // A horizontal switch: the family's two-position switch with the stored position's caption under it.
    auto *boost = rig.content()->findChild<families::rb7k::Rb7kParamRowSwitchTile *>("rb7kRowSwitchTile_BOOST");
    ASSERT_TRUE(boost);
    const int byte = recordOffset(Rb7kBlockType::efx) + 2;
    // Puts the switch at a known position first; the preset's own value could be either one.
    rig.device.sendControlChange(0, byte, 0);
    rig.settle();
    EXPECT_EQ(boost->captionText(), "OFF");
    auto *toggle = boost->rowSwitch()->toggle();
    EXPECT_TRUE(toggle->shownValue()); // the value true stands on the left: 0 is "on" the left position
    rig.device.clearRequests();
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(rig.controlChanges(), (QList<std::pair<int, int>>{{byte, 1}}));
    EXPECT_EQ(boost->captionText(), "ON");
    EXPECT_EQ(rig.deviceByte(byte), 1);
    // captionText() alone could be right while nothing is drawn, so the labels inside the switch
    // are searched for one that reads "ON" and is really visible.
    bool captionShown = false;
    for (auto *l : boost->rowSwitch()->findChildren<QLabel *>()) captionShown = captionShown || (l->text() == "ON" && l->isVisible());
    EXPECT_TRUE(captionShown);
    testkit::saveScreenshot(rig.root.get(), "families_rb7k_block_editor_switch");
    // And back.
    rig.device.clearRequests();
    QTest::mouseClick(boost->rowSwitch()->toggle(), Qt::LeftButton);
    EXPECT_EQ(rig.controlChanges(), (QList<std::pair<int, int>>{{byte, 0}}));
    EXPECT_EQ(boost->captionText(), "OFF");
}

TEST(Rb7kRoutingChoicePanel, theRoutingByteChoosesTheMarkedRowAndEveryTapGoesToTheHandler) {
    testkit::ScopedVirtualTime vt;
    // Only the value 1 means parallel. Any other byte, and no byte at all, falls back to row 0, so
    // an unexpected number still marks a row.
    const struct {
        std::optional<int> byte;
        int shown;
    } cases[] = {{1, 1}, {0, 0}, {2, 0}, {std::nullopt, 0}};
    for (const auto &c : cases) EXPECT_EQ(families::rb7k::rb7kRoutingIndex(c.byte), c.shown) << c.byte.value_or(-1);

    QList<int> chosen;
    // The handler only records, so the selection that the picture turns round is the panel's own.
    // After the taps on parallel, serial and serial the selection is 0, and the picture therefore
    // sends 1.
    families::rb7k::RoutingChoicePanel panel(2, [&](int index) { chosen << index; });
    panel.resize(1000, 400);
    panel.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.selected(), 0) << "2 is serial";
    for (QWidget *row : {panel.parallelRow(), panel.serialRow(), panel.serialRow()})
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    QTest::mouseClick(panel.picture(), Qt::LeftButton, {}, panel.picture()->rect().center());
    EXPECT_EQ(chosen, (QList<int>{1, 0, 0, 1})) << "the chosen row again still goes out; the picture turns to the other";
    testkit::saveScreenshot(&panel, "families_rb7k_routing_panel");
}

// Without a routing record the panel still builds and marks serial, the fallback for no byte.
// Choosing the other row must then send nothing, because there is no byte to address.
TEST(Rb7kRoutingChoicePanel, thisDevicesPresetHasNoRoutingRecordSoAChoiceSendsNothing) {
    EditorRig rig;
    ASSERT_TRUE(rig.openEdit());
    EXPECT_FALSE(families::rb7k::blockStructForType(*rig.controller, Rb7kBlockType::rout));
    std::unique_ptr<families::rb7k::RoutingChoicePanel> panel(families::rb7k::buildRoutingChoicePanel(rig.controller->commands()));
    EXPECT_EQ(panel->selected(), 0);
    rig.device.clearRequests();
    panel->choose(1);
    EXPECT_TRUE(rig.controlChanges().isEmpty());
}

TEST(Rb7kBlockEditorView, theHarmonyKeyIsAPictureChoiceWhoseChoiceReachesTheDeviceOnItsByte) {
    EditorRig rig;
    ASSERT_TRUE(rig.openEdit());
    rig.select(Rb7kBlockType::mod);
    rig.page->editor().selectModel(12); // HARMONY: KEY first
    rig.settle();
    auto *key = rig.content()->findChild<families::rb7k::Rb7kPictureChoiceTile *>("rb7kPictureTile_KEY");
    ASSERT_TRUE(key);
    // KEY is the first parameter, so its byte is 52 + 2 = 54. The values step in semitones from C,
    // which makes 4 an E and 9 an A.
    const int keyByte = recordOffset(Rb7kBlockType::mod) + 2;
    rig.device.sendControlChange(0, keyByte, 4);
    rig.settle();
    EXPECT_EQ(key->choice()->shownPicture(), "assets/image/settings/tuner/E.png");
    EXPECT_EQ(key->choice()->text(), "E");
    QTest::mouseClick(key->choice(), Qt::LeftButton);
    rig.settle();
    auto &layer = controls::DialogLayer::instance();
    ASSERT_TRUE(layer.isOpen({}, controls::kChoicePopupTag));
    // The list is found through the dialog layer, not under the tile, because an open pop-up
    // belongs to the layer. The last open content is the one this click has just opened.
    const auto open = layer.openContents(controls::DialogKind::Attach);
    ASSERT_FALSE(open.isEmpty());
    auto *a = open.last()->findChild<QPushButton *>("rb7kPictureListEntry9");
    ASSERT_TRUE(a);
    testkit::saveScreenshot(rig.root.get(), "families_rb7k_block_editor_key_list");
    rig.device.clearRequests();
    QTest::mouseClick(a, Qt::LeftButton);
    EXPECT_EQ(rig.controlChanges(), (QList<std::pair<int, int>>{{keyByte, 9}}));
    EXPECT_EQ(rig.deviceByte(keyByte), 9);
    EXPECT_EQ(key->choice()->text(), "A");
    EXPECT_EQ(key->choice()->shownPicture(), "assets/image/settings/tuner/A.png");
    testkit::saveScreenshot(rig.root.get(), "families_rb7k_block_editor_key");
}

// Out-of-range values are treated differently from the choice list: the list shows "--" for a
// number it does not know, while this selector holds it to the last option, so 7 shows as index 2,
// "FLG". One of its marks is therefore lit for such a value too.
TEST(Rb7kBlockEditorView, aThreePositionSwitchIsAnIndexSelectorHeldToItsOptionsWhoseMarkReachesTheDevice) {
    EditorRig rig;
    ASSERT_TRUE(rig.openEdit());
    rig.select(Rb7kBlockType::mod);
    rig.page->editor().selectModel(8); // CHORUS+: SPEED, WIDTH, then CH/FL over CHO, P./M., FLG
    rig.settle();
    auto *selector = rig.content()->findChild<families::rb7k::Rb7kIndexSelectorTile *>("rb7kIndexTile_CH/FL");
    ASSERT_TRUE(selector);
    ASSERT_EQ(selector->marks().size(), 3);
    const int byte = recordOffset(Rb7kBlockType::mod) + 2 + 2;
    // A value past the options is held to the last one.
    rig.device.sendControlChange(0, byte, 7);
    rig.settle();
    EXPECT_EQ(selector->shownIndex(), 2);
    EXPECT_EQ(selector->optionText()->text(), "FLG");
    EXPECT_TRUE(selector->marks()[2]->isChecked());
    rig.device.clearRequests();
    QTest::mouseClick(selector->marks()[1], Qt::LeftButton);
    EXPECT_EQ(rig.controlChanges(), (QList<std::pair<int, int>>{{byte, 1}}));
    EXPECT_EQ(rig.deviceByte(byte), 1);
    EXPECT_EQ(selector->optionText()->text(), "P./M.");
    EXPECT_TRUE(selector->marks()[1]->isChecked());
    EXPECT_FALSE(selector->marks()[2]->isChecked());
    testkit::saveScreenshot(rig.root.get(), "families_rb7k_block_editor_index_selector");
}

TEST(Rb7kBlockEditorView, anUprightSwitchStandsBetweenItsCaptionsAndTheUniVibesShowsOneWord) {
    EditorRig rig;
    ASSERT_TRUE(rig.openEdit());
    rig.select(Rb7kBlockType::mod);
    // Each case names the byte inside the modulation block: 3 for MOD is controller 55, and 5 for
    // CH/VIB is 57. HARMONY has fixed words at both ends and none above; UNI VIBE has no end words
    // but one above that changes with the value.
    struct Case {
        int model;
        QString name;
        int byte;
        QString upper, lower;
        QStringList topByValue; // the word above for 0 and 1 (none: no word)
    } cases[] = {
        {12, "MOD", 3, "MAJOR", "MINOR", {}},       // HARMONY
        {9, "CH/VIB", 5, QString(), QString(), {"VIB", "CHO"}}, // UNI VIBE
    };
    for (const auto &c : cases) {
        rig.page->editor().selectModel(c.model);
        rig.settle();
        auto *tile = rig.content()->findChild<families::rb7k::Rb7kParamVerticalSwitchTile *>("rb7kVerticalSwitchTile_" + c.name);
        ASSERT_TRUE(tile) << c.name.toStdString();
        EXPECT_EQ(tile->switchView()->option().upperLabel, c.upper);
        EXPECT_EQ(tile->switchView()->option().lowerLabel, c.lower);
        const int byte = recordOffset(Rb7kBlockType::mod) + c.byte;
        rig.device.sendControlChange(0, byte, 0);
        rig.settle();
        EXPECT_TRUE(tile->switchView()->atUpper());
        EXPECT_EQ(tile->topText()->isVisible(), !c.topByValue.isEmpty());
        if (!c.topByValue.isEmpty()) { EXPECT_EQ(tile->topText()->text(), c.topByValue[0]); }
        rig.device.clearRequests();
        QTest::mouseClick(tile->switchView(), Qt::LeftButton);
        EXPECT_EQ(rig.controlChanges(), (QList<std::pair<int, int>>{{byte, 1}})) << c.name.toStdString();
        EXPECT_FALSE(tile->switchView()->atUpper());
        if (!c.topByValue.isEmpty()) { EXPECT_EQ(tile->topText()->text(), c.topByValue[1]); }
        // A stray value stands at the lower end.
        rig.device.sendControlChange(0, byte, 9);
        rig.settle();
        EXPECT_FALSE(tile->switchView()->atUpper());
        testkit::saveScreenshot(rig.root.get(), "families_rb7k_block_editor_upright_switch_" + QString::number(c.model));
    }
}

// The one-row form of the block panel, built over the controller as the device holds the preset: the IR
// picture, the catalogue or captured knob set by the amp's model number, the delay's tap tile last, and an
// empty panel where there is nothing to show.
TEST(Rb7kBlockParamRow, theRowFollowsTheBlockAndItsModelNumber) {
    EditorRig rig;
    ASSERT_TRUE(rig.openEdit());
    // The source and the tap detector are declared before host, so the panels on it, which are
    // handed references to both, are destroyed first.
    control::Rb7kBlockParams source(rig.controller->commands());
    tools::TapTempoDetector taps;
    QWidget host;
    host.resize(1600, 400);
    host.setStyleSheet(QStringLiteral("background: #0D0D0D;"));
    const auto build = [&](Rb7kBlockType type) {
        // Only direct children are listed because deleting one deletes everything below it; a full
        // search would return widgets that are already gone by their turn. Each build also ends
        // the life of the panel before it, so pointers such as amp and its tiles are valid only
        // until the next call.
        for (auto *old : host.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) delete old;
        QWidget *panel = families::rb7k::buildBlockParamPanel(rig.controller->commands(), source, type, taps, &host);
        panel->setGeometry(host.rect());
        host.show();
        panel->show();
        // The layout is worked out right away so that the tile positions are final when the caller
        // measures them.
        if (panel->layout()) panel->layout()->activate();
        QApplication::processEvents();
        return panel;
    };
    const auto knobNames = [](QWidget *panel) {
        QStringList out;
        for (auto *t : panel->findChildren<Rb7kParamKnobTile *>()) out << t->nameLabel()->text();
        return out;
    };

    EXPECT_EQ(build(Rb7kBlockType::ir)->objectName(), "rb7kIrPicture");

    rig.select(Rb7kBlockType::amp);
    rig.page->editor().selectModel(49);
    rig.settle();
    auto *amp = qobject_cast<families::rb7k::BlockParamPanel *>(build(Rb7kBlockType::amp));
    ASSERT_TRUE(amp);
    EXPECT_EQ(knobNames(amp), (QStringList{"GAIN", "BASS", "MIDDLE", "TREBLE", "PRES.", "MASTER"})) << "model 49: the catalogue's";
    EXPECT_TRUE(amp->findChildren<Rb7kPowerAmpSection *>().isEmpty()) << "the device's amp record is too short for one";
    // One row: every tile at the same height, centred as a whole.
    const auto tiles = amp->tiles();
    ASSERT_GE(tiles.size(), 2);
    for (auto *t : tiles) EXPECT_EQ(t->geometry().center().y(), tiles.first()->geometry().center().y());
    // QRect::right() is the last pixel inside, one less than left plus width. Tiles covering 100
    // to 1499 of 1600 give margins of 100 and 101 although they are centred, so a difference of up
    // to 2 is allowed for this and for rounding.
    const int left = tiles.first()->geometry().left(), right = amp->width() - tiles.last()->geometry().right();
    EXPECT_LE(std::abs(left - right), 2);
    testkit::saveScreenshot(&host, "families_rb7k_block_param_row_amp");

    testkit::Rb7kStateSeam::setBlackBoxList0(*rig.controller, {});
    rig.page->editor().selectModel(50);
    rig.settle();
    QWidget *none = build(Rb7kBlockType::amp);
    EXPECT_EQ(none->objectName(), "rb7kEmptyParamPanel") << "model 50 without a captured slot";
    // build() gives every panel the host's full 1600 by 400, so a size of 0 by 0 afterwards shows
    // that the empty panel limits its own size and takes no room in a row.
    EXPECT_EQ(none->size(), QSize(0, 0));
    auto slot = std::make_shared<codec::BlackboxInfoT>();
    slot->type.setValue(1);
    testkit::Rb7kStateSeam::setBlackBoxList0(*rig.controller, {slot});
    // No chain refresh is needed here, unlike in the editor's test: build() makes a new panel each
    // time, and that one reads the captured slots as they are now.
    EXPECT_EQ(knobNames(build(Rb7kBlockType::amp)), (QStringList{"GAIN", "BASS", "MIDDLE", "TREBLE", "MASTER"}))
        << "model 50: the first captured slot's knob set";

    // The device's chain preset holds no send/return record: nothing to show (the Mode choice over a record
    // of its own is the panel test's).
    EXPECT_EQ(build(Rb7kBlockType::sr)->objectName(), "rb7kEmptyParamPanel");

    rig.select(Rb7kBlockType::dly);
    auto *dly = qobject_cast<families::rb7k::BlockParamPanel *>(build(Rb7kBlockType::dly));
    ASSERT_TRUE(dly);
    ASSERT_FALSE(dly->tiles().isEmpty());
    EXPECT_TRUE(qobject_cast<families::rb7k::TapTempoTile *>(dly->tiles().last())) << "the delay ends with its tap tile";
}
