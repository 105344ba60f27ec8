/*
 * Retires a notifier: even listeners connected afterwards get nothing from notifyUnlessDisposed,
 * which checks the flag.
 */
#include "app/frame/change_notifier.h"

namespace zyvo::frame {

void disposeController(ChangeNotifier &notifier) {
    notifier.m_disposed = true;
    notifier.pendingNotification = nullptr;
    QObject::disconnect(&notifier, &ChangeNotifier::changed, nullptr, nullptr);
}

} // namespace zyvo::frame
