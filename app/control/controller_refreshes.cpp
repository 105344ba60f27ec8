// The controllers' small re-reads: the device-state tempo record and preset group, the single-scene preset group.
#include "app/control/rb7k_controller.h"
#include "app/control/stomp_controller.h"

#include <QPointer>

// Every task is bound to a name before it is awaited: GCC 12 destroys an awaited temporary twice when it
// finishes without suspending.

namespace zyvo::control {


} // namespace zyvo::control
