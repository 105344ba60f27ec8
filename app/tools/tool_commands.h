#pragma once

// The request/reply commands of the device's tools (tuner, looper, tempo, drum machine) and the result
// every write gives back. Each command is one framed request with the default 1000 ms reply time-out.

#include "app/codec/tool_records.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantMap>

#include <memory>

namespace zyvo::links {
class ProtocolLink;
}

namespace zyvo::tools {

// The outcome of a tool command: ok only when the reply carried a byte list; the reply map as the link
// gave it and the reply bytes. A failed command is ok false with empty bytes (the map still says why:
// "<name> timeout" or "<name> no device connect").
struct CommandResult {
    bool ok = false;
    QVariantMap reply;
    QByteArray bytes;
};

// The reply map's data is a byte list (not the failure text).
bool isAnswered(const QVariantMap &reply);

// Sends one tool command and waits for its reply. With `failAsResult` (every tool command but the tempo
// write) a time-out or a missing device is a failed result, never an error; without it they fail the
// task with the link's error ("<name> timeout", "no connect"). No link counts as no device.
QCoro::Task<CommandResult> sendToolCommand(links::ProtocolLink *link, QString name, int code, int sub,
                                           QByteArray payload = {}, bool failAsResult = true);

// A fresh record (all fields 0) decoded from an answered command's bytes from offset 0; none for a failed
// command or bytes too short for the record.
template <typename Record>
std::unique_ptr<Record> decodeToolRecord(const CommandResult &result) {
    if (!result.ok) return nullptr;
    auto record = std::make_unique<Record>();
    if (!record->tryFromBytes(codec::ByteView(result.bytes))) return nullptr;
    return record;
}

// "getTuner" (111/0): the device's tuner settings, or none.
QCoro::Task<std::unique_ptr<codec::TunerState>> getTuner(links::ProtocolLink *link);
// "setTuner" (111/1) with the record's five bytes; without a record nothing is sent and ok is false.
QCoro::Task<CommandResult> setTuner(links::ProtocolLink *link, const codec::TunerState *state);

} // namespace zyvo::tools
