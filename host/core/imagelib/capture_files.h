#pragma once

#include "host/core/imagelib/slot_header.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace zyvo::host::imagelib {

constexpr int kCurvePoints = 1024;
using Curve = std::array<float, kCurvePoints>;

constexpr qint64 kImageFileSize = 9188;
constexpr qint64 kDeepImageFileSize = 196628;
constexpr int kDeepImageTreeSize = 196608;
constexpr int kDeepImageTrailerSize = 20;
constexpr int kDeepImageTableSize = 16;

// One image capture: two curves (already in the order the device wants them) and the file's factor.
struct ImageCapture {
    Curve g1{};
    Curve g2{};
    float factor = 0.0f;
};

// Reads an image capture from the file's bytes; nothing when they are not exactly 9188 bytes.
std::optional<ImageCapture> parseImageCapture(const QByteArray &bytes);

struct DeepCapture {
    std::uint32_t gain = 0;
    float norm = 0.0f;
    Curve g1{}; // as stored in the file
    Curve g2{};
};

struct DeepImage {
    std::vector<DeepCapture> captures; // at most 16 are kept
    std::array<std::uint8_t, kDeepImageTrailerSize> trailer{};
};

// Reads a deep-image capture's record tree; nothing when the bytes are not exactly 196628 long. A record
// tree that breaks off still yields the captures read before the fault (possibly none).
std::optional<DeepImage> parseDeepImage(const QByteArray &bytes);

// The header of a deep image: type 2 and one gain and factor per capture, trailer bytes in place.
SlotHeader deepImageSlotHeader(const QString &name, const DeepImage &image);

// Output value k is input value 1023 - k.
Curve reversed(const Curve &c);

} // namespace zyvo::host::imagelib
