/*
 * Turns the tone site's JSON replies into typed records and derives from them what a download
 * needs. TonePage::fromJson hands each row to ToneSummary::fromJson, which hands each listed model
 * to ToneModel::fromJson and, through it, to ModelTraining::fromJson. Fields are read through
 * small helpers that answer a missing or unreadable value with a fallback, whereas a row or model
 * that is not an object throws and ends the parse. Tables tie gears, formats and sorts to their
 * wire names and labels. The web address is the one piece of shared state that can be changed, and
 * modelDownloadAddress builds file addresses from it.
 */
#include "app/models/site/tone_records.h"

#include <QCryptographicHash>
#include <QUrl>

#include <cmath>
#include <stdexcept>

namespace zyvo::models {

namespace {

// A missing key, a JSON null and an o that is not an object all give a null value, so callers need
// one check. The result refers into o or to the shared static null, so o must outlive it.
const Json &at(const Json &o, const char *key) {
    static const Json null;
    if (!o.is_object()) return null;
    const auto it = o.find(key);
    return it == o.end() ? null : *it;
}

// The first key of the list that is present (JSON null counts as absent).
const Json &firstOf(const Json &o, std::initializer_list<const char *> keys) {
    // The order of the list decides, not that of the object: for "url" then "image_url", a null
    // "url" lets "image_url" through.
    for (const char *k : keys) {
        const Json &v = at(o, k);
        if (!v.is_null()) return v;
    }
    return at(o, "");
}

QString textOr(const Json &v, const QString &fallback) {
    return v.is_null() ? fallback : textForm(v);
}

bool flag(const Json &v) {
    // Only a JSON true counts; the text "true" or the number 1 reads as false.
    return v.is_boolean() && v.get<bool>();
}

std::optional<QDateTime> dateOf(const Json &v) {
    if (v.is_null()) return std::nullopt;
    return parseSiteDate(textForm(v));
}

// Takes plain strings as well as objects with an id and a name. An entry of another kind leaves
// the name empty and is dropped along with the nameless ones.
QList<ToneTag> tagsOf(const Json &v) {
    QList<ToneTag> out;
    if (!v.is_array()) return out;
    for (const Json &e : v) {
        ToneTag t;
        if (e.is_string()) {
            t.name = textForm(e);
        } else if (e.is_object()) {
            const Json &id = at(e, "id");
            if (!id.is_null()) t.id = textForm(id);
            t.name = textOr(at(e, "name"), QString());
        }
        if (!t.name.isEmpty()) out << t;
    }
    return out;
}

// Entries without text are skipped, so the list can be shorter than the JSON array and positions
// need not match.
QStringList imagesOf(const Json &v) {
    QStringList out;
    if (!v.is_array()) return out;
    for (const Json &e : v) {
        QString text;
        if (e.is_object()) text = textOr(firstOf(e, {"url", "image_url", "src"}), QString());
        else if (!e.is_null()) text = textForm(e);
        if (!text.isEmpty()) out << text;
    }
    return out;
}

std::optional<ToneCreator> creatorOf(const Json &tone) {
    // A nested object wins even when it has no username, which then stays empty. Otherwise the
    // tone's own flat fields are read, and there a username is required.
    const Json &nested = firstOf(tone, {"user", "creator"});
    ToneCreator c;
    if (nested.is_object()) {
        c.username = textOr(at(nested, "username"), QString());
        c.displayName = optionalText(at(nested, "display_name"));
        c.avatarUrl = optionalText(at(nested, "avatar_url"));
        c.isVerified = flag(at(nested, "is_verified"));
        return c;
    }
    const auto username = optionalText(at(tone, "username"));
    if (!username) return std::nullopt;
    c.username = *username;
    c.displayName = optionalText(at(tone, "display_name"));
    c.avatarUrl = optionalText(at(tone, "avatar_url"));
    c.isVerified = flag(at(tone, "is_verified"));
    return c;
}

struct GearRow {
    Gear g;
    const char *wire;
    const char *label;
};
// Lookups scan these rows, so a new Gear value needs one here; without it the wire text and label
// come back empty and the wire name is not recognised.
constexpr GearRow kGears[] = {{Gear::amp, "amp", "Amp"},           {Gear::ampCab, "amp-cab", "Amp + Cab"},
                              {Gear::pedal, "pedal", "Pedal"},     {Gear::outboard, "outboard", "Outboard"},
                              {Gear::cab, "cab", "Cab"},           {Gear::space, "space", "Space"},
                              {Gear::experimental, "experimental", "Experimental"}};
struct FormatRow {
    ToneFormat f;
    const char *wire;
    const char *label;
};
constexpr FormatRow kFormats[] = {{ToneFormat::nam, "nam", "NAM"},
                                  {ToneFormat::ir, "ir", "IR"},
                                  {ToneFormat::aidaX, "aida-x", "AIDA-X"},
                                  {ToneFormat::aaSnapshot, "aa-snapshot", "AA Snapshot"},
                                  {ToneFormat::proteus, "proteus", "Proteus"}};
struct SortRow {
    ToneSort s;
    const char *wire;
    const char *label;
};
// The row order is also the order in which allSorts returns the values.
constexpr SortRow kSorts[] = {{ToneSort::bestMatch, "best-match", "Best match"},
                              {ToneSort::newest, "newest", "Newest"},
                              {ToneSort::oldest, "oldest", "Oldest"},
                              {ToneSort::trending, "trending", "Trending"},
                              {ToneSort::downloadsAllTime, "downloads-all-time", "Most Downloaded"}};

// Trimming and lower-casing let " Amp-Cab " match the table's "amp-cab".
std::optional<QString> normalisedWire(const Json &v) {
    if (v.is_null()) return std::nullopt;
    const QString t = textForm(v).trimmed().toLower();
    if (t.isEmpty()) return std::nullopt;
    return t;
}

// Rounds to one decimal and drops it when it is zero: 1.46 gives "1.5", 2.04 gives "2".
QString oneDecimal(double v) {
    QString t = QString::number(std::round(v * 10.0) / 10.0, 'f', 1);
    if (t.endsWith(QLatin1String(".0"))) t.chop(2);
    return t;
}

// Kept inside the function so that it is built on first use, ready even for a call made during
// static initialisation.
QString &webAddress() {
    static QString address = QStringLiteral("https://tone-site.invalid");
    return address;
}

} // namespace

QString wireText(Gear g) {
    for (const auto &r : kGears)
        if (r.g == g) return QString::fromLatin1(r.wire);
    return {};
}
QString wireText(ToneFormat f) {
    for (const auto &r : kFormats)
        if (r.f == f) return QString::fromLatin1(r.wire);
    return {};
}
QString wireText(ToneSort s) {
    for (const auto &r : kSorts)
        if (r.s == s) return QString::fromLatin1(r.wire);
    return {};
}
QString label(Gear g) {
    for (const auto &r : kGears)
        if (r.g == g) return QString::fromLatin1(r.label);
    return {};
}
QString label(ToneFormat f) {
    for (const auto &r : kFormats)
        if (r.f == f) return QString::fromLatin1(r.label);
    return {};
}
QString label(ToneSort s) {
    for (const auto &r : kSorts)
        if (r.s == s) return QString::fromLatin1(r.label);
    return {};
}
QList<ToneSort> allSorts() {
    QList<ToneSort> l;
    for (const auto &r : kSorts) l << r.s;
    return l;
}

std::optional<Gear> gearFromWire(const Json &v) {
    const auto t = normalisedWire(v);
    if (!t) return std::nullopt;
    // A second wire name for ampCab that has no table row; wireText writes the value back as
    // "amp-cab".
    if (*t == QLatin1String("full-rig")) return Gear::ampCab;
    for (const auto &r : kGears)
        if (*t == QLatin1String(r.wire)) return r.g;
    return std::nullopt;
}

std::optional<ToneFormat> formatFromWire(const Json &v) {
    const auto t = normalisedWire(v);
    if (!t) return std::nullopt;
    for (const auto &r : kFormats)
        if (*t == QLatin1String(r.wire)) return r.f;
    return std::nullopt;
}

// Strings come out without quotes and other values as compact JSON, so the number 3 gives "3".
// Null gives the word "null", which is why callers that treat null as absent test for it first.
QString textForm(const Json &v) {
    if (v.is_string()) return QString::fromStdString(v.get<std::string>());
    if (v.is_null()) return QStringLiteral("null");
    return QString::fromStdString(v.dump());
}

qint64 parseLooseInt(const Json &v, qint64 fallback) {
    if (v.is_number_integer()) return v.get<qint64>();
    if (v.is_null()) return fallback;
    bool ok = false;
    // Accepts an integer sent as text, "42" giving 42. A fraction such as 4.5, a boolean or an
    // object does not parse as a whole number and gives the fallback.
    const qint64 n = textForm(v).toLongLong(&ok, 10);
    return ok ? n : fallback;
}

std::optional<QString> optionalText(const Json &v) {
    if (v.is_null()) return std::nullopt;
    // Blank text counts as absent, so a value that is present is never empty and has no outer
    // spaces.
    const QString t = textForm(v).trimmed();
    if (t.isEmpty()) return std::nullopt;
    return t;
}

std::optional<double> looseNumber(const Json &v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_null()) return std::nullopt;
    bool ok = false;
    // A number sent as text is accepted, "-12.5" giving -12.5. Unreadable text gives no value
    // rather than 0, so callers can tell it from a real zero.
    const double d = textForm(v).trimmed().toDouble(&ok);
    if (!ok) return std::nullopt;
    return d;
}

std::optional<QDateTime> parseSiteDate(const QString &text) {
    if (text.trimmed().isEmpty()) return std::nullopt;
    QDateTime d = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    // Second try for text that the form with milliseconds refuses; if both fail the date is
    // absent, never an invalid QDateTime.
    if (!d.isValid()) d = QDateTime::fromString(text.trimmed(), Qt::ISODate);
    if (!d.isValid()) return std::nullopt;
    return d;
}

ModelTraining ModelTraining::fromJson(const Json &o) {
    ModelTraining t;
    t.statusText = optionalText(at(o, "status_text"));
    t.isSuccess = flag(at(o, "is_success"));
    t.isError = flag(at(o, "is_error"));
    // Only a JSON integer is taken here; unlike with parseLooseInt, a count sent as text leaves
    // the field unset.
    if (at(o, "epochs").is_number_integer()) t.epochs = at(o, "epochs").get<qint64>();
    if (at(o, "max_epochs").is_number_integer()) t.maxEpochs = at(o, "max_epochs").get<qint64>();
    t.type = optionalText(at(o, "type"));
    t.esr = looseNumber(at(o, "esr"));
    const Json &esrs = at(o, "esrs");
    if (esrs.is_array()) {
        // A single entry that is not an object drops the whole list, so a partial one is never
        // kept.
        bool allObjects = true;
        for (const Json &e : esrs) allObjects = allObjects && e.is_object();
        if (allObjects) {
            for (const Json &e : esrs) {
                EsrPoint p;
                bool ok = false;
                const double esr = textForm(at(e, "esr")).toDouble(&ok);
                // A missing esr reads as the text "null", fails to parse and becomes 0, so the
                // point is still kept; an unreadable max_value stays unset instead.
                p.esr = ok ? esr : 0.0;
                const double max = textForm(at(e, "max_value")).toDouble(&ok);
                if (ok) p.maxValue = max;
                t.esrs << p;
            }
        }
    }
    t.error = optionalText(at(o, "error"));
    t.hasLogs = flag(at(o, "has_logs"));
    t.createdAt = dateOf(at(o, "created_at"));
    return t;
}

ToneModel ToneModel::fromJson(const Json &o) {
    ToneModel m;
    // An id of 0 stands for no usable id; modelKey and modelDownloadAddress both test for it.
    m.id = parseLooseInt(at(o, "id"), 0);
    m.name = textOr(at(o, "name"), QStringLiteral("Model"));
    m.modelUrl = textOr(firstOf(o, {"model_url", "modelUrl", "url"}), QString());
    m.size = optionalText(at(o, "size"));
    const Json &arch = firstOf(o, {"architecture_version", "architecture"});
    if (!arch.is_null()) m.architecture = textForm(arch).toLower();
    m.inputLevel = looseNumber(at(o, "input_level"));
    m.outputLevel = looseNumber(at(o, "output_level"));
    m.createdAt = dateOf(at(o, "created_at"));
    if (at(o, "training").is_object()) m.training = ModelTraining::fromJson(at(o, "training"));
    return m;
}

QString ToneModel::modelKey() const {
    return id != 0 ? QStringLiteral("id:%1").arg(id) : modelUrl;
}

ToneSummary ToneSummary::fromJson(const Json &o) {
    ToneSummary t;
    t.id = parseLooseInt(at(o, "id"), 0);
    t.title = textOr(at(o, "title"), QStringLiteral("Untitled"));
    t.description = textOr(at(o, "description"), QString());
    t.gear = gearFromWire(at(o, "gear"));
    t.format = formatFromWire(firstOf(o, {"format", "platform"}));
    t.creator = creatorOf(o);
    t.images = imagesOf(at(o, "images"));
    t.tags = tagsOf(at(o, "tags"));
    t.makes = tagsOf(at(o, "makes"));
    t.license = optionalText(at(o, "license"));
    const Json &models = at(o, "models");
    if (models.is_array()) {
        for (const Json &m : models) {
            // Nothing here catches this, so one bad model also ends TonePage::fromJson when the
            // tone is a row of a page.
            if (!m.is_object()) throw std::runtime_error("a model of the tone is not an object");
            t.models << ToneModel::fromJson(m);
        }
    }
    // Must come after the loop above: when the reply has no readable count, the number of models
    // just parsed is used.
    t.modelsCount = parseLooseInt(firstOf(o, {"models_count", "modelsCount"}), t.models.size());
    t.a1ModelsCount = parseLooseInt(at(o, "a1_models_count"), 0);
    t.a2ModelsCount = parseLooseInt(at(o, "a2_models_count"), 0);
    t.irsCount = parseLooseInt(at(o, "irs_count"), 0);
    t.customModelsCount = parseLooseInt(at(o, "custom_models_count"), 0);
    t.downloadsCount = parseLooseInt(at(o, "downloads_count"), 0);
    t.favoritesCount = parseLooseInt(at(o, "favorites_count"), 0);
    t.totalCount = parseLooseInt(at(o, "total_count"), 0);
    t.createdAt = dateOf(at(o, "created_at"));
    t.publishedAt = dateOf(at(o, "published_at"));
    return t;
}

TonePage TonePage::fromJson(const Json &reply, qint64 requestedPage) {
    TonePage p;
    const Json *rows = nullptr;
    if (reply.is_object()) rows = &firstOf(reply, {"data", "tones"});
    else if (reply.is_array()) rows = &reply;
    // A reply without a list of rows is not an error; it gives a page with no tones.
    if (rows && rows->is_array()) {
        for (const Json &row : *rows) {
            if (!row.is_object()) throw std::runtime_error("a row of the search reply is not an object");
            p.tones << ToneSummary::fromJson(row);
        }
    }
    // Rows can carry the overall count themselves; the first row's value serves when the reply
    // gives no total.
    const qint64 firstTotal = p.tones.isEmpty() ? 0 : p.tones.first().totalCount;
    if (reply.is_object()) {
        p.total = parseLooseInt(firstOf(reply, {"total", "total_count", "totalCount"}), firstTotal);
        // The lower bound of 1 keeps the division below from dividing by zero.
        const qint64 pageSize = std::clamp<qint64>(parseLooseInt(firstOf(reply, {"page_size", "pageSize"}), 24), 1, 300);
        p.page = parseLooseInt(firstOf(reply, {"page", "pageNumber"}), requestedPage);
        p.totalPages = parseLooseInt(firstOf(reply, {"total_pages", "totalPages"}), 0);
        // A page count below 1 is treated as not given and worked out, rounding up: a total of 50
        // at 24 a page gives (50 + 23) / 24 = 3.
        if (p.totalPages < 1) p.totalPages = p.total > 0 ? (p.total + pageSize - 1) / pageSize : 0;
    } else {
        // A bare array has no paging fields, so the requested page is taken as the current one and
        // 24 rows a page are assumed.
        p.total = firstTotal;
        p.page = requestedPage;
        p.totalPages = p.total > 0 ? (p.total + 23) / 24 : 0;
    }
    return p;
}

void setToneSiteWebAddress(const QString &address) {
    // Trailing slashes go because modelDownloadAddress appends a path that begins with one.
    QString a = address;
    while (a.endsWith(QLatin1Char('/'))) a.chop(1);
    webAddress() = a;
}

QString toneSiteWebAddress() {
    return webAddress();
}

QString modelDownloadAddress(const ToneModel &model) {
    const QUrl url(model.modelUrl, QUrl::StrictMode);
    // An absolute address is used as it stands, except under the r2 scheme, whose file name is
    // moved onto the site's address like that of a relative path.
    if (url.isValid() && !url.isRelative() && url.scheme() != QLatin1String("r2")) return model.modelUrl;
    QString fileName;
    // Decoded here because the name is encoded again on return; otherwise "My%20Amp.nam" would
    // become "My%2520Amp.nam".
    const QString path = url.isValid() ? url.path(QUrl::FullyDecoded) : QString();
    const QStringList segments = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // When strict parsing refuses the text or its path has no segments, the name is cut from the
    // raw text after its last slash.
    if (!segments.isEmpty()) fileName = path.section(QLatin1Char('/'), -1);
    else fileName = model.modelUrl.section(QLatin1Char('/'), -1);
    // Without a file name, as after a trailing slash, or without an id, no site address can be
    // formed. The caller then gets the model's own text back, which may be relative or empty.
    if (fileName.isEmpty() || model.id == 0) return model.modelUrl;
    return toneSiteWebAddress() + QStringLiteral("/api/files/models/") + QString::number(model.id) + QLatin1Char('/') +
           QString::fromLatin1(QUrl::toPercentEncoding(fileName));
}

// Units step by 1024: 1023 gives "1023 B", 1536 gives "1.5 KB" and 2097152 gives "2 MB". The unit
// is chosen before rounding, so 1048575 gives "1024 KB".
QString formatByteSize(qint64 bytes) {
    if (bytes < 1024) return QString::number(bytes) + QStringLiteral(" B");
    if (bytes >= 1048576) return oneDecimal(double(bytes) / 1048576.0) + QStringLiteral(" MB");
    return oneDecimal(double(bytes) / 1024.0) + QStringLiteral(" KB");
}

OrderedJson downloadInfoMap(const ToneModel &model, const std::optional<ToneSummary> &selectedTone) {
    std::optional<QDateTime> created = model.createdAt;
    // The model's own date comes first, then the tone's publication, then its creation; with none
    // of them createTime is empty text.
    if (!created && selectedTone) created = selectedTone->publishedAt ? selectedTone->publishedAt : selectedTone->createdAt;
    OrderedJson m = OrderedJson::object();
    m["name"] = model.name.toStdString();
    m["createTime"] = created ? created->toString(Qt::ISODateWithMs).toStdString() : std::string();
    m["userId"] = "";
    m["modelKey"] = model.modelKey().toStdString();
    m["toneId"] = selectedTone ? selectedTone->id : 0;
    return m;
}

// Sorting the keys first gives maps with the same entries in a different order the same digest.
// Renaming a key or changing a value's format alters the digest of the same model.
QString infoDigest(const OrderedJson &map) {
    // nlohmann's plain json keeps object keys sorted at every level.
    const Json sorted = Json::parse(map.dump());
    const std::string text = sorted.dump();
    return QString::fromLatin1(
        QCryptographicHash::hash(QByteArray(text.data(), qsizetype(text.size())), QCryptographicHash::Md5).toHex());
}

// Keys keep the order of insertion, so these bytes can differ between two maps that share a
// digest.
QByteArray downloadInfoJson(const OrderedJson &map) {
    const std::string text = map.dump();
    return QByteArray(text.data(), qsizetype(text.size()));
}

} // namespace zyvo::models
