#pragma once

#include "app/codec/ir_records.h"
#include "app/frame/operation_result.h"
#include "app/links/protocol_link.h"

#include <QPointer>
#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zyvo::control {

// Small pieces the second and third families' reads share.
QString errorText(const std::exception &e);
// "<prefix><text>" into the log.
void logLine(const char *prefix, const QString &text);
QByteArray threeBytes(int a, int b, int c);
bool isByteData(const QVariantMap &reply);

// The initial read's frame: 1000 ms before the first attempt, then `beforeFirst`, the attempt, and on a
// failed attempt one more after 1500 ms; failed when both fail (or the owner went away).
QCoro::Task<frame::OperationResult<>> runAttemptWithRetry(std::function<QCoro::Task<bool>()> attempt,
                                                          QPointer<QObject> alive, std::function<void()> beforeFirst);

// One packaged read (a preset scene or record); fewer than 6 bytes is nothing.
QCoro::Task<std::optional<QByteArray>> fetchPackagedRecord(links::ProtocolLink *link, QString name, int command,
                                                           QByteArray params);

// The reply's bytes of a named read request: nothing without a link, on a failed or non-byte reply (a
// failure is answered, not thrown). The families ask with their own command numbers and patience.
QCoro::Task<std::optional<QByteArray>> fetchReplyBytes(links::ProtocolLink *link, QString name, int command, int dir,
                                                       links::RequestOptions options = {});
// The record a read request's reply decodes to; nothing on no reply or one it does not decode.
template <class Record>
QCoro::Task<std::unique_ptr<Record>> fetchReplyRecord(links::ProtocolLink *link, QString name, int command, int dir,
                                                      links::RequestOptions options = {}) {
    auto reading = fetchReplyBytes(link, std::move(name), command, dir, std::move(options));
    const auto bytes = co_await reading;
    auto record = std::make_unique<Record>();
    if (!bytes || !record->tryFromBytes(*bytes)) co_return std::unique_ptr<Record>();
    co_return record;
}
// The current preset's chain order ("getCurrentPresetLink").
inline QCoro::Task<std::optional<QByteArray>> fetchPresetLink(links::ProtocolLink *link, int command, int dir,
                                                              links::RequestOptions options) {
    return fetchReplyBytes(link, QStringLiteral("getCurrentPresetLink"), command, dir, std::move(options));
}

// The captured-model slot headers of both kinds, after the generation record; nothing without one. The
// device's slot counts are held to `maxCount`.
struct BlackBoxSlotLists {
    QList<std::shared_ptr<codec::BlackboxInfoT>> kind0, kind1;
};
QCoro::Task<std::optional<BlackBoxSlotLists>> readBlackBoxSlotLists(links::ProtocolLink &link, int maxCount,
                                                                    QPointer<QObject> alive);

// Both lists into the controller's two lists; false without a link or a generation
// record (the lists stay as they were), or once the controller is gone.
template <class Controller>
QCoro::Task<bool> readBlackBoxListsInto(Controller *c) {
    const QPointer<QObject> alive(c);
    if (!c->link()) co_return false;
    auto reading = readBlackBoxSlotLists(*c->link(), Controller::kPresetTotal, alive);
    const auto lists = co_await reading;
    if (!alive || !lists) co_return false;
    c->storeBlackBoxLists(lists->kind0, lists->kind1);
    co_return true;
}

// How a list read the families leave running ends on an error: "<prefix><error>" into the log, and the
// device's load marked failed while the controller lives.
template <class Controller>
void endListReadOnError(const QPointer<QObject> &alive, Controller *c, const char *prefix, const std::exception &e) {
    logLine(prefix, errorText(e));
    if (alive && c->markDeviceLoadFailed) c->markDeviceLoadFailed();
}

// The outward order of the preset read around the current preset c over `total` presets: pairs of the
// next lower and next higher number, wrapping, until every other preset was in a pair (the last pair of an
// even total names one preset twice). `higherFirst` puts the higher number first in each pair.
std::vector<std::pair<int, int>> outwardPresetPairs(int c, int total, bool higherFirst);

// What a cabinet curve load did: the curve shown (nothing when none) and whether the stored one changed.
struct CabCurveLoad {
    std::optional<std::vector<double>> shown;
    bool changed = false;
};
// Factory cabinets (index below `factoryLimit`) get the curve of their bytes; an unreadable cabinet keeps
// the old curve; anything else clears it.
CabCurveLoad loadCabCurve(std::optional<std::vector<double>> &curve, int index, int model, int factoryLimit,
                          const std::function<std::optional<QByteArray>(int, int)> &reader);

} // namespace zyvo::control
