#pragma once

#include "app/frame/l10n.h"
#include "app/frame/locale.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace zyvo::testkit {

// Runs a walk over pages in one language: switches the app's locale for the walk's lifetime and collects the
// lookups of keys that no language table holds (a page shows such a key as it is, in English). Keys built at
// run time are collected as well as literal ones.
class LanguageWalk {
public:
    explicit LanguageWalk(const QString &locale) : m_before(frame::appLocaleHolder().locale()) {
        frame::appLocaleHolder().setLocaleSilently(frame::AppLocale::parse(locale));
        frame::clearMissingTextKeys();
    }
    ~LanguageWalk() {
        frame::appLocaleHolder().setLocaleSilently(m_before);
        frame::clearMissingTextKeys();
    }
    LanguageWalk(const LanguageWalk &) = delete;
    LanguageWalk &operator=(const LanguageWalk &) = delete;

    // "<module>/<language>: <key>" for each key asked since the walk began that no table holds.
    QStringList missingKeys() const { return frame::missingTextKeys(); }
    // The failure message: the missing keys, one a line.
    std::string report() const {
        return ("Looked-up texts that no language table holds (add them to the module's table):\n  " +
                missingKeys().join(QStringLiteral("\n  ")))
            .toStdString();
    }

private:
    std::optional<frame::AppLocale> m_before;
};

// The two languages the walks run in besides English: one with its own table in every ten-language module and
// none in the second and third family's, and the traditional-Chinese one.
inline const char *const kWalkLanguages[] = {"de", "zh_Hant"};

} // namespace zyvo::testkit
