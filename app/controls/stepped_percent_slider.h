#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace zyvo::controls {

// A position 0..1 that a slider follows and a page sets; changed() fires only for a new value.
class PositionNotifier : public QObject {
    Q_OBJECT
public:
    explicit PositionNotifier(double value = 0, QObject *parent = nullptr) : QObject(parent), m_value(value) {}
    double value() const { return m_value; }
    void setValue(double v);

signals:
    void changed(double value);

private:
    double m_value;
};

struct SteppedPercentSliderConfig {
    PositionNotifier *position = nullptr; // not owned
    int divisions = 10;
    QString icon; // asset path of the picture above the track
    QString label;
    // Whenever the position changes: the position rounded to the nearest division.
    std::function<void(double rounded)> onChanged;
    std::function<void(double position)> onDragStart;
    std::function<void(double rounded)> onDragEnd;
    // A press and release without a drag, at x of the slider's own width.
    std::function<void(double x, double width)> onTap;
    // The track's inset at both ends (scaled units; the tap rule measures from it too).
    double margin = 100;
};

// Horizontal slider with an icon above its track, a tick per division and a label after it. A drag moves
// the position by the drag distance over the track width, held to 0..1.
class SteppedPercentSlider : public QWidget {
    Q_OBJECT
public:
    explicit SteppedPercentSlider(SteppedPercentSliderConfig config, QWidget *parent = nullptr);
    void setLabel(const QString &text);
    QString label() const;
    int divisions() const { return m_config.divisions; }
    double position() const;
    // The track in the slider's coordinates (the tap rule's usable part).
    QRectF trackRect() const;
    static double roundToDivision(double position, int divisions);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    QSize sizeHint() const override;

private:
    SteppedPercentSliderConfig m_config;
    QLabel *m_label = nullptr;
    bool m_pressed = false, m_dragging = false;
    double m_pressX = 0, m_pressPosition = 0;
};

} // namespace zyvo::controls
