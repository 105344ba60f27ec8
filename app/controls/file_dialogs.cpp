/*
 * Puts the system's open, save and folder dialogs behind one replaceable object held in a single
 * process-wide slot. Picking a WAV file reads the remembered folder from the settings, asks
 * whichever dialogs object is installed, and stores the new folder after a pick. A cancelled
 * dialog travels up as an empty optional and leaves the remembered folder as it was.
 */
#include "app/controls/file_dialogs.h"

#include "app/frame/preferences.h"
#include "engine/log_levels.h"
#include "engine/logger.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace zyvo::controls {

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
        // Patterns end up separated by spaces, so wav and mp3 give "*.wav *.mp3".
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
    // An empty slot is filled on demand, which is how a null passed to setFileDialogs takes
    // effect. A reference returned earlier dangles once the slot is replaced.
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
    // absolutePath would resolve a relative name against the working directory, so only an
    // absolute pick is remembered.
    if (info.isAbsolute()) prefs->setString(kLastFileDirKey, info.absolutePath());
    return picked;
}

std::optional<QString> pickWavFile() {
    const auto path = pickFileInLastFolder(QString(), {QStringLiteral("wav")});
    if (path) engine::zdebug(QStringLiteral("Selected file path: ") + *path);
    return path;
}

} // namespace zyvo::controls
