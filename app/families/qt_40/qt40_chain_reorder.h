#pragma once

#include "app/catalog/chain_blocks.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <optional>

namespace zyvo::families::qt40 {

// The layout part the block rows read and write on each chain tile.
struct ChainBlockLayout {
    bool horizontalOnly = false;        // drag axis: split and mix blocks in layouts with a split
    std::optional<QPointF> position;    // dragged tile's position in grid coordinates
    std::optional<QPointF> grab;        // where the pointer took hold, relative to the tile
    bool dragging = false;
    int slot = 0;
    std::optional<int> target;
    int row = 0;
    int column = 0;
    std::optional<double> top, left, width, height;
    std::optional<double> startTop, startLeft;
    std::optional<QPointF> origin;
};

struct ChainRowItem {
    catalog::ChainBlockItem block;
    ChainBlockLayout layout;

    QString name() const { return block.name.value_or(QString()); }
    bool placeholder() const { return block.spacer; }
    bool marker() const { return block.type == catalog::Qt40BlockType::div || block.type == catalog::Qt40BlockType::mix; }
    // Same for the row: name, type, placeholder, on flag and key.
    bool sameAs(const ChainRowItem &o) const;
    // The index the builders get: the name read as a number, else the slot.
    int displayIndex() const;
};

// Items of a chain in place order (slot = index, row = slot / 8, column = slot % 8).
QList<ChainRowItem> chainRowItems(const QList<catalog::ChainBlockItem> &blocks);

struct ReorderReport {
    bool changed = false;
    std::optional<int> start;
    std::optional<int> target;
};

// The move rules of the block rows, free of widgets: hit test, swaps, walks over placeholders and
// markers, mode limits and change detection. Positions are grid coordinates.
class ChainReorderEngine {
public:
    enum class Form { scrolling, fixed };
    explicit ChainReorderEngine(Form form = Form::scrolling) : m_form(form) {}

    QList<ChainRowItem> &items() { return m_items; }
    const QList<ChainRowItem> &items() const { return m_items; }
    int layoutMode() const { return m_mode; }

    // The owner's rebuild: the list is replaced unless it has the same length and the same item at
    // every place. Returns whether anything changed.
    bool configure(const QList<ChainRowItem> &items, int layoutMode, const QString &splitName, const QString &mixName);

    // First place named like the split (mix) block, -1 when none; `adjusted` applies the mode 1 and 2
    // defaults (mode 1: 0 and 1 when either is missing; mode 2: split 0 when missing).
    std::pair<int, int> splitMixIndices(bool adjusted) const;
    // Writes top, left, width, height of every tile.
    void layoutTiles(double tile, double columnGap, double rowGap);

    void pointerDown(int index, QPointF grab, std::optional<QPointF> origin = std::nullopt);
    void dragStart(int index);
    // q: the pointer in the tile's coordinates at pointer down; scrollDelta: how far the content
    // scrolled since the drag started. Returns whether the order changed.
    bool dragUpdate(int index, QPointF q, std::optional<double> scrollDelta = std::nullopt, double tile = 0, double columnGap = 0);
    ReorderReport dragEnd(int index);

    std::optional<int> startIndex() const { return m_startIndex; }
    // The place of the tile being dragged now (it moves with every accepted update).
    std::optional<int> draggingIndex() const;
    bool hasSnapshot() const { return m_snapshot.has_value(); }

private:
    void renumber();
    Form m_form;
    QList<ChainRowItem> m_items;
    int m_mode = 3;
    QString m_split, m_mix;
    std::optional<QList<ChainRowItem>> m_snapshot;
    std::optional<int> m_startIndex;
};

} // namespace zyvo::families::qt40
