#include "app/control/support_operations.h"

#include <QHash>

#include <memory>

namespace zyvo::control {

engine::AsyncMutex &namedLock(const QString &name) {
    static QHash<QString, std::shared_ptr<engine::AsyncMutex>> locks;
    auto &slot = locks[name];
    if (!slot) slot = std::make_shared<engine::AsyncMutex>();
    return *slot;
}

int routeIndexByName(const QList<StackRoute> &stack, const QString &name) {
    for (int i = 0; i < stack.size(); ++i) {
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

QObject *findAncestorWithin(QObject *context, const std::function<QObject *(QObject *)> &callback, int steps) {
    QObject *at = context;
    for (int i = 0; i < steps && at; ++i) {
        if (QObject *found = callback ? callback(at) : nullptr) return found;
        at = at->parent();
    }
    return nullptr;
}

} // namespace zyvo::control
