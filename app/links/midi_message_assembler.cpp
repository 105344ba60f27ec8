#include "app/links/midi_message_assembler.h"

namespace zyvo::links {

namespace {
constexpr quint8 kSysexStart = 0xF0;
constexpr quint8 kSysexEnd = 0xF7;
bool isRealTime(quint8 b) { return b >= 0xF8; }
bool isStatus(quint8 b) { return b >= 0x80; }
} // namespace

QList<QByteArray> MidiMessageAssembler::feed(const QByteArray &piece) {
    QList<QByteArray> out;
    // Bytes of channel and common messages outside a SysEx; the port hands those over whole.
    QByteArray run;
    auto flushRun = [&] {
        if (!run.isEmpty()) {
            if (isStatus(quint8(run[0]))) out.append(run);
            else ++m_dropped;
            run.clear();
        }
    };
    for (const char c : piece) {
        const quint8 b = quint8(c);
        if (isRealTime(b)) {
            flushRun();
            out.append(QByteArray(1, c));
            continue;
        }
        if (auto *sysex = std::get_if<InSysex>(&m_state)) {
            if (b == kSysexEnd) {
                sysex->bytes.append(c);
                out.append(std::move(sysex->bytes));
                m_state = Idle{};
            } else if (isStatus(b)) {
                ++m_dropped;
                m_state = Idle{};
                if (b == kSysexStart) m_state = InSysex{QByteArray(1, c)};
                else run.append(c);
            } else if (sysex->bytes.size() >= kMaxSysexBytes) {
                ++m_dropped;
                m_state = Skipping{};
            } else {
                sysex->bytes.append(c);
            }
            continue;
        }
        if (std::holds_alternative<Skipping>(m_state)) {
            if (!isStatus(b)) continue;
            m_state = Idle{};
            if (b == kSysexEnd) continue;
        }
        if (b == kSysexEnd) {
            // The end of a SysEx whose start never came (or was dropped): its tail is one lost message.
            if (!run.isEmpty() && !isStatus(quint8(run[0]))) run.clear();
            else flushRun();
            ++m_dropped;
        } else if (b == kSysexStart) {
            flushRun();
            m_state = InSysex{QByteArray(1, c)};
        } else if (isStatus(b) && !run.isEmpty()) {
            // A new status byte starts the next message of the run.
            flushRun();
            run.append(c);
        } else {
            run.append(c);
        }
    }
    flushRun();
    return out;
}

} // namespace zyvo::links
