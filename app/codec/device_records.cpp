/*
 * Assembles the device's presets, settings, headers and bundles as trees of fields, whose order of
 * registration sets the layout. Some records create their fields with make, while others register
 * member fields by address. In both cases computeLayout has to run once the set of fields is
 * complete. Records whose parts can be swapped gather this in relayout, which clears the list,
 * registers the current members and computes the layout again.
 */
#include "app/codec/device_records.h"

namespace zyvo::codec {

QString byteListText(const QByteArray &bytes) {
    QString s = QStringLiteral("[");
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i) s += QStringLiteral(", ");
        // The cast keeps a byte such as 0xFF from printing as -1: the bytes 01 FF give "[1, 255]",
        // and no bytes give "[]".
        s += QString::number(std::uint8_t(bytes.at(i)));
    }
    return s + QLatin1Char(']');
}

namespace {
// Adds only a type name to OwningRecord. The blocks of the preset below are all of this type and
// are told apart by their position.
class BlockRecord : public OwningRecord {
public:
    QString typeName() const override { return QStringLiteral("BlockRecord"); }
};
} // namespace

// ---- TenBlockPresetRecord ----

TenBlockPresetRecord::TenBlockPresetRecord() {
    auto *b1 = make<BlockRecord>();
    b1->make<Uint32Field>(0);
    b1->make<Uint32Field>(0);
    auto *b2 = make<BlockRecord>();
    b2->make<Uint8Field>(0);
    b2->make<Uint8Field>(0);
    b2->make<Uint16Field>(0);
    b2->make<Uint8Field>(0);
    auto *b3 = make<BlockRecord>();
    b3->make<SixByteRecord>();
    auto *b4 = make<BlockRecord>();
    b4->make<Uint8Field>(0);
    b4->make<Uint8Field>(0);
    b4->make<StructArray>(6, [](int) { return std::make_unique<FourByteRecord>(); });
    auto *b5 = make<BlockRecord>();
    for (int i = 0; i < 5; ++i) b5->make<Uint8Field>(0);
    b5->make<StructArray>(16, [](int) { return std::make_unique<SevenByteRecord>(); });
    auto *b6 = make<BlockRecord>();
    b6->make<ThreeByteRecord>();
    auto *b7 = make<BlockRecord>();
    for (int i = 0; i < 10; ++i) b7->make<Uint8Field>(0);
    auto *b8 = make<BlockRecord>();
    b8->make<FourByteRecord>();
    auto *b9 = make<BlockRecord>();
    b9->make<ThreeByteRecord>();
    auto *b10 = make<BlockRecord>();
    b10->make<ThreeByteRecord>();
    // These pointers only refer to blocks that make has already created in this record; they give
    // block() its access by number.
    m_blocks = {b1, b2, b3, b4, b5, b6, b7, b8, b9, b10};
    // The blocks were filled after being added to the preset, so each computes its own layout
    // first, and the preset computes its layout last, once the name is in place too.
    for (auto *b : m_blocks) b->computeLayout();
    name = make<FixedTextField>(QString(), 16);
    computeLayout();
}

// Blocks are numbered from 1, so 1 gives b1 and 10 gives b10.
OwningRecord *TenBlockPresetRecord::block(int n) const { return m_blocks.at(std::size_t(n - 1)); }

// ---- Preset288Record / PresetRecord343 ----

Preset288Record::Preset288Record() {
    registerSlots();
    computeLayout();
}

void Preset288Record::registerSlots() {
    addFields({&blocks, &layoutMode, &tempoOption, &tempoHigh, &tempoLow, &switchItems, &extraBytes, &name});
}

void Preset288Record::relayout() {
    // The list is emptied first because registerSlots adds the whole set again; without this each
    // slot would be registered twice.
    clearFields();
    registerSlots();
    computeLayout();
}

PresetRecord343::PresetRecord343() {
    // The base constructor has already registered its slots, so only level is added, and the
    // layout is computed again to take it in.
    addField(&level);
    computeLayout();
}

void PresetRecord343::relayout() {
    clearFields();
    registerSlots();
    // Clearing removed the base slots as well, so they go back first and level stays the last
    // field, where the zero padding of a short preset reaches it.
    addField(&level);
    computeLayout();
}

void PresetRecord343::fromBytes(ByteView data) {
    // The default length is that of a freshly built record; a 342-byte preset decodes with level 0.
    static const qsizetype defaultLength = PresetRecord343().toBytes().size();
    if (data.size() >= defaultLength) {
        // The call names StructNode because a plain fromBytes would come back to this method with
        // the same data and never end.
        StructNode::fromBytes(data);
        return;
    }
    // Short data, even none at all, is copied over zeros, so the fields it does not reach decode
    // as zero.
    QByteArray padded(defaultLength, '\0');
    if (data.size() > 0) std::memcpy(padded.data(), data.data(), std::size_t(data.size()));
    // The view does not copy, so padded has to stay alive until the decode returns.
    StructNode::fromBytes(ByteView(padded));
}

void PresetRecord343::writePresetByte(int slot, int index, int value, int offset) {
    // Slots are 18 bytes apart: offset 1, slot 2 and index 5 give byte 42. An index of 18 or more
    // lands in a later slot, and only the low 8 bits of value are kept.
    blocks.setByteAt(offset + 18 * slot + index, std::uint8_t(value));
}

// ---- BlockPresetRecord ----

BlockPresetRecord::BlockPresetRecord() { relayout(); }

void BlockPresetRecord::relayout() {
    clearFields();
    addFields({&cmp, &efx, &amp, &eq, &ng, &mod, &dly, &rvb, &ir, &sr, &rout, &pl, &value1, &tempoHigh, &tempoLow,
               &chainOrder, &name});
    computeLayout();
}

// ---- Groups ----

RecordFactory PresetGroupRecord::defaultFactory() {
    return [](int) { return std::make_unique<BlockPresetRecord>(); };
}

PresetGroupRecord::PresetGroupRecord(const RecordFactory &presetFactory)
    : number(0), presets(std::make_unique<StructArray>(3, presetFactory)) {
    relayout();
}

void PresetGroupRecord::replacePresets(const RecordFactory &factory) {
    // This destroys the old array while the field list still holds its address, so relayout has to
    // follow at once. Pointers to the former presets are invalid afterwards.
    presets = std::make_unique<StructArray>(3, factory);
    relayout();
}

void PresetGroupRecord::relayout() {
    clearFields();
    addFields({&number, presets.get(), &reserved});
    computeLayout();
}

// The group first gets the presets its constructor makes, which replacePresets then discards for
// those of the factory. The number set in between survives, since relayout only registers the
// field again.
std::unique_ptr<PresetGroupRecord> newPresetGroup(int number, const RecordFactory &factory) {
    auto group = std::make_unique<PresetGroupRecord>();
    group->number.setValue(number);
    group->replacePresets(factory);
    return group;
}

// The three presets here are Preset288Record entries; the longer PresetRecord343 is used by
// PresetGroupRecord288.
PresetGroupRecord342::PresetGroupRecord342()
    : number(0), presets(std::make_unique<StructArray>(3, [](int) { return std::make_unique<Preset288Record>(); })) {
    relayout();
}

void PresetGroupRecord342::relayout() {
    clearFields();
    addFields({&number, presets.get(), &reserved});
    computeLayout();
}

PresetGroupRecord288::PresetGroupRecord288()
    : number(0), number2(0),
      presets(std::make_unique<StructArray>(3, [](int) { return std::make_unique<PresetRecord343>(); })) {
    relayout();
}

void PresetGroupRecord288::relayout() {
    clearFields();
    // The second number comes before the presets, so they start later here than in the other two
    // groups.
    addFields({&number, &number2, presets.get(), &reserved});
    computeLayout();
}

// ---- Settings ----

QString SystemSettingsRecord::toString() const { return QStringLiteral("ZYVOSystem:") + byteListText(toBytes()); }

SystemSettingsQt40::SystemSettingsQt40() {
    make<Uint8Field>(0);
    // With the single byte before them these blocks hold 1 + 7 + 12 + 15 + 15 + 6 + 3 = 59 bytes.
    // Changing one length moves everything after it.
    for (int n : {7, 12, 15, 15, 6, 3}) make<ByteBlockField>(n);
    computeLayout();
}

SystemSettingsVk5a::SystemSettingsVk5a() {
    make<ByteBlockField>(4);
    make<ByteBlockField>(3);
    make<Uint8Field>(0);
    make<ByteBlockField>(8);
    for (int i = 0; i < 3; ++i) make<Uint8Field>(0);
    for (int i = 0; i < 3; ++i) make<ByteBlockField>(4);
    make<Uint8Field>(0);
    make<ByteBlockField>(2);
    computeLayout();
}

SystemSettingsRb7k::SystemSettingsRb7k() {
    make<Uint8Field>(0);
    make<ByteBlockField>(3);
    make<ByteBlockField>(5);
    make<Uint8Field>(0);
    make<Uint8Field>(0);
    make<ByteBlockField>(2);
    make<ByteBlockField>(4);
    make<ByteBlockField>(4);
    make<Uint8Field>(0);
    make<ByteBlockField>(5);
    computeLayout();
}

// ---- Other records ----

DelayTimeRecord::DelayTimeRecord() {
    for (int i = 0; i < 6; ++i) make<Uint16Field>(0);
    computeLayout();
}

QString DelayTimeRecord::toString() const {
    QString s = QStringLiteral("ZyvoDelayTime ");
    for (int i = 0; i < 6; ++i) {
        // Only the first separator has a space, so the values 1 to 6 read "ZyvoDelayTime 1,
        // 2,3,4,5,6".
        if (i == 1) s += QStringLiteral(", ");
        else if (i > 1) s += QLatin1Char(',');
        s += QString::number(time(i)->value());
    }
    return s;
}

std::unique_ptr<DelayTimeRecord> DelayTimeRecord::fromReply(ByteView reply) {
    // Two bytes are one 16-bit time; a reply without even that gives a null pointer, which callers
    // must check for.
    if (reply.size() < 2) return nullptr;
    auto rec = std::make_unique<DelayTimeRecord>();
    rec->fromBytesPadded(reply, rec->byteSize());
    return rec;
}

MidiParamRecordVk5a::MidiParamRecordVk5a() {
    for (int n : {6, 8, 17, 14, 6, 14, 10, 6, 16, 5, 3, 6}) make<ByteBlockField>(n);
    for (int i = 0; i < 5; ++i) make<Uint8Field>(0);
    make<ByteBlockField>(4);
    computeLayout();
}

ParamIndexMapRb7k::ParamIndexMapRb7k() {
    // The length is given explicitly because the leading zero byte would end a C string.
    // fromRawData does not copy, which works here because a literal lives as long as the program.
    make<ByteBlockField>(6, QByteArray::fromRawData("\x00\x01\x02\x03\x04\x05", 6));
    for (int n : {6, 8, 10, 8, 14, 6, 8, 6}) make<ByteBlockField>(n);
    for (int i = 0; i < 7; ++i) make<Uint8Field>(0);
    make<ByteBlockField>(8);
    make<Uint8Field>(0);
    make<Uint8Field>(0);
    for (int n : {3, 4, 3, 3}) make<ByteBlockField>(n);
    // The numbering walks the fields made so far, so it must come after the last make.
    fillWithPositions();
    computeLayout();
}

// Numbers the bytes through all fields in order: the first block gets 0 to 5, the next 6 to 11,
// and the first single byte 72. The last value is 101, so all fit in a byte. A field of another
// kind would be skipped without advancing the counter.
void ParamIndexMapRb7k::fillWithPositions() {
    int counter = -1;
    for (auto &f : m_owned) {
        if (auto *block = dynamic_cast<ByteBlockField *>(f.get())) {
            QByteArray data(block->length(), '\0');
            for (qsizetype i = 0; i < data.size(); ++i) data[i] = char(++counter);
            block->setData(data);
        } else if (auto *byte = dynamic_cast<Uint8Field *>(f.get())) {
            byte->setValue(++counter);
        }
    }
}

CabCrcNameRecord::CabCrcNameRecord() {
    addFields({&crc, &name});
    computeLayout();
}

int generalDataKindCode(GeneralDataKind kind) { return int(kind); }

GeneralDataKind generalDataKindFromCode(qint64 code) {
    // Comparing against listed kinds instead of casting turns any other code into unknown, and the
    // 64-bit comparison keeps a large code from being shortened into a valid one. A new kind must
    // be added to this list to be recognised.
    for (GeneralDataKind k : {GeneralDataKind::unknown, GeneralDataKind::preset, GeneralDataKind::backup,
                              GeneralDataKind::download}) {
        if (generalDataKindCode(k) == code) return k;
    }
    return GeneralDataKind::unknown;
}

GeneralDataHeader::GeneralDataHeader(const QString &nameText, int versionNumber, const QString &magicOverride,
                                     GeneralDataKind type, qint64 numberValue)
    : version(versionNumber) {
    // An empty override leaves the text that magic already holds.
    if (!magicOverride.isEmpty()) magic.setText(magicOverride);
    name.setText(nameText);
    number.setValue(numberValue);
    contentKind.setValue(generalDataKindCode(type));
    addFields({&magic, &version, &reserved1, &reservedBlock, &name, &number, &reserved2, &contentKind, &reserved3});
    computeLayout();
}

// ---- Bundle ----

PresetBundleRecord::PresetBundleRecord(int nPresets, const RecordFactory &preset, int nLeft, const RecordFactory &left,
                                       int nRight, const RecordFactory &right, int nAmps, const RecordFactory &amp)
    : version1(0), version2(0), version3(0), formatNumber(0), presetCount(nPresets), leftIrCount(nLeft),
      rightIrCount(nRight), userAmpCount(nAmps), presets(std::make_unique<StructArray>(nPresets, preset)),
      leftIrs(std::make_unique<StructArray>(nLeft, left)), rightIrs(std::make_unique<StructArray>(nRight, right)),
      userAmps(std::make_unique<StructArray>(nAmps, amp)) {
    relayout();
}

void PresetBundleRecord::setRightIrs(int count, const RecordFactory &f) {
    // The array and its count must change together, or the encoded count would disagree with the
    // entries that follow; relayout then replaces the old array's address in the field list.
    rightIrs = std::make_unique<StructArray>(count, f);
    rightIrCount.setValue(count);
    relayout();
}

void PresetBundleRecord::relayout() {
    clearFields();
    addFields({&version1, &version2, &version3, &formatNumber, &presetCount, &leftIrCount, &rightIrCount,
               &userAmpCount, &reserved, presets.get(), leftIrs.get(), rightIrs.get(), userAmps.get(), &trailer});
    computeLayout();
}

// Decodes twice: the first pass loads the values, relayout computes the layout from them, and the
// second pass reads the same data with that layout. relayout does not resize the arrays to the
// decoded counts, so they must already have the right number of entries.
void PresetBundleRecord::fromBytes(ByteView data) {
    StructNode::fromBytes(data);
    relayout();
    StructNode::fromBytes(data);
}

} // namespace zyvo::codec
