#pragma once

#include "app/codec/record_base.h"
#include "app/codec/tool_records.h"

#include <functional>

namespace zyvo::codec {

// ---- Preset records ----

// The ten-block preset record of the preset files (201 bytes, name at 185).
class TenBlockPresetRecord : public OwningRecord {
public:
    TenBlockPresetRecord();
    OwningRecord *block(int n) const; // 1 to 10
    FixedTextField *name = nullptr;
    QString typeName() const override { return QStringLiteral("TenBlockPresetRecord"); }

private:
    std::vector<OwningRecord *> m_blocks;
};

// 288-byte block area, four bytes, blocks of 16, 10 and 24 bytes (342 bytes).
class Preset288Record : public StructNode {
public:
    Preset288Record();
    ByteBlockField blocks{288};
    Uint8Field layoutMode, tempoOption, tempoHigh, tempoLow;
    ByteBlockField switchItems{16}, extraBytes{10}, name{24};
    void relayout() override;
    QString typeName() const override { return QStringLiteral("Preset288Record"); }

protected:
    void registerSlots();
};

// The first family's preset (initPresetStruct288): the 342 bytes above plus the level byte (343). Shorter
// input (a 342-byte record) is decoded padded with zeros.
class PresetRecord343 : public Preset288Record {
public:
    PresetRecord343();
    Uint8Field level;
    static constexpr int kSize = 343;
    void relayout() override;
    void fromBytes(ByteView data) override;
    qsizetype minimumDecodeLength() const override { return 0; }
    QString typeName() const override { return QStringLiteral("PresetRecord343"); }
    // Byte 18 * slot + index + offset of the block area (writePresetByte).
    void writePresetByte(int slot, int index, int value, int offset = 3);
};

// The third family's per-block preset (initBlockPresetStruct), 142 bytes.
class BlockPresetRecord : public StructNode {
public:
    BlockPresetRecord();
    ByteBlockField cmp{6}, efx{8}, amp{17}, eq{14}, ng{6}, mod{14}, dly{10}, rvb{6}, ir{16}, sr{5}, rout{3}, pl{6};
    Uint8Field value1, tempoHigh, tempoLow;
    ByteBlockField chainOrder{12}, name{16};
    static constexpr int kSize = 142;
    void relayout() override;
    QString typeName() const override { return QStringLiteral("BlockPresetRecord"); }
};

// ---- Preset groups (all rebuild themselves before encoding) ----

using RecordFactory = std::function<std::unique_ptr<StructNode>(int index)>;

// number, three presets made by the factory, 60 reserved bytes.
class PresetGroupRecord : public StructNode {
public:
    explicit PresetGroupRecord(const RecordFactory &presetFactory = defaultFactory());
    Uint16Field number;
    std::unique_ptr<StructArray> presets;
    ByteBlockField reserved{60};
    void replacePresets(const RecordFactory &factory);
    void relayout() override;
    QString typeName() const override { return QStringLiteral("PresetGroupRecord"); }
    static RecordFactory defaultFactory();
};

// newPresetGroup: a group with the number and three presets of the factory.
std::unique_ptr<PresetGroupRecord> newPresetGroup(int number, const RecordFactory &factory);

// number + three Preset288Record + 60 bytes: 1088 bytes.
class PresetGroupRecord342 : public StructNode {
public:
    PresetGroupRecord342();
    Uint16Field number;
    std::unique_ptr<StructArray> presets;
    ByteBlockField reserved{60};
    void relayout() override;
    QString typeName() const override { return QStringLiteral("PresetGroupRecord342"); }
};

// The first family's group: two numbers, three 343-byte presets, 60 bytes: 1093 bytes.
class PresetGroupRecord288 : public StructNode {
public:
    PresetGroupRecord288();
    Uint16Field number, number2;
    std::unique_ptr<StructArray> presets;
    ByteBlockField reserved{60};
    PresetRecord343 *preset(int i) const { return presets->structArrayAt<PresetRecord343>(i); }
    void relayout() override;
    QString typeName() const override { return QStringLiteral("PresetGroupRecord288"); }
};

// ---- Global settings ("getSystemSet", command 20, unpacked from 7-bit form) ----

class SystemSettingsRecord : public OwningRecord {
public:
    // "ZYVOSystem:" and the encoded bytes in list notation.
    QString toString() const override;
};

class SystemSettingsQt40 : public SystemSettingsRecord {
public:
    SystemSettingsQt40();
    static constexpr int kSize = 59;
    QString typeName() const override { return QStringLiteral("SystemSettingsQt40"); }
};
class SystemSettingsVk5a : public SystemSettingsRecord {
public:
    SystemSettingsVk5a();
    static constexpr int kSize = 34;
    QString typeName() const override { return QStringLiteral("SystemSettingsVk5a"); }
};
class SystemSettingsRb7k : public SystemSettingsRecord {
public:
    SystemSettingsRb7k();
    static constexpr int kSize = 27;
    QString typeName() const override { return QStringLiteral("SystemSettingsRb7k"); }
};

// ---- Other device records ----

// Six delay times (command 120, firmware 1.1.1 on).
class DelayTimeRecord : public OwningRecord {
public:
    DelayTimeRecord();
    Uint16Field *time(int i) const { return fieldAs<Uint16Field>(i); }
    QString toString() const override;
    QString typeName() const override { return QStringLiteral("DelayTimeRecord"); }
    // The record from a reply; nothing for a reply shorter than 2 bytes (bytes missing past 2 read as 0).
    static std::unique_ptr<DelayTimeRecord> fromReply(ByteView reply);
};

// "getMidiPara" (command 15) of the third family: 120 bytes.
class MidiParamRecordVk5a : public OwningRecord {
public:
    MidiParamRecordVk5a();
    static constexpr int kSize = 120;
    QString typeName() const override { return QStringLiteral("MidiParamRecordVk5a"); }
};

// The second family's parameter index map, built locally: every byte holds its own position (0 to 101).
class ParamIndexMapRb7k : public OwningRecord {
public:
    ParamIndexMapRb7k();
    static constexpr int kSize = 102;
    QString typeName() const override { return QStringLiteral("ParamIndexMapRb7k"); }

private:
    void fillWithPositions();
};

// A cabinet or IR list entry: checksum and 32-byte name (36 bytes).
class CabCrcNameRecord : public StructNode {
public:
    CabCrcNameRecord();
    Uint32Field crc{0};
    ByteBlockField name{32};
    QString typeName() const override { return QStringLiteral("CabCrcNameRecord"); }
};

enum class GeneralDataKind { unknown = 0, preset = 1, backup = 2, download = 3 };
int generalDataKindCode(GeneralDataKind kind);
GeneralDataKind generalDataKindFromCode(qint64 code);

// The 68-byte header of the general data files.
class GeneralDataHeader : public StructNode {
public:
    explicit GeneralDataHeader(const QString &name = {}, int version = 1, const QString &magicOverride = {},
                               GeneralDataKind type = GeneralDataKind::unknown, qint64 number = 0);
    static constexpr int kSize = 68;
    static QString defaultMagic() { return QStringLiteral("ZYVOGeneralData"); }

    FixedTextField magic{defaultMagic(), 15};
    Uint8Field version;
    Uint32Field reserved1{0};
    ByteBlockField reservedBlock{16};
    FixedTextField name{QString(), 16};
    Uint32Field number{0};
    Uint32Field reserved2{0};
    Uint32Field contentKind{0};
    Uint32Field reserved3{0};

    GeneralDataKind type() const { return generalDataKindFromCode(contentKind.value()); }
    QString typeName() const override { return QStringLiteral("GeneralDataHeader"); }
};

// A preset bundle of the first or third family: header, presets, left IRs, right IRs, user amps, trailer.
// Counts are fixed when the bundle is built; the arrays are replaced when a bundle is filled, so the record
// rebuilds itself before encoding and between the two decoding passes.
class PresetBundleRecord : public StructNode {
public:
    PresetBundleRecord(int presetCount, const RecordFactory &preset, int leftIrCount, const RecordFactory &leftIr,
                       int rightIrCount, const RecordFactory &rightIr, int userAmpCount, const RecordFactory &userAmp);
    Uint8Field version1, version2, version3;
    Uint16Field formatNumber;
    Uint16Field presetCount, leftIrCount, rightIrCount, userAmpCount;
    ByteBlockField reserved{28};
    std::unique_ptr<StructArray> presets, leftIrs, rightIrs, userAmps;
    ByteBlockField trailer{32};

    // Replaces the right IR array (and its count field) and rebuilds.
    void setRightIrs(int count, const RecordFactory &f);
    void relayout() override;
    void fromBytes(ByteView data) override; // decode, rebuild, decode again
    QString typeName() const override { return QStringLiteral("PresetBundleRecord"); }
};

} // namespace zyvo::codec
