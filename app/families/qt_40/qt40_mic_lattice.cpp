/*
 * Lays out, paints and hit-tests a grid of microphone positions, with either four captioned rows
 * or one row under a picture. The cabinet model fixes the shape once, and a free function turns
 * widget size, shape and scale into rectangles. Painting and mouse handling both ask for that
 * geometry afresh, so a tap is tested against the cells as they are drawn. The widget works in
 * row-major cell numbers and converts to a device position just before calling its callback.
 */
#include "app/families/qt_40/qt40_mic_lattice.h"
#include "app/controls/interaction_wrappers.h"

#include "app/controls/assets.h"
#include "app/controls/family_controls.h"
#include "app/controls/screen_scaler.h"
#include "app/families/qt_40/qt40_ir_panel.h"
#include "app/home/ir_slot_panel.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace zyvo::families::qt40 {

using controls::sp;
using controls::wi;

namespace {
// Lengths in design units; they become pixels through the unit factor in the geometry or through
// wi() when painting, so both must use the same scale.
constexpr double kFullWidth = 1120;
constexpr double kPictureHeight = 423;
constexpr double kPictureGap = 60;
constexpr double kCellGap = 30;
constexpr double kColumnLabelGap = 13;
constexpr double kDot = 24;
constexpr double kLabelGap = 20;
constexpr double kPadding = 24;

QFont latticeFont(const QWidget *w, int size) {
    QFont f = w->font();
    // The floor of 8 pixels keeps captions legible in a small window and the size above zero,
    // which setPixelSize() requires.
    f.setPixelSize(std::max(8, sp(size)));
    f.setBold(true);
    return f;
}
} // namespace

MicLatticeShape micLatticeShape(int model) {
    if (qt40OneRowGrid(model)) return {5, 1, true};
    return {5, 4, false};
}

QStringList micLatticeRowLabels(const MicLatticeShape &shape) {
    if (shape.rows != 4) return {};
    return {QStringLiteral("CONE EDGE:"), QStringLiteral("CONE:"), QStringLiteral("CAP EDGE:"), QStringLiteral("CAP:")};
}

QString micLatticeColumnLabel(int column) { return QString::number(2 * column) + QLatin1Char('"'); }

// The single-row flag selects the numbering, so both directions must be called with the shape the
// cells were laid out for, or the result belongs to another grid.
int micLatticePositionOfCell(int cell, const MicLatticeShape &shape) { return home::micGridPositionOfCell(cell, shape.rows == 1); }
int micLatticeCellOfPosition(int position, const MicLatticeShape &shape) { return home::micGridCellOfPosition(position, shape.rows == 1); }

// Works from the top down: picture, gap, caption strip, box, cells. One row with unit 1 in an area
// of 1120 x 640 gives a width of 616, a picture of 616 x 352 at x 252, and a box at y 352 + 60 +
// 43 = 455 that is 140 high.
MicLatticeGeometry micLatticeGeometry(QSizeF area, const MicLatticeShape &shape, double unit, double labelWidth) {
    MicLatticeGeometry g;
    // Strip above the box for the column captions: the gap of 13 plus 30 for a line of the 26 unit
    // font.
    const double top = kColumnLabelGap * unit + 30 * unit;
    double left = shape.rows == 4 ? labelWidth + kLabelGap * unit : 0;
    // The single row is a quarter of the full lattice's width, under the picture.
    const double full = std::min(kFullWidth * unit, area.width() - left);
    double width = shape.rows == 1 ? full / 4 * 2.2 : full;
    double y = 0;
    if (shape.picture) {
        const double ph = std::min(kPictureHeight * unit, area.height() * 0.55);
        g.picture = QRectF((area.width() - width) / 2, 0, width, ph);
        y = ph + kPictureGap * unit;
        left = (area.width() - width) / 2;
    }
    // The lower limits keep the box from getting a negative size when the area is smaller than
    // picture and captions together.
    const double boxHeight = std::max(10.0, area.height() - y - top);
    g.box = QRectF(left, y + top, std::max(10.0, width), shape.rows == 1 ? std::min(boxHeight, 140 * unit) : boxHeight);
    const double pad = kPadding * unit;
    g.cells = home::micGridCellRects(g.box.adjusted(pad, pad, -pad, -pad), shape.rows, kCellGap * unit);
    // The shorter side of a cell, so the square marker fits whether cells are wide or tall.
    if (!g.cells.isEmpty()) g.marker = std::min(g.cells.first().width(), g.cells.first().height());
    return g;
}

// selectedCell is a cell number, while onChosen receives a device position. A number outside the
// grid is accepted and simply marks no cell.
Qt40MicLattice::Qt40MicLattice(int model, int selectedCell, std::function<void(int)> onChosen, QWidget *parent)
    : QWidget(parent), m_shape(micLatticeShape(model)), m_selected(selectedCell), m_onChosen(std::move(onChosen)) {
    setObjectName(QStringLiteral("micLattice"));
    if (m_shape.picture) m_picture = qt40CabinetPicture(model);
    controls::ClickRegion::attach(this);
    setMinimumHeight(m_shape.rows == 1 ? std::max(80, wi(640)) : std::max(80, wi(420)));
}

double Qt40MicLattice::labelWidth() const {
    if (m_shape.rows != 4) return 0;
    // Measured on the caption with the most characters, in the font size paintEvent() uses for the
    // row captions; changing one size without the other would cut the text or leave a wrong gap.
    return QFontMetricsF(latticeFont(this, 28)).horizontalAdvance(QStringLiteral("CONE EDGE:")) + wi(60);
}

// Hides QWidget::geometry(): inside this class an unqualified call returns the lattice's layout in
// local coordinates, not the widget's rectangle in its parent.
MicLatticeGeometry Qt40MicLattice::geometry() const {
    return micLatticeGeometry(size(), m_shape, controls::ScreenScaler::instance().w(1.0), labelWidth());
}

QSize Qt40MicLattice::sizeHint() const {
    const double unit = controls::ScreenScaler::instance().w(1.0);
    return QSize(int(kFullWidth * unit + labelWidth() + kLabelGap * unit), minimumHeight());
}

// Reports the choice but leaves m_selected alone, so the marker stays where it was constructed.
// Valid cells are 0 to 19 with four rows and 0 to 4 with one.
void Qt40MicLattice::tapCell(int cell) {
    if (cell < 0 || cell >= m_shape.columns * m_shape.rows) return;
    if (m_onChosen) m_onChosen(micLatticePositionOfCell(cell, m_shape));
}

void Qt40MicLattice::mouseReleaseEvent(QMouseEvent *e) {
    if (e->button() != Qt::LeftButton) return;
    const MicLatticeGeometry g = geometry();
    const double half = wi(kCellGap) / 2.0;
    // A cell's tap area reaches half the gap around it, so a tap between dots still lands.
    for (int i = 0; i < g.cells.size(); ++i) {
        if (g.cells[i].adjusted(-half, -half, half, half).contains(e->position())) return tapCell(i);
    }
}

void Qt40MicLattice::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const MicLatticeGeometry g = geometry();
    if (!g.picture.isEmpty()) {
        const QString path = controls::resolveFamilyAsset(controls::FamilyKind::qt40, m_picture);
        if (controls::assetExists(path)) {
            const QPixmap pm = controls::assetPixmap(path, g.picture.size().toSize());
            p.drawPixmap(g.picture.toRect(), pm);
        } else {
            // Our stand-in of the cabinet: a dark front with the speakers' outlines.
            p.setPen(QPen(QColor(0x55, 0x55, 0x55), std::max(1, wi(4))));
            p.setBrush(QColor(0x1E, 0x1E, 0x1E));
            p.drawRoundedRect(g.picture, wi(16), wi(16));
            // Two speakers centred at 30 % and 70 % of the width. A front of 616 x 352 gives a
            // diameter of about 147 with the centres 246 apart.
            const double d = std::min(g.picture.width() / 2.4, g.picture.height() / 2.4);
            for (int k = 0; k < 2; ++k) {
                const QPointF c(g.picture.left() + g.picture.width() * (k == 0 ? 0.3 : 0.7), g.picture.center().y());
                p.drawEllipse(c, d / 2, d / 2);
                p.drawEllipse(c, d / 8, d / 8);
            }
        }
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x15, 0x15, 0x15));
    p.drawRoundedRect(g.box, wi(16), wi(16));
    // Distance captions over the columns.
    p.setFont(latticeFont(this, 26));
    p.setPen(Qt::white);
    const double captionH = QFontMetricsF(p.font()).height();
    // Cells are row-major, so the first ones are the top row and supply the x range for each
    // column. The second condition covers a layout that returned fewer cells.
    for (int c = 0; c < m_shape.columns && c < g.cells.size(); ++c) {
        const QRectF cell = g.cells[c];
        p.drawText(QRectF(cell.left() - wi(20), g.box.top() - wi(kColumnLabelGap) - captionH, cell.width() + wi(40), captionH),
                   Qt::AlignCenter, micLatticeColumnLabel(c));
    }
    // Row captions, right-aligned beside their rows.
    const QStringList rows = micLatticeRowLabels(m_shape);
    p.setFont(latticeFont(this, 28));
    for (int r = 0; r < rows.size(); ++r) {
        // The first cell of row r, for example cell 10 for row 2; value() yields an empty
        // rectangle if that cell does not exist.
        const QRectF cell = g.cells.value(r * m_shape.columns);
        p.drawText(QRectF(0, cell.top(), labelWidth(), cell.height()), Qt::AlignRight | Qt::AlignVCenter, rows[r]);
    }
    const QString selection = controls::resolveFamilyAsset(controls::FamilyKind::qt40, QStringLiteral("plugins/qt_40/assets/image/icon/IR_lattice_select_2.png"));
    const bool selectionPicture = controls::assetExists(selection);
    for (int i = 0; i < g.cells.size(); ++i) {
        const QPointF c = g.cells[i].center();
        if (i == m_selected) {
            const QRectF square(c.x() - g.marker / 2, c.y() - g.marker / 2, g.marker, g.marker);
            if (selectionPicture) {
                p.drawPixmap(square.toRect(), controls::assetPixmap(selection, square.size().toSize()));
            } else {
                // The microphone's head: a ring in the family cyan with a filled centre.
                p.setPen(QPen(QColor(0x74, 0xEC, 0xED), std::max(2.0, g.marker / 12)));
                p.setBrush(QColor(0x74, 0xEC, 0xED, 60));
                p.drawEllipse(c, g.marker * 0.42, g.marker * 0.42);
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(0x74, 0xEC, 0xED));
                p.drawEllipse(c, g.marker * 0.18, g.marker * 0.18);
            }
            continue;
        }
        // Set again for each dot, because the drawn marker leaves its cyan brush behind and the
        // dots after it would take that colour.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x66, 0x66, 0x66));
        const double r = std::max(3, wi(kDot)) / 2.0;
        p.drawEllipse(c, r, r);
    }
}

} // namespace zyvo::families::qt40
