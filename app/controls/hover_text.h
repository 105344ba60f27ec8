#pragma once

#include "app/controls/styles.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace zyvo::controls {

// One line of text that stays still until the pointer is over it; then, when it is wider than its place
// by more than 2 px, it scrolls to show its end (2 s), pauses (800 ms), scrolls back, pauses, and so on
// until the pointer leaves, which puts it back to the start at once.
class HoverMarqueeText : public QWidget {
    Q_OBJECT
public:
    static constexpr int kScrollMs = 2000;
    static constexpr int kPauseMs = 800;
    // Overflow of this much or less never scrolls (rounding of the text's width).
    static constexpr double kOverflowSlack = 2.0;

    HoverMarqueeText(const QString &text, TextStyle style, QWidget *parent = nullptr);

    // A changed text or style stops the scroll and measures again after the next frame.
    void setText(const QString &text, std::optional<TextStyle> style = std::nullopt);
    QString text() const { return m_text; }
    TextStyle style() const { return m_style; }

    bool isHovering() const { return m_hovering; }
    bool isOverflowing() const { return m_overflowing; }
    // How far the text is wider than its place (meaningful while it overflows).
    double distance() const { return m_distance; }
    double animationValue() const { return m_value; }
    bool isRunning() const { return m_running; }
    // Raised by every stop; a pause that began under an older value ends without effect.
    quint64 generation() const { return m_generation; }
    // How far the text is moved to the left now.
    double offset() const { return m_value * m_distance; }

    // What the pointer region reports; enter and leave events end up here.
    void hoverChange(bool inside);
    // Compares the text's one-line width with the place it has.
    void measure();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    void measureAfterFrame();
    void run(bool forward);
    void stop();
    void onCompleted();
    void onDismissed();
    void pauseThenRun(bool forward);
    bool mayAnimate() const { return isVisible() && m_hovering && m_overflowing; }

    QString m_text;
    TextStyle m_style;
    double m_value = 0;
    bool m_running = false;
    bool m_hovering = false;
    bool m_overflowing = false;
    double m_distance = 0;
    quint64 m_generation = 0;
    quint64 m_runToken = 0; // cancels the running steps of an older run
};

} // namespace zyvo::controls
