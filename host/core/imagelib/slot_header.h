#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace zyvo::host::imagelib {

// The head of a device's captured-model slot, as every capture-file loader fills it. Layout:
//   0 name (32, UTF-8, zero-padded) · 32 type · 33 layer count · 34 imageType, preAmpEQ, powerAmpEQ,
//   stompBoxEQ · 38 reserved (3) · 41 gains (11, one byte per capture) · 52 factors (11 floats LE) ·
//   96 powerAmpIntrim (4) · 100 ctrlpara (12).
constexpr int blackboxInfoSize = 112;
constexpr int kMaxSlotCaptures = 11;
using SlotHeader = std::array<std::uint8_t, blackboxInfoSize>;

namespace slot {
constexpr int kName = 0, kNameSize = 32, kType = 32, kLayer = 33, kImageType = 34, kGain = 41, kFactor = 52,
              kPowerAmpIntrim = 96, kCtrlPara = 100;
}

// The file's name without its last extension, cut to 32 characters.
QString slotNameOf(const QString &path);

// Writes the name's UTF-8 text into the name field. A name whose UTF-8 form is longer than the field is
// cut at a character boundary, so the device never shows half a character.
void setSlotName(SlotHeader &header, const QString &name);
void setSlotFactor(SlotHeader &header, int capture, float factor);
float slotFactor(const SlotHeader &header, int capture);

// Header of a model file: type 0, one layer, factor 1.0, ctrlpara bytes 100-104 = 0x32.
SlotHeader modelSlotHeader(const QString &name);
// Header of an image capture: type 1, one layer, the file's factor, ctrlpara bytes 100-104 = 0x32.
SlotHeader imageSlotHeader(const QString &name, float factor);

} // namespace zyvo::host::imagelib
