/*
 * Prepares and runs the rename of one user IR slot. irRenameRequest settles everything that can be
 * known beforehand (the cut name, both display names, where the cache lives) and sendIrRename then
 * works from that one value, held in its own coroutine frame. The owner pointer is tested after
 * each await, and the link and cache are not touched again once the owner is gone.
 */
#include "app/control/ir_slot_rename.h"

#include "app/control/family_controller.h"
#include "app/control/ir_slot_reader.h"
#include "app/ir/ir_cache.h"
#include "app/ir/ir_transfers.h"
#include "app/ir/ir_wav_record.h"
#include "app/links/device_model_requests.h"
#include "engine/logger.h"

#include <QPointer>

namespace zyvo::control {

IrRenameRequest irRenameRequest(ir::IrFamily family, links::ProtocolLink *link, bool bleMidi, int slot, int userIndex,
                                char sideCode, const std::optional<IrSlotListEntry> &entry, const QString &text,
                                const QString &oldName, std::function<QCoro::Task<std::optional<QString>>()> cacheFolder,
                                QPointer<QObject> alive) {
    IrRenameRequest r;
    r.alive = std::move(alive);
    r.cacheFolder = std::move(cacheFolder);
    if (!r.cacheFolder) {
        const QString relative = ir::irFamilyFolders(family).cache;
        // Runs on a copy in its own frame: the closure may be gone after the first suspension.
        r.cacheFolder = [relative] {
            return [](QString relative) -> QCoro::Task<std::optional<QString>> { co_return co_await ir::irCacheFolder(relative); }(relative);
        };
    }
    r.link = link;
    r.bleMidi = bleMidi;
    r.slot = slot;
    r.userIndex = userIndex;
    r.sideCode = sideCode;
    // An empty slot starts from a default entry. The slot number is set afterwards either way, so
    // the argument wins over whatever number the entry carried.
    r.renamed = entry.value_or(IrSlotListEntry{});
    r.renamed.slot = slot;
    r.renamed.nameBlock = ir::irNameBlockCut(text);
    r.oldName = oldName;
    // Taken from the stored entry and not from the typed text, so the cache file name follows the
    // name as it was cut for the device.
    r.newName = irSlotDisplayName(r.renamed.storedName());
    return r;
}

QCoro::Task<bool> sendIrRename(IrRenameRequest r) {
    if (!r.link) co_return false;
    bool sent = false;
    try {
        co_await links::sendSlotCommand(*r.link, r.bleMidi, links::SpecCmdSendType::irModule, links::SpecCmdSendStatus::start);
        if (!r.alive) co_return false;
        // The end step below goes out whatever this returns, so a refused name still closes the
        // started sequence.
        sent = co_await ir::sendIrName(*r.link, r.slot, r.renamed.nameBlock);
        if (!r.alive) co_return false;
        co_await links::sendSlotCommand(*r.link, r.bleMidi, links::SpecCmdSendType::irModule, links::SpecCmdSendStatus::end);
        if (!r.alive) co_return false;
        if (sent) {
            QByteArray data;
            data.append(r.sideCode);
            // Keeps the low seven bits: index 5 is sent as 5, index 130 would be sent as 2.
            data.append(char(r.userIndex & 0x7F));
            co_await links::sendSlotCommand(*r.link, r.bleMidi, links::SpecCmdSendType::irModule,
                                            links::SpecCmdSendStatus::changeSuccess, data);
            if (!r.alive) co_return false;
            // The cache follows the device only once the device took the name, so a refused rename leaves
            // the file the next start finds for the old name.
            std::optional<QString> folder;
            if (r.cacheFolder) {
                auto finding = r.cacheFolder();
                folder = co_await finding;
            }
            if (!r.alive) co_return false;
            // Without a folder the cache stays as it is and the rename still counts as done.
            if (folder) {
                // Deleting comes before writing: if both names lead to the same file, the other
                // order would remove the file just written.
                if (!isEmptyIrSlotName(r.oldName)) deleteCachedIrFile(*folder, r.slot, r.oldName);
                writeCachedIrFile(*folder, r.renamed, r.newName);
            }
        }
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("onIRNameSubmitted error ") + QString::fromUtf8(e.what()));
        // Also reached when a step after the accepted name throws, so false does not prove that
        // the device still has the old name.
        sent = false;
    }
    co_return sent;
}

} // namespace zyvo::control
