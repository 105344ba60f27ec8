/*
 * Connects the shared IR import and export logic to one second-family controller. The overrides
 * answer that logic's questions from the controller's state model, such as which slot is chosen
 * and whether the lists are read, and pass changed lists back through the controller's setters.
 * The two free coroutines at the end are the entry points: each looks up the audio-file plugin,
 * gives up with a log line when something is absent, and then runs the host's transfer for the
 * left side, the one side this device has.
 */
#include "app/control/rb7k/rb7k_ir_slot_host.h"

#include "app/control/rb7k/rb7k_controller.h"
#include "app/controls/file_dialogs.h"
#include "app/frame/service_registry.h"
#include "app/links/audio_file_plugin_channel.h"
#include "app/ir/ir_transfers.h"
#include "engine/logger.h"

namespace zyvo::control {

namespace {

// The IR group's bytes: the chosen IR slot (the one whose name the page shows) and the cabinet index.
constexpr int kIrSlotByte = 1;
constexpr int kCabIndexByte = 2;

} // namespace

Rb7kIrSlotHost::Rb7kIrSlotHost(Rb7kCommands &controller) : m_controller(controller) {}

links::ProtocolLink *Rb7kIrSlotHost::deviceLink() const { return m_controller.link(); }
// The lists count as read only at IR task state 2; any other state, a running read included,
// answers false.
bool Rb7kIrSlotHost::slotListsRead() const { return m_controller.model().irTaskState() == 2; }
Rb7kIrSlotHost::SlotList Rb7kIrSlotHost::factoryList() const { return m_controller.model().factoryIrEntries(); }
Rb7kIrSlotHost::SlotList Rb7kIrSlotHost::userList() const { return m_controller.model().userIrEntries(); }
void Rb7kIrSlotHost::storeLists(SlotList factory, SlotList user) {
    m_controller.setIrEntries(std::move(factory));
    m_controller.setUserIrEntries(std::move(user));
}
void Rb7kIrSlotHost::notifyListeners() { m_controller.refreshAll(); }

QCoro::Task<std::optional<IrSlotListEntry>> Rb7kIrSlotHost::readSlotRecord(int slot) {
    return readCrcAndNameRecord(m_controller, slot);
}

QCoro::Task<std::optional<QString>> Rb7kIrSlotHost::irCacheFolder() {
    if (m_controller.irCacheDirectory) co_return co_await m_controller.irCacheDirectory();
    co_return co_await ControllerIrSlotHost::irCacheFolder();
}

// An empty isLinkConnected counts as connected, so without that check the presence of a link
// decides alone.
bool Rb7kIrSlotHost::isLinkActive() const { return m_controller.link() && (!isLinkConnected || isLinkConnected()); }

// The size check keeps a block too short to hold byte 1 from being reported as slot 0, which is a
// real factory slot. The passed true makes cabOrIrIndexOfEditor return the stored byte; false
// would give 0.
std::optional<int> Rb7kIrSlotHost::selectedIrSlot(ir::IrSide side) const {
    if (side != ir::IrSide::Left) return std::nullopt;
    const auto *preset = m_controller.model().currentChainPreset();
    if (!preset || preset->ir.byteSize() <= kIrSlotByte) return std::nullopt;
    return m_controller.model().cabOrIrIndexOfEditor(true);
}

void Rb7kIrSlotHost::markIrChanging(ir::IrSide) { writeBackEntries(); }

void Rb7kIrSlotHost::refreshCabIrTextField() {
    writeBackEntries();
    m_controller.refreshIrNameField();
}

// The byte goes through quint8 so that values from 128 up stay positive. The second number is 0 in
// every case, and {0, 0} also stands for the right side, no preset or a short block.
std::pair<int, int> Rb7kIrSlotHost::cabModelAndVariant(ir::IrSide side) const {
    const auto *preset = m_controller.model().currentChainPreset();
    if (side != ir::IrSide::Left || !preset || preset->ir.byteSize() <= kCabIndexByte) return {0, 0};
    return {quint8(preset->ir.byteAt(kCabIndexByte)), 0};
}

namespace {
// Wraps the plain file dialog in a coroutine so that it fits the IrFilePicker signature, which a
// caller's own picker can replace.
QCoro::Task<std::optional<QString>> pickIrWavFile() { co_return controls::pickWavFile(); }
} // namespace

// Host and controller are taken by value because the coroutine outlives the call: the shared
// pointer keeps the host alive while it is suspended, and the QPointer turns null if the
// controller goes away.
QCoro::Task<ir::IrLoadProgress> importRb7kUserIr(std::shared_ptr<Rb7kIrSlotHost> host, QPointer<Rb7kCommands> controller,
                                                 ir::IrFilePicker picker) {
    auto *plugin = frame::appServices().find<links::AudioFilePluginChannel>();
    if (!host || !controller || !plugin) {
        engine::zlog(QStringLiteral("loadIR error the audio file plugin is not reachable"));
        co_return ir::IrLoadProgress::Failed;
    }
    auto importing = host->importIr(ir::IrSide::Left, *plugin, picker ? std::move(picker) : ir::IrFilePicker(&pickIrWavFile));
    const ir::IrLoadProgress result = co_await importing;
    // The controller is tested again because it may have been destroyed during the transfer. A
    // failed or cancelled import leaves the user IRs unmarked.
    if (result == ir::IrLoadProgress::Done && controller) controller->markUserIrChanged();
    co_return result;
}

QCoro::Task<bool> exportRb7kIr(std::shared_ptr<Rb7kIrSlotHost> host, QPointer<Rb7kCommands> controller) {
    auto *plugin = frame::appServices().find<links::AudioFilePluginChannel>();
    if (!host || !controller || !plugin) {
        engine::zlog(QStringLiteral("exportIRDataActual error the audio file plugin is not reachable"));
        co_return false;
    }
    auto exporting = host->exportIr(ir::IrSide::Left, *plugin);
    co_return co_await exporting;
}

} // namespace zyvo::control
