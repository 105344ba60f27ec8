// The pages of the family's route tree that other modules provide, registered by route name at library load.

#include "app/families/qt_40/qt40_pages.h"

#include "app/catalog/family_providers.h"
#include "app/cloud/cloud_entry.h"
#include "app/cloud/views/cloud_home_page.h"
#include "app/controls/network_needed_page.h"
#include "app/families/qt_40/qt40_cloud_provider.h"
#include "app/control/qt40/qt40_commands.h"
#include "app/control/qt40/qt40_wiring.h"
#include "app/families/qt_40/qt40_chain_strip.h"
#include "app/families/qt_40/qt40_home_block_editor.h"
#include "app/families/qt_40/qt40_preset_grid_pages.h"
#include "app/families/qt_40/qt40_root.h"
#include "app/families/qt_40/qt40_route_host.h"
#include "app/families/qt_40/qt40_settings_menu.h"
#include "app/controls/rounded_text_button.h"
#include "app/controls/titled_page.h"
#include "app/frame/l10n.h"
#include "app/frame/service_registry.h"
#include "app/home/midi_settings_pages.h"
#include "app/home/waveform_test_page.h"
#include "app/models/site_pages/tone_site_entry.h"
#include "app/models/site_pages/tone_site_narrow_page.h"
#include "app/families/qt_40/qt40_capture_slots.h"
#include "app/presets/preset_file_routes.h"
#include "app/presets/preset_pages.h"
#include "app/settings/display_brightness.h"
#include "app/settings/output_mode.h"
#include "app/settings/qt40_display_picture.h"
#include "app/settings/qt40_settings_pages.h"
#include "app/tools/chain_page_frame.h"
#include "app/tools/looper_model.h"
#include "app/tools/looper_page.h"
#include "app/tools/preset_selection_export_host.h"
#include "app/tools/preset_selection_page.h"
#include "app/tools/tool_dialogs.h"
#include "app/tools/tuner_page.h"

#include "engine/timers.h"

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <memory>
#include <optional>

namespace zyvo::families::qt40 {

namespace {
// The effect block page's column: the chain strip of the home page (select, switch and change blocks).
tools::ChainPageParts stompPageParts(control::Qt40Commands *controller) {
    tools::ChainPageParts parts;
    QPointer<control::Qt40Commands> guard(controller);
    parts.chainView = [guard]() -> QWidget * {
        if (!guard) return nullptr;
        // Under the strip, the family's own editor of the selected block.
        home::HomePageHooks hooks;
        hooks.parameterPanel = [guard](int) -> QWidget * { return guard ? new BlockEditorPanelQt40Home(*guard, guard->model()) : new QWidget; };
        return new Qt40ChainStrip(*guard, guard->model(), hooks);
    };
    return parts;
}
} // namespace

void registerQt40Pages() {
    setQt40PageBuilder(QStringLiteral("mini_a"), [](const Qt40PageContext &c) -> QWidget * {
        const Qt40HomePageBuilder home = qt40HomePageBuilder();
        return c.controller && home ? home(*c.controller) : nullptr;
    });
    // The cloud tab's root is the library's home page; opening it tells the library which device it serves.
    setQt40PageBuilder(QStringLiteral("mini_d"), [](const Qt40PageContext &c) -> QWidget * {
        control::Qt40Commands *controller = c.registry ? control::findQt40Commands(*c.registry) : nullptr;
        cloud::cloudLibraryEntry().setUpCloudController(controller ? control::qt40ControllerOf(*controller) : nullptr);
        registerQt40CloudProvider();
        cloud::CloudHomeHooks hooks;
        QPointer<control::Qt40Commands> guard(controller);
        hooks.headerEntry = [guard](QWidget *parent) -> QWidget * {
            return new models::site::ToneSiteEntryButton([guard] { openQt40ToneSite(guard); }, parent);
        };
        // Without a network the library has nothing to show: the tab says so in the words of the other
        // families' Cloud tabs, with their retry, instead of a bare "Load failed". The way to the tone-model
        // site stays (its page says for itself what it needs).
        auto *page = new controls::NetworkNeededPage(cloud::newCloudTabPage(std::move(hooks)),
                                                     {QColor(0x1A, 0x1A, 0x1A), Qt::white, QColor(0x98, 0xE8, 0xE8)});
        page->setNoticeEntry(new models::site::ToneSiteEntryButton([guard] { openQt40ToneSite(guard); }));
        return page;
    });
    setQt40PageBuilder(QStringLiteral("mini_e"), [](const Qt40PageContext &c) -> QWidget * {
        return new Qt40SettingsMenu(c.controller, control::modelOf(c.controller));
    });
    setQt40PageBuilder(tools::tunerPageRouteName(frame::FamilySlot::First), [](const Qt40PageContext &c) -> QWidget * {
        return c.registry ? tools::makeTunerPage(frame::FamilySlot::First, *c.registry) : nullptr;
    });
    setQt40PageBuilder(QStringLiteral("loopPage_qt_40"), [](const Qt40PageContext &c) -> QWidget * {
        if (!c.controller) return nullptr;
        return new tools::LooperPage(tools::makeLooperPort(*c.controller),
                                     tools::looperPageStyle(tools::LooperFamily::First));
    });
    setQt40PageBuilder(QStringLiteral("stompPage_qt_40"), [](const Qt40PageContext &c) -> QWidget * {
        auto *page = new tools::ChainPageFrame(c.controller, control::modelOf(c.controller), c.theme, stompPageParts(c.controller));
        page->setProperty("isAuto", c.isAuto);
        return page;
    });
    // The stomp view as a dialog (the tool menu's stomp entry, the device's stomp switch): the same
    // effect block page as its route, over the page it was opened on.
    tools::setToolDialogBody(QStringLiteral("StompDialog"), frame::FamilySlot::First,
                             [](frame::ServiceRegistry &r) -> QWidget * {
                                 auto *controller = control::findQt40Commands(r);
                                 if (!controller) return nullptr;
                                 auto *page = new tools::ChainPageFrame(controller, &controller->model(), r.find<catalog::FamilyTheme>(),
                                                                        stompPageParts(controller));
                                 page->setProperty("isAuto", false);
                                 page->setMinimumSize(900, 700);
                                 // In a dialog there is no route to pop: its back arrow closes the dialog.
                                 if (auto *back = page->frame() ? page->frame()->backButton() : nullptr)
                                     QObject::connect(back, &QAbstractButton::clicked, page, [] {
                                         tools::closeToolDialog(QStringLiteral("StompDialog"));
                                     });
                                 return page;
                             });
    // The preset export page: the slot grid, several presets at once, written to files.
    setQt40PageBuilder(QStringLiteral("exportPresetPage_qt_40"), [](const Qt40PageContext &c) -> QWidget * {
        if (!c.controller) return nullptr;
        return new Qt40ExportGridPage(control::modelOf(c.controller), std::make_shared<tools::Qt40PresetExportHost>(c.controller));
    });
    setQt40PageBuilder(QStringLiteral("test_qt_40"), [](const Qt40PageContext &) -> QWidget * {
        return new home::WaveformTestPage;
    });
    setQt40PageBuilder(QString::fromLatin1(models::site::kNarrowRouteName), [](const Qt40PageContext &c) -> QWidget * {
        const frame::RouteDef site = models::site::toneSiteNarrowRoute();
        return site.builder ? site.builder(c.route) : nullptr;
    });
    setQt40PageBuilder(QStringLiteral("brightPage_qt_40"), [](const Qt40PageContext &c) -> QWidget * {
        return c.controller ? settings::newBrightnessSettingPage(c.controller) : nullptr;
    });
    setQt40PageBuilder(QStringLiteral("midiPage_qt_40"), [](const Qt40PageContext &c) -> QWidget * {
        return c.controller ? home::midiSettingsPage(c.controller) : nullptr;
    });
    setQt40PageBuilder(QStringLiteral("outputModePage_qt_40"), [](const Qt40PageContext &c) -> QWidget * {
        return c.controller ? settings::newOutputModePage(c.controller) : nullptr;
    });
    using SettingsPageMaker = QWidget *(*)(control::Qt40Commands *, QWidget *);
    for (const auto &[route, make] : {std::pair<const char *, SettingsPageMaker>{"inputTrimPage_qt_40", &settings::newQt40InputTrimPage},
                                      {"globalEqPage_qt_40", &settings::newQt40GlobalEqPage},
                                      {"displayPage_qt_40", &settings::newQt40DisplayPage},
                                      {"paraPage_qt_40", &settings::newQt40ParaPage},
                                      {"consolePage_qt_40", &settings::newQt40ConsolePage},
                                      {"otherPage_qt_40", &settings::newQt40OtherSettingsPage}}) {
        const SettingsPageMaker maker = make;
        setQt40PageBuilder(QString::fromLatin1(route), [maker](const Qt40PageContext &c) -> QWidget * {
            return c.controller ? maker(c.controller, nullptr) : nullptr;
        });
    }
    // Save as: the slot picker of the family's presets; its answer is the slot the current preset goes to.
    setQt40PageBuilder(QStringLiteral("saveAsPresetPage_qt_40"), [](const Qt40PageContext &c) -> QWidget * {
        if (!c.controller) return nullptr;
        return presets::newRoutedImportSlotPage(presets::qt40ToastSlotPickerConfig(&c.controller->model()));
    });
    setQt40PageBuilder(QStringLiteral("importPresetPage_qt_40"), [](const Qt40PageContext &c) -> QWidget * {
        if (!c.controller) return nullptr;
        // The page only picks a slot; the file import writes the preset and asks about its IRs itself.
        return new Qt40ImportGridPage(control::modelOf(c.controller), presets::qt40ImportSlotPickerConfig(c.controller));
    });
}

namespace {
const bool g_pagesRegistered = (registerQt40Pages(), true);
} // namespace

} // namespace zyvo::families::qt40
