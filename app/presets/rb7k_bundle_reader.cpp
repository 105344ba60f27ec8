/*
 * Decodes a bundle from raw bytes into lists of presets, IRs, user amps and settings, or refuses
 * it whole with one text for the user and another for the log. Reading goes from the outside in:
 * container and header, check value, product, description and its version, then the records one by
 * one, and at the end their number. The small accessors reach the slot and weight count of a user
 * amp by field position and also serve import and export.
 */
#include "app/presets/rb7k_preset_files.h"

#include "app/control/rb7k/rb7k_state_model.h"
#include "app/frame/l10n.h"
#include "engine/logger.h"

#include <QJsonDocument>
#include <QJsonObject>

// The second family's bundle reader and user-amp record: pure functions over the file's bytes, apart from
// the import and export coroutines.

namespace zyvo::presets {

// Two ranges count as valid, the factory slots from 0 and the user slots from kFirstUserIrSlot; a
// number outside both is refused. Reader and export both ask here, so an exported IR slot is one
// the reader accepts.
bool rb7kBundleIrSlot(int slot) {
    using M = control::Rb7kStateModel;
    return (slot >= 0 && slot < kRb7kIrSlots) || (slot >= M::kFirstUserIrSlot && slot < M::kFirstUserIrSlot + M::kUserIrSlots);
}


namespace {

// Gives the reader a single return for its refusals: the log text goes to the log, while error,
// which may be null, gets the text for the user.
std::optional<Rb7kBundleContent> refused(QString *error, const QString &why, const QString &log) {
    engine::zlog(QStringLiteral("getZYVOfileV2 error: ") + log);
    if (error) *error = why;
    return std::nullopt;
}

} // namespace

// The texts are UTF-8 literals; without a localisation object, or in another language, the English
// one is used.
QString rb7kText(const char *simplified, const char *traditional, const char *english) {
    const auto texts = frame::lookupL10n();
    if (texts && texts->isSimplifiedChinese()) return QString::fromUtf8(simplified);
    if (texts && texts->isTraditionalChinese()) return QString::fromUtf8(traditional);
    return QString::fromUtf8(english);
}

QString invalidPresetFileTextRb7k() {
    return rb7kText("不是有效预设文件!", "不是有效預設文件!", "Invalid preset file!");
}

std::unique_ptr<codec::BlackboxData> newRb7kUserAmp() {
    return std::make_unique<codec::BlackboxData>(std::make_unique<codec::BlackboxModelBodyRb7k>());
}

// The reference cast throws std::bad_cast for an amp with another kind of body, so amps handed to
// these accessors must hold the body type that newRb7kUserAmp creates.
codec::BlackboxModelBodyRb7k &rb7kBody(const codec::BlackboxData &amp) {
    return dynamic_cast<codec::BlackboxModelBodyRb7k &>(amp.body());
}

int rb7kUserAmpSlot(const codec::BlackboxData &amp) { return int(rb7kBody(amp).fieldAs<codec::Uint16Field>(0)->value()); }
void setRb7kUserAmpSlot(codec::BlackboxData &amp, int slot) { rb7kBody(amp).fieldAs<codec::Uint16Field>(0)->setValue(slot); }
// Field 1 is an unsigned 32-bit number; qint64 holds all its values, so a huge count stays
// positive when the reader compares it with its limit.
qint64 rb7kUserAmpCount(const codec::BlackboxData &amp) { return qint64(rb7kBody(amp).fieldAs<codec::Uint32Field>(1)->value()); }
void setRb7kUserAmpCount(codec::BlackboxData &amp, qint64 count) { rb7kBody(amp).fieldAs<codec::Uint32Field>(1)->setValue(count); }

// ---------------------------------------------------------------- reading

std::optional<Rb7kBundleContent> readRb7kBundle(const QByteArray &bytes, QString *error) {
    const QString damaged = damagedFileText();
    QString why;
    const auto file = openBundleFile(bytes, &why);
    if (!file) return refused(error, damaged, why);
    if (file->header.magic != QLatin1String("ZYVOGeneralData") || file->header.fileSize != quint32(bytes.size()))
        return refused(error, damaged, QStringLiteral("header does not describe the file"));
    // The check uses the sealing text of the product named in the file itself and runs before the
    // product test. An intact file of another product thus gets the invalid-file text, and a
    // broken one the damaged-file text.
    if (!verifyBundleCheck(*file, sealingText(file->header.productCode)))
        return refused(error, damaged, QStringLiteral("check value mismatch"));
    if (file->header.productCode != kRb7kProductCode)
        return refused(error, invalidPresetFileTextRb7k(), QStringLiteral("product ") + file->header.productCode);

    Rb7kBundleContent out;
    out.header = file->header;
    auto decodeInfo = [&](const ChunkEntry &e) -> bool {
        const QByteArray raw = file->range(e.dataOffset, e.dataLength);
        const auto text = QString::fromUtf8(raw);
        // fromUtf8 replaces invalid sequences, so text that does not encode back to the same bytes
        // was no valid UTF-8.
        if (text.toUtf8() != raw) return false;
        QJsonParseError err{};
        const QJsonDocument doc = QJsonDocument::fromJson(raw, &err);
        if (err.error != QJsonParseError::NoError || !doc.isObject()) return false;
        out.info = doc.object().toVariantMap();
        return true;
    };
    // A later description replaces an earlier one.
    for (const ChunkEntry &e : file->entries) {
        if (e.tag == chunk::kInfo && !decodeInfo(e))
            return refused(error, damaged, QStringLiteral("INFO is not UTF-8 JSON"));
    }
    // INFO has a pass of its own because writeRb7kBundle puts it last: the version has to be known
    // before a record is measured against this format.
    if (const auto newer = newerPresetVersionText(out.info, kRb7kPresetFormatVersion))
        return refused(error, *newer, QStringLiteral("preset version newer than %1").arg(kRb7kPresetFormatVersion));
    const int recordSize = control::ChainPresetRecord::kSize;
    const int ampSize = newRb7kUserAmp()->byteSize();
    for (const ChunkEntry &e : file->entries) {
        const QByteArray data = file->range(e.dataOffset, e.dataLength);
        if (e.tag == chunk::kPreset) {
            // A piece shorter than a record is a record cut short, not one to drop unseen.
            if (data.size() > recordSize && data.size() % recordSize != 0)
                return refused(error, damaged, QStringLiteral("preset chunk of %1 bytes is no whole number of records").arg(data.size()));
            if (data.size() > recordSize) {
                // Three records in one chunk become three presets with the same chunk index, which
                // keeps presets and presetChunkIndexes equally long.
                for (qsizetype at = 0; at + recordSize <= data.size(); at += recordSize) {
                    out.presets << data.mid(at, recordSize);
                    out.presetChunkIndexes << e.index;
                }
            } else if (data.size() == recordSize) {
                out.presets << data;
                out.presetChunkIndexes << e.index;
            } else {
                return refused(error, damaged, QStringLiteral("short preset record"));
            }
        } else if (e.tag == chunk::kCabinet) {
            auto ir = std::make_shared<codec::IrRecordRb7k>();
            if (data.size() != codec::IrRecordRb7k::kSize || !ir->tryFromBytes(data))
                return refused(error, damaged, QStringLiteral("IR record of %1 bytes").arg(data.size()));
            const qint64 index = ir->index.value();
            if (e.index != kRb7kLeftIrChunk && e.index != kRb7kRightIrChunk)
                return refused(error, damaged, QStringLiteral("IR chunk of side %1").arg(e.index));
            if (!rb7kBundleIrSlot(int(index))) return refused(error, damaged, QStringLiteral("IR slot out of range"));
            (e.index == kRb7kLeftIrChunk ? out.leftIrs : out.rightIrs).push_back(std::move(ir));
        } else if (e.tag == chunk::kImage) {
            std::shared_ptr<codec::BlackboxData> amp = newRb7kUserAmp();
            // The order matters: count and slot are read after the record has the right size and
            // has decoded.
            if (data.size() != ampSize || !amp->tryFromBytes(data) || rb7kUserAmpCount(*amp) > kRb7kUserAmpWeights ||
                rb7kUserAmpSlot(*amp) > 255)
                return refused(error, damaged, QStringLiteral("user amp record out of range"));
            out.images.push_back(std::move(amp));
        } else if (e.tag == chunk::kExtra) {
            out.globalSettings << data;
        }
        // A chunk of any other tag (a newer writer's) is skipped.
    }
    // Checked after the loop, since records of one kind can be spread over many chunks; the IRs of
    // both sides are counted together.
    if (out.presets.size() > control::Rb7kStateModel::kPresetTotal || out.images.size() > 255 ||
        out.leftIrs.size() + out.rightIrs.size() > 2 * (kRb7kIrSlots + control::Rb7kStateModel::kUserIrSlots))
        return refused(error, damaged, QStringLiteral("more records than the device holds"));
    return out;
}

} // namespace zyvo::presets
