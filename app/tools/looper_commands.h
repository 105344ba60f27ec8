#pragma once

#include "app/codec/tool_records.h"
#include "app/control/device_requests.h"

#include <QCoro/QCoroTask>

#include <array>
#include <memory>
#include <optional>

namespace zyvo::control {
class Qt40Commands;
class Rb7kCommands;
class StompCommands;
}

namespace zyvo::tools {

// The controllers keep the loop record as its six values in field order.
using LoopValues = std::array<int, 6>;
LoopValues loopValuesOf(const codec::LoopState &record);
std::unique_ptr<codec::LoopState> loopStateOf(const LoopValues &values);

using control::getLoop;
using control::setLoop;

// Reads the loop record onto the family controller: the record (none after a failed read), its loopVol as
// the looper level and its loopState as the looper state number (both 0 without a record). Gives the record.
QCoro::Task<std::unique_ptr<codec::LoopState>> getLooperState(control::Qt40Commands &controller);
QCoro::Task<std::unique_ptr<codec::LoopState>> getLooperState(control::Rb7kCommands &controller);
QCoro::Task<std::unique_ptr<codec::LoopState>> getLooperState(control::StompCommands &controller);

// The third family's loop-field write: stores each given value into the controller's loop record and sends
// the whole record with "setLoop". Nothing without a record. True when the device answered.
struct LoopFieldUpdate {
    std::optional<int> enable;
    std::optional<int> recordMode; // loopArnr
    std::optional<int> position;
};
QCoro::Task<bool> applyLoopFields(control::StompCommands &controller, LoopFieldUpdate update);

} // namespace zyvo::tools
