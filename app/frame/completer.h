#pragma once

#include <QCoro/QCoroTask>

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zyvo::frame {

// A one-time completion that several coroutines may await. Completing it a second time is ignored, so
// a time-out and a late answer can both try to finish the same wait.
template <typename T>
class Completer {
public:
    Completer() : m_state(std::make_shared<State>()) {}

    bool isCompleted() const { return m_state->value.has_value(); }

    // Returns false when it was already completed (the value is then ignored).
    bool complete(T value) {
        auto state = m_state;
        if (state->value) return false;
        state->value = std::move(value);
        auto waiters = std::move(state->waiters);
        state->waiters.clear();
        for (auto h : waiters) h.resume();
        return true;
    }

    // co_await completer.wait();
    auto wait() const {
        struct Awaiter {
            std::shared_ptr<typename Completer::State> state;
            bool await_ready() const noexcept { return state->value.has_value(); }
            void await_suspend(std::coroutine_handle<> h) { state->waiters.push_back(h); }
            T await_resume() const { return *state->value; }
        };
        return Awaiter{m_state};
    }

    QCoro::Task<T> task() const {
        auto state = m_state;
        co_return co_await Completer(state).wait();
    }

private:
    struct State {
        std::optional<T> value;
        std::vector<std::coroutine_handle<>> waiters;
    };
    explicit Completer(std::shared_ptr<State> s) : m_state(std::move(s)) {}
    std::shared_ptr<State> m_state;
};

} // namespace zyvo::frame
