/*
 * Checks how the send queue orders, merges, paces, re-sends and ends items, by looking at what
 * reached a recording transport and at what each completion holds. Plain items go straight into
 * the queue, while requests go through the protocol link, which frames them and waits for an
 * answer. Both run on virtual time, so a test decides when a time-out falls due and can compare
 * write times exactly. Many tests first queue a blocker: an item put into an idle queue is written
 * at once, so only items waiting behind another one compete for the next place. The last test
 * replays the queue's rules on a plain list and compares the two orders.
 */
#include "app/links/protocol_link.h"
#include "app/links/send_queue.h"
#include "tests/links/link_test_util.h"
#include "tests/support/fake_transport.h"
#include "tests/support/log_capture.h"
#include "tests/support/virtual_timers.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zyvo;
using namespace zyvo::links;
using namespace zyvo::links::test;

namespace {

// Member order matters here: the clock is in place before the queue is built and is destroyed
// after it, and the queue is built before the link, whose constructor takes its address.
struct QueueFixture {
    testkit::ScopedVirtualTime vt;
    SendQueue queue;
    testkit::RecordingTransport transport;
    ProtocolLink link{&queue};

    QueueFixture() {
        // Three identifier bytes make a request frame eight bytes long, as in F0 00 21 7A 70 03 00
        // F7, and put the direction at index 6, where answerEverything() overwrites it.
        link.setVidBytes(hex("00217a"));
        link.bindTransports(&transport);
        transport.link = &link;
    }
    // A device that answers every framed request with dir 2 and the given payload.
    void answerEverything(const QByteArray &payload = hex("01")) {
        // With the default payload, F0 00 21 7A 70 03 00 F7 is answered by F0 00 21 7A 70 03 02 01
        // F7. The payload is captured by value because the responder runs long after this call has
        // returned. Short packets and packets without a leading F0, such as those of plain items
        // and control changes, get no answer.
        transport.responder = [payload](const QByteArray &packet) -> QList<QByteArray> {
            if (packet.size() < 7 || quint8(packet[0]) != 0xF0) return {};
            QByteArray a = packet.left(packet.size() - 1);
            a.truncate(7); // F0, identifier, uid, msgId, dir
            a[6] = char(2);
            a.append(payload);
            a.append(char(0xF7));
            return {a};
        };
    }
    // Builds an item that waits for no answer: it is finished once written, but still holds the
    // queue for its time-out. Its packet is one byte holding the priority, so tests that must tell
    // items apart replace the packets before queueing.
    SendItemPtr plainItem(const QString &name, int priority = 5, bool collapse = true, int timeout = 5) {
        SendItemOptions o;
        o.priority = priority;
        o.collapse = collapse;
        o.completion = makeCompleter();
        return initSendItem(name, {QByteArray(1, char(priority))}, timeout, o);
    }
};

} // namespace

TEST(SendQueue, newestOfThreeSameNamedItemsIsSentInTheOldestsPlace) {
    QueueFixture f;
    f.transport.linked = true;
    // The blocker occupies the queue for 50 ms, so a, b and c are all waiting when the next pick
    // is made. The pick falls on a, the earliest, and collapsing then sends c instead.
    auto blocker = f.plainItem("blocker", 5, true, 50);
    auto a = f.plainItem("setBpmV2");
    auto b = f.plainItem("setBpmV2");
    auto c = f.plainItem("setBpmV2");
    a->packets = {hex("0a")};
    b->packets = {hex("0b")};
    c->packets = {hex("0c")};
    f.queue.enqueueSendItem(blocker);
    f.queue.enqueueSendItem(a);
    f.queue.enqueueSendItem(b);
    f.queue.enqueueSendItem(c);
    f.vt.advanceBy(200);
    ASSERT_EQ(f.transport.written.size(), 2);
    EXPECT_EQ(f.transport.written[1], hex("0c"));
    const QVariantMap duplicate{{"type", "error"}, {"data", "setBpmV2 duplicate"}, {"success", false}, {"cancelled", true}};
    EXPECT_EQ(*a->completion->value(), duplicate);
    EXPECT_EQ(*b->completion->value(), duplicate);
    EXPECT_TRUE(c->completion->value()->value("success").toBool()); // answerless: done once written
    EXPECT_TRUE(f.queue.items().isEmpty());
}

// Only the picked item's own flag decides whether namesakes are merged. c is picked at 50 ms with
// the flag off, so a and b survive it. At 55 ms a is picked with the flag on, so b is sent and a
// ends as a duplicate: three writes in all, counting the blocker.
TEST(SendQueue, itemWithCollapseOffLeavesItsNamesakesQueued) {
    QueueFixture f;
    auto blocker = f.plainItem("blocker", 5, true, 50);
    auto a = f.plainItem("x", 5, true);
    auto b = f.plainItem("x", 5, true);
    auto c = f.plainItem("x", 5, false);
    f.queue.enqueueSendItem(blocker);
    f.queue.enqueueSendItem(c);
    f.queue.enqueueSendItem(a);
    f.queue.enqueueSendItem(b);
    f.vt.advanceBy(49);
    // c is taken next: it is sent even though a and b wait, and they stay queued.
    f.vt.advanceBy(2);
    EXPECT_EQ(f.queue.items().size(), 3); // c (being sent), a, b
    f.vt.advanceBy(100);
    EXPECT_TRUE(a->completion->value()->value("cancelled").toBool());
    EXPECT_FALSE(b->completion->value()->contains("cancelled"));
    EXPECT_EQ(f.transport.written.size(), 3);
}

// The same pointer stands in the queue twice, so finishing it must remove one place and not every
// match. Collapse is off, or the two places would be merged. The sends start at 50, 60 and 70 ms,
// so at 65 ms the other item is on the wire and the second place still waits.
TEST(SendQueue, oneItemQueuedTwiceIsSentTwiceAndEachPlaceLeavesOnItsOwn) {
    QueueFixture f;
    auto blocker = f.plainItem("blocker", 5, true, 50);
    auto twice = f.plainItem("x", 5, false, 10);
    auto other = f.plainItem("y", 5, true, 10);
    twice->packets = {hex("0a")};
    other->packets = {hex("0b")};
    f.queue.enqueueSendItem(blocker);
    f.queue.enqueueSendItem(twice);
    f.queue.enqueueSendItem(other);
    f.queue.enqueueSendItem(twice);
    EXPECT_EQ(f.queue.items().size(), 4);
    f.vt.advanceBy(65); // the blocker and the first place of the twice-queued item are done
    ASSERT_EQ(f.queue.items().size(), 2);
    EXPECT_EQ(f.queue.items()[0], other);
    EXPECT_EQ(f.queue.items()[1], twice);
    f.vt.advanceBy(100);
    EXPECT_TRUE(f.queue.items().isEmpty());
    ASSERT_EQ(f.transport.written.size(), 4);
    EXPECT_EQ(f.transport.written[1], hex("0a"));
    EXPECT_EQ(f.transport.written[2], hex("0b"));
    EXPECT_EQ(f.transport.written[3], hex("0a"));
}

// The five items have different names, so none is collapsed. Priority overtakes waiting items but
// does not interrupt the one being sent: the urgent packet comes second, followed by 00 to 04 in
// the order they were queued.
TEST(SendQueue, priorityTenOvertakesFiveQueuedPriorityFiveItems) {
    QueueFixture f;
    auto first = f.plainItem("first", 5, true, 20);
    f.queue.enqueueSendItem(first);
    for (int i = 0; i < 5; ++i) {
        auto item = f.plainItem(QString("p5_%1").arg(i));
        item->packets = {QByteArray(1, char(i))};
        f.queue.enqueueSendItem(item);
    }
    auto urgent = f.plainItem("urgent", 10);
    urgent->packets = {hex("7f")};
    f.queue.enqueueSendItem(urgent);
    f.vt.advanceBy(500);
    ASSERT_EQ(f.transport.written.size(), 7);
    EXPECT_EQ(f.transport.written[1], hex("7f"));
    EXPECT_EQ(f.transport.written[2], hex("00"));
    EXPECT_EQ(f.transport.written[6], hex("04"));
}

TEST(SendQueue, prioritiesAreClampedToZeroToTen) {
    SendItemOptions high;
    high.priority = 12;
    SendItemOptions low;
    low.priority = -3;
    EXPECT_EQ(initSendItem("a", {}, 1, high)->priority, 10);
    EXPECT_EQ(initSendItem("b", {}, 1, low)->priority, 0);
    EXPECT_EQ(initSendItem("c", {}, 1)->priority, 5);
}

TEST(SendQueue, controlChangeOnChannel15IsOneAnswerlessPacket) {
    QueueFixture f;
    // The value is cut to seven bits: 200 is C8 in hex and goes out as 48. Channel 15 gives the
    // status byte BF, and controller 20 is 14 in hex.
    f.queue.sendControlChangeOnChannel(20, 200, 10, 15, 10);
    ASSERT_EQ(f.queue.items().size(), 1);
    EXPECT_EQ(f.queue.items()[0]->name, "cc_15_20");
    EXPECT_EQ(f.queue.items()[0]->priority, 10);
    EXPECT_FALSE(f.queue.items()[0]->check);
    ASSERT_EQ(f.transport.written.size(), 1);
    EXPECT_EQ(f.transport.written[0], hex("BF 14 48"));
    // The item holds the queue for its time-out, which paces consecutive changes.
    f.queue.sendControlChangeOnChannel(21, 1, 10, 15, 10);
    EXPECT_EQ(f.transport.written.size(), 1);
    f.vt.advanceBy(10);
    ASSERT_EQ(f.transport.written.size(), 2);
    EXPECT_EQ(f.transport.writtenAt[1], 10);
    f.vt.advanceBy(10);
    EXPECT_TRUE(f.queue.items().isEmpty());
    EXPECT_FALSE(f.queue.isRunning());
}

// Writes happen at 0, 1000, 2000 and 3000 ms, and the request ends at 4000. The listener hears a
// time-out before each of the three re-sends, hence three events at 3999 ms. The loop covers both
// ways of reporting the end: as an error, or as a value with success set to false.
TEST(SendQueue, silentDeviceIsWrittenFourTimesThenTheRequestTimesOut) {
    for (bool failAsError : {true, false}) {
        QueueFixture f;
        int timeoutEvents = 0;
        f.queue.addListener([&](const QString &event, const XDeviceSendResult &) {
            if (event == "timeout") ++timeoutEvents;
        });
        Outcome out;
        RequestOptions o;
        o.failAsError = failAsError;
        auto run = collect(f.link.sendAndWaitReply("getBPM", 3, 0, o), &out);
        f.vt.advanceBy(3999);
        EXPECT_EQ(f.transport.written.size(), 4);
        EXPECT_EQ(timeoutEvents, 3);
        EXPECT_FALSE(out.done());
        f.vt.advanceBy(1);
        ASSERT_TRUE(out.done());
        if (failAsError) {
            EXPECT_EQ(*out.error, "getBPM timeout");
        } else {
            // A time-out keeps the type "u8list", unlike a missing device, which is reported with
            // the type "error". Callers that tell the two apart by type depend on this.
            const QVariantMap expected{{"type", "u8list"}, {"data", "getBPM timeout"}, {"success", false}};
            EXPECT_EQ(*out.value, expected);
        }
        EXPECT_EQ(f.transport.written[0], hex("F0 00 21 7A 70 03 00 F7"));
        EXPECT_EQ(f.transport.writtenAt[3], 3000);
        EXPECT_TRUE(f.queue.items().isEmpty());
    }
}

TEST(SendQueue, withoutALinkedDeviceEveryQueuedRequestFailsAtOnce) {
    QueueFixture f;
    f.transport.linked = true;
    auto blocker = f.plainItem("blocker", 5, true, 100);
    f.queue.enqueueSendItem(blocker);
    Outcome a, b, c;
    RequestOptions mapFailures;
    mapFailures.failAsError = false;
    auto ra = collect(f.link.sendAndWaitReply("getBPM", 3, 0, mapFailures), &a);
    auto rb = collect(f.link.sendAndWaitReply("getLanguage", 4, 0, mapFailures), &b);
    auto rc = collect(f.link.sendAndWaitReply("getDrum", 25, 0), &c);
    // The device goes away while three requests wait behind the blocker. When the blocker's 100 ms
    // are over, the queue fails them one after another without writing or waiting for time-outs,
    // so no clock time passes between the three.
    f.transport.linked = false;
    f.vt.advanceBy(100);
    ASSERT_TRUE(a.done() && b.done() && c.done());
    const QVariantMap expected{{"type", "error"}, {"data", "getBPM no device connect"}, {"success", false}};
    EXPECT_EQ(*a.value, expected);
    EXPECT_EQ(b.value->value("data").toString(), "getLanguage no device connect");
    // The error form carries a fixed text without the request's name, unlike the mapped form
    // above.
    EXPECT_EQ(*c.error, "no connect");
    EXPECT_TRUE(f.queue.items().isEmpty());
    EXPECT_FALSE(f.queue.isRunning());
    EXPECT_EQ(f.transport.written.size(), 1);
}

TEST(SendQueue, answeredRequestCompletesWithPayloadAndFreesTheQueue) {
    QueueFixture f;
    f.answerEverything(hex("55 66"));
    f.transport.answerDelayMs = 30;
    Outcome out;
    auto run = collect(f.link.sendAndWaitReply("getCurrentPresetLink", 13, 0), &out);
    f.vt.advanceBy(30);
    ASSERT_TRUE(out.done());
    // A successful reply holds the message id and has no "success" key, so code that reads the key
    // without checking for it would take a good answer for a failure.
    const QVariantMap expected{{"type", "u8list"}, {"data", hex("55 66")}, {"id", 13}};
    EXPECT_EQ(*out.value, expected);
    EXPECT_TRUE(f.queue.items().isEmpty());
    EXPECT_FALSE(f.queue.isRunning());
}

// The answer comes back from inside the transport's write call. The queue must therefore already
// be waiting when it writes; otherwise the answer would find no taker and the request would run
// into its time-out. Both requests finish with the clock still at 0.
TEST(SendQueue, answerArrivingDuringTheWriteIsNotLost) {
    QueueFixture f;
    f.answerEverything();
    f.transport.answerDelayMs = 0;
    Outcome first, second;
    auto r1 = collect(f.link.sendAndWaitReply("getBPM", 3, 0), &first);
    auto r2 = collect(f.link.sendAndWaitReply("getLanguage", 4, 0), &second);
    EXPECT_TRUE(first.done());
    EXPECT_TRUE(second.done());
    EXPECT_EQ(f.transport.written.size(), 2);
    EXPECT_EQ(f.vt.now(), 0);
}

TEST(SendQueue, multiPacketItemsAreSpacedByTenMilliseconds) {
    QueueFixture f;
    auto item = initSendItem("transfer", {hex("01"), hex("02"), hex("03")}, 20);
    f.queue.enqueueSendItem(item);
    f.vt.advanceBy(100);
    ASSERT_EQ(f.transport.writtenAt.size(), 3);
    EXPECT_EQ(f.transport.writtenAt, (QList<qint64>{0, 10, 20}));
}

// A refused write ends the request at once, with the same text as a missing device and without
// re-sends. The second request shows that the failure leaves the queue usable.
TEST(SendQueue, failedWriteFailsOnlyThatItem) {
    QueueFixture f;
    f.transport.writeResult = false;
    testkit::LogCapture log;
    Outcome first, second;
    RequestOptions o;
    o.failAsError = false;
    auto r1 = collect(f.link.sendAndWaitReply("setLoop", 24, 1, o), &first);
    ASSERT_TRUE(first.done());
    EXPECT_EQ(first.value->value("data").toString(), "setLoop no device connect");
    EXPECT_TRUE(log.contains("mainSentData error"));
    f.transport.writeResult = true;
    f.answerEverything();
    auto r2 = collect(f.link.sendAndWaitReply("getLoop", 24, 0, o), &second);
    ASSERT_TRUE(second.done());
    EXPECT_EQ(second.value->value("id").toInt(), 24);
}

TEST(SendQueue, missingWriterFailsTheItem) {
    testkit::ScopedVirtualTime vt;
    SendQueue queue;
    // The probe reports a device, so the request gets past that check and fails only because the
    // link has no transport to write to.
    queue.setDeviceProbe([] { return true; });
    ProtocolLink link(&queue);
    Outcome out;
    RequestOptions o;
    o.failAsError = false;
    auto run = collect(link.sendAndWaitReply("getBPM", 3, 0, o), &out);
    ASSERT_TRUE(out.done());
    EXPECT_EQ(out.value->value("data").toString(), "getBPM no device connect");
}

TEST(SendQueue, freshLinkFramesWithTheFixedTwoByteHeader) {
    testkit::ScopedVirtualTime vt;
    SendQueue queue;
    testkit::RecordingTransport transport;
    ProtocolLink link(&queue, &transport);
    Outcome out;
    auto run = collect(link.sendAndWaitReply("getBPM", 3, 0), &out);
    ASSERT_FALSE(transport.written.isEmpty());
    EXPECT_EQ(transport.written[0], hex("F0 43 58 70 03 00 F7"));
}

// The first request is written at 0 and times out at 100 ms. It goes back to being a waiting item,
// so the urgent one with priority 9 is written first, holds the queue for 10 ms, and the re-send
// follows at 110.
TEST(SendQueue, resentItemKeepsItsPlaceButAHigherPriorityItemGoesFirst) {
    QueueFixture f;
    Outcome slow;
    RequestOptions o;
    o.timeout = 100;
    o.failAsError = false;
    auto run = collect(f.link.sendAndWaitReply("getBPM", 3, 0, o), &slow);
    f.vt.advanceBy(50);
    auto urgent = f.plainItem("urgent", 9, true, 10);
    urgent->packets = {hex("99")};
    f.queue.enqueueSendItem(urgent);
    f.vt.advanceBy(50); // time-out: re-send comes after the urgent item
    ASSERT_GE(f.transport.written.size(), 2);
    EXPECT_EQ(f.transport.written[1], hex("99"));
    f.vt.advanceBy(10);
    ASSERT_GE(f.transport.written.size(), 3);
    EXPECT_EQ(f.transport.written[2], hex("F0 00 21 7A 70 03 00 F7"));
    // Never answered: the request ends once its re-sends are spent.
    f.vt.advanceBy(100 * (SendQueue::kMaxResends + 1));
    EXPECT_TRUE(slow.done());
}

// An empty message is reported as taken although it does not answer the request. A control change
// is handed back as not taken, so that it can be dealt with elsewhere, and the request goes on
// waiting in both cases.
TEST(SendQueue, emptyIncomingMessageIsSwallowedWhileARequestWaits) {
    QueueFixture f;
    Outcome out;
    auto run = collect(f.link.sendAndWaitReply("getBPM", 3, 0), &out);
    EXPECT_TRUE(f.queue.offerToWaitingItem(QByteArray()));
    EXPECT_FALSE(f.queue.offerToWaitingItem(hex("B0 14 00")));
    EXPECT_FALSE(out.done());
}

TEST(SendQueue, clearingTheQueueAnswersEveryDroppedRequest) {
    QueueFixture f;
    Outcome a, b;
    RequestOptions o;
    o.failAsError = false;
    auto ra = collect(f.link.sendAndWaitReply("getBPM", 3, 0, o), &a);
    auto rb = collect(f.link.sendAndWaitReply("getDrum", 25, 0, o), &b);
    // One request is on the wire and one is still queued; both have to be completed here, or their
    // callers would stay suspended. The long advance afterwards shows that the first one's
    // time-out no longer leads to a re-send.
    f.queue.clearQueue();
    ASSERT_TRUE(a.done() && b.done());
    EXPECT_EQ(b.value->value("data").toString(), "getDrum no device connect");
    f.vt.advanceBy(5000);
    EXPECT_EQ(f.transport.written.size(), 1);
    EXPECT_FALSE(f.queue.isRunning());
}

TEST(SendQueue, aQueueDestroyedWithAWaitingRequestFailsItAndEveryRequestSentMeanwhile) {
    testkit::ScopedVirtualTime vt;
    testkit::RecordingTransport transport;
    auto queue = std::make_unique<SendQueue>();
    ProtocolLink link{queue.get()};
    link.setVidBytes(hex("00217a"));
    link.bindTransports(&transport);
    transport.link = &link;
    // A reader that goes on to its next request when one fails, as the device reads do.
    auto reader = [](ProtocolLink *l, QStringList *out) -> QCoro::Task<void> {
        RequestOptions o;
        o.failAsError = false;
        for (const auto &[name, command] : {std::pair{QStringLiteral("getBPM"), 3}, std::pair{QStringLiteral("getDrum"), 25}}) {
            auto request = l->sendAndWaitReply(name, command, 0, o);
            const QVariantMap reply = co_await request;
            out->append(reply.value("data").toString());
        }
    };
    QStringList answers;
    auto run = reader(&link, &answers);
    vt.advanceBy(1);
    EXPECT_EQ(transport.written.size(), 1); // the first request is on the wire, its answer still due
    EXPECT_FALSE(run.isReady());
    // Destroying the queue fails the request on the wire, which resumes the reader inside the
    // destructor. The reader then sends its next request to a queue that is already shutting down,
    // and that one must fail too instead of being queued. It is not written, so the count stays at
    // one.
    queue.reset();
    EXPECT_TRUE(run.isReady()) << "no request may be left waiting on a queue that is gone";
    EXPECT_EQ(answers, (QStringList{"getBPM no device connect", "getDrum no device connect"}));
    EXPECT_EQ(transport.written.size(), 1);
}

TEST(SendQueue, rawRequestWithoutDeviceAnswersAtOnce) {
    QueueFixture f;
    f.transport.linked = false;
    Outcome out;
    auto run = collect(f.link.sendRawAndWait("raw", hex("F0 01 02 03")), &out);
    ASSERT_TRUE(out.done());
    const QVariantMap expected{{"string", ""}, {"int", 0}};
    EXPECT_EQ(*out.value, expected);
}

TEST(SendQueue, itemTextFormShowsPacketsAsHex) {
    auto item = initSendItem("getBPM", {hex("F0 0D")}, 1000);
    EXPECT_EQ(item->toString(),
              "ZyvoSendItem(name: getBPM, timeout: 1000, data: [[f0, 0d]], check: false, checking: false, timeoutCount: 0)");
}

namespace {

// The queue's rules on a plain list, one step at a time: the earliest item of the highest priority is
// picked; a collapsing pick with namesakes (any priority, any collapse flag) sends the newest namesake in
// the oldest one's place and finishes the others as duplicates.
struct ModelItem {
    int id;
    QString name;
    int priority;
    bool collapse;
};
// The list is taken by value because it is emptied here while the caller keeps its own. Priorities
// must lie between 0 and 10: with any other value no item would be picked and the index would stay
// at -1.
void drainModel(QList<ModelItem> queue, QList<int> *sent, QList<int> *duplicates) {
    while (!queue.isEmpty()) {
        qsizetype pick = -1;
        for (int p = 10; p >= 0 && pick < 0; --p) {
            for (qsizetype i = 0; i < queue.size(); ++i) {
                if (queue[i].priority == p) {
                    pick = i;
                    break;
                }
            }
        }
        ModelItem chosen = queue[pick];
        // The newest namesake wins even over a higher priority. With id 0 at priority 9 and id 1
        // at priority 0 under one name, id 0 is picked, but id 1 is sent and id 0 becomes the
        // duplicate.
        if (chosen.collapse && queue.size() > 1) {
            QList<qsizetype> same;
            for (qsizetype i = 0; i < queue.size(); ++i) {
                if (queue[i].name == chosen.name) same << i;
            }
            if (same.size() >= 2) {
                chosen = queue[same.last()];
                for (qsizetype k = same.size() - 2; k >= 0; --k) duplicates->append(queue[same[k]].id);
                queue[same.first()] = chosen;
                // Removing from the back keeps the smaller indexes in the list valid. The first
                // place survives and now holds the chosen item, so the loop below finds exactly
                // one entry with its id.
                for (qsizetype k = same.size() - 1; k >= 1; --k) queue.removeAt(same[k]);
            }
        }
        sent->append(chosen.id);
        for (qsizetype i = 0; i < queue.size(); ++i) {
            if (queue[i].id == chosen.id) {
                queue.removeAt(i);
                break;
            }
        }
    }
}

} // namespace

TEST(SendQueue, deepQueueOfMixedNamesAndPrioritiesDrainsInTheOrderOfTheRules) {
    for (const int depth : {3, 40, 600}) {
        QueueFixture f;
        auto blocker = f.plainItem("blocker", 10, true, 5);
        f.queue.enqueueSendItem(blocker);
        QList<ModelItem> model;
        QList<SendItemPtr> queued;
        quint32 seed = 12345u + quint32(depth);
        // A fixed seed for each depth makes a failure repeatable, and the unsigned arithmetic
        // wraps by definition. The shift drops the lowest bits, which repeat after very few steps
        // in a generator of this kind.
        auto next = [&seed](quint32 n) {
            seed = seed * 1664525u + 1013904223u;
            return (seed >> 8) % n;
        };
        for (int id = 0; id < depth; ++id) {
            // Depth 40 gives 14 possible names, so namesakes are common. Priorities are 0, 3, 6 or
            // 9, and about one item in five has collapse off. The braces guarantee that the calls
            // to next() run from left to right.
            const ModelItem m{id, QStringLiteral("n%1").arg(next(quint32(depth / 3 + 1))), int(next(4)) * 3,
                              next(5) != 0};
            auto item = f.plainItem(m.name, m.priority, m.collapse, 1);
            item->packets = {QByteArray::number(id)};
            f.queue.enqueueSendItem(item);
            model << m;
            queued << item;
        }
        QList<int> expectedSent, expectedDuplicates;
        drainModel(model, &expectedSent, &expectedDuplicates);
        // The blocker takes 5 ms and each sent item 1 ms, so twice the depth is ample even if
        // nothing is collapsed.
        f.vt.advanceBy(5 + 2 * depth);
        ASSERT_TRUE(f.queue.items().isEmpty()) << depth;
        QList<int> sent;
        // Starts at 1 to skip the blocker, which the model leaves out. Each packet is the item's
        // id as decimal text.
        for (qsizetype i = 1; i < f.transport.written.size(); ++i) sent << f.transport.written[i].toInt();
        EXPECT_EQ(sent, expectedSent) << depth;
        QList<int> duplicates;
        for (int id = 0; id < depth; ++id) {
            ASSERT_TRUE(queued[id]->completion->value()) << depth << " " << id;
            if (queued[id]->completion->value()->value("cancelled").toBool()) duplicates << id;
        }
        // The model records duplicates in the order they are dropped, while the loop above
        // collects them by id.
        std::sort(expectedDuplicates.begin(), expectedDuplicates.end());
        EXPECT_EQ(duplicates, expectedDuplicates) << depth;
        EXPECT_EQ(sent.size() + duplicates.size(), depth);
    }
}
