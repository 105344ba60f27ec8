#pragma once

#include "app/controls/file_dialogs.h"

#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <utility>

namespace zyvo::presets {

using controls::FileDialogs;
using controls::QtFileDialogs;
using controls::fileDialogs;
using controls::setFileDialogs;
using controls::kLastFileDirKey;
using controls::pickFileInLastFolder;
using controls::pickWavFile;

// Save-as of an audio file: the save dialog, a copy there, then up to 11 checks 300 ms apart that the file
// has appeared; the path, or nothing.
QCoro::Task<std::optional<QString>> saveFileForAudio(QString sourcePath, QString fileName);

// A user-given name made a safe file name: < > : " / \ | ? * become "_", and the result is one path
// component that cannot leave its folder.
QString cleanPresetFileName(const QString &name);

// Stores a bundle file (it must carry an INFO chunk) as <folder>/<clean name>.qt40Preset, overwriting;
// (true, path) or (false, nothing).
std::pair<bool, std::optional<QString>> saveBundleUnderCleanName(const QString &bundlePath, const QString &name,
                                                                 const QString &targetFolder);

} // namespace zyvo::presets
