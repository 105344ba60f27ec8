#include "app/control/device_requests.h"

#include "app/codec/byte_utils.h"
#include "app/control/controller_requests.h"
#include "app/links/device_model_requests.h"
#include "app/links/once_promise.h"
#include "app/links/packaged_transfer.h"
#include "app/links/protocol_link.h"

namespace zyvo::control {

namespace {

const QString kSystemSetName = QStringLiteral("getSystemSet");
constexpr int kSystemSetCommand = 20;

DeviceReplyResult replyResultOf(const QVariantMap &reply) {
    DeviceReplyResult out;
    out.result = reply;
    if (isByteData(reply)) {
        out.ok = true;
        out.data = reply.value(QStringLiteral("data")).toByteArray();
    }
    return out;
}

DeviceReplyResult noDeviceResult(const QString &name) {
    DeviceReplyResult out;
    out.result = {{QStringLiteral("type"), QStringLiteral("error")},
                  {QStringLiteral("data"), name + QStringLiteral(" no device connect")},
                  {QStringLiteral("success"), false}};
    return out;
}

QCoro::Task<QVariantMap> systemSetRequest(links::ProtocolLink &link, int sub, QByteArray payload) {
    links::RequestOptions o;
    o.failAsError = false;
    o.payload = std::move(payload);
    const QString name = kSystemSetName;
    auto request = link.sendAndWaitReply(name, kSystemSetCommand, sub, o);
    co_return co_await request;
}

} // namespace

// ---------------------------------------------------------------- tool commands

bool isAnswered(const QVariantMap &reply) {
    const QVariant data = reply.value(QStringLiteral("data"));
    return data.metaType().id() == QMetaType::QByteArray;
}

QCoro::Task<CommandResult> sendToolCommand(links::ProtocolLink *link, QString name, int code, int sub,
                                           QByteArray payload, bool failAsResult) {
    CommandResult result;
    if (!link) {
        if (!failAsResult) throw links::DeviceRequestError(QStringLiteral("no connect"));
        result.reply = {{QStringLiteral("type"), QStringLiteral("error")},
                        {QStringLiteral("data"), name + QStringLiteral(" no device connect")},
                        {QStringLiteral("success"), false}};
        co_return result;
    }
    links::RequestOptions options;
    options.payload = std::move(payload);
    options.failAsError = !failAsResult;
    auto request = link->sendAndWaitReply(name, code, sub, options);
    QVariantMap reply = co_await request;
    result.ok = isAnswered(reply);
    if (result.ok) result.bytes = reply.value(QStringLiteral("data")).toByteArray();
    result.reply = std::move(reply);
    co_return result;
}

QCoro::Task<std::unique_ptr<codec::TunerState>> getTuner(links::ProtocolLink *link) {
    const QString name = QStringLiteral("getTuner");
    auto sending = sendToolCommand(link, name, 111, 0);
    const CommandResult result = co_await sending;
    co_return decodeToolRecord<codec::TunerState>(result);
}

QCoro::Task<CommandResult> setTuner(links::ProtocolLink *link, const codec::TunerState *state) {
    if (!state) co_return CommandResult{};
    const QString name = QStringLiteral("setTuner");
    auto sending = sendToolCommand(link, name, 111, 1, state->toBytes());
    CommandResult result = co_await sending;
    co_return result;
}

QCoro::Task<std::unique_ptr<codec::LoopState>> getLoop(links::ProtocolLink *link) {
    auto sending = sendToolCommand(link, QStringLiteral("getLoop"), 24, 0, QByteArray());
    const CommandResult result = co_await sending;
    co_return decodeToolRecord<codec::LoopState>(result);
}

QCoro::Task<std::unique_ptr<codec::LoopState>> setLoop(links::ProtocolLink *link, const codec::LoopState &record) {
    auto sending = sendToolCommand(link, QStringLiteral("setLoop"), 24, 1, record.toBytes());
    const CommandResult result = co_await sending;
    co_return decodeToolRecord<codec::LoopState>(result);
}

QCoro::Task<CommandResult> getBPM(links::ProtocolLink *link) {
    auto sending = sendToolCommand(link, QStringLiteral("getBPM"), 3, 0, QByteArray());
    co_return co_await sending;
}

QCoro::Task<CommandResult> setBpmV2(links::ProtocolLink *link, int tempo) {
    QByteArray payload;
    payload.append(char(codec::tempoHighByte(tempo)));
    payload.append(char(codec::tempoLowByte(tempo)));
    payload.append(char(1));
    // A time-out or a missing device fails the task: the tempo operations let that error pass.
    auto sending = sendToolCommand(link, QStringLiteral("setBpmV2"), 3, 1, payload, false);
    co_return co_await sending;
}

QCoro::Task<std::unique_ptr<codec::DrumState>> readDrum(links::ProtocolLink *link) {
    if (!link) co_return std::unique_ptr<codec::DrumState>();
    auto reading = links::readDrumRb7k(*link);
    co_return co_await reading;
}

// ---------------------------------------------------------------- global settings

QCoro::Task<DeviceReplyResult> requestSystemSettings(links::ProtocolLink *link) {
    if (!link) co_return noDeviceResult(kSystemSetName);
    auto request = systemSetRequest(*link, 0, QByteArray());
    const QVariantMap reply = co_await request;
    co_return replyResultOf(reply);
}

QCoro::Task<DeviceReplyResult> sendSystemSettingsBytes(links::ProtocolLink *link, QByteArray recordBytes) {
    if (!link) co_return noDeviceResult(kSystemSetName);
    auto request = systemSetRequest(*link, 1, codec::pack7BitBytes(recordBytes));
    const QVariantMap reply = co_await request;
    DeviceReplyResult out = replyResultOf(reply);
    // The device acknowledges a write with [0]; a lone other byte is its refusal.
    if (out.ok && out.data.size() == 1 && out.data.at(0) != 0) out.ok = false;
    co_return out;
}

QCoro::Task<QVariantMap> writeSystemSettingsRecord(links::ProtocolLink &link, QByteArray recordBytes) {
    auto request = systemSetRequest(link, 1, codec::pack7BitBytes(recordBytes));
    co_return co_await request;
}

// ---------------------------------------------------------------- third family

QCoro::Task<bool> sendExpAssignmentBytes(links::ProtocolLink *link, QByteArray recordBytes) {
    if (!link) co_return false;
    links::TransferOptions o;
    o.params = QByteArray(1, char(4));
    auto sending = links::sendPackagedData(*link, 14, std::move(recordBytes), o);
    co_return co_await sending;
}

QCoro::Task<QVariantMap> requestCurrentPresetLink(links::ProtocolLink &link, QByteArray linkList) {
    links::RequestOptions o;
    o.payload = std::move(linkList);
    o.failAsError = false;
    const QString name = QStringLiteral("getCurrentPresetLink");
    auto request = link.sendAndWaitReply(name, 13, 0, o);
    co_return co_await request;
}

// ---------------------------------------------------------------- version

QByteArray versionRequestPacket(const QByteArray &identifier) {
    QByteArray p;
    p.append(char(0xF0));
    p.append(identifier.left(3).leftJustified(3, '\0'));
    p.append('\0');
    p.append(char(0xF7));
    return p;
}

QCoro::Task<QVariantMap> sendSysExRequest(links::ProtocolLink *link, QString name, QByteArray packet, int prefixLength,
                                          bool flag, int timeoutMs) {
    if (!link) co_return QVariantMap{{QStringLiteral("string"), QString()}, {QStringLiteral("int"), 0}};
    auto sending = link->sendRawAndWait(name, packet, prefixLength, flag, timeoutMs);
    co_return co_await sending;
}

QCoro::Task<std::optional<QByteArray>> requestVersionBytes(links::ProtocolLink *link) {
    std::optional<QByteArray> none;
    if (!link) co_return none;
    const QByteArray packet = versionRequestPacket(link->vidBytes());
    auto sending = sendSysExRequest(link, QStringLiteral("getVersion"), packet, 4, false, 5000);
    const QVariantMap reply = co_await sending;
    const QVariant data = reply.value(QStringLiteral("data"));
    if (data.typeId() != QMetaType::QByteArray) co_return none;
    co_return data.toByteArray();
}

} // namespace zyvo::control
