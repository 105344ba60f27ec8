#pragma once

#include "app/controls/providers.h"
#include "app/frame/tab_route_host.h"

#include <QVariantMap>
#include <QWidget>

#include <functional>

namespace zyvo::catalog {
class FamilyTheme;
class Rb7kCatalogueState;
} // namespace zyvo::catalog
namespace zyvo::control {
class Rb7kCommands;
}

namespace zyvo::families::rb7k {

// A page of the family's router reads the family's saved root context.
using Rb7kPageContext = controls::FamilyPageContext<catalog::Rb7kCatalogueState, catalog::FamilyTheme, control::Rb7kCommands>;
using Rb7kPageBuilder = std::function<QWidget *(const Rb7kPageContext &)>;

// The pages of the family's modules (edit page, settings pages, looper, tuner, preset import and export)
// register here under their route names; a route without one shows an empty page of its name.
void setRb7kPageBuilder(const QString &routeName, Rb7kPageBuilder builder);
Rb7kPageBuilder rb7kPageBuilder(const QString &routeName);

// The family's route table: the edit tab "/indexEdit" (branch "mini_a") with the looper, tuner, preset export
// and import pages over the tab bar, two empty tabs, the Cloud tab, and the settings tab "/indexSetting" ("mini_e") with its
// six settings pages in the tab's own stack. Initial location "/indexEdit".
frame::TabRouterConfig rb7kRouterConfig(int rootNavigatorKey, int editTabNavigatorKey);

// The second family's page router, built once when the family's pages open.
class Rb7kRouteHost : public frame::TabRouteHost {
    Q_OBJECT
public:
    explicit Rb7kRouteHost(QWidget *parent = nullptr);
};

} // namespace zyvo::families::rb7k
