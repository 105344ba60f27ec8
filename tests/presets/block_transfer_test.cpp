/*
 * Runs the preset block transfers against a simulated device and checks the bytes that reach it.
 * The send functions write through a real ProtocolLink into a recording transport, whose responder
 * decodes each packet, stores it as a Package and acknowledges it or stays silent. Time is
 * virtual, so waiting for an answer that never comes costs no real time. The tests then compare
 * the stored packages with the expected parameters and payload.
 */
#include "app/codec/byte_utils.h"
#include "app/links/nep_frame.h"
#include "app/presets/block_transfer.h"
#include "tests/support/fake_transport.h"
#include "tests/support/virtual_timers.h"

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::presets;

namespace {

// One decoded package as the device sees it; a transfer may arrive as several of these with the
// same params.
struct Package {
    int command;
    QByteArray params;
    quint32 offset;
    quint32 total;
    QByteArray data;
};

// A device that acknowledges every package of command 88 (unless told to refuse one transfer).
struct DeviceFixture {
    // Members are built in this order: virtual time is in place before the queue and link exist,
    // and the queue exists before the link takes its address.
    testkit::ScopedVirtualTime vt;
    links::SendQueue queue;
    testkit::RecordingTransport transport;
    links::ProtocolLink link{&queue};
    QByteArray header = QByteArray::fromHex("4358");
    QList<Package> packages;
    std::function<bool(const Package &)> refuse = [](const Package &) { return false; };

    DeviceFixture() {
        link.setVidBytes(header);
        link.bindTransports(&transport);
        transport.link = &link;
        // An empty list means no answer at all, so a refused transfer looks to the sender like a
        // device that has gone quiet.
        transport.responder = [this](const QByteArray &packet) -> QList<QByteArray> {
            const auto f = links::parseSysexWithHeaders(packet, header);
            if (!f) return {};
            const auto p = links::TransferPackage::decode(codec::unpack7BitBytes(f->data));
            Package pkg{f->msgId, p->params.data(), quint32(p->offset.value()), quint32(p->total.value()), p->data()};
            // Stored before the refusal is decided, so refused packages are in the list too.
            packages.append(pkg);
            if (refuse(pkg)) return {};
            return {links::buildNepFrame(header, links::kRequestUid, quint8(f->msgId), 3, QByteArray(1, '\0')).encode()};
        };
    }
    // Drives a task to its end by moving the virtual clock. The result is empty if the task is
    // still waiting after that, which is why callers check the outer optional before the inner
    // value.
    template <typename T> std::optional<T> run(QCoro::Task<T> task) {
        std::optional<T> out;
        // Task and target are passed as parameters, not captured, because a coroutine keeps its
        // parameters in its own frame.
        auto wrap = [](QCoro::Task<T> t, std::optional<T> *o) -> QCoro::Task<void> { *o = co_await std::move(t); };
        auto w = wrap(std::move(task), &out);
        vt.advanceBy(120000);
        return out;
    }
    // The whole payload of the transfers with these params, joined in offset order.
    QByteArray payloadOf(const QByteArray &params) const {
        // Packages are joined as they arrived, without looking at the offset, so a package sent
        // twice would appear twice.
        QByteArray out;
        for (const auto &p : packages) {
            if (p.params == params) out += p.data;
        }
        return out;
    }
};

// Gives 0.5, 1.5, 2.5 and so on: every value differs from its neighbours and is exact in a float,
// so a swapped or lost weight shows up in a plain comparison.
std::vector<float> ramp(int n) {
    std::vector<float> v(static_cast<size_t>(n), 0.0f);
    for (int i = 0; i < n; ++i) v[size_t(i)] = float(i) + 0.5f;
    return v;
}

} // namespace

TEST(BlockTransfer, headerGoesOutPaddedTo128BytesUnderItsTransferHeader) {
    DeviceFixture d;
    const QByteArray header(100, '\x11');
    const auto sent = d.run(sendDataHeaderToDevice(d.link, header, 0, 7));
    ASSERT_TRUE(sent && *sent);
    // The 100 bytes get 28 zeros to reach 128; the 200-byte header further down is already longer
    // and goes out as it is.
    EXPECT_EQ(**sent, header + QByteArray(28, '\0'));
    ASSERT_FALSE(d.packages.isEmpty());
    for (const auto &p : d.packages) {
        EXPECT_EQ(p.command, 88);
        EXPECT_EQ(p.params, QByteArray::fromHex("00070500"));
        EXPECT_EQ(p.total, 128u);
    }
    EXPECT_EQ(d.payloadOf(QByteArray::fromHex("00070500")), header + QByteArray(28, '\0'));

    DeviceFixture longer;
    const QByteArray big(200, '\x22');
    const auto unchanged = longer.run(sendDataHeaderToDevice(longer.link, big, 0, 7));
    ASSERT_TRUE(unchanged && *unchanged);
    EXPECT_EQ(**unchanged, big);
}

TEST(BlockTransfer, dataGoesOutAsLittleEndianFloatsAndTheLastBlockIsMarked) {
    DeviceFixture d;
    const auto a = ramp(40);
    const auto b = ramp(3);
    const auto ok = d.run(sendDataBlockToDevice(d.link, a, b, 1, true, 0, 9));
    ASSERT_TRUE(ok);
    EXPECT_TRUE(*ok);
    const QByteArray expected = floatPayload(a, b);
    EXPECT_EQ(expected.size(), 4 * 43);
    EXPECT_EQ(expected.left(4), QByteArray::fromHex("0000003f")); // 0.5f
    // The params are the arguments in order: 0, slot 9, part 1, then 2 for the last block. The
    // middle block below has 1 in that place.
    EXPECT_EQ(d.payloadOf(QByteArray::fromHex("00090102")), expected);

    DeviceFixture middle;
    ASSERT_TRUE(middle.run(sendDataBlockToDevice(middle.link, a, {}, 1, false, 0, 9)).value_or(false));
    EXPECT_EQ(middle.packages[0].params, QByteArray::fromHex("00090101"));
}

TEST(BlockTransfer, slotsOutsideAByteAreRefusedBeforeSending) {
    DeviceFixture d;
    EXPECT_FALSE(d.run(sendDataHeaderToDevice(d.link, QByteArray(4, 'x'), 0, 256)).value_or(std::nullopt));
    // value_or(true) makes an unfinished task fail the check; only a completed false passes.
    EXPECT_FALSE(d.run(sendDataBlockToDevice(d.link, ramp(2), ramp(2), 0, true, 0, -1)).value_or(true));
    EXPECT_TRUE(d.packages.isEmpty());
    EXPECT_TRUE(d.transport.written.isEmpty());
}

// With a count of 7 only the first seven of the ten weights are used: 7 / 2 gives 3 for the first
// half, 4 go to the second, and its last is index 6, value 6.5.
TEST(BlockTransfer, weightsSplitAtHalfTheCountWithTheOddOneSecond) {
    const auto w = ramp(10);
    auto [a, b] = splitWeights(w, 7);
    EXPECT_EQ(a.size(), 3u);
    EXPECT_EQ(b.size(), 4u);
    EXPECT_EQ(b.back(), 6.5f);
    auto [c, e] = splitWeights(w, 1000); // a count larger than the list takes the list
    EXPECT_EQ(c.size() + e.size(), 10u);
}

TEST(BlockTransfer, userAmpLoopStopsAtTheFirstFailureAndKeepsWhatWasSent) {
    DeviceFixture d;
    // Refuse the data transfer of the second record (slot 2).
    d.refuse = [](const Package &p) { return p.params == QByteArray::fromHex("00020102"); };
    std::vector<UserAmpUpload> records;
    for (int slot : {1, 2, 3}) {
        UserAmpUpload r;
        r.slot = slot;
        r.headerBytes = QByteArray(128, char(slot));
        r.part = 1;
        r.isLast = true;
        r.name = QStringLiteral("Amp %1").arg(slot);
        r.weights = ramp(9);
        r.weightCount = 9;
        records.push_back(r);
    }
    QList<int> storedHeaders;
    QList<std::pair<int, int>> entries; // slot, weight count
    QStringList toasts;
    UserAmpUploadSink sink;
    sink.storeHeader = [&](int slot, const QByteArray &) { storedHeaders << slot; };
    sink.setUserAmpModelEntry = [&](int slot, const QString &, const std::vector<float> &w) { entries.append({slot, int(w.size())}); };
    sink.toast = [&](const QString &t) { toasts << t; };
    const auto ok = d.run(sendStompUserAmpsToDevice(d.link, records, sink));
    ASSERT_TRUE(ok);
    EXPECT_FALSE(*ok);
    EXPECT_EQ(storedHeaders, (QList<int>{1, 2}));
    // Each record first gets an entry with no weights and the real count only after its data has
    // arrived. Slot 1 goes from 0 to 9; slot 2 has its header accepted and its data refused, so it
    // stays at 0 and the loop ends.
    EXPECT_EQ(entries, (QList<std::pair<int, int>>{{1, 0}, {1, 9}, {2, 0}}));
    EXPECT_EQ(toasts, QStringList{"Amp 2 Import failed."});
    for (const auto &p : d.packages) EXPECT_NE(quint8(p.params[1]), 3) << "nothing may be sent for the third record";
}
