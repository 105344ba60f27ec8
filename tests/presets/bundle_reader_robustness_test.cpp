// Sealed bundles of random chunks (sizes around and at the records' own) are read or refused by the three
// families' readers without crashing; what is read stays in the devices' ranges.

#include "app/presets/general_data_file.h"
#include "app/presets/qt40_preset_export.h"
#include "app/presets/qt40_preset_import.h"
#include "app/presets/rb7k_preset_files.h"
#include "app/presets/stomp_preset_files.h"
#include "app/presets/stomp_user_amps.h"
#include "tests/support/log_capture.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::presets;

namespace {

QByteArray randomBytes(QRandomGenerator &rng, int size) {
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i) b[i] = char(rng.bounded(256));
    return b;
}

// Builds a correctly sealed file around random contents, so that the readers get past the check
// value and have to judge the chunks themselves.
QByteArray sealed(const QString &product, QRandomGenerator &rng, const QList<int> &recordSizes) {
    static const QString tags[] = {chunk::kPreset, chunk::kCabinet, chunk::kImage, chunk::kExtra};
    QTemporaryDir dir;
    const QString path = dir.path() + "/r.zyvo";
    auto writer = GeneralDataWriter::open(path, packVersion("1.1.1"), product, sealingText(product));
    // Zero to five chunks; with zero the bundle holds just its INFO chunk.
    const int chunks = rng.bounded(6);
    for (int i = 0; i < chunks; ++i) {
        // About one size in three is shifted by -2 to 2 bytes. A record size of 928 then becomes
        // 926 to 930, which tests lengths just beside the valid one.
        const int size = recordSizes[rng.bounded(recordSizes.size())] + (rng.bounded(3) == 0 ? int(rng.bounded(5)) - 2 : 0);
        writer->addChunk(tags[rng.bounded(4)], randomBytes(rng, std::max(0, size)), QString(), rng.bounded(3));
    }
    // In turn: an empty object, a plausible description, a number far beyond any integer type, an
    // array where an object is expected, and bytes that are not valid UTF-8.
    const QByteArray infos[] = {"{}", R"({"presetV":3,"firmwareV":"1.1.1"})", R"({"presetLength":1e300})", "[1]", "\xff\xfe"};
    writer->addChunk(chunk::kInfo, infos[rng.bounded(5)]);
    // The file is closed before it is read back, so that the bytes returned are the finished ones.
    EXPECT_TRUE(writer->close());
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

TEST(BundleReaderRobustness, randomSealedChunksAreReadOrRefusedAndStayInRange) {
    // The fixed seed lets a failing round be repeated. All rounds draw from this one generator, so
    // an added or removed draw changes everything after it.
    QRandomGenerator rng(20261231);
    // Taken from the records themselves, so these sizes follow a change of layout; the other sizes
    // in the lists are literals and have to be kept in step by hand.
    const int qt40Amp = newQt40UserAmp()->byteSize();
    const int stompAmp = newStompUserAmp()->byteSize();
    const int rb7kAmp = newRb7kUserAmp()->byteSize();
    int read = 0;
    for (int round = 0; round < 60; ++round) {
        // A refusal is a valid outcome and is passed over. The checks inside apply only to what
        // the reader accepted.
        if (const auto b = readQt40Bundle(sealed("ZQT-40", rng, {928, 8247, qt40Amp, 59}))) {
            ++read;
            for (const auto &p : b->presets) EXPECT_LT(p->presetIndex.value(), 297u);
            for (const auto &s : b->leftIrs) EXPECT_GE(s->record().index.value(), 60);
            for (const auto &a : b->images) EXPECT_LE(userAmpWeightCount(*a), 112640);
        }
        if (const auto b = readRb7kBundle(sealed("ZRB-7K", rng, {112, 8226, rb7kAmp, 27}))) {
            ++read;
            for (const auto &ir : b->leftIrs) EXPECT_LT(ir->index.value(), 20);
            // This family's presets are kept as raw bytes, so their length is checked rather than
            // a field.
            for (const auto &p : b->presets) EXPECT_EQ(p.size(), 112);
        }
        if (const auto b = readStompBundle(sealed("ZVK-5A", rng, {430, 8247, stompAmp}))) {
            ++read;
            for (const auto &p : b->presets) EXPECT_LT(p->groupNumber.value(), 54u);
            for (const auto &a : b->userAmps) EXPECT_LE(stompUserAmpWeightCount(*a), 112640);
        }
    }
    // Empty bundles and lucky draws pass; most random records are refused.
    EXPECT_GT(read, 0);
}

namespace {

// A bundle as the family's writer makes it: one preset record, the INFO description.
QByteArray goodBundle(const QString &product, const QByteArray &preset, int presetVersion) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/g.zyvo";
    auto writer = GeneralDataWriter::open(path, packVersion("1.1.1"), product, sealingText(product));
    writer->addChunk(chunk::kPreset, preset);
    // INFO must stay the last chunk: the edits below take everything from its tag to the end of
    // the file as that chunk. The presetLength of 1 agrees with the single preset written above.
    writer->addChunk(chunk::kInfo, QStringLiteral(R"({"presetV": %1,"firmwareV":"1.1.1","presetLength":1})")
                                       .arg(presetVersion)
                                       .toUtf8());
    EXPECT_TRUE(writer->close());
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Size field and check value set again after an edit, as a writer would: only the edit itself is wrong.
QByteArray resealed(QByteArray bytes, const QString &product) {
    // The size goes in first, because the check value is computed from the bytes as they stand at
    // that moment.
    qToLittleEndian<quint32>(quint32(bytes.size()), bytes.data() + 16);
    bytes.replace(kCheckValueOffset, 16, computeCheckValue(bytes, sealingText(product)));
    return bytes;
}

void putU32At(QByteArray &b, int at, quint32 v) { qToLittleEndian<quint32>(v, b.data() + at); }

// The first chunk's entry follows the file header directly, so its four-letter tag starts here.
constexpr int kFirstEntry = kGeneralDataHeaderSize;

} // namespace

namespace {

// Hides the families' different bundle types behind one call, so that one loop can run the same
// edits on all three. read tells whether the bundle was accepted and puts the reason for a refusal
// in the string.
struct Family {
    QString product;
    QByteArray preset;
    int version;
    std::function<bool(const QByteArray &, QString *)> read;
};

// The order matters: the chunk table test picks its expected result by position in this list.
const std::vector<Family> &families() {
    static const std::vector<Family> all{
        {"ZQT-40", Qt40BundlePreset().toBytes(), kQt40PresetFormatVersion,
         [](const QByteArray &b, QString *e) { return readQt40Bundle(b, e).has_value(); }},
        {"ZRB-7K", QByteArray(112, '\0'), kRb7kPresetFormatVersion,
         [](const QByteArray &b, QString *e) { return readRb7kBundle(b, e).has_value(); }},
        {"ZVK-5A", StompBundlePreset().toBytes(), kStompPresetFormatVersion,
         [](const QByteArray &b, QString *e) { return readStompBundle(b, e).has_value(); }},
    };
    return all;
}

// An entry begins with its tag, so this is also the start of the INFO entry. It finds the first
// match, which means the header and preset data before it must not contain the same four letters.
int infoOffset(const QByteArray &f) { return int(f.indexOf("INFO")); }

} // namespace

// Each edit is sealed again, so the check value agrees and the refusal has to come from the damage
// itself. The user must get a text in every case, and the log the details where the text does not
// give them.
TEST(BundleReaderRobustness, resealedMutationsOfAGoodBundleAreRefusedWithAReason) {
    struct Mutation {
        const char *name;
        std::function<QByteArray(const QByteArray &, const Family &)> edit;
        const char *logged; // what the log says; empty where the text shown says it
    };
    const Mutation mutations[] = {
        {"presetV 99",
         [](QByteArray f, const Family &fam) {
             // The search text has to match what goodBundle writes, down to the blank after the
             // colon. If it did not, nothing would be replaced and the comparison with the good
             // file would stop the test.
             return f.replace(QStringLiteral(R"("presetV": %1)").arg(fam.version).toUtf8(), R"("presetV":99)");
         },
         ""},
        {"the INFO chunk's length one past the end",
         [](QByteArray f, const Family &) {
             const int at = infoOffset(f);
             // The length field follows the four-byte tag. With the entry at 300 in a file of 450
             // bytes, the data starts at 376 and has 74 bytes; the field is set to 75.
             putU32At(f, at + 4, quint32(f.size() - (at + kEntryHeaderSizeV2) + 1));
             return f;
         },
         "chunk 1 (INFO) runs past the end of the file"},
        {"cut inside the INFO chunk's entry header",
         [](const QByteArray &f, const Family &) { return f.left(infoOffset(f) + 10); },
         "chunk 1 is cut short in its entry header (10 of 76 bytes"},
    };
    for (const auto &fam : families()) {
        const QByteArray good = goodBundle(fam.product, fam.preset, fam.version);
        QString error;
        // The unedited bundle must be read first, or the refusals below would prove nothing about
        // the edits.
        ASSERT_TRUE(fam.read(good, &error)) << fam.product.toStdString() << ": " << error.toStdString();
        for (const auto &m : mutations) {
            const QByteArray file = resealed(m.edit(good, fam), fam.product);
            ASSERT_NE(file, good) << m.name;
            // A new capture for each edit, so a line logged for an earlier one cannot satisfy the
            // check.
            testkit::LogCapture log;
            error.clear();
            EXPECT_FALSE(fam.read(file, &error)) << fam.product.toStdString() << ": " << m.name;
            EXPECT_FALSE(error.isEmpty()) << fam.product.toStdString() << ": " << m.name;
            if (*m.logged) {
                EXPECT_TRUE(log.contains(m.logged)) << fam.product.toStdString() << ": " << m.name;
            } else {
                EXPECT_EQ(error, "This preset file has preset version 99, which this version of the app cannot read.")
                    << fam.product.toStdString();
            }
        }
    }
}

// What the chunk table allows is no damage: a count past the chunks present ends the walk at the end of the
// file, a later description replaces an earlier one and a chunk of another tag is skipped. What the family
// then makes of the chunks it got is its own: a description that names a preset the file does not hold is
// refused by the first and third families, whose descriptions count their chunks.
TEST(BundleReaderRobustness, whatTheChunkTableAllowsReachesTheFamilysReader) {
    // Inserts an entry with an unknown tag, a length of 5 and the five bytes "newer" in front of
    // INFO. The chunk count at byte 64 goes to 3, for preset, extra and INFO; left at 2, the walk
    // would not be told of the INFO chunk.
    const auto extraChunk = [](QByteArray f, const Family &) {
        const int at = infoOffset(f);
        QByteArray entry = QByteArray("XTRA") + QByteArray(kEntryHeaderSizeV2 - 4, '\0');
        putU32At(entry, 4, 5);
        f.insert(at, entry + "newer");
        putU32At(f, 64, 3);
        return f;
    };
    struct Mutation {
        const char *name;
        std::function<QByteArray(const QByteArray &, const Family &)> edit;
        bool qt40, rb7k, stomp; // read by each family
    };
    const Mutation mutations[] = {
        {"chunk count 0xFFFFFFFF", [](QByteArray f, const Family &) { putU32At(f, 64, 0xFFFFFFFFu); return f; }, true, true,
         true},
        {"a second INFO chunk",
         [](QByteArray f, const Family &) {
             // INFO is last, so this copies its entry header and data together; appended to the
             // file they form a complete third chunk.
             const QByteArray info = f.mid(infoOffset(f));
             putU32At(f, 64, 3);
             return f + info;
         },
         true, true, true},
        {"a chunk of another tag before the INFO", extraChunk, true, true, true},
        {"cut to the 68-byte header", [](const QByteArray &f, const Family &) { return f.left(68); }, true, true, true},
        {"the INFO chunk cut off", [](const QByteArray &f, const Family &) { return f.left(infoOffset(f)); }, true, true,
         true},
        {"the preset chunk's tag changed", [](QByteArray f, const Family &) { f[kFirstEntry + 3] = 'X'; return f; }, false,
         true, false},
    };
    // Counted by index because the index also selects the family's flag in the mutation.
    for (std::size_t i = 0; i < families().size(); ++i) {
        const Family &fam = families()[i];
        const QByteArray good = goodBundle(fam.product, fam.preset, fam.version);
        for (const auto &m : mutations) {
            const QByteArray file = resealed(m.edit(good, fam), fam.product);
            ASSERT_NE(file, good) << m.name;
            // The container itself must be readable, so that a false from the family's reader is
            // known to be its own decision about the chunks.
            ASSERT_TRUE(readGeneralDataFile(file)) << fam.product.toStdString() << ": " << m.name;
            const bool expected = i == 0 ? m.qt40 : i == 1 ? m.rb7k : m.stomp;
            QString error;
            EXPECT_EQ(fam.read(file, &error), expected) << fam.product.toStdString() << ": " << m.name << " "
                                                        << error.toStdString();
        }
    }
}

// Both cases are well-formed containers whose extra chunk the family cannot place: 280 bytes are
// 2.5 records of 112, and an IR chunk has index 2, which is no side. The reader must refuse the
// whole bundle and log why.
TEST(BundleReaderRobustness, secondFamilyPresetAndIrChunksThatWouldBeDroppedAreRefused) {
    const auto bundleWith = [](const QString &tag, const QByteArray &data, int index) {
        QTemporaryDir dir;
        auto writer = GeneralDataWriter::open(dir.path() + "/r.zyvo", packVersion("1.1.1"), "ZRB-7K", sealingText("ZRB-7K"));
        writer->addChunk(chunk::kPreset, QByteArray(112, '\0'));
        // With an empty tag no extra chunk is written, which gives the plain bundle for the check
        // that the base is readable.
        if (!tag.isEmpty()) writer->addChunk(tag, data, QString(), index);
        // The description names no preset count, so a refusal cannot come from a count that
        // disagrees with the chunks.
        writer->addChunk(chunk::kInfo, R"({"presetV":1})");
        return writer->sealedBytes();
    };
    QString error;
    ASSERT_TRUE(readRb7kBundle(bundleWith({}, {}, 0), &error));
    const struct {
        const char *name;
        QByteArray file;
        const char *logged;
    } cases[] = {
        {"two and a half records in one chunk", bundleWith(chunk::kPreset, QByteArray(280, '\0'), 0),
         "no whole number of records"},
        {"an IR chunk of neither side", bundleWith(chunk::kCabinet, codec::IrRecordRb7k().toBytes(), 2),
         "IR chunk of side 2"},
    };
    for (const auto &c : cases) {
        testkit::LogCapture log;
        EXPECT_FALSE(readRb7kBundle(c.file, &error)) << c.name;
        EXPECT_TRUE(log.contains(c.logged)) << c.name;
    }
}
