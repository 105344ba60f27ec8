#pragma once

#include "app/cloud/api_result.h"
#include "app/cloud/http_client_core.h"
#include "app/cloud/version_check.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>

#include <optional>

namespace zyvo::cloud {

// One page of the app's published releases.
struct ReleaseListResponse {
    QList<AppRelease> releases;
    int total = 0;
    int page = 0;
    int pageSize = 0;
};

// Reads the release list of a reply map: "data" as a list of release maps (anything else: no releases),
// "total", "page" and "pageSize" as integers. Entries that are not release maps are left out.
ReleaseListResponse releaseListFromReply(const ReplyMap &map);

// The app-update service's release list: GET cloud API base + "/version/list?page=1&pageSize=20".
class ReleaseListService {
public:
    explicit ReleaseListService(HttpClientCore &core) : m_core(core) {}
    QCoro::Task<ApiResult<ReleaseListResponse>> requestReleaseList();
    // The releases, kept on the service; nothing when the request failed.
    QCoro::Task<std::optional<QList<AppRelease>>> fetchReleaseVersions();
    const QList<AppRelease> &releases() const { return m_releases; }

private:
    HttpClientCore &m_core;
    QList<AppRelease> m_releases;
};

} // namespace zyvo::cloud
