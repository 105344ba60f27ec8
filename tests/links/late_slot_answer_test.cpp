#include "app/links/protocol_link.h"
#include "app/links/send_queue.h"
#include "engine/timers.h"
#include "tests/links/link_test_util.h"
#include "tests/support/fake_transport.h"
#include "tests/support/virtual_timers.h"

#include <gtest/gtest.h>

#include <map>

using namespace zyvo;
using namespace zyvo::links;
using namespace zyvo::links::test;

namespace {

// A device answering the IR checksum-and-name read (command 9) of every slot with the slot byte and then
// a record naming that slot; each slot answers after its own delay.
struct LateSlotRig {
    testkit::ScopedVirtualTime vt;
    // Gone before the clock runs out what is left: an answer still due then is not delivered.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    SendQueue queue;
    testkit::RecordingTransport transport;
    ProtocolLink link{&queue};
    std::map<int, int> delayMs; // per slot; others answer after defaultDelayMs
    int defaultDelayMs = 20;
    QList<QByteArray> unclaimed;

    static QByteArray recordFor(int slot) { return QByteArray("IR ") + QByteArray::number(slot); }

    LateSlotRig() {
        link.setVidBytes(hex("00217a"));
        link.bindTransports(&transport);
        transport.link = &link;
        link.setDataActivityCallback([this](bool, const QByteArray &m) { unclaimed.append(m); });
        transport.responder = [this](const QByteArray &packet) -> QList<QByteArray> {
            // F0 00 21 7A 70 09 00 <slot> F7
            if (packet.size() != 9 || quint8(packet[5]) != 9) return {};
            const int slot = quint8(packet[7]);
            QByteArray answer = hex("F0 00 21 7A 70 09 02");
            answer.append(char(slot));
            answer.append(recordFor(slot));
            answer.append(char(0xF7));
            const auto it = delayMs.find(slot);
            const std::weak_ptr<bool> rig = alive;
            engine::timers().singleShot(it == delayMs.end() ? defaultDelayMs : it->second, [this, rig, answer] {
                if (!rig.expired()) transport.deliver(answer);
            });
            return {};
        };
    }

    QCoro::Task<QVariantMap> readSlot(int slot, int timeout) {
        RequestOptions o;
        o.payload = QByteArray(1, char(slot));
        o.timeout = timeout;
        o.collapse = false;
        return link.sendAndWaitReply(QStringLiteral("getAllIRCrcAndName"), 9, 0, o);
    }
};

QCoro::Task<void> readInTurn(LateSlotRig *rig, QList<int> slotList, std::map<int, int> timeouts,
                             std::map<int, Outcome> *out) {
    for (int slot : slotList) {
        const auto it = timeouts.find(slot);
        co_await collect(rig->readSlot(slot, it == timeouts.end() ? 1000 : it->second), &(*out)[slot]);
    }
}

} // namespace

TEST(LateSlotAnswer, answerToAResendAfterATimeOutIsNotTakenByTheNextSlotsRead) {
    LateSlotRig rig;
    // Slot 5 answers after 150 ms against its 100 ms time-out: its request is re-sent, the first answer
    // completes it and the answer to the re-send comes while slot 6 (answering after 200 ms) waits.
    rig.delayMs = {{5, 150}, {6, 200}};
    std::map<int, Outcome> out;
    auto run = readInTurn(&rig, {5, 6, 7}, {{5, 100}}, &out);
    rig.vt.advanceBy(3000);

    for (int slot : {5, 6, 7}) {
        SCOPED_TRACE(slot);
        ASSERT_TRUE(out[slot].done());
        ASSERT_TRUE(out[slot].value) << out[slot].error->toStdString();
        const QByteArray data = out[slot].value->value("data").toByteArray();
        ASSERT_FALSE(data.isEmpty());
        EXPECT_EQ(quint8(data[0]), slot);
        EXPECT_EQ(data.mid(1), LateSlotRig::recordFor(slot));
    }
    // The surplus answer of slot 5 reached the ordinary incoming handling instead.
    ASSERT_EQ(rig.unclaimed.size(), 1);
    EXPECT_EQ(quint8(rig.unclaimed[0][7]), 5);
    EXPECT_TRUE(rig.queue.items().isEmpty());
}

TEST(LateSlotAnswer, aReadWhoseOwnAnswerNeverComesTimesOutRatherThanTakingAnotherSlotsAnswer) {
    LateSlotRig rig;
    rig.delayMs = {{3, 100000}}; // slot 3 stays silent
    std::map<int, Outcome> out;
    auto first = collect(rig.readSlot(3, 1000), &out[3]);
    // An answer for slot 4 arrives unasked while slot 3's read waits.
    rig.transport.deliver(hex("F0 00 21 7A 70 09 02 04 11 F7"));
    EXPECT_FALSE(out[3].done());
    rig.vt.advanceBy(5000);
    ASSERT_TRUE(out[3].done());
    ASSERT_TRUE(out[3].error);
    EXPECT_EQ(*out[3].error, "getAllIRCrcAndName timeout");
}
