#pragma once

#include "app/catalog/cab_slices.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace zyvo::ir {

inline constexpr const char *kCabIrAsset = "assets/wav/vqa5cab.bin";
inline constexpr const char *kCabNameAsset = "assets/wav/vqa5cabname.bin";
inline constexpr const char *kIrLowBandAsset = "assets/wav/ir_low.bin";
inline constexpr const char *kIrHighBandAsset = "assets/wav/ir_high.bin";
constexpr int kCabNameRecordBytes = 36;
constexpr int kIrBandRecordFloats = 21980;

// The asset-path rules of the families. Our assets live in one resource tree, so every rule leads to the
// same resource (":/assets/..."); the rules stay separate so that callers say which one they mean.
QString stompAssetPath(const QString &path);
QString qt40AssetPath(const QString &path);
QString withAssetRoot(const QString &path);

// The 8192 bytes of one cabinet slice, through the catalogue's cabinet cache and slice rule; nothing when
// the file could not be loaded or the slice lies outside it.
std::optional<QByteArray> cabIrBytes(int cabIndex, int variant, const QString &path,
                                     catalog::CabModelKind type = catalog::CabModelKind::VELQOR);
std::optional<QByteArray> stompCabIrBytes(int cabIndex, int variant);
std::optional<QByteArray> stompCabIrBytesDefault(int cabIndex, int variant);

// 2048 doubles, time-reversed: position 2047 - j holds sample j. Empty for an empty input.
std::vector<double> cabSamplesFromBytes(const QByteArray &bytes);
// The first item of a one-item list; nothing when it is absent.
std::optional<std::vector<double>> cabBytesToSamples(const QList<std::optional<QByteArray>> &list);

struct CabNameRecord {
    int index = 0;
    quint32 value = 0;
    QString name;
};

// The process-wide cache of the cabinet name table.
struct CabNameCache {
    QList<CabNameRecord> names;
    std::optional<QByteArray> nameBytes;
    std::optional<QString> namePath;
};
CabNameCache &cabNameCache();

// Records 0..count-1 of the name table at `path` (kept in the cache); nothing when it cannot be read.
// A table shorter than `count` records gives the whole records it holds.
std::optional<QList<CabNameRecord>> loadCabNameRecords(CabNameCache &cache, const QString &path, int count = 60);
// A controller's cabinet name list: loaded from the name table when empty (a failed load leaves it empty,
// so the next call tries again). `assetRule` is the family's asset-path rule.
const QList<CabNameRecord> &loadCabNameTable(QList<CabNameRecord> &controllerList,
                                             QString (*assetRule)(const QString &) = &stompAssetPath);
// The same for the other controller kind, through the first family's asset rule.
const QList<CabNameRecord> &loadCabNameTableRb7k(QList<CabNameRecord> &controllerList);

// Band tables: records of 21980 floats; a file whose length is not a whole number of records fails.
struct IrBandTables {
    int recordLength = kIrBandRecordFloats;
    std::vector<double> low;
    std::vector<double> high;
};
// Splits one band file into its records; throws std::runtime_error "IR bin length error: <length>".
QList<std::vector<float>> splitIrBandFile(const QByteArray &bytes);
// Loads both band files once (split on a worker thread); failures are logged "initBin <error>" and leave
// the tables as they were.
QCoro::Task<void> loadIrBandTables();
const QList<std::vector<float>> &irBandLowRecords();
// Awaits the load, then flattens both tables into the holder (made when missing).
QCoro::Task<void> initIrBandTables(std::optional<IrBandTables> &holder);
// The response plots' low-cut and high-cut curve tables (controls::irCutCurveTables): filled once from the
// band tables, low rows first, high rows second; nothing when they are filled already. Started where the
// IR pages are made; a plot repaints when it is told.
QCoro::Task<void> loadIrCutCurveTables();

} // namespace zyvo::ir
