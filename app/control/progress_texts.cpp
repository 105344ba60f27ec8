/*
 * Formats upload progress for display and reads cloud file records from parsed JSON.
 */
#include "app/control/progress_texts.h"

#include <algorithm>
#include <cmath>

namespace zyvo::control {

int uploadPercent(qint64 done, qint64 total) {
    // Avoids dividing by zero: with no known total, any progress counts as complete.
    if (total <= 0) return done > 0 ? 100 : 0;
    const double f = std::clamp(double(done) / double(total), 0.0, 1.0);
    // Rounds to nearest, so 999 of 1000 already shows 100. The clamp keeps a count beyond the
    // total at 100 and a negative one at 0.
    return int(std::lround(f * 100.0));
}

QString uploadProgressText(UploadKind kind, const QString &name, qint64 done, qint64 total) {
    // Any kind other than the two tested gets the left label.
    const QString prefix = kind == UploadKind::CaptureImage ? QStringLiteral("Image: ")
                           : kind == UploadKind::RightIr    ? QStringLiteral("R-IR: ")
                                                            : QStringLiteral("L-IR: ");
    return prefix + name + QStringLiteral(" / (") + QString::number(uploadPercent(done, total)) + QStringLiteral("%)");
}

// Never fails: a missing or unconvertible value becomes 0 or an empty string, so callers cannot
// tell it from a real one.
CloudFileRecord cloudFileRecordFromJson(const QVariantMap &m) {
    CloudFileRecord r;
    r.id = m.value("id").toInt();
    r.userId = m.value("userId").toInt();
    r.name = m.value("name").toString();
    r.type = m.value("type").toInt();
    r.product = m.value("product").toString();
    r.version = m.value("version").toInt();
    r.fileKey = m.value("fileKey").toString();
    r.fileHash = m.value("fileHash").toString();
    r.sizeBytes = m.value("sizeBytes").toLongLong();
    r.sizeDisplay = m.value("sizeDisplay").toString();
    r.downloadCount = m.value("downloadCount").toInt();
    r.note = m.value("note").toString();
    r.status = m.value("status").toString();
    r.createdAt = m.value("createdAt").toString();
    r.updatedAt = m.value("updatedAt").toString();
    return r;
}

} // namespace zyvo::control
