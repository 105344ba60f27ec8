/*
 * Builds the home page of this family and keeps it in step with the state model. The constructor
 * stacks a fixed header, a scrolled body and a fixed footer, then subscribes to the model: preset,
 * chain and IR list changes run rebuild(), parameter changes of the shown block run
 * refreshSelectedBlock(). Taps write through the controller or the block editor, and the page
 * redraws from the model's notifications. The selected block is looked up in the model whenever it
 * is needed, while the page's block editor holds a selection of its own that
 * refreshSelectedBlock() brings into line. The coroutines at the top serve the header and footer
 * hooks.
 */
#include "app/families/rb7k/edit/rb7k_edit_home_page.h"
#include "app/controls/interaction_wrappers.h"
#include "app/families/rb7k/shell/rb7k_small_controls.h"
#include "app/families/rb7k/home/rb7k_capture_slots.h"

#include "app/control/rb7k/rb7k_block_editor.h"
#include "app/families/rb7k/edit/rb7k_block_editor_view.h"
#include "app/control/rb7k/rb7k_commands.h"
#include "app/control/ui_port.h"
#include "app/controls/assets.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/toasts.h"
#include "app/families/rb7k/dialogs/rb7k_slot_list_dialogs.h"
#include "app/families/rb7k/edit/rb7k_block_actions.h"
#include "app/families/rb7k/edit/rb7k_save_as_dialog.h"
#include "app/families/rb7k/home/rb7k_block_panel.h"
#include "app/families/rb7k/home/rb7k_face_button.h"
#include "app/families/rb7k/home/rb7k_header_row.h"
#include "app/families/rb7k/home/rb7k_ir_panel.h"
#include "app/families/rb7k/home/rb7k_home_footer.h"
#include "app/families/rb7k/settings/rb7k_settings_pages.h"
#include "app/families/rb7k/settings/rb7k_settings_side_view.h"
#include "app/families/rb7k/shell/rb7k_route_host.h"
#include "app/frame/route_helpers.h"
#include "app/home/app_shell_model.h"
#include "app/home/connection_overlay.h"
#include "app/presets/import_choices.h"
#include "app/presets/rb7k_preset_files.h"
#include "app/tools/tool_dialogs.h"
#include "engine/logger.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace zyvo::families::rb7k {

namespace {

// The branch index of the settings tab, used by the settings hook when it has no controller.
constexpr int kSettingsTab = 4;

// Writes the current preset to `slot`, or to the preset's own number when no slot is given. A
// missing preset number becomes -1 and ends the save before the loading sign is raised. The
// controller comes as a QPointer held by value because it can be destroyed while the coroutine is
// suspended; it is tested again after the wait and before any further use.
QCoro::Task<void> saveToSlot(QPointer<control::Rb7kCommands> controller, std::optional<int> slot) {
    if (!controller || !controller->model().currentChainPreset()) co_return;
    const int target = slot.value_or(controller->model().presetNumber().value_or(-1));
    if (target < 0) co_return;
    control::uiPort().showLoading();
    auto saving = presets::saveRb7kPresetToSlot(*controller, controller->model().currentChainPreset()->toBytes(), target);
    const bool ok = co_await saving;
    if (!controller) co_return;
    control::uiPort().dismissLoading();
    if (!ok) controls::showToast(rb7kTextsOf().text(QStringLiteral("Save failed")));
}

// The home page's save: a save while the device's presets are still being read would race that read, so it
// only says so.
QCoro::Task<void> savePresetIfLoaded(QPointer<control::Rb7kCommands> controller) {
    // The preset is tested here as well as in saveToSlot(), so that without one the loading toast
    // does not appear either.
    if (!controller || !controller->model().currentChainPreset()) co_return;
    if (controller->model().presetTaskState() == 1) {
        controls::showToast(rb7kTextsOf().text(QStringLiteral("Preset is loading, please wait!")));
        co_return;
    }
    // No slot: the preset goes back to the number it was loaded from, as the model reports it.
    auto saving = saveToSlot(controller, std::nullopt);
    co_await saving;
}

// Asks for a slot first and saves only then. An empty choice means no slot was picked, and nothing
// is written; the controller is tested in the same step because it may have gone while the picker
// was open.
QCoro::Task<void> saveAs(QPointer<control::Rb7kCommands> controller) {
    auto picking = pickRb7kSaveAsSlot(controller);
    const std::optional<int> chosen = co_await picking;
    if (!controller || !chosen) co_return;
    auto saving = saveToSlot(controller, *chosen);
    co_await saving;
}

QCoro::Task<void> importFile(QPointer<control::Rb7kCommands> controller) {
    if (!controller) co_return;
    auto importing = presets::pickAndImportRb7kPresetFile(*controller);
    co_await importing;
}

} // namespace

// For a width of 1000 and a gap of 20 the side is (1000 - 80 - 1) / 5 - 1 = 182.8: five tiles and
// four gaps take 994, so rounding cannot push the fifth tile out of the run. Gaps wider than the
// run would give a negative side, which becomes 0.
double rb7kChainTileSide(double width, double gap) { return std::max(0.0, (width - 4 * gap - 1) / 5 - 1); }

// Types without a case of their own, `ir` and `none` among them, keep the amp picture set at the
// start.
QString rb7kSectionIcon(catalog::Rb7kBlockType type) {
    using T = catalog::Rb7kBlockType;
    QString name = QStringLiteral("icon_amp.png");
    switch (type) {
    case T::cmp: name = QStringLiteral("icon_cmp.png"); break;
    case T::dly: name = QStringLiteral("icon_dly.png"); break;
    case T::efx: name = QStringLiteral("icon_efx.png"); break;
    case T::eq: name = QStringLiteral("icon_eq.png"); break;
    case T::rvb: name = QStringLiteral("icon_rvb.png"); break;
    case T::rout: name = QStringLiteral("icon_sr.png"); break;
    case T::ng: name = QStringLiteral("icon_gate.png"); break;
    default: break;
    }
    return QStringLiteral("assets/image/home_title_ic/") + name;
}

QString rb7kModelButtonText(const control::Rb7kStateModel &controller, catalog::Rb7kBlockType type,
                            const std::optional<QString> &modelName) {
    // The IR slot's name is tried before the tests for an empty name, so an unnamed user entry
    // gives an empty text and not "--". Without a slot name the ir block goes on to the model
    // list's name like any other block.
    if (type == catalog::Rb7kBlockType::ir) {
        if (const auto name = rb7kIrSlotName(controller)) return *name;
    }
    if (type == catalog::Rb7kBlockType::none || !modelName || modelName->isEmpty()) return QStringLiteral("--");
    return *modelName;
}

// Each hook that needs the controller captures a QPointer and not the reference, so a hook that
// fires after the controller is gone finds null. The save and import hooks leave that test to
// their coroutines.
Rb7kHomeHooks rb7kAppHomeHooks(control::Rb7kCommands &c) {
    QPointer<control::Rb7kCommands> controller(&c);
    Rb7kHomeHooks hooks;
    hooks.leaveDevicePage = [](QWidget *) { home::appShellModel().showDeviceListPage(); };
    hooks.openCaptureDialog = [controller](QWidget *) {
        if (controller) openImageSlotDialog(*controller);
    };
    // The header's gear opens the desktop settings panel over the page; without a controller it falls back
    // to the settings tab.
    hooks.openSettings = [controller](QWidget *context) {
        if (controller) {
            openRb7kSettingsSideView(controller.data());
            return;
        }
        // Climbs from the widget that asked to the nearest route host above it; when there is
        // none, the tap has no effect.
        for (QWidget *w = context; w; w = w->parentWidget()) {
            if (auto *host = qobject_cast<Rb7kRouteHost *>(w)) {
                host->goBranch(kSettingsTab);
                return;
            }
        }
    };
    hooks.openTuner = [](QWidget *) { tools::openToolDialog(tools::tunerDialogTag(), frame::FamilySlot::Second); };
    hooks.openLoop = [](QWidget *) { tools::openToolDialog(tools::loopDialogTag(), frame::FamilySlot::Second); };
    hooks.openDrum = [](QWidget *) { tools::openToolDialog(tools::drumDialogTag(), frame::FamilySlot::Second); };
    // The returned task is dropped here and in the next two hooks: a QCoro task starts at once and
    // runs on without being awaited.
    hooks.savePreset = [controller](QWidget *) { savePresetIfLoaded(controller); };
    hooks.saveAsPreset = [controller](QWidget *) { saveAs(controller); };
    hooks.importPresets = [controller](QWidget *) { importFile(controller); };
    hooks.exportPresets = [](QWidget *) { frame::openRoute(QStringLiteral("exportPresetPage_rb7k")); };
    hooks.resetPresets = [controller](QWidget *) { confirmResetAllPresets(controller, QStringLiteral("Warning")); };
    return hooks;
}

// The running app's form: the same page with the hooks that open the real dialogs and routes. The
// other constructor takes its hooks from the caller.
EditHomePage::EditHomePage(control::Rb7kCommands &controller, const control::Rb7kStateModel &model, QWidget *parent)
    : EditHomePage(controller, model, rb7kAppHomeHooks(controller), parent) {}

EditHomePage::EditHomePage(control::Rb7kCommands &controller, const control::Rb7kStateModel &model, Rb7kHomeHooks hooks,
                           QWidget *parent)
    : QWidget(parent), m_controller(&controller), m_model(&model), m_editor(std::make_unique<control::Rb7kBlockEditor>(controller)) {
    // The editor is made in the initialiser list because the block panel and the editor view below
    // receive a reference to it. Each widget that refreshSelectedBlock() touches must exist before
    // the rebuild() at the end.
    setObjectName(QStringLiteral("rb7kEditHomePage"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x10, 0x10, 0x10));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_header = buildZrb7kHeaderRow(model, hooks, true, this);
    column->addWidget(m_header);
    // Between the header and the footer the regions scroll: the chain, the selected block and the IR area
    // are taller together than a window.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("rb7kHomeScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("rb7kHomeBody"));
    body->setAutoFillBackground(true);
    body->setPalette(pal);
    // `outer` keeps the page's own layout while `column` is pointed at the scrolled body's. What
    // is added to `column` from here on scrolls; only the scroll area and the footer still go to
    // `outer`, so header and footer stay in place.
    auto *outer = column;
    column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(std::max(4, controls::wi(60)));

    // The strip is created with the page as parent, and adding it to the body's layout moves it
    // under the body; the sections below go the same way. The selection is passed as a function,
    // so the strip can ask for the present one.
    m_strip = new Rb7kChainStrip(controller, model, [this](int index) { selectTile(index); }, [this] { return selectedType(); }, this);
    column->addWidget(m_strip);
    column->addSpacing(std::max(4, controls::wi(30)));

    // The selected block: its type picture, name and bypass switch over the model panel.
    const QString headerSize = QStringLiteral(" font-size: %1px;").arg(std::max(14, controls::sp(48)));
    auto *section = new QWidget(this);
    section->setObjectName(QStringLiteral("rb7kBlockSection"));
    auto *sectionRow = new QHBoxLayout(section);
    sectionRow->setContentsMargins(controls::wi(160), 0, controls::wi(160), 0);
    m_blockIcon = new QLabel(section);
    m_blockIcon->setObjectName(QStringLiteral("rb7kBlockIcon"));
    m_blockIcon->setFixedSize(std::max(16, controls::wi(120)), std::max(16, controls::wi(120)));
    sectionRow->addWidget(m_blockIcon);
    m_blockName = new QLabel(section);
    m_blockName->setObjectName(QStringLiteral("rb7kBlockName"));
    m_blockName->setStyleSheet(QStringLiteral("color: white; font-weight: bold;") + headerSize);
    sectionRow->addWidget(m_blockName);
    sectionRow->addSpacing(controls::wi(40));
    // The model button: the model's name in cyan on black; a tap opens the model picker.
    m_modelButton = new QPushButton(section);
    m_modelButton->setObjectName(QStringLiteral("rb7kModelButton"));
    controls::ClickRegion::attach(m_modelButton);
    // The second argument is a whole declaration (" font-size: 48px;" at the full design size),
    // not a number, which is why %2 stands alone before the brace.
    m_modelButton->setStyleSheet(QStringLiteral("QPushButton { background: black; color: #74ECED; font-weight: bold; border: 1px solid #333333;"
                                                " border-radius: %1px; padding: 4px 16px;%2 }")
                                     .arg(std::max(6, controls::wi(30)))
                                     .arg(headerSize));
    sectionRow->addWidget(m_modelButton);
    sectionRow->addStretch(1);
    // The block's on switch: the power picture, lit green while the block is on, dimming to 0.6 while pressed
    // and 0.4 under the pointer.
    const int bypassSide = std::max(24, controls::wi(110));
    m_bypass = new Rb7kFaceButton(QStringLiteral("assets/image/icon/control_icon_bypass_1.png"), QSize(bypassSide, bypassSide),
                                  QSize(bypassSide, bypassSide) * 0.8, [this] {
                                      // The type is looked up at the tap, not when the button is
                                      // built, so the switch acts on the block selected by then;
                                      // with none selected it does nothing.
                                      if (m_controller && selectedType() != catalog::Rb7kBlockType::none)
                                          toggleBlockOn(*m_controller, selectedType());
                                  }, std::nullopt, section);
    m_bypass->setObjectName(QStringLiteral("rb7kBypassSwitch"));
    m_bypass->setToolTip(rb7kTextsOf().text(QStringLiteral("Block on/off")));
    m_bypass->setFaceOpacities(0.6, 0.4);
    sectionRow->addWidget(m_bypass);
    column->addWidget(section);

    m_panel = buildSelectedBlockPanel(controller, model, *m_editor, this);
    column->addWidget(m_panel);
    m_irRow = new Rb7kIrRow(controller, model, this);
    column->addWidget(m_irRow);
    // The selected block's controls, under its model (or, for the ir block, under its slot box).
    m_editorView = new Rb7kBlockEditorView(controller, model, *m_editor, this);
    column->addWidget(m_editorView);
    column->addStretch(1);
    // The IR area: the ir block's slot panel, whatever block is selected.
    column->addSpacing(std::max(2, controls::wi(4)));
    m_irPanel = buildRb7kIrSlotPanel(controller, this);
    m_irPanel->setFixedHeight(std::max(200, controls::wi(644)));
    column->addWidget(m_irPanel);
    // The body goes into the scroll area only after its layout is set and filled, as QScrollArea
    // requires; a layout added later would leave the content unseen.
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    m_footer = buildHomeFooter(controller, model, hooks, this);
    outer->addWidget(m_footer);

    connect(m_modelButton, &QPushButton::clicked, this, [this] {
        if (m_controller) openRb7kModelChooser(*m_controller, *m_editor, this);
    });
    // Two subscriptions of different reach: a preset, chain or IR list change can alter the tiles
    // and redraws everything, while a parameter change redraws the selected block's section alone.
    // The shown block is given as a function because the selection moves after the page is built.
    control::followRb7kParts(model, this, {.preset = true, .chain = true, .irLists = true}, [this] { rebuild(); });
    control::followRb7kParts(model, this, {.shownBlock = [this]() -> std::optional<int> { return int(selectedType()); }},
                             [this] { refreshSelectedBlock(); });
    // The first fill, with what the model holds now; the subscriptions only report later changes.
    rebuild();
    home::installConnectionOverlay(this, home::HomeFamily::rb7k);
}

// Defined here and not in the header, where Rb7kBlockEditor is only declared: the unique_ptr needs
// the complete type to delete it.
EditHomePage::~EditHomePage() = default;

QList<Rb7kChainTile *> EditHomePage::tiles() const { return m_strip->tiles(); }

// The selection and the chain list are separate values in the model, so the index is checked
// against the list: in a chain of 9 blocks, index 8 gives the last block's type, while 9, -1 or no
// index give `none`. A result other than `none` therefore proves that the index is valid.
catalog::Rb7kBlockType EditHomePage::selectedType() const {
    if (!m_controller) return catalog::Rb7kBlockType::none;
    const auto &list = m_model->chainList();
    const auto index = m_model->selectedBlockValue();
    return index && *index >= 0 && *index < list.size() ? list[*index].type : catalog::Rb7kBlockType::none;
}

// Handles a tap on a chain tile. An index outside the present chain is ignored. The page draws
// nothing here; the selection goes to the editor, with `true` where the follow-up in
// refreshSelectedBlock() passes `false`.
void EditHomePage::selectTile(int index) {
    if (!m_controller) return;
    const auto &list = m_model->chainList();
    if (index < 0 || index >= list.size()) return;
    m_editor->applyBlockSelection(list[index], index, true);
}

// The section comes first because it may move the editor's selection; the strip is then redrawn
// even when refreshSelectedBlock() returned early.
void EditHomePage::rebuild() {
    if (!m_controller) return;
    refreshSelectedBlock();
    m_strip->rebuild();
}

// Works in two stages. The header parts (name, icon, switch) need only the model and are set at
// once. The panel, the editor view and the model button depend on the editor, so they wait until
// its selected entry has the type of the model's selected block.
void EditHomePage::refreshSelectedBlock() {
    if (!m_controller) return;
    const auto type = selectedType();
    // The ir block's own editor holds its slot, microphone, position and filters: the IR area would show the
    // same controls a second time, so it gives way while the ir block is selected.
    m_irPanel->setVisible(type != catalog::Rb7kBlockType::ir);
    m_blockName->setText(type == catalog::Rb7kBlockType::none ? QStringLiteral("--") : catalog::rb7kBlockLabel(type).toUpper());
    const QString icon = rb7kSectionIcon(type);
    // A pixmap does not remember its file, so the path is kept on the label as a property.
    m_blockIcon->setProperty("icon", icon);
    m_blockIcon->setPixmap(controls::assetPixmap(icon, m_blockIcon->size()));
    const bool on = type != catalog::Rb7kBlockType::none && isBlockOn(*m_model, type);
    m_bypass->setOn(on);
    // Lit green while on; the picture as drawn while off.
    m_bypass->setTint(on ? std::optional<QColor>(QColor(0xFF96ED51u)) : std::nullopt);
    // The editor follows the block the device or another page selected.
    if (const auto entry = m_editor->selectedEntry(); type != catalog::Rb7kBlockType::none && (!entry || entry->type != type)) {
        // If the editor holds the amp while the model has moved to the delay, the editor is given
        // the delay here. The type is not `none`, so the index lies inside the chain list and
        // needs no further check. Once the types match, the next run passes this branch, which
        // ends the repetition.
        const auto index = m_model->selectedBlockValue();
        if (index) m_editor->applyBlockSelection(m_model->chainList()[*index], *index, false);
        return; // that selection notified: this runs again with the editor in step
    }
    // Both read the editor, so they may only be refreshed after the step above has brought it into
    // line.
    m_panel->refresh();
    m_editorView->refresh();
    const auto entries = rb7kModelEntries(*m_model, type);
    // No current model becomes -1, and an index past the entries is treated alike: with 12
    // entries, 0 to 11 give a name, while -1 or 12 pass no name and the button shows "--", unless
    // an IR slot name replaces it.
    const int model = m_editor->currentModel().value_or(-1);
    m_modelButton->setText(rb7kModelButtonText(*m_model, type,
                                               model >= 0 && model < entries.size() ? std::optional<QString>(entries[model].name) : std::nullopt));
    // The reverse of the IR area's rule above: this row shows for the ir block alone, so the two
    // are not seen together.
    m_irRow->setVisible(type == catalog::Rb7kBlockType::ir);
}

namespace {
// The constant exists to run the registration during static initialisation, before main(). The
// builder runs later, when the page is wanted, and gives null without a controller because the
// page's constructors take references.
const bool g_editPageRegistered = [] {
    setRb7kPageBuilder(QStringLiteral("mini_a"), [](const Rb7kPageContext &context) -> QWidget * {
        return context.controller ? new EditHomePage(*context.controller, context.controller->model()) : nullptr;
    });
    return true;
}();
} // namespace

} // namespace zyvo::families::rb7k
