/*
 * Binds a router to two widget stacks: the root stack holds the shell and the pages over the tabs,
 * the inner one holds the tabs' own pages. Navigation calls change the router's match list, and
 * its changed signal leads to syncViews, which places the pages, picks the visible ones and
 * reports a tab change. Leaving a tab through goBranch stores its part of the match list for the
 * next visit.
 */
#include "app/frame/tab_route_host.h"

#include "app/frame/route_helpers.h"
#include "engine/logger.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPointer>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace zyvo::frame {

namespace {

// Closes the pages while the host is still whole, the ones over the tabs first, each list from its top: a
// page's closing step (the looper switching off on the device) notifies the controller, and the pages under
// it rebuild on that notice.
void closePagesTopDown(QWidget *host, QWidget *shell, QWidget *tabContent) {
    // Deleting one page may destroy others in the list; their QPointers then read null and are
    // skipped.
    std::vector<QPointer<QWidget>> pages;
    const auto over = host->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (auto it = over.rbegin(); it != over.rend(); ++it)
        if (*it != shell) pages.emplace_back(*it);
    if (tabContent) {
        const auto inTabs = tabContent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (auto it = inTabs.rbegin(); it != inTabs.rend(); ++it) pages.emplace_back(*it);
    }
    for (const QPointer<QWidget> &page : pages)
        if (page) delete page.data();
}
} // namespace

int newNavigatorKey() {
    // The first key is 1, so no key equals the 0 that the navigatorKey fields start with.
    static int next = 0;
    return ++next;
}

bool importIsOnlyResult(const QVariant &extra) {
    // The type has to be QVariantMap exactly; a QVariantHash counts as no map, although QVariant
    // could convert it.
    if (!extra.isValid() || extra.isNull() || extra.typeId() != QMetaType::QVariantMap) return false;
    const QVariantMap map = extra.toMap();
    const auto it = map.constFind(QStringLiteral("isOnlyResult"));
    if (it == map.constEnd() || it->isNull()) return false;
    // No conversion is tried: the string "true" or the number 1 throws too.
    if (it->typeId() != QMetaType::Bool) throw std::invalid_argument("isOnlyResult is not a truth value");
    return it->toBool();
}

TabRouteHost::TabRouteHost(TabRouteHostSetup setup, QWidget *parent)
    : QWidget(parent), m_setup(std::move(setup)), m_rootNavigatorKey(newNavigatorKey()),
      m_editTabNavigatorKey(newNavigatorKey()) {
    setObjectName(m_setup.objectPrefix + QStringLiteral("RouteHost"));
    m_rootStack = new QStackedLayout(this);
    m_rootStack->setContentsMargins(0, 0, 0, 0);
    m_tabContent = new QStackedWidget;
    m_tabContent->setObjectName(m_setup.objectPrefix + QStringLiteral("TabContent"));
    // The tabs with no page of their own showed the window's light default through their empty box.
    m_tabContent->setAttribute(Qt::WA_StyledBackground, true);
    m_tabContent->setStyleSheet(QStringLiteral("#%1 { background: #181818; }").arg(m_tabContent->objectName()));
    // The router does not exist yet: the shell callback can read currentIndex, which is 0, but
    // goBranch would do nothing.
    if (m_setup.shell) m_shell = m_setup.shell(*this, m_tabContent, false);
    if (!m_shell) m_shell = builtInShell(m_tabContent);
    m_shell->setObjectName(QStringLiteral("indexPage"));
    m_rootStack->addWidget(m_shell);
    // Needs both stacks and the shell in place, because syncViews runs inside it and selects among
    // them.
    initRouterConfig();
    addBackNavigationTarget(this);
    m_backWatcher = std::make_unique<BackRequestWatcher>(this);
}

TabRouteHost::~TabRouteHost() {
    // Back handling is detached before the pages go, so the host is no longer a back target while
    // it is taken apart.
    m_backWatcher.reset();
    removeBackNavigationTarget(this);
    // Another host may have registered its router since; only this host's own is cleared.
    if (activeFamilyRouter() == m_router.get()) setActiveFamilyRouter(nullptr);
    // A closing page may still change the router, which would otherwise run syncViews on stacks
    // that are being emptied.
    if (m_router) QObject::disconnect(m_router.get(), nullptr, this, nullptr);
    // Done in the destructor body because m_router and m_setup are destroyed only after it, so
    // closing pages can still reach them.
    closePagesTopDown(this, m_shell, m_tabContent);
}

QWidget *TabRouteHost::builtInShell(QWidget *tabContent) {
    auto *shell = new QWidget;
    auto *column = new QVBoxLayout(shell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(tabContent, 1);
    auto *bar = new QWidget(shell);
    bar->setObjectName(m_setup.objectPrefix + QStringLiteral("TabBar"));
    // The families' pages are dark: the tab bar is too, with the current tab lit.
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("QWidget { background: #161616; }"
                                      "QToolButton { color: #999; background: #161616; border: none; padding: 8px; }"
                                      "QToolButton:checked { color: white; background: #2a2a2a; }"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *group = new QButtonGroup(bar);
    for (int i = 0; i < m_setup.tabLabels.size(); ++i) {
        if (!isOfferedTab(i)) continue;
        auto *button = new QToolButton(bar);
        button->setText(m_setup.tabLabels[i]);
        button->setCheckable(true);
        button->setChecked(i == currentIndex());
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The id is the branch index, not the place in the row: with tab 1 left out of five, the
        // buttons carry 0, 2, 3 and 4.
        group->addButton(button, i);
        row->addWidget(button);
    }
    QObject::connect(group, &QButtonGroup::idClicked, this, [this, group](int id) {
        // A true answer means the tab is not switched. The click has already checked the tapped
        // button, so the check goes back to the current tab's.
        if (openOtgPageForTab(id)) {
            if (auto *b = group->button(currentIndex())) b->setChecked(true);
            return;
        }
        tapTab(id);
    });
    // Follows tab changes that did not start with a click here. setChecked does not emit
    // idClicked, so this cannot loop, and with group as context the connection ends with the bar.
    QObject::connect(this, &TabRouteHost::currentTabChanged, group, [group](int index) {
        if (auto *b = group->button(index)) b->setChecked(true);
    });
    column->addWidget(bar);
    return shell;
}

// Parameters are layered, later values replacing earlier ones: a fixed a=1 and a derived a=2 give
// the page a=2. The callback finishes before anything is merged, so when it throws only
// fixedParameters and errorParameters count.
QWidget *TabRouteHost::buildPage(const TabRouteEntry &e, const RouteState &state) const {
    QVariantMap parameters = e.fixedParameters;
    if (e.parameters) {
        try {
            const QVariantMap extra = e.parameters(state.extra);
            for (auto it = extra.begin(); it != extra.end(); ++it) parameters.insert(it.key(), it.value());
        } catch (const std::exception &error) {
            // A wrong value from the opener must not take the app down; the page opens with its defaults.
            engine::zlog(e.name + QStringLiteral(" error: ") + QString::fromUtf8(error.what()));
            for (auto it = e.errorParameters.begin(); it != e.errorParameters.end(); ++it)
                parameters.insert(it.key(), it.value());
        }
    }
    QWidget *page = nullptr;
    if (!e.emptyPage && m_setup.page) page = m_setup.page(e, state, parameters);
    if (!page) {
        page = new QWidget;
        if (e.emptyPage) page->setFixedSize(0, 0);
    }
    // Set last, so the route's name replaces any name the page gave itself.
    page->setObjectName(e.name);
    return page;
}

RouteDef TabRouteHost::routeOf(const TabRouteEntry &e) const {
    RouteDef def;
    def.name = e.name;
    def.path = e.path;
    def.onRootNavigator = e.overTabs;
    // The entry is copied into the builder, which then does not depend on the route table's
    // storage.
    def.builder = [this, e](const RouteState &state) { return buildPage(e, state); };
    return def;
}

const TabRouterConfig &TabRouteHost::routerConfig() const {
    if (!m_config) throw std::logic_error("routerConfig has not been initialised");
    return *m_config;
}

// Builds a tree of shell, tabs and tab children. A match list therefore has the shell at index 0,
// the tab's root at 1 and further pages from 2 on, which goBranch, returnToTabRoot and syncViews
// rely on.
std::vector<RouteDef> TabRouteHost::buildRoutes() {
    RouteDef shell;
    shell.path = QStringLiteral("/");
    for (const auto &branch : m_config->branches) {
        RouteDef tab = routeOf(branch.tab);
        for (const auto &child : branch.children) tab.children.push_back(routeOf(child));
        shell.children.push_back(std::move(tab));
    }
    return {std::move(shell)};
}

void TabRouteHost::initRouterConfig() {
    if (m_config) throw std::logic_error("routerConfig has already been initialised");
    m_config = m_setup.config(m_rootNavigatorKey, m_editTabNavigatorKey);
    m_router = std::make_unique<Router>(buildRoutes(), m_config->initialLocation);
    connect(m_router.get(), &Router::changed, this, &TabRouteHost::syncViews);
    setActiveFamilyRouter(m_router.get());
    // The signal was connected after the router was built, so the initial location has to be shown
    // by hand.
    syncViews();
}

// Does not set m_currentTab itself; syncViews does that once the router's matches show the new
// tab.
void TabRouteHost::goBranch(int index) {
    if (!m_router || !m_config || index < 0 || index >= int(m_config->branches.size()) || index == m_currentTab) return;
    // A copy, because the list is still needed while the router's own is being replaced.
    const NavigationState now = m_router->matches();
    // Stores everything but the shell: leaving tab 0 at shell, edit, page saves edit and page.
    // Pages over the tabs are in that slice too and come back with their tab.
    if (!now.empty()) m_tabStates[m_currentTab] = NavigationState(now.begin() + 1, now.end());
    // The pages of the tab being left stay open out of sight until it is shown again.
    std::vector<quint64> leaving;
    for (size_t i = 1; i < now.size(); ++i) leaving.push_back(now[i].id);
    // Has to precede the restore or go below, as it applies to the router's next step.
    m_router->keepPagesOnNextStep(leaving);
    const auto saved = m_tabStates.find(index);
    // A tab not left before has no saved stack and opens at its root path.
    if (!now.empty() && saved != m_tabStates.end() && !saved->second.empty()) {
        NavigationState next{now.front()};
        next.insert(next.end(), saved->second.begin(), saved->second.end());
        m_router->restore(std::move(next));
    } else {
        m_router->go(m_config->branches[size_t(index)].tab.path);
    }
}

void TabRouteHost::tapTab(int index) {
    if (index == m_currentTab) returnToTabRoot();
    else goBranch(index);
}

bool TabRouteHost::returnToTabRoot() {
    if (!m_router) return false;
    const NavigationState &now = m_router->matches();
    // The shell, then the tab's root: everything after them belongs to the tab's stack or lies over the tabs.
    if (now.size() <= 2) return false;
    // Keeps the first two matches: a list of five loses its last three.
    m_router->restore(NavigationState(now.begin(), now.begin() + 2));
    return true;
}

bool TabRouteHost::back() { return m_router && m_router->pop(); }

// Two matches are the shell and a tab's root, where there is nothing to close.
bool TabRouteHost::canGoBack() const { return m_router && m_router->matches().size() > 2 && m_router->canPop(); }

// Accepts the visible page and any widget inside it, but answers false at a tab's root even for
// the visible page.
bool TabRouteHost::showsOnTop(QWidget *widget) const {
    QWidget *top = visiblePage();
    if (!top || !canGoBack()) return false;
    return widget == top || top->isAncestorOf(widget);
}

void TabRouteHost::syncViews() {
    if (!m_router || !m_config) return;
    const NavigationState &matches = m_router->matches();
    if (matches.size() >= 2 && matches[1].route) {
        for (size_t i = 0; i < m_config->branches.size(); ++i) {
            if (m_config->branches[i].tab.name == matches[1].route->name && m_currentTab != int(i)) {
                // Updated before the signal, so a slot that reads currentIndex sees the new tab.
                m_currentTab = int(i);
                emit currentTabChanged(m_currentTab);
            }
        }
    }
    QWidget *tabTop = nullptr;
    QWidget *overTop = nullptr;
    // Walks from the bottom up, so the last page of each kind wins. Shell, tab, over shows the
    // over page; shell, tab, over, child shows the child inside the shell.
    for (const auto &m : matches) {
        QWidget *page = m_router->pageOf(m.id);
        if (!page || !m.route) continue;
        if (m.route->onRootNavigator) {
            // Pages already in the stack are not added again.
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

// Null while the inner stack is empty, which showsOnTop checks for.
QWidget *TabRouteHost::visiblePage() const {
    QWidget *top = m_rootStack->currentWidget();
    return top == m_shell ? m_tabContent->currentWidget() : top;
}

bool TabRouteHost::tabBarCovered() const { return m_rootStack->currentWidget() != m_shell; }

} // namespace zyvo::frame
