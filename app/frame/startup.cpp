/*
 * Runs start-up as one coroutine over the StartupSteps interface, whose default implementation
 * forwards to the engine, environment, analytics and window code. The tone-site factory, the
 * plugin init and the product registrars are kept in function-local statics, so they have to be
 * set before initApp reaches the step that reads them.
 */
#include "app/frame/startup.h"

#include "app/frame/analytics.h"
#include "app/frame/first_frame.h"
#include "app/frame/app_environment.h"
#include "app/frame/paths.h"
#include "app/frame/window_control.h"
#include "engine/engine.h"
#include "engine/logger.h"
#include "engine/tasks.h"
#include "engine/timers.h"

#include <QMainWindow>

#include <map>

namespace zyvo::frame {

// Plain texts: string-literal objects inside co_await expressions trip the compiler.
static inline QString S(const char *text) { return QString::fromUtf8(text); }

namespace {

// Built on the first call, so a registrar added during static initialisation finds the map ready.
// Registrars with equal order keep the order they were added in.
std::multimap<int, std::function<void()>> &registrars() {
    static std::multimap<int, std::function<void()>> r;
    return r;
}
bool g_productsRegistered = false;

std::function<void()> &toneSiteFactory() {
    static std::function<void()> f;
    return f;
}

std::function<QCoro::Task<bool>(engine::Engine &)> &audioPluginInit() {
    static std::function<QCoro::Task<bool>(engine::Engine &)> f;
    return f;
}

class DefaultStartupSteps final : public StartupSteps {
public:
    explicit DefaultStartupSteps(engine::Engine &engine) : m_engine(engine) {}

    void ensureBindings() override {}
    void createToneSiteClient() override {
        if (toneSiteFactory()) toneSiteFactory()();
    }
    void holdFirstFrame() override {
        if (auto *w = m_engine.mainWindow()) w->setUpdatesEnabled(false);
    }
    void releaseFirstFrame() override {
        if (auto *w = m_engine.mainWindow()) w->setUpdatesEnabled(true);
    }
    // Without a main window this stays false, and the wait then runs to its limit.
    bool viewHasSize() override {
        auto *w = m_engine.mainWindow();
        return w && w->isVisible() && w->width() > 0 && w->height() > 0;
    }
    QCoro::Task<void> viewMayHaveChanged(int ms) override {
        // The window says when it is shown or resized: no fixed pause before the first frame.
        if (auto *w = m_engine.mainWindow()) co_await windowShownOrResized(w, ms);
        else co_await engine::timers().sleep(ms);
    }
    QCoro::Task<void> loadAppEnvironment() override {
        // The source lives in the coroutine frame, so the reference given to load stays valid
        // across the suspension.
        auto source = makeDefaultPlatformInfoSource();
        co_await AppEnvironment::instance().load(*source);
    }
    QCoro::Task<void> initAnalytics() override {
        std::shared_ptr<AnalyticsPlatform> platform = makeLocalAnalyticsPlatform();
        auto bound1 = AnalyticsService::instance().initAnalytics(platform, AnalyticsOptions::fromPreferences());
        co_await bound1;
    }
    // An unset init and a throwing one both answer false, so a plugin failure does not escape into
    // the launched task.
    QCoro::Task<bool> initAudioFilePlugin() override {
        if (!audioPluginInit()) co_return false;
        try {
            auto calling = audioPluginInit()(m_engine);
            co_return co_await calling;
        } catch (...) {
            co_return false;
        }
    }
    void initAppDirectories() override { AppDirectories::initAppDirectories(); }
    void registerProducts() override { frame::registerProducts(); }
    QCoro::Task<void> setUpMainWindow() override { co_await frame::setUpMainWindow(); }
    bool isDesktop() override { return isDesktopPlatform(); }

private:
    engine::Engine &m_engine;
};

QCoro::Task<void> waitForViewSize(StartupSteps &steps) {
    steps.holdFirstFrame();
    // Counts the steps asked for, not the time passed: 10 ms steps against the 5000 ms limit allow
    // 500 waits. A wait that ends early on a window event still adds 10.
    int waited = 0;
    while (!steps.viewHasSize()) {
        if (waited >= kViewSizeWaitMaxMs) {
            engine::zlog(S("initApp: the main view has no size after %1 ms, going on").arg(waited));
            break;
        }
        co_await steps.viewMayHaveChanged(kViewSizeWaitStepMs);
        waited += kViewSizeWaitStepMs;
    }
    // Reached both when a size was found and after giving up; without it the window's updates
    // would stay disabled.
    steps.releaseFirstFrame();
}

} // namespace

QCoro::Task<void> StartupSteps::viewMayHaveChanged(int ms) { co_await engine::timers().sleep(ms); }

std::unique_ptr<StartupSteps> makeDefaultStartupSteps(engine::Engine &engine) {
    return std::make_unique<DefaultStartupSteps>(engine);
}

// The steps are held by reference across suspensions, so the caller has to keep them alive until
// the task ends.
QCoro::Task<void> initApp(StartupSteps &steps) {
    steps.ensureBindings();
    steps.createToneSiteClient();
    {
        // Both tasks are created before either is awaited. A QCoro task starts running when
        // called, so the environment loads while the view is being waited for.
        auto sizeWait = waitForViewSize(steps);
        auto environment = steps.loadAppEnvironment();
        co_await std::move(sizeWait);
        co_await std::move(environment);
    }
    // Nothing below may count on these two having finished.
    engine::launch(steps.initAnalytics(), S("initAnalytics"));
    engine::launch(steps.initAudioFilePlugin());
    steps.initAppDirectories();
    steps.registerProducts();
    if (!steps.isDesktop()) co_await engine::timers().sleep(500);
    co_await steps.setUpMainWindow();
}

void setAudioPluginInit(std::function<QCoro::Task<bool>(engine::Engine &)> init) { audioPluginInit() = std::move(init); }

// The map sorts by order, so 1 runs before 2 whichever was added first. A registrar added after
// registerProducts has run waits until the flag is reset.
void addProductRegistrar(int order, std::function<void()> registrar) {
    registrars().emplace(order, std::move(registrar));
}

void registerProducts() {
    if (g_productsRegistered) return;
    // Set before the loop, so a registrar that calls registerProducts itself returns at once
    // instead of starting the list again.
    g_productsRegistered = true;
    for (auto &[order, fn] : registrars()) {
        if (fn) fn();
    }
}

// Clears only the flag; the registrars stay, and the next registerProducts runs them again.
void resetProductRegistrationForTesting() { g_productsRegistered = false; }

void setToneSiteClientFactory(std::function<void()> factory) { toneSiteFactory() = std::move(factory); }

} // namespace zyvo::frame
