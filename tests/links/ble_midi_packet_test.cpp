/*
 * Checks the framing of MIDI messages into BLE-MIDI packets and the way back. Most tests are
 * tables of hex notifications and the messages a decoder must give for them. A decoder keeps state
 * between notifications: an open SysEx goes on into the next one, while running status ends with
 * its notification. The order of decode calls is therefore part of each case, and every case gets
 * its own decoder. The encoder is tested on its own and also by decoding its packets again.
 */
#include "app/links/ble_midi_packet.h"
#include "tests/links/link_test_util.h"

#include <gtest/gtest.h>

using namespace zyvo::links;
using zyvo::links::test::hex;

namespace {

// Every message one decoder gives for these notifications, in turn.
std::vector<QByteArray> decodeAll(BleMidiDecoder &decoder, const std::vector<QByteArray> &notifications) {
    std::vector<QByteArray> got;
    // One decoder takes all the notifications, so a SysEx begun in one can be finished by a later
    // one.
    for (const auto &n : notifications) {
        for (const auto &m : decoder.decode(n)) got.push_back(m);
    }
    return got;
}

} // namespace

// The encoder writes 80 for both the header and the timestamps. The closing F7 is a status byte as
// well and gets a timestamp of its own, so an 8-byte SysEx grows to 11 bytes.
TEST(BleMidiPacket, encoderPutsATimestampBeforeEveryStatusByte) {
    EXPECT_EQ(encodeBleMidiPacket(hex("B0 14 00")), hex("80 80 B0 14 00"));
    EXPECT_EQ(encodeBleMidiPacket(hex("F0 00 21 7A 70 0D 00 F7")), hex("80 80 F0 00 21 7A 70 0D 00 80 F7"));
}

TEST(BleMidiPacket, decodesNotificationsIntoMessages) {
    struct Case {
        const char *name;
        std::vector<QByteArray> notifications;
        std::vector<QByteArray> expected; // after the last notification, all messages in order
    };
    // The first 80 of a notification is its header. After that, 80 in front of a status byte is a
    // timestamp: in 80 80 C0 05 80 90 3C 40 the third 80 ends nothing and only dates the note-on.
    // An incomplete message is dropped at the end of its notification, so B0 07 followed by 80 80
    // 64 gives nothing.
    const std::vector<Case> cases{
        {"running status in one notification", {hex("80 80 B0 07 64 08 65")}, {hex("B0 07 64"), hex("B0 08 65")}},
        {"program change then note on", {hex("80 80 C0 05 80 90 3C 40")}, {hex("C0 05"), hex("90 3C 40")}},
        {"SysEx split over two notifications",
         {hex("80 80 F0 00 21"), hex("80 7A 70 0D 00 80 F7")},
         {hex("F0 00 21 7A 70 0D 00 F7")}},
        {"SysEx holds only its own bytes", {hex("80 80 B0 07 64 80 F0 01 02 80 F7")}, {hex("B0 07 64"), hex("F0 01 02 F7")}},
        {"single-byte real-time message", {hex("80 80 F8")}, {hex("F8")}},
        {"running status does not carry over", {hex("80 80 B0 07"), hex("80 80 64")}, {}},
        {"data before header is dropped", {hex("01 02 80 80 C0 01")}, {hex("C0 01")}},
        {"data without running status is dropped", {hex("80 80 05 80 C0 01")}, {hex("C0 01")}},
        {"SysEx interrupted by another status is abandoned and the status starts its message",
         {hex("80 80 F0 01 02 80 B0 07 64")}, {hex("B0 07 64")}},
        {"empty notification", {QByteArray()}, {}},
        {"incomplete channel message at the end", {hex("80 80 90 3C")}, {}},
    };
    for (const auto &c : cases) {
        // Created inside the loop, so a SysEx left open by one row cannot swallow the bytes of the
        // next.
        BleMidiDecoder decoder;
        EXPECT_EQ(decodeAll(decoder, c.notifications), c.expected) << c.name;
    }
}

// Byte streams as the MIDI 1.0 and BLE-MIDI rules give them: what a peer's decoder makes of each
// notification sequence. Headers and timestamps carry real time values here, as peers send them.
TEST(BleMidiPacket, readsTheByteStreamAsMidiAndBleMidiDefineIt) {
    struct Case {
        const char *name;
        std::vector<QByteArray> notifications;
        std::vector<QByteArray> expected;
    };
    // Bit 7 alone cannot tell a timestamp from a status; position decides. In A5 C7 90 3C 40 C8 80
    // 3C 00, C7 and C8 are timestamps although they look like program changes, and the 80 after C8
    // is a note-off. Real-time bytes come out as soon as they are read, ahead of the message they
    // sit in: 90 3C 80 FE 40 gives FE and then 90 3C 40. Other system messages and F7 end the
    // running status.
    const std::vector<Case> cases{
        {"a real-time byte between running-status messages leaves the running status",
         {hex("80 80 B0 07 64 80 F8 08 65")}, {hex("B0 07 64"), hex("F8"), hex("B0 08 65")}},
        {"a real-time byte inside a channel message", {hex("80 80 90 3C 80 FE 40")}, {hex("FE"), hex("90 3C 40")}},
        {"system reset is one byte", {hex("80 80 FF")}, {hex("FF")}},
        {"running status behind a new timestamp", {hex("80 80 90 3C 40 81 3E 40")}, {hex("90 3C 40"), hex("90 3E 40")}},
        {"timestamps with their high bits set", {hex("A5 C7 90 3C 40 C8 80 3C 00")}, {hex("90 3C 40"), hex("80 3C 00")}},
        {"a quarter frame cancels the running status", {hex("80 80 B0 07 64 80 F1 23 08 65")},
         {hex("B0 07 64"), hex("F1 23")}},
        {"a song select cancels the running status", {hex("80 80 C0 05 80 F3 01 06")}, {hex("C0 05"), hex("F3 01")}},
        {"a tune request cancels the running status", {hex("80 80 90 3C 40 80 F6 3C 40")}, {hex("90 3C 40"), hex("F6")}},
        {"a song position pointer has two data bytes", {hex("80 80 F2 10 20")}, {hex("F2 10 20")}},
        {"a lone F7 is dropped", {hex("80 80 F7")}, {}},
        {"a lone F7 cancels the running status and what follows still reads",
         {hex("80 80 B0 07 64 80 F7 08 65 80 C0 01")}, {hex("B0 07 64"), hex("C0 01")}},
        {"a lone F7 after a finished SysEx is dropped", {hex("80 80 F0 01 80 F7"), hex("80 80 F7")}, {hex("F0 01 F7")}},
        {"a SysEx continues behind a timestamp in the next notification",
         {hex("80 80 F0 00 21"), hex("80 81 7A 70 81 F7")}, {hex("F0 00 21 7A 70 F7")}},
        {"a SysEx continues over three notifications, timestamped or not",
         {hex("80 80 F0 01"), hex("80 02 03"), hex("80 85 04 85 F7")}, {hex("F0 01 02 03 04 F7")}},
        {"a notification may end on a timestamp inside a SysEx", {hex("80 80 F0 01 80"), hex("80 80 F7")},
         {hex("F0 01 F7")}},
        {"a real-time byte inside a SysEx", {hex("80 80 F0 01 80 F8 02 80 F7")}, {hex("F8"), hex("F0 01 02 F7")}},
        {"a real-time byte where a SysEx continues", {hex("80 80 F0 01"), hex("80 81 F8 02 81 F7")},
         {hex("F8"), hex("F0 01 02 F7")}},
        {"an empty SysEx", {hex("80 80 F0 80 F7")}, {hex("F0 F7")}},
        {"two SysEx in one notification", {hex("80 80 F0 01 80 F7 80 F0 02 80 F7")}, {hex("F0 01 F7"), hex("F0 02 F7")}},
        {"a SysEx ends the running status", {hex("80 80 B0 07 64 80 F0 01 80 F7 08 65")},
         {hex("B0 07 64"), hex("F0 01 F7")}},
        {"a new status drops the message it interrupts", {hex("80 80 90 3C 80 C0 05")}, {hex("C0 05")}},
        {"a note-on ends an unfinished SysEx and is kept", {hex("80 80 F0 01 02 80 90 3C 40")}, {hex("90 3C 40")}},
        {"a new SysEx ends an unfinished one", {hex("80 80 F0 01 02 80 F0 03 80 F7")}, {hex("F0 03 F7")}},
        {"a status ending a SysEx in the next notification is kept",
         {hex("80 80 F0 01 02"), hex("80 81 C0 05")}, {hex("C0 05")}},
    };
    for (const auto &c : cases) {
        BleMidiDecoder decoder;
        EXPECT_EQ(decodeAll(decoder, c.notifications), c.expected) << c.name;
        // This holds for each row, also where a SysEx was broken off by another status: an
        // abandoned SysEx must not stay open.
        EXPECT_FALSE(decoder.sysexOpen()) << c.name;
    }
}

// A continuing notification has a header but needs no timestamp, so 80 7A 70 adds two data bytes.
// Nothing is handed out until F7, which then gives the whole message at once.
TEST(BleMidiPacket, sysExIsEmittedOnlyAfterItsEnd) {
    BleMidiDecoder decoder;
    EXPECT_TRUE(decoder.decode(hex("80 80 F0 00 21")).isEmpty());
    EXPECT_TRUE(decoder.sysexOpen());
    EXPECT_TRUE(decoder.decode(hex("80 7A 70")).isEmpty());
    const auto done = decoder.decode(hex("80 0D 00 80 F7"));
    ASSERT_EQ(done.size(), 1);
    EXPECT_EQ(done[0], hex("F0 00 21 7A 70 0D 00 F7"));
    EXPECT_FALSE(decoder.sysexOpen());
}

TEST(BleMidiPacket, endlessSysExIsAbandonedInsteadOfGrowingForEver) {
    BleMidiDecoder decoder;
    decoder.decode(hex("80 80 F0"));
    // A header byte followed by 1000 data bytes, the shape of a plain SysEx continuation.
    const QByteArray chunk = QByteArray(1, char(0x80)) + QByteArray(1000, char(0x11));
    // This feeds 80 × 1000 = 80000 data bytes after F0, more than the decoder is willing to
    // collect. Once it has given up, the remaining chunks are data without a status and are
    // dropped.
    for (int i = 0; i < 80; ++i) decoder.decode(chunk);
    EXPECT_FALSE(decoder.sysexOpen());
    // The decoder has to be usable again after giving up: the next normal message is read as
    // usual.
    EXPECT_EQ(decoder.decode(hex("80 80 C0 02")), QList<QByteArray>{hex("C0 02")});
}

TEST(BleMidiPacket, longSysExIsSplitToFitThePacketSizeAndDecodesBack) {
    QByteArray sysex = hex("F0 00 21 7A 70 0B 01");
    // The values 0 to 49 stay below 0x80, so none of them can be taken for a status byte. With the
    // 7 bytes before and F7 after them the message has 58 bytes, too many for one packet of 20.
    for (int i = 0; i < 50; ++i) sysex.append(char(i));
    sysex.append(char(0xF7));
    const auto packets = encodeBleMidiPackets(sysex, 20);
    ASSERT_GT(packets.size(), 1);
    BleMidiDecoder decoder;
    QList<QByteArray> got;
    for (const auto &p : packets) {
        EXPECT_LE(p.size(), 20);
        // All packets go through the same decoder, since just the last one completes the message.
        got += decoder.decode(p);
    }
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0], sysex);
    // What fits goes as one packet; a channel message too long for the packet is refused, not cut.
    EXPECT_EQ(encodeBleMidiPackets(hex("B0 14 00"), 20), QList<QByteArray>{hex("80 80 B0 14 00")});
    // Framing turns these 3 bytes into 5, one more than the limit of 4. The answer is an empty
    // list, which a caller has to treat as not sent.
    EXPECT_TRUE(encodeBleMidiPackets(hex("B0 14 00"), 4).isEmpty());
}

// The length counts the status byte itself. For channel messages the low four bits are the channel
// and make no difference: C3 gives 2 like any other program change. From F0 upwards each status
// has its own length.
TEST(BleMidiPacket, lengthTableFollowsTheStatusByte) {
    EXPECT_EQ(midiMessageLength(0x80), 3);
    EXPECT_EQ(midiMessageLength(0xBF), 3);
    EXPECT_EQ(midiMessageLength(0xC3), 2);
    EXPECT_EQ(midiMessageLength(0xD0), 2);
    EXPECT_EQ(midiMessageLength(0xE1), 3);
    EXPECT_EQ(midiMessageLength(0xF1), 2);
    EXPECT_EQ(midiMessageLength(0xF2), 3);
    EXPECT_EQ(midiMessageLength(0xF3), 2);
    EXPECT_EQ(midiMessageLength(0xF6), 1);
    EXPECT_EQ(midiMessageLength(0xFF), 1);
}
