/*
 * Turns the connection manager's noticeRaised signal into plain function calls. A test fills a
 * NoticeCallbacks and hands it to followNotices(), which picks the callback by the kind of notice.
 */
#pragma once

#include "app/links/connection_manager.h"

#include <QObject>

#include <functional>

namespace zyvo::links::test {

// The connection manager's notices as callbacks a test records them with; an empty callback ignores its
// notice.
struct NoticeCallbacks {
    std::function<void()> showTaggedLoading;
    std::function<void()> dismissTaggedLoading;
    std::function<void()> showLoading;
    std::function<void()> dismissLoading;
    std::function<void(const QString &)> showToast;
    std::function<void()> showDeviceListPage;
};

// Copies the callbacks into the connection, so changing the struct afterwards has no effect, and a
// second call adds a follower rather than replacing the first. The manager is also the context
// object, so the connection ends with it; whatever the callbacks capture must live as long as
// notices can come.
inline void followNotices(ConnectionManager &manager, NoticeCallbacks callbacks) {
    QObject::connect(&manager, &ConnectionManager::noticeRaised, &manager,
                     [callbacks](LinkNotice notice, const QString &text) {
                         // Calling an empty std::function throws, hence the test first.
                         auto run = [](const std::function<void()> &f) {
                             if (f) f();
                         };
                         switch (notice) {
                         case LinkNotice::showTaggedLoading: run(callbacks.showTaggedLoading); break;
                         case LinkNotice::dismissTaggedLoading: run(callbacks.dismissTaggedLoading); break;
                         case LinkNotice::showLoading: run(callbacks.showLoading); break;
                         case LinkNotice::dismissLoading: run(callbacks.dismissLoading); break;
                         // Handled apart from run() because this callback takes the text.
                         case LinkNotice::toast:
                             if (callbacks.showToast) callbacks.showToast(text);
                             break;
                         case LinkNotice::deviceListPage: run(callbacks.showDeviceListPage); break;
                         }
                     });
}

} // namespace zyvo::links::test
