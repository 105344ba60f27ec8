/*
 * Draws a tuner's deviation as one picture, with a timer stepping through four frames, faster for
 * larger deviations. Each tick compares the time since the last step with the interval for the
 * current cents; a step or a changed value asks for a repaint, and painting looks up the picture
 * for the values held then.
 */
#include "app/tools/tuner_meter.h"

#include "app/controls/assets.h"

#include <QPointer>
#include <QPainter>

#include <array>
#include <cmath>

namespace zyvo::tools {

// One entry per 2 cents, the sign ignored: 7 cents gives 3.5, rounded to 4, so 205 ms.
int meterStepInterval(double cents) {
    static constexpr std::array<int, 26> kIntervals{255, 255, 255, 230, 205, 183, 163, 146, 130, 116, 103, 92, 82,
                                                    74,  66,  59,  52,  47,  42,  37,  33,  30,  26,  24,  22,  20};
    const double a = std::fabs(cents);
    if (!std::isfinite(a)) return kIntervals.back();
    const double half = std::round(a / 2); // std::round: halves away from zero
    // The cap comes before the conversion, as a huge double does not fit an int.
    const int i = half >= 25 ? 25 : int(half);
    return kIntervals[std::size_t(i)];
}

MeterPicture meterPictureFor(int active, double cents) {
    if (active == 0) return MeterPicture::idle;
    if (cents == 0) return MeterPicture::idle;
    if (cents > 3) return MeterPicture::sharp;
    if (cents < -3) return MeterPicture::flat;
    // Not-a-number fails each comparison above and would otherwise pass for in tune.
    if (std::isnan(cents)) return MeterPicture::idle;
    return MeterPicture::inTune;
}

QString meterPicturePath(MeterPicture picture, int frame) {
    const QString root = QStringLiteral("assets/image/settings/tuner/");
    // Wraps negative frames as well: -1 % 4 is -1 in C++, and (-1 + 4) % 4 gives 3.
    const int f = ((frame % 4) + 4) % 4;
    switch (picture) {
    case MeterPicture::idle: return root + QStringLiteral("tuner_2/tuner_2_0.png");
    case MeterPicture::inTune: return root + QStringLiteral("tuner_2/tuner_2_5.png");
    case MeterPicture::flat: return root + QStringLiteral("tuner_1/tuner_1_%1.png").arg(1 + f);
    case MeterPicture::sharp: return root + QStringLiteral("tuner_1/tuner_1_%1.png").arg(6 + f);
    }
    return {};
}

FlowingTunerMeter::FlowingTunerMeter(frame::TunerDisplay display, double cents, int active,
                                     std::function<QString(const QString &)> assetPath, QWidget *parent)
    : QWidget(parent), m_display(display), m_cents(cents), m_active(active), m_assetPath(std::move(assetPath)) {
    scheduleTick();
}

FlowingTunerMeter::~FlowingTunerMeter() { m_ticker.cancel(); }

void FlowingTunerMeter::setValues(double cents, int active) {
    if (active != m_active) {
        m_active = active;
        redraw();
    }
    if (cents != m_cents) {
        m_cents = cents;
        redraw();
    }
}

QString FlowingTunerMeter::currentPicturePath() const {
    const QString path = meterPicturePath(picture(), m_frame);
    return m_assetPath ? m_assetPath(path) : path;
}

void FlowingTunerMeter::scheduleTick() {
    const QPointer<QObject> alive(this);
    // A single shot armed again after each tick; the weak pointer ends the chain once the meter is
    // gone.
    m_ticker = engine::timers().singleShot(kTickMs, [this, alive] {
        if (!alive) return;
        tick();
        scheduleTick();
    });
}

void FlowingTunerMeter::tick() {
    const qint64 now = engine::timers().now();
    // The first tick just starts the clock, so the first step waits a full interval.
    if (!m_stepTimeSet) {
        m_lastStep = now;
        m_stepTimeSet = true;
    }
    if (now - m_lastStep >= meterStepInterval(m_cents)) {
        m_lastStep = now;
        // The frame runs on behind the idle and in-tune pictures too, whose paths ignore it.
        m_frame = (m_frame + 1) % 4;
        redraw();
    }
}

void FlowingTunerMeter::redraw() {
    ++m_redraws;
    update();
}

void FlowingTunerMeter::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPixmap pm = controls::assetPixmap(currentPicturePath(), size());
    if (pm.isNull()) return;
    // The picture fills the meter's box.
    p.drawPixmap(rect(), pm);
}

} // namespace zyvo::tools
