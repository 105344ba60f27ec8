#pragma once

#include "app/links/once_promise.h"
#include "engine/timers.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <memory>

namespace zyvo::links {

// Completes the promise with what the task gives, or fails it with the task's error.
template <typename T>
QCoro::Task<void> settle(QCoro::Task<T> task, std::shared_ptr<OncePromise<T>> promise) {
    try {
        promise->complete(co_await std::move(task));
    } catch (const std::exception &e) {
        promise->fail(QString::fromUtf8(e.what()));
    }
}

// A task that does not finish within ms is cut: it then counts as `fallback`, and what it gives later is
// dropped. Its error is thrown to the caller.
template <typename T>
QCoro::Task<T> withTimeout(QCoro::Task<T> task, int ms, T fallback) {
    auto promise = std::make_shared<OncePromise<T>>();
    auto timer = engine::timers().singleShot(ms, [promise, fallback] { promise->complete(fallback); });
    settle(std::move(task), promise);
    T result = co_await *promise;
    timer.cancel();
    co_return result;
}

} // namespace zyvo::links
