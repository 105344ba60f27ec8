#pragma once

#include "app/ir/ir_slot_host.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <vector>

namespace zyvo::links {
class AudioFilePluginChannel;
}

namespace zyvo::ir {

struct IrExportOptions {
    std::optional<int> slot;                            // default: the side's selected slot
    std::function<void(int, int)> onProgress;           // transfer progress of a device read
    bool convert = true;                                // write the WAV file
    bool showUi = true;                                 // progress and toasts
    bool allowEmptyName = false;
    // Whether the app may write files now (the storage precondition of the file pickers).
    std::function<bool()> storageReady;
};

// "IR [(name)] exported. Success!" and its Chinese form. The second family says a successful export as
// "IR [name] exported." ("IR [name] 导出", "IR [name] 導出"); the third the same, with the written file's
// path on a line of its own.
QString irExportToast(IrTextLanguage language, const QString &name, bool success, IrFamily family = IrFamily::Qt40,
                      const QString &writtenPath = {});

// The factory cabinet of a slot below 60, read from the cabinet file and kept on the controller; for a
// user slot the kept cabinet samples are cleared and nothing is returned.
std::optional<std::vector<double>> cabIrSamples(IrSlotHost &host, int slot, IrSide side, bool notify = true);

// Writes a normalised IR block (reverse time order) as "<name>.wav" where the user saves it: 48 kHz mono
// 24-bit, through the audio-file plugin. False when nothing was written.
QCoro::Task<bool> writeIrWavFile(IrSlotHost &host, links::AudioFilePluginChannel &plugin,
                                 std::optional<std::vector<double>> samples, QString fileName, bool showUi);

// Saves the IR of a slot as a WAV file: a factory cabinet from the cabinet file, a user IR read back from
// the device; both normalised first. No device or slot state changes.
QCoro::Task<bool> exportIRDataActual(IrSlotHost &host, IrSide side, links::AudioFilePluginChannel &plugin,
                                     IrExportOptions options = {});

} // namespace zyvo::ir
