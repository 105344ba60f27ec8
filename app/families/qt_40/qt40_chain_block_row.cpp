/*
 * Shows the effect chain as draggable tiles over painted wiring and turns mouse input into calls
 * on the reorder engine. The engine owns the order and the grid layout; the widget keeps one
 * holder per item and, in placeTiles, moves the holders to match. An event filter on the holders
 * feeds press, move and release to the engine, and near the viewport's edges a chain of timers
 * scrolls the row while the drag goes on. The fixed form fits its width, the compact form is a
 * reduced overview, and only the regular form has a scroll area.
 */
#include "app/families/qt_40/qt40_chain_block_row.h"

#include "app/controls/screen_scaler.h"
#include "app/controls/signal_path_painter.h"
#include "engine/log_levels.h"
#include "engine/logger.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace zyvo::families::qt40 {

using controls::SignalPathPainter;
using controls::w;
using controls::wi;

// The grid's content: the wiring painted behind the tiles.
class ChainRowCanvas : public QWidget {
public:
    explicit ChainRowCanvas(ChainBlockRow *row) : QWidget(nullptr), m_row(row) {}
    void paintEvent(QPaintEvent *) override {
        if (!m_row->hasWiring()) return;
        QPainter p(this);
        const auto [split, mix] = m_row->wiringIndices();
        SignalPathPainter w;
        w.m = m_row->leadOffsetPx();
        w.g = m_row->rowGapPx();
        w.s = m_row->columnGapPx();
        w.t = m_row->rowMarginPx();
        w.h = m_row->tileSize();
        w.b = m_row->tileSize();
        w.strokeWidth = m_row->m_config.fixed ? std::nullopt : m_row->m_config.strokeWidth;
        w.mode = m_row->m_engine.layoutMode();
        w.i1 = std::max(0, split);
        w.i2 = mix < 0 ? 7 : mix;
        w.r = m_row->m_config.compact ? 1.0 : 8.0;
        w.compact = m_row->m_config.compact;
        w.paint(p, size());
    }

private:
    ChainBlockRow *m_row;
};

namespace {
// The frame a tile's content sits in. The content lets mouse events through to the holder, so the
// row's event filter sees a press wherever it lands on the tile; a placeholder's holder lets them
// through as well and hides its content, leaving an empty place in the grid.
class TileHolder : public QWidget {
public:
    TileHolder(QWidget *content, bool placeholder, double scale, QWidget *parent) : QWidget(parent), m_content(content) {
        if (content) {
            content->setParent(this);
            content->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        m_scale = scale;
        if (placeholder) {
            setAttribute(Qt::WA_TransparentForMouseEvents);
            if (content) content->hide();
        }
    }
    void resizeEvent(QResizeEvent *) override {
        if (!m_content) return;
        // Scales the content about the centre: at 0.6 a 100 px holder gives a 60 px content, 20 px
        // in from each side.
        const QSize s(qRound(width() * m_scale), qRound(height() * m_scale));
        m_content->setGeometry((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height());
    }

private:
    QWidget *m_content;
    double m_scale;
};
} // namespace

// The form chosen here lasts for the row's life: the engine's form and the scroll area are set up
// only in this constructor, so a later config must keep the same fixed and compact flags.
ChainBlockRow::ChainBlockRow(ChainBlockRowConfig config, QWidget *parent) : QWidget(parent), m_config(std::move(config)) {
    m_engine = ChainReorderEngine(m_config.fixed ? ChainReorderEngine::Form::fixed : ChainReorderEngine::Form::scrolling);
    m_engine.configure(m_config.items, m_config.layoutMode, m_config.splitName, m_config.mixName);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    m_canvas = new ChainRowCanvas(this);
    if (!m_config.fixed && !m_config.compact) {
        m_scroll = new QScrollArea(this);
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->setWidgetResizable(false);
        m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
        m_scroll->viewport()->setAutoFillBackground(false);
        m_scroll->setWidget(m_canvas);
        m_canvas->setAutoFillBackground(false); // setWidget turns it on; the page shows through
        l->addWidget(m_scroll);
        connect(m_scroll->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { reportScrollMetrics(); });
    } else {
        m_canvas->setParent(this);
        l->addWidget(m_canvas);
    }
    rebuildTiles();
}

ChainBlockRow::~ChainBlockRow() {
    stopAutoScroll();
}

// Tiles are rebuilt only when the engine reports different items, names or layout mode. Other
// fields are just stored; changed gaps and margins show at the next placement.
void ChainBlockRow::setConfig(ChainBlockRowConfig config) {
    m_config = std::move(config);
    if (m_engine.configure(m_config.items, m_config.layoutMode, m_config.splitName, m_config.mixName)) rebuildTiles();
}

double ChainBlockRow::tileSize() const {
    if (m_config.fixed) return w(100);
    return w(138) / (m_config.compact ? 4 : 1);
}

double ChainBlockRow::columnGapPx() const {
    if (m_config.fixed) return w(m_config.columnGap.value_or(100));
    return w(100) / (m_config.compact ? 4 : 1);
}

double ChainBlockRow::rowMarginPx() const {
    if (m_config.compact) return w(10);
    return w(m_config.rowMargin.value_or(0));
}

double ChainBlockRow::rowGapPx() const {
    // The gap is what the height leaves after both rows and margins: with 100 px tiles, no margin
    // and a height of 260 it is 60, and a height under 200 gives 0.
    if (m_config.fixed || m_config.compact) return std::max(0.0, height() - 2 * tileSize() - 2 * rowMarginPx());
    return w(m_config.rowGap.value_or(74));
}

double ChainBlockRow::leadOffsetPx() const {
    if (m_config.fixed) {
        if (m_config.leadOffset) return w(*m_config.leadOffset);
        // Centres eight tiles and the seven gaps between them: with tiles and gaps of 100 px they
        // take 1500, so a width of 2000 leaves 250 on the left.
        return (width() - (8 * tileSize() + 7 * columnGapPx())) / 2;
    }
    return w(m_config.leadOffset.value_or(200)) / (m_config.compact ? 4 : 1);
}

double ChainBlockRow::contentWidth() const {
    return columnGapPx() * 9 + 8 * tileSize() + leadOffsetPx();
}

int ChainBlockRow::preferredHeight() const {
    if (m_config.fixed || m_config.compact) return height();
    return qRound(2 * tileSize() + rowGapPx() + 2.0 + 2 * rowMarginPx());
}

QSize ChainBlockRow::sizeHint() const {
    return {qRound(std::min(contentWidth(), w(2000))), m_config.fixed || m_config.compact ? wi(400) : preferredHeight()};
}

// The fixed form paints wiring only when the names agree with the mode: both for 1, the split
// alone for 2, neither for 3.
bool ChainBlockRow::hasWiring() const {
    if (!m_config.fixed) return true;
    const int mode = m_engine.layoutMode();
    const bool s = !m_config.splitName.isEmpty(), m = !m_config.mixName.isEmpty();
    return (mode == 1 && s && m) || (mode == 2 && s && !m) || (mode == 3 && !s && !m);
}

std::pair<int, int> ChainBlockRow::wiringIndices() const {
    return m_engine.splitMixIndices(!m_config.fixed);
}

QRectF ChainBlockRow::tileRect(int index) const {
    const auto &l = m_engine.items()[index].layout;
    return QRectF(leadOffsetPx() + l.left.value_or(0), rowMarginPx() + l.top.value_or(0), l.width.value_or(tileSize()),
                  l.height.value_or(tileSize()));
}

QWidget *ChainBlockRow::tileWidget(int index) const {
    return index >= 0 && index < m_tiles.size() ? m_tiles[index].data() : nullptr;
}

int ChainBlockRow::scrollOffset() const {
    return m_scroll ? m_scroll->horizontalScrollBar()->value() : 0;
}

void ChainBlockRow::rebuildTiles() {
    // Old holders go through deleteLater because a rebuild can start inside a holder's own mouse
    // event, when an order callback calls setConfig.
    for (auto &t : m_tiles)
        if (t) t->deleteLater();
    m_tiles.clear();
    const auto &items = m_engine.items();
    for (int i = 0; i < items.size(); ++i) {
        QWidget *content = m_config.tileBuilder ? m_config.tileBuilder(items[i].displayIndex(), items[i], items) : nullptr;
        if (!content) {
            auto *label = new QLabel(items[i].name());
            label->setAlignment(Qt::AlignCenter);
            label->setStyleSheet(QStringLiteral("color: white; background: #333; border-radius: 6px;"));
            content = label;
        }
        auto *holder = new TileHolder(content, items[i].placeholder(), m_config.compact ? 0.6 : 1.0, m_canvas);
        holder->setProperty("chainItemKey", items[i].block.key.value_or(items[i].name()));
        if (m_config.reorderEnabled && !items[i].placeholder()) {
            holder->installEventFilter(this);
            holder->setCursor(Qt::OpenHandCursor);
        }
        holder->show();
        m_tiles << holder;
    }
    placeTiles();
}

// Brings the widgets in line with the engine after a rebuild, a resize or a drag step. The
// engine's rectangles are refreshed first, since a reorder renumbers the slots without updating
// every left and top.
void ChainBlockRow::placeTiles() {
    const double tile = tileSize();
    m_engine.layoutTiles(tile, columnGapPx(), rowGapPx());
    const int h = m_config.fixed || m_config.compact ? height() : preferredHeight();
    m_canvas->resize(m_config.fixed ? width() : qRound(contentWidth()), std::max(h, 1));
    if (!m_config.fixed && !m_config.compact) setMinimumHeight(preferredHeight());
    const auto &items = m_engine.items();
    // Tiles follow the engine's order; the widgets are matched by key so a move keeps the widget.
    QList<QPointer<QWidget>> ordered;
    for (int i = 0; i < items.size(); ++i) {
        const QString key = items[i].block.key.value_or(items[i].name());
        QPointer<QWidget> found;
        // Skipping holders already taken lets items that share a key each get their own.
        for (auto &t : m_tiles)
            if (t && !ordered.contains(t) && t->property("chainItemKey").toString() == key) {
                found = t;
                break;
            }
        ordered << found;
    }
    // The new order is used only when each item has found a holder; otherwise the old list stays,
    // so no tile drops out of m_tiles.
    if (ordered.size() == m_tiles.size() && !ordered.contains(nullptr)) m_tiles = ordered;
    for (int i = 0; i < items.size() && i < m_tiles.size(); ++i) {
        if (!m_tiles[i]) continue;
        const auto &l = items[i].layout;
        QRectF r = tileRect(i);
        // The dragged tile follows the pointer instead of its cell. Its position leaves out the
        // scrolling done since the drag began, so the delta is added in the scrolling forms; raise
        // keeps it above its neighbours.
        if (l.dragging && l.position) {
            r.moveTo(leadOffsetPx() + l.position->x() + (m_config.fixed ? 0 : m_scrollDelta.value_or(0)), rowMarginPx() + l.position->y());
            m_tiles[i]->raise();
        }
        m_tiles[i]->setGeometry(r.toRect());
    }
    m_canvas->update();
    reportScrollMetrics();
}

void ChainBlockRow::resizeEvent(QResizeEvent *) {
    placeTiles();
}

void ChainBlockRow::showEvent(QShowEvent *) {
    if (!m_scroll) return;
    if (m_config.initialScroll) m_scroll->horizontalScrollBar()->setValue(*m_config.initialScroll);
    if (!m_config.returnToStart) return;
    QPointer<ChainBlockRow> self(this);
    // After the frame, when the layout has settled.
    engine::timers().singleShot(16, this, [self] {
        if (!self || !self->m_scroll) return;
        QScrollBar *bar = self->m_scroll->horizontalScrollBar();
        if (bar->maximum() > 0 && bar->value() >= bar->maximum()) bar->setValue(0);
    });
}

// Both values are fractions of the content width: a 1000 px viewport over 2000 px of content,
// scrolled by 500, reports 0.5 and 0.25.
void ChainBlockRow::reportScrollMetrics() {
    if (m_config.fixed || m_config.compact || !m_scroll) return;
    const double vw = m_scroll->viewport()->width(), cw = contentWidth();
    if (m_config.onScrollMetrics && cw > 0) m_config.onScrollMetrics(vw / cw, scrollOffset() / cw);
}

// Ends both stages: the hold timer is cancelled, and the new generation makes a step already
// queued return, since step timers are not kept in m_autoTimer.
void ChainBlockRow::stopAutoScroll() {
    m_autoTimer.cancel();
    m_autoTimer = {};
    m_autoScroll = false;
    ++m_autoGen;
}

void ChainBlockRow::startAutoScrollTimer(bool forward) {
    // Moves keep arriving near the edge, so a hold that is already running is left alone;
    // restarting it each time would put off the scrolling as long as the pointer moves.
    if (m_autoTimer.isActive()) return;
    QPointer<ChainBlockRow> self(this);
    m_autoTimer = engine::timers().singleShot(kAutoScrollHoldMs, this, [self, forward] {
        if (!self) return;
        self->m_autoTimer = {};
        self->m_autoScroll = true;
        self->autoScrollStep(forward, 0, ++self->m_autoGen);
    });
}

void ChainBlockRow::autoScrollStep(bool forward, int n, quint64 gen) {
    if (!m_autoScroll || gen != m_autoGen || !m_scroll) return;
    ++n;
    // Steps stay at 30 px until n * n / 1000 exceeds that: n = 200 gives 40. The target is
    // clamped, so at the end of the range the steps go on without moving the bar.
    const double step = std::max(kAutoScrollStep, 0.001 * n * n);
    QScrollBar *bar = m_scroll->horizontalScrollBar();
    const int target = forward ? std::min(bar->value() + int(step), bar->maximum()) : std::max(bar->value() - int(step), bar->minimum());
    m_scrollDelta = target - m_scrollAtStart;
    bar->setValue(target);
    // Keep the dragged tile under the pointer and let the hit test follow the content.
    if (const auto d = m_engine.draggingIndex()) {
        const QPoint q = m_lastPointer - m_tileWindowPosAtPress;
        m_engine.dragUpdate(*d, q, m_scrollDelta, tileSize(), columnGapPx());
        placeTiles();
    }
    QPointer<ChainBlockRow> self(this);
    engine::timers().singleShot(kAutoScrollStepMs, this, [self, forward, n, gen] {
        if (self) self->autoScrollStep(forward, n, gen);
    });
}

void ChainBlockRow::checkAutoScroll(int) {
    if (m_config.fixed || m_config.compact || !m_scroll) return;
    // X is the tile's left edge in the viewport at the press and A the horizontal pointer travel
    // since. With W = 1000, a 100 px tile and X = 500, forward scrolling is armed from A = 290 and
    // backward from A = -390. Backward needs A below zero, so merely pressing a tile at the left
    // edge does not start it.
    const double A = m_accumulatedX;
    const double X = m_tileWindowPosAtPress.x() - m_scroll->viewport()->mapToGlobal(QPoint(0, 0)).x();
    const double W = m_scroll->viewport()->width();
    const double tile = tileSize();
    if (X + A + 2 * tile + 10 >= W) startAutoScrollTimer(true);
    else if (A >= 0) stopAutoScroll();
    else if (X - std::abs(A) <= tile + 10) startAutoScrollTimer(false);
    else stopAutoScroll();
}

bool ChainBlockRow::eventFilter(QObject *watched, QEvent *event) {
    auto *tile = qobject_cast<QWidget *>(watched);
    // Looked up for each event, because placeTiles reorders m_tiles during a drag.
    const int idx = int(m_tiles.indexOf(tile));
    if (idx < 0) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::LeftButton) break;
        stopAutoScroll();
        m_scrollAtStart = scrollOffset();
        m_scrollDelta.reset();
        m_accumulatedX = 0;
        m_pressIndex = idx;
        // The tile's screen position at the press stays the reference for the whole drag; moves
        // are measured from it because the tile itself is moving.
        m_tileWindowPosAtPress = tile->mapToGlobal(QPoint(0, 0));
        m_lastPointer = e->globalPosition().toPoint();
        m_engine.pointerDown(idx, e->position(), QPointF(-m_tileWindowPosAtPress));
        return true;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (m_pressIndex < 0 || !(e->buttons() & Qt::LeftButton)) break;
        const QPoint p = e->globalPosition().toPoint();
        // The first move with the left button held turns the press into a drag, with no minimum
        // distance. A press without a move changes no order and ends quietly on release.
        if (!m_dragging) {
            m_dragging = true;
            stopAutoScroll();
            m_scrollAtStart = scrollOffset();
            m_engine.dragStart(m_pressIndex);
            tile->setCursor(Qt::ClosedHandCursor);
        }
        m_accumulatedX += p.x() - m_lastPointer.x();
        m_lastPointer = p;
        checkAutoScroll(m_pressIndex);
        const auto d = m_engine.draggingIndex();
        if (!d) break;
        const QPoint q = p - m_tileWindowPosAtPress;
        bool moved = false;
        try {
            moved = m_engine.dragUpdate(*d, q, m_scrollDelta, tileSize(), columnGapPx());
        } catch (...) {
            if (m_config.fixed) engine::zdebug(QStringLiteral("isDragUpdate E false"));
        }
        // Runs whether or not the order changed, since the dragged tile has to follow the pointer.
        placeTiles();
        (void)moved;
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::LeftButton || m_pressIndex < 0) break;
        const bool wasDragging = m_dragging;
        m_dragging = false;
        m_pressIndex = -1;
        tile->setCursor(Qt::OpenHandCursor);
        if (!wasDragging) return true;
        stopAutoScroll();
        m_scrollAtStart = 0;
        const auto d = m_engine.draggingIndex();
        if (!d) return true;
        // Read before dragEnd, which clears the target and the start index.
        const int slot = m_engine.items()[*d].layout.slot;
        const auto target = m_engine.items()[*d].layout.target;
        const auto start = m_engine.startIndex();
        if (m_config.fixed)
            engine::zdebug(QStringLiteral("start position %1 %2 %3")
                             .arg(start ? QString::number(*start) : QStringLiteral("null"))
                             .arg(slot)
                             .arg(target ? QString::number(*target) : QStringLiteral("null")));
        const ReorderReport r = m_engine.dragEnd(*d);
        m_scrollDelta.reset();
        if (r.changed) {
            // The whole order is reported first, then the single move. The row must survive both
            // callbacks, as placeTiles still runs after them.
            if (m_config.onOrderChanged) m_config.onOrderChanged(m_engine.items());
            if (r.start && r.target && m_config.onReorder) m_config.onReorder(m_engine.items(), *r.start, *r.target);
        }
        placeTiles();
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zyvo::families::qt40
