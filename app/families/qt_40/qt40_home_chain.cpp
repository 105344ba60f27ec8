/*
 * Draws the block chain as a scrolling strip of tiles under a minimap and keeps the two in step.
 * Tiles come from the state model, while the viewport (visible fraction, offset fraction, drag
 * flag) sits in one Qt40HomePageValues object owned by the controller. Scrolling or resizing the
 * strip writes the fractions, whose changed() signal repaints the minimap; dragging the minimap
 * window writes the offset and scrolls the strip. While the drag flag is set, the strip's own
 * scroll reports are dropped. Strip and minimap hold a QPointer beside the controller reference
 * and test it before using the reference.
 */
#include "app/families/qt_40/qt40_home_chain.h"
#include "app/controls/interaction_wrappers.h"

#include "app/catalog/qt40_preset_record.h"
#include "app/control/qt40/qt40_commands.h"
#include "app/control/qt40/qt40_dialogs.h"
#include "app/controls/pressable_area.h"
#include "app/controls/screen_scaler.h"
#include "app/families/qt_40/qt40_add_block_dialog.h"
#include "app/families/qt_40/qt40_chain_block_row.h"
#include "app/home/device_home_common.h"
#include "engine/tasks.h"
#include "engine/timers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace zyvo::families::qt40 {

using catalog::Qt40BlockType;

namespace {

} // namespace

// ---------------------------------------------------------------- page values

Qt40HomePageValues::Qt40HomePageValues(control::Qt40Commands &controller) : QObject(&controller), m_controller(controller) {
    // homePageValuesOf() finds the object by this name; with another name each call would create a
    // fresh one and the shared values would be lost.
    setObjectName(QStringLiteral("qt40HomePageValues"));
}

// Byte 2 of the cabinet block equal to 0 forces side 0. The stored side is left as it is, so a
// stored 1 shows again once that byte is no longer 0. Missing or short bytes count as not mono.
int Qt40HomePageValues::cabSide() const {
    const auto bytes = m_controller.model().cabBlockParamBytes();
    const bool mono = bytes && bytes->size() > 2 && quint8(bytes->at(2)) == 0;
    return mono ? 0 : m_cabSide;
}

void Qt40HomePageValues::notify() { emit changed(); }

void Qt40HomePageValues::setVisibleFraction(double v) {
    v = std::clamp(v, 0.0, 1.0);
    // qFuzzyCompare scales its tolerance by the operands, so a comparison with 0 would hardly ever
    // match; adding 1 to both sides makes it usable over 0 to 1.
    if (qFuzzyCompare(1 + v, 1 + m_visible)) return;
    m_visible = v;
    notify();
}

void Qt40HomePageValues::setOffsetFraction(double v) {
    v = std::clamp(v, 0.0, 1.0);
    if (qFuzzyCompare(1 + v, 1 + m_offset)) return;
    m_offset = v;
    notify();
}

// While this is on, syncScrollMetrics() and the row's scroll callback leave both fractions alone,
// so a drag that starts has to be ended or the window stops following the strip.
void Qt40HomePageValues::setMinimapDrag(bool on) {
    if (on == m_minimapDrag) return;
    m_minimapDrag = on;
    notify();
}

// A value other than 1 is stored as 0. The comparison is with the stored side, not with cabSide(),
// so on a mono cabinet a new side still emits changed() and returns true although the side shown
// stays 0.
bool Qt40HomePageValues::storeCabSide(int side) {
    side = side == 1 ? 1 : 0;
    if (side == m_cabSide) return false;
    m_cabSide = side;
    notify();
    return true;
}

// Created on first use and parented to the controller, which deletes it. The caller gets a
// reference that is valid only as long as the controller, hence the guard tests before the calls
// in the strip and minimap.
Qt40HomePageValues &homePageValuesOf(control::Qt40Commands &controller) {
    auto *v = controller.findChild<Qt40HomePageValues *>(QStringLiteral("qt40HomePageValues"), Qt::FindDirectChildrenOnly);
    if (!v) v = new Qt40HomePageValues(controller);
    return *v;
}

// ---------------------------------------------------------------- chain questions

std::optional<int> findBlockIndex(const QList<catalog::ChainBlockItem> &list, Qt40BlockType kind, int instance) {
    // An item without an instance number counts as instance 0, which is also the default asked
    // for.
    for (int i = 0; i < list.size(); ++i)
        if (list[i].type == kind && list[i].instance.value_or(0) == instance) return i;
    return std::nullopt;
}

std::optional<int> findBlockIndex(const control::Qt40StateModel &controller, Qt40BlockType kind, int instance) {
    return findBlockIndex(controller.chain(), kind, instance);
}

std::optional<QByteArray> dividerBlockBytes(const control::Qt40StateModel &controller) {
    const auto *p = controller.currentBankPreset();
    const auto at = findBlockIndex(controller, Qt40BlockType::div);
    // The position in the chain doubles as the block number in the preset, so it must also lie
    // below the preset's block count.
    if (!p || !at || *at >= catalog::kQt40BlockCount) return std::nullopt;
    return catalog::presetBlockBytes(*p, *at);
}

catalog::ChainBlockItem copyChainBlockItem(const catalog::ChainBlockItem &item) {
    // The models are values here, so a copy of the item already holds its own list.
    return item;
}

QString chainLayoutPicture(int layoutCount) {
    switch (layoutCount) {
    case 1: return QStringLiteral("plugins/qt_40/assets/image/home_chain/4.png");
    case 2: return QStringLiteral("plugins/qt_40/assets/image/home_chain/3.png");
    default: return QStringLiteral("plugins/qt_40/assets/image/home_chain/2.png");
    }
}

// With a minimap 800 wide, visible 0.5 and offset 0.4, a drag of 160 gives 0.4 + 0.2 = 0.6, held
// at 0.5 so that the window ends at the right edge. A minimap without width leaves the offset
// unchanged instead of dividing by zero.
double draggedOffsetFraction(double offset, double dx, double width, double visible) {
    if (width <= 0) return offset;
    return std::clamp(offset + dx / width, 0.0, std::max(0.0, 1.0 - visible));
}

// The offset runs from 0 to 1 - visible, while the scroll bar runs from 0 to maxScroll. With
// visible 0.5, offset 0.25 and maxScroll 600 the result is 600 * 0.25 / 0.5 = 300. The first test
// also keeps the divisor above zero.
int stripScrollFor(double offset, double visible, int maxScroll) {
    if (visible >= 1.0 || maxScroll <= 0) return 0;
    return std::clamp(qRound(maxScroll * offset / (1.0 - visible)), 0, maxScroll);
}

// Without a divider block of at least 4 bytes there is no mode byte to judge by, and no tile is
// greyed.
bool chainTileGreyed(const control::Qt40StateModel &controller, int slot) {
    const auto divider = dividerBlockBytes(controller);
    if (!divider || divider->size() < 4) return false;
    const auto d = findBlockIndex(controller, Qt40BlockType::div);
    const auto m = findBlockIndex(controller, Qt40BlockType::mix);
    return tileOutsideSoundingPath(d, m, int(quint8(divider->at(3))), slot);
}

ChainTile::Look homeTileLook(const control::Qt40StateModel &controller, const catalog::ChainBlockItem &item, int slot,
                             bool withSelection) {
    const auto divider = dividerBlockBytes(controller);
    const std::optional<int> mode = divider && divider->size() > 3 ? std::optional<int>(quint8(divider->at(3))) : std::nullopt;
    // Divider and mixer shape the routing themselves, so they are neither tested against the
    // sounding path nor greyed when off. A bp place can lie outside the path, which its icon is
    // told, but it is not greyed either.
    const bool marker = item.type == Qt40BlockType::div || item.type == Qt40BlockType::mix;
    const bool outside = !marker && chainTileGreyed(controller, slot);
    ChainTile::Look look;
    look.type = item.type;
    look.on = item.on;
    look.icon = chainTileIcon(item, mode, outside);
    look.label = chainTileLabel(item.type, item.name.value_or(QString()));
    look.grey = !marker && item.type != Qt40BlockType::bp && (!item.on || outside);
    look.selected = withSelection && controller.hasDeviceState() && int(controller.deviceState()->blockSlot.value()) == slot;
    return look;
}

// ---------------------------------------------------------------- strip

Qt40HomeChainStrip::Qt40HomeChainStrip(control::Qt40Commands &controller, const control::Qt40StateModel &model, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_model(model), m_guard(&controller) {
    setObjectName(QStringLiteral("homeChainStrip"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(controls::wi(60), 0, controls::wi(60), 0);
    column->setSpacing(0);

    // The overview row: caption, layout picture, then the minimap over the rest.
    auto *overview = new QHBoxLayout;
    overview->setSpacing(0);
    auto *caption = new QLabel(home::qt40Text(QStringLiteral("Chain")) + QStringLiteral(":"), this);
    caption->setObjectName(QStringLiteral("chainCaption"));
    caption->setStyleSheet(QStringLiteral("color:white;font-size:%1px;").arg(std::max(8, controls::sp(54))));
    overview->addWidget(caption);
    overview->addSpacing(controls::wi(30));
    m_pictureLabel = new QLabel;
    m_pictureLabel->setAlignment(Qt::AlignCenter);
    m_pictureLabel->setStyleSheet(QStringLiteral("background:black;border-radius:%1px;color:rgb(152,232,232);font-weight:bold;")
                                      .arg(controls::wi(16)));
    controls::PressableAreaConfig pc;
    pc.child = m_pictureLabel;
    pc.onTap = [this] { openLayoutPicker(); };
    auto *picture = new controls::PressableArea(pc, this);
    picture->setObjectName(QStringLiteral("chainLayoutPicture"));
    controls::ClickRegion::attach(picture);
    // Fixed before the closing refresh(), which sizes the label and its pixmap from this widget.
    picture->setFixedSize(controls::wi(240), controls::wi(90));
    m_picture = picture;
    overview->addWidget(picture, 0, Qt::AlignVCenter);
    overview->addSpacing(controls::wi(240));
    m_minimap = new Qt40Minimap(controller, model, *this, this);
    m_minimap->setFixedHeight(controls::wi(192));
    overview->addWidget(m_minimap, 1);
    column->addLayout(overview);
    column->addSpacing(controls::wi(56));

    ChainBlockRowConfig rc;
    m_row = new ChainBlockRow(rc, this);
    column->addWidget(m_row);
    // Has to come last: refresh() uses the picture, its label, the row and the minimap without
    // null tests.
    refresh();
}

// Matches on the slot stored in the row item, not on its place in the row's list. The result is
// null when no item has the slot or when its holder contains no ChainTile, as with the plain
// widget buildTile() returns for an item without icons.
ChainTile *Qt40HomeChainStrip::tileAt(int slot) const {
    for (int i = 0; i < m_row->items().size(); ++i) {
        if (m_row->items()[i].layout.slot == slot) {
            QWidget *holder = m_row->tileWidget(i);
            return holder ? holder->findChild<ChainTile *>() : nullptr;
        }
    }
    return nullptr;
}

QWidget *Qt40HomeChainStrip::buildTile(const catalog::ChainBlockItem &item, int slot) {
    if (!item.iconOn && !item.iconOff && item.type != Qt40BlockType::bp) return new QWidget;
    auto *tile = new ChainTile(homeTileLook(m_model, item, slot, true));
    tile->setToolTip(tile->look().label);
    // The handlers keep the slot number and not the item, so a tap or menu request acts on what
    // the model holds in that slot at that moment.
    connect(tile, &ChainTile::tapped, this, [this, slot] { tapTile(slot); });
    connect(tile, &ChainTile::rightClicked, this, [this, slot] { openTileMenu(slot); });
    return tile;
}

void Qt40HomeChainStrip::tapTile(int slot) {
    if (!m_guard) return;
    tapChainTile(m_controller, slot);
    refresh();
}

void Qt40HomeChainStrip::openTileMenu(int slot) {
    if (!m_guard || slot < 0 || slot >= m_model.chain().size()) return;
    // A copy, so the item handed to the popup does not refer into the model's list.
    const auto item = m_model.chain()[slot];
    if (item.type == Qt40BlockType::div || item.type == Qt40BlockType::mix) return;
    ChainTile *tile = tileAt(slot);
    // The popup needs a widget to attach to; the whole row stands in when the slot has no tile.
    QWidget *target = tile ? static_cast<QWidget *>(tile) : m_row;
    engine::launch(control::showEffectOperationPopup(m_controller, slot, item, target, addBlockDialogPicker(m_model)));
}

void Qt40HomeChainStrip::openLayoutPicker() {
    if (!m_guard) return;
    const QStringList names{QStringLiteral("Serial"), QStringLiteral("Split A/B"), QStringLiteral("Split and mix")};
    engine::launch(control::showChainLayoutPopup(m_controller, m_picture, names));
}

void Qt40HomeChainStrip::scrollToOffset(double offset) {
    if (!m_row->scrollArea()) return;
    QScrollBar *bar = m_row->scrollArea()->horizontalScrollBar();
    // With the controller gone the visible part counts as 1, for which stripScrollFor() returns 0,
    // the start of the strip.
    const double visible = m_guard ? homePageValuesOf(m_controller).visibleFraction() : 1.0;
    bar->setValue(stripScrollFor(offset, visible, bar->maximum()));
}

void Qt40HomeChainStrip::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    QPointer<Qt40HomeChainStrip> self(this);
    // Put off to the next turn of the event loop, so that the row inside has been laid out and its
    // scroll bar carries the new range. The QPointer covers a strip deleted in between.
    engine::timers().singleShot(0, this, [self] {
        if (self) self->syncScrollMetrics();
    });
}

void Qt40HomeChainStrip::syncScrollMetrics() {
    if (!m_guard || !m_row->scrollArea()) return;
    auto &values = homePageValuesOf(m_controller);
    // stripScrollFor() rounds to whole pixels, so reading the bar back during a drag would replace
    // the exact offset with a rounded one, and small mouse steps could get lost.
    if (values.minimapDrag()) return;
    const QScrollBar *bar = m_row->scrollArea()->horizontalScrollBar();
    // The strip's whole width is the scroll range plus one page. A maximum of 600 and a page of
    // 600 make 1200; the visible part is then 0.5, and a bar value of 300 is offset 0.25, which
    // stripScrollFor() turns back into 300.
    const double whole = double(bar->maximum() + bar->pageStep());
    if (whole <= 0) return;
    values.setVisibleFraction(bar->pageStep() / whole);
    values.setOffsetFraction(bar->value() / whole);
    m_minimap->update();
}

void Qt40HomeChainStrip::refresh() {
    if (!m_guard) return;
    const QString pictureName = chainLayoutPicture(m_model.layoutValue());
    m_picture->setProperty("picture", pictureName);
    m_pictureLabel->setFixedSize(m_picture->size());
    const QPixmap pm = home::homePixmap(pictureName, m_picture->size());
    // A picture that cannot be loaded is replaced by the layout number as text.
    if (!pm.isNull()) m_pictureLabel->setPixmap(pm);
    else m_pictureLabel->setText(QString::number(m_model.layoutValue()));

    const auto &chain = m_model.chain();
    const QString key = chainStripKey(m_model);
    // Tile looks are handed over only inside this branch, so chainStripKey() has to change with
    // whatever homeTileLook() shows; a change it misses stays invisible in the strip until the
    // next rebuild. The minimap is repainted in either case.
    if (key != m_rowKey) {
        m_rowKey = key;
        ++m_rowRebuilds;
        ChainBlockRowConfig rc;
        rc.layoutMode = m_model.layoutValue();
        rc.items = chainRowItems(chain);
        rc.splitName = m_model.splitLabel();
        rc.mixName = m_model.mixLabel();
        rc.reorderEnabled = true;
        rc.rowGap = 10;
        rc.tileBuilder = [this](int, const ChainRowItem &it, const QList<ChainRowItem> &) {
            return buildTile(it.block, it.layout.slot);
        };
        QPointer<Qt40HomeChainStrip> self(this);
        // The row passes its items in their new order. That order goes to the controller as a list
        // of blocks; the model and the row key are not touched here.
        rc.onReorder = [self](const QList<ChainRowItem> &items, int, int) {
            if (!self || !self->m_guard) return;
            QList<catalog::ChainBlockItem> order;
            for (const auto &it : items) order << copyChainBlockItem(it.block);
            engine::launch(self->m_controller.reorderChainBlocks(order));
        };
        rc.onScrollMetrics = [self](double visible, double offset) {
            if (!self || !self->m_guard) return;
            auto &values = homePageValuesOf(self->m_controller);
            // Scrolling caused by scrollToOffset() during a minimap drag may report back through
            // this callback; the flag stops it from overwriting the dragged offset.
            if (values.minimapDrag()) return;
            values.setVisibleFraction(visible);
            values.setOffsetFraction(offset);
        };
        m_row->setConfig(std::move(rc));
        for (int slot = 0; slot < chain.size(); ++slot)
            if (ChainTile *tile = tileAt(slot)) tile->setLook(homeTileLook(m_model, chain[slot], slot, true));
        // Run after each rebuild because the scroll area may be a new one. UniqueConnection
        // prevents a second link if it is the same bar as before.
        if (m_row->scrollArea())
            connect(m_row->scrollArea()->horizontalScrollBar(), &QScrollBar::rangeChanged, this,
                    &Qt40HomeChainStrip::syncScrollMetrics, Qt::UniqueConnection);
    }
    m_minimap->update();
}

// ---------------------------------------------------------------- minimap

Qt40Minimap::Qt40Minimap(control::Qt40Commands &controller, const control::Qt40StateModel &model, Qt40HomeChainStrip &strip,
                         QWidget *parent)
    : QWidget(parent), m_controller(controller), m_model(model), m_guard(&controller), m_strip(strip) {
    setObjectName(QStringLiteral("chainMinimap"));
    connect(&homePageValuesOf(controller), &Qt40HomePageValues::changed, this, qOverload<>(&QWidget::update));
    setCursor(Qt::OpenHandCursor);
}

QRectF Qt40Minimap::windowRect() const {
    if (!m_guard) return {};
    auto &values = homePageValuesOf(m_controller);
    const double wdt = width();
    return QRectF(values.offsetFraction() * wdt, 0, std::max(4.0, values.visibleFraction() * wdt), height());
}

void Qt40Minimap::startDrag() {
    if (m_guard) homePageValuesOf(m_controller).setMinimapDrag(true);
}

void Qt40Minimap::endDrag() {
    if (m_guard) homePageValuesOf(m_controller).setMinimapDrag(false);
}

void Qt40Minimap::dragWindowBy(double dx) {
    if (!m_guard) return;
    auto &values = homePageValuesOf(m_controller);
    const double offset = draggedOffsetFraction(values.offsetFraction(), dx, width(), values.visibleFraction());
    // The offset is stored first and the strip then scrolled to the same value, so window and
    // strip agree although the strip sends no report during the drag.
    values.setOffsetFraction(offset);
    m_strip.scrollToOffset(offset);
    update();
}

// A press anywhere on the minimap starts a drag; the window does not jump to the pointer but moves
// by the distance travelled. A filled m_lastX marks the drag as running, and the move and release
// handlers do nothing without it.
void Qt40Minimap::mousePressEvent(QMouseEvent *e) {
    if (e->button() != Qt::LeftButton) return;
    m_lastX = e->position().x();
    startDrag();
}

void Qt40Minimap::mouseMoveEvent(QMouseEvent *e) {
    if (!m_lastX) return;
    const double x = e->position().x();
    dragWindowBy(x - *m_lastX);
    // Advances even when the window is held at an end, so it moves back as soon as the pointer
    // turns round, without first making up the distance overshot.
    m_lastX = x;
}

void Qt40Minimap::mouseReleaseEvent(QMouseEvent *) {
    if (!m_lastX) return;
    m_lastX.reset();
    endDrag();
}

void Qt40Minimap::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(10, 10, 10));
    p.drawRoundedRect(rect(), 8, 8);
    // The background is already painted, so without a controller an empty dark panel remains.
    if (!m_guard) return;
    // The chain at a third of the strip's scale: 8 columns by 2 rows, icons only.
    const auto &chain = m_model.chain();
    const double pad = 6;
    const double cellW = (width() - 2 * pad) / 8.0, cellH = (height() - 2 * pad) / 2.0;
    const double tile = std::min(cellW, cellH) * 0.8;
    for (int slot = 0; slot < chain.size() && slot < 16; ++slot) {
        const auto &item = chain[slot];
        // The same test as in buildTile(): what gets an empty widget in the strip leaves a gap
        // here.
        if (!item.iconOn && !item.iconOff && item.type != Qt40BlockType::bp) continue;
        // A place the routing hides is not drawn, unless it holds the divider or the mixer.
        if (item.spacer && item.type != Qt40BlockType::div && item.type != Qt40BlockType::mix) continue;
        const ChainTile::Look look = homeTileLook(m_model, item, slot, true);
        // Slot 9 is column 9 % 8 = 1 in row 9 / 8 = 1 (whole-number division). On a minimap of 812
        // by 192 the cells are 100 by 90, so its centre lies at 6 + 1.5 * 100 = 156 and 6 + 1.5 *
        // 90 = 141.
        const QPointF c(pad + (slot % 8 + 0.5) * cellW, pad + (slot / 8 + 0.5) * cellH);
        const QRectF r(c.x() - tile / 2, c.y() - tile / 2, tile, tile);
        // An empty icon name or a picture that fails to load gives a null pixmap, and a plain
        // shape is drawn instead: a dashed frame for bp, a dot for divider and mixer, a filled
        // square otherwise.
        const QPixmap pm = look.icon.isEmpty() ? QPixmap() : home::homePixmap(look.icon, r.size().toSize());
        if (!pm.isNull()) {
            p.drawPixmap(r.topLeft(), pm);
        } else if (item.type == Qt40BlockType::bp) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor(80, 80, 80), 1, Qt::DashLine));
            p.drawRoundedRect(r, 3, 3);
            // Filled shapes of later tiles count on there being no pen, so each outline puts it
            // back.
            p.setPen(Qt::NoPen);
        } else {
            p.setBrush(look.grey ? QColor(70, 70, 70) : chainTileColour(item.type));
            if (item.type == Qt40BlockType::div || item.type == Qt40BlockType::mix) p.drawEllipse(r.center(), tile / 4, tile / 4);
            else p.drawRoundedRect(r, 3, 3);
        }
        if (look.selected) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor(1, 255, 55), 1.5));
            p.drawRoundedRect(r.adjusted(-2, -2, 2, 2), 4, 4);
            p.setPen(Qt::NoPen);
        }
    }
    // The window over the part of the strip in view.
    const QRectF win = windowRect().adjusted(1, 1, -1, -1);
    p.setBrush(QColor(255, 255, 255, 28));
    p.setPen(QPen(QColor(152, 232, 232), 2));
    p.drawRoundedRect(win, 6, 6);
}

} // namespace zyvo::families::qt40
