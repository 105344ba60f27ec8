/*
 * Accepts an address only when it passes two checks in turn: a pattern for its overall form, then
 * rules for the lengths, hyphens and number ranges that the pattern leaves open.
 */
#include "app/cloud/email_check.h"

#include <QRegularExpression>
#include <QStringList>

namespace zyvo::cloud {

namespace {

bool matchesFormPattern(const QString &text) {
    // Built once and reused. With Unicode properties on, \s also excludes spaces beyond ASCII,
    // such as the ideographic space.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(([^<>()[\]\\.,;:\s@\"]+(\.[^<>()[\]\\.,;:\s@\"]+)*)|(\".+\"))@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\])|(([a-zA-Z\-0-9]+\.)+[a-zA-Z]{2,}))$)"),
        QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch m = pattern.match(text);
    // The whole text: a trailing line break must not slip past the end anchor.
    return m.hasMatch() && m.capturedStart(0) == 0 && m.capturedLength(0) == text.size();
}

bool validDomainLabel(const QString &label) {
    if (label.isEmpty() || label.size() > 63) return false;
    // The pattern allows a hyphen anywhere in a label, so "user@-site.com" gets this far and is
    // refused here.
    if (label.startsWith(QLatin1Char('-')) || label.endsWith(QLatin1Char('-'))) return false;
    for (const QChar c : label) {
        const bool ok = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                        (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-');
        if (!ok) return false;
    }
    return true;
}

bool validAddressSyntax(const QString &text) {
    if (text.size() > 254) return false;
    // The last @ is the separator, because a quoted local part may hold one itself: "a@b"@site.com
    // splits into "a@b" and site.com.
    const qsizetype at = text.lastIndexOf(QLatin1Char('@'));
    if (at <= 0 || at == text.size() - 1) return false;
    const QString local = text.left(at);
    const QString domain = text.mid(at + 1);
    if (local.size() > 64) return false;
    if (domain.startsWith(QLatin1Char('['))) {
        if (!domain.endsWith(QLatin1Char(']'))) return false;
        const QString literal = domain.mid(1, domain.size() - 2);
        if (literal.startsWith(QLatin1String("ipv6:"), Qt::CaseInsensitive)) return false; // the form pattern has no IPv6
        const QStringList parts = literal.split(QLatin1Char('.'));
        if (parts.size() != 4) return false;
        for (const QString &p : parts) {
            bool ok = false;
            const int n = p.toInt(&ok);
            if (!ok || n < 0 || n > 255) return false;
        }
        return true;
    }
    const QStringList labels = domain.split(QLatin1Char('.'));
    if (labels.size() < 2) return false; // a top-level domain alone is no address here
    for (const QString &label : labels) {
        if (!validDomainLabel(label)) return false;
    }
    return true;
}

} // namespace

bool isValidEmail(const QString &text) {
    if (text.isEmpty()) return false;
    // The pattern comes first, so the second check can rely on an @ and a bracketed or dotted
    // domain being there.
    if (!matchesFormPattern(text)) return false;
    return validAddressSyntax(text);
}

} // namespace zyvo::cloud
