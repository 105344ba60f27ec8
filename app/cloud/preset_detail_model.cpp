/*
 * Turns the description file of a shared preset, and the data file it names, into a
 * PresetDetailModel. getPresetModelForKey() drives the work: it downloads the description, checks
 * it in full, takes the data file's key from it, downloads that file and builds the model. A
 * missing or malformed piece ends the path with an empty optional, not with a partial model. The
 * toString() methods give the models as readable text.
 */
#include "app/cloud/preset_detail_model.h"

#include "app/catalog/shared_preset_records.h"
#include "app/frame/l10n.h"
#include "engine/logger.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace zyvo::cloud {

namespace {

// Gives "[a, b]" for two entries and "[]" for an empty list.
QString listText(const QStringList &list) {
    return QLatin1Char('[') + list.join(QStringLiteral(", ")) + QLatin1Char(']');
}

template <typename T, typename F>
QString listText(const QList<T> &list, F text) {
    QStringList parts;
    for (const auto &e : list) parts << text(e);
    return listText(parts);
}

// The values are assigned by position, so their order must follow the fields of
// PresetChainLinkModel.
PresetChainLinkModel chainModelOf(const catalog::SceneChain &chain) {
    return {chain.routing, chain.slotLabels, chain.blockData};
}

// A scene without an amplifier keeps its empty entry, so the entries after it stay at their
// scene's index.
PresetAmpEntry ampModelOf(const std::optional<catalog::SceneAmpInfo> &amp) {
    if (!amp) return std::nullopt;
    return PresetAmpModel{amp->name, amp->type, amp->imagePath};
}

// The description's fields as read. chainLink and ampList are still JSON text inside a JSON string
// and are parsed in a second step; presetData is the key of the data file, not the data.
struct Description {
    QString presetData;
    QString chainLink;
    QString ampList;
    QString presetName;
    qint64 scenceNum = 0;
    QString version;
};

// A missing key reads as an undefined value, so it is refused like a value of another kind; an
// empty string is accepted.
std::optional<QString> textField(const QJsonObject &o, const char *key) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isString()) return std::nullopt;
    return v.toString();
}

std::optional<qint64> integerField(const QJsonObject &o, const char *key) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble()) return std::nullopt;
    const double d = v.toDouble();
    // JSON numbers arrive as doubles: 3.0 passes as 3 and 3.5 is refused. The limit is 2^53, up to
    // which a double holds every whole number exactly, so the cast below can't overflow.
    if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9007199254740992.0) return std::nullopt;
    return qint64(d);
}

std::optional<QJsonObject> descriptionObject(const QByteArray &bytes) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    return doc.object();
}

std::optional<Description> readDescription(const QByteArray &bytes) {
    const auto o = descriptionObject(bytes);
    if (!o) return std::nullopt;
    Description d;
    const auto data = textField(*o, "presetData");
    const auto chain = textField(*o, "chainLink");
    const auto amps = textField(*o, "ampList");
    const auto name = textField(*o, "presetName");
    const auto scenes = integerField(*o, "scenceNum");
    const auto version = textField(*o, "version");
    // All six fields are required; one that is missing or of the wrong kind rejects the whole
    // description.
    if (!data || !chain || !amps || !name || !scenes || !version) return std::nullopt;
    return Description{*data, *chain, *amps, *name, *scenes, *version};
}

} // namespace

QString PresetChainLinkModel::toString() const {
    return QStringLiteral("PresetChainLinkModel(chainType: ") +
           (chainType ? frame::toText(*chainType) : QStringLiteral("null")) + QStringLiteral(", list: ") +
           listText(list) + QLatin1Char(')');
}

QString PresetAmpModel::toString() const {
    return QStringLiteral("PresetAmpModel(name: ") + name + QStringLiteral(", type: ") +
           type.value_or(QStringLiteral("null")) + QLatin1Char(')');
}

// The preset data and the flag are left out of the text.
QString PresetDetailModel::toString() const {
    return QStringLiteral("PresetDetailModel(presetName: ") + presetName + QStringLiteral(", scenceNum: ") +
           QString::number(scenceNum) + QStringLiteral(", chainLink: ") +
           listText(chainLink, [](const PresetChainLinkModel &c) { return c.toString(); }) +
           QStringLiteral(", ampList: ") +
           listText(ampList, [](const PresetAmpEntry &a) { return a ? a->toString() : QStringLiteral("null"); }) +
           QStringLiteral(", version: ") + version + QLatin1Char(')');
}

// The key is taken by value so that it lives in the coroutine frame during the download, while the
// service is a reference and must outlive the task. A download that returns zero bytes still
// counts as a success; only an empty optional is a failure.
QCoro::Task<ApiResult<QByteArray>> downloadObjectByKey(CloudFileService &files, QString fileKey) {
    if (fileKey.isEmpty()) co_return ApiResult<QByteArray>{};
    auto download = files.downloadByKey(fileKey);
    const std::optional<QByteArray> bytes = co_await download;
    if (!bytes) co_return ApiResult<QByteArray>::failure(frame::l10nOf().text(QStringLiteral("Download failed")));
    ApiResult<QByteArray> result;
    result.success = true;
    result.data = *bytes;
    co_return result;
}

std::optional<QString> presetDataKeyOf(const QByteArray &description) {
    const auto o = descriptionObject(description);
    if (!o) return std::nullopt;
    return textField(*o, "presetData");
}

// Parses the outer object first, then the two JSON texts within it. The lengths of the lists are
// not compared with each other or with scenceNum, so readers must check their index against each
// list.
std::optional<PresetDetailModel> presetDetailFromDescription(const QByteArray &description, QByteArray presetData) {
    const auto d = readDescription(description);
    if (!d) return std::nullopt;
    const auto chains = catalog::chainLinkFromJsonText(d->chainLink);
    const auto amps = catalog::ampListFromJsonText(d->ampList);
    if (!chains || !amps) return std::nullopt;
    // 1000 entries still pass and 1001 are refused.
    if (chains->size() > kMaxDescriptionEntries || amps->size() > kMaxDescriptionEntries) return std::nullopt;
    PresetDetailModel model;
    model.presetData = std::move(presetData);
    model.presetName = d->presetName;
    model.scenceNum = d->scenceNum;
    for (const auto &c : *chains) model.chainLink << chainModelOf(c);
    for (const auto &a : *amps) model.ampList << ampModelOf(a);
    model.version = d->version;
    return model;
}

QCoro::Task<std::optional<PresetDetailModel>> getPresetModelForKey(CloudFileService &files, QString fileKey) {
    if (fileKey.isEmpty()) co_return std::nullopt;
    // Covers both downloads, so a transport error in either is logged and ends in an empty result.
    try {
        auto describe = downloadObjectByKey(files, fileKey);
        const ApiResult<QByteArray> description = co_await describe;
        if (!description.success || !description.data) co_return std::nullopt;
        const QByteArray text = *description.data;
        // Everything the description must hold is checked before the data file is fetched.
        if (!presetDetailFromDescription(text, QByteArray())) co_return std::nullopt;
        const auto dataKey = presetDataKeyOf(text);
        if (!dataKey) co_return std::nullopt;
        // An empty data key passes the checks above, but the download refuses it and the result is
        // empty.
        auto fetch = downloadObjectByKey(files, *dataKey);
        const ApiResult<QByteArray> data = co_await fetch;
        if (!data.success || !data.data) co_return std::nullopt;
        // The description is parsed a second time, now with the real bytes; the model from the
        // first pass served only as a check.
        co_return presetDetailFromDescription(text, *data.data);
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("getPresetModelForKey error ") + QString::fromUtf8(e.what()));
        co_return std::nullopt;
    }
}

} // namespace zyvo::cloud
