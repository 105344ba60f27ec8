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

} // namespace zyvo::models
