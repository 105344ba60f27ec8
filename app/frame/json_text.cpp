/*
 * Converts between JSON text, Qt values and the plain text shown to users, and decodes reply
 * bodies by their charset. QJsonDocument takes only arrays and objects, so both directions wrap a
 * value in a one-element array; the ordered body and the text forms build on that encoder. Nothing
 * here keeps state between calls.
 */
#include "app/frame/json_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

namespace zyvo::frame {

QByteArray encodeJsonValue(const QJsonValue &value) {
    // QJsonDocument only holds an array or an object: wrap the value and strip the brackets again.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

QByteArray encodeJsonBody(const JsonBody &body) {
    QByteArray out = "{";
    bool first = true;
    for (const auto &[key, value] : body) {
        if (!first) out += ',';
        first = false;
        // The key goes through the value encoder too, which quotes and escapes it. A key listed
        // twice is written twice.
        out += encodeJsonValue(QJsonValue(key));
        out += ':';
        out += encodeJsonValue(value);
    }
    out += '}';
    return out;
}

std::optional<QJsonValue> parseJsonText(const QByteArray &text) {
    QJsonParseError error;
    // Wrapping lets a bare scalar ("5", "\"x\"", "true") parse too.
    const QJsonDocument doc = QJsonDocument::fromJson("[" + text + "\n]", &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray()) return std::nullopt;
    const QJsonArray array = doc.array();
    // Wrapping also makes "1,2" and an empty text valid arrays, with two and no elements; the size
    // check turns both away.
    if (array.size() != 1) return std::nullopt;
    return array.at(0);
}

// Only a string at the top loses its quotes; strings inside a list or map keep them, as those go
// through the compact encoder.
QString textForm(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::String: return value.toString();
    case QJsonValue::Null:
    case QJsonValue::Undefined: return QStringLiteral("null");
    default: return QString::fromUtf8(encodeJsonValue(value));
    }
}

// Flags, characters and reals are not integers here, even a real such as 2.0. Long and LongLong
// are separate Qt types, so both are listed.
bool isIntegerVariant(const QVariant &value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort: return true;
    default: return false;
    }
}

std::optional<qint64> integerOf(const QVariant &value) {
    if (!isIntegerVariant(value)) return std::nullopt;
    return value.toLongLong();
}

QString textForm(const QVariant &value) {
    if (!value.isValid() || value.isNull()) return QStringLiteral("null");
    if (value.typeId() == QMetaType::QString) return value.toString();
    return textForm(QJsonValue::fromVariant(value));
}

QByteArray charsetOf(const QByteArray &contentType) {
    const QList<QByteArray> parts = contentType.split(';');
    // Part 0 is the media type. A value such as text/html; Charset="UTF-8" gives utf-8: the name
    // is compared in lower case and one pair of quotes is removed.
    for (int i = 1; i < parts.size(); ++i) {
        const QByteArray part = parts[i].trimmed();
        const int eq = part.indexOf('=');
        if (eq < 0) continue;
        if (part.left(eq).trimmed().toLower() != "charset") continue;
        QByteArray value = part.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) value = value.mid(1, value.size() - 2);
        return value.toLower();
    }
    return {};
}

QString decodeBody(const QByteArray &body, const QByteArray &contentType) {
    const QByteArray charset = charsetOf(contentType);
    if (charset == "iso-8859-1" || charset == "latin1" || charset == "latin-1" || charset == "us-ascii" ||
        charset == "ascii") {
        return QString::fromLatin1(body);
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() works lazily: the conversion to QString does the decoding, so hasError() means
    // something only after this line.
    const QString text = utf8.decode(body);
    // A body explicitly named UTF-8 keeps its replacement characters; only an unnamed or unknown
    // charset falls back to Latin-1.
    if (utf8.hasError() && charset != "utf-8" && charset != "utf8") return QString::fromLatin1(body);
    return text;
}

} // namespace zyvo::frame
