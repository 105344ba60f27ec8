#pragma once

#include "app/links/packaged_transfer.h"
#include "app/links/protocol_link.h"

#include <QByteArray>

#include <QCoro/QCoroTask>

namespace zyvo::control {

// A preset copy is stored under the preset-data command with a 3-byte header naming where it goes.
constexpr int kPresetSlotSaveCommand = 12;

// [number & 0xFF, (number >> 8) & 0xFF, scene]
QByteArray presetSlotHeader(int presetNumber, int scene);

// Writes one scene copy of a preset into the preset number on the device through the packaged transfer;
// true when the device accepted every package. A preset number outside 0..65535, a scene outside 0..2 or
// empty bytes are refused before anything is sent (the header could not name them). A family that keeps its
// stored presets under another command passes it.
QCoro::Task<bool> savePresetCopyToSlot(links::ProtocolLink &link, QByteArray bytes, int presetNumber, int scene,
                                       int command = kPresetSlotSaveCommand);

} // namespace zyvo::control
