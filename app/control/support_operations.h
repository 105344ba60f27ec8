#pragma once

#include "app/control/family_controller.h"
#include "app/frame/router.h"
#include "engine/async_mutex.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <chrono>
#include <functional>
#include <optional>

namespace zyvo::control {

// A listener of a controller's four forwarded notifications (three with a value, one without); what they
// mean is the listener's business, they are passed on unchanged.
class ControllerListener {
public:
    virtual ~ControllerListener() = default;
    virtual void onFirst(const QVariant &value) = 0;
    virtual void onSecond(const QVariant &value) = 0;
    virtual void onThird(const QVariant &value) = 0;
    virtual void onFourth() = 0;
};

// The ordered listener list of one owner and its fan-out: every notification reaches every listener, in
// the order they were added. A listener removed during a fan-out is not called afterwards.
class ListenerList {
public:
    void add(ControllerListener *listener) {
        if (listener && !m_listeners.contains(listener)) m_listeners.append(listener);
    }
    void remove(ControllerListener *listener) { m_listeners.removeAll(listener); }
    int size() const { return int(m_listeners.size()); }
    void forwardFirst(const QVariant &v) { forward([&](ControllerListener *l) { l->onFirst(v); }); }
    void forwardSecond(const QVariant &v) { forward([&](ControllerListener *l) { l->onSecond(v); }); }
    void forwardThird(const QVariant &v) { forward([&](ControllerListener *l) { l->onThird(v); }); }
    void forwardFourth() { forward([](ControllerListener *l) { l->onFourth(); }); }

private:
    template <class F> void forward(F call) {
        const QList<ControllerListener *> snapshot = m_listeners;
        for (ControllerListener *l : snapshot) {
            if (m_listeners.contains(l)) call(l);
        }
    }
    QList<ControllerListener *> m_listeners;
};

// ---- link-side operations ----

enum class LockMode { none, named, global };
// The app-wide lock of a name (created on first use); the global mode uses "global".
engine::AsyncMutex &namedLock(const QString &name = QStringLiteral("global"));

// Runs the task at once without a lock, else once the named (or global) lock is taken; the lock is let go
// when the task ends, also when it throws.
template <typename T>
QCoro::Task<T> runInScope(LockMode mode, QString name, std::function<QCoro::Task<T>()> task) {
    if (mode == LockMode::none) {
        auto direct = task();
        co_return co_await direct;
    }
    engine::AsyncMutex &m = namedLock(mode == LockMode::global ? QStringLiteral("global") : name);
    auto locking = m.lock();
    const bool locked = co_await locking;
    if (!locked) throw std::logic_error("the lock went away before it was taken");
    try {
        auto locked = task();
        T result = co_await locked;
        m.unlock();
        co_return result;
    } catch (...) {
        m.unlock();
        throw;
    }
}

// Two values that take effect together: the pending pair is copied into the current one, then the
// completion step runs.
template <typename T>
struct PendingPair {
    std::optional<T> pendingFirst, pendingSecond;
    std::optional<T> first, second;
    std::function<void()> onCommitted;
    void commitPendingPair() {
        first = pendingFirst;
        second = pendingSecond;
        if (onCommitted) onCommitted();
    }
};

// ---- connection-manager operations ----

// The device name changes (and notifies) only when it is another name.
inline void setDeviceNameText(TextHolder &holder, const QString &text) {
    if (holder.text() != text) holder.setText(text);
}
template <typename T> QList<T> allDeviceLists(const QList<T> &first, const QList<T> &second) { return first + second; }
// Calls the callbacks from the last to the first and stops at the first one that answers false.
template <typename V> void notifyListenersReverse(const QList<std::function<bool(const V &)>> &callbacks, const V &value) {
    for (auto i = callbacks.size() - 1; i >= 0; --i) {
        if (!callbacks[i] || !callbacks[i](value)) return;
    }
}

// ---- navigation ----

// A route of the navigator's stack: its name, and whether it is a page route (others have no name).
struct StackRoute {
    QString name;
    bool isPage = true;
};
// The index of the first page route named so; -1 when there is none or the stack is empty.
int routeIndexByName(const QList<StackRoute> &stack, const QString &name);
// True for routes that are not named page routes and for page routes of that name.
bool routeNamed(const StackRoute &route, const QString &name);
// Only the five mini page routes.
bool isMiniRoute(const StackRoute &route);
// The router's current stack as stack routes (shell routes are not page routes).
QList<StackRoute> routeStack(const frame::Router &router);
// Pushes the route of that name with no path parameters; null at once when the router has no such route
// or the route needs parameters.
QCoro::Task<QVariant> openRouteByName(frame::Router &router, QString name);
// Closes a match and everything above it in one navigation step; false when it is not on the stack.
bool closeRouteMatch(frame::Router &router, quint64 matchId);
// The location of a named route with its path parameters filled in and the query appended; none for an
// unknown name or a missing path parameter.
std::optional<QString> routeLocation(const frame::Router &router, const QString &name,
                                     const QMap<QString, QString> &pathParameters = {},
                                     const QMap<QString, QString> &queryParameters = {});
// Walks outward through the object's parents at most `steps` times and returns the callback's first
// non-null answer.
QObject *findAncestorWithin(QObject *context, const std::function<QObject *(QObject *)> &callback, int steps = 6);

inline std::chrono::milliseconds addDurations(std::chrono::milliseconds a, std::chrono::milliseconds b) { return a + b; }

} // namespace zyvo::control
