#pragma once

#include "app/codec/device_records.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace zyvo::presets {

// The one chunked container of every bundle file: a 68-byte header, tagged chunks, a JSON "INFO" chunk,
// sealed with an MD5 check value over the file from byte 36 on and the product's sealing text.
namespace chunk {
inline const QString kPreset = QStringLiteral("PRE_");
inline const QString kCabinet = QStringLiteral("CAB_");
inline const QString kImage = QStringLiteral("IMG_");
inline const QString kExtra = QStringLiteral("SST_");
inline const QString kModel = QStringLiteral("NAM_");
inline const QString kInfo = QStringLiteral("INFO");
} // namespace chunk

constexpr int kGeneralDataHeaderSize = 68;
constexpr int kCheckValueOffset = 20;
constexpr int kSealedFrom = 36;
constexpr int kEntryHeaderSizeV2 = 76;
constexpr int kEntryHeaderSizeV1 = 8;
constexpr int kWriterFormatVersion = 2;
constexpr int kFormatVersionOffset = 15;
inline const QString kBundleSuffix = QStringLiteral("zyvo");

// The INFO description, keys in the order they are written.
using InfoMap = QList<QPair<QString, QJsonValue>>;

// The header's values as read from a file.
struct GeneralDataFileHeader {
    QString magic;
    int formatVersion = 0;
    quint32 fileSize = 0;
    QByteArray checkValue; // 16 bytes
    QString productCode;
    quint32 packedVersion = 0;
    codec::GeneralDataKind kind = codec::GeneralDataKind::unknown;
    quint32 chunkCount = 0;
};

// One chunk as the reader found it.
struct ChunkEntry {
    QString tag; // zero bytes removed
    qint64 dataOffset = 0;
    qint64 dataLength = 0;
    int formatVersion = 0;
    int index = 0;
    int reserved = 0;
    QString name;
};

// What the reader hands to a family's importer: the chunks' data by tag, in file order.
struct GeneralDataContent {
    GeneralDataFileHeader header;
    QList<QByteArray> cabBlocks;
    QList<QByteArray> presetBlocks;
    QList<QByteArray> extraBlocks;
    QList<QByteArray> imageBlocks;
    QList<QByteArray> modelBlocks; // "NAM_": gathered, used by nobody yet
    std::optional<QVariantMap> info;
};

// The parsed header and chunk table over the file's bytes.
struct BundleFile {
    QByteArray bytes;
    GeneralDataFileHeader header;
    QList<ChunkEntry> entries;
    // The bytes [offset, offset + length); empty when the range is outside the file.
    QByteArray range(qint64 offset, qint64 length) const;
};

// a.b.c[.d] packed as a·2^24 + b·2^16 + c·2^8 + d; -1 when the text does not pack.
qint64 packVersion(const QString &text);

// "[b0, b1, ..., b15]": the MD5 digest of the product's seal value; empty without a seal value.
QString sealingText(const QString &productCode);
// MD5 over the sealed part of the file followed by the sealing text's characters.
QByteArray computeCheckValue(const QByteArray &fileBytes, const QString &sealText);

// A file being written: chunks are gathered in memory and the file is written atomically when it is closed,
// so a failed write never leaves a half-written file where a good one was.
class GeneralDataWriter {
public:
    static std::unique_ptr<GeneralDataWriter> open(const QString &path, qint64 packedVersion, const QString &productCode,
                                                   const QString &sealText,
                                                   codec::GeneralDataKind kind = codec::GeneralDataKind::preset,
                                                   const QString &magic = {});

    void addChunk(const QString &tag, const QByteArray &data, const QString &name = {}, int index = 0);
    int chunkCount() const { return m_chunkCount; }
    // Seals the header and writes the file; false (and the reason) when the file could not be written.
    bool close(QString *error = nullptr);
    // The sealed bytes close() writes.
    QByteArray sealedBytes() const;

private:
    GeneralDataWriter() = default;
    QString m_path;
    QString m_sealText;
    std::unique_ptr<codec::GeneralDataHeader> m_header;
    QByteArray m_body; // everything after the header
    int m_chunkCount = 0;
};

struct GeneralDataFileSpec {
    std::optional<QString> folder;
    QString fileName;
    std::optional<QString> firmwareVersion;
    QList<QByteArray> presetBlocks;
    InfoMap info;
    QList<QByteArray> irBlocks;
    QList<QByteArray> imageBlocks;
    bool inCache = false;
    QString productCode;
    QString suffix = kBundleSuffix;
    codec::GeneralDataKind kind = codec::GeneralDataKind::preset;
    std::optional<QList<QByteArray>> extraBlocks;
};

// Writes one bundle file at cacheFilePath(folder, fileName, inCache, suffix): the path, or nothing (no
// folder, no firmware version, or the file could not be written; nothing is left behind then).
// Runs on the UI loop without waiting: the whole file is assembled in memory and written in one go.
std::optional<QString> writeGeneralDataFile(const GeneralDataFileSpec &spec);

// Parses the header and the chunk table. Every chunk's length is checked against what the file holds:
// a chunk that runs past the end fails the whole file, and so does a count that differs from the chunks
// present. Nothing is allocated by a count or a length before it is checked.
std::optional<BundleFile> openBundleFile(const QByteArray &bytes, QString *error = nullptr);
bool verifyBundleCheck(const BundleFile &file, const QString &sealText);

// The content of a sound file: nothing when the bytes are missing, damaged (check value) or unparsable.
// Failures are logged as "getZYVOfile error: ...".
std::optional<GeneralDataContent> readGeneralDataFile(const QByteArray &bytes);

// Whether the path's extension is one of the family's two suffixes or "zyvo" (lower or upper case).
bool hasPresetFileExtension(const QString &path, const QString &allPresetSuffix, const QString &presetSuffix);

// The text the importers show for a damaged or unreadable file.
QString damagedFileText(bool chinese = false);

// The header's format version when this reader does not know it (a newer writer's file or a damaged
// byte); nothing for a file too short to tell or of a known version.
std::optional<int> unknownBundleFormatVersion(const QByteArray &bytes);
// What the user is told about such a file.
QString unknownFormatVersionText(int version);
// What the user is told about a file whose INFO "presetV" is newer than the reader's known version;
// nothing when it is not.
std::optional<QString> newerPresetVersionText(const std::optional<QVariantMap> &info, int known);

} // namespace zyvo::presets
