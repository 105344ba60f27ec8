#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace zyvo::catalog {

// The factory cabinet responses: one asset of fixed 8192-byte slices, slice n at 8192 * n.
constexpr int kCabSliceBytes = 8192;
QString defaultCabAssetPath(); // ":/assets/wav/vqa5cab.bin"

// Device models whose cabinets the asset serves. Callers that name none use VELQOR (the ZVK-5A).
enum class CabModelKind { ZVK5M, VELQOR, QT40, Other };

// The slice of cabinet c, variant v; none for a negative cabinet or a variant outside the cabinet's
// variants (eight for the 8c rule, three for the 3c rule).
std::optional<int> cabSliceIndex(int cabinet, int variant, CabModelKind kind = CabModelKind::VELQOR);

// The loaded asset: path, bytes (none until loaded), a loading flag and the entries read so far.
struct CabFileCache {
    QString path;
    std::optional<QByteArray> bytes;
    bool loading = false;
    QList<QByteArray> entries;

    void reset() {
        bytes.reset();
        entries.clear();
        loading = false;
    }
};
CabFileCache &cabFileCache();

// Loads the asset into the cache (resetting it when the path differs from the cached one) and copies the
// cabinet's 8192 bytes into a new list. None when the file cannot be read or the slice lies outside it.
std::optional<QByteArray> readCabSlice(CabFileCache &cache, const QString &path, int cabinet, int variant,
                                       CabModelKind kind = CabModelKind::VELQOR);
std::optional<QByteArray> readCabSlice(int cabinet, int variant, CabModelKind kind = CabModelKind::VELQOR);

} // namespace zyvo::catalog
