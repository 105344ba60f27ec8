/*
 * Wraps device reads as coroutines that answer nothing when there is no link or the reply is
 * unusable, and adds plain helpers for the preset read order and the cabinet curve. The packaged
 * and the named reads send one request each. The slot list read awaits the generation record
 * first, because its counts decide how many slot requests follow, and checks `alive` after each
 * await because the owner can be destroyed while the coroutine is suspended.
 */
#include "app/control/controller_requests.h"

#include "app/control/blackbox_gen.h"
#include "app/control/startup_reader.h"
#include "app/ir/cab_tables.h"
#include "app/links/device_model_requests.h"
#include "app/links/packaged_transfer.h"
#include "app/links/protocol_link.h"
#include "engine/logger.h"
#include "engine/timers.h"

#include <QPointer>

namespace zyvo::control {

QString errorText(const std::exception &e) { return QString::fromUtf8(e.what()); }

void logLine(const char *prefix, const QString &text) { engine::zlog(QString::fromUtf8(prefix) + text); }

QByteArray threeBytes(int a, int b, int c) {
    QByteArray out;
    out.append(char(a));
    out.append(char(b));
    out.append(char(c));
    return out;
}

// Compares the stored type itself, because QVariant::toByteArray() would also convert a string. A
// missing key gives an invalid variant and so false.
bool isByteData(const QVariantMap &reply) { return reply.value(QStringLiteral("data")).typeId() == QMetaType::QByteArray; }

QCoro::Task<frame::OperationResult<>> runAttemptWithRetry(std::function<QCoro::Task<bool>()> attempt,
                                                          QPointer<QObject> alive, std::function<void()> beforeFirst) {
    co_await engine::timers().sleep(1000, alive);
    if (beforeFirst) beforeFirst();
    // The retry covers this one step, so the first wait and `beforeFirst` happen once even when
    // the attempt runs twice.
    auto reading = runStartupSteps({readStep(QStringLiteral("zyvoInit"), std::move(attempt)).retried(1, 1500)}, alive);
    co_return (co_await reading).ok ? frame::OperationResult<>::ok() : frame::OperationResult<>::fail();
}

QCoro::Task<std::optional<QByteArray>> fetchPackagedRecord(links::ProtocolLink *link, QString name, int command,
                                                           QByteArray params) {
    std::optional<QByteArray> none;
    if (!link) co_return none;
    links::TransferOptions o;
    o.params = params;
    o.name = name;
    const QByteArray bytes = co_await links::requestDeviceBytes(*link, command, o);
    if (bytes.size() < 6) co_return none;
    co_return bytes;
}

QCoro::Task<std::optional<QByteArray>> fetchReplyBytes(links::ProtocolLink *link, QString name, int command, int dir,
                                                       links::RequestOptions options) {
    std::optional<QByteArray> none;
    if (!link) co_return none;
    // `options` is this coroutine's own copy, so the caller's options keep their setting. A
    // failure then arrives as a reply map, which the byte check below turns into nothing.
    options.failAsError = false;
    const QVariantMap reply = co_await link->sendAndWaitReply(name, command, dir, options);
    if (!isByteData(reply)) co_return none;
    co_return reply.value(QStringLiteral("data")).toByteArray();
}

QCoro::Task<std::optional<BlackBoxSlotLists>> readBlackBoxSlotLists(links::ProtocolLink &link, int maxCount,
                                                                    QPointer<QObject> alive) {
    std::optional<BlackBoxSlotLists> none;
    const auto gen = co_await readBlackBoxGen(link);
    if (!alive || !gen) co_return none;
    // With `maxCount` 10, a device count of 12 reads 10 slots; a count of zero reads none and
    // leaves that list empty.
    const int counts[2] = {std::min(gen->count0(), maxCount), std::min(gen->count1(), maxCount)};
    BlackBoxSlotLists lists;
    for (int kind = 0; kind < 2; ++kind) {
        for (int i = 0; i < counts[kind]; ++i) {
            // Slots are read one after another and appended as answered, so a list position equals
            // its slot number.
            auto info = co_await links::getBlackboxInfo(link, kind, i);
            // Lists filled halfway are dropped here: the caller gets both complete lists or
            // nothing.
            if (!alive) co_return none;
            (kind == 0 ? lists.kind0 : lists.kind1).append(info);
        }
    }
    co_return lists;
}

std::vector<std::pair<int, int>> outwardPresetPairs(int c, int total, bool higherFirst) {
    std::vector<std::pair<int, int>> pairs;
    if (total <= 1 || c < 0 || c >= total) return pairs;
    int below = c == 0 ? total - 1 : c - 1;
    int above = c + 1 >= total ? 0 : c + 1;
    // Two steps of `j` per pair give total / 2 pairs, rounded down. For c = 1 of 5 with the lower
    // first: (0, 2), then below wraps to 4 and gives (4, 3). For c = 0 of 4: (3, 1), then (2, 2).
    for (int j = 1; j < total; j += 2) {
        pairs.push_back(higherFirst ? std::make_pair(above, below) : std::make_pair(below, above));
        below = below == 0 ? total - 1 : below - 1;
        above = above + 1 >= total ? 0 : above + 1;
    }
    return pairs;
}

CabCurveLoad loadCabCurve(std::optional<std::vector<double>> &curve, int index, int model, int factoryLimit,
                          const std::function<std::optional<QByteArray>(int, int)> &reader) {
    CabCurveLoad out;
    if (index < factoryLimit) {
        try {
            const auto bytes = reader ? reader(index, model) : std::nullopt;
            if (!bytes) return out;
            auto samples = ir::cabSamplesFromBytes(*bytes);
            // `curve` is replaced only after the bytes decoded to at least one sample, so each
            // earlier return, and an exception from the reader or the decoder, leaves it untouched
            // with `shown` empty and `changed` false.
            if (samples.empty()) return out;
            curve = std::move(samples);
            out.shown = curve;
            out.changed = true;
        } catch (const std::exception &) {
        }
        return out;
    }
    // Reports a change only when there was a curve to clear, so a second call in a row answers
    // false.
    if (curve) {
        curve.reset();
        out.changed = true;
    }
    return out;
}

} // namespace zyvo::control
