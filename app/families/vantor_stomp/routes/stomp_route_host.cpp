/*
 * Describes the family's five tabs and their nested pages as a router configuration, and builds
 * each page on request. Page and shell builders are registered from elsewhere into two
 * function-level stores; the host's constructor collects the configuration, labels and shell
 * builder into one setup for the shared tab host. When a route is shown, its name selects the page
 * builder, which receives a context filled from the service registry.
 */
#include "app/families/vantor_stomp/routes/stomp_route_host.h"
#include "app/families/vantor_stomp/theme/stomp_theme.h"

#include "app/catalog/family_providers.h"
#include "app/catalog/stomp_catalogue_state.h"
#include "app/control/stomp/stomp_commands.h"
#include "app/frame/service_registry.h"

#include <QMap>


namespace zyvo::families::vantor_stomp {

namespace {

// A local static is created on first use, so builders can register from static initialisers in
// other source files, as the Cloud tab does, whatever order those run in.
QMap<QString, StompPageBuilder> &pageBuilders() {
    static QMap<QString, StompPageBuilder> builders;
    return builders;
}

StompShellBuilder &shellBuilderSlot() {
    static StompShellBuilder builder;
    return builder;
}

StompRouteEntry entry(const char *path, const char *name, bool overTabs = false) {
    StompRouteEntry e;
    e.path = QString::fromLatin1(path);
    e.name = QString::fromLatin1(name);
    e.overTabs = overTabs;
    return e;
}

StompRouterConfig buildConfig(int rootKey, int editKey) {
    StompRouterConfig config;
    config.initialLocation = QStringLiteral("/indexEdit");
    config.rootNavigatorKey = rootKey;
    config.observerCount = 1;

    // Tab 1 and the two preset pages it opens over the shell; the tuner and looper live in the settings dialog.
    StompTabBranch edit{entry("/indexEdit", "mini_a"), editKey, {}};
    StompRouteEntry exporting = entry("exportPresetPage", "exportPresetPage_vk5a", true);
    exporting.fixedParameters.insert(QStringLiteral("flag"), true);
    edit.children.push_back(exporting);
    StompRouteEntry importing = entry("importPresetPage", "importPresetPage_vk5a", true);
    // The import page's flag is worked out from the extra value passed along with the navigation,
    // unlike the export page's, which is fixed.
    importing.parameters = [](const QVariant &extra) {
        return QVariantMap{{QStringLiteral("isOnlyResult"), importIsOnlyResult(extra)}};
    };
    importing.errorParameters.insert(QStringLiteral("isOnlyResult"), false);
    edit.children.push_back(importing);
    config.branches.push_back(std::move(edit));

    // Tabs 2 and 3 show nothing of their own in this family; the Cloud tab says what it needs without a
    // network (stomp_cloud_tab.cpp).
    for (const auto &[path, name] : {std::pair{"/indexOtg", "mini_b"}, std::pair{"/indexMenu", "mini_c"},
                                     std::pair{"/indexCloud", "mini_d"}}) {
        StompRouteEntry tab = entry(path, name);
        // Only the Cloud tab is not marked empty. The comparison is on the route name, so renaming
        // that route means changing it here and in its builder's registration too.
        tab.emptyPage = QLatin1String(name) != QLatin1String("mini_d");
        config.branches.push_back(StompTabBranch{tab, frame::newNavigatorKey(), {}});
    }

    // Tab 5: the settings index and its pages, all in the tab's own stack.
    StompTabBranch settings{entry("/indexSetting", "mini_e"), 0, {}};
    for (const auto &[path, name] :
         {std::pair{"levelPage", "levelPage_vk5a"}, std::pair{"displayPage", "displayPage_vk5a"},
          std::pair{"fsPage", "fsPage_vk5a"}, std::pair{"globalEqPage", "globalEqPage_vk5a"},
          std::pair{"usbRoutingPage", "usbRoutingPage_vk5a"}, std::pair{"ioModePage", "ioModePage_vk5a"},
          std::pair{"midiPage", "midiPage_vk5a"}, std::pair{"paraPage", "paraPage_vk5a"},
          std::pair{"quickBlockPage", "quickBlockPage_vk5a"}, std::pair{"otherPage", "otherPage_vk5a"}})
        settings.children.push_back(entry(path, name));
    // Replaces the 0 the branch was created with; it has to happen before the branch is moved into
    // the list.
    settings.navigatorKey = frame::newNavigatorKey();
    config.branches.push_back(std::move(settings));
    return config;
}

// Gives null when the root registry lookup throws its lookup error, so pages can still be built
// without one. Other exceptions pass through.
frame::ServiceRegistry *familyRegistry() {
    try {
        return &frame::rootRegistry();
    } catch (const frame::LookupError &) {
        return nullptr;
    }
}

QWidget *buildPage(const StompRouteEntry &e, const frame::RouteState &state, const QVariantMap &parameters) {
    StompPageContext context;
    context.route = state;
    context.parameters = parameters;
    // The registry keeps the family's whole controller; a page gets its commands (read first, as before the
    // other objects).
    frame::ServiceRegistry *registry = familyRegistry();
    control::StompCommands *controller = registry ? control::findStompCommands(*registry) : nullptr;
    context.readFrom(registry, e.overTabs);
    // Set after the context has read the registry, so the controller found above is the one the
    // page gets.
    context.controller = controller;
    // A route without a registered builder yields null instead of a page.
    if (const StompPageBuilder builder = stompPageBuilder(e.name)) return builder(context);
    return nullptr;
}

frame::TabRouteHostSetup stompSetup() {
    frame::TabRouteHostSetup setup;
    setup.objectPrefix = QStringLiteral("stomp");
    for (QString &label : setup.tabLabels) label = vk5aTextsOf().text(label);
    setup.config = buildConfig;
    setup.page = buildPage;
    // The shell builder is taken here, while the host is being constructed, so it must be
    // registered before that. Page builders are looked up at each build and may come later.
    setup.shell = shellBuilderSlot();
    return setup;
}

} // namespace

// Registering the same route name again replaces the earlier builder.
void setStompPageBuilder(const QString &routeName, StompPageBuilder builder) { pageBuilders()[routeName] = std::move(builder); }

// An unknown name returns an empty builder and adds no entry to the map, which is what lets the
// caller test the result.
StompPageBuilder stompPageBuilder(const QString &routeName) { return pageBuilders().value(routeName); }

void setStompShellBuilder(StompShellBuilder builder) { shellBuilderSlot() = std::move(builder); }

StompRouteHost::StompRouteHost(QWidget *parent) : frame::TabRouteHost(stompSetup(), parent) {}

} // namespace zyvo::families::vantor_stomp
