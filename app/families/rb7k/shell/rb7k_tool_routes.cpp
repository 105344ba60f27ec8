// The tool pages of the family's edit tab: the tuner, the looper and the preset import and export pages open
// over the tab bar with the controller.
#include "app/catalog/family_providers.h"
#include "app/families/rb7k/shell/rb7k_route_host.h"
#include "app/presets/preset_file_routes.h"
#include "app/presets/preset_pages.h"
#include "app/tools/looper_model.h"
#include "app/tools/looper_page.h"
#include "app/tools/tuner_page.h"
#include "app/tools/tuner_state.h"

namespace zyvo::families::rb7k {

namespace {

const bool g_toolRoutesRegistered = [] {
    setRb7kPageBuilder(tools::tunerPageRouteName(frame::FamilySlot::Second), [](const Rb7kPageContext &context) -> QWidget * {
        if (!context.controller) return nullptr;
        const QColor accent = context.theme ? context.theme->colors().accent : QColor(0xFF98E8E8);
        return new tools::TunerPage(tools::tunerDevice(*context.controller), accent);
    });
    setRb7kPageBuilder(QStringLiteral("loopPage_rb7k"), [](const Rb7kPageContext &context) -> QWidget * {
        if (!context.controller) return nullptr;
        return new tools::LooperPage(tools::makeLooperPort(*context.controller),
                                     tools::looperPageStyle(tools::LooperFamily::Second));
    });
    setRb7kPageBuilder(QStringLiteral("importPresetPage_rb7k"), [](const Rb7kPageContext &context) -> QWidget * {
        if (!context.controller) return nullptr;
        const bool pickOnly = context.parameters.value(QStringLiteral("isOnlyResult")).toBool();
        const QVariant title = context.parameters.value(QStringLiteral("title"));
        return presets::newRoutedImportSlotPage(presets::rb7kSlotPickerConfig(
            context.controller, pickOnly, title.isValid() ? std::optional<QString>(title.toString()) : std::nullopt));
    });
    setRb7kPageBuilder(QStringLiteral("exportPresetPage_rb7k"), [](const Rb7kPageContext &context) -> QWidget * {
        if (!context.controller) return nullptr;
        return presets::newRoutedExportSelectionPage(presets::rb7kExportSelectionConfig(context.controller));
    });
    return true;
}();

} // namespace

} // namespace zyvo::families::rb7k
