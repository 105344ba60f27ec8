/*
 * Checks the stomp page's top bar: the logo that goes with the current product kind, the
 * left-to-right order of its parts, and the two buttons that call page hooks. The product kind and
 * the screen scaler are shared by the whole process, so the fixture sets the scale first and puts
 * the kind back at the end.
 */
#include "app/catalog/stomp_models.h"
#include "app/controls/screen_scaler.h"
#include "app/home/home_top_bar.h"
#include "tests/support/screenshot.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::home;

namespace {

struct StompBarFixture {
    QWidget window;
    StompBarFixture() {
        // Fixes the scale before a bar is built, because the expected logo heights go through
        // wi().
        controls::ScreenScaler::instance().setDesignSize(controls::ScreenScaler::desktopDesignSize());
        controls::ScreenScaler::instance().setWindowSize(QSizeF(1400, 200));
        window.resize(1400, 120);
    }
    // Without this a test that switches the model would leave its kind behind for the next one.
    ~StompBarFixture() { catalog::setStompProductKind(catalog::StompProductKind::ZVK5A); }
};

} // namespace

TEST(StompTopBar, theLogoFollowsTheConnectedModel) {
    StompBarFixture f;
    catalog::setStompProductKind(catalog::StompProductKind::ZVK5M);
    auto *bar = new StompTopBar(QStringLiteral("ZVK-5M"), nullptr, {}, &f.window);
    EXPECT_EQ(bar->logoPicture(), QStringLiteral("assets/image/icon/korvex_stomp_logo.png"));
    EXPECT_EQ(bar->logoHeight(), controls::wi(43));
    catalog::setStompProductKind(catalog::StompProductKind::ZVK5A);
    // The bar already exists when the kind changes; refresh() makes it take up the new picture and
    // height.
    bar->refresh();
    EXPECT_EQ(bar->logoPicture(), QStringLiteral("assets/image/icon/vantor_stomp_logo.png"));
    EXPECT_EQ(bar->logoHeight(), controls::wi(62));
}

TEST(StompTopBar, holdsTheMoreButtonTheTitleAndTheButtonsOfTheRightEnd) {
    StompBarFixture f;
    int home = 0, capture = 0;
    HomePageHooks hooks;
    hooks.showDeviceListPage = [&] { ++home; };
    hooks.openCaptureImageDialog = [&](QWidget *) { ++capture; };
    // Created without a parent on purpose: the bar has to adopt it, which the parent check below
    // confirms.
    auto *more = new QWidget;
    more->setFixedSize(40, 40);
    auto *bar = new StompTopBar(QStringLiteral("ZVK-5A"), more, hooks, &f.window);
    bar->setGeometry(0, 0, 1400, bar->height());
    f.window.show();
    // Positions are read only after the window is shown and its events are handled, so that the
    // layout has run.
    QApplication::processEvents();
    EXPECT_EQ(more->parentWidget(), bar);
    EXPECT_EQ(bar->titleLabel()->text(), QStringLiteral("ZVK-5A"));
    // Left to right: home, logo, more, title, capture, maker logo.
    const auto x = [bar](QWidget *w) { return w->mapTo(bar, QPoint(0, 0)).x(); };
    // x() maps each widget into the bar's coordinates, so widgets nested at different depths can
    // still be compared.
    EXPECT_LT(x(bar->homeButton()), x(more));
    EXPECT_LT(x(more), x(bar->titleLabel()));
    EXPECT_LT(x(bar->titleLabel()), x(bar->captureButton()));
    EXPECT_LT(x(bar->captureButton()), x(bar->makerLogo()));
    EXPECT_FALSE(bar->makerLogo()->pixmap().isNull()) << "the maker logo is a picture";
    QTest::mouseClick(bar->homeButton(), Qt::LeftButton);
    QTest::mouseClick(bar->captureButton(), Qt::LeftButton);
    EXPECT_EQ(home, 1);
    EXPECT_EQ(capture, 1);
    testkit::saveScreenshot(&f.window, QStringLiteral("stomp_top_bar"));
}
