#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

namespace zyvo::models {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

enum class Gear { amp, ampCab, pedal, outboard, cab, space, experimental };
enum class ToneFormat { nam, ir, aidaX, aaSnapshot, proteus };
enum class ToneSort { bestMatch, newest, oldest, trending, downloadsAllTime };

QString wireText(Gear g);
QString wireText(ToneFormat f);
QString wireText(ToneSort s);
QString label(Gear g);
QString label(ToneFormat f);
// The English labels of the sort menu (the screens localise them).
QString label(ToneSort s);
QList<ToneSort> allSorts();
std::optional<Gear> gearFromWire(const Json &v);
std::optional<ToneFormat> formatFromWire(const Json &v);

// Loose readers of the site's replies: never fail, fall back instead.
QString textForm(const Json &v);
qint64 parseLooseInt(const Json &v, qint64 fallback);
std::optional<QString> optionalText(const Json &v);
std::optional<double> looseNumber(const Json &v);
std::optional<QDateTime> parseSiteDate(const QString &text);

struct ToneCreator {
    QString username;
    std::optional<QString> displayName;
    std::optional<QString> avatarUrl;
    bool isVerified = false;
};

struct ToneTag {
    std::optional<QString> id;
    QString name;
};

struct EsrPoint {
    double esr = 0;
    std::optional<double> maxValue;
};

struct ModelTraining {
    std::optional<QString> statusText;
    bool isSuccess = false;
    bool isError = false;
    std::optional<qint64> epochs;
    std::optional<qint64> maxEpochs;
    std::optional<QString> type;
    std::optional<double> esr;
    QList<EsrPoint> esrs;
    std::optional<QString> error;
    bool hasLogs = false;
    std::optional<QDateTime> createdAt;

    static ModelTraining fromJson(const Json &o);
};

struct ToneModel {
    qint64 id = 0;
    QString name;
    QString modelUrl;
    std::optional<QString> size;
    std::optional<QString> architecture;
    std::optional<double> inputLevel;
    std::optional<double> outputLevel;
    std::optional<QDateTime> createdAt;
    std::optional<ModelTraining> training;

    static ToneModel fromJson(const Json &o);
    // "id:" and the id, or the model's address when the id is 0.
    QString modelKey() const;
};

struct ToneSummary {
    qint64 id = 0;
    QString title;
    QString description;
    std::optional<Gear> gear;
    std::optional<ToneFormat> format;
    std::optional<ToneCreator> creator;
    QStringList images;
    QList<ToneTag> tags;
    QList<ToneTag> makes;
    std::optional<QString> license;
    qint64 modelsCount = 0;
    qint64 a1ModelsCount = 0, a2ModelsCount = 0, irsCount = 0, customModelsCount = 0, downloadsCount = 0,
           favoritesCount = 0;
    qint64 totalCount = 0;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> publishedAt;
    QList<ToneModel> models;

    static ToneSummary fromJson(const Json &o);
};

struct TonePage {
    QList<ToneSummary> tones;
    qint64 page = 1;
    qint64 total = 0;
    qint64 totalPages = 0;

    // Throws std::runtime_error when a row of the reply is not an object.
    static TonePage fromJson(const Json &reply, qint64 requestedPage);
};

// The site's web address (model files live under it); a deployment setting.
void setToneSiteWebAddress(const QString &address);
QString toneSiteWebAddress();

// Where a model file is fetched from: its own absolute address, or the site's file address for it.
QString modelDownloadAddress(const ToneModel &model);
QString formatByteSize(qint64 bytes);
// The record stored beside a downloaded model (keys in order: name, createTime, userId, modelKey, toneId).
OrderedJson downloadInfoMap(const ToneModel &model, const std::optional<ToneSummary> &selectedTone);
// Lower-case hex MD5 of the key-sorted compact JSON of the map.
QString infoDigest(const OrderedJson &map);
// The record as compact JSON in its own key order.
QByteArray downloadInfoJson(const OrderedJson &map);

} // namespace zyvo::models
