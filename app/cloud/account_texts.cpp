/*
 * Turns a failed account request into the text to show, either from its result record or from a
 * thrown message. Both ways first compare the failure with the client's own English messages,
 * which must match exactly, and otherwise end at the caller's localised fallback.
 */
#include "app/cloud/account_texts.h"

#include "app/frame/l10n.h"

namespace zyvo::cloud {

namespace {

// The contents the HTTP core gives a request that never got an HTTP answer.
std::optional<QString> transportText(const QString &content) {
    if (content == QLatin1String("request timeout")) return accountText("The server did not answer in time. Please try again.");
    if (content == QLatin1String("network error") || content == QLatin1String("connection error") ||
        content == QLatin1String("no HTTP client"))
        return accountText("Please check your network connection.");
    return std::nullopt;
}

} // namespace

QString accountText(const char *key) { return frame::l10nOf().text(QString::fromUtf8(key)); }

QString accountFailureText(const ApiResult<ReplyMap> &result, const char *fallback) {
    if (!result.statusCode) {
        // A result made by ApiResult::failure has no raw map, so its message is compared instead.
        const QString content = result.raw ? result.raw->value(QStringLiteral("content")).toString() : result.message;
        if (auto t = transportText(content)) return *t;
        if (result.raw && result.raw->contains(QStringLiteral("error"))) return accountText("Please check your network connection.");
    } else if (*result.statusCode >= 500) {
        return accountText("The server ran into a problem. Please try again later.");
    }
    // Reached by statuses below 500 and by failures without a status that nothing above
    // recognised. The message is shown as it came, untranslated.
    if (!result.message.isEmpty()) return result.message;
    return accountText(fallback);
}

QString accountErrorText(const QString &error, const char *fallback) {
    if (auto t = transportText(error)) return *t;
    return accountText(fallback);
}

} // namespace zyvo::cloud
