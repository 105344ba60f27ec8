#include "app/families/rb7k/shell/rb7k_route_host.h"
#include "app/families/rb7k/shell/rb7k_small_controls.h"

#include "app/catalog/family_providers.h"
#include "app/control/rb7k/rb7k_wiring.h"
#include "app/frame/service_registry.h"

#include <QMap>

namespace zyvo::families::rb7k {

namespace {

QMap<QString, Rb7kPageBuilder> &pageBuilders() {
    static QMap<QString, Rb7kPageBuilder> builders;
    return builders;
}

frame::TabRouteEntry entry(const QString &word, bool overTabs) {
    frame::TabRouteEntry e;
    e.path = word;
    e.name = word + QStringLiteral("_rb7k");
    e.overTabs = overTabs;
    return e;
}

frame::TabRouteEntry tab(const char *path, const char *name, bool empty = false) {
    frame::TabRouteEntry e;
    e.path = QString::fromLatin1(path);
    e.name = QString::fromLatin1(name);
    e.emptyPage = empty;
    return e;
}

QWidget *buildPage(const frame::TabRouteEntry &e, const frame::RouteState &state, const QVariantMap &parameters) {
    Rb7kPageContext context;
    context.route = state;
    context.parameters = parameters;
    if (auto *registry = frame::savedFamilyContext(frame::FamilySlot::Second)) {
        // The registry holds the controller under its full type; the pages get its commands.
        context.controller = control::rb7kCommandsIn(*registry);
        if (e.overTabs) context.theme = registry->find<catalog::FamilyTheme>();
        else context.appState = registry->find<catalog::Rb7kCatalogueState>();
    }
    if (const Rb7kPageBuilder builder = rb7kPageBuilder(e.name)) return builder(context);
    return nullptr;
}

frame::TabRouteHostSetup rb7kSetup() {
    frame::TabRouteHostSetup setup;
    setup.objectPrefix = QStringLiteral("rb7k");
    for (QString &label : setup.tabLabels) label = rb7kTextsOf().text(label);
    setup.config = rb7kRouterConfig;
    setup.page = buildPage;
    return setup;
}

} // namespace

void setRb7kPageBuilder(const QString &routeName, Rb7kPageBuilder builder) { pageBuilders()[routeName] = std::move(builder); }

Rb7kPageBuilder rb7kPageBuilder(const QString &routeName) { return pageBuilders().value(routeName); }

frame::TabRouterConfig rb7kRouterConfig(int rootNavigatorKey, int editTabNavigatorKey) {
    frame::TabRouterConfig config;
    config.initialLocation = QStringLiteral("/indexEdit");
    config.rootNavigatorKey = rootNavigatorKey;
    config.observerCount = 1;

    frame::TabBranch edit{tab("/indexEdit", "mini_a"), editTabNavigatorKey, {}};
    edit.children.push_back(entry(QStringLiteral("loopPage"), true));
    edit.children.push_back(entry(QStringLiteral("tunerPage"), true));
    frame::TabRouteEntry exporting = entry(QStringLiteral("exportPresetPage"), true);
    exporting.fixedParameters.insert(QStringLiteral("flag"), true);
    edit.children.push_back(exporting);
    frame::TabRouteEntry importing = entry(QStringLiteral("importPresetPage"), true);
    importing.parameters = [](const QVariant &extra) {
        QVariantMap out{{QStringLiteral("isOnlyResult"), frame::importIsOnlyResult(extra)}, {QStringLiteral("title"), QVariant()}};
        const QVariant title = extra.toMap().value(QStringLiteral("title"));
        if (title.typeId() == QMetaType::QString) out.insert(QStringLiteral("title"), title);
        return out;
    };
    importing.errorParameters = QVariantMap{{QStringLiteral("isOnlyResult"), false}};
    edit.children.push_back(importing);
    config.branches.push_back(std::move(edit));

    config.branches.push_back(frame::TabBranch{tab("/indexOtg", "mini_b", true), frame::newNavigatorKey(), {}});
    config.branches.push_back(frame::TabBranch{tab("/indexMenu", "mini_c", true), frame::newNavigatorKey(), {}});
    // The Cloud tab has a page of its own: what it shows without a network (rb7k_cloud_tab.cpp).
    config.branches.push_back(frame::TabBranch{tab("/indexCloud", "mini_d"), frame::newNavigatorKey(), {}});

    frame::TabBranch settings{tab("/indexSetting", "mini_e"), frame::newNavigatorKey(), {}};
    for (const char *word : {"globalEqPage", "paraPage", "tempoPage", "usbRoutingPage", "micPodOutPage", "settingFactoryPage"})
        settings.children.push_back(entry(QString::fromLatin1(word), false));
    config.branches.push_back(std::move(settings));
    return config;
}

Rb7kRouteHost::Rb7kRouteHost(QWidget *parent) : frame::TabRouteHost(rb7kSetup(), parent) {}

} // namespace zyvo::families::rb7k
