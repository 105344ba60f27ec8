#pragma once

#include "app/codec/named_struct.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <memory>

namespace zyvo::codec {

// A device family's records described as data: struct id -> {"id", "name", "params": [{type, name, size,
// unit, bits, id}], optional "defaultBytes"}, plus the header under "_".
class SchemaTable {
public:
    SchemaTable() = default;
    explicit SchemaTable(QVariantMap map) : m_map(std::move(map)) {}
    // The table from a JSON object; an empty table (and a message in error) when the text is not one.
    static SchemaTable fromJson(const QByteArray &json, QString *error = nullptr);

    const QVariantMap &map() const { return m_map; }
    QVariantMap header() const { return m_map.value(QStringLiteral("_")).toMap(); }
    bool contains(const QString &id) const { return id != QStringLiteral("_") && m_map.contains(id); }
    QVariantMap entry(const QString &id) const { return contains(id) ? m_map.value(id).toMap() : QVariantMap{}; }
    QString structName(const QString &id) const { return entry(id).value(QStringLiteral("name")).toString(); }
    QStringList ids() const;

private:
    QVariantMap m_map;
};

// The table every protocol link starts with (header {"version": 1, "build": 202412061051}, 17 entries).
const SchemaTable &kob90rSchemaTable();

// A new record built from entry id: empty (size 0) for an unknown id or an entry without "params"; an
// unknown type word skips its param with the debug line "unknow type <word>". A param value of the wrong
// kind fails with CodecTypeError; "defaultBytes" shorter than the record fails with RangeError.
std::unique_ptr<NamedStruct> buildStructFromSchema(const SchemaTable &table, const QString &id);
// size elements keyed "0", "1", ...: Uint8, Float32 or records of struct id; "Char" gives a CharArrayField.
std::unique_ptr<NamedStruct> buildSchemaArray(const SchemaTable &table, const QString &unit, int size,
                                              const QString &id = {});

} // namespace zyvo::codec
