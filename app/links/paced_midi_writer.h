#pragma once

#include "engine/timers.h"

#include <QByteArray>
#include <QList>
#include <QObject>

#include <functional>

namespace zyvo::links {

// Writes MIDI to a port that carries only so much per moment: a JACK MIDI port takes about 2 KB per
// process cycle and silently drops an event that does not fit, so a long SysEx goes out in pieces with a
// short gap between them (the receiving side puts it back together). Channel messages are never cut, and
// everything keeps its order. With pieceBytes 0 every message is written whole at once.
class PacedMidiWriter {
public:
    using Write = std::function<void(const QByteArray &piece)>;
    PacedMidiWriter(Write write, int pieceBytes, int gapMs, QObject *context = nullptr);
    ~PacedMidiWriter();

    void send(const QByteArray &data);
    int pendingPieces() const { return int(m_pending.size()); }
    // Forgets what is not written yet (the port is closing).
    void clear();

    // The pieces `data` is written in: whole messages, a SysEx longer than pieceBytes cut after every
    // pieceBytes bytes.
    static QList<QByteArray> pieces(const QByteArray &data, int pieceBytes);

private:
    void pump();

    Write m_write;
    int m_pieceBytes;
    int m_gapMs;
    QObject *m_context;
    QList<QByteArray> m_pending;
    engine::TimerHandle m_timer;
    bool m_scheduled = false;
};

} // namespace zyvo::links
