#include "app/catalog/qt40_preset_record.h"

#include "app/codec/codec_errors.h"

namespace zyvo::catalog {

Qt40PresetRecord::Qt40PresetRecord() {
    addFields({&blockArea, &layoutMode, &tempoCompanion, &tempoHigh, &tempoLow, &extraBytes, &blockReferences,
               &name, &presetLevel});
    computeLayout();
}

int Qt40PresetRecord::recordSize() {
    static const int size = int(Qt40PresetRecord().toBytes().size());
    return size;
}

QByteArray Qt40PresetRecord::blockBytes(int block) const {
    if (block < 0 || block >= kBlockCount)
        throw codec::RangeError(QStringLiteral("block %1 outside 0..%2").arg(block).arg(kBlockCount - 1));
    return blockArea.data().mid(block * kBlockSize, kBlockSize);
}

std::unique_ptr<Qt40PresetRecord> initPresetStruct288() { return std::make_unique<Qt40PresetRecord>(); }

void setPresetBlockBytes(Qt40PresetRecord &record, int block, const QByteArray &bytes) {
    if (block < 0 || block >= Qt40PresetRecord::kBlockCount)
        throw codec::RangeError(
            QStringLiteral("block %1 outside 0..%2").arg(block).arg(Qt40PresetRecord::kBlockCount - 1));
    const qsizetype start = qsizetype(block) * Qt40PresetRecord::kBlockSize;
    if (start + bytes.size() > Qt40PresetRecord::kBlockAreaSize)
        throw codec::RangeError(QStringLiteral("%1 bytes from %2 run past the %3-byte block area")
                                    .arg(bytes.size())
                                    .arg(start)
                                    .arg(Qt40PresetRecord::kBlockAreaSize));
    QByteArray area = record.blockArea.data();
    area.replace(start, bytes.size(), bytes);
    record.blockArea.setData(area);
}

std::unique_ptr<Qt40PresetRecord> copyPresetStruct(const Qt40PresetRecord &record) {
    return presetRecordFromBytes(record.toBytes());
}

std::unique_ptr<Qt40PresetRecord> presetRecordFromBytes(codec::ByteView bytes) {
    auto copy = std::make_unique<Qt40PresetRecord>();
    copy->fromBytesPadded(bytes, Qt40PresetRecord::recordSize());
    return copy;
}

void initPresetGroup(Qt40PresetGroup &group, int index) {
    group.index = index;
    for (auto &s : group.scenes) s.reset();
}

} // namespace zyvo::catalog
