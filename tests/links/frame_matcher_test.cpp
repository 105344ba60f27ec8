/*
 * Checks the message frame and the rules that decide whether an incoming message answers a pending
 * request. A request and an answer go in as encoded bytes; matchReply gives a verdict and, when
 * the wait is over, fills the completion with a result map. The verdict ok ends the wait, even
 * when the result is a failure, waitNext asks for further parts and noNeed leaves the request
 * pending. Parts are gathered in a MultipartState that lives across calls, so their order matters.
 * One test runs these rules through a link with its queue, where a damaged answer leads to a
 * re-send.
 */
#include "app/links/nep_frame.h"
#include "app/links/protocol_link.h"
#include "app/links/reply_matcher.h"
#include "app/links/send_queue.h"
#include "tests/links/link_test_util.h"
#include "tests/support/fake_transport.h"
#include "tests/support/virtual_timers.h"

#include <gtest/gtest.h>

using namespace zyvo::links;
using zyvo::links::test::hex;

TEST(NepFrame, readOfCommand13OnMakerIdentifierIsEightBytes) {
    const auto frame = buildNepFrame(hex("00217a"), 0x70, 13, 0);
    EXPECT_EQ(frame.encode(), hex("F0 00 21 7A 70 0D 00 F7"));
    // One start byte, three identifier bytes, the 70, the command, the sub-code and the end byte
    // make 8.
    EXPECT_EQ(frame.size(), 8);
    EXPECT_EQ(frame.toString(), "NEPStruct(data: [], vidBytes: 3, msgId:13, uid: 112, dir:0)");
}

TEST(NepFrame, payloadIsCopiedUnchangedAndDefaultIdentifierFillsIn) {
    const auto frame = buildNepFrame({}, 0x70, 3, 1, hex("01 7f 00"));
    EXPECT_EQ(frame.encode(), hex("F0 00 21 7A 70 03 01 01 7F 00 F7"));
    EXPECT_EQ(buildNepFrame(hex("4358")).encode(), hex("F0 43 58 00 00 00 F7"));
}

TEST(NepFrame, headerParseTakesOnlyMessagesThatFit) {
    // Six bytes cannot hold a frame with a three-byte identifier, which needs eight; input this
    // short is refused and not taken for a frame.
    EXPECT_FALSE(matchSysexHeader(hex("F0 00 21 7A 70 0D"), hex("00217a"))); // truncated
    EXPECT_FALSE(matchSysexHeader(hex("F0"), hex("00217a")));
    EXPECT_FALSE(matchSysexHeader(QByteArray(), hex("00217a")));
    EXPECT_FALSE(matchSysexHeader(hex("F0 00 21 7B 70 0D 00 F7"), hex("00217a"))); // other maker
    auto f = matchSysexHeader(hex("F0 00 21 7A 70 0D 02 05 06 F7"), hex("00217a"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->msgId, 13);
    EXPECT_EQ(f->dir, 2);
    EXPECT_EQ(f->data, hex("05 06"));
    // Fallback to the two-byte header, then the default identifier.
    auto g = parseSysexWithHeaders(hex("F0 43 58 70 03 02 F7"), hex("001122"));
    ASSERT_TRUE(g);
    // 00 11 22 does not fit the message, so the two-byte header 43 58 is tried, and that
    // identifier is what the result carries.
    EXPECT_EQ(g->vidBytes, hex("4358"));
    auto h = parseSysexWithHeaders(hex("F0 00 21 7A 70 03 02 F7"), hex("4358"));
    ASSERT_TRUE(h);
    EXPECT_EQ(h->vidBytes, hex("00217a"));
}

TEST(NepFrame, repeatCutKeepsFirstOccurrenceOnly) {
    const QByteArray pat = hex("43 58 70 7e");
    // The bytes between the repeats, 01 and 02, stay. In the second call the pattern is incomplete
    // at the end of the message, and nothing is cut.
    EXPECT_EQ(cutRepeatedPattern(hex("F0 43 58 70 7E 01 43 58 70 7E 02 43 58 70 7E F7"), pat),
              hex("F0 43 58 70 7E 01 02 F7"));
    EXPECT_EQ(cutRepeatedPattern(hex("F0 43 58 70"), pat), hex("F0 43 58 70"));
}

namespace {

// Holds one pending request. offer() can be called several times, and parts and completion carry
// over from call to call, so a test that needs a fresh wait makes a fresh fixture. parts stands
// before link, which keeps its address.
struct MatchFixture {
    MultipartState parts;
    ReplyLinkState link{hex("00217a"), &parts, false};
    ZyvoSendItem item;
    CompleterPtr completion = makeCompleter();

    MatchFixture() {
        item.name = "req";
        // Gives a failure that can be told from a real answer, so the tests see when the matcher
        // ended a wait through onTimeout.
        item.onTimeout = [](const CompleterPtr &c) { c->complete({{"data", "req timeout"}, {"success", false}}); };
    }
    ReplyVerdict offer(int command, const QByteArray &answer, ReplyOptions options = {}, const QByteArray &reqPayload = {}) {
        const QByteArray req = buildNepFrame(link.header, 0x70, quint8(command), 0, reqPayload).encode();
        return matchReply(req, answer, item, completion, link, options);
    }
    QByteArray answer(int command, int dir, const QByteArray &payload) const {
        return buildNepFrame(link.header, 0x70, quint8(command), quint8(dir), payload).encode();
    }
};

} // namespace

TEST(ReplyMatcher, verdictTablePerCommandAndAnswerKind) {
    struct Case {
        int command;
        int dir;
        ReplyVerdict verdict;
        bool completed;
        QVariant data; // expected "data" when completed with the payload; null for none
    };
    const QByteArray D = hex("0a 0b");
    const QVariant none;
    // Command 13 completes with the payload for answer kinds 0, 2 and 3, but for 1 with null data.
    // For 117 with kind 2, and for the rows of 55 and 0, the request goes on waiting.
    const std::vector<Case> cases{
        {13, 0, ReplyVerdict::ok, true, D},     {13, 2, ReplyVerdict::ok, true, D},
        {13, 3, ReplyVerdict::ok, true, D},     {13, 1, ReplyVerdict::ok, true, none},
        {3, 5, ReplyVerdict::ok, true, none},   {125, 2, ReplyVerdict::ok, true, D},
        {7, 3, ReplyVerdict::ok, true, D},      {123, 3, ReplyVerdict::ok, true, D},
        {101, 2, ReplyVerdict::ok, true, D},    {101, 3, ReplyVerdict::ok, true, D},
        {18, 3, ReplyVerdict::ok, true, D},     {117, 2, ReplyVerdict::noNeed, false, none},
        {55, 2, ReplyVerdict::noNeed, false, none}, {0, 0, ReplyVerdict::noNeed, false, none},
    };
    for (const auto &c : cases) {
        MatchFixture f;
        const auto verdict = f.offer(c.command, f.answer(c.command, c.dir, D));
        SCOPED_TRACE(QString("command %1 dir %2").arg(c.command).arg(c.dir).toStdString());
        EXPECT_EQ(verdict, c.verdict);
        EXPECT_EQ(f.completion->isCompleted(), c.completed);
        if (c.completed) {
            const auto &m = *f.completion->value();
            EXPECT_EQ(m.value("type").toString(), "u8list");
            EXPECT_EQ(m.value("id").toInt(), c.command);
            EXPECT_EQ(m.value("data").isNull(), c.data.isNull());
            if (!c.data.isNull()) { EXPECT_EQ(m.value("data").toByteArray(), c.data.toByteArray()); }
        }
    }
}

TEST(ReplyMatcher, wrongKindOfAnswerEndsTheWaitWithTheTimeoutFailureInsteadOfHanging) {
    // Commands 7, 101, 117 and 123 stop waiting on such an answer; the caller must still hear back.
    const std::vector<std::tuple<int, int, QByteArray>> cases{
        {7, 2, hex("01")}, {123, 0, hex("01")}, {101, 1, hex("01")}, {117, 3, hex("31")}, {117, 3, QByteArray()}};
    for (const auto &[command, dir, payload] : cases) {
        MatchFixture f;
        // The verdict is ok although the result is a failure: the wait ends here, and success
        // tells the caller how.
        EXPECT_EQ(f.offer(command, f.answer(command, dir, payload)), ReplyVerdict::ok);
        ASSERT_TRUE(f.completion->isCompleted());
        EXPECT_EQ(f.completion->value()->value("data").toString(), "req timeout");
        EXPECT_FALSE(f.completion->value()->value("success").toBool());
    }
}

TEST(ReplyMatcher, command117AcceptsItsKnownAcknowledgementsOrAnyDirWhenAsked) {
    for (quint8 first : {0x30, 0x32, 0x33, 0x44}) {
        MatchFixture f;
        EXPECT_EQ(f.offer(117, f.answer(117, 3, QByteArray(1, char(first)))), ReplyVerdict::ok);
        EXPECT_EQ(f.completion->value()->value("data").toByteArray(), QByteArray(1, char(first)));
    }
    MatchFixture f;
    ReplyOptions any;
    any.acceptAnyDir = true;
    EXPECT_EQ(f.offer(117, f.answer(117, 0, hex("99")), any), ReplyVerdict::ok);
    EXPECT_EQ(f.completion->value()->value("data").toByteArray(), hex("99"));
}

TEST(ReplyMatcher, otherMakerOrExtraVendorByteOrOtherCommandIsNotAnAnswer) {
    MatchFixture f;
    EXPECT_EQ(f.offer(13, hex("F0 00 21 7B 70 0D 02 F7")), ReplyVerdict::noNeed); // one byte differs
    // With 00 21 7A taken as identifier, the second 7A falls on the place of the 70, and 70 is
    // read as the command, 112 and not 13.
    EXPECT_EQ(f.offer(13, hex("F0 00 21 7A 7A 70 0D 02 F7")), ReplyVerdict::noNeed); // parses as other command
    EXPECT_EQ(f.offer(13, hex("F0 43 58 70 0D 02 F7")), ReplyVerdict::noNeed); // two-byte header frame
    EXPECT_EQ(f.offer(13, f.answer(14, 2, {})), ReplyVerdict::noNeed);
    EXPECT_EQ(f.offer(13, hex("F0 00 21")), ReplyVerdict::noNeed); // truncated
    EXPECT_EQ(f.offer(13, hex("B0 14 00")), ReplyVerdict::noNeed);
    EXPECT_FALSE(f.completion->isCompleted());
}

TEST(ReplyMatcher, command94PairsRequestAndAnswerBytes) {
    MatchFixture f;
    // The first byte on both sides is a count, here 3; the rest is interleaved, request byte
    // first: 0A 01, 0B 02, 0C 03.
    EXPECT_EQ(f.offer(94, f.answer(94, 2, hex("03 01 02 03")), {}, hex("03 0A 0B 0C")), ReplyVerdict::ok);
    EXPECT_EQ(f.completion->value()->value("data").toByteArray(), hex("0A 01 0B 02 0C 03"));
    // A count beyond either payload stops where the bytes run out.
    MatchFixture g;
    // The count says 127, but the answer has one byte, so one pair comes out and 0B is left
    // without a partner.
    g.offer(94, g.answer(94, 2, hex("7F 01")), {}, hex("7F 0A 0B"));
    EXPECT_EQ(g.completion->value()->value("data").toByteArray(), hex("0A 01"));
    MatchFixture h;
    h.offer(94, h.answer(94, 2, {}), {}, hex("03 0A"));
    EXPECT_EQ(h.completion->value()->value("data").toByteArray(), QByteArray());
}

TEST(ReplyMatcher, command18And127AnswerNoUse) {
    MatchFixture f;
    // Kind 0 gives the fixed text, while kind 3 for the same command 18 completes with the payload
    // in the verdict table above.
    f.offer(18, f.answer(18, 0, hex("01")));
    const QVariantMap expected{{"type", "string"}, {"data", "No USE"}, {"id", 18}};
    EXPECT_EQ(*f.completion->value(), expected);
    MatchFixture g;
    g.offer(127, g.answer(127, 3, hex("01")));
    EXPECT_EQ(g.completion->value()->value("data").toString(), "No USE");
}

TEST(ReplyMatcher, indexedPartsOfLayout3AssembleAfterTheLastPart) {
    MatchFixture f;
    ReplyOptions o;
    o.partLayout = 3;
    // In layout 3 the second byte is the marker: 20 means two parts and part 0, 21 means part 1.
    // The lead byte of the first part is kept, that of the later part dropped, which gives AA 01
    // 02 03 04.
    EXPECT_EQ(f.offer(11, f.answer(11, 2, hex("AA 20 01 02")), o), ReplyVerdict::waitNext);
    EXPECT_FALSE(f.completion->isCompleted());
    EXPECT_EQ(f.offer(11, f.answer(11, 2, hex("BB 21 03 04")), o), ReplyVerdict::ok);
    EXPECT_EQ(f.completion->value()->value("data").toByteArray(), hex("AA 01 02 03 04"));
    EXPECT_FALSE(f.parts.collecting()) << "the assembly is over";
}

TEST(ReplyMatcher, aRepeatedSkippedOrSwappedPartDropsTheAssembly) {
    struct Case {
        const char *what;
        int layout;
        QStringList parts; // answer payloads in arrival order
    };
    const std::vector<Case> cases{
        {"repeated part", 3, {"AA 30 01", "BB 31 02", "BB 31 02", "CC 32 03"}},
        {"swapped parts", 3, {"AA 30 01", "CC 32 03", "BB 31 02"}},
        {"skipped part", 3, {"AA 30 01", "CC 32 03"}},
        {"part of another count", 3, {"AA 30 01", "BB 21 02", "CC 32 03"}},
        {"no first part", 3, {"BB 31 02", "CC 32 03"}},
        {"counted: repeated part", 5, {"AA 30 01", "BB 31 02", "BB 31 02", "CC 32 03"}},
        {"counted: swapped parts", 4, {"00 00 30 01", "00 00 32 03", "00 00 31 02"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        MatchFixture f;
        ReplyOptions o;
        o.partLayout = c.layout;
        // After a part out of turn, the parts that follow have no first part to join, so they
        // cannot complete the answer. With 30, 31, 31, 32 the second 31 ends the assembly, and 32
        // is left alone.
        for (const QString &p : c.parts) f.offer(11, f.answer(11, 2, hex(p.toLatin1().constData())), o);
        EXPECT_FALSE(f.completion->isCompleted()) << "nothing assembled from damaged parts";
        // The re-sent request's parts, whole and in order, still assemble.
        QStringList whole = c.layout == 4 ? QStringList{"00 00 30 01", "00 00 31 02", "00 00 32 03"}
                                          : QStringList{"AA 30 01", "BB 31 02", "CC 32 03"};
        ReplyVerdict last = ReplyVerdict::noNeed;
        for (const QString &p : whole) last = f.offer(11, f.answer(11, 2, hex(p.toLatin1().constData())), o);
        EXPECT_EQ(last, ReplyVerdict::ok);
        ASSERT_TRUE(f.completion->isCompleted());
        const QByteArray expected = c.layout == 3 ? hex("AA 01 02 03") : hex("01 02 03");
        EXPECT_EQ(f.completion->value()->value("data").toByteArray(), expected);
    }
}

TEST(ReplyMatcher, aLinkAnsweredWithARepeatedPartAsksAgainAndTakesOnlyTheWholeAnswer) {
    zyvo::testkit::ScopedVirtualTime vt;
    SendQueue queue;
    zyvo::testkit::RecordingTransport transport; // a BLE-like link: answers come in parts
    ProtocolLink link{&queue};
    const QByteArray header = hex("00217a");
    link.setVidBytes(header);
    link.bindTransports(&transport);
    transport.link = &link;
    int writes = 0;
    const auto part = [&header](const char *payload) {
        return buildNepFrame(header, kRequestUid, 14, 2, hex(payload)).encode();
    };
    transport.responder = [&writes, part](const QByteArray &) -> QList<QByteArray> {
        // The first answer repeats part 1 and is dropped; the request then runs out of time and is
        // sent again, and the second answer is whole.
        if (++writes == 1) return {part("AA 30 01"), part("BB 31 02"), part("BB 31 02"), part("CC 32 03")};
        return {part("AA 30 01"), part("BB 31 02"), part("CC 32 03")};
    };
    RequestOptions o;
    o.partLayout = 3;
    o.failAsError = false;
    zyvo::links::test::Outcome out;
    auto running = zyvo::links::test::collect(link.sendAndWaitReply("getInfo", 14, 0, o), &out);
    vt.advanceBy(10000);
    ASSERT_TRUE(out.value);
    EXPECT_EQ(out.value->value("data").toByteArray(), hex("AA 01 02 03")) << "never aa 01 02 02 03";
    EXPECT_EQ(writes, 2) << "the damaged answer was not taken; the re-send's was";
}

TEST(ReplyMatcher, countedPartsOfLayout4RestartOnANewFirstPart) {
    MatchFixture f;
    ReplyOptions o;
    o.partLayout = 4;
    EXPECT_EQ(f.offer(12, f.answer(12, 2, hex("00 00 20 01")), o), ReplyVerdict::waitNext);
    // A part 0 while one is already held starts over, so the 01 collected first is lost and 05 06
    // remains. This differs from a later part that repeats, which ends the assembly.
    EXPECT_EQ(f.offer(12, f.answer(12, 2, hex("00 00 20 05")), o), ReplyVerdict::waitNext); // restart
    EXPECT_EQ(f.offer(12, f.answer(12, 2, hex("00 00 21 06")), o), ReplyVerdict::ok);
    EXPECT_EQ(f.completion->value()->value("data").toByteArray(), hex("05 06"));
    EXPECT_FALSE(f.parts.collecting()) << "the assembly is over";
}

TEST(ReplyMatcher, shortOrMalformedPartsAreNotAnswers) {
    struct Case {
        int layout;
        QByteArray payload;
    };
    // Layout 1 has its marker in the fourth byte, layout 4 in the third, and layouts 3 and 5 in
    // the second, so the short payloads end before it. Layout 9 is not one that the matcher takes.
    const std::vector<Case> cases{{1, hex("01 02 03")}, {3, hex("01")}, {6, QByteArray()}, {4, hex("00 00")},
                                  {5, hex("00")},      {4, hex("00 00 21 01")} /* no first part */, {9, hex("00 11 22 33")}};
    for (const auto &c : cases) {
        MatchFixture f;
        ReplyOptions o;
        o.partLayout = c.layout;
        EXPECT_EQ(f.offer(14, f.answer(14, 2, c.payload), o), ReplyVerdict::noNeed) << c.layout;
        EXPECT_FALSE(f.completion->isCompleted());
    }
    MatchFixture g;
    ReplyOptions two;
    // Layout 2 has no marker: the first byte is dropped and the rest completes the wait at once.
    two.partLayout = 2;
    g.offer(15, g.answer(15, 2, hex("09 01 02")), two);
    EXPECT_EQ(g.completion->value()->value("data").toByteArray(), hex("01 02"));
}

TEST(ReplyMatcher, usbLinkTakesTheFirstAnswerWithoutAssembly) {
    MatchFixture f;
    // On a USB link the 20 is not read as a part marker; the payload is taken whole, marker byte
    // included.
    f.link.usbLinkActive = true;
    EXPECT_EQ(f.offer(11, f.answer(11, 2, hex("AA 20 01 02"))), ReplyVerdict::ok);
    EXPECT_EQ(f.completion->value()->value("data").toByteArray(), hex("AA 20 01 02"));
}

TEST(RawPrefixMatcher, statusSixteenSucceedsAfterOneMillisecondOtherwiseFailsAtOnce) {
    zyvo::testkit::ScopedVirtualTime vt;
    ZyvoSendItem item;
    auto ok = makeCompleter();
    // The first three bytes of request and answer must agree, and the fourth byte of the answer is
    // the status: hex 10 is 16, success. The verdict comes back at once, while the completion
    // follows 1 ms later.
    EXPECT_EQ(matchRawPrefix(hex("F0 01 02 33"), hex("F0 01 02 10 55"), item, ok), ReplyVerdict::ok);
    EXPECT_FALSE(ok->isCompleted());
    vt.advanceBy(1);
    ASSERT_TRUE(ok->isCompleted());
    EXPECT_TRUE(ok->value()->value("success").toBool());
    EXPECT_EQ(ok->value()->value("data").toByteArray(), hex("F0 01 02 10 55"));

    auto bad = makeCompleter();
    EXPECT_EQ(matchRawPrefix(hex("F0 01 02 33"), hex("F0 01 02 11"), item, bad), ReplyVerdict::ok);
    EXPECT_EQ(bad->value()->value("error").toString(), "SyxTessalID not equals");
    EXPECT_FALSE(bad->value()->value("success").toBool());

    auto shortAnswer = makeCompleter();
    EXPECT_EQ(matchRawPrefix(hex("F0 01 02 33"), hex("F0 01 02"), item, shortAnswer), ReplyVerdict::ok);
    EXPECT_EQ(shortAnswer->value()->value("error").toString(), "SyxTessalID not equals");

    // A framed message of the same maker (it goes on with the request's own header bytes) is a late answer
    // to another request: not taken, and the wait goes on.
    auto framed = makeCompleter();
    EXPECT_EQ(matchRawPrefix(hex("F0 01 02 33 60 F7"), hex("F0 01 02 33 70 03 02 01 F7"), item, framed), ReplyVerdict::noNeed);
    EXPECT_FALSE(framed->isCompleted());

    auto other = makeCompleter();
    EXPECT_EQ(matchRawPrefix(hex("F0 01 02 33"), hex("F0 01 03 10"), item, other), ReplyVerdict::noNeed);
    EXPECT_EQ(matchRawPrefix(hex("F0 01"), hex("F0 01 02 10"), item, other), ReplyVerdict::noNeed);
    EXPECT_FALSE(other->isCompleted());
}

TEST(ReplyMatcher, slotReadsClaimOnlyTheAnswerThatCarriesTheirSlot) {
    struct Case {
        const char *what;
        int dir;            // the request's sub-code
        QByteArray request; // request payload
        QByteArray answer;  // answer payload (answer kind 2)
        ReplyVerdict verdict;
    };
    // The first payload byte of a read names the slot, and an answer for slot 5 must not complete
    // a request for slot 6, as a late answer could otherwise do. An answer to a write is not
    // compared this way.
    const std::vector<Case> cases{
        {"own slot", 0, hex("05"), hex("05 11 22"), ReplyVerdict::ok},
        {"another slot", 0, hex("06"), hex("05 11 22"), ReplyVerdict::noNeed},
        {"empty answer cannot be told apart", 0, hex("06"), QByteArray(), ReplyVerdict::ok},
        {"read without a slot", 0, QByteArray(), hex("05 11"), ReplyVerdict::ok},
        {"write: its answer's layout is not the read's", 1, hex("06 01 02"), hex("05"), ReplyVerdict::ok},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        MatchFixture f;
        // Built by hand since offer() fixes the request's sub-code at 0, and the write row needs
        // 1.
        const QByteArray req = buildNepFrame(f.link.header, 0x70, 9, quint8(c.dir), c.request).encode();
        const auto verdict = matchReply(req, f.answer(9, 2, c.answer), f.item, f.completion, f.link, {});
        EXPECT_EQ(verdict, c.verdict);
        EXPECT_EQ(f.completion->isCompleted(), c.verdict == ReplyVerdict::ok);
    }
}
