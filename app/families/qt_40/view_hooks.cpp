#include "app/families/qt_40/view_hooks.h"

#include "app/control/qt40_state_model.h"
#include "engine/timers.h"

namespace zyvo::families::qt40 {

std::optional<int> presetListScrollTarget(const control::Qt40StateModel &controller) { return controller.presetNumber14(); }

void scrollPresetListAfterFrame(const control::Qt40StateModel &controller, QObject *list, std::function<void(int)> scrollTo) {
    const auto target = presetListScrollTarget(controller);
    if (!target || !scrollTo) return;
    const int row = *target;
    // The list has its size only once it has been laid out.
    engine::timers().singleShot(0, list, [scrollTo, row] { scrollTo(row); });
}

} // namespace zyvo::families::qt40
