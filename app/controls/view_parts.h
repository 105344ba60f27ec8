#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QLayout;
class QWidget;

namespace zyvo::controls {

// Where a label takes its colour from: the palette, or a style sheet over a transparent background
// (a label on a panel that paints its own background through a style sheet).
enum class LabelColour { palette, sheet };

// A page's plain-text label in one colour, pixel size and weight.
QLabel *styledLabel(const QString &text, const QColor &colour, int pixelSize, bool bold, QWidget *parent = nullptr,
                    LabelColour how = LabelColour::palette);

// The same in a size of the design, scaled for the screen and never below least pixels.
QLabel *scaledLabel(const QString &text, const QColor &colour, double designSize, bool bold, QWidget *parent = nullptr,
                    LabelColour how = LabelColour::palette, int least = 1);

// Centres a label's text in its space, wrapped over lines when wrap says so; returns the label.
QLabel *centred(QLabel *label, bool wrap = false);

// Empties a layout for a rebuild: every item goes (a nested layout with its own items), and each widget
// of the layout is deleted once control is back in the event loop (it may be the sender of the click
// that asked for the rebuild). With hideWidgets they are hidden at once, so the old content is not
// painted meanwhile.
void clearLayout(QLayout *layout, bool hideWidgets);

} // namespace zyvo::controls
