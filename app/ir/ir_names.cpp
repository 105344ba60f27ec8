/*
 * Builds and decodes the bytes of the IR commands without sending anything; the transfer functions
 * pair these headers and payloads with a link. The families differ in command code and sub-code,
 * and a slot number is written in 8-bit or 7-bit pieces depending on the command.
 */
#include "app/ir/ir_names.h"

#include "app/codec/byte_utils.h"
#include "engine/logger.h"

#include <cstring>

namespace zyvo::ir {

QByteArray irNameRecordBytes(const QByteArray &nameBlock) {
    IrCrcNameRecord record;
    record.crc.setValue(1);
    record.name.setData(nameBlock);
    return record.toBytes();
}

// Slot 300 with sub-code 2 gives the bytes 0x2C, 0x01, 0x02; with a negative sub-code only the
// first two.
QByteArray irSlotHeader(int slot, int subCode) {
    QByteArray header;
    header.append(char(slot & 0xFF));
    header.append(char((slot >> 8) & 0xFF));
    if (subCode >= 0) header.append(char(subCode));
    return header;
}

QByteArray irCrcReadHeader(int slot) {
    QByteArray header;
    header.append(char(slot & 0x7F));
    header.append(char((slot >> 7) & 0x7F));
    header.append(char(8));
    return header;
}

namespace {
constexpr int kIrCommand = 87;
constexpr int kStompSampleCommand = 16;
} // namespace

IrCommand irReadSamplesCommand(IrFamily family, int slot) {
    if (family == IrFamily::Stomp) return {kStompSampleCommand, irSlotHeader(slot, -1)};
    return {kIrCommand, irSlotHeader(slot, 0)};
}

IrCommand irWriteSamplesCommand(IrFamily family, int slot) {
    // The third family uses the same command and header as for reading; the direction comes from
    // whether the caller requests or sends data.
    if (family == IrFamily::Stomp) return {kStompSampleCommand, irSlotHeader(slot, -1)};
    return {kIrCommand, irSlotHeader(slot, 2)};
}

IrCommand irWriteNameCommand(int slot) {
    return {kIrCommand, irSlotHeader(slot, 6)};
}

IrCommand irReadCrcNameCommand(int slot) {
    return {kIrCommand, irCrcReadHeader(slot)};
}

std::unique_ptr<IrCrcNameRecord> decodeIrCrcNameReply(int slot, const QByteArray &reply) {
    if (reply.size() < 3) return nullptr;
    auto record = std::make_unique<IrCrcNameRecord>();
    record->fromBytesPadded(reply, IrCrcNameRecord::kSize);
    record->slot = slot;
    return record;
}

std::optional<std::vector<float>> decodeIrSamplesReply(const QByteArray &reply) {
    if (reply.size() < 3) return std::nullopt;
    // The division drops an incomplete last sample: 10 bytes give 2 floats, and 3 bytes give an
    // empty list that still counts as an answer.
    std::vector<float> samples(size_t(reply.size() / 4));
    for (size_t i = 0; i < samples.size(); ++i) {
        const auto *p = reinterpret_cast<const uchar *>(reply.constData()) + 4 * i;
        const quint32 bits = quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
        // Copying the bits through memcpy keeps the exact float pattern and avoids reading one
        // type through a pointer to another.
        std::memcpy(&samples[i], &bits, 4);
    }
    return samples;
}

QByteArray irSamplePayload(const std::vector<float> &samples) {
    QByteArray bytes;
    bytes.reserve(qsizetype(samples.size() * 4));
    for (float v : samples) {
        quint32 bits;
        std::memcpy(&bits, &v, 4);
        for (int i = 0; i < 4; ++i) bytes.append(char((bits >> (8 * i)) & 0xFF));
    }
    return bytes;
}

std::optional<QByteArray> setIrCrcAndNamePayload(int slot, const QByteArray &nameBlock) {
    if (slot < 0 || slot > 0x7F) return std::nullopt;
    QByteArray payload(1, char(slot));
    // A name block of the wrong length throws here, so callers need a try as well as the check for
    // an empty result. The 36-byte record has 288 bits and so fills 42 seven-bit bytes, 43 with
    // the slot.
    payload.append(codec::pack7BitBytes(irNameRecordBytes(nameBlock)));
    return payload;
}

} // namespace zyvo::ir
