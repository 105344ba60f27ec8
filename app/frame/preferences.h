#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

class QSettings;

namespace zyvo::frame {

// The kinds a preference value is written as; the names are those callers pass to setPrefValue.
enum class PrefKind { Bool, Int, Double, String, StringList };
std::optional<PrefKind> prefKindFromName(const QString &name);

// The app-wide preferences store: texts, numbers, flags and text lists by key, kept in memory and written
// through to an INI file (QSettings) under the user's config folder. Every key is stored behind the store's
// own prefix, so foreign entries in the same file never collide with ours.
//
// Values are stored as text in the file, so after a restart a typed read converts from text; a read of a
// value that cannot be taken as the asked kind answers nothing.
class PreferencesStore {
public:
    static constexpr const char *kKeyPrefix = "zyvo.";

    explicit PreferencesStore(const QString &iniFilePath);
    ~PreferencesStore();
    PreferencesStore(const PreferencesStore &) = delete;
    PreferencesStore &operator=(const PreferencesStore &) = delete;

    // The default file: <config dir>/preferences.ini (QStandardPaths::AppConfigLocation).
    static QString defaultFilePath();

    QString filePath() const;

    bool contains(const QString &key) const;
    QStringList keys() const;
    QVariant value(const QString &key) const; // the in-memory value, or an invalid QVariant

    std::optional<QString> getString(const QString &key) const;
    std::optional<bool> getBool(const QString &key) const;
    std::optional<qint64> getInt(const QString &key) const;
    std::optional<double> getDouble(const QString &key) const;
    std::optional<QStringList> getStringList(const QString &key) const;

    // Each write updates the in-memory copy at once and answers whether the file took it.
    bool setValue(PrefKind kind, const QString &key, const QVariant &value);
    bool setString(const QString &key, const QString &value) { return setValue(PrefKind::String, key, value); }
    bool setBool(const QString &key, bool value) { return setValue(PrefKind::Bool, key, value); }
    bool setInt(const QString &key, qint64 value) { return setValue(PrefKind::Int, key, value); }
    bool setDouble(const QString &key, double value) { return setValue(PrefKind::Double, key, value); }
    bool setStringList(const QString &key, const QStringList &value) {
        return setValue(PrefKind::StringList, key, value);
    }
    bool remove(const QString &key);
    bool clear();

    // Re-reads the file (another process may have written it).
    void reload();

private:
    bool flush();
    std::unique_ptr<QSettings> m_settings;
    QVariantMap m_cache;
};

// The app-wide handle. Absent until ensureSettingsLoaded() has opened the store; callers that find none
// skip their reads and writes.
PreferencesStore *preferences();
// Opens the store at its default file once and keeps it; later calls return the same store.
PreferencesStore &ensureSettingsLoaded();
// Replaces the app-wide store (tests point it at a temp folder); nullptr leaves no store held.
void installPreferences(std::unique_ptr<PreferencesStore> store);

// Thin forms used across the app; all answer false / nothing while no store is held.
bool setPrefValue(PrefKind kind, const QString &key, const QVariant &value);
bool setPrefValue(const QString &kindName, const QString &key, const QVariant &value);
bool setStringPref(const QString &key, const QString &value);
std::optional<QString> getStringPref(const QString &key);
bool removePref(const QString &key);

} // namespace zyvo::frame
