#include "app/families/rb7k/rb7k_root.h"

#include "app/controls/screen_scaler.h"
#include "app/families/rb7k/rb7k_splash.h"

namespace zyvo::families::rb7k {

controls::FamilyAppView *buildRb7kRoot(Rb7kRootConfig config, QWidget *parent) {
    const catalog::FamilyRootSpec spec = catalog::rb7kAppRoot();
    controls::ScreenScaler::instance().setDesignSize(spec.desktopDesignSize);

    auto registry = std::make_shared<frame::ServiceRegistry>();
    for (const QString &provider : spec.providers) {
        if (provider == QLatin1String("catalogue")) {
            registry->provide<catalog::Rb7kCatalogueState>(std::shared_ptr<catalog::Rb7kCatalogueState>(catalog::newRb7kCatalogue()));
        } else if (provider == QLatin1String("controller")) {
            if (config.provideController) config.provideController(*registry);
        } else if (provider == QLatin1String("theme")) {
            registry->provide<catalog::FamilyTheme>(std::shared_ptr<catalog::FamilyTheme>(catalog::newRb7kTheme()));
        }
    }

    controls::FamilyAppViewConfig view;
    view.slot = frame::FamilySlot::Second;
    view.title = config.descriptorText;
    view.registry = registry;
    view.minimumMs = spec.minimumStartScreenMs;
    view.pageBuilder = config.pageBuilder;
    // The wait starts while the view is being built: the fit target learns its view right after, before
    // the fitting's first resize looks at it.
    auto fit = std::make_shared<frame::FitTarget>();
    if (auto host = config.startHost) {
        view.check = [host, fit]() -> QCoro::Task<std::optional<frame::ReadinessRecord>> {
            // Runs on copies in its own frame: the closure may be gone after the first suspension.
            return [](auto host, auto fit) -> QCoro::Task<std::optional<frame::ReadinessRecord>> {
                frame::ReadinessRecord record;
                // Named first: GCC 12 destroys a temporary inside a co_await expression twice.
                Rb7kSplashOptions options;
                options.fit = fit;
                auto waiting = rb7kSplashWait(*host, options);
                const auto waited = co_await waiting;
                record.ready = waited.ok;
                co_return record;
            }(host, fit);
        };
    }
    std::weak_ptr<frame::ServiceRegistry> weak = registry;
    view.onDispose = [fit, weak, dispose = config.disposeObjects] {
        fit->suppress = true;
        if (auto r = weak.lock(); r && dispose) dispose(*r);
    };
    auto *root = new controls::FamilyAppView(std::move(view), parent);
    fit->view = root;
    root->setObjectName(QStringLiteral("rb7kRoot"));
    return root;
}

} // namespace zyvo::families::rb7k
