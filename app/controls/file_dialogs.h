#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace zyvo::controls {

// The system's file dialogs, behind an interface so flows can be driven without a desktop.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The picked file or nothing (cancelled). extensions without dots; empty: any file.
    virtual std::optional<QString> pickFile(const QString &title, const QStringList &extensions,
                                            const QString &startFolder) = 0;
    // The path chosen to save a file of that name, or nothing.
    virtual std::optional<QString> saveFile(const QString &suggestedName) = 0;
    // A folder picked to write into, or nothing; starts in startFolder when it is given.
    virtual std::optional<QString> pickFolder(const QString &startFolder) {
        (void)startFolder;
        return std::nullopt;
    }
};

// QFileDialog on the desktop.
class QtFileDialogs final : public FileDialogs {
public:
    std::optional<QString> pickFile(const QString &title, const QStringList &extensions,
                                    const QString &startFolder) override;
    std::optional<QString> saveFile(const QString &suggestedName) override;
    std::optional<QString> pickFolder(const QString &startFolder) override;
};

FileDialogs &fileDialogs();
// Replaces the app's dialogs (tests); nullptr returns to QtFileDialogs.
void setFileDialogs(std::unique_ptr<FileDialogs> dialogs);

inline const QString kLastFileDirKey = QStringLiteral("lastFileDir");

// Opens the picker in the folder used last (when it still exists) and remembers the picked file's folder.
std::optional<QString> pickFileInLastFolder(const QString &title, const QStringList &extensions = {});
// pickFileInLastFolder for ".wav"; logs "Selected file path: " and the path.
std::optional<QString> pickWavFile();

} // namespace zyvo::controls
