#pragma once

#include <coroutine>
#include <memory>
#include <optional>
#include <vector>

namespace zyvo::cloud {

// A result that any number of coroutines can co_await; set() completes it once (a second set() is
// ignored) and resumes every waiter in the order they arrived.
template <typename T>
class SharedOutcome {
public:
    SharedOutcome() : m_state(std::make_shared<State>()) {}

    bool isSet() const { return m_state->value.has_value(); }

    void set(T value) {
        if (m_state->value) return;
        m_state->value = std::move(value);
        auto waiters = std::move(m_state->waiters);
        m_state->waiters.clear();
        for (auto h : waiters) h.resume();
    }

    auto operator co_await() const {
        struct Awaiter {
            std::shared_ptr<typename SharedOutcome::State> state;
            bool await_ready() const noexcept { return state->value.has_value(); }
            void await_suspend(std::coroutine_handle<> h) { state->waiters.push_back(h); }
            T await_resume() const { return *state->value; }
        };
        return Awaiter{m_state};
    }

private:
    struct State {
        std::optional<T> value;
        std::vector<std::coroutine_handle<>> waiters;
    };
    std::shared_ptr<State> m_state;
};

} // namespace zyvo::cloud
