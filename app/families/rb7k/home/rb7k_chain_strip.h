#pragma once

#include "app/catalog/chain_blocks.h"
#include "app/controls/drag_reorder_wrap.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace zyvo::control {
class Rb7kCommands;
class Rb7kStateModel;
}

namespace zyvo::families::rb7k {

// One square tile of the chain strip: the block's on or off picture (its label when no picture is found),
// the marker above the selected tile. Tap: toggles the selected block, selects another; double tap and a
// secondary-button press toggle the block.
class Rb7kChainTile : public QWidget {
    Q_OBJECT
public:
    Rb7kChainTile(control::Rb7kCommands &controller, const control::Rb7kStateModel &model, catalog::Rb7kBlockEntry entry, int index, bool selected,
                  std::function<void(int)> select, QWidget *parent = nullptr);
    catalog::Rb7kBlockType type() const { return m_entry.type; }
    int index() const { return m_index; }
    bool isSelected() const { return m_selected; }
    bool isOn() const;
    // Height of the marker area above the square.
    static double markerSpace();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QPointer<control::Rb7kCommands> m_controller;
    QPointer<const control::Rb7kStateModel> m_model;
    catalog::Rb7kBlockEntry m_entry;
    int m_index;
    bool m_selected;
    std::function<void(int)> m_select;
    bool m_secondaryPress = false;
};

// The home strip's tile width: n tiles with 40-unit gaps in one run of `available` units:
// (available - gap (n - 1) - 1) / n, never below 0; 0 without tiles.
double rb7kHomeTileWidth(double available, int count, double gap = 40);
// The chain strip of the home page: one run of square tiles over a 4-unit cyan line at mid height, in the
// order of the controller's chain. A tile dragged sideways follows the pointer; dropped on another place it
// asks the controller to reorder the chain (which the device confirms), and the strip redraws from what the
// controller then holds. Starting and ending a drag each make the controller notify.
class Rb7kChainStrip : public QWidget {
    Q_OBJECT
public:
    Rb7kChainStrip(control::Rb7kCommands &controller, const control::Rb7kStateModel &model, std::function<void(int)> select,
                   std::function<catalog::Rb7kBlockType()> selectedType, QWidget *parent = nullptr);
    QList<Rb7kChainTile *> tiles() const;
    double tileWidth() const { return m_tile; }
    bool isDragging() const { return m_wrap->isDragging(); }
    void rebuild();
    // The two 20-unit cyan squares at the ends of the line, and what each stored when it last drew: the first
    // its screen x (as a magnitude) plus the tile width, the second its screen x plus 20 units. The page keeps
    // them for the marker positions.
    QWidget *startSquare() const { return m_squares[0]; }
    QWidget *endSquare() const { return m_squares[1]; }
    double startMark() const { return m_marks[0]; }
    double endMark() const { return m_marks[1]; }
    void storeSquarePosition(int which, double screenX);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    double padding() const;

    QPointer<control::Rb7kCommands> m_controller;
    QPointer<const control::Rb7kStateModel> m_model;
    std::function<void(int)> m_select;
    std::function<catalog::Rb7kBlockType()> m_selectedType;
    QList<Rb7kChainTile *> m_tiles;
    controls::DragReorderWrap *m_wrap = nullptr;
    double m_tile = 0;
    QWidget *m_squares[2] = {nullptr, nullptr};
    double m_marks[2] = {0, 0};
};

} // namespace zyvo::families::rb7k
