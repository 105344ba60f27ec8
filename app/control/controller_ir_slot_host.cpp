/*
 * Runs IR imports and exports for a family's slots by lending the flows working copies of the slot
 * entries instead of the controller's own. irSlotEntry fills a copy from the controller's lists,
 * the flow changes it, and writeBackEntries stores what differs. Both entry points clear the
 * copies when their flow ends. Two running flags decide what irLoadState reports and whether the
 * progress overlay gets the loading title. Lists, link and notifications come from the family
 * host's overrides.
 */
#include "app/control/controller_ir_slot_host.h"
#include "app/ir/ir_cache.h"
#include "app/ir/ir_transfers.h"
#include "app/control/ir_slot_reader.h"

#include "app/control/ui_port.h"
#include "app/controls/file_dialogs.h"

#include <algorithm>
#include <stdexcept>

namespace zyvo::control {

namespace {

constexpr int kIdleLoadState = 2;
constexpr int kBusyLoadState = 1;
int sideIndex(ir::IrSide side) { return side == ir::IrSide::Left ? 0 : 1; }

} // namespace

// Locales other than Chinese, German for example, get the English texts.
ir::IrTextLanguage irTextLanguageOf(const QLocale &locale) {
    if (locale.language() != QLocale::Chinese) return ir::IrTextLanguage::English;
    return locale.script() == QLocale::TraditionalChineseScript ? ir::IrTextLanguage::TraditionalChinese
                                                                 : ir::IrTextLanguage::SimplifiedChinese;
}

QCoro::Task<ir::IrLoadProgress> ControllerIrSlotHost::importIr(ir::IrSide side, links::AudioFilePluginChannel &plugin,
                                                               ir::IrFilePicker picker) {
    // Without a link there is nothing to send to: refuse before any slot entry changes.
    if (!isLinkActive()) co_return ir::IrLoadProgress::Failed;
    // Busy means a running import or slot lists not yet read; both refuse the import with the same
    // text.
    if (irLoadState() != kIdleLoadState) {
        showToast(ir::irLoadingText(textLanguage()));
        co_return ir::IrLoadProgress::Failed;
    }
    // Copies left from an earlier flow would otherwise be written back with this one's.
    m_working.clear();
    struct Running {
        bool &flag;
        explicit Running(bool &f) : flag(f) {}
        ~Running() { flag = false; }
    };
    ir::IrLoadProgress result = ir::IrLoadProgress::Failed;
    {
        Running running(m_importRunning);
        // The task passes its own load-state guard before it first waits; only then does this host report
        // the transfer, so the import does not refuse itself.
        auto load = ir::loadIR(*this, side, plugin, std::move(picker));
        // A QCoro task starts running when it is called, so loadIR has reached its first wait or
        // its end by now. Setting the flag before that call would make its guard see a busy host.
        m_importRunning = true;
        result = co_await load;
    }
    // Done after a failed transfer too, so the lists end up holding whatever the flow left in its
    // copies.
    writeBackEntries();
    m_working.clear();
    co_return result;
}

QCoro::Task<bool> ControllerIrSlotHost::exportIr(ir::IrSide side, links::AudioFilePluginChannel &plugin,
                                                 ir::IrExportOptions options) {
    if (!deviceLink()) co_return false;
    // An export reads from the device and writes a file: its overlay must not say an IR is loading.
    struct Running {
        bool &flag;
        // Set at once, unlike the import's flag: irLoadState does not look at it, so the export
        // cannot refuse itself.
        explicit Running(bool &f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    };
    bool written = false;
    {
        Running running(m_exportRunning);
        auto task = ir::exportIRDataActual(*this, side, plugin, std::move(options));
        written = co_await task;
    }
    // The copies are dropped without a write-back here.
    m_working.clear();
    co_return written;
}

links::ProtocolLink &ControllerIrSlotHost::link() {
    links::ProtocolLink *l = deviceLink();
    if (!l) throw std::runtime_error("no device link");
    return *l;
}

int ControllerIrSlotHost::irLoadState() const {
    if (m_importRunning) return kBusyLoadState;
    // The slot lists must have been read before a slot can be replaced or read back.
    return slotListsRead() ? kIdleLoadState : kBusyLoadState;
}

ir::IrSlotEntry *ControllerIrSlotHost::irSlotEntry(int slot) {
    if (slot < 0) return nullptr;
    // With 60 as first user slot, slot 59 is factory index 59 and slot 63 is user index 3.
    const int firstUser = ir::irFirstUserSlot(family());
    const bool user = slot >= firstUser;
    const auto list = user ? userList() : factoryList();
    const int index = user ? slot - firstUser : slot;
    if (index >= list.size()) return nullptr;
    // A fresh copy each time, so the flow always starts from what the controller holds now.
    ir::IrSlotEntry &e = m_working[slot];
    // Asking again for the same slot overwrites its copy, so changes not yet written back are
    // lost. The returned pointer stays valid while other slots are added, since std::map does not
    // move its elements, but ends when m_working is cleared.
    if (const auto &entry = list[index]) {
        e.samples.assign(entry->samples.begin(), entry->samples.end());
        e.nameBlock = entry->nameBlock;
    } else {
        e.samples.clear();
        e.nameBlock = QByteArray(32, '\0');
    }
    return &e;
}

QCoro::Task<bool> ControllerIrSlotHost::readIrSlotBack(int slot) {
    auto reading = readSlotFromDevice(slot);
    const std::optional<IrSlotListEntry> read = co_await reading;
    if (!read) co_return false;
    // Fetched after the wait, because the copies may have been refilled or cleared during it.
    ir::IrSlotEntry *entry = irSlotEntry(slot);
    if (!entry) co_return false;
    entry->samples.assign(read->samples.begin(), read->samples.end());
    entry->nameBlock = read->nameBlock;
    refreshCabIrTextField();
    co_return true;
}

QCoro::Task<std::optional<IrSlotListEntry>> ControllerIrSlotHost::readCrcAndNameRecord(QObject &owner, int slot) {
    std::optional<IrSlotListEntry> none;
    links::ProtocolLink *link = deviceLink();
    if (!link) co_return none;
    const QPointer<QObject> alive(&owner);
    auto naming = ir::readIrCrcAndName(*link, slot);
    const auto record = co_await naming;
    // The link belongs to the owner, so a record that arrives after the owner has gone is dropped.
    if (!alive || !record) co_return none;
    // The samples stay empty: this record brings just the checksum and the name.
    IrSlotListEntry e;
    e.slot = slot;
    e.crc = quint32(record->crc.value());
    e.nameBlock = record->name.data();
    co_return e;
}

QCoro::Task<std::optional<QString>> ControllerIrSlotHost::irCacheFolder() {
    co_return co_await ir::irCacheFolder(ir::irFamilyFolders(family()).cache);
}

QCoro::Task<void> ControllerIrSlotHost::cacheConfirmedIr(int slot) {
    // The new IR may still be in a working copy, and the code below reads it from the user list.
    writeBackEntries();
    const int firstUser = ir::irFirstUserSlot(family());
    const int index = slot - firstUser;
    const SlotList before = userList();
    // Factory slots are not cached: with 60 as first user slot, slot 12 gives index -48.
    if (index < 0 || index >= before.size() || !before[index]) co_return;
    IrSlotListEntry entry = *before[index];
    entry.slot = slot;
    // The device's checksum of what it holds now is what a later read compares the file with; without
    // it nothing is cached, and the next read asks the device for the slot.
    auto reading = readSlotRecord(slot);
    const std::optional<IrSlotListEntry> record = co_await reading;
    // Another name means the device holds something other than this entry, so its checksum must
    // not be paired with these samples.
    if (!record || record->nameBlock != entry.nameBlock) co_return;
    entry.crc = record->crc;
    auto finding = irCacheFolder();
    const std::optional<QString> folder = co_await finding;
    if (folder) writeCachedIrFile(*folder, entry, irSlotDisplayName(entry.storedName()));
    // The lists are read again because they may have changed during the waits. The checksum is
    // stored only if the slot still holds the samples that were cached.
    auto user = userList();
    if (index < user.size() && user[index] && user[index]->samples == entry.samples && user[index]->crc != entry.crc) {
        user[index]->crc = entry.crc;
        storeLists(factoryList(), user);
    }
}

void ControllerIrSlotHost::writeBackEntries() {
    if (m_working.empty()) return;
    auto factory = factoryList();
    auto user = userList();
    bool changed = false;
    for (const auto &[slot, e] : m_working) {
        const int firstUser = ir::irFirstUserSlot(family());
        const bool isUser = slot >= firstUser;
        auto &list = isUser ? user : factory;
        const int index = isUser ? slot - firstUser : slot;
        // The lists do not grow here; a copy beyond the end is skipped.
        if (index >= list.size()) continue;
        auto &entry = list[index];
        if (!entry) {
            entry = IrSlotListEntry{};
            entry->slot = slot;
        }
        // The lists hold the samples as the device does, in single precision.
        std::vector<float> samples(e.samples.begin(), e.samples.end());
        // Compared after narrowing to float, so an untouched copy equals its entry and causes no
        // store.
        if (entry->samples == samples && entry->nameBlock == e.nameBlock) continue;
        entry->samples = std::move(samples);
        entry->nameBlock = e.nameBlock;
        changed = true;
    }
    if (changed) storeLists(factory, user);
}

void ControllerIrSlotHost::setCabSamples(ir::IrSide side, std::optional<std::vector<double>> samples, bool notify) {
    // Passing none removes the side's samples, after which hasCabSamples is false.
    m_cabSamples[sideIndex(side)] = std::move(samples);
    if (notify) notifyListeners();
}

bool ControllerIrSlotHost::hasCabSamples(ir::IrSide side) const { return bool(m_cabSamples[sideIndex(side)]); }

const std::optional<std::vector<double>> &ControllerIrSlotHost::cabSamples(ir::IrSide side) const {
    return m_cabSamples[sideIndex(side)];
}

ir::IrTextLanguage ControllerIrSlotHost::textLanguage() const {
    return language ? language() : irTextLanguageOf(QLocale());
}

void ControllerIrSlotHost::showToast(const QString &text) {
    if (toast) toast(text);
    else uiPort().showToast(text);
}

void ControllerIrSlotHost::showProgress(ir::IrLoadProgress p) {
    if (progress) {
        progress(p);
        return;
    }
    // The first report opens the overlay and later ones reuse its state until closeProgress.
    if (!m_progressState) {
        auto *state = new controls::ProgressState;
        m_progressState = state;
        if (!m_exportRunning) state->setTitle(ir::irLoadingText(textLanguage()));
        uiPort().showProgressLoading(*state);
    }
    m_progressState->setMode(int(p));
    if (p == ir::IrLoadProgress::Start) m_progressState->setPercent(0);
    if (p == ir::IrLoadProgress::Done) m_progressState->setPercent(100);
}

void ControllerIrSlotHost::showTransferProgress(int done, int total) {
    // round(clamp(done / total, 0, 1) * 100)
    if (m_progressState && total > 0)
        m_progressState->setPercent(qRound(std::clamp(double(done) / total, 0.0, 1.0) * 100));
}

void ControllerIrSlotHost::closeProgress() {
    // This hook belongs with the progress hook: it returns before the built-in overlay is
    // dismissed.
    if (progressClosed) {
        progressClosed();
        return;
    }
    if (m_progressState) {
        uiPort().dismissLoading();
        // A progress panel takes the state over and ends it with itself; a port without one leaves it here.
        if (!m_progressState->parent()) delete m_progressState.data();
    }
    m_progressState = nullptr;
}

QCoro::Task<std::optional<QString>> ControllerIrSlotHost::chooseExportPath(QString suggestedFileName) {
    if (exportPathChooser) {
        auto chosen = exportPathChooser(suggestedFileName);
        co_return co_await chosen;
    }
    co_return controls::fileDialogs().saveFile(suggestedFileName);
}

} // namespace zyvo::control
