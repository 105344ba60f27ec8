/*
 * Builds the requests for pages of cloud presets and turns the replies into CloudPresetPage
 * values. The public and user queries add their own path and fields and share queryCloudPresets(),
 * which assembles the JSON body and turns an exception into an empty result; the favourites query
 * sends its own request without a body. fetchPresetPage() runs a given query and hands the result
 * to presetPageFromResult(), while favoritePageFromReply() reads the differently shaped favourites
 * reply. Both end in presetsOf(), which limits how much of a reply is taken in.
 */
#include "app/cloud/cloud_preset_queries.h"

#include "app/cloud/account_texts.h"
#include "app/cloud/http_client_core.h"
#include "app/cloud/version_check.h"
#include "engine/logger.h"

#include <QJsonArray>
#include <QUrl>
#include <QUrlQuery>

namespace zyvo::cloud {

namespace {

// A later value of a key takes the place of the earlier one, where the earlier one stood.
void put(JsonBody &body, const QString &key, const QJsonValue &value) {
    // A linear search keeps the body's order and its keys unique; a plain append could send the
    // same key twice.
    for (auto &entry : body) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    body.append({key, value});
}

CloudPresetList presetsOf(const QVariantList &list) {
    CloudPresetList items;
    // The cut comes before the type check: of 1200 entries the first 1000 are looked at, and
    // skipped ones among them are not made up for from the rest.
    const qsizetype n = std::min<qsizetype>(list.size(), CloudPresetQueries::kMaxPageItems);
    if (list.size() > n)
        engine::zlog(QStringLiteral("preset page cut to %1 of %2 entries").arg(n).arg(list.size()));
    items.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const QVariant &entry = list.at(i);
        if (entry.typeId() != QMetaType::QVariantMap) continue; // not a preset: skipped, the page stands
        items.append(std::make_shared<CloudPreset>(cloudPresetFromJson(entry.toMap())));
    }
    return items;
}

// Accepts only a real boolean. QVariant's own conversion would also take the number 1 or the text
// "true".
bool isTrue(const QVariant &v) { return v.typeId() == QMetaType::Bool && v.toBool(); }

} // namespace

// The parameters are taken by value because a coroutine must own what it uses after it suspends.
QCoro::Task<std::optional<ReplyMap>> CloudPresetQueries::queryCloudPresets(
    QString path, CloudPresetQueryType type, std::optional<CloudModelFilter> modelFilter, bool myLikes,
    std::optional<CloudPresetSortOrder> sortOrder, int page, int pageSize, QString searchText,
    std::optional<TypeGroups> typeGroups, JsonBody extra) {
    // The wait is inside the block too, so a failure while building the body and one during the
    // request both end as an empty result.
    try {
        JsonBody body{{"type", queryTypeNumber(type)},
                      {"page", page},
                      {"pageSize", pageSize},
                      {"haveUserInfo", 1},
                      {"withActions", 1}};
        // Each later step may replace what an earlier one set: first the caller's extra fields,
        // then the filters, and the model filter last, so it wins when keys clash.
        for (const auto &entry : extra) put(body, entry.first, entry.second);
        if (myLikes) put(body, QStringLiteral("myLikes"), 1);
        if (sortOrder) put(body, QStringLiteral("orderBy"), sortOrderText(*sortOrder));
        if (!searchText.isEmpty()) put(body, QStringLiteral("searchText"), searchText);
        // Groups [["3","5"],["9"]] are sent in the same nested form, with the ids as texts.
        // Without groups the key is left out.
        if (typeGroups && !typeGroups->isEmpty()) {
            QJsonArray groups;
            for (const QStringList &group : *typeGroups) groups.append(QJsonArray::fromStringList(group));
            put(body, QStringLiteral("typeGroups"), groups);
        }
        if (modelFilter)
            for (const auto &entry : modelFilter->toMap()) put(body, entry.first, entry.second);
        const QUrl address(m_core.cloudApiBase() + path);
        auto request = m_core.requestAuthorized(address, body);
        ReplyMap reply = co_await request;
        co_return reply;
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("queryCloudPresets error ") + QString::fromUtf8(e.what()));
        co_return std::nullopt;
    }
}

QCoro::Task<ApiResult<ReplyMap>> CloudPresetQueries::queryPublicPresets(std::optional<CloudModelFilter> modelFilter,
                                                                        bool myLikes,
                                                                        std::optional<CloudPresetSortOrder> sortOrder,
                                                                        int page, int pageSize, QString searchText,
                                                                        std::optional<TypeGroups> typeGroups) {
    const QString path = QStringLiteral("/preset/get/pub");
    auto query = queryCloudPresets(path, CloudPresetQueryType::pub, modelFilter, myLikes, sortOrder, page, pageSize,
                                   searchText, typeGroups, {});
    const std::optional<ReplyMap> reply = co_await query;
    // A request that threw is passed on as an invalid QVariant, so callers receive an ApiResult in
    // either case and no exception from the request.
    co_return reply ? replyToMapResult(QVariant(*reply)) : replyToMapResult(QVariant());
}

QCoro::Task<ApiResult<ReplyMap>> CloudPresetQueries::queryUserPresets(std::optional<CloudModelFilter> modelFilter,
                                                                      int page, int pageSize, QString searchText,
                                                                      std::optional<TypeGroups> typeGroups) {
    const QString path = QStringLiteral("/preset/get/user");
    // The user id is read before the request is sent, so the query stays with that user even if
    // the stored one changes during the wait.
    JsonBody extra{{"style", 0}, {"userId", QJsonValue(qint64(m_core.user().uid))}, {"haveUserInfo", 1}};
    auto query = queryCloudPresets(path, CloudPresetQueryType::user, modelFilter, false, std::nullopt, page, pageSize,
                                   searchText, typeGroups, extra);
    const std::optional<ReplyMap> reply = co_await query;
    co_return reply ? replyToMapResult(QVariant(*reply)) : replyToMapResult(QVariant());
}

QCoro::Task<ReplyMap> CloudPresetQueries::queryFavoritePresets(int page) {
    QUrl address(m_core.cloudApiBase() + QStringLiteral("/user/preset/actions/favorites"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("page"), QString::number(page));
    query.addQueryItem(QStringLiteral("pageSize"), QString::number(kPageSize));
    address.setQuery(query);
    auto request = m_core.requestAuthorized(address);
    // Nothing is caught here, unlike in queryCloudPresets(): an exception from the request reaches
    // whoever awaits this task.
    ReplyMap reply = co_await request;
    co_return reply;
}

CloudPresetPage presetPageFromResult(const ApiResult<ReplyMap> &result) {
    CloudPresetPage page;
    // Said in the player's words: the network or the server, else what the server said.
    if (!result.success || !result.data) {
        page.message = accountFailureText(result, "Load failed");
        return page;
    }
    const QVariant list = result.data->value(QStringLiteral("list"));
    // A successful reply without a proper list gives a failed page too, but with no message.
    if (list.typeId() != QMetaType::QVariantList) return page;
    // An empty list is still a success; loadNextPresetPage() then sees 0 items against 20 and ends
    // the list.
    page.items = presetsOf(list.toList());
    page.success = true;
    // A missing or unreadable flag means that the end is not known, not that the load failed.
    page.isEnd = asFlag(QJsonValue::fromVariant(result.data->value(QStringLiteral("isEnd")))).value_or(false);
    return page;
}

// The query is held by value so that its closure lives until the task it returned has finished.
QCoro::Task<CloudPresetPage> fetchPresetPage(PresetPageQuery query, int page) {
    auto request = query(page, CloudPresetQueries::kPageSize);
    const ApiResult<ReplyMap> result = co_await request;
    co_return presetPageFromResult(result);
}

CloudPresetPage favoritePageFromReply(const ReplyMap &reply) {
    CloudPresetPage page;
    // Here "data" has to be present, whatever its type; a null or an object under that key still
    // makes a successful page, only without presets.
    if (!isTrue(reply.value(QStringLiteral("success"))) || !reply.contains(QStringLiteral("data"))) return page;
    const QVariant data = reply.value(QStringLiteral("data"));
    page.items = data.typeId() == QMetaType::QVariantList ? presetsOf(data.toList()) : CloudPresetList{};
    page.success = true;
    return page;
}

} // namespace zyvo::cloud
