/*
 * Draws the effect chain as a grid of tiles and turns mouse input into selecting, switching and
 * reordering blocks. The mouse handlers find a tile through positionAt and pass it to the tap,
 * press and drop methods, which call the free functions at the top; those change the shared page
 * state and talk to the controller. Change signals lead back to refresh, which copies both chain
 * rows into m_items, the list that painting and hit testing read. Both also take their geometry
 * from tileRect, so what is drawn and what reacts stay in step.
 */
#include "app/families/vantor_stomp/home/chain_grid.h"

#include "app/control/family_controller.h"
#include "app/control/ui_port.h"
#include "app/controls/assets.h"
#include "app/families/vantor_stomp/theme/stomp_theme.h"
#include "app/controls/screen_scaler.h"
#include "app/frame/service_registry.h"
#include "engine/timers.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace zyvo::families::vantor_stomp {

using catalog::EffectBlockInfo;
using catalog::EffectBlockType;

namespace {
constexpr double kColumnGap = 98;
constexpr double kRowGap = 74;
// Both the number of tiles taken from the first row and the grid position where the second row
// starts.
constexpr int kFirstRow = 7;
// Eight steps over 160 ms put one opacity change every 20 ms.
constexpr int kFadeMs = 160;
constexpr int kFadeSteps = 8;
const QString kMarker = QStringLiteral("assets/image/effect/vernier.png");
const QString kParallelPicture = QStringLiteral("assets/image/effect/parallel.png");
} // namespace

int chainSelectionCode(const catalog::StompCatalogueState &state, const EffectBlockInfo &item) {
    std::optional<int> code;
    // The match is by type and the first row is searched first, so the item passed in needs no
    // more than its type to be found.
    for (int i = 0; i < state.mainChain.size() && !code; ++i)
        if (state.mainChain[i].type == item.type) code = i;
    for (int i = 0; i < state.extraChain.size() && !code; ++i)
        if (state.extraChain[i].type == item.type) code = i + kFirstRow;
    if (!code) return 9;
    // The third block of the second row would get 7 + 2 = 9, which already means "in neither row",
    // so it moves up to 10.
    return *code == 9 ? 10 : *code;
}

void applyTwoListChoice(StompPageRefs page, const EffectBlockInfo &item) {
    if (!page.state) return;
    auto &state = *page.state;
    // The entry and the slot are both stored before the notification at the end, so listeners
    // never see a new block with the old slot. Without a controller the selection still changes on
    // the page, but nothing is sent.
    state.selectedEntry = catalog::copyEffectBlockInfo(item);
    const int code = chainSelectionCode(state, item);
    if (auto *c = page.controller) c->selectBlockSlot(code, stompBlockKey(item.type));
    state.selectedSlot = code;
    catalog::blockFieldByIndex(state, item.type);
    if (auto *c = page.controller) c->syncSelectedModelIndex();
    state.notifyUnlessDisposed();
}

void toggleBlockBypass(StompPageRefs page, const EffectBlockInfo &item) {
    auto *c = page.controller;
    // Without an open preset there are no block bytes to switch, so the call does nothing.
    if (!c || !c->model().currentPreset()) return;
    if (item.type == EffectBlockType::rout) {
        c->toggleRoutParallel();
        return;
    }
    c->toggleBlockOnOff(stompBlockKey(item.type));
}

// Reads the rows as they stand, so the caller has to put the block in its new place first. An
// empty result tells it that there is nothing to send.
QByteArray chainLinkList(const catalog::StompCatalogueState &state, int movedRow) {
    if (state.extraChain.size() != 3) return {};
    QByteArray out;
    for (const auto &e : state.mainChain) out.append(char(catalog::effectBlockCode(e.type)));
    const auto code = [&](int i) { return char(catalog::effectBlockCode(state.extraChain[i].type)); };
    out.append(code(0));
    out.append(code(1));
    // With seven blocks in the first row this byte lands at index 9 and the third block's code at
    // index 10, the same places chainSelectionCode uses.
    out.append(char(10));
    out.append(code(2));
    out.append(char(0));
    if (movedRow == 1) out.append(char(0));
    return out;
}

bool chainReorderAllowed(int from, int to) {
    // Position 7 is refused as a target only: 7 to 8 is allowed, 8 to 7 is not. The last test
    // refuses a change of row, such as 6 to 8.
    if (from < 0 || to < 0 || from > 9 || to > 9 || to == kFirstRow) return false;
    return (from < kFirstRow) == (to < kFirstRow);
}

QCoro::Task<void> moveChainBlock(StompPageRefs page, int row, int from, int to) {
    if (!page.state) co_return;
    // Guarded pointers, because the page state or the controller may be destroyed while the
    // coroutine waits for the device.
    QPointer<catalog::StompCatalogueState> state(page.state);
    QPointer<control::StompCommands> controller(page.controller);
    QList<EffectBlockInfo> &list = row == 0 ? state->mainChain : state->extraChain;
    // A move that changes nothing or leaves the row still notifies, so the views redraw from the
    // unchanged order.
    if (from == to || from < 0 || to < 0 || from >= list.size() || to >= list.size()) {
        state->notifyUnlessDisposed();
        co_return;
    }
    // The order the move asks for goes to the device; the grid shows it once the device has taken it.
    const EffectBlockInfo moved = list.at(from);
    // The row is changed just long enough to build the link list and then put back. Nothing is
    // awaited or notified in between, so the trial order is never shown.
    list.move(from, to);
    const QByteArray linkList = chainLinkList(*state, row);
    list.move(to, from);
    std::optional<QByteArray> played;
    if (controller && !linkList.isEmpty()) {
        auto sending = controller->sendPresetLink(linkList);
        played = co_await sending;
    }
    if (!state) co_return;
    // The row is looked up again after the wait, since the earlier reference is only good while
    // the state is known to exist.
    QList<EffectBlockInfo> &shown = row == 0 ? state->mainChain : state->extraChain;
    // There is no result when the write failed, but also when nothing was sent; the message
    // appears only if there was an order to send.
    if (!played) {
        if (!linkList.isEmpty()) control::uiPort().showToast(control::writeFailedText(QStringLiteral("Moving the block"), QStringLiteral("the order it had")));
        state->notifyUnlessDisposed();
        co_return;
    }
    // The row may have become shorter during the wait, so the indexes are checked once more.
    if (from < shown.size() && to < shown.size()) shown.move(from, to);
    state->notifyUnlessDisposed();
    // Selecting comes after the move because the selection code is worked out from the block's new
    // place.
    applyTwoListChoice({state.data(), controller.data()}, moved);
}

// ---------------------------------------------------------------- the grid

ChainGrid::ChainGrid(StompPageRefs page, ChainGridHooks hooks, QWidget *parent)
    : QWidget(parent), m_page(page), m_hooks(std::move(hooks)) {
    setObjectName(QStringLiteral("chainGrid"));
    // Without tracking, move events arrive only while a button is held, which is all that dragging
    // needs.
    setMouseTracking(false);
    QSizePolicy sp(QSizePolicy::Expanding, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
    if (page.state) connect(page.state, &catalog::StompCatalogueState::changed, this, &ChainGrid::refresh);
    if (page.controller) {
        connect(&page.controller->model(), &control::FamilyController::presetChanged, this, &ChainGrid::refresh);
        connect(&page.controller->model(), &control::FamilyController::chainChanged, this, &ChainGrid::refresh);
    }
    refresh();
    m_parallelOpacity = routingParallel() ? 1 : 0;
}

double ChainGrid::tileSideFor(double width) {
    // At a scale of 1, a width of 1393 gives (1393 - 392 - 1) / 5 - 1 = 199. The lower limit keeps
    // the side positive in a very narrow widget.
    return std::max(1.0, (width - controls::w(4 * kColumnGap) - controls::w(1)) / 5 - controls::w(1));
}

void ChainGrid::setMaxTileSide(std::optional<double> side) {
    // Limited before the comparison, so caps of 0 and 1 count as the same and cause no second
    // layout.
    if (side) side = std::max(1.0, *side);
    if (m_maxTileSide == side) return;
    m_maxTileSide = side;
    updateGeometry();
    // A new cap changes the height even if the width stays the same, and then no resize event
    // would update the minimum.
    const int h = heightForWidth(width());
    if (minimumHeight() != h) setMinimumHeight(h);
    update();
}

double ChainGrid::tileSideIn(double width) const {
    const double t = tileSideFor(width);
    return m_maxTileSide ? std::min(t, *m_maxTileSide) : t;
}

double ChainGrid::columnPitch() const {
    const double t = tileSideIn(width());
    if (!m_maxTileSide || t >= tileSideFor(width())) return t + controls::w(kColumnGap);
    // Solves 4 x pitch + t = width - w(1), so the fifth column ends at the right edge. At a scale
    // of 1, width 1393 and cap 100 give (1392 - 100) / 4 = 323 instead of 198.
    return std::max(t + controls::w(kColumnGap), (width() - controls::w(1) - t) / 4);
}

QRect ChainGrid::tileRect(int position) const {
    const double t = tileSideIn(width());
    const int col = position % 5, line = position / 5;
    // Whole pixels for the side, so every tile stays square wherever its corner falls.
    const int side = std::max(1, int(std::lround(t)));
    return {int(std::lround(col * columnPitch())), int(std::lround(controls::w(52) + line * (t + controls::w(kRowGap)))), side, side};
}

QRect ChainGrid::routingButtonRect() const {
    // Centred in the gap after the second row's fourth column.
    const double t = tileSideIn(width());
    const double gapLeft = 3 * columnPitch() + t, gap = columnPitch() - t;
    // The button keeps the design gap's width even where the gap is wider: with a pitch of 323 and
    // a side of 100 the gap is 223, and the button starts 62.5 into it.
    const double bw = controls::w(kColumnGap);
    return QRectF(gapLeft + (gap - bw) / 2, controls::w(52) + t + controls::w(kRowGap) + t / 2 - controls::w(22), bw,
                  controls::w(44))
        .toRect();
}

int ChainGrid::heightForWidth(int width) const {
    // Uses the width passed in, not the current one, because a layout asks about widths the widget
    // does not have yet.
    const double t = tileSideIn(width);
    return int(controls::w(52) + 2 * t + controls::w(kRowGap)) + 2;
}

void ChainGrid::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    // The grid's height follows its width (the tiles are square).
    const int h = heightForWidth(width());
    // Set only on a real change, since a new minimum height starts another layout pass.
    if (minimumHeight() != h) setMinimumHeight(h);
}

QSize ChainGrid::sizeHint() const { return {controls::wi(1800), heightForWidth(controls::wi(1800))}; }

bool ChainGrid::tileIsOn(int position) const {
    if (!m_page.controller || position < 0 || position >= m_items.size()) return false;
    const QByteArray b = m_page.controller->model().presetBlockBytesOrDefault(stompBlockKey(m_items[position].type));
    const int onOff = control::StompCcKey::blockOnOffPosition;
    // Exactly 1 counts as on; a block too short to hold the byte counts as off.
    return b.size() > onOff && quint8(b[onOff]) == 1;
}

bool ChainGrid::isSelected(int position) const {
    if (!m_page.state || !m_page.state->selectedEntry || position < 0 || position >= m_items.size()) return false;
    // Compared by type and not by position, so the mark follows a block when it is moved.
    return m_page.state->selectedEntry->type == m_items[position].type;
}

bool ChainGrid::routingSelected() const {
    return m_page.state && m_page.state->selectedEntry && m_page.state->selectedEntry->type == EffectBlockType::rout;
}

bool ChainGrid::routingParallel() const {
    if (!m_page.controller || !m_page.controller->model().currentPreset()) return false;
    const QByteArray b = m_page.controller->model().presetBlockBytesOrDefault(QStringLiteral("rout"));
    const int parallel = control::StompBlockPosition::routParallel;
    return b.size() > parallel && quint8(b[parallel]) == 1;
}

void ChainGrid::refresh() {
    m_items.clear();
    if (m_page.state) {
        // mid() copes with rows shorter than this. The rest of the class takes positions from 7 up
        // as the second row, which holds only while the first row gives seven tiles.
        m_items = m_page.state->mainChain.mid(0, kFirstRow);
        m_items += m_page.state->extraChain.mid(0, 3);
    }
    fadeParallelTo(routingParallel() ? 1 : 0);
    update();
}

void ChainGrid::fadeParallelTo(double target) {
    // qFuzzyCompare does not work against zero, so both sides are raised by 1.
    if (qFuzzyCompare(m_parallelOpacity + 1, target + 1)) return;
    // Steps of an earlier fade that are still waiting see a different number and drop out. The new
    // fade starts at the opacity reached so far, so a change of direction does not jump.
    const quint64 gen = ++m_fadeGeneration;
    const double start = m_parallelOpacity;
    QPointer<ChainGrid> self(this);
    for (int i = 1; i <= kFadeSteps; ++i) {
        engine::timers().singleShot(kFadeMs * i / kFadeSteps, this, [self, gen, start, target, i] {
            if (!self || self->m_fadeGeneration != gen) return;
            // From 0 to 1, step 2 runs after 40 ms and sets 0.25; step 8 lands on the target.
            self->m_parallelOpacity = start + (target - start) * i / kFadeSteps;
            self->update();
        });
    }
}

void ChainGrid::tapTile(int position) {
    if (position < 0 || position >= m_items.size()) return;
    // Held as a copy, because selecting notifies the state and the refresh that follows rebuilds
    // m_items.
    const EffectBlockInfo item = m_items[position];
    // The first tap selects the block and a tap on the selected one switches it.
    if (isSelected(position)) toggleBlockBypass(m_page, item);
    else applyTwoListChoice(m_page, item);
}

void ChainGrid::secondaryPressTile(int position) {
    if (position < 0 || position >= m_items.size()) return;
    // Without the hook the ir tile is switched like the others. A secondary press does not select
    // the tile.
    if (m_items[position].type == EffectBlockType::ir && m_hooks.irSecondaryAction) {
        m_hooks.irSecondaryAction();
        return;
    }
    toggleBlockBypass(m_page, m_items[position]);
}

void ChainGrid::tapRouting() {
    // The routing entry stands in neither chain row, so selecting it sends code 9. Without a page
    // state no selection can be made and the tap has no effect.
    const EffectBlockInfo rout = m_page.state ? m_page.state->routingEntry : EffectBlockInfo{EffectBlockType::rout, {}, {}, true};
    if (routingSelected()) toggleBlockBypass(m_page, rout);
    else applyTwoListChoice(m_page, rout);
}

bool ChainGrid::dropTile(int from, int to) {
    if (!chainReorderAllowed(from, to) || from == to) return false;
    // The move runs on by itself, so true means it was started, not that the device took it.
    // Second-row positions become row indexes: 8 to 9 is passed on as 1 to 2.
    if (from < kFirstRow) moveChainBlock(m_page, 0, from, to);
    else moveChainBlock(m_page, 1, from - kFirstRow, to - kFirstRow);
    return true;
}

int ChainGrid::positionAt(QPoint p) const {
    for (int i = 0; i < m_items.size(); ++i)
        if (tileRect(i).contains(p)) return i;
    return -1;
}

void ChainGrid::mousePressEvent(QMouseEvent *e) {
    const int at = positionAt(e->position().toPoint());
    // The secondary button acts on the press and leaves m_pressed alone, so it starts neither a
    // tap nor a drag.
    if (e->button() == Qt::RightButton) {
        secondaryPressTile(at);
        return;
    }
    m_pressed = at;
    m_pressAt = e->position().toPoint();
    m_dragging = false;
}

void ChainGrid::mouseMoveEvent(QMouseEvent *e) {
    if (m_pressed < 0) return;
    // Once more than 12 pixels have been covered the drag stays on, even if the pointer comes
    // back; a release over the starting tile then does nothing.
    if ((e->position().toPoint() - m_pressAt).manhattanLength() > 12) m_dragging = true;
    m_dragAt = e->position().toPoint();
    update();
}

void ChainGrid::mouseReleaseEvent(QMouseEvent *e) {
    if (e->button() != Qt::LeftButton) return;
    const QPoint at = e->position().toPoint();
    const int from = m_pressed;
    // Cleared before any action runs, with the start kept in from.
    m_pressed = -1;
    if (m_dragging) {
        m_dragging = false;
        dropTile(from, positionAt(at));
        update();
        return;
    }
    // A tile tap needs press and release on the same tile, while the routing button looks only at
    // the release.
    if (routingButtonRect().contains(at)) tapRouting();
    else if (from >= 0 && from == positionAt(at)) tapTile(from);
}

void ChainGrid::mouseDoubleClickEvent(QMouseEvent *e) {
    // The ZVK-5M's mod tile has a second gesture; elsewhere a double click is two taps.
    const int at = positionAt(e->position().toPoint());
    if (at >= 0 && at < m_items.size() && m_items[at].type == EffectBlockType::mod &&
        catalog::stompProductKind() == catalog::StompProductKind::ZVK5M && m_hooks.modSecondAction) {
        // m_pressed is still -1 from the first click's release, so the release that follows this
        // gesture is not taken as another tap.
        m_hooks.modSecondAction();
        return;
    }
    // Handled as a press, so that the release that follows completes the second tap.
    mousePressEvent(e);
}

void ChainGrid::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Connector lines between neighbouring tiles of each line.
    p.setPen(QPen(QColor(0x4F, 0x7C, 0x7C), std::max(1.0, controls::w(6))));
    for (int i = 0; i + 1 < m_items.size(); ++i) {
        // The fifth tile of a line has no right-hand neighbour; the bent line below joins it to
        // the next line.
        if (i % 5 == 4) continue;
        const QRect a = tileRect(i), b = tileRect(i + 1);
        p.drawLine(QPoint(a.right(), a.center().y()), QPoint(b.left(), b.center().y()));
    }
    // Three strokes join tile 4 to tile 5: down half the row gap, back to the first column, then
    // down to the tile's top.
    if (m_items.size() > 5) {
        const QRect a = tileRect(4), b = tileRect(5);
        p.drawLine(QPoint(a.center().x(), a.bottom()), QPoint(a.center().x(), a.bottom() + int(controls::w(kRowGap) / 2)));
        p.drawLine(QPoint(a.center().x(), a.bottom() + int(controls::w(kRowGap) / 2)),
                   QPoint(b.center().x(), a.bottom() + int(controls::w(kRowGap) / 2)));
        p.drawLine(QPoint(b.center().x(), a.bottom() + int(controls::w(kRowGap) / 2)), QPoint(b.center().x(), b.top()));
    }
    for (int i = 0; i < m_items.size(); ++i) {
        const QRect r = tileRect(i);
        const bool on = tileIsOn(i);
        const QString picture = frame::stompAssetPath(on ? m_items[i].iconOn : m_items[i].iconOff);
        const QPixmap pm = stompPixmap(picture, r.size());
        if (!pm.isNull()) {
            p.drawPixmap(r, pm);
        } else {
            // Drawn tile: the block's colour when on, grey when off, its label in the middle.
            QPainterPath path;
            path.addRoundedRect(r, r.width() * 0.18, r.width() * 0.18);
            p.fillPath(path, on ? QColor(0x98, 0xE8, 0xE8) : QColor(0x3A, 0x3A, 0x3A));
            p.setPen(on ? Qt::black : QColor(0x99, 0x99, 0x99));
            QFont f = font();
            f.setBold(true);
            // The lower limit keeps the pixel size above zero on tiny tiles; Qt does not accept a
            // size of zero.
            f.setPixelSize(std::max(6, r.height() / 4));
            p.setFont(f);
            p.drawText(r, Qt::AlignCenter, catalog::effectBlockLabel(m_items[i].type));
        }
        if (isSelected(i)) {
            const QSize ms(controls::wi(52), controls::wi(28));
            const QRect mr(r.center().x() - ms.width() / 2, r.top() - controls::wi(40), ms.width(), ms.height());
            const QPixmap marker = stompPixmap(frame::stompAssetPath(kMarker), ms);
            if (!marker.isNull()) p.drawPixmap(mr, marker);
            else {
                QPolygon tri;
                tri << mr.topLeft() << mr.topRight() << QPoint(mr.center().x(), mr.bottom());
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(0x98, 0xE8, 0xE8));
                p.drawPolygon(tri);
            }
        }
    }
    // Routing button.
    const QRect rb = routingButtonRect();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x10, 0x10, 0x10));
    p.drawRoundedRect(rb, 6, 6);
    // Applies to the picture and to the two lines drawn in its place, and has to go back to 1
    // before the marker is drawn, or the marker would fade too.
    p.setOpacity(m_parallelOpacity);
    const QSize ps(controls::wi(50), controls::wi(22));
    const QRect pr(rb.center().x() - ps.width() / 2, rb.center().y() - ps.height() / 2, ps.width(), ps.height());
    const QPixmap par = stompPixmap(frame::stompAssetPath(kParallelPicture), ps);
    if (!par.isNull()) p.drawPixmap(pr, par);
    else {
        p.setPen(QPen(QColor(0x98, 0xE8, 0xE8), 2));
        p.drawLine(pr.left(), pr.top(), pr.right(), pr.top());
        p.drawLine(pr.left(), pr.bottom(), pr.right(), pr.bottom());
    }
    p.setOpacity(1);
    if (routingSelected()) {
        const QSize ms(controls::wi(26), controls::wi(14));
        const QRect mr(rb.center().x() - ms.width() / 2, rb.top() - controls::wi(20) - ms.height(), ms.width(), ms.height());
        QPolygon tri;
        tri << mr.topLeft() << mr.topRight() << QPoint(mr.center().x(), mr.bottom());
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x98, 0xE8, 0xE8));
        p.drawPolygon(tri);
    }
    // Drawn last so that the dragged outline, centred on the pointer, lies over the tiles.
    if (m_dragging && m_pressed >= 0) {
        const QRect r = tileRect(m_pressed);
        p.setOpacity(0.6);
        p.setBrush(QColor(0x98, 0xE8, 0xE8));
        p.drawRoundedRect(QRect(m_dragAt - QPoint(r.width() / 2, r.height() / 2), r.size()), 8, 8);
    }
}

} // namespace zyvo::families::vantor_stomp
