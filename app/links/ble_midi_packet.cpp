#include "app/links/ble_midi_packet.h"

#include <array>

namespace zyvo::links {

static constexpr std::array<quint8, 128> kLengths = [] {
    std::array<quint8, 128> t{};
    for (int s = 0x80; s <= 0xFF; ++s) {
        int len = 1;
        if (s < 0xC0) len = 3;
        else if (s < 0xE0) len = 2;
        else if (s < 0xF0) len = 3;
        else if (s == 0xF1 || s == 0xF3) len = 2;
        else if (s == 0xF2) len = 3;
        t[size_t(s & 0x7F)] = quint8(len);
    }
    return t;
}();

int midiMessageLength(quint8 status) { return kLengths[status & 0x7F]; }

QByteArray encodeBleMidiPacket(const QByteArray &message) {
    QByteArray out;
    out.reserve(message.size() * 2 + 1);
    out.append(char(0x80));
    for (char c : message) {
        if (quint8(c) > 0x7F) out.append(char(0x80));
        out.append(c);
    }
    return out;
}

QList<QByteArray> encodeBleMidiPackets(const QByteArray &message, int maxPacketSize) {
    const QByteArray whole = encodeBleMidiPacket(message);
    if (maxPacketSize <= 0 || whole.size() <= maxPacketSize) return {whole};
    // Only SysEx may continue across packets, and a packet needs room for its header, a timestamp,
    // a status byte and some data.
    if (message.isEmpty() || quint8(message.at(0)) != 0xF0 || maxPacketSize < 5) return {};

    QList<QByteArray> packets;
    QByteArray current;
    current.append(char(0x80));
    current.append(char(0x80));
    current.append(char(0xF0));
    const bool closed = message.size() > 1 && quint8(message.back()) == 0xF7;
    const qsizetype dataEnd = closed ? message.size() - 1 : message.size();
    for (qsizetype i = 1; i < dataEnd; ++i) {
        const char b = message.at(i);
        if (quint8(b) > 0x7F) return {}; // a status byte inside a SysEx cannot be continued
        if (current.size() >= maxPacketSize) {
            packets.append(current);
            current = QByteArray(1, char(0x80));
        }
        current.append(b);
    }
    if (closed) {
        if (current.size() + 2 > maxPacketSize) {
            packets.append(current);
            current = QByteArray(1, char(0x80));
        }
        current.append(char(0x80));
        current.append(char(0xF7));
    }
    packets.append(current);
    return packets;
}

QList<QByteArray> BleMidiDecoder::decode(const QByteArray &notification) {
    QList<QByteArray> out;
    int state = 0;
    QByteArray current;
    int remaining = 0;
    int dataCount = 0;

    auto dataByte = [&](quint8 b) {
        current.append(char(b));
        if (remaining == 1) {
            out.append(current);
            current = QByteArray(1, char(m_runningStatus));
            remaining = dataCount;
        } else {
            remaining -= 1;
        }
    };

    for (char c : notification) {
        const quint8 b = quint8(c);
        switch (state) {
        case 0:
            if (b > 0x7F) state = (m_runningStatus == 0xF0) ? 4 : 1;
            break;
        case 1:
            if (b > 0x7F) state = 2;
            break;
        case 2:
            if (b > 0x7F) {
                m_runningStatus = b;
                if (b == 0xF0) {
                    m_sysex = QByteArray(1, char(0xF0));
                    state = 4;
                } else {
                    const int len = midiMessageLength(b);
                    current = QByteArray(1, char(b));
                    if (len == 1) {
                        out.append(current);
                        state = 1;
                    } else {
                        remaining = dataCount = len - 1;
                        state = 3;
                    }
                }
            } else if (m_runningStatus < 0x80 || m_runningStatus == 0xF0) {
                state = 1; // data without a status to belong to
            } else {
                dataByte(b);
                state = 3;
            }
            break;
        case 3:
            if (b > 0x7F) state = 2;
            else dataByte(b);
            break;
        case 4:
            if (b > 0x7F) {
                state = 5;
            } else if (m_sysex.size() >= kMaxSysexBytes) {
                m_sysex.clear(); // endless SysEx: give it up
                m_runningStatus = 0;
                state = 1;
            } else {
                m_sysex.append(char(b));
            }
            break;
        case 5:
            if (b == 0xF7) {
                m_sysex.append(char(0xF7));
                out.append(m_sysex);
            }
            m_sysex.clear();
            m_runningStatus = 0;
            state = 1;
            break;
        }
    }
    if (!(m_runningStatus == 0xF0 && state == 4)) {
        m_runningStatus = 0;
        m_sysex.clear();
    }
    return out;
}

} // namespace zyvo::links
