#pragma once

#include <QString>

#include <functional>

namespace zyvo::links {

// Which system MIDI service the port client talks through. The ALSA sequencer is Linux's own and comes
// first; JACK (also PipeWire's JACK) is the way where no sequencer exists (containers, machines without
// sound hardware) or where the user asks for it.
enum class MidiApiKind { alsa, jack, none };

struct MidiApiChoice {
    MidiApiKind api = MidiApiKind::none;
    QString reason; // for the log: why this one
};

// The environment variable that names a preference: "alsa" or "jack" (case ignored; anything else is
// no preference).
inline constexpr const char *kMidiApiVariable = "ZYVO_MIDI_API";

// A probe opens the service and says whether that worked; on failure it fills `error`. Probes run only
// when their answer matters (JACK is not asked while the sequencer serves and nobody prefers JACK).
using MidiApiProbe = std::function<bool(QString *error)>;

MidiApiChoice chooseMidiApi(const QString &preference, const MidiApiProbe &alsa, const MidiApiProbe &jack);

QString midiApiName(MidiApiKind api);

} // namespace zyvo::links
