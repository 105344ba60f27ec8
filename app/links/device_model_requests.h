#pragma once

#include "app/codec/byte_utils.h"
#include "app/codec/device_reply.h"
#include "app/frame/enums.h"
#include "app/codec/device_records.h"
#include "app/codec/ir_records.h"
#include "app/codec/tool_records.h"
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
    // "getIrNames_<n>" (command 26, sub-command 2): reply entry e (its first byte, counted from 1) fills name
    // table entry e - 1 from the whole reply; false for an error, an e of 0 or past the table, or a short reply.
    QCoro::Task<bool> getIrNames(int n);

private:
    ProtocolLink &m_link;
    codec::StructPathModel &m_model;
};

// The header of captured-model slot `slot` (command 88, params [a, slot, 4], 10 s per package); nothing
// for a reply under 3 bytes.
QCoro::Task<std::shared_ptr<codec::BlackboxInfoT>> getBlackboxInfo(ProtocolLink &link, int a, int slot);

using codec::DeviceReplyResult;

// The special command channel (command 117, direction 1, payload [0, 0] + bytes); never throws.
QCoro::Task<DeviceReplyResult> sendSpecCMD(ProtocolLink &link, QByteArray bytes);
// As sendSpecCMD with the first six bytes, zero-filled: always eight payload bytes.
QCoro::Task<DeviceReplyResult> sendSpecCMD8(ProtocolLink &link, QByteArray bytes);

// Module and step of a slot command: the frame's name tables carry their one-byte wire codes.
using SpecCmdSendType = frame::SpecCmdSendType;
using SpecCmdSendStatus = frame::SpecCmdSendStatus;
// 0x5A over BLE-MIDI, 0x5B over any other link.
quint8 slotCommandKind(bool bleMidiDevice);
QByteArray slotCommandBytes(bool bleMidiDevice, SpecCmdSendType module, SpecCmdSendStatus status,
                            const QByteArray &data = {});
QCoro::Task<void> sendSlotCommand(ProtocolLink &link, bool bleMidiDevice, SpecCmdSendType module,
                                  SpecCmdSendStatus status, QByteArray data = {});

// ---- device records read by request ----

// "getSystemSet" (command 20, sub-code 0): the reply unpacked from 7-bit form into the family's settings
// record; nothing when the request fails, carries no bytes or is too short for the record.
template <class Settings> QCoro::Task<std::unique_ptr<Settings>> readSystemSettings(ProtocolLink &link);
// "getDrum" (command 25) of the second family.
QCoro::Task<std::unique_ptr<codec::DrumState>> readDrumRb7k(ProtocolLink &link);

// The reply bytes of a named request, nothing on failure (logged as "<name> error").
QCoro::Task<std::optional<QByteArray>> requestRecordBytes(ProtocolLink &link, QString name, int command, int dir);

template <class Settings> QCoro::Task<std::unique_ptr<Settings>> readSystemSettings(ProtocolLink &link) {
    auto bound1 = requestRecordBytes(link, QStringLiteral("getSystemSet"), 20, 0);
    const auto bytes = co_await bound1;
    if (!bytes) co_return std::unique_ptr<Settings>();
    const auto unpacked = codec::tryUnpack7BitBytes(*bytes);
    auto record = std::make_unique<Settings>();
    if (!unpacked || !record->tryFromBytes(*unpacked)) co_return std::unique_ptr<Settings>();
    co_return record;
}

// ---- controller action rules ----

using codec::minimumTempo;

} // namespace zyvo::links
