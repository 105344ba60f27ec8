#pragma once

#include "app/controls/send_throttle.h"
#include "app/controls/styles.h"

#include <QColor>
#include <QPointF>
#include <QWidget>

#include <functional>
#include <optional>

namespace zyvo::controls {

// Value and drag maths of the knobs (pure).
namespace knob {
// t in (min, max] as it is, above max gives max, at or below min (or not a number) gives min.
double applyRange(double t, double min, double max);
double round6(double v);
double round2(double v);
// A drag delta's distance: from -dy when the drag is mostly vertical, else from dx (up/right raise).
double dragDistance(double dx, double dy);
// The change a drag distance makes: 0.6 % of the range per pixel, or +-step with the same sign.
double dragChange(double distance, double min, double max, std::optional<double> step);
// The target of one wheel notch (angleDelta > 0 is the wheel turned up).
double wheelTarget(double shown, int angleDeltaY, double min, double max, std::optional<double> step);
// Whether a caller's value replaces the shown one (echoes of the knob's own reports do not).
bool takesCallerValue(double callerValue, double shown, std::optional<double> lastReported);
// value x 100 rounded, without trailing zeros: 0.5 -> "50".
QString defaultLabel(double value);
} // namespace knob

enum class KnobLabelPosition { bottom, center };

struct RotaryKnobConfig {
    double value = 0;
    std::function<void(double)> onChanged;
    std::function<void(double)> onDragEnd;
    double min = 0;
    double max = 1;
    std::function<bool(double)> canChange;
    double size = 0; // logical px; 0: w(140)
    std::optional<QColor> trackColour;
    std::optional<QColor> valueColour;
    std::optional<double> valueStrokeWidth;
    std::optional<double> trackStrokeWidth;
    std::optional<TextStyle> labelStyle;
    KnobLabelPosition labelPosition = KnobLabelPosition::center;
    bool useGestureDetector = true;
    std::function<QString(double)> labelFormatter;
    // Drawn over the knob square, ignoring the pointer: (painter, square, value, track width).
    std::function<void(QPainter &, const QRectF &, double, double)> overlayPainter;
    std::optional<double> dragThreshold;
    std::optional<double> step;
    std::function<void(double)> onChangeStart;
    std::function<void(double)> onChangeEnd;
    std::function<void(double)> onWheelStep;
    double startAngle = 0.75;
    double sweepAngle = 1.5;
    double labelGap = 6;
    std::optional<int> throttleInterval;
    std::optional<bool> throttleEnabled;
    std::optional<int> segmentCount;
    bool segmented = true;
};

// The full knob of the effect parameters: drag and wheel edit one number, shown as a ring and a text.
class RotaryKnob : public QWidget {
    Q_OBJECT
public:
    explicit RotaryKnob(RotaryKnobConfig config, QWidget *parent = nullptr);
    void setConfig(RotaryKnobConfig config);
    const RotaryKnobConfig &config() const { return m_config; }

    double shownValue() const { return m_shown; }
    std::optional<double> lastReported() const { return m_lastReported; }
    QString labelText() const;
    double trackWidth() const;
    int knobSide() const;
    QSize sizeHint() const override;

    // The gesture steps, also driven by the mouse events.
    void dragStart();
    void dragUpdate(double dx, double dy);
    void dragEnd();
    void wheelStep(int angleDeltaY);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void wheelEvent(QWheelEvent *) override;

private:
    void report(double v);
    RotaryKnobConfig m_config;
    double m_shown = 0;
    std::optional<double> m_lastReported;
    double m_gathered = 0;
    std::optional<double> m_threshold;
    SendThrottle m_throttle;
    bool m_dragging = false;
    QPointF m_lastPos;
};

struct BasicKnobConfig {
    double value = 0;
    std::function<void(double)> onChanged;
    double max = 1;
    double size = 0; // 0: w(140)
    std::optional<double> trackStrokeWidth;
    std::optional<double> valueStrokeWidth;
    std::function<QString(double)> labelFormatter;
};

// The reduced knob for single levels: range 0..max, fixed look, label in the middle.
class BasicKnob : public QWidget {
    Q_OBJECT
public:
    explicit BasicKnob(BasicKnobConfig config, QWidget *parent = nullptr);
    void setConfig(BasicKnobConfig config);
    double shownValue() const { return m_shown; }
    std::optional<double> lastReported() const { return m_lastReported; }
    QString labelText() const;
    QSize sizeHint() const override;

    void pointerMove(double dx, double dy);
    void pointerUp();
    void wheelStep(int angleDeltaY);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void wheelEvent(QWheelEvent *) override;

private:
    BasicKnobConfig m_config;
    double m_shown = 0;
    std::optional<double> m_lastReported;
    SendThrottle m_throttle;
    QPointF m_lastPos;
};

} // namespace zyvo::controls
