#include "app/controls/wheel_guard.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

using namespace zyvo;
using controls::WheelGuard;

namespace {

// A page taller than its scroll area with a slider in the middle, the way the block editors lay out.
struct ScrollingPage {
    std::unique_ptr<QScrollArea> area = std::make_unique<QScrollArea>();
    QSlider *slider = nullptr;

    explicit ScrollingPage(int contentHeight = 2000) {
        WheelGuard::install();
        auto *content = new QWidget;
        auto *col = new QVBoxLayout(content);
        col->addSpacing(150);
        slider = new QSlider(Qt::Horizontal, content);
        slider->setRange(0, 100);
        slider->setValue(28);
        col->addWidget(slider);
        col->addStretch(1);
        content->setFixedSize(300, contentHeight);
        area->setWidget(content);
        area->resize(320, 400);
        area->show();
        QApplication::processEvents();
    }
    int scrolled() const { return area->verticalScrollBar()->value(); }
    void wheelOverSlider(int notches = -1) {
        const QPointF local(slider->width() / 2.0, slider->height() / 2.0);
        QWheelEvent e(local, slider->mapToGlobal(local), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(slider, &e);
    }
    void pointerEntersSlider() {
        QEnterEvent e(QPointF(5, 5), slider->mapToGlobal(QPointF(5, 5)), slider->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(slider, &e);
    }
    void pointerMovesOnSlider() {
        const QPointF local(slider->width() / 3.0, slider->height() / 2.0);
        QMouseEvent e(QEvent::MouseMove, local, slider->mapToGlobal(local), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(slider, &e);
    }
    void clickSlider() {
        // A press beside the handle, then its release: what a click on the knob's face sends.
        const QPointF local(2, slider->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, local, slider->mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(slider, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, slider->mapToGlobal(local), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(slider, &release);
    }
    void pointerLeavesSlider() {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(slider, &e);
    }
};

} // namespace

TEST(WheelGuard, aWheelPassingOverASliderScrollsThePageAndLeavesTheValue) {
    testkit::ScopedVirtualTime vt;
    ScrollingPage page;
    page.pointerEntersSlider();
    page.wheelOverSlider();
    EXPECT_EQ(page.slider->value(), 28);
    EXPECT_GT(page.scrolled(), 0);
    // Scrolling on: the page keeps the wheel however long the pointer has been over the slider.
    vt.advanceBy(WheelGuard::kScrollLatchMs / 2);
    page.wheelOverSlider();
    vt.advanceBy(WheelGuard::kScrollLatchMs / 2);
    page.wheelOverSlider();
    EXPECT_EQ(page.slider->value(), 28);
    testkit::saveScreenshot(page.area.get(), "wheel_guard_page_scrolled");
}

TEST(WheelGuard, aPointerRestingOnTheSliderLetsTheWheelTurnIt) {
    testkit::ScopedVirtualTime vt;
    ScrollingPage page;
    page.wheelOverSlider();
    const int scrolled = page.scrolled();
    vt.advanceBy(WheelGuard::kScrollLatchMs);
    page.pointerEntersSlider();
    vt.advanceBy(WheelGuard::kRestMs);
    page.wheelOverSlider(1);
    EXPECT_NE(page.slider->value(), 28);
    EXPECT_EQ(page.scrolled(), scrolled);
    // Once the pointer leaves, the next pass over it scrolls again.
    page.pointerLeavesSlider();
    const int value = page.slider->value();
    page.wheelOverSlider();
    EXPECT_EQ(page.slider->value(), value);
    EXPECT_GT(page.scrolled(), scrolled);
}

TEST(WheelGuard, aFocusedSliderTakesTheWheelAtOnce) {
    testkit::ScopedVirtualTime vt;
    ScrollingPage page;
    QApplication::setActiveWindow(page.area.get());
    page.slider->clearFocus();
    page.slider->setFocus(Qt::TabFocusReason);
    if (!page.slider->hasFocus()) GTEST_SKIP() << "no focus on this platform";
    page.wheelOverSlider(1);
    EXPECT_NE(page.slider->value(), 28);
    EXPECT_EQ(page.scrolled(), 0);
}

TEST(WheelGuard, theFocusAWindowHandsOutByItselfDoesNotTakeTheWheel) {
    testkit::ScopedVirtualTime vt;
    ScrollingPage page;
    QApplication::setActiveWindow(page.area.get());
    page.slider->clearFocus();
    page.slider->setFocus(Qt::ActiveWindowFocusReason);
    page.wheelOverSlider();
    EXPECT_EQ(page.slider->value(), 28);
    EXPECT_GT(page.scrolled(), 0);
}

TEST(WheelGuard, aPageThatCannotScrollLeavesTheWheelToTheControl) {
    testkit::ScopedVirtualTime vt;
    ScrollingPage page(300);
    page.wheelOverSlider(1);
    EXPECT_NE(page.slider->value(), 28);
}

TEST(WheelGuard, knobsAndQtControlsAreValueControlsButScrollBarsAreNot) {
    QWidget knob;
    EXPECT_FALSE(WheelGuard::isValueControl(&knob));
    WheelGuard::markValueControl(&knob);
    EXPECT_TRUE(WheelGuard::isValueControl(&knob));
    QSlider slider;
    QScrollBar bar;
    EXPECT_TRUE(WheelGuard::isValueControl(&slider));
    EXPECT_FALSE(WheelGuard::isValueControl(&bar));
    // A label inside a knob is the knob as far as the wheel goes.
    auto *inner = new QWidget(&knob);
    EXPECT_EQ(WheelGuard::valueControlAt(inner), &knob);
}

// The guard keeps the wheel from a knob only while the pointer is passing over it: a pointer that has been
// still for the rest time, or a click on the knob, lets the wheel turn it at once.
TEST(WheelGuard, aStillPointerOrAClickGivesTheWheelToTheControlAtOnce) {
    struct Case {
        const char *what;
        int stillMs;  // how long the pointer has not moved when the wheel turns
        bool clicked; // clicked after coming onto the slider
        bool turns;
    };
    const Case cases[] = {
        {"just passed onto it", 0, false, false},
        {"moving over it a moment ago", WheelGuard::kRestMs - 10, false, false},
        {"still for the rest time", WheelGuard::kRestMs, false, true},
        {"clicked, then wheeled at once", 0, true, true},
    };
    testkit::ScopedVirtualTime vt;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ScrollingPage page;
        vt.advanceBy(WheelGuard::kScrollLatchMs); // the page scroll of the case before is over
        page.pointerEntersSlider();
        vt.advanceBy(300);
        page.pointerMovesOnSlider();
        if (c.clicked) page.clickSlider();
        const int before = page.slider->value();
        vt.advanceBy(c.stillMs);
        page.wheelOverSlider(-1);
        EXPECT_EQ(page.slider->value() != before, c.turns);
        EXPECT_EQ(page.scrolled() == 0, c.turns) << "the page scrolls exactly when the slider does not turn";
    }
    EXPECT_LT(WheelGuard::kRestMs, 400) << "a still pointer waits less than it used to";
}
