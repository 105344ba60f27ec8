#pragma once

#include "engine/logger.h"
#include "engine/timers.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>

namespace zyvo::engine {

namespace detail {
template <typename T>
QCoro::Task<void> runToEnd(QCoro::Task<T> task, QString name) {
    try {
        co_await std::move(task);
    } catch (const ContextGone &) {
        // Its owner went first; nothing is left to do or to tell.
    } catch (const std::exception &e) {
        if (!name.isEmpty()) zlog(name + QStringLiteral(" error ") + QString::fromUtf8(e.what()));
    } catch (...) {
        if (!name.isEmpty()) zlog(name + QStringLiteral(" error"));
    }
}
} // namespace detail

// Lets a started task run to its end on its own: the caller does not wait for it, and the task's frame
// is freed when it ends. A failure goes no further; with a name it is logged as "<name> error <what>".
template <typename T>
void launch(QCoro::Task<T> task, const QString &name = {}) {
    detail::runToEnd(std::move(task), name);
}

} // namespace zyvo::engine
