#pragma once

// The first family's capture slot pieces: the record its capture slot information reply decodes into, and
// the callback a capture slot transfer runs to fetch the delay-time record (120) while the page lacks it.

#include "app/codec/fields.h"
#include "app/codec/int_field.h"
#include "app/codec/struct_node.h"

#include <functional>
#include <memory>
#include <optional>

namespace zyvo::control {
class Qt40Controller;
}

namespace zyvo::home {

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

// Runs `loadRecord120IfSupported` when the controller's copy of record 120 is still empty; nothing otherwise.
std::function<void()> refreshRecord120Callback(control::Qt40Controller &controller);

} // namespace zyvo::home
