/*
 * Decodes two fixed-size capture formats from memory into 1024-point float curves, and builds the
 * slot header for the second. The image format has its blocks at fixed offsets, so the size check
 * in parseImageCapture is what keeps its reads in range. The deep format is a tree of sized, named
 * records, where recordAt checks each one against its parent before parseDeepImage reads its data.
 * Image curves leave here reversed, while deep curves stay in file order.
 */
#include "host/core/imagelib/capture_files.h"

#include <algorithm>
#include <cstring>

namespace zyvo::host::imagelib {

namespace {

// Little-endian whatever the host's byte order. Nothing is bounds-checked here, so the caller must
// know that four bytes from `at` exist. The cast through uint8_t stops bytes of 0x80 and above
// from sign-extending over the higher ones.
std::uint32_t u32At(const QByteArray &b, qint64 at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(std::uint8_t(b[at + i])) << (8 * i);
    return v;
}

float f32At(const QByteArray &b, qint64 at) {
    const std::uint32_t bits = u32At(b, at);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

void floatsAt(const QByteArray &b, qint64 at, float *out, int count) {
    for (int i = 0; i < count; ++i) out[i] = f32At(b, at + 4 * i);
}

// The image capture's eight 128-float blocks of one half, in the order they make up the curve.
constexpr std::array<int, 8> kImageBlockOrder = {576, 1704, 64, 2872, 2360, 4080, 3568, 1192};
// The last block of a half ends exactly at its end: 4080 + 128 * 4 = 4592. The second half
// therefore ends at 9184, where the factor's four bytes complete the 9188 of the file.
constexpr int kImageHalf = 4592;
constexpr int kImageBlockFloats = 128;
constexpr int kImageFactorAt = 9184;

Curve assembleImageCurve(const QByteArray &b, int halfOffset) {
    Curve assembled{};
    for (size_t i = 0; i < kImageBlockOrder.size(); ++i)
        floatsAt(b, halfOffset + kImageBlockOrder[i], assembled.data() + i * kImageBlockFloats, kImageBlockFloats);
    return reversed(assembled);
}

// One record of the deep image's tree, with every bound checked against its enclosing range before a
// byte of it is read.
struct Record {
    qint64 start = 0;
    qint64 end = 0;       // start + size
    qint64 dataStart = 0; // after the name field
    std::int32_t flag = 0;
    QByteArray name;
    qint64 dataSize() const { return end - dataStart; }
};

constexpr int kMaxRecordName = 23;
constexpr int kRecordHead = 8;

std::optional<Record> recordAt(const QByteArray &b, qint64 at, qint64 limit) {
    if (at < 0 || at + kRecordHead > limit) return std::nullopt;
    const auto size = std::int32_t(u32At(b, at));
    // A size with its top bit set is negative here and fails the first test. The minimum of 12 is
    // the 8-byte head plus the shortest padded name field.
    if (size < 12 || qint64(size) > limit - at) return std::nullopt;
    Record r;
    r.start = at;
    r.end = at + size;
    r.flag = std::int32_t(u32At(b, at + 4));
    const qint64 nameAt = at + kRecordHead;
    qint64 len = 0;
    while (len <= kMaxRecordName && nameAt + len < r.end && b[nameAt + len] != '\0') ++len;
    if (len > kMaxRecordName || nameAt + len >= r.end) return std::nullopt; // no terminating zero in reach
    r.name = b.mid(nameAt, len);
    // The name and its zero are padded to a multiple of four: "gain0" needs 6 bytes and takes 8,
    // so its data starts 16 bytes into the record. In a short record the padding can pass the end,
    // hence the check below.
    const qint64 field = (len + 1 + 3) / 4 * 4;
    r.dataStart = nameAt + field;
    if (r.dataStart > r.end) return std::nullopt;
    return r;
}

qint64 nextRecordAt(const Record &r) {
    return (r.end + 3) / 4 * 4;
}

// The index follows the prefix directly, so the G1 curve of capture 0 is named "G10" and that of
// capture 10 "G110".
bool named(const Record &r, const char *prefix, int index) {
    return r.name == QByteArray(prefix) + QByteArray::number(index);
}

} // namespace

Curve reversed(const Curve &c) {
    Curve out{};
    std::reverse_copy(c.begin(), c.end(), out.begin());
    return out;
}

std::optional<ImageCapture> parseImageCapture(const QByteArray &bytes) {
    if (bytes.size() != kImageFileSize) return std::nullopt;
    ImageCapture c;
    c.factor = f32At(bytes, kImageFactorAt);
    c.g1 = assembleImageCurve(bytes, 0);
    c.g2 = assembleImageCurve(bytes, kImageHalf);
    return c;
}

std::optional<DeepImage> parseDeepImage(const QByteArray &bytes) {
    if (bytes.size() != kDeepImageFileSize) return std::nullopt;
    DeepImage image;
    std::memcpy(image.trailer.data(), bytes.constData() + kDeepImageTreeSize, kDeepImageTrailerSize);

    const auto root = recordAt(bytes, 0, kDeepImageTreeSize);
    if (!root || root->flag != 0 || root->name != "MLCapture") return image;
    qint64 at = root->dataStart;
    for (int j = 0;; ++j) {
        const auto gain = recordAt(bytes, at, root->end);
        if (!gain || gain->flag != 0 || !named(*gain, "gain", j) || gain->dataSize() != 4) break;
        DeepCapture cap;
        cap.gain = u32At(bytes, gain->dataStart);
        if (cap.gain > 100) break;

        const auto norm = recordAt(bytes, nextRecordAt(*gain), root->end);
        if (!norm || !named(*norm, "norm", j)) break;
        cap.norm = norm->dataSize() == 4 ? f32At(bytes, norm->dataStart) : -1.0f;
        // Written as a negation so that NaN ends the loop too, along with negative values and the
        // -1 given to a norm field of the wrong size.
        if (!(cap.norm >= 0.0f)) break;

        const auto g1 = recordAt(bytes, nextRecordAt(*norm), root->end);
        if (!g1 || !named(*g1, "G1", j) || g1->dataSize() < 4 * kCurvePoints) break;
        floatsAt(bytes, g1->dataStart, cap.g1.data(), kCurvePoints);

        const auto g2 = recordAt(bytes, nextRecordAt(*g1), root->end);
        if (!g2 || !named(*g2, "G2", j) || g2->dataSize() != 4 * kCurvePoints) break;
        floatsAt(bytes, g2->dataStart, cap.g2.data(), kCurvePoints);

        if (image.captures.size() < size_t(kDeepImageTableSize)) image.captures.push_back(cap);
        at = nextRecordAt(*g2);
    }
    return image;
}

SlotHeader deepImageSlotHeader(const QString &name, const DeepImage &image) {
    SlotHeader h{};
    setSlotName(h, name);
    h[slot::kType] = 2;
    const int n = int(std::min<size_t>(image.captures.size(), kMaxSlotCaptures));
    h[slot::kLayer] = std::uint8_t(n);
    std::memcpy(h.data() + slot::kImageType, image.trailer.data(), 4);
    for (int j = 0; j < n; ++j) {
        // parseDeepImage stops at a gain above 100, so the mask cuts nothing from the images it
        // returns.
        h[size_t(slot::kGain + j)] = std::uint8_t(image.captures[size_t(j)].gain & 0xFF);
        setSlotFactor(h, j, image.captures[size_t(j)].norm);
    }
    std::memcpy(h.data() + slot::kPowerAmpIntrim, image.trailer.data() + 4, 4);
    std::memcpy(h.data() + slot::kCtrlPara, image.trailer.data() + 8, 12);
    return h;
}

} // namespace zyvo::host::imagelib
