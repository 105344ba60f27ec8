#pragma once

#include "app/codec/fields.h"
#include "app/codec/int_field.h"
#include "app/codec/struct_node.h"

#include <array>
#include <memory>

namespace zyvo::catalog {

// Byte 0 of a first-family block record as the device reports it: 2 when the block is on, 1 when off.
constexpr int kQt40BlockOnByte = 2;
constexpr int kQt40BlockOffByte = 1;
inline int qt40BlockOnOffByte(bool on) { return on ? kQt40BlockOnByte : kQt40BlockOffByte; }
inline bool qt40BlockIsOn(int byte0) { return byte0 == kQt40BlockOnByte; }

// One first-family preset (one scene): 16 blocks of 18 bytes, small fields, the name and the level.
class Qt40PresetRecord : public codec::StructNode {
public:
    static constexpr int kBlockCount = 16;
    static constexpr int kBlockSize = 18;
    static constexpr int kBlockAreaSize = kBlockCount * kBlockSize;

    Qt40PresetRecord();

    // The record's encoded size (343), computed once by encoding an empty record.
    static int recordSize();

    codec::ByteBlockField blockArea{kBlockAreaSize};
    codec::Uint8Field layoutMode{0};
    codec::Uint8Field tempoCompanion{0};
    codec::Uint8Field tempoHigh{0};
    codec::Uint8Field tempoLow{0};
    codec::ByteBlockField extraBytes{16};
    codec::ByteBlockField blockReferences{10};
    codec::ByteBlockField name{24};
    codec::Uint8Field presetLevel{0};

    // Tempo in BPM: high * 128 + low.
    int tempo() const { return int(tempoHigh.value()) * 128 + int(tempoLow.value()); }
    // The 18 bytes of block n (0..15); a RangeError outside that.
    QByteArray blockBytes(int block) const;

    QString typeName() const override { return QStringLiteral("Qt40PresetRecord"); }
};

// Lays a new record out with every integer 0 and every byte field zero-filled.
std::unique_ptr<Qt40PresetRecord> initPresetStruct288();
// Replaces the bytes of block n onward by the given bytes (callers give 18). A block outside 0..15 or a
// replacement running past the block area fails with a RangeError and leaves the record as it was.
void setPresetBlockBytes(Qt40PresetRecord &record, int block, const QByteArray &bytes);
// A separate record decoded from the encoded bytes of the given one.
std::unique_ptr<Qt40PresetRecord> copyPresetStruct(const Qt40PresetRecord &record);
// A record decoded from stored bytes; a shorter source is padded with zero bytes to the record size.
std::unique_ptr<Qt40PresetRecord> presetRecordFromBytes(codec::ByteView bytes);

// A preset's three scenes, read and written as a group.
struct Qt40PresetGroup {
    int index = 0;
    std::array<std::unique_ptr<Qt40PresetRecord>, 3> scenes;
};
void initPresetGroup(Qt40PresetGroup &group, int index = 0);

} // namespace zyvo::catalog
