#pragma once

#include "app/control/qt40_controller.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace zyvo::links {
class ProtocolLink;
}

namespace zyvo::control {

// The captured-model generation record (raw F0, identifier, 0x60, F7): the echoed header, 24 bytes, the
// 8-byte block with the slot counts of both kinds and one tail byte; nothing on a failed or short reply.
QCoro::Task<std::optional<BlackBoxGenRecord>> readBlackBoxGen(links::ProtocolLink &link);

} // namespace zyvo::control
