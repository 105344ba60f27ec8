#pragma once

#include <QString>

#include <optional>

namespace zyvo::frame {

// A dotted version a.b.c[.d] packed as ((a*256+b)*256+c)*256+d, each part 0..255; -1 when malformed.
using VersionNumber = qint64;

// Carries the packing's two constants; every caller builds it with 255 and 256.
struct VersionNumberCodec {
    int maxPart = 255;
    qint64 base = 256;

    VersionNumber versionToNumber(const QString &text) const;
    VersionNumber parseVersion(const QString &text) const;
    // "v" + four parts joined by "."; "" for a negative number.
    QString formatVersionNumber(VersionNumber number) const;
};

VersionNumber versionToNumber(const QString &text);
VersionNumber parseVersion(const QString &text);
QString formatVersionNumber(VersionNumber number);

// Firmware feature test: version >= minimum (> with orEqual false); false without a version.
bool versionAtLeast(const std::optional<QString> &version, const QString &minimum, bool orEqual = true);
inline bool versionAtLeast(const QString &version, const QString &minimum, bool orEqual = true) {
    return versionAtLeast(std::optional<QString>(version), minimum, orEqual);
}

// "1.2.3" stays, "1.2.3.4" gives "1.2.3+4", anything else "".
QString formatVersionText(const std::optional<QString> &text);

// The running app's version: "v" + name + "+" + build ("0" when unknown), and its packed code.
QString appVersionLabel();
VersionNumber appVersionCode();

} // namespace zyvo::frame
