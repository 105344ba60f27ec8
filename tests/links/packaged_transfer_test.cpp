/*
 * Checks that packaged reads and writes cut their data into packages of up to 136 bytes behind a
 * 12-byte header, and that they cope with lost, late, foreign and damaged answers. The fixture
 * joins a link to a recording transport whose responder plays the device: it unpacks a written
 * frame, logs it, then acknowledges a write or answers a read from a byte image. A test first
 * shapes that device, through the image, the acknowledgement fields, an answer override or a
 * wrapped responder, and then starts the transfer. Time is virtual, so time-outs and re-sends run
 * without waiting, and the tests judge the result together with the number and timing of writes.
 */
#include "app/codec/byte_utils.h"
#include "app/links/packaged_transfer.h"
#include "tests/links/link_test_util.h"
#include "tests/support/fake_transport.h"
#include "tests/support/log_capture.h"
#include "tests/support/virtual_timers.h"

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::links;
using links::test::hex;

namespace {

// One request as the device saw it, already unpacked from 7 bits so that TransferPackage::decode
// can read it directly.
struct Sent {
    int command;
    int dir;
    QByteArray unpacked; // the package bytes
};

// A device that keeps a byte image per command: writes are acknowledged, reads answered from the image.
struct TransferFixture {
    // The member order matters: virtual time must be in force before the queue and link exist, and
    // the link is built on the address of the queue.
    testkit::ScopedVirtualTime vt;
    SendQueue queue;
    testkit::RecordingTransport transport;
    ProtocolLink link{&queue};
    QByteArray header = hex("4358");
    QByteArray image;            // what a read returns
    QByteArray ackPayload = hex("00");
    int ackDir = 3;
    // When set, it replaces the answer to reads. It gets the offset asked for and the size of the
    // image, and returns a package not yet packed to 7 bits.
    std::function<QByteArray(quint32 offset, quint32 total)> answerOverride;
    QList<Sent> sent;
    QList<std::pair<int, int>> progress;

    // Link and transport must know each other, as requests go one way and answers the other. The
    // responder keeps a pointer to this fixture, so the fixture must stay where it was built.
    TransferFixture() {
        link.setVidBytes(header);
        link.bindTransports(&transport);
        transport.link = &link;
        transport.responder = [this](const QByteArray &packet) -> QList<QByteArray> {
            const auto f = parseSysexWithHeaders(packet, header);
            if (!f) return {};
            const QByteArray unpacked = codec::unpack7BitBytes(f->data);
            // Logged before any answer is made, so responders that wrap this one can look at
            // sent.last() for the request in hand.
            sent.append({f->msgId, f->dir, unpacked});
            const auto p = TransferPackage::decode(unpacked);
            // Direction 1 is a write; what follows treats the request as a read.
            if (f->dir == 1) return {frame(f->msgId, ackDir, ackPayload)};
            const quint32 offset = p->offset.value();
            QByteArray reply;
            if (answerOverride) {
                reply = answerOverride(offset, quint32(image.size()));
            } else {
                // Parameters and offset are echoed from the request, because the reader matches
                // answers by them. The last slice is shorter: of 300 bytes, offset 272 leaves 28.
                TransferPackage answer(p->params.data(), offset, quint32(image.size()), image.mid(offset, kTransferChunkSize));
                reply = answer.toBytes();
            }
            return {frame(f->msgId, 2, codec::pack7BitBytes(reply))};
        };
    }
    QByteArray frame(int command, int dir, const QByteArray &payload) const {
        return buildNepFrame(header, kRequestUid, quint8(command), quint8(dir), payload).encode();
    }
    TransferOptions options() {
        TransferOptions o;
        o.params = hex("01020304");
        o.onProgress = [this](int a, int b) { progress.append({a, b}); };
        return o;
    }
    // Runs a transfer to its end in virtual time. The task starts at the call of wrap, and 60 s
    // then leave room for the time-outs and re-sends. A result without a value means that the
    // transfer never finished, which is why callers assert has_value() before they look at the
    // outcome.
    template <typename T> std::optional<T> run(QCoro::Task<T> task) {
        std::optional<T> out;
        auto wrap = [](QCoro::Task<T> t, std::optional<T> *o) -> QCoro::Task<void> { *o = co_await std::move(t); };
        auto w = wrap(std::move(task), &out);
        vt.advanceBy(60000);
        return out;
    }
};

// Test data in which misplaced chunks show. The step of 7 repeats only after 256 bytes, so
// neighbouring packages differ: byte 0 is 3, byte 136 is 955 & 0xFF = 187. Values above 0x7F also
// make the 7-bit packing do real work.
QByteArray ramp(int n) {
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i) b[i] = char((i * 7 + 3) & 0xFF);
    return b;
}

} // namespace

TEST(PackagedTransfer, writesSplitIntoPackagesOf136BytesWithTheirPackedPayloads) {
    struct Case {
        int bytes;
        QList<quint32> offsets;
        QList<int> dataLengths;
        QList<std::pair<int, int>> progress;
    };
    // Zero bytes still send one package, with no data, but report no progress. 136 bytes fill one
    // package exactly without an empty one after it, and byte 137 opens a second.
    const Case cases[] = {
        {0, {0}, {0}, {}},
        {136, {0}, {136}, {{1, 1}}},
        {137, {0, 136}, {136, 1}, {{1, 2}, {2, 2}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        TransferFixture f;
        const QByteArray data = ramp(c.bytes);
        const auto ok = f.run(sendPackagedData(f.link, 97, data, f.options()));
        ASSERT_TRUE(ok.has_value());
        EXPECT_TRUE(*ok);
        ASSERT_EQ(f.sent.size(), c.offsets.size());
        for (int i = 0; i < f.sent.size(); ++i) {
            const auto p = TransferPackage::decode(f.sent[i].unpacked);
            EXPECT_EQ(f.sent[i].command, 97);
            EXPECT_EQ(f.sent[i].dir, 1);
            EXPECT_EQ(p->params.data(), hex("01020304"));
            EXPECT_EQ(p->offset.value(), c.offsets[i]);
            // Every package names the size of the whole transfer, not its own length.
            EXPECT_EQ(p->total.value(), c.bytes);
            EXPECT_EQ(p->data(), data.mid(c.offsets[i], c.dataLengths[i]));
            // The frame carries exactly the 7-bit packing of the 12 header bytes and the data.
            const QByteArray expected = codec::pack7BitBytes(TransferPackage(hex("01020304"), c.offsets[i], quint32(c.bytes),
                                                                             data.mid(c.offsets[i], c.dataLengths[i]))
                                                                 .toBytes());
            EXPECT_EQ(f.transport.written[i], f.frame(97, 1, expected));
        }
        EXPECT_EQ(f.progress, c.progress);
    }
}

TEST(PackagedTransfer, parameterBytesAreCutOrFilledToFour) {
    EXPECT_EQ(TransferPackage(hex("0102030405")).params.data(), hex("01020304"));
    EXPECT_EQ(TransferPackage(hex("09")).params.data(), hex("09000000"));
    // Four parameter bytes, four of offset and four of total make the 12-byte header; a default
    // package has no data behind it.
    EXPECT_EQ(TransferPackage().toBytes(), QByteArray(12, '\0'));
}

TEST(PackagedTransfer, aReadEndingOnTotal100MakesNoFurtherRequest) {
    TransferFixture f;
    f.image = ramp(100);
    const auto bytes = f.run(requestDeviceBytes(f.link, 88, f.options()));
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, f.image);
    ASSERT_EQ(f.sent.size(), 1);
    // The first request cannot know the size yet, so it names 0; the total in the answer then
    // tells the reader that 100 bytes are complete after one package.
    EXPECT_EQ(TransferPackage::decode(f.sent[0].unpacked)->total.value(), 0u);
    EXPECT_EQ(f.progress, (QList<std::pair<int, int>>{{1, 1}}));
}

// 300 bytes need three packages, of 136, 136 and 28 bytes. From the answer to the first one the
// reader learns the total, which the later requests carry, and so the 3 in the progress pairs.
TEST(PackagedTransfer, aLongReadAsksForEachFurtherOffset) {
    TransferFixture f;
    f.image = ramp(300);
    const auto bytes = f.run(requestDeviceBytes(f.link, 12, f.options()));
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, f.image);
    ASSERT_EQ(f.sent.size(), 3);
    EXPECT_EQ(TransferPackage::decode(f.sent[1].unpacked)->offset.value(), 136u);
    EXPECT_EQ(TransferPackage::decode(f.sent[2].unpacked)->offset.value(), 272u);
    EXPECT_EQ(TransferPackage::decode(f.sent[2].unpacked)->total.value(), 300u);
    EXPECT_EQ(f.progress, (QList<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
}

// In these cases a refused read ends with empty bytes rather than with a partial record, and the
// call itself still completes.
TEST(PackagedTransfer, readsRefuseTotalsAndOffsetsTheyDidNotAskFor) {
    {
        SCOPED_TRACE("total above what the command carries");
        TransferFixture f;
        f.answerOverride = [](quint32, quint32) { return TransferPackage({}, 0, 0x7FFFFFFF, QByteArray(10, 'x')).toBytes(); };
        const auto bytes = f.run(requestDeviceBytes(f.link, 12, f.options()));
        ASSERT_TRUE(bytes.has_value());
        EXPECT_TRUE(bytes->isEmpty());
        // An impossible total in the first answer ends the read at once, without a re-send.
        EXPECT_EQ(f.sent.size(), 1);
    }
    {
        SCOPED_TRACE("second package at another offset");
        TransferFixture f;
        f.image = ramp(300);
        f.answerOverride = [&f](quint32 offset, quint32 total) {
            // Offset 0 is answered truthfully, so the read gets going; the request for 136 is then
            // answered with 144. That makes the five sends: one for the first package, one for the
            // second and three re-sends.
            const quint32 answered = offset == 0 ? 0 : offset + 8;
            return TransferPackage({}, answered, total, f.image.mid(answered, 136)).toBytes();
        };
        const auto bytes = f.run(requestDeviceBytes(f.link, 12, f.options()));
        ASSERT_TRUE(bytes.has_value());
        EXPECT_TRUE(bytes->isEmpty());
        // Not taken as the package's answer: the package is re-sent three times, then the read fails.
        EXPECT_EQ(f.sent.size(), 5);
    }
    {
        SCOPED_TRACE("chunk running past the total");
        TransferFixture f;
        // 40 bytes of data cannot fit a record that claims to be 20 long.
        f.answerOverride = [](quint32, quint32) { return TransferPackage({}, 0, 20, QByteArray(40, 'x')).toBytes(); };
        const auto bytes = f.run(requestDeviceBytes(f.link, 12, f.options()));
        ASSERT_TRUE(bytes.has_value());
        EXPECT_TRUE(bytes->isEmpty());
    }
    {
        SCOPED_TRACE("first reply is not a package");
        TransferFixture f;
        // The same acknowledgement would complete a write successfully; as the answer to a read it
        // carries no package and must count as failure.
        f.transport.responder = [&f](const QByteArray &) -> QList<QByteArray> { return {f.frame(12, 3, hex("00"))}; };
        ChunkedTransfer t;
        t.command = 12;
        // Run directly, since requestDeviceBytes would show just empty bytes and not the result
        // map.
        const auto r = f.run(runChunkedTransfer(f.link, t));
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(*r, (QVariantMap{{"type", "u8list"}, {"id", 12}, {"success", false}}));
    }
}

// A gap in the record must fail the read, because a caller could not tell missing bytes from real
// zeros.
TEST(PackagedTransfer, aShortenedOrRelabelledPackageFailsTheReadInsteadOfLeavingZeros) {
    struct Case {
        const char *what;
        quint32 offset;      // the package that is damaged
        int keep;            // data bytes it still carries (-1: all)
        qint64 total = -1;   // the total it names (-1: the true one)
    };
    // The true lengths are 136, 136 and 28, so each shortened case keeps fewer bytes than its
    // package should have. The last case keeps its data whole but names 400 instead of 300.
    const std::vector<Case> cases{
        {"last package shortened", 272, 20},
        {"middle package shortened", 136, 100},
        {"first package shortened", 0, 50},
        {"a package without data", 136, 0},
        {"a package naming another total", 136, -1, 400},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TransferFixture f;
        f.image = ramp(300);
        f.answerOverride = [&f, c](quint32 offset, quint32 total) {
            QByteArray data = f.image.mid(offset, kTransferChunkSize);
            quint32 named = total;
            if (offset == c.offset) {
                // Zero is a valid length here, meaning a package without data, so only a negative
                // value leaves the data whole.
                if (c.keep >= 0) data.truncate(c.keep);
                if (c.total >= 0) named = quint32(c.total);
            }
            return TransferPackage({}, offset, named, data).toBytes();
        };
        const auto bytes = f.run(requestDeviceBytes(f.link, 12, f.options()));
        ASSERT_TRUE(bytes.has_value());
        EXPECT_TRUE(bytes->isEmpty());
        // A later package is asked for twice more (it may have been damaged on the way), then the read ends:
        // no package after the damaged one.
        EXPECT_EQ(f.sent.size(), int(c.offset / kTransferChunkSize) + (c.offset ? 3 : 1));
    }
    // A package damaged once on the way is asked for again and the record reads whole.
    {
        TransferFixture f;
        f.image = ramp(300);
        int asked136 = 0;
        f.answerOverride = [&f, &asked136](quint32 offset, quint32 total) {
            QByteArray data = f.image.mid(offset, kTransferChunkSize);
            // The offset is tested first, so the counter moves only for this package, and just its
            // first answer is cut.
            if (offset == 136 && asked136++ == 0) data.truncate(10);
            return TransferPackage({}, offset, total, data).toBytes();
        };
        const auto bytes = f.run(requestDeviceBytes(f.link, 12, f.options()));
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(*bytes, f.image);
        EXPECT_EQ(asked136, 2);
    }
    // The undamaged image still reads whole.
    TransferFixture f;
    f.image = ramp(300);
    const auto bytes = f.run(requestDeviceBytes(f.link, 12, f.options()));
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, f.image);
}

// An answer belongs to the waiting package only if both its parameters and its offset match. Each
// stray here differs in one of the two, so a check of the other alone would let it through.
TEST(PackagedTransfer, aLateAnswerToAnotherPackageIsNotTakenForTheOneWaiting) {
    struct Case {
        const char *what;
        QByteArray params;
        quint32 offset;
    };
    // Before each real answer a stray one arrives: the previous offset, or the same offset of another record.
    const std::vector<Case> cases{{"an earlier offset", hex("01020304"), 0}, {"other parameters", hex("01020404"), 136}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TransferFixture f;
        f.image = ramp(300);
        // Copied before the responder is replaced, so the fixture's device goes on logging
        // requests and giving the true answers.
        auto inner = f.transport.responder;
        f.transport.responder = [&f, inner, c](const QByteArray &packet) -> QList<QByteArray> {
            QList<QByteArray> out = inner(packet);
            const auto asked = TransferPackage::decode(f.sent.last().unpacked);
            if (asked->offset.value() == 136) {
                // Filled with x, so that taking it for the real answer would spoil the image
                // compared below. It goes in front because the first answer to arrive is the one
                // at risk.
                const QByteArray stray = TransferPackage(c.params, c.offset, 300, QByteArray(136, 'x')).toBytes();
                out.prepend(f.frame(12, 2, codec::pack7BitBytes(stray)));
            }
            return out;
        };
        const auto bytes = f.run(requestDeviceBytes(f.link, 12, f.options()));
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(*bytes, f.image);
    }
}

// An answer that came damaged on the way (the frame's head, or the parameters or offset its package names)
// is asked for again at once: the read does not wait out the package's time-out first. A message that is
// no damaged answer of it (another maker's) leaves the package waiting as before.
TEST(PackagedTransfer, anAnswerDamagedOnTheWayIsAskedForAgainAtOnce) {
    // The frame: F0, the two header bytes, uid, command, dir, then the packed package.
    const auto flip = [](int at) { return [at](QByteArray frame) { frame[at] = char(frame[at] ^ 0x01); return frame; }; };
    struct Case {
        const char *what;
        std::function<QByteArray(QByteArray)> damage;
        bool askedAgainAtOnce;
    };
    // Flipping the lowest bit never sets the top bit of a byte, so the damaged frame is still a
    // well-formed SysEx and reaches the link's own checks. Removing a byte leaves a packed length
    // that no longer unpacks. The foreign message shows the other side: it must not trigger a
    // re-send, so the package waits out its time-out.
    const std::vector<Case> cases{
        {"an identifier byte", flip(1), true},
        {"the command byte", flip(4), true},
        {"a bit of the parameters", flip(6), true},
        {"a bit of the offset", flip(6 + 5), true},
        {"a package that does not unpack", [](QByteArray frame) { return frame.remove(8, 1); }, true},
        {"another maker's message instead", [](const QByteArray &) { return hex("f0 11 22 33 0c 02 00 f7"); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TransferFixture f;
        f.image = ramp(300);
        auto inner = f.transport.responder;
        int asked136 = 0;
        f.transport.responder = [&f, &asked136, inner, c](const QByteArray &packet) -> QList<QByteArray> {
            QList<QByteArray> out = inner(packet);
            // Just the first answer for offset 136 is damaged, so the second request for it must
            // succeed.
            if (TransferPackage::decode(f.sent.last().unpacked)->offset.value() == 136 && asked136++ == 0)
                out[0] = c.damage(out[0]);
            return out;
        };
        const auto bytes = f.run(requestDeviceBytes(f.link, 12, f.options()));
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(*bytes, f.image);
        EXPECT_EQ(asked136, 2);
        // The writes are for offsets 0, 136, 136 again and 272, so the pause measured below lies
        // between the two requests for 136.
        ASSERT_EQ(f.transport.writtenAt.size(), 4);
        const qint64 pause = f.transport.writtenAt[2] - f.transport.writtenAt[1];
        if (c.askedAgainAtOnce) EXPECT_LT(pause, 1000) << "before the package's 1000 ms time-out";
        else EXPECT_GE(pause, 1000);
    }
}

// Late answers are told from damaged ones. The first package's first answer comes 1.5 s late, after its
// 1 s time-out; the answer to its re-send comes first, and the late one arrives while the next package
// waits. It is the first package's late answer, not the next one's damaged answer: the next package is not
// written again for it.
TEST(PackagedTransfer, theLateAnswerOfARequestWrittenAgainIsNotTakenForTheNextOnesDamagedAnswer) {
    TransferFixture f;
    f.image = ramp(300);
    auto inner = f.transport.responder;
    int writes = 0;
    f.transport.responder = [&f, &writes, inner](const QByteArray &packet) -> QList<QByteArray> {
        const QList<QByteArray> out = inner(packet);
        // The first write is answered at 1500 ms. Its time-out at 1000 ms brings the second write,
        // answered at 1400 ms, and the next package then waits until about 1800 ms. The late
        // answer at 1500 ms thus falls into that wait.
        const int delay = writes++ == 0 ? 1500 : 400;
        for (const auto &answer : out)
            engine::timers().singleShot(delay, [&f, answer] { f.transport.deliver(answer); });
        // Nothing is answered on the spot; the timers deliver the answers, each holding its own
        // copy of the frame.
        return {};
    };
    const auto bytes = f.run(requestDeviceBytes(f.link, 12, f.options()));
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, f.image);
    // The first package twice, each further one once.
    EXPECT_EQ(f.transport.written.size(), 4);
}

TEST(PackagedTransfer, anUnsupportedDeviceAbortsWithItsText) {
    TransferFixture f;
    QVariantMap result;
    f.transport.responder = [&f](const QByteArray &) -> QList<QByteArray> {
        // The first two messages must be passed over. The second carries 0x10 in the uid place
        // like the real refusal, so the command has to match as well; the third has both and ends
        // the request.
        return {hex("f0 11 22 10 61 02 f7"),            // another maker: not ours
                f.frame(62, 2, hex("00")).replace(3, 1, QByteArray(1, '\x10')), // another command
                buildNepFrame(f.header, 0x10, 61, 2, {}).encode()};
    };
    // The coroutine runs on its parameters: the closure is gone once the statement ends.
    auto task = [](ProtocolLink &link, QVariantMap *out) -> QCoro::Task<void> {
        const QByteArray package = codec::pack7BitBytes(TransferPackage().toBytes());
        auto sending = sendTransferPackage(link, 61, 1, package);
        *out = co_await sending;
    }(f.link, &result);
    // Well short of the 1 s time-out, so the result can only come from the refusal.
    f.vt.advanceBy(100);
    EXPECT_EQ(result, (QVariantMap{{"type", "u8list"}, {"data", "get_fwMultiPackages kSYSEX don't support!"}, {"success", false}}));
    EXPECT_EQ(f.transport.written.size(), 1);
}

TEST(PackagedTransfer, aCompletingAcknowledgementEndsThePackagesWait) {
    // dir 3 with a non-zero byte, and dir 2 with a refusal byte: each completes its package once.
    for (const auto &[dir, payload, success] :
         {std::tuple{3, QByteArray::fromHex("05"), true}, std::tuple{3, QByteArray::fromHex("00"), true},
          std::tuple{2, QByteArray::fromHex("00"), true}, std::tuple{2, QByteArray::fromHex("01"), false}}) {
        SCOPED_TRACE(dir);
        TransferFixture f;
        f.ackDir = dir;
        f.ackPayload = payload;
        // 200 bytes make two packages. A success goes on to the second, while a refusal ends the
        // transfer after the first, which is why the expected writes are 2 or 1.
        const auto ok = f.run(sendPackagedData(f.link, 16, ramp(200), f.options()));
        ASSERT_TRUE(ok.has_value());
        EXPECT_EQ(*ok, success);
        EXPECT_EQ(f.transport.written.size(), success ? 2 : 1); // never re-sent
    }
}

// Silence and a missing connection fail differently. Silence costs the first write and every
// re-send before the transfer answers false; an unlinked transport gives an error map.
TEST(PackagedTransfer, aSilentDeviceFailsThePackageAfterTheResends) {
    TransferFixture f;
    f.transport.responder = [](const QByteArray &) -> QList<QByteArray> { return {}; };
    const auto ok = f.run(sendPackagedData(f.link, 14, ramp(10), f.options()));
    ASSERT_TRUE(ok.has_value());
    EXPECT_FALSE(*ok);
    EXPECT_EQ(f.transport.written.size(), 1 + SendQueue::kMaxResends);
    // Progress counts completed packages, and here none was.
    EXPECT_TRUE(f.progress.isEmpty());

    TransferFixture none;
    none.transport.linked = false;
    QVariantMap r;
    auto t = [](ProtocolLink &link, QVariantMap *out) -> QCoro::Task<void> {
        auto sending = sendTransferPackage(link, 14, 1, QByteArray());
        *out = co_await sending;
    }(none.link, &r);
    // 100 ms are enough because no time-out has to pass when nothing is connected.
    none.vt.advanceBy(100);
    EXPECT_EQ(r, (QVariantMap{{"type", "error"}, {"data", "get_fwMultiPackages no device connect"}, {"success", false}}));
}
