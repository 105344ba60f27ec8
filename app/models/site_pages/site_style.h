#pragma once

#include "app/controls/screen_scaler.h"

#include <QColor>
#include <QFont>
#include <QString>

namespace zyvo::models::site {

// The tone site's dark look: one accent for what is selected or highlighted, one red for errors.
inline const QColor kAccent = QColor(0x44, 0xD5, 0xB4);
inline const QColor kWarning = QColor(0xFF, 0x7A, 0x70);
inline const QColor kSecondary = QColor(0x99, 0x99, 0x99);
inline const QColor kMuted = QColor(0x77, 0x77, 0x77);
inline const QColor kBorder = QColor(0x33, 0x33, 0x33);
inline const QColor kCard = QColor(0x20, 0x20, 0x20);
inline const QColor kCardHover = QColor(0x2A, 0x2A, 0x2A);
inline const QColor kChip = QColor(0x2C, 0x2C, 0x2C);
inline const QColor kTrainingSuccess = QColor(0x63, 0xD6, 0x9A);
inline const QColor kTagTan = QColor(0xEE, 0xD9, 0xA8);
inline const QColor kTagGreen = QColor(0xB5, 0xEE, 0xA8);
inline constexpr int kLookAnimationMs = 140;

inline QColor withAlpha(QColor c, double opacity) {
    c.setAlphaF(float(opacity));
    return c;
}

// A length of `n` design units at the control's scale, in whole screen pixels (at least 1 when n > 0).
inline int len(double n, double scale = 1.0) {
    const double px = controls::w(n * scale);
    return n > 0 ? std::max(1, qRound(px)) : 0;
}
// A text size of `n` design units at the control's scale, screen-scaled and rounded up.
inline int textSize(double n, double scale = 1.0) { return std::max(1, controls::sp(n * scale)); }

inline QFont siteFont(double n, double scale = 1.0, int weight = 400) {
    QFont f;
    f.setPixelSize(textSize(n, scale));
    f.setWeight(QFont::Weight(weight));
    return f;
}

// The localised text of a key of the cloud module's table (the key itself when it has none).
QString siteText(const QString &key);
QString siteText(const QString &key, const QString &argument);

} // namespace zyvo::models::site
