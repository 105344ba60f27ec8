/*
 * Exports the IR of a slot as a WAV file. The samples are read back over the link for slots the
 * device holds, or cut from the cabinet asset for factory slots; they are then brought to 2048
 * values, normalised and handed to the audio plugin under a path the user chooses. The host
 * supplies the state, dialogs, overlay and toasts. The read and the file step each open the
 * overlay, so a flag tracks who has to close it.
 */
#include "app/ir/ir_export.h"

#include "app/codec/byte_utils.h"
#include "app/ir/cab_tables.h"
#include "app/ir/ir_import.h"
#include "app/ir/ir_normalize.h"
#include "app/ir/ir_transfers.h"
#include "app/links/audio_file_plugin_channel.h"
#include "engine/logger.h"
#include "engine/timers.h"

#include <QDir>

namespace zyvo::ir {

using engine::zlog;

namespace {
// The only irLoadState value in which an export may start; in any other the user is shown the
// loading text instead.
constexpr int kIdleLoadState = 2;

bool isDeviceSlot(IrFamily family, int slot) {
    // The second family's IRs are all the device's own (the cabinet file holds another family's cabinets),
    // so they are always read back. The third family keeps its factory cabinets in slots 0..35; the first in
    // 0..59.
    if (family == IrFamily::Rb7k) return true;
    // This border differs from irFirstUserSlot on the third family: slot 36 is read from the
    // device there, although its user slots begin at 60. On the first family slot 59 comes from
    // the file and slot 60 from the device.
    return family == IrFamily::Stomp ? slot > 35 : slot >= irFirstUserSlot(family);
}

catalog::CabModelKind cabKindOf(IrFamily family) {
    switch (family) {
    case IrFamily::Qt40: return catalog::CabModelKind::QT40;
    case IrFamily::Stomp: return catalog::CabModelKind::ZVK5M;
    case IrFamily::Rb7k: break;
    }
    return catalog::CabModelKind::VELQOR;
}
} // namespace

// The second and third families have their own words for success only. Their failures, and both
// outcomes of the first family, use the last form: a failed "Room" in English reads "IR [(Room)]
// exported. Failure!".
QString irExportToast(IrTextLanguage language, const QString &name, bool success, IrFamily family,
                      const QString &writtenPath) {
    if (family == IrFamily::Stomp && success) {
        // The third family's words, and under them where the file went: the save dialog is gone by now.
        QString text = QString::fromLatin1("IR [") + name;
        switch (language) {
        case IrTextLanguage::SimplifiedChinese: text += QString::fromUtf8("] 导出"); break;
        case IrTextLanguage::TraditionalChinese: text += QString::fromUtf8("] 導出"); break;
        case IrTextLanguage::English: text += QString::fromLatin1("] exported."); break;
        }
        if (!writtenPath.isEmpty()) text += QLatin1Char('\n') + QDir::toNativeSeparators(writtenPath);
        return text;
    }
    if (family == IrFamily::Rb7k && success) {
        const QString head = QString::fromLatin1("IR [") + name;
        switch (language) {
        case IrTextLanguage::SimplifiedChinese: return head + QString::fromUtf8("] 导出");
        case IrTextLanguage::TraditionalChinese: return head + QString::fromUtf8("] 導出");
        case IrTextLanguage::English: break;
        }
        return head + QString::fromLatin1("] exported.");
    }
    const bool english = language == IrTextLanguage::English;
    QString text = QString::fromLatin1("IR [(") + name + QLatin1Char(')');
    text += english ? QString::fromLatin1("] exported.") : QString::fromUtf8("] 导出");
    text += QLatin1Char(' ');
    if (english) text += success ? QString::fromLatin1("Success") : QString::fromLatin1("Failure");
    else text += success ? QString::fromUtf8("成功") : QString::fromUtf8("失败");
    return text + QLatin1Char('!');
}

std::optional<std::vector<double>> cabIrSamples(IrSlotHost &host, int slot, IrSide side, bool notify) {
    // User slots have no samples in the cabinet file, so the side is cleared. The host is told to
    // notify only if there was something to clear.
    if (slot >= irFirstUserSlot(host.family())) {
        if (host.hasCabSamples(side)) host.setCabSamples(side, std::nullopt, notify);
        else host.setCabSamples(side, std::nullopt, false);
        return std::nullopt;
    }
    const auto [model, variant] = host.cabModelAndVariant(side);
    const auto bytes = cabIrBytes(model, variant, stompAssetPath(QString::fromLatin1(kCabIrAsset)),
                                  cabKindOf(host.family()));
    // When the slice can't be read, the samples the host already has for this side stay in place.
    if (!bytes) return std::nullopt;
    std::vector<double> samples = cabSamplesFromBytes(*bytes);
    // The host gets the same time-reversed list that is returned, so calling this also changes
    // what the host holds.
    host.setCabSamples(side, samples, notify);
    return samples;
}

// Returns true only when the plugin reports 0. Without a path, nothing is written and the result
// is false; the overlay then ends as failed, but no toast appears.
QCoro::Task<bool> writeIrWavFile(IrSlotHost &host, links::AudioFilePluginChannel &plugin,
                                 std::optional<std::vector<double>> samples, QString fileName, bool showUi) {
    if (!samples) co_return false;
    if (showUi) host.showProgress(IrLoadProgress::Sending);
    const std::optional<QString> path = co_await host.chooseExportPath(fileName);
    bool written = false;
    if (path) {
        QVariantList block;
        block.reserve(qsizetype(samples->size()));
        for (double v : *samples) block << v;
        written = co_await plugin.exportAudioToWaveFormat(block, *path) == 0;
    }
    if (showUi) {
        // The outcome is said by the toast; the overlay ends with the file step, on success and failure.
        host.showProgress(written ? IrLoadProgress::Done : IrLoadProgress::Failed);
        host.closeProgress();
        if (path) host.showToast(irExportToast(host.textLanguage(), fileName, written, host.family(), *path));
    }
    co_return written;
}

QCoro::Task<bool> exportIRDataActual(IrSlotHost &host, IrSide side, links::AudioFilePluginChannel &plugin,
                                     IrExportOptions options) {
    try {
        if (options.storageReady && !options.storageReady()) co_return options.showUi;
        if (host.irLoadState() != kIdleLoadState) {
            host.showToast(irLoadingText(host.textLanguage()));
            co_return false;
        }
        if (!host.isLinkActive()) co_return false;
        // A slot given in the options wins over the one selected on this side.
        const std::optional<int> slot = options.slot ? options.slot : host.selectedIrSlot(side);
        if (!slot) co_return false;
        const IrSlotEntry *entry = host.irSlotEntry(*slot);
        const QString name = entry ? codec::bytesToText(entry->nameBlock) : QString();
        // A missing entry gives an empty name and is refused like eight dashes, unless the caller
        // allows it; an empty name then makes the file name ".wav".
        if (!options.allowEmptyName && (name.isEmpty() || name == QLatin1String("--------"))) co_return false;
        const QString fileName = name + QString::fromLatin1(".wav");

        // The overlay of the read belongs to this export: whichever way the export ends, it goes with it.
        bool overlayOpen = false;
        // May be called on any way out: the flag makes a second call, or one without an open
        // overlay, do nothing.
        auto closeOverlay = [&] {
            if (overlayOpen) host.closeProgress();
            overlayOpen = false;
        };
        std::optional<std::vector<double>> samples;
        if (isDeviceSlot(host.family(), *slot)) {
            if (options.showUi) {
                host.showProgress(IrLoadProgress::Sending);
                overlayOpen = true;
            }
            auto bound1 = readIrSamples(host.link(), host.family(), *slot, options.onProgress);
            IrSamplesRead read = co_await bound1;
            if (!read.success) {
                if (options.showUi) {
                    host.showProgress(IrLoadProgress::Failed);
                    closeOverlay();
                    // The toast belongs to a file export; a plain read that fails shows only the
                    // failed overlay.
                    if (options.convert) host.showToast(irExportToast(host.textLanguage(), name, false, host.family()));
                }
                co_return false;
            }
            samples = std::vector<double>(read.samples.begin(), read.samples.end());
        } else {
            samples = cabIrSamples(host, *slot, side);
            if (!samples) co_return false;
        }
        co_await engine::timers().sleep(300);
        // Without conversion the export ends after the samples were fetched: it returns true and
        // no file is written.
        if (!options.convert) {
            closeOverlay();
            co_return true;
        }
        // Fixes the length before normalising: 1024 samples get 1024 zeros behind them, and
        // anything beyond 2048 is cut off.
        samples->resize(2048, 0.0);
        normalizeIrForExport(*samples);
        // The file step shows (and closes) the overlay itself; the read's overlay must not outlive it.
        overlayOpen = false;
        const bool written = co_await writeIrWavFile(host, plugin, samples, fileName, options.showUi);
        co_return written;
    } catch (const std::exception &e) {
        zlog(QString::fromLatin1("exportIRDataActual error: ") + QString::fromUtf8(e.what()));
        // The overlay flag is local to the try block and gone here, so showUi alone decides about
        // closing.
        if (options.showUi) host.closeProgress();
        co_return false;
    }
}

} // namespace zyvo::ir
