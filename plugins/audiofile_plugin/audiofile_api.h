#pragma once

// The plugin is built with hidden symbols (its JUCE copy stays private); this marks what the host and the
// tests may call.
#if defined(ZYVO_AUDIOFILE_BUILDING)
#define ZYVO_AUDIOFILE_API __attribute__((visibility("default")))
#else
#define ZYVO_AUDIOFILE_API
#endif
