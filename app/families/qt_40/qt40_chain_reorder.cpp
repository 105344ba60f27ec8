/*
 * Holds the chain's order as a list of items with grid positions and applies the rules by which a
 * dragged tile changes it. A drag runs through pointerDown, dragStart, repeated dragUpdate calls
 * and dragEnd, and the list is reordered while the drag is still going on. Each update compares
 * the dragged tile with the cells set by layoutTiles, so the owner must call that again after each
 * reorder. The snapshot taken by dragStart lets dragEnd compare the order before and after.
 */
#include "app/families/qt_40/qt40_chain_reorder.h"

#include <algorithm>
#include <cmath>

namespace zyvo::families::qt40 {

// Layout is left out, so a block that sits in another cell still counts as the same.
bool ChainRowItem::sameAs(const ChainRowItem &o) const {
    return block.name == o.block.name && block.type == o.block.type && block.spacer == o.block.spacer &&
           block.on == o.block.on && block.key == o.block.key;
}

// A name that is a number is the index itself: "5" gives 5 whatever the slot is; other names give
// the slot.
int ChainRowItem::displayIndex() const {
    bool ok = false;
    const int n = name().toInt(&ok);
    return ok ? n : layout.slot;
}

QList<ChainRowItem> chainRowItems(const QList<catalog::ChainBlockItem> &blocks) {
    QList<ChainRowItem> out;
    for (int i = 0; i < blocks.size(); ++i) {
        ChainRowItem it;
        it.block = blocks[i];
        it.layout.slot = i;
        // Eight to a row: index 10 lands in row 1, column 2.
        it.layout.row = i / 8;
        it.layout.column = i % 8;
        out << it;
    }
    return out;
}

bool ChainReorderEngine::configure(const QList<ChainRowItem> &items, int layoutMode, const QString &splitName, const QString &mixName) {
    bool changed = false;
    if (layoutMode != m_mode) {
        m_mode = layoutMode;
        changed = true;
    }
    bool same = items.size() == m_items.size();
    for (int i = 0; same && i < items.size(); ++i) same = items[i].sameAs(m_items[i]);
    // Equal items are not copied over, so the layout and any drag state in m_items survive a
    // repeated configure.
    if (!same) {
        m_items = items;
        changed = true;
    }
    if (splitName != m_split || mixName != m_mix) {
        m_split = splitName;
        m_mix = mixName;
        changed = true;
    }
    // Split and mix blocks move only sideways in layouts with a split.
    for (auto &it : m_items) it.layout.horizontalOnly = m_mode != 3 && it.marker();
    return changed;
}

std::pair<int, int> ChainReorderEngine::splitMixIndices(bool adjusted) const {
    int split = -1, mix = -1;
    for (int i = 0; i < m_items.size(); ++i) {
        if (split < 0 && !m_split.isEmpty() && m_items[i].name() == m_split) split = i;
        if (mix < 0 && !m_mix.isEmpty() && m_items[i].name() == m_mix) mix = i;
    }
    // The adjusted form fills in for names not found. In mode 1 one missing marker replaces both
    // indices with 0 and 1, even if the other was found.
    if (adjusted) {
        if (m_mode == 1 && (split == -1 || mix == -1)) {
            split = 0;
            mix = 1;
        } else if (m_mode == 2 && split == -1) {
            split = 0;
        }
    }
    return {split, mix};
}

void ChainReorderEngine::layoutTiles(double tile, double columnGap, double rowGap) {
    for (auto &it : m_items) {
        auto &l = it.layout;
        l.width = tile;
        l.height = tile;
        l.top = l.row * (tile + rowGap);
        l.left = l.column * (tile + columnGap);
    }
}

void ChainReorderEngine::pointerDown(int index, QPointF grab, std::optional<QPointF> origin) {
    if (index < 0 || index >= m_items.size()) return;
    auto &l = m_items[index].layout;
    l.position.reset();
    l.grab = grab;
    l.origin = origin;
}

void ChainReorderEngine::dragStart(int index) {
    if (index < 0 || index >= m_items.size()) return;
    m_startIndex = index;
    m_snapshot = m_items;
    auto &l = m_items[index].layout;
    l.dragging = true;
    l.startTop = l.top;
    l.startLeft = l.left;
}

bool ChainReorderEngine::dragUpdate(int index, QPointF q, std::optional<double> scrollDelta, double tile, double columnGap) {
    if (index < 0 || index >= m_items.size()) return false;
    ChainRowItem &d = m_items[index];
    auto &dl = d.layout;
    if (!dl.grab) return false;
    // q is measured from the tile's corner at the press. Pressed at x = 20 on a tile starting at
    // 240 and moved 50 px right, q.x is 70 and the position 290.
    QPointF pos(q.x() - dl.grab->x() + dl.startLeft.value_or(0), q.y() - dl.grab->y() + dl.startTop.value_or(0));
    if (dl.horizontalOnly) pos.setY(dl.startTop.value_or(0));
    if (m_mode == 1) {
        const auto [split, mix] = splitMixIndices(false);
        // Keeps split and mix from crossing: with 100 px tiles, 50 px gaps and mix at 5, split
        // stops at 700, the right edge of column 4; with split at 2, mix stops at 400.
        if (!m_split.isEmpty() && d.name() == m_split && mix >= 0)
            pos.setX(std::min(pos.x(), mix * tile + std::max(mix - 1, 0) * columnGap));
        if (!m_mix.isEmpty() && d.name() == m_mix && split >= 0)
            pos.setX(std::max(pos.x(), (split + 1) * tile + std::max(split, 0) * columnGap));
    }
    dl.position = pos;

    const double x = pos.x() + (m_form == Form::scrolling ? scrollDelta.value_or(0) : 0);
    int p = -1;
    for (int i = 0; i < m_items.size(); ++i) {
        const auto &o = m_items[i].layout;
        if (o.slot == dl.slot || !o.top || !o.left || !o.width || !o.height) continue;
        // A cell is hit when the dragged tile's corner is within half a tile of the cell's corner
        // on both axes; elsewhere the order stays.
        const double h = *o.height / 2;
        if (*o.top - h < pos.y() && pos.y() < *o.top + h && *o.left - h < x && x < *o.left + h) {
            p = i;
            break;
        }
    }
    if (p < 0 || (dl.target && *dl.target == p)) return false;
    if (m_form == Form::scrolling && m_mode == 1) {
        const auto [split, mix] = splitMixIndices(true);
        if (!m_split.isEmpty() && d.name() == m_split && p >= mix) return false;
        if (!m_mix.isEmpty() && d.name() == m_mix && p <= split) return false;
    }
    // Recorded before the placeholder check, so a blocked move is not tried again for the same
    // cell and dragEnd still sees it.
    dl.target = p;
    const int s = dl.slot;
    ChainRowItem &T = m_items[p];
    if (T.placeholder() || (T.marker() && T.layout.row != dl.row)) return false;

    // Only the cell is handed over; dragging, grab, position and target stay with their own item.
    auto takeValues = [](ChainBlockLayout &to, const ChainBlockLayout &from) {
        to.slot = from.slot;
        to.row = from.row;
        to.column = from.column;
        to.top = from.top;
        to.left = from.left;
        to.width = from.width;
        to.height = from.height;
    };
    // p is a list index and s a slot; they can be compared because renumber keeps the two equal.
    if (std::abs(p - s) == 1) {
        ChainBlockLayout tmp = T.layout;
        takeValues(T.layout, dl);
        takeValues(dl, tmp);
    } else if (p > s + 1 || p < s - 1) {
        const ChainBlockLayout own = dl;
        takeValues(dl, T.layout);
        const bool forward = p > s;
        int c = 0;
        bool allMarkers = true, walked = false;
        // Each ordinary tile moves one slot towards the vacated place and jumps the fixed ones,
        // which c counts. Dragging B from 1 to 4 in A, B, C, marker, D: C goes to 1, the marker
        // stays at 3, D goes to 4 - 1 - 1 = 2 and B takes 4.
        for (int i = forward ? s + 1 : s - 1; forward ? i <= p : i >= p; i += forward ? 1 : -1) {
            if (i < 0 || i >= m_items.size() || i == index) continue;
            walked = true;
            auto &w = m_items[i];
            if (!w.marker()) allMarkers = false;
            if (w.placeholder() || w.marker()) {
                c += (w.placeholder() ? 1 : 0) + (w.marker() ? 1 : 0);
                continue;
            }
            w.layout.slot = std::clamp(forward ? w.layout.slot - c - 1 : w.layout.slot + c + 1, 0, 15);
            c = 0;
        }
        // When only markers were passed, no tile has filled the old slot, so the dragged one takes
        // it back.
        if (walked && allMarkers) takeValues(dl, own);
    } else {
        return false;
    }
    renumber();
    return true;
}

std::optional<int> ChainReorderEngine::draggingIndex() const {
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].layout.dragging) return i;
    return std::nullopt;
}

// Items change places in the list here, so an index or reference taken before may name another
// item afterwards; draggingIndex finds the dragged one by its flag.
void ChainReorderEngine::renumber() {
    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const ChainRowItem &a, const ChainRowItem &b) { return a.layout.slot < b.layout.slot; });
    for (int i = 0; i < m_items.size(); ++i) {
        auto &l = m_items[i].layout;
        l.slot = i;
        l.column = i % 8;
        l.row = i / 8;
    }
}

ReorderReport ChainReorderEngine::dragEnd(int index) {
    ReorderReport r;
    if (index < 0 || index >= m_items.size()) return r;
    auto &dl = m_items[index].layout;
    dl.dragging = false;
    dl.position.reset();
    dl.startTop = dl.top;
    dl.startLeft = dl.left;
    bool changed = !m_snapshot;
    if (m_snapshot) {
        for (int j = 0; j < m_snapshot->size() && !changed; ++j) {
            if (j >= m_items.size()) {
                changed = true;
                break;
            }
            const auto &a = m_items[j], &b = (*m_snapshot)[j];
            // Two bp blocks count as equal whatever their other fields hold.
            const bool bothBp = a.block.type == catalog::Qt40BlockType::bp && b.block.type == catalog::Qt40BlockType::bp;
            if (!bothBp && !a.sameAs(b)) changed = true;
        }
    }
    m_snapshot.reset();
    // A drag that ends where it began reports nothing (nothing needs sending); one that was held back
    // by a placeholder or a marker still reports its recorded target.
    if (m_startIndex && dl.target && *dl.target != *m_startIndex) changed = true;
    r.changed = changed;
    r.start = m_startIndex;
    r.target = dl.target;
    m_startIndex.reset();
    dl.target.reset();
    return r;
}

} // namespace zyvo::families::qt40
