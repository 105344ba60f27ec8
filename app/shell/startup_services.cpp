/*
 * Runs the application's start-up steps in a fixed order. initRootController sees only the
 * RootStartupSteps interface, and DefaultRootSteps ties that to the real network, cloud, update
 * and capture services. The platform step is awaited before the rest, while the update requests
 * run in the background and report their own failures to the log. A platform init has to be
 * installed before the sequence starts, or that step does nothing.
 */
#include "app/shell/startup_services.h"

#include "app/cloud/cloud_entry.h"
#include "app/cloud/cloud_library_controller.h"
#include "app/cloud/cloud_services.h"
#include "app/cloud/app_update.h"
#include "app/models/captures/capture_loader_client.h"
#include "engine/logger.h"
#include "engine/timers.h"

#include <QStandardPaths>

namespace zyvo::shell {

using namespace models;

using namespace frame;

namespace {

std::function<QCoro::Task<void>()> &platformInit() {
    static std::function<QCoro::Task<void>()> init;
    return init;
}


// Runs a background step and reports its failure instead of losing it.
QCoro::Task<void> runLogged(QCoro::Task<void> task, QString name) {
    // The coroutine owns task and name because both are taken by value, so it can outlive the
    // block that started it.
    try {
        co_await task;
    } catch (const std::exception &e) {
        engine::zlog(name + QStringLiteral(" ") + QString::fromUtf8(e.what()));
    } catch (...) {
        engine::zlog(name + QStringLiteral(" unknown error"));
    }
}

class DefaultRootSteps : public RootStartupSteps {
public:
    DefaultRootSteps(engine::Engine &engine, std::function<void()> onTimer) : m_engine(engine), m_onTimer(std::move(onTimer)) {}

    QCoro::Task<void> initPlatformService() override {
        // With no init installed the step finishes at once. In the call below, the first
        // parentheses fetch the stored function and the second run it.
        if (platformInit()) {
            auto run = platformInit()();
            co_await run;
        }
    }
    void startNetworkMonitor() override {
        // The shell:: prefix is needed: inside the class the plain name finds this member, which
        // takes no arguments.
        shell::startNetworkMonitor(frame::NetworkStatusMonitor::instance(), frame::makeQtConnectivitySource());
    }
    void configureCloudClient() override {
        cloud::cloudServices().useConfiguredGateway();
        // The library's categories and service state are asked for once at start; test runs keep to the
        // addresses and never reach a real service.
        cloud::cloudLibraryEntry().setUpCloudController(nullptr, QStandardPaths::isTestModeEnabled());
    }
    // Test runs talk to their own fake servers only, never to the production update service.
    bool hasAppUpdateService() override { return !QStandardPaths::isTestModeEnabled(); }
    QCoro::Task<void> checkLatestAppVersion() override {
        auto check = cloud::appUpdateState().checkForAppUpdate();
        co_await check;
    }
    QCoro::Task<void> fetchUpdateVersions() override {
        auto list = cloud::appUpdateState().getAppUpdateVersions();
        co_await list;
    }
    void ensureCaptureLoaderStarted() override { CaptureLoaderClient::instance(m_engine).ensureCaptureLoaderStarted(); }
    void onStartTimer() override {
        // The callback may be empty, and calling an empty std::function throws.
        if (m_onTimer) m_onTimer();
    }

private:
    // Held by reference, so the engine must outlive this object.
    engine::Engine &m_engine;
    std::function<void()> m_onTimer;
};

} // namespace

void startNetworkMonitor(frame::NetworkStatusMonitor &monitor, std::shared_ptr<frame::ConnectivitySource> source) {
    // A monitor that is already running keeps its first source; the new one is dropped.
    if (monitor.started()) return;
    monitor.start(std::move(source));
}

void stopNetworkMonitor(frame::NetworkStatusMonitor &monitor) { monitor.stop(); }

QCoro::Task<void> initRootController(RootStartupSteps &steps) {
    auto platform = steps.initPlatformService();
    // Awaited without runLogged: an exception here leaves the coroutine, and none of the later
    // steps run.
    co_await platform;
    steps.startNetworkMonitor();
    steps.configureCloudClient();
    if (steps.hasAppUpdateService()) {
        auto checkTask = steps.checkLatestAppVersion();
        // QCoro tasks start when called and go on after their handle is dropped, so neither
        // request is awaited and a failed one does not stop the other or the steps below.
        auto check = runLogged(std::move(checkTask), QString::fromLatin1("checkLatestAppVersion error"));
        auto listTask = steps.fetchUpdateVersions();
        auto versions = runLogged(std::move(listTask), QString::fromLatin1("getAppUpdateVersions error"));
    }
    steps.ensureCaptureLoaderStarted();
    // The timer keeps a bare pointer and fires after this coroutine may have ended, so the caller
    // must keep steps alive for at least kRootStartTimerMs beyond this point.
    RootStartupSteps *s = &steps;
    engine::timers().singleShot(kRootStartTimerMs, [s] { s->onStartTimer(); });
}

std::unique_ptr<RootStartupSteps> makeRootStartupSteps(engine::Engine &engine, std::function<void()> onTimer) {
    return std::make_unique<DefaultRootSteps>(engine, std::move(onTimer));
}

// Replaces any earlier init; initPlatformService reads it only when that step runs.
void setPlatformServiceInit(std::function<QCoro::Task<void>()> init) { platformInit() = std::move(init); }

} // namespace zyvo::shell
