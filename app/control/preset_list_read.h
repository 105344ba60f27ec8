#pragma once

#include "app/control/controller_requests.h"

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
    QList<GroupPtr> &list;
    int &taskState;
    int &progress;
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
};

// Reads every preset into `r.list`, each stored as it comes. A slot saved or imported while its read is on
// the way keeps that newer copy. A failed batch of the front-to-back read discards the whole list, since
// a half list would look complete; the outward read keeps what came.
template <class GroupPtr>
QCoro::Task<void> readPresetList(PresetListRead<GroupPtr> r, std::optional<int> current, QPointer<QObject> alive) {
    r.taskState = 1;
    QList<GroupPtr> result;
    for (int i = 0; i < r.total; ++i) result.append(nullptr);
    r.progress = 0;
    if (!current) {
        bool failed = false;
        for (int first = 0; first < r.total && !failed; first += r.batch) {
            const int count = std::min(r.batch, r.total - first);
            QList<GroupPtr> held;
            for (int i = 0; i < count; ++i) held << r.list.value(first + i);
            // Every request of the batch goes out before the first answer is awaited.
            std::vector<QCoro::Task<GroupPtr>> reads;
            for (int i = 0; i < count; ++i) reads.push_back(r.fetch(first + i));
            QList<GroupPtr> got;
            for (int i = 0; i < count; ++i) got << co_await reads[i];
            if (!alive) co_return;
            failed = std::any_of(got.cbegin(), got.cend(), [](const GroupPtr &g) { return !g; });
            if (failed) break;
            for (int i = 0; i < count; ++i) {
                result[first + i] = got[i];
                if (r.list.value(first + i) == held[i]) r.store(first + i, got[i]);
            }
            r.progress = first + count;
            const auto shown = r.shown();
            if (!shown || *shown >= first + count) r.othersRead();
        }
        if (failed) {
            result.clear();
            for (int i = 0; i < r.total; ++i) result.append(nullptr);
        }
    } else {
        const int cur = *current;
        if (cur < r.list.size()) result[cur] = r.list[cur];
        int read = 1;
        for (const auto &[a, b] : outwardPresetPairs(cur, r.total, r.higherFirst)) {
            const auto heldA = r.list.value(a), heldB = r.list.value(b);
            auto taskA = r.fetch(a);
            auto taskB = r.fetch(b);
            auto gotA = co_await taskA;
            auto gotB = co_await taskB;
            if (!alive) co_return;
            if (gotA && r.list.value(a) == heldA) r.store(a, gotA);
            if (gotB && r.list.value(b) == heldB) r.store(b, gotB);
            if (a < r.list.size()) result[a] = r.list[a];
            if (b < r.list.size()) result[b] = r.list[b];
            read += 2;
            r.progress = read;
            const auto shown = r.shown();
            if (shown && (*shown == a || *shown == b)) r.shownRead();
            else r.othersRead();
        }
    }
    // The reads stored each preset as it came, and a save or import made meanwhile is newer than the copy
    // gathered in result: only the places the read left empty (a failed read discards them all) are taken.
    if (r.list.size() != result.size()) r.list = result;
    for (int i = 0; i < result.size(); ++i)
        if (!result[i]) r.list[i] = nullptr;
    r.taskState = 2;
    r.finished();
}

} // namespace zyvo::control
