/*
 * Turns left-button presses and drags along a track into values and draws the track, its fill and
 * the thumb. HorizontalSliderBase converts between pointer position and value and hands results to
 * the virtual moved and released. PercentSlider's inner Track forwards them to the config's
 * callbacks and refreshes the value text, while BipolarGainSlider reports a value just when it
 * differs from the last one reported. Each slider keeps its own shown value; a value arriving
 * through setConfig replaces it when percentTakes or bipolarTakes agrees.
 */
#include "app/controls/gain_sliders.h"
#include "app/controls/interaction_wrappers.h"

#include "app/controls/screen_scaler.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace zyvo::controls {

namespace sliders {

int percentText(double shown) {
    return std::clamp(static_cast<int>(std::lround(shown)), 0, 100);
}

// Compares with the rounded value, so a caller that stores whole percents doesn't pull the thumb:
// at a shown 42.3, a caller's 42 is ignored and 43 is taken.
bool percentTakes(double callerValue, double shown) {
    return callerValue != percentText(shown);
}

// 24 is the whole span of -12..+12. On a track 200 wide, 6 gives a width of 50, so the fill covers
// 100..150; -6 covers 50..100.
QRectF bipolarFill(double value, double trackWidth, double height) {
    const double wdt = std::min(std::abs(value) / 24.0 * trackWidth, trackWidth);
    const double centre = trackWidth / 2;
    return value >= 0 ? QRectF(centre, 0, wdt, height) : QRectF(centre - wdt, 0, wdt, height);
}

// With 3 last reported, a caller's 3.4 rounds to 3 and is not taken, while 3.6 rounds to 4 and is.
bool bipolarTakes(double callerValue, double lastReported) {
    return std::round(callerValue) != lastReported;
}

// For width 100, inset 10 and a range of 0..100, x = 30 gives 20 / 80, so 25. Positions outside
// the track give the nearer end, and a track without length gives min instead of dividing by zero.
double valueAtX(double x, double width, double inset, double min, double max) {
    const double len = width - 2 * inset;
    if (len <= 0) return min;
    return min + std::clamp((x - inset) / len, 0.0, 1.0) * (max - min);
}

} // namespace sliders

HorizontalSliderBase::HorizontalSliderBase(double min, double max, QWidget *parent) : QWidget(parent), m_min(min), m_max(max) {
    controls::ClickRegion::attach(this);
    setAttribute(Qt::WA_TranslucentBackground);
}

// Half a thumb is left free at both ends so that the thumb's centre can reach the limits without
// leaving the widget.
QRectF HorizontalSliderBase::trackRect() const {
    const double inset = m_thumb / 2;
    if (m_vertical)
        return QRectF((width() - m_trackHeight) / 2, inset, m_trackHeight, std::max(0.0, height() - 2 * inset));
    return QRectF(inset, (height() - m_trackHeight) / 2, std::max(0.0, width() - 2 * inset), m_trackHeight);
}

// y grows downwards but the minimum sits at the bottom, so the vertical result is mirrored: in
// -12..12 the top end reads as -12 and becomes 0 - (-12) = 12. The inset must match trackRect, or
// a press on the thumb would change the value.
double HorizontalSliderBase::valueAt(double at) const {
    if (m_vertical) return m_max + m_min - sliders::valueAtX(at, height(), m_thumb / 2, m_min, m_max);
    return sliders::valueAtX(at, width(), m_thumb / 2, m_min, m_max);
}

// The inverse of valueAt. The shown value is limited to the range here, and an empty range puts
// the thumb at the minimum.
QPointF HorizontalSliderBase::thumbCentre() const {
    const QRectF t = trackRect();
    const double f = m_max > m_min ? (std::clamp(m_shown, m_min, m_max) - m_min) / (m_max - m_min) : 0;
    if (m_vertical) return QPointF(width() / 2.0, t.bottom() - f * t.height());
    return QPointF(t.left() + f * t.width(), height() / 2.0);
}

void HorizontalSliderBase::paintThumb(QPainter &p, QColor colour) const {
    const QPointF c = thumbCentre();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, m_dragging ? 110 : 70));
    p.drawEllipse(c + QPointF(0, m_dragging ? 3 : 1), m_thumb / 2, m_thumb / 2);
    p.setBrush(colour);
    p.drawEllipse(c, m_thumb / 2, m_thumb / 2);
}

// A press reports at once, so the thumb jumps to the pointer before any movement.
void HorizontalSliderBase::mousePressEvent(QMouseEvent *e) {
    if (e->button() != Qt::LeftButton) return;
    m_dragging = true;
    moved(valueAt(along(e->position())));
}

void HorizontalSliderBase::mouseMoveEvent(QMouseEvent *e) {
    if (m_dragging) moved(valueAt(along(e->position())));
}

// Ends just a drag begun with the left button; letting go of another button meanwhile leaves it
// running.
void HorizontalSliderBase::mouseReleaseEvent(QMouseEvent *e) {
    if (!m_dragging || e->button() != Qt::LeftButton) return;
    m_dragging = false;
    released(valueAt(along(e->position())));
}

// PercentSlider -------------------------------------------------------------------------------------

class PercentSlider::Track : public HorizontalSliderBase {
public:
    explicit Track(PercentSlider *owner) : HorizontalSliderBase(0, 100, owner), m_owner(owner) {}
    void setShown(double v) {
        m_shown = v;
        update();
    }
    void setLook(double thumb, double trackH) {
        m_thumb = thumb;
        m_trackHeight = trackH;
        setMinimumHeight(qRound(thumb + 4));
        update();
    }
    QSize sizeHint() const override { return {qRound(w(600)), qRound(m_thumb + 4)}; }

protected:
    // The callback runs before setShown, so shownValue() still gives the previous value during it.
    // The text comes last because it is built from the new shown value.
    void moved(double v) override {
        if (m_owner->m_config.onChanged) m_owner->m_config.onChanged(v);
        setShown(v);
        m_owner->rebuildValueText();
    }
    // The end of a drag goes to onChangeEnd alone; onChanged isn't called again for the release
    // position.
    void released(double v) override {
        if (m_owner->m_config.onChangeEnd) m_owner->m_config.onChangeEnd(v);
        setShown(v);
        m_owner->rebuildValueText();
    }
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF t = trackRect();
        const double r = t.height() / 2;
        QPainterPath all;
        all.addRoundedRect(t, r, r);
        p.fillPath(all, m_owner->m_config.inactiveColour.value_or(QColor(60, 60, 60)));
        p.save();
        // Paints the same rounded shape again, clipped at the thumb's centre. The left end keeps
        // its rounding and the straight cut lies under the thumb.
        p.setClipRect(QRectF(0, 0, thumbCentre().x(), height()));
        p.fillPath(all, m_owner->m_config.activeColour);
        p.restore();
        paintThumb(p, Qt::white);
    }

private:
    PercentSlider *m_owner;
};

PercentSlider::PercentSlider(PercentSliderConfig config, QWidget *parent) : QWidget(parent), m_config(std::move(config)) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(wi(16));
    m_slider = new Track(this);
    m_slider->setLook(m_config.thumbSize > 0 ? m_config.thumbSize : w(48), m_config.trackHeight.value_or(w(16)));
    m_slider->setShown(m_config.value);
    if (m_config.expand)
        row->addWidget(m_slider, 1);
    else {
        m_slider->setFixedWidth(qRound(m_config.fixedWidth));
        row->addWidget(m_slider);
    }
    rebuildValueText();
}

QWidget *PercentSlider::slider() const {
    return m_slider;
}

double PercentSlider::shownValue() const {
    return m_slider->shownValue();
}

// Makes a new text widget just when the whole percent changes: a drag from 42.1 to 42.4 keeps the
// present one.
void PercentSlider::rebuildValueText() {
    if (!m_config.valueText) return;
    const int v = sliders::percentText(m_slider->shownValue());
    if (v == m_lastTextInput && m_valueText) return;
    m_lastTextInput = v;
    // Deleting the widget also takes it out of the layout. The function may return null; then no
    // text is shown, and the next call asks again even for the same percent.
    delete m_valueText;
    m_valueText = m_config.valueText(v);
    if (m_valueText) static_cast<QHBoxLayout *>(layout())->addWidget(m_valueText);
}

void PercentSlider::setConfig(PercentSliderConfig config) {
    const bool takes = sliders::percentTakes(config.value, m_slider->shownValue());
    m_config = std::move(config);
    m_slider->setLook(m_config.thumbSize > 0 ? m_config.thumbSize : w(48), m_config.trackHeight.value_or(w(16)));
    if (takes) m_slider->setShown(m_config.value);
    // -1 can't come out of percentText, so the text is rebuilt even at an unchanged percent, as
    // the new config may bring another valueText.
    m_lastTextInput = -1;
    rebuildValueText();
}

// BipolarGainSlider ---------------------------------------------------------------------------------

BipolarGainSlider::BipolarGainSlider(BipolarGainSliderConfig config, QWidget *parent)
    : HorizontalSliderBase(-12, 12, parent), m_config(std::move(config)) {
    // The starting value counts as already reported, so a press exactly on it calls no callback.
    m_shown = m_config.value;
    m_lastReported = m_config.value;
    m_thumb = m_config.thumbSize > 0 ? m_config.thumbSize : w(48);
    m_trackHeight = w(24);
    m_vertical = m_config.orientation == Qt::Vertical;
}

void BipolarGainSlider::setConfig(BipolarGainSliderConfig config) {
    m_config = std::move(config);
    m_thumb = m_config.thumbSize > 0 ? m_config.thumbSize : w(48);
    m_vertical = m_config.orientation == Qt::Vertical;
    if (sliders::bipolarTakes(m_config.value, m_lastReported)) m_shown = m_config.value;
    update();
}

QSize BipolarGainSlider::sizeHint() const {
    const QSize along(qRound(w(600)), qRound(m_thumb + 4));
    return m_vertical ? along.transposed() : along;
}

QRectF BipolarGainSlider::fillRect() const {
    const QRectF t = trackRect();
    if (!m_vertical) return sliders::bipolarFill(m_shown, t.width(), t.height()).translated(t.topLeft());
    // The same fill measured up the track from its bottom end.
    const QRectF f = sliders::bipolarFill(m_shown, t.height(), t.width());
    // On a track 200 long, 6 gives 100..150 measured from the bottom, so the rect starts 150 above
    // the bottom end and is 50 high, growing up from the centre.
    return QRectF(t.left(), t.bottom() - f.right(), t.width(), f.width());
}

void BipolarGainSlider::moved(double v) {
    if (v != m_lastReported) {
        // Stored before the callback, so lastReported() already gives the new value inside it.
        m_lastReported = v;
        if (m_config.onChanged) m_config.onChanged(v);
    }
    m_shown = v;
    update();
}

void BipolarGainSlider::released(double v) {
    if (v != m_lastReported) {
        m_lastReported = v;
        if (m_config.onChangeEnd) m_config.onChangeEnd(v);
    }
    m_shown = v;
    update();
}

void BipolarGainSlider::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF t = trackRect();
    QPainterPath pill;
    // Half the shorter side rounds the ends fully in either orientation.
    const double round = std::min(t.width(), t.height()) / 2;
    pill.addRoundedRect(t, round, round);
    p.fillPath(pill, Qt::black);
    p.fillRect(fillRect(), m_config.fillColour);
    paintThumb(p, m_config.thumbColour);
}

} // namespace zyvo::controls
