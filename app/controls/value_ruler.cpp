/*
 * Draws the tick ruler beside a vertical slider and the bubble that shows the slider's value. The
 * functions in the ruler namespace turn a FaderScale into tick values and positions and work out
 * the label's text and place, and both widgets draw from them. ValueRuler fixes its scale in the
 * constructor; ValueLabelBubble stays hidden until showFor() gives it a value and a thumb
 * rectangle.
 */
#include "app/controls/value_ruler.h"

#include "app/controls/screen_scaler.h"
#include "app/frame/helpers.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace zyvo::controls {

namespace ruler {

FaderScale valueRulerScale(double max, double min, int divisions) {
    return FaderScale::build(max, min, divisions, SegmentShare::byValue);
}

FaderScale levelRulerScale() {
    return FaderScale::build(12, -12, 6, SegmentShare::byTicks);
}

int tickCount(const FaderScale &scale) {
    return scale.totalTicks();
}

QVector<double> tickValues(const FaderScale &scale) {
    QVector<double> out;
    for (const auto &t : scale.ticks(FaderScale::ScaleKind::defaultScale)) out << t.value;
    return out;
}

double position(const FaderScale &scale, double value) {
    if (value > scale.maxValue || value < scale.minValue) return 0;
    return scale.valueToPosition(value);
}

// An empty string from the formatter counts as no answer and leads to the default number with its
// unit.
QString labelText(double value, const QString &unit, const std::function<QString(double)> &formatter) {
    if (formatter) {
        const QString t = formatter(value);
        if (!t.isEmpty()) return t;
    }
    return frame::trimTrailingZeros(QString::number(value, 'f', 2)) + unit;
}

QRect labelRect(const QRect &thumb, QSize label, bool onRight) {
    const int y = thumb.top() + (thumb.height() - label.height()) / 2;
    // QRect::right() is the last column inside, hence the + 1 before the 2 px gap: a thumb at x
    // 200 and 96 wide has right() 295, so the label starts at 298.
    const int x = onRight ? thumb.right() + 1 + 2 : thumb.left() - label.width() - 2;
    return QRect(x, y, label.width(), label.height());
}

} // namespace ruler

ValueRuler::ValueRuler(ValueRulerConfig config, QWidget *parent) : QWidget(parent), m_config(std::move(config)) {
    // Reads m_config because config has already been moved from.
    m_scale = ruler::valueRulerScale(m_config.max, m_config.min, m_config.divisions);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize ValueRuler::sizeHint() const {
    return {wi(120), wi(800)};
}

void ValueRuler::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a thumb stays free at both ends so that ticks line up with the thumb's centre: in
    // design units, height 800 and thumb 152 give top 76 and length 648, so position 0.5 lands at
    // 400.
    const double top = w(m_config.thumbSize.height()) / 2, len = height() - 2 * top;
    QFont f = font();
    f.setPixelSize(sp(28));
    p.setFont(f);
    const QFontMetrics fm(f);
    for (double v : ruler::tickValues(m_scale)) {
        const double y = top + ruler::position(m_scale, v) * len;
        p.setPen(QPen(QColor(120, 120, 120), 1));
        p.drawLine(QPointF(width() - w(24), y), QPointF(width(), y));
        p.setPen(QColor(187, 187, 187));
        const QString t = FaderScale::tickText(v);
        p.drawText(QRectF(0, y - fm.height() / 2.0, width() - w(34), fm.height()), Qt::AlignRight | Qt::AlignVCenter, t);
    }
}

ValueLabelBubble::ValueLabelBubble(const ValueRulerConfig &config, QWidget *parent) : QWidget(parent), m_config(config) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    hide();
}

// The thumb must be given in the coordinates of the bubble's parent, because setGeometry() places
// the bubble there.
void ValueLabelBubble::showFor(double value, const QRect &thumb) {
    m_text = ruler::labelText(value, m_config.unit, m_config.labelFormatter);
    const QSizeF ls = m_config.labelSize.value_or(QSizeF(w(140), w(70)));
    const TextStyle st = m_config.labelStyle.value_or(TextStyle{Qt::white, double(sp(40)), 400});
    const QFontMetrics fm(st.font(font()));
    // A long text widens the bubble beyond labelSize; the last 6 is room for the pointer drawn in
    // paintEvent().
    const int width = std::max(qRound(ls.width()), fm.horizontalAdvance(m_text) + 2 * wi(6) + 6);
    setGeometry(ruler::labelRect(thumb, QSize(width, qRound(ls.height())), m_config.labelOnRight));
    show();
    raise();
    update();
}

void ValueLabelBubble::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    constexpr double kPointer = 6;
    QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A bubble to the right of the thumb points left, so the box gives up 6 px on that side.
    if (m_config.labelOnRight) box.setLeft(box.left() + kPointer);
    else box.setRight(box.right() - kPointer);
    QPainterPath path;
    path.addRoundedRect(box, 4, 4);
    QPainterPath tip;
    const double cy = box.center().y();
    if (m_config.labelOnRight)
        tip.addPolygon(QPolygonF({QPointF(box.left(), cy - kPointer), QPointF(0.5, cy), QPointF(box.left(), cy + kPointer)}));
    else
        tip.addPolygon(QPolygonF({QPointF(box.right(), cy - kPointer), QPointF(width() - 0.5, cy), QPointF(box.right(), cy + kPointer)}));
    // Merging the shapes gives a single outline, with no line between box and pointer.
    path = path.united(tip);
    p.fillPath(path, QColor(0, 0, 0, 210));
    p.setPen(QPen(QColor(237, 237, 237), 1));
    p.drawPath(path);
    const TextStyle st = m_config.labelStyle.value_or(TextStyle{Qt::white, double(sp(40)), 400});
    p.setFont(st.font(font()));
    p.setPen(st.colour);
    p.drawText(box, Qt::AlignCenter, m_text);
}

} // namespace zyvo::controls
