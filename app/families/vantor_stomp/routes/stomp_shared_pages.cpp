// The shared settings and tool pages this family opens over its tab bar: the family registers them into its
// own router, so the shared folders never need to know the family.
#include "app/control/stomp_controller.h"
#include "app/families/vantor_stomp/routes/stomp_route_host.h"
#include "app/families/vantor_stomp/theme/stomp_theme.h"
#include "app/presets/preset_file_routes.h"
#include "app/presets/preset_pages.h"
#include "app/settings/display_brightness.h"
#include "app/settings/footswitch_page.h"
#include "app/settings/io_mode_page.h"
#include "app/settings/midi_settings_page.h"
#include "app/tools/looper_page.h"
#include "app/tools/quick_block_page.h"

namespace zyvo::families::vantor_stomp {

namespace {

const bool kSharedPagesRegistered = [] {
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
    setStompPageBuilder(QStringLiteral("loopPage_vk5a"), [](const StompPageContext &context) -> QWidget * {
        return tools::newStompLooperPage(context.controller);
    });
    setStompPageBuilder(QStringLiteral("quickBlockPage_vk5a"), [](const StompPageContext &context) -> QWidget * {
        return new tools::QuickBlockPage(context.controller);
    });
    setStompPageBuilder(QStringLiteral("importPresetPage_vk5a"), [](const StompPageContext &context) -> QWidget * {
        if (!context.controller) return nullptr;
        const bool pickOnly = context.parameters.value(QStringLiteral("isOnlyResult")).toBool();
        return presets::newRoutedImportSlotPage(presets::stompSlotPickerConfig(context.controller, pickOnly));
    });
    // The settings pages whose controls this build does not carry yet open in the family's settings frame
    // under their index label, so they are left like every other page instead of showing a blank, stuck tab.
    for (const auto &[route, title] : {std::pair{"levelPage_vk5a", "Level"}, std::pair{"globalEqPage_vk5a", "Global EQ"},
                                       std::pair{"usbRoutingPage_vk5a", "USB Routing"}, std::pair{"paraPage_vk5a", "Para"},
                                       std::pair{"otherPage_vk5a", "Other"}}) {
        const QString text = QString::fromLatin1(title);
        if (stompPageBuilder(QString::fromLatin1(route))) continue;
        setStompPageBuilder(QString::fromLatin1(route), [text](const StompPageContext &) -> QWidget * {
            return new StompSettingsPageFrame(text, nullptr);
        });
    }
    setStompPageBuilder(QStringLiteral("exportPresetPage_vk5a"), [](const StompPageContext &context) -> QWidget * {
        if (!context.controller) return nullptr;
        return presets::newRoutedExportSelectionPage(presets::stompExportSelectionConfig(context.controller));
    });
    return true;
}();

} // namespace

} // namespace zyvo::families::vantor_stomp
