#pragma once

#include <QByteArray>
#include <QList>

#include <optional>
#include <variant>

namespace zyvo::links {

inline constexpr const char *kBleMidiServiceUuid = "03b80e5a-ede8-4b33-a751-6ce34ec4c700";
inline constexpr const char *kBleMidiCharacteristicUuid = "7772e5db-3868-4112-a1a9-f2669d106bf3";

// Length of a MIDI message (status byte included) by its status byte.
int midiMessageLength(quint8 status);

// One message in one packet: header 0x80, then the bytes with a 0x80 timestamp before every status byte.
QByteArray encodeBleMidiPacket(const QByteArray &message);

// The same message in packets of at most maxPacketSize bytes. A SysEx message continues in further
// packets (header, then data bytes; the closing F7 with its timestamp); any other message that does
// not fit in one packet gives an empty list.
QList<QByteArray> encodeBleMidiPackets(const QByteArray &message, int maxPacketSize);

// Splits BLE-MIDI notifications back into complete MIDI messages, reading the bytes as a MIDI 1.0
// stream: real-time bytes (F8 to FF) may come anywhere, even inside another message or a SysEx, and
// leave both alone; system common messages (F1 to F7) end the running status; a SysEx may span several
// notifications, each continuing with or without a timestamp before its data; an F7 with no SysEx open
// is dropped. Running status does not carry from one notification into the next.
class BleMidiDecoder {
public:
    // A SysEx that grows beyond this without its end is abandoned.
    static constexpr int kMaxSysexBytes = 1 << 16;

    QList<QByteArray> decode(const QByteArray &notification);
    void reset() {
        m_runningStatus = 0;
        m_sysex.reset();
    }
    bool sysexOpen() const { return m_sysex.has_value(); }

private:
    // Where the decoder stands inside one notification.
    struct ExpectHeader {};
    struct ExpectTimestamp {}; // between messages, or after bytes that belong to nothing
    struct ChannelData {       // the data bytes of a message under way
        QByteArray message;
        int remaining = 0;
    };
    struct ExpectStatus { // after a timestamp: the message it interrupted, if any, may go on
        std::optional<ChannelData> underway;
    };
    struct SysexData {};
    struct SysexTimestamp {}; // a timestamp inside a SysEx: F7 ends it, real-time and data continue it
    using State = std::variant<ExpectHeader, ExpectTimestamp, ChannelData, ExpectStatus, SysexData, SysexTimestamp>;

    State next(const State &state, quint8 byte, QList<QByteArray> &out);
    State statusByte(quint8 status, std::optional<ChannelData> underway, QList<QByteArray> &out);
    State channelData(ChannelData data, quint8 byte, QList<QByteArray> &out) const;
    State sysexByte(quint8 byte);
    ChannelData runningMessage() const;

    quint8 m_runningStatus = 0; // a channel status, or 0 for none
    std::optional<QByteArray> m_sysex; // open while a SysEx is under way
};

} // namespace zyvo::links
