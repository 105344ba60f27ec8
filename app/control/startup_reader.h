#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <type_traits>
#include <utility>

namespace zyvo::control {

// One step of a family's start-up read: a request to the device, what its answer fills, and the patience
// the step gets. A family's read is a table of these, run in order by runStartupSteps.
struct StartupStep {
    QString name; // what the log calls the step
    // Sends the request and fills what came; false when nothing usable came. The fill runs only while the
    // context lives: the read's owner, or the one try a time-out may drop.
    std::function<QCoro::Task<bool>(QPointer<QObject> context)> send;
    int timeoutMs = 0; // 0: as long as the request itself waits (the link's own time-out ends it)
    int retries = 0;
    int retryPauseMs = 0;
    bool required = true; // a failure ends the read; otherwise the read goes on without what it fills
    // Started and not awaited: the next step follows at once. Its request is made again for a retry after
    // the read may have returned, so what it captures must outlive the read.
    bool background = false;
    std::function<bool()> when; // asked when the step is due: a step it rules out is skipped, no failure

    StartupStep tolerated() && { required = false; return std::move(*this); }
    StartupStep retried(int times, int pauseMs = 0) && { retries = times; retryPauseMs = pauseMs; return std::move(*this); }
    StartupStep within(int ms) && { timeoutMs = ms; return std::move(*this); }
    StartupStep inBackground() && { background = true; return std::move(*this); }
    StartupStep onlyIf(std::function<bool()> condition) && { when = std::move(condition); return std::move(*this); }
};

// Whether a step fills from an answer only, or from whatever came, nothing included (the answer still
// decides whether the step succeeded).
enum class StartupFill { onAnswer, always };

namespace startup_detail {

// The request's reply, then the fill: an empty pointer or optional is no answer. A fill that answers a
// bool says itself whether the step succeeded (what came may be an answer and still unusable).
template <class Request, class Fill>
QCoro::Task<bool> askAndFill(Request request, Fill fill, StartupFill when, QPointer<QObject> context) {
    using Reply = typename std::invoke_result_t<Request &>::value_type;
    auto asking = request();
    if constexpr (std::is_void_v<Reply>) {
        co_await asking;
        if (!context) co_return false;
        fill();
        co_return true;
    } else {
        auto reply = co_await asking;
        if (!context) co_return false;
        const bool came = bool(reply);
        if (!came && when == StartupFill::onAnswer) co_return false;
        if constexpr (std::is_same_v<std::invoke_result_t<Fill &, Reply &&>, bool>) {
            co_return fill(std::move(reply));
        } else {
            fill(std::move(reply));
            co_return came;
        }
    }
}

} // namespace startup_detail

// A step that sends `request` (a callable giving the request's task) and fills with `fill` (called with
// the reply; without arguments when the request gives nothing).
template <class Request, class Fill>
StartupStep readStep(QString name, Request request, Fill fill, StartupFill when = StartupFill::onAnswer) {
    StartupStep step;
    step.name = std::move(name);
    step.send = [request = std::move(request), fill = std::move(fill), when](QPointer<QObject> context) {
        return startup_detail::askAndFill(request, fill, when, context);
    };
    return step;
}

// A step whose request fills for itself (a list read the start-up leaves running).
template <class Request>
StartupStep readStep(QString name, Request request) {
    using Reply = typename std::invoke_result_t<Request &>::value_type;
    if constexpr (std::is_void_v<Reply>) return readStep(std::move(name), std::move(request), [] {});
    else return readStep(std::move(name), std::move(request), [](Reply) {});
}

// A step without a request: whether what the steps before it filled lets the read go on.
StartupStep checkStep(QString name, std::function<bool()> holds);

// The list reads a family leaves running once its first screen can show: the captured-model slots, the
// presets around the current one and the IR slots. `current` is read as the steps start.
template <class Controller, class Current>
QList<StartupStep> backgroundListReads(Controller *c, const Current &current) {
    return {readStep(QStringLiteral("getBlockMsg"), [c] { return c->runBlackBoxInit(); }).inBackground(),
            readStep(QStringLiteral("_zyvoInitPreset"), [c, &current] { return c->runPresetInit(current); }).inBackground(),
            readStep(QStringLiteral("_irInit"), [c] { return c->runIrInit(); }).inBackground()};
}

struct StartupReadResult {
    bool ok = false;
    QString failedStep; // the step that ended the read; empty when it went through
};

// Runs the steps in order. Each try of a step waits at most its time-out; a failed step is tried again
// after its pause while it has retries left, and then logged once ("<name> error: <why>"). A required
// step that failed, or an owner gone, ends the read with that step named. An error a request throws is a
// failed try. Waits belong to the owner.
QCoro::Task<StartupReadResult> runStartupSteps(QList<StartupStep> steps, QObject *owner);

} // namespace zyvo::control
