/*
 * Builds the two pages with close hooks that look up the active family router at the moment of
 * closing, not when the page is made; if there is no router then, the hook does nothing.
 */
#include "app/presets/preset_file_routes.h"

#include "app/frame/route_helpers.h"
#include "app/frame/router.h"

namespace zyvo::presets {

QWidget *newRoutedImportSlotPage(SlotPickerConfig config) {
    SlotPickerHooks hooks;
    hooks.closeWithResult = [](QVariant result) {
        if (frame::Router *router = frame::activeFamilyRouter()) router->pop(result);
    };
    return new ImportSlotPickerPage(std::move(config), std::move(hooks));
}

QWidget *newRoutedExportSelectionPage(ExportSelectionConfig config) {
    ExportSelectionHooks hooks;
    hooks.closePage = [] {
        if (frame::Router *router = frame::activeFamilyRouter()) router->pop();
    };
    return new PresetExportSelectionPage(std::move(config), std::move(hooks));
}

} // namespace zyvo::presets
