// IR file names, the IR cache record, the conversion of a user audio file through the audio-file plugin
// and the local IR cache.

#include "app/frame/paths.h"
#include "app/ir/ir_cache.h"
#include "app/ir/ir_wav_record.h"
#include "app/links/audio_file_plugin_channel.h"
#include "engine/engine.h"
#include "plugins/audiofile_plugin/audiofile_plugin.h"
#include "tests/plugins/audiofile_fixtures.h"
#include "tests/support/await_task.h"
#include "tests/support/log_capture.h"
#include "tests/support/virtual_timers.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zyvo::ir;
using zyvo::frame::AppDirectories;
using zyvo::links::AudioFilePluginChannel;

// Reserved device names get a leading underscore whatever their case, but only as whole names:
// "COM10" and "console" stay. Forbidden characters become underscores one for one, and 300
// characters are cut to 255.
TEST(IrFileNames, safeNamesAndShortNames) {
    struct Case {
        QString in, safe;
    };
    const std::vector<Case> cases = {
        {"aux", "_aux"},       {"a:b", "a_b"},         {"CON", "_CON"},   {"com7", "_com7"},
        {"Lpt1", "_Lpt1"},     {"COM10", "COM10"},     {"console", "console"},
        {R"(a\b/c*d?e"f<g>h|i)", "a_b_c_d_e_f_g_h_i"}, {"Cab 4x12", "Cab 4x12"},
        {QString(300, 'x'), QString(255, 'x')},         {QString(255, 'y'), QString(255, 'y')},
    };
    for (const auto &c : cases) EXPECT_EQ(safeIrFileName(c.in), c.safe) << c.in.toStdString();
    EXPECT_EQ(shortIrName(QString(16, 'a')), QString(16, 'a'));
    EXPECT_EQ(shortIrName(QString(17, 'a')), QString(16, 'a'));
    EXPECT_EQ(shortIrName("Marshall 1960 Vintage"), "Marshall 1960 Vi");
    // The number in the file name counts from one while the argument counts from zero: 0 gives
    // "1." and 60 gives "61.".
    EXPECT_EQ(irCacheFileName(0, "MyIR"), "1.MyIR.bin");
    EXPECT_EQ(irCacheFileName(60, "OD S112"), "61.OD S112.bin");
    EXPECT_EQ(irCacheFileName(64, QString(20, 'z')), "65." + QString(16, 'z') + ".bin");
    // The name is made fit for a file before the number goes in front; that is why "con" still
    // gets its underscore here.
    EXPECT_EQ(irCacheFileName(3, "con"), "4._con.bin");
    // Both slashes are replaced and the dots stay, so ".._a_b" after "4." shows three dots in a
    // row and no separator is left to lead into another folder.
    EXPECT_EQ(irCacheFileName(3, "../a/b"), "4..._a_b.bin");
}

TEST(IrFileNames, nameBlocksAreUtf8ZeroPaddedTo32Bytes) {
    EXPECT_EQ(*irNameBlock("Room"), QByteArray("Room") + QByteArray(28, '\0'));
    // The limit counts bytes: 33 are refused, while exactly 32 fill the block with no zero at the
    // end.
    EXPECT_FALSE(irNameBlock(QString(33, 'a')));
    EXPECT_EQ(irNameBlock(QString(32, 'a'))->size(), 32);
    const QString cjk = QString::fromUtf8("箱体模拟箱体模拟箱体模拟"); // 12 characters, 36 bytes
    EXPECT_FALSE(irNameBlock(cjk));
    // The cut falls between characters. Ten characters of 3 bytes take 30, an eleventh would need
    // 33, so two zero bytes fill the rest.
    EXPECT_EQ(irNameBlockCut(cjk), QString::fromUtf8("箱体模拟箱体模拟箱体").toUtf8() + QByteArray(2, '\0'));
}

TEST(IrWavRecordLayout, isPackedAs8273BytesInFieldOrder) {
    // The parts add up as 1 byte slot, 4 bytes value, 32 bytes name, 44 bytes WAV header and 8192
    // bytes samples: 8273. They start at 0, 1, 5, 37 and 81; a change in one size moves all that
    // follows.
    IrWavRecord r;
    EXPECT_EQ(r.byteSize(), IrWavRecord::kSize);
    EXPECT_EQ(r.slot.value(), 0);
    EXPECT_EQ(r.value.value(), 0);
    r.slot.setValue(7);
    r.value.setValue(1);
    r.name.setData(*irNameBlock("N"));
    std::vector<double> samples(2048, 0.0);
    samples[0] = 0.5;
    samples[2047] = -1.0;
    r.setSamples(samples);
    const QByteArray b = r.toBytes();
    ASSERT_EQ(b.size(), 8273);
    EXPECT_EQ(quint8(b[0]), 7);
    // Numbers are stored with the low byte first, so the value 1 reads 01 00 00 00.
    EXPECT_EQ(b.mid(1, 4), QByteArray::fromHex("01000000"));
    EXPECT_EQ(b.mid(5, 1), "N");
    EXPECT_EQ(b.mid(37, 4), "RIFF");
    EXPECT_EQ(b.mid(41, 4), QByteArray(4, '\0'));
    EXPECT_EQ(b.mid(45, 8), "WAVEfmt ");
    EXPECT_EQ(b.mid(53, 6), QByteArray::fromHex("100000000100"));
    // Channels, sample rate, byte rate, block size and bits per sample, 2 + 4 + 4 + 2 + 2 bytes,
    // stay zero. The header has the WAV marks but does not describe the sound.
    EXPECT_EQ(b.mid(59, 14), QByteArray(14, '\0'));
    EXPECT_EQ(b.mid(73, 4), "data");
    // 0.5 is 3f000000 as a float and -1.0 is bf800000, both written low byte first; the second
    // sits in the last four bytes of the record.
    EXPECT_EQ(b.mid(81, 4), QByteArray::fromHex("0000003f"));
    EXPECT_EQ(b.mid(8269, 4), QByteArray::fromHex("000080bf"));
    // A block of the wrong length throws instead of being padded.
    EXPECT_THROW(r.setSamples(std::vector<double>(100, 0.0)), std::exception);
}

namespace {

// Both application folders point into one temporary root, and time is virtual, so waits inside the
// tasks pass without real delay. The clock is declared before the engine and is therefore
// destroyed after it.
class IrCache : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        AppDirectories::setApplicationSupportDir(root.path());
        AppDirectories::setDocumentsDir(root.path());
    }
    void TearDown() override {
        // The folders are set through static calls and outlast the fixture, while the temporary
        // root is deleted with it; left set, they would name a folder that is gone.
        AppDirectories::setApplicationSupportDir({});
        AppDirectories::setDocumentsDir({});
    }
    template <typename T> std::optional<T> run(QCoro::Task<T> task) {
        // A task waiting on a timer gets no further until virtual time moves. The clock goes on in
        // steps of 160, at most 200 * 160 = 32000, and stops as soon as the task is ready.
        for (int i = 0; i < 200 && !task.isReady(); ++i) vt.advanceBy(160);
        return zyvo::testkit::awaitTask(task);
    }
    // Stands in for the file dialog; no path means the user cancelled. A QCoro task starts at once
    // and this one never suspends, so the captured path is read before the call returns.
    static IrFilePicker picks(std::optional<QString> path) {
        return [path]() -> QCoro::Task<std::optional<QString>> { co_return path; };
    }
    QTemporaryDir root;
    QTemporaryDir files;
    zyvo::testkit::ScopedVirtualTime vt;
    zyvo::engine::Engine engine;
};

} // namespace

TEST_F(IrCache, aRealWavIsConvertedThroughThePluginAndCachedAs8273Bytes) {
    ASSERT_TRUE(engine.registerPlugin(zyvo::plugins::createAudioFilePlugin()));
    auto &plugin = AudioFilePluginChannel::instance(engine);
    const QString wav = files.filePath("MyIR.wav");
    // 0.05 seconds at 44100 Hz are 2205 frames, more than the 2048 samples that the conversion
    // hands back.
    ASSERT_TRUE(zyvo::testkit::audio::runTool(
        "sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "0.05", "pinknoise", "fade", "0", "0.05",
                "0.045"}));
    const auto work = irFamilyFolders(IrFamily::Qt40).work;
    const auto conversion = run(convertUserAudioToIr(plugin, work, picks(wav)));
    ASSERT_TRUE(conversion);
    ASSERT_TRUE(conversion->ok());
    EXPECT_EQ(*conversion->name, "MyIR");
    EXPECT_EQ(conversion->samples->size(), 2048u);
    const QDir workDir(root.filePath(work));
    EXPECT_FALSE(workDir.exists("MyIR_t_ir_48.wav")) << "the temporary block is removed";

    const auto saved = run(saveIRToLocal(conversion->samples, conversion->name,
                                         irFamilyFolders(IrFamily::Qt40).cache, 0));
    ASSERT_TRUE(saved);
    // Two levels are checked: the outer optional says that the task came to its end, the bool
    // inside says whether the file was saved.
    EXPECT_TRUE(*saved);
    const QString cached = root.filePath("ZYVO/QT-40/cache/ir/1.MyIR.bin");
    ASSERT_EQ(QFileInfo(cached).size(), 8273);
    IrBinRecord record;
    ASSERT_TRUE(record.tryFromBytes(zyvo::testkit::audio::readFile(cached)));
    EXPECT_EQ(record.value.value(), 1);
    // The slot inside the record counts from zero, although the file name starts with "1.".
    EXPECT_EQ(record.slot.value(), 0);
    EXPECT_EQ(record.name.data(), *irNameBlock("MyIR"));
    EXPECT_EQ(record.header.channels.value(), 0);
    EXPECT_EQ(record.header.sampleRate.value(), 0);
    EXPECT_EQ(record.header.dataSize.value(), 0);
    // The record holds floats, so the doubles are narrowed the same way before comparing; exact
    // equality then holds.
    for (int i = 0; i < 2048; ++i) ASSERT_EQ(record.samples.at(i), float((*conversion->samples)[size_t(i)]));

    // Saving again replaces the file.
    std::vector<double> other(2048, 0.25);
    // 0.25 has an exact float form, so the value read back can be compared without a tolerance.
    ASSERT_TRUE(*run(saveIRToLocal(other, QString("MyIR"), irFamilyFolders(IrFamily::Qt40).cache, 0)));
    IrBinRecord again;
    ASSERT_TRUE(again.tryFromBytes(zyvo::testkit::audio::readFile(cached)));
    EXPECT_EQ(again.samples.at(5), 0.25f);
}

TEST_F(IrCache, conversionsThatCannotSucceedGiveNothingAndSayWhy) {
    zyvo::testkit::LogCapture log;
    auto &plugin = AudioFilePluginChannel::instance(engine);
    const QString work = irFamilyFolders(IrFamily::Stomp).work;

    auto none = run(convertUserAudioToIr(plugin, work, picks(std::nullopt)));
    ASSERT_TRUE(none);
    // A cancelled pick is a finished task with an empty result, not a missing one: samples and
    // name are both absent.
    EXPECT_FALSE(none->samples);
    EXPECT_FALSE(none->name);
    EXPECT_FALSE(QDir(root.filePath(work)).exists()) << "a cancelled pick writes nothing";

    // No plugin registered: the channel answers -1.
    none = run(convertUserAudioToIr(plugin, work, picks(files.filePath("a.wav"))));
    EXPECT_FALSE(none->ok());
    EXPECT_TRUE(log.contains("convertAudioToWaveFormat error ret: -1"));

    // A plugin that reports success but never writes its output: the wait ends with a message.
    engine.methodChannel("audiofile_plugin")
        ->setMethodCallHandler([](const zyvo::engine::MethodCall &, zyvo::engine::MethodResultPtr r) { r->success(0); });
    const qint64 before = vt.now();
    none = run(convertUserAudioToIr(plugin, work, picks(files.filePath("b.wav"))));
    EXPECT_FALSE(none->ok());
    EXPECT_TRUE(log.contains("the converted IR did not appear"));
    // The wait is bounded by the number of tries. run moves the clock by 160 at a time, so four
    // extra steps are allowed beyond those tries.
    EXPECT_LE(vt.now() - before, 160 * (kIrReadyTries + 4));
}

TEST_F(IrCache, anAlreadyConvertedTargetIsReplacedAndTheTemporaryFileAlwaysGoes) {
    auto &plugin = AudioFilePluginChannel::instance(engine);
    const QString work = irFamilyFolders(IrFamily::Rb7k).work;
    const QDir workDir(root.filePath(work));
    ASSERT_TRUE(QDir().mkpath(workDir.path()));
    // An older result lies under the very name the conversion will use; the handler below checks
    // that it is gone by the time the plugin is called.
    ASSERT_TRUE(zyvo::testkit::audio::writeFile(workDir.filePath("cab_ir_48.wav"), "old"));
    QStringList seenTargets;
    engine.methodChannel("audiofile_plugin")
        ->setMethodCallHandler([&](const zyvo::engine::MethodCall &call, zyvo::engine::MethodResultPtr r) {
            const QVariantMap args = call.arguments.toMap();
            seenTargets << args.value("targetPath").toString();
            EXPECT_FALSE(QFileInfo::exists(args.value("targetPath").toString()));
            // The samples are read from the temporary path, so writing that file alone is enough
            // for the conversion to succeed.
            zyvo::testkit::audio::writeFile(args.value("tmpPath").toString(), QByteArray(16, '\0'));
            r->success(0);
        });
    const auto result = run(convertUserAudioToIr(plugin, work, picks(files.filePath("cab.flac"))));
    ASSERT_TRUE(result && result->ok());
    // 16 bytes are 4 floats. The conversion passes a short block on as it is; the length is
    // enforced on saving, where 100 samples are refused.
    EXPECT_EQ(result->samples->size(), 4u);
    // One entry means the plugin was called once, with the target built from the work folder and
    // the file name without its extension.
    EXPECT_EQ(seenTargets, QStringList{workDir.filePath("cab_ir_48.wav")});
    EXPECT_FALSE(workDir.exists("cab_t_ir_48.wav"));
}

TEST_F(IrCache, savingReportsFailureWhenNothingWasWritten) {
    zyvo::testkit::LogCapture log;
    const QString cache = irFamilyFolders(IrFamily::Qt40).cache;
    // No samples, no name and a wrong length each end in false and one log line, which makes the
    // three lines counted below.
    EXPECT_FALSE(*run(saveIRToLocal(std::nullopt, QString("x"), cache, 60)));
    EXPECT_FALSE(*run(saveIRToLocal(std::vector<double>(2048, 0.0), std::nullopt, cache, 60)));
    EXPECT_FALSE(*run(saveIRToLocal(std::vector<double>(100, 0.0), QString("short"), cache, 60)));
    EXPECT_EQ(log.lines().filter("saveIRToLocal error ").size(), 3);
    // The refused short block must leave no partial file under the name it would have had.
    EXPECT_FALSE(QFileInfo::exists(root.filePath(cache + "61.short.bin")));

    ASSERT_TRUE(*run(saveIRToLocal(std::vector<double>(2048, 0.0), QString("a/b"), cache, 60)));
    EXPECT_TRUE(QFileInfo::exists(root.filePath(cache + "61.a_b.bin")));
    // Index 61 gives "62." and the twenty letters are cut to sixteen, so the saved file follows
    // the same naming rules as irCacheFileName.
    ASSERT_TRUE(*run(saveIRToLocal(std::vector<double>(2048, 0.0), QString(20, 'n'), cache, 61)));
    EXPECT_TRUE(QFileInfo::exists(root.filePath(cache + "62." + QString(16, 'n') + ".bin")));
}
