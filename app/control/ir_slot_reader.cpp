/*
 * Reads a range of IR slots in two passes and keeps their samples in cache files. The first pass
 * asks the device for each slot's checksum and name; the second fills in samples, from the cache
 * file when its stored checksum equals the one just read, otherwise from the device. Both passes
 * keep one place per slot, so a place's position gives its slot number. The functions after the
 * read bring entries and cache files into line when a user slot is emptied or renamed.
 */
#include "app/control/ir_slot_reader.h"
#include "app/control/silence_back_off.h"
#include "app/frame/file_writes.h"

#include "app/control/family_controller.h"
#include "app/ir/ir_cache.h"
#include "app/ir/ir_wav_record.h"
#include "engine/timers.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace zyvo::control {

namespace {

// A cache file is the slot's record followed by the device's checksum of the slot when it was cached, so a
// slot whose IR changed under the same name (an import, or one cut short) is read from the device again.
QByteArray cacheFileBytes(const ir::IrBinRecord &rec, quint32 crc) {
    QByteArray bytes = rec.toBytes();
    // Lowest byte first: 0x12345678 is stored as 78 56 34 12, and cachedCrc() puts it together in
    // the same order.
    for (int i = 0; i < 4; ++i) bytes.append(char((crc >> (8 * i)) & 0xFF));
    return bytes;
}

std::optional<quint32> cachedCrc(const QByteArray &bytes) {
    // A file without the checksum (an older cache) cannot be told from a stale one.
    if (bytes.size() != ir::IrBinRecord::kSize + 4) return std::nullopt;
    quint32 crc = 0;
    // Without the quint8 step a byte such as 0xF0 could be negative as a char, and its sign bits
    // would spread over the higher bytes of the checksum.
    for (int i = 0; i < 4; ++i) crc |= quint32(quint8(bytes[ir::IrBinRecord::kSize + i])) << (8 * i);
    return crc;
}

bool loadCachedSamples(const QString &path, bool factory, IrSlotListEntry &entry) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // One byte more than a whole file is asked for, so a file that is too long fails the size
    // check instead of passing as a cut-off valid one.
    const QByteArray bytes = file.read(ir::IrBinRecord::kSize + 5);
    // An empty result from cachedCrc() also compares as unequal, so a file of the wrong size is
    // turned down here too.
    if (cachedCrc(bytes) != entry.crc) return false;
    ir::IrBinRecord rec;
    if (!rec.tryFromBytes(bytes.left(ir::IrBinRecord::kSize))) return false;
    if (factory && rec.value.value() != 1) return false;
    // The entry is touched only after every check has passed; on false it is as the caller gave
    // it.
    entry.samples.clear();
    for (float v : rec.samples.list()) entry.samples.push_back(v);
    return true;
}

// Reports nothing back: the entry already holds its samples, so a cache file that was not written
// only means another read from the device next time.
void writeCachedSamples(const QString &path, const IrSlotListEntry &entry, const QString &display) {
    if (entry.samples.size() < std::size_t(codec::kIrSampleCount)) return;
    ir::IrBinRecord rec;
    rec.value.setValue(1);
    rec.slot.setValue(entry.slot);
    if (const auto block = ir::irNameBlock(display)) rec.name.setData(*block);
    rec.setSamples(entry.samples);
    // Written beside and renamed over: a crash while writing keeps the cache entry that was there.
    frame::replaceFileContents(path, cacheFileBytes(rec, entry.crc));
}

} // namespace

// Takes the name as displayed, not as stored: for a slot stored as "OD S112" the read looks for
// the file under "ODS 112".
QString cachedIrFilePath(const QString &folder, int slot, const QString &displayName) {
    return QDir(folder).filePath(ir::irCacheFileName(slot, displayName));
}

bool writeCachedIrFile(const QString &folder, const IrSlotListEntry &entry, const QString &displayName) {
    if (entry.samples.size() < std::size_t(codec::kIrSampleCount) || displayName.isEmpty()) return false;
    ir::IrBinRecord rec;
    rec.value.setValue(1);
    rec.slot.setValue(entry.slot);
    rec.name.setData(ir::irNameBlockCut(displayName));
    rec.setSamples(entry.samples);
    const QByteArray bytes = cacheFileBytes(rec, entry.crc);
    QSaveFile out(cachedIrFilePath(folder, entry.slot, displayName));
    // If a step fails, commit() is not reached, and QSaveFile drops its temporary file and leaves
    // the earlier one in place.
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
}

bool deleteCachedIrFile(const QString &folder, int slot, const QString &displayName) {
    if (displayName.isEmpty()) return true;
    QFile file(cachedIrFilePath(folder, slot, displayName));
    return !file.exists() || file.remove();
}

QCoro::Task<QList<std::optional<IrSlotListEntry>>> readIrSlotRange(IrSlotRangeRead spec) {
    using List = QList<std::optional<IrSlotListEntry>>;
    List read;
    SilenceBackOff silence{spec.maxUnanswered, spec.backOffFirstMs, spec.backOffMaxMs};
    for (int i = 0; i < spec.count; ++i) {
        if (!spec.alive) co_return List();
        if (spec.isConnected && !spec.isConnected()) co_return List();
        if (silence.gaveUp() || (spec.endsAt && engine::timers().now() >= *spec.endsAt)) {
            // Slots given up on still take a place. With first 10 and count 5, giving up after
            // three slots leaves places 3 and 4 empty for slots 13 and 14.
            read.append(std::nullopt);
            continue;
        }
        const int slot = spec.first + i;
        auto entry = co_await spec.fetchCrcAndName(slot);
        if (!spec.alive) co_return List();
        read.append(entry);
        if (entry) silence.answered();
        else silence.unansweredOnce();
        if (const int pause = silence.pauseMs()) co_await engine::timers().sleep(pause, spec.alive);
    }
    const QString relative = ir::irFamilyFolders(spec.family).cache;
    List result;
    for (auto &entry : read) {
        if (!entry) {
            result.append(entry);
            continue;
        }
        const QString display = irSlotDisplayName(entry->storedName());
        // These entries keep their checksum and name but get no samples, neither from the cache
        // nor from the device.
        if (isEmptyIrSlotName(display) || spec.bleMidi || (spec.endsAt && engine::timers().now() >= *spec.endsAt)) {
            result.append(entry);
            continue;
        }
        std::optional<QString> folder;
        if (spec.cacheDirectory) folder = co_await spec.cacheDirectory();
        else folder = co_await ir::irCacheFolder(relative);
        if (!spec.alive) co_return List();
        // With no folder or no name the path stays empty, which turns the cache off for this slot
        // in both directions: samples come from the device and are not written.
        const QString path = folder && !display.isEmpty()
                                 ? *folder + QLatin1Char('/') + ir::irCacheFileName(entry->slot, display)
                                 : QString();
        if (spec.isConnected && !spec.isConnected()) co_return List();
        if (!path.isEmpty() && loadCachedSamples(path, spec.factory, *entry)) {
            co_await engine::timers().sleep(160, spec.alive);
        } else {
            const auto samples = co_await spec.fetchSamples(entry->slot);
            if (!spec.alive) co_return List();
            entry->samples.clear();
            // After a failed or empty read the entry stays in the list without samples, and the
            // cache file is left alone.
            if (samples.success && !samples.samples.empty()) {
                entry->samples.assign(samples.samples.begin(), samples.samples.end());
                if (!path.isEmpty()) writeCachedSamples(path, *entry, display);
                co_await engine::timers().sleep(160, spec.alive);
            }
        }
        result.append(entry);
    }
    co_return result;
}

void emptyIrSlotEntry(std::optional<IrSlotListEntry> &entry, int slot) {
    if (!entry) {
        entry = IrSlotListEntry{};
        entry->slot = slot;
    }
    entry->samples.clear();
    QByteArray block = QByteArrayLiteral("--------");
    // Eight dashes and 24 zeros fill the 32-byte block. storedName() strips the zeros, so
    // isEmptyIrSlotName() recognises the slot.
    block.append(QByteArray(32 - block.size(), '\0'));
    entry->nameBlock = block;
}

void dropCachedIrFile(const QString &folder, int slot, const QString &oldName) {
    if (!oldName.isEmpty() && !isEmptyIrSlotName(oldName)) deleteCachedIrFile(folder, slot, oldName);
}

void renameCachedIrFile(const QString &folder, const IrSlotListEntry &renamed, const QString &oldName, const QString &newName) {
    // The old file must go first: if both names lead to the same file, deleting after writing
    // would remove the new one. If the entry has too few samples, nothing is written and the next
    // read asks the device.
    dropCachedIrFile(folder, renamed.slot, oldName);
    writeCachedIrFile(folder, renamed, newName);
}

} // namespace zyvo::control
