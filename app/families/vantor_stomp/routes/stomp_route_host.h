#pragma once

#include "app/frame/router.h"

#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QButtonGroup;
class QStackedLayout;
class QStackedWidget;

namespace zyvo::catalog {
class FamilyTheme;
class StompCatalogueState;
} // namespace zyvo::catalog
namespace zyvo::control {
class StompController;
}

namespace zyvo::families::vantor_stomp {

// What a page of the family router is built with: its route, its parameters and the two shared objects it
// reads (looked up in the family's registry when the page is built; absent when that registry lacks them).
struct StompPageContext {
    frame::RouteState route;
    QVariantMap parameters;
    // The tab and settings pages get the app state, the pages over the tab bar the family theme.
    catalog::StompCatalogueState *appState = nullptr;
    catalog::FamilyTheme *theme = nullptr;
    control::StompController *controller = nullptr;
};
using StompPageBuilder = std::function<QWidget *(const StompPageContext &)>;

// The pages the family's own modules provide (home page, settings pages, looper, tuner, preset import and
// export) register here under their route names; a route without one shows an empty page of its name.
void setStompPageBuilder(const QString &routeName, StompPageBuilder builder);
StompPageBuilder stompPageBuilder(const QString &routeName);

// One route of the family router as the route table declares it.
struct StompRouteEntry {
    QString path;          // relative to its tab, except the tab's own ("/indexEdit")
    QString name;          // the route's and the page's name
    bool overTabs = false; // shown by the root navigator, over the shell and its tab bar
    // Extra page parameters taken from the route's extra value (the import page's isOnlyResult).
    std::function<QVariantMap(const QVariant &extra)> parameters;
    QVariantMap fixedParameters;
    bool emptyPage = false; // the tabs that show nothing of their own: a 0 x 0 box
};
struct StompTabBranch {
    StompRouteEntry tab;
    int navigatorKey = 0;
    std::vector<StompRouteEntry> children;
};
// The configuration of the family router, built once with the family page's state.
struct StompRouterConfig {
    QString initialLocation;
    int rootNavigatorKey = 0;
    int observerCount = 0;
    std::vector<StompTabBranch> branches; // "/indexEdit", "/indexOtg", "/indexMenu", "/indexCloud", "/indexSetting"
};

// The import page's isOnlyResult from the route's extra value: false without a map, a key or with a null
// value; a value that is not a truth value throws std::invalid_argument.
bool importIsOnlyResult(const QVariant &extra);

// The navigation shell a shell page reads and switches the current tab through.
class StompNavigationShell {
public:
    virtual ~StompNavigationShell() = default;
    virtual int currentIndex() const = 0;
    virtual void goBranch(int index) = 0;
};
// The shell page "indexPage": it shows the tab bar over the five tabs and puts the given tab content area in
// its body. Replaceable by the shared home page's shell; the built-in one is a plain tab bar.
using StompShellBuilder = std::function<QWidget *(StompNavigationShell &shell, QWidget *tabContent, bool flag)>;
void setStompShellBuilder(StompShellBuilder builder);

// The state of the family page: the router configuration (built once), the family router (registered as the
// active family router while the page lives) and the views of its root navigator and tabs. Each tab keeps its
// own page stack: the pages of a tab that is left stay open out of sight and come back as they were.
class StompRouteHost : public QWidget, public StompNavigationShell {
    Q_OBJECT
public:
    explicit StompRouteHost(QWidget *parent = nullptr);
    ~StompRouteHost() override;

    // Builds the configuration and the router; a second call throws std::logic_error (already initialised).
    void initRouterConfig();

    const StompRouterConfig &routerConfig() const;
    int rootNavigatorKey() const { return m_rootNavigatorKey; }
    int editTabNavigatorKey() const { return m_editTabNavigatorKey; }
    frame::Router *router() const { return m_router.get(); }

    int currentIndex() const override { return m_currentTab; }
    void goBranch(int index) override;

    // The page the user sees: a page over the tabs when one is open, else the current tab's top page.
    QWidget *visiblePage() const;
    QWidget *shellPage() const { return m_shell; }
    bool tabBarCovered() const;

signals:
    void currentTabChanged(int index);

private:
    void syncViews();
    std::vector<frame::RouteDef> buildRoutes();

    std::optional<StompRouterConfig> m_config;
    int m_rootNavigatorKey;
    int m_editTabNavigatorKey;
    std::unique_ptr<frame::Router> m_router;
    std::map<int, frame::NavigationState> m_tabStates;
    int m_currentTab = 0;
    QStackedLayout *m_rootStack = nullptr;
    QStackedWidget *m_tabContent = nullptr;
    QWidget *m_shell = nullptr;
};

} // namespace zyvo::families::vantor_stomp
