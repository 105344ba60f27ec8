#pragma once

#include "app/frame/l10n.h"
#include "app/frame/locale.h"

#include <QAbstractButton>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <QWidget>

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

// The texts on view under `root` (labels and buttons) that are still the English text of a key which
// `module` holds in the app's language in other words: a text written in code and never looked up, or one
// looked up before the player chose the language and not looked up again. Each as "<module>: <text>".
// A button's leading mark ("\u21BB  Refresh") is ignored.
inline QStringList englishTextsShown(const QWidget *root, const QString &moduleName) {
    const auto module = frame::L10nModule::named(moduleName);
    const frame::AppLocale locale = frame::currentAppLocale();
    if (!module->supports(locale)) return {};
    const QString language = module->load(locale).languageKey();
    if (language == QLatin1String("en")) return {};
    QStringList shown;
    for (const auto *label : root->findChildren<QLabel *>())
        if (label->isVisibleTo(root)) shown << label->text();
    for (const auto *button : root->findChildren<QAbstractButton *>())
        if (button->isVisibleTo(root)) shown << button->text();
    QStringList english;
    for (const QString &key : module->keys()) {
        const auto en = module->builtInText(key, QStringLiteral("en"));
        const auto local = module->builtInText(key, language);
        if (!en || !local || en->isEmpty() || *en == *local) continue;
        for (const QString &text : std::as_const(shown)) {
            const QString t = text.trimmed();
            if ((t == *en || t.endsWith(QStringLiteral("  ") + *en)) && !english.contains(moduleName + QStringLiteral(": ") + *en))
                english << moduleName + QStringLiteral(": ") + *en;
        }
    }
    return english;
}

// The two languages the walks run in besides English: one with its own table in every ten-language module and
// none in the second and third family's, and the traditional-Chinese one.
inline const char *const kWalkLanguages[] = {"de", "zh_Hant"};

} // namespace zyvo::testkit
