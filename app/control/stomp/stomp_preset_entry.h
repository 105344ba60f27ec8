#pragma once

#include "app/codec/device_records.h"
#include "app/control/stomp/stomp_commands.h"

namespace zyvo::control {

// The third family's preset entry for a preset group (an imported legacy group, say): a new entry with the
// group's number whose three places hold copies of the group's three scene records. A scene that is not a
// block preset record leaves its place empty (logged), so a wrong kind never lands as preset bytes.
DevicePresetGroupPtr presetGroupToEntry(const codec::PresetGroupRecord &group);

} // namespace zyvo::control
