#pragma once

#include "app/catalog/stomp_catalogue_state.h"
#include "app/control/stomp/stomp_block_params.h"
#include "app/control/stomp/stomp_commands.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace zyvo::families::vantor_stomp {

using control::stompBlockKey;

// What the chain actions work on: the page state (the family's catalogue state, which holds the two chain
// rows and the selected block) and the device-state controller. Either may be missing.
struct StompPageRefs {
    catalog::StompCatalogueState *state = nullptr;
    control::StompCommands *controller = nullptr;
};

// The code a chain item selects on the device: its place in the first row, else 7 + its place in the
// second row; 9 becomes 10 and an item in neither row 9 (the routing block).
int chainSelectionCode(const catalog::StompCatalogueState &state, const catalog::EffectBlockInfo &item);
// Selects the block: sent on the block-selection number, stored in the controller's block slot, the page's
// block record pointed at it, the model index copied and the preset state refreshed.
void applyTwoListChoice(StompPageRefs page, const catalog::EffectBlockInfo &item);
// Switches the block on or off (the routing block: serial and parallel swap).
void toggleBlockBypass(StompPageRefs page, const catalog::EffectBlockInfo &item);
// The link list after a move: the first row's codes, the second row's first and second, 10, its third,
// then 0 (and one more 0 for a move in the second row). Empty unless the second row holds three blocks.
QByteArray chainLinkList(const catalog::StompCatalogueState &state, int movedRow);
// Moves a block within one row (0 the first, 1 the second), sends the new order, selects the moved block.
QCoro::Task<void> moveChainBlock(StompPageRefs page, int row, int from, int to);
// Whether a drag from one grid position onto another may reorder: same row, and never onto position 7.
bool chainReorderAllowed(int from, int to);

// The secondary actions the shared device page supplies (the ZVK-5M mod tile's second gesture and the ir
// tile's secondary action); the grid only forwards them.
struct ChainGridHooks {
    std::function<void()> modSecondAction;
    std::function<void()> irSecondaryAction;
};

// The preset's chain as ten tiles in two rows of the five-column grid (positions 0..6 the first row, 7..9
// the second) with the routing button between the second row's second and third tiles.
class ChainGrid : public QWidget {
    Q_OBJECT
public:
    ChainGrid(StompPageRefs page, ChainGridHooks hooks = {}, QWidget *parent = nullptr);

    // Tile side for the width: (W - 4 x 98 - 1) / 5 - 1 (design units scaled).
    static double tileSideFor(double width);
    // The largest tile side the page leaves for the grid's height (none: the width alone decides). The
    // page sets it so that the selected block's editor stays in sight under the chain.
    void setMaxTileSide(std::optional<double> side);
    // The side the tiles are drawn at in `width`: the width's side, capped by the height's.
    double tileSideIn(double width) const;
    int tileCount() const { return int(m_items.size()); }
    catalog::EffectBlockInfo itemAt(int position) const { return m_items.value(position); }
    QRect tileRect(int position) const;
    QRect routingButtonRect() const;
    bool tileIsOn(int position) const;
    bool isSelected(int position) const;
    bool routingSelected() const;
    // The parallel picture's opacity (0 serial .. 1 parallel, faded over 160 ms).
    double parallelOpacity() const { return m_parallelOpacity; }

    // What a tap, a secondary-button press, a drop and a routing tap do (the mouse handlers call these).
    void tapTile(int position);
    void secondaryPressTile(int position);
    void tapRouting();
    bool dropTile(int from, int to);
    void refresh();

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void mouseDoubleClickEvent(QMouseEvent *) override;

private:
    int positionAt(QPoint p) const;
    // Distance from one column's left edge to the next: the design gap, widened when the tiles are capped
    // so the rows still span the whole width.
    double columnPitch() const;
    bool routingParallel() const;
    void fadeParallelTo(double target);

    StompPageRefs m_page;
    ChainGridHooks m_hooks;
    QList<catalog::EffectBlockInfo> m_items;
    int m_pressed = -1;
    QPoint m_pressAt;
    bool m_dragging = false;
    QPoint m_dragAt;
    double m_parallelOpacity = 0;
    std::optional<double> m_maxTileSide;
    quint64 m_fadeGeneration = 0;
};

} // namespace zyvo::families::vantor_stomp
