#include "app/control/qt40/qt40_record120_refresh.h"

#include "app/control/qt40/qt40_controller.h"

#include <QPointer>

namespace zyvo::control {

Qt40Record120Refresh::Qt40Record120Refresh(Qt40Controller &controller) : QObject(&controller) {
    QPointer<Qt40Controller> owner(&controller);
    throttle.action = [owner] {
        if (owner) owner->commands().loadRecord120IfSupported();
    };
}

frame::RefreshThrottle &record120Throttle(Qt40Controller &controller) {
    auto *holder = controller.findChild<Qt40Record120Refresh *>(QString(), Qt::FindDirectChildrenOnly);
    if (!holder) holder = new Qt40Record120Refresh(controller);
    return holder->throttle;
}

void triggerRecord120Refresh(Qt40Controller &controller, const QVariant &event) {
    if (event.isNull()) return;
    frame::runThrottled(record120Throttle(controller));
}

void wireRecord120Refresh(Qt40Controller &controller) {
    QPointer<Qt40Controller> owner(&controller);
    QObject::connect(&controller.tempoText(), &TextHolder::changed, &controller, [owner](const QString &text) {
        // Until a record is held the initial read fetches it itself (emptied, then read up to twice), so the
        // tempo it shows on the way is no event.
        if (!owner || !owner->record120()) return;
        triggerRecord120Refresh(*owner, text.isEmpty() ? QVariant() : QVariant(text));
    });
}

void cancelRecord120Refresh(Qt40Controller &controller) {
    if (auto *holder = controller.findChild<Qt40Record120Refresh *>(QString(), Qt::FindDirectChildrenOnly))
        frame::cancelThrottled(holder->throttle);
}

} // namespace zyvo::control
