/*
 * Scrolls a line of text back and forth under the pointer when it is too wide for its place. Show,
 * resize and text changes lead to a deferred measure, and pointer changes reach hoverChange, which
 * starts run or calls stop. The end of a run goes through onCompleted or onDismissed to a pause,
 * which starts the opposite direction, so the cycle keeps itself going. Callbacks that fire late
 * are sorted out by two counters: m_runToken for animation steps and m_generation for pauses.
 */
#include "app/controls/hover_text.h"

#include "app/controls/stepped_animation.h"
#include "engine/timers.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace zyvo::controls {

namespace {
// Steps per full pass: smooth enough for a title, cheap on the event loop.
constexpr int kStepsPerPass = 50;
} // namespace

HoverMarqueeText::HoverMarqueeText(const QString &text, TextStyle style, QWidget *parent)
    : QWidget(parent), m_text(text), m_style(style) {
    setCursor(Qt::ArrowCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    measureAfterFrame();
}

QSize HoverMarqueeText::sizeHint() const {
    const QFontMetricsF fm(m_style.font(font()));
    return {int(std::ceil(fm.horizontalAdvance(m_text))), int(std::ceil(fm.height()))};
}

void HoverMarqueeText::setText(const QString &text, std::optional<TextStyle> style) {
    const bool styleChanged = style && (style->size != m_style.size || style->colour != m_style.colour ||
                                        style->weight != m_style.weight);
    // The same text with the same size, colour and weight returns here, so repeated calls don't
    // interrupt a scroll.
    if (text == m_text && !styleChanged) return;
    m_text = text;
    if (style) m_style = *style;
    stop();
    updateGeometry();
    measureAfterFrame();
}

void HoverMarqueeText::measureAfterFrame() {
    QPointer<HoverMarqueeText> self(this);
    engine::timers().singleShot(0, this, [self] {
        if (self) self->measure();
    });
}

// Does nothing while hidden, since showEvent asks for another measure. In a place 200 wide, a text
// of 203.5 overflows by 3.5 and may scroll; one of 201.5 stays within the slack.
void HoverMarqueeText::measure() {
    if (!isVisible()) return;
    const double box = width();
    if (box <= 0) return; // not laid out yet
    const double distance = QFontMetricsF(m_style.font(font())).horizontalAdvance(m_text) - box;
    const bool overflowing = distance > kOverflowSlack;
    // Changes of up to 0.1 px with the same overflow state cause no repaint.
    if (overflowing == m_overflowing && std::abs(distance - m_distance) <= 0.1) return;
    m_overflowing = overflowing;
    // A running scroll goes on smoothly with the new distance, because m_value is a fraction and
    // offset() multiplies the two.
    m_distance = distance;
    update();
    if (!overflowing) stop();
}

void HoverMarqueeText::hoverChange(bool inside) {
    if (!isVisible() || inside == m_hovering) return;
    // Taken after the current frame, so an enter and leave within one frame settle on the last one.
    QPointer<HoverMarqueeText> self(this);
    engine::timers().singleShot(0, this, [self, inside] {
        if (!self || !self->isVisible() || inside == self->m_hovering) return;
        self->m_hovering = inside;
        self->update();
        if (inside) {
            if (self->m_overflowing && !self->m_running) self->run(true);
        } else {
            self->stop();
        }
    });
}

// Both counters are needed: the token ends the steps of a run in progress, the generation ends a
// pause that is still waiting.
void HoverMarqueeText::stop() {
    ++m_generation;
    ++m_runToken;
    m_value = 0;
    m_running = false;
    update();
}

// Time and steps follow the part of the way left: a full pass takes 2000 ms in 50 steps, 40 ms
// each. When the value is already at its target, the end handler is called directly.
void HoverMarqueeText::run(bool forward) {
    const double from = m_value, to = forward ? 1.0 : 0.0;
    const int ms = int(std::lround(kScrollMs * std::abs(to - from)));
    const quint64 token = ++m_runToken;
    m_running = true;
    if (ms <= 0) {
        m_value = to;
        m_running = false;
        forward ? onCompleted() : onDismissed();
        return;
    }
    const int steps = std::max(1, int(std::lround(kStepsPerPass * std::abs(to - from))));
    QPointer<HoverMarqueeText> self(this);
    runSteppedAnimation(this, ms, steps, [self, token] { return self && self->m_runToken == token; },
                        [self, from, to, forward](double t) {
                            self->m_value = from + (to - from) * t;
                            self->update();
                            // Just the last step ends the run. m_running has to be cleared, or the
                            // timer set by pauseThenRun would refuse to start the way back.
                            if (t < 1) return;
                            self->m_running = false;
                            forward ? self->onCompleted() : self->onDismissed();
                        });
}

void HoverMarqueeText::onCompleted() {
    if (mayAnimate()) pauseThenRun(false);
}

void HoverMarqueeText::onDismissed() {
    if (mayAnimate()) pauseThenRun(true);
}

void HoverMarqueeText::pauseThenRun(bool forward) {
    const quint64 generation = m_generation;
    QPointer<HoverMarqueeText> self(this);
    engine::timers().singleShot(kPauseMs, this, [self, generation, forward] {
        // Checking the hover state alone isn't enough: leaving and entering again within the 800
        // ms makes mayAnimate() true once more, but stop has raised the generation, so the old
        // pause can't start a second cycle.
        if (!self || self->m_generation != generation || !self->mayAnimate() || self->m_running) return;
        self->run(forward);
    });
}

void HoverMarqueeText::enterEvent(QEnterEvent *) {
    hoverChange(true);
}

void HoverMarqueeText::leaveEvent(QEvent *) {
    hoverChange(false);
}

void HoverMarqueeText::resizeEvent(QResizeEvent *) {
    measureAfterFrame();
}

void HoverMarqueeText::showEvent(QShowEvent *) {
    measureAfterFrame();
}

void HoverMarqueeText::hideEvent(QHideEvent *) {
    // A hidden view gets no leave event; it starts still and unhovered when it is shown again.
    m_hovering = false;
    stop();
}

void HoverMarqueeText::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setClipRect(rect()); // hard edge
    p.setFont(m_style.font(font()));
    p.setPen(m_style.colour);
    // m_distance is negative when the text fits, so the widget's width is the least used. At width
    // 200 and distance 50 the rect is 254 wide, enough to show the end at full offset.
    const double textWidth = std::max<double>(width(), width() + m_distance) + 4;
    p.drawText(QRectF(-offset(), 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}

} // namespace zyvo::controls
