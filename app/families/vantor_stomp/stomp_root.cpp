#include "app/families/vantor_stomp/stomp_root.h"

#include "app/catalog/family_providers.h"
#include "app/catalog/stomp_catalogue_state.h"
#include "app/control/controller_teardown.h"
#include "app/control/family_app_objects.h"
#include "app/control/product_descriptors.h"
#include "app/controls/screen_scaler.h"
#include "app/families/vantor_stomp/routes/stomp_route_host.h"
#include "app/families/vantor_stomp/settings/stomp_progress_panel.h"
#include "app/frame/family_splash.h"
#include "app/frame/l10n.h"
#include "app/frame/root_routes.h"
#include "app/frame/window_control.h"
#include "app/home/app_shell_model.h"
#include "app/home/home_top_bar.h"
#include "app/settings/factory_reset.h"
#include "app/tools/tuner_page.h"
#include "engine/logger.h"
#include "engine/tasks.h"

namespace zyvo::families::vantor_stomp {

namespace {

// The registry of the family's objects, filled in the root's provider order; each object is created when
// first read. The controller's start runs from its creation.
std::shared_ptr<frame::ServiceRegistry> familyObjects(const control::StompControllerOptions &options) {
    auto registry = std::make_shared<frame::ServiceRegistry>();
    const catalog::FamilyRootSpec spec = catalog::stompAppRoot();
    for (const QString &provider : spec.providers) {
        if (provider == QLatin1String("catalogue")) {
            registry->provideLazy<catalog::StompCatalogueState>(
                [] { return std::shared_ptr<catalog::StompCatalogueState>(catalog::newStompCatalogue()); });
        } else if (provider == QLatin1String("controller")) {
            control::provideStompController(registry, options);
        } else if (provider == QLatin1String("theme")) {
            registry->provideLazy<catalog::FamilyTheme>(
                [] { return std::shared_ptr<catalog::FamilyTheme>(catalog::newStompTheme()); });
        }
    }
    return registry;
}

links::ConnectionManager *managerOf(const control::StompControllerOptions &options) {
    return options.manager ? options.manager() : control::FamilyControllerLinkage::rootConnectionManager();
}

controls::FamilyAppViewConfig viewConfig(StompRootConfig &config) {
    // Before anything is created: the family's model tables are read for the current variant.
    applyStompVariant(config.variant);
    const catalog::FamilyRootSpec spec = catalog::stompAppRoot();
    const bool desktop = frame::windowPlatform() != frame::WindowPlatform::NotDesktop;
    controls::ScreenScaler::instance().setDesignSize(desktop ? spec.desktopDesignSize : spec.mobileDesignSize);

    controls::FamilyAppViewConfig view;
    view.slot = frame::FamilySlot::Third;
    view.title = stompDescriptorText(config.variant);
    view.minimumMs = spec.minimumStartScreenMs;
    view.registry = familyObjects(config.controller);
    auto *controller = control::readStompFamilyObjects(*view.registry);
    // A factory reset run on the device moves the family's state (this family shows no dialog for it).
    if (controller) settings::followFactoryResetReports(*controller);

    auto fit = std::make_shared<frame::FitTarget>();
    if (config.check) {
        view.check = config.check;
    } else {
        std::shared_ptr<const control::StompCommands> owned(view.registry, controller);
        const control::StompControllerOptions options = config.controller;
        auto source = std::make_shared<control::StompReadinessSource>(
            owned, [options] { return managerOf(options); });
        view.check = [source, fit, desktop]() -> QCoro::Task<std::optional<frame::ReadinessRecord>> {
            // Runs on copies in its own frame: the closure may be gone after the first suspension.
            return [](auto source, auto fit, auto desktop) -> QCoro::Task<std::optional<frame::ReadinessRecord>> {
                frame::FamilyCheckOptions options;
                options.desktop = desktop;
                options.macOS = frame::windowPlatform() == frame::WindowPlatform::MacOS;
                options.fitWindow = [fit]() -> QCoro::Task<void> {
                    // Runs on copies in its own frame: the closure may be gone after the first suspension.
                    return [](auto fit) -> QCoro::Task<void> {
                        // No main window (a page built on its own): nothing to fit.
                        if (!frame::windowManager()) co_return;
                        try {
                            auto fitting = frame::fitWindowToDesign(fit);
                            co_await fitting;
                        } catch (const std::exception &e) {
                            engine::zlog(QStringLiteral("fitWindowToDesign error ") + QString::fromUtf8(e.what()));
                        }
                    }(fit);
                };
                options.useEnglish = []() -> QCoro::Task<void> {
                    frame::useEnglishForRun(frame::appLocaleHolder());
                    co_return;
                };
                try {
                    if (auto *root = frame::rootNavigatorContext().find<frame::RootAppState>())
                        options.skipDeviceCheck = root->skipDeviceCheck;
                } catch (const frame::LookupError &) {
                }
                auto checking = frame::checkFamilyReady(*source, options);
                const frame::FamilyCheckResult result = co_await checking;
                co_return frame::ReadinessRecord{result.success, result.message};
            }(source, fit, desktop);
        };
    }
    view.pageBuilder = config.pageBuilder ? config.pageBuilder : [] { return static_cast<QWidget *>(new StompRouteHost); };
    // A refused device leaves the splash as the only screen: the home control and Escape lead back to the list,
    // which reads the linked devices again (the refusal emptied it, and the device is still there).
    const control::StompControllerOptions managed = config.controller;
    auto leave = [managed] {
        home::appShellModel().showDeviceListPage();
        if (links::ConnectionManager *manager = managerOf(managed)) engine::launch(manager->refreshConnectedDevices());
    };
    view.onLeave = leave;
    view.leaveControl = [leave](QWidget *parent) -> QWidget * {
        const int side = std::max(24, controls::wi(90));
        return new home::TopBarIconButton(QStringLiteral("assets/image/icon/home_icon_3.png"), QSize(side, side), leave,
                                          parent);
    };
    view.background = QColor(0, 0, 0);
    view.foreground = QColor(255, 255, 255);

    // Closing the family: the device manager's waiting request ends, then its controller and its app state leave
    // everything they joined. Only what was created is disposed; a lookup here creates nothing.
    std::weak_ptr<frame::ServiceRegistry> weak = view.registry;
    const control::StompControllerOptions options = config.controller;
    view.onDispose = [weak, fit, options] {
        fit->suppress = true;
        auto registry = weak.lock();
        if (!registry) return;
        control::TeardownPeers peers = control::appTeardownPeers();
        if (options.manager) peers.manager = options.manager();
        peers.hub = options.hub;
        control::cancelDeviceManagerRequests(peers.manager);
        control::disposeCreatedStompController(*registry, peers);
        if (auto *s = registry->findCreated<catalog::StompCatalogueState>()) control::disposeStompAppState(*s);
    };
    return view;
}

} // namespace

bool applyStompVariant(catalog::StompProductKind configured) {
    if (configured == catalog::stompProductKind()) return false;
    if (auto *commands = control::tryGetStompDeviceModel()) commands->storeProductKind(configured);
    else catalog::setStompProductKind(configured);
    return true;
}

QString stompDescriptorText(catalog::StompProductKind variant) {
    const auto &definition = variant == catalog::StompProductKind::ZVK5M ? control::vk5mDescriptor().definition
                                                                          : control::vk5aDescriptor().definition;
    return definition ? definition->name : QString();
}

StompRootPage::StompRootPage(StompRootConfig config, QWidget *parent)
    : controls::FamilyAppView(viewConfig(config), parent), m_variant(config.variant) {
    setObjectName(QStringLiteral("stompRoot"));
    holdStompTransferPanel();
}

StompRootPage::~StompRootPage() { releaseStompTransferPanel(); }

void StompRootPage::setVariant(catalog::StompProductKind variant) {
    m_variant = variant;
    applyStompVariant(variant);
}

void StompRootPage::showEvent(QShowEvent *event) {
    // A page kept for its model and shown again makes its model the current one.
    applyStompVariant(m_variant);
    controls::FamilyAppView::showEvent(event);
}

void registerStompRootPage() {
    control::setFamilyHomePageFactory(QStringLiteral("vk5a"), [](const QString &model) -> QWidget * {
        StompRootConfig config;
        config.variant = model == QLatin1String("ZVK_5M") ? catalog::StompProductKind::ZVK5M : catalog::StompProductKind::ZVK5A;
        return new StompRootPage(std::move(config));
    });
}

namespace {
// The descriptors ask for the family's factory when their page opens; ours is there once the library is loaded.
const bool g_rootPageRegistered = (registerStompRootPage(), true);
} // namespace

} // namespace zyvo::families::vantor_stomp
