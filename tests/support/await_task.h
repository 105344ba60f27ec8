#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <type_traits>

namespace zyvo::testkit {

// Runs the event loop until the task has finished (network replies, queued signals), then hands back its
// result; nothing when it did not finish within the guard. The guard is real time and only a safety net
// against a hung test: a task that waits on engine::timers() needs the test to advance virtual time.
// Runs the event loop, sleeping between events, until done() holds; false when it did not within the
// guard. For what really runs on its own (the host starting its plugins and views, a real file read): the
// guard is only a safety net, wide enough for a loaded machine and a sanitizer build.
template <typename F>
bool awaitCondition(F done, int guardMs = 60000) {
    QDeadlineTimer guard(guardMs);
    while (!done() && !guard.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return done();
}

template <typename T>
std::optional<T> awaitTask(QCoro::Task<T> &task, int guardMs = 10000) {
    QDeadlineTimer guard(guardMs);
    while (!task.isReady() && !guard.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    if (!task.isReady()) return std::nullopt;
    return QCoro::waitFor(task);
}

template <typename T>
std::optional<T> awaitTask(QCoro::Task<T> &&task, int guardMs = 10000) {
    return awaitTask(task, guardMs);
}

// For Task<void>: true when it finished.
inline bool awaitDone(QCoro::Task<void> &task, int guardMs = 10000) {
    QDeadlineTimer guard(guardMs);
    while (!task.isReady() && !guard.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    if (!task.isReady()) return false;
    QCoro::waitFor(task);
    return true;
}

// Starts the task and hands back where its result lands once it ends: for tests that drive time
// themselves and look at the result between steps.
template <typename T>
std::shared_ptr<std::optional<T>> startTask(QCoro::Task<T> task) {
    auto out = std::make_shared<std::optional<T>>();
    [](QCoro::Task<T> t, std::shared_ptr<std::optional<T>> o) -> QCoro::Task<void> { *o = co_await std::move(t); }(
        std::move(task), out);
    return out;
}

// Lets pending events (socket reads, queued signals) run until the predicate holds or the guard ends.
template <typename Pred>
bool spinUntil(Pred pred, int guardMs = 5000) {
    QDeadlineTimer guard(guardMs);
    while (!pred() && !guard.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return pred();
}

} // namespace zyvo::testkit
