/*
 * Checks how the chain page lays out its column, rebuilds it, and switches the device while the
 * page is open. Labels of known height take the place of the real views, and a list records them
 * as they are built, so one test can read both positions and build order. Positions are read after
 * the window is shown and its events are processed. The device test works on a rig instead: it
 * compares the control-change pairs logged once the page has opened and again once it is
 * destroyed.
 */
#include "app/catalog/family_providers.h"
#include "app/control/qt40/qt40_controller.h"
#include "app/controls/assets.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/titled_page.h"
#include "app/tools/chain_page_frame.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"
#include "tests/tools/tool_rig.h"

#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zyvo;
using namespace zyvo::tools;
using controls::wi;

namespace {

// The text goes into the log before the widget exists, so the list holds build order, not layout
// order. The object name repeats the text and lets a test tell which build a page currently holds.
QLabel *standIn(const QString &text, int height, QStringList *built) {
    if (built) *built << text;
    auto *l = new QLabel(text);
    l->setObjectName(text);
    l->setFixedHeight(height);
    l->setStyleSheet("color: white; background: rgba(255,255,255,30); padding-left: 8px;");
    return l;
}

// mapTo needs w to be a descendant of the frame's body, so this works just for widgets the page
// has already placed there.
QRect inFrame(const ChainPageFrame &page, QWidget *w) {
    return QRect(w->mapTo(page.frame()->body(), QPoint(0, 0)), w->size());
}

} // namespace

TEST(ChainPageBottomSpacing, FollowsTheScreensBottomInset) {
    struct Case {
        double inset;
        double spacing;
    };
    // From 10 upward the result is the inset plus 30 (10 gives 40, 34 gives 64). Smaller, negative
    // and non-finite insets fall back to 80, and 9.9 pins the near side of that limit.
    const Case cases[] = {
        {0, 80}, {9.9, 80}, {10, 40}, {34, 64}, {-5, 80},
        {std::numeric_limits<double>::quiet_NaN(), 80}, // not a number: laid out as no inset
        {std::numeric_limits<double>::infinity(), 80},
    };
    for (const Case &c : cases) EXPECT_EQ(chainPageBottomSpacing(c.inset), c.spacing) << c.inset;
}

TEST(ChainPageFrame, StacksTheChainViewsInOrderWithTheirGapsUnderTheLocalisedTitle) {
    // Declared first and so destroyed last: timers still pending are run out after the window and
    // controller have gone.
    testkit::ScopedVirtualTime vt;
    control::Qt40Controller controller;
    catalog::FamilyTheme theme;
    QStringList built;
    std::optional<double> spacingGiven;
    ChainPageParts parts;
    parts.header = [&] { return standIn("header", 60, &built); };
    parts.selector = [&] { return standIn("selector", 90, &built); };
    parts.chainView = [&] { return standIn("chain view", 200, &built); };
    // Keeps the spacing the page worked out from bottomInset, so it can be checked apart from the
    // bar's own height.
    parts.bottomBar = [&](double spacing) {
        spacingGiven = spacing;
        return standIn("bottom bar", 50, &built);
    };
    parts.bottomInset = [] { return 34.0; };
    QWidget window;
    window.resize(1090, 855);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *page = new ChainPageFrame(&controller.commands(), &controller, &theme, parts, &window);
    layout->addWidget(page);
    window.show();
    QCoreApplication::processEvents();

    EXPECT_EQ(page->frame()->titleLabel()->text(), "Chain");
    EXPECT_EQ(page->backPicture(), ":/plugins/qt_40/assets/image/icon/back_picture.png");
    EXPECT_TRUE(controls::assetExists(page->backPicture()));
    EXPECT_EQ(built, (QStringList{"header", "selector", "chain view", "bottom bar"}));
    EXPECT_EQ(spacingGiven, 64.0) << "inset 34 plus 30";

    // QRect::bottom() is top + height - 1, which is why the checks below add 1 before adding a
    // gap.
    const QRect header = inFrame(*page, page->header()), selector = inFrame(*page, page->selector()),
                chain = inFrame(*page, page->chainView()), bar = inFrame(*page, page->bottomBar());
    EXPECT_EQ(header.top(), wi(80));
    EXPECT_EQ(header.left(), 0) << "left-aligned";
    EXPECT_EQ(selector.top(), header.bottom() + 1 + wi(80));
    EXPECT_EQ(chain.top(), selector.bottom() + 1);
    EXPECT_EQ(bar.top(), chain.bottom() + 1 + wi(300));
    EXPECT_LT(bar.bottom(), page->frame()->body()->height()) << "top-aligned, room left below";
    testkit::saveScreenshot(&window, "tools_chain_page_frame");
}

TEST(ChainPageFrame, AThemeChangeRebuildsTheColumnAndTheSelectorFollowsItsNumber) {
    testkit::ScopedVirtualTime vt;
    control::Qt40Controller controller;
    catalog::FamilyTheme theme;
    QStringList built;
    int selected = 3;
    ChainPageParts parts;
    parts.header = [&] { return standIn("header", 40, &built); };
    parts.selector = [&] { return standIn(QString("selector %1").arg(selected), 40, &built); };
    // Ignores the state model and returns the local variable, so the test can change the number
    // without a device.
    parts.selectorNumber = [&](const control::Qt40StateModel &) { return selected; };
    ChainPageFrame page(&controller.commands(), &controller, &theme, parts);
    page.resize(800, 600);
    page.show();
    ASSERT_EQ(page.builds(), 1);
    EXPECT_EQ(built, (QStringList{"header", "selector 3"}));

    // A notification alone must not rebuild the selector; the number has to differ from the one it
    // was built with.
    controller.notifyUnlessDisposed();
    EXPECT_EQ(built.size(), 2) << "the same number keeps the selector";
    selected = 5;
    controller.notifyUnlessDisposed();
    EXPECT_EQ(built.last(), "selector 5");
    EXPECT_EQ(page.selector()->objectName(), "selector 5");
    EXPECT_EQ(page.builds(), 1) << "only the selector is built again";

    theme.setAccent(QColor(255, 0, 0));
    EXPECT_EQ(page.builds(), 2);
    // The log now holds header, selector 3, selector 5 and then the two rebuilt views, so mid(3)
    // skips what came before the theme change.
    EXPECT_EQ(built.mid(3), (QStringList{"header", "selector 5"}));

    // Without builders the places stay empty and the bottom bar keeps the no-inset spacing.
    ChainPageFrame bare(nullptr, nullptr, nullptr, {});
    bare.resize(800, 600);
    bare.show();
    EXPECT_EQ(bare.bottomBar()->height(), wi(80));
}

namespace {
// The control changes 95/96 that reached the device, as (95 value, 96 value) pairs.
QList<std::pair<int, int>> switchPairs(const virtual_devices::VirtualDevice &device) {
    QList<std::pair<int, int>> out;
    // Holds the latest 95 value until a 96 completes the pair; -1 in a result would mean that a 96
    // arrived with no 95 before it.
    int item = -1;
    for (const auto &r : device.controlChanges()) {
        if (r.controller == 95) item = r.value;
        else if (r.controller == 96) out << std::pair<int, int>{item, r.value};
    }
    return out;
}
} // namespace

TEST(ChainPageFrame, TheDevicesStompModeIsOnWhileThePageIsOpen) {
    tools::test::DeviceRig<virtual_devices::VirtualQt40> rig;
    control::Qt40Controller controller;
    controller.attachToLink(&rig.link);
    catalog::FamilyTheme theme;
    {
        ChainPageFrame page(&controller.commands(), &controller, &theme, ChainPageParts{});
        rig.vt.advanceBy(200);
        EXPECT_EQ(switchPairs(rig.device), (QList<std::pair<int, int>>{{16, 1}}));
    }
    // The closing send starts when the page is destroyed at the end of the block, so the clock
    // must run on before it can be seen. The log was not cleared, hence the opening pair is still
    // first.
    rig.vt.advanceBy(200);
    EXPECT_EQ(switchPairs(rig.device), (QList<std::pair<int, int>>{{16, 1}, {16, 0}}));

    // Opened by the device's own switch (stored as on without a send): nothing goes out at opening; the
    // device closing it again (stored off first) leaves nothing to send at closing either.
    rig.device.clearRequests();
    controller.commands().setGlobalSwitch(true, false);
    {
        ChainPageFrame page(&controller.commands(), &controller, &theme, ChainPageParts{});
        rig.vt.advanceBy(200);
        EXPECT_TRUE(switchPairs(rig.device).isEmpty());
        // Storing the switch as off before the page goes is what leaves its closing with nothing
        // to send.
        controller.commands().setGlobalSwitch(false, false);
    }
    rig.vt.advanceBy(200);
    EXPECT_TRUE(switchPairs(rig.device).isEmpty());
}
