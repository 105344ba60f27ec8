#pragma once

#include "app/cloud/api_result.h"
#include "app/cloud/cloud_preset.h"
#include "app/cloud/json_text.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace zyvo::cloud {

class HttpClientCore;

// A "typeGroups" filter: one list of category ids (as decimal texts) per filter group.
using TypeGroups = QList<QStringList>;

// The tone library's preset queries over the cloud client.
class CloudPresetQueries {
public:
    static constexpr int kPageSize = 20;
    // A page holds at most this many presets; the rest of an oversized reply is dropped.
    static constexpr int kMaxPageItems = 1000;

    explicit CloudPresetQueries(HttpClientCore &core) : m_core(core) {}
    HttpClientCore &core() const { return m_core; }

    // The common request: an authorised POST to cloud API base + path. Nothing when the request threw.
    QCoro::Task<std::optional<ReplyMap>> queryCloudPresets(QString path, CloudPresetQueryType type,
                                                           std::optional<CloudModelFilter> modelFilter, bool myLikes,
                                                           std::optional<CloudPresetSortOrder> sortOrder, int page,
                                                           int pageSize, QString searchText,
                                                           std::optional<TypeGroups> typeGroups, JsonBody extra);
    // "/preset/get/pub".
    QCoro::Task<ApiResult<ReplyMap>> queryPublicPresets(std::optional<CloudModelFilter> modelFilter, bool myLikes,
                                                        std::optional<CloudPresetSortOrder> sortOrder, int page,
                                                        int pageSize, QString searchText,
                                                        std::optional<TypeGroups> typeGroups);
    // "/preset/get/user": the signed-in user's presets (their id from the client's stored user).
    QCoro::Task<ApiResult<ReplyMap>> queryUserPresets(std::optional<CloudModelFilter> modelFilter, int page,
                                                      int pageSize, QString searchText,
                                                      std::optional<TypeGroups> typeGroups);
    // Authorised GET "/user/preset/actions/favorites?page=<page>&pageSize=20".
    QCoro::Task<ReplyMap> queryFavoritePresets(int page);

private:
    HttpClientCore &m_core;
};

// A query of one page: (page, page size) to its result.
using PresetPageQuery = std::function<QCoro::Task<ApiResult<ReplyMap>>(int page, int pageSize)>;

// Runs the query with the page and a page size of 20. A success whose data holds a "list" list gives its
// maps as presets and the reply's "isEnd"; anything else a failed page without items.
QCoro::Task<CloudPresetPage> fetchPresetPage(PresetPageQuery query, int page);

// The page of a reply already in hand (what fetchPresetPage does with the query's result).
CloudPresetPage presetPageFromResult(const ApiResult<ReplyMap> &result);

// The favourites reply: success with "data" present gives the maps of "data" (none when it is not a
// list); anything else a failed page.
CloudPresetPage favoritePageFromReply(const ReplyMap &reply);

} // namespace zyvo::cloud
