#pragma once

// Where a device tells that it runs a factory reset on its own. The reset of every preset is request 117
// ("resetAllPreset"), the same request the slot commands travel in, so the device reports the reset's progress
// as a report of that request: the first and third family in the slot-command frame [link marker, module,
// status], the second family with the status first. Only the statuses 0 (started) and 2 (finished) mean a
// reset; the slot commands' own statuses start at 10, so the two never meet.

#include "app/frame/service_registry.h"

#include <QByteArray>

#include <optional>

namespace zyvo::links {
struct DeviceMessageEvent;
}

namespace zyvo::control {

class FamilyController;

// The reset status a command 117 report carries for the family; none when it is no reset report.
std::optional<int> factoryResetStatusOf(frame::FamilySlot family, const QByteArray &data);

// A command 117 report that is a reset report: when the reset started, the connection's state is reset first
// (the device stops answering while it wipes its presets), then the controller reports the data.
void forwardFactoryResetReport(FamilyController &controller, frame::FamilySlot family,
                               const links::DeviceMessageEvent &event);

} // namespace zyvo::control
