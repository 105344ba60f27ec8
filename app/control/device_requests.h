#pragma once

// The named requests that pages and their helpers send to a device. Each one knows its command number and
// its reply rule, so the pages above name operations, never command numbers, and never touch the link. The
// link is the one a family controller hands out (controller.link()); a null link counts as no device.

#include "app/codec/device_reply.h"
#include "app/codec/tool_records.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace zyvo::links {
class ProtocolLink;
}

namespace zyvo::control {

using codec::DeviceReplyResult;

// ---- tool commands (tuner, looper, tempo, drum machine): one framed request, 1000 ms reply time-out ----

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
// The same through a family's commands, which hold the link (as every request below that takes them).
template <class Commands>
QCoro::Task<CommandResult> sendToolCommand(Commands &commands, QString name, int code, int sub, QByteArray payload = {},
                                           bool failAsResult = true) {
    return sendToolCommand(commands.link(), std::move(name), code, sub, std::move(payload), failAsResult);
}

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
template <class Commands>
QCoro::Task<std::unique_ptr<codec::TunerState>> getTuner(Commands &commands) { return getTuner(commands.link()); }
template <class Commands>
QCoro::Task<CommandResult> setTuner(Commands &commands, const codec::TunerState *state) { return setTuner(commands.link(), state); }

// "getLoop" (24/0): the device's loop record, none when the device did not answer with one (a time-out,
// no device, a reply too short for the record).
QCoro::Task<std::unique_ptr<codec::LoopState>> getLoop(links::ProtocolLink *link);
template <class Commands>
QCoro::Task<std::unique_ptr<codec::LoopState>> getLoop(Commands &commands) { return getLoop(commands.link()); }
// "setLoop" (24/1) with the record's six bytes: the record the device answers with, or none.
QCoro::Task<std::unique_ptr<codec::LoopState>> setLoop(links::ProtocolLink *link, const codec::LoopState &record);

// "getBPM" (3/0): the reply bytes [tempo high, tempo low, tempo flag]; a failed result on a time-out or
// without a device.
QCoro::Task<CommandResult> getBPM(links::ProtocolLink *link);
// "setBpmV2" (3/1) with [tempo high, tempo low, 1]. Unlike the other tool commands a time-out or a missing
// device is an error (links::DeviceRequestError "setBpmV2 timeout" / "no connect") that the caller sees.
QCoro::Task<CommandResult> setBpmV2(links::ProtocolLink *link, int tempo);
// The same through a family's commands, which hold the link.
template <class Commands>
QCoro::Task<CommandResult> setBpmV2(Commands &commands, int tempo) { return setBpmV2(commands.link(), tempo); }

// "getDrum" (25/0) of the second family: the drum record, none without a link or a readable reply.
QCoro::Task<std::unique_ptr<codec::DrumState>> readDrum(links::ProtocolLink *link);
template <class Commands>
QCoro::Task<std::unique_ptr<codec::DrumState>> readDrum(Commands &commands) { return readDrum(commands.link()); }

// ---- the global settings record ("getSystemSet", command 20) ----

// Sub-command 0. Ok exactly when the reply carries a byte list (a time-out or no device is a failure map,
// never an error); the bytes are in 7-bit form.
QCoro::Task<DeviceReplyResult> requestSystemSettings(links::ProtocolLink *link);
// Sub-command 1 with the record's bytes packed to 7-bit bytes. Ok when the reply carries a byte list that is
// not a refusal (a single non-zero byte).
QCoro::Task<DeviceReplyResult> sendSystemSettingsBytes(links::ProtocolLink *link, QByteArray recordBytes);
// Sub-command 1 as the quick-block page sends it: the reply map as it came (a failure map on a time-out),
// without the refusal rule of sendSystemSettingsBytes. Callers check for a link first.
QCoro::Task<QVariantMap> writeSystemSettingsRecord(links::ProtocolLink &link, QByteArray recordBytes);

// ---- third family ----

// The expression-pedal assignment (command 14, parameter byte 4) as one packaged write; true when the
// device took every package, false without a link.
QCoro::Task<bool> sendExpAssignmentBytes(links::ProtocolLink *link, QByteArray recordBytes);
template <class Commands>
QCoro::Task<bool> sendExpAssignmentBytes(Commands &commands, QByteArray recordBytes) {
    return sendExpAssignmentBytes(commands.link(), std::move(recordBytes));
}
// "getCurrentPresetLink" (13/0) with the chain's link list; the reply map as it came (a failure map on a
// time-out). Callers check for a link first.
QCoro::Task<QVariantMap> requestCurrentPresetLink(links::ProtocolLink &link, QByteArray linkList);

// ---- first family's version ----

// F0, the link's three identifier bytes, 0x00, F7.
QByteArray versionRequestPacket(const QByteArray &identifier);
// One system-exclusive packet queued on the link's send queue: the reply is the first message whose first
// `prefixLength` bytes equal the packet's (status byte 0x10 after them: success; another: an error map).
// No device: {"string": "", "int": 0} at once.
QCoro::Task<QVariantMap> sendSysExRequest(links::ProtocolLink *link, QString name, QByteArray packet, int prefixLength = 3,
                                          bool flag = false, int timeoutMs = 1000);
// "getVersion" (5000 ms) with the link's identifier: the reply bytes (also of a reply with a wrong status
// byte), none without a link or reply bytes.
QCoro::Task<std::optional<QByteArray>> requestVersionBytes(links::ProtocolLink *link);

} // namespace zyvo::control
