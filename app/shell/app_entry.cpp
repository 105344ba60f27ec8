#include "app/shell/app_entry.h"

#include "app/cloud/account_holder.h"
#include "app/cloud/cloud_library_controller.h"
#include "app/cloud/frame_hooks.h"
#include "app/cloud/version_check.h"
#include "app/cloud/app_update.h"
#include "app/cloud/views/app_update_dialog.h"
#include "app/cloud/views/cloud_web_pages.h"
#include "app/controls/web_view.h"
#include "app/controls/wheel_guard.h"
#include "app/home/index_page.h"
#include "app/models/captures/capture_loader_client.h"
#include "app/models/signin/sign_in_web_page.h"
#include "app/models/site/tone_site_client.h"
#include "app/models/site_pages/tone_site_entry.h"
#include "app/frame/error_zone.h"
#include "app/frame/first_frame.h"
#include "app/frame/l10n.h"
#include "app/frame/paths.h"
#include "app/frame/preferences.h"
#include "app/shell/root_view.h"
#include "app/shell/startup_services.h"
#include "app/shell/upload_preset_picker.h"
#include "app/frame/startup.h"
#include "app/control/link_teardown.h"
#include "app/control/stomp/stomp_start_read.h"
#include "app/links/app_channel.h"
#include "app/links/audio_file_plugin_channel.h"
#include "app/links/device_ports.h"
#include "app/links/device_transports.h"
#include "app/tools/device_pair_store.h"
#include "app/frame/window_control.h"
#include "engine/engine.h"
#include "engine/log_levels.h"
#include "engine/logger.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QPointer>
#include <QStandardPaths>

#include <exception>
#include <memory>
#include <vector>

#ifndef ZYVO_APP_VERSION_NAME
#define ZYVO_APP_VERSION_NAME "1.0.0"
#endif
#ifndef ZYVO_APP_BUILD_NUMBER
#define ZYVO_APP_BUILD_NUMBER "0"
#endif

namespace zyvo::shell {

bool stompTextsInChinese() { return frame::currentAppLocale().canonicalLanguage() == QLatin1String("zh"); }

using namespace cloud;
using namespace control;

using namespace frame;

QCoro::Task<void> runApplication(engine::Engine *engine, std::shared_ptr<StartupSteps> steps) {
    // The device ports load on a pool thread while the first screen is made, which loads nothing more:
    // the device list the start page leads to then finds them loaded.
    links::loadDevicePortsAhead();
    // The zone covers start-up and the mounting of the root view; errors end up in onZoneError.
    auto bound1 = awaitInZone(initApp(*steps));
    const bool started = co_await bound1;
    if (!started) co_return;
    runInZone([engine] { mountRootView(engine->mainWindow()); });
    // The engine lives as long as its window: a run closed before its first screen starts nothing after it.
    const QPointer<QMainWindow> window = engine->mainWindow();
    // What follows sets up the network, the cloud client and the capture loader, none of which the first
    // screens show: it starts once the first screen a user can act on is painted (a start page tapped the
    // moment it shows hands over first).
    co_await afterFirstScreen();
    if (!window) co_return;
    // The root controller's start: platform service, network monitor, cloud gateway, the update check and
    // release list (not awaited), the capture loader. The steps live as long as the application, since the
    // start timer reaches them later.
    runInZone([engine] {
        static std::vector<std::unique_ptr<RootStartupSteps>> rootSteps;
        rootSteps.push_back(makeRootStartupSteps(*engine));
        initRootController(*rootSteps.back());
    });
}

namespace {

void prepareProcess(engine::Engine &engine) {
    // Crash records and the error zone's lines stay on this machine: the log file under the support folder.
    const QString logs = AppDirectories::applicationSupportDir() + QStringLiteral("/logs");
    if (QDir().mkpath(logs)) engine::Logger::instance().setLogFile(logs + QStringLiteral("/zyvo.log"));
    // Every run appends to the same file: this line is where one begins.
    // The package record is read later in the start; the build's own version is known now.
    engine::zlog(engine::runStartLine(QStringLiteral("Zyvo Audio"), QStringLiteral("v" ZYVO_APP_VERSION_NAME "+" ZYVO_APP_BUILD_NUMBER)));
    ensureSettingsLoaded();
    controls::WheelGuard::install();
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
        // The header's update button and the settings row open the update dialog; the terms, the privacy
        // policy and any address handed to "cloudWebview" open as in-app pages.
        cloud::installAppUpdateDialog();
        cloud::installCloudWebPages();
        // "Share another preset" in the upload form picks from the first family's preset selection.
        installUploadPresetPicker();
        // The in-app pages run on the web engine; test runs keep the quiet view unless a test asks for it.
        if (!QStandardPaths::isTestModeEnabled()) {
            controls::useEngineWebViews();
            models::useAppWebViewForSignIn();
        }
        // The tone-model site's client is made by the start-up's own step; its address and key are settings.
        setToneSiteClientFactory([] { models::ToneSiteClient::instance(); });
        // A model loaded "into the device" from the site goes on to the capture slot dialog that opened it.
        models::site::installModelDeviceHandoff();
        // The maker's site beside the device list.
        home::setHomeContentView([] { return new cloud::SiteWebView; });
        // The run-long objects are disposed when the application ends, so none leaves a registration behind.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
            disposeRunServices();
            engine::zlog(engine::runStopLine(QStringLiteral("Zyvo Audio"),
                                             QStringLiteral("v" ZYVO_APP_VERSION_NAME "+" ZYVO_APP_BUILD_NUMBER)));
        });
    }
    if (!windowManager() && engine.mainWindow()) setWindowManager(makeQtWindowManager(engine.mainWindow()));
    // The pages' IR import and export reach the audio-file plugin through the app's one channel object.
    appServices().provideUnowned(&links::AudioFilePluginChannel::instance(engine));
    // The third family's texts are its Chinese ones while the app speaks Chinese.
    control::setStompChineseTextsSource(&stompTextsInChinese);
    // The links read the remembered device pair, when they attach, through the tools' reader.
    links::DeviceTransports::setSavedPairReader([] { return tools::getEdrum(); });
    // The start-up's "init" of that plugin is the channel's own call.
    frame::setAudioPluginInit([](engine::Engine &e) { return links::AudioFilePluginChannel::instance(e).initAudioPlugin(); });
    // The window comes to the front after a browser sign-in through the cloud plugin's channel.
    appServices().provideUnowned(&links::AppChannel::instance(engine));
    // The capture slot dialogs load capture files through the engine's one loader client.
    appServices().provideUnowned(&models::CaptureLoaderClient::instance(engine));
    std::set_terminate([] {
        onZoneError(std::current_exception(), currentStackText());
        std::abort();
    });
}

} // namespace

} // namespace zyvo::shell

extern "C" int zyvo_app_main(zyvo::engine::Engine *engine) {
    if (!engine) return 1;
    try {
        zyvo::shell::prepareProcess(*engine);
        std::shared_ptr<zyvo::frame::StartupSteps> steps = zyvo::frame::makeDefaultStartupSteps(*engine);
        // The start-up runs on the event loop from here on; the task keeps itself alive until it ends.
        zyvo::shell::runApplication(engine, steps);
        return 0;
    } catch (...) {
        zyvo::frame::onZoneError(std::current_exception(), zyvo::frame::currentStackText());
    }
    return 1;
}
