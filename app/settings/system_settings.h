#pragma once

// The global settings record of every family: reading it from the device, writing it back whole after a
// page edited a field, the debounced re-read after device-side changes, and the small edit-and-write helpers
// the settings pages call.

#include "app/control/family_fwd.h"
#include "app/codec/device_records.h"
#include "app/codec/fields.h"
#include "app/codec/int_field.h"
#include "app/control/device_requests.h"
#include "app/control/system_settings_write.h"

#include <QByteArray>

#include <QCoro/QCoroTask>

#include <optional>

namespace zyvo::settings {

using codec::DeviceReplyResult;

// ---- field positions of the records (index among the record's fields) ----

namespace vk5a {
constexpr int kDisplayBrightness = 2; // 0..10
constexpr int kFootswitch = 3;        // 8 bytes: mode, stomp 1..3, TIP, RING, EXP block, unused
constexpr int kPara = 4;              // 1 on / 0 off
constexpr int kIoMode = 6;
constexpr int kMidi = 9;         // 4 bytes: channel index (16 = OMNI), IN, OUT, unused
constexpr int kCtrlIconLevel = 10; // 0..4
} // namespace vk5a

namespace qt40 {
constexpr int kGlobalEq = 2;  // 12 bytes at offset 8
constexpr int kGeneral = 4;   // 15 bytes at offset 35 (display, PARA, output mode, switches)
} // namespace qt40

namespace rb7k {
constexpr int kParaFollow = 3; // 1 on / 0 off
} // namespace rb7k

// The field at `index` as a byte block or a one-byte number; null without a record or for another kind.
codec::ByteBlockField *blockField(const codec::OwningRecord *record, int index);
codec::IntField *intField(const codec::OwningRecord *record, int index);
// Byte `index` of a block field, 0 when the record, the field or the byte is missing.
int blockByte(const codec::OwningRecord *record, int field, int index);
// The value of a number field, 0 when missing.
int intValue(const codec::OwningRecord *record, int field);

// ---- raw requests ("getSystemSet", command 20): control's named requests ----

using control::requestSystemSettings;
using control::sendSystemSettingsBytes;

// ---- whole-record writes and the debounced re-read: control's ----

using control::cancelSystemSettingsRefresh;
using control::scheduleSystemSettingsRefresh;
using control::systemSettingsRefreshPending;
using control::writeSystemSettings;

// ---- edit and write ----

// Where one setting of a record lives: byte `index` of a byte block, else a number field.
struct SettingTarget {
    int index = 0;
    codec::IntField *intField = nullptr;
    codec::ByteBlockField *byteBlock = nullptr;
};

// The outcome of an edit: whether the value was stored and whether the device took it. A write the device
// refused or did not answer puts the record back as it was before the edit (when nothing changed it since)
// and notifies again, so the pages show what the device holds.
struct SettingWriteResult {
    bool applied = false;
    bool written = false;
};

// Stores 1 for true / 0 for false into the target, notifies, then writes the record behind the loading
// overlay.
QCoro::Task<SettingWriteResult> setSystemFlagAndWrite(control::Rb7kCommands &controller, bool on, const codec::IntField *field);
QCoro::Task<SettingWriteResult> setSystemFlagAndWrite(control::StompCommands &controller, bool on, SettingTarget target);
// Stores the value into the target, notifies, writes the record behind the loading overlay. Nothing happens
// for a null target.
QCoro::Task<SettingWriteResult> applyAndWriteSystemSetting(control::StompCommands &controller, int value, SettingTarget target);
QCoro::Task<SettingWriteResult> applyAndWriteSystemSetting(control::Rb7kCommands &controller, int value, int index,
                                                           const codec::ByteBlockField *block);

// The first family's flat global EQ: the twelve EQ bytes [0, 50 x 7, 100, 50, 0, 0] sent as select and
// value control changes 100 ms apart, behind the loading overlay.
inline constexpr int kFlatGlobalEq[12] = {0, 50, 50, 50, 50, 50, 50, 50, 100, 50, 0, 0};
QCoro::Task<void> resetGlobalSetting(control::Qt40Commands &controller);

} // namespace zyvo::settings
