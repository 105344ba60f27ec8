/*
 * These tests drive the panel that shows the model of the selected effect block and lets the user
 * pick another from a list. The fixture changes the catalogue state and notifies, the panel
 * follows, and a chosen row comes back through the setActiveIndex callback, which only records it.
 * Dialogs go through the shared DialogLayer, whose host is the fixture's window for the length of
 * a test.
 */
#include "app/catalog/stomp_positions.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/family_controls.h"
#include "app/controls/screen_scaler.h"
#include "app/home/block_model_panel.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::home;
using catalog::EffectBlockType;

namespace {

// Builds the surroundings that the panel reads while it is made: product kind, scale and dialog
// host. These are process-wide settings, so they are set before open() is called.
struct PanelFixture {
    testkit::ScopedVirtualTime vt;
    QWidget window;
    std::unique_ptr<catalog::StompCatalogueState> state = catalog::StompCatalogueState::create();
    // Each choice the panel reports, as block type and list position. The callback leaves the
    // model itself unchanged.
    QList<std::pair<EffectBlockType, int>> applied;
    BlockModelPanel *panel = nullptr;

    PanelFixture() {
        catalog::setStompProductKind(catalog::StompProductKind::ZVK5A);
        controls::ScreenScaler::instance().setDesignSize(controls::ScreenScaler::desktopDesignSize());
        controls::ScreenScaler::instance().setWindowSize(QSizeF(1200, 900));
        window.resize(1200, 900);
        window.setStyleSheet(QStringLiteral("background:rgb(24,24,24);"));
        controls::DialogLayer::instance().setHost(&window);
    }
    // The dialogs are cleared while their host window still exists, and the layer then lets go of
    // the window before the members are destroyed.
    ~PanelFixture() {
        controls::DialogLayer::instance().clearAll();
        controls::DialogLayer::instance().setHost(nullptr);
    }
    // Both the selected entry and the current set type are changed before the one notification, so
    // listeners see them agree. Pending events then run, and the caller can check the panel at
    // once.
    void select(EffectBlockType type) {
        state->selectedEntry = catalog::EffectBlockInfo{type, QString(), QString(), true};
        state->currentSetType = type;
        state->notifyUnlessDisposed();
        QApplication::processEvents();
    }
    BlockModelPanel &open() {
        BlockModelPanelConfig c;
        c.setActiveIndex = [this](catalog::StompCatalogueState &s, int position) {
            applied << std::make_pair(panelBlockType(s), position);
        };
        // The window is the parent and deletes the panel, so the fixture keeps a plain pointer.
        panel = new BlockModelPanel(*state, c, &window);
        panel->setGeometry(0, 100, 1200, 400);
        window.show();
        QApplication::processEvents();
        return *panel;
    }
};

} // namespace

TEST(BlockModelPanel, routingAndIrBlocksShowOnlyTheGaps) {
    PanelFixture f;
    auto &p = f.open();
    for (auto type : {EffectBlockType::ir, EffectBlockType::rout}) {
        f.select(type);
        EXPECT_FALSE(p.showsModel());
    }
    // Selecting a block with models afterwards shows that the hidden state does not stick.
    f.select(EffectBlockType::dly);
    EXPECT_TRUE(p.showsModel());
}

TEST(BlockModelPanel, showsTheCurrentModelAndItsPicture) {
    PanelFixture f;
    auto &p = f.open();
    auto *set = f.state->setFor(EffectBlockType::dly);
    ASSERT_NE(set, nullptr);
    const auto models = catalog::availableModels(*set);
    ASSERT_GT(models.size(), 2);
    // This is set before the selection, whose notification makes the panel read it.
    set->modelNumber = 2; // the delay's device number is its list position
    f.select(EffectBlockType::dly);
    EXPECT_EQ(p.caption(), catalog::effectBlockLabel(EffectBlockType::dly) + QStringLiteral(":"));
    EXPECT_EQ(p.modelName(), models[2].name);
    EXPECT_EQ(p.position(), 2);
    EXPECT_EQ(p.pictures().size(), models.size());
    EXPECT_EQ(p.pictures()[2], models[2].icon);
    testkit::saveScreenshot(&f.window, QStringLiteral("block_model_panel_delay"));
}

TEST(BlockModelPanel, capturedAmpModelsShowTheCaptureIcon) {
    struct Case {
        std::optional<codec::BlackboxInfoEnum> kind;
        bool capture;
    };
    using K = codec::BlackboxInfoEnum;
    // Every listed kind except NONE counts as a capture, and a model without a kind does not.
    const Case cases[] = {{K::NAM, true}, {K::NAMB, true}, {K::CAPT, true}, {K::Image, true}, {K::MLCAPT, true},
                          {K::DeepImage, true}, {K::NONE, false}, {std::nullopt, false}};
    for (const auto &c : cases) {
        catalog::StompEffectModel m;
        // All cases share an ordinary picture, so the capture icon can only result from
        // contentKind.
        m.icon = QStringLiteral("assets/image/effect/amp_model.png");
        m.contentKind = c.kind;
        EXPECT_EQ(blockModelIcon(m) == kCaptureModelIcon, c.capture);
    }
    PanelFixture f;
    auto *set = f.state->setFor(EffectBlockType::amp);
    ASSERT_NE(set, nullptr);
    const int userFirst = catalog::firstUserAmpPosition();
    ASSERT_LT(userFirst, set->models.size());
    // The kind is put on the entry in the list, while the number set next is the device's number
    // for it, so the panel has to find the position from that number.
    set->models[userFirst].contentKind = codec::BlackboxInfoEnum::NAM;
    set->modelNumber = 98; // the first user capture slot
    auto &p = f.open();
    f.select(EffectBlockType::amp);
    // Both bounds are asserted first because the index is used on a list, where an index out of
    // range is undefined.
    ASSERT_GE(p.position(), 0);
    ASSERT_LT(p.position(), p.pictures().size());
    EXPECT_EQ(p.pictures()[p.position()], kCaptureModelIcon);
}

TEST(BlockModelPanel, aChosenRowChangesTheModelAndAClosedListNothing) {
    PanelFixture f;
    auto &p = f.open();
    f.select(EffectBlockType::mod);
    auto &layer = controls::DialogLayer::instance();
    p.openModelList();
    ASSERT_TRUE(layer.isOpen({controls::DialogKind::Attach}, kModelListPopupTag));
    // Closing without a result must report nothing. The second closing passes 3 as its result,
    // which arrives in the callback as position 3 of the mod block.
    layer.dismiss(kModelListPopupTag, false, controls::CloseKind::Attach);
    QApplication::processEvents();
    EXPECT_TRUE(f.applied.isEmpty());
    p.openModelList();
    layer.dismiss(kModelListPopupTag, false, controls::CloseKind::Attach, 3);
    QApplication::processEvents();
    EXPECT_EQ(f.applied, (QList<std::pair<EffectBlockType, int>>{{EffectBlockType::mod, 3}}));
}

TEST(BlockModelPanel, aModelOutsideTheListShowsDashes) {
    PanelFixture f;
    auto *set = f.state->setFor(EffectBlockType::efx);
    // No entry in the efx list is expected to have the number 90, so the panel has no name to show
    // and falls back to dashes.
    set->modelNumber = 90;
    auto &p = f.open();
    f.select(EffectBlockType::efx);
    EXPECT_EQ(p.modelName(), QStringLiteral("--------"));
}
