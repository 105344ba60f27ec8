/*
 * Builds and shows the option pop-ups: grids of square cells, scrolling lists and a column grid.
 * Their build() methods turn sizes in design units into pixels and make one PickerItem per option.
 * A mouse release on an item calls tap(), which moves the selection, refreshes the marks through
 * rebuild() and closes the dialog with the index as its result. The selection is held by index
 * when there is one and otherwise by text. showOptionPicker() hands a built picker to the
 * DialogLayer, and openOptionPicker() finds it there again.
 */
#include "app/controls/option_picker_popups.h"
#include "app/controls/interaction_wrappers.h"

#include "app/controls/screen_scaler.h"
#include "app/controls/styles.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace zyvo::controls {

namespace option_picker {

// Lays out square cells row by row in design units. With width 940, padSide 20 and nine per row,
// 900 remains inside, so a cell's side is (900 - 8 gaps) / 9. A width too small for the gaps gives
// cells of side 0 rather than negative ones.
GridGeometry gridGeometry(int count, double width, int perRow, bool centred, double padSide, double padTop,
                          double padBottom) {
    GridGeometry g;
    perRow = std::max(1, perRow);
    const double inner = std::max(0.0, width - 2 * padSide);
    g.cellSide = std::max(0.0, (inner - (perRow - 1) * kGridGap) / perRow);
    // Rounds up: 20 options at nine per row give (20 + 8) / 9 = 3 rows, and the last of them holds
    // 20 - 18 = 2 cells.
    const int rows = count > 0 ? (count + perRow - 1) / perRow : 0;
    for (int i = 0; i < count; ++i) {
        const int row = i / perRow, col = i % perRow;
        const int inRow = std::min(perRow, count - row * perRow);
        // A short row in a centred grid keeps the full rows' pitch and shifts by the missing cells' half.
        const double rowLeft = centred ? padSide + (perRow - inRow) * (g.cellSide + kGridGap) / 2 : padSide;
        g.cells << QRectF(rowLeft + col * (g.cellSide + kGridGap), padTop + row * (g.cellSide + kGridGap), g.cellSide,
                          g.cellSide);
    }
    // There is one gap fewer than rows, and with no options the size is just the padding.
    const double gridHeight = rows > 0 ? rows * g.cellSide + (rows - 1) * kGridGap : 0;
    g.size = QSizeF(width, padTop + gridHeight + padBottom);
    return g;
}

// Fills column after column. 90 options use 14 rows, so 7 columns with 6 options in the last; 91
// switch to 15 rows, still 7 columns, with 1 in the last. The row height comes from the full
// column, so a single short column makes the grid lower instead of its rows taller.
ColumnGridGeometry columnGridGeometry(int count, double columnWidth, double availableHeight) {
    ColumnGridGeometry g;
    count = std::max(0, count);
    const bool large = count >= 91;
    g.rowsPerColumn = large ? 15 : 14;
    g.fontSize = large ? 40 : 44;
    g.columns = (count + g.rowsPerColumn - 1) / g.rowsPerColumn;
    g.rowHeight = availableHeight / g.rowsPerColumn;
    g.gridWidth = columnWidth * g.columns;
    g.gridHeight = g.rowHeight * std::min(count, g.rowsPerColumn);
    for (int c = 0; c < g.columns; ++c)
        g.columnCounts << (c + 1 < g.columns ? g.rowsPerColumn : count - (g.columns - 1) * g.rowsPerColumn);
    return g;
}

} // namespace option_picker

namespace {

using namespace option_picker;

QColor withAlpha(QColor c, double a) {
    c.setAlphaF(float(a));
    return c;
}

// One option as the user sees it; the picker sets `current` (and the marks) and the item paints itself.
class PickerItem : public QWidget {
public:
    // The kind decides the background, the colour of the current label and which part of a long
    // text is cut.
    enum class Kind { gridCell, listRow, markedRow, columnCell };
    PickerItem(Kind kind, QString text, double fontSize, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent), m_kind(kind), m_text(std::move(text)), m_font(fontSize), m_onTap(std::move(onTap)) {
        controls::ClickRegion::attach(this);
        setProperty("text", m_text);
    }
    void setCurrent(bool current) {
        // The state is a dynamic property, so code that cannot name this file-local class can
        // still read it through QObject::property().
        setProperty("current", current);
        update();
    }
    void setTopMark(bool mark) {
        setProperty("topMark", mark);
        update();
    }
    bool current() const { return property("current").toBool(); }
    QColor labelColour() const {
        if (!current()) return Qt::white;
        // A current grid cell keeps its white label because the picker marks it with a ring drawn
        // around the cell.
        return m_kind == Kind::columnCell ? kColumnCurrent : m_kind == Kind::gridCell ? QColor(Qt::white) : kListCurrent;
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect());
        switch (m_kind) {
        case Kind::gridCell: {
            // A rounded text button: faint white fill, a faint cyan border.
            const double radius = std::min(r.width(), r.height()) * 0.18;
            p.setPen(QPen(withAlpha(kGridOutline, 0.2), std::max(1.0, w(2))));
            p.setBrush(withAlpha(Qt::white, 0.1));
            p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
            break;
        }
        case Kind::listRow:
        case Kind::markedRow: {
            if (m_kind == Kind::markedRow) p.fillRect(r, current() ? withAlpha(kListCurrent, 0.1) : withAlpha(Qt::white, 0.1));
            const double line = std::max(1.0, w(1));
            p.fillRect(QRectF(r.left(), r.bottom() - line + 1, r.width(), line), kRowLine);
            break;
        }
        case Kind::columnCell:
            // The current fill and the top mark are independent, so one cell can show both; the
            // mark is painted second to stay visible over the fill.
            if (current()) p.fillRect(r, withAlpha(kColumnCurrentFill, 0.6));
            if (property("topMark").toBool()) p.fillRect(QRectF(r.left(), r.top(), r.width(), std::max(1.0, w(2))), kColumnCurrent);
            break;
        }
        QFont f = font();
        f.setPixelSize(std::max(8, sp(m_font)));
        const QRect textBox = rect().adjusted(wi(8), 0, -wi(8), 0);
        p.setFont(f);
        p.setPen(labelColour());
        // One line: a label longer than its cell is cut rather than running into the next (in a column cell in
        // its middle, where names of one kind differ at their ends); the pointer resting on it shows it whole.
        const Qt::TextElideMode cut = m_kind == Kind::columnCell ? Qt::ElideMiddle : Qt::ElideRight;
        const QString shown = QFontMetrics(f).elidedText(m_text, cut, textBox.width());
        // The tooltip is emptied again once the text fits, so a wider cell does not keep an old
        // one.
        setToolTip(shown == m_text ? QString() : m_text);
        p.drawText(textBox, Qt::AlignCenter, shown);
    }
    void mouseReleaseEvent(QMouseEvent *e) override {
        // Releasing outside the item cancels the tap. The callback comes last because it leads to
        // closing the dialog that holds this item, so nothing here may use the item afterwards.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onTap) m_onTap();
    }

private:
    Kind m_kind;
    QString m_text;
    double m_font;
    std::function<void()> m_onTap;
};

// The parameter w hides the scaling function w() in here, so callers pass a radius already in
// pixels.
void paintPanel(QWidget *w, QPainter &p, double radius) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x3A, 0x3A, 0x3A), 1));
    p.setBrush(kPanel);
    p.drawRoundedRect(QRectF(w->rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

} // namespace

// ---------------------------------------------------------------- common part

OptionPicker::OptionPicker(OptionPickerParams params, QWidget *parent)
    : TaggedDialogView(params.tag.isEmpty() ? kOptionPickerTag : params.tag, parent), m_params(std::move(params)),
      m_current(m_params.currentText), m_currentIndex(m_params.currentIndex) {
    // The picker paints its own opaque panel; a page's cascading background rule must not tint the cells.
    setStyleSheet(QStringLiteral("background: transparent;"));
    // A valid index wins over the given text. An index out of range leaves the text as it was, but
    // currentIndex() then reports -1 and nothing is marked.
    if (m_currentIndex && *m_currentIndex >= 0 && *m_currentIndex < m_params.options.size())
        m_current = m_params.options[*m_currentIndex];
}

int OptionPicker::currentIndex() const {
    // When an index was given, the text is not consulted. With options A, B, A and index 2 this
    // returns 2, while a search by text would return 0.
    if (m_currentIndex) return *m_currentIndex >= 0 && *m_currentIndex < optionCount() ? *m_currentIndex : -1;
    return int(m_params.options.indexOf(m_current));
}

void OptionPicker::rebuild() {
    const int current = currentIndex();
    // The cast is unchecked, so m_items may hold nothing but PickerItem objects.
    for (int i = 0; i < m_items.size(); ++i) static_cast<PickerItem *>(m_items[i])->setCurrent(i == current);
    // The picker itself needs repainting too, since the grid's ring is drawn on it and not on a
    // cell.
    update();
}

void OptionPicker::clearItems() {
    // Deletes the items at once rather than later, so the list must be emptied before anything
    // walks it again.
    qDeleteAll(m_items);
    m_items.clear();
}

void OptionPicker::tap(int index) {
    if (index < 0 || index >= optionCount()) return;
    m_current = m_params.options[index];
    // Keep the index when the opener gave one, so a repeated text still marks the tapped row.
    if (m_currentIndex) m_currentIndex = index;
    ++m_taps;
    // The marks move before the close starts, so the picker shows the tapped option for as long as
    // it stays visible.
    rebuild();
    closeDialogWithResult(QPointer<TaggedDialogView>(this), index, QVariant(index));
}

// ---------------------------------------------------------------- grids

OptionGridPicker9::OptionGridPicker9(OptionPickerParams params, QWidget *parent) : OptionGridPicker9(std::move(params), 9, parent) {}

OptionGridPicker9::OptionGridPicker9(OptionPickerParams params, int perRow, QWidget *parent)
    : OptionPicker(std::move(params), parent), m_perRow(perRow) {
    setObjectName(perRow == 9 ? QStringLiteral("OptionGridPicker9") : QStringLiteral("OptionGridPicker7"));
    // The seven-column picker changes padding, centring, radius and font after this constructor
    // has run, so it calls build() itself; building here would lay it out with the wrong values.
    if (perRow == 9) build();
    // The string form of connect looks both names up at run time, so renaming either one breaks
    // the link without a compile error. A theme change refreshes marks and repaints but does not
    // lay out again.
    if (m_params.themeNotifier) connect(m_params.themeNotifier, SIGNAL(changed()), this, SLOT(rebuild()));
}

void OptionGridPicker9::build() {
    clearItems();
    // m_padSide is passed a second time as the bottom padding, so m_padTop alone can differ.
    m_geometry = gridGeometry(optionCount(), m_params.width, m_perRow, m_centred, m_padSide, m_padTop, m_padSide);
    setFixedSize(std::max(1, wi(m_geometry.size.width())), std::max(1, wi(m_geometry.size.height())));
    // The grids keep their own label sizes; only the plain list takes the opener's.
    const double font = m_font;
    for (int i = 0; i < optionCount(); ++i) {
        auto *cell = new PickerItem(PickerItem::Kind::gridCell, m_params.options[i], font, [this, i] { tap(i); }, this);
        cell->setObjectName(QStringLiteral("optionCell%1").arg(i));
        const QRectF r = m_geometry.cells[i];
        cell->setGeometry(QRect(QPoint(wi(r.left()), wi(r.top())), QSize(std::max(1, wi(r.width())), std::max(1, wi(r.height())))));
        m_items << cell;
    }
    rebuild();
}

QRectF OptionGridPicker9::outlineRect() const {
    const int i = currentIndex();
    if (i < 0 || i >= m_items.size()) return {};
    // Slightly larger than the cell, so the ring stands clear of the cell's own border.
    const double grow = w(5);
    // Starts from the cell's real pixel geometry, so the ring follows the rounding done in
    // build(). Child widgets paint over their parent, which is another reason the ring has to
    // reach outside the cell.
    return QRectF(m_items[i]->geometry()).adjusted(-grow, -grow, grow, grow);
}

void OptionGridPicker9::paintEvent(QPaintEvent *) {
    QPainter p(this);
    paintPanel(this, p, w(24));
    const QRectF ring = outlineRect();
    if (ring.isEmpty()) return;
    const double pen = std::max(1.0, w(2));
    p.setPen(QPen(kGridOutline, pen));
    p.setBrush(Qt::NoBrush);
    // Moving in by half the pen keeps the stroke inside the outline: with a growth of 5 px and a 2
    // px pen, it covers 3 to 5 px outside the cell.
    p.drawRoundedRect(ring.adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2), w(m_radius), w(m_radius));
}

OptionGridPicker7::OptionGridPicker7(OptionPickerParams params, QWidget *parent)
    : OptionGridPicker9(std::move(params), 7, parent) {
    // These fields have to be set before build(), which reads the layout values and font size.
    m_centred = true;
    m_padTop = 30;
    m_radius = 16;
    m_font = 48;
    build();
}

// ---------------------------------------------------------------- lists

OptionListPicker::OptionListPicker(OptionPickerParams params, QWidget *parent) : OptionListPicker(std::move(params), false, parent) {}

OptionListPicker::OptionListPicker(OptionPickerParams params, bool marked, QWidget *parent)
    : OptionPicker(std::move(params), parent), m_marked(marked) {
    setObjectName(marked ? QStringLiteral("OptionListPickerMarked") : QStringLiteral("OptionListPicker"));
    build();
}

// The marked list ignores the opener's font size; the plain one falls back to 30.
double OptionListPicker::labelFontSize() const { return m_marked ? 42 : m_params.fontSize.value_or(30); }

void OptionListPicker::build() {
    clearItems();
    // The rows live inside the scroll area, so clearItems() has to come first: the other way
    // round, m_items would hold pointers to rows already deleted with it.
    delete m_scroll;
    // The cast relies on build() being what installs this widget's layout; a second build reuses
    // it, because a widget takes only one.
    auto *outer = layout() ? static_cast<QVBoxLayout *>(layout()) : new QVBoxLayout(this);
    const int inset = std::max(1, wi(6));
    outer->setContentsMargins(0, inset, 0, inset);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("optionListScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
                                           "QScrollBar:vertical { width: %1px; background: transparent; margin: 0; }"
                                           "QScrollBar::handle:vertical { background: #6A6A6A; border-radius: %2px; min-height: %3px; }"
                                           "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
                                           "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
                                .arg(std::max(4, wi(8)))
                                .arg(std::max(2, wi(4)))
                                .arg(std::max(12, wi(60))));
    auto *body = new QWidget(m_scroll);
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    const int rowHeight = std::max(8, wi(m_params.rowHeight));
    const int width = std::max(20, wi(m_params.width));
    for (int i = 0; i < optionCount(); ++i) {
        auto *row = new PickerItem(m_marked ? PickerItem::Kind::markedRow : PickerItem::Kind::listRow, m_params.options[i],
                                   labelFontSize(), [this, i] { tap(i); }, body);
        row->setObjectName(QStringLiteral("optionRow%1").arg(i));
        row->setFixedHeight(rowHeight);
        col->addWidget(row);
        m_items << row;
    }
    // Takes up spare height so that a few rows stay at the top at their fixed height.
    col->addStretch(1);
    m_scroll->setWidget(body);
    outer->addWidget(m_scroll);
    // The scroll starts at the top, whichever row is current.
    m_scroll->verticalScrollBar()->setValue(0);
    const int full = rowHeight * int(optionCount()) + 2 * inset;
    int cap = full;
    // With a 1000 px host, 50 px rows and a 6 px inset, 30 rows need 1512 px and are capped at
    // 800, while 5 rows take their full 262. The cap leaves room for at least one row, and without
    // a host there is no cap.
    if (QWidget *host = DialogLayer::instance().host()) cap = std::max(rowHeight + 2 * inset, int(host->height() * 0.8));
    // The row-height floor also covers an empty list, whose full height would be just the two
    // insets.
    setFixedSize(width, std::max(rowHeight, std::min(full, cap)));
    rebuild();
}

void OptionListPicker::setMaximumListHeight(int pixels) {
    const int rowHeight = std::max(8, wi(m_params.rowHeight));
    // Can only shrink the list, never grow it, and stops at one row's height. A later build() sets
    // the height afresh.
    setFixedHeight(std::max(rowHeight, std::min(height(), pixels)));
}

void OptionListPicker::paintEvent(QPaintEvent *) {
    QPainter p(this);
    paintPanel(this, p, w(16));
}

OptionListPickerMarked::OptionListPickerMarked(OptionPickerParams params, QWidget *parent)
    : OptionListPicker(std::move(params), true, parent) {}

// ---------------------------------------------------------------- column grid

OptionColumnGrid::OptionColumnGrid(OptionColumnGridParams params, QWidget *parent)
    : OptionPicker(params.base, parent), m_grid(std::move(params)) {
    setObjectName(QStringLiteral("OptionColumnGrid"));
    // The grid works by index from the start: the opener's current index.
    if (!m_currentIndex) m_currentIndex = int(m_params.options.indexOf(m_params.currentText));
    // If the text matched no option, the index is now -1. That still counts as an index, so
    // nothing is marked at first and a tap stores the tapped position.
    build();
}

QString OptionColumnGrid::labelOf(int index) const {
    if (index < 0 || index >= optionCount()) return {};
    // The optional label function changes what is displayed; the selection and the result still
    // use the option's index.
    return m_grid.label ? m_grid.label(m_params.options[index], index) : m_params.options[index];
}

void OptionColumnGrid::build() {
    clearItems();
    m_geometry = columnGridGeometry(optionCount(), m_params.width, m_grid.availableHeight);
    const double pad = 20;
    setFixedSize(std::max(1, wi(m_geometry.gridWidth + 2 * pad)), std::max(1, wi(m_geometry.gridHeight + 2 * pad)));
    // Every cell at one size: the largest, down to three quarters of the grid's own, at which the longest
    // label fits its cell.
    double font = m_geometry.fontSize;
    {
        int longest = 0;
        QFont f = this->font();
        f.setPixelSize(std::max(8, sp(font)));
        for (int i = 0; i < optionCount(); ++i) longest = std::max(longest, QFontMetrics(f).horizontalAdvance(labelOf(i)));
        const int room = wi(m_params.width) - 2 * wi(8);
        // With room for 150 px, a longest label of 180 scales the font by 0.83. One of 300 would
        // need 0.5 but stops at 0.75, and the cell then cuts the text in its middle.
        if (longest > room && longest > 0) font *= std::max(0.75, double(room) / double(longest));
    }
    for (int i = 0; i < optionCount(); ++i) {
        auto *cell = new PickerItem(PickerItem::Kind::columnCell, labelOf(i), font, [this, i] { tap(i); }, this);
        cell->setObjectName(QStringLiteral("optionCell%1").arg(i));
        const QPoint place = m_geometry.placeOf(i);
        const double x = pad + place.x() * m_params.width, y = pad + place.y() * m_geometry.rowHeight;
        // Both corners are converted from design units, so a cell ends where its neighbour begins
        // and rounding does not build up across the grid. QRect's second corner is inclusive,
        // hence the -1.
        cell->setGeometry(QRect(QPoint(wi(x), wi(y)),
                                QPoint(wi(x + m_params.width) - 1, wi(y + m_geometry.rowHeight) - 1)));
        cell->setTopMark(m_grid.markedIndex && *m_grid.markedIndex == i);
        m_items << cell;
    }
    rebuild();
}

void OptionColumnGrid::paintEvent(QPaintEvent *) {
    QPainter p(this);
    paintPanel(this, p, w(16));
}

// ---------------------------------------------------------------- opening

DialogFuturePtr showOptionPicker(QWidget *anchor, OptionPicker *picker, PickerPlacement placement, double attachShift) {
    // Opens the picker centred when asked to or when there is no anchor, otherwise attached above
    // or below the anchor. A null picker gives an empty result pointer, so callers check before
    // using it.
    if (!picker) return {};
    const OptionPickerParams &params = picker->params();
    // The mask's colour follows modal, while closing on a tap outside follows dismissible; the two
    // are independent.
    const QColor mask = params.modal ? theme::kMaskDim : QColor(Qt::transparent);
    if (!anchor || placement == PickerPlacement::centred) {
        DialogOptions o;
        o.tag = picker->tag();
        o.maskColour = mask;
        o.closeOnMaskTap = params.dismissible;
        return DialogLayer::instance().showCustom(picker, o);
    }
    AttachOptions o;
    o.tag = picker->tag();
    o.maskColour = mask;
    o.closeOnMaskTap = params.dismissible;
    const bool above = placement == PickerPlacement::above;
    o.alignment = above ? Alignment{0, -1} : Alignment{0, 1};
    const double shift = w(attachShift);
    // The marked list stands one row lower than a plain list would, so its anchor stays in sight.
    const double rowDrop = qobject_cast<OptionListPickerMarked *>(picker) ? w(params.rowHeight) : 0;
    // A list taller than the room under (or over) its anchor scrolls inside that room instead of being
    // pushed over the anchor, as long as a few rows still fit there.
    if (auto *list = qobject_cast<OptionListPicker *>(picker); list && DialogLayer::instance().host()) {
        QWidget *host = DialogLayer::instance().host();
        // Both positions go through global coordinates, because the anchor may sit at any depth or
        // outside the host's own widget tree.
        const int anchorTop = anchor->mapToGlobal(QPoint(0, 0)).y() - host->mapToGlobal(QPoint(0, 0)).y();
        // This must match attachPoint below, or the room is measured from a different place than
        // the list hangs from. For a marked list with 80 px rows on a 60 px anchor at 700,
        // max(760, 780) makes it hang from 780.
        const int hangFrom = above ? anchorTop + qRound(shift)
                                   : qRound(std::max(double(anchorTop + anchor->height()), anchorTop + rowDrop) + shift);
        const int room = (above ? hangFrom : host->height() - hangFrom) - wi(12);
        // With less than four rows of room the list keeps its height, since a list that short
        // would be hard to use.
        if (room >= 4 * wi(params.rowHeight)) list->setMaximumListHeight(room);
    }
    // Captures plain values rather than references, so the function stays valid after this call
    // has returned.
    o.attachPoint = [above, shift, rowDrop](const QRectF &r) {
        if (above) return QPointF(r.center().x(), r.top() + shift);
        return QPointF(r.center().x(), std::max(r.bottom(), r.top() + rowDrop) + shift);
    };
    return DialogLayer::instance().showAttached(anchor, picker, o);
}

// Looks through attached dialogs before custom ones, and from the last entry back within each
// kind. An empty tag accepts any picker.
OptionPicker *openOptionPicker(const QString &tag) {
    auto &layer = DialogLayer::instance();
    for (DialogKind kind : {DialogKind::Attach, DialogKind::Custom}) {
        const auto open = layer.openContents(kind);
        for (int i = int(open.size()) - 1; i >= 0; --i) {
            auto *picker = qobject_cast<OptionPicker *>(open[i]);
            // The picker may be wrapped in another widget, so its descendants are searched when
            // the content itself is not one.
            if (!picker) picker = open[i] ? open[i]->findChild<OptionPicker *>() : nullptr;
            if (picker && (tag.isEmpty() || picker->tag() == tag)) return picker;
        }
    }
    return nullptr;
}

} // namespace zyvo::controls
