/*
 * Checks how a record lays out its fields and how values travel between fields and bytes. A test
 * hands its own field objects to a TestRecord, which keeps pointers to them, computes offsets and
 * bit positions, and then encodes or decodes them in order. The tests start with bit packing and
 * single number fields, then turn to whole records: nesting, short input and blocks of bytes.
 * Fields are declared before their record, so they outlive it.
 */
#include "tests/codec/test_helpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace zyvo::codec;
using zyvo::codec::testing::bytes;
using zyvo::codec::testing::hex;
using zyvo::codec::testing::TestRecord;

namespace {

// The lists run in parallel: entry i of each describes field i. A whole field has a 0 in positions
// as a filler, which the test does not compare.
struct BitLayoutCase {
    const char *name;
    std::vector<int> bits; // -1: whole Uint8
    std::vector<int> values;
    std::vector<int> offsets;
    std::vector<int> positions;
    int size;
    QByteArray encoded;
};

} // namespace

// Bits fill a byte from the lowest up: in the first case 5 + (1 << 6) gives 0x45. When 4 + 4 bits
// fill byte 0 exactly, the next whole field starts at offset 2 and byte 1 stays zero. With 7 + 7
// bits, the lowest bit of 0x55 becomes bit 7 of byte 0, and the remaining 0x2A goes to byte 1.
TEST(StructLayout, bitFieldsPackIntoTheirContainerAndWrapAtItsWidth) {
    const std::vector<BitLayoutCase> cases = {
        {"6+1", {6, 1}, {5, 1}, {0, 0}, {0, 6}, 1, bytes({0x45})},
        {"4+4+whole", {4, 4, -1}, {0xA, 0x5, 0x33}, {0, 0, 2}, {0, 4, 0}, 3, bytes({0x5A, 0x00, 0x33})},
        // 6 bits, then 4 that cross into byte 1 (top two bits there), then 2 more at bit 2 of byte 1.
        {"6+4+2+whole", {6, 4, 2, -1}, {0x3F, 0xF, 0x3, 0x77}, {0, 0, 1, 2}, {0, 6, 2, 0}, 3,
         bytes({0xFF, 0x0F, 0x77})},
        {"7+7 crossing", {7, 7}, {0x7F, 0x55}, {0, 0}, {0, 7}, 2, bytes({0xFF, 0x2A})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The vector owns the fields and the record gets plain pointers. Growth of the vector
        // moves the unique_ptrs but not the fields, so those pointers stay good.
        std::vector<std::unique_ptr<Uint8Field>> fields;
        TestRecord rec({});
        for (std::size_t i = 0; i < c.bits.size(); ++i) {
            fields.push_back(std::make_unique<Uint8Field>(c.values[i], c.bits[i]));
            rec.addField(fields.back().get());
        }
        // The fields were added one by one, so the layout has to be computed after the last of
        // them and before any offset is read.
        rec.computeLayout();
        EXPECT_EQ(rec.byteSize(), c.size);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            EXPECT_EQ(fields[i]->offset, c.offsets[i]) << "field " << i;
            if (c.bits[i] > 0) { EXPECT_EQ(fields[i]->bitPosition, c.positions[i]) << "field " << i; }
        }
        const QByteArray enc = rec.toBytes();
        EXPECT_EQ(hex(enc), hex(c.encoded));

        // Clearing the fields first makes sure that the values checked below come from the decode.
        for (auto &f : fields) f->setValue(0);
        rec.fromBytes(enc);
        for (std::size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(fields[i]->value(), c.values[i]) << "field " << i;
    }
}

TEST(StructLayout, wideBitFieldsCrossIntoTheNextContainerInByteOrder) {
    Uint16Field a(0xFFF, 12);
    // The low four bits of 0x1AB (0xB) go on top of 0xFFF and make 0xBFFF; the remaining 0x1A
    // starts the next container. With each container written low byte first, this gives ff bf 1a
    // 00.
    Uint16Field b(0x1AB, 9); // 4 bits in the first container, 5 in the next
    TestRecord rec({&a, &b});
    EXPECT_EQ(rec.byteSize(), 4);
    // A field that crosses over keeps the offset of the container in which it begins.
    EXPECT_EQ(b.offset, 0);
    EXPECT_EQ(b.bitPosition, 12);
    const QByteArray enc = rec.toBytes();
    EXPECT_EQ(hex(enc), hex(bytes({0xFF, 0xBF, 0x1A, 0x00})));
    a.setValue(0);
    b.setValue(0);
    rec.fromBytes(enc);
    EXPECT_EQ(a.value(), 0xFFF);
    EXPECT_EQ(b.value(), 0x1AB);
}

TEST(IntFields, encodeAndDecodeEveryKindInItsByteOrder) {
    struct Case {
        const char *name;
        std::unique_ptr<IntField> field;
        qint64 value;
        QByteArray encoded;
        qint64 decoded; // value read back from the encoded bytes
    };
    std::vector<Case> cases;
    // The cases are added one by one because an initializer list would have to copy them, and a
    // unique_ptr cannot be copied.
    cases.push_back({"Uint8", std::make_unique<Uint8Field>(), 0xAB, bytes({0xAB}), 0xAB});
    cases.push_back({"Int8", std::make_unique<Int8Field>(), -2, bytes({0xFE}), -2});
    cases.push_back({"Uint16", std::make_unique<Uint16Field>(), 0x1234, bytes({0x34, 0x12}), 0x1234});
    cases.push_back({"Int16", std::make_unique<Int16Field>(), -1, bytes({0xFF, 0xFF}), -1});
    cases.push_back({"Uint32", std::make_unique<Uint32Field>(), 0xDEADBEEF, bytes({0xEF, 0xBE, 0xAD, 0xDE}), 0xDEADBEEF});
    cases.push_back({"Int32", std::make_unique<Int32Field>(), -2, bytes({0xFE, 0xFF, 0xFF, 0xFF}), -2});
    // The MIDI kinds put seven bits in each byte: 300 is 2 * 128 + 44, so the low group is 0x2C
    // and the high group 0x02.
    cases.push_back({"MidiUint14", std::make_unique<MidiUint14Field>(), 300, bytes({0x2C, 0x02}), 300});
    cases.push_back({"MidiUint14B", std::make_unique<MidiUint14Field>(0, ByteOrder::Big), 300, bytes({0x02, 0x2C}), 300});
    cases.push_back({"MidiUint14 drops bit 14 up", std::make_unique<MidiUint14Field>(), 0x7FFF, bytes({0x7F, 0x7F}), 16383});
    cases.push_back({"MidiUint28", std::make_unique<MidiUint28Field>(), 0x0FFFFFFF, bytes({0x7F, 0x7F, 0x7F, 0x7F}), 0x0FFFFFFF});
    // Split into groups of seven bits from the bottom, 0x123456 gives 0x56, 0x68, 0x48 and 0. The
    // big-endian kind reverses the groups, not the bits within them.
    cases.push_back({"MidiUint28 groups", std::make_unique<MidiUint28Field>(), 0x0123456,
                     bytes({0x56, 0x68, 0x48, 0x00}), 0x0123456});
    cases.push_back({"MidiUint28B groups", std::make_unique<MidiUint28Field>(0, ByteOrder::Big), 0x0123456,
                     bytes({0x00, 0x48, 0x68, 0x56}), 0x0123456});
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.field->setValue(c.value);
        EXPECT_EQ(hex(c.field->toBytes()), hex(c.encoded));
        c.field->setValue(0);
        c.field->fromBytes(c.encoded);
        EXPECT_EQ(c.field->value(), c.decoded);
    }
}

TEST(IntFields, decodingIgnoresTheTopBitOfMidiBytesAndSignExtendsSignedKinds) {
    MidiUint14Field m14;
    // Bit 7 of each byte is dropped without an error, so ff ff reads the same as 7f 7f.
    m14.fromBytes(bytes({0xFF, 0xFF}));
    EXPECT_EQ(m14.value(), 16383);
    MidiUint28Field m28;
    m28.fromBytes(bytes({0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(m28.value(), 0x0FFFFFFF);
    Int16Field i16;
    i16.fromBytes(bytes({0xFF, 0xFF}));
    EXPECT_EQ(i16.value(), -1);
    Uint16Field u16;
    u16.fromBytes(bytes({0xFF, 0xFF}));
    EXPECT_EQ(u16.value(), 65535);
    Int8Field i8;
    i8.fromBytes(bytes({0x80}));
    EXPECT_EQ(i8.value(), -128);
}

TEST(IntFields, valuesFromOutsideAreNormalisedToTheFieldsRange) {
    struct Case {
        const char *name;
        std::unique_ptr<IntField> field;
        qint64 set;
        qint64 held;
        int firstByte;
    };
    std::vector<Case> cases;
    cases.push_back({"unsigned byte -1", std::make_unique<Uint8Field>(), -1, 255, 0xFF});
    cases.push_back({"unsigned byte 256", std::make_unique<Uint8Field>(), 256, 0, 0x00});
    // 200 does not fit a signed byte and is held as 200 - 256 = -56; in the same way -200 becomes
    // 56.
    cases.push_back({"signed byte 200", std::make_unique<Int8Field>(), 200, -56, 0xC8});
    cases.push_back({"signed byte -200", std::make_unique<Int8Field>(), -200, 56, 0x38});
    // The lowest signed value is held as +128, though its byte is 0x80. Code that compares value()
    // after setting -128 has to allow for this until the next decode.
    cases.push_back({"signed byte -128", std::make_unique<Int8Field>(), -128, 128, 0x80});
    cases.push_back({"signed byte -5", std::make_unique<Int8Field>(), -5, -5, 0xFB});
    cases.push_back({"unsigned 16 -1", std::make_unique<Uint16Field>(), -1, 0xFFFF, 0xFF});
    cases.push_back({"unsigned 32 -1", std::make_unique<Uint32Field>(), -1, 0xFFFFFFFFLL, 0xFF});
    // 40000 is 0x9C40, so the low byte comes first as 0x40, and the value held is 40000 - 65536.
    cases.push_back({"signed 16 40000", std::make_unique<Int16Field>(), 40000, -25536, 0x40});
    // Three bits keep 9 & 7 = 1.
    cases.push_back({"3-bit field 9", std::make_unique<Uint8Field>(0, 3), 9, 1, 0x01});
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.field->setValue(c.set);
        EXPECT_EQ(c.field->value(), c.held);
        EXPECT_EQ(std::uint8_t(c.field->toBytes().at(0)), c.firstByte);
    }
    // The constructor brings its value into range just as setValue does.
    EXPECT_EQ(Uint8Field(-1).value(), 255);
    EXPECT_EQ(hex(Uint8Field(-1).toBytes()), "ff");
}

TEST(IntFields, masksAndSignedMaximaFollowTheWidthOrBitCount) {
    EXPECT_EQ(Uint8Field().mask(), 0xFFu);
    EXPECT_EQ(Int8Field().signedMax(), 0x7F);
    EXPECT_EQ(Uint16Field().mask(), 0xFFFFu);
    EXPECT_EQ(Int16Field().signedMax(), 0x7FFF);
    EXPECT_EQ(Uint32Field().mask(), 0xFFFFFFFFu);
    EXPECT_EQ(Int32Field().signedMax(), 0x7FFFFFFF);
    const Uint8Field six(0, 6);
    EXPECT_EQ(six.mask(), 0x3Fu);
    // Of six bits, one is the sign, which leaves five bits for the maximum: 31.
    EXPECT_EQ(six.signedMax(), 0x1F);
    // More bits than the width holds are cut to the width.
    EXPECT_EQ(Uint8Field(0, 12).bitLength, 8);
    // -1 marks a field that uses its whole width and is not packed with its neighbours.
    EXPECT_EQ(Uint8Field().bitLength, -1);
}

TEST(IntFields, textFormIsLowerCaseHexPaddedToTwoDigits) {
    EXPECT_EQ(Uint8Field(10).toString(), QStringLiteral("{value:0a}"));
    // Two digits are a minimum, so longer values are printed in full. Integers stand in braces,
    // floats do not.
    EXPECT_EQ(Uint16Field(0x1FF).toString(), QStringLiteral("{value:1ff}"));
    EXPECT_EQ(Float32Field(1.5).toString(), QStringLiteral("value:1.5"));
}

TEST(FloatFields, areLittleEndianIeee754) {
    Float32Field f(1.0);
    EXPECT_EQ(hex(f.toBytes()), hex(bytes({0x00, 0x00, 0x80, 0x3F})));
    Float64Field d(1.0);
    EXPECT_EQ(hex(d.toBytes()), hex(bytes({0, 0, 0, 0, 0, 0, 0xF0, 0x3F})));
    Float32Field g;
    // Read low byte first, this is 0xC1200000, the float -10.
    g.fromBytes(bytes({0x00, 0x00, 0x20, 0xC1}));
    EXPECT_DOUBLE_EQ(g.value(), -10.0);
    Float64Field h;
    h.fromBytes(d.toBytes());
    EXPECT_DOUBLE_EQ(h.value(), 1.0);
}

TEST(StructRecords, anEmptyRecordEncodesToAnEmptyList) {
    TestRecord rec({});
    EXPECT_EQ(rec.byteSize(), 0);
    EXPECT_TRUE(rec.toBytes().isEmpty());
}

TEST(StructRecords, nestedRecordsWriteAtTheirOffsetInsideTheParent) {
    Uint8Field a(1), b(2);
    TestRecord inner({&a, &b});
    Uint16Field head(0x0302);
    TestRecord outer({&head, &inner});
    // The inner record starts after the two-byte head. Its own fields still count from 0, so the
    // parent has to add this 2 on both encoding and decoding.
    EXPECT_EQ(inner.offset, 2);
    EXPECT_EQ(hex(outer.toBytes()), hex(bytes({2, 3, 1, 2})));
    outer.fromBytes(bytes({0, 0, 9, 8}));
    EXPECT_EQ(a.value(), 9);
    EXPECT_EQ(b.value(), 8);
}

TEST(StructRecords, plainDecodeOfShortDataFailsPartWayWithARangeError) {
    Uint8Field a(0), b(0), c(0);
    TestRecord rec({&a, &b, &c});
    try {
        rec.fromBytes(bytes({7, 8}));
        FAIL() << "expected a range error";
    } catch (const RangeError &e) {
        EXPECT_TRUE(QString::fromStdString(e.what()).contains(QStringLiteral("RangeError")));
    }
    // The two bytes that were there have already replaced the old values; fromBytes does not roll
    // back. Callers that need all or nothing use tryFromBytes.
    EXPECT_EQ(a.value(), 7);
    EXPECT_EQ(b.value(), 8);
    EXPECT_EQ(c.value(), 0);
}

TEST(StructRecords, checkedDecodeOfTruncatedInputLeavesTheRecordUnchanged) {
    Uint8Field a(1), b(2);
    Uint32Field c(3);
    TestRecord rec({&a, &b, &c});
    QString error;
    // The record needs 1 + 1 + 4 = 6 bytes and gets three. Two of them could fill a and b, but
    // neither may change.
    EXPECT_FALSE(rec.tryFromBytes(bytes({9, 9, 9}), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(a.value(), 1);
    EXPECT_EQ(b.value(), 2);
    EXPECT_EQ(c.value(), 3);
    // The error text is optional and can be left out.
    EXPECT_FALSE(rec.tryFromBytes(QByteArray()));
    // Longer input is accepted: the record reads what it holds from the start.
    EXPECT_TRUE(rec.tryFromBytes(bytes({4, 5, 6, 0, 0, 0, 0xEE})));
    EXPECT_EQ(a.value(), 4);
    EXPECT_EQ(c.value(), 6);
}

TEST(StructRecords, changingTheChildListDuringAWalkIsAConcurrentModification) {
    // Its read adds another field to the parent while the parent is going through its children.
    // The extra field is a member, so the pointer handed over stays valid as long as the Mutator
    // does.
    class Mutator : public LeafField {
    public:
        explicit Mutator(StructNode *parent) : m_parent(parent) { setLeafSize(1); }
        void readFromBytes(ByteView, qsizetype) override { m_parent->addField(&m_extra); }
        StructNode *m_parent;
        Uint8Field m_extra;
    };
    TestRecord rec({});
    Mutator m(&rec);
    rec.addField(&m);
    rec.computeLayout();
    // Two bytes are given so that there would be data for the added field as well, and short input
    // is not what ends the decode.
    EXPECT_THROW(rec.fromBytes(bytes({1, 2})), ConcurrentModificationError);
}

TEST(StructRecords, leavesListThemselvesAsTheirOnlyChild) {
    Uint8Field f;
    // Code that walks down through children() has to stop at a leaf, or it would visit the same
    // node forever.
    ASSERT_EQ(f.children().size(), 1u);
    EXPECT_EQ(f.children()[0], &f);
}

TEST(StructRecords, paddedDecodeFillsMissingBytesWithZeros) {
    Uint8Field a(5), b(6), c(7);
    TestRecord rec({&a, &b, &c});
    // The missing third byte is read as 0 and replaces the 7 in c; a plain decode would throw
    // there and keep it.
    rec.fromBytesPadded(bytes({1, 2}), 3);
    EXPECT_EQ(a.value(), 1);
    EXPECT_EQ(b.value(), 2);
    EXPECT_EQ(c.value(), 0);
}

TEST(StructRecords, aWholeDecodeKeepsOnlyTheBitsTheFieldsOwn) {
    Uint8Field index(0, 6), on(0, 1);
    Uint16Field level(0);
    TestRecord rec({&index, &on, &level});
    // Index and switch own bits 0 to 6. Bit 7 of 0xFF belongs to no field, is not remembered, and
    // comes back as 0 in 0x7F.
    rec.fromBytes(bytes({0xFF, 0x34, 0x12}));
    EXPECT_EQ(index.value(), 0x3F);
    EXPECT_EQ(on.value(), 1);
    EXPECT_EQ(level.value(), 0x1234);
    EXPECT_EQ(hex(rec.toBytes()), hex(bytes({0x7F, 0x34, 0x12})));
    on.setValue(0);
    EXPECT_EQ(index.value(), 0x3F);
    EXPECT_EQ(hex(rec.toBytes()), hex(bytes({0x3F, 0x34, 0x12})));
}

TEST(StructRecords, aValueItsBytesCannotHoldStaysUntilTheNextDecode) {
    Uint8Field a(1);
    Int8Field b(0);
    TestRecord rec({&a, &b});
    b.setValue(-128);
    // The field and its byte differ here: 128 is held, 0x80 is written, and only decoding that
    // byte again gives -128.
    EXPECT_EQ(b.value(), 128);
    EXPECT_EQ(hex(rec.toBytes()), hex(bytes({0x01, 0x80})));
    rec.fromBytes(bytes({0x02, 0x80}));
    EXPECT_EQ(a.value(), 2);
    EXPECT_EQ(b.value(), -128);
}

TEST(StructRecords, aByteBlockShowsTheBytesOfItsRecordsLastDecode) {
    Uint8Field head(0);
    ByteBlockField block(3);
    TestRecord rec({&head, &block});
    rec.fromBytes(bytes({9, 1, 2, 3}));
    EXPECT_EQ(hex(block.data()), hex(bytes({1, 2, 3})));
    // Index 1 counts within the block, which is byte 2 of the record; the change must show both in
    // the block and in the record's bytes.
    block.setByteAt(1, 7);
    EXPECT_EQ(block.byteAt(1), 7);
    EXPECT_EQ(hex(rec.toBytes()), hex(bytes({9, 1, 7, 3})));
    rec.fromBytes(bytes({9, 4, 5, 6}));
    EXPECT_EQ(hex(block.data()), hex(bytes({4, 5, 6})));
}

TEST(StructRecords, aBlockPlacedInItsRecordKeepsItsValueAndItsRange) {
    ByteBlockField block(3, bytes({1, 2, 3}));
    Uint8Field head(0);
    TestRecord rec({&head, &block}); // the record holds the block's bytes from here on
    EXPECT_EQ(hex(rec.toBytes()), hex(bytes({0, 1, 2, 3})));
    EXPECT_EQ(block.byteAt(2), 3);
    QString thrown;
    try {
        block.byteAt(3);
    } catch (const RangeError &e) {
        thrown = QString::fromStdString(e.what());
    }
    // The message counts in the block's own three bytes, not in the four of the record that holds
    // them.
    EXPECT_EQ(thrown, QStringLiteral("RangeError: index out of range: 1 bytes at 3 of a 3-byte list"));
    // Without a check against the block's own start, index -1 would reach the head byte that lies
    // just before it.
    EXPECT_THROW(block.setByteAt(-1, 0), RangeError);
    block.setByteAt(0, 9);
    EXPECT_EQ(hex(block.data()), hex(bytes({9, 2, 3})));
    rec.fromBytes(bytes({0, 4, 5, 6}));
    EXPECT_EQ(hex(block.data()), hex(bytes({4, 5, 6})));
}

TEST(StructRecords, fieldsKeepTheirValuesWhenTheirRecordIsGone) {
    Uint8Field a(0);
    ByteBlockField block(2);
    {
        // The record goes at the end of this scope, so values held in its storage have to be back
        // in the fields by then; reading and setting them afterwards must not depend on the
        // record.
        TestRecord rec({&a, &block});
        rec.fromBytes(bytes({7, 8, 9}));
    }
    EXPECT_EQ(a.value(), 7);
    EXPECT_EQ(hex(block.data()), hex(bytes({8, 9})));
    a.setValue(5);
    EXPECT_EQ(a.value(), 5);
}
