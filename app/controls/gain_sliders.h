#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

namespace zyvo::controls {

namespace sliders {
// Shown value as the value text gets it: rounded and limited to 0..100.
int percentText(double shown);
// Whether a PercentSlider takes the caller's value.
bool percentTakes(double callerValue, double shown);
// The centre-origin fill of a -12..+12 track of width w: x and width.
QRectF bipolarFill(double value, double trackWidth, double height);
bool bipolarTakes(double callerValue, double lastReported);
// Horizontal slider value at x over a track inset by `inset` on each side.
double valueAtX(double x, double width, double inset, double min, double max);
} // namespace sliders

// Shared look: thick rounded track, round white thumb. Lies horizontally unless made vertical (then the
// minimum is at the bottom).
class HorizontalSliderBase : public QWidget {
    Q_OBJECT
public:
    HorizontalSliderBase(double min, double max, QWidget *parent = nullptr);
    double shownValue() const { return m_shown; }
    QRectF trackRect() const;
    QPointF thumbCentre() const;

protected:
    virtual void moved(double value) = 0;
    virtual void released(double value) = 0;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    // A pointer position along the track (x, or y when vertical) as a value.
    double valueAt(double along) const;
    double along(const QPointF &at) const { return m_vertical ? at.y() : at.x(); }
    void paintThumb(QPainter &p, QColor colour) const;
    double m_min, m_max;
    double m_shown = 0;
    double m_thumb = 20;
    double m_trackHeight = 8;
    bool m_vertical = false;
    bool m_dragging = false;
};

struct PercentSliderConfig {
    std::optional<double> trackHeight; // w(16)
    double thumbSize = 0;              // 0: w(48)
    double value = 0;
    std::function<void(double)> onChangeEnd;
    std::function<void(double)> onChanged;
    double fixedWidth = 200;
    std::function<QWidget *(int shownPercent)> valueText;
    bool expand = true;
    std::optional<QColor> inactiveColour;
    QColor activeColour = QColor(116, 236, 237);
};

// 0..100 with an optional value text after it.
class PercentSlider : public QWidget {
    Q_OBJECT
public:
    explicit PercentSlider(PercentSliderConfig config, QWidget *parent = nullptr);
    void setConfig(PercentSliderConfig config);
    double shownValue() const;
    QWidget *slider() const;
    int lastValueTextInput() const { return m_lastTextInput; }

private:
    void rebuildValueText();
    PercentSliderConfig m_config;
    class Track;
    Track *m_slider = nullptr;
    QWidget *m_valueText = nullptr;
    int m_lastTextInput = -1;
    friend class Track;
};

struct BipolarGainSliderConfig {
    double value = 0;
    std::function<void(double)> onChangeEnd;
    std::function<void(double)> onChanged;
    double thumbSize = 0; // 0: w(48)
    QColor thumbColour = Qt::white;
    QColor fillColour = QColor(116, 236, 237);
    Qt::Orientation orientation = Qt::Horizontal; // vertical: -12 at the bottom, the fill grows up or down
};

// -12..+12 with a fill growing from the centre to the thumb.
class BipolarGainSlider : public HorizontalSliderBase {
    Q_OBJECT
public:
    explicit BipolarGainSlider(BipolarGainSliderConfig config, QWidget *parent = nullptr);
    void setConfig(BipolarGainSliderConfig config);
    const BipolarGainSliderConfig &config() const { return m_config; }
    double lastReported() const { return m_lastReported; }
    QRectF fillRect() const;
    QSize sizeHint() const override;
    void moveTo(double value) { moved(value); }
    void releaseAt(double value) { released(value); }

protected:
    void paintEvent(QPaintEvent *) override;
    void moved(double value) override;
    void released(double value) override;

private:
    BipolarGainSliderConfig m_config;
    double m_lastReported = 0;
};

} // namespace zyvo::controls
