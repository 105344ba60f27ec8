// The parts of the real MIDI port path that need no port: SysEx put back together from pieces, long
// SysEx written in paced pieces, the choice between the ALSA sequencer and JACK, and the device names
// of ports as each service spells them.
#include "app/links/midi_api_choice.h"
#include "app/links/midi_message_assembler.h"
#include "app/links/paced_midi_writer.h"
#include "app/device_ports/rtmidi_device_client.h"
#include "tests/links/link_test_util.h"
#include "tests/support/virtual_timers.h"

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::links;
using links::test::hex;

// Every case feeds its own new assembler, so the drop count and any half-built SysEx start from
// nothing. The expected list is in order of completion, not of first byte: in F0 01 F8 02, F7 the
// clock byte F8 is out after the first piece, while the SysEx around it comes with the second.
TEST(MidiMessageAssembler, putsPiecesBackTogetherAndPassesWhatComesBetween) {
    struct Case {
        const char *what;
        QList<QByteArray> pieces;
        QList<QByteArray> whole;
        int dropped;
    };
    const QList<Case> cases{
        {"a whole SysEx", {hex("F0 00 21 7A 01 F7")}, {hex("F0 00 21 7A 01 F7")}, 0},
        {"a SysEx in three pieces", {hex("F0 00 21"), hex("7A 01 02"), hex("03 F7")}, {hex("F0 00 21 7A 01 02 03 F7")}, 0},
        {"a clock byte inside a SysEx passes by itself", {hex("F0 01 F8 02"), hex("F7")}, {hex("F8"), hex("F0 01 02 F7")}, 0},
        {"channel messages around a SysEx", {hex("B0 07 64 F0 01 F7 C0 05")}, {hex("B0 07 64"), hex("F0 01 F7"), hex("C0 05")}, 0},
        {"a status byte ends an unterminated SysEx", {hex("F0 01 02"), hex("B0 07 64")}, {hex("B0 07 64")}, 1},
        {"a new SysEx ends an unterminated one", {hex("F0 01"), hex("F0 02 F7")}, {hex("F0 02 F7")}, 1},
        {"data bytes of no message are dropped", {hex("01 02"), hex("F0 03 F7")}, {hex("F0 03 F7")}, 1},
        {"an end without a start is dropped", {hex("05 F7")}, {}, 1},
    };
    for (const auto &c : cases) {
        MidiMessageAssembler a;
        QList<QByteArray> out;
        // A piece may complete no message, one or several; joining the results checks the order
        // across pieces as well.
        for (const auto &p : c.pieces) out += a.feed(p);
        EXPECT_EQ(out, c.whole) << c.what;
        EXPECT_EQ(a.droppedMessages(), c.dropped) << c.what;
        // A SysEx still open here would swallow the data bytes of whatever came next, even where
        // the messages returned look right.
        EXPECT_FALSE(a.inSysex()) << c.what;
    }
}

// Skipping must last until the F7 of the oversized message. Stopping at the limit would leave its
// tail to be read as data bytes of no message.
TEST(MidiMessageAssembler, anOversizedSysexIsSkippedToItsEndAndTheNextOneComesWhole) {
    MidiMessageAssembler a;
    EXPECT_TRUE(a.feed(QByteArray(1, char(0xF0))).isEmpty());
    const QByteArray chunk(64 * 1024, '\x11');
    // The bound is inclusive, so the chunks together always pass kMaxSysexBytes, even if it is an
    // exact multiple of 64 KiB. The F0 went in beforehand by itself.
    for (qsizetype n = 0; n <= MidiMessageAssembler::kMaxSysexBytes; n += chunk.size()) EXPECT_TRUE(a.feed(chunk).isEmpty());
    // The whole message counts as one drop, however many chunks it came in.
    EXPECT_EQ(a.droppedMessages(), 1);
    EXPECT_TRUE(a.feed(hex("11 11 F7")).isEmpty());
    EXPECT_EQ(a.feed(hex("F0 01 F7")), QList<QByteArray>{hex("F0 01 F7")});
}

// The seven-byte SysEx is cut into 4 + 3 bytes. The controller message sent in the same call
// becomes a piece of its own, and the later program change queues behind both, so nothing
// overtakes a SysEx that is half written.
TEST(PacedMidiWriter, cutsOnlyLongSysexAndWritesOnePieceATurnInOrder) {
    testkit::ScopedVirtualTime vt;
    QList<QByteArray> written;
    // Pieces hold at most 4 bytes, and a turn lasts 2 ms of virtual time.
    PacedMidiWriter writer([&](const QByteArray &p) { written << p; }, 4, 2);
    writer.send(hex("F0 01 02 03 04 05 F7") + hex("B0 07 64"));
    writer.send(hex("C0 05"));
    // The first piece goes out at once, the rest one per turn.
    EXPECT_EQ(written, QList<QByteArray>{hex("F0 01 02 03")});
    vt.advanceBy(2);
    EXPECT_EQ(written.size(), 2);
    // Two pieces are left, so 4 ms would do; the longer wait also shows that nothing is written
    // twice.
    vt.advanceBy(10);
    EXPECT_EQ(written, (QList<QByteArray>{hex("F0 01 02 03"), hex("04 05 F7"), hex("B0 07 64"), hex("C0 05")}));
    // Cutting must neither add nor lose a byte: joined, the pieces equal the input.
    EXPECT_EQ(written.join(), hex("F0 01 02 03 04 05 F7 B0 07 64 C0 05"));
    EXPECT_EQ(writer.pendingPieces(), 0);
}

// A piece size of 0 turns the cutting off, so 5000 bytes leave in a single write.
TEST(PacedMidiWriter, withoutPiecesEverythingIsWrittenAtOnceAndClearForgetsWhatWaits) {
    testkit::ScopedVirtualTime vt;
    QList<QByteArray> written;
    PacedMidiWriter whole([&](const QByteArray &p) { written << p; }, 0, 2);
    whole.send(QByteArray(5000, '\x01'));
    EXPECT_EQ(written.size(), 1);
    written.clear();
    PacedMidiWriter paced([&](const QByteArray &p) { written << p; }, 256, 2);
    // The big message needs its F0 and F7, since long SysEx is what gets cut.
    QByteArray big(5000, '\x01');
    big[0] = char(0xF0);
    big[4999] = char(0xF7);
    paced.send(big);
    EXPECT_EQ(written.size(), 1);
    // 19 pieces are waiting here. At 2 ms each they would be out after 38 ms, well within the 1000
    // ms that follow.
    paced.clear();
    vt.advanceBy(1000);
    EXPECT_EQ(written.size(), 1);
    // 5000 / 256 is 19.5, so the last piece is a short one: 19 * 256 = 4864, which leaves 136
    // bytes.
    EXPECT_EQ(PacedMidiWriter::pieces(big, 256).size(), 20);
}

TEST(MidiApiChoice, theSequencerFirstJackWhereItIsMissingOrWanted) {
    struct Case {
        QString preference;
        bool alsa, jack;
        MidiApiKind api;
        const char *reasonHas;
    };
    // The preference is compared without regard to case and is a wish, not a demand: JACK with no
    // server falls back to the sequencer, and alsa with no sequencer falls back to JACK. An
    // unknown name such as pipewire does not fail but gets the sequencer.
    const QList<Case> cases{
        {"", true, true, MidiApiKind::alsa, "the system's own"},
        {"", false, true, MidiApiKind::jack, "no ALSA sequencer opens (no seq)"},
        {"", false, false, MidiApiKind::none, "no JACK server answers (no server)"},
        {"jack", true, true, MidiApiKind::jack, "ZYVO_MIDI_API=jack asks for it"},
        {"JACK", true, false, MidiApiKind::alsa, "no JACK server answers"},
        {"jack", false, false, MidiApiKind::none, "no ALSA sequencer opens"},
        {"alsa", false, true, MidiApiKind::jack, "no ALSA sequencer opens"},
        {"pipewire", true, true, MidiApiKind::alsa, "the system's own"},
    };
    for (const auto &c : cases) {
        int jackAsked = 0;
        const auto choice = chooseMidiApi(
            c.preference,
            [&](QString *error) {
                *error = QStringLiteral("no seq");
                // Both probes set their error text even when they succeed, so the return value
                // alone tells whether the service is there.
                return c.alsa;
            },
            [&](QString *error) {
                ++jackAsked;
                *error = QStringLiteral("no server");
                return c.jack;
            });
        EXPECT_EQ(choice.api, c.api) << qPrintable(c.preference) << c.alsa << c.jack;
        EXPECT_TRUE(choice.reason.contains(QLatin1String(c.reasonHas))) << qPrintable(choice.reason);
        // JACK is not bothered while the sequencer serves and nobody wants JACK.
        if (c.alsa && c.preference.toLower() != "jack") { EXPECT_EQ(jackAsked, 0); }
    }
}

TEST(RtMidiPortNames, aDeviceIsNamedByItsClientOnAlsaAndByItsPortOnJack) {
    struct Case {
        MidiApiKind api;
        const char *port;
        const char *device;
    };
    // ALSA port names end in an address with a colon of its own (24:0), so the device is what
    // stands before the first colon. JACK may add a suffix to the client name, so there the part
    // after the colon is the stable one. A name without a colon is kept whole.
    const QList<Case> cases{
        {MidiApiKind::alsa, "QT-40:QT-40 MIDI 1 24:0", "QT-40"},
        {MidiApiKind::alsa, "ZYVO ZRB-7K:ZYVO ZRB-7K MIDI 1 28:0", "ZYVO ZRB-7K"},
        {MidiApiKind::jack, "QT-40:QT-40 MIDI 1", "QT-40 MIDI 1"},
        // A second RtMidi client of the same name, as JACK renames it.
        {MidiApiKind::jack, "QT-40-01:QT-40 MIDI 1", "QT-40 MIDI 1"},
        {MidiApiKind::jack, "no colon", "no colon"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RtMidiDeviceClient::deviceNameOfPort(c.api, c.port), QString::fromLatin1(c.device)) << c.port;
    // The app must know its own ports even when JACK has put a number behind the client name or
    // ALSA an address behind the port.
    EXPECT_TRUE(RtMidiDeviceClient::isOwnPort("Zyvo Audio-02:Zyvo Audio In"));
    EXPECT_TRUE(RtMidiDeviceClient::isOwnPort("Zyvo Audio:Zyvo Audio Out 130:0"));
    EXPECT_FALSE(RtMidiDeviceClient::isOwnPort("QT-40:QT-40 MIDI 1"));
}
