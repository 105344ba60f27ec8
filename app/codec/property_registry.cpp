/*
 * Turns the maps of a product data file into records and keeps them as a tree of dotted paths.
 * initProductData empties the registry, then passes each map through ProductDataEntry::fromMap and
 * add, which stores it under its registry path and creates missing ancestors through ensure.
 * m_order owns the records and sets the order of the data and notify searches, while m_byPath
 * points into it for lookups by path, so the two must change together. Record pointers handed out
 * dangle after clear.
 */
#include "app/codec/property_registry.h"

#include "app/codec/codec_errors.h"
#include "engine/logger.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace zyvo::codec {

namespace {

// A missing or null key reads as an empty string, but a present value of another type throws: the
// number 5 is an error here, not "5".
QString text(const QVariantMap &m, const char *key, bool emptyWhenMissing = true) {
    const auto it = m.constFind(QString::fromLatin1(key));
    if (it == m.cend() || it->isNull()) return emptyWhenMissing ? QString() : QString();
    if (it->typeId() != QMetaType::QString)
        throw CodecTypeError(QStringLiteral("type '%1' is not a subtype of type 'String?' in type cast (%2)")
                                 .arg(QString::fromLatin1(it->typeName()), QString::fromLatin1(key)));
    return it->toString();
}

// Takes lists, maps and scalars alike: a list becomes compact JSON such as [1,2], and the number 5
// becomes "5".
QString textForm(const QVariant &v) {
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QVariantMap)
        return QString::fromUtf8(QJsonDocument::fromVariant(v).toJson(QJsonDocument::Compact));
    return v.toString();
}

} // namespace

ProductDataEntry ProductDataEntry::fromMap(const QVariantMap &m) {
    ProductDataEntry e;
    e.data = text(m, "data");
    e.write = text(m, "write");
    e.binary = text(m, "binary");
    e.notify = text(m, "notify");
    e.widget = text(m, "widget");
    e.nameKey = text(m, "nameKey");
    e.valueFunction = text(m, "valueFunction");
    e.params = textForm(m.value(QStringLiteral("params")));
    e.info = text(m, "info");
    e.value = text(m, "value");
    e.ov = text(m, "ov");
    const auto en = m.constFind(QStringLiteral("enabled"));
    if (en != m.cend() && !en->isNull()) {
        if (en->typeId() != QMetaType::Bool)
            throw CodecTypeError(QStringLiteral("type '%1' is not a subtype of type 'bool?' in type cast (enabled)")
                                     .arg(QString::fromLatin1(en->typeName())));
        e.enabled = en->toBool();
    }
    e.n0 = text(m, "n0");
    e.n1 = text(m, "n1");
    e.n2 = text(m, "n2");
    e.n3 = text(m, "n3");
    return e;
}

// The first empty level ends the path even when later ones are set: n0 = "a", n1 empty and n2 =
// "c" give "a".
QString ProductDataEntry::registryPath() const {
    QStringList parts;
    for (const QString *level : {&n0, &n1, &n2, &n3}) {
        if (level->isEmpty()) break;
        parts << *level;
    }
    return parts.join(QLatin1Char('.'));
}

PropertyRegistry &PropertyRegistry::shared() {
    static PropertyRegistry registry;
    return registry;
}

void PropertyRegistry::clear() {
    m_order.clear();
    m_byPath.clear();
}

// Finds the record at path or creates it with its ancestors. A new "a.b.c" gets key "c" and
// parentPath "a.b"; the recursion, which ends at a path without a dot, stores "a" and "a.b" first,
// so a parent precedes its children in m_order.
ProductDataEntry *PropertyRegistry::ensure(const QString &path) {
    if (auto *existing = m_byPath.value(path, nullptr)) return existing;
    auto rec = std::make_unique<ProductDataEntry>();
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    rec->key = dot < 0 ? path : path.mid(dot + 1);
    rec->path = path;
    rec->parentPath = dot < 0 ? QString() : path.left(dot);
    const QStringList levels = path.split(QLatin1Char('.'));
    QString *names[] = {&rec->n0, &rec->n1, &rec->n2, &rec->n3};
    for (int i = 0; i < levels.size() && i < 4; ++i) *names[i] = levels.at(i);
    ProductDataEntry *raw = rec.get();
    if (dot >= 0) {
        ProductDataEntry *parent = ensure(rec->parentPath);
        if (!parent->childKeys.contains(rec->key)) parent->childKeys << rec->key;
    }
    // Moving the unique_ptr, here or when the vector grows, leaves the record at its address, so
    // raw stays good for m_byPath and the caller.
    m_order.push_back(std::move(rec));
    m_byPath.insert(path, raw);
    return raw;
}

ProductDataEntry *PropertyRegistry::add(const ProductDataEntry &entry) {
    const QString path = entry.registryPath();
    if (path.isEmpty()) return nullptr;
    ProductDataEntry *rec = ensure(path);
    // The assignment below replaces the whole record, and an entry from fromMap has empty tree
    // fields. They are saved and put back, or a level created earlier as an ancestor would lose
    // its childKeys.
    const QString key = rec->key, parentPath = rec->parentPath;
    const QStringList childKeys = rec->childKeys;
    *rec = entry;
    rec->key = key;
    rec->path = path;
    rec->parentPath = parentPath;
    rec->childKeys = childKeys;
    return rec;
}

void PropertyRegistry::initProductData(const QVariantList &maps) {
    clear();
    for (const QVariant &v : maps) {
        const QVariantMap map = v.toMap();
        // The try sits inside the loop so that an unreadable map costs just its own record. A map
        // without n0 throws nothing: add returns nullptr and it is dropped unlogged.
        try {
            add(ProductDataEntry::fromMap(map));
        } catch (const std::exception &e) {
            engine::zlog(QStringLiteral("initProductData ") +
                         QString::fromUtf8(QJsonDocument::fromVariant(map).toJson(QJsonDocument::Compact)) +
                         QLatin1Char(' ') + errorText(e));
        }
    }
}

ProductDataEntry *PropertyRegistry::record(const QString &path) const { return m_byPath.value(path, nullptr); }

std::vector<ProductDataEntry *> PropertyRegistry::recordsWithDataPrefix(const QString &prefix) const {
    std::vector<ProductDataEntry *> out;
    for (const auto &r : m_order) {
        // Ancestors made by ensure have no data, and without the isEmpty test an empty prefix
        // would return them. The match is on text, not path segments: "a.b" also finds "a.bc".
        if (!r->data.isEmpty() && r->data.startsWith(prefix)) out.push_back(r.get());
    }
    return out;
}

std::vector<ProductDataEntry *> PropertyRegistry::recordsWithNotify(const QString &key) const {
    std::vector<ProductDataEntry *> out;
    for (const auto &r : m_order) {
        if (r->notify == key) out.push_back(r.get());
    }
    return out;
}

ProductDataEntry *PropertyRegistry::firstWithNotify(const QString &key) const {
    for (const auto &r : m_order) {
        if (r->notify == key) return r.get();
    }
    return nullptr;
}

ProductDataEntry *PropertyRegistry::indexChild(const ProductDataEntry &rec) const {
    // An item's selector sits either right below it or among the item's own properties.
    if (auto *direct = record(rec.path + QStringLiteral("._index_"))) return direct;
    return record(rec.path + QStringLiteral("._property_._index_"));
}

std::vector<ProductDataEntry *> PropertyRegistry::children(const ProductDataEntry &rec) const {
    std::vector<ProductDataEntry *> out;
    // childKeys holds the children in the order they were first created, which becomes the order
    // of the result.
    for (const QString &k : rec.childKeys) {
        if (auto *c = record(rec.path + QLatin1Char('.') + k)) out.push_back(c);
    }
    return out;
}

ProductDataEntry *PropertyRegistry::parent(const ProductDataEntry &rec) const {
    return rec.parentPath.isEmpty() ? nullptr : record(rec.parentPath);
}

std::optional<QString> PropertyRegistry::normalisedName(const QString &, const QVariant &) const { return std::nullopt; }

} // namespace zyvo::codec
