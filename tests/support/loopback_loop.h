#pragma once

#include "tests/support/fake_http_server.h"
#include "tests/support/virtual_timers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkReply>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace zyvo::testkit {

// How a loopback run ended, for a test that wants to say why it gave up.
struct LoopbackRun {
    bool done = false;
    qint64 virtualMs = 0; // how far virtual time moved during the run
};

// Runs the real event loop against the loopback fake server until done() holds, running the short virtual
// waits (those due within shortWaitMs) at once. Virtual time never moves while a reply of the clients below
// `clientRoot` is on the wire and not held back by the server on virtual time (after(), hang()): a loaded
// machine can take long for a loopback answer, and moving virtual time meanwhile would let a request's limit
// end an exchange that the server answered. While a reply is on the wire the loop only blocks on the event
// loop; realGuardMs is a safety net against a hung test, not a delay, and maxSteps bounds the virtual steps.
inline LoopbackRun runLoopbackUntil(const FakeHttpServer &server, const QObject *clientRoot, VirtualTimers &timers,
                                    const std::function<bool()> &done, qint64 shortWaitMs = 1000,
                                    int maxSteps = 20000, qint64 realGuardMs = 120000) {
    const qint64 start = timers.now();
    const auto onWire = [&] { return runningReplies(clientRoot) > server.answersHeldBack(); };
    QElapsedTimer real;
    real.start();
    int steps = 0;
    while (!done() && steps < maxSteps && real.elapsed() < realGuardMs) {
        if (onWire()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            continue;
        }
        ++steps;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 2);
        if (done() || onWire()) continue;
        const auto next = timers.nextDueIn();
        if (next && *next <= shortWaitMs) timers.advanceBy(*next);
    }
    return {done(), timers.now() - start};
}

// Ends the replies still running below `root` (and on the application's managers), so that the
// coroutines waiting on them finish now.
inline void abortRunningReplies(const QObject *root) {
    for (const QObject *r : {root, static_cast<const QObject *>(QCoreApplication::instance())}) {
        if (!r) continue;
        for (QNetworkReply *reply : r->findChildren<QNetworkReply *>())
            if (reply->isRunning()) reply->abort();
    }
}

// Runs the task to its end with runLoopbackUntil(); none when it did not end. The result lives in a shared
// slot, so a task that finishes later still writes into a live object. When the run gives up, the replies
// still running are ended and the loop runs on a little, so the task's chain finishes while the objects it
// uses (often the test's own locals) are still there, instead of being resumed over them once they are gone.
template <typename T>
std::optional<T> finishOnLoopback(const FakeHttpServer &server, const QObject *clientRoot, VirtualTimers &timers,
                                  QCoro::Task<T> task, qint64 shortWaitMs = 1000, int maxSteps = 20000) {
    auto out = std::make_shared<std::optional<T>>();
    auto wrap = [](QCoro::Task<T> t, std::shared_ptr<std::optional<T>> o) -> QCoro::Task<void> {
        *o = co_await std::move(t);
    };
    auto running = wrap(std::move(task), out);
    if (runLoopbackUntil(server, clientRoot, timers, [&] { return out->has_value(); }, shortWaitMs, maxSteps).done)
        return *out;
    abortRunningReplies(clientRoot);
    runLoopbackUntil(server, clientRoot, timers, [&] { return out->has_value(); }, shortWaitMs, 2000);
    return std::nullopt;
}

inline bool finishOnLoopback(const FakeHttpServer &server, const QObject *clientRoot, VirtualTimers &timers,
                             QCoro::Task<void> task, qint64 shortWaitMs = 1000, int maxSteps = 20000) {
    auto out = std::make_shared<bool>(false);
    auto wrap = [](QCoro::Task<void> t, std::shared_ptr<bool> o) -> QCoro::Task<void> {
        co_await std::move(t);
        *o = true;
    };
    auto running = wrap(std::move(task), out);
    if (runLoopbackUntil(server, clientRoot, timers, [&] { return *out; }, shortWaitMs, maxSteps).done) return true;
    abortRunningReplies(clientRoot);
    runLoopbackUntil(server, clientRoot, timers, [&] { return *out; }, shortWaitMs, 2000);
    return false;
}

} // namespace zyvo::testkit
