/*
 * Draws a scrolling grid of preset slots, wraps it in a modal picker, and runs the coroutines that
 * save a preset through that picker. A tap travels from the canvas to the grid, which only emits a
 * signal; the dialog then sets the selection and either offers scenes or waits for the action
 * button. Builder functions fill a config per picker kind, and its callbacks read the controller's
 * model at the time they are called. The save coroutines can outlive the dialog and the
 * controller, so they hold both through QPointer and test them again after a wait. The dialog's
 * busy flag keeps one save from overlapping another.
 */
#include "app/families/qt_40/qt40_slot_pickers.h"
#include "app/controls/interaction_wrappers.h"

#include "app/codec/byte_utils.h"
#include "app/control/qt40/qt40_dialogs.h"
#include "app/control/qt40/qt40_preset_actions.h"
#include "app/control/ui_port.h"
#include "app/controls/assets.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/frosted_panel.h"
#include "app/controls/rounded_text_button.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/toasts.h"
#include "app/home/device_home_common.h"
#include "app/home/home_tool_menu.h"
#include "app/presets/preset_pages.h"
#include "engine/timers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zyvo::families::qt40 {

using controls::w;
using controls::wi;

namespace {
// Inset in real pixels, not scaled. Painting, hit testing, cellRect() and relayout() share it, so
// a change in one place alone would make taps land beside the drawn cells.
constexpr double kGridMargin = 10;
// Design units, turned into pixels with w() in relayout().
constexpr double kGridSideUnits = 20;
// Rows that fit into the viewport at once, which sets the cell height; the total number of rows
// comes from the slot count.
constexpr int kRows = 9;
constexpr int kColumns = 3;
const QColor kWellColour(0x26, 0x26, 0x26);
} // namespace

// A missing name and an empty one look the same to the user: both give the dashes.
QString qt40SlotCellText(int index, const std::optional<QString> &name) {
    const QString shown = name && !name->isEmpty() ? *name : QStringLiteral("------");
    return presets::slotRowLabel(presets::SlotLabelKind::U, index) + QLatin1Char(' ') + shown;
}

// Answers nothing for an index outside the list, an empty list entry or a preset whose first scene
// is missing. The text itself may still be empty, which qt40SlotCellText() turns into dashes.
std::optional<QString> qt40SlotPresetName(const control::Qt40StateModel &controller, int index) {
    const auto &list = controller.presetList();
    if (index < 0 || index >= int(list.size()) || !list[std::size_t(index)]) return std::nullopt;
    const auto &first = list[std::size_t(index)]->scenes[0];
    if (!first) return std::nullopt;
    return codec::bytesToText(first->name.data());
}

// With 640 x 450 available and a margin of 10, a cell is (640 - 10) / 3 = 210 wide and 450 / 9 =
// 50 high. The clamp to zero covers a viewport smaller than its margins, so callers must expect a
// cell size of 0.
QSizeF qt40SlotCellSize(QSizeF available, double margin) {
    return {std::max(0.0, (available.width() - margin) / kColumns), std::max(0.0, available.height() / kRows)};
}

// ---------------------------------------------------------------- grid

class Qt40SlotGridCanvas : public QWidget {
public:
    // The canvas reads the grid's count and cell size directly as a friend. It keeps its own
    // pointer because setWidget() later moves it under the viewport, after which the parent is no
    // longer the grid.
    explicit Qt40SlotGridCanvas(Qt40SlotGrid *grid) : QWidget(grid), m_grid(grid) {
        controls::ClickRegion::attach(this);
    }

protected:
    // Works from the exposed rectangle, which is in canvas coordinates, so the cost depends on
    // what is in view and not on the number of slots.
    void paintEvent(QPaintEvent *event) override {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        const QRect visible = event->rect();
        p.fillRect(visible, kWellColour);
        // The cell height is 0 while the viewport has no usable size; at least 1 keeps the
        // divisions below valid.
        const double ch = std::max(1.0, m_grid->m_cell.height());
        // With 50-pixel rows, an exposed strip from y 260 to 459 gives floor(250 / 50) = 5 as the
        // first row and ceil(449 / 50) = 9 as the last. Rounding outwards repaints partly exposed
        // rows as a whole.
        const int firstRow = std::max(0, int(std::floor((visible.top() - kGridMargin) / ch)));
        const int lastRow = int(std::ceil((visible.bottom() - kGridMargin) / ch));
        // Only the rows in view are drawn: the cells come into being as they scroll in.
        for (int row = firstRow; row <= lastRow; ++row) {
            for (int col = 0; col < kColumns; ++col) {
                const int i = row * kColumns + col;
                // Indices rise along each row and from row to row, so the first one past the count
                // ends the whole painting, not just this row.
                if (i >= m_grid->m_count) return;
                const bool selected = m_grid->isMarked(i);
                QFont f = font();
                // The selected cell gets larger type, so the font is set anew for each cell. The
                // floor of 10 pixels keeps names legible when the window is scaled far down.
                f.setPixelSize(std::max(10, controls::sp(selected ? 32 : 30)));
                f.setBold(true);
                p.setFont(f);
                p.setPen(selected ? kQt40SlotSelectedColour : kQt40SlotColour);
                const QRect r = m_grid->cellRect(i).adjusted(wi(12), 0, -wi(6), 0);
                // Elided with the metrics of the font just chosen: a name that fits in the normal
                // size may be cut once its cell is selected.
                const QString text = QFontMetrics(f).elidedText(m_grid->cellText(i), Qt::ElideRight, r.width());
                p.drawText(r, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
            }
        }
    }
    // Turns the release position back into a slot index, the reverse of cellRect(). The event
    // position is already in canvas coordinates, so the scroll offset needs no correction here.
    void mouseReleaseEvent(QMouseEvent *event) override {
        if (event->button() != Qt::LeftButton) return;
        const QPointF at = event->position();
        const double cw = m_grid->m_cell.width(), ch = m_grid->m_cell.height();
        if (cw <= 0 || ch <= 0) return;
        const int col = int((at.x() - kGridMargin) / cw);
        const int row = int((at.y() - kGridMargin) / ch);
        // The margin is tested on the position itself because int() rounds towards zero: at x = 4
        // with 200-pixel cells, (4 - 10) / 200 = -0.03 becomes column 0, and the margin would
        // count as the first cell. The column test drops taps in the spare strip right of the
        // third column.
        if (at.x() < kGridMargin || at.y() < kGridMargin || col < 0 || col >= kColumns || row < 0) return;
        const int i = row * kColumns + col;
        // The last row may be partly filled, and its blank places yield indices past the count.
        if (i < m_grid->m_count) m_grid->tapCell(i);
    }

private:
    Qt40SlotGrid *m_grid;
};

// A negative count becomes 0, an empty grid. The canvas has to exist before relayout() runs, as
// that resizes it. The cellHeightChanged signal sent from here reaches nobody, so users read
// cellHeight() once after construction and connect for later changes.
Qt40SlotGrid::Qt40SlotGrid(int count, std::function<std::optional<QString>(int)> nameOf, QWidget *parent)
    : QScrollArea(parent), m_count(std::max(0, count)), m_nameOf(std::move(nameOf)) {
    setObjectName(QStringLiteral("qt40SlotGrid"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The canvas is sized by relayout(); a resizable widget would be stretched by the scroll area
    // instead.
    setWidgetResizable(false);
    setStyleSheet(QStringLiteral("QScrollArea { background: #262626; border: none; } QScrollBar:vertical { width: 6px; background: transparent; }"
                                 " QScrollBar::handle:vertical { background: rgba(255,255,255,60); border-radius: 3px; }"));
    // The cells lie on a dark well of their own, whatever the window's palette says.
    viewport()->setAutoFillBackground(true);
    // Both roles are set so that the well stays dark whichever of them paints the area the canvas
    // leaves free.
    QPalette well = viewport()->palette();
    well.setColor(QPalette::Window, QColor(0x26, 0x26, 0x26));
    well.setColor(QPalette::Base, QColor(0x26, 0x26, 0x26));
    viewport()->setPalette(well);
    viewport()->setBackgroundRole(QPalette::Window);
    m_canvas = new Qt40SlotGridCanvas(this);
    // Tells Qt not to clear the background first, which obliges paintEvent() to fill the entire
    // exposed rectangle before it draws text.
    m_canvas->setAttribute(Qt::WA_OpaquePaintEvent);
    setWidget(m_canvas);
    relayout();
}

// An index outside the grid clears the selection instead of keeping the old one. No signal is
// sent, so setting the selection from code does not count as a tap.
void Qt40SlotGrid::setSelected(std::optional<int> index) {
    if (index && (*index < 0 || *index >= m_count)) index.reset();
    m_selected = index;
    m_canvas->update();
}

// Replaces the earlier marks as a whole and leaves the single selection alone; isMarked() joins
// the two. Duplicates collapse in the set.
void Qt40SlotGrid::setMarked(const QList<int> &indices) {
    m_marked = QSet<int>(indices.begin(), indices.end());
    m_canvas->update();
}

// The name is asked for at each call and not cached, so a renamed preset shows at the next
// repaint. That makes the name function part of painting: it should stay quick.
QString Qt40SlotGrid::cellText(int index) const {
    return qt40SlotCellText(index, m_nameOf ? m_nameOf(index) : std::nullopt);
}

// Coordinates are those of the canvas, with no scroll offset taken off. With cells of 200 x 50,
// index 7 is row 2, column 1 and starts at x = 10 + 200 = 210, y = 10 + 100 = 110. The rectangle
// is widened to whole pixels, so neighbours can share an edge pixel.
QRect Qt40SlotGrid::cellRect(int index) const {
    const int row = index / kColumns, col = index % kColumns;
    return QRectF(kGridMargin + col * m_cell.width(), kGridMargin + row * m_cell.height(), m_cell.width(), m_cell.height())
        .toAlignedRect();
}

// The vertical allowance of one cell height keeps some of the neighbouring rows in view as well.
// An index outside the grid leaves the scroll position as it is.
void Qt40SlotGrid::scrollToCell(int index) {
    if (index < 0 || index >= m_count) return;
    ensureVisible(cellRect(index).center().x(), cellRect(index).center().y(), 0, int(m_cell.height()));
}

// Only reports the tap. The listener decides whether it becomes a selection, which lets one page
// select a single slot and another mark several.
void Qt40SlotGrid::tapCell(int index) {
    if (index < 0 || index >= m_count) return;
    emit cellTapped(index);
}

void Qt40SlotGrid::resizeEvent(QResizeEvent *event) {
    QScrollArea::resizeEvent(event);
    relayout();
}

// Derives the cell size from the viewport and the canvas height from the cell size, so it has to
// run after every change of the viewport's size.
void Qt40SlotGrid::relayout() {
    const QSizeF available(viewport()->width() - 2 * kGridMargin, viewport()->height() - 2 * kGridMargin);
    // The part of the scaled side space that the fixed margins do not cover is taken off the
    // columns: if w(20) is 30 pixels, 30 - 20 = 10 remain, and at 20 pixels or less nothing does.
    m_cell = qt40SlotCellSize(available, std::max(0.0, w(kGridSideUnits) - 2 * kGridMargin));
    // Rounds up so that a partly filled last row still gets its height: 10 slots need (10 + 2) / 3
    // = 4 rows, 297 need 99.
    const int rows = (m_count + kColumns - 1) / kColumns;
    m_canvas->resize(std::max(1, viewport()->width()), int(std::ceil(rows * m_cell.height() + 2 * kGridMargin)));
    // Compared with a tolerance so that rounding noise, or a change of width alone, does not
    // signal listeners.
    if (std::abs(m_cell.height() - m_cellHeight) > 0.01) {
        m_cellHeight = m_cell.height();
        emit cellHeightChanged(m_cellHeight);
    }
    m_canvas->update();
}

// ---------------------------------------------------------------- dialog

QVariant presetSceneResult(int slot, int scene) {
    // The key "sence" has to be spelled the same here and in presetSceneFromResult(); changing one
    // side alone would make each answer read as none.
    return QVariantMap{{QStringLiteral("preset"), slot}, {QStringLiteral("sence"), scene}};
}

// A dialog closed without an answer gives an empty map, whose missing keys fail the number
// conversion, so cancelling and a malformed result both come out as no choice.
std::optional<std::pair<int, int>> presetSceneFromResult(const QVariant &result) {
    const QVariantMap map = result.toMap();
    bool a = false, b = false;
    const int slot = map.value(QStringLiteral("preset")).toInt(&a);
    const int scene = map.value(QStringLiteral("sence")).toInt(&b);
    // Slot and scene both count from 0, so the last scene is 2 although its button reads S3.
    if (!a || !b || slot < 0 || slot >= control::Qt40StateModel::kPresetTotal || scene < 0 || scene > 2) return std::nullopt;
    return std::pair{slot, scene};
}

// The lower limits on text size and height keep the button readable and easy to hit when the
// window is scaled down.
controls::RoundedTextButton *qt40SlotPickerButton(const QString &label, QColor text, std::optional<QColor> fill, QWidget *parent) {
    auto *b = new controls::RoundedTextButton(label, parent);
    controls::TextStyle style;
    style.colour = text;
    style.size = std::max(13, controls::sp(34));
    style.weight = 700;
    b->setLabelStyle(style);
    controls::RoundedButtonStyle record;
    record.borderColour = text;
    record.borderWidth = 1.5;
    record.fill = fill;
    record.overlayColour = QColor(255, 255, 255, 40);
    b->setStyleRecord(record);
    b->setCornerRadius(w(20));
    b->setFixedButtonHeight(std::max(36, wi(110)));
    return b;
}

namespace {

// The switch has no default branch, which lets the compiler warn when a new member is added
// without a label; the empty text after it covers values outside the enum.
QString defaultActionLabel(Qt40SlotPickerMember member) {
    switch (member) {
    case Qt40SlotPickerMember::save: return home::qt40Text(QStringLiteral("Save"));
    case Qt40SlotPickerMember::slot: return home::qt40Text(QStringLiteral("Confirm"));
    case Qt40SlotPickerMember::presetScene: return home::qt40Text(QStringLiteral("Confirm"));
    }
    return {};
}

} // namespace

// The widgets belong to `content`, while the row is handed to `column`.
QLabel *addSlotPickerHeader(QWidget *content, QVBoxLayout *column, const QString &iconPath, const QString &title) {
    auto *header = new QHBoxLayout;
    header->setSpacing(wi(20));
    auto *icon = new QLabel(content);
    icon->setObjectName(QStringLiteral("slotPickerIcon"));
    const int iconSize = std::max(20, wi(80));
    // The size is fixed even if the image cannot be loaded, so the title keeps its place beside an
    // empty square.
    icon->setFixedSize(iconSize, iconSize);
    const QPixmap pm = controls::assetPixmap(iconPath, QSize(iconSize, iconSize));
    if (!pm.isNull()) icon->setPixmap(pm);
    auto *label = new QLabel(title, content);
    label->setObjectName(QStringLiteral("slotPickerTitle"));
    // Plain text keeps a title that contains markup characters from being rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    QFont tf = label->font();
    tf.setPixelSize(std::max(15, controls::sp(44)));
    tf.setBold(true);
    label->setFont(tf);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    header->addWidget(icon);
    header->addWidget(label, 1);
    column->addLayout(header);
    return label;
}

// The base class is built first and reads the tag while `config` is still whole; it is then moved
// into m_config, so the body must use m_config only.
Qt40SlotPickerDialog::Qt40SlotPickerDialog(Qt40SlotPickerConfig config, QWidget *parent)
    : TaggedDialogView(config.tag, parent), m_config(std::move(config)) {
    setObjectName(QStringLiteral("qt40SlotPicker"));
    setFixedSize(std::max(640, wi(1640)), std::max(480, wi(1230)));

    auto *content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(wi(40), wi(30), wi(40), wi(36));
    column->setSpacing(wi(20));

    addSlotPickerHeader(content, column, m_config.iconPath, m_config.title);

    m_grid = new Qt40SlotGrid(m_config.count, m_config.nameOf, content);
    // A preselected slot is merely highlighted. The scene row opens on a tap, so a
    // preset-and-scene picker with a preselection still starts without scenes.
    m_grid->setSelected(m_config.selected);
    connect(m_grid, &Qt40SlotGrid::cellTapped, this, &Qt40SlotPickerDialog::tapCell);
    column->addWidget(m_grid, 1);

    // For the other members m_scenes stays empty and m_sceneRow null, which is why sceneCell() and
    // showScenes() allow for both.
    if (m_config.member == Qt40SlotPickerMember::presetScene) {
        m_sceneRow = new QWidget(content);
        m_sceneRow->setObjectName(QStringLiteral("sceneRow"));
        auto *row = new QHBoxLayout(m_sceneRow);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(wi(30));
        for (int s = 0; s < 3; ++s) {
            auto *cell = new QPushButton(QStringLiteral("S") + QString::number(s + 1), m_sceneRow);
            cell->setObjectName(QStringLiteral("sceneCell%1").arg(s));
            cell->setMinimumHeight(std::max(32, wi(96)));
            cell->setStyleSheet(QStringLiteral(
                "QPushButton { color: #6ff5f0; background: rgba(255,255,255,24); border: 1px solid #6ff5f0; border-radius: 8px;"
                " font-weight: 700; font-size: %1px; } QPushButton:disabled { color: #777777; border-color: #555555; }")
                                    .arg(std::max(13, controls::sp(34))));
            // The scene number is captured by value, as the loop variable is gone by the time the
            // button is pressed.
            connect(cell, &QPushButton::clicked, this, [this, s] { tapScene(s); });
            row->addWidget(cell, 1);
            m_scenes << cell;
        }
        m_sceneRow->hide();
        column->addWidget(m_sceneRow);
    }

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(wi(60));
    m_cancel = qt40SlotPickerButton(home::qt40Text(QStringLiteral("Cancel")), kQt40SlotCancelColour, QColor(0xDD, 0xDD, 0xDD), content);
    m_cancel->setObjectName(QStringLiteral("slotPickerCancel"));
    m_action = qt40SlotPickerButton(m_config.confirmLabel.value_or(defaultActionLabel(m_config.member)), kQt40SlotActionColour,
                              QColor(0, 0, 0, 60), content);
    m_action->setObjectName(QStringLiteral("slotPickerAction"));
    connect(m_cancel, &QAbstractButton::clicked, this, &Qt40SlotPickerDialog::pressCancel);
    connect(m_action, &QAbstractButton::clicked, this, &Qt40SlotPickerDialog::pressAction);
    buttons->addWidget(m_cancel, 1);
    buttons->addWidget(m_action, 1);
    // In this member pressing a scene is the confirmation, so an action button would have nothing
    // to add. It is still created, which keeps m_action valid for setBusy().
    if (m_config.member == Qt40SlotPickerMember::presetScene) m_action->hide();
    column->addLayout(buttons);

    auto *panel = new controls::FrostedPanel(content, w(16), std::nullopt, this);
    // The specified grey, nearly opaque: over a light backdrop the 60 % of the design left the grey cells unreadable.
    panel->setFill(QColor(0x44, 0x44, 0x44, 235));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    if (m_config.selected) {
        const int at = *m_config.selected;
        QPointer<Qt40SlotGrid> grid(m_grid);
        // Put off to the next turn of the event loop because the layout has not yet given the grid
        // its size here, and a scroll position worked out now would rest on the wrong cell height.
        engine::timers().singleShot(0, this, [grid, at] {
            if (grid) grid->scrollToCell(at);
        });
    }
}

QString Qt40SlotPickerDialog::titleText() const { return m_config.title; }

QAbstractButton *Qt40SlotPickerDialog::sceneCell(int scene) const {
    return scene >= 0 && scene < m_scenes.size() ? m_scenes[scene] : nullptr;
}

// Reached from the grid's signal and callable directly, hence its own range check. Tapping another
// slot moves the selection and works out the scene buttons again for that slot.
void Qt40SlotPickerDialog::tapCell(int index) {
    if (index < 0 || index >= m_config.count) return;
    m_grid->setSelected(index);
    if (m_config.member == Qt40SlotPickerMember::presetScene) showScenes(index);
}

// Remembers the slot that the scene buttons now refer to; tapScene() does nothing until this has
// run. Without a sceneAllowed function all scenes are open.
void Qt40SlotPickerDialog::showScenes(int slot) {
    m_openSlot = slot;
    for (int s = 0; s < m_scenes.size(); ++s) {
        const bool allowed = !m_config.sceneAllowed || m_config.sceneAllowed(slot, s);
        m_scenes[s]->setEnabled(allowed);
        controls::ClickRegion::attach(m_scenes[s])->setClickCursor(allowed ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
        m_scenes[s]->setToolTip(allowed ? QString() : home::qt40Text(QStringLiteral("Not available")));
    }
    if (m_sceneRow) m_sceneRow->show();
}

void Qt40SlotPickerDialog::tapScene(int scene) {
    if (!m_openSlot || scene < 0 || scene > 2) return;
    // Asked again at the press, since the device may have moved to another preset or scene after
    // the buttons were enabled.
    if (m_config.sceneAllowed && !m_config.sceneAllowed(*m_openSlot, scene)) return;
    closeDialogWithResult(QPointer<TaggedDialogView>(this), std::nullopt, presetSceneResult(*m_openSlot, scene), false);
}

// Without a selection the dialog stays open and says what is needed. With a save function the
// dialog also stays open, and that function has to close it; otherwise it closes with the slot
// index as its result. A save member that has no save function therefore acts as a plain picker.
void Qt40SlotPickerDialog::pressAction() {
    if (m_busy) return;
    const auto slot = m_grid->selected();
    if (!slot) {
        const QString text = m_config.chooseSlotToast.isEmpty() ? home::qt40Text(QStringLiteral("Please select a preset slot"))
                                                                : m_config.chooseSlotToast;
        controls::showToast(text);
        return;
    }
    if (m_config.member == Qt40SlotPickerMember::save && m_config.save) {
        m_config.save(*this, *slot);
        return;
    }
    closeDialogWithResult(QPointer<TaggedDialogView>(this), std::nullopt, *slot, true);
}

// Ignored while busy, so the dialog cannot be cancelled away under a running write.
void Qt40SlotPickerDialog::pressCancel() {
    if (m_busy) return;
    closeTaggedDialog(this);
}

// Only the action button is greyed out; the cancel button keeps its look and pressCancel() does
// the refusing. Each path that sets the flag has to clear it again or close the dialog, or the
// user is left with neither button.
void Qt40SlotPickerDialog::setBusy(bool busy) {
    m_busy = busy;
    m_action->setEnabled(!busy);
}

controls::DialogFuturePtr showQt40SlotPicker(Qt40SlotPickerConfig config) {
    auto *view = new Qt40SlotPickerDialog(std::move(config));
    controls::DialogOptions options;
    // Read back from the view, because `config` has been moved from by now.
    options.tag = view->tag();
    options.keepSingle = true;
    options.maskColour = QColor(0, 0, 0, 117);
    options.animationMs = 200;
    return controls::showTaggedDialog(view, options);
}

namespace {
// The function may outlive the controller, so it holds a QPointer and answers no name once the
// controller is gone. Names come from the model at each call, not from a copy made when the dialog
// opened.
std::function<std::optional<QString>(int)> namesOf(control::Qt40Commands &controller) {
    QPointer<control::Qt40Commands> c(&controller);
    return [c](int index) -> std::optional<QString> { return c ? qt40SlotPresetName(c->model(), index) : std::nullopt; };
}

// Fills what the members share. Count, selection, scene filter and save function keep their
// defaults, to be set by the caller where needed.
Qt40SlotPickerConfig memberConfig(control::Qt40Commands &controller, Qt40SlotPickerMember member, QString tag, QString title,
                                  QString icon) {
    Qt40SlotPickerConfig c;
    c.member = member;
    c.tag = std::move(tag);
    c.title = std::move(title);
    c.iconPath = std::move(icon);
    c.nameOf = namesOf(controller);
    return c;
}
const QString kExportIcon = QStringLiteral("assets/image/more_icon/more_icon_export_2.png");
} // namespace

// Leaves `save` unset, so on its own this config only picks a slot; saveAsThroughSlotDialog() adds
// the writing.
Qt40SlotPickerConfig qt40SaveSlotDialogConfig(control::Qt40Commands &controller) {
    Qt40SlotPickerConfig c = memberConfig(controller, Qt40SlotPickerMember::save, kQt40SaveSlotDialogTag,
                                          home::qt40Text(QStringLiteral("Save As")),
                                          QStringLiteral("assets/image/controlIcon/save_icon_1.png"));
    c.chooseSlotToast = home::qt40Text(QStringLiteral("Please select a preset slot"));
    return c;
}

Qt40SlotPickerConfig qt40SlotDialogConfig(control::Qt40Commands &controller, QString title) {
    return memberConfig(controller, Qt40SlotPickerMember::slot, kQt40SlotDialogTag, std::move(title), kExportIcon);
}

Qt40SlotPickerConfig qt40PresetScenePickerConfig(control::Qt40Commands &controller, int sceneCount) {
    Qt40SlotPickerConfig c = memberConfig(controller, Qt40SlotPickerMember::presetScene, kQt40PresetScenePickerTag,
                                          home::qt40Text(QStringLiteral("Copy to preset")), kExportIcon);
    QPointer<control::Qt40Commands> ctl(&controller);
    // The scene being copied is not a target of itself, and a scene the device has switched off is none.
    c.sceneAllowed = [ctl, sceneCount](int slot, int scene) {
        // With a sceneCount of 2, scene index 2 (S3) is refused in every slot. The count is the
        // one passed at opening and does not follow later changes.
        if (scene >= sceneCount) return false;
        // With no known device state there is no current scene to exclude, so the count is the
        // sole limit.
        if (!ctl || !ctl->model().deviceState()) return true;
        // With preset 5, scene 1 current, only that pair is refused: scene 0 of slot 5 and scene 1
        // of other slots remain targets.
        return !(ctl->model().presetNumber14() == slot && int(ctl->model().deviceState()->scene.value()) == scene);
    };
    return c;
}

// ---------------------------------------------------------------- saving

controls::OverwriteDialogSettings qt40SaveOverwriteSettings(const control::Qt40StateModel &controller, int slot) {
    controls::OverwriteDialogSettings s;
    s.title = home::qt40Text(QStringLiteral("Overwrite"));
    s.message = home::qt40Text(QStringLiteral("The preset in this slot will be overwritten."));
    controls::OverwriteColumn column;
    controls::OverwriteItem source;
    // Falls back to number 0 when no preset number is known; the name is left out separately when
    // there is no current preset.
    source.number = controller.presetNumber14().value_or(0);
    const auto *current = controller.currentBankPreset();
    source.name = current ? std::optional<QString>(codec::bytesToText(current->name.data())) : std::nullopt;
    controls::OverwriteItem target;
    target.number = slot;
    target.name = qt40SlotPresetName(controller, slot);
    target.inUse = controller.presetAtNumber14(slot) != nullptr;
    column.sources << source;
    column.targets << target;
    s.columns << column;
    return s;
}

namespace {
// Closing the question without an answer counts as no. The controller reference is used only
// before the wait, so it need not stay valid while the question is open.
QCoro::Task<bool> askOverwrite(control::Qt40Commands &controller, int slot) {
    auto future = controls::showOverwriteDialog(qt40SaveOverwriteSettings(controller.model(), slot));
    auto waiting = controls::waitDialog(future);
    const QVariant answer = co_await waiting;
    co_return answer.isValid() && answer.toBool();
}
} // namespace

// Pointers and hooks are taken by value so that they live in the coroutine for as long as it runs,
// even after the press that started it has returned.
QCoro::Task<void> runQt40SaveAction(QPointer<Qt40SlotPickerDialog> dialog, QPointer<control::Qt40Commands> controller,
                                    int slot, Qt40SaveHooks hooks) {
    if (!dialog || dialog->busy()) co_return;
    // Set before the first wait, so a second press during the overwrite question or the write is
    // turned away by the check above.
    dialog->setBusy(true);
    if (!controller || !controller->model().currentGroup()) {
        dialog->setBusy(false);
        co_return;
    }
    std::function<void(const QString &)> toast = hooks.toast;
    if (!toast) toast = [](const QString &t) { control::uiPort().showToast(t); };
    // What is saved is the preset as it stood when the user confirmed, whatever the device picks meanwhile.
    const control::Qt40PresetGroupPtr edited = control::copyPresetGroup(*controller->model().currentGroup());
    // A slot that holds a preset is only written over once the user said so.
    if (controller->model().presetAtNumber14(slot)) {
        auto asking = hooks.confirmOverwrite ? hooks.confirmOverwrite(*controller, slot) : askOverwrite(*controller, slot);
        const bool yes = co_await asking;
        // The user may take any time to answer, and the dialog or the controller may be gone by
        // then. A no clears the busy flag and leaves the dialog open for another slot.
        if (!yes || !controller || !dialog) {
            if (dialog) dialog->setBusy(false);
            co_return;
        }
    }
    // Taken from the copied group and before the write, so the later check concerns the IR slots
    // of what was saved, not of a preset chosen in the meantime.
    const control::Qt40GroupIrSlots irSlots = control::qt40GroupIrSlots(controller->model(), *edited);
    // The write gets a bare pointer; `edited` stays alive in this coroutine until the wait below
    // is over, so it must not be released earlier.
    auto saving = control::saveQt40PresetToSlot(*controller, edited.get(), slot);
    const bool ok = co_await saving;
    if (!dialog) co_return;
    if (!ok || !controller) {
        dialog->setBusy(false);
        toast(home::qt40Text(QStringLiteral("Save failed")));
        co_return;
    }
    // Without IR slots there is nothing to check and busy ends here; otherwise the timer below
    // ends it.
    if (!irSlots.any()) {
        dialog->setBusy(false);
    } else {
        auto open = hooks.openIrCover;
        engine::timers().singleShot(300, dialog, [dialog, controller, slot, irSlots, open] {
            if (dialog) dialog->setBusy(false);
            if (!controller || !open) return;
            // -1 stands for a side with nothing to show. If left slot 3 holds its own IR and the
            // right side names none, the call is open(slot, 3, -1); if both are -1, nothing opens.
            // The model is asked when the timer fires, not when the write ends.
            const int left = irSlots.left >= 0 && control::qt40SlotCarriesOwnIr(controller->model(), irSlots.left) ? irSlots.left : -1;
            const int right = irSlots.right >= 0 && control::qt40SlotCarriesOwnIr(controller->model(), irSlots.right) ? irSlots.right : -1;
            if (left >= 0 || right >= 0) open(slot, left, right);
        });
    }
    toast(home::qt40Text(QStringLiteral("Preset saved successfully!")));
    auto closing = controls::closeDialogWithResult(QPointer<controls::TaggedDialogView>(dialog.data()), std::nullopt, true, true);
    co_await closing;
}

// Starts with the current preset's slot selected, so confirming at once saves onto it after the
// overwrite question.
QCoro::Task<void> saveAsThroughSlotDialog(control::Qt40Commands &controller, Qt40SaveHooks hooks) {
    auto config = qt40SaveSlotDialogConfig(controller);
    QPointer<control::Qt40Commands> ctl(&controller);
    config.selected = controller.model().presetNumber14();
    // The callback does not wait for the save: the coroutine goes on by itself with its own copies
    // of the pointers and hooks.
    config.save = [ctl, hooks](Qt40SlotPickerDialog &dialog, int slot) {
        runQt40SaveAction(QPointer<Qt40SlotPickerDialog>(&dialog), ctl, slot, hooks);
    };
    auto future = showQt40SlotPicker(std::move(config));
    auto waiting = controls::waitDialog(future);
    co_await waiting;
}

// Needs a current number, a stored preset in that slot and a group to write; if one is missing it
// shows a toast and ends. Of the hooks, only `toast` is used here.
QCoro::Task<void> saveCurrentWithWarning(control::Qt40Commands &controller, Qt40SaveHooks hooks) {
    QPointer<control::Qt40Commands> ctl(&controller);
    const auto n = controller.model().presetNumber14();
    if (!n || !controller.model().presetAtNumber14(*n) || !controller.model().currentGroup()) {
        const QString text = home::qt40Text(QStringLiteral("Please select a preset to overwrite."));
        if (hooks.toast) hooks.toast(text);
        else controls::showToast(text);
        co_return;
    }
    const int slot = *n;
    // A reference into the model, read before the wait below and not after it, when the controller
    // may be gone.
    const auto &m = controller.model().presetModified();
    // One changed place is enough to ask; an unchanged preset goes straight to the write.
    if (m.place0 || m.place1 || m.place2) {
        auto future = controls::showSaveWarningDialog();
        auto waiting = controls::waitDialog(future);
        const QVariant answer = co_await waiting;
        if (!answer.isValid() || !answer.toBool() || !ctl) co_return;
        // A preset picked on the device while the question was open is not the one the answer was about.
        if (ctl->model().presetNumber14() != slot) co_return;
    }
    // The pointer is valid on both ways here: either nothing was waited for since it was made, or
    // it was tested after the question.
    auto saving = home::saveQt40PresetWithToast(*ctl, slot);
    co_await saving;
}

} // namespace zyvo::families::qt40

namespace zyvo::families::qt40 {

// The installed function captures nothing, and it uses the controller only to build the config
// before it waits. A picker closed without a choice gives the caller no target.
void useQt40PresetScenePicker() {
    control::setQt40PresetScenePicker([](control::Qt40Commands &controller, int sceneCount)
                                          -> QCoro::Task<std::optional<std::pair<int, int>>> {
        auto future = showQt40SlotPicker(qt40PresetScenePickerConfig(controller, sceneCount));
        auto waiting = controls::waitDialog(future);
        const QVariant answer = co_await waiting;
        co_return presetSceneFromResult(answer);
    });
}

} // namespace zyvo::families::qt40
