/*
 * Reads the cabinet and band assets and turns their little-endian records into samples, names and
 * curve tables. Cabinet slices come through the catalogue, while names are kept in a process-wide
 * cache. The band files are read and split on a worker thread, stored in tables shared by the
 * process, then flattened into a caller's holder and from there into the store of the response
 * plots. A failed load stores nothing, so a later call tries again.
 */
#include "app/ir/cab_tables.h"

#include "app/codec/byte_utils.h"
#include "app/controls/response_graph_painter.h"
#include "app/frame/paths.h"
#include "engine/logger.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <cstring>
#include <stdexcept>

namespace zyvo::ir {

using engine::zlog;

QString stompAssetPath(const QString &path) { return QString::fromLatin1(":/") + path; }
QString qt40AssetPath(const QString &path) { return QString::fromLatin1(":/") + path; }
QString withAssetRoot(const QString &path) { return QString::fromLatin1(":/") + path; }

std::optional<QByteArray> cabIrBytes(int cabIndex, int variant, const QString &path, catalog::CabModelKind type) {
    return catalog::readCabSlice(catalog::cabFileCache(), path, cabIndex, variant, type);
}

std::optional<QByteArray> stompCabIrBytes(int cabIndex, int variant) {
    return cabIrBytes(cabIndex, variant, stompAssetPath(QString::fromLatin1(kCabIrAsset)),
                      catalog::CabModelKind::ZVK5M);
}

// Passes no model kind, so the slice is cut by the VELQOR default, where stompCabIrBytes asks for
// ZVK5M in the same file.
std::optional<QByteArray> stompCabIrBytesDefault(int cabIndex, int variant) {
    return cabIrBytes(cabIndex, variant, withAssetRoot(QString::fromLatin1(kCabIrAsset)));
}

CabNameCache &cabNameCache() {
    static CabNameCache cache;
    return cache;
}

namespace {
// Builds the bits byte by byte, so the result doesn't depend on the host's byte order or on
// alignment: 00 00 80 3F gives 1.0. There is no bounds check; the caller must make sure that at +
// 4 bytes exist.
float floatAt(const QByteArray &bytes, qsizetype at) {
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData()) + at;
    const quint32 bits = quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}
} // namespace

std::vector<double> cabSamplesFromBytes(const QByteArray &bytes) {
    const int count = int(bytes.size() / 4);
    if (count == 0) return {};
    const int n = std::min(count, 2048);
    std::vector<double> samples(2048, 0.0);
    // Sample 0 goes to position 2047, the tap that SpectrumJob takes as time 0. Input shorter than
    // 8192 bytes leaves zeros at the front, and bytes after the 2048th float are ignored.
    for (int j = 0; j < n; ++j) samples[size_t(2047 - j)] = floatAt(bytes, 4 * j);
    return samples;
}

std::optional<std::vector<double>> cabBytesToSamples(const QList<std::optional<QByteArray>> &list) {
    if (list.isEmpty() || !list.first()) return std::nullopt;
    return cabSamplesFromBytes(*list.first());
}

std::optional<QList<CabNameRecord>> loadCabNameRecords(CabNameCache &cache, const QString &path, int count) {
    // The cache holds one table at a time. Records and raw bytes are dropped together, or a new
    // path would be answered with the names of the old one.
    if (cache.namePath != path) {
        cache.namePath = path;
        cache.names.clear();
        cache.nameBytes.reset();
    }
    if (!cache.names.isEmpty()) return cache.names;
    if (!cache.nameBytes) cache.nameBytes = frame::loadAssetBytes(path);
    if (!cache.nameBytes) return std::nullopt;
    const QByteArray &bytes = *cache.nameBytes;
    // Counts whole records only: 100 bytes hold 2 records of 36, and the last 28 bytes are left
    // unread.
    const int available = int(bytes.size() / kCabNameRecordBytes);
    QList<CabNameRecord> records;
    for (int j = 0; j < std::min(count, available); ++j) {
        const qsizetype at = qsizetype(j) * kCabNameRecordBytes;
        CabNameRecord r;
        r.index = j;
        const auto *p = reinterpret_cast<const uchar *>(bytes.constData()) + at;
        r.value = quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
        // The name takes the 32 bytes after the 4-byte value, which fills the 36-byte record.
        r.name = codec::bytesToText(bytes.mid(at + 4, 32));
        records << r;
    }
    cache.names = records;
    return records;
}

// Copies the records into the caller's list and returns a reference to that same list, so the
// result lives only as long as the list does.
const QList<CabNameRecord> &loadCabNameTable(QList<CabNameRecord> &controllerList,
                                             QString (*assetRule)(const QString &)) {
    if (controllerList.isEmpty()) {
        const auto records = loadCabNameRecords(cabNameCache(), assetRule(QString::fromLatin1(kCabNameAsset)));
        if (records && !records->isEmpty()) controllerList = *records;
    }
    return controllerList;
}

const QList<CabNameRecord> &loadCabNameTableRb7k(QList<CabNameRecord> &controllerList) {
    return loadCabNameTable(controllerList, &qt40AssetPath);
}

// One record takes 21980 * 4 = 87920 bytes, so 175840 bytes give 2 records and 175841 throw. An
// empty file passes the check and gives an empty list.
QList<std::vector<float>> splitIrBandFile(const QByteArray &bytes) {
    constexpr qsizetype recordBytes = qsizetype(kIrBandRecordFloats) * 4;
    if (bytes.size() % recordBytes != 0)
        throw std::runtime_error("IR bin length error: " + std::to_string(bytes.size()));
    QList<std::vector<float>> records;
    for (qsizetype at = 0; at < bytes.size(); at += recordBytes) {
        std::vector<float> r(static_cast<size_t>(kIrBandRecordFloats));
        for (int i = 0; i < kIrBandRecordFloats; ++i) r[size_t(i)] = floatAt(bytes, at + 4 * i);
        records << std::move(r);
    }
    return records;
}

namespace {
QList<std::vector<float>> &lowRecords() {
    static QList<std::vector<float>> r;
    return r;
}
QList<std::vector<float>> &highRecords() {
    static QList<std::vector<float>> r;
    return r;
}
bool bandTablesLoaded = false;

// Carries the worker's outcome to the awaiting coroutine; an empty error means that both files
// were split.
struct SplitResult {
    QList<std::vector<float>> low, high;
    QString error;
};
} // namespace

const QList<std::vector<float>> &irBandLowRecords() { return lowRecords(); }

namespace {
// Runs on the worker thread and touches no shared table; everything goes back in the result. If
// the high file fails after the low one was split, low is filled but error is set, and the caller
// then discards both.
SplitResult readAndSplitBandFiles() {
    SplitResult r;
    const std::optional<QByteArray> low = frame::loadAssetBytes(withAssetRoot(QString::fromLatin1(kIrLowBandAsset)));
    const std::optional<QByteArray> high = frame::loadAssetBytes(withAssetRoot(QString::fromLatin1(kIrHighBandAsset)));
    if (!low || !high) {
        r.error = QString::fromLatin1("error: band table asset missing");
        return r;
    }
    try {
        r.low = splitIrBandFile(*low);
        r.high = splitIrBandFile(*high);
    } catch (const std::exception &e) {
        r.error = QString::fromUtf8(e.what());
    }
    return r;
}
} // namespace

QCoro::Task<void> loadIrBandTables() {
    // The emptiness test matters besides the flag: an empty low file splits without an error and
    // sets the flag, yet the next call still reads again.
    if (bandTablesLoaded && !lowRecords().isEmpty()) co_return;
    // A named future: GCC 12 may destroy a co_await operand's temporaries twice.
    QFuture<SplitResult> future = QtConcurrent::run(&readAndSplitBandFiles);
    co_await future;
    SplitResult split = future.result();
    if (!split.error.isEmpty()) {
        zlog(QString::fromLatin1("initBin ") + split.error);
        co_return;
    }
    // Reached only without an error, so the low and high tables are replaced together.
    lowRecords() = std::move(split.low);
    highRecords() = std::move(split.high);
    bandTablesLoaded = true;
}

// The holder is held by reference across the await and must outlive the task. It is made even when
// the load failed, with empty tables if none were loaded before, so callers have to look at the
// contents.
QCoro::Task<void> initIrBandTables(std::optional<IrBandTables> &holder) {
    co_await loadIrBandTables();
    if (!holder) holder.emplace();
    holder->recordLength = kIrBandRecordFloats;
    holder->low.clear();
    holder->high.clear();
    // Record r begins at r * recordLength in the flat list, so the second one starts at 21980. The
    // clearing above keeps a repeated call from appending the rows twice.
    for (const auto &r : lowRecords()) holder->low.insert(holder->low.end(), r.begin(), r.end());
    for (const auto &r : highRecords()) holder->high.insert(holder->high.end(), r.begin(), r.end());
}

QCoro::Task<void> loadIrCutCurveTables() {
    // The same holder as controls::irCutCurveTables(), which every response plot reads.
    controls::CurveStore &store = controls::CurveStore::instance();
    if (!store.firstTable.isEmpty() && !store.secondTable.isEmpty()) co_return;
    std::optional<IrBandTables> tables;
    auto loading = initIrBandTables(tables);
    co_await loading;
    // After a failed load the store stays as it was, and the check at the top lets a later call
    // try again.
    if (!tables || tables->low.empty()) co_return;
    store.firstTable = QVector<double>(tables->low.begin(), tables->low.end());
    store.secondTable = QVector<double>(tables->high.begin(), tables->high.end());
}

} // namespace zyvo::ir
