/*
 * Shows a preset's effect chain as a row of tiles to tap, drag and right-click, with a header and
 * a parameter panel for the selected block below it. Free functions turn the model's state into
 * labels, icons and a key string, and the strip packs these into the look a tile paints. Input
 * travels from tile signal to strip to controller; refresh() then reads the model back and
 * rebuilds the row, the header or the panel only where its own key differs. Popup answers come
 * later, so their handlers hold guarded pointers and copies of the item.
 */
#include "app/families/qt_40/qt40_chain_strip.h"
#include "app/controls/interaction_wrappers.h"
#include "app/families/qt_40/qt40_home_chain.h"
#include "app/controls/view_parts.h"
#include "app/families/qt_40/qt40_chain_block_row.h"
#include "app/families/qt_40/qt40_numbered_list_picker.h"

#include "app/catalog/qt40_preset_record.h"
#include "app/control/qt40/qt40_block_queries.h"
#include "app/control/qt40/qt40_commands.h"
#include "app/control/qt40/qt40_dialogs.h"
#include "app/controls/assets.h"
#include "app/controls/choice_popup.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/pressable_area.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/tagged_dialog.h"
#include "app/controls/timed_animation.h"
#include "app/families/qt_40/qt40_add_block_dialog.h"
#include "app/families/qt_40/qt40_home_dialogs.h"
#include "app/families/qt_40/qt40_home_ops.h"
#include "engine/tasks.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace zyvo::families::qt40 {

using namespace home;

using catalog::Qt40BlockType;

namespace {

const QString kEffectFolder = QStringLiteral("plugins/qt_40/assets/image/effect/");

// Types without a case of their own, such as div and mix, fall to the pale cyan default.
// paintEvent uses these colours only when a tile has no usable icon picture.
QColor kindColour(Qt40BlockType t) {
    switch (t) {
    case Qt40BlockType::nr: return QColor(120, 200, 120);
    case Qt40BlockType::cmp: return QColor(90, 170, 230);
    case Qt40BlockType::efx: return QColor(240, 150, 60);
    case Qt40BlockType::amp: return QColor(230, 80, 70);
    case Qt40BlockType::cab: return QColor(200, 170, 110);
    case Qt40BlockType::eq: return QColor(170, 120, 220);
    case Qt40BlockType::dly: return QColor(80, 200, 200);
    case Qt40BlockType::rvb: return QColor(110, 140, 240);
    case Qt40BlockType::mod: return QColor(230, 110, 190);
    case Qt40BlockType::wah: return QColor(240, 210, 70);
    case Qt40BlockType::vol: return QColor(160, 160, 160);
    case Qt40BlockType::sr: return QColor(150, 200, 60);
    default: return QColor(152, 232, 232);
    }
}

} // namespace

QColor chainTileColour(Qt40BlockType type) { return kindColour(type); }

namespace {

} // namespace

// Tells whether slot g lies on a path that is not heard, given the split place p2, the mix place
// p4 and the split's mode m. Mode 0 rules out the second row, slots 8 and up. Mode 1 rules out the
// first-row slots strictly between split and mix: with p2 = 2 and p4 = 6 these are 3, 4 and 5.
// Without a mix block, all first-row slots after the split count. With no split, no mode or
// another mode value, nothing is outside.
bool tileOutsideSoundingPath(std::optional<int> p2, std::optional<int> p4, std::optional<int> m, int g) {
    if (!p2 || !m) return false;
    if (p4) return (*m == 0 && g > 7) || (*m == 1 && g < 8 && *p2 < g && g < *p4);
    return (*m == 0 && g > 7) || (*m == 1 && g < 8 && *p2 < g);
}

// The tests are case-sensitive substring matches and the first hit wins, so a name such as "VOL 1"
// becomes "P.L" and one containing DIV or MIX gives no label at all. An empty result makes
// paintEvent skip the text.
QString chainTileLabel(Qt40BlockType type, const QString &label) {
    if (type == Qt40BlockType::bp) return {};
    if (label.contains(QLatin1String("DIV")) || label.contains(QLatin1String("MIX"))) return {};
    if (label.contains(QLatin1String("VOL"))) return QStringLiteral("P.L");
    if (label.contains(QLatin1String("WAH"))) return QStringLiteral("WAH");
    return label;
}

// Picks the picture path for a tile. Split and mix markers build theirs from mode and on flag: a
// split that is on in mode 1 gives "ic_div_b_3.png", and without a mode or with one above 1 the
// middle part is left out. Other blocks use their own on or off icon, where being outside the
// sounding path counts as off. The result may be empty, and then the tile draws a shape instead.
QString chainTileIcon(const catalog::ChainBlockItem &item, std::optional<int> mode, bool outsidePath) {
    const QString suffix = item.on ? QStringLiteral("_3.png") : QStringLiteral("_2.png");
    const QString variant = !mode ? QString() : *mode == 0 ? QStringLiteral("_a") : *mode == 1 ? QStringLiteral("_b") : QString();
    if (item.type == Qt40BlockType::div) return kEffectFolder + QStringLiteral("ic_div") + variant + suffix;
    if (item.type == Qt40BlockType::mix) return kEffectFolder + QStringLiteral("ic_mix") + variant + suffix;
    QString icon = (item.on && !outsidePath) ? item.iconOn.value_or(QString()) : item.iconOff.value_or(QString());
    // The sr block with instance 1 overrides the icon chosen above while it is on: its off icon in
    // mode 0, a fixed picture otherwise. Switched off, it keeps the normal off icon.
    if (item.type == Qt40BlockType::sr && item.instance.value_or(0) == 1 && item.on) {
        if (mode && *mode == 0) icon = item.iconOff.value_or(QString());
        else icon = kEffectFolder + QStringLiteral("ic_sr2_3.png");
    }
    return icon;
}

// Reads the mode from byte 3 of the first split block's bytes in the current preset. The quint8
// step keeps the result within 0 to 255, so a real mode can't be confused with the -1 that
// chainStripKey writes for "none". Callers treat values other than 0 and 1 as neither path being
// muted.
std::optional<int> dividerModeOf(const control::Qt40StateModel &controller) {
    const auto *p = controller.currentBankPreset();
    if (!p) return std::nullopt;
    for (int i = 0; i < controller.chain().size(); ++i) {
        if (controller.chain()[i].type == Qt40BlockType::div) return int(quint8(catalog::presetBlockBytes(*p, i)[3]));
    }
    return std::nullopt;
}

// Builds the string that refresh() compares to decide whether the row needs new tiles. It joins
// chain revision, layout, selected slot and split mode, then one part per block with its key and
// on flag, for example "7/3/2/-1|a1|b0" for slot 2 selected, no split, block a on and block b off.
// Whatever a tile's look depends on has to show up here, or a change to it would leave the old
// look on screen.
QString chainStripKey(const control::Qt40StateModel &controller) {
    // Without a device state nothing is selected; the key then carries -1, which no slot can have.
    const std::optional<int> selected =
        controller.hasDeviceState() ? std::optional<int>(int(controller.deviceState()->blockSlot.value())) : std::nullopt;
    QString key = QString::number(controller.chainRevision()) + QLatin1Char('/') + QString::number(controller.layoutValue()) +
                  QLatin1Char('/') + QString::number(selected.value_or(-1)) + QLatin1Char('/') +
                  QString::number(dividerModeOf(controller).value_or(-1));
    for (const auto &item : controller.chain())
        key += QLatin1Char('|') + item.key.value_or(QString()) + (item.on ? QLatin1Char('1') : QLatin1Char('0'));
    return key;
}

// Selects the block and, from the callback of that selection, flips its on state. Markers and bp
// places are only selected, since they have nothing to switch. A missing preset or a slot outside
// the chain does nothing.
void tapChainTile(control::Qt40Commands &controller, int slot) {
    if (!controller.model().currentBankPreset() || slot < 0 || slot >= controller.model().chain().size()) return;
    // Copied rather than referenced, so the callback toggles against the state at the moment of
    // the tap, whatever has happened to the chain by the time it runs.
    const auto item = controller.model().chain()[slot];
    // The callback may outlive the controller; the guarded pointer turns null then and the
    // callback stops at its first test.
    QPointer<control::Qt40Commands> c(&controller);
    controller.selectChainItem(slot, true, [c, item, slot] {
        if (!c || item.type == Qt40BlockType::mix || item.type == Qt40BlockType::div || item.type == Qt40BlockType::bp) return;
        c->setBlockEnabled(item.on ? 0 : 1, slot);
    });
}

// ---------------------------------------------------------------- tile

ChainTile::ChainTile(Look look, QWidget *parent)
    : QWidget(parent), m_look(std::move(look)), m_fade(new controls::FadingValue(this, kFadeMs, 1.0)) {
    setObjectName(QStringLiteral("chainTile"));
    setAttribute(Qt::WA_Hover);
}

double ChainTile::shownOpacity() const { return m_fade->value(); }

// Sets the opacity the fade runs towards. The states can hold at once, so their order matters:
// dragged beats pressed, pressed beats hovered, and 1.0 is left when none applies. Call it after
// any change to one of the three, otherwise the tile keeps its former look.
void ChainTile::follow() {
    m_fade->setTarget(m_dragged ? kDraggedOpacity : m_pressAt ? kPressedOpacity : m_hovered ? kHoveredOpacity : 1.0);
}

// The watching starts here and not in the constructor because buildTile creates the tile without a
// parent; the holder exists only once the row has taken the tile in. The flag keeps later shows
// from installing the filter again, which would move it to the front of the holder's filters once
// more.
void ChainTile::showEvent(QShowEvent *) {
    // The row's holder takes the presses for dragging; this filter, installed after the row's, sees them
    // first and only watches.
    if (!m_watching && parentWidget()) {
        parentWidget()->installEventFilter(this);
        // The pointer's moves over the holder, without a button held, come as hover moves.
        parentWidget()->setAttribute(Qt::WA_Hover);
        m_watching = true;
    }
}

// Derives hover, press, drag and tap from the holder's events. It returns false for nearly
// everything so that the row's own filter still gets the events and can do the dragging; the right
// button's press is the one event kept back.
bool ChainTile::eventFilter(QObject *watched, QEvent *event) {
    if (watched != parentWidget()) return false;
    if (event->type() == QEvent::Leave) {
        m_hovered = false;
        follow();
    } else if (event->type() == QEvent::HoverMove) {
        // Hovered once the pointer moves over the tile. A pointer that only comes to lie on it, because a
        // dialog over it closed, leaves the tile's full look: the faded hover look reads as a block switched off.
        // Moves of a press or a drag on the tile do not count: they have looks of their own.
        if (!m_hovered && !m_pressAt) {
            m_hovered = true;
            follow();
        }
    }
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave || event->type() == QEvent::HoverMove) {
        return false;
    } else if (event->type() == QEvent::MouseButtonPress) {
        auto *e = static_cast<QMouseEvent *>(event);
        // Swallowed even on split and mix markers, which have no menu, so a right press never
        // reaches the row's drag handling.
        if (e->button() == Qt::RightButton) {
            if (m_look.type != Qt40BlockType::div && m_look.type != Qt40BlockType::mix) emit rightClicked();
            return true;
        }
        if (e->button() == Qt::LeftButton) {
            // Global coordinates keep the distance measured later independent of the holder's own
            // position, which may change during a drag.
            m_pressAt = e->globalPosition().toPoint();
            follow();
        }
    } else if (event->type() == QEvent::MouseMove) {
        auto *e = static_cast<QMouseEvent *>(event);
        // A tile being dragged is drawn faint.
        if (m_pressAt && !m_dragged && (e->globalPosition().toPoint() - *m_pressAt).manhattanLength() >= 6) {
            m_dragged = true;
            follow();
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        auto *e = static_cast<QMouseEvent *>(event);
        m_dragged = false;
        if (e->button() == Qt::LeftButton && m_pressAt) {
            // Worked out before the press point is cleared, since it needs that point. The signal
            // goes out last, with the tile's state already settled, because the strip answers it
            // with a refresh that may replace or restyle tiles.
            const bool still = (e->globalPosition().toPoint() - *m_pressAt).manhattanLength() < 6;
            m_pressAt.reset();
            follow();
            if (still) emit tapped();
        } else {
            follow();
        }
    }
    return false;
}

namespace {
// The label's room inside the tile's drawn box.
int tileLabelRoom(const QWidget &tile) { return std::max(1, tile.width() - 4 - 4); }
} // namespace

// Finds the largest bold size at which the whole label fits, going down one pixel at a time from
// the scaled 28 to the scaled 18. Both ends are held at 8 or more and the lower never exceeds the
// upper, so the loop tries at least one size: scaled values of 10 and 6 become 10 and 8. If
// nothing fits, the smallest size is used and shownLabel() shortens the text.
QFont ChainTile::labelFont() const {
    const int largest = std::max(8, controls::sp(28));
    const int smallest = std::min(largest, std::max(8, controls::sp(18)));
    QFont f = font();
    f.setBold(true);
    for (int size = largest; size >= smallest; --size) {
        f.setPixelSize(size);
        if (QFontMetrics(f).horizontalAdvance(m_look.label) <= tileLabelRoom(*this)) return f;
    }
    f.setPixelSize(smallest);
    return f;
}

// Measures with the same font and room as labelFont(), so the text gets an ellipsis only when even
// the smallest size is too wide. The room is the tile's width less 4 on each side, which matches
// the 2 + 2 pixels of inset paintEvent applies.
QString ChainTile::shownLabel() const {
    return QFontMetrics(labelFont()).elidedText(m_look.label, Qt::ElideRight, tileLabelRoom(*this));
}

// Paints from back to front: picture or substitute shape, label, then the selection marker. The
// opacity is set first and so applies to all of them, which lets one fade value dim the whole
// tile.
void ChainTile::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(shownOpacity());
    const QRectF r = rect().adjusted(2, 2, -2, -2);
    // A null pixmap, whether from an empty path or a picture that can't be had, leads to the drawn
    // substitutes: a dashed box with a plus for a bp place, a coloured shape for other types.
    const QPixmap pm = m_look.icon.isEmpty() ? QPixmap() : homePixmap(m_look.icon, r.size().toSize());
    if (!pm.isNull()) {
        p.drawPixmap(QPointF(r.center().x() - pm.width() / 2.0, r.center().y() - pm.height() / 2.0), pm);
    } else if (m_look.type == Qt40BlockType::bp) {
        p.setPen(QPen(QColor(90, 90, 90), 2, Qt::DashLine));
        p.drawRoundedRect(r, 12, 12);
        p.setPen(QPen(QColor(140, 140, 140), 3));
        const QPointF c = r.center();
        const double a = r.width() / 6;
        p.drawLine(QPointF(c.x() - a, c.y()), QPointF(c.x() + a, c.y()));
        p.drawLine(QPointF(c.x(), c.y() - a), QPointF(c.x(), c.y() + a));
    } else {
        // Goes by the grey flag and not by the on flag, so a block that is on but outside the
        // sounding path is drawn grey as well.
        const bool lit = !m_look.grey;
        p.setPen(Qt::NoPen);
        p.setBrush(lit ? kindColour(m_look.type) : QColor(70, 70, 70));
        if (m_look.type == Qt40BlockType::div || m_look.type == Qt40BlockType::mix) p.drawEllipse(r.center(), r.width() / 4, r.width() / 4);
        else p.drawRoundedRect(r, 14, 14);
    }
    if (!m_look.label.isEmpty()) {
        p.setFont(labelFont());
        p.setPen(m_look.grey ? QColor::fromRgbF(0.733, 0.733, 0.733) : QColor(Qt::black));
        p.drawText(r.adjusted(2, 0, -2, -4), Qt::AlignHCenter | Qt::AlignBottom, shownLabel());
    }
    if (m_look.selected) {
        const QString marker = QStringLiteral("plugins/qt_40/assets/image/icon/model_vernier.png");
        // The marker is 1.16 times the drawn box and centred on it, 0.58 being half of that. For a
        // tile 100 wide the box is 96 and the marker about 111, so its outer rim falls beyond the
        // widget and is clipped.
        const QRectF mr(r.center().x() - r.width() * 0.58, r.center().y() - r.height() * 0.58, r.width() * 1.16, r.height() * 1.16);
        const QPixmap mp = homePixmap(marker, mr.size().toSize());
        if (!mp.isNull()) {
            p.drawPixmap(mr.topLeft(), mp);
        } else {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor(0, 219, 55), 3));
            p.drawRoundedRect(rect().adjusted(1, 1, -1, -1), 14, 14);
        }
    }
}

// ---------------------------------------------------------------- strip

Qt40ChainStrip::Qt40ChainStrip(control::Qt40Commands &controller, const control::Qt40StateModel &model, HomePageHooks hooks, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_model(model), m_hooks(std::move(hooks)), m_guard(&controller) {
    setObjectName(QStringLiteral("chainStrip"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(controls::wi(30), controls::wi(12), controls::wi(30), 0);
    column->setSpacing(0);

    // The heading: the amplifier's picture and "AMP"; pressing it selects the preset's amplifier block.
    auto *amp = new QPushButton(QStringLiteral("AMP"), this);
    amp->setObjectName(QStringLiteral("ampHeadingButton"));
    controls::ClickRegion::attach(amp);
    const int ampIcon = std::max(16, controls::wi(90));
    amp->setIcon(QIcon(homePixmap(QStringLiteral("plugins/qt_40/assets/image/home_title_ic/icon_amp.png"), QSize(ampIcon, ampIcon))));
    amp->setIconSize(QSize(ampIcon, ampIcon));
    amp->setStyleSheet(QStringLiteral("QPushButton{background:transparent;color:white;border:none;font-weight:bold;font-size:%1px;"
                                      "text-align:left;padding:0px;}QPushButton:pressed{color:rgba(255,255,255,51);}")
                           .arg(std::max(8, controls::sp(48))));
    connect(amp, &QPushButton::clicked, this, [this] { selectAmpBlock(); });
    m_ampHeading = amp;
    column->addWidget(amp, 0, Qt::AlignLeft);
    column->addSpacing(controls::wi(16));

    auto *rowLine = new QHBoxLayout;
    rowLine->setSpacing(controls::wi(24));
    QFont bold = font();
    bold.setBold(true);
    bold.setPixelSize(std::max(8, controls::sp(52)));
    // The width is measured on a fixed word, not on the button's own text, so it doesn't vary with
    // what qt40Text returns for "Chain".
    const int buttonWidth = QFontMetrics(bold).horizontalAdvance(QStringLiteral("Effect:")) + controls::wi(60);
    auto *button = new QPushButton(qt40Text(QStringLiteral("Chain")), this);
    button->setObjectName(QStringLiteral("chainLayoutButton"));
    button->setFixedSize(buttonWidth, controls::wi(300));
    controls::ClickRegion::attach(button);
    button->setStyleSheet(QStringLiteral("QPushButton{background:black;color:white;border-radius:%1px;font-weight:bold;}"
                                         "QPushButton:pressed{background:#222;}").arg(controls::wi(16)));
    connect(button, &QPushButton::clicked, this, [this, button] {
        if (!m_guard) return;
        const QStringList names{QStringLiteral("Serial"), QStringLiteral("Split A/B"), QStringLiteral("Split and mix")};
        engine::launch(control::showChainLayoutPopup(m_controller, button, names));
    });
    m_layoutButton = button;
    rowLine->addWidget(button, 0, Qt::AlignTop);

    // A first configuration without items, enough to place the row in the layout; refresh()
    // supplies the blocks, the tile builder and the reorder callback.
    ChainBlockRowConfig rc;
    rc.fixed = true;
    m_row = new ChainBlockRow(rc, this);
    m_row->setMinimumHeight(controls::wi(300));
    rowLine->addWidget(m_row, 1);
    column->addLayout(rowLine);
    column->addSpacing(controls::wi(40));

    auto *selected = new QHBoxLayout;
    selected->setSpacing(0);
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("selectedBlockHeader"));
    m_header->setFixedWidth(controls::wi(260 + 26));
    // The layout is installed on the header by its constructor. rebuildHeader() casts the header's
    // layout to QVBoxLayout without a test, so it has to stay of this type.
    new QVBoxLayout(m_header);
    selected->addWidget(m_header);
    selected->addSpacing(controls::wi(38));
    auto *line = new QWidget(this);
    line->setFixedWidth(std::max(1, controls::wi(2)));
    line->setStyleSheet(QStringLiteral("background:black;"));
    selected->addWidget(line);
    m_panelHost = new QWidget(this);
    m_panelHost->setObjectName(QStringLiteral("blockPanelHost"));
    auto *panelLayout = new QVBoxLayout(m_panelHost);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    selected->addWidget(m_panelHost, 1);
    // A child of the panel host but not part of its layout: the button floats over the parameter
    // panel, and rebuildHeader() places it in the top right corner and raises it.
    auto *reset = new QPushButton(home::qt40Text(QStringLiteral("Reset")), m_panelHost);
    reset->setObjectName(QStringLiteral("blockResetButton"));
    controls::ClickRegion::attach(reset);
    reset->setStyleSheet(QStringLiteral("QPushButton{background:#333;color:white;border-radius:8px;padding:6px 14px;}"));
    connect(reset, &QPushButton::clicked, this, [this] {
        if (m_guard) m_controller.resetSelectedBlock();
    });
    m_reset = reset;
    auto *selectedHost = new QWidget(this);
    selectedHost->setLayout(selected);
    selectedHost->setMinimumHeight(controls::wi(400));
    column->addWidget(selectedHost);
    column->addStretch(1);

    refresh();
}

// Searches by the slot stored in each item's layout and not by list position, then takes the tile
// inside that item's holder. Returns null when no item has the slot or when the holder has only
// the blank widget buildTile makes for blocks without icons, so callers must test the result.
ChainTile *Qt40ChainStrip::tileAt(int slot) const {
    if (!m_row) return nullptr;
    for (int i = 0; i < m_row->items().size(); ++i) {
        if (m_row->items()[i].layout.slot == slot) {
            QWidget *holder = m_row->tileWidget(i);
            return holder ? holder->findChild<ChainTile *>() : nullptr;
        }
    }
    return nullptr;
}

// Gathers all a tile paints from the model's present state. The first split and first mix block
// set the borders for the sounding path. Markers never turn grey, and neither do bp places; other
// blocks do when they are off or outside the path. With the split in mode 0, for instance, a block
// in slot 9 is grey even while it is on.
ChainTile::Look Qt40ChainStrip::lookFor(const catalog::ChainBlockItem &item, int slot) const {
    const auto *p = m_model.currentBankPreset();
    std::optional<int> p2, p4;
    for (int i = 0; i < m_model.chain().size(); ++i) {
        if (m_model.chain()[i].type == Qt40BlockType::div && !p2) p2 = i;
        if (m_model.chain()[i].type == Qt40BlockType::mix && !p4) p4 = i;
    }
    const auto mode = dividerModeOf(m_model);
    const bool marker = item.type == Qt40BlockType::div || item.type == Qt40BlockType::mix;
    const bool outside = !marker && tileOutsideSoundingPath(p2, p4, mode, slot);
    ChainTile::Look look;
    look.type = item.type;
    look.on = item.on;
    look.icon = chainTileIcon(item, mode, outside);
    look.label = chainTileLabel(item.type, item.name.value_or(QString()));
    look.grey = !marker && item.type != Qt40BlockType::bp && (!item.on || outside);
    look.selected = p && m_model.hasDeviceState() && int(m_model.deviceState()->blockSlot.value()) == slot;
    return look;
}

// Called by the row for items that need a tile; the row takes over the parentless widget. A block
// with neither icon gets an empty widget that holds its place but takes no taps, while a bp place
// gets a real tile because its plus sign is drawn by hand.
QWidget *Qt40ChainStrip::buildTile(const catalog::ChainBlockItem &item, int slot) {
    if (!item.iconOn && !item.iconOff && item.type != Qt40BlockType::bp) return new QWidget;
    const ChainTile::Look look = lookFor(item, slot);
    auto *tile = new ChainTile(look);
    tile->setToolTip(look.label);
    // The slot is fixed when the tile is built. That holds as long as a tile is reused only at the
    // place it was made for, which is how the row treats tiles across a new configuration.
    connect(tile, &ChainTile::tapped, this, [this, slot] { tapTile(slot); });
    connect(tile, &ChainTile::rightClicked, this, [this, slot] { openTileActions(slot); });
    return tile;
}

// Refreshes straight after the request, so marker and header show whatever the model already holds
// by then.
void Qt40ChainStrip::tapTile(int slot) {
    if (!m_guard || !m_model.currentBankPreset() || slot < 0 || slot >= m_model.chain().size()) return;
    tapChainTile(m_controller, slot);
    refresh();
}

// Opens the menu for one block and runs the chosen entry once the menu has closed. The item is
// copied up front, so the action works on the block that was clicked even if the chain changes
// while the menu is open.
void Qt40ChainStrip::openTileActions(int slot) {
    if (!m_guard || slot < 0 || slot >= m_model.chain().size()) return;
    const auto item = m_model.chain()[slot];
    if (item.type == Qt40BlockType::div || item.type == Qt40BlockType::mix) return;
    ChainTile *tile = tileAt(slot);
    // Falls back to the whole row as anchor when the slot has no tile of its own.
    QWidget *target = tile ? static_cast<QWidget *>(tile) : m_row;
    const bool copyAllowed = mayAddBlockOfType(m_model, item.type);
    const bool pasteAllowed = blockClipboardOf(m_controller).filled();
    const QStringList texts{QStringLiteral("Copy"), QStringLiteral("Paste"), QStringLiteral("On/Off"),
                            QStringLiteral("Choose effect"), QStringLiteral("Remove")};
    // The lambda is called on the spot, because the menu must be built and sized before its width
    // can enter the position below. The guarded pointer gives null if the menu is gone by the time
    // the popup asks for its content.
    QPointer<QWidget> menu = [&texts, copyAllowed, pasteAllowed]() -> QWidget * {
        auto *view = new controls::TaggedDialogView(kBlockMenuTag);
        view->setObjectName(QStringLiteral("blockMenu"));
        auto *col = new QVBoxLayout(view);
        col->setContentsMargins(0, 0, 0, 0);
        auto *rows = new Qt40ActionMenu(texts, {copyAllowed, pasteAllowed, true}, view);
        for (int i = 0; i < rows->rows().size(); ++i) rows->rows()[i]->setObjectName(QStringLiteral("blockMenuEntry%1").arg(i));
        // The menu closes first; its answer runs the action.
        QObject::connect(rows, &Qt40ActionMenu::chosen, view, [](int i) {
            controls::DialogLayer::instance().dismiss(kBlockMenuTag, false, controls::CloseKind::Attach, i);
        });
        col->addWidget(rows);
        view->adjustSize();
        return view;
    }();
    const int menuWidth = menu->width();
    auto content = [menu](const controls::PopupTargetInfo &) -> QWidget * { return menu; };
    controls::AttachedPopupOptions o;
    o.tag = kBlockMenuTag;
    o.alignment = {0, 1};
    o.animationMs = 200;
    // Next to the tile's right edge, level with its top.
    auto future = controls::showAttachedPopup(target, content, [menuWidth](const QRectF &r) {
        // For a tile whose right edge is at 300 and a menu 200 wide, x is 300 + 100 + 4 = 404.
        return QPointF(r.right() + menuWidth / 2.0 + 4, r.top());
    }, o);
    QPointer<Qt40ChainStrip> self(this);
    QObject::connect(future.get(), &controls::DialogFuture::finished, this, [self, slot, item](const QVariant &v) {
        // The strip or the controller may be gone by the time the menu closes, and a menu closed
        // without a choice brings no number; in each case nothing is run. The numbers are the
        // positions in the list of texts above.
        if (!self || !self->m_guard || !v.canConvert<int>() || !v.isValid()) return;
        auto &c = self->m_controller;
        switch (v.toInt()) {
        case 0: copyChainBlock(c, item, slot); break;
        case 1: engine::launch(pasteEffect(c, slot, item)); break;
        case 2: c.setBlockEnabled(item.on ? 0 : 1, slot); break;
        case 3: engine::launch(control::pickAndAddEffect(c, slot, item, std::nullopt, std::nullopt, addBlockDialogPicker(c.model()))); break;
        // Removing a block goes through the same call as choosing an effect, but with the type bp
        // given beforehand and no picker, so the place stays in the chain as an empty one.
        case 4: engine::launch(control::pickAndAddEffect(c, slot, item, Qt40BlockType::bp, 0)); break;
        default: break;
        }
    });
}

// Lists the models of the selected block and applies the one picked. It needs both the chooser
// button, which the header only has for some kinds, and a valid selected slot.
void Qt40ChainStrip::openAmpModelPopup() {
    if (!m_guard || !m_modelChooser || !m_model.selectedItemSlot()) return;
    const int slot = *m_model.selectedItemSlot();
    if (slot < 0 || slot >= m_model.chain().size()) return;
    const auto item = m_model.chain()[slot];
    QStringList names;
    for (const auto &m : item.models) names << m.name;
    const int cut = int(names.size());
    // Captured models follow the built-in amp list; their model numbers start at 98.
    if (item.type == Qt40BlockType::amp) {
        const auto &entries = m_model.ampEntries();
        // Starts at the count of built-in names, so that row k of the list is also entry k of
        // ampEntries(). Blank names are shown as "--" instead of being left out, since a missing
        // row would shift every later one.
        for (int k = cut; k < entries.size(); ++k)
            names << (entries[k].name.trimmed().isEmpty() ? QStringLiteral("--") : entries[k].name);
    }
    const int model = m_model.selectedModel().value_or(0);
    // Turns a model number into a list row. With 60 built-in names, model 5 is row 5 and model 100
    // is row 60 + 100 - 98 = 62.
    const int current = model >= 98 ? cut + model - 98 : model;
    auto future = showNumberedListPickerAt(m_modelChooser, names, current);
    QPointer<Qt40ChainStrip> self(this);
    QObject::connect(future.get(), &controls::DialogFuture::finished, this, [self, cut](const QVariant &v) {
        if (!self || !self->m_guard || !v.isValid()) return;
        bool ok = false;
        const int j = v.toInt(&ok);
        if (!ok || j < 0) return;
        // Goes back from row to model number: with 60 built-in names, row 5 stays 5 and row 62
        // becomes kQt40UserAmpModelBase + 2.
        self->m_controller.setSelectedBlockModel(j < cut ? j : j - cut + control::kQt40UserAmpModelBase);
        self->refresh();
    });
}

// Brings the view in line with the model and can be called as often as wanted, since an unchanged
// key skips the row. The header is checked every time, because the selected model's name can
// change without the row's key doing so.
void Qt40ChainStrip::refresh() {
    if (!m_guard) return;
    const auto &chain = m_model.chain();
    const QString key = chainStripKey(m_model);
    if (key != m_rowKey) {
        m_rowKey = key;
        ++m_rowRebuilds;
        ChainBlockRowConfig rc;
        rc.fixed = true;
        rc.layoutMode = m_model.layoutValue();
        rc.items = chainRowItems(chain);
        rc.splitName = m_model.splitLabel();
        rc.mixName = m_model.mixLabel();
        rc.columnGap = 24;
        rc.reorderEnabled = true;
        rc.tileBuilder = [this](int, const ChainRowItem &it, const QList<ChainRowItem> &) {
            return buildTile(it.block, it.layout.slot);
        };
        QPointer<Qt40ChainStrip> self(this);
        // Runs after a drag has changed the order. Only the catalog blocks are handed on, in their
        // new sequence; the layout part of the items belongs to the row.
        rc.onReorder = [self](const QList<ChainRowItem> &items, int, int) {
            if (!self || !self->m_guard) return;
            QList<catalog::ChainBlockItem> order;
            for (const auto &it : items) order << it.block;
            engine::launch(self->m_controller.reorderChainBlocks(order));
        };
        m_row->setConfig(std::move(rc));
        // The row keeps tiles whose place and kind did not change; their look is taken here.
        for (int slot = 0; slot < chain.size(); ++slot) {
            if (ChainTile *tile = tileAt(slot)) tile->setLook(lookFor(chain[slot], slot));
        }
    }
    rebuildHeader();
}

// Updates the header, the parameter panel and the reset button. Header and panel each have their
// own memory of what they last showed: picking another model of the same kind renews the header
// but keeps the panel and whatever state it holds.
void Qt40ChainStrip::rebuildHeader() {
    const auto slot = m_model.selectedItemSlot();
    const catalog::ChainBlockItem *item =
        (slot && *slot >= 0 && *slot < m_model.chain().size()) ? &m_model.chain()[*slot] : nullptr;
    const int model = m_model.selectedModel().value_or(0);
    QString name = QStringLiteral("--");
    if (item) {
        if (model >= 0 && model < item->models.size()) name = item->models[model].name;
        else if (item->type == Qt40BlockType::amp && model >= 98) {
            // Same numbering as in the model list: with 60 built-in models, model 99 is entry 61.
            // An entry out of range or with a blank name leaves "--".
            const int pos = int(item->models.size()) + model - 98;
            const auto &entries = m_model.ampEntries();
            if (pos >= 0 && pos < entries.size() && !entries[pos].name.trimmed().isEmpty()) name = entries[pos].name;
        }
    }
    // The instance is part of the key because an sr block's caption depends on it while its type
    // and name may stay the same.
    const QString headerKey = (item ? QString::number(int(item->type)) + QLatin1Char('/') + QString::number(item->instance.value_or(0))
                                    : QStringLiteral("-")) + QLatin1Char('/') + name;
    if (headerKey != m_headerKey) {
        m_headerKey = headerKey;
        auto *layout = static_cast<QVBoxLayout *>(m_header->layout());
        controls::clearLayout(layout, true);
        // Cleared along with the header's contents, as the old button goes with them;
        // openAmpModelPopup() relies on null meaning there is no chooser.
        m_modelChooser = nullptr;
        m_headerText.clear();
        if (item && item->type != Qt40BlockType::bp) {
            QString text;
            QString picture;
            switch (item->type) {
            case Qt40BlockType::vol: picture = QStringLiteral("plugins/qt_40/assets/image/effect_icon/icon_vol_2.png"); text = QStringLiteral("P.L"); break;
            case Qt40BlockType::cab: picture = QStringLiteral("plugins/qt_40/assets/image/icon/ir_img_cyberir.png"); text = QStringLiteral("IR"); break;
            case Qt40BlockType::sr: text = item->instance.value_or(0) == 0 ? QStringLiteral("S/R CH 1") : QStringLiteral("SEND"); break;
            case Qt40BlockType::div:
            case Qt40BlockType::mix: text = QStringLiteral("A"); break;
            default: break;
            }
            // An empty text means the kind has selectable models and gets the chooser button; the
            // kinds given a text above show only that caption, with a picture where one was set.
            if (text.isEmpty()) {
                auto *chooser = new QPushButton(name, m_header);
                chooser->setObjectName(QStringLiteral("modelChooser"));
                controls::ClickRegion::attach(chooser);
                chooser->setFixedWidth(controls::wi(200));
                chooser->setMinimumHeight(controls::wi(200));
                // Long model names take a smaller font rather than losing their ends.
                int fontPx = std::max(8, controls::sp(30));
                QFont fitted = chooser->font();
                fitted.setPixelSize(fontPx);
                // Shrinks one pixel at a time until the name fits the button less 12 pixels, or
                // until 8 is reached. At a button width of 200 the name has 188 pixels.
                while (fontPx > 8 && QFontMetrics(fitted).horizontalAdvance(name) > controls::wi(200) - 12)
                    fitted.setPixelSize(--fontPx);
                chooser->setStyleSheet(QStringLiteral("QPushButton{background:black;color:rgb(152,232,232);border-radius:%1px;font-size:%2px;}"
                                                      "QPushButton:hover{color:rgba(152,232,232,204);}QPushButton:pressed{color:rgba(152,232,232,102);}")
                                           .arg(controls::wi(16)).arg(fontPx));
                connect(chooser, &QPushButton::clicked, this, [this] { openAmpModelPopup(); });
                m_modelChooser = chooser;
                layout->addWidget(chooser, 0, Qt::AlignHCenter);
                auto *caption = new QLabel(catalog::qt40BlockDisplayName(item->type), m_header);
                caption->setStyleSheet(QStringLiteral("color:white;font-weight:bold;"));
                caption->setAlignment(Qt::AlignCenter);
                layout->addSpacing(controls::wi(10));
                layout->addWidget(caption);
                m_headerText = name;
            } else {
                auto *label = new QLabel(text, m_header);
                label->setObjectName(QStringLiteral("headerKindText"));
                label->setStyleSheet(QStringLiteral("color:white;font-weight:bold;"));
                label->setAlignment(Qt::AlignCenter);
                if (!picture.isEmpty()) {
                    auto *pic = new QLabel(m_header);
                    pic->setPixmap(homePixmapForWidth(picture, controls::wi(200)));
                    layout->addWidget(pic, 0, Qt::AlignHCenter);
                }
                layout->addWidget(label);
                m_headerText = text;
            }
        }
        layout->addStretch(1);
    }
    // The parameter panel follows the selected kind.
    const std::optional<int> kind = item ? std::optional<int>(catalog::qt40BlockCode(item->type)) : std::nullopt;
    // The second test covers the first call, when no panel exists yet even if the kind compares
    // equal.
    if (kind != m_panelKind || !m_panel) {
        m_panelKind = kind;
        if (m_panel) {
            // deleteLater() waits for the event loop, so the old panel is hidden at once;
            // otherwise it would still be visible beside the new one.
            m_panel->hide();
            m_panel->deleteLater();
        }
        // An empty widget stands in when nothing is selected or no hook is set. A hook that is set
        // has to return a widget, as the result is used without a test.
        m_panel = (kind && m_hooks.parameterPanel) ? m_hooks.parameterPanel(*kind) : new QWidget;
        m_panel->setParent(m_panelHost);
        m_panelHost->layout()->addWidget(m_panel);
    }
    const bool wahWithoutReset = item && item->type == Qt40BlockType::wah && model < 3;
    m_reset->setVisible(item && !wahWithoutReset);
    // A newly added panel lies above its older siblings, so the button is raised again each time.
    // Its size is settled before the move because x depends on it: a host 800 wide and a button 70
    // wide give x = 730, and a host narrower than the button gives 0.
    m_reset->raise();
    m_reset->adjustSize();
    m_reset->move(std::max(0, m_panelHost->width() - m_reset->width()), 0);
}

// Unlike a tap on the tile, this passes no callback, so the amplifier is selected but not switched
// on or off. A chain without an amp block leaves the selection as it is.
void Qt40ChainStrip::selectAmpBlock() {
    if (!m_guard || !m_model.currentBankPreset()) return;
    const auto slot = findBlockIndex(m_model, Qt40BlockType::amp);
    if (!slot) return;
    m_controller.selectChainItem(*slot, true);
    // As after a tile tap: the marker and the header follow the selection at once.
    refresh();
}

} // namespace zyvo::families::qt40
