/*
 * Runs a table of start-up requests one after another, with time-outs, retries and optional steps.
 * runStartupSteps picks the steps that are due, runStep repeats a step until it succeeds or its
 * tries are used up, and tryOnce makes one try and turns a standard exception into a false result.
 * The owner is watched through a QPointer at each level, since it can go away during any wait.
 */
#include "app/control/startup_reader.h"

#include "app/links/task_timeout.h"
#include "engine/logger.h"
#include "engine/timers.h"

#include <exception>

namespace zyvo::control {

namespace {

// The context of one try that has a time-out: gone with the try, so that an answer coming after the
// time-out fills nothing.
struct TryContext {
    QPointer<QObject> object;
    explicit TryContext(QObject *owner) : object(new QObject(owner)) {}
    // If the owner went first it has deleted this child already; the pointer is then null and the
    // delete does nothing.
    ~TryContext() { delete object.data(); }
};

QCoro::Task<bool> tryOnce(const StartupStep &step, QPointer<QObject> owner, QString &why) {
    try {
        if (step.timeoutMs <= 0) {
            auto sending = step.send(owner);
            co_return co_await sending;
        }
        const TryContext context(owner);
        auto sending = step.send(context.object);
        auto bounded = links::withTimeout(std::move(sending), step.timeoutMs, false);
        co_return co_await bounded;
    } catch (const std::exception &e) {
        why = QString::fromUtf8(e.what());
        co_return false;
    }
}

QCoro::Task<bool> runStep(StartupStep step, QPointer<QObject> owner) {
    QString why = QStringLiteral("no usable answer");
    // retries counts the tries after the first: 2 gives attempts 0, 1 and 2, with the pause before
    // the last two.
    for (int attempt = 0; attempt <= step.retries; ++attempt) {
        if (attempt > 0 && step.retryPauseMs > 0) co_await engine::timers().sleep(step.retryPauseMs, owner);
        auto trying = tryOnce(step, owner, why);
        const bool ok = co_await trying;
        // An owner gone is no failure of the device's.
        if (!owner) co_return false;
        if (ok) co_return true;
    }
    engine::zlog(step.name + QStringLiteral(" error: ") + why);
    co_return false;
}

} // namespace

StartupStep checkStep(QString name, std::function<bool()> holds) {
    StartupStep step;
    step.name = std::move(name);
    step.send = [holds = std::move(holds)](QPointer<QObject>) {
        // The result is passed as a parameter, which is copied into the coroutine's frame; a
        // capture would die with the temporary lambda. holds runs anew on each try.
        return [](bool held) -> QCoro::Task<bool> { co_return held; }(holds());
    };
    return step;
}

QCoro::Task<StartupReadResult> runStartupSteps(QList<StartupStep> steps, QObject *owner) {
    const QPointer<QObject> alive(owner);
    for (const StartupStep &step : steps) {
        if (!alive) co_return StartupReadResult{false, step.name};
        if (step.when && !step.when()) continue;
        if (step.background) {
            // The task is dropped but goes on running with its own copy of the step; its failure
            // is logged and does not end the read.
            runStep(step, alive);
            continue;
        }
        auto running = runStep(step, alive);
        const bool ok = co_await running;
        if (!ok && (step.required || !alive)) co_return StartupReadResult{false, step.name};
    }
    co_return StartupReadResult{true, QString()};
}

} // namespace zyvo::control
