#pragma once

#include "app/controls/styles.h"

#include <QAbstractButton>
#include <QColor>
#include <QMargins>

#include <functional>
#include <optional>

namespace zyvo::controls {

// Style record of the flat rounded buttons.
struct RoundedButtonStyle {
    std::optional<QColor> borderColour;
    double borderWidth = 1;
    QColor overlayColour = QColor(153, 153, 153);
    std::optional<QColor> fill;          // normal fill; none when unset
    std::optional<QColor> activeFill;    // fill while hovered or pressed
    QColor disabledFill = QColor(216, 216, 216);
    bool useDisabledFill = false;
};

// A flat text (or child) button with rounded corners: pointing hand while enabled, overlay colour when
// hovered, label grey when disabled.
class RoundedTextButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit RoundedTextButton(const QString &label = {}, QWidget *parent = nullptr);

    void setLabelStyle(const TextStyle &s);
    void setDisabledLabelStyle(const TextStyle &s);
    TextStyle labelStyle() const { return m_label; }
    TextStyle currentLabelStyle() const { return isEnabled() ? m_label : m_disabledLabel; }
    void setStyleRecord(const RoundedButtonStyle &s);
    const RoundedButtonStyle &styleRecord() const { return m_style; }
    void setCornerRadius(double r);
    void setPadding(QMargins m);
    void setFixedButtonHeight(int h);
    // A child view drawn in place of the label (owned by the button).
    void setChild(QWidget *child);
    QWidget *child() const { return m_child; }
    void setIconPixmap(const QPixmap &pm, int width);
    // Opacity of the label while pressed and while hovered (1 = unchanged).
    void setPressedOpacity(double pressed, double hovered);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void changeEvent(QEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *) override;

private:
    void updateCursor();
    TextStyle m_label;
    TextStyle m_disabledLabel;
    RoundedButtonStyle m_style;
    double m_radius = 0;
    QMargins m_padding;
    int m_height = -1;
    QWidget *m_child = nullptr;
    QPixmap m_icon;
    int m_iconWidth = 0;
    bool m_hovered = false;
    double m_pressedOpacity = 1, m_hoveredOpacity = 1;
    std::function<void()> m_longPress;
};

} // namespace zyvo::controls
