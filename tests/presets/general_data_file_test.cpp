/*
 * Pins the byte layout of the bundle file and what its reader accepts. Tests write a bundle
 * through a spec or a chunk writer, edit bytes at fixed offsets, often seal the result again, and
 * read it back. Resealing separates two kinds of refusal: a wrong check value, and a correctly
 * sealed file whose chunks do not lay out. The fixture installs a process-wide seal lookup that
 * must be in place before writing and reading, since both derive the check value from the product
 * code. The last tests cover file suffixes, version packing and the source of a product's seal
 * value.
 */
#include "app/presets/general_data_file.h"
#include "app/links/product_registry.h"
#include "app/presets/product_seals.h"
#include "tests/support/log_capture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtEndian>

#include <openssl/evp.h>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::presets;

namespace {

// Computes MD5 through OpenSSL, so the expected check values do not come from the code under test.
// A failed digest gives an empty array, which matches no 16-byte check value.
QByteArray opensslMd5(const QByteArray &data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!EVP_Digest(data.constData(), size_t(data.size()), out, &length, EVP_md5(), nullptr)) return {};
    return QByteArray(reinterpret_cast<const char *>(out), int(length));
}

// Writes the bytes as decimal numbers: 01 ff becomes "[1, 255]". Without the cast to quint8, a
// signed char would print ff as -1.
QString listText(const QByteArray &digest) {
    QStringList parts;
    for (char c : digest) parts << QString::number(quint8(c));
    return "[" + parts.join(", ") + "]";
}

// Reads four bytes in little-endian order on any host; the caller must keep at + 4 within the
// array.
quint32 u32(const QByteArray &b, int at) {
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(b.constData() + at));
}

// The non-const data() detaches a shared array, so editing a copy of a good file leaves the good
// one as it was.
void putU32(QByteArray &b, int at, quint32 v) {
    qToLittleEndian<quint32>(v, reinterpret_cast<uchar *>(b.data() + at));
}

// Recomputes the check value after a deliberate edit (a well-sealed but hostile file).
void reseal(QByteArray &file, const QString &sealText) {
    // Has to be the last edit, because the digest covers the bytes from kSealedFrom to the end. It
    // replaces 16 bytes by 16, so no offset moves.
    file.replace(kCheckValueOffset, 16, opensslMd5(file.mid(kSealedFrom) + sealText.toLatin1()));
}

class GeneralDataFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Knows the one code "TEST"; any other product counts as having no seal value.
        setProductSealLookup([](const QString &code) -> std::optional<QString> {
            if (code == "TEST") return QStringLiteral("test-seal");
            return std::nullopt;
        });
    }
    // The lookup is process-wide, and the ProductSeals test below expects the values found without
    // it.
    void TearDown() override { setProductSealLookup({}); }

    // The offsets used in the tests follow from this content: the PRE_ header at 68, its three
    // data bytes at 144 to 146, and the INFO header at 147.
    GeneralDataFileSpec spec(const QString &name = "bundle") const {
        GeneralDataFileSpec s;
        s.folder = dir.path();
        s.fileName = name;
        s.firmwareVersion = "1.1.1";
        s.productCode = "TEST";
        s.suffix = "qt40Preset";
        s.presetBlocks = {QByteArray("\x01\x02\x03", 3)};
        s.info = {{"presetV", 3}, {"firmwareV", "1.1.1"}, {"irLength", 0}};
        return s;
    }
    QByteArray writeAndRead(const GeneralDataFileSpec &s) {
        const auto path = writeGeneralDataFile(s);
        EXPECT_TRUE(path);
        // A failed write gives an empty path, so the test fails at open() instead of reading an
        // empty optional.
        QFile f(path.value_or(QString()));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(GeneralDataFileTest, writesTheDocumentedBytesAndSeal) {
    const QByteArray file = writeAndRead(spec());
    // Not in alphabetical order, which a QJsonObject would impose; the writer has to keep the
    // order of the spec.
    const QByteArray info = R"({"presetV":3,"firmwareV":"1.1.1","irLength":0})";
    // File header, PRE_ entry header, its data, INFO entry header, its text: 68 + 76 + 3 + 76 + 46
    // = 269 bytes.
    ASSERT_EQ(file.size(), 68 + 76 + 3 + 76 + info.size());

    EXPECT_EQ(file.left(15), "ZYVOGeneralData");
    EXPECT_EQ(quint8(file[15]), 2);
    EXPECT_EQ(u32(file, 16), quint32(file.size()));
    EXPECT_EQ(file.mid(36, 16), QByteArray("TEST") + QByteArray(12, '\0'));
    // Version 1.1.1 packs to 0x01010100, and little-endian order puts the zero of the absent
    // fourth part first.
    EXPECT_EQ(file.mid(52, 4), QByteArray::fromHex("00010101"));
    EXPECT_EQ(u32(file, 56), 0u);
    EXPECT_EQ(u32(file, 60), 1u); // preset
    EXPECT_EQ(u32(file, 64), 2u); // PRE_ and INFO

    // PRE_ entry: tag, length, index 0, reserved 0, empty name, data.
    EXPECT_EQ(file.mid(68, 4), "PRE_");
    EXPECT_EQ(u32(file, 72), 3u);
    // Tag and length take 8 of the 76 header bytes; the other 68 are zero for a first chunk
    // without a name.
    EXPECT_EQ(file.mid(76, 68), QByteArray(68, '\0'));
    EXPECT_EQ(file.mid(144, 3), QByteArray("\x01\x02\x03", 3));
    // INFO last, its keys in the order given.
    EXPECT_EQ(file.mid(147, 4), "INFO");
    EXPECT_EQ(u32(file, 151), quint32(info.size()));
    EXPECT_EQ(file.mid(147 + 76), info);

    // Check value: MD5 over bytes 36.. followed by the sealing text, both computed here with OpenSSL.
    const QString sealText = listText(opensslMd5("test-seal"));
    // The seal value is not used directly: its MD5, written out as a decimal list, is the text
    // appended to the sealed bytes.
    EXPECT_EQ(sealingText("TEST"), sealText);
    EXPECT_EQ(file.mid(20, 16), opensslMd5(file.mid(36) + sealText.toLatin1()));

    const auto content = readGeneralDataFile(file);
    ASSERT_TRUE(content);
    EXPECT_EQ(content->header.productCode, "TEST");
    EXPECT_EQ(content->header.packedVersion, 0x01010100u);
    EXPECT_EQ(content->presetBlocks, QList<QByteArray>{QByteArray("\x01\x02\x03", 3)});
    ASSERT_TRUE(content->info);
    EXPECT_EQ(content->info->value("firmwareV"), "1.1.1");
}

TEST_F(GeneralDataFileTest, tamperedOrCutFilesAreRefused) {
    const QByteArray good = writeAndRead(spec());
    const QString sealText = sealingText("TEST");
    struct Case {
        const char *name;
        std::function<void(QByteArray &)> edit;
        bool readable;
    };
    // Edits from byte 36 on break the check value unless resealed. Magic and size field lie before
    // it and are not held against the file, so those two stay readable. Resealed cases get past
    // the check and must fail on the layout: with 5 bytes gone, the INFO length points beyond the
    // end.
    const Case cases[] = {
        {"a data byte after the header", [](QByteArray &f) { f[145] = char(f[145] ^ 0x40); }, false},
        {"the product code", [](QByteArray &f) { f[37] = 'X'; }, false},
        {"the packed version", [](QByteArray &f) { f[53] = 9; }, false},
        {"a larger count, not resealed", [](QByteArray &f) { putU32(f, 64, 50); }, false},
        {"the last chunk cut short", [](QByteArray &f) { f.chop(5); }, false},
        {"the last chunk cut short, resealed", [&](QByteArray &f) { f.chop(5); reseal(f, sealText); }, false},
        {"a chunk length past the end, resealed",
         [&](QByteArray &f) { putU32(f, 72, 0xFFFFFFFFu); reseal(f, sealText); }, false},
        {"shorter than the header", [](QByteArray &f) { f.truncate(40); }, false},
        {"the magic", [](QByteArray &f) { f[0] = 'Q'; }, true},
        {"the size field", [](QByteArray &f) { putU32(f, 16, 7); }, true},
        // The count is only a claim: a larger one ends the walk at the end of the file.
        {"a larger count, resealed", [&](QByteArray &f) { putU32(f, 64, 1000000); reseal(f, sealText); }, true},
        {"an entry header cut short, resealed",
         [&](QByteArray &f) { f += QByteArray("XTRA", 4) + QByteArray(20, '\0'); putU32(f, 64, 3); reseal(f, sealText); },
         false},
        {"a stray byte after the last chunk, resealed", [&](QByteArray &f) { f += 'x'; reseal(f, sealText); }, false},
    };
    // One capture spans the loop, so the check after it asks for at least one logged refusal, not
    // one per case.
    testkit::LogCapture log;
    for (const auto &c : cases) {
        QByteArray file = good;
        c.edit(file);
        EXPECT_EQ(readGeneralDataFile(file).has_value(), c.readable) << c.name;
    }
    EXPECT_TRUE(log.contains("getZYVOfile error: "));
    EXPECT_FALSE(readGeneralDataFile(QByteArray()));
}

TEST_F(GeneralDataFileTest, aFormatVersionThatDoesNotFitTheFileIsRefused) {
    const QByteArray good = writeAndRead(spec());
    ASSERT_EQ(int(good.at(kFormatVersionOffset)), kWriterFormatVersion);
    const QString sealText = sealingText("TEST");
    // The version byte lies outside the check value: a walk with the wrong entry size does not lay the file
    // out, even where the count would let it stop before the damage.
    struct Case {
        const char *name;
        std::function<void(QByteArray &)> edit;
        // Set for a version above those the reader knows. 0 and 1 are known versions, so those
        // cases stay empty here although the file is refused.
        std::optional<int> unknownVersion;
        const char *logged;
    };
    // Version 1 has 8-byte entry headers. Read that way, the first entry would end at 68 + 8 + 3 =
    // 79, amid the zeros of the real 76-byte header. In the last case a count of 1 would stop the
    // walk right there, so the bytes behind the counted entries must be checked as well.
    const Case cases[] = {
        {"a newer version", [](QByteArray &f) { f[kFormatVersionOffset] = 3; }, 3, "unknown format version 3"},
        {"a version byte of 255", [](QByteArray &f) { f[kFormatVersionOffset] = char(255); }, 255, "unknown format version 255"},
        {"version 2 taken as 1", [](QByteArray &f) { f[kFormatVersionOffset] = 1; }, std::nullopt, "format version 1"},
        {"version 2 taken as 0", [](QByteArray &f) { f[kFormatVersionOffset] = 0; }, std::nullopt, "format version 0"},
        {"version 2 taken as 1, the count 1, resealed",
         [&](QByteArray &f) { f[kFormatVersionOffset] = 1; putU32(f, 64, 1); reseal(f, sealText); }, std::nullopt,
         "format version 1"},
    };
    for (const auto &c : cases) {
        QByteArray file = good;
        c.edit(file);
        // A new capture per case, so a message from an earlier case cannot satisfy this one.
        testkit::LogCapture log;
        EXPECT_EQ(unknownBundleFormatVersion(file), c.unknownVersion) << c.name;
        EXPECT_FALSE(readGeneralDataFile(file).has_value()) << c.name;
        EXPECT_TRUE(log.contains(c.logged)) << c.name;
    }
    EXPECT_EQ(unknownBundleFormatVersion(good), std::nullopt);
    // Cut just before the version byte: with nothing to read there, no version is reported.
    EXPECT_EQ(unknownBundleFormatVersion(good.left(kFormatVersionOffset)), std::nullopt);
    EXPECT_EQ(unknownFormatVersionText(7),
              "This preset file has format version 7, which this version of the app cannot read.");
}

TEST_F(GeneralDataFileTest, sealTextMustMatchTheProduct) {
    // A bundle of a product without a seal value is sealed with the empty text; one sealed for another
    // product's seal does not pass.
    auto s = spec();
    s.productCode = "NOSEAL";
    const QByteArray unsealed = writeAndRead(s);
    // Without a seal value nothing is appended, and the check value is the plain MD5 of the bytes
    // from 36 on.
    EXPECT_EQ(unsealed.mid(20, 16), opensslMd5(unsealed.mid(36)));
    EXPECT_TRUE(readGeneralDataFile(unsealed));
    QByteArray moved = unsealed;
    moved.replace(36, 6, "TEST\0\0");
    reseal(moved, QString());
    EXPECT_FALSE(readGeneralDataFile(moved));
}

TEST_F(GeneralDataFileTest, formatVersionOneUsesEightByteEntryHeaders) {
    // Borrows the 68-byte file header of a version 2 file and builds the chunks by hand, since the
    // writer produces version 2.
    QByteArray file = writeAndRead(spec()).left(68);
    file[15] = 1;
    const QByteArray data = "abcd";
    const QByteArray info = R"({"k":"v"})";
    // A version 1 entry is tag and length, then the data. The four zeros hold the place of the
    // length, filled in next.
    file += QByteArray("CAB_") + QByteArray(4, '\0') + data;
    putU32(file, 68 + 4, 4);
    file += QByteArray("INFO") + QByteArray(4, '\0') + info;
    // The first entry takes 8 + 4 = 12 bytes, so the second begins at 80 and its length field at
    // 84.
    putU32(file, 68 + 12 + 4, quint32(info.size()));
    putU32(file, 64, 2);
    reseal(file, sealingText("TEST"));

    const auto bundle = openBundleFile(file);
    ASSERT_TRUE(bundle);
    ASSERT_EQ(bundle->entries.size(), 2);
    EXPECT_EQ(bundle->entries[0].tag, "CAB_");
    // Version 1 has no place for index, reserved or name; they read as zero and empty.
    EXPECT_EQ(bundle->entries[0].index, 0);
    EXPECT_EQ(bundle->entries[0].reserved, 0);
    EXPECT_EQ(bundle->entries[0].name, "");
    EXPECT_EQ(bundle->range(bundle->entries[0].dataOffset, bundle->entries[0].dataLength), data);
    const auto content = readGeneralDataFile(file);
    ASSERT_TRUE(content);
    EXPECT_EQ(content->cabBlocks, QList<QByteArray>{data});
    EXPECT_EQ(content->info->value("k"), "v");
}

TEST_F(GeneralDataFileTest, aFileWithChunksOfOtherTagsIsReadWholeAndTheLastDescriptionHolds) {
    // A newer writer's file: a chunk of a tag this reader does not know between ours, a second INFO.
    auto writer = GeneralDataWriter::open(dir.path() + "/newer.zyvo", packVersion("1.1.1"), "TEST", sealingText("TEST"));
    ASSERT_TRUE(writer);
    writer->addChunk(chunk::kPreset, "p1");
    writer->addChunk("XTRA", QByteArray(300, '\x7f'), "from a newer writer", 4);
    writer->addChunk(chunk::kCabinet, "c1");
    writer->addChunk(chunk::kInfo, R"({"presetV":1,"note":"first"})");
    // A tag of three letters, shorter than the four-byte tag field, must not upset the walk
    // either.
    writer->addChunk("NEW", "three");
    writer->addChunk(chunk::kPreset, "p2");
    writer->addChunk(chunk::kInfo, R"({"presetV":2,"note":"ünïcode"})");
    const QByteArray file = writer->sealedBytes();
    testkit::LogCapture log;
    const auto content = readGeneralDataFile(file);
    ASSERT_TRUE(content);
    // Chunks with unknown tags are passed over without being logged as an error.
    EXPECT_FALSE(log.contains("getZYVOfile error: "));
    EXPECT_EQ(content->presetBlocks, (QList<QByteArray>{"p1", "p2"}));
    EXPECT_EQ(content->cabBlocks, QList<QByteArray>{"c1"});
    ASSERT_TRUE(content->info);
    EXPECT_EQ(content->info->value("presetV").toInt(), 2);
    EXPECT_EQ(content->info->value("note").toString(), QString::fromUtf8("ünïcode"));

    // A count smaller than the chunks present reads that many; the rest still has to lay out as chunks.
    QByteArray fewer = file;
    // The first three chunks are p1, XTRA and c1. The first INFO is the fourth, so p2 and both
    // descriptions drop out.
    putU32(fewer, 64, 3);
    reseal(fewer, sealingText("TEST"));
    const auto three = readGeneralDataFile(fewer);
    ASSERT_TRUE(three);
    EXPECT_EQ(three->presetBlocks, QList<QByteArray>{"p1"});
    EXPECT_EQ(three->cabBlocks, QList<QByteArray>{"c1"});
    EXPECT_FALSE(three->info) << "both descriptions lie behind the counted chunks";
}

TEST_F(GeneralDataFileTest, chunksAreSortedByTagInFileOrder) {
    auto s = spec();
    s.presetBlocks = {"p1", "p2"};
    // Impulse response blocks go out as CAB_ chunks and come back as cabBlocks; the left and right
    // block are told apart by their order alone.
    s.irBlocks = {"l1", "r1"};
    s.imageBlocks = {"i1"};
    s.extraBlocks = QList<QByteArray>{"s1"};
    const QByteArray file = writeAndRead(s);
    const auto bundle = openBundleFile(file);
    ASSERT_TRUE(bundle);
    QStringList tags;
    for (const auto &e : bundle->entries) tags << e.tag;
    EXPECT_EQ(tags, (QStringList{"PRE_", "PRE_", "CAB_", "CAB_", "IMG_", "SST_", "INFO"}));
    const auto content = readGeneralDataFile(file);
    ASSERT_TRUE(content);
    EXPECT_EQ(content->presetBlocks, (QList<QByteArray>{"p1", "p2"}));
    EXPECT_EQ(content->cabBlocks, (QList<QByteArray>{"l1", "r1"}));
    EXPECT_EQ(content->imageBlocks, QList<QByteArray>{"i1"});
    EXPECT_EQ(content->extraBlocks, QList<QByteArray>{"s1"});
}

TEST_F(GeneralDataFileTest, writerRefusesWhatItCannotWriteAndKeepsTheOldFile) {
    auto noVersion = spec();
    noVersion.firmwareVersion.reset();
    EXPECT_FALSE(writeGeneralDataFile(noVersion));
    auto noFolder = spec();
    noFolder.folder.reset();
    EXPECT_FALSE(writeGeneralDataFile(noFolder));

    auto twoParts = spec();
    twoParts.firmwareVersion = "1.2";
    // Two parts do not pack, and the resulting -1 is stored as four ff bytes. An odd version text
    // does not stop the write, while a missing one does.
    EXPECT_EQ(writeAndRead(twoParts).mid(52, 4), QByteArray::fromHex("ffffffff"));

    // A hostile name stays inside the folder.
    const auto path = writeGeneralDataFile(spec("../../escape"));
    ASSERT_TRUE(path);
    EXPECT_TRUE(QFileInfo(*path).absolutePath() == QFileInfo(dir.path()).absoluteFilePath()) << path->toStdString();

    // A write that cannot complete returns nothing and leaves nothing behind (no partial or temporary file).
    QDir(dir.path()).mkpath("blocked.qt40Preset");
    // The folder just made holds the target's name, so the file cannot be put in place. It is
    // counted in both lists, and Hidden makes a temporary file with a leading dot show up too.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    EXPECT_FALSE(writeGeneralDataFile(spec("blocked")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);

    // Rewriting a good file replaces it whole.
    const QString good = *writeGeneralDataFile(spec("keep"));
    auto second = spec("keep");
    second.presetBlocks = {"other"};
    // The same name gives the same path, so this is a replacement and not a second file beside the
    // first.
    ASSERT_EQ(writeGeneralDataFile(second), good);
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const auto content = readGeneralDataFile(f.readAll());
    ASSERT_TRUE(content);
    EXPECT_EQ(content->presetBlocks, QList<QByteArray>{"other"});
}

TEST_F(GeneralDataFileTest, infoTextsRoundTripThroughUtf8AndBadInfoIsRefused) {
    auto s = spec();
    s.info = {{"name", "Größe 音色"}, {"list", QJsonArray{1, "zwei"}}};
    const auto content = readGeneralDataFile(writeAndRead(s));
    ASSERT_TRUE(content && content->info);
    EXPECT_EQ(content->info->value("name"), "Größe 音色");

    GeneralDataWriter *raw = nullptr;
    auto w = GeneralDataWriter::open(dir.filePath("bad.zyvo"), packVersion("1.0.0"), "TEST", sealingText("TEST"));
    raw = w.get();
    // The bytes ff and fe never occur in UTF-8. The writer seals them correctly, so the refusal
    // comes from the INFO text, not from the check value.
    raw->addChunk(chunk::kInfo, QByteArray("\xff\xfe{}", 4));
    EXPECT_FALSE(readGeneralDataFile(raw->sealedBytes()));
    // The assignment destroys the first writer, so raw must not be used from here on.
    w = GeneralDataWriter::open(dir.filePath("bad.zyvo"), packVersion("1.0.0"), "TEST", sealingText("TEST"));
    // Valid JSON, but an array where the description has to be an object.
    w->addChunk(chunk::kInfo, "[1,2]");
    EXPECT_FALSE(readGeneralDataFile(w->sealedBytes()));
}

TEST(PresetFileExtension, acceptsTheFamilysSuffixesAndTheBundleSuffix) {
    // Case does not matter, but the suffix needs its dot and must end the file name: "qt40Preset"
    // as a whole name fails, and so does a folder called "a.zyvo".
    struct Case {
        const char *path;
        bool accepted;
    } cases[] = {
        {"/a/b.qt40Preset", true},   {"/a/b.qt40preset", true},    {"/a/b.QT40PRESET", true},
        {"/a/b.qt40AllPreset", true}, {"/a/b.zyvo", true},          {"/a/b.ZYVO", true},
        {"/a/b.wav", false},          {"/a/qt40Preset", false},     {"/a.zyvo/b", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(hasPresetFileExtension(c.path, "qt40AllPreset", "qt40Preset"), c.accepted) << c.path;
    }
}

TEST(VersionPacking, packsThreeOrFourParts) {
    EXPECT_EQ(packVersion("1.1.1"), 0x01010100);
    // One byte per part, the first part highest; a leading "v" is skipped. 256 below does not fit
    // a byte, so the whole version is refused with -1.
    EXPECT_EQ(packVersion("v1.2.3.4"), 0x01020304);
    EXPECT_EQ(packVersion("1.2"), -1);
    EXPECT_EQ(packVersion("1.2.256"), -1);
}

TEST(ProductSeals, registeredManifestSealWinsOverTheTable) {
    EXPECT_EQ(productSealValue("ZQT-40"), "ZQT-40");
    // Without a manifest this code has no seal value, so a value found after the registration can
    // only come from the manifest.
    EXPECT_EQ(productSealValue("ZVK-5A"), std::nullopt);
    // The registry is shared by the whole process and is emptied below to drop the test product,
    // so the earlier products are kept here and registered again.
    const auto before = links::ProductRegistry::shared().products();
    auto product = std::make_shared<links::ProductDefinition>();
    product->code = "ZVK-5A";
    product->manifest = {{"code", "ZVK-5A"}, {"cloudSecret", "from-manifest"}};
    links::ProductRegistry::shared().registerProduct(product);
    EXPECT_EQ(productSealValue("ZVK-5A"), "from-manifest");
    links::ProductRegistry::shared().clear();
    for (const auto &p : before) links::ProductRegistry::shared().registerProduct(p);
    EXPECT_EQ(productSealValue("ZVK-5A"), std::nullopt);
}
