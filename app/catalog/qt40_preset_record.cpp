/*
 * Reads and edits preset records as raw bytes and copies them. Block access goes through
 * checkBlock, then works on the record's contiguous block area. Copying is an encode and decode
 * round trip: copyPresetStruct encodes and presetRecordFromBytes decodes into a new record the
 * caller owns.
 */
#include "app/catalog/qt40_preset_record.h"

#include "app/codec/codec_errors.h"

namespace zyvo::catalog {

namespace {
void checkBlock(int block) {
    if (block < 0 || block >= kQt40BlockCount)
        throw codec::RangeError(QStringLiteral("block %1 outside 0..%2").arg(block).arg(kQt40BlockCount - 1));
}
} // namespace

int qt40PresetRecordSize() {
    static const int size = int(Qt40PresetRecord().toBytes().size());
    return size;
}

// The low part carries into the high part at 128: high 1 and low 12 give 140.
int presetTempo(const Qt40PresetRecord &r) { return int(r.tempoHigh.value()) * 128 + int(r.tempoLow.value()); }

QByteArray presetBlockBytes(const Qt40PresetRecord &record, int block) {
    checkBlock(block);
    return record.blocks.data().mid(block * kQt40BlockSize, kQt40BlockSize);
}

std::unique_ptr<Qt40PresetRecord> initPresetStruct288() { return std::make_unique<Qt40PresetRecord>(); }

void setPresetBlockBytes(Qt40PresetRecord &record, int block, const QByteArray &bytes) {
    checkBlock(block);
    // Block 15 starts at 270, so 18 bytes end exactly at 288 and pass; 19 would throw before
    // anything is written.
    const qsizetype start = qsizetype(block) * kQt40BlockSize;
    if (start + bytes.size() > kQt40BlockAreaSize)
        throw codec::RangeError(QStringLiteral("%1 bytes from %2 run past the %3-byte block area")
                                    .arg(bytes.size())
                                    .arg(start)
                                    .arg(kQt40BlockAreaSize));
    QByteArray area = record.blocks.data();
    area.replace(start, bytes.size(), bytes);
    record.blocks.setData(area);
}

std::unique_ptr<Qt40PresetRecord> copyPresetStruct(const Qt40PresetRecord &record) {
    return presetRecordFromBytes(record.toBytes());
}

std::unique_ptr<Qt40PresetRecord> presetRecordFromBytes(codec::ByteView bytes) {
    auto copy = std::make_unique<Qt40PresetRecord>();
    copy->fromBytes(bytes); // pads a shorter source with zeros
    return copy;
}

// Leaves all three scene pointers null, so a scene must be assigned before it is dereferenced.
void initPresetGroup(Qt40PresetGroup &group, int index) {
    group.index = index;
    for (auto &s : group.scenes) s.reset();
}

} // namespace zyvo::catalog
