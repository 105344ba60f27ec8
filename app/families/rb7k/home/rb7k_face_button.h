#pragma once

#include "engine/timers.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

namespace zyvo::families::rb7k {

// A picture button of the home page whose face follows the pointer: by default opacity 0.8 while pressed, 0.5
// while hovered, 1 otherwise, moving there over 160 ms (the block's bypass switch dims further, 0.6 and 0.4).
// The picture sits centred at its own size inside the box, optionally tinted; a drawn outline stands in when
// the picture is not packaged.
class Rb7kFaceButton : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFadeMs = 160;
    Rb7kFaceButton(QString picture, QSize box, QSize pictureSize, std::function<void()> onTap,
                   std::optional<QColor> tint = std::nullopt, QWidget *parent = nullptr);
    // Where the face is heading (0.8 pressed, 0.5 hovered, 1 otherwise) and where it is now.
    double targetOpacity() const;
    double opacity() const { return m_opacity; }
    QString picture() const { return m_picture; }
    void setFaceOpacities(double pressed, double hovered);
    void setPicture(const QString &picture);
    void setOnTap(std::function<void()> onTap) { m_onTap = std::move(onTap); }
    void setTint(std::optional<QColor> tint);
    std::optional<QColor> tint() const { return m_tint; }
    // A switch's state, for the pages that use the button as one (the picture's tint shows it).
    void setOn(bool on) { m_on = on; }
    bool isOn() const { return m_on; }

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    bool event(QEvent *) override;

private:
    void animate();
    void step();

    QString m_picture;
    QSize m_pictureSize;
    std::function<void()> m_onTap;
    std::optional<QColor> m_tint;
    bool m_hovered = false, m_pressed = false, m_on = false;
    double m_pressedOpacity = 0.8, m_hoveredOpacity = 0.5;
    double m_opacity = 1.0, m_from = 1.0;
    qint64 m_startedAt = 0;
    engine::TimerHandle m_timer;
};

} // namespace zyvo::families::rb7k
