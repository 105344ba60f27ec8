/*
 * Fetches the first page of published releases and turns the reply into typed records. The request
 * goes through the HTTP core and comes back as status fields plus a raw map, which is then parsed
 * leniently. The service keeps the last list that arrived, and a failed fetch leaves that list in
 * place.
 */
#include "app/cloud/release_list.h"

#include "engine/logger.h"

#include <QJsonObject>
#include <QPointer>
#include <QUrlQuery>

namespace zyvo::cloud {

namespace {
// A missing or unconvertible value counts as 0: the text "20" gives 20, while "abc" or an absent
// key gives 0.
int intOf(const QVariant &v) {
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return ok ? int(n) : 0;
}
} // namespace

ReleaseListResponse releaseListFromReply(const ReplyMap &map) {
    ReleaseListResponse r;
    const QVariant data = map.value(QStringLiteral("data"));
    if (data.typeId() == QMetaType::QVariantList) {
        for (const QVariant &item : data.toList()) {
            if (item.typeId() != QMetaType::QVariantMap) continue;
            // fromJson may reject an entry, so the list can be shorter than the total, which is
            // copied from the reply and not counted here.
            if (auto release = AppRelease::fromJson(QJsonObject::fromVariantMap(item.toMap()))) r.releases << *release;
        }
    }
    r.total = intOf(map.value(QStringLiteral("total")));
    r.page = intOf(map.value(QStringLiteral("page")));
    r.pageSize = intOf(map.value(QStringLiteral("pageSize")));
    return r;
}

QCoro::Task<ApiResult<ReleaseListResponse>> ReleaseListService::requestReleaseList() {
    QUrl address(m_core.cloudApiBase() + QStringLiteral("/version/list"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("page"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("pageSize"), QStringLiteral("20"));
    address.setQuery(query);
    auto reply = m_core.request(address);
    auto bound1 = toApiResponse(std::move(reply));
    const ApiResult<ReplyMap> envelope = co_await bound1;
    ApiResult<ReleaseListResponse> out;
    out.success = envelope.success;
    out.message = envelope.message;
    out.statusCode = envelope.statusCode;
    out.raw = envelope.raw;
    // Data is set on every success, with an empty map standing in for an absent raw reply, so a
    // success without releases stays distinct from a failure.
    if (envelope.success) out.data = releaseListFromReply(envelope.raw.value_or(ReplyMap()));
    co_return out;
}

QCoro::Task<std::optional<QList<AppRelease>>> ReleaseListService::fetchReleaseVersions() {
    std::optional<QList<AppRelease>> none;
    try {
        const ApiResult<ReleaseListResponse> result = co_await requestReleaseList();
        if (!result.success) co_return none;
        m_releases = result.data ? result.data->releases : QList<AppRelease>();
        std::optional<QList<AppRelease>> stored = m_releases;
        co_return stored;
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("getAppUpdateVersions error ") + QString::fromUtf8(e.what()));
        co_return none;
    }
}

} // namespace zyvo::cloud
