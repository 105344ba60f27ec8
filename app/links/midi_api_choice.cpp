/*
 * Picks the ALSA sequencer or JACK by calling the given probes in order of preference and stopping
 * at the first that succeeds. The reason text quotes the error of a probe that failed on the way,
 * so a log shows why a service was passed over. A preference only changes the order: the other
 * service is still tried before the answer is none.
 */
#include "app/links/midi_api_choice.h"

namespace zyvo::links {

QString midiApiName(MidiApiKind api) {
    switch (api) {
    case MidiApiKind::alsa: return QStringLiteral("ALSA sequencer");
    case MidiApiKind::jack: return QStringLiteral("JACK");
    case MidiApiKind::none: break;
    }
    return QStringLiteral("none");
}

MidiApiChoice chooseMidiApi(const QString &preference, const MidiApiProbe &alsa, const MidiApiProbe &jack) {
    const QString wanted = preference.trimmed().toLower();
    const QString variable = QString::fromLatin1(kMidiApiVariable);
    QString alsaError, jackError;
    if (wanted == QLatin1String("jack")) {
        if (jack(&jackError)) return {MidiApiKind::jack, variable + QStringLiteral("=jack asks for it")};
        if (alsa(&alsaError))
            return {MidiApiKind::alsa, variable + QStringLiteral("=jack, but no JACK server answers (%1)").arg(jackError)};
        return {MidiApiKind::none, QStringLiteral("no JACK server answers (%1) and no ALSA sequencer opens (%2)")
                                       .arg(jackError, alsaError)};
    }
    // An unknown preference such as "oss" also lands here and is treated like an empty one; "alsa"
    // differs only in the reason text.
    const QString asked = wanted == QLatin1String("alsa") ? variable + QStringLiteral("=alsa asks for it")
                                                          : QStringLiteral("the system's own MIDI service");
    if (alsa(&alsaError)) return {MidiApiKind::alsa, asked};
    if (jack(&jackError))
        return {MidiApiKind::jack, QStringLiteral("no ALSA sequencer opens (%1), a JACK server answers").arg(alsaError)};
    return {MidiApiKind::none, QStringLiteral("no ALSA sequencer opens (%1) and no JACK server answers (%2)")
                                   .arg(alsaError, jackError)};
}

} // namespace zyvo::links
