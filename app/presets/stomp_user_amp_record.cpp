/*
 * Converts between a user-amp record and the plain struct the upload sends. The accessors reach
 * the model body through one checked cast, so a record with another body type throws instead of
 * being misread. The upload form is gathered from the body, the header and the weights without
 * changing the record.
 */
#include "app/presets/stomp_user_amps.h"

#include "app/codec/byte_utils.h"

// The third family's user-amp record and its upload form: pure functions, apart from the device upload.

namespace zyvo::presets {

namespace {

constexpr int kWeightCountField = 4;
constexpr int kSlotField = 5;
constexpr int kLastBlockType = 2;

// The reference is writable even though the record is const, which lets setters and getters share
// this check.
codec::BlackboxModelBody &stompBody(const codec::BlackboxData &amp) {
    auto *body = dynamic_cast<codec::BlackboxModelBody *>(&amp.body());
    if (!body) throw codec::CodecTypeError(QStringLiteral("not a third-family user amp: ") + amp.body().typeName());
    return *body;
}

} // namespace

std::unique_ptr<codec::BlackboxData> newStompUserAmp() {
    return std::make_unique<codec::BlackboxData>(std::make_unique<codec::BlackboxModelBody>());
}

void setStompUserAmpSlot(codec::BlackboxData &amp, int slot) {
    stompBody(amp).fieldAs<codec::Uint16Field>(kSlotField)->setValue(slot);
}

void setStompUserAmpWeightCount(codec::BlackboxData &amp, qint64 count) {
    stompBody(amp).fieldAs<codec::Uint32Field>(kWeightCountField)->setValue(count);
}

int stompUserAmpSlot(const codec::BlackboxData &amp) {
    return int(stompBody(amp).fieldAs<codec::Uint16Field>(kSlotField)->value());
}

qint64 stompUserAmpWeightCount(const codec::BlackboxData &amp) {
    return stompBody(amp).fieldAs<codec::Uint32Field>(kWeightCountField)->value();
}

UserAmpUpload stompUserAmpUpload(const codec::BlackboxData &amp) {
    const codec::BlackboxModelBody &body = stompBody(amp);
    UserAmpUpload up;
    up.slot = stompUserAmpSlot(amp);
    // Encoding lays the header out again, so a copy keeps the record untouched.
    codec::BlackboxInfoT header;
    // A header that fails to decode throws the same type as a wrong body, so one catch covers
    // both.
    if (!header.tryFromBytes(amp.info.toBytes())) throw codec::CodecTypeError(QStringLiteral("user amp header"));
    up.headerBytes = codec::encodeBlackboxInfo(header);
    up.part = int(amp.info.imageType.value());
    // Type 2 gives true, type 1 false.
    up.isLast = amp.info.type.value() == kLastBlockType;
    up.name = codec::bytesToText(amp.info.name.data().left(32));
    up.weights = body.weights->list();
    // This is the stored count, not the list's length, so code that fills the weights must set it
    // too.
    up.weightCount = stompUserAmpWeightCount(amp);
    return up;
}

} // namespace zyvo::presets
