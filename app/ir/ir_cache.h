#pragma once

#include "app/ir/ir_names.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace zyvo::links {
class AudioFilePluginChannel;
}

namespace zyvo::ir {

// A user audio file turned into the app's IR form: samples at 48 kHz and a display name; both absent when
// the conversion did not succeed.
struct IrConversionResult {
    std::optional<std::vector<double>> samples;
    std::optional<QString> name;
    bool ok() const { return samples && name; }
};

// Folders of a family below the storage root: the conversion's work folder and the IR cache.
struct IrFamilyFolders {
    QString work;
    QString cache;
};
IrFamilyFolders irFamilyFolders(IrFamily family);
// Where a family's user IR slots begin: 50 on the second family, 60 on the others.
constexpr int irFirstUserSlot(IrFamily family) { return family == IrFamily::Rb7k ? 50 : 60; }

// Lets the user pick one audio file; nothing when the pick was cancelled.
using IrFilePicker = std::function<QCoro::Task<std::optional<QString>>()>;

// How long the conversion waits for the plugin's output to appear (tries of 160 ms).
constexpr int kIrReadyTries = 25;

// Picks a file and converts it through the audio-file plugin into <work>/<name>_ir_48.wav and the raw
// sample block <work>/<name>_t_ir_48.wav, which is read and then removed on every path.
QCoro::Task<IrConversionResult> convertUserAudioToIr(links::AudioFilePluginChannel &plugin, QString workFolder,
                                                     IrFilePicker picker);

// <storage root>/<relativeFolder>, created when missing; nothing when the storage root is unknown.
QCoro::Task<std::optional<QString>> irCacheFolder(QString relativeFolder);

// The cache file of a slot: (slot + 1) "." safe name ".bin"; names of 17 characters or more keep 16.
QString irCacheFileName(int slot, const QString &name);

// Writes one IR cache record (8273 bytes) for the slot, replacing an older one. False, with a log line
// "saveIRToLocal error ...", when nothing was written (no folder, name or samples, a short sample list,
// a failed write).
QCoro::Task<bool> saveIRToLocal(std::optional<std::vector<double>> samples, std::optional<QString> name,
                                QString relativeFolder, int slot);

} // namespace zyvo::ir
