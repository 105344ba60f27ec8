/*
 * Lays tiles out in wrapping runs, lets one be dragged to another place, and frames a list and an
 * import button as a dark page. The event filter installed on the tiles turns mouse events into
 * beginDrag(), moves and endDrag(), while relayout() records the slots that tileAt() and
 * dropPlace() search. A drop does not reorder the tile list: it reports the move through
 * callbacks, and a new order arrives through setConfig().
 */
#include "app/controls/drag_reorder_wrap.h"

#include "app/controls/rounded_text_button.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/titled_page.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace zyvo::controls {

DragReorderWrap::DragReorderWrap(DragReorderWrapConfig config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)), m_generation(1) {
    adopt();
}

void DragReorderWrap::setConfig(DragReorderWrapConfig config) {
    // Indices of the running drag refer to the present tile list, so the new configuration waits
    // for endDrag(). A second one arriving meanwhile replaces the first.
    if (m_dragFrom >= 0) {
        m_pending = std::move(config);
        return;
    }
    if (!(config.layout == m_config.layout)) ++m_generation;
    for (QWidget *t : m_config.tiles)
        if (!config.tiles.contains(t)) {
            // Hidden at once because deleteLater() acts only when control returns to the event
            // loop. Deleting directly would be wrong here: endDrag() can reach this line from
            // inside the tile's own mouse event.
            t->hide();
            t->deleteLater();
        }
    m_config = std::move(config);
    // A remembered press is an index into the old list and may now mean another tile.
    m_pressIndex = -1;
    adopt();
}

void DragReorderWrap::adopt() {
    for (QWidget *t : m_config.tiles) {
        t->setParent(this);
        // Tiles kept from the previous configuration pass through here again; Qt then moves the
        // existing filter and does not add a second one. The show() is needed because changing a
        // widget's parent hides it.
        t->installEventFilter(this);
        t->show();
    }
    relayout();
}

void DragReorderWrap::resizeEvent(QResizeEvent *) {
    // During a drag this would pull the tile from under the pointer; endDrag() lays everything out
    // afterwards.
    if (m_dragFrom < 0) relayout();
}

void DragReorderWrap::relayout() {
    const bool across = m_config.direction == Qt::Horizontal;
    const double length = across ? width() : height();
    const double gap = m_config.spacing, pad = m_config.padding;
    double along = pad, cross = 0, runExtent = 0;
    m_slots.clear();
    for (QWidget *t : m_config.tiles) {
        // The 10 by 10 floor gives a tile without a valid size hint a slot that can still be seen
        // and hit.
        const QSizeF s = m_config.tileSize.isValid() ? m_config.tileSize : QSizeF(t->sizeHint().expandedTo(QSize(10, 10)));
        const double sAlong = across ? s.width() : s.height(), sCross = across ? s.height() : s.width();
        // The first test keeps a tile longer than the whole run from leaving an empty run before
        // it. With length 100, no padding, spacing 8 and tiles 40 long, the tiles start at 0 and
        // 48; the third would end at 136, so it opens a new run.
        if (along > pad && along + sAlong > length - pad) {
            along = pad;
            cross += runExtent + gap;
            runExtent = 0;
        }
        const QRect slot = across ? QRect(int(along), int(cross), int(s.width()), int(s.height()))
                                  : QRect(int(cross), int(along), int(s.width()), int(s.height()));
        t->setGeometry(slot);
        m_slots << slot;
        along += sAlong + gap;
        runExtent = std::max(runExtent, sCross);
    }
}

int DragReorderWrap::tileAt(QPoint p) const {
    for (int i = 0; i < m_slots.size(); ++i)
        if (m_slots[i].contains(p)) return i;
    return -1;
}

int DragReorderWrap::dropPlace(QPoint p, int from) const {
    const bool across = m_config.direction == Qt::Horizontal;
    const auto lead = [&](int i) { return across ? m_slots[i].left() : m_slots[i].top(); };
    // QRect::right() and bottom() name the last pixel inside, so one is added to get the edge
    // where the gap begins.
    const auto tail = [&](int i) { return across ? m_slots[i].right() + 1 : m_slots[i].bottom() + 1; };
    const auto run = [&](int i) { return across ? m_slots[i].top() : m_slots[i].left(); };
    const int along = across ? p.x() : p.y(), cross = across ? p.y() : p.x();
    // The run: the last one starting at or before the pointer's cross position (the first when none does).
    int first = 0;
    for (int i = 1; i < m_slots.size(); ++i)
        if (run(i) != run(i - 1) && run(i) <= cross) first = i;
    int j = first;
    for (; j < m_slots.size() && run(j) == run(first); ++j) {
        if (along >= tail(j)) continue;
        if (along >= lead(j) || j == first) return j;
        // In the gap after the tile at j - 1.
        if (from < 0) return along - tail(j - 1) < lead(j) - along ? j - 1 : j;
        // The answer is the place after the tile has been taken out of the list. With tiles 40
        // long and 8 apart, a drop at 92 lies between places 1 and 2: coming from place 3 it gives
        // 2, coming from place 0 it gives 1.
        return j - 1 < from ? j : j - 1;
    }
    // Past the end of the run this is the run's last place; without slots it is -1, which
    // endDrag() treats as no move.
    return j - 1;
}

bool DragReorderWrap::beginDrag(int index) {
    if (m_dragFrom >= 0 || index < 0 || index >= m_config.tiles.size()) return false;
    // Set before onDragStart runs, so a configuration given from that callback is held back and
    // the dragged tile stays alive.
    m_dragFrom = index;
    m_config.tiles[index]->raise();
    if (m_config.onDragStart) m_config.onDragStart(index);
    return true;
}

void DragReorderWrap::endDrag(QPoint dropAt) {
    if (m_dragFrom < 0) return;
    const int from = m_dragFrom;
    // Must be worked out before a waiting configuration replaces the slots the user was aiming at.
    const int to = dropPlace(dropAt, from);
    m_dragFrom = -1;
    m_pressIndex = -1;
    // Callbacks may hand over a new configuration: keep this one's alive until they are done.
    const auto config = m_config;
    // m_dragFrom is already -1, so setConfig() applies the configuration and does not park it
    // again. Both branches lay the tiles out, which also ends the dragged tile's free position.
    if (m_pending) setConfig(*std::exchange(m_pending, std::nullopt));
    else relayout();
    if (config.onDragEnd) config.onDragEnd(from, to < 0 ? from : to);
    if (to >= 0 && to != from && config.onReorder) config.onReorder(from, to);
}

bool DragReorderWrap::eventFilter(QObject *watched, QEvent *event) {
    auto *tile = qobject_cast<QWidget *>(watched);
    const int idx = int(m_config.tiles.indexOf(tile));
    if (idx < 0) return QWidget::eventFilter(watched, event);
    // Positions are taken in the wrap's coordinates, since the tile's own coordinates shift as it
    // moves with the pointer.
    const auto at = [this](QEvent *e) { return mapFromGlobal(static_cast<QMouseEvent *>(e)->globalPosition().toPoint()); };
    const bool across = m_config.direction == Qt::Horizontal;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (m_dragFrom >= 0) return true; // one drag at a time
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_pressIndex = idx;
            m_pressAt = at(event);
            // Where in the tile it was gripped, so that it does not jump its corner to the pointer
            // when the drag starts.
            m_grab = m_pressAt - tile->pos();
        }
        break;
    case QEvent::MouseMove: {
        if (!(static_cast<QMouseEvent *>(event)->buttons() & Qt::LeftButton) || m_pressIndex != idx) break;
        const QPoint p = at(event), moved = p - m_pressAt;
        const int extent = across ? tile->width() : tile->height();
        const int distance = m_config.dragAlongRuns ? std::abs(across ? moved.x() : moved.y()) : moved.manhattanLength();
        // Small movements still count as a tap. A tile 40 long needs more than 6 pixels, one 160
        // long more than 20; with dragAlongRuns, movement across the runs does not count.
        if (m_dragFrom < 0 && distance > std::max(6, extent / 8)) beginDrag(idx);
        if (m_dragFrom != idx) break;
        QPoint to = p - m_grab;
        // The inner max keeps the upper bound from going negative when the tile is larger than the
        // wrap, as std::clamp requires ordered bounds.
        to.setX(std::clamp(to.x(), 0, std::max(0, width() - tile->width())));
        to.setY(std::clamp(to.y(), 0, std::max(0, height() - tile->height())));
        if (m_config.dragAlongRuns) (across ? to.ry() : to.rx()) = across ? tile->y() : tile->x();
        tile->move(to);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton) break;
        m_pressIndex = -1;
        // Without a drag the release goes on to the tile, which can then handle it as a click.
        if (m_dragFrom < 0) break;
        endDrag(at(event));
        return true; // a drag is not a tap
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

double PresetImportPageFrame::bottomSpace(double safe) {
    // A safe area of 34 gives 54, so 170 in total; none gives 80, so 196.
    const double inset = safe >= 20 ? safe + 20 : 80;
    return 116 + inset;
}

PresetImportPageFrame::PresetImportPageFrame(QWidget *list, std::function<void()> onImport, QString title, QString buttonLabel,
                                             int bottomSafeArea, QWidget *parent)
    : QWidget(parent), m_title(title.isEmpty() ? QStringLiteral("Import preset") : title) {
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *body = new QWidget;
    auto *bl = new QVBoxLayout(body);
    bl->setContentsMargins(0, 0, 0, 0);
    // The stretch hands spare height to the list, which keeps the button area at the bottom.
    if (list) bl->addWidget(list, 1);
    auto *area = new QWidget;
    auto *al = new QVBoxLayout(area);
    // bottomSpace() returns design units, so its result is scaled here once.
    al->setContentsMargins(wi(96), wi(116), wi(96), qRound(w(bottomSpace(bottomSafeArea))));
    auto *btn = new RoundedTextButton(buttonLabel.isEmpty() ? QStringLiteral("IMPORT") : buttonLabel);
    RoundedButtonStyle st;
    st.fill = QColor(111, 245, 240);
    btn->setStyleRecord(st);
    btn->setCornerRadius(w(80));
    btn->setLabelStyle(TextStyle{Qt::black, double(sp(54)), 700});
    btn->setFixedButtonHeight(wi(300));
    btn->setFixedHeight(wi(300));
    btn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(btn, &QAbstractButton::clicked, this, [onImport] {
        // Calling an empty std::function would throw, so a page without a handler ignores the
        // click.
        if (onImport) onImport();
    });
    m_button = btn;
    al->addWidget(btn);
    bl->addWidget(area);
    TitledPageConfig cfg;
    cfg.title = m_title;
    cfg.showBack = true;
    cfg.body = body;
    cfg.backgroundColor = QColor(21, 21, 21);
    col->addWidget(new TitledPage(cfg));
}

void PresetImportPageFrame::paintEvent(QPaintEvent *) {
    // The same shade as the page's backgroundColor in the constructor; change both together.
    QPainter(this).fillRect(rect(), QColor(21, 21, 21));
}

} // namespace zyvo::controls
