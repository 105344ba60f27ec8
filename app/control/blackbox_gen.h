#pragma once

#include "app/codec/fields.h"
#include "app/codec/int_field.h"
#include "app/codec/struct_node.h"
#include "app/control/qt40/qt40_state_model.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace zyvo::links {
class ProtocolLink;
}

namespace zyvo::control {

// The capture slot information record, as the device answers the request below after its start byte.
// 5 bytes: a 2-byte block, then three whole bytes.
class CaptureSlotInfoHeader : public codec::StructNode {
public:
    CaptureSlotInfoHeader() {
        addFields({&lead, &first, &second, &third});
        computeLayout();
    }
    codec::ByteBlockField lead{2};
    codec::Uint8Field first{0}, second{0}, third{0};
    QString typeName() const override { return QStringLiteral("CaptureSlotInfoHeader"); }
};

// 38 bytes: the header, a 24-byte block, an 8-byte block and one byte.
class CaptureSlotInfoRecord : public codec::StructNode {
public:
    static constexpr int kSize = 38;
    CaptureSlotInfoRecord() {
        addFields({&header, &block24, &block8, &tail});
        computeLayout();
    }
    CaptureSlotInfoHeader header;
    codec::ByteBlockField block24{24}, block8{8};
    codec::Uint8Field tail{0};
    QString typeName() const override { return QStringLiteral("CaptureSlotInfoRecord"); }
};

std::unique_ptr<CaptureSlotInfoRecord> newCaptureSlotInfoRecord();
// The record of a reply, none when the reply is missing or shorter than the record.
std::unique_ptr<CaptureSlotInfoRecord> captureSlotInfoFromReply(const std::optional<QByteArray> &reply);

// The captured-model generation request (raw F0, identifier, 0x60, F7), its reply decoded into the capture
// slot information record: the echoed header, 24 bytes, the 8-byte block with the slot counts of both kinds
// and one tail byte; nothing on a failed or short reply.
QCoro::Task<std::optional<BlackBoxGenRecord>> readBlackBoxGen(links::ProtocolLink &link);

} // namespace zyvo::control
