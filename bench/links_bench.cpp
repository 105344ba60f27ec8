#include "app/links/ble_midi_packet.h"
#include "app/links/protocol_link.h"
#include "tests/support/fake_transport.h"
#include "tests/support/virtual_timers.h"

#include <benchmark/benchmark.h>

using namespace zyvo;

namespace {

QCoro::Task<void> requestOnce(links::ProtocolLink *link, int *answered) {
    const auto result = co_await link->sendAndWaitReply("getCurrentPresetLink", 13, 0);
    if (!result.value("data").toByteArray().isEmpty()) ++*answered;
}

QCoro::Task<void> namedRequest(links::ProtocolLink *link, QString name, int *answered) {
    const auto result = co_await link->sendAndWaitReply(name, 13, 0);
    if (!result.value("data").toByteArray().isEmpty()) ++*answered;
}

QList<QByteArray> answerInsideTheWrite(const QByteArray &packet) {
    static const QByteArray payload = QByteArray::fromHex("0102030405060708f7");
    QByteArray a;
    a.reserve(7 + payload.size());
    a.append(packet.left(7));
    a[6] = char(2);
    a.append(payload);
    return {a};
}

} // namespace

// Requests per second through the send queue and the reply matcher, against a device that answers
// inside the write.
static void BM_RequestsThroughQueueAndMatcher(benchmark::State &state) {
    testkit::ScopedVirtualTime vt;
    links::SendQueue queue;
    testkit::RecordingTransport transport;
    links::ProtocolLink link(&queue, &transport);
    link.setVidBytes(links::kDefaultIdentifier);
    transport.link = &link;
    transport.responder = [](const QByteArray &packet) -> QList<QByteArray> {
        QByteArray a = packet.left(7);
        a[6] = char(2);
        a.append(QByteArray::fromHex("0102030405060708"));
        a.append(char(0xF7));
        return {a};
    };
    int answered = 0;
    for (auto _ : state) {
        requestOnce(&link, &answered);
        transport.written.clear();
        transport.writtenAt.clear();
    }
    if (answered != int(state.iterations())) state.SkipWithError("a request was not answered");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RequestsThroughQueueAndMatcher);

// Draining a queue that holds N requests of distinct names (so every take checks for namesakes): they
// are queued behind a 1 ms answerless item and then all answered inside their writes. Counts requests
// per second, queueing included.
static void BM_SendQueueDrainAtDepth(benchmark::State &state) {
    testkit::ScopedVirtualTime vt;
    links::SendQueue queue;
    testkit::RecordingTransport transport;
    links::ProtocolLink link(&queue, &transport);
    link.setVidBytes(links::kDefaultIdentifier);
    transport.link = &link;
    transport.responder = answerInsideTheWrite;
    const int depth = int(state.range(0));
    QStringList names;
    for (int i = 0; i < depth; ++i) names << QStringLiteral("request_%1").arg(i);
    int answered = 0;
    for (auto _ : state) {
        queue.enqueueSendItem(links::initSendItem(QStringLiteral("blocker"), {QByteArray(1, char(0x7f))}, 1));
        for (const QString &name : names) namedRequest(&link, name, &answered);
        vt.advanceBy(1);
        // Cleared inside the timing: pausing the clock costs a thread-clock system call each way, which
        // at depth 1 outweighed the requests being measured.
        transport.written.clear();
        transport.writtenAt.clear();
    }
    if (answered != int(state.iterations()) * depth) state.SkipWithError("a request was not answered");
    if (!queue.items().isEmpty()) state.SkipWithError("the queue was not drained");
    state.SetItemsProcessed(state.iterations() * depth);
}
BENCHMARK(BM_SendQueueDrainAtDepth)->Arg(1)->Arg(1000)->Arg(4000)->Arg(10000);

// Throughput of the BLE-MIDI decoder over notifications of control changes and SysEx messages.
static void BM_BleMidiDecode(benchmark::State &state) {
    QList<QByteArray> notifications;
    QByteArray sysex = QByteArray::fromHex("f000217a700b02");
    sysex.append(QByteArray(160, char(0x11)));
    sysex.append(char(0xF7));
    const auto packets = links::encodeBleMidiPackets(sysex, 64);
    notifications.append(packets);
    notifications.append(QByteArray::fromHex("8080b0076408658080c005"));
    qint64 bytes = 0;
    for (const auto &n : notifications) bytes += n.size();
    links::BleMidiDecoder decoder;
    qint64 messages = 0;
    for (auto _ : state) {
        for (const auto &n : notifications) messages += decoder.decode(n).size();
    }
    benchmark::DoNotOptimize(messages);
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_BleMidiDecode);
