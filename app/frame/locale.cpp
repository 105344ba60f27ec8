/*
 * Parses locale names, writes them back in several forms and picks the app's locale from a
 * preference list. Comparing and matching go through the canonical codes, so an outdated code and
 * its replacement count as the same language or country. The codes are stored as given and mapped
 * only when read.
 */
#include "app/frame/locale.h"

namespace zyvo::frame {

// Codes without an alias come back unchanged, and the lookup is case-sensitive.
QString canonicalLanguageCode(const QString &code) {
    static const QHash<QString, QString> aliases{
        {QStringLiteral("iw"), QStringLiteral("he")}, {QStringLiteral("in"), QStringLiteral("id")},
        {QStringLiteral("ji"), QStringLiteral("yi")}, {QStringLiteral("jw"), QStringLiteral("jv")},
        {QStringLiteral("mo"), QStringLiteral("ro")}, {QStringLiteral("tl"), QStringLiteral("fil")},
        {QStringLiteral("sh"), QStringLiteral("sr")}, {QStringLiteral("no"), QStringLiteral("nb")}};
    return aliases.value(code, code);
}

QString canonicalCountryCode(const QString &code) {
    static const QHash<QString, QString> aliases{
        {QStringLiteral("BU"), QStringLiteral("MM")}, {QStringLiteral("DD"), QStringLiteral("DE")},
        {QStringLiteral("FX"), QStringLiteral("FR")}, {QStringLiteral("TP"), QStringLiteral("TL")},
        {QStringLiteral("YD"), QStringLiteral("YE")}, {QStringLiteral("ZR"), QStringLiteral("CD")}};
    return aliases.value(code, code);
}

AppLocale AppLocale::parse(const QString &text) {
    QStringList parts = QString(text).replace(QLatin1Char('-'), QLatin1Char('_')).split(QLatin1Char('_'), Qt::SkipEmptyParts);
    AppLocale l;
    if (parts.isEmpty()) return l;
    l.languageCode = parts.at(0);
    if (parts.size() == 2) {
        // With two parts the length decides: "zh-Hant" gives a script, "pt_BR" a country. With
        // three or more the position decides, and parts after the third are dropped.
        if (parts.at(1).size() == 4) l.scriptCode = parts.at(1);
        else l.countryCode = parts.at(1);
    } else if (parts.size() >= 3) {
        l.scriptCode = parts.at(1);
        l.countryCode = parts.at(2);
    }
    return l;
}

QString AppLocale::canonicalLanguage() const { return canonicalLanguageCode(languageCode); }
QString AppLocale::canonicalCountry() const { return canonicalCountryCode(countryCode); }

// Leaves the script out, so zh_Hant_TW becomes "zh-TW" and zh_Hant just "zh".
QString AppLocale::languageTag() const {
    QString tag = canonicalLanguage();
    if (!countryCode.isEmpty()) tag += QLatin1Char('-') + canonicalCountry();
    return tag;
}

// Keeps the codes as stored: "iw" stays "iw" here, while languageTag() gives "he".
QString AppLocale::fullTag() const {
    QStringList parts{languageCode};
    if (!scriptCode.isEmpty()) parts << scriptCode;
    if (!countryCode.isEmpty()) parts << countryCode;
    return parts.join(QLatin1Char('-'));
}

QString AppLocale::canonicalName() const {
    QString name = canonicalLanguage();
    if (!scriptCode.isEmpty()) name += QLatin1Char('_') + scriptCode;
    if (!countryCode.isEmpty()) name += QLatin1Char('_') + canonicalCountry();
    return name;
}

bool AppLocale::operator==(const AppLocale &o) const {
    return canonicalLanguage() == o.canonicalLanguage() && scriptCode == o.scriptCode &&
           canonicalCountry() == o.canonicalCountry();
}

QList<AppLocale> supportedAppLocales() {
    return {{"en", "", ""}, {"zh", "", ""}, {"zh", "Hant", ""}, {"es", "", ""}, {"fr", "", ""},
            {"ru", "", ""}, {"de", "", ""}, {"it", "", ""},     {"pt", "", ""}, {"ko", "", ""}};
}

// The order of preference outranks the quality of the match: a loose match for the first language
// wins over an exact one for the second.
AppLocale resolveAppLocale(const QList<AppLocale> &preferred, const QList<AppLocale> &supportedIn) {
    const AppLocale english{QStringLiteral("en"), {}, {}};
    if (preferred.isEmpty()) return english;
    QList<AppLocale> supported;
    for (const auto &s : supportedIn) {
        // Equality is canonical, so of "iw" and "he" only the first listed stays.
        if (!supported.contains(s)) supported << s;
    }
    for (const auto &p : preferred) {
        const QString lang = p.canonicalLanguage();
        const QString country = p.canonicalCountry();
        auto pass = [&](auto match) -> std::optional<AppLocale> {
            for (const auto &s : supported) {
                if (s.canonicalLanguage() == lang && match(s)) return s;
            }
            return std::nullopt;
        };
        // From strictest to loosest. With the ten app locales, zh_Hant_TW fails here on its
        // country and gets zh_Hant from the script pass; zh_Hans_CN falls through to the last pass
        // and gets zh, the first Chinese entry.
        if (auto r = pass([&](const AppLocale &s) { return s.scriptCode == p.scriptCode && s.canonicalCountry() == country; }))
            return *r;
        if (auto r = pass([&](const AppLocale &s) { return s.scriptCode == p.scriptCode; })) return *r;
        if (auto r = pass([&](const AppLocale &s) { return s.canonicalCountry() == country; })) return *r;
        if (auto r = pass([](const AppLocale &) { return true; })) return *r;
    }
    // Returned even when the supported list has no English.
    return english;
}

// An empty list means no extra font families, for an absent locale as well.
QStringList fontFallbackFor(const std::optional<AppLocale> &locale) {
    if (!locale) return {};
    const QString lang = locale->canonicalLanguage();
    if (lang == QLatin1String("zh")) return {QStringLiteral("Microsoft YaHei")};
    if (lang == QLatin1String("ko")) return {QStringLiteral("Suit")};
    return {};
}

} // namespace zyvo::frame
