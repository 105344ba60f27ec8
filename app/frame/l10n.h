#pragma once

#include "app/frame/locale.h"

#include <QCoro/QCoroTask>
#include <QColor>
#include <QHash>
#include <QJsonObject>
#include <QMutex>
#include <QList>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace zyvo::frame {

class L10nModule;

// One language's text object of a localisation module (the module's class for that language, such as
// QT40L10nZhHant). Texts are plain text: callers show them with Qt::PlainText or escape them.
class L10nTexts {
public:
    L10nTexts(std::shared_ptr<const L10nModule> module, QString languageKey);

    QString moduleName() const;
    QString languageKey() const { return m_language; } // "de", "en", ..., "zh", "zh_Hant"
    QString className() const;                          // module name + "De", "En", ..., "Zh", "ZhHant"
    bool isSimplifiedChinese() const { return m_language == QLatin1String("zh"); }
    bool isTraditionalChinese() const { return m_language == QLatin1String("zh_Hant"); }

    bool has(const QString &key) const;
    // The text of a key named by its English text; a remote translation for this language wins over the
    // built-in one. An unknown key answers the key itself.
    QString text(const QString &key) const;
    // Keys with one argument ("Syncing {0} data"): the argument is put where this language puts it.
    QString text(const QString &key, const QString &argument) const;
    QString text(const QString &key, qint64 number) const;
    QString operator()(const QString &key) const { return text(key); }

private:
    std::shared_ptr<const L10nModule> m_module;
    QString m_language;
};

// Lookups of a key that the module's table does not hold in the asked language (the page then shows the
// key itself): each once, as "<module>/<language>: <key>", in the order first asked. Keys built at run time
// are recorded like literal ones. At most kMaxMissingTextKeys are kept.
constexpr int kMaxMissingTextKeys = 500;
QStringList missingTextKeys();
void clearMissingTextKeys();

class UnsupportedLocaleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A localisation module: its key set with the texts of every language it knows, read from
// assets/l10n/<name>.json (compiled into the resources).
class L10nModule {
public:
    // The six modules: QT40L10n, ZyvoCloudL10n, UniqueUIL10n, ZRB7KL10n, OtgL10n, ZVK5AL10n.
    static std::shared_ptr<const L10nModule> named(const QString &name);
    static QStringList moduleNames();

    const QString &name() const { return m_name; }
    const QStringList &languages() const { return m_languages; } // canonical names, "zh_Hant" for Hant
    QStringList keys() const;
    std::optional<QString> builtInText(const QString &key, const QString &language) const;

    // The locales the module registers (language, optional script).
    QList<AppLocale> registeredLocales() const;
    // Supported test: the canonical language code is one the module knows (script and country ignored).
    bool supports(const AppLocale &locale) const;
    // The module lookup: traditional Chinese for zh + Hant where the module has it, else by language;
    // throws UnsupportedLocaleError for a language the module does not know.
    L10nTexts load(const AppLocale &locale) const;
    L10nTexts english() const;

private:
    L10nModule() = default;
    // A language's text table, built from the file on its first lookup: registering a module at start-up
    // needs only its languages, and a run needs the tables of the languages it shows (mostly one and the
    // English fall-back), not all ten.
    const QHash<QString, QString> &textsOf(const QString &language) const;

    // The module's file, parsed: its "languages" and its "texts" (key -> language -> text).
    QJsonObject readFile() const;

    QString m_name;
    QStringList m_languages;
    mutable QMutex m_tablesMutex;
    mutable std::map<QString, QHash<QString, QString>> m_tables; // language -> key -> text (nodes stay put)
};

// The app-wide registrations: delegates in registration order and the union of their locales.
struct LocalisationModuleRegistration {
    QString moduleName;
    QList<AppLocale> locales;
};
LocalisationModuleRegistration moduleRegistration(const QString &moduleName);
void registerLocalisationModule(const LocalisationModuleRegistration &registration);
QStringList registeredModuleNames();
QList<AppLocale> appSupportedLocales(); // registration order, each once; the ten app locales before any
void resetLocalisationForTesting();
// Registers UniqueUIL10n, ZyvoCloudL10n and OtgL10n with the start-up sequence (orders 4 to 6).
void addStartupTextModules();

// The locale the app shows: the holder's choice (else the system's locales) resolved against the
// supported locales.
AppLocale currentAppLocale();
void setSystemLocalesForTesting(std::optional<QList<AppLocale>> locales);

// Accessors of the modules for the current locale.
L10nTexts l10nOf();                       // ZyvoCloudL10n; English when the locale has none
L10nTexts uniqueUiTexts();                // UniqueUIL10n; English fallback
L10nTexts vk5aTexts();                    // ZVK5AL10n; English fallback
L10nTexts appTexts();                     // QT40L10n; throws UnsupportedLocaleError when the locale has none
std::optional<L10nTexts> appTextsOrNull();
L10nTexts requireL10n();                  // ZRB7KL10n; throws when absent
std::optional<L10nTexts> lookupL10n();    // ZRB7KL10n or none

// The saved locale under "zyvo_locale" (JSON; the older "zh_Hant" form is still read).
std::optional<AppLocale> readSavedLocale();
bool saveLocale(const AppLocale &locale);
QString encodeSavedLocale(const AppLocale &locale);
std::optional<AppLocale> decodeSavedLocale(const QString &text);

// The one app-wide callback that learns the language tag (the cloud client's request language).
void setLocaleObserver(std::function<void(const QString &tag)> observer);
// Start of the holder: reads the saved locale, tells the observer, and (after the next frame) the listeners.
void initLocaleHolder(LocaleHolder &holder);
// Switches the language: true at once for the current locale; else sets it, saves it, tells the listeners
// and the observer; the result is the save's.
QCoro::Task<bool> changeLocale(LocaleHolder &holder, AppLocale locale);
LocaleHolder &appLocaleHolder();

// Translations fetched from the cloud service, merged over the built-in texts.
class RemoteTranslations {
public:
    static QHash<QString, QHash<QString, QString>> &table(); // language tag -> key -> text
    static void setBaseAddress(const QString &address);    // the cloud service's base address
    static QString baseAddress();
    static constexpr int kTimeoutMs = 10000;
    // GET <base>/translations?lang=<tag>; true when a "data" map was read and merged.
    static QCoro::Task<bool> load(QString tag);
};

// A text with "<v>…</v>" around a version: the pieces in order, the marked ones highlighted.
struct TextSegment {
    QString text;
    bool highlighted = false;
};
QList<TextSegment> splitHighlight(const QString &text);
// Rich text for a label in which nothing of the text itself is markup: every piece is escaped.
QString highlightedHtml(const QString &text, const QColor &highlight);

} // namespace zyvo::frame

namespace zyvo::frame {
// Switches the app to English for this run only: the saved choice under "zyvo_locale" stays as it is.
void useEnglishForRun(LocaleHolder &holder);
} // namespace zyvo::frame
