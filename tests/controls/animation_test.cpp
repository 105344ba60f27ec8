#include "app/controls/animated_stack.h"
#include "app/controls/blurred_backdrop.h"
#include "app/controls/timed_animation.h"

#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace zyvo::controls;
using zyvo::testkit::ScopedVirtualTime;

namespace {

QLabel *pageLabel(const QString &text, const QString &colour) {
    auto *label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("background: %1; color: white; font-size: 28px;").arg(colour));
    return label;
}

// Black and white stripes 8 px wide: every stripe edge is a hard step that a blur softens.
class Stripes : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override {
        ++paints;
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        for (int x = 0; x < width(); x += 16) p.fillRect(QRect(x, 0, 8, height()), Qt::white);
    }
};

} // namespace

TEST(TimedAnimation, runsOnTheAppClockAndEndsExactlyOnItsDuration) {
    ScopedVirtualTime vt;
    TimedAnimation anim(200);
    QSignalSpy values(&anim, &TimedAnimation::valueChanged);
    QSignalSpy finished(&anim, &TimedAnimation::finished);
    anim.start(0.0, 10.0);
    ASSERT_EQ(values.size(), 1); // the start value at once
    EXPECT_DOUBLE_EQ(values[0][0].toDouble(), 0.0);
    vt.advanceBy(100);
    EXPECT_TRUE(anim.isRunning());
    EXPECT_NEAR(anim.value(), 5.0, 0.5); // linear: about half-way
    EXPECT_EQ(finished.size(), 0);
    vt.advanceBy(100);
    EXPECT_FALSE(anim.isRunning());
    EXPECT_DOUBLE_EQ(anim.value(), 10.0);
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(vt.timers.pendingCount(), 0); // nothing left ticking at rest
}

TEST(TimedAnimation, aNewStartReplacesTheRunningOneAndStopOrFinishEndIt) {
    ScopedVirtualTime vt;
    TimedAnimation anim(160);
    QSignalSpy finished(&anim, &TimedAnimation::finished);
    anim.start(1.0, 0.5);
    vt.advanceBy(80);
    const double mid = anim.value();
    EXPECT_GT(mid, 0.5);
    EXPECT_LT(mid, 1.0);
    anim.start(mid, 1.0); // turned back: from where it is, the whole time again
    vt.advanceBy(159);
    EXPECT_TRUE(anim.isRunning());
    vt.advanceBy(1);
    EXPECT_DOUBLE_EQ(anim.value(), 1.0);
    EXPECT_EQ(finished.size(), 1); // the replaced run never finished on its own

    anim.start(0.0, 1.0);
    vt.advanceBy(50);
    anim.stop();
    const double stopped = anim.value();
    vt.advanceBy(500);
    EXPECT_DOUBLE_EQ(anim.value(), stopped);
    EXPECT_EQ(finished.size(), 1);

    anim.start(0.0, 1.0);
    anim.finish();
    EXPECT_DOUBLE_EQ(anim.value(), 1.0);
    EXPECT_EQ(finished.size(), 2);

    anim.start(3.0, 4.0, 0); // no time: the end at once
    EXPECT_DOUBLE_EQ(anim.value(), 4.0);
    EXPECT_EQ(finished.size(), 3);
}

TEST(TimedAnimation, anAnimationThatGoesAwayStopsTicking) {
    ScopedVirtualTime vt;
    auto anim = std::make_unique<TimedAnimation>(200);
    anim->start(0.0, 1.0);
    vt.advanceBy(20);
    anim.reset();
    vt.advanceBy(500); // its frames are dropped with it
    EXPECT_EQ(vt.timers.pendingCount(), 0);
}

TEST(TimedAnimation, theEaseInOutCurveIsTheCubicOfThePageSwitches) {
    const QEasingCurve curve = easeInOutCurve();
    // (t, eased): slow at both ends, symmetric about the middle.
    const std::pair<double, double> cases[] = {{0.0, 0.0}, {0.1, 0.0198}, {0.25, 0.1291}, {0.5, 0.5},
                                               {0.75, 0.8709}, {0.9, 0.9802}, {1.0, 1.0}};
    for (const auto &[t, eased] : cases) EXPECT_NEAR(curve.valueForProgress(t), eased, 0.003) << t;
}

TEST(FadingValue, fadesToEachNewTargetFromWhereItIs) {
    ScopedVirtualTime vt;
    QWidget widget;
    FadingValue fade(&widget, 160, 1.0);
    EXPECT_DOUBLE_EQ(fade.value(), 1.0);
    fade.setTarget(0.5);
    vt.advanceBy(80);
    EXPECT_NEAR(fade.value(), 0.75, 0.06);
    fade.setTarget(0.5); // already heading there: the fade goes on, not again from the start
    vt.advanceBy(80);
    EXPECT_DOUBLE_EQ(fade.value(), 0.5);
    EXPECT_FALSE(fade.isFading());
    fade.jumpTo(0.8);
    EXPECT_DOUBLE_EQ(fade.value(), 0.8);
    EXPECT_DOUBLE_EQ(fade.target(), 0.8);
}

TEST(AnimatedStack, slidesTheNextPageInFromTheRightOverTwoHundredMilliseconds) {
    ScopedVirtualTime vt;
    AnimatedStack stack;
    auto *first = pageLabel("Device list", "#183848");
    auto *second = pageLabel("Product page", "#483818");
    EXPECT_EQ(stack.addWidget(first), 0);
    EXPECT_EQ(stack.addWidget(second), 1);
    stack.resize(600, 300);
    stack.show();
    QApplication::processEvents();
    EXPECT_EQ(stack.currentIndex(), 0);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(second->isVisible());

    QSignalSpy done(&stack, &AnimatedStack::switchFinished);
    stack.setCurrentIndex(1);
    EXPECT_EQ(stack.currentIndex(), 1);
    EXPECT_TRUE(stack.isSwitching());
    EXPECT_EQ(stack.leavingIndex(), 0);
    vt.advanceBy(100);
    // Half-way in time and, on the symmetric curve, about half-way across: both pages show a part.
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    EXPECT_LT(first->x(), 0);
    EXPECT_GT(first->x(), -600);
    EXPECT_GT(second->x(), 0);
    EXPECT_LT(second->x(), 600);
    EXPECT_EQ(second->x() - first->x(), 600); // side by side, no gap
    EXPECT_NEAR(second->x(), 300, 40);
    EXPECT_EQ(second->size(), stack.size());
    zyvo::testkit::saveScreenshot(&stack, "controls_animated_stack_mid_switch");

    vt.advanceBy(100);
    EXPECT_FALSE(stack.isSwitching());
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->geometry(), stack.rect());
    ASSERT_EQ(done.size(), 1);
    EXPECT_EQ(done[0][0].toInt(), 1);
    zyvo::testkit::saveScreenshot(&stack, "controls_animated_stack_after_switch");

    // Back to the first page: it comes in from the left.
    stack.setCurrentIndex(0);
    vt.advanceBy(50);
    EXPECT_LT(first->x(), 0);
    EXPECT_GT(second->x(), 0);
    vt.advanceBy(150);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(first->pos(), QPoint(0, 0));
}

TEST(AnimatedStack, turnsBackHalfWayAndSwitchesAtOnceWhileHidden) {
    ScopedVirtualTime vt;
    AnimatedStack stack;
    auto *first = pageLabel("one", "#183848");
    auto *second = pageLabel("two", "#483818");
    auto *third = pageLabel("three", "#184818");
    stack.addWidget(first);
    stack.addWidget(second);
    stack.addWidget(third);
    stack.resize(400, 200);
    stack.show();
    QApplication::processEvents();

    stack.setCurrentIndex(1);
    vt.advanceBy(100);
    const int secondAt = second->x();
    stack.setCurrentIndex(0); // back the way it came, from where the pages are
    EXPECT_EQ(stack.currentIndex(), 0);
    EXPECT_EQ(stack.leavingIndex(), 1);
    EXPECT_NEAR(second->x(), secondAt, 2);
    vt.advanceBy(200);
    EXPECT_FALSE(stack.isSwitching());
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(second->isVisible());

    // Another page while a slide runs: the running one ends and the new one starts from its end.
    stack.setCurrentIndex(1);
    vt.advanceBy(40);
    stack.setCurrentIndex(2);
    EXPECT_EQ(stack.leavingIndex(), 1);
    EXPECT_FALSE(first->isVisible());
    vt.advanceBy(200);
    EXPECT_TRUE(third->isVisible());
    EXPECT_FALSE(second->isVisible());

    // Off screen there is nothing to watch: the switch is at once. Indexes outside the pages are ignored.
    stack.hide();
    stack.setCurrentIndex(0);
    EXPECT_FALSE(stack.isSwitching());
    EXPECT_EQ(stack.currentIndex(), 0);
    EXPECT_FALSE(first->isHidden());
    EXPECT_TRUE(third->isHidden());
    stack.setCurrentIndex(5);
    stack.setCurrentIndex(-1);
    EXPECT_EQ(stack.currentIndex(), 0);
}

TEST(BlurredBackdrop, showsABlurredCopyOfWhatLiesBehindAndCopiesAgainOnlyWhenThatChanges) {
    QWidget page;
    page.resize(320, 200);
    auto *behind = new Stripes(&page);
    behind->setGeometry(page.rect());
    QColor tint = QColor::fromRgbF(0.27f, 0.27f, 0.27f);
    tint.setAlphaF(0.4f);
    auto *strip = new BlurredBackdrop(behind, 3, tint, &page);
    strip->setGeometry(0, 150, 320, 50);
    auto *label = new QLabel(QStringLiteral("on the strip"), strip);
    label->setStyleSheet(QStringLiteral("color: white; font-size: 20px;"));
    label->move(100, 12);
    page.show();
    QApplication::processEvents();
    strip->repaint();

    ASSERT_EQ(strip->copiesTaken(), 1);
    const QImage sharp = strip->sharpCopy();
    const QImage blurred = strip->blurredCopy();
    ASSERT_FALSE(sharp.isNull());
    ASSERT_EQ(sharp.size(), blurred.size());
    EXPECT_NE(sharp, blurred);
    // On the sharp copy a stripe edge jumps from white to black; the blur leaves shades of grey there.
    const int y = sharp.height() / 2;
    EXPECT_EQ(qGray(sharp.pixel(7, y)), 255);
    EXPECT_EQ(qGray(sharp.pixel(8, y)), 0);
    EXPECT_GT(qGray(blurred.pixel(8, y)), 40);
    EXPECT_LT(qGray(blurred.pixel(7, y)), 215);
    // What the user sees on the strip: the blur under the tint, not the hard stripes.
    const QImage shown = strip->grab().toImage();
    const int sy = shown.height() / 2;
    EXPECT_LT(std::abs(qGray(shown.pixel(7, sy)) - qGray(shown.pixel(8, sy))), 120);
    zyvo::testkit::saveScreenshot(&page, "controls_blurred_backdrop");

    // Repaints of the strip itself (a button on it) reuse the copy.
    strip->repaint();
    label->repaint();
    EXPECT_EQ(strip->copiesTaken(), 1);
    // The page behind says it changed, or moves: a new copy.
    strip->invalidate();
    strip->repaint();
    EXPECT_EQ(strip->copiesTaken(), 2);
    behind->resize(300, 200);
    strip->repaint();
    EXPECT_EQ(strip->copiesTaken(), 3);
    strip->move(0, 140);
    strip->repaint();
    EXPECT_EQ(strip->copiesTaken(), 4);
}

TEST(BlurredBackdrop, copiesAgainAfterAReportedChangeAtMostOncePerWaitAndShowsOnlyTheTintWithoutAnythingBehind) {
    ScopedVirtualTime vt;
    QWidget page;
    page.resize(200, 100);
    auto *behind = new Stripes(&page);
    behind->setGeometry(page.rect());
    auto *strip = new BlurredBackdrop(behind, 2, QColor(0, 0, 0, 0), &page);
    strip->setGeometry(0, 60, 200, 40);
    page.show();
    QApplication::processEvents();
    strip->repaint();
    // A report long after the last copy: a copy at once, and one more after the view has drawn.
    vt.advanceBy(1000);
    const int before = strip->copiesTaken();
    strip->invalidateSoon(150);
    strip->repaint();
    EXPECT_EQ(strip->copiesTaken(), before + 1);
    strip->invalidateSoon(150); // just copied: only the later copy, shared with the first report
    strip->repaint();
    EXPECT_EQ(strip->copiesTaken(), before + 1);
    vt.advanceBy(150);
    strip->repaint();
    EXPECT_EQ(strip->copiesTaken(), before + 2);
    vt.advanceBy(1000);
    strip->repaint();
    EXPECT_EQ(strip->copiesTaken(), before + 2);

    delete behind; // gone: the strip is plain dark, no crash
    strip->repaint();
    EXPECT_TRUE(strip->blurredCopy().isNull());
    const QImage shown = strip->grab().toImage();
    EXPECT_EQ(qGray(shown.pixel(10, 10)), 0);
}
