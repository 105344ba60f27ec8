/*
 * Draws vector icons with QPainter, so one description of a shape serves at any size and colour
 * asked for. paintSiteIcon maps the caller's box onto the glyph grid, sets a shared round-ended
 * pen and picks the strokes in a switch; the helpers above it hold shapes that more than one icon
 * uses. SiteIconView wraps that function in a widget: it keeps the icon, colour and rotation, and
 * its paint event turns the painter before passing it on. Code that already holds a painter can
 * call the function directly.
 */
#include "app/models/site_pages/site_icons.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace zyvo::models::site {

namespace {

// Every glyph is drawn on a 24 x 24 grid with a 2-unit line.
void line(QPainter &p, double x1, double y1, double x2, double y2) { p.drawLine(QPointF(x1, y1), QPointF(x2, y2)); }

// The four curves end where they began, at (12, 20), so the outline closes without closeSubpath.
// Left and right halves mirror each other about x = 12; change a control point on one side and its
// partner x' = 24 - x must follow.
void heartPath(QPainterPath &path) {
    path.moveTo(12, 20);
    path.cubicTo(4, 14, 2, 10, 4, 7);
    path.cubicTo(6, 4, 10, 4, 12, 8);
    path.cubicTo(14, 4, 18, 4, 20, 7);
    path.cubicTo(22, 10, 20, 14, 12, 20);
}

// Only the top sheet is a closed shape and can be filled. The two lower sheets are open V lines,
// since the sheet above hides their back edges.
void layersShape(QPainter &p, bool filled, const QColor &c) {
    QPainterPath top;
    top.moveTo(12, 3);
    top.lineTo(21, 8);
    top.lineTo(12, 13);
    top.lineTo(3, 8);
    top.closeSubpath();
    if (filled) p.fillPath(top, c);
    p.drawPath(top);
    QPainterPath mid;
    mid.moveTo(3, 12.5);
    mid.lineTo(12, 17.5);
    mid.lineTo(21, 12.5);
    p.drawPath(mid);
    QPainterPath low;
    low.moveTo(3, 16.5);
    low.lineTo(12, 21.5);
    low.lineTo(21, 16.5);
    p.drawPath(low);
}

// The handle starts at 14.5 because the lens edge on the diagonal lies at 10 + 6 * 0.707 = 14.24,
// so the two strokes meet without the handle entering the lens.
void magnifier(QPainter &p) {
    p.drawEllipse(QPointF(10, 10), 6, 6);
    line(p, 14.5, 14.5, 20, 20);
}

} // namespace

// An empty box returns early, before any painter state is touched. Width and height are scaled
// separately, so a box that is not square stretches the glyph; pass a square to keep its
// proportions.
void paintSiteIcon(QPainter &p, SiteIcon icon, const QRectF &box, const QColor &colour) {
    if (icon == SiteIcon::none || box.isEmpty()) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(box.topLeft());
    p.scale(box.width() / 24.0, box.height() / 24.0);
    // The pen width is in grid units and grows with the box: 2 units come out as 2 pixels in a
    // 24-pixel box and 4 in a 48-pixel one. The round caps also matter to the near-zero-length
    // strokes below that serve as dots.
    QPen pen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (icon) {
    case SiteIcon::none: break;
    case SiteIcon::equaliser:
        line(p, 5, 20, 5, 10);
        line(p, 10, 20, 10, 4);
        line(p, 15, 20, 15, 8);
        line(p, 20, 20, 20, 13);
        break;
    case SiteIcon::speaker:
        p.drawRoundedRect(QRectF(5, 2, 14, 20), 2, 2);
        p.drawEllipse(QPointF(12, 14), 4, 4);
        p.drawEllipse(QPointF(12, 6.5), 1.2, 1.2);
        break;
    case SiteIcon::sliders:
        line(p, 4, 7, 20, 7);
        line(p, 4, 17, 20, 17);
        // The brush changes after the rails are drawn and stays set for the knobs; the restore at
        // the end of the function clears it, so a case need not reset it.
        p.setBrush(colour);
        p.drawEllipse(QPointF(9, 7), 2.4, 2.4);
        p.drawEllipse(QPointF(15, 17), 2.4, 2.4);
        break;
    case SiteIcon::cable: {
        QPainterPath path;
        path.moveTo(4, 20);
        path.cubicTo(4, 10, 20, 14, 20, 4);
        p.drawPath(path);
        p.drawRect(QRectF(2.5, 18, 3, 4));
        p.drawRect(QRectF(18.5, 2, 3, 4));
        break;
    }
    case SiteIcon::speakerGroup:
        p.drawRoundedRect(QRectF(2, 4, 9, 16), 1.5, 1.5);
        p.drawRoundedRect(QRectF(13, 4, 9, 16), 1.5, 1.5);
        p.drawEllipse(QPointF(6.5, 13), 2.5, 2.5);
        p.drawEllipse(QPointF(17.5, 13), 2.5, 2.5);
        break;
    case SiteIcon::waves:
        // Each line is two equal curves whose control points lie 3 units above and then below y,
        // giving two full ripples from x = 3 to x = 21.
        for (double y : {7.0, 12.0, 17.0}) {
            QPainterPath path;
            path.moveTo(3, y);
            path.cubicTo(6, y - 3, 9, y + 3, 12, y);
            path.cubicTo(15, y - 3, 18, y + 3, 21, y);
            p.drawPath(path);
        }
        break;
    case SiteIcon::flask: {
        QPainterPath path;
        path.moveTo(9, 3);
        path.lineTo(9, 10);
        path.lineTo(4, 20);
        path.lineTo(20, 20);
        path.lineTo(15, 10);
        path.lineTo(15, 3);
        p.drawPath(path);
        line(p, 8, 3, 16, 3);
        line(p, 7, 15, 17, 15);
        break;
    }
    case SiteIcon::appsGrid:
        p.setBrush(colour);
        // Squares of 3 units at a pitch of 6.5 start at 4, 10.5 and 17, so the last one ends at 20
        // and the margins on both sides match.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) p.drawRect(QRectF(4 + c * 6.5, 4 + r * 6.5, 3, 3));
        break;
    case SiteIcon::checkBadge: {
        QPainterPath star;
        // Sixteen points, 22.5 degrees apart, alternate between radius 10 and 8.2, which gives a
        // badge with eight shallow tips. Point 0 lies at (22, 12) and has to open the path with
        // moveTo.
        for (int i = 0; i < 16; ++i) {
            const double a = i * M_PI / 8;
            const double r = (i % 2) ? 8.2 : 10;
            const QPointF pt(12 + r * std::cos(a), 12 + r * std::sin(a));
            if (i == 0) star.moveTo(pt);
            else star.lineTo(pt);
        }
        star.closeSubpath();
        p.fillPath(star, colour);
        // The tick has its own dark colour because the badge beneath it is filled with the
        // caller's colour, and a tick in that colour would vanish.
        p.setPen(QPen(QColor(20, 20, 20), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        line(p, 8, 12, 11, 15);
        line(p, 11, 15, 16.5, 9);
        break;
    }
    case SiteIcon::download:
        line(p, 12, 3, 12, 15);
        line(p, 7, 10, 12, 15);
        line(p, 17, 10, 12, 15);
        line(p, 4, 20, 20, 20);
        break;
    case SiteIcon::heartOutline:
    case SiteIcon::heartFilled: {
        QPainterPath path;
        heartPath(path);
        // The outline is stroked in both variants, so the filled and the hollow heart have the
        // same outer size and swapping them causes no jump.
        if (icon == SiteIcon::heartFilled) p.fillPath(path, colour);
        p.drawPath(path);
        break;
    }
    case SiteIcon::layers: layersShape(p, true, colour); break;
    case SiteIcon::layersOutline: layersShape(p, false, colour); break;
    case SiteIcon::search: magnifier(p); break;
    case SiteIcon::searchOff:
        magnifier(p);
        line(p, 3, 3, 21, 21);
        break;
    case SiteIcon::close:
        line(p, 6, 6, 18, 18);
        line(p, 18, 6, 6, 18);
        break;
    case SiteIcon::cloudOff: {
        QPainterPath path;
        path.moveTo(7, 18);
        path.cubicTo(2, 18, 2, 11, 7, 11);
        path.cubicTo(8, 5, 16, 5, 17, 10);
        path.cubicTo(22, 10, 22, 18, 17, 18);
        // Closing the path draws the flat base from (17, 18) back to (7, 18).
        path.closeSubpath();
        p.drawPath(path);
        line(p, 3, 3, 21, 21);
        break;
    }
    case SiteIcon::filterOff: {
        QPainterPath path;
        path.moveTo(3, 4);
        path.lineTo(21, 4);
        path.lineTo(14, 12);
        path.lineTo(14, 19);
        path.lineTo(10, 21);
        path.lineTo(10, 12);
        path.closeSubpath();
        p.drawPath(path);
        line(p, 3, 21, 21, 3);
        break;
    }
    case SiteIcon::chevronLeft:
        line(p, 15, 5, 8, 12);
        line(p, 8, 12, 15, 19);
        break;
    case SiteIcon::chevronRight:
        line(p, 9, 5, 16, 12);
        line(p, 16, 12, 9, 19);
        break;
    case SiteIcon::chevronDown:
        line(p, 5, 9, 12, 16);
        line(p, 12, 16, 19, 9);
        break;
    case SiteIcon::dropDown: {
        QPainterPath path;
        path.moveTo(6, 9);
        path.lineTo(18, 9);
        path.lineTo(12, 16);
        path.closeSubpath();
        p.fillPath(path, colour);
        break;
    }
    case SiteIcon::document:
        p.drawRoundedRect(QRectF(5, 3, 14, 18), 2, 2);
        line(p, 8, 9, 16, 9);
        line(p, 8, 13, 16, 13);
        line(p, 8, 17, 13, 17);
        break;
    case SiteIcon::shield: {
        QPainterPath path;
        path.moveTo(12, 2.5);
        path.lineTo(20, 6);
        path.cubicTo(20, 14, 16, 19, 12, 21.5);
        path.cubicTo(8, 19, 4, 14, 4, 6);
        path.closeSubpath();
        p.drawPath(path);
        break;
    }
    case SiteIcon::box:
        p.drawRect(QRectF(4, 8, 16, 12));
        line(p, 3, 8, 21, 8);
        line(p, 6, 4, 18, 4);
        line(p, 6, 4, 3, 8);
        line(p, 18, 4, 21, 8);
        line(p, 10, 12, 14, 12);
        break;
    case SiteIcon::usb:
        line(p, 12, 3, 12, 19);
        line(p, 12, 9, 7, 12);
        line(p, 12, 13, 17, 10);
        p.setBrush(colour);
        p.drawEllipse(QPointF(12, 20), 2, 2);
        p.drawRect(QRectF(16, 8, 2.5, 2.5));
        p.drawEllipse(QPointF(7, 12), 1.4, 1.4);
        break;
    case SiteIcon::info:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        line(p, 12, 11, 12, 17);
        p.setBrush(colour);
        p.drawEllipse(QPointF(12, 7.5), 0.6, 0.6);
        break;
    case SiteIcon::warning: {
        QPainterPath path;
        path.moveTo(12, 3);
        path.lineTo(22, 20);
        path.lineTo(2, 20);
        path.closeSubpath();
        p.drawPath(path);
        line(p, 12, 9, 12, 14);
        // A stroke of only 0.2 units: with the round caps it shows as a dot about as wide as the
        // line.
        line(p, 12, 17, 12, 17.2);
        break;
    }
    case SiteIcon::checkCircle:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        line(p, 8, 12, 11, 15);
        line(p, 11, 15, 16.5, 9);
        break;
    case SiteIcon::timeLapse:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        line(p, 12, 12, 12, 7);
        line(p, 12, 12, 16, 14);
        break;
    case SiteIcon::errorOutline:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        line(p, 12, 7, 12, 13);
        line(p, 12, 16.5, 12, 16.7);
        break;
    }
    // Gives the caller back its own transform, pen, brush and render hints. A case must therefore
    // leave the switch with break, not return.
    p.restore();
}

SiteIconView::SiteIconView(SiteIcon icon, int size, QColor colour, QWidget *parent)
    : QWidget(parent), m_icon(icon), m_colour(colour) {
    setFixedSize(size, size);
    // Mouse events pass through to the widget behind, so an icon placed on a button or card does
    // not swallow its clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SiteIconView::paintEvent(QPaintEvent *) {
    QPainter p(this);
    // QPainter turns about its origin, so the origin moves to the widget's centre, the painter
    // turns, and the origin moves back. Without the two moves the glyph would swing around the top
    // left corner.
    if (m_rotation != 0) {
        p.translate(width() / 2.0, height() / 2.0);
        p.rotate(m_rotation);
        p.translate(-width() / 2.0, -height() / 2.0);
    }
    paintSiteIcon(p, m_icon, QRectF(rect()), m_colour);
}

} // namespace zyvo::models::site
