#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace zyvo::controls {

// A shared number that notifies its listeners (the owner keeps it, the bar writes it while dragged).
class ObservableDouble : public QObject {
    Q_OBJECT
public:
    explicit ObservableDouble(double v = 0, QObject *parent = nullptr) : QObject(parent), m_value(v) {}
    double value() const { return m_value; }
    void setValue(double v) {
        if (v == m_value) return;
        m_value = v;
        emit changed(v);
    }
signals:
    void changed(double value);

private:
    double m_value;
};

struct ExpandingLevelBarConfig {
    ObservableDouble *position = nullptr;
    int divisions = 100;
    QWidget *leading = nullptr;  // owned by the bar
    QWidget *trailing = nullptr; // owned by the bar
    double collapsedSize = 8;
    double expandedSize = 20;
    QColor fillColour = QColor::fromRgbF(0.62, 0.93, 0.92);
    QColor trackColour = Qt::black;
    std::function<void(double)> onChanged;
    std::function<void(double)> onPressed;
    std::function<void(double)> onReleased;
    int layoutCount = 1; // 1: leading, bar, trailing; 0 or >= 2: the bar alone
};

namespace levelbar {
double snapped(double position, int divisions);
double dragged(double position, double distance, double usableLength);
} // namespace levelbar

// A horizontal level bar that thickens while used and reports its fraction snapped to steps.
class ExpandingLevelBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAnimationMs = 750;
    explicit ExpandingLevelBar(ExpandingLevelBarConfig config, QWidget *parent = nullptr);
    void setConfig(ExpandingLevelBarConfig config);
    const ExpandingLevelBarConfig &config() const { return m_config; }
    bool isHeld() const { return m_held; }
    double thickness() const { return m_thicknessTarget; }
    double usableLength() const;
    QRectF barRect() const;

    void press();
    void release();
    void dragBy(double dx);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void listen(ObservableDouble *p);
    void animateTo(double thickness);
    void layoutSides();
    ExpandingLevelBarConfig m_config;
    QPointer<ObservableDouble> m_listened;
    QMetaObject::Connection m_conn;
    double m_thickness;
    double m_thicknessTarget;
    quint64 m_animGen = 0;
    double m_lastX = 0;
    bool m_pressed = false;
    bool m_held = false;
};

} // namespace zyvo::controls
