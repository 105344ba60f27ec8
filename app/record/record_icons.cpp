/*
 * Draws small line icons with QPainter, choosing the shape by the asset's base name. Coordinates
 * are fractions of the asked size, so a shape scales with it, and one round-capped pen in the
 * asked colour serves most branches. A branch that needs a filled shape sets the brush itself. A
 * name that matches no branch ends in a null pixmap.
 */
#include "app/record/record_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace zyvo::record {

QPixmap recordIcon(const QString &assetName, int size, QColor colour) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A double keeps the divisions below from truncating to whole pixels.
    const double s = size;
    // The line is a fourteenth of the size but at least 1.5 wide: size 42 gives 3, while size 14
    // gives 1.5 and not 1.
    QPen pen(colour, std::max(1.5, s / 14), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    // Strips folder and extension: "assets/play_icon.png" becomes "play_icon". A bare name passes
    // through unchanged.
    const QString n = assetName.section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0);
    if (n == QLatin1String("play_icon")) {
        p.setBrush(colour);
        QPainterPath path;
        path.moveTo(s * 0.3, s * 0.2);
        path.lineTo(s * 0.8, s * 0.5);
        path.lineTo(s * 0.3, s * 0.8);
        path.closeSubpath();
        p.drawPath(path);
    } else if (n == QLatin1String("pause_icon")) {
        p.setBrush(colour);
        // Without an outline the two bars keep their exact width and the gap between them.
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(s * 0.25, s * 0.2, s * 0.17, s * 0.6), 2, 2);
        p.drawRoundedRect(QRectF(s * 0.58, s * 0.2, s * 0.17, s * 0.6), 2, 2);
    } else if (n == QLatin1String("save_icon")) {
        p.drawRoundedRect(QRectF(s * 0.18, s * 0.18, s * 0.64, s * 0.64), s * 0.08, s * 0.08);
        p.drawLine(QPointF(s * 0.5, s * 0.3), QPointF(s * 0.5, s * 0.62));
        p.drawLine(QPointF(s * 0.36, s * 0.5), QPointF(s * 0.5, s * 0.64));
        p.drawLine(QPointF(s * 0.64, s * 0.5), QPointF(s * 0.5, s * 0.64));
    } else if (n == QLatin1String("select_music_icon") || n == QLatin1String("add_music_icon")) {
        p.drawLine(QPointF(s * 0.4, s * 0.72), QPointF(s * 0.4, s * 0.22));
        p.drawLine(QPointF(s * 0.4, s * 0.22), QPointF(s * 0.72, s * 0.16));
        p.drawLine(QPointF(s * 0.72, s * 0.16), QPointF(s * 0.72, s * 0.62));
        p.setBrush(colour);
        p.drawEllipse(QPointF(s * 0.32, s * 0.74), s * 0.09, s * 0.07);
        p.drawEllipse(QPointF(s * 0.64, s * 0.64), s * 0.09, s * 0.07);
        // Both music names share the note; this one adds a small plus at the top left.
        if (n == QLatin1String("add_music_icon")) {
            p.drawLine(QPointF(s * 0.1, s * 0.2), QPointF(s * 0.26, s * 0.2));
            p.drawLine(QPointF(s * 0.18, s * 0.12), QPointF(s * 0.18, s * 0.28));
        }
    } else if (n == QLatin1String("remove_icon")) {
        p.drawRect(QRectF(s * 0.28, s * 0.3, s * 0.44, s * 0.52));
        p.drawLine(QPointF(s * 0.2, s * 0.3), QPointF(s * 0.8, s * 0.3));
        p.drawLine(QPointF(s * 0.42, s * 0.18), QPointF(s * 0.58, s * 0.18));
    } else if (n.startsWith(QLatin1String("switch2"))) {
        // Names ending in "_2" get the same shape in a darker shade, with the line width kept.
        if (n.endsWith(QLatin1String("_2"))) p.setPen(QPen(colour.darker(150), pen.widthF()));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The
        // two arcs cover 30 to 180 and 210 to 360 degrees, which leaves two gaps of 30 degrees for
        // the strokes below.
        p.drawArc(QRectF(s * 0.2, s * 0.2, s * 0.6, s * 0.6), 30 * 16, 150 * 16);
        p.drawArc(QRectF(s * 0.2, s * 0.2, s * 0.6, s * 0.6), 210 * 16, 150 * 16);
        p.drawLine(QPointF(s * 0.76, s * 0.35), QPointF(s * 0.82, s * 0.22));
        p.drawLine(QPointF(s * 0.24, s * 0.65), QPointF(s * 0.18, s * 0.78));
    } else if (n == QLatin1String("icon_reflection_1") || n == QLatin1String("icon_reflection_2")) {
        const bool vertical = n.endsWith(QLatin1Char('2'));
        p.save();
        // Turns the painter by 90 degrees about the icon's centre, so one drawing serves both
        // mirror directions. The translations are needed because rotate() turns about the origin,
        // the top left corner.
        if (vertical) {
            p.translate(s / 2, s / 2);
            p.rotate(90);
            p.translate(-s / 2, -s / 2);
        }
        p.drawLine(QPointF(s * 0.5, s * 0.12), QPointF(s * 0.5, s * 0.88));
        QPainterPath left;
        left.moveTo(s * 0.42, s * 0.25);
        left.lineTo(s * 0.14, s * 0.75);
        left.lineTo(s * 0.42, s * 0.75);
        left.closeSubpath();
        p.setBrush(colour);
        p.drawPath(left);
        // Back to no fill: the left triangle is solid and the right one is an outline.
        p.setBrush(Qt::NoBrush);
        QPainterPath right;
        right.moveTo(s * 0.58, s * 0.25);
        right.lineTo(s * 0.86, s * 0.75);
        right.lineTo(s * 0.58, s * 0.75);
        right.closeSubpath();
        p.drawPath(right);
        // Undoes the rotation and the brush set since save().
        p.restore();
    } else if (n == QLatin1String("icon_rotate")) {
        // Starts at the top and runs 270 degrees anticlockwise, leaving the upper right quarter
        // open. The two strokes below form the arrowhead at the starting point.
        p.drawArc(QRectF(s * 0.2, s * 0.2, s * 0.6, s * 0.6), 90 * 16, 270 * 16);
        p.drawLine(QPointF(s * 0.5, s * 0.2), QPointF(s * 0.62, s * 0.1));
        p.drawLine(QPointF(s * 0.5, s * 0.2), QPointF(s * 0.62, s * 0.3));
    } else if (n == QLatin1String("close")) {
        p.drawLine(QPointF(s * 0.25, s * 0.25), QPointF(s * 0.75, s * 0.75));
        p.drawLine(QPointF(s * 0.75, s * 0.25), QPointF(s * 0.25, s * 0.75));
    } else if (n == QLatin1String("back")) {
        p.drawLine(QPointF(s * 0.62, s * 0.2), QPointF(s * 0.32, s * 0.5));
        p.drawLine(QPointF(s * 0.32, s * 0.5), QPointF(s * 0.62, s * 0.8));
    } else if (n == QLatin1String("warning")) {
        QPainterPath tri;
        tri.moveTo(s * 0.5, s * 0.1);
        tri.lineTo(s * 0.92, s * 0.86);
        tri.lineTo(s * 0.08, s * 0.86);
        tri.closeSubpath();
        // The sign has its own amber and black and ignores the colour argument.
        p.setPen(QPen(QColor(255, 176, 32), s / 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(255, 176, 32));
        p.drawPath(tri);
        p.setPen(QPen(Qt::black, s / 10, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s * 0.5, s * 0.38), QPointF(s * 0.5, s * 0.6));
        // A point drawn with a wide round-capped pen shows as the dot of the exclamation mark.
        p.drawPoint(QPointF(s * 0.5, s * 0.74));
    } else {
        p.end();
        // Callers can detect an unknown name with isNull().
        return QPixmap();
    }
    p.end();
    return pm;
}

} // namespace zyvo::record
