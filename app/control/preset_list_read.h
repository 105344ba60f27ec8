#pragma once

#include "app/control/controller_requests.h"
#include "app/control/list_read_end.h"
#include "engine/timers.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace zyvo::control {

// What the background read of a family's whole preset list needs of its controller. The second and third
// families read their lists the same way and differ only in these: how many presets go out at once, which
// of an outward pair is asked first, and how the views are told.
template <class GroupPtr>
struct PresetListRead {
    // The preset the model holds at a number now (null: none yet).
    std::function<GroupPtr(int)> held;
    // The read's task state and how many presets it has read, into the model as the read goes.
    std::function<void(int state, int progress)> report;
    int total = 0;
    // Without a current preset the list is read front to back, this many requests at a time.
    int batch = 1;
    // Around a current preset: whether the higher number of each outward pair is asked first.
    bool higherFirst = true;
    std::function<QCoro::Task<GroupPtr>(int)> fetch;
    std::function<void(int, GroupPtr)> store;
    // The preset the device shows now, read anew at every step: the user may switch during the read.
    std::function<std::optional<int>()> shown;
    // A batch or pair came in that the shown preset is not part of: only the modified marks change.
    std::function<void()> othersRead;
    // The shown preset itself came in again.
    std::function<void()> shownRead;
    std::function<void()> finished;
    // Whether the link is still there; a read whose link went ends at once.
    std::function<bool()> connected;
    // The read's overall budget (0: none) and how many batches or pairs in a row may bring nothing.
    qint64 budgetMs = kPresetListReadBudgetMs;
    int giveUpAfter = 3;
};

// Reads every preset, each stored as it comes (`r.store`), and gives the numbers it could not read. A
// slot saved or imported while its read is on the way keeps that newer copy. What came back whole is kept
// whatever else failed: a batch or pair with a failed read keeps its other presets and the read goes on. It
// ends early when the link goes, when `giveUpAfter` batches or pairs in a row brought nothing (a device that
// went silent), or when its budget is spent; the presets it did not get are the missing ones, and its task
// state says done, partial or failed (ListReadEnd), never done with presets missing.
template <class GroupPtr>
QCoro::Task<QList<int>> readPresetList(PresetListRead<GroupPtr> r, std::optional<int> current, QPointer<QObject> alive) {
    int progress = 0;
    r.report(1, progress);
    const qint64 endsAt = engine::timers().now() + r.budgetMs;
    int emptyInARow = 0;
    const auto mayGoOn = [&] {
        if (r.connected && !r.connected()) return false;
        if (r.giveUpAfter > 0 && emptyInARow >= r.giveUpAfter) return false;
        return r.budgetMs <= 0 || engine::timers().now() < endsAt;
    };
    // Stores what came unless the slot gained a newer copy while the read was on its way.
    const auto take = [&r](int n, const GroupPtr &got, const GroupPtr &held) {
        if (got && r.held(n) == held) r.store(n, got);
    };
    if (!current) {
        for (int first = 0; first < r.total && mayGoOn(); first += r.batch) {
            const int count = std::min(r.batch, r.total - first);
            QList<GroupPtr> held;
            for (int i = 0; i < count; ++i) held << r.held(first + i);
            // Every request of the batch goes out before the first answer is awaited.
            std::vector<QCoro::Task<GroupPtr>> reads;
            for (int i = 0; i < count; ++i) reads.push_back(r.fetch(first + i));
            QList<GroupPtr> got;
            for (int i = 0; i < count; ++i) got << co_await reads[i];
            if (!alive) co_return QList<int>();
            const bool any = std::any_of(got.cbegin(), got.cend(), [](const GroupPtr &g) { return bool(g); });
            emptyInARow = any ? 0 : emptyInARow + 1;
            for (int i = 0; i < count; ++i) take(first + i, got[i], held[i]);
            progress = first + count;
            r.report(1, progress);
            const auto shown = r.shown();
            if (!shown || *shown >= first + count) r.othersRead();
        }
    } else {
        int read = 1;
        // The foreground (or an earlier read) may have failed to read the current preset: it comes first then.
        if (*current >= 0 && *current < r.total && !r.held(*current) && mayGoOn()) {
            const auto held = r.held(*current);
            auto task = r.fetch(*current);
            auto got = co_await task;
            if (!alive) co_return QList<int>();
            take(*current, got, held);
            if (got) r.shownRead();
        }
        for (const auto &[a, b] : outwardPresetPairs(*current, r.total, r.higherFirst)) {
            if (!mayGoOn()) break;
            const auto heldA = r.held(a), heldB = r.held(b);
            auto taskA = r.fetch(a);
            auto taskB = r.fetch(b);
            auto gotA = co_await taskA;
            auto gotB = co_await taskB;
            if (!alive) co_return QList<int>();
            emptyInARow = gotA || gotB ? 0 : emptyInARow + 1;
            take(a, gotA, heldA);
            take(b, gotB, heldB);
            read += 2;
            progress = read;
            r.report(1, progress);
            const auto shown = r.shown();
            if (shown && (*shown == a || *shown == b)) r.shownRead();
            else r.othersRead();
        }
    }
    QList<int> missing;
    for (int i = 0; i < r.total; ++i)
        if (!r.held(i)) missing << i;
    r.report(listReadState(r.total, missing), progress);
    r.finished();
    co_return missing;
}

} // namespace zyvo::control
