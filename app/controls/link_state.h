#pragma once

#include <functional>

namespace zyvo::controls {

// Whether the active device connection is a BLE-MIDI or outer MIDI link (continuous controls throttle
// their sends then). The control layer cannot see the links; the app installs the answer at start.
bool isMidiLinkActive();
void setMidiLinkActiveProvider(std::function<bool()> provider);

} // namespace zyvo::controls
