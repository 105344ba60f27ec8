#pragma once

#include "app/links/packaged_transfer.h"
#include "app/links/protocol_link.h"

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <vector>

namespace zyvo::presets {

// Large records (impulse responses, user amp models) go to the device as a header transfer followed by a
// data transfer, both packaged transfers under command 88 with a 4-byte transfer header.
constexpr int kBlockTransferCommand = 88;
constexpr int kBlockHeaderSize = 128;
constexpr int kBlockDataTimeoutMs = 3000;

// [first, slot, 5, 0] and [first, slot, 1, isLast ? 2 : part]
QByteArray blockHeaderTransferHeader(int first, int slot);
QByteArray blockDataTransferHeader(int first, int slot, int part, bool isLast);
// A header record shorter than 128 bytes zero-filled to 128; a longer one unchanged.
QByteArray paddedBlockHeader(const QByteArray &headerBytes);
// The first list's float bytes, then the second's (little-endian).
QByteArray floatPayload(const std::vector<float> &firstHalf, const std::vector<float> &secondHalf);

// Sends the (padded) header record; the payload sent, or nothing on failure. A slot or first byte outside
// 0..255 is refused before anything is sent.
QCoro::Task<std::optional<QByteArray>> sendDataHeaderToDevice(links::ProtocolLink &link, QByteArray headerBytes,
                                                              int first, int slot);
// Sends the data payload with a 3000 ms time-out per package; true on success.
QCoro::Task<bool> sendDataBlockToDevice(links::ProtocolLink &link, std::vector<float> firstHalf,
                                        std::vector<float> secondHalf, int part, bool isLast, int first, int slot,
                                        links::ProgressCallback progress = {});

// Reads a slot's model data back from the device: a packaged read under command 88 with the header
// [first, slot, 1, lastKind ? 2 : 0] and 3000 ms a package. The values, at most `cap` of them (more would
// name values no record holds); none when the read fails or is no whole number of floats.
constexpr int kUserAmpValueCap = 112640;
QCoro::Task<std::optional<std::vector<float>>> downloadDataBlockFromDevice(links::ProtocolLink &link, int first, int slot,
                                                                           bool lastKind, int cap = kUserAmpValueCap,
                                                                           links::ProgressCallback progress = {});

// One user amp to upload, as the family's bundle record gives it.
struct UserAmpUpload {
    int slot = 0;                 // from the record's model data
    QByteArray headerBytes;       // the encoded header struct
    int part = 0;                 // the header's part value
    bool isLast = false;          // the header's type field equals 2
    QString name;                 // the text of the header's first 32 name bytes
    std::vector<float> weights;   // the model-data list
    qint64 weightCount = 0;       // the record's weight-count field
};

// What the upload loop tells the family's device model and the user.
struct UserAmpUploadSink {
    // The header as sent, to be decoded into the device model's user-amp table at the slot.
    std::function<void(int slot, const QByteArray &sentHeader)> storeHeader;
    // The app state's amp model entry for the slot (name and weights; weights empty after the header).
    std::function<void(int slot, const QString &name, const std::vector<float> &weights)> setUserAmpModelEntry;
    std::function<void()> notify;
    std::function<void(const QString &text)> toast;
    bool chinese = false;
};

// The weights split for the data transfer: the first n (n = weight count, at most the list's length)
// halved at n / 2, the extra one of an odd count in the second half.
std::pair<std::vector<float>, std::vector<float>> splitWeights(const std::vector<float> &weights, qint64 weightCount);

// The third family's user-amp upload: for each record in order the header then the data; the first failure
// stops the loop (records sent before stay) with a toast; true when all were sent.
QCoro::Task<bool> sendStompUserAmpsToDevice(links::ProtocolLink &link, std::vector<UserAmpUpload> records,
                                            UserAmpUploadSink sink);

} // namespace zyvo::presets
