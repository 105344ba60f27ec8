#pragma once

#include "app/cloud/json_text.h"
#include "app/controls/refresh_list.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace zyvo::cloud {

// One shared preset of the cloud tone library. Every field is optional: a key the service left out (or
// sent in a kind that does not convert) stays empty.
struct CloudPreset {
    std::optional<QStringList> ampTitle; // "ampTitle": one text joined with "|" on the wire
    std::optional<QString> band;
    std::optional<qint64> ctime; // seconds since 1970
    std::optional<QString> describe;
    std::optional<qint64> downloadCount;
    std::optional<QString> email;
    std::optional<qint64> favoriteCount;
    std::optional<qint64> fwVer;
    std::optional<qint64> id;
    std::optional<qint64> likeCount;
    std::optional<QString> model;
    std::optional<QString> musicians;
    std::optional<QString> name;
    std::optional<QString> para;
    std::optional<QString> picture;
    std::optional<QString> presetFile;
    std::optional<QString> product;
    std::optional<qint64> share;
    std::optional<QString> song;
    std::optional<QString> tags;
    std::optional<QString> types;
    std::optional<QString> userAvatar;
    std::optional<qint64> userId;
    std::optional<qint64> userLevel;
    std::optional<QString> userName;
    std::optional<qint64> verify;
    std::optional<QString> videoLinks;
    std::optional<qint64> viewCount;
    std::optional<QVariantMap> actions; // "_actions": the signed-in user's "like" and "favorite"

    // Equal when every field but the user's actions is equal.
    friend bool operator==(const CloudPreset &a, const CloudPreset &b);
};

// Every field equal, the user's actions included (what a card compares before it redraws).
bool sameCloudPresetFields(const CloudPreset &a, const CloudPreset &b);

// The lists, cards and detail dialog share one record, so a like or a download count changes them all.
using CloudPresetPtr = std::shared_ptr<CloudPreset>;
using CloudPresetList = QList<CloudPresetPtr>;

CloudPreset cloudPresetFromJson(const QVariantMap &map);

// The user's action flags of a preset ("_actions"): set only when the entry is true.
bool isPresetLiked(const CloudPreset &preset);
bool isPresetFavorite(const CloudPreset &preset);
void togglePresetLikedFlag(CloudPreset &preset);
void togglePresetFavoriteFlag(CloudPreset &preset);

// A description shown on one line: line breaks become blanks, runs of blanks and tabs one blank, trimmed.
QString cleanDescriptionText(const QString &text);
// "2024.3.7" from seconds since 1970, in local time; "" without a time.
QString presetDateText(const std::optional<qint64> &ctime);
// The tags split at "|", empty parts kept (a chip's colour follows its place in this list).
QStringList presetTagList(const CloudPreset &preset);

// One page of a preset query.
struct CloudPresetPage {
    std::optional<CloudPresetList> items;
    bool success = false;
    bool isEnd = false;
    QString message; // a failed page: why, as the server or the client said it (may be empty)
};

enum class CloudPresetQueryType { pub, user };
// The number sent as "type".
int queryTypeNumber(CloudPresetQueryType type);

enum class CloudPresetSortOrder { download, likeCount };
// The text sent as "orderBy".
QString sortOrderText(CloudPresetSortOrder order);

// The device model filter of a query: {"c_model": code}, or nothing for an empty code.
struct CloudModelFilter {
    QString code;
    JsonBody toMap() const;
};

// State of a paged list; the screens pick their placeholder and indicator from it.
using CloudListState = controls::ListLoadState;

// How a list is refreshed. The library reads only `reset`; the other three travel with it.
struct ListRefreshOptions {
    bool reset = false;
    bool option2 = false;
    bool option3 = false;
    bool option4 = false;
};

} // namespace zyvo::cloud
