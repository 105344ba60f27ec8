#pragma once

#include "engine/timers.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace zyvo::catalog {

// ---- load more (the scrolling list of shared presets) ----

// What one scroll notification tells.
struct ScrollSnapshot {
    bool hasPosition = false;
    bool idle = false;
    double pixels = 0;
    double maxExtent = 0;
};
// What the page model tells of the first preset list.
struct PresetListSnapshot {
    int listMode = 0;
    bool stopped = false;
    int itemCount = 0;
};

// Starts a load of the next page of the first list near the end of the list: at most one load at a time,
// only after the list grew since the last load and 500 ms after it started.
class SharedPresetLoadMore {
public:
    static constexpr double kEndDistance = 320;
    static constexpr qint64 kMinIntervalMs = 500;
    using LoadNextPage = std::function<QCoro::Task<void>()>;

    explicit SharedPresetLoadMore(LoadNextPage load) : m_load(std::move(load)) {}
    ~SharedPresetLoadMore() { *m_alive = false; }
    SharedPresetLoadMore(const SharedPresetLoadMore &) = delete;
    SharedPresetLoadMore &operator=(const SharedPresetLoadMore &) = delete;

    // True when a load was scheduled (it starts as a new event, not inline).
    bool onScroll(const ScrollSnapshot &scroll, const PresetListSnapshot &list);
    bool isLoading() const { return m_loading; }

private:
    QCoro::Task<void> runLoad();

    LoadNextPage m_load;
    // A scheduled or running load that outlives the page must not touch it afterwards.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_loading = false;
    int m_lastCount = -1;
    std::optional<qint64> m_lastLoadAt;
};

// After the first frame: the scrolling and main list pages wait 200 ms and refresh the list of the mode
// (1: second list, else the first); the two other list pages refresh the second list at once.
enum class SharedListPage { Scrolling, Main, Other };
void refreshAfterFirstFrame(SharedListPage page, std::function<int()> listMode, std::function<void()> refreshFirst,
                            std::function<void()> refreshSecond, QObject *context = nullptr);

} // namespace zyvo::catalog
