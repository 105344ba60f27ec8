/*
 * Maps the connection manager's notices to the control library's overlays and toasts, through one
 * signal connection.
 */
#include "app/shell/link_notices.h"

#include "app/controls/toasts.h"
#include "app/links/connection_manager.h"

namespace zyvo::shell {

void showLinkNotices(links::ConnectionManager &manager, QObject *context) {
    // As the receiver, context ends the connection when it is destroyed. Each call adds another
    // connection, so calling twice for one manager would show every toast twice.
    QObject::connect(&manager, &links::ConnectionManager::noticeRaised, context,
                     [](links::LinkNotice notice, const QString &text) {
                         switch (notice) {
                         case links::LinkNotice::showTaggedLoading: controls::showTaggedLoading(); break;
                         case links::LinkNotice::dismissTaggedLoading: controls::dismissTaggedLoading(); break;
                         case links::LinkNotice::showLoading: controls::showLoading(); break;
                         case links::LinkNotice::dismissLoading: controls::dismissLoading(); break;
                         // Only this case reads the text; the overlay cases ignore it.
                         case links::LinkNotice::toast: controls::showToastMessage(text); break;
                         case links::LinkNotice::deviceListPage: break;
                         }
                     });
}

} // namespace zyvo::shell
