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
#include <QFileDialog>
#include <QFileInfo>

namespace zyvo::presets {

namespace {

std::unique_ptr<FileDialogs> &dialogsSlot() {
    static std::unique_ptr<FileDialogs> dialogs;
    return dialogs;
}

} // namespace

std::optional<QString> QtFileDialogs::pickFile(const QString &title, const QStringList &extensions,
                                               const QString &startFolder) {
    QString filter;
    if (!extensions.isEmpty()) {
        QStringList patterns;
        for (const QString &e : extensions) patterns << QStringLiteral("*.") + e;
        filter = patterns.join(' ');
    }
    const QString path = QFileDialog::getOpenFileName(nullptr, title, startFolder, filter);
    if (path.isEmpty()) return std::nullopt;
    return path;
}

std::optional<QString> QtFileDialogs::saveFile(const QString &suggestedName) {
    const QString path = QFileDialog::getSaveFileName(nullptr, QString(), suggestedName);
    if (path.isEmpty()) return std::nullopt;
    return path;
}

std::optional<QString> QtFileDialogs::pickFolder(const QString &startFolder) {
    const QString path = QFileDialog::getExistingDirectory(nullptr, QString(), startFolder);
    if (path.isEmpty()) return std::nullopt;
    return path;
}

FileDialogs &fileDialogs() {
    auto &d = dialogsSlot();
    if (!d) d = std::make_unique<QtFileDialogs>();
    return *d;
}

void setFileDialogs(std::unique_ptr<FileDialogs> dialogs) {
    dialogsSlot() = std::move(dialogs);
}

std::optional<QString> pickFileInLastFolder(const QString &title, const QStringList &extensions) {
    auto *prefs = &frame::ensureSettingsLoaded();
    QString start;
    if (auto last = prefs->getString(kLastFileDirKey); last && !last->isEmpty() && QDir(*last).exists()) start = *last;
    const auto picked = fileDialogs().pickFile(title, extensions, start);
    if (!picked) return std::nullopt;
    const QFileInfo info(*picked);
    if (info.isAbsolute()) prefs->setString(kLastFileDirKey, info.absolutePath());
    return picked;
}

std::optional<QString> pickWavFile() {
    const auto path = pickFileInLastFolder(QString(), {QStringLiteral("wav")});
    if (path) engine::zlog(QStringLiteral("Selected file path: ") + *path);
    return path;
}

QCoro::Task<std::optional<QString>> saveFileForAudio(QString sourcePath, QString fileName) {
    try {
        const auto target = fileDialogs().saveFile(fileName);
        if (!target) co_return std::nullopt;
        // The dialog has asked about overwriting already.
        if (QFile::exists(*target) && QFileInfo(*target) != QFileInfo(sourcePath)) QFile::remove(*target);
        if (!QFile::copy(sourcePath, *target)) co_return std::nullopt;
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
