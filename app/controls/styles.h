#pragma once

#include <QColor>
#include <QFont>

namespace zyvo::controls {

// The app's dark theme.
namespace theme {
inline const QColor kBackground = QColor(0, 0, 0);
inline const QColor kAccent = QColor(116, 236, 237);
inline const QColor kTrack = QColor(0, 0, 0, 0x8A);
inline const QColor kGrey = QColor(153, 153, 153);
inline const QColor kErrorRed = QColor(204, 19, 0);
inline const QColor kToastOrange = QColor(255, 152, 0);
inline const QColor kGrid = QColor(68, 68, 68);
inline const QColor kMaskDim = QColor(0, 0, 0, 117); // black at 46 %
} // namespace theme

// A text style; `size` is in logical pixels (already scaled where the caller scales).
struct TextStyle {
    QColor colour = Qt::white;
    double size = 14;
    int weight = 400;
    QFont font(const QFont &base = QFont()) const {
        QFont f = base;
        f.setPixelSize(qMax(1, qRound(size)));
        f.setWeight(static_cast<QFont::Weight>(weight));
        return f;
    }
};

} // namespace zyvo::controls
