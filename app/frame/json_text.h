#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <optional>

namespace zyvo::frame {

// A JSON object whose keys are written in the order given (QJsonObject sorts them). Request bodies and
// stored records keep the key order their readers document.
using JsonBody = QList<QPair<QString, QJsonValue>>;

// Compact JSON text of the ordered object.
QByteArray encodeJsonBody(const JsonBody &body);
// Compact JSON text of any value, scalars included.
QByteArray encodeJsonValue(const QJsonValue &value);

// Parses any JSON text, a bare scalar included; nothing when the text is not JSON.
std::optional<QJsonValue> parseJsonText(const QByteArray &text);

// The text form of a value as the cloud replies show it: a text as it is, a number in decimal, a flag as
// "true"/"false", a list or map as compact JSON, null as "null".
QString textForm(const QVariant &value);
QString textForm(const QJsonValue &value);

// True for a QVariant that holds an integer (not a real).
bool isIntegerVariant(const QVariant &value);
// The integer a variant holds when it is an integer, else nothing.
std::optional<qint64> integerOf(const QVariant &value);

// Decodes a reply body by the charset its Content-Type names. UTF-8, Latin-1 and ASCII are honoured as
// named; with no charset (or one we do not know) the body is read as UTF-8, and bytes that are not valid
// UTF-8 fall back to Latin-1 so nothing is lost.
QString decodeBody(const QByteArray &body, const QByteArray &contentType);

// The charset parameter of a Content-Type value, lower case; empty when there is none.
QByteArray charsetOf(const QByteArray &contentType);

} // namespace zyvo::frame
