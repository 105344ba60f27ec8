#pragma once

#include "app/controls/fader_scale.h"
#include "app/controls/styles.h"

#include <QRect>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <optional>

namespace zyvo::controls {

// The tick ruler beside the vertical sliders of the EQ and level pages.
struct ValueRulerConfig {
    double max = 12;
    double min = -12;
    int divisions = 6;
    QString unit = QStringLiteral("dB");
    std::optional<TextStyle> labelStyle;  // default sp(40)
    std::optional<QSizeF> labelSize;      // default w(140) x w(70)
    std::function<QString(double)> labelFormatter;
    bool labelOnRight = false;            // the label side is centre-right
    QSizeF thumbSize{96, 152};
};

namespace ruler {
// ValueRuler: shares proportional to value; LevelRuler (-12..12, 6 divisions): proportional to ticks.
FaderScale valueRulerScale(double max, double min, int divisions);
FaderScale levelRulerScale();
int tickCount(const FaderScale &scale);
// Major tick values from the top, closing tick included.
QVector<double> tickValues(const FaderScale &scale);
// 0 at the top, 1 at the bottom; outside the range: 0.
double position(const FaderScale &scale, double value);
QString labelText(double value, const QString &unit, const std::function<QString(double)> &formatter = {});
// Where the value label goes beside a thumb: centred on it vertically, 2 px off its side.
QRect labelRect(const QRect &thumb, QSize label, bool onRight);
} // namespace ruler

class ValueRuler : public QWidget {
    Q_OBJECT
public:
    explicit ValueRuler(ValueRulerConfig config, QWidget *parent = nullptr);
    const FaderScale &scale() const { return m_scale; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    ValueRulerConfig m_config;
    FaderScale m_scale;
};

// The value bubble of a ruler slider: a rounded box with a pointer towards the thumb; no pointer input.
class ValueLabelBubble : public QWidget {
    Q_OBJECT
public:
    ValueLabelBubble(const ValueRulerConfig &config, QWidget *parent = nullptr);
    void showFor(double value, const QRect &thumb);
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    ValueRulerConfig m_config;
    QString m_text;
};

} // namespace zyvo::controls
