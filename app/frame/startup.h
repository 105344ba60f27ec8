#pragma once

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace zyvo::engine {
class Engine;
}

namespace zyvo::frame {

// The steps of start-up, one method each, so a test can run the sequence with fakes and check its order.
class StartupSteps {
public:
    virtual ~StartupSteps() = default;
    virtual void ensureBindings() = 0;
    virtual void createToneSiteClient() = 0;
    virtual void holdFirstFrame() = 0;
    virtual void releaseFirstFrame() = 0;
    virtual bool viewHasSize() = 0;
    // Waits until the view may have changed its size, at most ms (by default simply ms).
    virtual QCoro::Task<void> viewMayHaveChanged(int ms);
    virtual QCoro::Task<void> loadAppEnvironment() = 0;
    virtual QCoro::Task<void> initAnalytics() = 0;
    virtual QCoro::Task<bool> initAudioFilePlugin() = 0;
    virtual void initAppDirectories() = 0;
    virtual void registerProducts() = 0;
    virtual QCoro::Task<void> setUpMainWindow() = 0;
    virtual bool isDesktop() = 0;
};

// The real steps over the engine the host handed in.
std::unique_ptr<StartupSteps> makeDefaultStartupSteps(engine::Engine &engine);

// The view-size wait looks again after each step (or sooner, when the window says it was shown or
// resized) and gives up after the maximum (then logs and goes on with whatever size there is).
constexpr int kViewSizeWaitStepMs = 10;
constexpr int kViewSizeWaitMaxMs = 5000;

// Start-up in its fixed order (awaited steps 1-3 and 7-9; analytics, the audio-file plugin's init and the
// folder set-up are started and not awaited).
QCoro::Task<void> initApp(StartupSteps &steps);

// The start-up's "init" of the audio-file plugin: the shell hands in the plugin channel's own call (frame
// does not reach the links). Unset, the step answers false without calling anything.
void setAudioPluginInit(std::function<QCoro::Task<bool>(engine::Engine &)> init);

// Device products and text modules are registered once, in order, by whoever provides them: the family
// controllers add their product descriptors (order 1 first family, 2 third family's first model, 3 second
// family), the localisation modules theirs (4 USB/OTG, 5 cloud, 6 shared controls).
void addProductRegistrar(int order, std::function<void()> registrar);
void registerProducts(); // runs every registrar once; a second call does nothing
void resetProductRegistrationForTesting();

// The tone-model site client is created by its own module; start-up only triggers it.
void setToneSiteClientFactory(std::function<void()> factory);

} // namespace zyvo::frame
