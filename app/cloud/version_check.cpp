/*
 * Asks the cloud about releases for a version code and turns the reply into typed data and an
 * update flag. The service builds the request and decodes the reply; checkForUpdate then applies
 * the update rule to the decoded data.
 */
#include "app/cloud/version_check.h"

#include <QUrlQuery>

namespace zyvo::cloud {

QCoro::Task<ApiResult<VersionCheckReply>> VersionService::checkVersion(qint64 versionCode) {
    QUrl address(m_core.cloudApiBase() + QStringLiteral("/version/check"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("versionCode"), QString::number(versionCode));
    address.setQuery(query);
    const ReplyMap reply = co_await m_core.request(address);
    co_return toTypedApiResult<VersionCheckReply>(
        QVariant(reply), [](const QVariant &data) -> std::optional<VersionCheckReply> {
            // Data that is not a map gives no typed reply.
            if (data.typeId() != QMetaType::QVariantMap) return std::nullopt;
            return VersionCheckReply::fromJson(QJsonObject::fromVariantMap(data.toMap()));
        });
}

QCoro::Task<UpdateCheckOutcome> checkForUpdate(VersionService &service, qint64 appVersionCode) {
    const ApiResult<VersionCheckReply> result = co_await service.checkVersion(appVersionCode);
    UpdateCheckOutcome out;
    // After a failed check the reply stays empty, and the rule answers nothing for that.
    if (result.success) out.reply = result.data;
    out.updateAvailable = updateAvailableFrom(out.reply, appVersionCode);
    co_return out;
}

} // namespace zyvo::cloud
