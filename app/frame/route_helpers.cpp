/*
 * Holds the two routers the app navigates with and builds the shared navigation steps on them.
 * routeStackIndex, popToHome and openRoute work on the family router, while popUntilRoute and
 * pushRouteUnlessOpen fall back to the root router when given none. Both slots are guarded
 * pointers, so they turn null when their router is destroyed.
 */
#include "app/frame/route_helpers.h"

#include "app/frame/root_routes.h"

#include <QPointer>

namespace zyvo::frame {

namespace {
QPointer<Router> &rootSlot() {
    static QPointer<Router> r;
    return r;
}
QPointer<Router> &familySlot() {
    static QPointer<Router> r;
    return r;
}
const QStringList &tabRoots() {
    static const QStringList names{QStringLiteral("mini_a"), QStringLiteral("mini_b"), QStringLiteral("mini_c"),
                                   QStringLiteral("mini_d"), QStringLiteral("mini_e")};
    return names;
}
} // namespace

Router *rootRouter() { return rootSlot().data(); }
void setRootRouter(Router *router) { rootSlot() = router; }
Router *activeFamilyRouter() { return familySlot().data(); }
void setActiveFamilyRouter(Router *router) { familySlot() = router; }

std::optional<int> routeStackIndex(const QString &name) {
    Router *router = activeFamilyRouter();
    if (!router) return std::nullopt;
    return routeIndexInMatches(name, router->matches());
}

void popToHome() {
    Router *router = activeFamilyRouter();
    if (!router) return;
    popUntilRoute(std::nullopt, [](const RouteDef &r) { return !r.isShell() && tabRoots().contains(r.name); },
                  router);
}

void popUntilRoute(std::optional<QString> name, RoutePredicate predicate, Router *router) {
    if (!name && !predicate) return;
    if (!predicate) {
        const QString wanted = *name;
        predicate = [wanted](const RouteDef &r) { return r.isShell() || r.name == wanted; };
    }
    if (!router) router = rootRouter();
    if (!router) return;
    // Works on a copy and restores it once, so the pages in between are never shown one by one.
    // From home, a, b, c with the name a, c and b go and a stays on top; with a name that is not
    // there, the count check stops at home.
    NavigationState state = router->matches();
    for (;;) {
        int named = 0;
        for (const auto &m : state) named += (m.route && !m.route->isShell()) ? 1 : 0;
        if (named < 2) break;
        if (state.back().route && predicate(*state.back().route)) break;
        state = router->removeLast(std::move(state));
        if (state.empty()) break;
    }
    if (state.size() != router->matches().size()) router->restore(std::move(state));
}

QCoro::Task<QVariant> openRoute(QString name, QMap<QString, QString> arguments) {
    Router *router = activeFamilyRouter();
    if (!router) co_return QVariant();
    co_return co_await pushRouteUnlessOpen(name, arguments, router);
}

QCoro::Task<QVariant> pushRouteUnlessOpen(QString name, QMap<QString, QString> arguments, Router *router,
                                          QVariant extra) {
    Router *target = router ? router : rootRouter();
    if (!target) co_return QVariant();
    if (routeIndexInMatches(name, target->matches()) >= 0) co_return QVariant();
    QPointer<Router> guard(target);
    const QString location =
        router ? target->namedLocation(name, arguments) : target->namedLocation(name);
    co_return co_await target->push(location, extra);
}

bool isOfferedTab(int tabIndex) {
    // Index 2 is the one left out; an index outside the list, such as -1 or 5, answers true.
    return tabIndex < 0 || tabIndex >= tabRoots().size() || tabRoots()[tabIndex] != QLatin1String("mini_c");
}

bool openOtgPageForTab(int tabIndex) {
    // Without an installed builder the route would only show its placeholder, so the tap is left
    // to the caller.
    if (tabIndex != 1 || !rootRouter() || !rootPageBuilder(QStringLiteral("zyvoOtg"))) return false;
    // The task starts running at once, so the page is on the stack before this returns, and its
    // result is not waited for. The answer is also true when the page was open already.
    auto opening = pushRouteUnlessOpen(QStringLiteral("zyvoOtg"));
    Q_UNUSED(opening);
    return true;
}

} // namespace zyvo::frame
