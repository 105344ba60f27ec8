/*
 * Carries edits of the QT-40 cabinet block to the device and manages the IRs held in its slots. A
 * side edit writes one byte into the current preset and sends the matching control change, after
 * selecting the cabinet block again if the last selection was of another block or is more than 900
 * ms old. Deleting, renaming and reading an IR are coroutines, which test whether the controller
 * still exists before they touch its members after a wait. The panels read a side back through a
 * plain struct filled from the same block bytes. Import and export run through actions stored in
 * the controller, so installQt40IrFileActions has to run before them.
 */
#include "app/control/qt40_controller.h"
#include "app/control/ui_port.h"
#include "app/control/qt40_ir_side.h"

#include "app/control/ir_slot_reader.h"
#include "app/control/ir_slot_rename.h"
#include "app/control/qt40_ir_slot_host.h"
#include "app/controls/file_dialogs.h"
#include "app/links/audio_file_plugin_channel.h"
#include "app/frame/l10n.h"
#include "app/frame/service_registry.h"
#include "app/ir/ir_cache.h"
#include "app/ir/ir_transfers.h"
#include "app/ir/ir_wav_record.h"
#include "app/links/device_model_requests.h"
#include "app/links/protocol_link.h"
#include "engine/logger.h"
#include "engine/timers.h"

#include <QPointer>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace zyvo::control {

namespace {

const QString kEmptySlotName = QStringLiteral("--------");
const QString kBusyIrText = QStringLiteral("Ir is loading, please wait!");
// delectIR goes on only while irLoadState() returns this value. The installed callback also
// returns it once the slot host is gone, so a missing host does not block a deletion.
constexpr int kIdleIrLoadState = 2;
// The device needs the selection again after a while; the same gap as the parameter writes use.
constexpr qint64 kReselectAfterMs = 900;

// The first side of the row pair reports as 2, the second as 0.
char sideCode(bool leftSide) { return char(leftSide ? 2 : 0); }

// Falls back to the key itself when no texts are loaded or the table lacks the key, so a message
// is shown in either case.
QString localised(const QString &key) {
    const auto texts = frame::appTextsOrNull();
    return texts && texts->has(key) ? texts->text(key) : key;
}

} // namespace

// Factory and user slots share one numbering. With user slots starting at 60, slot 65 is index 5
// of the user list. Two kinds of nothing are possible: a null pointer for a slot outside the
// lists, and an empty optional for a slot without an entry, so callers test both. The pointer
// leads into the list and must not be kept across a wait, because the list may be replaced.
const std::optional<IrSlotListEntry> *Qt40StateModel::irSlotListEntry(int slot) const {
    if (slot < 0) return nullptr;
    if (slot < Qt40CabByte::firstUserSlot) return slot < m_cabEntries.size() ? &m_cabEntries[slot] : nullptr;
    const int index = slot - Qt40CabByte::firstUserSlot;
    return index < m_userIrEntries.size() ? &m_userIrEntries[index] : nullptr;
}

// Returns true when the slot's samples are in the list, whether they were there already or have
// just been read. False covers a slot without an entry, an empty slot, a missing link, a failed
// read, and a read of the same slot that is still running.
QCoro::Task<bool> Qt40Commands::requestIrCurveQt40(int slot) {
    const auto *entry = irSlotListEntry(slot);
    if (!entry || !*entry) co_return false;
    if (!(*entry)->samples.empty()) co_return true;
    if (isEmptyIrSlotName(irSlotDisplayName((*entry)->storedName()))) co_return false;
    if (!m_link || m_curveReads.contains(slot)) co_return false;
    // Marks the slot as being read, so a second request for it returns false instead of starting
    // another transfer. The mark is taken off as soon as the wait is over.
    m_curveReads << slot;
    QPointer<QObject> self(this);
    auto reading = ir::readIrSamples(*m_link, ir::IrFamily::Qt40, slot, ir::IrProgress{});
    const ir::IrSamplesRead read = co_await reading;
    // The controller may be destroyed during the read. Its members, m_curveReads included, may be
    // touched only after this test.
    if (!self) co_return false;
    m_curveReads.removeAll(slot);
    // The lists may have been read again meanwhile: store into whatever entry the slot has now.
    std::optional<IrSlotListEntry> *stored = nullptr;
    if (slot < Qt40CabByte::firstUserSlot) {
        if (slot < m_cabEntries.size()) stored = &m_cabEntries[slot];
    } else if (slot - Qt40CabByte::firstUserSlot < m_userIrEntries.size()) {
        stored = &m_userIrEntries[slot - Qt40CabByte::firstUserSlot];
    }
    if (!read.success || read.samples.empty() || !stored || !*stored) co_return false;
    (*stored)->samples.assign(read.samples.begin(), read.samples.end());
    notifyUnlessDisposed();
    co_return true;
}

QString Qt40StateModel::irSlotNameQt40(int slot) const {
    const auto *entry = irSlotListEntry(slot);
    return entry && *entry ? irSlotDisplayName((*entry)->storedName()) : QString();
}

// The cast to quint8 keeps bytes above 127 positive: 0xC8 is returned as 200 and not as -56.
std::optional<int> Qt40StateModel::cabByteQt40(int byte) const {
    const auto bytes = cabBlockParamBytes();
    if (!bytes || byte < 0 || byte >= bytes->size()) return std::nullopt;
    return int(quint8(bytes->at(byte)));
}

bool Qt40Commands::setCabStereo(int value) {
    const auto cab = findCabBlockIndex();
    auto *p = currentBankPreset();
    if (!cab || !p) return false;
    // The block is selected before the control change goes out, because the change carries no
    // block number and acts on the device's selected block.
    selectBlockSlot(*cab);
    // The cabinet block's stereo byte is its model byte, so it goes out as the model's control change.
    setBlockByte(*p, *cab, Qt40CabByte::stereo, value);
    sendControlChange(Qt40Cc::blockModel, value);
    refreshPresetEditFlags();
    notifyUnlessDisposed();
    return true;
}

// Shared path for the values of one side. It accepts bytes from firstParam to rightPan and ignores
// others, and it limits the value to 0..100: 130 is both stored and sent as 100, so preset and
// device agree.
void Qt40Commands::setIrSideByte(int byte, int value) {
    const auto cab = findCabBlockIndex();
    auto *p = currentBankPreset();
    if (!cab || !p || byte < Qt40BlockByte::firstParam || byte > Qt40CabByte::rightPan) return;
    const int v = std::clamp(value, 0, 100);
    // The control change sets the device's selected block, so the cabinet block must be the selected one.
    const qint64 now = engine::timers().now();
    // m_lastBlockSelection holds the time of the last selection and the slot it chose. A slider
    // drag within 900 ms of selecting this block sends only its values; at 901 ms, or after
    // another block was selected, the selection goes out first.
    if (!m_lastBlockSelection || m_lastBlockSelection->second != *cab || std::abs(now - m_lastBlockSelection->first) > kReselectAfterMs)
        selectBlockSlot(*cab);
    setBlockByte(*p, *cab, byte, v);
    sendControlChange(Qt40CabByte::controlChange(byte), v);
    notifyUnlessDisposed();
}

// Writes the slot byte directly instead of through setIrSideByte, whose limit of 100 would turn
// user slot 110 into slot 100. The preset byte is set before the text field is refreshed, so the
// field can show the new slot's name.
void Qt40Commands::selectCabOrIrSlot(int slot, bool leftSide) {
    if (slot < 0) return;
    const auto cab = findCabBlockIndex();
    auto *p = currentBankPreset();
    if (!cab || !p) return;
    const qint64 now = engine::timers().now();
    if (!m_lastBlockSelection || m_lastBlockSelection->second != *cab || std::abs(now - m_lastBlockSelection->first) > kReselectAfterMs)
        selectBlockSlot(*cab);
    const int byte = Qt40CabByte::onSide(Qt40CabByte::leftSlot, leftSide);
    setBlockByte(*p, *cab, byte, slot);
    sendControlChange(Qt40CabByte::controlChange(byte), slot);
    refreshCabIrTextFieldQt40(leftSide);
    if (leftSide) raiseCabListFlag();
    else raiseIrListFlag();
    notifyUnlessDisposed();
}

void Qt40Commands::setMicChoiceQt40(int index, bool leftSide) {
    setIrSideByte(Qt40CabByte::onSide(Qt40CabByte::leftMic, leftSide), index);
}

void Qt40Commands::setIrMicPosition(int value, bool leftSide) {
    setIrSideByte(Qt40CabByte::onSide(Qt40CabByte::leftPosition, leftSide), value);
}

// Any value other than 1 is taken as side 0. An unchanged side returns early, so no listener is
// notified for it.
void Qt40Commands::setStoredIrSide(int side, bool notify) {
    side = side == 1 ? 1 : 0;
    if (side == m_storedIrSide) return;
    m_storedIrSide = side;
    if (notify) notifyUnlessDisposed();
}

// Reading the value can also change it: for a mono block a stored side of 1 is put back to 0.
// Without a cabinet block the stored side is returned untouched.
int cabBlockStoredValue(Qt40Commands &controller) {
    const auto stereo = controller.cabByteQt40(Qt40CabByte::stereo);
    if (!stereo) return controller.storedIrSide();
    // A mono block has only the first IR; the choice of the second would point at a side that is silent.
    if (*stereo == 0) {
        if (controller.storedIrSide() != 0) {
            // Holds back the controller's signals for this one correction, so that reading the
            // value does not set off another round of updates while a view is being built. The
            // blocker restores the earlier state at the end of the scope.
            const QSignalBlocker quiet(&controller);
            controller.setStoredIrSide(0);
        }
        return 0;
    }
    return controller.storedIrSide();
}

// Each call cancels the running timer and starts a new one, so after several quick choices the
// flag falls kIrChangingMs after the last of them. The timer notifies the listeners when the flag
// falls; for the rise, the caller does it.
void Qt40StateModel::raiseCabListFlag() {
    m_cabListChanging = true;
    m_cabListTimer.cancel();
    m_cabListTimer = engine::timers().singleShot(kIrChangingMs, this, [this] {
        m_cabListChanging = false;
        notifyUnlessDisposed();
    });
}

// Works like raiseCabListFlag but with its own flag and timer, so a change on one side does not
// lengthen or end the other side's state.
void Qt40StateModel::raiseIrListFlag() {
    m_irListChanging = true;
    m_irListTimer.cancel();
    m_irListTimer = engine::timers().singleShot(kIrChangingMs, this, [this] {
        m_irListChanging = false;
        notifyUnlessDisposed();
    });
}

// Deletes the user IR selected on one side. The device gets a start command, the deletion, a
// success report and an end command; the local entry and the cached file are cleared only after
// the device has confirmed the deletion. The result is true only for a confirmed deletion.
QCoro::Task<bool> Qt40Commands::delectIR(bool leftSide) {
    if (!cabBlockParamBytes()) co_return false;
    const int slot = cabIrSlotIndex(leftSide);
    const int userIndex = slot - Qt40CabByte::firstUserSlot;
    // Factory cabinets are part of the device; only a user slot is ever deleted.
    if (userIndex < 0 || userIndex >= m_userIrEntries.size()) co_return false;
    if (irLoadState() != kIdleIrLoadState) {
        uiPort().showToast(kBusyIrText);
        co_return false;
    }
    if (!m_link) co_return false;
    const QPointer<QObject> alive(this);
    links::ProtocolLink *link = m_link;
    const bool ble = isBleMidiLink && isBleMidiLink();
    uiPort().showLoading();
    bool deleted = false;
    try {
        co_await links::sendSlotCommand(*link, ble, links::SpecCmdSendType::irModule, links::SpecCmdSendStatus::start);
        if (!alive) co_return false;
        deleted = co_await ir::deleteIrSlotPackaged(*link, userIndex);
        if (!alive) co_return false;
        if (deleted) {
            QByteArray data;
            data.append(sideCode(leftSide));
            // The device is given the index within the user slots, not the overall slot number:
            // with user slots starting at 60, slot 65 is sent as 5.
            data.append(char(userIndex & 0x7F));
            co_await links::sendSlotCommand(*link, ble, links::SpecCmdSendType::irModule,
                                            links::SpecCmdSendStatus::resetSuccess, data);
            if (!alive) co_return false;
            // Taken before the entry is emptied, because the cached file is looked up below with
            // the old name.
            const QString oldName = irSlotNameQt40(slot);
            emptyIrSlotEntry(m_userIrEntries[userIndex], slot);
            // The cached samples belonged to the IR that is gone.
            std::optional<QString> folder;
            // A directory callback, if set, takes precedence over the family's default cache
            // folder. If neither yields a folder, the cache is left alone.
            if (irCacheDirectory) folder = co_await irCacheDirectory();
            else folder = co_await ir::irCacheFolder(ir::irFamilyFolders(ir::IrFamily::Qt40).cache);
            if (!alive) co_return false;
            if (folder) dropCachedIrFile(*folder, slot, oldName);
            // Both fields are refreshed because the two sides may have the same user slot
            // selected.
            refreshCabIrTextFieldQt40(true, std::nullopt, false);
            refreshCabIrTextFieldQt40(false, std::nullopt, false);
        }
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("delectIR error ") + QString::fromUtf8(e.what()));
        deleted = false;
    }
    if (!alive) co_return false;
    // Stands outside the try block, so the start command is followed by its end also when the
    // deletion was refused or an exception was caught.
    co_await links::sendSlotCommand(*link, ble, links::SpecCmdSendType::irModule, links::SpecCmdSendStatus::end);
    if (!alive) co_return deleted;
    uiPort().dismissLoading();
    // The slot and its name stay as the device holds them; the player is told so.
    if (!deleted) uiPort().showToast(QStringLiteral("The IR could not be deleted. The device keeps it."));
    refreshPresetEditFlags();
    notifyUnlessDisposed();
    co_return deleted;
}

// Takes the text of one side's name field and renames the user IR selected there. It returns false
// without sending anything for an unchanged or empty name, a factory slot or a missing link.
QCoro::Task<bool> Qt40Commands::onIRNameSubmitted(bool leftSide) {
    if (!currentBankPreset() || m_chain.isEmpty() || !cabBlockParamBytes()) co_return false;
    const int slot = cabIrSlotIndex(leftSide);
    TextHolder &field = leftSide ? cabNameText : irNameText;
    const QString text = field.text();
    const QString oldName = irSlotNameQt40(slot);
    if (text == oldName) co_return false;
    if (text.isEmpty()) {
        uiPort().showToast(localised(QStringLiteral("Name cannot be empty")));
        refreshCabIrTextFieldQt40(true, std::nullopt, false);
        refreshCabIrTextFieldQt40(false, std::nullopt, false);
        notifyUnlessDisposed();
        co_return false;
    }
    const int userIndex = slot - Qt40CabByte::firstUserSlot;
    if (userIndex < 0 || userIndex >= m_userIrEntries.size() || !m_link) co_return false;
    const QPointer<QObject> alive(this);
    uiPort().showLoading();
    // The slot's name field holds 32 bytes; a longer name keeps its first whole characters.
    IrRenameRequest request = irRenameRequest(ir::IrFamily::Qt40, m_link, isBleMidiLink && isBleMidiLink(), slot, userIndex, sideCode(leftSide),
                                              m_userIrEntries[userIndex], text, oldName, irCacheDirectory, alive);
    // Copied out first, because the request is moved into sendIrRename on the next line and its
    // fields must not be read after that.
    const IrSlotListEntry renamed = request.renamed;
    const bool sent = co_await sendIrRename(std::move(request));
    // The index is tested again because the list may have been replaced during the wait. The new
    // entry is stored only after a successful send, so a refusal leaves the old name in place.
    if (sent && alive && userIndex < m_userIrEntries.size()) m_userIrEntries[userIndex] = renamed;
    if (!alive) co_return sent;
    uiPort().dismissLoading();
    if (!sent) uiPort().showToast(QStringLiteral("The IR name could not be stored. The device keeps \"%1\".").arg(oldName));
    // Both fields show what the slot is now called (the old name after a refusal).
    refreshCabIrTextFieldQt40(true, std::nullopt, false);
    refreshCabIrTextFieldQt40(false, std::nullopt, false);
    refreshPresetEditFlags();
    notifyUnlessDisposed();
    co_return sent;
}

QCoro::Task<void> Qt40Commands::loadIR(bool leftSide) {
    if (!importIrAction) {
        engine::zlog(QStringLiteral("loadIR error the audio file plugin is not reachable"));
        co_return;
    }
    auto run = importIrAction(leftSide);
    co_await run;
}

QCoro::Task<void> Qt40Commands::exportIRDataActual(bool leftSide, int micIndex) {
    if (!exportIrAction) {
        engine::zlog(QStringLiteral("exportIRDataActual error the audio file plugin is not reachable"));
        co_return;
    }
    auto run = exportIrAction(leftSide, micIndex);
    co_await run;
}

// ---------------------------------------------------------------- the panels' view of a side

Qt40IrSide qt40IrSide(const Qt40StateModel &c, bool leftSide) {
    Qt40IrSide s;
    const auto bytes = c.cabBlockParamBytes();
    // This one test guards the byte reads below: a block too short to reach rightPan is reported
    // as absent, and the other fields keep their defaults. Callers should look at blockPresent
    // before using them.
    s.blockPresent = bytes && bytes->size() > Qt40CabByte::rightPan;
    if (!s.blockPresent) return s;
    auto at = [&bytes, leftSide](int leftByte) { return int(quint8(bytes->at(Qt40CabByte::onSide(leftByte, leftSide)))); };
    s.stereo = quint8(bytes->at(Qt40CabByte::stereo)) != 0;
    s.slot = at(Qt40CabByte::leftSlot);
    s.userSlot = s.slot >= Qt40CabByte::firstUserSlot;
    s.mic = at(Qt40CabByte::leftMic);
    s.position = at(Qt40CabByte::leftPosition);
    s.level = at(Qt40CabByte::leftLevel);
    s.lowCut = at(Qt40CabByte::leftLowCut);
    s.highCut = at(Qt40CabByte::leftHighCut);
    s.pan = at(Qt40CabByte::leftPan);
    return s;
}

// The parameter's enum value is the index into this table, so the order of Qt40IrParam has to stay
// level, low cut, high cut, pan. A new parameter needs an entry here at the same position.
void setQt40IrParam(Qt40Commands &c, Qt40IrParam param, bool leftSide, int value) {
    static constexpr int leftBytes[] = {Qt40CabByte::leftLevel, Qt40CabByte::leftLowCut, Qt40CabByte::leftHighCut,
                                        Qt40CabByte::leftPan};
    c.setIrSideByte(Qt40CabByte::onSide(leftBytes[int(param)], leftSide), value);
}

// ---------------------------------------------------------------- import and export of a side

namespace {

QCoro::Task<std::optional<QString>> pickIrWavFile() { co_return controls::pickWavFile(); }

// The arguments are taken by value so that the coroutine holds its own share of the host. A
// reference could dangle if the stored action were replaced while the import waits.
QCoro::Task<void> runQt40IrImport(QPointer<Qt40Controller> controller, std::shared_ptr<Qt40IrSlotHost> host, bool leftSide) {
    auto *plugin = frame::appServices().find<links::AudioFilePluginChannel>();
    if (!controller || !plugin) {
        engine::zlog(QStringLiteral("loadIR error the audio file plugin is not reachable"));
        co_return;
    }
    co_await host->importIrConfirmed(leftSide ? ir::IrSide::Left : ir::IrSide::Right, *plugin, &pickIrWavFile);
}

QCoro::Task<void> runQt40IrExport(QPointer<Qt40Controller> controller, std::shared_ptr<Qt40IrSlotHost> host, bool leftSide) {
    auto *plugin = frame::appServices().find<links::AudioFilePluginChannel>();
    if (!controller || !plugin) {
        engine::zlog(QStringLiteral("exportIRDataActual error the audio file plugin is not reachable"));
        co_return;
    }
    co_await host->exportIr(leftSide ? ir::IrSide::Left : ir::IrSide::Right, *plugin);
}

} // namespace

void installQt40IrFileActions(Qt40Controller &controller) {
    // The import and export actions share one host, so the load state of an import is seen by
    // both. The host refers to the controller, and the actions that own the host live in that
    // controller.
    auto host = std::make_shared<Qt40IrSlotHost>(controller);
    QPointer<Qt40Controller> c(&controller);
    // The export picks a factory cabinet's response by the side's microphone byte itself.
    controller.importIrAction = [c, host](bool leftSide) { return runQt40IrImport(c, host, leftSide); };
    controller.exportIrAction = [c, host](bool leftSide, int) { return runQt40IrExport(c, host, leftSide); };
    // A delete or rename waits while an import runs.
    controller.irLoadState = [weak = std::weak_ptr<Qt40IrSlotHost>(host)] {
        // Only a weak reference is held here, so this callback does not keep the host alive once
        // the two actions and any running transfer have let go of it.
        const auto h = weak.lock();
        return h ? h->irLoadState() : kIdleIrLoadState;
    };
}

} // namespace zyvo::control
