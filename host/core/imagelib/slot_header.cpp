/*
 * Builds and reads the 112-byte slot header as raw bytes at fixed offsets, with both builders
 * starting from zeros so that whatever they leave unset stays zero.
 */
#include "host/core/imagelib/slot_header.h"

#include <QFileInfo>

#include <cstring>

namespace zyvo::host::imagelib {

QString slotNameOf(const QString &path) {
    const QString base = QFileInfo(path).completeBaseName();
    // Count characters as code points: a surrogate pair is one character of the name.
    const auto ucs4 = base.toUcs4();
    // The limit counts characters, not bytes: 32 three-byte characters pass here as 96 bytes, and
    // setSlotName then cuts them to fit.
    if (ucs4.size() <= slot::kNameSize) return base;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(ucs4.constData()), slot::kNameSize);
}

void setSlotName(SlotHeader &header, const QString &name) {
    // Clears what a longer earlier name would leave behind; a name of exactly 32 bytes ends
    // without a zero.
    std::memset(header.data() + slot::kName, 0, slot::kNameSize);
    QByteArray utf8 = name.toUtf8();
    if (utf8.size() > slot::kNameSize) {
        // With 31 ASCII letters and a two-byte character, utf8[32] is a continuation byte, so cut
        // drops to 31.
        int cut = slot::kNameSize;
        // Back up over continuation bytes so the cut falls before a character's first byte.
        while (cut > 0 && (std::uint8_t(utf8[cut]) & 0xC0) == 0x80) --cut;
        utf8.truncate(cut);
    }
    std::memcpy(header.data() + slot::kName, utf8.constData(), size_t(utf8.size()));
}

void setSlotFactor(SlotHeader &header, int capture, float factor) {
    std::uint32_t bits;
    std::memcpy(&bits, &factor, 4);
    // Shifting fixes the order as low byte first on any host. Capture must be 0 to 10: 10 fills
    // bytes 92-95, and 11 would overwrite kPowerAmpIntrim.
    for (int i = 0; i < 4; ++i) header[size_t(slot::kFactor + 4 * capture + i)] = std::uint8_t(bits >> (8 * i));
}

float slotFactor(const SlotHeader &header, int capture) {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= std::uint32_t(header[size_t(slot::kFactor + 4 * capture + i)]) << (8 * i);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

namespace {
void setDefaultCtrlPara(SlotHeader &header) {
    for (int i = 0; i < 5; ++i) header[size_t(slot::kCtrlPara + i)] = 0x32;
}
} // namespace

SlotHeader modelSlotHeader(const QString &name) {
    SlotHeader h{};
    setSlotName(h, name);
    h[slot::kType] = 0;
    h[slot::kLayer] = 1;
    setSlotFactor(h, 0, 1.0f);
    setDefaultCtrlPara(h);
    return h;
}

SlotHeader imageSlotHeader(const QString &name, float factor) {
    SlotHeader h{};
    setSlotName(h, name);
    h[slot::kType] = 1;
    h[slot::kLayer] = 1;
    h[slot::kGain] = 0;
    setSlotFactor(h, 0, factor);
    setDefaultCtrlPara(h);
    return h;
}

} // namespace zyvo::host::imagelib
