#pragma once

#include "app/frame/router.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace zyvo::frame {

// The app's root router (set by the root view when it mounts) and the router of the device family frame
// that built last (each family frame registers its router when it builds). Both are null until then.
Router *rootRouter();
void setRootRouter(Router *router);
Router *activeFamilyRouter();
void setActiveFamilyRouter(Router *router);

using RoutePredicate = std::function<bool(const RouteDef &route)>;

// Position of the named route on the family router's stack (-1 when absent); none without a family router.
std::optional<int> routeStackIndex(const QString &name);

// Back to the family's tab root ("mini_a" .. "mini_e"); nothing without a family router.
void popToHome();

// Pops pages (never the last named one) until the top route satisfies the predicate or, with only a name,
// is a shell route or the route of that name; all in one navigation step. Nothing without name and predicate.
void popUntilRoute(std::optional<QString> name = std::nullopt, RoutePredicate predicate = {},
                   Router *router = nullptr);

// Opens a named page of the family router unless it is already open; null at once without a family router.
QCoro::Task<QVariant> openRoute(QString name, QMap<QString, QString> arguments = {});

// Pushes the named page unless a route of that name is on the stack already (then null at once). With a
// router the arguments become the location's query; without one the page goes on the root router.
QCoro::Task<QVariant> pushRouteUnlessOpen(QString name, QMap<QString, QString> arguments = {},
                                          Router *router = nullptr, QVariant extra = {});

// A tap on a family tab bar's OTG tab (the second): the tab itself stays an empty view, so the app's OTG page
// (the jam recorder, root route "zyvoOtg") opens over the family instead. False when the tab is another one or
// no root router or OTG page exists; the caller then switches tabs as usual.
// Whether a family's tab bar offers its tab at this index (the tabs "mini_a" to "mini_e"): the menu tab
// ("mini_c") opens an empty view in every family, so it is left out of the bar (its route stays, and the
// other tabs keep their order and their indexes).
bool isOfferedTab(int tabIndex);
bool openOtgPageForTab(int tabIndex);

} // namespace zyvo::frame
