/*
 * Packs dotted versions into one integer so that they compare as plain numbers, and formats
 * versions back to text. The free functions go through a default VersionNumberCodec, and
 * versionAtLeast and appVersionCode both rest on its versionToNumber, where -1 stands for
 * malformed text and ranks below each valid version. formatVersionText works on the text alone and
 * never packs it.
 */
#include "app/frame/version.h"

#include "app/frame/app_environment.h"

#include <QRegularExpression>

namespace zyvo::frame {

namespace {

// A pre-release or build suffix ("1.2.3-rc1", "1.2.3beta2") must not join its digits to the last part:
// the text is cut where the suffix starts, so a pre-release never ranks above the next release.
QString withoutPreReleaseSuffix(const QString &text) {
    bool seenDigit = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isDigit() && c.unicode() < 128) {
            seenDigit = true;
            continue;
        }
        // Characters before the first digit are passed over, so "v1.2.3-rc1" is cut to "v1.2.3"
        // and versionToNumber drops the v afterwards.
        if (!seenDigit) continue;
        if (c == QLatin1Char('-') || (c.unicode() < 128 && c.isLetter())) return text.left(i);
    }
    return text;
}

} // namespace

VersionNumber VersionNumberCodec::versionToNumber(const QString &text) const {
    static const QRegularExpression notDigitOrDot(QStringLiteral("[^0-9.]"));
    QString cleaned = withoutPreReleaseSuffix(text);
    cleaned.remove(notDigitOrDot);
    const QStringList pieces = cleaned.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (pieces.size() < 3 || pieces.size() > 4) return -1;
    VersionNumber result = 0;
    for (int i = 0; i < 4; ++i) {
        qint64 part = 0;
        if (i < pieces.size()) {
            const QString &piece = pieces.at(i);
            if (piece.isEmpty() || piece.size() > 18) return -1;
            bool ok = false;
            part = piece.toLongLong(&ok);
            // A part of 256 would carry into its neighbour: 1.2.256 would pack to the same number
            // as 1.3.0.
            if (!ok || part < 0 || part > maxPart) return -1;
        }
        result = result * base + part;
    }
    return result;
}

VersionNumber VersionNumberCodec::parseVersion(const QString &text) const {
    const VersionNumber n = versionToNumber(text);
    return n < 0 ? -1 : n;
}

QString VersionNumberCodec::formatVersionNumber(VersionNumber n) const {
    if (n < 0) return QString();
    const qint64 b3 = base * base * base;
    const qint64 b2 = base * base;
    return QStringLiteral("v%1.%2.%3.%4").arg(n / b3).arg((n % b3) / b2).arg((n % b2) / base).arg(n % base);
}

VersionNumber versionToNumber(const QString &text) { return VersionNumberCodec{}.versionToNumber(text); }
VersionNumber parseVersion(const QString &text) { return VersionNumberCodec{}.parseVersion(text); }
QString formatVersionNumber(VersionNumber number) { return VersionNumberCodec{}.formatVersionNumber(number); }

bool versionAtLeast(const std::optional<QString> &version, const QString &minimum, bool orEqual) {
    if (!version) return false;
    const VersionNumber v = VersionNumberCodec{}.parseVersion(*version);
    const VersionNumber m = VersionNumberCodec{}.parseVersion(minimum);
    return orEqual ? v >= m : v > m;
}

QString formatVersionText(const std::optional<QString> &text) {
    if (!text) return QString();
    // The pattern covers the text from its start, so a leading v gives an empty result; parts are
    // not held to 255 as in the codec.
    static const QRegularExpression pattern(QStringLiteral("^([0-9]+\\.[0-9]+\\.[0-9]+)(?:\\.([0-9]+))?$"));
    const auto m = pattern.match(*text);
    if (!m.hasMatch()) return QString();
    if (m.captured(2).isEmpty()) return m.captured(1);
    return m.captured(1) + QLatin1Char('+') + m.captured(2);
}

QString appVersionLabel() {
    const auto build = appBuildNumber();
    return QStringLiteral("v") + appVersionName() + QLatin1Char('+') + build.value_or(QStringLiteral("0"));
}

VersionNumber appVersionCode() {
    // A missing build number leaves an empty fourth piece, which is malformed on purpose.
    const auto build = appBuildNumber();
    // With no build number, "1.2.3.null" is cut at the n to "1.2.3.", whose empty last piece makes
    // the result -1.
    return versionToNumber(appVersionName() + QLatin1Char('.') + build.value_or(QStringLiteral("null")));
}

} // namespace zyvo::frame
