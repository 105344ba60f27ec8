#include "app/families/rb7k/rb7k_home_page.h"

#include "app/control/product_descriptors.h"
#include "app/control/rb7k/rb7k_commands.h"
#include "app/control/rb7k/rb7k_wiring.h"
#include "app/families/rb7k/rb7k_splash.h"
#include "app/families/rb7k/shell/rb7k_route_host.h"
#include "app/settings/factory_reset.h"
#include "app/tools/looper_reports.h"
#include "app/tools/tuner_state.h"

namespace zyvo::families::rb7k {

controls::FamilyAppView *buildRb7kHomePage(Rb7kHomePageOptions options, QWidget *parent) {
    const control::Rb7kControllerOptions controllerOptions = options.controller;
    auto locale = std::make_shared<Rb7kPageLocale>();
    if (!options.startHooks.useEnglishTexts) {
        options.startHooks.useEnglishTexts = [locale]() -> QCoro::Task<void> {
            // Runs on copies in its own frame: the closure may be gone after the first suspension.
            return [](auto locale) -> QCoro::Task<void> {
                auto switching = locale->useEnglish();
                co_await switching;
            }(locale);
        };
    }
    auto made = control::newRb7kHomeController(std::move(options.controller), std::move(options.startHooks));
    control::Rb7kCommands *const controller = made.commands;
    Rb7kRootConfig config;
    config.descriptorText = control::rb7kDescriptorText();
    config.provideController = [owner = made.controller, locale](frame::ServiceRegistry &registry) {
        control::provideRb7kController(registry, owner);
        registry.provide<Rb7kPageLocale>(locale);
    };
    config.startHost = made.startHost;
    // The device's tuner reports open and close the tuner dialog while the family is open.
    auto tunerReports = tools::attachTunerReports(frame::FamilySlot::Second, *controller);
    // Its looper and drum reports open and close the looper and drum dialogs (for the controller's life).
    new tools::Rb7kToolReports(*controller);
    // A factory reset run on the device shows its progress dialog.
    settings::followFactoryResetReports(*controller);
    // Closing the family: the device manager's waiting request ends; the controller leaves the device manager, its
    // timers and the hub.
    config.disposeObjects = [controllerOptions, tunerReports](frame::ServiceRegistry &registry) {
        if (tunerReports) tunerReports->detach();
        control::TeardownPeers peers = control::appTeardownPeers();
        if (controllerOptions.manager) peers.manager = controllerOptions.manager();
        peers.hub = controllerOptions.hub;
        control::cancelDeviceManagerRequests(peers.manager);
        control::disposeRb7kControllerIn(registry, peers);
    };
    // The family's pages: its route tree, built once when the start screen gives way.
    config.pageBuilder = options.pageBuilder ? std::move(options.pageBuilder)
                                             : [] { return static_cast<QWidget *>(new Rb7kRouteHost); };
    return buildRb7kRoot(std::move(config), parent);
}

void registerRb7kHomePage() {
    control::setFamilyHomePageFactory(QStringLiteral("rb7k"), [](const QString &) -> QWidget * { return buildRb7kHomePage(); });
}

namespace {
// The descriptor's page builder asks for the family's factory when the page opens; ours is there once the
// library is loaded.
const bool g_homePageRegistered = (registerRb7kHomePage(), true);
} // namespace

} // namespace zyvo::families::rb7k
