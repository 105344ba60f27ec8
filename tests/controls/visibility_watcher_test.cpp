// The visibility watcher over a scrolled list, and the twelve-dot spinner as it runs.
#include "app/controls/dot_spinner.h"
#include "app/controls/visibility_watcher.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace zyvo;

TEST(VisibilityWatcher, aRowScrolledIntoViewIsShownOnceAndHiddenOnceItHasLeftTheViewport) {
    QScrollArea area;
    area.setFixedSize(300, 200);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setFixedSize(280, 1000);
    auto *row = new QWidget(content);
    row->setGeometry(0, 300, 280, 100); // below the first 200 pixels
    area.setWidget(content);
    int shown = 0, hidden = 0;
    auto *watch = new controls::VisibilityWatcher(row, [&] { ++shown; }, [&] { ++hidden; });
    area.show();
    QApplication::processEvents();
    const int viewport = area.viewport()->height();
    const auto scrollTo = [&](int y) {
        area.verticalScrollBar()->setValue(y);
        QApplication::processEvents();
    };
    EXPECT_EQ(shown, 0) << "out of view at the start";
    scrollTo(300 + 50 - viewport); // half of it in view
    EXPECT_EQ(shown, 0);
    scrollTo(300 + 100 - viewport); // all of it
    EXPECT_EQ(shown, 1);
    scrollTo(300 + 60 - viewport); // partly again: nothing
    scrollTo(300 + 100 - viewport + 5);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(hidden, 0);
    scrollTo(0); // all of it out
    EXPECT_EQ(hidden, 1);
    scrollTo(300);
    EXPECT_EQ(shown, 2);
    area.hide();
    EXPECT_EQ(hidden, 2) << "hiding the list hides the row";
    watch->dispose();
    area.show();
    QApplication::processEvents();
    EXPECT_EQ(shown, 2) << "a disposed watcher reports nothing";
}

TEST(DotSpinner, twelveDotsGrowInTurnWhileItIsShownAndItStopsWhenHidden) {
    testkit::ScopedVirtualTime vt;
    QWidget window;
    window.setStyleSheet(QStringLiteral("background: #0D0D0D;"));
    window.resize(200, 200);
    auto *spinner = new controls::DotSpinner(Qt::white, 120, &window);
    spinner->move(40, 40);
    EXPECT_EQ(spinner->size(), QSize(120, 120));
    window.show();
    QApplication::processEvents();
    EXPECT_TRUE(spinner->running());
    vt.advanceBy(600);
    EXPECT_NEAR(spinner->animationValue(), 0.5, 1e-9);
    vt.advanceBy(650);
    EXPECT_NEAR(spinner->animationValue(), 50.0 / 1200, 1e-9) << "a new turn";
    vt.advanceBy(250);
    QApplication::processEvents();
    // Drawn: at this point dot 0 is a quarter grown and the dots behind it are further on in their turns;
    // every dot lies inside the spinner's box and the centre stays empty.
    const QImage shot = spinner->grab().toImage();
    testkit::saveScreenshot(&window, "controls_dot_spinner");
    int lit = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (qGray(shot.pixel(x, y)) > 128) ++lit;
    EXPECT_GT(lit, 200);
    EXPECT_LT(qGray(shot.pixel(60, 60)), 128);
    window.hide();
    vt.advanceBy(100);
    EXPECT_FALSE(spinner->running());
}
