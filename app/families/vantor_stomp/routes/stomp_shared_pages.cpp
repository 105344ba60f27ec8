// The shared settings and tool pages this family opens over its tab bar: the family registers them into its
// own router, so the shared folders never need to know the family.
#include "app/control/stomp/stomp_commands.h"
#include "app/families/vantor_stomp/routes/stomp_route_host.h"
#include "app/families/vantor_stomp/theme/stomp_theme.h"
#include "app/presets/preset_file_routes.h"
#include "app/presets/preset_pages.h"
#include "app/settings/display_brightness.h"
#include "app/settings/footswitch_page.h"
#include "app/settings/io_mode_page.h"
#include "app/settings/midi_settings_page.h"
#include "app/settings/stomp_para_usb_pages.h"
#include "app/families/vantor_stomp/chart/midi_chart_page.h"
#include "app/families/vantor_stomp/settings/stomp_eq_level_pages.h"
#include "app/catalog/stomp_catalogue_state.h"
#include "app/frame/service_registry.h"
#include "app/tools/quick_block_page.h"

namespace zyvo::families::vantor_stomp {

namespace {

// The family's catalogue state as the open family registered it; none outside a family page.
const catalog::StompCatalogueState *tryStompCatalogueState() {
    // Looks the state up at call time, so a caller gets whatever the registry holds at that
    // moment. Callers must accept nullptr as a normal answer.
    try {
        return frame::rootRegistry().findCreated<catalog::StompCatalogueState>();
    } catch (const std::exception &) {
        // A failed lookup that throws a std::exception ends here as nullptr, so the exception
        // never reaches the title bar's click handler.
        return nullptr;
    }
}

// The lambda runs once, during the static initialisation of this translation unit, and the
// constant exists only to trigger it. Nothing refers to the constant by name, so the unit has to
// be linked into the program for these routes to exist. No widget may be built at this point,
// since QApplication need not exist yet; the page builders are only stored and create their
// widgets when called.
const bool kSharedPagesRegistered = [] {
    // The string is the key the route is looked up by. It must match the route name used to open
    // the page, such as the ones listed by stompSettingsEntries, or the router shows an empty
    // page.
    setStompPageBuilder(QStringLiteral("ioModePage_vk5a"), [](const StompPageContext &context) -> QWidget * {
        return settings::newIoModeRoutePage(context.controller);
    });
    setStompPageBuilder(QStringLiteral("fsPage_vk5a"), [](const StompPageContext &context) -> QWidget * {
        return settings::newFootswitchSettingsRoutePage(context.controller);
    });
    setStompPageBuilder(QStringLiteral("displayPage_vk5a"), [](const StompPageContext &context) -> QWidget * {
        return settings::newDisplaySettingPage(context.controller);
    });
    setStompPageBuilder(QStringLiteral("midiPage_vk5a"), [](const StompPageContext &context) -> QWidget * {
        return settings::newMidiSettingsRoutePage(context.controller);
    });
    // This page takes the state model beside the controller, so the model is derived from the same
    // controller and the two always belong together.
    setStompPageBuilder(QStringLiteral("quickBlockPage_vk5a"), [](const StompPageContext &context) -> QWidget * {
        return new tools::QuickBlockPage(context.controller, control::modelOf(context.controller));
    });
    setStompPageBuilder(QStringLiteral("importPresetPage_vk5a"), [](const StompPageContext &context) -> QWidget * {
        // The slot picker's configuration is built from the controller, so without one there is no
        // page to give.
        if (!context.controller) return nullptr;
        // A route opened without this parameter yields an invalid QVariant, which reads as false,
        // so pick-only mode has to be asked for explicitly.
        const bool pickOnly = context.parameters.value(QStringLiteral("isOnlyResult")).toBool();
        return presets::newRoutedImportSlotPage(presets::stompSlotPickerConfig(context.controller, pickOnly));
    });
    setStompPageBuilder(QStringLiteral("levelPage_vk5a"), [](const StompPageContext &context) -> QWidget * {
        return newLevelRoutePage(context.controller);
    });
    setStompPageBuilder(QStringLiteral("globalEqPage_vk5a"), [](const StompPageContext &context) -> QWidget * {
        return newGlobalEqRoutePage(context.controller);
    });
    setStompPageBuilder(QStringLiteral("usbRoutingPage_vk5a"), [](const StompPageContext &context) -> QWidget * {
        return settings::newUsbRoutingRoutePage(context.controller);
    });
    setStompPageBuilder(QStringLiteral("paraPage_vk5a"), [](const StompPageContext &context) -> QWidget * {
        return settings::newParaRoutePage(context.controller);
    });
    setStompPageBuilder(QStringLiteral("otherPage_vk5a"), [](const StompPageContext &context) -> QWidget * {
        return settings::newStompOtherRoutePage(context.controller);
    });
    // The MIDI page's title bar opens the family's control-change chart.
    settings::midiChartOpener() = [] { showMidiChart(tryStompCatalogueState()); };
    setStompPageBuilder(QStringLiteral("exportPresetPage_vk5a"), [](const StompPageContext &context) -> QWidget * {
        // As with the import page, the selection's configuration needs a controller, and nullptr
        // is returned before it is built.
        if (!context.controller) return nullptr;
        return presets::newRoutedExportSelectionPage(presets::stompExportSelectionConfig(context.controller));
    });
    // The value carries no information; it only gives the constant something to be initialised
    // with.
    return true;
}();

} // namespace

} // namespace zyvo::families::vantor_stomp
