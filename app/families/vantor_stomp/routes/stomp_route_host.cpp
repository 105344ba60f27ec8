#include "app/families/vantor_stomp/routes/stomp_route_host.h"

#include "app/catalog/family_providers.h"
#include "app/catalog/stomp_catalogue_state.h"
#include "app/control/stomp_controller.h"
#include "app/frame/route_helpers.h"
#include "app/frame/service_registry.h"
#include "engine/logger.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QMap>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace zyvo::families::vantor_stomp {

namespace {

QMap<QString, StompPageBuilder> &pageBuilders() {
    static QMap<QString, StompPageBuilder> builders;
    return builders;
}

StompShellBuilder &shellBuilderSlot() {
    static StompShellBuilder builder;
    return builder;
}

int newNavigatorKey() {
    static int next = 0;
    return ++next;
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

    // Tab 1 and the four pages it opens over the shell.
    StompTabBranch edit{entry("/indexEdit", "mini_a"), editKey, {}};
    edit.children.push_back(entry("loopPage", "loopPage_vk5a", true));
    edit.children.push_back(entry("tunerPage", "tunerPage_vk5a", true));
    StompRouteEntry exporting = entry("exportPresetPage", "exportPresetPage_vk5a", true);
    exporting.fixedParameters.insert(QStringLiteral("flag"), true);
    edit.children.push_back(exporting);
    StompRouteEntry importing = entry("importPresetPage", "importPresetPage_vk5a", true);
    importing.parameters = [](const QVariant &extra) {
        return QVariantMap{{QStringLiteral("isOnlyResult"), importIsOnlyResult(extra)}};
    };
    edit.children.push_back(importing);
    config.branches.push_back(std::move(edit));

    // Tabs 2 to 4 show nothing of their own in this family.
    for (const auto &[path, name] : {std::pair{"/indexOtg", "mini_b"}, std::pair{"/indexMenu", "mini_c"},
                                     std::pair{"/indexCloud", "mini_d"}}) {
        StompRouteEntry tab = entry(path, name);
        tab.emptyPage = true;
        config.branches.push_back(StompTabBranch{tab, newNavigatorKey(), {}});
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
    settings.navigatorKey = newNavigatorKey();
    config.branches.push_back(std::move(settings));
    return config;
}

frame::ServiceRegistry *familyRegistry() {
    try {
        return &frame::rootRegistry();
    } catch (const frame::LookupError &) {
        return nullptr;
    }
}

QWidget *buildPage(const StompRouteEntry &e, const frame::RouteState &state) {
    StompPageContext context;
    context.route = state;
    context.parameters = e.fixedParameters;
    if (e.parameters) {
        try {
            const QVariantMap extra = e.parameters(state.extra);
            for (auto it = extra.begin(); it != extra.end(); ++it) context.parameters.insert(it.key(), it.value());
        } catch (const std::exception &error) {
            // A wrong value from the opener must not take the app down; the page opens with its defaults.
            engine::zlog(e.name + QStringLiteral(" error: ") + QString::fromUtf8(error.what()));
            context.parameters.insert(QStringLiteral("isOnlyResult"), false);
        }
    }
    if (frame::ServiceRegistry *registry = familyRegistry()) {
        context.controller = registry->find<control::StompController>();
        if (e.overTabs) context.theme = registry->find<catalog::FamilyTheme>();
        else context.appState = registry->find<catalog::StompCatalogueState>();
    }
    QWidget *page = nullptr;
    if (!e.emptyPage) {
        if (const StompPageBuilder builder = stompPageBuilder(e.name)) page = builder(context);
    }
    if (!page) {
        page = new QWidget;
        if (e.emptyPage) page->setFixedSize(0, 0);
    }
    page->setObjectName(e.name);
    return page;
}

frame::RouteDef routeOf(const StompRouteEntry &e) {
    frame::RouteDef def;
    def.name = e.name;
    def.path = e.path;
    def.onRootNavigator = e.overTabs;
    def.builder = [e](const frame::RouteState &state) { return buildPage(e, state); };
    return def;
}

QWidget *builtInShell(StompRouteHost &host, QWidget *tabContent) {
    auto *shell = new QWidget;
    auto *column = new QVBoxLayout(shell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(tabContent, 1);
    auto *bar = new QWidget(shell);
    bar->setObjectName(QStringLiteral("stompTabBar"));
    auto *row = new QHBoxLayout(bar);
    auto *group = new QButtonGroup(bar);
    const QStringList labels{QStringLiteral("Edit"), QStringLiteral("OTG"), QStringLiteral("Menu"), QStringLiteral("Cloud"),
                             QStringLiteral("Setting")};
    for (int i = 0; i < labels.size(); ++i) {
        auto *button = new QToolButton(bar);
        button->setText(labels[i]);
        button->setCheckable(true);
        button->setChecked(i == host.currentIndex());
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        group->addButton(button, i);
        row->addWidget(button);
    }
    QObject::connect(group, &QButtonGroup::idClicked, &host, [&host](int id) { host.goBranch(id); });
    QObject::connect(&host, &StompRouteHost::currentTabChanged, group, [group](int index) {
        if (auto *b = group->button(index)) b->setChecked(true);
    });
    column->addWidget(bar);
    return shell;
}

} // namespace

void setStompPageBuilder(const QString &routeName, StompPageBuilder builder) { pageBuilders()[routeName] = std::move(builder); }

StompPageBuilder stompPageBuilder(const QString &routeName) { return pageBuilders().value(routeName); }

void setStompShellBuilder(StompShellBuilder builder) { shellBuilderSlot() = std::move(builder); }

bool importIsOnlyResult(const QVariant &extra) {
    if (!extra.isValid() || extra.isNull() || extra.typeId() != QMetaType::QVariantMap) return false;
    const QVariantMap map = extra.toMap();
    const auto it = map.constFind(QStringLiteral("isOnlyResult"));
    if (it == map.constEnd() || it->isNull()) return false;
    if (it->typeId() != QMetaType::Bool) throw std::invalid_argument("isOnlyResult is not a truth value");
    return it->toBool();
}

StompRouteHost::StompRouteHost(QWidget *parent)
    : QWidget(parent), m_rootNavigatorKey(newNavigatorKey()), m_editTabNavigatorKey(newNavigatorKey()) {
    setObjectName(QStringLiteral("stompRouteHost"));
    m_rootStack = new QStackedLayout(this);
    m_rootStack->setContentsMargins(0, 0, 0, 0);
    m_tabContent = new QStackedWidget;
    m_tabContent->setObjectName(QStringLiteral("stompTabContent"));
    if (const auto &builder = shellBuilderSlot()) m_shell = builder(*this, m_tabContent, false);
    if (!m_shell) m_shell = builtInShell(*this, m_tabContent);
    m_shell->setObjectName(QStringLiteral("indexPage"));
    m_rootStack->addWidget(m_shell);
    initRouterConfig();
}

StompRouteHost::~StompRouteHost() {
    if (frame::activeFamilyRouter() == m_router.get()) frame::setActiveFamilyRouter(nullptr);
    if (m_router) QObject::disconnect(m_router.get(), nullptr, this, nullptr);
}

const StompRouterConfig &StompRouteHost::routerConfig() const {
    if (!m_config) throw std::logic_error("routerConfig has not been initialised");
    return *m_config;
}

std::vector<frame::RouteDef> StompRouteHost::buildRoutes() {
    frame::RouteDef shell;
    shell.path = QStringLiteral("/");
    for (const auto &branch : m_config->branches) {
        frame::RouteDef tab = routeOf(branch.tab);
        for (const auto &child : branch.children) tab.children.push_back(routeOf(child));
        shell.children.push_back(std::move(tab));
    }
    return {std::move(shell)};
}

void StompRouteHost::initRouterConfig() {
    if (m_config) throw std::logic_error("routerConfig has already been initialised");
    m_config = buildConfig(m_rootNavigatorKey, m_editTabNavigatorKey);
    m_router = std::make_unique<frame::Router>(buildRoutes(), m_config->initialLocation);
    connect(m_router.get(), &frame::Router::changed, this, &StompRouteHost::syncViews);
    frame::setActiveFamilyRouter(m_router.get());
    syncViews();
}

void StompRouteHost::goBranch(int index) {
    if (!m_router || !m_config || index < 0 || index >= int(m_config->branches.size()) || index == m_currentTab) return;
    const frame::NavigationState now = m_router->matches();
    if (!now.empty()) m_tabStates[m_currentTab] = frame::NavigationState(now.begin() + 1, now.end());
    // The pages of the tab being left stay open out of sight until it is shown again.
    std::vector<quint64> leaving;
    for (size_t i = 1; i < now.size(); ++i) leaving.push_back(now[i].id);
    m_router->keepPagesOnNextStep(leaving);
    const auto saved = m_tabStates.find(index);
    if (!now.empty() && saved != m_tabStates.end() && !saved->second.empty()) {
        frame::NavigationState next{now.front()};
        next.insert(next.end(), saved->second.begin(), saved->second.end());
        m_router->restore(std::move(next));
    } else {
        m_router->go(m_config->branches[size_t(index)].tab.path);
    }
}

void StompRouteHost::syncViews() {
    if (!m_router || !m_config) return;
    const frame::NavigationState &matches = m_router->matches();
    if (matches.size() >= 2 && matches[1].route) {
        for (size_t i = 0; i < m_config->branches.size(); ++i) {
            if (m_config->branches[i].tab.name == matches[1].route->name && m_currentTab != int(i)) {
                m_currentTab = int(i);
                emit currentTabChanged(m_currentTab);
            }
        }
    }
    QWidget *tabTop = nullptr;
    QWidget *overTop = nullptr;
    for (const auto &m : matches) {
        QWidget *page = m_router->pageOf(m.id);
        if (!page || !m.route) continue;
        if (m.route->onRootNavigator) {
            if (page->parentWidget() != this) m_rootStack->addWidget(page);
            overTop = page;
        } else {
            if (page->parentWidget() != m_tabContent) m_tabContent->addWidget(page);
            tabTop = page;
            overTop = nullptr; // a tab page opened after it is shown above
        }
    }
    if (tabTop) m_tabContent->setCurrentWidget(tabTop);
    m_rootStack->setCurrentWidget(overTop ? overTop : m_shell);
}

QWidget *StompRouteHost::visiblePage() const {
    QWidget *top = m_rootStack->currentWidget();
    return top == m_shell ? m_tabContent->currentWidget() : top;
}

bool StompRouteHost::tabBarCovered() const { return m_rootStack->currentWidget() != m_shell; }

} // namespace zyvo::families::vantor_stomp
