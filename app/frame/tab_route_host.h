#pragma once

#include "app/frame/back_navigation.h"
#include "app/frame/router.h"

#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QStackedLayout;
class QStackedWidget;

namespace zyvo::frame {

// One route of a family's tab router as its route table declares it.
struct TabRouteEntry {
    QString path;          // relative to its tab, except the tab's own ("/indexEdit")
    QString name;          // the route's and the page's name
    bool overTabs = false; // shown by the root navigator, over the shell and its tab bar
    // Extra page parameters taken from the route's extra value (the import page's isOnlyResult); when it
    // throws, the page opens with errorParameters instead.
    std::function<QVariantMap(const QVariant &extra)> parameters;
    QVariantMap errorParameters;
    QVariantMap fixedParameters;
    bool emptyPage = false; // the tabs that show nothing of their own: a 0 x 0 box
};
struct TabBranch {
    TabRouteEntry tab;
    int navigatorKey = 0;
    std::vector<TabRouteEntry> children;
};
// The configuration of a family's tab router, built once with the family page's state.
struct TabRouterConfig {
    QString initialLocation;
    int rootNavigatorKey = 0;
    int observerCount = 0;
    std::vector<TabBranch> branches;
};

// A new navigator key, unique for the run.
int newNavigatorKey();

// The import page's isOnlyResult from the route's extra value: false without a map, a key or with a null
// value; a value that is not a truth value throws std::invalid_argument.
bool importIsOnlyResult(const QVariant &extra);

// The navigation shell a shell page reads and switches the current tab through.
class TabNavigationShell {
public:
    virtual ~TabNavigationShell() = default;
    virtual int currentIndex() const = 0;
    virtual void goBranch(int index) = 0;
};

class TabRouteHost;

// What a family gives its tab router host.
struct TabRouteHostSetup {
    QString objectPrefix; // "stomp" gives "stompRouteHost", "stompTabContent", "stompTabBar"
    QStringList tabLabels{QStringLiteral("Edit"), QStringLiteral("OTG"), QStringLiteral("Menu"), QStringLiteral("Cloud"),
                          QStringLiteral("Setting")};
    // The route table, given the root navigator's key and the edit tab's.
    std::function<TabRouterConfig(int rootKey, int editKey)> config;
    // The family's page of a route (null: an empty page of the route's name).
    std::function<QWidget *(const TabRouteEntry &entry, const RouteState &state, const QVariantMap &parameters)> page;
    // The shell page "indexPage" around the tab content; null (or a null answer) gives the built-in tab bar.
    std::function<QWidget *(TabNavigationShell &shell, QWidget *tabContent, bool flag)> shell;
};

// A family page's router state: the router configuration (built once), the family router (registered as the
// active family router while the host lives) and the views of its root navigator and tabs. Each tab keeps its
// own page stack: the pages of a tab that is left stay open out of sight and come back as they were.
// Back (a page's back control, Escape, the mouse's back button) closes the top page; tapping the tab that is
// shown again goes back to that tab's root.
class TabRouteHost : public QWidget, public TabNavigationShell, public BackNavigationTarget {
    Q_OBJECT
public:
    explicit TabRouteHost(TabRouteHostSetup setup, QWidget *parent = nullptr);
    ~TabRouteHost() override;

    // Builds the configuration and the router; a second call throws std::logic_error (already initialised).
    void initRouterConfig();

    const TabRouterConfig &routerConfig() const;
    int rootNavigatorKey() const { return m_rootNavigatorKey; }
    int editTabNavigatorKey() const { return m_editTabNavigatorKey; }
    Router *router() const { return m_router.get(); }

    int currentIndex() const override { return m_currentTab; }
    void goBranch(int index) override;
    // What a tap on a tab does: another tab is switched to, the current one returns to its root page.
    void tapTab(int index);
    // Closes every page of the current tab above its root; false when the root was shown already.
    bool returnToTabRoot();

    // Closes the top page unless it is a tab's root.
    bool back();
    QWidget *backTargetWidget() const override { return const_cast<TabRouteHost *>(this); }
    bool showsOnTop(QWidget *widget) const override;
    bool canGoBack() const override;
    bool goBack() override { return back(); }

    // The page the user sees: a page over the tabs when one is open, else the current tab's top page.
    QWidget *visiblePage() const;
    QWidget *shellPage() const { return m_shell; }
    bool tabBarCovered() const;

signals:
    void currentTabChanged(int index);

private:
    void syncViews();
    std::vector<RouteDef> buildRoutes();
    QWidget *buildPage(const TabRouteEntry &e, const RouteState &state) const;
    RouteDef routeOf(const TabRouteEntry &e) const;
    QWidget *builtInShell(QWidget *tabContent);

    TabRouteHostSetup m_setup;
    std::optional<TabRouterConfig> m_config;
    int m_rootNavigatorKey;
    int m_editTabNavigatorKey;
    std::unique_ptr<Router> m_router;
    std::map<int, NavigationState> m_tabStates;
    int m_currentTab = 0;
    QStackedLayout *m_rootStack = nullptr;
    QStackedWidget *m_tabContent = nullptr;
    QWidget *m_shell = nullptr;
    std::unique_ptr<BackRequestWatcher> m_backWatcher;
};

} // namespace zyvo::frame
