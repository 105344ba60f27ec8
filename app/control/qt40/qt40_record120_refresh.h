#pragma once

#include "app/frame/helpers.h"

#include <QObject>
#include <QVariant>

namespace zyvo::control {

class Qt40Controller;

// The first family's delay-time record (command 120) follows the tempo: a tempo change makes the device
// recompute the synced delay times, so the controller reads the record again, at most about every 160 ms.
class Qt40Record120Refresh : public QObject {
    Q_OBJECT
public:
    explicit Qt40Record120Refresh(Qt40Controller &controller);
    frame::RefreshThrottle throttle;
};

// The controller's throttle, created on first use; its action is `loadRecord120IfSupported`.
frame::RefreshThrottle &record120Throttle(Qt40Controller &controller);
// An event that carries a value (not null) runs the controller's throttle; any other does nothing.
void triggerRecord120Refresh(Qt40Controller &controller, const QVariant &event);
// The controller's tempo text changes are the events once the controller holds a delay-time record (before
// that the initial read fetches it); an empty text carries no value.
void wireRecord120Refresh(Qt40Controller &controller);
// The controller's disposal: a pending refresh does not run.
void cancelRecord120Refresh(Qt40Controller &controller);

} // namespace zyvo::control
