#pragma once

// The family home page's chain: the overview row (chain caption, layout picture, minimap with its viewport
// window) over the scrolling strip of 16 tiles in two rows of 8, and the chain questions other parts of the
// page ask (where a block kind sits, the divider's bytes, the cabinet side shown).

#include "app/catalog/chain_blocks.h"
#include "app/families/qt_40/qt40_chain_strip.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;

namespace zyvo::control {
class Qt40Commands;
class Qt40StateModel;
}

namespace zyvo::families::qt40 {

class ChainBlockRow;

// What the home page keeps beside the controller for as long as the controller lives: the part of the strip
// in view and its scroll offset (each over the strip's whole width), whether the minimap window is being
// dragged, and the IR side the cabinet header shows. Each setter tells changed() only when the value changed:
// it is the page's own state, so it wakes none of the device state's listeners.
class Qt40HomePageValues : public QObject {
    Q_OBJECT
public:
    explicit Qt40HomePageValues(control::Qt40Commands &controller);
    double visibleFraction() const { return m_visible; }
    double offsetFraction() const { return m_offset; }
    bool minimapDrag() const { return m_minimapDrag; }
    // 0 "L-IR", 1 "R-IR"; a mono cabinet always shows its left side.
    int cabSide() const;
    int storedCabSide() const { return m_cabSide; }
    void setVisibleFraction(double v);
    void setOffsetFraction(double v);
    void setMinimapDrag(bool on);
    // Stores the side when it differs and refreshes the preset's edit flags; false when nothing changed.
    bool storeCabSide(int side);

signals:
    void changed();

private:
    void notify();
    control::Qt40Commands &m_controller;
    double m_visible = 1, m_offset = 0;
    bool m_minimapDrag = false;
    int m_cabSide = 0;
};
Qt40HomePageValues &homePageValuesOf(control::Qt40Commands &controller);

// Position of the first item of the kind with that instance; none when none matches.
std::optional<int> findBlockIndex(const QList<catalog::ChainBlockItem> &list, catalog::Qt40BlockType kind, int instance = 0);
std::optional<int> findBlockIndex(const control::Qt40StateModel &controller, catalog::Qt40BlockType kind, int instance = 0);
// The 18 bytes of the current preset's divider block; none without a divider or a current preset.
std::optional<QByteArray> dividerBlockBytes(const control::Qt40StateModel &controller);
// A tile item for an edited copy of the chain: the same block, its own model list.
catalog::ChainBlockItem copyChainBlockItem(const catalog::ChainBlockItem &item);

// The overview row's picture for the layout count (1, 2, 3; anything else counts as 3).
QString chainLayoutPicture(int layoutCount);
// The minimap window dragged by dx pixels over a minimap `width` wide: the new offset fraction, kept
// within 0 .. 1 - visible.
double draggedOffsetFraction(double offset, double dx, double width, double visible);
// The strip's scroll position for an offset fraction: the largest scroll times offset / (1 - visible).
int stripScrollFor(double offset, double visible, int maxScroll);

// Whether a tile lies outside the sounding path, read off the chain itself (the divider's mode byte and the
// positions of divider and mixer).
bool chainTileGreyed(const control::Qt40StateModel &controller, int slot);
// One tile's look on the home strip (selection mark only when `withSelection`).
ChainTile::Look homeTileLook(const control::Qt40StateModel &controller, const catalog::ChainBlockItem &item, int slot,
                             bool withSelection);

class Qt40Minimap;

class Qt40HomeChainStrip : public QWidget {
    Q_OBJECT
public:
    Qt40HomeChainStrip(control::Qt40Commands &controller, const control::Qt40StateModel &model, QWidget *parent = nullptr);
    void refresh();

    QWidget *layoutPicture() const { return m_picture; }
    Qt40Minimap *minimap() const { return m_minimap; }
    ChainBlockRow *row() const { return m_row; }
    ChainTile *tileAt(int slot) const;
    int rowRebuilds() const { return m_rowRebuilds; }

    // What a tap, a menu request and the layout picture's tap do.
    void tapTile(int slot);
    void openTileMenu(int slot);
    void openLayoutPicker();
    // Moves the strip so that the offset fraction is in view (the minimap's drag).
    void scrollToOffset(double offset);

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    QWidget *buildTile(const catalog::ChainBlockItem &item, int slot);
    // The strip's part in view and its offset, from its scroll bar (not while the minimap is dragged).
    void syncScrollMetrics();
    control::Qt40Commands &m_controller;
    const control::Qt40StateModel &m_model;
    QPointer<control::Qt40Commands> m_guard;
    QWidget *m_picture = nullptr;
    QLabel *m_pictureLabel = nullptr;
    Qt40Minimap *m_minimap = nullptr;
    ChainBlockRow *m_row = nullptr;
    QString m_rowKey;
    int m_rowRebuilds = 0;
};

// The whole chain in small, icons only, with the window that marks the strip's part in view; dragging the
// window scrolls the strip.
class Qt40Minimap : public QWidget {
    Q_OBJECT
public:
    Qt40Minimap(control::Qt40Commands &controller, const control::Qt40StateModel &model, Qt40HomeChainStrip &strip,
                QWidget *parent = nullptr);
    QRectF windowRect() const;
    void dragWindowBy(double dx);
    void startDrag();
    void endDrag();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    control::Qt40Commands &m_controller;
    const control::Qt40StateModel &m_model;
    QPointer<control::Qt40Commands> m_guard;
    Qt40HomeChainStrip &m_strip;
    std::optional<double> m_lastX;
};

} // namespace zyvo::families::qt40
