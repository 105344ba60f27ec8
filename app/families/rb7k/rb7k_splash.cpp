/*
 * Fits the window first when a fit target is given, then awaits the start host, so a caller that
 * awaits the result goes on after both steps.
 */
#include "app/families/rb7k/rb7k_splash.h"

#include "engine/logger.h"

namespace zyvo::families::rb7k {

QCoro::Task<void> Rb7kPageLocale::useEnglish() {
    const auto english = frame::AppLocale::parse(QStringLiteral("en"));
    // Returning early when English is already set keeps listeners from being told of a change that
    // did not happen.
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

} // namespace zyvo::families::rb7k
