/*
 * Builds a stored picture's address from its key and downloads a stored file by its key, both
 * against the core's current cloud API base. A download ends with bytes, with nothing or with a
 * thrown CloudError, so callers handle the empty result and the exception.
 */
#include "app/cloud/cloud_file_service.h"

#include <QNetworkRequest>
#include <QUrlQuery>

namespace zyvo::cloud {

std::optional<QString> CloudFileService::pictureUrl(const QString &key, bool large, bool small) const {
    return cloud::pictureUrl(m_core.cloudApiBase(), key, large, small);
}

QCoro::Task<std::optional<QByteArray>> CloudFileService::downloadByKey(QString key) {
    if (key.isEmpty()) co_return std::nullopt;
    QUrl address(m_core.cloudApiBase() + QStringLiteral("/upload/get"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("key"), QString::fromLatin1(QUrl::toPercentEncoding(key)));
    address.setQuery(query);
    QNetworkRequest request(address);
    request.setRawHeader("Accept", "application/octet-stream");
    auto bound1 = m_core.exchange(request, HttpClientCore::Verb::Get, QByteArray(), kDownloadIdleLimitMs, true);
    const RawExchange x = co_await bound1;
    if (!x.answered) {
        throw CloudError(x.timedOut ? QStringLiteral("download timeout")
                                    : (x.errorText.isEmpty() ? QStringLiteral("connection error") : x.errorText));
    }
    // Looked at before the error, since Qt reports a 404 as an error too and that has to end as
    // nothing, not a throw.
    if (x.status != 200) co_return std::nullopt;
    // A 200 reply whose body broke off is not the file.
    if (x.error != QNetworkReply::NoError) throw CloudError(x.errorText);
    co_return x.body.isNull() ? QByteArray("") : x.body;
}

} // namespace zyvo::cloud
