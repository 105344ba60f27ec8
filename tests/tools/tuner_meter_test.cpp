// The flowing tuner meter: picture choice, the step intervals and the owner's updates on virtual time.
#include "app/tools/tuner_meter.h"
#include "app/frame/service_registry.h"

#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace zyvo;
using tools::FlowingTunerMeter;
using tools::MeterPicture;

// Tests the tuner meter in two layers: plain functions that turn a deviation into a step interval,
// a picture kind and a file path, and the widget that steps its frame index by them. The widget
// tests create the virtual clock before the meter, so its ticker runs on that clock and ends
// before it. New values change the picture at once, while the frame index moves with time alone.
TEST(FlowingTunerMeter, stepIntervalsFollowTheDeviation) {
    struct Case {
        double cents;
        int ms;
    };
    // The sign has no effect: 10 and -10 both give 183. The cases below 5 share the slowest step,
    // 255, and those from 49 up share the floor of 20, infinity included.
    const Case cases[] = {{0, 255},  {3.5, 255}, {-4, 255},  {4.9, 255}, {5, 230},  {10, 183},  {-10, 183},
                          {20, 103}, {48, 22},   {49, 20},   {77, 20},   {-1e9, 20}, {std::numeric_limits<double>::infinity(), 20}};
    for (const auto &c : cases) EXPECT_EQ(tools::meterStepInterval(c.cents), c.ms) << c.cents;
}

TEST(FlowingTunerMeter, pictureChoice) {
    struct Case {
        int active;
        double cents;
        MeterPicture picture;
    };
    // Active 0, a deviation of exactly 0 and NaN are all idle. Up to 3 cents either way is in
    // tune; 3.5 is already sharp and -4 flat. Active 2 counts as sounding like 1.
    const Case cases[] = {{1, 0, MeterPicture::idle},   {0, 12, MeterPicture::idle},   {1, 3, MeterPicture::inTune},
                          {1, -3, MeterPicture::inTune}, {1, 0.5, MeterPicture::inTune}, {1, 3.5, MeterPicture::sharp},
                          {1, -4, MeterPicture::flat},   {2, 40, MeterPicture::sharp},  {1, std::nan(""), MeterPicture::idle}};
    for (const auto &c : cases) EXPECT_EQ(tools::meterPictureFor(c.active, c.cents), c.picture) << c.active << " " << c.cents;
    // Flat and sharp share a folder: flat frame 0 is picture 1, sharp frame 3 is 6 + 3 = 9. Idle
    // shows picture 0 even at frame 2.
    EXPECT_EQ(tools::meterPicturePath(MeterPicture::flat, 0), QStringLiteral("assets/image/settings/tuner/tuner_1/tuner_1_1.png"));
    EXPECT_EQ(tools::meterPicturePath(MeterPicture::sharp, 3), QStringLiteral("assets/image/settings/tuner/tuner_1/tuner_1_9.png"));
    EXPECT_EQ(tools::meterPicturePath(MeterPicture::idle, 2), QStringLiteral("assets/image/settings/tuner/tuner_2/tuner_2_0.png"));
    EXPECT_EQ(tools::meterPicturePath(MeterPicture::inTune, 1), QStringLiteral("assets/image/settings/tuner/tuner_2/tuner_2_5.png"));
}

namespace {
// The virtual times at which the frame index changed within a span.
QList<qint64> stepTimes(testkit::ScopedVirtualTime &vt, FlowingTunerMeter &meter, int spanMs) {
    QList<qint64> out;
    int frame = meter.frameIndex();
    // Steps of 1 ms date each change to the millisecond, fine enough for the 10 ms ticker.
    for (int t = 0; t < spanMs; ++t) {
        vt.advanceBy(1);
        if (meter.frameIndex() != frame) {
            frame = meter.frameIndex();
            out << engine::timers().now();
        }
    }
    return out;
}
QList<qint64> gaps(const QList<qint64> &times) {
    QList<qint64> out;
    // The wait before the first change is left out, as it need not be a full interval; fewer than
    // two times give an empty list.
    for (int i = 1; i < times.size(); ++i) out << times[i] - times[i - 1];
    return out;
}
} // namespace

TEST(FlowingTunerMeter, framesStepAtTheIntervalOfTheDeviationOnTheTicker) {
    struct Case {
        double cents;
        int interval; // the ticker's 10 ms grain rounds the interval up to the next tick
    };
    const Case cases[] = {{3.5, 260}, {-4, 260}, {5, 230}, {49, 20}, {77, 20}};
    for (const auto &c : cases) {
        testkit::ScopedVirtualTime vt;
        FlowingTunerMeter meter(frame::TunerDisplay::Tuner_Flowing_Display, c.cents, 1);
        const auto times = stepTimes(vt, meter, 2000);
        // Three changes give two gaps; without this check an unmoving meter would pass the loop
        // below with nothing compared.
        ASSERT_GE(times.size(), 3) << c.cents;
        for (qint64 g : gaps(times)) EXPECT_EQ(g, c.interval) << c.cents;
    }
}

TEST(FlowingTunerMeter, theFrameRunsOnWithoutANoteAndANewDeviationRedrawsAtOnce) {
    testkit::ScopedVirtualTime vt;
    FlowingTunerMeter meter(frame::TunerDisplay::Tuner_Flowing_Display, 20, 0);
    vt.advanceBy(1000);
    EXPECT_EQ(meter.picture(), MeterPicture::idle);
    const int frame = meter.frameIndex();
    EXPECT_NE(frame, 0); // it kept advancing while idle
    meter.setValues(20, 1);
    EXPECT_EQ(meter.picture(), MeterPicture::sharp);
    EXPECT_EQ(meter.frameIndex(), frame); // the animation goes on from where it is
    EXPECT_TRUE(meter.currentPicturePath().endsWith(QStringLiteral("tuner_1_%1.png").arg(6 + frame)));
    const int redraws = meter.redrawCount();
    // The same distance on the other side: the picture flips and is redrawn without any time
    // passing.
    meter.setValues(-20, 1);
    EXPECT_EQ(meter.redrawCount(), redraws + 1);
    EXPECT_EQ(meter.picture(), MeterPicture::flat);
    meter.setValues(-20, 1); // unchanged: nothing
    EXPECT_EQ(meter.redrawCount(), redraws + 1);
}

TEST(FlowingTunerMeter, screenshotsOfItsPictures) {
    testkit::ScopedVirtualTime vt;
    struct Shot {
        double cents;
        int active;
        const char *name;
    };
    const Shot shots[] = {{0, 0, "tuner_meter_idle"}, {2, 1, "tuner_meter_in_tune"}, {-25, 1, "tuner_meter_flat"},
                          {30, 1, "tuner_meter_sharp"}};
    for (const auto &s : shots) {
        FlowingTunerMeter meter(frame::TunerDisplay::Tuner_Flowing_Display, s.cents, s.active,
                                [](const QString &p) { return frame::withAssetRoot(p); });
        meter.resize(480, 160);
        meter.show();
        // Lets Qt handle the pending show and paint events before the picture is taken.
        QCoreApplication::processEvents();
        EXPECT_FALSE(testkit::saveScreenshot(&meter, QString::fromLatin1(s.name)).isEmpty());
    }
}
