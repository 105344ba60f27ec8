#pragma once

#include "app/frame/network_monitor.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zyvo::engine {
class Engine;
}

namespace zyvo::shell {

// Starts the monitor once: it reads the link kinds, follows their changes and evaluates.
void startNetworkMonitor(frame::NetworkStatusMonitor &monitor, std::shared_ptr<frame::ConnectivitySource> source);
// Cancels the retry and the subscription; a later start subscribes afresh. Listeners stay.
void stopNetworkMonitor(frame::NetworkStatusMonitor &monitor);

// The steps of the root controller's start, one method each so the order can be checked with fakes.
class RootStartupSteps {
public:
    virtual ~RootStartupSteps() = default;
    virtual QCoro::Task<void> initPlatformService() = 0;
    virtual void startNetworkMonitor() = 0;
    virtual void configureCloudClient() = 0;
    virtual bool hasAppUpdateService() = 0;
    // Both run on in the background; a failure of the list is logged by the caller.
    virtual QCoro::Task<void> checkLatestAppVersion() = 0;
    virtual QCoro::Task<void> fetchUpdateVersions() = 0;
    virtual void ensureCaptureLoaderStarted() = 0;
    virtual void onStartTimer() = 0;
};

inline constexpr int kRootStartTimerMs = 300;

// The root controller's initialisation: platform service (awaited), network monitor, cloud client,
// update check (not awaited), capture loader, and the 300 ms timer.
QCoro::Task<void> initRootController(RootStartupSteps &steps);

// The real steps over the engine the host handed in; `onTimer` is the root controller's own action.
std::unique_ptr<RootStartupSteps> makeRootStartupSteps(engine::Engine &engine, std::function<void()> onTimer = {});
// The desktop's one-time platform service start, when one is registered.
void setPlatformServiceInit(std::function<QCoro::Task<void>()> init);

} // namespace zyvo::shell
