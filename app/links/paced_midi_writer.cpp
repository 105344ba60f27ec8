/*
 * Spreads outgoing MIDI bytes over time: send cuts data into pieces and queues them, and pump
 * writes a limited amount per turn, arming a timer while pieces remain. m_scheduled marks a
 * waiting turn, so data sent meanwhile queues behind the earlier pieces. A piece size of zero or
 * less turns pacing off.
 */
#include "app/links/paced_midi_writer.h"

namespace zyvo::links {

PacedMidiWriter::PacedMidiWriter(Write write, int pieceBytes, int gapMs, QObject *context)
    : m_write(std::move(write)), m_pieceBytes(pieceBytes), m_gapMs(gapMs), m_context(context) {}

// The timer callback captures this, so it must not fire after the writer is gone.
PacedMidiWriter::~PacedMidiWriter() { m_timer.cancel(); }

QList<QByteArray> PacedMidiWriter::pieces(const QByteArray &data, int pieceBytes) {
    QList<QByteArray> out;
    qsizetype i = 0;
    while (i < data.size()) {
        const quint8 b = quint8(data[i]);
        qsizetype length = 1;
        if (b == 0xF0) {
            const qsizetype end = data.indexOf(char(0xF7), i);
            length = (end < 0 ? data.size() : end + 1) - i;
        } else if ((b & 0xF0) == 0xC0 || (b & 0xF0) == 0xD0) {
            length = 2;
        } else if (b >= 0x80 && b < 0xF0) {
            length = 3;
        }
        // A message cut short by the end of the data, such as a lone 90 3C, is limited to the 2
        // bytes present.
        length = std::min(length, data.size() - i);
        if (b == 0xF0 && pieceBytes > 0) {
            // A 50-byte SysEx with a piece size of 20 becomes 20, 20 and 10.
            for (qsizetype at = 0; at < length; at += pieceBytes) out.append(data.mid(i + at, std::min<qsizetype>(pieceBytes, length - at)));
        } else {
            out.append(data.mid(i, length));
        }
        i += length;
    }
    return out;
}

void PacedMidiWriter::send(const QByteArray &data) {
    if (m_pieceBytes <= 0) {
        m_write(data);
        return;
    }
    m_pending.append(pieces(data, m_pieceBytes));
    if (!m_scheduled) pump();
}

void PacedMidiWriter::clear() {
    m_timer.cancel();
    m_scheduled = false;
    m_pending.clear();
}

void PacedMidiWriter::pump() {
    m_scheduled = false;
    if (m_pending.isEmpty()) return;
    // Up to one piece's worth per turn: short messages go out together, a long SysEx one piece a turn.
    qsizetype written = 0;
    // The written == 0 case lets a piece larger than the limit go out; otherwise it would block
    // the queue.
    while (!m_pending.isEmpty() && (written == 0 || written + m_pending.first().size() <= m_pieceBytes)) {
        const QByteArray piece = m_pending.takeFirst();
        written += piece.size();
        m_write(piece);
    }
    if (m_pending.isEmpty()) return;
    m_scheduled = true;
    m_timer = engine::timers().singleShot(m_gapMs, m_context, [this] { pump(); });
}

} // namespace zyvo::links
