/*
 * Lets the user pick the preset slot to overwrite and returns its index; storing is left to the
 * caller. pickRb7kSaveAsSlot shows a PresetSaveAsDialog and waits until confirm() closes it with
 * an index or it closes without one. The cells get their text and colours from rebuild(), which
 * runs on controller changes and selections, and their geometry from layOutCells(), which runs on
 * viewport resizes. The first layout with a real size queues preselectCurrentPreset(), which marks
 * the current preset and scrolls to it once. Until then m_selected is empty unless a cell was
 * tapped.
 */
#include "app/families/rb7k/edit/rb7k_save_as_dialog.h"
#include "app/controls/interaction_wrappers.h"
#include "app/families/rb7k/shell/rb7k_small_controls.h"

#include "app/codec/byte_utils.h"
#include "app/control/rb7k/rb7k_commands.h"
#include "app/controls/assets.h"
#include "app/controls/rounded_text_button.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/scroll_helpers.h"
#include "app/controls/toasts.h"
#include "app/frame/helpers.h"
#include "app/presets/rb7k_preset_files.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace zyvo::families::rb7k {

namespace {

// Cells run row by row, so index 10 stands in row 10 / 3 = 3, column 10 % 3 = 1, both counted from
// 0.
constexpr int kColumns = 3;
constexpr int kVisibleRows = 9;
const QColor kSelectedColour(0x6F, 0xF5, 0xF0);
const QColor kIdleColour(0xBB, 0xBB, 0xBB);
// The dark base with the 40 % grey over it, as the panel paints itself.
const QColor kPanelGrey(0x2D, 0x2D, 0x2D);

controls::RoundedTextButton *rowButton(const QString &text, const QString &name, QColor fill, QWidget *parent) {
    auto *b = new controls::RoundedTextButton(text, parent);
    b->setObjectName(name);
    controls::TextStyle s;
    s.colour = QColor(0x33, 0x33, 0x33);
    s.size = std::max(10, controls::sp(44));
    s.weight = 700;
    b->setLabelStyle(s);
    controls::RoundedButtonStyle st;
    st.fill = fill;
    st.activeFill = fill.lighter(115);
    b->setStyleRecord(st);
    b->setCornerRadius(controls::w(24));
    b->setFixedSize(std::max(90, controls::wi(440)), std::max(28, controls::wi(140)));
    return b;
}

// The selected cell stays at least one pixel larger even when the scaled sizes fall below the
// floors of 12 and 11.
int cellFontSize(bool selected) { return std::max(selected ? 12 : 11, controls::sp(selected ? 48 : 44)); }

} // namespace

// The dashes stand in for no controller, an index outside the list, a null entry, an entry without
// a place and an empty name, so a cell has text in each of these cases. The number shown is one
// above the index: index 4 is labelled 5.
QString rb7kSaveAsCellText(const control::Rb7kStateModel *controller, int index) {
    QString name = QStringLiteral("------");
    if (controller && index >= 0 && index < controller->presetList().size() && controller->presetList()[index] &&
        controller->presetList()[index]->place) {
        const QString stored = codec::bytesToText(controller->presetList()[index]->place->name.data());
        if (!stored.isEmpty()) name = stored;
    }
    return QStringLiteral("P") + frame::padTwoDigits(QString::number(index + 1)) + QLatin1Char(' ') + name;
}

PresetSaveAsDialog::PresetSaveAsDialog(const control::Rb7kStateModel &controller, QWidget *parent)
    : controls::TaggedDialogView(kRb7kSaveAsDialogTag, parent), m_controller(&controller) {
    setObjectName(QStringLiteral("rb7kPresetSaveAsDialog"));
    // paintEvent fills only a rounded panel; the translucent background lets the page show through
    // outside its corners.
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(std::max(480, controls::wi(1800)), std::max(400, controls::wi(1450)));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, std::max(10, controls::wi(60)));
    column->setSpacing(0);

    // The title band: the save picture and the title, centred.
    auto *band = new QWidget(this);
    band->setObjectName(QStringLiteral("saveAsTitleBand"));
    band->setFixedHeight(std::max(36, controls::wi(180)));
    auto *bandRow = new QHBoxLayout(band);
    bandRow->setContentsMargins(0, 0, 0, 0);
    bandRow->setSpacing(std::max(6, controls::wi(30)));
    bandRow->addStretch(1);
    auto *icon = new QLabel(band);
    icon->setObjectName(QStringLiteral("saveAsIcon"));
    const int iconSide = std::max(18, controls::wi(80));
    icon->setPixmap(controls::tintedPixmap(controls::assetPixmap(QStringLiteral("assets/image/controlIcon/save_icon_1.png"),
                                                                 QSize(iconSide, iconSide)),
                                           Qt::white));
    bandRow->addWidget(icon);
    m_title = new QLabel(rb7kTextsOf().text(QStringLiteral("Preset Save As")), band);
    m_title->setObjectName(QStringLiteral("saveAsTitle"));
    m_title->setStyleSheet(QStringLiteral("color: white; font-weight: 700; font-size: %1px; background: transparent;")
                               .arg(std::max(12, controls::sp(52))));
    bandRow->addWidget(m_title);
    bandRow->addStretch(1);
    column->addWidget(band);
    column->addSpacing(std::max(6, controls::wi(30)));

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("saveAsGrid"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // layOutCells() sizes the content itself, so the scroll area must not stretch it to the
    // viewport.
    m_scroll->setWidgetResizable(false);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that is always there keeps the viewport width independent of the content height, so
    // the column widths do not shift when the rows are sized.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The grid is filled with the panel's own grey: a see-through viewport would show the page under the
    // dialog wherever the cells leave room.
    QPalette gridPalette = m_scroll->palette();
    gridPalette.setColor(QPalette::Window, kPanelGrey);
    gridPalette.setColor(QPalette::Base, kPanelGrey);
    m_scroll->setPalette(gridPalette);
    m_scroll->viewport()->setPalette(gridPalette);
    m_scroll->viewport()->setAutoFillBackground(true);
    controls::StyledScrollbarConfig bar;
    bar.thumbAlwaysVisible = true;
    bar.thumbColor = QColor(0x98, 0xE8, 0xE8);
    bar.idleColor = QColor(0x67, 0x67, 0x67);
    controls::installStyledScrollbar(m_scroll->verticalScrollBar(), bar);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("saveAsCells"));
    m_content->setPalette(gridPalette);
    m_content->setAutoFillBackground(true);
    // Cells are appended in preset order, so the position in m_cells is the preset index that
    // rebuild(), layOutCells() and the click handler rely on.
    for (int i = 0; i < kCellCount; ++i) {
        auto *cell = new QPushButton(m_content);
        cell->setObjectName(QStringLiteral("saveAsCell%1").arg(i));
        cell->setFlat(true);
        controls::ClickRegion::attach(cell);
        connect(cell, &QAbstractButton::clicked, this, [this, i] { selectPreset(i); });
        m_cells << cell;
    }
    // The scroll area takes ownership of the content here, which is why it was created without a
    // parent.
    m_scroll->setWidget(m_content);
    // The cells have no geometry of their own until the viewport's resize event reaches
    // eventFilter(), so without this filter they would never be laid out.
    m_scroll->viewport()->installEventFilter(this);
    controls::installDesktopDragScroll(m_scroll);
    auto *gridRow = new QHBoxLayout;
    gridRow->setContentsMargins(std::max(8, controls::wi(50)), 0, std::max(8, controls::wi(30)), 0);
    gridRow->addWidget(m_scroll);
    column->addLayout(gridRow, 1);
    column->addSpacing(std::max(8, controls::wi(40)));

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, std::max(10, controls::wi(60)), 0);
    buttons->setSpacing(std::max(8, controls::wi(40)));
    buttons->addStretch(1);
    m_cancel = rowButton(rb7kTextsOf().text(QStringLiteral("CANCEL")), QStringLiteral("saveAsCancel"), QColor(0x44, 0xD5, 0xB4), this);
    m_saveAs = rowButton(rb7kTextsOf().text(QStringLiteral("Save As")), QStringLiteral("saveAsConfirm"), QColor(0xFD, 0x83, 0xAC), this);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_saveAs);
    column->addLayout(buttons);
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { controls::closeTaggedDialog(this); });
    connect(m_saveAs, &QAbstractButton::clicked, this, [this] { confirm(); });

    // The names follow the controller: a preset read or stored while the dialog is open shows at once.
    connect(&controller, &control::FamilyController::changed, this, &PresetSaveAsDialog::rebuild);
    // Fills in the names before the first layout; with nothing selected yet, the cells start in
    // the idle style.
    rebuild();
}

QString PresetSaveAsDialog::cellText(int index) const {
    auto *c = m_cells.value(index);
    return c ? c->text() : QString();
}

// A tap only marks the slot, and a later tap replaces the mark; the index leaves the dialog
// through confirm(). An index outside the grid is ignored.
void PresetSaveAsDialog::selectPreset(int index) {
    if (index < 0 || index >= kCellCount) return;
    m_selected = index;
    rebuild();
}

// Without a selection the dialog stays open and shows a toast. With one, m_closing is set before
// the close begins, so a second tap while it is closing cannot deliver another result.
void PresetSaveAsDialog::confirm() {
    if (m_closing) return;
    if (!m_selected) {
        controls::showTopToast(presets::rb7kText("请选择要覆盖的预设!", "請選擇要覆寫的預設", "Please select a preset to overwrite."));
        return;
    }
    m_closing = true;
    // The index reaches pickRb7kSaveAsSlot through the dialog's result, so the value returned here
    // is not waited for.
    auto closing = controls::closeDialogWithResult(QPointer<controls::TaggedDialogView>(this), std::nullopt, *m_selected);
    Q_UNUSED(closing);
}

void PresetSaveAsDialog::rebuild() {
    for (int i = 0; i < m_cells.size(); ++i) {
        // An empty m_selected compares unequal to every index. All cells are restyled on each
        // call, so the previously selected one loses its highlight.
        const bool selected = m_selected == i;
        auto *c = m_cells[i];
        c->setText(rb7kSaveAsCellText(m_controller.data(), i));
        c->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-size: %2px; font-weight: %3; background: transparent;"
                                        " border: none; text-align: left; padding-left: %4px; }")
                             .arg((selected ? kSelectedColour : kIdleColour).name())
                             .arg(cellFontSize(selected))
                             .arg(selected ? 700 : 400)
                             .arg(std::max(4, controls::wi(30))));
    }
}

void PresetSaveAsDialog::layOutCells() {
    const QSize area = m_scroll->viewport()->size();
    // Leaving early keeps m_rowHeight empty, so the first layout with a real size still counts as
    // the first one below.
    if (area.width() <= 0 || area.height() <= 0) return;
    const int gap = std::max(2, controls::wi(20));
    // The gap is the total for both spaces between the three columns, and half of it goes into
    // each. With a width of 620 and a gap of 20, cells are 200 wide and start at 0, 210 and 420,
    // so the last ends at 620.
    const int cellWidth = std::max(1, (area.width() - gap) / kColumns);
    const int cellHeight = std::max(1, area.height() / kVisibleRows);
    // Rounds up so that a partly filled last row gets its height: 10 cells would need (10 + 2) / 3
    // = 4 rows.
    const int rows = (kCellCount + kColumns - 1) / kColumns;
    for (int i = 0; i < m_cells.size(); ++i)
        m_cells[i]->setGeometry((i % kColumns) * (cellWidth + gap / (kColumns - 1)), (i / kColumns) * cellHeight, cellWidth,
                                cellHeight);
    m_content->resize(area.width(), rows * cellHeight);
    // Must be read before m_rowHeight is assigned, or the first layout could not be told from
    // later ones.
    const bool first = !m_rowHeight;
    m_rowHeight = cellHeight;
    // The scroll position can only be set once the rows have a height.
    if (first && !m_scrolledToCurrent) QTimer::singleShot(0, this, [this] { preselectCurrentPreset(); });
}

// Runs its body once, so a later resize neither moves the user's scroll position nor replaces the
// selection. An unknown preset number falls back to 0, and one outside the grid is held to its
// nearest end.
void PresetSaveAsDialog::preselectCurrentPreset() {
    if (m_scrolledToCurrent || !m_rowHeight) return;
    const int current = m_controller && m_controller->presetNumber() ? std::clamp(*m_controller->presetNumber(), 0, kCellCount - 1) : 0;
    m_selected = current;
    // Leaves three rows above the current one where possible. Preset index 20 is in row 6, so the
    // view starts at row 3; index 5 is in row 1, which would give -2 rows and is held to 0. Near
    // the end the scroll bar limits the value to its maximum.
    m_scroll->verticalScrollBar()->setValue(std::max(0, (current / kColumns - 3) * *m_rowHeight));
    m_scrolledToCurrent = true;
    rebuild();
}

// The resize is only observed: the event goes on to the base class, whose answer decides whether
// it is passed on.
bool PresetSaveAsDialog::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize) layOutCells();
    return controls::TaggedDialogView::eventFilter(watched, event);
}

void PresetSaveAsDialog::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double r = controls::w(40);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(rect()), r, r);
    // A dark base keeps the grid readable over any page.
    p.fillPath(panel, kPanelGrey);
    // The title band: 10 % white with the panel's rounded top corners.
    const double band = std::max(36, controls::wi(180));
    // The height repeats the formula of the title band widget in the constructor; the two must
    // change together or the title no longer sits centred on its band. Intersecting with the panel
    // cuts the square upper corners to its rounding.
    QPainterPath top;
    top.addRect(QRectF(0, 0, width(), band));
    p.fillPath(top.intersected(panel), QColor(255, 255, 255, 26));
}

// Gives nullopt at once if the controller is already gone. It is not used again after the wait, so
// it may disappear while the dialog is open.
QCoro::Task<std::optional<int>> pickRb7kSaveAsSlot(QPointer<control::Rb7kCommands> controller) {
    if (!controller) co_return std::nullopt;
    auto *view = new PresetSaveAsDialog(controller->model());
    controls::DialogOptions o;
    o.tag = kRb7kSaveAsDialogTag;
    o.maskColour = QColor(0, 0, 0, 150);
    o.keepSingle = true;
    auto future = controls::showTaggedDialog(view, o);
    // The type must be checked before converting: an empty QVariant turns into 0 with toInt() and
    // would pass for a choice of the first preset.
    const QVariant result = co_await controls::waitDialog(future);
    // Only an index closes it as a choice; CANCEL and a back press close it empty.
    if (result.typeId() != QMetaType::Int) co_return std::nullopt;
    const int index = result.toInt();
    if (index < 0 || index >= PresetSaveAsDialog::kCellCount) co_return std::nullopt;
    co_return index;
}

} // namespace zyvo::families::rb7k
