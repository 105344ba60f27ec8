/*
 * Builds the modal pickers for text lists, text grids and picture grids, and an attached dialog
 * that chooses the IR side and switches between mono and stereo. Each opener creates its widget
 * without a parent and hands it to the dialog layer, which returns a future. In a picker, a tap
 * records the new selection and then dismisses the layer's dialog by tag with the tapped position,
 * so opening and closing must use the same tag. The grids also draw an outline whose place is
 * worked out from the live tile geometry. The IR dialog instead sends its changes straight to the
 * controller and builds its buttons anew from the model after a mode change.
 */
#include "app/families/vantor_stomp/dialogs/option_pickers.h"

#include "app/control/stomp/stomp_commands.h"
#include "app/control/stomp/stomp_ir_edits.h"
#include "app/control/stomp/stomp_protocol_numbers.h"
#include "app/controls/frosted_panel.h"
#include "app/controls/rounded_text_button.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/view_parts.h"
#include "app/families/vantor_stomp/editors/param_controls.h"
#include "app/families/vantor_stomp/theme/stomp_theme.h"
#include "app/frame/service_registry.h"

#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QPushButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace zyvo::families::vantor_stomp {

namespace {

// Text colour of the chosen list row; the grids mark their choice with an outline in kGridSelected
// instead.
const QColor kListSelected(0x6F, 0xF5, 0xF0);
const QColor kGridSelected(0x98, 0xE8, 0xE8);
const QColor kIrSelected(0x74, 0xEC, 0xED);
const QColor kRowFill(255, 255, 255, 26); // white at 10 %
// The panels' fill: the blurred backdrop the control library renders behind a layer's content comes out
// light on this toolkit (containers paint their default light window colour), so the grey is laid on
// nearly opaque to keep white text readable.
const QColor kPanelFill(0x2E, 0x2E, 0x2E, 235);

// Radius and width go to the panel as given, so callers scale them first, whereas textButton
// scales its own measures.
controls::FrostedPanel *panelOf(QWidget *child, double radius, std::optional<int> width = std::nullopt) {
    auto *p = new controls::FrostedPanel(child, radius, width);
    p->setFill(kPanelFill);
    return p;
}

// Takes width, height, text size and radius in unscaled units and converts them here, so callers
// must not scale them beforehand. Each side is held to at least 1 pixel, which also catches a zero
// or negative size from a cramped grid.
controls::RoundedTextButton *textButton(const QString &text, QWidget *parent, double width, double height, double size,
                                        QColor colour, std::optional<QColor> fill, double radius) {
    auto *b = new controls::RoundedTextButton(text, parent);
    controls::TextStyle style;
    style.colour = colour;
    style.size = controls::sp(size);
    b->setLabelStyle(style);
    controls::TextStyle disabled = style;
    disabled.colour = QColor(255, 255, 255, 128);
    b->setDisabledLabelStyle(disabled);
    controls::RoundedButtonStyle rs;
    rs.fill = fill;
    rs.activeFill = QColor(255, 255, 255, 40);
    b->setStyleRecord(rs);
    b->setCornerRadius(controls::w(radius));
    b->setFixedSize(std::max(1, controls::wi(width)), std::max(1, controls::wi(height)));
    return b;
}

} // namespace

// ---------------------------------------------------------------- rules

int listPickerSelectedRow(const ListPickerConfig &c) {
    // Kinds A and D can be chosen by position, which tells equal texts apart: with options "Off",
    // "A", "A" and position 2 the result is 2, while a text lookup would stop at 1.
    const bool byPosition = c.kind == ListPickerKind::A || c.kind == ListPickerKind::D;
    // A position outside the options gives -1 at once, without falling back to the text. Only a
    // missing position leads on to the lookup below.
    if (byPosition && c.currentPosition) return *c.currentPosition >= 0 && *c.currentPosition < c.options.size() ? *c.currentPosition : -1;
    return int(c.options.indexOf(c.currentValue));
}

// The configured text size counts for the Keyed kind only, with 30 when it is unset; the other
// kinds ignore it. The result is still unscaled, as textButton expects.
double listPickerTextSize(const ListPickerConfig &c) {
    switch (c.kind) {
    case ListPickerKind::C:
    case ListPickerKind::D: return 42;
    case ListPickerKind::Keyed: return c.textSize.value_or(30);
    default: return 30;
    }
}

// Returns positions in the full entry list, in order, not a renumbered sequence. Entry 0 and the
// current entry stay in even when hidden: with four entries, 0, 2 and 3 hidden and 3 current, the
// result is 0, 1, 3.
QList<int> pictureGridVisible(const QList<PictureEntry> &entries, std::optional<int> current) {
    QList<int> out;
    for (int i = 0; i < entries.size(); ++i)
        if (!entries[i].hidden || i == 0 || (current && *current == i)) out << i;
    return out;
}

// Only the gaps between columns are taken off, one fewer than the columns; the outer padding must
// already be gone from the width passed in. The 16 has to match the spacing set on the text grid's
// layout, or the cells no longer fill the row exactly.
double textGridCellSide(double available) { return (available - (kTextGridColumns - 1) * 16.0) / kTextGridColumns; }

// ---------------------------------------------------------------- StompPicker

QWidget *StompPicker::itemAt(int position) const {
    // Searches by the stored property because the index in m_items can differ from the position: a
    // picture grid leaves out hidden entries, so its third tile may stand for position 3.
    for (auto *w : m_items)
        if (w->property("position").toInt() == position) return w;
    return nullptr;
}

namespace {
// The selection frame above the picker's panel; taps go through it.
class SelectionFrame : public QWidget {
public:
    // The rectangle comes as a function, evaluated at each paint, because the cells have no final
    // geometry yet when the frame is created and the selection can change later.
    SelectionFrame(QWidget *parent, std::function<QRectF()> rect, double width, double radius)
        : QWidget(parent), m_rect(std::move(rect)), m_width(width), m_radius(radius) {
        // Without this the frame, which covers the whole picker, would swallow the clicks meant
        // for the cells beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("selectionFrame"));
        parent->installEventFilter(this);
        setGeometry(parent->rect());
        // Raising puts the frame above the siblings that exist now, so a picker adds its panel
        // first and the frame last.
        raise();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        // No layout manages the frame, so it follows the parent's size here. The event is passed
        // on, and the parent still handles its own resize.
        if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
        return QWidget::eventFilter(watched, event);
    }
    void paintEvent(QPaintEvent *) override {
        const QRectF r = m_rect();
        // An empty rectangle is how the pickers report that no cell is selected.
        if (r.isEmpty()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kGridSelected, std::max(1.0, controls::w(m_width))));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r, controls::w(m_radius), controls::w(m_radius));
    }

private:
    std::function<QRectF()> m_rect;
    double m_width, m_radius;
};
} // namespace

void StompPicker::addSelectionFrame(std::function<QRectF()> rect, double width, double radius) {
    // The picker owns the frame as its Qt parent, so the pointer need not be kept.
    new SelectionFrame(this, std::move(rect), width, radius);
}

// Called last in each tap, after the selection fields are set, so they already hold the new choice
// when the dialog is dismissed. The position travels along as the final argument.
void StompPicker::closeWith(int position) {
    controls::DialogLayer::instance().dismiss(kStompPickerTag, false, controls::CloseKind::Custom, position);
}

// ---------------------------------------------------------------- list pickers

StompListPicker::StompListPicker(ListPickerConfig config, QWidget *parent) : StompPicker(parent), m_config(std::move(config)) {
    setObjectName(QStringLiteral("stompListPicker"));
    m_value = m_config.currentValue;
    m_position = m_config.currentPosition;
    m_selected = listPickerSelectedRow(m_config);
    auto *list = new QWidget;
    list->setAttribute(Qt::WA_TranslucentBackground);
    auto *col = new QVBoxLayout(list);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    const double size = listPickerTextSize(m_config);
    for (int i = 0; i < m_config.options.size(); ++i) {
        auto *row = textButton(m_config.options[i], list, m_config.rowWidth, m_config.rowHeight, size,
                               i == m_selected ? kListSelected : QColor(Qt::white), kRowFill, 0);
        row->setObjectName(QStringLiteral("pickerRow%1").arg(i));
        row->setProperty("position", i);
        // The row's bottom border.
        row->setStyleSheet(QStringLiteral("border-bottom: 1px solid #222222;"));
        connect(row, &QAbstractButton::clicked, this, [this, i] { tap(i); });
        col->addWidget(row);
        m_items << row;
    }
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    scroll->setWidget(list);
    scroll->setWidgetResizable(true);
    const int rowH = std::max(1, controls::wi(m_config.rowHeight));
    // At most six rows show at once; the rest scroll.
    scroll->setFixedHeight(rowH * int(std::min<qsizetype>(6, std::max<qsizetype>(1, m_config.options.size()))));
    // Beyond six options the list scrolls, and 12 unscaled pixels are added so that the vertical
    // scroll bar does not take its room from the rows. With nine options the view is six rows high
    // and 12 pixels wider; with none it is one row high.
    scroll->setFixedWidth(std::max(1, controls::wi(m_config.rowWidth)) + (m_config.options.size() > 6 ? 12 : 0));
    auto *panel = panelOf(scroll, controls::w(16));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    // B, C and D keep a row's height of space above the list.
    if (m_config.kind == ListPickerKind::B || m_config.kind == ListPickerKind::C || m_config.kind == ListPickerKind::D)
        l->addSpacing(rowH);
    l->addWidget(panel);
    if (m_selected >= 0) scroll->ensureWidgetVisible(m_items[m_selected]);
}

void StompListPicker::tap(int position) {
    // A position outside the options changes nothing and leaves the picker open.
    if (position < 0 || position >= m_config.options.size()) return;
    m_value = m_config.options[position];
    // Only the kinds that select by position update it; for the others m_position keeps the value
    // the picker was opened with.
    if (m_config.kind == ListPickerKind::A || m_config.kind == ListPickerKind::D) m_position = position;
    m_selected = position;
    closeWith(position);
}

// ---------------------------------------------------------------- text grid

StompTextGridPicker::StompTextGridPicker(QStringList options, QString currentValue, double width, QWidget *parent)
    : StompPicker(parent), m_options(std::move(options)) {
    setObjectName(QStringLiteral("stompTextGridPicker"));
    m_value = std::move(currentValue);
    // Looks up m_value because currentValue has just been moved from. Equal texts resolve to the
    // first one, and an unknown text gives -1, which leaves the grid without an outline.
    m_selected = int(m_options.indexOf(m_value));
    auto *grid = new QWidget;
    auto *g = new QGridLayout(grid);
    const int pad = controls::wi(20);
    g->setContentsMargins(pad, pad, pad, pad);
    g->setSpacing(controls::wi(16));
    // The 40 is the padding of 20 on both sides, so a width of 840 leaves 800 for cells and gaps.
    const double side = textGridCellSide(width - 40);
    for (int i = 0; i < m_options.size(); ++i) {
        auto *cell = textButton(m_options[i], grid, side, side, 32, Qt::white, kRowFill, 8);
        // Changes a copy of the style and writes it back, which keeps the fills that textButton
        // set.
        auto rs = cell->styleRecord();
        rs.borderColour = QColor(0x98, 0xE8, 0xE8, 51);
        cell->setStyleRecord(rs);
        cell->setObjectName(QStringLiteral("gridCell%1").arg(i));
        cell->setProperty("position", i);
        connect(cell, &QAbstractButton::clicked, this, [this, i] { tap(i); });
        g->addWidget(cell, i / kTextGridColumns, i % kTextGridColumns);
        m_items << cell;
    }
    auto *panel = panelOf(grid, controls::w(16));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(panel);
    // The selected cell's outline stands 10 outside it.
    addSelectionFrame([this]() -> QRectF {
        auto *cell = m_selected >= 0 ? itemAt(m_selected) : nullptr;
        if (!cell) return {};
        const double out = controls::w(10);
        return QRectF(QRect(cell->mapTo(this, QPoint(0, 0)), cell->size())).adjusted(-out, -out, out, out);
    }, 2, 32);
}

void StompTextGridPicker::tap(int position) {
    if (position < 0 || position >= m_options.size()) return;
    m_value = m_options[position];
    m_selected = position;
    closeWith(position);
}

// ---------------------------------------------------------------- picture grid

StompPictureGridPicker::StompPictureGridPicker(PictureGridConfig config, QWidget *parent)
    : StompPicker(parent), m_config(std::move(config)) {
    setObjectName(QStringLiteral("stompPictureGridPicker"));
    m_position = m_config.currentPosition;
    // Here -1 means no selection. A position without a tile is harmless too, since the frame looks
    // the tile up and draws nothing when there is none.
    m_selected = m_position.value_or(-1);
    const bool first = m_config.member == 1;
    const double spacing = first ? 100 : m_config.spacing;
    const double run = first ? 50 : m_config.runSpacing;
    const int tile = std::max(1, controls::wi(291));
    auto *grid = new QWidget;
    auto *g = new QGridLayout(grid);
    const int inset = controls::wi(40);
    const int side = first ? inset : controls::wi(60) + inset;
    g->setContentsMargins(side, inset, side, inset);
    g->setHorizontalSpacing(controls::wi(spacing));
    g->setVerticalSpacing(controls::wi(run));
    // Unscaled counterpart of the side margins set above: 40 per side for member 1, otherwise 60 +
    // 40 = 100. The two must change together.
    const double usable = m_config.width - 2 * (first ? 40 : 100);
    // A line of n tiles has n - 1 gaps, so one gap is added to the width before dividing. For
    // member 1 and a width of 1500, usable is 1420 and (1420 + 100) / 392 gives 3 tiles, as a
    // fourth would need 1468. Each tile counts as 292, one more than its size, and a very narrow
    // grid still gets one per line.
    const int perLine = std::max(1, int((usable + spacing) / (292 + spacing)));
    const QList<int> shown = pictureGridVisible(m_config.entries, m_position);
    for (int k = 0; k < shown.size(); ++k) {
        // k is the place in the grid and i the position in the entry list. Hidden entries thus
        // leave no gap, while names, taps and the reported result keep to entry positions.
        const int i = shown[k];
        auto *b = new QPushButton(grid);
        b->setObjectName(QStringLiteral("pictureTile%1").arg(i));
        b->setProperty("position", i);
        b->setFixedSize(tile, tile);
        b->setFocusPolicy(Qt::NoFocus);
        const QPixmap pm = stompPixmap(frame::stompAssetPath(m_config.entries[i].assetPath), QSize(tile, tile));
        if (!pm.isNull()) {
            b->setIcon(QIcon(pm));
            b->setIconSize(QSize(tile, tile));
        } else {
            // The asset set lacks the picture: its name stands in.
            const QString caption = m_config.entries[i].caption;
            // Without a caption the file name is used, less its directory and last extension:
            // "a/b.png" shows as "b".
            b->setText(caption.isEmpty() ? QFileInfo(m_config.entries[i].assetPath).completeBaseName() : caption);
        }
        b->setStyleSheet(QStringLiteral("QPushButton { background: rgba(255,255,255,20); color: white; border: none; border-radius: %1px;"
                                        " font-size: %2px; }")
                             .arg(controls::wi(24))
                             .arg(std::max(6, controls::sp(36))));
        connect(b, &QPushButton::clicked, this, [this, i] { tap(i); });
        g->addWidget(b, k / perLine, k % perLine);
        m_items << b;
    }
    auto *panel = panelOf(grid, controls::w(32));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(panel);
    // The frame is 40 larger than the tile and stands 24 above and to the left of it.
    addSelectionFrame([this]() -> QRectF {
        auto *tile = m_selected >= 0 ? itemAt(m_selected) : nullptr;
        if (!tile) return {};
        const QPoint at = tile->mapTo(this, QPoint(0, 0));
        // With 24 to the left and above and 40 added in total, 16 remain to the right and below,
        // so the frame is deliberately not centred on the tile.
        return QRectF(at.x() - controls::w(24), at.y() - controls::w(24), tile->width() + controls::w(40), tile->height() + controls::w(40));
    }, 8, 32);
}

void StompPictureGridPicker::tap(int position) {
    // Asks for a tile instead of checking a range, because a hidden entry has a valid position but
    // cannot be chosen.
    if (!itemAt(position)) return;
    m_position = position;
    m_selected = position;
    closeWith(position);
}

// ---------------------------------------------------------------- openers

namespace {
controls::DialogFuturePtr showPicker(QWidget *content, controls::Alignment alignment) {
    controls::DialogOptions o;
    o.tag = kStompPickerTag;
    o.alignment = alignment;
    // A tap on the mask closes the picker without passing through tap(), so the selection fields
    // stay as they were.
    o.closeOnMaskTap = true;
    o.maskColour = QColor(0, 0, 0, 117);
    return controls::DialogLayer::instance().showCustom(content, o);
}
} // namespace

controls::DialogFuturePtr showStompListPicker(const ListPickerConfig &config) {
    return showPicker(new StompListPicker(config), {0, 1});
}

controls::DialogFuturePtr showStompTextGridPicker(const QStringList &options, const QString &currentValue, double width) {
    return showPicker(new StompTextGridPicker(options, currentValue, width), {0, 0});
}

controls::DialogFuturePtr showStompPictureGridPicker(const PictureGridConfig &config) {
    return showPicker(new StompPictureGridPicker(config), {0, 0});
}

// ---------------------------------------------------------------- IR side dialog

IrSideDialog::IrSideDialog(control::StompCommands *controller, const control::StompStateModel *model, double width, std::function<void()> onChanged, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_model(model), m_onChanged(std::move(onChanged)), m_width(width) {
    setObjectName(QStringLiteral("irSideDialog"));
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("irSideContent"));
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *panel = panelOf(content, controls::w(32), controls::wi(width));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    // This puts the content widget below the dialog in the object tree. It must come before
    // rebuild(), which finds that widget by name among the dialog's descendants.
    l->addWidget(panel);
    rebuild();
}

// Three outcomes: true for mono (byte 0), false for stereo (any other byte), and no value without
// a controller or current preset. The model is read only when there is a controller.
std::optional<bool> IrSideDialog::mono() const {
    if (!m_controller || !m_model->currentPreset()) return std::nullopt;
    return control::stompIrByte(*m_model, control::StompBlockPosition::irStereo) == 0;
}

// Clears the column and creates both side buttons and the mode row again, so pointers to the
// earlier ones must not be used after a call. Without a controller the left side shows as
// selected.
void IrSideDialog::rebuild() {
    auto *content = findChild<QWidget *>(QStringLiteral("irSideContent"));
    auto *col = static_cast<QVBoxLayout *>(content->layout());
    controls::clearLayout(col, true);
    const int side = m_controller ? m_model->irSide() : 0;
    const auto isMono = mono();
    const double rowW = m_width - 40;
    for (int s = 0; s < 2; ++s) {
        const bool selected = side == s;
        auto *b = textButton(s == 0 ? QStringLiteral("L-IR") : QStringLiteral("R-IR"), content, rowW, 264, 42,
                             selected ? kIrSelected : QColor(Qt::white),
                             selected ? std::optional<QColor>(QColor(0x66, 0x66, 0x66, 128)) : std::optional<QColor>(Qt::transparent), 32);
        b->setObjectName(s == 0 ? QStringLiteral("leftIrButton") : QStringLiteral("rightIrButton"));
        b->setProperty("selected", selected);
        // The right IR exists only in stereo (or while the mode is not known).
        if (s == 1) b->setEnabled(isMono != std::optional<bool>(true));
        connect(b, &QAbstractButton::clicked, this, [this, s] { tapSide(s); });
        col->addWidget(b, 0, Qt::AlignHCenter);
        (s == 0 ? m_left : m_right) = b;
    }
    m_modeRow = new QWidget(content);
    m_modeRow->setFixedHeight(controls::wi(264));
    auto *row = new QHBoxLayout(m_modeRow);
    auto label = [this](const QString &t) {
        auto *q = new QLabel(t, m_modeRow);
        q->setStyleSheet(QStringLiteral("color: white; font-size: %1px; background: transparent;").arg(std::max(6, controls::sp(34))));
        return q;
    };
    row->addStretch(1);
    row->addWidget(label(QStringLiteral("Mono")));
    ParamToggle::Config t;
    t.value = isMono.value_or(false);
    t.width = stompSize(110, 90);
    t.activeColour = kIrSelected;
    t.onChanged = [this](bool) { toggleMode(); };
    m_toggle = new ParamToggle(t, m_modeRow);
    m_toggle->setObjectName(QStringLiteral("irModeToggle"));
    row->setContentsMargins(controls::wi(12), 0, controls::wi(12), 0);
    row->addSpacing(controls::wi(12));
    row->addWidget(m_toggle);
    row->addSpacing(controls::wi(12));
    row->addWidget(label(QStringLiteral("Stereo")));
    row->addStretch(1);
    col->addWidget(m_modeRow);
    adjustSize();
}

void IrSideDialog::tapSide(int side) {
    // The side is set before the callback runs, so a host that repaints in response can read the
    // new one. The dialog then closes even when the side was already selected or no controller
    // exists.
    if (m_controller) control::setStompIrSide(*m_controller, side);
    if (m_onChanged) m_onChanged();
    controls::DialogLayer::instance().dismiss(kIrSideDialogTag, false, controls::CloseKind::Attach, side);
}

void IrSideDialog::toggleMode() {
    if (!m_controller || !mono()) {
        rebuild();
        return;
    }
    // Holds the new stereo byte if the switch took place. The side is reset to left before the
    // callback and the rebuild, so both see a side that exists in mono; a switch to stereo keeps
    // the side.
    const auto next = control::toggleStompIrStereo(*m_controller);
    // Mono has one IR: the left one.
    if (next && *next == 0) control::setStompIrSide(*m_controller, 0);
    if (m_onChanged) m_onChanged();
    // Queued because the toggle that the rebuild replaces is still running its callback. With the
    // dialog as context object, Qt drops the call if the dialog is destroyed first.
    QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
}

controls::DialogFuturePtr openIrSideDialog(QWidget *anchor, StompPageRefs page) {
    // Callers must expect a null future: nothing opens without an anchor, a controller and a
    // current preset.
    if (!anchor || !page.controller || !page.controller->model().currentPreset()) return nullptr;
    // The host may be destroyed while the dialog is open; the guarded pointer then turns null and
    // the callback does nothing. The same holds for an anchor without a parent.
    QPointer<QWidget> host(anchor->parentWidget());
    auto *dialog = new IrSideDialog(page.controller, control::modelOf(page.controller), 460, [host] {
        if (host) host->update();
    });
    controls::AttachOptions o;
    o.tag = kIrSideDialogTag;
    o.alignment = {0, 1};
    return controls::DialogLayer::instance().showAttached(anchor, dialog, o);
}

} // namespace zyvo::families::vantor_stomp
