/*
 * Checks records that are built at run time from a schema table instead of from a class.
 * buildStructFromSchema looks up an id, creates one child for each param it knows and lays the
 * children out, after which they are found by key, index or dotted path. One group of tests pins
 * the built-in table's sizes and offsets; another feeds small JSON tables to the builder to reach
 * its fallbacks and errors. The last groups cover arrays of bytes and floats, whose elements must
 * stay tied to the array's data through decoding, encoding and added fields.
 */
#include "tests/codec/test_helpers.h"
#include "tests/support/log_capture.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace zyvo::codec;
using zyvo::codec::testing::bytes;
using zyvo::codec::testing::hex;

namespace {

// Gives null when the path finds nothing or ends on a field that is not an integer. The field
// still belongs to the struct, so the pointer is good only as long as the struct lives.
IntField *intAt(const NamedStruct &s, const QString &path) { return dynamic_cast<IntField *>(s.childByPath(path)); }

} // namespace

TEST(Kob90rSchema, everyEntryBuildsToItsSizeWithItsName) {
    struct Case {
        const char *id;
        const char *name;
        int params;
        int size;
    };
    // The params column counts children, not bytes: 1012 has two children that share one byte, and
    // 1008 has 26 in 128 bytes. Names repeat under different ids, with 1011 and 2011 differing in
    // size, so a record has to be picked by its id.
    const Case cases[] = {
        {"1001", "KOB90RBluetoothStruct", 14, 14}, {"1002", "KOB90RCurstateStruct", 6, 6},
        {"1003", "KOB90RDrumStruct", 7, 8},        {"1004", "KOB90RLoopStruct", 3, 3},
        {"1005", "KOB90RSysSetStruct", 22, 22},    {"1006", "KOB90RSpeakerStruct", 12, 12},
        {"1007", "KOB90RTunerIDStruct", 4, 4},     {"1008", "KOB90RPresetStruct", 26, 128},
        {"1009", "KOB90RIrNameStruct", 3, 37},     {"1010", "KOB90RLinkStruct", 2, 10},
        {"1011", "SMidiParaCC", 34, 124},          {"1012", "EffectHead", 2, 1},
        {"1013", "KOB90RHeaders", 11, 11},         {"1014", "KOB90R MIDI CC Headers", 11, 11},
        {"2008", "KOB90RPresetStruct", 26, 128},   {"2011", "SMidiParaCC", 37, 149},
        {"2014", "KOB90R MIDI CC Headers", 12, 12},
    };
    const SchemaTable &table = kob90rSchemaTable();
    // The case list has 17 rows as well; a new table entry fails here until it gets a row of its
    // own.
    EXPECT_EQ(table.ids().size(), 17);
    EXPECT_EQ(table.header().value(QStringLiteral("version")).toInt(), 1);
    // The number does not fit 32 bits, so it has to be read as a 64-bit integer.
    EXPECT_EQ(table.header().value(QStringLiteral("build")).toLongLong(), 202412061051LL);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        auto s = buildStructFromSchema(table, QString::fromLatin1(c.id));
        EXPECT_EQ(table.structName(QString::fromLatin1(c.id)), QString::fromLatin1(c.name));
        EXPECT_EQ(s->countChildren(), c.params);
        EXPECT_EQ(s->byteSize(), c.size);
        // byteSize() is the computed layout and toBytes() the real output; checking both catches a
        // layout that disagrees with the encoder.
        EXPECT_EQ(s->toBytes().size(), c.size);
    }
}

TEST(Kob90rSchema, presetRecordPlacesItsFieldsAtTheirOffsets) {
    auto preset = buildStructFromSchema(kob90rSchemaTable(), QStringLiteral("1008"));
    const struct {
        const char *path;
        int offset;
    } offsets[] = {{"head", 0}, {"wah", 11}, {"cmp", 14}, {"amp", 26}, {"master", 84}, {"link", 89},
                   {"userName", 100}, {"version", 121}, {"scene1", 122}, {"scene2", 124}, {"scene3", 126}};
    // The distances between neighbours fix the sizes too: head ends at 11 where wah starts, and
    // scene3 at 126 fills the last two of the 128 bytes.
    for (const auto &o : offsets) {
        SCOPED_TRACE(o.path);
        ASSERT_NE(preset->childByKey(QString::fromLatin1(o.path)), nullptr);
        EXPECT_EQ(preset->childByKey(QString::fromLatin1(o.path))->offset, o.offset);
    }
    // A two-byte value goes out low byte first, so 0x0102 puts 02 at 122 and 01 at 123.
    intAt(*preset, QStringLiteral("scene1"))->setValue(0x0102);
    // Element 0 of amp lands at the array's own offset, 26.
    intAt(*preset, QStringLiteral("amp.0"))->setValue(0x33);
    const QByteArray enc = preset->toBytes();
    EXPECT_EQ(std::uint8_t(enc.at(122)), 0x02);
    EXPECT_EQ(std::uint8_t(enc.at(123)), 0x01);
    EXPECT_EQ(std::uint8_t(enc.at(26)), 0x33);
}

TEST(Kob90rSchema, effectHeadsPackIndexAndSwitchIntoOneByte) {
    auto heads = buildStructFromSchema(kob90rSchemaTable(), QStringLiteral("1013"));
    ASSERT_EQ(heads->byteSize(), 11);
    // The index fills the low six bits and the switch is bit 6, so 63 + 64 gives 0x7F. amp is the
    // fourth head and therefore byte 3.
    intAt(*heads, QStringLiteral("amp.index"))->setValue(63);
    intAt(*heads, QStringLiteral("amp.switch"))->setValue(1);
    const QByteArray enc = heads->toBytes();
    EXPECT_EQ(std::uint8_t(enc.at(3)), 0x7F);
    // The other ten heads must stay zero, which shows that a set value does not spill into its
    // neighbours.
    EXPECT_EQ(enc.count('\0'), 10);

    auto preset = buildStructFromSchema(kob90rSchemaTable(), QStringLiteral("1008"));
    QByteArray in(128, '\0');
    // 0x45 is 64 + 5. The record starts with its heads, so eq, the fifth, is byte 4 of the whole
    // preset.
    in[4] = char(0x45); // eq head: index 5, switch 1
    preset->fromBytes(in);
    EXPECT_EQ(intAt(*preset, QStringLiteral("head.eq.index"))->value(), 5);
    EXPECT_EQ(intAt(*preset, QStringLiteral("head.eq.switch"))->value(), 1);
}

TEST(Kob90rSchema, irNameRecordHoldsIndexSevenBitChecksumAndText) {
    auto ir = buildStructFromSchema(kob90rSchemaTable(), QStringLiteral("1009"));
    ASSERT_EQ(ir->byteSize(), 37);
    EXPECT_EQ(ir->childByKey(QStringLiteral("index"))->offset, 0);
    EXPECT_EQ(ir->childByKey(QStringLiteral("crc"))->offset, 1);
    EXPECT_EQ(ir->childByKey(QStringLiteral("name"))->offset, 5);
    auto *name = dynamic_cast<CharArrayField *>(ir->childByKey(QStringLiteral("name")));
    ASSERT_NE(name, nullptr);
    // The text is one leaf: its characters are not offered as children, unlike the elements of a
    // byte array.
    EXPECT_TRUE(name->keys().isEmpty());
    // Four bytes with seven set bits each make 28 bits, hence 0x0FFFFFFF. The five leading bytes
    // and nine characters are filled with 23 zeros to the full 37, so that the re-encoded record
    // can be compared byte for byte.
    QByteArray in = bytes({3, 0x7F, 0x7F, 0x7F, 0x7F});
    in.append("Mesa 4x12");
    in.append(QByteArray(37 - in.size(), '\0'));
    ir->fromBytes(in);
    EXPECT_EQ(intAt(*ir, QStringLiteral("crc"))->value(), 0x0FFFFFFF);
    EXPECT_EQ(name->text(), QStringLiteral("Mesa 4x12"));
    EXPECT_EQ(ir->toBytes(), in);
}

TEST(SchemaBuilder, unknownIdsGiveAnEmptyRecord) {
    // An id the table lacks gives a usable record without children, not a null pointer or an
    // exception, so callers have to look at the size to notice it.
    auto s = buildStructFromSchema(kob90rSchemaTable(), QStringLiteral("9999"));
    EXPECT_EQ(s->byteSize(), 0);
    EXPECT_EQ(s->countChildren(), 0);
    EXPECT_EQ(buildStructFromSchema(kob90rSchemaTable(), QStringLiteral("_"))->byteSize(), 0);
}

namespace {
SchemaTable tableFrom(const char *json) {
    QString error;
    SchemaTable t = SchemaTable::fromJson(QByteArray(json), &error);
    // EXPECT is used because the ASSERT macros return without a value and do not compile in a
    // function that returns one. A test therefore runs on after a parse error.
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return t;
}
} // namespace

TEST(SchemaBuilder, unknownTypeWordsAreSkippedAndLogged) {
    // Capturing starts before the table is read and the struct is built, so that the message is
    // not missed.
    zyvo::testkit::LogCapture log;
    const SchemaTable t = tableFrom(R"({"1": {"id": "1", "name": "T", "params": [
        {"type": "Uint8", "name": "a"}, {"type": "Uint64", "name": "big"}, {"type": "Uint16", "name": "b"}]}})");
    auto s = buildStructFromSchema(t, QStringLiteral("1"));
    EXPECT_EQ(s->keys(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // The skipped param takes no room: b follows a directly at offset 1, and the record is 1 + 2
    // bytes long. Input laid out with the unknown field in place would be read shifted.
    EXPECT_EQ(s->childByKey(QStringLiteral("b"))->offset, 1);
    EXPECT_EQ(s->byteSize(), 3);
    // The search text has to match the logged words letter for letter.
    EXPECT_TRUE(log.contains(QStringLiteral("unknow type Uint64")));
}

TEST(SchemaBuilder, buildsEveryTypeWordAndArrayUnit) {
    // Record 1 mixes plain types, arrays and a nested record 2. The array with an unknown unit is
    // kept, with Uint8 elements, whereas a param of unknown type is skipped.
    const SchemaTable t = tableFrom(R"({
      "1": {"id": "1", "name": "All", "params": [
        {"type": "Int8", "name": "i8", "bits": 3}, {"type": "Int16", "name": "i16"}, {"type": "Int32", "name": "i32"},
        {"type": "Uint32", "name": "u32"}, {"type": "Float32", "name": "f32"}, {"type": "Float64", "name": "f64"},
        {"type": "MidiUint14B", "name": "m14b"}, {"type": "MidiUint28B", "name": "m28b"},
        {"type": "Array", "name": "fl", "unit": "Float32", "size": 2},
        {"type": "Array", "name": "recs", "unit": "struct", "size": 2, "id": "2"},
        {"type": "Array", "name": "odd", "unit": "Bogus", "size": 2},
        {"type": "struct", "name": "one", "id": "2", "size": 99}]},
      "2": {"id": "2", "name": "Pair", "params": [{"type": "Uint8", "name": "x"}, {"type": "Uint8", "name": "y"}]}})");
    auto s = buildStructFromSchema(t, QStringLiteral("1"));
    // The terms stand in param order. The last 2 is the nested record: its length comes from
    // record 2, and the "size": 99 has no effect.
    EXPECT_EQ(s->byteSize(), 1 + 2 + 4 + 4 + 4 + 8 + 2 + 4 + 8 + 4 + 2 + 2);
    EXPECT_EQ(s->childByKey(QStringLiteral("i8"))->bitLength, -1); // bits ignored for Int8
    EXPECT_NE(dynamic_cast<Float32Field *>(s->childByPath(QStringLiteral("fl.1"))), nullptr);
    EXPECT_NE(dynamic_cast<Uint8Field *>(s->childByPath(QStringLiteral("odd.0"))), nullptr);
    // Offsets count from the direct parent: y is byte 1 of its pair, although the pair itself lies
    // deep in the outer record.
    EXPECT_EQ(s->childByPath(QStringLiteral("recs.1.y"))->offset, 1);
    EXPECT_EQ(dynamic_cast<IntField *>(s->childByPath(QStringLiteral("m14b")))->byteOrder(), ByteOrder::Big);
    intAt(*s, QStringLiteral("m14b"))->setValue(300);
    const QByteArray enc = s->toBytes();
    // The six fields before m14b take 1 + 2 + 4 + 4 + 4 + 8 = 23 bytes. 300 is 2 * 128 + 44,
    // written high group first as 02 2c.
    EXPECT_EQ(hex(enc.mid(23, 2)), "02 2c");
}

TEST(SchemaBuilder, defaultBytesAreDecodedIntoTheNewRecord) {
    const SchemaTable t = tableFrom(R"({
      "1": {"id": "1", "name": "D", "params": [{"type": "Uint8", "name": "a"}, {"type": "Uint16", "name": "b"}],
            "defaultBytes": [7, 1, 2]},
      "2": {"id": "2", "name": "Short", "params": [{"type": "Uint16", "name": "a"}], "defaultBytes": [7]}})");
    // The 7 goes to a, and the bytes 1, 2 are read low byte first into b as 0x0201.
    auto s = buildStructFromSchema(t, QStringLiteral("1"));
    EXPECT_EQ(intAt(*s, QStringLiteral("a"))->value(), 7);
    EXPECT_EQ(intAt(*s, QStringLiteral("b"))->value(), 0x0201);
    // One default byte cannot fill a two-byte field, and the error leaves the build instead of
    // giving a half-filled record.
    EXPECT_THROW(buildStructFromSchema(t, QStringLiteral("2")), RangeError);
}

TEST(SchemaBuilder, paramsOfTheWrongKindFailTheBuildWithATypeError) {
    // The first three records give a param value of the wrong JSON kind: text for a size, a
    // boolean for bits, a number for an id. The fourth contains itself; without a check its build
    // would never end, and it is reported with the same error type.
    const SchemaTable t = tableFrom(R"({
      "1": {"id": "1", "name": "S", "params": [{"type": "Array", "name": "a", "unit": "Uint8", "size": "3"}]},
      "2": {"id": "2", "name": "B", "params": [{"type": "Uint8", "name": "a", "bits": true}]},
      "3": {"id": "3", "name": "I", "params": [{"type": "struct", "name": "a", "id": 4}]},
      "4": {"id": "4", "name": "Loop", "params": [{"type": "struct", "name": "self", "id": "4"}]}})");
    for (const char *id : {"1", "2", "3", "4"}) {
        SCOPED_TRACE(id);
        EXPECT_THROW(buildStructFromSchema(t, QString::fromLatin1(id)), CodecTypeError);
    }
}

TEST(NamedStructLookup, keysMustBeTextOrIntegers) {
    auto preset = buildStructFromSchema(kob90rSchemaTable(), QStringLiteral("1008"));
    // Pointers are compared here: both forms of the key must lead to the same child object, not to
    // an equal copy.
    EXPECT_EQ(preset->childByKey(QVariant(QStringLiteral("amp"))), preset->childByKey(QStringLiteral("amp")));
    auto *amp = static_cast<NamedStruct *>(preset->childByKey(QStringLiteral("amp")));
    EXPECT_EQ(amp->childByKey(QVariant(3)), amp->childByKey(QStringLiteral("3")));
    try {
        // A fractional number is refused with an exception, whereas a well-formed key that matches
        // nothing gives null.
        preset->childByKey(QVariant(1.5));
        FAIL();
    } catch (const ArgumentError &e) {
        EXPECT_STREQ(e.what(), "Key must be String or int");
    }
    EXPECT_EQ(preset->childByPath(QString()), nullptr);
    EXPECT_EQ(preset->childByPath(QStringLiteral("amp.99")), nullptr);
    // Segments after a leaf are ignored: the leaf is the answer.
    EXPECT_EQ(preset->childByPath(QStringLiteral("master.x.y")), preset->childByKey(QStringLiteral("master")));
}

TEST(SchemaByteArray, elementsReadAndWriteTheRecordsBytes) {
    auto preset = buildStructFromSchema(kob90rSchemaTable(), QStringLiteral("1008"));
    auto *amp = static_cast<NamedStruct *>(preset->childByKey(QStringLiteral("amp")));
    ASSERT_TRUE(isPlainNamedStruct(amp));
    EXPECT_EQ(amp->countChildren(), 9);
    EXPECT_EQ(amp->keys(), (QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8"}));
    const int at = amp->offset;
    QByteArray in(preset->byteSize(), '\0');
    // Multiples of 7 do not repeat within 128 bytes, so reading from a wrong offset would show.
    // amp.3 is byte 26 + 3 = 29 and must hold 203.
    for (int i = 0; i < in.size(); ++i) in[i] = char(i * 7);
    preset->fromBytes(in);
    IntField *third = intAt(*preset, QStringLiteral("amp.3"));
    ASSERT_NE(third, nullptr);
    EXPECT_TRUE(isUint8Field(third));
    EXPECT_EQ(third->offset, 3);
    EXPECT_EQ(third->value(), quint8(in[at + 3]));
    // A lookup made before a decode sees the decoded byte, and a set value is what gets encoded.
    preset->fromBytes(QByteArray(in.size(), '\x11'));
    EXPECT_EQ(third->value(), 0x11);
    // Values are cut to the low eight bits when they are set, so 0x1ff is already 0xff before any
    // encoding.
    third->setValue(0x1ff);
    EXPECT_EQ(third->value(), 0xff);
    const QByteArray out = preset->toBytes();
    EXPECT_EQ(quint8(out[at + 3]), 0xff);
    EXPECT_EQ(quint8(out[at + 2]), 0x11);
    // Lookup by path, integer and QVariant must all give the element handed out earlier; a second
    // object for the same byte could go out of step with it.
    EXPECT_EQ(amp->childByKey(3), third);
    EXPECT_EQ(amp->childByKey(QVariant(3)), third);
    EXPECT_EQ(amp->toString().left(30), "{0: {value:11}, 1: {value:11},");
}

TEST(SchemaByteArray, onlyTheKeysOfItsElementsAreFound) {
    auto arr = buildSchemaArray(kob90rSchemaTable(), QStringLiteral("Uint8"), 12);
    EXPECT_EQ(arr->byteSize(), 12);
    // A key must be spelled just as keys() spells it. A lenient parser would take "03", "+3" and
    // "3 " for 3, and 4294967299 is 2^32 + 3, which would wrap to 3 in 32 bits.
    for (const char *key : {"", "12", "03", "+3", "-1", "3 ", "x", "4294967299", "99999999999"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(arr->childByKey(QString::fromLatin1(key)), nullptr);
    }
    EXPECT_EQ(arr->childByKey(-1), nullptr);
    EXPECT_EQ(arr->childByKey(12), nullptr);
    EXPECT_NE(arr->childByKey(QStringLiteral("0")), nullptr);
    EXPECT_NE(arr->childByKey(QStringLiteral("11")), nullptr);
}

TEST(SchemaByteArray, shortDataFailsAtTheFirstMissingByteKeepingTheOnesBefore) {
    auto arr = buildSchemaArray(kob90rSchemaTable(), QStringLiteral("Uint8"), 4);
    // A plain decode stores values as it goes, so 1, 2 and 3 stay although it throws at the
    // fourth. tryFromBytes below refuses two bytes and changes nothing.
    EXPECT_THROW(arr->fromBytes(bytes({1, 2, 3})), RangeError);
    EXPECT_EQ(hex(arr->toBytes()), "01 02 03 00");
    EXPECT_FALSE(arr->tryFromBytes(bytes({9, 9})));
    EXPECT_EQ(hex(arr->toBytes()), "01 02 03 00");
    QByteArray small(2, '\0');
    EXPECT_THROW(arr->writeToBytes(MutableByteView(small), 0), RangeError);
}

TEST(SchemaByteArray, aFieldAddedLaterKeepsTheBytesAndTheElementsHandedOut) {
    auto arr = buildSchemaArray(kob90rSchemaTable(), QStringLiteral("Uint8"), 3);
    arr->fromBytes(bytes({5, 6, 7}));
    auto *second = dynamic_cast<IntField *>(arr->childByKey(1));
    arr->addChild(QStringLiteral("tail"), std::make_unique<Uint16Field>(0x0102));
    // The layout is computed again after the new field is added, so that size and offsets take it
    // in: 3 bytes plus 2 make 5.
    arr->computeLayout();
    EXPECT_EQ(arr->byteSize(), 5);
    EXPECT_EQ(arr->childByKey(1), second);
    // The pointer was taken before the array grew; a value set through it must still reach the
    // encoded bytes.
    second->setValue(9);
    EXPECT_EQ(hex(arr->toBytes()), "05 09 07 02 01");
    EXPECT_EQ(arr->keys(), (QStringList{"0", "1", "2", "tail"}));
}

TEST(SchemaByteArray, equalRecordsHashAlikeWhateverWasLookedUp) {
    auto a = buildStructFromSchema(kob90rSchemaTable(), QStringLiteral("1008"));
    // No element of b is looked up, while a has had amp.4 handed out. Equality and hash must
    // depend on the bytes alone, not on which elements were asked for.
    auto b = buildStructFromSchema(kob90rSchemaTable(), QStringLiteral("1008"));
    intAt(*a, QStringLiteral("amp.4"))->setValue(3);
    EXPECT_FALSE(structValueEquals(*a, *b));
    QByteArray in = a->toBytes();
    b->fromBytes(in);
    EXPECT_TRUE(structValueEquals(*a, *b));
    EXPECT_EQ(structValueHash(*a), structValueHash(*b));
}

TEST(SchemaFloat32Array, elementsReadAndWriteTheRecordsValues) {
    auto arr = buildSchemaArray(kob90rSchemaTable(), QStringLiteral("Float32"), 3);
    EXPECT_EQ(arr->byteSize(), 12);
    EXPECT_EQ(arr->keys(), (QStringList{"0", "1", "2"}));
    // 1.0, -2.5, 0.1f little-endian.
    arr->fromBytes(bytes({0, 0, 0x80, 0x3F, 0, 0, 0x20, 0xC0, 0xCD, 0xCC, 0xCC, 0x3D}));
    auto *second = dynamic_cast<Float32Field *>(arr->childByKey(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->offset, 4);
    EXPECT_EQ(second->value(), -2.5);
    // The decoded value is the nearest float widened to double, which is not equal to the double
    // 0.1.
    EXPECT_EQ(static_cast<FloatField *>(arr->childByKey(QStringLiteral("2")))->value(), double(0.1f));
    // A value set on an element keeps its full precision until it is encoded, as a lone field does.
    second->setValue(0.1);
    EXPECT_EQ(second->value(), 0.1);
    // Rounding to a float happens here, so the second value now has the same bytes as the third.
    EXPECT_EQ(hex(arr->toBytes()), "00 00 80 3f cd cc cc 3d cd cc cc 3d");
    arr->fromBytes(QByteArray(12, '\0'));
    EXPECT_EQ(second->value(), 0.0);
    EXPECT_EQ(arr->toString(), "{0: value:0, 1: value:0, 2: value:0}");
    EXPECT_EQ(arr->childByKey(3), nullptr);
    EXPECT_EQ(arr->childByKey(QStringLiteral("01")), nullptr);
}

TEST(SchemaFloat32Array, shortDataFailsAtTheFirstIncompleteValueKeepingTheOnesBefore) {
    auto arr = buildSchemaArray(kob90rSchemaTable(), QStringLiteral("Float32"), 2);
    // Seven bytes hold one whole value and three quarters of the next: 1.0 is stored, and the
    // second value keeps its 0.
    EXPECT_THROW(arr->fromBytes(bytes({0, 0, 0x80, 0x3F, 0, 0, 0})), RangeError);
    EXPECT_EQ(hex(arr->toBytes()), "00 00 80 3f 00 00 00 00");
    EXPECT_FALSE(arr->tryFromBytes(bytes({1, 2, 3, 4})));
    EXPECT_EQ(hex(arr->toBytes()), "00 00 80 3f 00 00 00 00");
    QByteArray small(6, '\0');
    // A failed write is not undone: the first value is already in the buffer, while the two bytes
    // left for the second stay untouched.
    EXPECT_THROW(arr->writeToBytes(MutableByteView(small), 0), RangeError);
    EXPECT_EQ(hex(small), "00 00 80 3f 00 00");
}

TEST(SchemaFloat32Array, aFieldAddedLaterKeepsTheValuesAndTheElementsHandedOut) {
    auto arr = buildSchemaArray(kob90rSchemaTable(), QStringLiteral("Float32"), 2);
    auto *first = dynamic_cast<Float32Field *>(arr->childByKey(0));
    first->setValue(1.0);
    // The extra byte goes after the two floats, at offset 8, and first must go on writing to bytes
    // 0 to 3.
    arr->addChild(QStringLiteral("tail"), std::make_unique<Uint8Field>(7));
    arr->computeLayout();
    EXPECT_EQ(arr->byteSize(), 9);
    EXPECT_EQ(arr->childByKey(0), first);
    first->setValue(2.0);
    EXPECT_EQ(hex(arr->toBytes()), "00 00 00 40 00 00 00 00 07");
    EXPECT_EQ(arr->keys(), (QStringList{"0", "1", "tail"}));
}
