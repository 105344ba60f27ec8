// BLE-MIDI notifications split back into MIDI messages, one decoder over a run of notifications as a
// connection delivers them; every message it gives must be whole.
#include "app/links/ble_midi_packet.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace zyvo::links;
    zyvo::fuzz::FuzzInput in(data, size);
    BleMidiDecoder decoder;
    while (!in.empty()) {
        const QByteArray notification = in.take(1 + in.byte() % 40);
        for (const QByteArray &message : decoder.decode(notification)) {
            if (message.isEmpty()) __builtin_trap();
            // What was decoded can be sent again.
            (void)encodeBleMidiPackets(message, 20);
        }
    }
    return 0;
}
