#pragma once

// The second family's settings values as its settings pages see them: named groups and bytes instead of
// record offsets, the level writes that go out as single control changes on the CC map's numbers, the
// firmware text and the reset of every preset.

#include "app/codec/fields.h"
#include "app/codec/int_field.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace zyvo::control {

class Rb7kCommands;
class Rb7kStateModel;

// The three level groups of the settings record; each has a list of control-change numbers in the CC map.
enum class Rb7kLevelGroup { globalEq, usb, micPod };
// The two one-byte switches the pages set; both are written with the whole record.
enum class Rb7kSettingFlag { paraFollow, tempoMode };

// The group's byte block of the controller's settings record; null without a record.
const codec::ByteBlockField *rb7kSettingsBlock(const Rb7kStateModel &controller, Rb7kLevelGroup group);
const codec::IntField *rb7kSettingsFlagField(const Rb7kStateModel &controller, Rb7kSettingFlag flag);

// Byte `index` of the group; 0 without a record, for a block under four bytes or a byte outside it.
int rb7kSettingsByte(const Rb7kStateModel &controller, Rb7kLevelGroup group, int index);
// The switch's stored byte; 0 without a record.
int rb7kSettingsFlag(const Rb7kStateModel &controller, Rb7kSettingFlag flag);

// The control-change number of byte `index` of the group; none without a CC map or outside its list.
std::optional<int> rb7kSettingsCc(const Rb7kStateModel &controller, Rb7kLevelGroup group, int index);

// A level edit: the value (held to 0..100) goes into byte `index` of the group, the pages are notified and
// the value goes out as one control change on the group's number. Nothing happens (false) without the CC
// map, the record or the byte.
bool rb7kSetSettingsLevel(Rb7kCommands &controller, Rb7kLevelGroup group, int index, int value);

// The device firmware ("1.1.1") from its version record, the one source every family reads; none until the
// device answered it.
std::optional<QString> rb7kFirmwareText(const Rb7kStateModel &controller);

// Whether the controller can talk to a device now: it has a link and its device-ready check passes.
bool isDeviceLinkReady(const Rb7kCommands &controller);

// Resets every preset of the device to its factory values: false at once when the link is not ready; else
// after 300 ms the loading overlay opens, "resetAllPreset" (command 117) is sent and the overlay closes.
// True when the device answered.
QCoro::Task<bool> resetAllPresets(Rb7kCommands &controller);

} // namespace zyvo::control
