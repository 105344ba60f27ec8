// The IR panels' view of a side and the IR file actions of the first family.
#include "app/control/qt40/qt40_controller.h"
#include "app/control/ui_port.h"
#include "app/control/qt40/qt40_ir_side.h"

#include "app/control/ir_slot_reader.h"
#include "app/control/ir_slot_rename.h"
#include "app/control/qt40/qt40_ir_slot_host.h"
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

#include <algorithm>
#include <cmath>

namespace zyvo::control {

namespace {

const QString kEmptySlotName = QStringLiteral("--------");
constexpr int kIdleIrLoadState = 2;

} // namespace

// Only the returned value is forced to 0; nothing is written here. With side 1 stored, a mono
// block gives 0, while a stereo block or no block gives 1.
int cabBlockStoredValue(const Qt40StateModel &controller) {
    // A mono block has only the first IR; the choice of the second would point at a side that is silent.
    const auto stereo = controller.cabByteQt40(Qt40CabByte::stereo);
    return stereo && *stereo == 0 ? 0 : controller.storedIrSide();
}

// ---------------------------------------------------------------- the panels' view of a side

Qt40IrSide qt40IrSide(const Qt40StateModel &c, bool leftSide) {
    Qt40IrSide s;
    const auto bytes = c.cabBlockParamBytes();
    // Missing or too short bytes return the record's defaults, such as level 50 and high cut 100,
    // so blockPresent has to be checked before the values are taken as the device's.
    s.blockPresent = bytes && bytes->size() > Qt40CabByte::rightPan;
    if (!s.blockPresent) return s;
    // Takes the left side's offset and lets onSide find the matching byte of the requested side.
    // The cast keeps a byte such as 0xC8 at 200 instead of -56.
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

void setQt40IrParam(Qt40Commands &c, Qt40IrParam param, bool leftSide, int value) {
    // Indexed by the enum's value, so the order has to stay level, low cut, high cut, pan. A new
    // parameter needs an entry here too, or the lookup would read past the end.
    static constexpr int leftBytes[] = {Qt40CabByte::leftLevel, Qt40CabByte::leftLowCut, Qt40CabByte::leftHighCut,
                                        Qt40CabByte::leftPan};
    c.setIrSideByte(Qt40CabByte::onSide(leftBytes[int(param)], leftSide), value);
}

// ---------------------------------------------------------------- import and export of a side

namespace {

// Wraps the file dialog in a coroutine so that its address can be handed to the import as the
// picker.
QCoro::Task<std::optional<QString>> pickIrWavFile() { co_return controls::pickWavFile(); }

// The host is taken by value, so the coroutine keeps it alive until the import ends, even if the
// installed action is replaced meanwhile.
QCoro::Task<void> runQt40IrImport(QPointer<Qt40Controller> controller, std::shared_ptr<Qt40IrSlotHost> host, bool leftSide) {
    // Looked up on each run and not at installation, so a plugin registered later is still found.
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
    // Both actions and the load state source use this one host, so the state reported to a delete
    // or rename is that of the import actually running.
    auto host = std::make_shared<Qt40IrSlotHost>(controller);
    QPointer<Qt40Controller> c(&controller);
    // The export picks a factory cabinet's response by the side's microphone byte itself.
    controller.commands().importIrAction = [c, host](bool leftSide) { return runQt40IrImport(c, host, leftSide); };
    controller.commands().exportIrAction = [c, host](bool leftSide, int) { return runQt40IrExport(c, host, leftSide); };
    // A delete or rename waits while an import runs.
    controller.setIrLoadStateSource([weak = std::weak_ptr<Qt40IrSlotHost>(host)] {
        const auto h = weak.lock();
        return h ? h->irLoadState() : kIdleIrLoadState;
    });
}

} // namespace zyvo::control
