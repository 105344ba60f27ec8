#pragma once

// Small helpers the catalogue needs before the app frame's and the codec's versions are available to it.

#include <QByteArray>
#include <QString>

#include <optional>

namespace zyvo::catalog::support {

// Keeps digits and dots; 3 or 4 dot-separated parts of 0..255, padded to 4, as one base-256 number;
// -1 for a malformed text. "v2.0.1" and "2.0.1.0" give the same number.
qint64 versionToNumber(const QString &text);
// False without a version; otherwise version >= minimum (> with orEqual false).
bool versionAtLeast(const std::optional<QString> &version, const QString &minimum, bool orEqual = true);

// Name bytes as text: trailing zero bytes dropped, inner zero bytes shown as spaces.
QString bytesToText(const QByteArray &bytes);

} // namespace zyvo::catalog::support
