#pragma once

#include "app/codec/ir_records.h"
#include "app/codec/struct_path_model.h"
#include "app/links/packaged_transfer.h"
#include "app/links/protocol_link.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zyvo::links {

// 7-bit triples to 16-bit words: each (b0, b1, b2) gives b0 * 16384 + b1 * 128 + b2 as two bytes, high
// first; the result is zero-filled to four bytes per triple.
QByteArray decode7BitWords(const QByteArray &bytes);

// The indexed reads of the struct-path model ("getPresetV2_<i>", "getCrcName_<i>", "getBluetoothParams_<i>").
class DeviceModelRequests : public codec::StructPathRequests {
public:
    DeviceModelRequests(ProtocolLink &link, codec::StructPathModel &model) : m_link(link), m_model(model) {}
    QCoro::Task<bool> fetchPresetV2(int index) override;
    QCoro::Task<bool> refreshIrName(int index) override;
    QCoro::Task<bool> loadBluetoothParams(int index) override;

private:
    ProtocolLink &m_link;
    codec::StructPathModel &m_model;
};

// The header of captured-model slot `slot` (command 88, params [a, slot, 4], 10 s per package); nothing
// for a reply under 3 bytes.
QCoro::Task<std::shared_ptr<codec::BlackboxInfoT>> getBlackboxInfo(ProtocolLink &link, int a, int slot);

struct DeviceReplyResult {
    bool ok = false;
    QVariantMap result;
    QByteArray data;
};

// The special command channel (command 117, direction 1, payload [0, 0] + bytes); never throws.
QCoro::Task<DeviceReplyResult> sendSpecCMD(ProtocolLink &link, QByteArray bytes);
// As sendSpecCMD with the first six bytes, zero-filled: always eight payload bytes.
QCoro::Task<DeviceReplyResult> sendSpecCMD8(ProtocolLink &link, QByteArray bytes);

// Module and step of a slot command (one byte each on the wire).
enum class SpecCmdSendType : quint8 { irModule = 100, presetModule = 101, blackboxModule = 102 };
enum class SpecCmdSendStatus : quint8 {
    start = 10,
    end = 11,
    loadSuccess = 17,
    resetSuccess = 18,
    fail = 19,
    changeSuccess = 20,
    endAndExit = 21,
};
// 0x5A over BLE-MIDI, 0x5B over any other link.
quint8 slotCommandKind(bool bleMidiDevice);
QByteArray slotCommandBytes(bool bleMidiDevice, SpecCmdSendType module, SpecCmdSendStatus status,
                            const QByteArray &data = {});
QCoro::Task<void> sendSlotCommand(ProtocolLink &link, bool bleMidiDevice, SpecCmdSendType module,
                                  SpecCmdSendStatus status, QByteArray data = {});

// What a family controller lends the captured-model slot handlers.
struct BlackboxSlotState {
    int busy = 0;
    bool updating = false;
    std::vector<std::shared_ptr<codec::BlackboxInfoT>> models;
    std::function<void()> refreshFlags;
    std::function<void()> closeLoading; // closes the "loading2" overlay
    // The second family mirrors a slot into its model table (entry slot + 50).
    std::function<void(int slot, const codec::BlackboxInfoT *info)> updateModelSlotEntry;
    std::function<QCoro::Task<bool>()> disconnectAndRescan;
    // Reads one slot header; getBlackboxInfo with a = 0 unless a test puts its own in.
    std::function<QCoro::Task<std::shared_ptr<codec::BlackboxInfoT>>(int slot)> readSlot;
};

QCoro::Task<void> onBlackboxSlotChanged(BlackboxSlotState &state, QByteArray message, bool changedA, bool changedB);
QCoro::Task<void> onBlackboxModuleUpdated(BlackboxSlotState &state);

// ---- controller action rules ----

// The second family's tempo: truncated to an integer and held to 40..240 BPM.
int clampTempo(double bpm);
// The tempo as its two 7-bit fields (high, low).
std::pair<int, int> tempoFields(int bpm);
// The slowest tap tempo: 30 BPM from firmware 1.1.1 on, 40 before.
int minimumTempo(bool firmwareAtLeast111);
// The tempo of a tap interval: round(60 / interval) held to [minimum, 240].
int tapTempoBpm(double intervalSeconds, int minimum);
// A slider position 0..1 as the percentage byte 0..100.
int sliderToPercentByte(double position);
// Byte of parameter p of chain slot s in the first family's block area (offset 0).
inline int cabinetParameterOffset(int slot, int parameter) { return 18 * slot + parameter; }

} // namespace zyvo::links
