/*
 * Builds two full-screen list pages from the same kind of row, one to pick the slot for an import
 * and one to mark presets for export, and fills their configs for the device families. The pages
 * know no family: they ask the config for names and hand the export to its callbacks, which hold
 * guarded controller pointers and give no name or do nothing once the controller is gone. A tap
 * changes the page's own selection first, then refresh() copies names and marks into the rows.
 * Closing goes through a hook if one is set, otherwise through the page frame.
 */
#include "app/presets/preset_pages.h"
#include "app/controls/interaction_wrappers.h"

#include "app/codec/byte_utils.h"
#include "app/control/qt40/qt40_block_catalogue.h"
#include "app/control/qt40/qt40_commands.h"
#include "app/control/rb7k/rb7k_commands.h"
#include "app/control/stomp/stomp_commands.h"
#include "app/controls/rounded_text_button.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/scroll_helpers.h"
#include "app/controls/styles.h"
#include "app/controls/titled_page.h"
#include "app/controls/toasts.h"
#include "app/frame/l10n.h"
#include "app/presets/qt40_preset_import.h"
#include "app/presets/rb7k_preset_files.h"
#include "app/presets/stomp_preset_files.h"
#include "engine/timers.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace zyvo::presets {

namespace {
using controls::sp;
using controls::wi;

// The sizes are design units and become pixels through w() or wi() where they are used; the close
// delay is plain milliseconds.
constexpr double kRowHeight = 132;
constexpr double kRowRadius = 40;
constexpr double kLabelColumn = 200;
constexpr double kMark = 60;
constexpr int kCloseDelayMs = 250;
const QColor kRowColour(38, 38, 38);
const QColor kDivider(200, 200, 200);
const QColor kPageBackground(13, 13, 13);

// The keys are the English wording itself, so a page built while no texts are available still
// shows readable labels.
QString appText(const QString &key) {
    const auto texts = frame::appTextsOrNull();
    return texts ? texts->text(key) : key;
}

QScrollArea *newList() {
    auto *list = new QScrollArea;
    list->setFrameShape(QFrame::NoFrame);
    list->setWidgetResizable(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The second selector reaches through the viewport to the content widget, so that it does not
    // paint its own background over the page colour.
    list->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    controls::installStyledScrollbar(list->verticalScrollBar());
    return list;
}

controls::RoundedTextButton *newBottomButton(const QString &label, const QColor &accent, QWidget *parent) {
    auto *b = new controls::RoundedTextButton(label, parent);
    b->setLabelStyle(controls::TextStyle{Qt::black, double(sp(30)), 700});
    controls::RoundedButtonStyle style;
    style.borderColour = accent;
    style.borderWidth = 2;
    style.fill = accent;
    style.activeFill = accent.lighter(112);
    b->setStyleRecord(style);
    b->setCornerRadius(controls::w(40));
    b->setFixedSize(wi(300), wi(80));
    return b;
}

// An empty name is treated like a missing one, so that a row never shows a blank where its name
// belongs.
QString nameOrDash(const std::optional<QString> &name) {
    return name && !name->isEmpty() ? *name : QStringLiteral("--");
}

// Call it once per page: the layout goes on the owner, and a QWidget accepts only one. An empty
// onBack is passed on as it is and leaves the back button to the frame.
controls::TitledPage *framePage(QWidget *owner, QWidget *body, const QString &title, std::function<void()> onBack = {}) {
    controls::TitledPageConfig config;
    config.body = body;
    config.title = title;
    config.showBack = true;
    config.onBack = std::move(onBack);
    config.backgroundColor = kPageBackground;
    auto *frame = new controls::TitledPage(config, owner);
    auto *fill = new QVBoxLayout(owner);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(frame);
    return frame;
}
} // namespace

// With U, three rows share a bank: index 0 gives U1A, 4 gives U2B (4 / 3 + 1 = 2, 4 % 3 = 1) and
// 25 gives U9B. With P, index 0 gives P01; two digits are only the minimum width, so 99 gives
// P100. A negative index gives an empty label.
QString slotRowLabel(SlotLabelKind kind, int index) {
    if (index < 0) return {};
    if (kind == SlotLabelKind::P) return QStringLiteral("P") + QStringLiteral("%1").arg(index + 1, 2, 10, QChar('0'));
    return QStringLiteral("U") + QString::number(index / 3 + 1) + QChar('A' + index % 3);
}

// ---------------------------------------------------------------- row

SlotListRow::SlotListRow(int index, QString label, QString name, bool marked, QColor accent, QWidget *parent)
    : QWidget(parent), m_index(index), m_label(std::move(label)), m_name(std::move(name)), m_marked(marked),
      m_accent(accent) {
    setFixedHeight(wi(kRowHeight));
    controls::ClickRegion::attach(this);
}

void SlotListRow::setShown(const QString &name, bool marked) {
    // refresh() calls this for all rows after each tap, so unchanged rows return here and only
    // those that differ are repainted.
    if (name == m_name && marked == m_marked) return;
    m_name = name;
    m_marked = marked;
    update();
}

QSize SlotListRow::sizeHint() const { return {wi(900), wi(kRowHeight)}; }

// Lays the row out from both ends: the label column from the left, the mark from the right, and
// the name gets what remains. For a 900 unit row the box spans 20 to 880, the label ends at 220,
// the mark starts at 790, and the name runs from 250 to 774.
void SlotListRow::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor bg = kRowColour;
    if (m_marked || m_pressed) bg.setAlphaF(0.8);
    QPainterPath shape;
    // The box stops 6 units short of the widget at top and bottom, so neighbouring rows show a 12
    // unit gap even on the export page, whose layout spacing is 0. Taps in that gap still count,
    // as the release test uses the full rect().
    const QRectF box = QRectF(rect()).adjusted(wi(20), wi(6), -wi(20), -wi(6));
    shape.addRoundedRect(box, controls::w(kRowRadius), controls::w(kRowRadius));
    p.fillPath(shape, bg);

    const controls::TextStyle labelStyle{Qt::white, double(sp(36)), 700};
    const controls::TextStyle nameStyle{Qt::white, double(sp(36)), 400};
    // A row without a slot label (the select-all row) has neither the label column nor the divider.
    const QRectF labelBox(box.left(), box.top(), m_label.isEmpty() ? 0.0 : controls::w(kLabelColumn), box.height());
    if (!m_label.isEmpty()) {
        p.setFont(labelStyle.font(font()));
        p.setPen(labelStyle.colour);
        p.drawText(labelBox, Qt::AlignCenter, m_label);
        // At least one pixel wide, since a thinner antialiased line would fade on a small screen
        // scale.
        p.setPen(QPen(kDivider, std::max(1.0, controls::w(2))));
        p.drawLine(QPointF(labelBox.right(), box.top() + controls::w(20)),
                   QPointF(labelBox.right(), box.bottom() - controls::w(20)));
    }

    const double mark = controls::w(kMark);
    const QRectF markBox(box.right() - controls::w(30) - mark, box.center().y() - mark / 2, mark, mark);
    // An empty label makes labelBox zero wide, so its right edge is the box's left edge and the
    // name moves into the free column. The width can go negative on a very narrow row, hence the
    // lower limit of 0 for the eliding below.
    const QRectF nameBox(labelBox.right() + controls::w(30), box.top(), markBox.left() - controls::w(16) - labelBox.right() - controls::w(30),
                         box.height());
    p.setFont(nameStyle.font(font()));
    p.setPen(nameStyle.colour);
    p.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(m_name, Qt::ElideRight, std::max(0, int(nameBox.width()))));
    if (m_marked) {
        p.setPen(Qt::NoPen);
        p.setBrush(m_accent);
        p.drawEllipse(markBox);
    } else {
        const double ring = std::max(1.0, controls::w(2));
        p.setPen(QPen(controls::theme::kGrey, ring));
        p.setBrush(Qt::NoBrush);
        // A pen is centred on its outline, so the ellipse shrinks by half the pen width to keep
        // the ring's outer edge the same size as the filled mark.
        p.drawEllipse(markBox.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
    }
}

void SlotListRow::mousePressEvent(QMouseEvent *e) {
    if (e->button() != Qt::LeftButton) return;
    m_pressed = true;
    update();
}

// A tap needs a left press and a left release, both inside this row; dragging off before letting
// go cancels it. The pressed state is cleared whatever the outcome, and onTap runs last, after the
// row has finished with its own state.
void SlotListRow::mouseReleaseEvent(QMouseEvent *e) {
    const bool was = m_pressed;
    m_pressed = false;
    update();
    if (was && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap) onTap(m_index);
}

// ---------------------------------------------------------------- import slot picker

ImportSlotPickerPage::ImportSlotPickerPage(SlotPickerConfig config, SlotPickerHooks hooks, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)), m_hooks(std::move(hooks)) {
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *list = newList();
    auto *rows = new QWidget;
    auto *rowColumn = new QVBoxLayout(rows);
    rowColumn->setContentsMargins(0, wi(10), 0, wi(10));
    rowColumn->setSpacing(wi(4));
    // The number of rows is fixed here for the life of the page. Names and marks are only a first
    // reading, which refresh() can replace later.
    for (int i = 0; i < m_config.rowCount; ++i) {
        auto *row = new SlotListRow(i, slotRowLabel(m_config.labels, i),
                                    nameOrDash(m_config.nameOf ? m_config.nameOf(i) : std::nullopt),
                                    m_config.selectedSlot == i, m_config.accent, rows);
        row->onTap = [this](int index) { tapRow(index); };
        m_rows << row;
        rowColumn->addWidget(row);
    }
    rowColumn->addStretch(1);
    list->setWidget(rows);
    column->addWidget(list, 1);

    auto *bottom = new QWidget;
    auto *bottomColumn = new QVBoxLayout(bottom);
    bottomColumn->setContentsMargins(0, wi(20), 0, wi(bottomPadding()));
    m_button = newBottomButton(m_config.buttonLabel, m_config.accent, bottom);
    m_button->setObjectName(QStringLiteral("importSlotButton"));
    connect(m_button, &QAbstractButton::clicked, this, [this] { pressImport(); });
    bottomColumn->addWidget(m_button, 0, Qt::AlignHCenter);
    column->addWidget(bottom);
    m_frame = framePage(this, body, m_config.title, m_hooks.onBack);
}

// Gives design units, which the constructor still scales. An inset below 20 yields the standard
// 80, while 20 gives 40 and 34 gives 54. A NaN or infinite inset counts as 0, because converting
// such a value to int is undefined.
int ImportSlotPickerPage::bottomPadding() const {
    const double inset = std::isfinite(m_hooks.bottomInset) ? m_hooks.bottomInset : 0;
    return inset < 20 ? 80 : int(inset + 20);
}

// Moves the mark and never removes it: tapping the marked row again leaves it marked. An index
// outside the list is ignored, so selectedSlot set this way always names an existing row.
void ImportSlotPickerPage::tapRow(int index) {
    if (index < 0 || index >= m_rows.size()) return;
    m_config.selectedSlot = index;
    refresh();
}

// Asks nameOf again for all rows, so calling it after the preset list has changed also brings in
// the new names.
void ImportSlotPickerPage::refresh() {
    for (SlotListRow *row : m_rows)
        row->setShown(nameOrDash(m_config.nameOf ? m_config.nameOf(row->index()) : std::nullopt),
                      m_config.selectedSlot == row->index());
}

// The hook takes precedence and receives the result. Without it the frame just goes back and the
// result is dropped, so an opener that needs the slot must set the hook.
void ImportSlotPickerPage::close(QVariant result) {
    if (m_hooks.closeWithResult) m_hooks.closeWithResult(std::move(result));
    else if (m_frame) m_frame->goBack();
}

void ImportSlotPickerPage::pressImport() {
    using Action = SlotPickerConfig::Action;
    QPointer<ImportSlotPickerPage> self(this);
    switch (m_config.action) {
    case Action::NoOp: return;
    case Action::Return:
        // Nothing marked means the press is ignored silently here, whereas ToastOrReturn tells the
        // user to choose and, with a slot marked, closes without the pause.
        if (!m_config.selectedSlot) return;
        // The slot is read when the timer fires, not when the button is pressed: press with slot 4
        // marked, tap slot 7 within the 250 ms, and the page closes with 7. The guard covers a
        // page that was destroyed during the pause.
        engine::timers().singleShot(kCloseDelayMs, this, [self] {
            if (self && self->m_config.selectedSlot) self->close(*self->m_config.selectedSlot);
        });
        return;
    case Action::ToastOrReturn:
        if (!m_config.selectedSlot) {
            controls::showTopToast(m_config.chooseSlotToast);
            return;
        }
        close(*m_config.selectedSlot);
        return;
    }
}

SlotPickerConfig stompSlotPickerConfig(control::StompCommands *controller, bool pickOnly) {
    SlotPickerConfig c;
    c.title = QStringLiteral("Import preset");
    // A fixed count, independent of how much of the preset list is loaded; rows beyond the list,
    // or with an empty entry, get no name and show "--". Without pickOnly rows can still be
    // marked, but the button does nothing.
    c.rowCount = 26;
    c.action = pickOnly ? SlotPickerConfig::Action::Return : SlotPickerConfig::Action::NoOp;
    QPointer<control::StompCommands> ctl = controller;
    c.nameOf = [ctl](int row) -> std::optional<QString> {
        if (!ctl || row >= ctl->model().presetList().size() || !ctl->model().presetList()[row]) return std::nullopt;
        // The picker always shows the name from the first place, whichever scene is selected; the
        // export page below follows the selected scene instead.
        const auto &place = ctl->model().presetList()[row]->places[0];
        return place ? std::optional<QString>(codec::bytesToText(place->name.data())) : std::nullopt;
    };
    return c;
}

SlotPickerConfig rb7kSlotPickerConfig(control::Rb7kCommands *controller, bool pickOnly, std::optional<QString> title) {
    SlotPickerConfig c;
    c.title = title.value_or(QStringLiteral("Import preset"));
    // The count is taken once, when the config is made, so without a controller or with an empty
    // list the page has no rows.
    c.rowCount = controller ? int(controller->model().presetList().size()) : 0;
    c.labels = SlotLabelKind::P;
    c.action = pickOnly ? SlotPickerConfig::Action::Return : SlotPickerConfig::Action::NoOp;
    QPointer<control::Rb7kCommands> ctl = controller;
    c.nameOf = [ctl](int row) -> std::optional<QString> {
        if (!ctl || row >= ctl->model().presetList().size() || !ctl->model().presetList()[row] || !ctl->model().presetList()[row]->place)
            return std::nullopt;
        return codec::bytesToText(ctl->model().presetList()[row]->place->name.data());
    };
    return c;
}

namespace {
// Returns a reader that looks at the model on each call, so it follows later changes. With
// currentScene it takes the name from the device's scene, limited to 0 to 2 because the value is
// used as an index: a reported 5 reads scene 2. Without the flag or a device state it reads scene
// 0.
std::function<std::optional<QString>(int)> qt40Names(const control::Qt40StateModel *controller, bool currentScene) {
    QPointer<const control::Qt40StateModel> ctl = controller;
    return [ctl, currentScene](int row) -> std::optional<QString> {
        if (!ctl || row >= int(ctl->presetList().size()) || !ctl->presetList()[std::size_t(row)]) return std::nullopt;
        const int scene = currentScene && ctl->deviceState() ? std::clamp(int(ctl->deviceState()->scene.value()), 0, 2) : 0;
        const auto &copy = ctl->presetList()[std::size_t(row)]->scenes[std::size_t(scene)];
        return copy ? std::optional<QString>(codec::bytesToText(copy->name.data())) : std::nullopt;
    };
}
} // namespace

SlotPickerConfig qt40ImportSlotPickerConfig(control::Qt40Commands *controller) {
    SlotPickerConfig c;
    c.title = appText(QStringLiteral("Import preset"));
    c.buttonLabel = appText(QStringLiteral("IMPORT"));
    c.rowCount = controller ? int(controller->model().presetList().size()) : 0;
    c.action = SlotPickerConfig::Action::Return;
    c.nameOf = qt40Names(control::modelOf(controller), false);
    return c;
}

SlotPickerConfig qt40ToastSlotPickerConfig(const control::Qt40StateModel *controller) {
    SlotPickerConfig c;
    c.title = appText(QStringLiteral("Select Preset"));
    c.buttonLabel = appText(QStringLiteral("CONFIRM"));
    // Uses the constant total rather than the loaded list, so all slots can be picked even with a
    // null controller; their names then show as "--".
    c.rowCount = control::Qt40StateModel::kPresetTotal;
    c.accent = kQt40ToastPickerAccent;
    c.action = SlotPickerConfig::Action::ToastOrReturn;
    c.nameOf = qt40Names(controller, true);
    c.chooseSlotToast = appText(QStringLiteral("Please select a preset slot"));
    return c;
}

// ---------------------------------------------------------------- export selection

void togglePresetExportSelection(PresetExportSelectionState &state, int index, bool singleSelection) {
    // Clearing first means the tapped index is never found below and is always appended, so in
    // single mode a second tap on the marked row keeps it marked.
    if (singleSelection) state.selectedIndices.clear();
    if (state.selectedIndices.contains(index)) state.selectedIndices.removeAll(index);
    else state.selectedIndices.append(index);
    // Compares counts only, which holds as long as the selection has no duplicates and no index
    // from outside allIndices. With three presets and 0 and 2 selected, tapping 1 gives 0, 2, 1
    // and sets the flag. The selection keeps the order of the taps, and the export receives it in
    // that order.
    state.allSelected = state.selectedIndices.size() == state.allIndices.size();
}

// Goes by the flag, not by the last action: if the user marked all rows by hand, the next tap here
// clears them. Selecting all rebuilds the list in the order of allIndices and drops the earlier
// tap order.
void togglePresetExportSelectAll(PresetExportSelectionState &state) {
    if (state.allSelected) {
        state.selectedIndices.clear();
    } else {
        state.selectedIndices.clear();
        for (int i : state.allIndices)
            if (!state.selectedIndices.contains(i)) state.selectedIndices.append(i);
    }
    state.allSelected = !state.allSelected;
}

PresetExportSelectionPage::PresetExportSelectionPage(ExportSelectionConfig config, ExportSelectionHooks hooks, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)), m_hooks(std::move(hooks)) {
    // The state is complete before any row is made, because the select-all row takes its mark from
    // allSelected on construction. The slot rows start without name or mark and get both from the
    // refresh() further down.
    m_state.presetCount = m_config.presetCount;
    for (int i = 0; i < m_config.presetCount; ++i) m_state.allIndices << i;
    m_state.selectedIndices =
        control::presetMultiSelectOnOpen(m_state.selectedIndices, m_config.presetCount, m_config.currentIndex, single());
    m_state.allSelected = m_state.selectedIndices.size() == m_state.allIndices.size();

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_list = newList();
    auto *rows = new QWidget;
    auto *rowColumn = new QVBoxLayout(rows);
    rowColumn->setContentsMargins(0, wi(10), 0, wi(10));
    rowColumn->setSpacing(0);
    for (int i = 0; i < m_config.presetCount; ++i) {
        auto *row = new SlotListRow(i, slotRowLabel(m_config.labels, i), QString(), false, m_config.accent, rows);
        row->onTap = [this](int index) { tapRow(index); };
        m_rows << row;
        rowColumn->addWidget(row);
    }
    rowColumn->addStretch(1);
    m_list->setWidget(rows);
    column->addWidget(m_list, 1);
    // Whether this row exists is decided once, on construction, while tapRow() asks single() again
    // on each tap. Its index of -1 stands for no slot, and its handler ignores the argument.
    if (!single()) {
        m_selectAll = new SlotListRow(-1, QString(), m_config.selectAllText, m_state.allSelected, m_config.accent, body);
        m_selectAll->onTap = [this](int) { tapSelectAll(); };
        column->addWidget(m_selectAll);
    }
    auto *bottom = new QWidget;
    auto *bottomColumn = new QVBoxLayout(bottom);
    bottomColumn->setContentsMargins(0, wi(20), 0, wi(80));
    m_button = newBottomButton(m_config.exportText, m_config.accent, bottom);
    m_button->setObjectName(QStringLiteral("presetExportButton"));
    connect(m_button, &QAbstractButton::clicked, this, [this] { pressExport(); });
    bottomColumn->addWidget(m_button, 0, Qt::AlignHCenter);
    column->addWidget(bottom);
    m_frame = framePage(this, body, m_config.title);
    refresh();

    // After the first frame: bring the current preset into view, three rows from the top.
    QPointer<PresetExportSelectionPage> self(this);
    const int current = m_config.currentIndex.value_or(0);
    // The default limit of -1 lets even index 0 through. With a limit of 14, preset 14 leaves the
    // list at the top and preset 15 scrolls.
    if (current <= m_config.scrollAboveIndex) return;
    // The zero delay waits for the event loop, because the scroll bar has no useful range until
    // the layout has run, and the clamp below would hold the value at the old maximum.
    engine::timers().singleShot(0, this, [self, current] {
        if (!self || !self->m_list) return;
        const double h = self->m_hooks.rowHeight > 0 ? self->m_hooks.rowHeight : 60;
        QScrollBar *bar = self->m_list->verticalScrollBar();
        // For preset 20 and a row height of 132 this is 17 * 132 = 2244 units before scaling.
        // Presets 0 to 2 give a negative offset, which the clamp turns into the top of the list.
        // rowHeight has to match the height of the rows, or the error grows with the index.
        bar->setValue(std::clamp(int(controls::w(h) * (current - 3)), bar->minimum(), bar->maximum()));
    });
}

// The index must belong to a row of this page: it is stored unchecked, and a foreign one would
// upset the count behind allSelected.
void PresetExportSelectionPage::tapRow(int index) {
    togglePresetExportSelection(m_state, index, single());
    refresh();
}

void PresetExportSelectionPage::tapSelectAll() {
    togglePresetExportSelectAll(m_state);
    refresh();
}

// The rows hold copies of name and mark, so code that changes the selection through state() has to
// call this for the change to show.
void PresetExportSelectionPage::refresh() {
    for (SlotListRow *row : m_rows)
        row->setShown(nameOrDash(m_config.nameOf ? m_config.nameOf(row->index()) : std::nullopt),
                      m_state.selectedIndices.contains(row->index()));
    if (m_selectAll) m_selectAll->setShown(m_config.selectAllText, m_state.allSelected);
}

// The returned task is dropped on purpose of a plain button handler: a QCoro task starts at once
// and keeps running without its handle, so control returns here at the first suspension.
void PresetExportSelectionPage::pressExport() { exportSelection(); }

QCoro::Task<void> PresetExportSelectionPage::exportSelection() {
    // Tested before allSelected, because with no presets at all 0 == 0 sets that flag and the page
    // would start an export of nothing.
    if (m_state.selectedIndices.isEmpty()) {
        controls::showTopToast(m_config.emptySelectionToast);
        co_return;
    }
    QPointer<PresetExportSelectionPage> self(this);
    // May be called long after the press, when the page is already gone, so it captures the
    // guarded pointer instead of this.
    std::function<void()> done = [self] {
        if (!self) return;
        if (self->m_hooks.closePage) self->m_hooks.closePage();
        else if (self->m_frame) self->m_frame->goBack();
    };
    // A single preset also takes this path, since one marked of one counts as all, even in single
    // mode. Nothing is awaited here; the page closes when exportAll calls done.
    if (m_state.allSelected) {
        if (m_config.exportAll) m_config.exportAll(done);
        co_return;
    }
    if (m_config.exportChosen) {
        auto exporting = m_config.exportChosen(m_state.selectedIndices, done);
        // Nothing after the await touches the page, which may have been closed and deleted by
        // then.
        co_await exporting;
    }
}

ExportSelectionConfig stompExportSelectionConfig(control::StompCommands *controller) {
    ExportSelectionConfig c;
    c.presetCount = controller ? int(controller->model().presetList().size()) : 0;
    QPointer<control::StompCommands> ctl = controller;
    // The language is read once, when the config is made; a later switch does not change the toast
    // of a page already open.
    const bool zh = controller && controller->model().chineseTextsInUse();
    c.emptySelectionToast = zh ? QString::fromUtf8("请选择您要导出的预设!") : QStringLiteral("Please select a preset to export.");
    c.nameOf = [ctl](int index) -> std::optional<QString> {
        if (!ctl || index >= ctl->model().presetList().size() || !ctl->model().presetList()[index]) return std::nullopt;
        // Follows the selected scene at each call, limited to 0 to 2 as an index into places; with
        // no selection it reads place 0.
        const int variant = ctl->model().selection() ? std::clamp(int(ctl->model().selection()->scene.value()), 0, 2) : 0;
        const auto &place = ctl->model().presetList()[index]->places[std::size_t(variant)];
        return place ? std::optional<QString>(codec::bytesToText(place->name.data())) : std::nullopt;
    };
    // Asked through the controller each time, so the answer follows the current link. A missing
    // controller or an unset isBleMidiLink means multiple selection.
    c.singleSelection = [ctl] { return ctl && ctl->isBleMidiLink && ctl->isBleMidiLink(); };
    // Only the low seven bits are the index here: 0x85 gives 5. Without a selection currentIndex
    // stays empty.
    if (controller && controller->model().selection()) c.currentIndex = int(controller->model().selection()->presetNumber.value() & 0x7F);
    c.exportAll = [ctl](std::function<void()> done) {
        if (!ctl) return;
        QList<int> all;
        // Built from the list as it is when the button is pressed, not from the rows marked on the
        // page.
        for (int i = 0; i < ctl->model().presetList().size(); ++i) all << i;
        StompExportOptions o;
        o.onDone = std::move(done);
        onStompExportPressed(*ctl, all, true, o);
    };
    c.exportChosen = [ctl](QList<int> indices, std::function<void()> done) -> QCoro::Task<void> {
        // Runs on copies in its own frame: the closure may be gone after the first suspension.
        return [](auto ctl, QList<int> indices, std::function<void()> done) -> QCoro::Task<void> {
            if (!ctl) co_return;
            StompExportOptions o;
            o.onDone = std::move(done);
            auto exporting = onStompExportPressed(*ctl, indices, false, o);
            co_await exporting;
        }(ctl, std::move(indices), std::move(done));
    };
    return c;
}

ExportSelectionConfig rb7kExportSelectionConfig(control::Rb7kCommands *controller) {
    ExportSelectionConfig c;
    c.labels = SlotLabelKind::P;
    c.presetCount = controller ? int(controller->model().presetList().size()) : 0;
    QPointer<control::Rb7kCommands> ctl = controller;
    c.emptySelectionToast = rb7kText("请选择您要导出的预设!", "請選擇要導出的預設", "Please select a preset to export.");
    c.nameOf = [ctl](int index) -> std::optional<QString> {
        // The order matters: the entry is checked before its place is read, as either can be
        // empty.
        if (!ctl || index >= ctl->model().presetList().size() || !ctl->model().presetList()[index] || !ctl->model().presetList()[index]->place)
            return std::nullopt;
        return codec::bytesToText(ctl->model().presetList()[index]->place->name.data());
    };
    c.singleSelection = [ctl] { return ctl && ctl->isBleMidiLink && ctl->isBleMidiLink(); };
    if (controller && controller->model().presetNumber()) c.currentIndex = *controller->model().presetNumber() & 0xFF;
    // Preset 15 is the first to scroll, which brings row 12 to about the top edge.
    c.scrollAboveIndex = 14;
    c.exportAll = [ctl](std::function<void()> done) {
        if (!ctl) return;
        Rb7kExportOptions o;
        // The page's done travels as onAllDone, so the exporter decides when the page closes.
        o.onAllDone = std::move(done);
        exportAllRb7kPresets(*ctl, o);
    };
    c.exportChosen = [ctl](QList<int> indices, std::function<void()> done) -> QCoro::Task<void> {
        // Runs on copies in its own frame: the closure may be gone after the first suspension.
        return [](auto ctl, QList<int> indices, std::function<void()> done) -> QCoro::Task<void> {
            if (!ctl) co_return;
            Rb7kExportOptions o;
            o.onAllDone = std::move(done);
            auto exporting = exportRb7kPresets(*ctl, indices, o);
            co_await exporting;
        }(ctl, std::move(indices), std::move(done));
    };
    return c;
}

} // namespace zyvo::presets
