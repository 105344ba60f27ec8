#pragma once

// Builders of image and deep-image capture files laid out byte by byte, for the loader tests.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstring>
#include <vector>

namespace capture_test {

inline QByteArray le32(std::uint32_t v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i) b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

inline QByteArray f32(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return le32(bits);
}

inline void putFloat(QByteArray &b, int at, float f) {
    const QByteArray v = f32(f);
    std::memcpy(b.data() + at, v.constData(), 4);
}

// Image capture whose curve blocks hold 0, 1, 2, ... in file order (first half), 10000 + the same in the
// second half.
inline QByteArray imageFile(float factor) {
    QByteArray b(9188, '\0');
    const int blocks[8] = {64, 576, 1192, 1704, 2360, 2872, 3568, 4080};
    for (int half = 0; half < 2; ++half) {
        for (int blk = 0; blk < 8; ++blk)
            for (int i = 0; i < 128; ++i)
                putFloat(b, half * 4592 + blocks[blk] + 4 * i, float(half * 10000 + blk * 128 + i));
    }
    putFloat(b, 9184, factor);
    return b;
}

// One record: size, flag, zero-ended name padded to 4 bytes, data; the next record starts 4-aligned.
inline QByteArray record(const QByteArray &name, const QByteArray &data, std::uint32_t flag = 0) {
    QByteArray field = name + '\0';
    while (field.size() % 4) field += '\0';
    QByteArray r = le32(std::uint32_t(8 + field.size() + data.size())) + le32(flag) + field + data;
    while (r.size() % 4) r += '\0';
    return r;
}

inline QByteArray curveData(float base) {
    QByteArray d;
    for (int i = 0; i < 1024; ++i) d += f32(base + float(i));
    return d;
}

inline QByteArray captureRecords(int j, std::uint32_t gain, float norm) {
    const QByteArray n = QByteArray::number(j);
    return record("gain" + n, le32(gain)) + record("norm" + n, f32(norm)) + record("G1" + n, curveData(1000.0f * j)) +
           record("G2" + n, curveData(1000.0f * j + 500.0f));
}

inline QByteArray trailer() {
    QByteArray t;
    for (int i = 0; i < 20; ++i) t += char(0xA0 + i);
    return t;
}

// A deep-image file: the root record around the given children, padded to the tree size, then the trailer.
inline QByteArray deepImageFile(const QByteArray &children, const QByteArray &rootName = "MLCapture") {
    QByteArray tree = record(rootName, children);
    tree.resize(196608, '\0');
    return tree + trailer();
}

inline QByteArray captures(int count) {
    QByteArray c;
    for (int j = 0; j < count; ++j) c += captureRecords(j, std::uint32_t(10 + j), 0.25f * float(j + 1));
    return c;
}

inline bool writeFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace capture_test
