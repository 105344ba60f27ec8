/*
 * Converts shared-scene chains and amp records to JSON text and back. The writers build ordered
 * objects, and the list writers embed each element as a JSON text of its own. The readers go the
 * other way through parse, readChain and readAmp, which report bad input by throwing. The public
 * readers wrap that work in guarded, so callers see an empty optional and a message instead of an
 * exception.
 */
#include "app/catalog/shared_preset_records.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <stdexcept>

namespace zyvo::catalog {

using json = nlohmann::ordered_json;

namespace {
// Derives from std::runtime_error so that guarded catches it as std::exception and passes its text
// on as the error message.
struct FormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string utf8(const QString &s) { return s.toStdString(); }
QString qs(const std::string &s) { return QString::fromStdString(s); }

json parse(const QString &text) {
    try {
        return json::parse(utf8(text));
    } catch (const json::exception &e) {
        throw FormatError(std::string("invalid JSON: ") + e.what());
    }
}

// A missing key and a JSON null both give no value; any other type than text, such as a number, is
// a format error.
std::optional<QString> optionalTextField(const json &o, const char *key) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) throw FormatError(std::string("\"") + key + "\" is neither null nor a text");
    return qs(it->get<std::string>());
}

// Builds the whole chain or throws, so a caller never receives a half-read one. "list" is
// required, but its length is not compared with that of "effectDataList".
SceneChain readChain(const json &o) {
    if (!o.is_object()) throw FormatError("a scene chain is not an object");
    SceneChain c;
    // The text "null", which chainToJsonText writes for an absent routing, reads back as unknown;
    // only a missing key or a JSON null leaves routing empty.
    if (auto t = optionalTextField(o, "chainType")) c.routing = chainRoutingKindFromText(*t);
    auto list = o.find("list");
    if (list == o.end() || !list->is_array()) throw FormatError("\"list\" is not an array");
    for (const auto &e : *list) {
        if (!e.is_string()) throw FormatError("a \"list\" element is not a text");
        c.slotLabels << qs(e.get<std::string>());
    }
    auto data = o.find("effectDataList");
    if (data != o.end() && data->is_array()) {
        for (const auto &block : *data) {
            if (!block.is_array()) throw FormatError("an \"effectDataList\" element is not an array");
            QList<int> bytes;
            for (const auto &n : block) {
                if (!n.is_number()) throw FormatError("an \"effectDataList\" value is not a number");
                // Fractions are cut toward zero, so 12.9 becomes 12 and -3.7 becomes -3.
                bytes << static_cast<int>(n.is_number_float() ? std::trunc(n.get<double>()) : n.get<qint64>());
            }
            c.blockData << bytes;
        }
    }
    return c;
}

// Only "name" is required; "type" and "imagePath" may be missing or null.
SceneAmpInfo readAmp(const json &o) {
    if (!o.is_object()) throw FormatError("an amp record is not an object");
    auto name = o.find("name");
    if (name == o.end() || !name->is_string()) throw FormatError("\"name\" is not a text");
    SceneAmpInfo a;
    a.name = qs(name->get<std::string>());
    a.type = optionalTextField(o, "type");
    a.imagePath = optionalTextField(o, "imagePath");
    return a;
}

// Runs a throwing reader and turns an exception into an empty result. The error text is written
// only on failure, so after a success it still holds whatever the caller put there.
template <class T, class F>
std::optional<T> guarded(QString *error, F &&f) {
    try {
        return f();
    } catch (const std::exception &e) {
        if (error) *error = QString::fromUtf8(e.what());
        return std::nullopt;
    }
}
} // namespace

int chainRoutingKindCode(ChainRoutingKind kind) { return frame::enumCode(kind); }

ChainRoutingKind chainRoutingKindFromText(const QString &text) {
    // The comparison is on the exact decimal text, so "1" matches code 1 while "01" or " 1" falls
    // through to unknown.
    for (ChainRoutingKind k : {ChainRoutingKind::signal, ChainRoutingKind::parallel, ChainRoutingKind::parallelMix,
                               ChainRoutingKind::unknown})
        if (QString::number(chainRoutingKindCode(k)) == text) return k;
    return ChainRoutingKind::unknown;
}

// Unlike the text lookup, an unsupported value gives no kind at all, so callers can tell it from
// unknown.
std::optional<ChainRoutingKind> chainRoutingKindForDevice(int layoutMode) {
    switch (layoutMode) {
    case 0: return ChainRoutingKind::signal;
    case 1: return ChainRoutingKind::parallel;
    case 2: return ChainRoutingKind::parallelMix;
    default: return std::nullopt;
    }
}

QString chainToJsonText(const SceneChain &c) {
    json o;
    // The code is stored as text, not as a number, and an absent routing becomes the four-letter
    // text "null" rather than a JSON null. The ordered JSON type keeps keys as inserted, so the
    // order of these assignments is the order in the output.
    o["chainType"] = c.routing ? std::to_string(chainRoutingKindCode(*c.routing)) : std::string("null");
    json list = json::array();
    for (const auto &s : c.slotLabels) list.push_back(utf8(s));
    o["list"] = list;
    json data = json::array();
    for (const auto &block : c.blockData) {
        json b = json::array();
        for (int v : block) b.push_back(v);
        data.push_back(b);
    }
    o["effectDataList"] = data;
    return qs(o.dump());
}

std::optional<SceneChain> sceneChainFromJsonText(const QString &text, QString *error) {
    return guarded<SceneChain>(error, [&] { return readChain(parse(text)); });
}

QString chainItemToJsonText(const SceneAmpInfo &a) {
    json o;
    o["name"] = utf8(a.name);
    // Both branches are wrapped in json because the conditional operator needs one common type.
    o["type"] = a.type ? json(utf8(*a.type)) : json(nullptr);
    o["imagePath"] = a.imagePath ? json(utf8(*a.imagePath)) : json(nullptr);
    return qs(o.dump());
}

std::optional<SceneAmpInfo> sceneAmpInfoFromJsonText(const QString &text, QString *error) {
    // Empty text means no amp and leaves the error untouched, which is how a caller tells it from
    // a format error.
    if (text.isEmpty()) return std::nullopt;
    return guarded<SceneAmpInfo>(error, [&] { return readAmp(parse(text)); });
}

QString chainLinkToJsonText(const QList<SceneChain> &chains) {
    json a = json::array();
    // Pushing the text instead of the object gives the double encoding: the inner quotes are
    // escaped when the outer array is dumped.
    for (const auto &c : chains) a.push_back(utf8(chainToJsonText(c)));
    return qs(a.dump());
}

std::optional<QList<SceneChain>> chainLinkFromJsonText(const QString &text, QString *error) {
    return guarded<QList<SceneChain>>(error, [&] {
        const json a = parse(text);
        if (!a.is_array()) throw FormatError("\"chainLink\" is not an array");
        QList<SceneChain> out;
        for (const auto &e : a) {
            if (!e.is_string()) throw FormatError("a \"chainLink\" element is not a text");
            // Calls the throwing helpers directly, so one bad element fails the whole list and its
            // message reaches the single guarded call. An empty element is an error here, as it is
            // not valid JSON.
            out << readChain(parse(qs(e.get<std::string>())));
        }
        return out;
    });
}

QString ampListToJsonText(const QList<std::optional<SceneAmpInfo>> &amps) {
    json a = json::array();
    // A scene without amp still takes a place as an empty text, so positions in the list are kept.
    for (const auto &amp : amps) a.push_back(amp ? utf8(chainItemToJsonText(*amp)) : std::string());
    return qs(a.dump());
}

std::optional<QList<std::optional<SceneAmpInfo>>> ampListFromJsonText(const QString &text, QString *error) {
    return guarded<QList<std::optional<SceneAmpInfo>>>(error, [&] {
        const json a = parse(text);
        if (!a.is_array()) throw FormatError("\"ampList\" is not an array");
        QList<std::optional<SceneAmpInfo>> out;
        for (const auto &e : a) {
            if (!e.is_string()) throw FormatError("an \"ampList\" element is not a text");
            const std::string s = e.get<std::string>();
            // Must be tested before parsing, because the empty text that marks a missing amp would
            // be rejected as JSON.
            if (s.empty()) out << std::nullopt;
            else out << readAmp(parse(qs(s)));
        }
        return out;
    });
}

} // namespace zyvo::catalog
