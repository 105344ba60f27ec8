#pragma once

#include "app/codec/device_records.h"
#include "app/codec/fields.h"
#include "app/codec/int_field.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

namespace zyvo::links {
class ProtocolLink;
}

namespace zyvo::ir {

enum class IrFamily { Qt40, Rb7k, Stomp };

// The slot number of a family's first user IR: 50 on the second family, 60 on the others; lower numbers
// are factory cabinets.
constexpr int irFirstUserSlot(IrFamily family) { return family == IrFamily::Rb7k ? 50 : 60; }

// The CRC and name of one user IR slot (the 36-byte cabinet and IR list record); the slot it was read for
// is kept beside the fields.
class IrCrcNameRecord : public codec::CabCrcNameRecord {
public:
    int slot = -1;
    static constexpr int kSize = 36;
    QString typeName() const override { return QStringLiteral("IrCrcNameRecord"); }
};

// The record the app writes for a slot: CRC 1 (the device computes the real value) and the name block.
// A block that is not 32 bytes fails with "length not match" (codec::LengthMismatchError).
QByteArray irNameRecordBytes(const QByteArray &nameBlock);

// One IR command of a family: command code and the header bytes in front of the data.
struct IrCommand {
    int command = 0;
    QByteArray header;
};

// Slot header of the sample and name transfers: slot low byte, slot high byte, then the sub-code where the
// command has one (negative: none).
QByteArray irSlotHeader(int slot, int subCode);
// The CRC-and-name read addresses the slot in two 7-bit halves (every byte of a MIDI message body is a data
// byte): slot 200 is [0x48, 0x01, 8].
QByteArray irCrcReadHeader(int slot);

IrCommand irReadSamplesCommand(IrFamily family, int slot);
IrCommand irWriteSamplesCommand(IrFamily family, int slot);
// First and second family only (the third writes names with setIRCrcAndName).
IrCommand irWriteNameCommand(int slot);
IrCommand irReadCrcNameCommand(int slot);

// The answer to a CRC-and-name read: none for fewer than 3 bytes; a short answer is padded with zeros.
std::unique_ptr<IrCrcNameRecord> decodeIrCrcNameReply(int slot, const QByteArray &reply);
// The answer to a sample read: consecutive little-endian floats; none for fewer than 3 bytes.
std::optional<std::vector<float>> decodeIrSamplesReply(const QByteArray &reply);
// The data of a sample write: each sample as a little-endian 32-bit float, in order.
QByteArray irSamplePayload(const std::vector<float> &samples);

// The third family's "setIRCrcAndName" payload: the transfer slot byte, then the name record packed into
// 7-bit bytes (43 bytes). Nothing for a slot outside 0..127 (it must be one data byte).
std::optional<QByteArray> setIrCrcAndNamePayload(int slot, const QByteArray &nameBlock);

struct IrNameSendResult {
    bool success = false;
    QVariantMap reply;
    QByteArray data;
};

// Sends the third family's name write (command 9, code 1) through the send queue and waits for the reply.
QCoro::Task<IrNameSendResult> setIRCrcAndName(links::ProtocolLink &link, int slot, QByteArray nameBlock);

} // namespace zyvo::ir
