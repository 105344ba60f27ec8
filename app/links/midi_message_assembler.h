#pragma once

#include <QByteArray>
#include <QList>

#include <variant>

namespace zyvo::links {

// Puts system-exclusive messages back together from the pieces a port hands over (a sequencer or a
// USB driver may cut a long one anywhere), so the protocol layer only ever sees whole messages.
// Real-time bytes may come inside a SysEx and pass on by themselves; another status byte ends an
// unterminated SysEx, which is dropped; data bytes that belong to no message are dropped.
class MidiMessageAssembler {
public:
    // Far above the longest message any family sends; a runaway stream cannot grow without bound.
    static constexpr qsizetype kMaxSysexBytes = 1 << 20;

    // The whole messages completed by this piece, in order.
    QList<QByteArray> feed(const QByteArray &piece);
    bool inSysex() const { return !std::holds_alternative<Idle>(m_state); }
    int droppedMessages() const { return m_dropped; }

private:
    struct Idle {};
    struct InSysex {
        QByteArray bytes;
    };
    // An oversized SysEx: its bytes are skipped up to its end.
    struct Skipping {};
    std::variant<Idle, InSysex, Skipping> m_state;
    int m_dropped = 0;
};

} // namespace zyvo::links
