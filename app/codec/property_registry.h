#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

namespace zyvo::codec {

// One entry of a product data file: a screen property bound to a struct path, and a node of the
// registry's tree. Name levels n0..n3 give its registry path.
struct ProductDataEntry {
    QString data;          // struct path of the field shown
    QString write;
    QString binary;        // struct path written by control changes (empty: data)
    QString notify;        // "cc,cc." + a path inside "cc"
    QString widget;        // the control kind
    QString nameKey;
    QString valueFunction; // "", "switch" or "effectType"
    QString params;
    QString info;
    QVariant value;        // the display value: a number, "on" or "off" (text when read from the file)
    QString ov;
    bool enabled = true;
    QString n0, n1, n2, n3;

    // Tree part, set by the registry.
    QString key;
    QString path;
    QString parentPath;
    QStringList childKeys;

    // Reads the keys of one product data map; a key of the wrong kind throws CodecTypeError.
    static ProductDataEntry fromMap(const QVariantMap &map);
    // n0..n3 joined with "." as far as they are set.
    QString registryPath() const;
};

// The records that bind screen controls to struct paths, kept in registry order and as a tree.
class PropertyRegistry {
public:
    PropertyRegistry() = default;
    PropertyRegistry(const PropertyRegistry &) = delete;
    PropertyRegistry &operator=(const PropertyRegistry &) = delete;

    // The one registry of the application, shared by the links.
    static PropertyRegistry &shared();

    // Rebuilds the registry from the product data's maps; a map that cannot be read is skipped with the
    // debug line "initProductData <map> <error>".
    void initProductData(const QVariantList &maps);
    void clear();
    // Adds an entry (and any missing prefix levels) and returns the stored record.
    ProductDataEntry *add(const ProductDataEntry &entry);

    int size() const { return int(m_order.size()); }
    ProductDataEntry *record(const QString &path) const;
    std::vector<ProductDataEntry *> recordsWithDataPrefix(const QString &prefix) const;
    std::vector<ProductDataEntry *> recordsWithNotify(const QString &key) const;
    ProductDataEntry *firstWithNotify(const QString &key) const;
    ProductDataEntry *indexChild(const ProductDataEntry &record) const;
    std::vector<ProductDataEntry *> children(const ProductDataEntry &record) const;
    ProductDataEntry *parent(const ProductDataEntry &record) const;

    // "/.system.normalization." lookups: the table is empty in this application.
    std::optional<QString> normalisedName(const QString &path, const QVariant &value) const;

private:
    ProductDataEntry *ensure(const QString &path);
    std::vector<std::unique_ptr<ProductDataEntry>> m_order;
    QHash<QString, ProductDataEntry *> m_byPath;
};

} // namespace zyvo::codec
