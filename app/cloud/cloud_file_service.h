#pragma once

#include "app/cloud/http_client_core.h"

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace zyvo::cloud {

// Stored pictures and files by key on the cloud API base.
class CloudFileService {
public:
    // A download that receives nothing for this long is given up.
    static constexpr qint64 kDownloadIdleLimitMs = 60000;

    explicit CloudFileService(HttpClientCore &core) : m_core(core) {}

    std::optional<QString> pictureUrl(const QString &key, bool large = false, bool small = false) const;

    // GET cloud API base + "/upload/get?key=<key>" with only "Accept: application/octet-stream" (no
    // language, cookie or authorisation). The bytes for status 200, nothing for any other status or an
    // empty key; a transport failure (or a download that stalls) throws CloudError.
    QCoro::Task<std::optional<QByteArray>> downloadByKey(QString key);

private:
    HttpClientCore &m_core;
};

} // namespace zyvo::cloud
