// IR slot headers, the CRC-and-name record, sample payloads and the third family's name write.

#include "app/codec/byte_utils.h"
#include "app/codec/codec_errors.h"
#include "app/ir/ir_names.h"
#include "app/links/protocol_link.h"
#include "app/links/send_queue.h"
#include "tests/support/fake_transport.h"
#include "tests/support/virtual_timers.h"

#include <gtest/gtest.h>

using namespace zyvo::ir;

namespace {
QByteArray hex(const char *text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}
// Pads with zeros to the fixed 32 bytes, so "Room" gets 28 of them. The name must not be longer
// than 32 bytes.
QByteArray nameBlock(const char *name) {
    QByteArray b(name);
    b.append(QByteArray(32 - b.size(), '\0'));
    return b;
}
} // namespace

TEST(IrNames, slotHeadersForEachFamilyAndCommand) {
    struct Case {
        const char *what;
        IrCommand command;
        int code;
        QByteArray header;
    };
    // Slots are normally written as a 16-bit little-endian number: 130 is 82 00 and 300 is 2c 01.
    // The CRC read instead uses 7-bit halves, so 130 = 2 + 1 * 128 becomes 02 01. A third byte
    // selects the operation, except in the third family, whose headers end after the slot.
    const std::vector<Case> cases = {
        {"QT-40 read samples, slot 130", irReadSamplesCommand(IrFamily::Qt40, 130), 87, hex("82 00 00")},
        {"ZRB-7K write samples, slot 130", irWriteSamplesCommand(IrFamily::Rb7k, 130), 87, hex("82 00 02")},
        {"write name, slot 130", irWriteNameCommand(130), 87, hex("82 00 06")},
        {"read CRC and name, slot 130", irReadCrcNameCommand(130), 87, hex("02 01 08")},
        {"read CRC and name, slot 200", irReadCrcNameCommand(200), 87, hex("48 01 08")},
        {"write name, slot 200", irWriteNameCommand(200), 87, hex("c8 00 06")},
        {"third family read samples, slot 200", irReadSamplesCommand(IrFamily::Stomp, 200), 16, hex("c8 00")},
        {"third family write samples, slot 130", irWriteSamplesCommand(IrFamily::Stomp, 130), 16, hex("82 00")},
        {"QT-40 write samples, slot 300", irWriteSamplesCommand(IrFamily::Qt40, 300), 87, hex("2c 01 02")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.command.command, c.code);
        EXPECT_EQ(c.command.header, c.header);
    }
    // Every byte of the CRC read header is a MIDI data byte, whatever the slot.
    for (int slot : {0, 127, 128, 255, 16383}) {
        // 128 is the first slot that needs the second byte, and 16383 = 127 + 127 * 128 is the
        // largest that two 7-bit bytes can hold.
        for (char b : irCrcReadHeader(slot)) EXPECT_LT(quint8(b), 0x80) << slot;
    }
}

TEST(IrNames, crcAndNameRepliesDecodeOnlyFromThreeBytes) {
    EXPECT_EQ(decodeIrCrcNameReply(61, hex("01 02")), nullptr);
    EXPECT_EQ(decodeIrCrcNameReply(61, {}), nullptr);
    // With three bytes the missing top byte of the CRC counts as zero, so 78 56 34 reads as
    // 0x345678, and the absent name becomes 32 zeros.
    const auto shortReply = decodeIrCrcNameReply(61, hex("78 56 34"));
    ASSERT_NE(shortReply, nullptr);
    EXPECT_EQ(shortReply->crc.value(), 0x345678);
    EXPECT_EQ(shortReply->name.data(), QByteArray(32, '\0'));
    // The slot is not part of the reply; it is the number the caller passed in.
    EXPECT_EQ(shortReply->slot, 61);
    const auto full = decodeIrCrcNameReply(62, hex("04 03 02 01") + nameBlock("Marsh V30"));
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->crc.value(), 0x01020304);
    EXPECT_EQ(full->name.data(), nameBlock("Marsh V30"));
}

TEST(IrNames, theWrittenRecordCarriesCrcOneAndRefusesAWrongNameLength) {
    const QByteArray record = irNameRecordBytes(nameBlock("My IR"));
    // 4 bytes of CRC, fixed at 1 in little-endian order, plus the 32-byte name.
    ASSERT_EQ(record.size(), 36);
    EXPECT_EQ(record.left(4), hex("01 00 00 00"));
    EXPECT_EQ(record.mid(4), nameBlock("My IR"));
    try {
        irNameRecordBytes(QByteArray(31, 'a'));
        // FAIL() returns from the test and throws nothing, so the handler below sees only the
        // exception raised by the call.
        FAIL() << "a 31-byte name block must fail";
    } catch (const std::exception &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("length not match")) << e.what();
    }
}

TEST(IrNames, setIrCrcAndNamePayloadIsTheSlotAndThePackedRecord) {
    const auto payload = setIrCrcAndNamePayload(5, nameBlock("Clean 4x12"));
    ASSERT_TRUE(payload);
    // Packing spreads 36 * 8 = 288 bits over 7-bit bytes, which takes 42 of them; the slot byte in
    // front makes 43.
    ASSERT_EQ(payload->size(), 43);
    EXPECT_EQ(quint8(payload->at(0)), 5);
    // 42 packed bytes have room for a few bits more than the 36 record bytes, so anything after
    // those is cut off before comparing.
    EXPECT_EQ(zyvo::codec::unpack7BitBytes(payload->mid(1)).left(36), irNameRecordBytes(nameBlock("Clean 4x12")));
    for (char b : *payload) EXPECT_LT(quint8(b), 0x80);
    // The slot travels as a single 7-bit byte, so 127 is the upper limit; 128 and negative numbers
    // yield no payload.
    EXPECT_FALSE(setIrCrcAndNamePayload(128, nameBlock("x")));
    EXPECT_FALSE(setIrCrcAndNamePayload(-1, nameBlock("x")));
}

TEST(IrNames, samplePayloadAndRepliesAreLittleEndianFloats) {
    const QByteArray bytes = irSamplePayload({1.0f, -0.5f});
    // 1.0f is 0x3f800000 and -0.5f is 0xbf000000, each sent with its lowest byte first.
    EXPECT_EQ(bytes, hex("0000803f 000000bf"));
    const auto back = decodeIrSamplesReply(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, (std::vector<float>{1.0f, -0.5f}));
    EXPECT_FALSE(decodeIrSamplesReply(hex("00 00")));
}

namespace {
// Virtual time is declared first so that the queue and the link are created, and later destroyed,
// while it is in force.
struct LinkFixture {
    zyvo::testkit::ScopedVirtualTime vt;
    zyvo::links::SendQueue queue;
    zyvo::testkit::RecordingTransport transport;
    zyvo::links::ProtocolLink link{&queue};
    LinkFixture() {
        link.setVidBytes(hex("00217a"));
        link.bindTransports(&transport);
        transport.link = &link;
    }
};
} // namespace

TEST(IrNames, setIRCrcAndNameSendsCommandNineCodeOneAndReadsTheReply) {
    LinkFixture f;
    f.transport.responder = [](const QByteArray &packet) -> QList<QByteArray> {
        // The first seven bytes are F0, the three header bytes, 70, the command and the direction.
        // Keeping them and changing index 6 from 1 to 2 turns the request into its own reply; a
        // zero payload byte and the closing F7 complete it.
        QByteArray a = packet.left(7);
        a[6] = char(2);
        a.append(hex("00"));
        a.append(char(0xF7));
        return {a};
    };
    std::optional<IrNameSendResult> result;
    // The coroutine uses the lambda's captures after it resumes, so the lambda is a named local
    // that lives until the test ends, not a temporary.
    auto run = [&]() -> QCoro::Task<void> { result = co_await setIRCrcAndName(f.link, 3, nameBlock("Room")); };
    auto task = run();
    f.vt.advanceBy(50);
    ASSERT_EQ(f.transport.written.size(), 1);
    const QByteArray frame = f.transport.written[0];
    EXPECT_EQ(frame.left(7), hex("F0 00 21 7A 70 09 01"));
    EXPECT_EQ(frame.mid(7, 43), *setIrCrcAndNamePayload(3, nameBlock("Room")));
    EXPECT_EQ(quint8(frame.back()), 0xF7);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->success);
    EXPECT_EQ(result->data, hex("00"));
}

TEST(IrNames, setIRCrcAndNameWithoutAnAnswerFails) {
    LinkFixture f;
    std::optional<IrNameSendResult> result;
    auto run = [&]() -> QCoro::Task<void> { result = co_await setIRCrcAndName(f.link, 3, nameBlock("Room")); };
    auto task = run();
    // Long enough for every attempt to run out, so the result is the final failure and not a state
    // between two tries.
    f.vt.advanceBy(10000);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->success);
    EXPECT_EQ(result->reply.value("data").toString(), "setIRCrcAndName timeout");

    std::optional<IrNameSendResult> refused;
    auto run2 = [&]() -> QCoro::Task<void> { refused = co_await setIRCrcAndName(f.link, 200, nameBlock("x")); };
    auto task2 = run2();
    // No time is advanced before this check: an invalid slot must be refused before the coroutine
    // first suspends.
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->success);
    // All four frames belong to the unanswered request for slot 3, which was written four times in
    // total.
    EXPECT_EQ(f.transport.written.size(), 4) << "nothing sent for an out-of-range slot";
}
