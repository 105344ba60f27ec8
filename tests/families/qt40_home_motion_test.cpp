// The family home page's fades (the modified star, dragged tiles, the add button, the serial return) on
// virtual time, its header's page dots following the editor's pages, and the cabinet header's IR select
// popup, all on the page the editor opens for a virtual QT-40.
#include "app/catalog/qt40_models.h"
#include "tests/support/qt40_state_seam.h"
#include "app/control/qt40/qt40_block_queries.h"
#include "app/control/qt40/qt40_controller.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/timed_animation.h"
#include "app/families/qt_40/qt40_block_editor_panel.h"
#include "app/families/qt_40/qt40_chain_strip.h"
#include "app/families/qt_40/qt40_family_home_page.h"
#include "app/families/qt_40/qt40_home_block_editor.h"
#include "app/families/qt_40/qt40_home_chain.h"
#include "app/families/qt_40/qt40_home_dialogs.h"
#include "app/families/qt_40/qt40_home_top_rows.h"
#include "app/families/qt_40/qt40_panel_builders.h"
#include "app/families/qt_40/qt40_panel_controls.h"
#include "app/families/qt_40/qt40_selected_block_panel.h"
#include "tests/control/qt40_read_fixture.h"
#include "tests/families/qt40_editable_device.h"
#include "tests/families/qt40_editor_support.h"
#include "tests/support/screenshot.h"
#include "tests/support/recording_ui_port.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QHoverEvent>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::families::qt40;
using catalog::Qt40BlockType;

namespace {

struct HomeMotionFixture : control::test::Qt40DeviceFixtureT<testkit::EditableQt40> {
    QWidget window;
    Qt40FamilyHomePage *page = nullptr;
    testkit::RecordingUiPort ui{testkit::RecordingUiPort::KeepDialogs{}};

    HomeMotionFixture() {
        controls::ScreenScaler::instance().setDesignSize(controls::ScreenScaler::desktopDesignSize());
        controls::ScreenScaler::instance().setWindowSize(QSizeF(1400, 1100));
        window.resize(1400, 1100);
        controls::DialogLayer::instance().setHost(&window);
    }
    ~HomeMotionFixture() {
        window.hide();
        QApplication::processEvents();
        controls::DialogLayer::instance().clearAll();
        controls::DialogLayer::instance().setHost(nullptr);
        qDeleteAll(window.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    }
    void putBlock(int slot, Qt40BlockType kind, int model) { test::putBlock(device.editBuffer, slot, kind, model); }
    // Reads the device and opens the page as the Edit tab builds it.
    void open() {
        const auto ok = readAll();
        ASSERT_TRUE(ok && *ok);
        device.clearRequests();
        page = static_cast<Qt40FamilyHomePage *>(buildQt40FamilyHomePage(controller->commands(), *controller));
        page->setParent(&window);
        page->setGeometry(window.rect());
        window.show();
        QApplication::processEvents();
    }
    void settle(int ms = 300) {
        vt.advanceBy(ms);
        // A panel that grows while it builds builds once more at its new size; its new body shows in the
        // turn after that.
        QApplication::processEvents();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void clickTile(int slot) {
        ChainTile *tile = page->chain()->tileAt(slot);
        ASSERT_NE(tile, nullptr) << slot;
        QTest::mouseClick(tile->parentWidget(), Qt::LeftButton, {}, tile->parentWidget()->rect().center());
        settle(100);
    }
    // The editor under the header, as the user sees it now.
    BlockEditorPanelQt40 *editor() const { return qobject_cast<BlockEditorPanelQt40 *>(page->blockPanel()->editor()); }
    QList<std::pair<int, int>> ccs() const {
        QList<std::pair<int, int>> out;
        for (const auto &r : device.controlChanges()) out << std::make_pair(r.controller, r.value);
        return out;
    }
};

// The value a fade shows at each step of its time, read on virtual time.
template <typename Read>
QList<double> stepsOf(HomeMotionFixture &f, Read read, int durationMs, int steps = 4) {
    QList<double> out{read()};
    for (int i = 0; i < steps; ++i) {
        f.vt.advanceBy(durationMs * (i + 1) / steps - durationMs * i / steps);
        QApplication::processEvents();
        out << read();
    }
    return out;
}

// A linear fade read at each quarter of its time: the value of its last frame (frames every kFrameMs), the
// end value once the time is up.
void expectFade(const QList<double> &shown, double from, double to, int durationMs) {
    ASSERT_EQ(shown.size(), 5);
    for (int i = 0; i < shown.size(); ++i) {
        const int t = durationMs * i / 4;
        const int frame = i == 4 ? durationMs : t / controls::TimedAnimation::kFrameMs * controls::TimedAnimation::kFrameMs;
        EXPECT_NEAR(shown[i], from + (to - from) * double(frame) / durationMs, 0.005) << "step " << i;
    }
}

} // namespace

// The star turns cyan over 250 ms once the scene differs from its stored copy, and back to black when it
// no longer does.
TEST(Qt40HomeMotion, theModifiedStarFadesToCyanOverAQuarterSecond) {
    HomeMotionFixture f;
    f.open();
    StarMarker *star = f.page->topRows()->star();
    ASSERT_TRUE(star && star->isVisible());
    ASSERT_FALSE(star->isLit());
    EXPECT_DOUBLE_EQ(star->litAmount(), 0.0);
    const auto n = f.controller->presetNumber14();
    ASSERT_TRUE(n && f.controller->currentGroup());
    const int scene = f.controller->hasDeviceState() ? int(f.controller->deviceState()->scene.value()) : 0;
    // The stored copy of the scene no longer matches what is being edited.
    auto stored = control::copyPresetGroup(*f.controller->currentGroup());
    auto &blocks = stored->scenes[std::size_t(scene)]->blocks;
    QByteArray changed = blocks.data();
    changed[5] = char(quint8(changed[5]) ^ 1);
    blocks.setData(changed);
    control::Qt40StateSeam::storePreset(*f.controller, *n, stored);
    control::Qt40StateSeam::notify(*f.controller);
    QApplication::processEvents();
    ASSERT_TRUE(star->isLit());
    expectFade(stepsOf(f, [star] { return star->litAmount(); }, StarMarker::kFadeMs), 0.0, 1.0, StarMarker::kFadeMs);
    EXPECT_EQ(star->fillColour(), QColor(152, 232, 232));
    control::Qt40StateSeam::storePreset(*f.controller, *n, control::copyPresetGroup(*f.controller->currentGroup()));
    control::Qt40StateSeam::notify(*f.controller);
    QApplication::processEvents();
    ASSERT_FALSE(star->isLit());
    expectFade(stepsOf(f, [star] { return star->litAmount(); }, StarMarker::kFadeMs), 1.0, 0.0, StarMarker::kFadeMs);
    EXPECT_EQ(star->fillColour(), QColor(Qt::black));
}

// A dragged tile fades to 0.4 in 160 ms and back to full when it is let go.
TEST(Qt40HomeMotion, aDraggedTileFadesOutAndBackIn) {
    HomeMotionFixture f;
    f.open();
    ChainTile *tile = f.page->chain()->tileAt(3);
    ASSERT_TRUE(tile);
    QWidget *holder = tile->parentWidget();
    const QPoint c = holder->rect().center();
    QTest::mousePress(holder, Qt::LeftButton, {}, c);
    QMouseEvent move(QEvent::MouseMove, QPointF(c + QPoint(40, 0)), holder->mapToGlobal(QPointF(c + QPoint(40, 0))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(holder, &move);
    ASSERT_TRUE(tile->isDragged());
    expectFade(stepsOf(f, [tile] { return tile->shownOpacity(); }, ChainTile::kFadeMs), 1.0, ChainTile::kDraggedOpacity, ChainTile::kFadeMs);
    // Let go where it started: the order stays and the same tile fades back.
    QTest::mouseRelease(holder, Qt::LeftButton, {}, c);
    ASSERT_FALSE(tile->isDragged());
    expectFade(stepsOf(f, [tile] { return tile->shownOpacity(); }, ChainTile::kFadeMs), ChainTile::kDraggedOpacity, 1.0, ChainTile::kFadeMs);
}

// A hovered tile fades to 0.5 and a pressed one to 0.2, each over 160 ms.
TEST(Qt40HomeMotion, aHoveredOrPressedTileFades) {
    HomeMotionFixture f;
    f.open();
    ChainTile *tile = f.page->chain()->tileAt(2);
    ASSERT_TRUE(tile);
    QWidget *holder = tile->parentWidget();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), holder->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(holder, &enter);
    // Hovered once the pointer moves over it.
    QHoverEvent move(QEvent::HoverMove, QPointF(7, 5), holder->mapToGlobal(QPointF(7, 5)), QPointF(5, 5));
    QApplication::sendEvent(holder, &move);
    expectFade(stepsOf(f, [tile] { return tile->shownOpacity(); }, ChainTile::kFadeMs), 1.0, ChainTile::kHoveredOpacity,
               ChainTile::kFadeMs);
    QTest::mousePress(holder, Qt::LeftButton, {}, holder->rect().center());
    expectFade(stepsOf(f, [tile] { return tile->shownOpacity(); }, ChainTile::kFadeMs), ChainTile::kHoveredOpacity,
               ChainTile::kPressedOpacity, ChainTile::kFadeMs);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(holder, &leave);
    EXPECT_NEAR(tile->shownOpacity(), ChainTile::kPressedOpacity, 1e-9) << "still pressed";
}

// The empty place's add button: hovering fades it to 0.5 and pressing to 0.8, each over 160 ms.
TEST(Qt40HomeMotion, theAddButtonOfAnEmptyPlaceFadesOnHoverAndPress) {
    HomeMotionFixture f;
    f.putBlock(12, Qt40BlockType::bp, 0);
    f.open();
    f.clickTile(12);
    ASSERT_TRUE(f.editor());
    ASSERT_EQ(f.editor()->content(), PanelContent::addButton);
    auto *add = f.editor()->findChild<PanelAddButton *>();
    ASSERT_TRUE(add && add->isVisible());
    EXPECT_DOUBLE_EQ(add->shownOpacity(), 1.0);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), add->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(add, &enter);
    expectFade(stepsOf(f, [add] { return add->shownOpacity(); }, PanelAddButton::kFadeMs), 1.0, 0.5, PanelAddButton::kFadeMs);
    QTest::mousePress(add, Qt::LeftButton, {}, add->rect().center());
    expectFade(stepsOf(f, [add] { return add->shownOpacity(); }, PanelAddButton::kFadeMs), 0.5, 0.8, PanelAddButton::kFadeMs);
}

// Switching the send/return block to serial dims its return over 160 ms; back to branch it brightens.
TEST(Qt40HomeMotion, theReturnSliderFadesWithTheSendReturnMode) {
    HomeMotionFixture f;
    f.putBlock(9, Qt40BlockType::sr, 0);
    for (auto &scene : f.device.editBuffer) scene[9 * test::kBlockSize + 3] = char(1); // branch
    f.open();
    f.clickTile(9);
    ASSERT_TRUE(f.editor());
    ASSERT_EQ(f.editor()->content(), PanelContent::sendReturn);
    auto returnOpacity = [&f] {
        QWidget *ret = f.editor()->findChild<QWidget *>(QStringLiteral("returnSlider"));
        return ret ? ret->property("shownOpacity").toDouble() : -1.0;
    };
    EXPECT_DOUBLE_EQ(returnOpacity(), 1.0);
    f.controller->commands().setBlockParam(0, 0, 9); // serial
    QApplication::processEvents();
    expectFade(stepsOf(f, returnOpacity, kReturnFadeMs), 1.0, 0.4, kReturnFadeMs);
    f.controller->commands().setBlockParam(0, 1, 9);
    QApplication::processEvents();
    expectFade(stepsOf(f, returnOpacity, kReturnFadeMs), 0.4, 1.0, kReturnFadeMs);
}

// The header's dots marked the first page whatever page the editor showed; they follow the paged EQ.
TEST(Qt40HomeMotion, theHeadersPageDotsFollowTheEditorsPage) {
    HomeMotionFixture f;
    // An EQ model drawn as vertical sliders with more than one page of bands.
    std::optional<int> model;
    const auto eqs = catalog::eqModels();
    for (int m = 0; m < eqs.size() && !model; ++m)
        if (eqs[m].params.size() > kEqBandsPerPage && eqs[m].params.first().kind == catalog::ParamControlKind::verticalSlider)
            model = m;
    ASSERT_TRUE(model);
    f.putBlock(6, Qt40BlockType::eq, *model);
    f.open();
    f.clickTile(6);
    f.settle(400);
    Qt40SelectedBlockPanel *header = f.page->blockPanel();
    ASSERT_GE(header->pageCount(), 2);
    EXPECT_EQ(header->currentPage(), 0);
    auto *eq = f.editor() ? f.editor()->findChild<Qt40PagedEq *>() : nullptr;
    ASSERT_TRUE(eq);
    ASSERT_EQ(eq->pageCount(), header->pageCount());
    eq->step(1);
    f.settle(400);
    EXPECT_EQ(eq->currentPage(), 1);
    EXPECT_EQ(header->currentPage(), 1);
    // What the header draws: the second dot white, the others grey, each in the middle of its place.
    auto *dots = header->findChild<QWidget *>(QStringLiteral("blockPageDots"));
    ASSERT_TRUE(dots && dots->isVisible());
    const QImage drawn = dots->grab().toImage();
    const double step = double(dots->width() + std::max(4, controls::wi(20))) / header->pageCount();
    const double r = drawn.devicePixelRatio();
    for (int i = 0; i < header->pageCount(); ++i) {
        const QPoint middle(int((i * step + (step - std::max(4, controls::wi(20))) / 2) * r), int(dots->height() / 2 * r));
        EXPECT_EQ(drawn.pixelColor(middle).rgb(), (i == 1 ? QColor(Qt::white) : QColor(0x66, 0x66, 0x66)).rgb()) << i;
    }
    testkit::saveScreenshot(&f.window, QStringLiteral("qt40_home_page_dots_page_2"));
    eq->step(-1);
    f.settle(400);
    EXPECT_EQ(header->currentPage(), 0);
}

// An older amp's power-amp section lies below its knobs: scrolled there, the second dot is marked.
TEST(Qt40HomeMotion, thePageDotsFollowTheScrolledPowerAmpSection) {
    HomeMotionFixture f;
    f.putBlock(4, Qt40BlockType::amp, 3);
    f.open();
    f.window.resize(1400, 700);
    f.page->setGeometry(f.window.rect());
    f.clickTile(4);
    f.settle(400);
    Qt40SelectedBlockPanel *header = f.page->blockPanel();
    ASSERT_EQ(header->pageCount(), 2);
    EXPECT_EQ(header->currentPage(), 0);
    auto *list = f.editor() ? f.editor()->findChild<QScrollArea *>(QStringLiteral("knobRowList")) : nullptr;
    ASSERT_TRUE(list);
    if (list->verticalScrollBar()->maximum() == 0) GTEST_SKIP() << "the whole amp fits: no second page to scroll to";
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_EQ(header->currentPage(), 1);
    list->verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    EXPECT_EQ(header->currentPage(), 0);
}

// The cabinet header opens the IR select popup (factory slots, then the user IRs); the chosen slot is loaded
// on the side the header shows.
TEST(Qt40HomeMotion, theCabinetHeaderOpensTheIrSelectPopupAndLoadsTheChosenSlot) {
    HomeMotionFixture f;
    f.open();
    const auto cab = findBlockIndex(*f.controller, Qt40BlockType::cab);
    ASSERT_TRUE(cab);
    EXPECT_FALSE(f.page->blockPanel()->irSelectButton()->isVisible()) << "only a cabinet has the list";
    f.clickTile(*cab);
    auto *button = qobject_cast<QPushButton *>(f.page->blockPanel()->irSelectButton());
    ASSERT_TRUE(button && button->isVisible());
    f.device.clearRequests();
    QTest::mouseClick(button, Qt::LeftButton);
    f.settle(400);
    auto *popup = f.window.findChild<Qt40SelectPanel *>();
    ASSERT_TRUE(popup && popup->isVisible());
    EXPECT_TRUE(popup->headings().contains(QStringLiteral("User IR")));
    const int shown = quint8(f.controller->cabBlockParamBytes()->at(3));
    PickRow *current = popup->rowFor(shown);
    ASSERT_TRUE(current);
    EXPECT_TRUE(current->look().highlighted);
    testkit::saveScreenshot(&f.window, QStringLiteral("qt40_home_cab_ir_select_popup"));
    const int pick = shown == 61 ? 62 : 61;
    PickRow *row = popup->rowFor(pick);
    ASSERT_TRUE(row);
    emit row->tapped();
    f.settle(400);
    EXPECT_TRUE(f.ccs().contains(std::make_pair(68, pick)));
    EXPECT_EQ(quint8(f.controller->cabBlockParamBytes()->at(3)), pick);
}

// The preset number box's popup opens with the current preset in sight, deep in the factory list too.
TEST(Qt40HomeMotion, thePresetSelectPopupOpensScrolledToTheCurrentPreset) {
    HomeMotionFixture f;
    f.device.presetNumber = 250;
    f.open();
    ASSERT_EQ(f.controller->presetNumber14(), 250);
    f.page->topRows()->numberBox()->click();
    f.settle(100);
    auto *panel = f.window.findChild<Qt40SelectPanel *>();
    ASSERT_TRUE(panel && panel->isVisible());
    PickRow *row = panel->rowFor(250);
    ASSERT_TRUE(row && row->look().highlighted);
    const QRect shown = panel->scrollArea()->viewport()->rect();
    const QRect at(row->mapTo(panel->scrollArea()->viewport(), QPoint(0, 0)), row->size());
    EXPECT_GT(panel->scrollArea()->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(shown.contains(at)) << at.y() << " in " << shown.height();
    testkit::saveScreenshot(&f.window, QStringLiteral("qt40_home_preset_popup_at_current"));
}
