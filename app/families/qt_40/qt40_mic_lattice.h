#pragma once

// The microphone position lattice of a factory cabinet on the family home page's IR side panel: columns
// are distances from the speaker's centre, rows positions from the cone edge to the dust cap. Bass
// cabinets and acoustic bodies have one row under a picture of the cabinet or body.

#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace zyvo::families::qt40 {

struct MicLatticeShape {
    int columns = 5;
    int rows = 4;
    bool picture = false; // the cabinet's picture stands above the lattice
    bool operator==(const MicLatticeShape &) const = default;
};
MicLatticeShape micLatticeShape(int model);
// The row captions from the top; none for the single-row shape.
QStringList micLatticeRowLabels(const MicLatticeShape &shape);
// The distance caption over a column: 0", 2", ... 8".
QString micLatticeColumnLabel(int column);
// The device position of a cell (row-major) and the cell of a stored position.
int micLatticePositionOfCell(int cell, const MicLatticeShape &shape);
int micLatticeCellOfPosition(int position, const MicLatticeShape &shape);

// Where the parts of a lattice lie in an area of the given size (logical pixels), `unit` pixels a
// design unit and `labelWidth` the row captions' column.
struct MicLatticeGeometry {
    QRectF picture; // empty without a picture
    QRectF box;     // the rounded box
    QList<QRectF> cells;
    double marker = 0; // the selected cell's square side
};
MicLatticeGeometry micLatticeGeometry(QSizeF area, const MicLatticeShape &shape, double unit, double labelWidth);

class Qt40MicLattice : public QWidget {
    Q_OBJECT
public:
    Qt40MicLattice(int model, int selectedCell, std::function<void(int position)> onChosen, QWidget *parent = nullptr);
    const MicLatticeShape &shape() const { return m_shape; }
    int selectedCell() const { return m_selected; }
    QString picturePath() const { return m_picture; }
    MicLatticeGeometry geometry() const;
    // A tap in a cell, as the mouse makes it.
    void tapCell(int cell);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    double labelWidth() const;
    MicLatticeShape m_shape;
    int m_selected;
    QString m_picture;
    std::function<void(int)> m_onChosen;
};

} // namespace zyvo::families::qt40
