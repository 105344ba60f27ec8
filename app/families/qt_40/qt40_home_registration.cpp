#include "app/cloud/views/login_dialog.h"
#include "app/control/qt40/qt40_commands.h"
#include "app/families/qt_40/qt40_capture_slots.h"
#include "app/families/qt_40/qt40_root.h"
#include "app/families/qt_40/qt40_route_host.h"
#include "app/families/qt_40/qt40_preset_grid_pages.h"
#include "app/families/qt_40/qt40_slot_pickers.h"
#include "app/frame/route_helpers.h"
#include "app/home/app_shell_model.h"
#include "app/home/midi_chart_page.h"
#include "app/presets/import_choices.h"
#include "app/families/qt_40/qt40_block_editor_panel.h"
#include "app/families/qt_40/qt40_family_home_page.h"

#include <QPointer>

namespace zyvo::families::qt40 {

using namespace home;

namespace {

constexpr int kQt40SettingsTab = 4;

QCoro::Task<void> importPresetFile(QPointer<control::Qt40Commands> controller) {
    if (!controller) co_return;
    // A single preset's target slot is chosen in the slot grid.
    auto importing = presets::pickAndImportQt40PresetFile(*controller, [controller](int suggested) {
        return chooseQt40ImportSlot(controller, suggested);
    });
    co_await importing;
}

} // namespace

// The tool menu's entries lead to the family's own flows and pages. Settings shows the family's settings
// tab, which holds the settings pages.
HomePageHooks qt40HomeHooks(control::Qt40Commands &c) {
    HomePageHooks hooks;
    hooks.showDeviceListPage = [] { appShellModel().showDeviceListPage(); };
    hooks.openCloudPage = [](QWidget *) { cloud::openCloudFromDevicePage(); };
    QPointer<control::Qt40Commands> controller(&c);
    hooks.importPresets = [controller](QWidget *) { importPresetFile(controller); };
    hooks.openCaptureImageDialog = [controller](QWidget *) {
        if (controller) openQt40CaptureSlotDialog(*controller);
    };
    hooks.exportPresets = [](QWidget *) { frame::openRoute(QStringLiteral("exportPresetPage_qt_40")); };
    hooks.openMidiList = [](QWidget *) { showMidiChartDialog(); };
    // The family's editor panel; the family home page replaces it with the home set.
    hooks.parameterPanel = [controller](int) -> QWidget * {
        if (!controller) return new QWidget;
        return new BlockEditorPanelQt40(*controller, controller->model());
    };
    hooks.openSettings = [](QWidget *context) {
        for (QWidget *w = context; w; w = w->parentWidget()) {
            if (auto *host = qobject_cast<Qt40RouteHost *>(w)) {
                host->goBranch(kQt40SettingsTab);
                return;
            }
        }
    };
    hooks.savePreset = [controller](QWidget *) {
        if (controller) saveCurrentWithWarning(*controller);
    };
    hooks.saveAsPreset = [controller](QWidget *) {
        if (controller) saveAsThroughSlotDialog(*controller);
    };
    return hooks;
}

namespace {
// The edit tab's root, as the family's route tree names it: the family's own home page.
const bool g_registered = (families::qt40::setQt40HomePageBuilder([](control::Qt40Commands &c) {
                               return buildQt40FamilyHomePage(c, c.model());
                           }),
                           true);
} // namespace

} // namespace zyvo::families::qt40
