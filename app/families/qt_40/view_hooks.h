#pragma once

// Start steps that keep small family views in step with the device. The views draw themselves; these
// decide when and with what they change.

#include <QObject>

#include <functional>
#include <optional>

namespace zyvo::control {
class Qt40StateModel;
}

namespace zyvo::families::qt40 {

// The row a preset list scrolls to: the controller's 14-bit current preset number (none without a state).
std::optional<int> presetListScrollTarget(const control::Qt40StateModel &controller);
// After the next frame, hands that row to the list's scroll step (nothing without a current preset).
void scrollPresetListAfterFrame(const control::Qt40StateModel &controller, QObject *list, std::function<void(int)> scrollTo);

} // namespace zyvo::families::qt40
