#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace zyvo::cloud {

// The reply map every cloud request yields: the server's JSON object with "success" and "statusCode"
// filled in, or a failure made by the client with "success" false and "content" (and "error" when the
// transport failed).
using ReplyMap = QVariantMap;

// The result record of a cloud call.
template <typename T>
struct ApiResult {
    bool success = false;
    std::optional<T> data;
    QString message;
    std::optional<int> statusCode;
    std::optional<ReplyMap> raw;

    // The error form: success false and the message, nothing else.
    static ApiResult failure(const QString &message) {
        ApiResult r;
        r.message = message;
        return r;
    }
};

} // namespace zyvo::cloud
