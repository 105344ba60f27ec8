#pragma once

// The third family's footswitch colour list, by the colour index the device keeps per footswitch: the FS
// settings page's tiles and the home page's footswitch display tint with the same colour for an index.

#include <QColor>

#include <iterator>

namespace zyvo::catalog {

inline QColor footswitchListColour(int index) {
    static const char *const colours[] = {"#FFFFFF", "#00DB37", "#F7E61F", "#38CB7C", "#DE0A0A", "#51B0E7",
                                          "#F39800", "#188709", "#51B0E7", "#0645E3", "#8000FF", "#FFFFFF"};
    if (index >= 0 && index < int(std::size(colours))) return QColor(QLatin1String(colours[index]));
    if (index >= 12 && index <= 15) return QColor(QStringLiteral("#51B0E7"));
    return QColor(QStringLiteral("#FFFFFF"));
}

} // namespace zyvo::catalog
