/*
 * Compares dotted version texts as single numbers and turns raw name bytes into display text.
 */
#include "app/catalog/catalog_support.h"

#include <QStringList>

namespace zyvo::catalog::support {

qint64 versionToNumber(const QString &text) {
    QString kept;
    for (QChar c : text)
        if (c.isDigit() || c == QLatin1Char('.')) kept.append(c);
    const QStringList parts = kept.split(QLatin1Char('.'));
    if (parts.size() < 3 || parts.size() > 4) return -1;
    qint64 n = 0;
    for (int i = 0; i < 4; ++i) {
        int v = 0;
        if (i < parts.size()) {
            bool ok = false;
            v = parts[i].toInt(&ok);
            if (!ok || v < 0 || v > 255) return -1;
        }
        // Each part takes one base-256 digit: "2.0.1" becomes 2 * 16777216 + 0 * 65536 + 1 * 256 +
        // 0 = 33554688.
        n = n * 256 + v;
    }
    return n;
}

bool versionAtLeast(const std::optional<QString> &version, const QString &minimum, bool orEqual) {
    if (!version) return false;
    const qint64 v = versionToNumber(*version);
    const qint64 m = versionToNumber(minimum);
    return orEqual ? v >= m : v > m;
}

QString bytesToText(const QByteArray &bytes) {
    QByteArray b = bytes;
    while (!b.isEmpty() && b.back() == '\0') b.chop(1);
    QString out;
    out.reserve(b.size());
    // Going through uchar keeps bytes from 0x80 up as U+0080 to U+00FF instead of sign-extending
    // them.
    for (char c : b) out.append(c == '\0' ? QChar(u' ') : QChar(static_cast<uchar>(c)));
    return out;
}

} // namespace zyvo::catalog::support
