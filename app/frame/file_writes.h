#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <optional>

namespace zyvo::frame {

// Writes `bytes` beside `path` and renames the new file over it only once every byte is on disk, so a
// crash, a full disk or a failed write leaves the file that was there as it was. With `permissions`, the
// new file gets them before it takes the old one's place. On failure `error` says why.
bool replaceFileContents(const QString &path, const QByteArray &bytes, QString *error = nullptr,
                         std::optional<QFileDevice::Permissions> permissions = std::nullopt);

} // namespace zyvo::frame
