#pragma once

#include "app/controls/providers.h"
#include "app/frame/back_navigation.h"
#include "app/frame/router.h"

#include <QMap>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QStackedLayout;
class QStackedWidget;

namespace zyvo::catalog {
class FamilyTheme;
}
namespace zyvo::control {
class Qt40Commands;
}
namespace zyvo::frame {
class RootAppState;
class ServiceRegistry;
} // namespace zyvo::frame

namespace zyvo::families::qt40 {

// Which second shared object a page is handed besides the controller.
enum class Qt40SharedObject { AppState, Theme, None };

// One route of the family's tree as its table declares it.
struct Qt40RouteEntry {
    QString tab;  // the tab route it lies under ("mini_a" .. "mini_e"); empty for the tabs themselves
    QString name; // route name and page key
    QString path; // relative to its tab (a tab's own path is absolute)
    bool onRootNavigator = false;  // pushed over the tab frame
    Qt40SharedObject shared = Qt40SharedObject::None;
    bool emptyPage = false;        // "mini_b" and "mini_c": a 0 x 0 view
    bool lazyPage = false;         // the cloud pages: the view is built when first shown
    bool subPage = true;           // off only for the shell and the roots of the edit and settings tabs
};

// The five tabs in order, then every named route below them, as the family's screens open them by name.
const std::vector<Qt40RouteEntry> &qt40RouteTable();

// What a page builder gets. The shared objects come from the family registry saved at start-up (looked up
// without listening); absent ones are null.
// The app state goes to the tab frame, the settings tab root, the test and settings pages; the theme to the
// edit tab root and the pages over the tab frame.
struct Qt40PageContext : controls::ProviderStack<control::Qt40Commands, frame::RootAppState, catalog::FamilyTheme> {
    frame::RouteState route;
    frame::ServiceRegistry *registry = nullptr;
    bool isAuto = false; // "stompPage_qt_40"
};
using Qt40PageBuilder = std::function<QWidget *(const Qt40PageContext &)>;

// The family's own modules register their pages by route name; a route without one shows an empty page
// carrying its name.
void setQt40PageBuilder(const QString &routeName, Qt40PageBuilder builder);
Qt40PageBuilder qt40PageBuilder(const QString &routeName);

// The effect block page's auto flag: on exactly when the query parameter "isAuto" reads "true".
bool qt40IsAutoFlag(const QMap<QString, QString> &query);

// The family-wide navigation key, made once at its first use.
int qt40FamilyNavigatorKey();

// The tab frame the shell page shows: five tab buttons under the current tab's content.
class Qt40RouteHost;
using Qt40TabFrameBuilder = std::function<QWidget *(Qt40RouteHost &shell, QWidget *tabContent, bool flag)>;
void setQt40TabFrameBuilder(Qt40TabFrameBuilder builder);

// The family's route holder: the tree built once (a second build throws std::logic_error), registered as the
// active family router while it lives. Pages over the tab frame cover it whole; tab pages stay inside it, and
// each tab keeps its own stack while the user switches tabs. Back (a page's back control, Escape, the mouse's
// back button) closes the top page; tapping the tab that is shown again goes back to that tab's root.
class Qt40RouteHost : public QWidget, public frame::BackNavigationTarget {
    Q_OBJECT
public:
    explicit Qt40RouteHost(frame::ServiceRegistry *registry = nullptr, QWidget *parent = nullptr);
    ~Qt40RouteHost() override;

    void initRouterConfig();

    frame::Router *router() const { return m_router.get(); }
    int rootNavigatorKey() const { return m_rootNavigatorKey; }
    int editTabNavigatorKey() const { return m_editTabNavigatorKey; }
    int tabNavigatorKey(int tab) const;
    QString initialLocation() const { return QStringLiteral("/indexEdit"); }
    int observerCount() const { return 2; }

    // The navigation shell's side: the current tab and switching it.
    int currentIndex() const { return m_currentTab; }
    void goBranch(int index);
    // What a tap on a tab does: another tab is switched to, the current one returns to its root page.
    void tapTab(int index);
    // Closes every page of the current tab above its root; false when the root was shown already.
    bool returnToTabRoot();

    // Opens a named page (the query becomes the location's); back closes the top page.
    void open(const QString &name, const QMap<QString, QString> &query = {}, const QVariant &extra = {});
    bool back();

    QWidget *visiblePage() const;
    QWidget *shellPage() const { return m_shell; }
    bool tabFrameCovered() const;
    // Whether the widget lies in the page the user sees and that page can be closed by back.
    bool showsOnTop(QWidget *widget) const override;
    QWidget *backTargetWidget() const override { return const_cast<Qt40RouteHost *>(this); }
    bool canGoBack() const override;
    bool goBack() override { return back(); }

signals:
    void currentTabChanged(int index);

private:
    void syncViews();
    QWidget *buildPage(const Qt40RouteEntry &entry, const frame::RouteState &state);

    frame::ServiceRegistry *m_registry = nullptr;
    int m_rootNavigatorKey;
    int m_editTabNavigatorKey;
    std::map<int, int> m_tabKeys;
    std::unique_ptr<frame::Router> m_router;
    std::map<int, frame::NavigationState> m_tabStacks;
    int m_currentTab = 0;
    QStackedLayout *m_layers = nullptr;
    QStackedWidget *m_tabContent = nullptr;
    QWidget *m_shell = nullptr;
    std::unique_ptr<frame::BackRequestWatcher> m_backWatcher;
};

} // namespace zyvo::families::qt40
