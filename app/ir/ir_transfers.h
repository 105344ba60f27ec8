#pragma once

#include "app/ir/ir_names.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <vector>

namespace zyvo::links {
class ProtocolLink;
}

namespace zyvo::ir {

using IrProgress = std::function<void(int package, int packageCount)>;

// Reads a slot's CRC and name (command 87, header [slot 7-bit low, 7-bit high, 8]); none when the read
// fails or answers fewer than 3 bytes.
QCoro::Task<std::unique_ptr<IrCrcNameRecord>> readIrCrcAndName(links::ProtocolLink &link, int slot);

// Writes a slot's name (first and second family): command 87, header [lo, hi, 6], data the 36-byte record
// with CRC 1. False for a name block that is not 32 bytes (nothing sent) or a refused transfer.
QCoro::Task<bool> sendIrName(links::ProtocolLink &link, int slot, QByteArray nameBlock);

// Deletes a user IR slot (first and second family): command 87 with [index low, index high, 12], the index
// counted from the family's first user slot. False for a negative index (nothing sent) or a refused transfer.
QCoro::Task<bool> deleteIrSlotPackaged(links::ProtocolLink &link, int userIndex);

// Deletes a user IR slot (third family): "deleteIR", command 22, sub-code 1, payload [index], the index
// counted from slot 60. True when the reply carries data bytes; false for an index outside 0..127 (nothing
// sent), a failed request or a reply without data.
QCoro::Task<bool> deleteIrSlot(links::ProtocolLink &link, int userIndex);

struct IrSamplesRead {
    bool success = false;
    std::vector<float> samples;
};
// Reads a slot's samples back (command and header of the family); fewer than 3 bytes is a failure.
QCoro::Task<IrSamplesRead> readIrSamples(links::ProtocolLink &link, IrFamily family, int slot, IrProgress onProgress);

// Writes samples into a transfer slot; an empty list gives false without sending.
QCoro::Task<bool> sendIrSamples(links::ProtocolLink &link, IrFamily family, int transferSlot,
                                std::vector<float> samples, IrProgress onProgress);

} // namespace zyvo::ir
