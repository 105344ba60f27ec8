/*
 * Builds the labels a page is made of and clears a layout for reuse. The scaled variant turns a
 * design size into pixels and hands over to the plain one, so both share the same font and colour
 * handling. Nothing is kept between calls.
 */
#include "app/controls/view_parts.h"

#include "app/controls/screen_scaler.h"

#include <QLabel>
#include <QLayout>
#include <QWidget>

#include <algorithm>

namespace zyvo::controls {

QLabel *styledLabel(const QString &text, const QColor &colour, int pixelSize, bool bold, QWidget *parent, LabelColour how) {
    auto *l = new QLabel(text, parent);
    // Markup in the text is shown as typed: "<b>" appears as three characters.
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    l->setFont(f);
    if (how == LabelColour::sheet) {
        // An opaque colour becomes #rrggbb; a translucent one needs its alpha in front, so red at
        // alpha 128 gives #80ff0000.
        const QString name = colour.alpha() == 255 ? colour.name() : colour.name(QColor::HexArgb);
        l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(name));
    } else {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, colour);
        l->setPalette(p);
    }
    return l;
}

QLabel *scaledLabel(const QString &text, const QColor &colour, double designSize, bool bold, QWidget *parent, LabelColour how,
                    int least) {
    return styledLabel(text, colour, std::max(least, sp(designSize)), bold, parent, how);
}

QLabel *centred(QLabel *label, bool wrap) {
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(wrap);
    return label;
}

void clearLayout(QLayout *layout, bool hideWidgets) {
    if (!layout) return;
    // takeAt hands the item over to the caller, hence the delete below; it answers null once the
    // layout is empty, which ends the loop.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            if (hideWidgets) w->hide();
            w->deleteLater();
        }
        // A nested layout is its own item and goes once, with its items; the widgets it laid out stay
        // with their parent widget.
        delete item;
    }
}

} // namespace zyvo::controls
