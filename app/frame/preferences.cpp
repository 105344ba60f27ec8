/*
 * Keeps preferences in an INI file with an in-memory copy that serves the reads. Writes go to the
 * copy first, then through QSettings as text under a prefixed key, and end in flush(). A value
 * therefore has its own type in the copy after setValue() but is plain text after reload(), and
 * the typed getters accept both forms. One store at a time sits in a static slot; the pref
 * functions at the end use it and answer false or nothing while the slot is empty.
 */
#include "app/frame/preferences.h"

#include "engine/logger.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QStandardPaths>

#include <cmath>

namespace zyvo::frame {

namespace {

std::unique_ptr<PreferencesStore> &slot() {
    static std::unique_ptr<PreferencesStore> store;
    return store;
}

QString prefixed(const QString &key) { return QLatin1String(PreferencesStore::kKeyPrefix) + key; }

// The file holds text only: the kind decides how the value is written and a typed read converts back.
QString encode(PrefKind kind, const QVariant &value) {
    switch (kind) {
    case PrefKind::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case PrefKind::Int: return QString::number(value.toLongLong());
    // 17 significant digits are enough for any finite double to read back as exactly the same
    // value.
    case PrefKind::Double: return QString::number(value.toDouble(), 'g', 17);
    case PrefKind::String: return value.toString();
    case PrefKind::StringList:
        // A list becomes one JSON text, such as ["a","b"], which getStringList() parses again, so
        // commas and quotes inside an item survive.
        return QString::fromUtf8(
            QJsonDocument(QJsonArray::fromStringList(value.toStringList())).toJson(QJsonDocument::Compact));
    }
    return {};
}

QVariant normalised(PrefKind kind, const QVariant &value) {
    switch (kind) {
    case PrefKind::Bool: return value.toBool();
    case PrefKind::Int: return value.toLongLong();
    case PrefKind::Double: return value.toDouble();
    case PrefKind::String: return value.toString();
    case PrefKind::StringList: return value.toStringList(); // a copy: the caller's list stays its own
    }
    return {};
}

} // namespace

std::optional<PrefKind> prefKindFromName(const QString &name) {
    if (name == QLatin1String("Bool")) return PrefKind::Bool;
    if (name == QLatin1String("Int")) return PrefKind::Int;
    if (name == QLatin1String("Double")) return PrefKind::Double;
    if (name == QLatin1String("String")) return PrefKind::String;
    if (name == QLatin1String("StringList")) return PrefKind::StringList;
    return std::nullopt;
}

PreferencesStore::PreferencesStore(const QString &iniFilePath)
    : m_settings(std::make_unique<QSettings>(iniFilePath, QSettings::IniFormat)) {
    reload();
}

PreferencesStore::~PreferencesStore() = default;

QString PreferencesStore::defaultFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/preferences.ini");
}

QString PreferencesStore::filePath() const { return m_settings->fileName(); }

void PreferencesStore::reload() {
    // sync() first picks up what another process wrote to the file; the copy is then rebuilt from
    // it.
    m_settings->sync();
    m_cache.clear();
    const QString prefix = QLatin1String(kKeyPrefix);
    for (const QString &k : m_settings->allKeys()) {
        // Keys without the prefix are not this store's: they stay out of the copy, and clear()
        // therefore leaves them in the file.
        if (!k.startsWith(prefix)) continue;
        m_cache.insert(k.mid(prefix.size()), m_settings->value(k).toString());
    }
}

bool PreferencesStore::contains(const QString &key) const { return m_cache.contains(key); }

QStringList PreferencesStore::keys() const { return m_cache.keys(); }

QVariant PreferencesStore::value(const QString &key) const { return m_cache.value(key); }

std::optional<QString> PreferencesStore::getString(const QString &key) const {
    const auto it = m_cache.constFind(key);
    if (it == m_cache.constEnd()) return std::nullopt;
    if (it->typeId() == QMetaType::QStringList) return std::nullopt;
    return it->toString();
}

std::optional<bool> PreferencesStore::getBool(const QString &key) const {
    const auto it = m_cache.constFind(key);
    if (it == m_cache.constEnd()) return std::nullopt;
    if (it->typeId() == QMetaType::Bool) return it->toBool();
    const QString text = it->toString();
    // Only these two spellings count; "1" or "True" gives nothing, so the caller can apply its own
    // default.
    if (text == QLatin1String("true")) return true;
    if (text == QLatin1String("false")) return false;
    return std::nullopt;
}

std::optional<qint64> PreferencesStore::getInt(const QString &key) const {
    const auto it = m_cache.constFind(key);
    if (it == m_cache.constEnd()) return std::nullopt;
    if (it->typeId() == QMetaType::LongLong) return it->toLongLong();
    // The flag separates a stored 0 from text that is no whole number: "42" gives 42, "2.5" and
    // "abc" give nothing.
    bool ok = false;
    const qint64 v = it->toString().toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

std::optional<double> PreferencesStore::getDouble(const QString &key) const {
    const auto it = m_cache.constFind(key);
    if (it == m_cache.constEnd()) return std::nullopt;
    if (it->typeId() == QMetaType::Double) return it->toDouble();
    bool ok = false;
    // A value stored as Int arrives here too: 5 is read as "5" and gives 5.0.
    const double v = it->toString().toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

std::optional<QStringList> PreferencesStore::getStringList(const QString &key) const {
    const auto it = m_cache.constFind(key);
    if (it == m_cache.constEnd()) return std::nullopt;
    if (it->typeId() == QMetaType::QStringList) return it->toStringList();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(it->toString().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray()) return std::nullopt;
    QStringList list;
    for (const auto &v : doc.array()) {
        // One item of another kind rejects the whole list: ["a",1] gives nothing, while [] gives
        // an empty list that is present.
        if (!v.isString()) return std::nullopt;
        list << v.toString();
    }
    return list;
}

bool PreferencesStore::setValue(PrefKind kind, const QString &key, const QVariant &value) {
    if (key.isEmpty()) return false;
    // The copy changes before the file does, so after a failed flush() the getters still return
    // the new value, although the answer here is false.
    m_cache.insert(key, normalised(kind, value));
    m_settings->setValue(prefixed(key), encode(kind, value));
    return flush();
}

bool PreferencesStore::remove(const QString &key) {
    m_cache.remove(key);
    m_settings->remove(prefixed(key));
    return flush();
}

bool PreferencesStore::clear() {
    for (const QString &k : m_cache.keys()) m_settings->remove(prefixed(k));
    m_cache.clear();
    return flush();
}

bool PreferencesStore::flush() {
    const QString dir = QFileInfo(m_settings->fileName()).absolutePath();
    // The folder is made first; when that fails nothing is synced here and the changes stay in
    // memory.
    if (!QDir().mkpath(dir)) return false;
    m_settings->sync();
    // sync() returns nothing, so a failed write shows only in status().
    if (m_settings->status() != QSettings::NoError) {
        engine::zlog(QStringLiteral("preferences write error ") + m_settings->fileName());
        return false;
    }
    return true;
}

PreferencesStore *preferences() { return slot().get(); }

PreferencesStore &ensureSettingsLoaded() {
    auto &s = slot();
    // A store put in by installPreferences() is kept; the default file is opened only for an empty
    // slot.
    if (!s) s = std::make_unique<PreferencesStore>(PreferencesStore::defaultFilePath());
    return *s;
}

// The previous store is destroyed here, so pointers and references obtained from preferences() or
// ensureSettingsLoaded() must not be kept across this call.
void installPreferences(std::unique_ptr<PreferencesStore> store) { slot() = std::move(store); }

bool setPrefValue(PrefKind kind, const QString &key, const QVariant &value) {
    auto *store = preferences();
    return store && store->setValue(kind, key, value);
}

bool setPrefValue(const QString &kindName, const QString &key, const QVariant &value) {
    const auto kind = prefKindFromName(kindName);
    // An unknown kind name, matched by exact case, writes nothing and answers false.
    return kind && setPrefValue(*kind, key, value);
}

bool setStringPref(const QString &key, const QString &value) { return setPrefValue(PrefKind::String, key, value); }

std::optional<QString> getStringPref(const QString &key) {
    auto *store = preferences();
    if (!store) return std::nullopt;
    return store->getString(key);
}

bool removePref(const QString &key) {
    auto *store = preferences();
    return store && store->remove(key);
}

} // namespace zyvo::frame
