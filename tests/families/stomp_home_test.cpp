// The third family's home page, its chain grid and block editor row against the virtual ZVK-5A.
#include "app/catalog/stomp_positions.h"
#include "app/control/product_descriptors.h"
#include "app/control/stomp/stomp_ir_edits.h"
#include "app/control/stomp/stomp_ir_panel_ops.h"
#include "app/controls/choice_popup.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/frequency_response_view.h"
#include "app/controls/slider_chart_preview.h"
#include "app/families/vantor_stomp/editors/cab_mic_editor.h"
#include "app/families/vantor_stomp/editors/stomp_block_bytes.h"
#include "app/families/vantor_stomp/home/stomp_home_page.h"
#include "app/home/footswitch_display.h"
#include "app/models/captures/capture_slot_dialog.h"
#include "app/home/home_tool_menu.h"
#include "app/home/home_top_bar.h"
#include "app/home/ir_response_area.h"
#include "app/home/ir_slot_panel.h"
#include "app/settings/footswitch_data.h"
#include "tests/families/stomp_home_fixture.h"
#include "tests/support/stomp_state_seam.h"
#include "tests/support/recording_ui_port.h"
#include "tests/support/screenshot.h"
#include "virtual_devices/virtual_stomp_devices.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::families::vantor_stomp;
using catalog::EffectBlockType;
using test::StompHomeRig;
using virtual_devices::VirtualRequest;

namespace {

int tilePosition(const ChainGrid &grid, EffectBlockType type) {
    for (int i = 0; i < grid.tileCount(); ++i)
        if (grid.itemAt(i).type == type) return i;
    return -1;
}

// The page at the default size, shown, with the amp block's tile tapped; the amp block's list position.
int showAmpBlock(StompHomeRig &rig, StompHomePage &page) {
    page.resize(1090, 855);
    rig.window.show();
    page.chainGrid()->tapTile(tilePosition(*page.chainGrid(), EffectBlockType::amp));
    rig.settle(100);
    return catalog::modelListPosition(*rig.state->setFor(EffectBlockType::amp), EffectBlockType::amp);
}

// The home page over the whole window, 1090 units wide and `height` high, shown and settled.
std::unique_ptr<StompHomePage> shownHomePage(StompHomeRig &rig, int height) {
    rig.window.resize(1090, height);
    auto page = std::make_unique<StompHomePage>(rig.refs(), &rig.window);
    page->resize(1090, height);
    rig.window.show();
    rig.settle();
    return page;
}

} // namespace

TEST(StompHomePage, showsThePresetItsScenesAndTheChainAfterTheInitialRead) {
    StompHomeRig rig(4);
    ASSERT_TRUE(rig.read());
    StompHomePage page(rig.refs(), &rig.window);
    page.resize(1090, 855);
    rig.window.show();
    rig.settle();

    EXPECT_EQ(page.presetLabelButton()->text(), "U2B");
    EXPECT_EQ(page.nameField()->text(), "Stomp 05");
    EXPECT_EQ(page.tempoField()->text(), QString::number(rig.device.tempo(4, 0)));
    EXPECT_EQ(page.titleLabel()->text(), control::vk5aDescriptor().definition->name);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(page.lampLit(i)) << i;
    EXPECT_TRUE(page.sceneButton(0)->property("selected").toBool());
    EXPECT_FALSE(page.sceneButton(1)->property("selected").toBool());

    ChainGrid *grid = page.chainGrid();
    ASSERT_EQ(grid->tileCount(), 10);
    QList<EffectBlockType> types;
    for (int i = 0; i < 10; ++i) types << grid->itemAt(i).type;
    EXPECT_EQ(types, QList<EffectBlockType>({EffectBlockType::ng, EffectBlockType::cmp, EffectBlockType::efx, EffectBlockType::amp,
                                             EffectBlockType::mod, EffectBlockType::eq, EffectBlockType::sr, EffectBlockType::ir,
                                             EffectBlockType::dly, EffectBlockType::rvb}));
    // A tile is lit when byte 0 of its block is 1 in the current scene.
    for (int i = 0; i < 10; ++i) {
        const QString key = stompBlockKey(types[i]);
        EXPECT_EQ(grid->tileIsOn(i), rig.deviceBlockByte(key, 0) == 1) << key.toStdString();
    }
    testkit::saveScreenshot(&page, "families_stomp_home_page");
}

TEST(StompHomePage, theAppBarAndTheFootswitchDisplayShowWhatTheDeviceAnswered) {
    StompHomeRig rig(4);
    ASSERT_TRUE(rig.read());
    StompHomePage page(rig.refs(), &rig.window);
    page.resize(1090, 855);
    rig.window.show();
    rig.settle();
    ASSERT_NE(page.appBar(), nullptr);
    ASSERT_NE(page.moreButton(), nullptr);
    EXPECT_EQ(page.moreButton()->parentWidget(), page.appBar());
    EXPECT_EQ(page.appBar()->logoPicture(), "assets/image/icon/vantor_stomp_logo.png");
    EXPECT_TRUE(page.appBar()->captureButton()->isVisibleTo(&page));
    // The footswitch block of the settings record the device answered.
    const auto bytes = settings::footswitchBlockBytes(rig.controller);
    ASSERT_TRUE(bytes && bytes->size() >= 6);
    const int mode = quint8(bytes->at(0));
    const auto expected = mode == 0   ? home::FootswitchDisplay::Mode::preset
                          : mode == 1 ? home::FootswitchDisplay::Mode::scene
                          : mode == 2 ? home::FootswitchDisplay::Mode::stomp
                                      : home::FootswitchDisplay::Mode::none;
    EXPECT_EQ(page.footswitchDisplay()->mode(), expected);
    EXPECT_TRUE(page.footswitchDisplay()->isVisibleTo(&page));
    testkit::saveScreenshot(&page, "families_stomp_home_app_bar");

    // The capture button opens the device's image slots.
    QTest::mouseClick(page.appBar()->captureButton(), Qt::LeftButton);
    rig.settle(300);
    EXPECT_NE(rig.window.findChild<models::CaptureSlotDialog *>(), nullptr);
    controls::DialogLayer::instance().clearAll();
}

TEST(StompHomePage, aSceneTapSelectsTheSceneOnTheDevice) {
    StompHomeRig rig;
    ASSERT_TRUE(rig.read());
    StompHomePage page(rig.refs());
    rig.clearWire();
    page.sceneButton(1)->click();
    rig.settle(100);
    EXPECT_EQ(rig.controlChanges(), (QList<std::pair<int, int>>{{virtual_devices::VirtualVk5a::kSceneCc, 1}}));
    EXPECT_EQ(rig.device.scene, 1);
    EXPECT_TRUE(page.sceneButton(1)->property("selected").toBool());
    EXPECT_EQ(page.tempoField()->text(), QString::number(rig.device.tempo(4, 1)));
}

TEST(StompChainGrid, tappingATileSelectsItAndTappingItAgainSwitchesTheBlockOnTheDevice) {
    StompHomeRig rig;
    ASSERT_TRUE(rig.read());
    StompHomePage page(rig.refs());
    page.resize(1090, 855);
    page.show();
    ChainGrid *grid = page.chainGrid();
    const int amp = tilePosition(*grid, EffectBlockType::amp);
    ASSERT_EQ(amp, 3);
    const int selectCc = *rig.controller.ccMap()->single("blockSelect");

    rig.clearWire();
    grid->tapTile(amp);
    rig.settle(100);
    EXPECT_EQ(rig.controlChanges(), (QList<std::pair<int, int>>{{selectCc, 3}}));
    EXPECT_TRUE(grid->isSelected(amp));
    EXPECT_EQ(rig.controller.selection()->blockSlot.value(), 3u);
    EXPECT_EQ(page.blockTitle()->text(), "AMP");

    const bool wasOn = rig.deviceBlockByte("amp", 0) == 1;
    rig.clearWire();
    grid->tapTile(amp);
    rig.settle(100);
    EXPECT_EQ(rig.controlChanges(), (QList<std::pair<int, int>>{{rig.ccOf("amp", 0), wasOn ? 0 : 1}}));
    EXPECT_EQ(rig.deviceBlockByte("amp", 0), wasOn ? 0 : 1);
    EXPECT_EQ(grid->tileIsOn(amp), !wasOn);
    EXPECT_TRUE(page.lampLit(0)) << "scene 1 now differs from the stored preset";
    EXPECT_FALSE(page.lampLit(1));

    // A secondary press toggles without selecting.
    const int ng = tilePosition(*grid, EffectBlockType::ng);
    const bool ngOn = rig.deviceBlockByte("ng", 0) == 1;
    rig.clearWire();
    grid->secondaryPressTile(ng);
    EXPECT_EQ(rig.controlChanges(), (QList<std::pair<int, int>>{{rig.ccOf("ng", 0), ngOn ? 0 : 1}}));
    EXPECT_FALSE(grid->isSelected(ng));
    EXPECT_EQ(grid->tileIsOn(ng), !ngOn) << "the switch itself redraws the tile";
    rig.settle(300);
    testkit::saveScreenshot(&page, "families_stomp_home_amp_toggled");
}

TEST(StompChainGrid, selectionCodesOfTheSecondRowAndTheRoutingButton) {
    StompHomeRig rig;
    ASSERT_TRUE(rig.read());
    ChainGrid grid(rig.refs());
    grid.resize(1000, 400);
    const int selectCc = *rig.controller.ccMap()->single("blockSelect");
    struct Case {
        int position;
        int code;
    };
        // The gate is selected at the start, so the taps begin elsewhere.
    for (const Case c : {Case{6, 6}, Case{7, 7}, Case{8, 8}, Case{9, 10}, Case{0, 0}}) {
        rig.clearWire();
        grid.tapTile(c.position);
        EXPECT_EQ(rig.controlChanges(), (QList<std::pair<int, int>>{{selectCc, c.code}})) << c.position;
    }
    // The routing button: first a tap selects the routing block (code 9), then serial and parallel swap.
    rig.clearWire();
    grid.tapRouting();
    EXPECT_EQ(rig.controlChanges(), (QList<std::pair<int, int>>{{selectCc, 9}}));
    EXPECT_TRUE(grid.routingSelected());
    const int before = rig.deviceBlockByte("rout", 2);
    rig.clearWire();
    grid.tapRouting();
    const int expected = before == 1 ? 0 : 1;
    EXPECT_EQ(rig.controlChanges(), (QList<std::pair<int, int>>{{rig.ccOf("rout", 2), expected}}));
    // (The virtual device's map has no number for the routing bytes, so only the controller's copy moves.)
    EXPECT_EQ(quint8(rig.controller.currentPreset()->rout.byteAt(2)), expected);
    if (expected == 1) {
        EXPECT_LT(grid.parallelOpacity(), 1.0);
        rig.vt.advanceBy(80);
        EXPECT_GT(grid.parallelOpacity(), 0.0);
        EXPECT_LT(grid.parallelOpacity(), 1.0);
        rig.vt.advanceBy(80);
        EXPECT_DOUBLE_EQ(grid.parallelOpacity(), 1.0);
    }
}

TEST(StompChainGrid, movesWithinARowSendTheNewLinkListAndOtherDropsAreRefused) {
    StompHomeRig rig;
    ASSERT_TRUE(rig.read());
    ChainGrid grid(rig.refs());
    grid.resize(1000, 400);

    EXPECT_FALSE(grid.dropTile(2, 8)) << "first row onto the second";
    EXPECT_FALSE(grid.dropTile(8, 7)) << "never onto position 7";
    EXPECT_FALSE(grid.dropTile(8, 2));
    EXPECT_TRUE(rig.device.requestsOf(VirtualRequest::Kind::framed, 13).isEmpty());

    // First row: cmp (1) moves to place 4; 12 numbers.
    rig.clearWire();
    ASSERT_TRUE(grid.dropTile(1, 4));
    rig.settle(100);
    auto sent = rig.device.requestsOf(VirtualRequest::Kind::framed, 13);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].payload.toHex(), QByteArray("00020306010509040a0a08").left(0) + QByteArray("000203060105090407") + "0a0800");
    EXPECT_EQ(sent[0].payload.size(), 12);
    EXPECT_EQ(grid.itemAt(4).type, EffectBlockType::cmp);
    EXPECT_EQ(rig.deviceChainOrder().left(12), sent[0].payload);
    EXPECT_EQ(rig.controller.currentPreset()->chainOrder.data().left(12), sent[0].payload);
    EXPECT_TRUE(grid.isSelected(4)) << "the moved block is selected";

    // Second row: rvb (9) moves to place 8; 13 numbers ending 0, 0.
    rig.clearWire();
    ASSERT_TRUE(grid.dropTile(9, 8));
    rig.settle(100);
    sent = rig.device.requestsOf(VirtualRequest::Kind::framed, 13);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].payload.toHex(), QByteArray("00020306010509") + "04080a070000");
    EXPECT_EQ(grid.itemAt(8).type, EffectBlockType::rvb);
    EXPECT_EQ(grid.itemAt(9).type, EffectBlockType::dly);
}

// A move the device never takes leaves the grid as the device plays it, and says so.
TEST(StompChainGrid, aMoveTheDeviceDoesNotTakeLeavesTheOrderAndSaysSo) {
    StompHomeRig rig;
    ASSERT_TRUE(rig.read());
    testkit::RecordingUiPort ui{testkit::RecordingUiPort::KeepDialogs{}};
    ChainGrid grid(rig.refs());
    grid.resize(1000, 400);
    const auto before = rig.controller.currentPreset()->chainOrder.data();
    const EffectBlockType atFour = grid.itemAt(4).type;
    rig.controller.setLink(nullptr);
    ASSERT_TRUE(grid.dropTile(1, 4));
    rig.settle(100);
    EXPECT_EQ(grid.itemAt(1).type, EffectBlockType::cmp);
    EXPECT_EQ(grid.itemAt(4).type, atFour);
    EXPECT_EQ(rig.controller.currentPreset()->chainOrder.data(), before);
    EXPECT_EQ(ui.toasts, QStringList{"Moving the block failed: the device keeps the order it had."});
}

TEST(StompHomePage, changesMadeOnTheDeviceComeBack) {
    StompHomeRig rig;
    ASSERT_TRUE(rig.read());
    StompHomePage page(rig.refs());
    ChainGrid *grid = page.chainGrid();
    const int amp = tilePosition(*grid, EffectBlockType::amp);
    const bool on = grid->tileIsOn(amp);

    // The amp switched on the device: its control change reaches the tile.
    rig.device.sendControlChange(0, rig.ccOf("amp", 0), on ? 0 : 1);
    rig.settle(200);
    EXPECT_EQ(grid->tileIsOn(amp), !on);

    // Another preset chosen on the device.
    rig.device.pressPreset(10);
    rig.settle(2000);
    EXPECT_EQ(page.presetLabelButton()->text(), "U4B");
    EXPECT_EQ(page.nameField()->text(), "Stomp 11");
}

TEST(StompHomePage, slotLabelsValidatorsAndModelNumbers) {
    EXPECT_EQ(stompSlotLabel(0), "U1A");
    EXPECT_EQ(stompSlotLabel(26), "U9C");
    EXPECT_EQ(stompSlotLabel(27), "F1A");
    EXPECT_EQ(stompSlotLabel(29), "F1C");
    EXPECT_EQ(stompSlotLabel(30), "F2A");
    EXPECT_EQ(stompSlotLabel(std::nullopt), "");

    StompTempoValidator tempo;
    struct TempoCase {
        const char *in;
        QValidator::State state;
        const char *out;
    };
    for (const auto &c : {TempoCase{"", QValidator::Acceptable, ""}, TempoCase{"0", QValidator::Acceptable, "0"},
                          TempoCase{"240", QValidator::Acceptable, "240"}, TempoCase{"241", QValidator::Acceptable, "240"},
                          TempoCase{"99999999999", QValidator::Acceptable, "240"}, TempoCase{"-5", QValidator::Invalid, "-5"},
                          TempoCase{"12a", QValidator::Invalid, "12a"}, TempoCase{"1.5", QValidator::Invalid, "1.5"}}) {
        QString text = QString::fromLatin1(c.in);
        int pos = int(text.size());
        EXPECT_EQ(tempo.validate(text, pos), c.state) << c.in;
        EXPECT_EQ(text, QString::fromLatin1(c.out)) << c.in;
        if (QString::fromLatin1(c.out) == "240") {
            EXPECT_EQ(pos, 3);
        }
    }
    StompNameValidator name;
    QString text = QStringLiteral("My Lead Tone 1234");
    int pos = 3;
    EXPECT_EQ(name.validate(text, pos), QValidator::Acceptable);
    EXPECT_EQ(text, "My Lead Tone 1");
    EXPECT_EQ(pos, 14);
    for (const QString &bad : {QStringLiteral("Tön"), QStringLiteral("tab\tname"), QStringLiteral("\u4E2D")}) {
        QString t = bad;
        int p = 0;
        EXPECT_EQ(name.validate(t, p), QValidator::Invalid) << bad.toStdString();
    }

    catalog::setStompProductKind(catalog::StompProductKind::ZVK5M);
    EXPECT_EQ(modelNumberFromListPosition(0, EffectBlockType::amp), 0) << "no +12 for position 0";
    EXPECT_EQ(modelNumberFromListPosition(3, EffectBlockType::amp), 15);
    EXPECT_EQ(modelNumberFromListPosition(5, EffectBlockType::amp), 23) << "16 < d < 97 moves on by 6";
    EXPECT_EQ(modelNumberFromListPosition(2, EffectBlockType::efx), 17);
    catalog::setStompProductKind(catalog::StompProductKind::ZVK5A);
    EXPECT_EQ(modelNumberFromListPosition(5, EffectBlockType::amp), 5);
    const int entries = int(catalog::ampModelTable().size());
    EXPECT_EQ(modelNumberFromListPosition(entries - 30, EffectBlockType::amp), 98) << "the first user slot";
    EXPECT_EQ(modelNumberFromListPosition(2, EffectBlockType::efx), 2);

    codec::BlockPresetRecord r;
    EXPECT_THROW(setSceneNameBytes(r, QByteArray(5, 'a')), std::invalid_argument);
    setSceneNameBytes(r, QByteArray(16, 'b'));
    EXPECT_EQ(r.name.data(), QByteArray(16, 'b'));
}

TEST(StompHomePage, theModelButtonChoosesAModelAndSendsItOnce) {
    StompHomeRig rig;
    ASSERT_TRUE(rig.read());
    StompHomePage page(rig.refs(), &rig.window);
    const int position = showAmpBlock(rig, page);
    const auto *set = rig.state->setFor(EffectBlockType::amp);
    EXPECT_EQ(page.modelButton()->text(), catalog::currentModelEntry(*set).value_or("--"));

    rig.clearWire();
    selectBlockModel(rig.refs(), position);
    EXPECT_TRUE(rig.controlChanges().isEmpty()) << "the model already selected sends nothing";

    const int target = position == 2 ? 3 : 2;
    selectBlockModel(rig.refs(), target);
    EXPECT_EQ(rig.controlChanges(), (QList<std::pair<int, int>>{{rig.ccOf("amp", 1), target}}));
    EXPECT_EQ(rig.deviceBlockByte("amp", 1), target);
    rig.settle(100);
    EXPECT_EQ(page.modelButton()->text(), catalog::availableModels(*set)[target].name);
    EXPECT_TRUE(rig.log.contains("activeIndex " + QString::number(target)));

    // Through the button: the chooser lists the models; a pick sends it.
    page.modelButton()->click();
    rig.settle(300);
    testkit::saveScreenshot(&rig.window, "families_stomp_home_model_chooser");
    controls::DialogLayer::instance().dismiss(QStringLiteral("modelChooser"), true, controls::CloseKind::Attach, 4);
    rig.settle(300);
    EXPECT_EQ(rig.deviceBlockByte("amp", 1), 4);

    // A block with three models or fewer has no chooser.
    rig.state->setFor(EffectBlockType::ng)->models = rig.state->setFor(EffectBlockType::ng)->models.mid(0, 3);
    page.chainGrid()->tapTile(tilePosition(*page.chainGrid(), EffectBlockType::ng));
    rig.settle(100);
    rig.clearWire();
    page.tapModelButton();
    rig.settle(300);
    EXPECT_FALSE(controls::DialogLayer::instance().isOpen({}, QStringLiteral("modelChooser")));
}

TEST(StompHomePage, irSlotChoicesWriteEverySceneAndWaitForLoadedIrs) {
    StompHomeRig rig;
    ASSERT_TRUE(rig.read());
    const int left = rig.ccOf("ir", 2), right = rig.ccOf("ir", 9);
    rig.clearWire();
    EXPECT_TRUE(rig.controller.commands().setIrBlockByte(2, 5));
    EXPECT_TRUE(rig.controller.commands().setIrBlockByte(9, 6));
    EXPECT_EQ(rig.controlChanges(), (QList<std::pair<int, int>>{{left, 5}, {right, 6}}));
    for (auto &place : rig.controller.currentGroup()->places) {
        EXPECT_EQ(quint8(place->ir.byteAt(2)), 5);
        EXPECT_EQ(quint8(place->ir.byteAt(9)), 6);
    }

    StompHomePage page(rig.refs(), &rig.window);
    QStringList toasts;
    page.chainGrid()->tapTile(tilePosition(*page.chainGrid(), EffectBlockType::ir));
    EXPECT_TRUE(page.irSwitchButton()->isVisibleTo(&page));
    EXPECT_TRUE(page.irSwitchButton()->text().startsWith("L-IR"));
    page.setIrSide(1);
    EXPECT_TRUE(page.irSwitchButton()->text().startsWith("R-IR"));
    testkit::StompStateSeam::setIrTaskState(rig.controller, 1);
    rig.clearWire();
    page.tapModelButton();
    rig.settle(100);
    EXPECT_TRUE(rig.controlChanges().isEmpty());
    EXPECT_FALSE(controls::DialogLayer::instance().isOpen({}, QStringLiteral("irSlotChooser")));
}

// A model or an IR slot the device cannot be sent (no control number for it, no link) used to show on the
// page, and the IR slot went into every scene, while the device kept the old one. Nothing changes now but the
// words that say so.
TEST(StompHomePage, aChoiceTheDeviceCannotBeSentKeepsWhatItHoldsAndSaysSo) {
    struct Case {
        const char *what;
        bool noLink;
        QString block; // the block whose control numbers go short of the choice's byte
        QString toast;
    };
    const QString model = "Changing the model failed: the device keeps the model it had.";
    const QString ir = "Choosing the IR failed: the device keeps the IR it had.";
    const Case cases[] = {
        {"a model without its control number", false, "amp", model},
        {"a model without a link", true, "amp", model},
        {"an IR slot without its control number", false, "ir", ir},
        {"an IR slot without a link", true, "ir", ir},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        StompHomeRig rig;
        ASSERT_TRUE(rig.read());
        testkit::RecordingUiPort ui{testkit::RecordingUiPort::KeepDialogs{}};
        StompHomePage page(rig.refs(), &rig.window);
        const int position = showAmpBlock(rig, page);
        const auto *set = rig.state->setFor(EffectBlockType::amp);
        const QString shown = page.modelButton()->text();
        QList<QByteArray> before;
        for (const auto &place : rig.controller.currentGroup()->places) before << place->toBytes();
        if (k.noLink) {
            rig.controller.setLink(nullptr);
        } else {
            auto map = *rig.controller.ccMap();
            map.blocks[k.block] = map.blocks[k.block].left(1);
            testkit::StompStateSeam::setCcMap(rig.controller, map);
        }
        rig.clearWire();
        if (k.block == "amp") selectBlockModel(rig.refs(), position == 2 ? 3 : 2);
        else EXPECT_FALSE(rig.controller.commands().setIrBlockByte(2, 5));
        rig.settle(100);
        EXPECT_TRUE(rig.controlChanges().isEmpty());
        QList<QByteArray> after;
        for (const auto &place : rig.controller.currentGroup()->places) after << place->toBytes();
        EXPECT_EQ(after, before);
        EXPECT_EQ(catalog::modelListPosition(*set, EffectBlockType::amp), position);
        EXPECT_EQ(page.modelButton()->text(), shown);
        EXPECT_EQ(ui.toasts, QStringList{k.toast});
    }
}

// With the IR block selected its panel is the page's one IR control set: its slot list holds the user IRs
// too, a user IR has its import, export and reset there, and LOW CUT reads as the IR area reads it.
TEST(StompHomePage, theIrBlocksPanelReachesTheUserIrsAndTheirActions) {
    StompHomeRig rig(4);
    ASSERT_TRUE(rig.read());
    const auto shown = shownHomePage(rig, 822);
    StompHomePage &page = *shown;
    ChainGrid *grid = page.chainGrid();
    grid->tapTile(tilePosition(*grid, EffectBlockType::ir));
    rig.settle(300);
    page.tapModelButton();
    rig.settle(300);
    auto *list = rig.window.findChild<controls::ChoiceListView *>();
    ASSERT_TRUE(list);
    const QStringList rows = list->items();
    ASSERT_EQ(rows.size(), 120) << "60 factory cabinets, then 60 user IRs";
    EXPECT_TRUE(rows[60].endsWith("ODS 112")) << rows[60].toStdString();
    EXPECT_TRUE(rows[119].endsWith("--------"));
    rig.clearWire();
    controls::DialogLayer::instance().dismiss(QStringLiteral("irSlotChooser"), true, controls::CloseKind::Attach, 61);
    rig.settle(600);
    EXPECT_EQ(rig.deviceBlockByte("ir", 2), 61);
    auto *panel = page.findChild<IrCabPanel *>();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->findChild<home::IrImportButton *>());
    ASSERT_TRUE(panel->resetButton());
    EXPECT_TRUE(panel->exportButton());
    testkit::saveScreenshot(&page, "families_stomp_home_ir_block_user_slot");

    // Reset deletes the user IR on the device ("deleteIR" 22/1 with the user index).
    rig.device.clearRequests();
    panel->resetButton()->click();
    rig.settle(1000);
    EXPECT_FALSE(rig.device.requestsOf(virtual_devices::VirtualRequest::Kind::framed, 22).isEmpty());
    EXPECT_EQ(control::stompIrSlotNameOf(rig.controller, 61), "--------");

    // LOW CUT at 79 (439.8 Hz): one reading on the page.
    EXPECT_EQ(lowCutLabel(79), home::irLowCutText(79));
    EXPECT_EQ(lowCutLabel(79), "439");
}

TEST(StompHomePage, editorPagesOfAmpAndCabinetBlocks) {
    StompHomeRig rig;
    ASSERT_TRUE(rig.read());
    rig.state->selectedEntry = catalog::EffectBlockInfo{EffectBlockType::amp, {}, {}, true};
    auto *set = rig.state->setFor(EffectBlockType::amp);
    set->modelNumber = 27;
    EXPECT_EQ(stompEditorPageCount(&rig.controller.commands(), rig.state.get(), 0), 2);
    set->modelNumber = 28;
    EXPECT_EQ(stompEditorPageCount(&rig.controller.commands(), rig.state.get(), 0), 1);

    rig.state->selectedEntry = catalog::EffectBlockInfo{EffectBlockType::ir, {}, {}, true};
    const auto setIr = [&](int byte, int value) { testkit::StompStateSeam::setBlockByte(rig.controller, "ir", byte, value); };
    setIr(3, 0);
    for (int cab : {47, 48}) {
        setIr(2, cab);
        EXPECT_EQ(stompEditorPageCount(&rig.controller.commands(), rig.state.get(), 0), 1) << cab;
    }
    setIr(2, 12);
    EXPECT_EQ(stompEditorPageCount(&rig.controller.commands(), rig.state.get(), 0), 2);
}

TEST(StompEditorLevelSlider, theShownValueIsLinearInTheStoredPercentOverTheRange) {
    EXPECT_DOUBLE_EQ(levelSliderShownValue(50, {-12, 12, 24}), 0);
    EXPECT_DOUBLE_EQ(levelSliderShownValue(0, {-12, 12, 24}), -12);
    EXPECT_DOUBLE_EQ(levelSliderShownValue(100, {-12, 12, 24}), 12);
    EXPECT_DOUBLE_EQ(levelSliderShownValue(100, {0, 10, 10}), 10);
    EXPECT_DOUBLE_EQ(levelSliderShownValue(0, {0, 10, 10}), 0);
}

TEST(StompHomePage, tempoAndNameFieldsCommitToTheDeviceAndTheBypassIconSwitchesTheBlock) {
    StompHomeRig rig;
    ASSERT_TRUE(rig.read());
    rig.window.show();
    StompHomePage page(rig.refs(), &rig.window);
    page.resize(1090, 855);

    // (The initial read leaves the settings' tempo mode unset; the controller sends tempos only with one.)
    testkit::StompStateSeam::setTempoMode(rig.controller, 0);
    // Typing past the bound leaves "240"; the commit sends it to every edit scene.
    page.tempoField()->setFocus();
    page.tempoField()->selectAll();
    QTest::keyClicks(page.tempoField(), "300");
    EXPECT_EQ(page.tempoField()->text(), "240");
    QTest::keyClick(page.tempoField(), Qt::Key_Return);
    rig.settle(600);
    QList<QByteArray> tempoWrites;
    for (const auto &r : rig.device.requestsOf(VirtualRequest::Kind::framed, 3))
        if (r.dir == 1) tempoWrites << r.payload;
    ASSERT_EQ(tempoWrites.size(), 1);
    EXPECT_TRUE(tempoWrites[0].startsWith(QByteArray::fromHex("0170"))) << tempoWrites[0].toHex().toStdString();
    for (const auto &scene : rig.device.editBuffer) EXPECT_EQ(quint8(scene[112]) * 128 + quint8(scene[113]), 240);

    // A name with a character outside printable ASCII is refused as a whole; a long one is cut to 14.
    page.nameField()->setFocus();
    page.nameField()->selectAll();
    QTest::keyClicks(page.nameField(), "Crunch Rhythm Lead");
    EXPECT_EQ(page.nameField()->text(), "Crunch Rhythm ");
    page.nameField()->insert(QString::fromUtf8("é"));
    EXPECT_EQ(page.nameField()->text(), "Crunch Rhythm ");
    QTest::keyClick(page.nameField(), Qt::Key_Return);
    rig.settle(600);
    const auto names = rig.device.requestsOf(VirtualRequest::Kind::framed, 18);
    ASSERT_EQ(names.size(), 1);
    EXPECT_EQ(quint8(names[0].payload[0]), 4);
    EXPECT_TRUE(names[0].payload.mid(1).startsWith("Crunch Rhythm"));
    rig.settle(600);
    // The device took the name into the stored preset, and the page shows it.
    EXPECT_EQ(rig.device.presetName(4).trimmed(), "Crunch Rhythm");
    EXPECT_EQ(page.nameField()->text().trimmed(), "Crunch Rhythm");

    // The panel's bypass icon switches the selected block (the gate at the start).
    const bool on = rig.deviceBlockByte("ng", 0) == 1;
    rig.clearWire();
    ASSERT_TRUE(rig.state->selectedEntry);
    page.bypassButton()->click();
    EXPECT_EQ(rig.controlChanges(), (QList<std::pair<int, int>>{{rig.ccOf("ng", 0), on ? 0 : 1}}));
    rig.settle(100);
    EXPECT_EQ(page.bypassButton()->isChecked(), !on);
}

TEST(StompHomePage, theSceneCopyButtonCopiesTheCurrentSceneAndWritesThePresetsScenes) {
    StompHomeRig rig(4);
    ASSERT_TRUE(rig.read());
    rig.window.show();
    testkit::RecordingUiPort ui{testkit::RecordingUiPort::KeepDialogs{}};
    QStringList &toasts = ui.toasts;
    StompHomePage page(rig.refs(), &rig.window);
    page.resize(1090, 855);
    const QByteArray scene0 = rig.controller.currentGroup()->places[0]->toBytes();
    rig.clearWire();
    page.sceneCopyButton()->click();
    rig.settle(300);
    ASSERT_TRUE(controls::DialogLayer::instance().isOpen({}, QStringLiteral("sceneCopyChooser")));
    controls::DialogLayer::instance().dismiss(QStringLiteral("sceneCopyChooser"), true, controls::CloseKind::Attach, 2);
    rig.settle(3000);
    EXPECT_EQ(rig.device.scene, 2) << "the target scene is made current";
    EXPECT_TRUE(page.sceneButton(2)->property("selected").toBool());
    EXPECT_EQ(rig.controller.currentGroup()->places[2]->toBytes(), scene0);
    // The three scene records written to preset 4 (packaged 11, [4, 0, scene]): its stored scene 3 is scene 1's copy now.
    QList<QByteArray> headers;
    for (const auto &r : rig.device.requestsOf(VirtualRequest::Kind::packagedWrite, 11))
        if (r.offset == 0) headers << r.params.left(3).toHex();
    EXPECT_EQ(headers, (QList<QByteArray>{"040000", "040001", "040002"}));
    EXPECT_EQ(rig.device.presets[4][2], scene0);
    EXPECT_EQ(toasts, QStringList{"Scene copied successfully!"});
    EXPECT_FALSE(page.lampLit(2)) << "the stored copy now matches";
}

TEST(StompHomePage, theIrAreaUnderTheEditorHoldsBothSidesPanels) {
    StompHomeRig rig(4);
    ASSERT_TRUE(rig.read());
    StompHomePage page(rig.refs(), &rig.window);
    page.resize(1090, 855);
    rig.window.show();
    rig.settle();
    ASSERT_NE(page.irArea(), nullptr);
    auto *left = page.irArea()->findChild<home::IrSlotPanel *>(QStringLiteral("stompIrPanelLeft"));
    auto *right = page.irArea()->findChild<home::IrSlotPanel *>(QStringLiteral("stompIrPanelRight"));
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->caption()->text(), QStringLiteral("L-IR:"));
    EXPECT_EQ(right->caption()->text(), QStringLiteral("R-IR:"));
    // Preset 5 plays the IR of slot 4 (its byte 2) on the left.
    EXPECT_EQ(left->state().slot, rig.deviceBlockByte(QStringLiteral("ir"), 2));
    EXPECT_GE(page.irArea()->y(), page.editor()->mapTo(&page, QPoint(0, 0)).y());
}

// Before the device has told the IR names the IR block's model box and the side's name field were empty:
// they show the side's slot number as the slot list numbers it, and the names once they are read. The
// number is only the field's hint, so leaving the field cannot submit it as a new name.
TEST(StompHomePage, theIrBlocksModelBoxAndNameFieldShowTheSlotNumberUntilTheIrNamesAreRead) {
    StompHomeRig rig;
    ASSERT_TRUE(rig.read());
    const auto factory = rig.controller.cabModelEntries();
    const auto user = rig.controller.userIrEntries();
    ASSERT_FALSE(factory.isEmpty());
    testkit::StompStateSeam::setBlockByte(rig.controller, "ir", 2, 11);
    testkit::StompStateSeam::setBlockByte(rig.controller, "ir", 3, 0);
    // The state right after connecting: the preset is read, the IR names are not.
    rig.controller.setIrLists({}, {});
    testkit::StompStateSeam::setCabTexts(rig.controller, QString(), QString());

    StompHomePage page(rig.refs(), &rig.window);
    page.resize(1090, 1800);
    page.show();
    page.chainGrid()->tapTile(tilePosition(*page.chainGrid(), EffectBlockType::ir));
    rig.controller.notifyUnlessDisposed();
    rig.settle(300);
    EXPECT_EQ(page.modelButton()->text(), "012");
    const auto panels = page.findChildren<home::IrSlotPanel *>();
    ASSERT_FALSE(panels.isEmpty());
    home::IrSlotPanel *left = nullptr;
    for (auto *p : panels)
        if (p->findChild<home::SlotNameChooser *>() && p->objectName().contains("Left", Qt::CaseInsensitive)) left = p;
    if (!left) left = panels.front();
    QLineEdit *field = left->findChild<home::SlotNameChooser *>()->field();
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(field->placeholderText(), "012");
    testkit::saveScreenshot(&page, "stomp_home_ir_before_names");

    rig.controller.setIrLists(factory, user);
    rig.controller.refreshCabIrTextField(true);
    rig.controller.refreshCabIrTextField(false);
    rig.controller.notifyUnlessDisposed();
    rig.settle(300);
    EXPECT_EQ(field->text(), "Factory Cab 12");
    EXPECT_EQ(page.modelButton()->text(), field->text()) << "the box names the slot as the slot list does";
}

// On the virtual ZVK-5A the gate, compressor and EQ blocks showed "--" for their model: the device reported
// model numbers past those short lists. Every block of several presets now names its model.
TEST(StompHomePage, everyBlockOfTheVirtualDevicesPresetsNamesItsModel) {
    for (int preset : {0, 1, 4, 5}) {
        StompHomeRig rig(preset);
        ASSERT_TRUE(rig.read());
        StompHomePage page(rig.refs(), &rig.window);
        for (EffectBlockType type : {EffectBlockType::ng, EffectBlockType::cmp, EffectBlockType::eq, EffectBlockType::amp,
                                     EffectBlockType::dly, EffectBlockType::rvb}) {
            page.chainGrid()->tapTile(tilePosition(*page.chainGrid(), type));
            rig.settle(100);
            EXPECT_NE(page.modelButton()->text(), "--") << "preset " << preset << ", " << catalog::effectBlockLabel(type).toStdString();
        }
    }
}

// At the default window size the chain took its tile side from the width alone and pushed the selected
// block's editor below the fold. On a short page the tiles give up height so the editor is in sight; on a
// tall one they keep the side the width gives them.
TEST(StompHomePage, theSelectedBlocksEditorIsInSightUnderTheChainAtTheDefaultWindowSize) {
    struct Case {
        int height;
        bool capped;
        const char *shot;
    };
    // 855 is the default window; the family's tab bar takes 33 of it from the page.
    for (const Case &c : {Case{822, true, "families_stomp_home_default_size"}, Case{1800, false, nullptr}}) {
        SCOPED_TRACE(c.height);
        StompHomeRig rig(4);
        ASSERT_TRUE(rig.read());
        const auto shown = shownHomePage(rig, c.height);
        StompHomePage &page = *shown;
        ChainGrid *grid = page.chainGrid();
        ASSERT_NE(page.editor(), nullptr);
        auto *scroll = page.findChild<QScrollArea *>(QStringLiteral("homeScroll"));
        ASSERT_NE(scroll, nullptr);
        EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
        const QRect view(scroll->viewport()->mapTo(&page, QPoint(0, 0)), scroll->viewport()->size());
        const QRect editor(page.editor()->mapTo(&page, QPoint(0, 0)), page.editor()->size());
        EXPECT_TRUE(view.contains(editor.topLeft())) << editor.top() << " " << view.bottom();
        if (c.capped) { EXPECT_LE(editor.bottom(), view.bottom()); }
        // Every tile is still whole, in order and in the grid's width.
        for (int i = 0; i < grid->tileCount(); ++i) {
            const QRect tile(grid->mapTo(&page, grid->tileRect(i).topLeft()), grid->tileRect(i).size());
            EXPECT_TRUE(view.contains(tile)) << i;
            EXPECT_EQ(tile.width(), tile.height()) << i;
        }
        EXPECT_LE(grid->tileRect(4).right(), grid->width());
        EXPECT_GT(grid->routingButtonRect().left(), grid->tileRect(8).right());
        EXPECT_LT(grid->routingButtonRect().right(), grid->tileRect(4).left() + grid->tileRect(4).width());
        const double widthSide = ChainGrid::tileSideFor(grid->width());
        if (c.capped) EXPECT_LT(grid->tileSideIn(grid->width()), widthSide);
        else EXPECT_DOUBLE_EQ(grid->tileSideIn(grid->width()), widthSide);
        if (c.shot) testkit::saveScreenshot(&page, c.shot);
    }
}

namespace {
// Where a player grabs a slider: the middle of its handle.
QPoint sliderHandleCentre(const QSlider &slider) {
    QStyleOptionSlider opt;
    opt.initFrom(&slider);
    opt.orientation = slider.orientation();
    opt.minimum = slider.minimum();
    opt.maximum = slider.maximum();
    opt.sliderPosition = slider.sliderPosition();
    opt.sliderValue = slider.value();
    opt.subControls = QStyle::SC_All;
    return slider.style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, &slider).center();
}
// A closed dialog's widgets go at the next deferred delete; what counts is what is shown.
QList<QWidget *> shownChildren(const QWidget &root, const QString &name) {
    QList<QWidget *> out;
    for (auto *w : root.findChildren<QWidget *>(name))
        if (w->isVisible()) out << w;
    return out;
}
} // namespace

TEST(StompHomePage, draggingACabinetSliderShowsTheSidesResponseLargeUntilItIsLetGo) {
    using B = control::StompIrLayout;
    StompHomeRig rig;
    ASSERT_TRUE(rig.read());
    rig.window.show();
    StompHomePage page(rig.refs(), &rig.window);
    page.resize(rig.window.size());
    page.show();
    rig.settle(300);
    ChainGrid *grid = page.chainGrid();
    grid->tapTile(tilePosition(*grid, EffectBlockType::ir));
    rig.settle(300);
    ASSERT_TRUE(page.findChild<IrCabPanel *>()) << "the cabinet block's editor is on the page";
    auto &layer = controls::DialogLayer::instance();
    const struct {
        int sideByte;
        bool previews;
    } cases[] = {{B::lowCut, true}, {B::highCut, true}, {B::level, true}, {B::pan, false}};
    bool shot = false;
    for (const auto &c : cases) {
        QSlider *slider = page.findChild<IrCabPanel *>()->slider(c.sideByte);
        ASSERT_TRUE(slider) << c.sideByte;
        const QPoint grab = sliderHandleCentre(*slider);
        QTest::mousePress(slider, Qt::LeftButton, {}, grab);
        rig.settle(300);
        ASSERT_TRUE(slider->isSliderDown()) << c.sideByte;
        EXPECT_EQ(layer.isOpen({}, controls::kChartsPreviewTag), c.previews) << c.sideByte;
        const auto previews = shownChildren(rig.window, QStringLiteral("irResponsePreview"));
        EXPECT_EQ(previews.size(), c.previews ? 1 : 0) << c.sideByte;
        QWidget *preview = previews.value(0);
        if (preview) {
            EXPECT_EQ(preview->width(), controls::wi(controls::SliderChartPreview::kPreviewWidth));
            auto *plot = preview->findChild<controls::FrequencyResponseView *>();
            ASSERT_TRUE(plot);
            // The drag moves on: the device gets the byte and the large plot follows it.
            const int to = slider->value() >= 50 ? slider->value() - 20 : slider->value() + 20;
            slider->setValue(to);
            rig.settle(200);
            EXPECT_EQ(rig.deviceBlockByte("ir", 2 + c.sideByte), to) << c.sideByte;
            const auto &shown = plot->config();
            EXPECT_EQ(c.sideByte == B::lowCut ? shown.lowCutIndex : c.sideByte == B::highCut ? shown.highCutIndex : shown.level, to);
            if (!shot) {
                testkit::saveScreenshot(&rig.window, "families_stomp_cab_response_preview");
                shot = true;
            }
        }
        QTest::mouseRelease(slider, Qt::LeftButton, {}, sliderHandleCentre(*slider));
        slider->setSliderDown(false);
        rig.settle(400);
        EXPECT_FALSE(layer.isOpen({}, controls::kChartsPreviewTag)) << "let go, the preview closes " << c.sideByte;
        EXPECT_TRUE(shownChildren(rig.window, QStringLiteral("irResponsePreview")).isEmpty()) << c.sideByte;
    }
}

// The chain's tiles keep their size whichever block is selected: they shrank (about 80 to 60 pixels) the
// first time the AMP block was, whose editor is the tallest.
TEST(StompHomePage, theChainTilesKeepTheirSizeWhicheverBlockIsSelected) {
    StompHomeRig rig(4);
    ASSERT_TRUE(rig.read());
    rig.window.resize(1090, 822);
    StompHomePage page(rig.refs(), &rig.window);
    page.resize(1090, 822);
    rig.window.show();
    rig.settle();
    ChainGrid *grid = page.chainGrid();
    const int side = grid->tileRect(0).width();
    ASSERT_GT(side, 0);
    for (EffectBlockType type : {EffectBlockType::ng, EffectBlockType::amp, EffectBlockType::cmp, EffectBlockType::eq,
                                 EffectBlockType::dly, EffectBlockType::rvb, EffectBlockType::ir, EffectBlockType::amp}) {
        SCOPED_TRACE(catalog::effectBlockLabel(type).toStdString());
        grid->tapTile(tilePosition(*grid, type));
        rig.settle(300);
        EXPECT_EQ(grid->tileRect(0).width(), side);
    }
}

// The IR block's panel and the IR area under it held the same controls twice, and the block's name box kept
// the old name after an import. With the IR block selected the area gives way; the box names the slot as the
// slot list does; and a user slot's smaller panel leaves the chain's tiles as they were.
TEST(StompHomePage, theIrBlockShowsOneSetOfIrControlsNamedAsTheSlotListNamesThem) {
    StompHomeRig rig(4);
    ASSERT_TRUE(rig.read());
    const auto shown = shownHomePage(rig, 822);
    StompHomePage &page = *shown;
    ChainGrid *grid = page.chainGrid();
    ASSERT_NE(page.irArea(), nullptr);
    EXPECT_TRUE(page.irArea()->isVisible());
    grid->tapTile(tilePosition(*grid, EffectBlockType::ir));
    rig.settle(300);
    EXPECT_FALSE(page.irArea()->isVisible()) << "the IR block's own panel holds the IR controls once";
    const int tileSide = grid->tileRect(0).width();

    // What an import leaves: a named user IR in the side's slot.
    auto user = rig.controller.userIrEntries();
    ASSERT_FALSE(user.isEmpty());
    control::IrSlotListEntry imported;
    imported.slot = 60;
    imported.nameBlock = QByteArray("test-ir").leftJustified(32, '\0');
    user[0] = imported;
    rig.controller.setIrLists(rig.controller.cabModelEntries(), user);
    testkit::StompStateSeam::setBlockByte(rig.controller, "ir", 2, 60);
    rig.controller.notifyUnlessDisposed();
    rig.settle(300);
    EXPECT_EQ(control::stompIrSlotNameOf(rig.controller, 60), "test-ir");
    EXPECT_EQ(page.modelButton()->text(), "test-ir") << "the name the slot list shows";
    EXPECT_EQ(grid->tileRect(0).width(), tileSide) << "the chain keeps its size under a smaller panel";
    rig.settle(600); // the editor's cross-fade
    testkit::saveScreenshot(&page, "families_stomp_home_ir_user_slot");

    grid->tapTile(tilePosition(*grid, EffectBlockType::ng));
    rig.settle(300);
    EXPECT_TRUE(page.irArea()->isVisible()) << "another block's panel has no IR controls: the area is back";
}
