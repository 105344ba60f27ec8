#include "app/frame/file_writes.h"

#include <QSaveFile>

namespace zyvo::frame {

bool replaceFileContents(const QString &path, const QByteArray &bytes, QString *error,
                         std::optional<QFileDevice::Permissions> permissions) {
    QSaveFile out(path);
    // Unbuffered: a write that fails (a full disk) must fail here. Qt's commit() does not notice an error
    // of the last buffered flush and would put a cut-short file in place of the good one.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (error) *error = out.errorString();
        return false;
    }
    if (permissions && !out.setPermissions(*permissions)) {
        if (error) *error = out.errorString();
        out.cancelWriting();
        return false;
    }
    if (out.write(bytes) != bytes.size() || !out.flush() || out.error() != QFileDevice::NoError) {
        if (error) *error = out.errorString();
        out.cancelWriting();
        return false;
    }
    if (!out.commit()) {
        if (error) *error = out.errorString();
        return false;
    }
    return true;
}

} // namespace zyvo::frame
