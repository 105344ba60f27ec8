/*
 * Maps a cabinet and variant to a slice number and cuts that slice out of the asset. The file is
 * read once into a cache, shared by callers that pass none of their own, and later calls only
 * slice the cached bytes.
 */
#include "app/catalog/cab_slices.h"

#include "engine/logger.h"

#include <QFile>

namespace zyvo::catalog {

namespace {
std::optional<int> eightVariant(int base, int v) {
    if (v < 0 || v > 7) return std::nullopt;
    return base + v;
}
std::optional<int> threeVariant(int base, int v) {
    if (v < 0 || v > 2) return std::nullopt;
    return base + v;
}

// Continues after the eight-variant block, which ends at 8 * 26 + 7 = 215: cabinet 36 gives 216
// and 43 gives 223, cabinet 48 starts at 224, cabinet 50 with variant 2 gives 232, and 60 gives
// 257.
std::optional<int> velqorRowsFrom36(int c, int v) {
    if (c >= 36 && c <= 43) return c + 180;
    if (c >= 48 && c <= 50) return threeVariant(3 * c + 80, v);
    if (c >= 60) return c + 197;
    return 233; // 27..35, 44..47, 51..59 share one slice
}
} // namespace

QString defaultCabAssetPath() { return QStringLiteral(":/assets/wav/vqa5cab.bin"); }

std::optional<int> cabSliceIndex(int c, int v, CabModelKind kind) {
    if (c < 0 || v < 0) return std::nullopt;
    switch (kind) {
    case CabModelKind::ZVK5M:
        if (c <= 46) return eightVariant(8 * c, v);
        if (c <= 48) return 376;
        if (c <= 56) return c + 329;
        // Cabinet 57 starts at 3 * 57 + 215 = 386 and 59 ends at 394, so cabinet 60 continues at
        // 395.
        if (c <= 59) return threeVariant(3 * c + 215, v);
        if (c == 60) return c + v + 335;
        return 376;
    case CabModelKind::VELQOR:
    case CabModelKind::QT40:
        if (c <= 26) return eightVariant(8 * c, v);
        if (c <= 30) return c + 207;
        return velqorRowsFrom36(c, v);
    case CabModelKind::Other:
        if (c <= 26) return eightVariant(8 * c, v);
        return velqorRowsFrom36(c, v);
    }
    return std::nullopt;
}

CabFileCache &cabFileCache() {
    static CabFileCache cache;
    return cache;
}

std::optional<QByteArray> readCabSlice(CabFileCache &cache, const QString &path, int cabinet, int variant,
                                       CabModelKind kind) {
    if (cache.path != path) {
        cache.reset();
        cache.path = path;
    }
    // A failed open leaves bytes unset, so the next call tries the file again.
    if (!cache.bytes) {
        cache.loading = true;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            cache.loading = false;
            engine::zlog(QStringLiteral("readCabSlice error: cannot open ") + path);
            return std::nullopt;
        }
        cache.bytes = f.readAll();
        cache.loading = false;
    }
    const auto slice = cabSliceIndex(cabinet, variant, kind);
    if (!slice) return std::nullopt;
    const qint64 start = qint64(*slice) * kCabSliceBytes;
    // A slice ending exactly at the end of the asset is valid. Slice 233 starts at 1908736 and
    // needs at least 1916928 bytes.
    if (start + kCabSliceBytes > cache.bytes->size()) {
        engine::zlog(QStringLiteral("readCabSlice error: slice %1 of cabinet %2 lies outside the %3-byte asset")
                         .arg(*slice)
                         .arg(cabinet)
                         .arg(cache.bytes->size()));
        return std::nullopt;
    }
    return cache.bytes->mid(start, kCabSliceBytes);
}

std::optional<QByteArray> readCabSlice(int cabinet, int variant, CabModelKind kind) {
    return readCabSlice(cabFileCache(), defaultCabAssetPath(), cabinet, variant, kind);
}

} // namespace zyvo::catalog
