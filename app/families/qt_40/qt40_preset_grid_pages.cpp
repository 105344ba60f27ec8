/*
 * Shows the grids from which presets are chosen for export or a slot is chosen for import, and
 * carries the answer back to whoever opened them. Both pages put a slot grid inside one shared box
 * and route cell taps and the two buttons to their own methods. The export choice lives in a
 * shared PresetListState, which a coroutine holds together with the host and the busy flag, so a
 * running export does not depend on the page. The import choice lives in the grid itself and
 * leaves as a slot number in a QVariant. Each page closes through its hook if one is set, else
 * through popRoute(). chooseQt40ImportSlot() gets a slot from a dialog instead, without using
 * either page.
 */
#include "app/families/qt_40/qt40_preset_grid_pages.h"

#include "app/controls/assets.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/frosted_panel.h"
#include "app/controls/rounded_text_button.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/titled_page.h"
#include "app/controls/toasts.h"
#include "app/frame/route_helpers.h"
#include "app/frame/router.h"
#include "app/home/device_home_common.h"
#include "app/tools/preset_selection_page.h"
#include "engine/logger.h"
#include "engine/timers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace zyvo::families::qt40 {

using controls::w;
using controls::wi;

namespace {

// Upper bound for presetCount(): a longer list in the model is cut to this many cells.
constexpr int kExportCells = control::Qt40StateModel::kPresetTotal;
constexpr int kCloseDelayMs = 250;

// The family router comes first and the page navigator is the fallback. Only the router is given
// the result; the navigator gets just the page.
void popRoute(QWidget *page, QVariant result = {}) {
    if (frame::Router *router = frame::activeFamilyRouter()) router->pop(result);
    else if (controls::PageNavigator::pop()) controls::PageNavigator::pop()(page);
}

QString selectAllText() {
    const QString text = home::qt40Text(QStringLiteral("selectAll"));
    // The English table keeps the key itself; a user reads words.
    return text == QLatin1String("selectAll") ? QStringLiteral("Select All") : text;
}

std::function<std::optional<QString>(int)> namesOf(const control::Qt40StateModel *model) {
    // The returned function may be called after the model is gone, so it holds a QPointer and then
    // answers with no name.
    QPointer<const control::Qt40StateModel> m(model);
    return [m](int index) -> std::optional<QString> { return m ? qt40SlotPresetName(*m, index) : std::nullopt; };
}

// The box under the family's page bar, whose back arrow does what CANCEL does (as do Escape and the
// mouse's back button, through the bar).
void framedInPage(QWidget *page, QWidget *box, std::function<void()> back) {
    controls::TitledPageConfig config;
    config.body = box;
    config.showBack = true;
    config.onBack = std::move(back);
    auto *frame = new controls::TitledPage(config, page);
    // The layout sits on the page without margins, so the titled frame covers it fully and follows
    // its size.
    auto *fill = new QVBoxLayout(page);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(frame);
}

} // namespace

// ---------------------------------------------------------------- the shared box

Qt40PresetGridFrame::Qt40PresetGridFrame(const QString &iconPath, const QString &title, Qt40SlotGrid *grid,
                                         const QString &actionLabel, QWidget *parent)
    : QWidget(parent), m_grid(grid) {
    setObjectName(QStringLiteral("qt40PresetGridFrame"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);

    auto *content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(wi(40), wi(30), wi(40), wi(36));
    column->setSpacing(wi(20));

    m_title = addSlotPickerHeader(content, column, iconPath, title);

    // The grid arrives without a parent from the pages' constructors; from here the content widget
    // owns and deletes it.
    m_grid->setParent(content);
    column->addWidget(m_grid, 1);

    m_extraHolder = new QWidget(content);
    m_extraHolder->setAttribute(Qt::WA_TranslucentBackground);
    auto *extra = new QHBoxLayout(m_extraHolder);
    extra->setContentsMargins(0, 0, 0, 0);
    // A hidden widget takes no room in the layout, so without an extra row the grid reaches down
    // to the buttons.
    m_extraHolder->hide();
    column->addWidget(m_extraHolder);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(wi(60));
    m_cancel = qt40SlotPickerButton(home::qt40Text(QStringLiteral("Cancel")).toUpper(), kQt40SlotCancelColour,
                                    QColor(0xDD, 0xDD, 0xDD), content);
    m_cancel->setObjectName(QStringLiteral("slotPickerCancel"));
    m_action = qt40SlotPickerButton(actionLabel, kQt40SlotActionColour, QColor(0, 0, 0, 60), content);
    m_action->setObjectName(QStringLiteral("slotPickerAction"));
    buttons->addWidget(m_cancel, 1);
    buttons->addWidget(m_action, 1);
    column->addLayout(buttons);

    auto *panel = new controls::FrostedPanel(content, w(16), std::nullopt, this);
    // Nearly opaque, as the slot dialogs: the grey cells must stay readable whatever lies behind.
    panel->setFill(QColor(0x44, 0x44, 0x44, 235));
    // The maximum scales with the screen but never drops below 640 x 480. The minimum set further
    // down is this same value capped at 900 x 640, so it cannot exceed the maximum: a scaled width
    // of 1200 gives 900 to 1200, one of 500 gives 640 for both.
    panel->setMaximumSize(std::max(640, wi(1640)), std::max(480, wi(1230)));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(wi(40), wi(40), wi(40), wi(40));
    outer->addWidget(panel, 1, Qt::AlignCenter);
    panel->setMinimumSize(std::min(std::max(640, wi(1640)), 900), std::min(std::max(480, wi(1230)), 640));
}

void Qt40PresetGridFrame::setExtraRow(QWidget *row) {
    // The cast relies on the constructor having given the holder a QHBoxLayout. The stretch added
    // before the row pushes it to the right edge.
    auto *layout = static_cast<QHBoxLayout *>(m_extraHolder->layout());
    row->setParent(m_extraHolder);
    layout->addStretch(1);
    layout->addWidget(row);
    m_extraHolder->show();
}

// ---------------------------------------------------------------- export

Qt40ExportGridPage::Qt40ExportGridPage(const control::Qt40StateModel *model, std::shared_ptr<controls::PresetExportHost> host,
                                       Qt40ExportGridHooks hooks, QWidget *parent)
    : QWidget(parent), m_model(model), m_host(std::move(host)), m_hooks(std::move(hooks)) {
    setObjectName(QStringLiteral("qt40ExportGridPage"));
    // The number of cells is read once here, while tapCell() asks presetCount() again for each
    // tap.
    auto *grid = new Qt40SlotGrid(presetCount(), namesOf(model));
    const QString label = m_hooks.exportLabel.value_or(home::qt40Text(QStringLiteral("Export")).toUpper());
    m_frame = new Qt40PresetGridFrame(kQt40ExportPageIcon, home::qt40Text(QStringLiteral("Export Preset")), grid, label);
    framedInPage(this, m_frame, [this] { pressCancel(); });
    // Decided once, when the page is built; m_selectAll stays null in the one-at-a-time case,
    // which refresh() checks for.
    if (!oneAtATime()) {
        m_selectAll = new tools::SelectAllRow(selectAllText(), false);
        m_selectAll->setObjectName(QStringLiteral("exportSelectAll"));
        m_selectAll->onTap = [this] { tapSelectAll(); };
        m_frame->setExtraRow(m_selectAll);
    }
    connect(grid, &Qt40SlotGrid::cellTapped, this, &Qt40ExportGridPage::tapCell);
    connect(m_frame->cancelButton(), &QAbstractButton::clicked, this, &Qt40ExportGridPage::pressCancel);
    connect(m_frame->actionButton(), &QAbstractButton::clicked, this, &Qt40ExportGridPage::pressExport);

    // The state holds this callback and a running export holds the state, so it can be called
    // after the page is deleted; a plain this would then dangle.
    QPointer<Qt40ExportGridPage> self(this);
    m_state->onExported = [self] {
        if (self) self->pressCancel();
    };
    if (m_model) {
        connect(m_model.data(), &control::FamilyController::presetChanged, this, &Qt40ExportGridPage::refresh);
        connect(m_model.data(), &control::Qt40StateModel::presetListChanged, this, &Qt40ExportGridPage::refresh);
        // The page opens with the device's current preset chosen and, past the first banks, its bank as the
        // fourth row in view.
        const std::optional<int> current = m_model->presetNumber14();
        // The current preset may be unknown or lie beyond the listed cells; then the page opens
        // with nothing chosen.
        if (current && *current >= 0 && *current < presetCount()) {
            tapCell(*current);
            if (*current > 15) {
                // Three cells to a row: preset 20 is in row 6, so the view starts at row 3 and
                // shows rows 3, 4, 5 and then 6. The limit of 15 keeps the result positive, since
                // 16 already gives 5 - 3 = 2.
                const int firstRow = *current / 3 - 3;
                QPointer<Qt40SlotGrid> shown(grid);
                // Put off to the next event loop pass, because a scroll bar clamps its value to
                // its range and that range is not set until the grid has been laid out.
                engine::timers().singleShot(0, this, [shown, firstRow] {
                    if (shown) shown->verticalScrollBar()->setValue(int(firstRow * shown->cellHeight()));
                });
            }
        }
    }
}

int Qt40ExportGridPage::presetCount() const {
    // Without a model the count is 0, so tapCell() turns every index away.
    return m_model ? std::min(kExportCells, int(m_model->presetList().size())) : 0;
}

bool Qt40ExportGridPage::oneAtATime() const {
    // The opener's flag wins, then the hook's answer, then the model's. With none of them, several
    // presets may be chosen.
    if (m_hooks.singleSelection) return true;
    if (m_hooks.isBleMidiLink) return m_hooks.isBleMidiLink();
    return m_model && m_model->isBleMidiLink();
}

void Qt40ExportGridPage::tapCell(int index) {
    if (index < 0 || index >= presetCount()) return;
    tools::togglePresetSelection(*m_state, index, presetCount(), oneAtATime());
    refresh();
}

void Qt40ExportGridPage::tapSelectAll() {
    // The link is asked about again here, because it can differ from what it was when the row was
    // created.
    if (oneAtATime()) return;
    tools::toggleSelectAll(*m_state, presetCount());
    refresh();
}

namespace {
// Runs on copies: the page may close (and go) while the files are written.
QCoro::Task<void> runExport(std::shared_ptr<controls::PresetListState> state, std::shared_ptr<controls::PresetExportHost> host,
                            std::shared_ptr<bool> busy) {
    *busy = true;
    // Nobody awaits this task, so an exception has to be caught here. Ending normally or through
    // this handler, the code goes on to clear the busy flag, which lets EXPORT work again.
    try {
        co_await controls::confirmPresetList(*state, *host);
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("presetExport error ") + QString::fromUtf8(e.what()));
    }
    *busy = false;
}
} // namespace

void Qt40ExportGridPage::pressExport() {
    // A second tap while the export runs would write every file twice.
    if (*m_busy || !m_host) return;
    // The task starts running at once, so the busy flag is set before this call returns. Dropping
    // the returned task does not stop it.
    runExport(m_state, m_host, m_busy);
}

// Not held back by the busy flag, unlike the import page's cancel: leaving during an export is
// allowed, and the export's end comes through here as well.
void Qt40ExportGridPage::pressCancel() {
    if (m_hooks.closePage) m_hooks.closePage();
    else popRoute(this);
}

// Brings the grid and the switch in line with m_state, which stays the one record of the choice.
// Model signals land here too, so a preset change on the device repaints the page but leaves the
// choice alone.
void Qt40ExportGridPage::refresh() {
    QList<int> chosen = m_state->chosen;
    grid()->setMarked(chosen);
    if (m_selectAll) m_selectAll->setSet(m_state->allChosen);
    grid()->viewport()->update();
    grid()->widget()->update();
}

// ---------------------------------------------------------------- import

Qt40ImportGridPage::Qt40ImportGridPage(const control::Qt40StateModel *model, presets::SlotPickerConfig config,
                                       Qt40ImportGridHooks hooks, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)), m_hooks(std::move(hooks)) {
    setObjectName(QStringLiteral("qt40ImportGridPage"));
    auto *grid = new Qt40SlotGrid(m_config.rowCount, namesOf(model));
    m_frame = new Qt40PresetGridFrame(kQt40ImportPageIcon, m_config.title, grid, m_config.buttonLabel);
    framedInPage(this, m_frame, [this] { pressCancel(); });
    // Opens on the slot the opener suggests, else on the device's current preset.
    std::optional<int> start = m_config.selectedSlot;
    if (!start && model) start = model->presetNumber14();
    grid->setSelected(start);
    // The grid is the only place the choice is kept; selectedSlot() reads it from there too.
    if (grid->selected()) {
        const int at = *grid->selected();
        QPointer<Qt40SlotGrid> shown(grid);
        engine::timers().singleShot(0, this, [shown, at] {
            if (shown) shown->scrollToCell(at);
        });
    }
    connect(grid, &Qt40SlotGrid::cellTapped, this, &Qt40ImportGridPage::tapCell);
    connect(m_frame->cancelButton(), &QAbstractButton::clicked, this, &Qt40ImportGridPage::pressCancel);
    connect(m_frame->actionButton(), &QAbstractButton::clicked, this, &Qt40ImportGridPage::pressImport);
}

void Qt40ImportGridPage::tapCell(int index) {
    // While busy, a slot has already been accepted and the page is about to close, so the mark
    // must not move.
    if (m_busy || index < 0 || index >= grid()->count()) return;
    grid()->setSelected(index);
}

void Qt40ImportGridPage::close(QVariant result) {
    if (m_hooks.closeWithResult) m_hooks.closeWithResult(std::move(result));
    else popRoute(this, std::move(result));
}

void Qt40ImportGridPage::pressCancel() {
    if (m_busy) return;
    // An invalid QVariant means cancelled, which keeps it distinct from slot 0.
    close(QVariant());
}

// Accepts the selected slot and closes the page with it after kCloseDelayMs. Without a selection
// it shows a toast and stays open. m_busy blocks taps, cancel and a second press during the delay,
// so the page closes with exactly one result.
void Qt40ImportGridPage::pressImport() {
    using Action = presets::SlotPickerConfig::Action;
    if (m_busy) return;
    const auto slot = selectedSlot();
    if (!slot) {
        controls::showTopToast(m_config.chooseSlotToast.isEmpty() ? home::qt40Text(QStringLiteral("Please select a preset slot"))
                                                                  : m_config.chooseSlotToast);
        return;
    }
    QPointer<Qt40ImportGridPage> self(this);
    switch (m_config.action) {
    case Action::NoOp: return;
    case Action::Return:
    case Action::ToastOrReturn:
        m_busy = true;
        // The slot is copied into the timer's function, so slot 7 pressed now is what close() gets
        // 250 ms later. The flag is cleared first, as close() may delete the page.
        engine::timers().singleShot(kCloseDelayMs, this, [self, at = *slot] {
            if (!self) return;
            self->m_busy = false;
            self->close(at);
        });
        return;
    }
}

// ---------------------------------------------------------------- the file import's slot

QCoro::Task<std::optional<int>> chooseQt40ImportSlot(QPointer<control::Qt40Commands> controller, int suggested) {
    // The controller is used only before the wait below, so it may disappear while the dialog is
    // open.
    if (!controller) co_return std::nullopt;
    Qt40SlotPickerConfig config = qt40SlotDialogConfig(*controller, home::qt40Text(QStringLiteral("Import preset")));
    config.iconPath = kQt40ImportPageIcon;
    config.confirmLabel = home::qt40Text(QStringLiteral("Import")).toUpper();
    // A suggestion outside the grid, such as -1, leaves the selection that qt40SlotDialogConfig()
    // put in the config.
    if (suggested >= 0 && suggested < config.count) config.selected = suggested;
    auto future = showQt40SlotPicker(std::move(config));
    auto waiting = controls::waitDialog(future);
    const QVariant answer = co_await waiting;
    bool ok = false;
    const int slot = answer.toInt(&ok);
    // A bool must be ruled out by type, because toInt() turns true into 1 and reports success,
    // which would read as slot 1. An invalid answer, one that is no number or one out of range
    // counts as no choice.
    if (!answer.isValid() || answer.typeId() == QMetaType::Bool || !ok || slot < 0 ||
        slot >= control::Qt40StateModel::kPresetTotal)
        co_return std::nullopt;
    co_return slot;
}

} // namespace zyvo::families::qt40
