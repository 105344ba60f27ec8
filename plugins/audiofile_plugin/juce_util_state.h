#pragma once

// Process-wide state of JuceUtil that the loader's worker reads; not part of the plugin's interface.

#include "plugins/audiofile_plugin/juce_util.h"

namespace zyvo::plugins::JuceUtil::state {

// False until the first accepted load request; the worker does nothing before.
bool startThread();
AudioFileDataCallback audioCallBackFunc();
void runBlockHook();

} // namespace zyvo::plugins::JuceUtil::state
