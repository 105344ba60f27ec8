#pragma once

#include "app/frame/enums.h"
#include "app/links/protocol_link.h"
#include "app/models/captures/capture_info.h"
#include "app/models/captures/capture_loader_client.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <optional>

namespace zyvo::models {

// The extensions the capture-file picker offers: "nam", "NAM", "image", "deepImage", "namb"; without deep
// images the same less "deepImage"; NAM only: "nam", "NAM" (NAM only wins when both are asked).
QStringList captureFileExtensions(bool namOnly = false, bool noDeepImage = false);

// The capture kind a file extension (without the dot, any case) names; NONE for any other.
frame::BlackboxInfoEnum captureFileKindByName(const QString &extension);

// Whether a first-family device with this firmware takes a capture record of this kind number: kind 3
// needs firmware 1.1.1 (an unknown firmware does not count as new enough); every other kind goes anywhere.
bool firmwareTakesCaptureKind(int kindNumber, const std::optional<QString> &firmware);

// Every value of both lists is a finite number.
bool curvesAreFinite(const QVector<double> &first, const QVector<double> &second);

// Deletes a capture slot: the bytes 0, slot, 6 as a packaged transfer under command 88. True when the
// device accepted it.
QCoro::Task<bool> sendCaptureSlotDelete(links::ProtocolLink &link, int slot);

enum class CaptureSlotSend { imported, invalidValues, headerRefused, dataRefused };

// The device side of a capture import: checks the values, sends the 112-byte capture information as the
// slot header and then the two lists as the slot data (the last transfer-header byte is the capture's
// imageType, or 2 for a capture of type 2). Nothing is sent for values that are not all finite.
QCoro::Task<CaptureSlotSend> sendCaptureToSlot(links::ProtocolLink &link, CaptureInfo info, CaptureCurves curves,
                                               int slot);

enum class CaptureImportOutcome { imported, kindNotSupported, fileNotSupported, invalidValues, headerRefused, dataRefused };

// Imports a NAM capture file into a device slot: the kind by the file's extension (NAM or NAMB, any case),
// the curves through the native capture-file loader, then the slot header and data. `info` receives the
// capture information that was sent.
QCoro::Task<CaptureImportOutcome> importCaptureFileToSlot(links::ProtocolLink &link, CaptureLoaderClient &loader,
                                                          QString path, int slot, CaptureInfo *info = nullptr);

} // namespace zyvo::models
