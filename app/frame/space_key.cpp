/*
 * Keeps owner and action pairs in order of registration and runs the last one whose owner still
 * lives. QPointer turns a destroyed owner into null, and such entries are swept out on a
 * withdrawal or before a run.
 */
#include "app/frame/space_key.h"

#include <QList>
#include <QPointer>

namespace zyvo::frame {

namespace {
struct Entry {
    QPointer<QObject> owner;
    std::function<void()> action;
};
QList<Entry> &entries() {
    static QList<Entry> list;
    return list;
}
void dropGone() {
    entries().removeIf([](const Entry &e) { return !e.owner; });
}
} // namespace

void pushSpaceKeyAction(QObject *owner, std::function<void()> action) {
    if (!owner || !action) return;
    // Leaves one entry per owner and moves a repeated push to the newest place.
    withdrawSpaceKeyAction(owner);
    entries().append({owner, std::move(action)});
}

void withdrawSpaceKeyAction(QObject *owner) {
    entries().removeIf([owner](const Entry &e) { return !e.owner || e.owner == owner; });
}

bool runSpaceKeyAction() {
    dropGone();
    if (entries().isEmpty()) return false;
    // A copy: the action may close its own page and withdraw itself.
    const auto action = entries().last().action;
    action();
    return true;
}

} // namespace zyvo::frame
