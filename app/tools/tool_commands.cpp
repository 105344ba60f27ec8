/*
 * Sends tool requests over a protocol link and turns the reply into a CommandResult, whose ok
 * rests on the reply carrying a byte array. The tuner read and write both go through
 * sendToolCommand; the read then decodes the result into a record.
 */
#include "app/tools/tool_commands.h"

#include "app/links/once_promise.h"
#include "app/links/protocol_link.h"

namespace zyvo::tools {

// The data's type decides, not its length: an empty byte array counts as an answer, an error text
// does not.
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
    // The bytes are taken before the reply is moved from; without an answer they stay as
    // constructed.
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
    // Without a state nothing is sent and the caller gets a default result.
    if (!state) co_return CommandResult{};
    const QString name = QStringLiteral("setTuner");
    auto sending = sendToolCommand(link, name, 111, 1, state->toBytes());
    CommandResult result = co_await sending;
    co_return result;
}

} // namespace zyvo::tools
