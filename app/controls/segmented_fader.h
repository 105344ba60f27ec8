#pragma once

#include "app/controls/fader_scale.h"
#include "app/controls/send_throttle.h"
#include "app/controls/styles.h"
#include "engine/timers.h"

#include <QColor>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <optional>

namespace zyvo::controls {

enum class FaderVariant { fixedGain, configurable };

struct FaderScaleModes {
    QString textMode = QStringLiteral("onlyTopBtnText"); // "none", "onlyTopBtnText" or anything else
    QString scaleMode = QStringLiteral("onlyScale");     // "none", "onlyScale" or anything else
};

struct VerticalFaderConfig {
    FaderVariant variant = FaderVariant::fixedGain;
    double value = 0;
    std::function<void(double value, double position)> onChanged;   // throttled
    std::function<void(double value, double position)> onChangeEnd; // once per gesture, direct
    std::function<void(double value, double position)> onTouchStart; // configurable only
    double maxValue = 12;
    double minValue = -12;
    int divisions = 6;
    FaderScaleModes scaleModes;
    QSizeF thumbSize{96, 152}; // design units
    QString thumbImage = QStringLiteral("assets/image/icon/eq_slider.png");
    std::optional<TextStyle> labelStyle;
    QColor tickColour = QColor(120, 120, 120);
    QColor trackColour = QColor(40, 40, 40);
    QColor trackFillColour = QColor(116, 236, 237, 90);
    bool fillFromZero = false; // the fill runs from the 0 mark to the thumb instead of up from the bottom
    double scaleGap = 30;      // design units between the track and each scale
    QColor labelColour = QColor(187, 187, 187);
    QString unitText = QStringLiteral("dB");
    // configurable variant
    std::optional<bool> sendEnabled;
    std::optional<int> sendIntervalMs;
    std::optional<double> dragStep; // position units
    QString topEndText;
    QString bottomEndText;
};

// The app's dB fader: a vertical track with a thumb, tick scales on its sides and a value display while
// touched or hovered. Every change goes out through its own SendThrottle; the gesture's end reports the
// final value through the unthrottled onChangeEnd.
class VerticalFader : public QWidget {
    Q_OBJECT
public:
    static constexpr int kReadyMs = 600;
    static constexpr int kHideMs = 1000;

    explicit VerticalFader(VerticalFaderConfig config, QWidget *parent = nullptr);
    ~VerticalFader() override;
    void setConfig(VerticalFaderConfig config);
    const VerticalFaderConfig &config() const { return m_config; }
    const FaderScale &scale() const { return m_scale; }

    double currentValue() const { return m_currentValue; }
    double position() const { return m_position; }
    bool isActive() const { return m_active; }
    bool isReady() const { return m_ready; }
    QString valueLabelText() const;
    QRect trackRect() const;
    QRect thumbRect() const;
    QWidget *overlayBubble() const { return m_bubble; }

    // Gesture steps in track coordinates (offset from the track's top, logical px).
    void pressAt(double offset);
    void dragStartAt(double offset);
    void dragBy(double movement);
    void gestureEnd();
    void hoverEnter();
    void hoverLeave();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void moveEvent(QMoveEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    double trackLength() const;
    bool beginTouch();
    bool throttlingOn() const;
    void send(double value);
    void setActive(bool on);
    void restartHideTimer();
    void syncBubble();
    void paintScale(QPainter &p, const QRect &area, FaderScale::ScaleKind kind, bool leftSide);

    VerticalFaderConfig m_config;
    FaderScale m_scale;
    double m_currentValue = 0;
    double m_position = 0;
    double m_rawPosition = 0;
    double m_positionAtLastSend = 0;
    double m_valueDelta = 0;
    double m_stepAccumulator = 0;
    bool m_active = false;
    bool m_ready = false;
    bool m_pressed = false;
    double m_lastY = 0;
    bool m_dragging = false;
    engine::TimerHandle m_hideTimer;
    std::optional<SendThrottle> m_throttle;
    QPointer<QWidget> m_bubble;
};

} // namespace zyvo::controls
