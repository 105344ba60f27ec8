#pragma once

#include "app/codec/ir_records.h"
#include "app/presets/block_transfer.h"

#include <QCoro/QCoroTask>

#include <vector>

namespace zyvo::control {
class StompCommands;
}

namespace zyvo::presets {

// A third-family user-amp record: the 128-byte header and the model body (`codec::BlackboxModelBody`).
// Its body's leading words carry the weight count (word 4) and the slot on the device (word 5).
std::unique_ptr<codec::BlackboxData> newStompUserAmp();
void setStompUserAmpSlot(codec::BlackboxData &amp, int slot);
void setStompUserAmpWeightCount(codec::BlackboxData &amp, qint64 count);
int stompUserAmpSlot(const codec::BlackboxData &amp);
qint64 stompUserAmpWeightCount(const codec::BlackboxData &amp);

// What the upload sends for one record: the slot from the body, the encoded header, the header's image
// type as the data transfer's part value, the last-block mark for a header of type 2, the name's first 32
// bytes as text, the body's weights and weight count. A record whose body is not the third family's
// throws `codec::CodecTypeError`.
UserAmpUpload stompUserAmpUpload(const codec::BlackboxData &amp);

// The controller as the upload's sink: the header as sent is decoded into its user-amp table at the slot
// (a slot outside the table is sent but not stored), the amp list's entry for the slot takes the header's
// name and kind, the joined weights become the stored header's data, listeners hear of it through the
// preset state refresh, and toasts go to the app's toast.
UserAmpUploadSink stompUserAmpSink(control::StompCommands &controller, bool chinese = false);

// The third family's user-amp upload through the controller's link; false without a link or on the first
// failed transfer.
QCoro::Task<bool> sendStompUserAmpsToDevice(control::StompCommands &controller,
                                            const std::vector<const codec::BlackboxData *> &records,
                                            bool chinese = false);

} // namespace zyvo::presets
