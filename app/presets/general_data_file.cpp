/*
 * Writes and reads the chunked bundle container. On the way out, GeneralDataWriter gathers chunks
 * in memory, fills in size, count and check value when sealing, and replaces the target file in
 * one step. On the way in, openBundleFile checks the layout and records chunk positions,
 * verifyBundleCheck compares the check value, and then readGeneralDataFile copies the data out by
 * tag. Both directions derive the sealing text from the product code and share computeCheckValue,
 * so a change to either function makes existing files unreadable.
 */
#include "app/presets/general_data_file.h"
#include "app/frame/file_writes.h"
#include "app/frame/helpers.h"

#include "app/frame/json_text.h"
#include "app/codec/byte_utils.h"
#include "app/codec/record_base.h"
#include "app/frame/paths.h"
#include "app/frame/version.h"
#include "app/presets/product_seals.h"
#include "engine/logger.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QtEndian>

namespace zyvo::presets {

namespace {

// Always four bytes: "AB" becomes 41 42 00 00, and a longer tag is cut. openBundleFile removes the
// zero bytes again.
QByteArray tagBytes(const QString &tag) {
    QByteArray b = tag.toLatin1().left(4);
    if (b.size() < 4) b.append(QByteArray(4 - b.size(), '\0'));
    return b;
}

// Text that fills the width has no closing zero, which zeroStrippedText accepts. Characters
// outside Latin-1 are lost in the conversion.
QByteArray fixedLatin1(const QString &text, int width) {
    QByteArray b = text.toLatin1().left(width);
    if (b.size() < width) b.append(QByteArray(width - b.size(), '\0'));
    return b;
}

// No bounds check: the caller must know that four bytes exist at this position. The bytes 10 01 00
// 00 give 272.
quint32 readU32(const QByteArray &b, qint64 at) {
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(b.constData() + at));
}

quint16 readU16(const QByteArray &b, qint64 at) {
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar *>(b.constData() + at));
}

// Without a zero byte the whole field is the text, as with a 64-character chunk name.
QString zeroStrippedText(const QByteArray &b) {
    const qsizetype zero = b.indexOf('\0');
    return QString::fromLatin1(zero < 0 ? b : b.left(zero));
}

// The caller has already made sure that 68 bytes are there. The codec's reserved fields carry real
// values, the same ones sealedBytes fills: reserved1 the file size, reserved3 the chunk count and
// reservedBlock the check value.
GeneralDataFileHeader decodeHeader(const QByteArray &bytes) {
    codec::GeneralDataHeader h;
    h.fromBytes(codec::ByteView(bytes.left(kGeneralDataHeaderSize)));
    GeneralDataFileHeader out;
    out.magic = h.magic.text();
    out.formatVersion = int(h.version.value());
    out.fileSize = quint32(h.reserved1.value());
    out.checkValue = h.reservedBlock.data();
    out.productCode = h.name.text();
    out.packedVersion = quint32(h.number.value());
    out.kind = h.type();
    out.chunkCount = quint32(h.reserved3.value());
    return out;
}

void logReadError(const QString &error) {
    engine::zlog(QStringLiteral("getZYVOfile error: ") + error);
}

} // namespace

QByteArray BundleFile::range(qint64 offset, qint64 length) const {
    // Comparing with size - offset instead of adding offset and length avoids an overflow. In 100
    // bytes, offset 90 with length 10 is served, while length 11 gives an empty array.
    if (offset < 0 || length < 0 || offset > bytes.size() || length > bytes.size() - offset) return {};
    return bytes.mid(offset, length);
}

qint64 packVersion(const QString &text) {
    return frame::versionToNumber(text);
}

QString sealingText(const QString &productCode) {
    const auto seal = productSealValue(productCode);
    if (!seal || seal->isEmpty()) return {};
    return codec::byteListText(QCryptographicHash::hash(seal->toLatin1(), QCryptographicHash::Md5));
}

// The 16-byte check value sits at bytes 20 to 35, just before the sealed part, so storing it does
// not change its own input. Bytes 0 to 35, the format version included, are not covered. The
// raw-data view avoids a copy and is valid only while fileBytes lives.
QByteArray computeCheckValue(const QByteArray &fileBytes, const QString &sealText) {
    const QByteArray sealed = fileBytes.size() > kSealedFrom
                                  ? QByteArray::fromRawData(fileBytes.constData() + kSealedFrom, fileBytes.size() - kSealedFrom)
                                  : QByteArray();
    return frame::md5OfConcatenation(sealed, sealText.toLatin1());
}

std::unique_ptr<GeneralDataWriter> GeneralDataWriter::open(const QString &path, qint64 packedVersion,
                                                           const QString &productCode, const QString &sealText,
                                                           codec::GeneralDataKind kind, const QString &magic) {
    if (path.isEmpty()) return nullptr;
    // The constructor is private, so std::make_unique cannot call it.
    std::unique_ptr<GeneralDataWriter> w(new GeneralDataWriter);
    w->m_path = path;
    w->m_sealText = sealText;
    w->m_header = std::make_unique<codec::GeneralDataHeader>(productCode, kWriterFormatVersion, magic, kind,
                                                             packedVersion < 0 ? 0xFFFFFFFFll : packedVersion);
    // A version that did not pack arrives from packVersion as -1 and is stored as 0xFFFFFFFF.
    w->m_header->number.setValue(packedVersion < 0 ? 0xFFFFFFFFll : packedVersion);
    return w;
}

// Writes the version 2 entry layout: tag 4, length 4, index 2, reserved 2 and name 64 bytes,
// together the 76 of kEntryHeaderSizeV2. A change here needs the same change to the offsets in
// openBundleFile. The index keeps its low 16 bits, so 65537 is stored as 1.
void GeneralDataWriter::addChunk(const QString &tag, const QByteArray &data, const QString &name, int index) {
    QByteArray entry = tagBytes(tag);
    uchar n[4];
    qToLittleEndian<quint32>(quint32(data.size()), n);
    entry.append(reinterpret_cast<const char *>(n), 4);
    qToLittleEndian<quint16>(quint16(index), n);
    entry.append(reinterpret_cast<const char *>(n), 2);
    entry.append(QByteArray(2, '\0'));
    entry.append(fixedLatin1(name, 64));
    m_body.append(entry);
    m_body.append(data);
    ++m_chunkCount;
}

// Can be called repeatedly, and before close(), because size, count and check value are set afresh
// each time. The method is const, yet it changes the header object behind the pointer.
QByteArray GeneralDataWriter::sealedBytes() const {
    // One chunk with 10 data bytes gives 68 + 76 + 10 = 154.
    m_header->reserved1.setValue(kGeneralDataHeaderSize + m_body.size());
    m_header->reserved3.setValue(m_chunkCount);
    m_header->reservedBlock.setData(QByteArray(16, '\0'));
    QByteArray file = m_header->toBytes() + m_body;
    // Size and count must be in the header before this point, since the check value is computed
    // over the serialized bytes.
    const QByteArray check = computeCheckValue(file, m_sealText);
    m_header->reservedBlock.setData(check);
    // Swaps in the header that now holds the check value; it has the same length, so the body does
    // not move.
    file.replace(0, kGeneralDataHeaderSize, m_header->toBytes());
    return file;
}

// The target is touched only here; dropping a writer without closing it leaves the disk as it was.
bool GeneralDataWriter::close(QString *error) {
    const QByteArray file = sealedBytes();
    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath())) {
        if (error) *error = QStringLiteral("cannot create folder ") + info.absolutePath();
        return false;
    }
    QString why;
    if (!frame::replaceFileContents(m_path, file, &why)) {
        if (error) *error = why;
        engine::zlog(QStringLiteral("ZyvoGeneralDataFileWriter.create 失败: ") + why);
        return false;
    }
    return true;
}

std::optional<QString> writeGeneralDataFile(const GeneralDataFileSpec &spec) {
    const auto path = frame::cacheFilePath(spec.folder, spec.fileName, spec.inCache, spec.suffix);
    if (!path || !spec.firmwareVersion) return std::nullopt;
    auto writer = GeneralDataWriter::open(*path, packVersion(*spec.firmwareVersion), spec.productCode,
                                          sealingText(spec.productCode), spec.kind);
    if (!writer) return std::nullopt;
    // The reader sorts chunks by tag, so the order between kinds is free for it, but the order
    // within a kind is kept and reaches the importer.
    for (const auto &b : spec.presetBlocks) writer->addChunk(chunk::kPreset, b);
    for (const auto &b : spec.irBlocks) writer->addChunk(chunk::kCabinet, b);
    for (const auto &b : spec.imageBlocks) writer->addChunk(chunk::kImage, b);
    if (spec.extraBlocks) {
        for (const auto &b : *spec.extraBlocks) writer->addChunk(chunk::kExtra, b);
    }
    writer->addChunk(chunk::kInfo, frame::encodeJsonBody(spec.info));
    QString error;
    if (!writer->close(&error)) {
        engine::zlog(QStringLiteral("writeGeneralDataFile error: ") + error);
        return std::nullopt;
    }
    return path;
}

// The entries hold offsets into the kept bytes, not data. The check value is not looked at here;
// that is verifyBundleCheck's part.
std::optional<BundleFile> openBundleFile(const QByteArray &bytes, QString *error) {
    auto fail = [error](const QString &why) -> std::optional<BundleFile> {
        if (error) *error = why;
        return std::nullopt;
    };
    // Must come first, because decoding the header needs all 68 bytes.
    if (bytes.size() < kGeneralDataHeaderSize) return fail(QStringLiteral("file shorter than its header"));
    if (const auto unknown = unknownBundleFormatVersion(bytes))
        return fail(QStringLiteral("unknown format version %1").arg(*unknown));
    BundleFile file;
    file.bytes = bytes;
    file.header = decodeHeader(bytes);
    // Versions 0 and 1 have the 8-byte entry without index, reserved and name, which then stay at
    // their defaults.
    const int entrySize = file.header.formatVersion < 2 ? kEntryHeaderSizeV1 : kEntryHeaderSizeV2;
    const qint64 size = bytes.size();
    // The chunk count is only a claim: the walk takes that many chunks and ends early, without an error,
    // where the file ends. What lies behind the counted chunks is not read, but the whole file must still
    // lay out as whole chunks: the format version byte lies outside the check value, and with the wrong
    // entry size a walk cannot end exactly at the end of the file, so a flipped version byte is caught
    // here instead of reading a file as a layout it is not.
    qint64 offset = kGeneralDataHeaderSize;
    // Each round moves on by at least one entry header, so the loop ends even when all chunks are
    // empty.
    for (qint64 i = 0; offset < size; ++i) {
        if (size - offset < entrySize) {
            return fail(QStringLiteral("chunk %1 is cut short in its entry header (%2 of %3 bytes; format version %4)")
                            .arg(i)
                            .arg(size - offset)
                            .arg(entrySize)
                            .arg(file.header.formatVersion));
        }
        ChunkEntry e;
        e.formatVersion = file.header.formatVersion;
        e.tag = QString::fromLatin1(bytes.mid(offset, 4)).remove(QChar('\0'));
        e.dataLength = readU32(bytes, offset + 4);
        if (entrySize == kEntryHeaderSizeV2) {
            e.index = readU16(bytes, offset + 8);
            e.reserved = readU16(bytes, offset + 10);
            e.name = zeroStrippedText(bytes.mid(offset + 12, 64));
        }
        e.dataOffset = offset + entrySize;
        // In a 154-byte file the first entry starts at 68 and its data at 144, which leaves 10
        // bytes: a length of 10 ends the walk exactly at 154, and 11 fails the file.
        if (e.dataLength > size - e.dataOffset) {
            return fail(QStringLiteral("chunk %1 (%2) runs past the end of the file; format version %3")
                            .arg(i)
                            .arg(e.tag)
                            .arg(file.header.formatVersion));
        }
        // With two chunks in the file, a count of 1 lists one of them and a count of 5 lists both.
        if (i < qint64(file.header.chunkCount)) file.entries.append(e);
        offset = e.dataOffset + e.dataLength;
    }
    return file;
}

bool verifyBundleCheck(const BundleFile &file, const QString &sealText) {
    const QByteArray stored = file.header.checkValue;
    const QByteArray computed = computeCheckValue(file.bytes, sealText);
    return stored.size() == computed.size() && stored == computed;
}

std::optional<GeneralDataContent> readGeneralDataFile(const QByteArray &bytes) {
    if (bytes.isEmpty()) return std::nullopt;
    QString error;
    const auto file = openBundleFile(bytes, &error);
    if (!file) {
        logReadError(error);
        return std::nullopt;
    }
    // Comes before any chunk is interpreted, so a damaged file is reported as such and not as bad
    // JSON.
    if (!verifyBundleCheck(*file, sealingText(file->header.productCode))) {
        logReadError(QStringLiteral("check value does not match"));
        return std::nullopt;
    }
    GeneralDataContent content;
    content.header = file->header;
    // A file without an INFO chunk still succeeds with info unset, so callers that need it must
    // test for it, as saveBundleUnderCleanName does. An INFO chunk that cannot be parsed fails the
    // whole file.
    for (const ChunkEntry &e : file->entries) {
        const QByteArray data = file->range(e.dataOffset, e.dataLength);
        if (e.tag == chunk::kCabinet) {
            content.cabBlocks.append(data);
        } else if (e.tag == chunk::kPreset) {
            content.presetBlocks.append(data);
        } else if (e.tag == chunk::kExtra) {
            content.extraBlocks.append(data);
        } else if (e.tag == chunk::kImage) {
            content.imageBlocks.append(data);
        } else if (e.tag == chunk::kModel) {
            content.modelBlocks.append(data);
        } else if (e.tag == chunk::kInfo) {
            // A later description replaces an earlier one.
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString text = utf8.decode(data);
            // Checked explicitly because the decoder puts replacement characters in place of bad
            // bytes, and the JSON parser would accept those inside a string.
            if (utf8.hasError()) {
                logReadError(QStringLiteral("INFO is not UTF-8"));
                return std::nullopt;
            }
            QJsonParseError parse;
            const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &parse);
            if (parse.error != QJsonParseError::NoError || !doc.isObject()) {
                logReadError(QStringLiteral("INFO is not a JSON object"));
                return std::nullopt;
            }
            content.info = doc.object().toVariantMap();
        }
        // A chunk of any other tag (a newer writer's) is skipped: the rest of the file is still ours to read.
    }
    return content;
}

bool hasPresetFileExtension(const QString &path, const QString &allPresetSuffix, const QString &presetSuffix) {
    const QString ext = frame::fileExtensionWithoutDot(path);
    if (ext.isEmpty()) return false;
    for (const QString &s : {allPresetSuffix, presetSuffix, kBundleSuffix}) {
        if (s.isEmpty()) continue;
        // Matches the suffix as spelled, all lower or all upper case: "zyvo" and "ZYVO" pass,
        // "Zyvo" does not.
        if (ext == s || ext == s.toLower() || ext == s.toUpper()) return true;
    }
    return false;
}

std::optional<int> unknownBundleFormatVersion(const QByteArray &bytes) {
    if (bytes.size() <= kFormatVersionOffset) return std::nullopt;
    // 0 and 1 are the older writers' 8-byte entry layout, 2 the current one.
    const int version = quint8(bytes.at(kFormatVersionOffset));
    if (version <= kWriterFormatVersion) return std::nullopt;
    return version;
}

std::optional<QString> newerPresetVersionText(const std::optional<QVariantMap> &info, int known) {
    if (!info) return std::nullopt;
    const auto it = info->find(QStringLiteral("presetV"));
    if (it == info->end()) return std::nullopt;
    bool ok = false;
    const double v = it->toDouble(&ok);
    // Written as a negated comparison so that a NaN also counts as not newer.
    if (!ok || !(v > known)) return std::nullopt;
    // Whole numbers are shown without a decimal part: with known 2, a presetV of 3 shows "3",
    // while 2.5 keeps its own text. The 1e9 test runs first and keeps the integer cast in range.
    const QString shown = v < 1e9 && v == double(qint64(v)) ? QString::number(qint64(v)) : it->toString();
    return QStringLiteral("This preset file has preset version %1, which this version of the app cannot read.").arg(shown);
}

QString unknownFormatVersionText(int version) {
    return QStringLiteral("This preset file has format version %1, which this version of the app cannot read.")
        .arg(version);
}

QString damagedFileText(bool chinese) {
    return chinese ? QStringLiteral("预设文件已损坏") : QStringLiteral("The preset file has been damaged.");
}

} // namespace zyvo::presets
