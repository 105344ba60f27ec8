#pragma once

#include "app/controls/providers.h"
#include "app/frame/tab_route_host.h"

#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace zyvo::catalog {
class FamilyTheme;
class StompCatalogueState;
} // namespace zyvo::catalog
namespace zyvo::control {
class StompCommands;
}

namespace zyvo::families::vantor_stomp {

// A page of the family router reads the third family's registry.
using StompPageContext = controls::FamilyPageContext<catalog::StompCatalogueState, catalog::FamilyTheme, control::StompCommands>;
using StompPageBuilder = std::function<QWidget *(const StompPageContext &)>;

// The pages the family's own modules provide (home page, settings pages, looper, tuner, preset import and
// export) register here under their route names; a route without one shows an empty page of its name.
void setStompPageBuilder(const QString &routeName, StompPageBuilder builder);
StompPageBuilder stompPageBuilder(const QString &routeName);

// The route table's records and the router host are the families' shared tab router.
using StompRouteEntry = frame::TabRouteEntry;
using StompTabBranch = frame::TabBranch;
using StompRouterConfig = frame::TabRouterConfig;
using StompNavigationShell = frame::TabNavigationShell;
using frame::importIsOnlyResult;

// The shell page "indexPage": it shows the tab bar over the five tabs and puts the given tab content area in
// its body. Replaceable by the shared home page's shell; the built-in one is a plain tab bar.
using StompShellBuilder = std::function<QWidget *(StompNavigationShell &shell, QWidget *tabContent, bool flag)>;
void setStompShellBuilder(StompShellBuilder builder);

// The third family's page router: its route table, its pages from the builders registered above.
class StompRouteHost : public frame::TabRouteHost {
    Q_OBJECT
public:
    explicit StompRouteHost(QWidget *parent = nullptr);
};

} // namespace zyvo::families::vantor_stomp
