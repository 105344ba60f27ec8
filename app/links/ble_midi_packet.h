#pragma once

#include <QByteArray>
#include <QList>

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

// Splits BLE-MIDI notifications back into complete MIDI messages. A SysEx message may span several
// notifications; running status does not carry from one notification into the next.
class BleMidiDecoder {
public:
    // A SysEx that grows beyond this without its end is abandoned.
    static constexpr int kMaxSysexBytes = 1 << 16;

    QList<QByteArray> decode(const QByteArray &notification);
    void reset() {
        m_runningStatus = 0;
        m_sysex.clear();
    }
    bool sysexOpen() const { return m_runningStatus == 0xF0; }

private:
    int m_runningStatus = 0;
    QByteArray m_sysex;
};

} // namespace zyvo::links
