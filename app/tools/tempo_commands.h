#pragma once

#include "app/tools/tool_commands.h"

#include <QByteArray>
#include <QCoro/QCoroTask>

#include <optional>

namespace zyvo::control {
class Qt40Commands;
class Qt40StateModel;
class Rb7kCommands;
}

namespace zyvo::tools {

using control::getBPM;
using control::setBpmV2;

// The first family's tempo from its tempo struct (high << 7 | low); none without one.
std::optional<int> getBpmValue(const control::Qt40StateModel &controller);
// The tempo the first family's device reports on its own (data: tempo high, tempo low, tempo mode, ...): kept
// in the current preset without sending — for all three scenes when the mode is not 0, else for the current
// scene only — then shown. Reports shorter than 4 bytes, or before the settings are read, are ignored.
// True when the report was taken.
QCoro::Task<bool> onTempoReportQt40(control::Qt40Commands &controller, QByteArray data);

// The second family's tempo into the current preset record. With `send` it goes to the device first
// ("setBpmV2"); a device that answers without bytes gives false and nothing is changed, a time-out or a
// missing device throws the request's error, again with nothing changed. Then the tempo bytes are written
// and the flag set to 1. Without `send` the bytes are written and the flag only when one is given.
// False without a current preset.
QCoro::Task<bool> setBpm(control::Rb7kCommands &controller, int tempo, std::optional<int> flag = std::nullopt,
                         bool send = true);
} // namespace zyvo::tools
