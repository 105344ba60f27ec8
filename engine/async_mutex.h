#pragma once

#include <coroutine>
#include <deque>
#include <stdexcept>
#include <utility>

namespace zyvo::engine {

// A mutex for coroutines on one thread: lock() suspends until the mutex is free and waiters are served
// first come, first served. Device operations that span several waits take it so they never interleave.
class AsyncMutex {
public:
    AsyncMutex() = default;
    AsyncMutex(const AsyncMutex &) = delete;
    AsyncMutex &operator=(const AsyncMutex &) = delete;

    class Guard;

    // Resumes every coroutine still waiting, without the mutex, so that it finishes: a frame left suspended
    // on a mutex that is gone would never be freed. Such a waiter's lock() yields false; it holds nothing
    // and must touch nothing of what owned the mutex.
    ~AsyncMutex() {
        auto waiters = std::move(m_waiters);
        m_waiters.clear();
        for (const Waiter &w : waiters) {
            *w.acquired = false;
            w.handle.resume();
        }
    }

    // if (!co_await mutex.lock()) return; ... mutex.unlock();
    // Yields true once the mutex is held; false only when the mutex was destroyed while this waited.
    auto lock() {
        struct Awaiter {
            AsyncMutex *mutex;
            bool acquired = true;
            bool await_ready() const noexcept {
                if (!mutex->m_locked) {
                    mutex->m_locked = true;
                    return true;
                }
                return false;
            }
            void await_suspend(std::coroutine_handle<> handle) { mutex->m_waiters.push_back({handle, &acquired}); }
            bool await_resume() const noexcept { return acquired; }
        };
        return Awaiter{this};
    }

    // auto guard = co_await mutex.scopedLock(); the guard unlocks when it goes out of scope.
    auto scopedLock();

    bool tryLock() {
        if (m_locked) return false;
        m_locked = true;
        return true;
    }

    // Hands the mutex to the longest waiter (which resumes inside this call) or frees it.
    // Releasing a mutex that nobody holds is a programming error and throws std::logic_error.
    void unlock() {
        if (!m_locked) throw std::logic_error("AsyncMutex released without a holder");
        if (m_waiters.empty()) {
            m_locked = false;
            return;
        }
        auto next = m_waiters.front();
        m_waiters.pop_front();
        next.handle.resume(); // ownership passes over directly: m_locked stays true
    }

    bool isLocked() const { return m_locked; }
    int waiterCount() const { return int(m_waiters.size()); }

private:
    struct Waiter {
        std::coroutine_handle<> handle;
        bool *acquired; // in the waiter's own awaiter, which lives in its suspended frame
    };
    bool m_locked = false;
    std::deque<Waiter> m_waiters;
};

class AsyncMutex::Guard {
public:
    explicit Guard(AsyncMutex *mutex) : m_mutex(mutex) {}
    Guard(Guard &&other) noexcept : m_mutex(other.m_mutex) { other.m_mutex = nullptr; }
    Guard &operator=(Guard &&) = delete;
    Guard(const Guard &) = delete;
    ~Guard() { release(); }
    // False when the mutex went away while the lock was awaited: nothing is held then.
    explicit operator bool() const { return m_mutex != nullptr; }
    void release() {
        if (m_mutex) {
            auto *m = m_mutex;
            m_mutex = nullptr;
            m->unlock();
        }
    }

private:
    AsyncMutex *m_mutex;
};

inline auto AsyncMutex::scopedLock() {
    struct Awaiter {
        AsyncMutex *mutex;
        decltype(std::declval<AsyncMutex &>().lock()) inner;
        bool await_ready() { return inner.await_ready(); }
        void await_suspend(std::coroutine_handle<> handle) { inner.await_suspend(handle); }
        Guard await_resume() { return Guard(inner.await_resume() ? mutex : nullptr); }
    };
    return Awaiter{this, lock()};
}

} // namespace zyvo::engine
