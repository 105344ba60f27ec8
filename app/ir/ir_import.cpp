/*
 * Brings a user IR from the picked audio file into the side's selected device slot and builds the
 * texts shown on the way. loadIR checks that the device is idle and that a user slot is selected,
 * converts the file, sends the samples and, once they are taken, the name. The converted IR enters
 * the slot entry and the cache only after both steps were confirmed; otherwise the slot is read
 * back from the device. Host and plugin are held by reference across the awaits, so they must
 * outlive the task.
 */
#include "app/ir/ir_import.h"

#include "app/ir/ir_transfers.h"
#include "app/ir/ir_wav_record.h"
#include "engine/logger.h"

namespace zyvo::ir {

using engine::zlog;

// Both Chinese settings share the one Chinese text.
QString irLoadingText(IrTextLanguage language) {
    return language == IrTextLanguage::English ? QString::fromLatin1("Ir is loading, please wait!")
                                               : QString::fromUtf8("IR正在加载，请稍后!");
}

QString irNotOverwritableText(IrTextLanguage language, IrFamily family) {
    switch (language) {
    case IrTextLanguage::SimplifiedChinese: return QString::fromUtf8("当前IR不能被覆盖!");
    case IrTextLanguage::TraditionalChinese:
        return family == IrFamily::Rb7k ? QString::fromUtf8("當前IR不能覆寫！") : QString::fromUtf8("当前IR不能被覆盖!");
    // English leaves the switch for the return at the end, which also gives a value outside the
    // enum a text.
    case IrTextLanguage::English: break;
    }
    return QString::fromLatin1("The current IR can't be overwritten!");
}

QString irFailureText(IrTextLanguage language) {
    switch (language) {
    case IrTextLanguage::SimplifiedChinese: return QString::fromUtf8("失败");
    case IrTextLanguage::TraditionalChinese: return QString::fromUtf8("失敗");
    case IrTextLanguage::English: break;
    }
    return QString::fromLatin1("Failure");
}

// The text is put together from two independent halves: which step failed (samples or name) and
// whether the read-back worked. Slots count from 0 in the code and from 1 on screen, padded to
// three digits, so slot 60 reads "061".
QString irNotWrittenText(IrTextLanguage language, int slot, bool samplesTaken, bool readBack) {
    const QString number = QStringLiteral("%1").arg(slot + 1, 3, 10, QLatin1Char('0'));
    switch (language) {
    case IrTextLanguage::SimplifiedChinese:
        return (samplesTaken ? QString::fromUtf8("IR名称未能写入槽位%1").arg(number) : QString::fromUtf8("IR未能写入槽位%1").arg(number)) +
               (readBack ? QString::fromUtf8("：设备没有应答。槽位显示的是设备现在保存的内容。")
                         : QString::fromUtf8("：设备没有应答，槽位也未能读回。请重新读取IR列表查看其内容。"));
    case IrTextLanguage::TraditionalChinese:
        return (samplesTaken ? QString::fromUtf8("IR名稱未能寫入槽位%1").arg(number) : QString::fromUtf8("IR未能寫入槽位%1").arg(number)) +
               (readBack ? QString::fromUtf8("：裝置沒有回應。槽位顯示的是裝置現在保存的內容。")
                         : QString::fromUtf8("：裝置沒有回應，槽位也未能讀回。請重新讀取IR列表查看其內容。"));
    case IrTextLanguage::English: break;
    }
    const QString what = samplesTaken ? QStringLiteral("The IR's name could not be written to slot %1").arg(number)
                                      : QStringLiteral("The IR could not be written to slot %1").arg(number);
    return what + (readBack ? QStringLiteral(": the device did not answer. The slot shows what the device now holds.")
                            : QStringLiteral(": the device did not answer, and the slot could not be read back. "
                                             "Read the IR list again to see what it holds."));
}

namespace {

constexpr int kIdleLoadState = 2;

// The device takes 32-bit floats, so the samples are narrowed for the transfer only; the slot
// entry keeps the doubles.
std::vector<float> asFloats(const std::vector<double> &samples) {
    return std::vector<float>(samples.begin(), samples.end());
}

} // namespace

QCoro::Task<IrLoadProgress> loadIR(IrSlotHost &host, IrSide side, links::AudioFilePluginChannel &plugin,
                                   IrFilePicker picker) {
    // The English text stands for every family here; the device-state guard of the import has no
    // localised form.
    if (host.irLoadState() != kIdleLoadState) {
        host.showToast(QString::fromLatin1("Ir is loading, please wait!"));
        co_return IrLoadProgress::Failed;
    }
    // With no slot selected the import ends without a toast; the caller sees only Failed.
    const std::optional<int> slot = host.selectedIrSlot(side);
    if (!slot) co_return IrLoadProgress::Failed;
    const int firstUser = irFirstUserSlot(host.family());
    // Slot 55 is a user slot on the second family, whose user IRs start at 50, but a factory
    // cabinet on the others, where they start at 60.
    if (*slot < firstUser) {
        host.showToast(irNotOverwritableText(host.textLanguage(), host.family()));
        co_return IrLoadProgress::Failed;
    }
    const IrFamily family = host.family();
    const bool secondFamily = family == IrFamily::Rb7k;
    IrLoadProgress progress = IrLoadProgress::Start;
    auto setProgress = [&](IrLoadProgress p) {
        progress = p;
        host.showProgress(p);
    };
    bool dialogOpen = true;
    // The flag lets each path, including the catch below, ask for the close without knowing
    // whether it already happened; the host is told once at most.
    auto closeDialog = [&] {
        if (dialogOpen) host.closeProgress();
        dialogOpen = false;
    };
    setProgress(IrLoadProgress::Start);
    // The early returns above come before this Start, so a refused import sends no status to the
    // device. From here on no branch returns before the closing status at the end, which keeps
    // Start paired with Failed or End.
    if (secondFamily) co_await host.sendIrTransferStatus(IrSlotHost::TransferStatus::Start);

    bool failed = false;
    try {
        const IrFamilyFolders folders = irFamilyFolders(family);
        const IrConversionResult converted = co_await convertUserAudioToIr(plugin, folders.work, picker);
        // Name and samples are optionals that are dereferenced without a further check, so this
        // test has to come before the first use of either.
        if (!converted.ok()) {
            closeDialog();
            setProgress(IrLoadProgress::Failed);
            failed = true;
        } else {
            // The name must fit the slot's field before anything changes.
            const std::optional<QByteArray> nameBlock = irNameBlock(*converted.name);
            if (!nameBlock) {
                zlog(QString::fromLatin1("loadIR err: the name \"") + *converted.name +
                     QString::fromLatin1("\" is longer than the slot's 32-byte field"));
                closeDialog();
                host.showToast(irFailureText(host.textLanguage()));
                setProgress(IrLoadProgress::Failed);
                failed = true;
            } else {
                // The slot shows only what the device confirmed: the new IR once both its samples and its
                // name were taken, else what the device is read back to hold.
                host.markIrChanging(side);

                // Only the third family numbers its left user IRs from 0 on the wire; on the other families
                // slot n - 60 (n - 50 on the second) is a factory cabinet, which a first-side import must never
                // overwrite.
                const int transferSlot = side == IrSide::Left && family == IrFamily::Stomp ? *slot - firstUser : *slot;
                // Nothing is cached before the device confirmed it (cacheConfirmedIr below).
                setProgress(IrLoadProgress::Sending);

                auto bound1 = sendIrSamples(host.link(), family, transferSlot,
                                                         asFloats(*converted.samples),
                                                         [&host](int done, int total) { host.showTransferProgress(done, total); });
                const bool sent = co_await bound1;
                bool named = false;
                // A name is sent only for samples the device has taken, so a failed sample
                // transfer never puts the new name on the old IR.
                if (sent) {
                    if (family == IrFamily::Stomp) {
                        auto bound2 = setIRCrcAndName(host.link(), transferSlot, *nameBlock);
                        named = (co_await bound2).success;
                    } else {
                        auto bound3 = sendIrName(host.link(), transferSlot, *nameBlock);
                        named = co_await bound3;
                    }
                }
                if (sent && named) {
                    // The list may hold no entry for this slot; the import then still counts as
                    // done, since the device has confirmed it. The entry is filled before the
                    // refresh, because the refresh is what carries it into the controller's lists.
                    if (IrSlotEntry *entry = host.irSlotEntry(*slot)) {
                        entry->samples = *converted.samples;
                        entry->nameBlock = *nameBlock;
                    }
                    host.refreshCabIrTextField();
                    setProgress(IrLoadProgress::Done);
                    closeDialog();
                    // The caching is awaited after the dialog has closed but before the closing
                    // status, so on the second family End is sent once the cache step is over.
                    auto caching = host.cacheConfirmedIr(*slot);
                    co_await caching;
                } else {
                    closeDialog();
                    zlog(QString::fromLatin1("loadIR err: the device did not confirm the ") +
                         QString::fromLatin1(sent ? "name" : "samples") + QString::fromLatin1(" of slot ") +
                         QString::number(*slot));
                    // A step whose answer was lost may still have landed: what the slot holds now is only
                    // known from the device.
                    auto reading = host.readIrSlotBack(*slot);
                    const bool readBack = co_await reading;
                    // Here sent alone tells the two failures apart: true means the samples were
                    // taken and the name was not, false that the samples already failed.
                    host.showToast(irNotWrittenText(host.textLanguage(), *slot, sent, readBack));
                    host.refreshCabIrTextField();
                    setProgress(IrLoadProgress::Failed);
                    failed = true;
                }
            }
        }
    } catch (const std::exception &e) {
        closeDialog();
        zlog(QString::fromLatin1("loadIR err:") + QString::fromUtf8(e.what()));
        // A co_await is not allowed inside a catch handler, so the handler only records the
        // failure and the status is sent after the block.
        progress = IrLoadProgress::Failed;
        failed = true;
    }
    if (secondFamily) {
        auto bound4 = host.sendIrTransferStatus(failed ? IrSlotHost::TransferStatus::Failed : IrSlotHost::TransferStatus::End);
        co_await bound4;
    }
    co_return progress;
}

} // namespace zyvo::ir
