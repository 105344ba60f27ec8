/*
 * Turns design units into pixels and builds the style sheets and caption labels the edit tiles
 * share. Font sizes and corner radii have a lower limit in pixels, so text stays legible on a
 * small window.
 */
#pragma once

#include "app/controls/screen_scaler.h"

#include <QColor>
#include <QLabel>
#include <QString>

#include <algorithm>

// The look the edit page's tiles share: sizes in design units, white bold captions, the dark value box.
namespace zyvo::families::rb7k::edit_style {

// A small size can scale down to 0, which would make a widget or a line vanish; 1 is the least.
inline int units(double v) { return std::max(1, controls::wi(v)); }
inline const QColor kCyan(0x74, 0xEC, 0xED);
inline const QColor kOrange(241, 154, 52);

// `size` is in design units and is scaled here, so callers pass it unscaled.
inline QString textStyle(double size, const QString &colour = QStringLiteral("white"), bool bold = true) {
    return QStringLiteral("color: %1; font-size: %2px;%3")
        .arg(colour)
        .arg(std::max(11, controls::sp(size)))
        .arg(bold ? QStringLiteral(" font-weight: bold;") : QString());
}

inline QString boxStyle() {
    return QStringLiteral("QPushButton { background: black; color: #74ECED; font-weight: bold; border: 1px solid #444444;"
                          " border-radius: %1px; padding: 4px 10px; font-size: %2px; }"
                          "QPushButton:pressed { background: #222222; }")
        .arg(std::max(4, controls::wi(20)))
        .arg(std::max(11, controls::sp(38)));
}

// The label belongs to `parent`; the caller only places it.
inline QLabel *caption(const QString &text, QWidget *parent, double size = 38) {
    auto *l = new QLabel(text, parent);
    l->setStyleSheet(textStyle(size));
    l->setAlignment(Qt::AlignCenter);
    return l;
}

} // namespace zyvo::families::rb7k::edit_style
