#include "app/families/qt_40/qt40_root.h"

#include "app/catalog/family_providers.h"
#include "app/control/controller_teardown.h"
#include "app/control/product_descriptors.h"
#include "app/control/qt40/qt40_cc_handler.h"
#include "app/control/qt40/qt40_connection_watch.h"
#include "app/control/qt40/qt40_commands.h"
#include "app/control/qt40/qt40_wiring.h"
#include "app/controls/screen_scaler.h"
#include "app/families/qt_40/qt40_route_host.h"
#include "app/families/qt_40/qt40_slot_pickers.h"
#include "app/families/qt_40/qt40_start_up.h"
#include "app/frame/route_helpers.h"
#include "app/frame/window_control.h"
#include "app/home/usb_switch_prompt.h"
#include "app/settings/factory_reset.h"
#include "app/tools/looper_reports.h"
#include "app/tools/tool_dialogs.h"
#include "app/tools/tuner_state.h"

#include <QPointer>

namespace zyvo::families::qt40 {

namespace {
Qt40HomePageBuilder &homePageBuilder() {
    static Qt40HomePageBuilder builder;
    return builder;
}

// The start screen's task: the window sized once for this start, then the wait for the device.
QCoro::Task<std::optional<frame::ReadinessRecord>> qt40StartCheck(std::weak_ptr<frame::ServiceRegistry> registry,
                                                                  std::shared_ptr<bool> sized) {
    Qt40StartUpHooks hooks;
    hooks.fitWindow = [sized] { return fitQt40Window(sized); };
    hooks.deviceKnown = [registry] {
        auto r = registry.lock();
        auto *c = r ? control::findCreatedQt40Commands(*r) : nullptr;
        return c && c->model().hasLink();
    };
    hooks.isBleMidi = [registry] {
        auto r = registry.lock();
        auto *c = r ? control::findCreatedQt40Commands(*r) : nullptr;
        return c && c->model().isBleMidiLink() && c->model().isBleMidiLink();
    };
    auto running = runQt40StartUp(std::move(hooks));
    frame::ReadinessRecord record;
    record.ready = co_await running;
    co_return record;
}
} // namespace

void wireQt40CcViews(control::Qt40Commands &controller, bool dialogMode) {
    auto &views = control::qt40CcViewsOf(controller);
    views.dialogMode = [dialogMode] { return dialogMode; };
    views.isDialogShown = [](const QString &tag) { return tools::isToolDialogOpen(tag); };
    views.showDialog = [](const QString &tag) { tools::openToolDialog(tag, frame::FamilySlot::First); };
    views.closeDialog = [](const QString &tag) { return tools::closeToolDialog(tag); };
    views.routeInStack = [](const QString &route) { return frame::routeStackIndex(route).value_or(-1) >= 0; };
    QPointer<control::Qt40Commands> guarded(&controller);
    views.setTunerField = [guarded](int field, int value) {
        if (!guarded) return;
        tools::TunerReading r = tools::tunerReading(guarded->model());
        switch (field) {
        case 0: r.state = value; break;
        case 1: r.note = value; break;
        case 2: r.stringNumber = value; break;
        case 3: r.cents = value; break;
        default: return;
        }
        tools::setTunerReading(*guarded, r);
    };
}

void setQt40HomePageBuilder(Qt40HomePageBuilder builder) { homePageBuilder() = std::move(builder); }
Qt40HomePageBuilder qt40HomePageBuilder() { return homePageBuilder(); }

controls::FamilyAppView *buildQt40Root(Qt40RootConfig config, QWidget *parent) {
    const bool desktop = frame::windowPlatform() != frame::WindowPlatform::NotDesktop;
    controls::ScreenScaler::instance().setDesignSize(desktop ? QSize(2180, 1710) : QSize(1242, 2208));

    auto registry = std::make_shared<frame::ServiceRegistry>();
    const control::Qt40ControllerOptions options = config.controller;
    control::provideQt40Controller(*registry, options);
    registry->provideLazy<catalog::FamilyTheme>([] { return std::make_shared<catalog::FamilyTheme>(); });
    auto watchManager = config.controller.manager;
    registry->provideLazy<control::Qt40ConnectionWatch>([watchManager] {
        links::ConnectionManager *manager = watchManager ? watchManager() : control::appTeardownPeers().manager;
        return std::make_shared<control::Qt40ConnectionWatch>(manager, [] { home::showUsbSwitchPrompt(true); });
    });

    controls::FamilyAppViewConfig view;
    view.slot = frame::FamilySlot::First;
    const auto &definition = control::qt40Descriptor().definition;
    view.title = definition ? definition->name : QString();
    view.registry = registry;
    view.check = config.check;
    if (!view.check) {
        std::weak_ptr<frame::ServiceRegistry> startRegistry = registry;
        auto sized = std::make_shared<bool>(false);
        view.check = [startRegistry, sized] { return qt40StartCheck(startRegistry, sized); };
    }
    std::weak_ptr<frame::ServiceRegistry> pages = registry;
    view.pageBuilder = config.pageBuilder ? std::move(config.pageBuilder) : [pages]() -> QWidget * {
        auto r = pages.lock();
        if (!r) return control::buildPlaceholderPage();
        return new Qt40RouteHost(r.get());
    };
    // The view's first read: the controller exists (and starts) as soon as the family is open, and so does
    // the watch that offers USB when a device turns up there.
    registry->find<control::Qt40ConnectionWatch>();
    control::findQt40Commands(*registry);
    // The device's tuner reports open and close the tuner dialog while the family is open.
    std::shared_ptr<tools::TunerReportListener> tunerReports;
    if (auto *c = control::findQt40Commands(*registry)) {
        tunerReports = tools::attachTunerReports(frame::FamilySlot::First, *c);
        // Its looper and tempo reports: the looper dialog and the preset's tempo follow the device (the
        // listener lives as long as the controller).
        new tools::Qt40ToolReports(*c, tools::LooperReportView{desktop, {}, {}});
        // The device's own control changes open and close the looper, stomp and CTRL/EXP dialogs and feed
        // the live tuner reading.
        wireQt40CcViews(*c, desktop);
        // A factory reset run on the device shows its progress dialog.
        settings::followFactoryResetReports(*c);
        // The scene copy's "copy to another preset" picks its target in the family's slot grid.
        useQt40PresetScenePicker();
    }

    std::weak_ptr<frame::ServiceRegistry> weak = registry;
    view.onDispose = [weak, options, tunerReports] {
        if (tunerReports) tunerReports->detach();
        auto r = weak.lock();
        if (!r) return;
        control::TeardownPeers peers = control::appTeardownPeers();
        if (options.manager) peers.manager = options.manager();
        peers.hub = options.hub;
        control::cancelDeviceManagerRequests(peers.manager);
        control::disposeCreatedQt40Controller(*r, peers);
    };
    auto *root = new controls::FamilyAppView(std::move(view), parent);
    root->setObjectName(QStringLiteral("qt40Root"));
    return root;
}

void registerQt40Root() {
    control::setFamilyHomePageFactory(QStringLiteral("qt_40"), [](const QString &) -> QWidget * { return buildQt40Root(); });
}

namespace {
const bool g_rootRegistered = (registerQt40Root(), true);
} // namespace

} // namespace zyvo::families::qt40
