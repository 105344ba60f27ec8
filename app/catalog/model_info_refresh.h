#pragma once

#include "engine/timers.h"

#include <functional>

namespace zyvo::catalog {

// The controllers' debounce of their model-info re-read: every request restarts a 160 ms one-shot, so
// requests that come within 160 ms of each other lead to one read, 160 ms after the last.
class ModelInfoRefresh {
public:
    static constexpr int kDelayMs = 160;

    explicit ModelInfoRefresh(std::function<void()> read) : m_read(std::move(read)) {}
    ~ModelInfoRefresh() { m_pending.cancel(); }
    ModelInfoRefresh(const ModelInfoRefresh &) = delete;
    ModelInfoRefresh &operator=(const ModelInfoRefresh &) = delete;

    void schedule() {
        m_pending.cancel();
        m_pending = engine::timers().singleShot(kDelayMs, [this] { m_read(); });
    }
    void cancel() { m_pending.cancel(); }

private:
    std::function<void()> m_read;
    engine::TimerHandle m_pending;
};

// The third family's and the first family's names for the same debounce.
inline void scheduleModelInfoRefresh(ModelInfoRefresh &refresh) { refresh.schedule(); }
inline void scheduleModelInfoRefreshQt40(ModelInfoRefresh &refresh) { refresh.schedule(); }

} // namespace zyvo::catalog
