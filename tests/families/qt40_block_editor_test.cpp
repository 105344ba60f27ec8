/*
 * Checks the editor panel under the chain strip, first its plain rules for pages, units and
 * ranges, then the real panel over a virtual device. A device test writes blocks into the edit
 * buffer, calls open() to read them and build the strip, and calls select() to bring up a slot's
 * panel. From there it goes one of two ways: a gesture on a control has to arrive as control
 * changes and a byte in the device, or a value set on the device has to show in the control.
 * Blocks must be put in place before the reading, and select() empties the request log, so ccs()
 * lists what followed the selection. Panels can be replaced while the strip refreshes, which is
 * why many checks fetch the panel again.
 */
#include "app/catalog/qt40_models.h"
#include "tests/support/qt40_state_seam.h"
#include "app/control/qt40/qt40_block_queries.h"
#include "app/control/qt40/qt40_controller.h"
#include "app/controls/choice_popup.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/family_controls.h"
#include "app/controls/rotary_knob.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/segmented_fader.h"
#include "app/families/qt_40/qt40_block_editor_panel.h"
#include "app/families/qt_40/qt40_chain_strip.h"
#include "app/families/qt_40/qt40_panel_controls.h"
#include "tests/control/qt40_read_fixture.h"
#include "tests/families/qt40_editor_support.h"
#include "tests/support/screenshot.h"

#include <QApplication>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::families::qt40;
using catalog::ParamControlKind;
using catalog::Qt40BlockType;

namespace {

using families::qt40::test::kBlockSize;
using families::qt40::test::openChoiceList;
using families::qt40::test::openTilePicker;

// The QT-40 chain strip over a controller that has read the virtual QT-40, with the block editor under it.
struct EditorFixture : control::test::Qt40DeviceFixture {
    // Owns the strip as its child. It is destroyed before the base fixture's controller, so the
    // strip is gone before the object it refers to.
    QWidget window;
    Qt40ChainStrip *page = nullptr;

    EditorFixture() {
        controls::ScreenScaler::instance().setDesignSize(controls::ScreenScaler::desktopDesignSize());
        controls::ScreenScaler::instance().setWindowSize(QSizeF(1400, 1100));
        window.resize(1400, 1100);
        controls::DialogLayer::instance().setHost(&window);
    }
    // Empties the layer while the window still exists, then takes the window away as its host, so
    // the next test does not meet a dialog or host from this one.
    ~EditorFixture() {
        controls::DialogLayer::instance().clearAll();
        controls::DialogLayer::instance().setHost(nullptr);
    }
    // Puts a block of the kind and model into a chain slot of every scene of the device's edit buffer.
    void putBlock(int slot, Qt40BlockType kind, int model) { families::qt40::test::putBlock(device.editBuffer, slot, kind, model); }
    // Parameters start at byte 3 of a slot, after its type and model: parameter 1 of slot 3 is
    // byte 3 * 18 + 3 + 1 = 58. It reads the first scene, and the cast keeps values above 127 from
    // turning negative.
    int deviceByte(int slot, int param) const { return quint8(device.editBuffer[0][slot * kBlockSize + 3 + param]); }
    // Pass false when the test has already read the device and then changed what the controller
    // holds; another reading here would go over that change.
    void open(bool readFirst = true) {
        if (readFirst) {
            const auto ok = readAll();
            ASSERT_TRUE(ok && *ok);
        }
        device.clearRequests();
        home::HomePageHooks hooks;
        control::Qt40Controller *c = controller.get();
        hooks.parameterPanel = [c](int) -> QWidget * { return new BlockEditorPanelQt40(c->commands(), *c); };
        // The effect block page's strip, following the controller as its page makes it.
        page = new Qt40ChainStrip(controller->commands(), *controller, hooks, &window);
        // Lets a value reported by the device reach the panel: the controller announces a change
        // and the strip refreshes.
        QObject::connect(controller.get(), &control::FamilyController::changed, page, &Qt40ChainStrip::refresh);
        page->refresh();
        page->setGeometry(window.rect());
        window.show();
        QApplication::processEvents();
    }
    // Clears the log after settling, so the selection's own messages are gone. A selectBlockSlot
    // seen later was sent along with a write.
    void select(int slot) {
        controller->commands().selectChainItem(slot);
        settle();
        device.clearRequests();
    }
    // Two steps, so the default passes 600 ms of virtual time in all. The second step runs timers
    // that were started by events handled after the first.
    void settle(int ms = 300) {
        vt.advanceBy(ms);
        QApplication::processEvents();
        vt.advanceBy(ms);
        QApplication::processEvents();
    }
    BlockEditorPanelQt40 *panel() const {
        // The strip hides a panel it replaced until it is deleted; the shown one is the user's.
        BlockEditorPanelQt40 *shown = nullptr;
        for (auto *p : page->findChildren<BlockEditorPanelQt40 *>())
            if (p->isVisibleTo(page)) shown = p;
        return shown;
    }
    // Controller and value of each control change in the order the device logged them, which lets
    // a test demand that the block is selected before it is written.
    QList<std::pair<int, int>> ccs() const {
        QList<std::pair<int, int>> out;
        for (const auto &r : device.controlChanges()) out << std::make_pair(r.controller, r.value);
        return out;
    }
    // The current panel's cells of one kind on the shown page, in their order.
    QList<QWidget *> cells(const char *objectName) const {
        // Searches the current page alone, so the result changes with the page; a panel without
        // such a page is searched as a whole. There must be a shown panel.
        QList<QWidget *> out;
        QWidget *root = panel()->page(panel()->currentPage());
        if (!root) root = panel();
        for (auto *w : root->findChildren<QWidget *>(QString::fromLatin1(objectName))) out << w;
        return out;
    }
    // A cell without a name label is left out, so this list can be shorter than that of cells().
    QStringList names(const char *objectName) const {
        QStringList out;
        for (auto *cell : cells(objectName))
            if (auto *l = cell->findChild<QLabel *>(QStringLiteral("paramName"))) out << l->text();
        return out;
    }
};

// value() gives a default model for a number outside the list instead of failing.
catalog::EffectModel modelOf(Qt40BlockType kind, int model) { return catalog::qt40ModelsForBlockType(kind).value(model); }

// The block the device had selected when the first value of a control change went out (-1: none).
int blockSelectedBefore(const QList<std::pair<int, int>> &sent, int cc) {
    // Finds the first message of the controller, then walks back from there to the nearest
    // selection. For select 3, parameter 40, select 5 the answer is 3, as the later selection does
    // not count. If the controller was never sent, the walk starts at the end and gives the last
    // selection of all.
    const auto firstValue = std::find_if(sent.begin(), sent.end(), [cc](const auto &s) { return s.first == cc; });
    const auto lastSelect = std::find_if(std::make_reverse_iterator(firstValue), sent.rend(),
                                         [](const auto &s) { return s.first == control::Qt40Cc::selectBlockSlot; });
    return lastSelect == sent.rend() ? -1 : lastSelect->second;
}

} // namespace

// ---------------------------------------------------------------- rules

TEST(BlockEditorRules, pagesIndicatorUnitsAndDelayRoles) {
    // Eight controls fill a page and the ninth opens another; no controls means no page.
    EXPECT_EQ(controlPageCount(0), 0);
    EXPECT_EQ(controlPageCount(8), 1);
    EXPECT_EQ(controlPageCount(9), 2);
    // The arguments are the type, the model and the number of controls. Amp models up to 27 get
    // one page more, for the power amp, so four controls still give two dots; from 28 on the
    // controls alone decide.
    EXPECT_EQ(pageIndicatorCount(Qt40BlockType::amp, 27, 4), 2);
    EXPECT_EQ(pageIndicatorCount(Qt40BlockType::amp, 28, 4), 1);
    EXPECT_EQ(pageIndicatorCount(Qt40BlockType::amp, 98, 9), 2); // a second page is never hidden
    EXPECT_EQ(pageIndicatorCount(Qt40BlockType::mod, 0, 9), 2);
    EXPECT_EQ(pageIndicatorCount(Qt40BlockType::mod, 0, 3), 1);
    EXPECT_EQ(panelUnitText(Qt40BlockType::eq, QStringLiteral("6-band EQ")), QStringLiteral("dB"));
    EXPECT_EQ(panelUnitText(Qt40BlockType::rvb, QStringLiteral("HALL")), QString());
    EXPECT_EQ(panelUnitText(Qt40BlockType::vol, QStringLiteral("VOLUME")), QString());
    struct Case {
        const char *model, *param;
        DelayTimeRole role;
    };
    // The role depends on the model as well as the name: REPEAT is the time of the ANALOG DELAY
    // but has no time role on the TAPE ECHO.
    const Case cases[] = {{"DIGI DELAY", "D.TIME", DelayTimeRole::main},   {"STEREO DELAY", "L.TIME", DelayTimeRole::main},
                          {"STEREO DELAY", "R.TIME", DelayTimeRole::right}, {"ANALOG DELAY", "REPEAT", DelayTimeRole::main},
                          {"TAPE ECHO", "REPEAT", DelayTimeRole::none},     {"TAPE ECHO", "TIME", DelayTimeRole::main}};
    for (const auto &c : cases) EXPECT_EQ(delayTimeRole(c.model, c.param), c.role) << c.model << " " << c.param;
    // The number is the chosen power amp. It decides which sliders exist, and a number without a
    // power amp gives none.
    EXPECT_EQ(powerAmpSliderNames(0), (QStringList{"CUT", "LEVEL"}));
    EXPECT_EQ(powerAmpSliderNames(2), (QStringList{"BIAS", "LEVEL"}));
    EXPECT_EQ(powerAmpSliderNames(4), (QStringList{"LEVEL"}));
    EXPECT_TRUE(powerAmpSliderNames(9).isEmpty());
    const auto g = controlPageGeometry(1200, 400);
    // Eight controls share the width left after seven gaps of 56 and 120 more: (1200 - 392 - 120)
    // / 8 - 1 = 85. Three rows of 85 leave 145 of the height 400, so the row gap is 48.33, below
    // its limit of 56.
    EXPECT_DOUBLE_EQ(g.controlWidth, (1200 - 7 * 56 - 120) / 8.0 - 1);
    EXPECT_DOUBLE_EQ(g.rowGap, std::min(56.0, (400 - 3 * g.controlWidth) / 3));
}

TEST(BlockEditorRules, verticalSliderValuesAndPages) {
    // A byte from 0 to 100 is spread evenly over the range: 50 on -15 to 15 gives -15 + 50 * 30 /
    // 100 = 0. Without a range the low end is -15.
    const catalog::ZYVORange eq{-15, 15, 100};
    EXPECT_DOUBLE_EQ(verticalSliderShownValue(50, eq), 0);
    EXPECT_DOUBLE_EQ(verticalSliderShownValue(0, eq), -15);
    EXPECT_DOUBLE_EQ(verticalSliderShownValue(100, eq), 15);
    EXPECT_DOUBLE_EQ(verticalSliderShownValue(50, catalog::ZYVORange{0, 200, 100}), 100);
    EXPECT_DOUBLE_EQ(verticalSliderShownValue(0, std::nullopt), -15);
    // A range not symmetric about 0 still runs from its low end to its high end.
    EXPECT_DOUBLE_EQ(verticalSliderShownValue(0, catalog::ZYVORange{-10, 20, 100}), -10);
    EXPECT_DOUBLE_EQ(verticalSliderShownValue(100, catalog::ZYVORange{-10, 20, 100}), 20);
    EXPECT_DOUBLE_EQ(verticalSliderShownValue(50, catalog::ZYVORange{-12, 12, 100}), 0);
    EXPECT_DOUBLE_EQ(sendReturnShownLevel(100), 15);
    EXPECT_DOUBLE_EQ(sendReturnShownLevel(50), 0);
    // A page holds six sliders for a short list and twelve for a longer one, so the thirteenth
    // needs a second page.
    EXPECT_EQ(verticalSlidersPerPage(4), 6);
    EXPECT_EQ(verticalSlidersPerPage(10), 12);
    EXPECT_EQ(verticalSliderPageCount(13), 2);
    EXPECT_EQ(shownValueText(-1.5, QStringLiteral("dB")), QStringLiteral("-1.5dB"));
    EXPECT_EQ(shownValueText(12, QString()), QStringLiteral("12"));
    // A tiny negative value is rounded before it is written, and must not leave a minus sign in
    // front of the zero.
    EXPECT_EQ(shownValueText(-0.001, QStringLiteral("dB")), QStringLiteral("0dB"));
}

// ---------------------------------------------------------------- on the virtual device

// For one model of every kind with controls, the panel shows the model's parameters with the device's bytes.
TEST(BlockEditorPanelQt40, eachBlockKindShowsItsModelsParametersWithTheDevicesValues) {
    struct Case {
        int slot;
        Qt40BlockType kind;
        int model;
    };
    // The slots differ, so one chain holds all the blocks and a single reading serves every case.
    // Amp 30 lies above the models that have a power amp page.
    const Case cases[] = {{0, Qt40BlockType::nr, 0}, {1, Qt40BlockType::cmp, 1}, {2, Qt40BlockType::efx, 0},
                          {3, Qt40BlockType::amp, 30}, {6, Qt40BlockType::mod, 1}, {7, Qt40BlockType::dly, 3},
                          {8, Qt40BlockType::rvb, 0}};
    EditorFixture f;
    for (const auto &c : cases) f.putBlock(c.slot, c.kind, c.model);
    f.open();
    for (const auto &c : cases) {
        SCOPED_TRACE(catalog::qt40BlockLabel(c.kind).toStdString());
        f.select(c.slot);
        auto *panel = f.panel();
        ASSERT_NE(panel, nullptr);
        const auto model = modelOf(c.kind, c.model);
        EXPECT_EQ(panel->modelName(), model.name);
        EXPECT_EQ(panel->content(), PanelContent::controlPages);
        QStringList expected;
        // Just the first page is on show, so the expected names come from the model's first eight
        // parameters. Those that are not knobs have cells of another kind and are skipped.
        for (const auto &p : model.params.mid(0, kControlsPerPage))
            if (p.kind == ParamControlKind::cricleSlider) expected << p.name;
        EXPECT_EQ(f.names("knobCell"), expected);
        for (auto *cell : f.cells("knobCell")) {
            // The cell carries the parameter's own number, which selects the byte in the device.
            // It need not equal the cell's place on the page.
            const int n = cell->property("paramIndex").toInt();
            auto *knob = cell->findChild<controls::RotaryKnob *>();
            ASSERT_NE(knob, nullptr);
            EXPECT_EQ(int(knob->shownValue()), f.deviceByte(c.slot, n)) << n;
        }
    }
}

TEST(BlockEditorPanelQt40, turningAKnobSendsItsParameterAndTheDeviceHoldsTheByte) {
    EditorFixture f;
    f.putBlock(3, Qt40BlockType::amp, 30);
    f.open();
    f.select(3);
    auto cells = f.cells("knobCell");
    ASSERT_GE(cells.size(), 2);
    QWidget *cell = cells[1];
    const int n = cell->property("paramIndex").toInt();
    auto *knob = cell->findChild<controls::RotaryKnob *>();
    const int before = f.deviceByte(3, n);
    knob->dragStart();
    // The direction goes away from the nearer end of the scale, so the drag cannot be swallowed by
    // a stop: a knob at 80 is turned down, one at 50 or less is turned up.
    knob->dragUpdate(0, before > 50 ? 40 : -40); // down lowers, up raises
    knob->dragEnd();
    f.settle();
    const int now = f.deviceByte(3, n);
    EXPECT_NE(now, before);
    // The knob can stand between two steps while the device holds a whole number, hence the
    // rounding.
    EXPECT_EQ(int(std::lround(knob->shownValue())), now);
    const auto sent = f.ccs();
    ASSERT_FALSE(sent.isEmpty());
    // A drag may send values on its way, so the final one has to be among the messages rather than
    // the only one.
    EXPECT_TRUE(sent.contains(std::make_pair(control::Qt40Cc::blockParam(n), now)));
    // The values go to the edited block: the device has it selected when the first one goes out.
    EXPECT_EQ(blockSelectedBefore(sent, control::Qt40Cc::blockParam(n)), 3);
    testkit::saveScreenshot(&f.window, QStringLiteral("qt40_block_editor_amp"));
}

TEST(BlockEditorPanelQt40, aValueTheDeviceReportsMovesTheKnob) {
    EditorFixture f;
    f.putBlock(6, Qt40BlockType::mod, 1);
    f.open();
    f.select(6);
    auto *cell = f.cells("knobCell").value(0);
    ASSERT_NE(cell, nullptr);
    const int n = cell->property("paramIndex").toInt();
    // Picks a value other than the present one. With an equal value the knob would pass without
    // having moved.
    const int value = f.deviceByte(6, n) == 77 ? 33 : 77;
    f.device.turnParameter(6, n, value);
    f.settle();
    EXPECT_EQ(int(cell->findChild<controls::RotaryKnob *>()->shownValue()), value);
}

TEST(BlockEditorPanelQt40, moreThanEightControlsPageWithTheDots) {
    // A user amp of nine parameters is the catalogue's only block with more than eight controls.
    EditorFixture f;
    f.putBlock(3, Qt40BlockType::amp, control::kQt40UserAmpModelBase);
    // Read here instead of in open(), because the user amp's header has to be in the controller's
    // list before it can be edited below.
    const auto ok = f.readAll();
    ASSERT_TRUE(ok && *ok);
    ASSERT_FALSE(f.controller->blackBoxList0().isEmpty());
    auto &header = *f.controller->blackBoxList0()[0];
    header.type.setValue(2), header.imageType.setValue(0), header.preAmpEQ.setValue(4), header.powerAmpEQ.setValue(1);
    // No second reading, so the edited header is what the panel is built from.
    f.open(false);
    f.select(3);
    auto *panel = f.panel();
    ASSERT_EQ(panel->content(), PanelContent::controlPages);
    EXPECT_EQ(f.names("knobCell"), (QStringList{"GAIN", "VOLUME", "BASS", "MIDDLE", "MID FREQ", "TREBLE", "PRES.", "DEPTH"}));
    EXPECT_EQ(panel->pageCount(), 2);
    ASSERT_NE(panel->pageDots(), nullptr);
    EXPECT_EQ(panel->pageDots()->count(), 2);
    EXPECT_EQ(panel->currentPage(), 0);
    QTest::mouseClick(panel->pageDots(), Qt::LeftButton, {}, panel->pageDots()->barRect(1).center());
    EXPECT_EQ(panel->currentPage(), 1);
    EXPECT_EQ(panel->pageDots()->current(), 1);
    // cells() follows the current page, so the ninth control is now alone in the list.
    EXPECT_EQ(f.names("knobCell"), (QStringList{"LEVEL"}));
    // The ninth control is parameter 10: parameter numbers can skip, so a page position must not
    // be used as a byte offset.
    EXPECT_EQ(f.cells("knobCell").value(0)->property("paramIndex").toInt(), 10);
    testkit::saveScreenshot(&f.window, QStringLiteral("qt40_block_editor_user_amp_second_page"));
    // A value the device reports keeps the page.
    f.device.turnParameter(3, 10, 12);
    f.settle();
    // The panel is fetched again, since a refresh that rebuilt it and fell back to the first page
    // would otherwise go unnoticed.
    EXPECT_EQ(f.panel()->currentPage(), 1);
    EXPECT_EQ(int(f.cells("knobCell").value(0)->findChild<controls::RotaryKnob *>()->shownValue()), 12);
}

TEST(BlockEditorPanelQt40, oldAmpsHaveThePowerAmpPageAndTwoDotsNewerOnesNone) {
    EditorFixture f;
    f.putBlock(3, Qt40BlockType::amp, 3);
    for (auto &scene : f.device.editBuffer) scene[3 * kBlockSize + 3 + 8] = char(2); // power amp 6V6
    f.putBlock(9, Qt40BlockType::amp, 40);
    f.open();
    f.select(3);
    auto *panel = f.panel();
    EXPECT_EQ(panel->modelName(), QStringLiteral("TWEEDY"));
    ASSERT_NE(panel->pageDots(), nullptr);
    EXPECT_EQ(panel->pageDots()->count(), 2);
    // The power amp page comes after the pages of ordinary controls, so it is the last one.
    QWidget *power = panel->page(panel->pageCount() - 1);
    ASSERT_EQ(power->objectName(), QStringLiteral("powerAmpPage"));
    auto *selector = power->findChild<PanelOptionTile *>(QStringLiteral("powerAmpSelector"));
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->shownText(), QStringLiteral("6V6"));
    QStringList names;
    for (auto *l : power->findChildren<QLabel *>(QStringLiteral("paramName"))) names << l->text();
    // The names follow from the byte set above: power amp 2 has BIAS and LEVEL.
    EXPECT_EQ(names, (QStringList{"BIAS", "LEVEL"}));
    panel->showPage(panel->pageCount() - 1);
    testkit::saveScreenshot(&f.window, QStringLiteral("qt40_block_editor_power_amp"));
    f.select(9);
    // Amp 40 has no power amp page, and a panel with a single page has no dots at all rather than
    // one.
    EXPECT_EQ(f.panel()->pageDots(), nullptr);
    EXPECT_EQ(f.panel()->pageCount(), 1);
}

TEST(BlockEditorPanelQt40, eqSlidersShowDecibelsAndADragSendsTheInvertedPercentThenTheSlot) {
    EditorFixture f;
    f.putBlock(5, Qt40BlockType::eq, 0);
    // Sets the first parameter in every scene, so the expected text does not depend on the scene
    // in use.
    for (auto &scene : f.device.editBuffer) scene[5 * kBlockSize + 3] = char(50);
    f.open();
    f.select(5);
    auto *panel = f.panel();
    ASSERT_EQ(panel->content(), PanelContent::verticalSliders);
    const auto model = modelOf(Qt40BlockType::eq, 0);
    QStringList expected;
    for (const auto &p : model.params) expected << p.name;
    EXPECT_EQ(f.names("verticalSliderCell"), expected);
    auto cells = f.cells("verticalSliderCell");
    ASSERT_FALSE(cells.isEmpty());
    // Only the page's first cell shows the value; byte 50 of -15..15 is 0 dB.
    ASSERT_NE(cells[0]->findChild<QLabel *>(QStringLiteral("sliderValueText")), nullptr);
    EXPECT_EQ(cells[0]->findChild<QLabel *>(QStringLiteral("sliderValueText"))->text(), QStringLiteral("0dB"));
    EXPECT_EQ(cells[1]->findChild<QLabel *>(QStringLiteral("sliderValueText")), nullptr);
    EXPECT_EQ(cells.last()->findChild<controls::VerticalFader *>()->config().scaleModes.scaleMode, QStringLiteral("none"));
    EXPECT_EQ(cells[1]->findChild<controls::VerticalFader *>()->config().scaleModes.scaleMode, QStringLiteral("onlyScale"));
    testkit::saveScreenshot(&f.window, QStringLiteral("qt40_block_editor_eq"));

    auto *fader = cells[1]->findChild<controls::VerticalFader *>();
    const int n = cells[1]->property("paramIndex").toInt();
    // The position counts downwards from the top, so a point far above the fader is held at its
    // upper end and has to give the byte 100, not 0.
    fader->pressAt(-1000); // to the top
    f.vt.advanceBy(300);
    fader->gestureEnd();
    f.settle();
    EXPECT_EQ(f.deviceByte(5, n), 100);
    auto sent = f.ccs();
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_TRUE(sent.contains(std::make_pair(control::Qt40Cc::blockParam(n), 100)));
    // A value goes to the block the device has selected, so slot 5 must be selected before the
    // first value is sent.
    EXPECT_EQ(blockSelectedBefore(sent, control::Qt40Cc::blockParam(n)), 5);
    // Without this the check of the second drag would also search the messages of the first.
    f.device.clearRequests();
    fader->pressAt(100000); // to the bottom
    f.vt.advanceBy(300);
    fader->gestureEnd();
    f.settle();
    EXPECT_EQ(f.deviceByte(5, n), 0);
    EXPECT_TRUE(f.ccs().contains(std::make_pair(control::Qt40Cc::blockParam(n), 0)));
}

// A volume block's two sliders sit on a control page: their own ranges, no unit, and a drag writes the
// inverted percent.
TEST(BlockEditorPanelQt40, volumeSlidersOnAControlPageShowTheirRangeWithoutAUnit) {
    EditorFixture f;
    f.putBlock(6, Qt40BlockType::vol, 0);
    for (auto &scene : f.device.editBuffer) scene[6 * kBlockSize + 3] = char(50), scene[6 * kBlockSize + 4] = char(100);
    f.open();
    f.select(6);
    // Unlike the equalizer's, these sliders are cells on an ordinary control page, and both show
    // their value instead of just the first.
    ASSERT_EQ(f.panel()->content(), PanelContent::controlPages);
    EXPECT_EQ(f.names("verticalSliderCell"), (QStringList{"MIN", "MAX"}));
    const auto cells = f.cells("verticalSliderCell");
    ASSERT_EQ(cells.size(), 2);
    // MIN spans 0..50: byte 50 is 25; MAX spans 51..100: byte 100 is 100.
    EXPECT_EQ(cells[0]->findChild<QLabel *>(QStringLiteral("sliderValueText"))->text(), QStringLiteral("25"));
    EXPECT_EQ(cells[1]->findChild<QLabel *>(QStringLiteral("sliderValueText"))->text(), QStringLiteral("100"));
    auto *fader = cells[0]->findChild<controls::VerticalFader *>();
    fader->pressAt(100000); // to the bottom
    f.vt.advanceBy(300);
    fader->gestureEnd();
    f.settle();
    // The bottom of the fader is byte 0, which is also the low end of the MIN range.
    EXPECT_EQ(f.deviceByte(6, 0), 0);
    EXPECT_TRUE(f.ccs().contains(std::make_pair(control::Qt40Cc::blockParam(0), 0)));
    EXPECT_EQ(blockSelectedBefore(f.ccs(), control::Qt40Cc::blockParam(0)), 6);
    testkit::saveScreenshot(&f.window, QStringLiteral("qt40_block_editor_volume"));
}

TEST(BlockEditorPanelQt40, theHallReverbIsSlidersWithoutAUnit) {
    EditorFixture f;
    f.putBlock(8, Qt40BlockType::rvb, 1);
    f.open();
    f.select(8);
    // Reverb model 1 gets the slider layout, while model 0 of the same type is shown with control
    // pages above: the model decides, not the type alone.
    ASSERT_EQ(f.panel()->content(), PanelContent::verticalSliders);
    auto *value = f.cells("verticalSliderCell").value(0)->findChild<QLabel *>(QStringLiteral("sliderValueText"));
    ASSERT_NE(value, nullptr);
    // The slider layout is shared with the equalizer, so the dB unit must come from the block type
    // and not from the layout.
    EXPECT_FALSE(value->text().endsWith(QStringLiteral("dB")));
}

TEST(BlockEditorPanelQt40, theCabinetShowsMonoStereoAndSwitchesTheModel) {
    EditorFixture f;
    f.putBlock(4, Qt40BlockType::cab, 0);
    f.open();
    f.select(4);
    auto *panel = f.panel();
    ASSERT_EQ(panel->content(), PanelContent::cabSwitch);
    auto *sw = panel->findChild<controls::ToggleSwitch *>(QStringLiteral("cabMonoStereo"));
    ASSERT_NE(sw, nullptr);
    // On means the first cabinet model and off the second, so the switch stands for the model and
    // not for a parameter.
    EXPECT_TRUE(sw->shownValue()); // Mono
    EXPECT_TRUE(panel->findChildren<controls::RotaryKnob *>().isEmpty());
    testkit::saveScreenshot(&f.window, QStringLiteral("qt40_block_editor_cabinet"));
    sw->tap();
    f.settle();
    // Compared as a whole list: changing the model sends this one message, with no selection
    // before it, unlike a parameter of the send/return panel.
    EXPECT_EQ(f.ccs(), (QList<std::pair<int, int>>{{control::Qt40Cc::blockModel, 1}}));
    // The model is byte 2 of the slot, here 4 * 18 + 2 = 74.
    EXPECT_EQ(int(quint8(f.device.editBuffer[0][4 * kBlockSize + 2])), 1);
}

TEST(BlockEditorPanelQt40, theSendReturnPanelSwitchesTheModeAndDimsTheReturnInSerial) {
    EditorFixture f;
    f.putBlock(9, Qt40BlockType::sr, 0);
    for (auto &scene : f.device.editBuffer) {
        scene[9 * kBlockSize + 3] = char(0);   // serial
        scene[9 * kBlockSize + 4] = char(100); // send +15 dB
        scene[9 * kBlockSize + 5] = char(50);  // return 0 dB
    }
    f.open();
    f.select(9);
    auto *panel = f.panel();
    ASSERT_EQ(panel->content(), PanelContent::sendReturn);
    auto *send = panel->findChild<QWidget *>(QStringLiteral("sendSlider"));
    auto *ret = panel->findChild<QWidget *>(QStringLiteral("returnSlider"));
    ASSERT_NE(send, nullptr);
    ASSERT_NE(ret, nullptr);
    EXPECT_EQ(send->findChild<QLabel *>(QStringLiteral("sliderValueText"))->text(), QStringLiteral("15dB"));
    // In serial mode the return slider stays in the panel and is merely dimmed to 0.4.
    EXPECT_DOUBLE_EQ(ret->property("shownOpacity").toDouble(), 0.4);
    auto *mode = panel->findChild<QWidget *>(QStringLiteral("sendReturnMode"))->findChild<PanelVerticalSwitch *>();
    ASSERT_NE(mode, nullptr);
    EXPECT_FALSE(mode->thumbUp()); // SERIAL, below
    testkit::saveScreenshot(&f.window, QStringLiteral("qt40_block_editor_send_return"));
    mode->tap();
    f.settle();
    // The order is part of the check: the slot is selected before its parameter is written.
    EXPECT_EQ(f.ccs(), (QList<std::pair<int, int>>{{control::Qt40Cc::selectBlockSlot, 9}, {control::Qt40Cc::blockParam(0), 1}}));
    EXPECT_EQ(f.deviceByte(9, 0), 1);
    // Looked up again because the new mode may have rebuilt the panel, and the earlier pointer
    // would then be stale.
    ret = f.panel()->findChild<QWidget *>(QStringLiteral("returnSlider"));
    EXPECT_DOUBLE_EQ(ret->property("shownOpacity").toDouble(), 1.0);
}

TEST(BlockEditorPanelQt40, aWahWithoutParametersShowsItsDescription) {
    EditorFixture f;
    f.putBlock(9, Qt40BlockType::wah, 1);
    f.open();
    f.select(9);
    ASSERT_EQ(f.panel()->content(), PanelContent::wahDescription);
    auto *text = f.panel()->findChild<QLabel *>(QStringLiteral("wahDescription"));
    ASSERT_NE(text, nullptr);
    // A model without a description is expected to show an empty text.
    EXPECT_EQ(text->text(), modelOf(Qt40BlockType::wah, 1).description.value_or(QString()));
}

TEST(BlockEditorPanelQt40, delayKnobsAndAnEmptyPlace) {
    EditorFixture f;
    f.putBlock(7, Qt40BlockType::dly, 1); // DIGI DELAY: D.TIME is its main time
    // Marks slot 12 as bypassed in every scene, so the same chain also offers a place without a
    // block.
    for (auto &scene : f.device.editBuffer) scene[12 * kBlockSize + 1] = char(catalog::qt40BlockCode(Qt40BlockType::bp));
    f.open();
    f.select(7);
    EXPECT_EQ(f.names("knobCell"), (QStringList{"E.LEVEL", "F.BACK", "D.TIME"}));
    // The device's delay-time record holds 100 ms and 110 ms for the first delay.
    auto *main = f.panel()->findChild<QLabel *>(QStringLiteral("mainTimeText"));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->text(), QStringLiteral("100ms"));
    // A delay with a single time has no label for the right side at all, rather than an empty one.
    EXPECT_EQ(f.panel()->findChild<QLabel *>(QStringLiteral("rightTimeText")), nullptr);
    // A new record from the device shows at once.
    control::Qt40StateSeam::setRecord120(*f.controller, QByteArray::fromHex("f401000000000000"));
    // The same label is read without settling, so the new record has to reach it directly and not
    // by way of a timer or a rebuilt panel.
    EXPECT_EQ(main->text(), QStringLiteral("500ms"));
    f.select(12);
    EXPECT_EQ(f.panel()->content(), PanelContent::addButton);
    EXPECT_NE(f.panel()->findChild<PanelAddButton *>(), nullptr);
}

TEST(BlockEditorPanelQt40, theStereoDelayShowsBothTimes) {
    EditorFixture f;
    f.putBlock(7, Qt40BlockType::dly, 7);
    f.open();
    f.select(7);
    EXPECT_EQ(f.panel()->modelName(), QStringLiteral("STEREO DELAY"));
    // L.TIME has the main role and R.TIME the right one, which is why this model has two time
    // labels.
    EXPECT_EQ(f.names("knobCell"), (QStringList{"L.LEVEL", "L.REPEAT", "L.TIME", "R.LEVEL", "R.REPEAT", "R.TIME"}));
    auto *main = f.panel()->findChild<QLabel *>(QStringLiteral("mainTimeText"));
    auto *right = f.panel()->findChild<QLabel *>(QStringLiteral("rightTimeText"));
    ASSERT_NE(main, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(main->text(), QStringLiteral("100ms"));
    EXPECT_EQ(right->text(), QStringLiteral("110ms"));
    testkit::saveScreenshot(&f.window, QStringLiteral("qt40_block_editor_delay"));
}

// The tempo button of a delay page: two taps 1.5 s apart set 60 BPM on the device, whose synced delay
// then reports a quarter note of 1000 ms under the time knob; a tap inside the repeat guard counts once.
TEST(BlockEditorPanelQt40, theDelayPagesTapButtonSetsTheTempoAndTheTimeFollows) {
    EditorFixture f;
    f.putBlock(7, Qt40BlockType::dly, 3); // TAPE ECHO: TIME is its main time
    f.putBlock(6, Qt40BlockType::mod, 1);
    f.open();
    f.select(6);
    // A modulation block has no tempo button; it belongs to the delay pages.
    EXPECT_EQ(f.panel()->tapButton(), nullptr);
    f.select(7);
    auto *tap = f.panel()->tapButton();
    ASSERT_NE(tap, nullptr);
    EXPECT_EQ(tap->label(), QStringLiteral("TAP"));
    EXPECT_TRUE(tap->isVisible());
    auto *main = f.panel()->findChild<QLabel *>(QStringLiteral("mainTimeText"));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->text(), QStringLiteral("100ms"));
    testkit::saveScreenshot(&f.window, QStringLiteral("qt40_block_editor_delay_tap"));

    const int tempoBefore = f.device.tempo(f.device.presetNumber, 0);
    // If the tempo were 60 from the start, the check at the end would pass without any tap having
    // worked.
    ASSERT_NE(tempoBefore, 60);
    tap->tap();
    f.vt.advanceBy(100);
    QApplication::processEvents();
    tap->tap(); // 100 ms later: inside the guard, no second tap
    f.settle();
    // One counted tap gives no interval, so the tempo must still be the old one.
    EXPECT_EQ(f.device.tempo(f.device.presetNumber, 0), tempoBefore);
    // 100 ms passed between the taps and 600 ms in settle(), so 800 ms more make 1500 ms since the
    // first tap. A change to settle() has to be carried over here.
    f.vt.advanceBy(1500 - 100 - 600);
    QApplication::processEvents();
    tap->tap(); // 1.5 s after the first counted tap: 60 BPM on the tap scale
    f.settle();
    f.settle();
    EXPECT_EQ(f.device.tempo(f.device.presetNumber, 0), 60);
    EXPECT_EQ(f.controller->tempoText().text(), QStringLiteral("60"));
    // The label is looked up again in case the tempo change led to a new panel.
    main = f.panel()->findChild<QLabel *>(QStringLiteral("mainTimeText"));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->text(), QStringLiteral("1000ms"));
}

// A knob over a list of values steps through the entries: it shows the entry and writes its index.
TEST(BlockEditorPanelQt40, aKnobOverAValueListShowsTheEntryAndWritesItsIndex) {
    // Takes the first modulation knob with a list of entries from the catalogue, so the test does
    // not depend on a fixed model number.
    std::optional<std::tuple<int, int, QStringList>> found; // model, parameter, entries
    const auto mods = catalog::qt40ModelsForBlockType(Qt40BlockType::mod);
    for (int m = 0; m < mods.size() && !found; ++m)
        for (const auto &p : mods[m].params)
            if (p.kind == ParamControlKind::cricleSlider && !p.optionLabels.isEmpty() && !found)
                found = std::make_tuple(m, int(p.index), p.optionLabels);
    ASSERT_TRUE(found);
    const auto [model, n, entries] = *found;
    EditorFixture f;
    f.putBlock(6, Qt40BlockType::mod, model);
    // Byte 2 stands for the third entry, so the label check needs a list of at least three.
    for (auto &scene : f.device.editBuffer) scene[6 * kBlockSize + 3 + n] = char(2);
    f.open();
    f.select(6);
    QWidget *cell = nullptr;
    for (auto *c : f.cells("knobCell"))
        if (c->property("paramIndex").toInt() == n) cell = c;
    ASSERT_NE(cell, nullptr);
    auto *knob = cell->findChild<controls::RotaryKnob *>();
    EXPECT_EQ(knob->labelText(), entries[2]);
    EXPECT_DOUBLE_EQ(knob->config().max, entries.size() - 1);
    knob->dragStart();
    // 40 steps of 20 make 800 upwards, meant to run past the last entry; the knob has to stop at
    // its maximum, the number of entries less one.
    for (int i = 0; i < 40; ++i) knob->dragUpdate(0, -20); // all the way up
    knob->dragEnd();
    f.settle();
    EXPECT_EQ(f.deviceByte(6, n), entries.size() - 1);
    EXPECT_EQ(knob->labelText(), entries.last());
    EXPECT_TRUE(f.ccs().contains(std::make_pair(control::Qt40Cc::blockParam(n), int(entries.size()) - 1)));
}

TEST(BlockEditorPanelQt40, aModelBeyondTheChoicesOrAMissingUserAmpGivesNoControls) {
    EditorFixture f;
    f.putBlock(6, Qt40BlockType::mod, 120);
    f.putBlock(3, Qt40BlockType::amp, 98 + 50); // a user-amp slot the device never reported
    f.open();
    f.select(6);
    EXPECT_TRUE(f.panel()->findChildren<controls::RotaryKnob *>().isEmpty());
    // Here no knobs and at most one page are enough, while the unreported user amp below has to
    // give the empty content itself.
    EXPECT_LE(f.panel()->pageCount(), 1);
    f.select(3);
    EXPECT_EQ(f.panel()->content(), PanelContent::empty);
}

// The two-caption switch of a switch parameter: the second label above and the name below; the KATANA's
// reads ON over OFF with its name added, and the TOUCH WAH's switch is not inverted.
TEST(BlockEditorPanelQt40, switchCaptionsFollowTheModel) {
    struct Case {
        const char *model;
        QStringList captions; // top to bottom
        bool thumbUpAtZero;
    };
    const Case cases[] = {{"KATANA", {"ON", "OFF", "BOOST"}, false}, {"TOUCH WAH", {"UP", "DOWN"}, true}};
    const auto models = catalog::qt40ModelsForBlockType(Qt40BlockType::efx);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model);
        // The position in the catalogue is the model number that putBlock takes, so the model is
        // looked up by name.
        int model = -1;
        for (int m = 0; m < models.size(); ++m)
            if (models[m].name == QString::fromLatin1(c.model)) model = m;
        ASSERT_GE(model, 0);
        int n = -1;
        for (const auto &p : models[model].params)
            if (p.kind == ParamControlKind::verticalSwitch) n = int(p.index);
        ASSERT_GE(n, 0);
        EditorFixture f;
        f.putBlock(2, Qt40BlockType::efx, model);
        for (auto &scene : f.device.editBuffer) scene[2 * kBlockSize + 3 + n] = char(0);
        f.open();
        f.select(2);
        auto *sw = f.panel()->findChild<QWidget *>(QStringLiteral("twoCaptionSwitch"));
        ASSERT_NE(sw, nullptr);
        QStringList captions;
        // Child labels are listed in the order they were added, which the expected captions give
        // from top to bottom.
        for (auto *l : sw->findChildren<QLabel *>()) captions << l->text();
        EXPECT_EQ(captions, c.captions);
        auto *thumb = sw->findChild<PanelVerticalSwitch *>();
        ASSERT_NE(thumb, nullptr);
        // With the byte at 0 the thumb of the KATANA is down and that of the TOUCH WAH is up,
        // which shows that the inversion depends on the model.
        EXPECT_EQ(thumb->thumbUp(), c.thumbUpAtZero);
    }
}

// The choosers and switches select the block and then write the chosen index.
TEST(BlockEditorPanelQt40, choosersAndSwitchesSelectTheBlockThenWriteTheChoice) {
    const ParamControlKind cases[] = {ParamControlKind::efxModel,  ParamControlKind::listString, ParamControlKind::verticalSwitch3,
                                      ParamControlKind::modKey,    ParamControlKind::ampInput2,  ParamControlKind::ampInput4,
                                      ParamControlKind::verticalSwitch};
    for (const auto kindOfControl : cases) {
        SCOPED_TRACE(catalog::paramControlKindName(kindOfControl).toStdString());
        // Holds the block type, the model and the parameter number of the first control of this
        // kind, searched through the types in the order listed.
        std::optional<std::tuple<Qt40BlockType, int, int>> found;
        for (auto kind : {Qt40BlockType::efx, Qt40BlockType::mod, Qt40BlockType::cmp, Qt40BlockType::nr, Qt40BlockType::amp,
                          Qt40BlockType::wah, Qt40BlockType::dly}) {
            const auto models = catalog::qt40ModelsForBlockType(kind);
            for (int m = 0; m < models.size() && !found; ++m) {
                const auto &params = models[m].params;
                // Limited to the first page, because the cell is looked for on page 0 further
                // down.
                for (int i = 0; i < std::min<int>(kControlsPerPage, params.size()) && !found; ++i)
                    if (params[i].kind == kindOfControl) found = std::make_tuple(kind, m, int(params[i].index));
            }
            if (found) break;
        }
        ASSERT_TRUE(found);
        const auto [kind, model, n] = *found;
        const int slot = kind == Qt40BlockType::amp ? 3 : 9;
        EditorFixture f;
        f.putBlock(slot, kind, model);
        // Starts every control at choice 0, so picking choice 1 is a real change and has to be
        // sent.
        for (auto &scene : f.device.editBuffer) scene[slot * kBlockSize + 3 + n] = char(0);
        f.open();
        f.select(slot);
        QWidget *cell = nullptr;
        // The validity check matters for parameter 0: a widget without the property would also
        // read as 0 and be taken for the cell.
        for (auto *w : f.panel()->page(0)->findChildren<QWidget *>())
            if (w->property("paramIndex").isValid() && w->property("paramIndex").toInt() == n) cell = w;
        ASSERT_NE(cell, nullptr);
        // Four kinds of widget serve these controls, and each has its own way to reach choice 1: a
        // tap, a click on the position, a direct choice or an entry of a list. The checks after
        // the branches are the same for all.
        if (auto *sw = cell->findChild<PanelVerticalSwitch *>()) {
            sw->tap();
        } else if (auto *position = cell->findChild<PanelPositionSwitch *>()) {
            // The option of the position shows above the switch.
            QStringList labels;
            const auto models = catalog::qt40ModelsForBlockType(kind);
            for (const auto &param : models[model].params)
                if (int(param.index) == n) labels = param.optionLabels;
            ASSERT_GE(labels.size(), 2);
            auto *above = cell->findChild<QLabel *>(QStringLiteral("positionText"));
            ASSERT_NE(above, nullptr);
            EXPECT_EQ(above->text(), labels[0]);
            EXPECT_EQ(position->current(), 0);
            QTest::mouseClick(position, Qt::LeftButton, {}, position->thumbRect(1).center().toPoint());
            EXPECT_EQ(position->current(), 1);
            // The caption follows the click at once, before any virtual time passes.
            EXPECT_EQ(above->text(), labels[1]);
            testkit::saveScreenshot(&f.window, QStringLiteral("qt40_block_editor_position_switch"));
        } else if (auto *mode = cell->findChild<controls::ModeChoice *>()) {
            EXPECT_EQ(mode->selectedIndex(), 0);
            mode->choose(1);
            testkit::saveScreenshot(&f.window, QStringLiteral("qt40_block_editor_touch_wah_mode"));
        } else {
            auto *tile = cell->findChild<PanelOptionTile *>();
            ASSERT_NE(tile, nullptr);
            tile->openList();
            // The list opens outside the cell, as a popup of its own, so it cannot be found among
            // the cell's children.
            auto *list = qobject_cast<controls::OptionListPicker *>(openTilePicker());
            ASSERT_NE(list, nullptr);
            list->tap(1);
        }
        f.settle();
        // The input sockets leave the selection to the controller, which names the block itself when its
        // last selection is old; so every write here follows a selection of the slot.
        const QList<std::pair<int, int>> expected{{control::Qt40Cc::selectBlockSlot, slot}, {control::Qt40Cc::blockParam(n), 1}};
        // Compared as a whole list, so a missing selection, a wrong order or an extra message
        // fails.
        EXPECT_EQ(f.ccs(), expected);
        EXPECT_EQ(f.deviceByte(slot, n), 1);
    }
}
