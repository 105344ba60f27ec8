#include "app/frame/app_entry.h"

#include "app/cloud/account_holder.h"
#include "app/cloud/cloud_library_controller.h"
#include "app/cloud/frame_hooks.h"
#include "app/cloud/version_check.h"
#include "app/frame/app_update.h"
#include "app/frame/error_zone.h"
#include "app/frame/l10n.h"
#include "app/frame/paths.h"
#include "app/frame/preferences.h"
#include "app/frame/root_view.h"
#include "app/frame/startup.h"
#include "app/frame/teardown.h"
#include "app/frame/window_control.h"
#include "engine/engine.h"
#include "engine/logger.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QStandardPaths>

#include <exception>

namespace zyvo::frame {

QCoro::Task<void> runApplication(engine::Engine *engine, std::shared_ptr<StartupSteps> steps) {
    // The zone covers start-up and the mounting of the root view; errors end up in onZoneError.
    auto bound1 = awaitInZone(initApp(*steps));
    const bool started = co_await bound1;
    if (!started) co_return;
    runInZone([engine] { mountRootView(engine->mainWindow()); });
    // Once at start (the check, then the release list), so the update badge can show before anybody asks
    // (not awaited). Test runs talk to their own fake servers only, never to the production service.
    if (!QStandardPaths::isTestModeEnabled()) {
        runInZone([] {
            auto check = [](AppUpdateState *state) -> QCoro::Task<void> {
                try {
                    co_await state->checkForAppUpdate();
                } catch (const std::exception &e) {
                    engine::zlog(QStringLiteral("checkForAppUpdate error ") + QString::fromUtf8(e.what()));
                }
                // Then the release list, for the release notes (the service logs its own failure).
                auto versions = state->getAppUpdateVersions();
                co_await versions;
            };
            check(&appUpdateState());
        });
    }
}

namespace {

void prepareProcess(engine::Engine &engine) {
    // Crash records and the error zone's lines stay on this machine: the log file under the support folder.
    const QString logs = AppDirectories::applicationSupportDir() + QStringLiteral("/logs");
    if (QDir().mkpath(logs)) engine::Logger::instance().setLogFile(logs + QStringLiteral("/zyvo.log"));
    ensureSettingsLoaded();
    static bool textModulesAdded = false;
    if (!textModulesAdded) {
        textModulesAdded = true;
        addStartupTextModules();
        // The cloud client speaks the app's language; its API serves the remote translations. Test runs
        // talk to their own fake servers only.
        cloud::installCloudLocaleObserver();
        // The root view provides the account holder, whose start tags the crash reports with a stored user.
        cloud::installAccountHolderProvider();
        // ... and the cloud library's controller, which a closing family view resets.
        cloud::installCloudLibraryProvider();
        if (!QStandardPaths::isTestModeEnabled()) cloud::installRemoteTranslationsAddress();
        // The run-long objects are disposed when the application ends, so none leaves a registration behind.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { disposeRunServices(); });
    }
    if (!windowManager() && engine.mainWindow()) setWindowManager(makeQtWindowManager(engine.mainWindow()));
    std::set_terminate([] {
        onZoneError(std::current_exception(), currentStackText());
        std::abort();
    });
}

} // namespace

} // namespace zyvo::frame

extern "C" int zyvo_app_main(zyvo::engine::Engine *engine) {
    if (!engine) return 1;
    try {
        zyvo::frame::prepareProcess(*engine);
        std::shared_ptr<zyvo::frame::StartupSteps> steps = zyvo::frame::makeDefaultStartupSteps(*engine);
        // The start-up runs on the event loop from here on; the task keeps itself alive until it ends.
        zyvo::frame::runApplication(engine, steps);
        return 0;
    } catch (...) {
        zyvo::frame::onZoneError(std::current_exception(), zyvo::frame::currentStackText());
    }
    return 1;
}
