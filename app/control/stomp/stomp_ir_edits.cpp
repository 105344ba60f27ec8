/*
 * Turns the pages' actions on one side of the IR block into parameter writes. A side and a side
 * byte are combined into a block position through StompIrLayout, and StompBlockParams writes the
 * value there. Reads come from the current preset and give 0 where there is nothing to read. Slot,
 * microphone and export requests go on to the panel operations or the IR slot host, which name the
 * sides in their own way.
 */
#include "app/control/stomp/stomp_ir_edits.h"

#include "app/catalog/effect_block_type.h"
#include "app/control/block_param_percent.h"
#include "app/control/stomp/stomp_block_params.h"
#include "app/control/stomp/stomp_controller.h"
#include "app/control/stomp/stomp_ir_panel_ops.h"
#include "app/control/stomp/stomp_ir_slot_host.h"
#include "app/frame/service_registry.h"
#include "app/links/audio_file_plugin_channel.h"

#include <QPointer>

#include <cmath>

namespace zyvo::control {

namespace {

using B = StompIrLayout;

// Every value but 1 means left, so a side such as -1 or 2 cannot reach the layout arithmetic.
int sideOf(int side) { return side == 1 ? 1 : 0; }

bool writeIr(StompCommands &controller, int position, int value) {
    StompBlockParams params(controller);
    return params.write(StompBlockParams::address(catalog::EffectBlockType::ir, position), value);
}

void markEdited(StompCommands &controller, int side) {
    auto &host = controller.irSlotHost();
    if (sideOf(side) == 0) host.setLeftIrBusy();
    else host.setRightIrBusy();
}

} // namespace

// Pan (6) of the right side gives 9 + 6 = 15, the last position of the layout.
int stompIrPosition(int side, int sideByte) { return B::at(sideOf(side) == 0, sideByte); }

// A position past the end of a short block reads as 0, just like a missing preset.
int stompIrByte(const StompStateModel &controller, int position) {
    const auto *preset = controller.currentPreset();
    if (!preset || position < 0 || position >= preset->ir.byteSize()) return 0;
    return quint8(preset->ir.byteAt(position));
}

// Without the preset check, the fallback 0 from stompIrByte would pass for factory cabinet 0.
bool stompSlotHoldsBuiltInCab(const StompStateModel &controller, int side) {
    // A missing block counts as a user IR (cabinet 60): no lattice, no microphones.
    if (!controller.currentPreset()) return false;
    return stompIrByte(controller, stompIrPosition(side, B::slot)) < B::firstUserSlot;
}

void setStompIrSide(StompCommands &controller, int side) {
    side = sideOf(side);
    if (controller.model().irSide() == side) return;
    controller.setIrSide(side);
    controller.refreshPresetState();
}

std::optional<int> toggleStompIrStereo(StompCommands &controller) {
    if (!controller.model().currentPreset()) return std::nullopt;
    const int now = stompIrByte(controller.model(), StompBlockPosition::irStereo);
    // Any nonzero byte counts as stereo, so 3 flips to 0 just as 1 does.
    const int next = now == 0 ? 1 : 0;
    // Without a CC list nothing reaches the device, so nothing is stored either.
    if (!controller.model().ccMap()) return std::nullopt;
    if (!writeIr(controller, StompBlockPosition::irStereo, next)) return std::nullopt;
    return next;
}

bool setStompIrSideParam(StompCommands &controller, int side, int sideByte, double sliderValue) {
    if (sideByte < B::level || sideByte > B::pan || !controller.model().ccMap() || !controller.model().ccMap()->block(QStringLiteral("ir")))
        return false;
    if (!std::isfinite(sliderValue) || !controller.model().currentPreset()) return false;
    // The slider's 0..100 becomes a fraction, 50 giving 0.5. An empty result ends the call before
    // the side is marked.
    const auto percent = percentOfFraction(sliderValue / 100.0, false);
    if (!percent) return false;
    markEdited(controller, side);
    return writeIr(controller, stompIrPosition(side, sideByte), *percent);
}

// Column 5, row 2 is the word 5 x 4 + 2 = 22. The limit 127 is the largest value a MIDI control
// change can carry.
bool setStompIrMicPosition(StompCommands &controller, int side, int word) {
    if (!controller.model().currentPreset() || word < 0 || word > 127) return false;
    return writeIr(controller, stompIrPosition(side, B::position), word);
}

bool setStompIrSlotChoice(StompCommands &controller, int side, int slot) {
    if (!controller.model().currentPreset() || slot < 0 || slot > 127) return false;
    // The slot byte goes first: a refused write must leave the loaded response and the side's mark
    // as they are.
    if (!writeIr(controller, stompIrPosition(side, B::slot), slot)) return false;
    afterStompIrSlotChoice(controller, sideOf(side) == 0, slot);
    return true;
}

bool setStompIrMicIndex(StompCommands &controller, int side, int index) {
    return setStompIrMicChoice(controller, sideOf(side) == 0, index);
}

int stompIrSideSlot(const StompStateModel &controller, int side) {
    return stompIrByte(controller, stompIrPosition(side, B::slot));
}

QCoro::Task<bool> exportStompSideIr(StompCommands &controller, int side) {
    auto *plugin = frame::appServices().find<links::AudioFilePluginChannel>();
    if (!plugin || !controller.model().currentPreset()) co_return false;
    QPointer<StompCommands> guard(&controller);
    ir::IrExportOptions options;
    // The slot is read before the wait, so a slot change made while the export runs does not alter
    // this choice.
    options.slot = stompIrSideSlot(controller.model(), side);
    // The slot host names the sides the other way round (stompHostIrSide); a factory cabinet's samples are
    // cut by the microphone of the side whose slot is exported.
    auto exporting = controller.irSlotHost().exportIr(stompHostIrSide(sideOf(side) == 0), *plugin, std::move(options));
    const bool written = co_await exporting;
    // If the controller is gone by now, the result is false even when a file was written.
    co_return guard && written;
}

} // namespace zyvo::control
