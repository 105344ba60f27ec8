/*
 * Shows the home page's signal chain as square tiles that can be tapped to select or toggle a
 * block and dragged to reorder. The strip's rebuild() reads the chain from the state model, sizes
 * the tiles from the strip's own width, and hands fresh tile widgets and the drag callbacks to the
 * drag wrap. Tiles pass a selection to the callback they were given, while on/off switches and new
 * orders go to the controller. After a drop the strip is rebuilt from the model first, and the
 * reorder then runs as a coroutine.
 */
#include "app/families/rb7k/home/rb7k_chain_strip.h"
#include "app/controls/interaction_wrappers.h"

#include "app/control/rb7k/rb7k_commands.h"
#include "app/controls/assets.h"
#include "app/controls/screen_scaler.h"
#include "app/families/rb7k/edit/rb7k_block_actions.h"

#include <QFile>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zyvo::families::rb7k {

namespace {

constexpr double kTileGap = 40;      // between the tiles of the run
// Free space at both ends of the run, in design units; padding() scales it to pixels.
constexpr double kStripPadding = 160;
constexpr double kLineWidth = 4;
const QColor kCyan(0x74, 0xEC, 0xED);

// The guarded pointer is taken by value, so the coroutine frame keeps its own copy and a
// controller that is already gone ends it quietly.
QCoro::Task<void> reorder(QPointer<control::Rb7kCommands> controller, int from, int to) {
    if (!controller) co_return;
    auto moving = controller->reorderBlocksRb7k(from, to);
    co_await moving;
}

} // namespace

// The extra 1 keeps the run just narrower than the space, so rounding cannot push the last tile
// out. With 1676 available, 5 tiles and a gap of 40: (1676 - 160 - 1) / 5 = 303, and the run takes
// 5 * 303 + 160 = 1675.
double rb7kHomeTileWidth(double available, int count, double gap) {
    if (count <= 0) return 0;
    return std::max(0.0, (available - gap * (count - 1) - 1) / count);
}

// ---- tile ----

double Rb7kChainTile::markerSpace() { return controls::h(68); }

Rb7kChainTile::Rb7kChainTile(control::Rb7kCommands &controller, const control::Rb7kStateModel &model, catalog::Rb7kBlockEntry entry, int index, bool selected,
                             std::function<void(int)> select, QWidget *parent)
    : QWidget(parent), m_controller(&controller), m_model(&model), m_entry(std::move(entry)), m_index(index), m_selected(selected),
      m_select(std::move(select)) {
    setObjectName(QStringLiteral("rb7kChainTile_") + catalog::rb7kBlockLabel(m_entry.type));
    controls::ClickRegion::attach(this);
    setToolTip(catalog::rb7kBlockLabel(m_entry.type).toUpper());
}

bool Rb7kChainTile::isOn() const { return m_controller && isBlockOn(*m_model, m_entry.type); }

// The widget is taller than the square it shows: the top markerSpace() pixels are left for the
// arrow, and the rest is the box that holds the picture or the drawn label.
void Rb7kChainTile::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double marker = markerSpace();
    const QRectF box(0, marker, width(), std::max(0.0, height() - marker));
    if (m_selected) {
        // The marker arrow over the selected tile, 40 units above its top edge.
        const QSize size(std::max(8, controls::wi(52)), std::max(4, controls::wi(28)));
        const QPixmap pm = controls::assetPixmap(QStringLiteral("assets/image/effect/vernier.png"), size);
        const QPointF at(width() / 2.0 - size.width() / 2.0, marker - controls::h(40) - size.height());
        if (!pm.isNull()) p.drawPixmap(at, pm);
    }
    const bool on = isOn();
    p.fillRect(box, Qt::black);
    const QString picture = on ? m_entry.iconOn : m_entry.iconOff;
    QPixmap pixmap;
    // The picture may be a file on disk or a packaged asset; a file on disk wins when both exist.
    if (!picture.isEmpty() && (QFile::exists(picture) || controls::assetExists(picture)))
        pixmap = QFile::exists(picture) ? QPixmap(picture) : controls::assetPixmap(picture, box.size().toSize());
    if (!pixmap.isNull()) {
        p.drawPixmap(box.toRect(), pixmap);
        return;
    }
    p.setPen(QPen(on ? kCyan : QColor(0x40, 0x40, 0x40), 2));
    p.setBrush(on ? QColor(0x10, 0x30, 0x30) : QColor(0x10, 0x10, 0x10));
    p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 8, 8);
    p.setPen(on ? Qt::white : QColor(0x80, 0x80, 0x80));
    QFont f = font();
    f.setBold(true);
    // A quarter of the box height, but at least 9 pixels: a box 160 high gets 40 pixel text.
    f.setPixelSize(std::max(9, int(box.height() / 4)));
    p.setFont(f);
    p.drawText(box, Qt::AlignCenter, catalog::rb7kBlockLabel(m_entry.type).toUpper());
}

// The secondary button acts on the press, so the flag is kept to make the matching release do
// nothing.
void Rb7kChainTile::mousePressEvent(QMouseEvent *event) {
    m_secondaryPress = event->button() == Qt::RightButton;
    if (m_secondaryPress && m_controller) toggleBlockOn(*m_controller, m_entry.type);
}

// Acts only when the pointer is still inside the tile, so sliding off before letting go cancels
// the tap.
void Rb7kChainTile::mouseReleaseEvent(QMouseEvent *event) {
    if (m_secondaryPress || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    if (!m_controller) return;
    if (m_selected) toggleBlockOn(*m_controller, m_entry.type);
    else if (m_select) m_select(m_index);
}

void Rb7kChainTile::mouseDoubleClickEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && m_controller) toggleBlockOn(*m_controller, m_entry.type);
}

// ---- strip ----

namespace {

// A square that tells the strip where it stood on screen each time it draws.
class PositionSquare : public QWidget {
public:
    PositionSquare(Rb7kChainStrip *strip, int which) : QWidget(strip), m_strip(strip), m_which(which) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter(this).fillRect(rect(), kCyan);
        // A global x is negative on a screen to the left of the primary one, so the magnitude is
        // what gets stored.
        m_strip->storeSquarePosition(m_which, std::abs(double(mapToGlobal(QPoint(0, 0)).x())));
    }

private:
    Rb7kChainStrip *m_strip;
    int m_which;
};

} // namespace

Rb7kChainStrip::Rb7kChainStrip(control::Rb7kCommands &controller, const control::Rb7kStateModel &model, std::function<void(int)> select,
                               std::function<catalog::Rb7kBlockType()> selectedType, QWidget *parent)
    : QWidget(parent), m_controller(&controller), m_model(&model), m_select(std::move(select)), m_selectedType(std::move(selectedType)) {
    setObjectName(QStringLiteral("rb7kChainStrip"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The squares are made before the wrap, which stacks them beneath it from the start.
    for (int i = 0; i < 2; ++i) m_squares[i] = new PositionSquare(this, i);
    m_wrap = new controls::DragReorderWrap({}, this);
}

// Depends on m_tile from the last rebuild. With a tile width of 303, a start square drawn at
// screen x 200 stores 503; the end square adds its own scaled 20 units instead.
void Rb7kChainStrip::storeSquarePosition(int which, double screenX) {
    if (which < 0 || which > 1) return;
    m_marks[which] = which == 0 ? screenX + m_tile : screenX + controls::w(20);
}

QList<Rb7kChainTile *> Rb7kChainStrip::tiles() const { return m_tiles; }

double Rb7kChainStrip::padding() const { return controls::w(kStripPadding) + controls::w(kLineWidth) / 2; }

void Rb7kChainStrip::rebuild() {
    // A notification while a tile is being dragged waits: the tile under the pointer must stay, and the
    // drop rebuilds.
    if (m_wrap->isDragging()) return;
    // m_tiles holds plain pointers, so it is emptied before the wrap gets a new configuration.
    if (!m_controller) {
        m_tiles.clear();
        return m_wrap->setConfig({});
    }
    const auto &list = m_model->chainList();
    const double pad = padding();
    const double gap = controls::w(kTileGap);
    const double marker = Rb7kChainTile::markerSpace();
    m_tile = rb7kHomeTileWidth(std::max(0.0, width() - 2 * pad), int(list.size()), gap);
    // A new height comes back here through the resize first; the tiles are made after it.
    setFixedHeight(int(m_tile + marker + controls::h(10)));
    // The height follows from the width and the tile count alone, so the nested pass asks for the
    // same height and the recursion stops there.
    m_wrap->setGeometry(rect());
    m_tiles.clear();
    controls::DragReorderWrapConfig config;
    // Without a selection callback the type is none, and the tiles are compared against that.
    const auto selected = m_selectedType ? m_selectedType() : catalog::Rb7kBlockType::none;
    for (int i = 0; i < list.size(); ++i) {
        m_tiles << new Rb7kChainTile(*m_controller, *m_model, list[i], i, list[i].type == selected, m_select);
        config.tiles << m_tiles.last();
    }
    config.dragAlongRuns = true;
    config.onDragStart = [this](int) {
        if (m_controller) m_controller->refreshChainState();
    };
    // The callbacks capture the strip directly; the wrap that holds them is the strip's child and
    // goes with it.
    config.onDragEnd = [this](int from, int to) {
        if (!m_controller) return;
        // Back where it began: nothing to write.
        if (to == from) onChainChanged(*m_controller, false);
        else m_controller->refreshChainState();
        // The tiles go back to the order the model holds before the move is sent, so the strip
        // does not show an order that has not been confirmed.
        rebuild();
        if (to != from) reorder(m_controller, from, to);
    };
    config.padding = pad;
    config.spacing = gap;
    // The tile's height includes the marker area above the square, matching the box offset in the
    // tile's painting.
    config.tileSize = QSizeF(m_tile, m_tile + marker);
    m_wrap->setConfig(std::move(config));
    // The squares stand on the line's ends, under the tiles' edges.
    const double side = std::max(4.0, controls::w(20));
    // Centres the squares on the line: with a marker of 68, a tile of 303 and a side of 20 the top
    // is 68 + 151.5 - 10 = 209.5, cut to 209.
    const double lineY = marker + m_tile / 2 - side / 2;
    m_squares[0]->setGeometry(int(pad - side / 2), int(lineY), int(side), int(side));
    m_squares[1]->setGeometry(int(width() - pad - side / 2), int(lineY), int(side), int(side));
    for (auto *square : m_squares) {
        square->setVisible(!list.isEmpty());
        square->lower();
    }
    update();
}

void Rb7kChainStrip::resizeEvent(QResizeEvent *) { rebuild(); }

// Painted on the strip itself, so the child tiles and squares cover the line and it shows only in
// the gaps. It uses the same mid height as the squares in rebuild().
void Rb7kChainStrip::paintEvent(QPaintEvent *) {
    if (m_tiles.isEmpty()) return;
    QPainter p(this);
    const double marker = Rb7kChainTile::markerSpace();
    const double y = marker + m_tile / 2;
    const double line = std::max(1.0, controls::w(kLineWidth));
    p.fillRect(QRectF(padding(), y - line / 2, std::max(0.0, width() - 2 * padding()), line), kCyan);
}

} // namespace zyvo::families::rb7k
