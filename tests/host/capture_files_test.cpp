/*
 * Tests the readers of image and deep-image capture files with files built in memory, where each
 * value tells its own place. The parse functions are checked directly on bytes; the loaders are
 * run on files in a temporary folder, with a recorder catching the slot header and curves they
 * report. A file of the wrong size is refused without a report, while a deep-image file of the
 * right size with a damaged tree still loads, with no captures. The last test covers how names are
 * cut to fit the header's 32 bytes.
 */
#include "host/core/imagelib/capture_files.h"
#include "host/core/imagelib/image_utility.h"
#include "tests/host/capture_file_builders.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zyvo::host::imagelib;
using namespace capture_test;

namespace {

// Calls the image loaders and records what their callbacks were given.
struct Recorder {
    // Image and deep-image headers go into the same list, in the order they were reported.
    std::vector<SlotHeader> infos;
    std::vector<std::pair<Curve, Curve>> curves;
    std::vector<float> factors;

    // The callbacks keep this pointer, so the recorder must stay in place while the loaders run.
    // Headers and curves are copied, so tests can look at them after the load has returned.
    void attach(ImageUtility &u) {
        u.setLoadImageInfoCallBack([this](const std::uint8_t *h) { infos.push_back(copyHeader(h)); });
        u.setLoadDeepImageInfoCallBack([this](const std::uint8_t *h) { infos.push_back(copyHeader(h)); });
        u.setLoadImageEndCallBack([this](const float *g1, const float *g2, const float *f) {
            curves.push_back({copyCurve(g1), copyCurve(g2)});
            factors.push_back(*f);
        });
        // Deep images report no factor here; theirs are read from the slot header, one per
        // capture.
        u.setLoadDeepImageEndCallBack([this](const float *g1, const float *g2) { curves.push_back({copyCurve(g1), copyCurve(g2)}); });
    }
    static SlotHeader copyHeader(const std::uint8_t *h) {
        SlotHeader s;
        std::memcpy(s.data(), h, s.size());
        return s;
    }
    static Curve copyCurve(const float *c) {
        Curve out;
        // Reads a full Curve from the pointer, so the callback must be given at least that many
        // floats.
        std::memcpy(out.data(), c, sizeof(float) * out.size());
        return out;
    }
};

// The result is a temporary that lives until the end of the full expression. Calling c_str() on it
// inside a loader's argument list is fine; keeping that pointer for later is not.
std::u32string wide(const QString &s) {
    return s.toStdU32String();
}

} // namespace

TEST(ImageCapture, curvesAreAssembledFromTheirBlocksAndReversed) {
    const auto c = parseImageCapture(imageFile(0.75f));
    ASSERT_TRUE(c);
    EXPECT_FLOAT_EQ(c->factor, 0.75f);
    // Blocks in file order 0..7 are assembled as 1, 3, 0, 5, 4, 7, 6, 2; the curve is then reversed, so
    // it starts with the last value of block 2.
    const int order[8] = {1, 3, 0, 5, 4, 7, 6, 2};
    for (int k = 0; k < kCurvePoints; ++k) {
        // Undoes the reversal, then finds the source block. For k = 1023, assembled is 0, which
        // falls in order[0] = block 1, so g1 ends with 1 * 128 + 0 = 128 and g2 with 10128.
        const int assembled = kCurvePoints - 1 - k;
        const float expected = float(order[assembled / 128] * 128 + assembled % 128);
        ASSERT_FLOAT_EQ(c->g1[size_t(k)], expected) << k;
        ASSERT_FLOAT_EQ(c->g2[size_t(k)], 10000.0f + expected) << k;
    }
    // A plain number beside the formula, so a mistake in the formula cannot hide: 2 * 128 + 127 =
    // 383.
    EXPECT_FLOAT_EQ(c->g1[0], 383.0f);
}

TEST(ImageCapture, loaderReportsHeaderThenCurvesAndRefusesOtherSizes) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Clean Twin Capture With A Very Long Name.img");
    ASSERT_TRUE(writeFile(path, imageFile(1.5f)));
    ImageUtility u;
    Recorder r;
    r.attach(u);
    ASSERT_TRUE(u.loadImageFile(wide(path).c_str()));
    ASSERT_EQ(r.infos.size(), 1u);
    ASSERT_EQ(r.curves.size(), 1u);
    const SlotHeader &h = r.infos[0];
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(h.data()), 32), QByteArray("Clean Twin Capture With A Very L"));
    // Byte 32 is 1 for an image and 2 for a deep image, byte 33 is the number of captures, and the
    // gains start at byte 41. An image has no gain, so that byte stays 0.
    EXPECT_EQ(h[32], 1);
    EXPECT_EQ(h[33], 1);
    EXPECT_EQ(h[41], 0);
    EXPECT_FLOAT_EQ(slotFactor(h, 0), 1.5f);
    EXPECT_FLOAT_EQ(r.factors[0], 1.5f);
    for (int i = 100; i < 112; ++i) EXPECT_EQ(h[size_t(i)], i < 105 ? 0x32 : 0) << i;

    // One byte too few, one too many, and an empty file: only exactly 9188 bytes are accepted.
    for (int size : {9187, 9189, 0}) {
        QByteArray bytes = imageFile(1.0f);
        bytes.resize(size, '\0');
        const QString p = dir.filePath(QStringLiteral("size%1.img").arg(size));
        ASSERT_TRUE(writeFile(p, bytes));
        EXPECT_FALSE(u.loadImageFile(wide(p).c_str())) << size;
    }
    EXPECT_FALSE(u.loadImageFile(wide(dir.filePath("missing.img")).c_str()));
    EXPECT_FALSE(u.loadImageFile(wide(QString()).c_str()));
    EXPECT_FALSE(u.loadImageFile(wide(dir.path()).c_str())); // a folder
    // Still the one report from the good file, so none of the refused loads called back.
    EXPECT_EQ(r.infos.size(), 1u);
}

TEST(DeepImage, capturesAreReadUntilTheFirstRecordThatDoesNotMatch) {
    // Captures 0 to 2, then a "gain" record numbered 4.
    const auto image = parseDeepImage(deepImageFile(captures(3) + captureRecords(4, 1, 1.0f)));
    ASSERT_TRUE(image);
    // After captures 0 to 2 the reader looks for number 3. Finding 4 ends the list, although that
    // capture is complete and valid in itself.
    ASSERT_EQ(image->captures.size(), 3u);
    EXPECT_EQ(image->captures[2].gain, 12u);
    EXPECT_FLOAT_EQ(image->captures[2].norm, 0.75f);
    // Parsed curves stay in file order: point 5 of capture 1 is 1000 + 5. Reversal is seen only in
    // what the loader reports.
    EXPECT_FLOAT_EQ(image->captures[1].g1[5], 1005.0f);
    EXPECT_FLOAT_EQ(image->captures[1].g2[5], 1505.0f);

    const SlotHeader h = deepImageSlotHeader("deep", *image);
    EXPECT_EQ(h[32], 2);
    EXPECT_EQ(h[33], 3);
    // The 20-byte trailer is split over the header: its first 4 bytes go to 34 to 37, the other 16
    // to 96 to 111.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(h[size_t(34 + i)], 0xA0 + i);
    EXPECT_EQ(h[41], 10);
    EXPECT_EQ(h[43], 12);
    EXPECT_EQ(h[44], 0);
    EXPECT_FLOAT_EQ(slotFactor(h, 0), 0.25f);
    EXPECT_FLOAT_EQ(slotFactor(h, 2), 0.75f);
    // Slots past the last capture read as zero, both here and in the gain bytes.
    EXPECT_FLOAT_EQ(slotFactor(h, 3), 0.0f);
    for (int i = 96; i < 112; ++i) EXPECT_EQ(h[size_t(i)], 0xA0 + 4 + (i - 96)) << i;
}

TEST(DeepImage, listEndsAtGainAbove100NegativeNormOrWrongLengths) {
    // Most cases start with a valid capture 0, so a bad capture 1 leaves a count of 1. The two
    // curves are treated differently: a G1 of 4100 bytes is cut and kept, while a G2 of 4100 bytes
    // ends the list.
    const QByteArray ok = captures(1);
    const struct {
        const char *name;
        QByteArray children;
        size_t expected;
    } cases[] = {
        {"gain 101", ok + captureRecords(1, 101, 1.0f), 1},
        {"gain 100 is allowed", ok + captureRecords(1, 100, 1.0f), 2},
        {"negative norm", ok + captureRecords(1, 5, -0.5f), 1},
        {"norm of 8 bytes", ok + record("gain1", le32(3)) + record("norm1", f32(1) + f32(1)), 1},
        {"flagged gain", ok + record("gain1", le32(3), 1), 1},
        {"short G1", ok + record("gain1", le32(3)) + record("norm1", f32(1)) + record("G11", QByteArray(100, 0)), 1},
        {"long G2", ok + record("gain1", le32(3)) + record("norm1", f32(1)) + record("G11", curveData(0)) +
                        record("G21", curveData(0) + f32(0)), 1},
        {"G1 longer than 4096 is cut", record("gain0", le32(3)) + record("norm0", f32(1)) +
                                           record("G10", curveData(0) + f32(9)) + record("G20", curveData(0)), 1},
        {"names must match exactly", record("gain00", le32(3)), 0},
    };
    for (const auto &c : cases) {
        const auto image = parseDeepImage(deepImageFile(c.children));
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(image->captures.size(), c.expected) << c.name;
    }
}

TEST(DeepImage, hostileRecordSizesNeverReadOutsideTheTree) {
    auto withRootSize = [](std::uint32_t size) {
        QByteArray f = deepImageFile(captures(2));
        std::memcpy(f.data(), le32(size).constData(), 4);
        return f;
    };
    // Changes only the child's size; the root's stays right. With two captures the root covers 20
    // + 2 * 8256 = 16532 bytes, so a child of 196000 fits in the 196608-byte tree but runs past
    // its root.
    auto withFirstChildSize = [](std::uint32_t size) {
        QByteArray f = deepImageFile(captures(2));
        std::memcpy(f.data() + 20, le32(size).constData(), 4); // root head 8 + "MLCapture\0" padded to 12
        return f;
    };
    QByteArray unterminated = deepImageFile(captures(1));
    // Overwrites the zero at offset 17 that ended the root's name, and runs on into the first
    // child.
    std::memcpy(unterminated.data() + 8, "MLCaptureXXXXXXXXXXXXXXXXXXXXXXXXX", 34);

    const struct {
        const char *name;
        QByteArray file;
    } cases[] = {
        {"root larger than the tree", withRootSize(0x7FFFFFFF)},
        {"root size negative", withRootSize(0xFFFFFFF0)},
        {"root size below 12", withRootSize(4)},
        {"child larger than the root", withFirstChildSize(196000)},
        {"child size negative", withFirstChildSize(0x80000000)},
        {"child size zero", withFirstChildSize(0)},
        {"root name without its zero", unterminated},
        {"root of another name", deepImageFile(captures(2), "Capture")},
        {"all zeros", QByteArray(196628, '\0')},
    };
    for (const auto &c : cases) {
        const auto image = parseDeepImage(c.file);
        // A damaged tree gives an image without captures, not a failed parse, since the file size
        // is still right.
        ASSERT_TRUE(image) << c.name;
        EXPECT_TRUE(image->captures.empty()) << c.name;
    }
}

TEST(DeepImage, loaderReportsEveryCaptureReversedAndRefusesTwelveOrWrongSizes) {
    QTemporaryDir dir;
    ImageUtility u;
    Recorder r;
    r.attach(u);
    const QString three = dir.filePath("three.dimg");
    ASSERT_TRUE(writeFile(three, deepImageFile(captures(3))));
    ASSERT_TRUE(u.loadDeepImageFile(wide(three).c_str()));
    ASSERT_EQ(r.infos.size(), 1u);
    ASSERT_EQ(r.curves.size(), 3u);
    EXPECT_EQ(r.infos[0][33], 3);
    // Reversed by the loader: the last point, 2023, comes first, and the first point of G2, 1500,
    // comes last.
    EXPECT_FLOAT_EQ(r.curves[1].first[0], 1000.0f + 1023.0f);
    EXPECT_FLOAT_EQ(r.curves[1].second[1023], 1500.0f);

    const QString eleven = dir.filePath("eleven.dimg"), twelve = dir.filePath("twelve.dimg");
    ASSERT_TRUE(writeFile(eleven, deepImageFile(captures(11))));
    ASSERT_TRUE(writeFile(twelve, deepImageFile(captures(12))));
    EXPECT_TRUE(u.loadDeepImageFile(wide(eleven).c_str()));
    EXPECT_EQ(r.infos.back()[33], 11);
    // Counted before the load of twelve, to show that it is refused before any header is reported.
    // Eleven is the largest count that passes.
    const size_t reports = r.infos.size();
    EXPECT_FALSE(u.loadDeepImageFile(wide(twelve).c_str()));
    EXPECT_EQ(r.infos.size(), reports);

    QByteArray shortFile = deepImageFile(captures(1));
    shortFile.chop(1);
    const QString shortPath = dir.filePath("short.dimg");
    ASSERT_TRUE(writeFile(shortPath, shortFile));
    EXPECT_FALSE(u.loadDeepImageFile(wide(shortPath).c_str()));

    // A broken tree still loads, with no captures.
    const QString empty = dir.filePath("empty.dimg");
    ASSERT_TRUE(writeFile(empty, QByteArray(196628, '\0')));
    EXPECT_TRUE(u.loadDeepImageFile(wide(empty).c_str()));
    EXPECT_EQ(r.infos.back()[33], 0);
}

TEST(SlotHeader, namesAreCutByCharacterAndNeverSplitAUtf8Sequence) {
    // Only the folder and the last suffix are removed; the earlier dot belongs to the name.
    EXPECT_EQ(slotNameOf("/x/y/My.Amp.nam"), "My.Amp");
    EXPECT_EQ(slotNameOf(QString(40, QChar('a')) + ".nam").size(), 32);
    SlotHeader h{};
    // 20 two-byte characters: only 16 fit in 32 bytes.
    setSlotName(h, QString(20, QChar(0x00E9)));
    // Read with an explicit length, because 16 two-byte characters fill all 32 bytes and leave no
    // ending zero.
    const QByteArray field(reinterpret_cast<const char *>(h.data()), 32);
    EXPECT_EQ(field, QString(16, QChar(0x00E9)).toUtf8());
    // Three-byte characters: ten fit, the eleventh would be cut in half.
    setSlotName(h, QString(12, QChar(0x4E2D)));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(h.data())), QString(10, QChar(0x4E2D)).toUtf8());
    // The same header held a full 32-byte name before, so a zero right after the 30 new bytes
    // shows that the old name was cleared, not just overwritten.
    EXPECT_EQ(h[30], 0);
}
