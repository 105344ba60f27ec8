/*
 * Checks fields that hold a run of bytes, a text, a list of numbers or an array of sub-fields,
 * then the free functions that turn bytes into text and into 7-bit form. Tests write to a field
 * and compare its encoded bytes, so byte order and padding are fixed along with the values. Where
 * a field has to sit away from offset 0, a one-byte field goes before it in a TestRecord. The
 * error tests pin the exception type and in places the exact message.
 */
#include "tests/codec/test_helpers.h"

#include <gtest/gtest.h>

using namespace zyvo::codec;
using zyvo::codec::testing::bytes;
using zyvo::codec::testing::hex;
using zyvo::codec::testing::TestRecord;

namespace {
// Gives an empty text when nothing is thrown, so comparing with a real message also fails if the
// call succeeds.
QString thrownText(const std::function<void()> &fn) {
    try {
        fn();
    } catch (const std::exception &e) {
        return QString::fromStdString(e.what());
    }
    return {};
}
} // namespace

TEST(ByteBlockField, rejectsDataOfAnotherLengthWithTheExactMessage) {
    EXPECT_EQ(thrownText([] { ByteBlockField b(32, QByteArray(31, 'x')); }),
              QStringLiteral("length not match: expected 32, got 31"));
    ByteBlockField block(4, bytes({1, 2, 3, 4}));
    // A refused list must leave the old four bytes in place; the next check would show a partial
    // copy.
    EXPECT_THROW(block.setData(bytes({1, 2, 3})), LengthMismatchError);
    EXPECT_EQ(hex(block.data()), "01 02 03 04");
    block.setData(bytes({9, 8, 7, 6}));
    EXPECT_EQ(block.byteAt(3), 6);
    block.setByteAt(0, 0xFF);
    EXPECT_EQ(hex(block.toBytes()), "ff 08 07 06");
    EXPECT_THROW(block.byteAt(4), RangeError);
}

TEST(ByteBlockField, decodesItsBytesAndPrintsThemAsHex) {
    Uint8Field lead(0);
    ByteBlockField block(2);
    TestRecord rec({&lead, &block});
    rec.fromBytes(bytes({1, 10, 255}));
    EXPECT_EQ(block.toString(), QStringLiteral("{value:[0a, ff]}"));
}

TEST(FixedTextField, roundTripsShortAndFullLengthTexts) {
    // Five characters need padding, while sixteen fill the field and leave no room for a closing
    // zero.
    for (const QString &text : {QStringLiteral("Clean"), QStringLiteral("ABCDEFGHIJKLMNOP")}) {
        SCOPED_TRACE(text.toStdString());
        FixedTextField f(text, 16);
        const QByteArray enc = f.toBytes();
        ASSERT_EQ(enc.size(), 16);
        FixedTextField g(QString(), 16);
        g.fromBytes(enc);
        EXPECT_EQ(g.text(), text);
    }
    FixedTextField cut(QStringLiteral("ABCDEFGHIJKLMNOPQRS"), 16);
    EXPECT_EQ(cut.text(), QStringLiteral("ABCDEFGHIJKLMNOP"));
    EXPECT_EQ(cut.setText(QStringLiteral("xyz")), QStringLiteral("xyz"));
}

TEST(FixedTextField, neverCutsAUtf8CharacterInHalf) {
    // "Verzerrt ü" is 10 characters but 11 UTF-8 bytes: in 10 bytes the ü is left out whole.
    FixedTextField f(QStringLiteral("Verzerrt \u00FC"), 10);
    const QByteArray enc = f.toBytes();
    // The length 10 is passed because a QByteArray made from the literal alone would stop at the
    // zero after nine bytes.
    EXPECT_EQ(enc, QByteArray("Verzerrt \0", 10));
    // Non-ASCII names that fit are stored as UTF-8 and read back as the same text.
    FixedTextField g(QStringLiteral("Kl\u00E4ng \u97F3"), 16);
    const QByteArray gEnc = g.toBytes();
    EXPECT_EQ(gEnc.left(10), QByteArray("Kl\xC3\xA4ng \xE9\x9F\xB3"));
    FixedTextField back(QString(), 16);
    back.fromBytes(gEnc);
    EXPECT_EQ(back.text(), QStringLiteral("Kl\u00E4ng \u97F3"));
    // Bytes that are not UTF-8 (older device names) keep one character per byte.
    FixedTextField legacy(QString(), 4);
    // 0xE9 would open a three-byte UTF-8 sequence, but 0x42 cannot continue it, so the bytes are
    // read one by one and 0xE9 becomes é.
    legacy.fromBytes(bytes({0x41, 0xE9, 0x42, 0}));
    EXPECT_EQ(legacy.text(), QStringLiteral("A\u00E9B"));
    // A surrogate pair is never split by the character limit.
    FixedTextField emoji(QStringLiteral("ab\U0001F3B8"), 3);
    // The emoji takes two UTF-16 units, so the text has four; cutting at 3 would keep half a pair,
    // and the field keeps two instead.
    EXPECT_EQ(emoji.text(), QStringLiteral("ab"));
}

TEST(FixedTextField, encodingPastTheEndOfTheListIsARangeError) {
    FixedTextField f(QStringLiteral("abc"), 8);
    QByteArray small(4, '\0');
    EXPECT_THROW(f.writeToBytes(MutableByteView(small), 0), RangeError);
}

TEST(StructArray, buildsCountElementsFromTheFactoryAndChecksTheirKind) {
    // The factory gets the indexes 0, 1 and 2, which makes the values 1, 2 and 3 at two bytes
    // each.
    StructArray arr(3, [](int i) { return std::make_unique<Uint16Field>(i + 1); });
    EXPECT_EQ(arr.byteSize(), 6);
    EXPECT_EQ(hex(arr.toBytes()), "01 00 02 00 03 00");
    EXPECT_EQ(arr.structArrayAt<Uint16Field>(2)->value(), 3);
    // Asking for an element as another kind throws instead of giving a null pointer.
    EXPECT_THROW(arr.structArrayAt<Uint8Field>(0), CodecTypeError);
    EXPECT_THROW(arr.at(3), RangeError);
}

TEST(TypedListFields, rejectByteListsOfAnotherLengthWithTheExactMessage) {
    EXPECT_EQ(thrownText([] { Float32ListField f(2048, QByteArray(8190, '\0')); }),
              QStringLiteral("length not match: expected 8192 bytes, got 8190"));
    Float32ListField f(2);
    EXPECT_THROW(f.setFloat32ListBytes(bytes({0, 0, 0})), LengthMismatchError);
    // Little-endian 0x3F800000 is 1.0 and 0x40000000 is 2.0.
    f.setFloat32ListBytes(bytes({0, 0, 0x80, 0x3F, 0, 0, 0, 0x40}));
    EXPECT_FLOAT_EQ(f.at(0), 1.0f);
    EXPECT_FLOAT_EQ(f.at(1), 2.0f);
    EXPECT_EQ(f.toString(), QStringLiteral("{value:[1, 2]}"));
}

TEST(TypedListFields, decodeAtAnyPositionAndEncodeLittleEndian) {
    Uint8Field lead(0);
    Uint32ListField list(2);
    TestRecord rec({&lead, &list}); // the list sits at the unaligned offset 1
    rec.fromBytes(bytes({0xAA, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(list.at(0), 1u);
    EXPECT_EQ(list.at(1), 0xFFFFFFFFu);
    list.set(0, 0x01020304);
    EXPECT_EQ(hex(rec.toBytes()), "aa 04 03 02 01 ff ff ff ff");
}

TEST(ByteUtils, bytesToTextStripsZerosAndTrims) {
    // A zero between letters reads as a space, and zeros at the ends go away with the trimming;
    // passing false below keeps the zero as a character.
    EXPECT_EQ(bytesToText(bytes({65, 0, 66, 0, 0})), QStringLiteral("A B"));
    EXPECT_EQ(bytesToText(bytes({0, 0, 65})), QStringLiteral("A"));
    EXPECT_EQ(bytesToText(bytes({65, 0}), false), QString(QStringLiteral("A")) + QChar(0));
    EXPECT_EQ(bytesToText(bytes({32, 9, 67, 32})), QStringLiteral("C"));
    EXPECT_EQ(bytesToText(QByteArray()), QString());
}

TEST(ByteUtils, textToPaddedCodesCutsAndPads) {
    const QList<int> ab = textToPaddedCodes(QStringLiteral("AB"));
    ASSERT_EQ(ab.size(), 14);
    EXPECT_EQ(ab.mid(0, 2), (QList<int>{65, 66}));
    EXPECT_EQ(ab.count(0), 12);
    // The second argument limits the characters taken, not the list: one code is kept and zeros
    // still fill it to 14. The 20-character text below shows that 14 is a minimum and cuts
    // nothing.
    const QList<int> a = textToPaddedCodes(QStringLiteral("AB"), 1);
    ASSERT_EQ(a.size(), 14);
    EXPECT_EQ(a.at(0), 65);
    EXPECT_EQ(a.count(0), 13);
    EXPECT_EQ(textToPaddedCodes(QString(20, QLatin1Char('x'))).size(), 20);
}

TEST(ByteUtils, sevenBitPackingSizesAndExamples) {
    struct Case {
        int in;
        int packed;
    };
    // n bytes need 8n / 7 packed bytes, rounded up: 7 give exactly 8, 8 give 10 (64 / 7 = 9.1),
    // and 148 give 170.
    for (const Case c : {Case{0, 0}, Case{1, 2}, Case{7, 8}, Case{8, 10}, Case{136 + 12, 170}, Case{14, 16}}) {
        SCOPED_TRACE(c.in);
        QByteArray data(c.in, '\0');
        // From the fifth byte on (4 * 37 + 11 = 159) the pattern also sets bit 7, the bit that
        // packing has to move elsewhere.
        for (int i = 0; i < c.in; ++i) data[i] = char((i * 37 + 11) & 0xFF);
        const QByteArray packed = pack7BitBytes(data);
        EXPECT_EQ(packed.size(), c.packed);
        for (char b : packed) EXPECT_EQ(std::uint8_t(b) & 0x80, 0);
        EXPECT_EQ(unpack7BitBytes(packed), data);
    }
    // The low seven bits go out first as 7f, and the eighth bit starts the next byte as 01.
    EXPECT_EQ(hex(pack7BitBytes(bytes({0xFF}))), "7f 01");
    EXPECT_EQ(hex(unpack7BitBytes(bytes({0x7F, 0x01}))), "ff");
}

// The inputs are 2, 4 and 2 bytes long, lengths that packing does produce, so the set bit alone is
// the reason for the refusal.
TEST(ByteUtils, aSevenBitPayloadWithBitSevenSetIsRefused) {
    // Any position: first, middle, last byte of the stream.
    for (const QByteArray &in : {bytes({0xFF, 0x01}), bytes({0x01, 0x02, 0x83, 0x04}), bytes({0x7F, 0x80})}) {
        SCOPED_TRACE(hex(in));
        EXPECT_FALSE(tryUnpack7BitBytes(in).has_value());
        EXPECT_THROW(unpack7BitBytes(in), RangeError);
    }
    EXPECT_EQ(hex(unpack7BitBytes(bytes({0x7F, 0x01}))), "ff");
}

TEST(ByteUtils, unpackingALengthThatLeavesOneByteOverIsAClearError) {
    // Lengths of the form 8k + 1 leave seven bits after the last whole byte: 9 packed bytes carry
    // 63 bits, which is 7 bytes and 7 bits over.
    for (int m : {1, 9, 17, 137}) {
        SCOPED_TRACE(m);
        const QByteArray in(m, '\x7F');
        EXPECT_FALSE(canUnpack7Bit(m));
        EXPECT_FALSE(tryUnpack7BitBytes(in).has_value());
        try {
            unpack7BitBytes(in);
            FAIL() << "expected a range error";
        } catch (const RangeError &e) {
            EXPECT_TRUE(QString::fromStdString(e.what()).contains(QString::number(m)));
        }
    }
    // Two packed bytes carry 14 bits: one byte comes out, and the six spare bits, though set here,
    // are no error.
    EXPECT_EQ(unpack7BitBytes(bytes({0x7F, 0x7F})).size(), 1);
}
