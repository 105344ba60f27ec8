/*
 * Decides when the shared preset list fetches its next page and when a freshly opened page
 * refreshes its lists. A scroll notification passes through the checks in onScroll, which marks
 * the load as running and posts it as a timer event; runLoad then awaits the loader and clears the
 * mark. The shared alive flag links these steps to the owner's lifetime.
 */
#include "app/catalog/shared_preset_page_hooks.h"

namespace zyvo::catalog {

bool SharedPresetLoadMore::onScroll(const ScrollSnapshot &scroll, const PresetListSnapshot &list) {
    if (!scroll.hasPosition || list.listMode != 0 || list.stopped) return false;
    if (scroll.idle || scroll.pixels <= 0 || scroll.maxExtent <= 0) return false;
    // With maxExtent 2000, position 1700 leaves 300 and may load, while 1600 leaves 400 and does
    // not.
    if (scroll.maxExtent - scroll.pixels > kEndDistance || m_loading || list.itemCount == 0 ||
        list.itemCount == m_lastCount)
        return false;
    const qint64 now = engine::timers().now();
    if (m_lastLoadAt && now - *m_lastLoadAt < kMinIntervalMs) return false;
    m_lastCount = list.itemCount;
    m_lastLoadAt = now;
    // Set before the event runs, so further scroll notifications in between cannot schedule a
    // second load.
    m_loading = true;
    engine::timers().singleShot(0, [this, alive = m_alive] {
        if (*alive) runLoad();
    });
    return true;
}

QCoro::Task<void> SharedPresetLoadMore::runLoad() {
    // The flag and the loader are copied into the coroutine, since the object may be destroyed
    // during the await; a lambda's captures live in the callable, which must outlast its
    // coroutine.
    const std::shared_ptr<bool> alive = m_alive;
    const LoadNextPage load = m_load;
    try {
        if (load) co_await load();
    } catch (...) {
        // A failed page is retried by the next scroll; the flag must not stay set.
    }
    if (*alive) m_loading = false;
}

void refreshAfterFirstFrame(SharedListPage page, std::function<int()> listMode, std::function<void()> refreshFirst,
                            std::function<void()> refreshSecond, QObject *context) {
    engine::timers().singleShot(0, context, [=] {
        if (page == SharedListPage::Other) {
            if (refreshSecond) refreshSecond();
            return;
        }
        engine::timers().singleShot(200, context, [=] {
            // The mode is asked for after the wait, so a switch made during the 200 ms is
            // respected.
            if (listMode && listMode() == 1) {
                if (refreshSecond) refreshSecond();
            } else if (refreshFirst) {
                refreshFirst();
            }
        });
    });
}

} // namespace zyvo::catalog
