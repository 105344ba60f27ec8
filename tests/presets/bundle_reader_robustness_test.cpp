// Sealed bundles of random chunks (sizes around and at the records' own) are read or refused by the three
// families' readers without crashing; what is read stays in the devices' ranges.

#include "app/presets/general_data_file.h"
#include "app/presets/qt40_preset_import.h"
#include "app/presets/rb7k_preset_files.h"
#include "app/presets/stomp_preset_files.h"
#include "app/presets/stomp_user_amps.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::presets;

namespace {

QByteArray randomBytes(QRandomGenerator &rng, int size) {
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i) b[i] = char(rng.bounded(256));
    return b;
}

QByteArray sealed(const QString &product, QRandomGenerator &rng, const QList<int> &recordSizes) {
    static const QString tags[] = {chunk::kPreset, chunk::kCabinet, chunk::kImage, chunk::kExtra};
    QTemporaryDir dir;
    const QString path = dir.path() + "/r.zyvo";
    auto writer = GeneralDataWriter::open(path, packVersion("1.1.1"), product, sealingText(product));
    const int chunks = rng.bounded(6);
    for (int i = 0; i < chunks; ++i) {
        const int size = recordSizes[rng.bounded(recordSizes.size())] + (rng.bounded(3) == 0 ? int(rng.bounded(5)) - 2 : 0);
        writer->addChunk(tags[rng.bounded(4)], randomBytes(rng, std::max(0, size)), QString(), rng.bounded(3));
    }
    const QByteArray infos[] = {"{}", R"({"presetV":3,"firmwareV":"1.1.1"})", R"({"presetLength":1e300})", "[1]", "\xff\xfe"};
    writer->addChunk(chunk::kInfo, infos[rng.bounded(5)]);
    EXPECT_TRUE(writer->close());
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

TEST(BundleReaderRobustness, randomSealedChunksAreReadOrRefusedAndStayInRange) {
    QRandomGenerator rng(20261231);
    const int qt40Amp = newQt40UserAmp()->byteSize();
    const int stompAmp = newStompUserAmp()->byteSize();
    const int rb7kAmp = newRb7kUserAmp()->byteSize();
    int read = 0;
    for (int round = 0; round < 60; ++round) {
        if (const auto b = readQt40Bundle(sealed("ZQT-40", rng, {928, 8247, qt40Amp, 59}))) {
            ++read;
            for (const auto &p : b->presets) EXPECT_LT(p->presetIndex.value(), 297u);
            for (const auto &s : b->leftIrs) EXPECT_GE(s->record().index.value(), 60);
            for (const auto &a : b->images) EXPECT_LE(userAmpWeightCount(*a), 112640);
        }
        if (const auto b = readRb7kBundle(sealed("ZRB-7K", rng, {112, 8226, rb7kAmp, 27}))) {
            ++read;
            for (const auto &ir : b->leftIrs) EXPECT_LT(ir->index.value(), 20);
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
