/*
 * Places items row by row in one pass, doLayout(), which both measures and positions.
 * heightForWidth() runs it as a dry run on a rectangle at the origin, and setGeometry() runs it
 * for real, so the measured height and the placed rows follow the same wrapping.
 */
#include "app/models/site_pages/flow_layout.h"

#include <QWidget>

namespace zyvo::models::site {

FlowLayout::FlowLayout(int hSpacing, int vSpacing, QWidget *parent) : QLayout(parent), m_h(hSpacing), m_v(vSpacing) {
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items, and takeAt(0) returning null on an empty list ends the loop.
FlowLayout::~FlowLayout() {
    while (QLayoutItem *item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem *item) { m_items.append(item); }

// Ownership of the item passes to the caller.
QLayoutItem *FlowLayout::takeAt(int index) {
    if (index < 0 || index >= m_items.size()) return nullptr;
    return m_items.takeAt(index);
}

// Wrapping can put one item per row, so the largest single item sets the minimum.
QSize FlowLayout::minimumSize() const {
    QSize s;
    for (const QLayoutItem *item : m_items) s = s.expandedTo(item->minimumSize());
    return s;
}

QSize FlowLayout::sizeHint() const {
    // One row as the natural size; the height follows heightForWidth once the width is known.
    int width = 0, height = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty()) continue;
        const QSize h = item->sizeHint();
        width += (width ? m_h : 0) + h.width();
        height = std::max(height, h.height());
    }
    return {width, height};
}

void FlowLayout::setGeometry(const QRect &rect) {
    QLayout::setGeometry(rect);
    doLayout(rect, false);
}

// With width 120 and both spacings 10, items 40, 60 and 30 wide and 20 high give two rows: the
// third would end at 150, so it moves to y 30 and the result is 50.
int FlowLayout::doLayout(const QRect &rect, bool testOnly) const {
    int x = rect.x(), y = rect.y(), rowHeight = 0;
    const int right = rect.x() + std::max(rect.width(), 1);
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty()) continue;
        QSize size = item->sizeHint().boundedTo(QSize(std::max(rect.width(), 1), QWIDGETSIZE_MAX));
        // The first item of a row never wraps, which avoids an empty row above an item as wide as
        // the layout.
        if (x > rect.x() && x + size.width() > right) {
            x = rect.x();
            y += rowHeight + m_v;
            rowHeight = 0;
        }
        if (!testOnly) item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + m_h;
        rowHeight = std::max(rowHeight, size.height());
    }
    return y + rowHeight - rect.y();
}

} // namespace zyvo::models::site
