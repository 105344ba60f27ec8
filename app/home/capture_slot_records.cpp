/*
 * Makes a callback that holds the controller weakly and fetches record 120 while it is missing.
 */
#include "app/home/capture_slot_records.h"

#include "app/control/qt40/qt40_commands.h"

#include <QPointer>

namespace zyvo::home {

std::function<void()> refreshRecord120Callback(control::Qt40Commands &controller) {
    QPointer<control::Qt40Commands> guard(&controller);
    return [guard] {
        if (!guard || guard->model().record120()) return;
        // Passed as a parameter, the pointer lives in the coroutine frame; a capture would die
        // with the temporary lambda.
        [](QPointer<control::Qt40Commands> c) -> QCoro::Task<void> {
            if (!c) co_return;
            auto loading = c->loadRecord120IfSupported();
            co_await loading;
        }(guard);
    };
}

} // namespace zyvo::home
