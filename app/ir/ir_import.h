#pragma once

#include "app/ir/ir_cache.h"
#include "app/ir/ir_slot_host.h"

#include <QCoro/QCoroTask>

namespace zyvo::links {
class AudioFilePluginChannel;
}

namespace zyvo::ir {

// The texts of the IR flows in the host's language.
QString irLoadingText(IrTextLanguage language);
QString irNotOverwritableText(IrTextLanguage language, IrFamily family);
QString irFailureText(IrTextLanguage language);
// What an import says when a step of its transfer was not confirmed (its samples, or once they were taken
// its name), and whether the slot could be read back from the device to show what it holds.
QString irNotWrittenText(IrTextLanguage language, int slot, bool samplesTaken, bool readBack);

// Puts a user IR into the side's selected user slot: converts the picked file, updates and caches the
// slot entry, sends the samples and then the name. A failed sample transfer puts the old samples back.
// Returns the final progress (Failed also when nothing was started).
QCoro::Task<IrLoadProgress> loadIR(IrSlotHost &host, IrSide side, links::AudioFilePluginChannel &plugin,
                                   IrFilePicker picker);

} // namespace zyvo::ir
