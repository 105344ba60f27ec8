#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace zyvo::frame {

// A locale as the app keeps it: language, optional script, optional country. Codes are compared in their
// canonical form (deprecated language and country codes replaced by the current ones).
struct AppLocale {
    QString languageCode;
    QString scriptCode;
    QString countryCode;

    static AppLocale parse(const QString &text); // "zh_Hant_TW", "pt-BR", "en"
    QString canonicalLanguage() const;
    QString canonicalCountry() const;
    // "zh", "zh-TW", "pt-BR": language and country, never the script.
    QString languageTag() const;
    // "zh-Hant", "zh-Hant-TW": language, script and country joined with "-".
    QString fullTag() const;
    // "zh_Hant", "en": the canonical name the text objects record.
    QString canonicalName() const;
    bool operator==(const AppLocale &o) const;
    bool operator!=(const AppLocale &o) const { return !(*this == o); }
};

QString canonicalLanguageCode(const QString &code); // "iw" -> "he", "in" -> "id", ...
QString canonicalCountryCode(const QString &code);  // "DD" -> "DE", "ZR" -> "CD", ...

// The ten locales the app offers, in the order of the language picker.
QList<AppLocale> supportedAppLocales();

// Turns the preferred locales into one supported locale: four passes per preferred locale (language +
// script + country, language + script, language + country, language); en when nothing matches.
AppLocale resolveAppLocale(const QList<AppLocale> &preferred, const QList<AppLocale> &supported);

// The app-wide chosen locale (none until a saved choice is read or the user picks one).
class LocaleHolder : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    const std::optional<AppLocale> &locale() const { return m_locale; }
    void setLocaleSilently(std::optional<AppLocale> locale) { m_locale = std::move(locale); }
    void notifyChanged() { emit changed(); }

signals:
    void changed();

private:
    std::optional<AppLocale> m_locale;
};

// The font families the theme falls back to for a language ("zh" -> Microsoft YaHei, "ko" -> Suit).
QStringList fontFallbackFor(const std::optional<AppLocale> &locale);

} // namespace zyvo::frame
