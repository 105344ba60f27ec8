/*
 * Holds the app-wide named locks and the helpers that read and drive the router. routeStack turns
 * the router's matches into plain StackRoute values, which the name tests work on without touching
 * the router again. Opening a route goes through routeLocation first, so an unknown name ends in
 * an empty result instead of a push. The lock table is the only state kept between calls.
 */
#include "app/control/support_operations.h"

#include <QHash>

#include <memory>
#include <stdexcept>

namespace zyvo::control {

// Entries are never removed, and each mutex sits behind a shared pointer, so a returned reference
// stays valid when the hash grows and moves its slots.
engine::AsyncMutex &namedLock(const QString &name) {
    static QHash<QString, std::shared_ptr<engine::AsyncMutex>> locks;
    auto &slot = locks[name];
    if (!slot) slot = std::make_shared<engine::AsyncMutex>();
    return *slot;
}

int routeIndexByName(const QList<StackRoute> &stack, const QString &name) {
    for (int i = 0; i < stack.size(); ++i) {
        // Non-page routes carry an empty name, so without the isPage test a search for an empty
        // name would stop at a shell route.
        if (stack[i].isPage && stack[i].name == name) return i;
    }
    return -1;
}

bool routeNamed(const StackRoute &route, const QString &name) {
    if (!route.isPage || route.name.isEmpty()) return true;
    return route.name == name;
}

bool isMiniRoute(const StackRoute &route) {
    static const QStringList kMini{"mini_a", "mini_b", "mini_c", "mini_d", "mini_e"};
    return route.isPage && kMini.contains(route.name);
}

QList<StackRoute> routeStack(const frame::Router &router) {
    QList<StackRoute> stack;
    for (const auto &m : router.matches()) {
        // A match without a route object is treated like a shell route.
        const bool page = m.route && !m.route->isShell();
        stack.append(StackRoute{page ? m.route->name : QString(), page});
    }
    return stack;
}

// The name is the coroutine's own copy, but the router is held by reference and must outlive the
// await.
QCoro::Task<QVariant> openRouteByName(frame::Router &router, QString name) {
    const auto location = routeLocation(router, name);
    if (!location) co_return QVariant();
    auto pushed = router.push(*location);
    QVariant result = co_await pushed;
    co_return result;
}

bool closeRouteMatch(frame::Router &router, quint64 matchId) { return router.removeMatch(matchId); }

std::optional<QString> routeLocation(const frame::Router &router, const QString &name,
                                     const QMap<QString, QString> &pathParameters,
                                     const QMap<QString, QString> &queryParameters) {
    if (!router.hasRoute(name)) return std::nullopt;
    try {
        return router.namedLocationWith(name, pathParameters, queryParameters);
    } catch (const std::invalid_argument &) {
        return std::nullopt;
    }
}

// The context itself is asked first, so six steps cover it and five ancestors; with an empty
// callback the walk ends in null.
QObject *findAncestorWithin(QObject *context, const std::function<QObject *(QObject *)> &callback, int steps) {
    QObject *at = context;
    for (int i = 0; i < steps && at; ++i) {
        if (QObject *found = callback ? callback(at) : nullptr) return found;
        at = at->parent();
    }
    return nullptr;
}

} // namespace zyvo::control
