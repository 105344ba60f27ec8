/*
 * Saves files under names the user chose. Audio goes through the save dialog and a plain copy,
 * while bundles are parsed first and then written byte for byte under a cleaned name.
 * cleanPresetFileName is the shared step that turns free text into a file name.
 */
#include "app/presets/file_services.h"
#include "app/frame/file_writes.h"

#include "app/frame/paths.h"
#include "app/frame/preferences.h"
#include "app/presets/general_data_file.h"
#include "app/presets/qt40_bundle_record.h"
#include "engine/logger.h"
#include "engine/timers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zyvo::presets {

QCoro::Task<std::optional<QString>> saveFileForAudio(QString sourcePath, QString fileName) {
    try {
        const auto target = fileDialogs().saveFile(fileName);
        if (!target) co_return std::nullopt;
        // The dialog has asked about overwriting already.
        if (QFile::exists(*target) && QFileInfo(*target) != QFileInfo(sourcePath)) QFile::remove(*target);
        // QFile::copy refuses an existing target, hence the removal above. If the user picked the
        // source itself, nothing is removed, the copy fails and the source stays.
        if (!QFile::copy(sourcePath, *target)) co_return std::nullopt;
        // Each round sleeps before it looks, so the first check comes after 300 ms and the last
        // after 3300 ms.
        for (int check = 0; check < 11; ++check) {
            co_await engine::timers().sleep(300);
            if (QFile::exists(*target)) co_return target;
        }
        co_return std::nullopt;
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("saveFileForAudio error: ") + QString::fromUtf8(e.what()));
        co_return std::nullopt;
    }
}

// Different names can end up equal: "a:b" and "a?b" both become "a_b", so the later save replaces
// the earlier one.
QString cleanPresetFileName(const QString &name) {
    QString out = name;
    for (const QChar c : {QChar('<'), QChar('>'), QChar(':'), QChar('"'), QChar('/'), QChar('\\'), QChar('|'),
                          QChar('?'), QChar('*')}) {
        out.replace(c, QChar('_'));
    }
    return frame::sanitizeFileName(out);
}

std::pair<bool, std::optional<QString>> saveBundleUnderCleanName(const QString &bundlePath, const QString &name,
                                                                 const QString &targetFolder) {
    try {
        QFile source(bundlePath);
        if (!source.open(QIODevice::ReadOnly)) return {false, std::nullopt};
        const QByteArray bytes = source.readAll();
        // Parsed as a test: a bundle that fails its check value or has no INFO is turned away. The
        // original bytes are what gets written, so the seal stays valid.
        const auto content = readGeneralDataFile(bytes);
        if (!content || !content->info) return {false, std::nullopt};
        const QString path = targetFolder + '/' + cleanPresetFileName(name) + '.' + kQt40PresetSuffix;
        if (!frame::isInsideFolder(targetFolder, path) || !QDir().mkpath(targetFolder)) return {false, std::nullopt};
        if (!frame::replaceFileContents(path, bytes)) return {false, std::nullopt};
        return {true, path};
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("saveBundleUnderCleanName error ") + QString::fromUtf8(e.what()));
        return {false, std::nullopt};
    }
}

} // namespace zyvo::presets
