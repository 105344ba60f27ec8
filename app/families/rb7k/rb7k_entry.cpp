#include "app/families/rb7k/rb7k_entry.h"

#include "engine/logger.h"

namespace zyvo::families::rb7k {

QCoro::Task<void> Rb7kPageLocale::useEnglish() {
    const auto english = frame::AppLocale::parse(QStringLiteral("en"));
    if (locale() && *locale() == english) co_return;
    setLocaleSilently(english);
    notifyChanged();
}

QCoro::Task<Rb7kSplashResult> rb7kSplashWait(catalog::Rb7kStartHost &host, Rb7kSplashOptions options) {
    if (options.fit && !options.fit->suppress && frame::windowManager()) {
        // A window that cannot be fitted must not keep the family's pages closed.
        try {
            co_await frame::fitWindowToDesign(options.fit);
        } catch (const std::exception &e) {
            engine::zlog(QStringLiteral("rb7k splash fitWindow error ") + e.what());
        }
    }
    co_await catalog::rb7kStartViewInit(host);
    co_return Rb7kSplashResult{true};
}

frame::FamilyAppView *buildRb7kEntry(Rb7kEntryConfig config, QWidget *parent) {
    frame::FamilyAppViewConfig view;
    view.slot = frame::FamilySlot::Second;
    view.title = config.title;
    view.registry = config.registry ? config.registry : std::make_shared<frame::ServiceRegistry>();
    view.pageBuilder = config.pageBuilder;
    view.minimumMs = 1000;
    // The wait starts while the view is being built: the fit target learns its view right after, before
    // the fitting's first resize looks at it.
    auto fit = std::make_shared<frame::FitTarget>();
    auto host = config.host;
    if (host) {
        view.check = [host, fit]() -> QCoro::Task<std::optional<frame::ReadinessRecord>> {
            const Rb7kSplashResult result = co_await rb7kSplashWait(*host, Rb7kSplashOptions{fit});
            co_return frame::ReadinessRecord{result.ok, {}};
        };
    }
    view.onDispose = [fit] { fit->suppress = true; };
    auto *entry = new frame::FamilyAppView(std::move(view), parent);
    fit->view = entry;
    return entry;
}

} // namespace zyvo::families::rb7k
