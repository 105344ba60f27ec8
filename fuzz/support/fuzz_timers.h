#pragma once

// A clock for the fuzz targets: there is no event loop, so what a reader schedules is kept here and run
// when the target says the moment has passed (at the end of each input), as the loop would run it.

#include "engine/timers.h"

#include <deque>
#include <utility>

namespace zyvo::fuzz {

class FuzzTimers final : public engine::Timers {
public:
    FuzzTimers() { engine::setTimers(this); }
    ~FuzzTimers() override { engine::setTimers(nullptr); }
    qint64 now() const override { return m_now; }
    engine::TimerHandle singleShot(qint64 ms, QObject *context, std::function<void()> fn) override {
        auto alive = std::make_shared<bool>(true);
        m_due.push_back({alive, std::move(fn)});
        return engine::TimerHandle(alive);
    }
    // Runs everything scheduled so far, and what that schedules in turn.
    void runAll() {
        while (!m_due.empty()) {
            auto [alive, fn] = std::move(m_due.front());
            m_due.pop_front();
            ++m_now;
            if (*alive) {
                *alive = false;
                fn();
            }
        }
    }

private:
    qint64 m_now = 0;
    std::deque<std::pair<std::shared_ptr<bool>, std::function<void()>>> m_due;
};

} // namespace zyvo::fuzz
