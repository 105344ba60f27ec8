#pragma once

#include "app/controls/dialog_layer.h"
#include "app/links/protocol_link.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

namespace zyvo::control {

// How a background list read of the second or third family ended: done, failed (nothing read) or partial,
// with the entries it could not read. A read never ends "done" with entries missing: the user is told
// what is missing and may read again.
struct ListReadEnd {
    enum class List { presets, irSlots };
    static constexpr int kDone = 2;
    static constexpr int kFailed = 3;
    static constexpr int kPartial = 4;
    List list = List::presets;
    int state = kDone;
    int total = 0;
    QList<int> missing; // preset numbers or IR slots, counted from 0
};

// The task state of a read of `total` entries that missed these.
int listReadState(int total, const QList<int> &missing);

// Overall budgets of the background reads of these families: a read ends once it has run this long,
// however late or oddly the answers come, and reports what it did not read.
constexpr qint64 kPresetListReadBudgetMs = 10 * 60 * 1000;
constexpr qint64 kIrListReadBudgetMs = 10 * 60 * 1000;

// The user's text ("" for a read that is done), e.g. "3 of 99 presets could not be read: 4, 5, 6."
QString listReadEndText(const ListReadEnd &end);

// Whether a link still has its device: a read on a link that went ends instead of waiting on it.
inline bool linkHasDevice(const links::ProtocolLink *link) {
    return link && (!link->transports() || link->transports()->hasLinkDevice());
}

inline const QString kListReadEndDialogTag = QStringLiteral("ListReadEndDialog");
// Tells the user how a read ended short and offers to read again: "Retry" closes the dialog and runs
// `retry` while `owner` lives, "Close" just closes it.
controls::DialogFuturePtr showListReadEnd(const ListReadEnd &end, QPointer<QObject> owner, std::function<void()> retry);

// The end of a read, told once: to `ended` when it is set; otherwise a read that ended short on a link that
// still has its device opens the dialog above (a lost link is told by the connection itself).
void announceListReadEnd(const ListReadEnd &end, const links::ProtocolLink *link,
                         const std::function<void(const ListReadEnd &)> &ended, QPointer<QObject> owner,
                         std::function<void()> retry);

// The places of a list of `total` entries that hold nothing (a place past its end among them).
template <class List> QList<int> emptyPlaces(const List &list, int total) {
    QList<int> missing;
    for (int i = 0; i < total; ++i)
        if (i >= int(list.size()) || !list[i]) missing << i;
    return missing;
}

} // namespace zyvo::control
