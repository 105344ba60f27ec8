/*
 * Turns an audio file picked by the user into samples and stores samples as one cache record per
 * slot. The conversion hands the file to the audio plugin, polls for the raw float block it
 * leaves, reads that block and deletes it. Saving is a separate step that the caller starts with
 * the samples and name it wants kept. Both steps report failure through their result and a log
 * line, and waits go through the engine's timers.
 */
#include "app/ir/ir_cache.h"
#include "app/frame/file_writes.h"

#include "app/frame/paths.h"
#include "app/ir/ir_wav_record.h"
#include "app/links/audio_file_plugin_channel.h"
#include "engine/logger.h"
#include "engine/timers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace zyvo::ir {

using engine::zlog;

IrFamilyFolders irFamilyFolders(IrFamily family) {
    switch (family) {
    case IrFamily::Qt40: return {QString::fromLatin1("ZYVO/QT-40/cache/"), QString::fromLatin1("ZYVO/QT-40/cache/ir/")};
    case IrFamily::Rb7k:
        return {QString::fromLatin1("ZYVO/ZRB-7K/cache/"), QString::fromLatin1("ZYVO/ZRB-7K/cache/ir/")};
    case IrFamily::Stomp:
        return {QString::fromLatin1("ZYVO/Vantor stmop/cache/"), QString::fromLatin1("ZYVO/Vantor stmop/cache/ir/")};
    }
    return {};
}

namespace {

// Widens little-endian floats to doubles; up to 3 bytes left over at the end are dropped, and an
// empty block gives an empty list.
std::vector<double> floatsFromBytes(const QByteArray &bytes) {
    std::vector<double> samples(size_t(bytes.size() / 4));
    for (size_t i = 0; i < samples.size(); ++i) {
        const auto *p = reinterpret_cast<const uchar *>(bytes.constData()) + 4 * i;
        const quint32 bits = quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
        float v;
        std::memcpy(&v, &bits, 4);
        samples[i] = v;
    }
    return samples;
}

// The plugin leaves a whole block of floats at the temporary path once it is done.
bool convertedBlockReady(const QString &path) {
    // A new QFileInfo for each try sees the current size, since the class caches what it has read.
    // 8192 bytes pass; 0 or 8190 count as not ready.
    const QFileInfo info(path);
    return info.isFile() && info.size() > 0 && info.size() % 4 == 0;
}

QString irBaseName(const QString &pickedPath) {
    QString base = frame::fileBaseName(pickedPath);
    // The name is joined to the work folder later, where a separator left in it would point into
    // another folder.
    base.remove(QLatin1Char('/'));
    base.remove(QLatin1Char('\\'));
    return base;
}

} // namespace

// The folder and picker are taken by value, so they live in the coroutine's frame across the
// waits. The plugin is a reference and must outlive the task.
QCoro::Task<IrConversionResult> convertUserAudioToIr(links::AudioFilePluginChannel &plugin, QString workFolder,
                                                     IrFilePicker picker) {
    const QString root = frame::AppDirectories::documentsDir();
    // An empty result stands for a cancelled pick as well as for a failure; ok() is false for
    // both.
    if (root.isEmpty() || !picker) co_return IrConversionResult{};
    const std::optional<QString> picked = co_await picker();
    if (!picked || picked->isEmpty()) co_return IrConversionResult{};

    const QString work = QDir(root).filePath(workFolder);
    if (!QDir().mkpath(work)) {
        zlog(QString::fromLatin1("convertAudioToWaveFormat error: cannot create ") + work);
        co_return IrConversionResult{};
    }
    const QString base = irBaseName(*picked);
    const QString targetPath = QDir(work).filePath(base + QString::fromLatin1("_ir_48.wav"));
    // Picking a file of the same base name again leads to the same target path, so an earlier
    // result is removed before the plugin runs.
    if (QFileInfo::exists(targetPath)) {
        co_await engine::timers().sleep(160);
        QFile::remove(targetPath);
    }
    const QString tmpPath = QDir(work).filePath(base + QString::fromLatin1("_t_ir_48.wav"));

    IrConversionResult result;
    bool failed = true;
    const int ret = co_await plugin.convertAudioToWaveFormat(*picked, targetPath, tmpPath);
    // Only a negative value is an error here; zero and positive values go on to the wait.
    if (ret < 0) {
        zlog(QString::fromLatin1("convertAudioToWaveFormat error ret: ") + QString::number(ret));
    } else {
        bool ready = false;
        // Sleeps before each look, so even a quick conversion takes 160 ms, and the wait gives up
        // after 25 * 160 = 4000 ms.
        for (int attempt = 0; attempt < kIrReadyTries && !ready; ++attempt) {
            co_await engine::timers().sleep(160);
            ready = convertedBlockReady(tmpPath);
        }
        if (!ready) {
            zlog(QString::fromLatin1("convertAudioToWaveFormat error: the converted IR did not appear at ") + tmpPath);
        } else {
            QFile file(tmpPath);
            // A file that can't be opened gives no bytes, and so ends in the empty-samples branch
            // below.
            const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            file.close();
            std::vector<double> samples = floatsFromBytes(bytes);
            if (samples.empty()) {
                zlog(QString::fromLatin1("wavData error ret: 0"));
            } else {
                result.samples = std::move(samples);
                result.name = base;
                failed = false;
            }
        }
    }
    if (failed) co_await engine::timers().sleep(160);
    // Done on success too: the samples are already in memory by now.
    frame::deleteFileIfPresent(tmpPath);
    co_return result;
}

QCoro::Task<std::optional<QString>> irCacheFolder(QString relativeFolder) {
    if (frame::AppDirectories::documentsDir().isEmpty()) co_return std::nullopt;
    co_return co_await frame::ensureAppFolder(relativeFolder);
}

// Slots count from 0 and file names from 1, so slot 60 gives a name that starts with "61.".
QString irCacheFileName(int slot, const QString &name) {
    return QString::number(slot + 1) + QLatin1Char('.') + safeIrFileName(shortIrName(name)) + QString::fromLatin1(".bin");
}

QCoro::Task<bool> saveIRToLocal(std::optional<std::vector<double>> samples, std::optional<QString> name,
                                QString relativeFolder, int slot) {
    const std::optional<QString> folder = co_await irCacheFolder(relativeFolder);
    if (!folder || !name || !samples) {
        zlog(QString::fromLatin1("saveIRToLocal error nothing to write (folder, name or samples missing)"));
        co_return false;
    }
    try {
        const QString fileName = irCacheFileName(slot, *name);
        // Takes the name back out of the file name, so that record and file agree. The number has
        // no dot, so the first dot ends it: "61.A.B.bin" gives "A.B" once the 4 characters of
        // ".bin" are cut.
        const QString safeName = fileName.mid(fileName.indexOf(QLatin1Char('.')) + 1).chopped(4);
        IrBinRecord record;
        record.value.setValue(1);
        record.slot.setValue(slot);
        record.name.setData(irNameBlockCut(safeName));
        record.setSamples(*samples);
        // The record is built completely before the file is touched, so an exception up to here
        // leaves an older cache file as it was.
        const QByteArray bytes = record.toBytes();

        QString why;
        if (!frame::replaceFileContents(QDir(*folder).filePath(fileName), bytes, &why)) {
            zlog(QString::fromLatin1("saveIRToLocal error ") + why);
            co_return false;
        }
        co_return true;
    } catch (const std::exception &e) {
        zlog(QString::fromLatin1("saveIRToLocal error ") + QString::fromUtf8(e.what()));
        co_return false;
    }
}

} // namespace zyvo::ir
