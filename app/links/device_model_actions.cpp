/*
 * Carries out block and tempo edits against abstract hosts, which supply the records, the sending
 * and the display. Block edits change a record byte and send a control change without waiting for
 * an answer; the tempo actions are coroutines that await a request and log an exception it throws.
 * Those coroutines keep just a reference, so the host must outlive them.
 */
#include "app/links/device_model_actions.h"

#include "app/links/device_model_requests.h"
#include "engine/logger.h"

namespace zyvo::links {

void setCabParameter(FirstFamilyActionHost &host, int parameter, int value) {
    std::optional<int> slot = host.findCabinetSlot();
    // Without a cabinet slot the currently selected block is edited instead.
    if (!slot) slot = host.currentBlockNumber();
    codec::PresetRecord343 *record = host.currentPresetRecord();
    if (!slot || !record) return;
    const int offset = cabinetParameterOffset(*slot, parameter);
    // Checked before the first send, so a bad parameter leaves both record and device untouched.
    if (offset < 0 || offset >= record->blocks.length()) return;
    host.selectBlock(*slot);
    record->writePresetByte(*slot, parameter, value, 0);
    // Follows selectBlock because the controller number carries the parameter but no slot:
    // parameter 3 goes out as controller 68 whichever block is meant.
    host.sendControlChange(65 + parameter, value);
    host.refreshPresetEditFlags();
}

QCoro::Task<void> tapTempo(FirstFamilyActionHost &host, double nowSeconds) {
    const std::optional<double> interval = host.addTap(nowSeconds);
    if (!interval) co_return;
    const int bpm = tapTempoBpm(*interval, minimumTempo(host.firmwareAtLeast111()));
    const int mode = host.tempoMode();
    try {
        // A mode other than 0 or 1 passes false for both flags.
        auto bound1 = host.setTempoRecord(3, bpm, mode == 1, mode == 0);
        if (co_await bound1) {
            host.showTempo(bpm);
            host.refreshPresetEditFlags();
        }
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("tapTempo error ") + QString::fromStdString(e.what()));
    }
}

std::optional<int> setBlockByteFromSlider(SecondFamilyActionHost &host, double position, int byteIndex,
                                          codec::ByteBlockField &block, std::optional<int> controller) {
    if (byteIndex < 0 || byteIndex >= block.length()) return std::nullopt;
    // The same value is stored, sent and returned, so record and device agree.
    const int value = sliderToPercentByte(position);
    block.setByteAt(byteIndex, std::uint8_t(value));
    host.refreshChainState();
    host.sendBlockControlChange(controller, value);
    return value;
}

void setBlockSelector(SecondFamilyActionHost &host, int value) {
    codec::ByteBlockField *block = host.hasCurrentPreset() ? host.firstBlockRecord() : nullptr;
    // Byte 2 is written below, so the block needs at least three bytes.
    if (!block || block->length() < 3) return;
    host.sendBlockControlChange(host.controlDataByte(2), value);
    block->setByteAt(2, std::uint8_t(value));
    host.refreshChainState();
}

QCoro::Task<void> setTempo(SecondFamilyActionHost &host, double bpm) {
    if (!host.hasCurrentPreset() || !host.firstBlockRecord()) co_return;
    const int t = clampTempo(bpm);
    const auto [high, low] = tempoFields(t);
    // The fields are set before the request and are not rolled back if it fails; the tempo is
    // shown either way, and just the chain refresh depends on success.
    host.setTempoFields(high, low);
    bool ok = false;
    try {
        ok = co_await host.setTempoRequest(t);
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("setTempo error ") + QString::fromStdString(e.what()));
    }
    host.showTempo(t);
    if (ok) host.refreshChainState();
}

} // namespace zyvo::links
