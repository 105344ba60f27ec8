// The fuzz targets start from the seeds in fuzz/corpus: each seed must be an input its reader takes, as the
// target hands it over, or the search starts at a refusal. And the codec_records target's input limit
// must leave room for every record it decodes.

#include "app/presets/general_data_file.h"
#include "app/presets/qt40_preset_import.h"
#include "app/presets/rb7k_preset_files.h"
#include "app/presets/stomp_preset_files.h"
#include "fuzz/bundle_seal.h"
#include "fuzz/codec_record_makers.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace zyvo;

namespace {

QString corpus(const QString &target) { return QStringLiteral(ZYVO_SOURCE_DIR "/fuzz/corpus/") + target; }

QList<QByteArray> seeds(const QString &target) {
    QList<QByteArray> out;
    const QDir dir(corpus(target));
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        out << f.readAll();
    }
    return out;
}

// The limit scripts/fuzz gives a target.
int maxLen(const QString &target) {
    QFile f(QStringLiteral(ZYVO_SOURCE_DIR "/fuzz/max_len"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    int n = 4096;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const auto parts = QString::fromLatin1(line).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
        if (parts.size() == 2 && parts[0] == target) n = parts[1].toInt();
    }
    return n;
}

} // namespace

TEST(FuzzSeeds, everyBundleSeedIsReadByItsOwnReader) {
    const struct {
        const char *target;
        std::function<bool(const QByteArray &, QString *)> read; // as the target hands the seed over
    } targets[] = {
        {"qt40_bundle", [](const QByteArray &b, QString *e) { return presets::readQt40Bundle(fuzz::sealedBundle(b), e).has_value(); }},
        {"rb7k_bundle", [](const QByteArray &b, QString *e) { return presets::readRb7kBundle(fuzz::sealedBundle(b), e).has_value(); }},
        // The last byte picks the product (even: the first) and is no part of the file.
        {"stomp_bundle",
         [](const QByteArray &b, QString *e) { return presets::readStompBundle(fuzz::sealedBundle(b.chopped(1)), e).has_value(); }},
        {"general_data", [](const QByteArray &b, QString *) { return presets::readGeneralDataFile(b).has_value(); }},
    };
    for (const auto &t : targets) {
        const auto all = seeds(t.target);
        EXPECT_FALSE(all.isEmpty()) << t.target;
        for (const QByteArray &seed : all) {
            QString error;
            EXPECT_TRUE(t.read(seed, &error)) << t.target << ": " << error.toStdString();
        }
    }
}

TEST(FuzzSeeds, codecRecordSeedsDecodeAndTheInputLimitReachesEveryRecord) {
    const auto &makers = fuzz::codecRecordMakers();
    for (const QByteArray &seed : seeds("codec_records")) {
        ASSERT_FALSE(seed.isEmpty());
        const auto record = makers[size_t(quint8(seed[0])) % makers.size()]();
        EXPECT_TRUE(record->tryFromBytes(seed.mid(1))) << "selector " << int(quint8(seed[0]));
    }
    const int limit = maxLen("codec_records");
    int largest = 0;
    for (std::size_t i = 0; i < makers.size(); ++i) {
        const int size = makers[i]()->byteSize();
        largest = std::max(largest, size);
        // One selector byte, then the whole record.
        EXPECT_LE(1 + size, limit) << "record " << i << " of " << size << " bytes";
    }
    EXPECT_GT(largest, 0);
}
