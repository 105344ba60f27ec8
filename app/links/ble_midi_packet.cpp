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

namespace {

bool isStatus(quint8 b) { return b > 0x7F; }
bool isRealTime(quint8 b) { return b >= 0xF8; }
bool isChannelStatus(quint8 b) { return b >= 0x80 && b < 0xF0; }

} // namespace

BleMidiDecoder::ChannelData BleMidiDecoder::runningMessage() const {
    return {QByteArray(1, char(m_runningStatus)), midiMessageLength(m_runningStatus) - 1};
}

BleMidiDecoder::State BleMidiDecoder::channelData(ChannelData data, quint8 byte, QList<QByteArray> &out) const {
    data.message.append(char(byte));
    if (--data.remaining > 0) return data;
    out.append(data.message);
    // Under running status further data bytes start the next message of the same status; after a
    // system common message they belong to nothing.
    if (isChannelStatus(m_runningStatus)) return runningMessage();
    return ExpectTimestamp{};
}

BleMidiDecoder::State BleMidiDecoder::statusByte(quint8 status, std::optional<ChannelData> underway,
                                                 QList<QByteArray> &out) {
    if (isRealTime(status)) {
        // A real-time byte is a message of its own that interrupts nothing.
        out.append(QByteArray(1, char(status)));
        if (underway) return *underway;
        return ExpectTimestamp{};
    }
    if (isChannelStatus(status)) {
        m_runningStatus = status;
        return runningMessage();
    }
    // SysEx and the system common messages end the running status.
    m_runningStatus = 0;
    if (status == 0xF0) {
        m_sysex = QByteArray(1, char(0xF0));
        return SysexData{};
    }
    if (status == 0xF7) return ExpectTimestamp{}; // the end of a SysEx that is not open
    const int length = midiMessageLength(status);
    if (length == 1) {
        out.append(QByteArray(1, char(status)));
        return ExpectTimestamp{};
    }
    return ChannelData{QByteArray(1, char(status)), length - 1};
}

BleMidiDecoder::State BleMidiDecoder::sysexByte(quint8 byte) {
    if (m_sysex->size() >= kMaxSysexBytes) {
        m_sysex.reset(); // endless SysEx: give it up
        return ExpectTimestamp{};
    }
    m_sysex->append(char(byte));
    return SysexData{};
}

BleMidiDecoder::State BleMidiDecoder::next(const State &state, quint8 b, QList<QByteArray> &out) {
    if (std::holds_alternative<ExpectHeader>(state)) {
        if (!isStatus(b)) return state;
        if (m_sysex) return SysexData{};
        return ExpectTimestamp{};
    }
    if (std::holds_alternative<ExpectTimestamp>(state)) {
        if (isStatus(b)) return ExpectStatus{};
        return state;
    }
    if (const auto *data = std::get_if<ChannelData>(&state)) {
        if (isStatus(b)) return ExpectStatus{*data};
        return channelData(*data, b, out);
    }
    if (const auto *afterTimestamp = std::get_if<ExpectStatus>(&state)) {
        if (isStatus(b)) return statusByte(b, afterTimestamp->underway, out);
        // A data byte behind a timestamp continues the message under way or starts one under running status.
        if (afterTimestamp->underway) return channelData(*afterTimestamp->underway, b, out);
        if (isChannelStatus(m_runningStatus)) return channelData(runningMessage(), b, out);
        return ExpectTimestamp{};
    }
    if (std::holds_alternative<SysexData>(state)) {
        if (isStatus(b)) return SysexTimestamp{};
        return sysexByte(b);
    }
    // SysexTimestamp
    if (!isStatus(b)) return sysexByte(b);
    if (isRealTime(b)) {
        out.append(QByteArray(1, char(b)));
        return SysexData{};
    }
    if (b == 0xF7) {
        m_sysex->append(char(0xF7));
        out.append(*m_sysex);
        m_sysex.reset();
        return ExpectTimestamp{};
    }
    // Any other status ends the SysEx, which is abandoned rather than emitted unfinished, and
    // starts its own message as MIDI 1.0 has it.
    m_sysex.reset();
    return statusByte(b, std::nullopt, out);
}

QList<QByteArray> BleMidiDecoder::decode(const QByteArray &notification) {
    QList<QByteArray> out;
    State state = ExpectHeader{};
    for (char c : notification) state = next(state, quint8(c), out);
    // Only an open SysEx survives the notification; a channel message cut short here is dropped.
    m_runningStatus = 0;
    if (!std::holds_alternative<SysexData>(state) && !std::holds_alternative<SysexTimestamp>(state)) m_sysex.reset();
    return out;
}

} // namespace zyvo::links
