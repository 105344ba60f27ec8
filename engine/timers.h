#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <coroutine>
#include <functional>
#include <memory>

namespace zyvo::engine {

// A pending single-shot; cancel() makes sure its callback never runs. Copies share the same timer.
class TimerHandle {
public:
    TimerHandle() = default;
    explicit TimerHandle(std::shared_ptr<bool> alive) : m_alive(std::move(alive)) {}
    // A timer that is an object of its own (`timer`), which a cancel deletes: a cancelled time-out does not
    // stay in memory until its time would have come.
    TimerHandle(std::shared_ptr<bool> alive, QObject *timer) : m_alive(std::move(alive)), m_timer(timer) {}

    void cancel();
    // True while the callback is still due to run.
    bool isActive() const { return m_alive && *m_alive; }

private:
    std::shared_ptr<bool> m_alive;
    QPointer<QObject> m_timer;
};

// Thrown out of a wait whose context object was destroyed first. It is no std::exception on purpose: the
// operations' own error handlers catch std::exception and must not mistake an ended owner for a failure.
struct ContextGone {};

// Every delay, time-out, debounce and "now" of the application goes through this, so tests can run the
// same code on virtual time. Production uses QtTimers; tests install a virtual clock they advance.
class Timers {
public:
    virtual ~Timers() = default;

    // Monotonic milliseconds; only differences are meaningful.
    virtual qint64 now() const = 0;

    // Runs fn once after ms. With a context, fn is dropped when the context is destroyed first.
    virtual TimerHandle singleShot(qint64 ms, QObject *context, std::function<void()> fn) = 0;
    TimerHandle singleShot(qint64 ms, std::function<void()> fn) { return singleShot(ms, nullptr, std::move(fn)); }

    // co_await timers.sleep(ms): resumes the coroutine after ms.
    auto sleep(qint64 ms) { return SleepAwaiter{this, ms, false, nullptr}; }

    // co_await timers.sleep(ms, this): the wait belongs to context. When context is destroyed before the
    // wait ends, the coroutine does not go on: it unwinds from here with ContextGone, so its frame (and
    // the frames awaiting it) are freed instead of being left suspended for ever.
    auto sleep(qint64 ms, QObject *context) { return SleepAwaiter{this, ms, true, context}; }

private:
    struct SleepAwaiter {
        Timers *timers;
        qint64 ms;
        bool hasContext;
        QPointer<QObject> context;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) {
            // The timer itself has no context: it must fire to let a coroutine whose context is gone unwind.
            timers->singleShot(ms, nullptr, [handle]() mutable { handle.resume(); });
        }
        void await_resume() const {
            if (hasContext && context.isNull()) throw ContextGone{};
        }
    };
};

// The context of the waits of an object that is no QObject, or that must end its waits before its
// destructor is done (it fails or resumes waiters of its own while it closes): from end() on, every wait
// given this context sees it gone.
class WaitContext {
public:
    QObject *get() const { return m_object.get(); }
    operator QObject *() const { return m_object.get(); }
    void end() { m_object.reset(); }

private:
    std::unique_ptr<QObject> m_object = std::make_unique<QObject>();
};

// Timers on the Qt event loop.
class QtTimers final : public Timers {
public:
    QtTimers();
    qint64 now() const override;
    TimerHandle singleShot(qint64 ms, QObject *context, std::function<void()> fn) override;

private:
    struct Impl;
    std::shared_ptr<Impl> d;
};

// The process-wide Timers. Defaults to QtTimers; a test installs its virtual clock with setTimers and
// restores the default with setTimers(nullptr).
Timers &timers();
void setTimers(Timers *timers);

} // namespace zyvo::engine
