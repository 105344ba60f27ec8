// IR import into a device slot and IR export, against a scripted device on the fake transport and the real
// audio-file plugin.

#include "app/codec/byte_utils.h"
#include "app/frame/paths.h"
#include "app/ir/ir_export.h"
#include "app/ir/ir_import.h"
#include "app/ir/ir_transfers.h"
#include "app/ir/ir_wav_record.h"
#include "app/links/audio_file_plugin_channel.h"
#include "app/links/nep_frame.h"
#include "app/links/packaged_transfer.h"
#include "engine/engine.h"
#include "plugins/audiofile_plugin/audiofile_plugin.h"
#include "tests/plugins/audiofile_fixtures.h"
#include "tests/support/fake_transport.h"
#include "tests/support/log_capture.h"
#include "tests/support/virtual_timers.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace zyvo;
using namespace zyvo::ir;

namespace {

// Spaces only group the digits for the reader: "40 00" and "4000" give the same two bytes.
QByteArray hex(const char *text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// One entry per request the scripted device could parse, in order of arrival. Tests read the order
// of a transfer from first() and last(), and its content through written().
struct Sent {
    int command;
    int dir;
    QByteArray params;  // the transfer package's four parameter bytes (empty for plain requests)
    QByteArray data;    // package data, or the plain request's payload
};

// A device that acknowledges packaged writes, answers packaged reads from per-command images and answers
// "setIRCrcAndName" with an empty byte list.
struct ScriptedIrDevice {
    // Members are built in this order and destroyed in reverse. Virtual time is therefore in place
    // before the queue and the link exist, and is still there while they are torn down.
    testkit::ScopedVirtualTime vt;
    links::SendQueue queue;
    testkit::RecordingTransport transport;
    // The link keeps working through the queue it is given here, so the queue has to be declared
    // above it.
    links::ProtocolLink link{&queue};
    QByteArray header = hex("00217a");
    // Whole reply images, keyed by command number. A test fills in the image before it starts the
    // read, and the responder cuts it into chunks.
    std::map<int, QByteArray> readImages;
    // When false, packaged writes get no answer at all rather than a refusal, so the sender has to
    // run into its own timeout. The plain command 9 is still answered.
    bool acknowledgeWrites = true;
    QList<Sent> sent;

    // The responder captures this, so a device must stay where it was built; copying or moving it
    // would leave the lambda pointing at the old object.
    ScriptedIrDevice() {
        link.setVidBytes(header);
        link.bindTransports(&transport);
        transport.link = &link;
        transport.responder = [this](const QByteArray &packet) -> QList<QByteArray> {
            // A packet that does not parse with this header is neither recorded nor answered, so a
            // test that counts entries in sent counts well-formed requests.
            const auto f = links::parseSysexWithHeaders(packet, header);
            if (!f) return {};
            // Command 9 has to branch off before the package decoding below: its payload is the
            // plain request, not a packed transfer package. It is stored as received, with empty
            // params.
            if (f->msgId == 9) {
                sent.append({f->msgId, f->dir, {}, f->data});
                return {frame(9, 2, hex("00"))};
            }
            // Packaged payloads travel as 7-bit bytes, so they are unpacked before the package
            // fields can be read.
            const QByteArray unpacked = codec::unpack7BitBytes(f->data);
            const auto p = links::TransferPackage::decode(unpacked);
            // Recording comes before the answer, so writes that go unacknowledged are listed too,
            // and a package that is sent again is listed again.
            sent.append({f->msgId, f->dir, p->params.data(), p->data()});
            // Direction 1 is a write and gets a direction 3 frame with a single zero byte. Any
            // other direction falls through to the read answer below.
            if (f->dir == 1) return acknowledgeWrites ? QList<QByteArray>{frame(f->msgId, 3, hex("00"))} : QList<QByteArray>{};
            // For a command without a scripted image, operator[] inserts an empty one, so the
            // answer then announces a total size of 0 and carries no data.
            const QByteArray image = readImages[f->msgId];
            // The answer repeats the request's params and offset, states the size of the whole
            // image and carries one chunk from that offset. An image longer than a chunk is thus
            // fetched over several requests, and mid() returns nothing for an offset past the end.
            const quint32 offset = p->offset.value();
            links::TransferPackage answer(p->params.data(), offset, quint32(image.size()),
                                          image.mid(offset, links::kTransferChunkSize));
            return {frame(f->msgId, 2, codec::pack7BitBytes(answer.toBytes()))};
        };
    }
    // The payload goes into the frame as it is. Callers with 8-bit data must pack it first, as the
    // read answer does.
    QByteArray frame(int command, int dir, const QByteArray &payload) const {
        return links::buildNepFrame(header, links::kRequestUid, quint8(command), quint8(dir), payload).encode();
    }
    // The data written by the packages of one command and parameter set, in order.
    QByteArray written(int command, const QByteArray &params) const {
        // Data is joined by arrival, not by package offset. A lost, repeated or reordered package
        // therefore shows up as a wrong size or wrong bytes instead of being smoothed over.
        QByteArray all;
        for (const auto &s : sent) {
            if (s.command == command && s.dir == 1 && s.params == params) all += s.data;
        }
        return all;
    }
};

// Holds the slot table and settings that import and export ask for, and records each call they
// make back, so a test can compare toasts, progress and counters afterwards. The link is held by
// reference, so the device must outlive the host.
class FakeHost : public IrSlotHost {
public:
    explicit FakeHost(links::ProtocolLink &link, IrFamily family) : m_link(link), m_family(family) {}

    IrFamily family() const override { return m_family; }
    links::ProtocolLink &link() override { return m_link; }
    int irLoadState() const override { return loadState; }
    bool isLinkActive() const override { return linkActive; }
    std::optional<int> selectedIrSlot(IrSide side) const override {
        return side == IrSide::Left ? leftSlot : rightSlot;
    }
    // Looks up with find() so that asking for an unknown slot returns null without creating it.
    // Pointers into a std::map survive later insertions, so a returned entry stays usable across a
    // suspension as long as it is not erased.
    IrSlotEntry *irSlotEntry(int slot) override {
        auto it = entries.find(slot);
        return it == entries.end() ? nullptr : &it->second;
    }
    void markIrChanging(IrSide) override { ++changing; }
    void refreshCabIrTextField() override { ++nameFieldRefreshes; }
    std::pair<int, int> cabModelAndVariant(IrSide) const override { return cab; }
    // One store serves both sides, and the side and the flag are ignored. Passing nullopt clears
    // it, which is how a test sees that kept cabinet samples were dropped.
    void setCabSamples(IrSide, std::optional<std::vector<double>> samples, bool) override { cabSamples = samples; }
    bool hasCabSamples(IrSide) const override { return bool(cabSamples); }
    IrTextLanguage textLanguage() const override { return language; }
    void showToast(const QString &text) override { toasts << text; }
    void showProgress(IrLoadProgress p) override { progress << p; }
    void closeProgress() override { ++closes; }
    QCoro::Task<void> sendIrTransferStatus(TransferStatus status) override {
        statuses << status;
        co_return;
    }
    QCoro::Task<void> cacheConfirmedIr(int slot) override {
        cached << slot;
        co_return;
    }
    // An empty exportFolder plays the user cancelling the dialog. Otherwise the suggested name is
    // taken unchanged, so the name of the exported file is the one the export code proposed.
    QCoro::Task<std::optional<QString>> chooseExportPath(QString suggested) override {
        suggestedNames << suggested;
        co_return exportFolder.isEmpty() ? std::nullopt : std::optional<QString>(exportFolder + "/" + suggested);
    }

    // 2 lets import and export proceed; with 1 both refuse and show the "loading" toast.
    int loadState = 2;
    bool linkActive = true;
    QList<int> cached; // the slots handed to the cache once the device confirmed them
    std::optional<int> leftSlot, rightSlot;
    std::map<int, IrSlotEntry> entries;
    std::pair<int, int> cab{0, 0};
    std::optional<std::vector<double>> cabSamples;
    IrTextLanguage language = IrTextLanguage::English;
    QString exportFolder;
    int changing = 0, nameFieldRefreshes = 0, closes = 0;
    QStringList toasts, suggestedNames;
    QList<IrLoadProgress> progress;
    QList<TransferStatus> statuses;

private:
    links::ProtocolLink &m_link;
    IrFamily m_family;
};

class IrImportExport : public ::testing::Test {
protected:
    // A failed ASSERT here makes gtest skip the test body, so no test runs without its folders or
    // without the audio-file plugin.
    void SetUp() override {
        ASSERT_TRUE(root.isValid() && files.isValid());
        frame::AppDirectories::setApplicationSupportDir(root.path());
        frame::AppDirectories::setDocumentsDir(root.path());
        ASSERT_TRUE(engine.registerPlugin(plugins::createAudioFilePlugin()));
    }
    // The directories are static settings that outlive the fixture. Clearing them keeps a later
    // test from being pointed at this one's deleted folder.
    void TearDown() override {
        frame::AppDirectories::setApplicationSupportDir({});
        frame::AppDirectories::setDocumentsDir({});
    }
    links::AudioFilePluginChannel &plugin() { return links::AudioFilePluginChannel::instance(engine); }
    // A 48 kHz mono 24-bit impulse file named name.wav (the plugin copies it and takes it as it is).
    QString impulseFile(const QString &name, double level = 0.5) {
        // 300 frames are far fewer than the 2048 samples of a slot, so the import also has to fill
        // up the block. With the default level the file holds 0.5 at frame 0 and -0.25 at frame
        // 10.
        std::vector<double> frames(300, 0.0);
        frames[0] = level;
        frames[10] = -level / 2;
        const QString path = files.filePath(name + ".wav");
        EXPECT_TRUE(testkit::audio::writeFile(path, testkit::audio::makeMonoWav(48000, 24, frames)));
        return path;
    }
    // A path plays a picked file, nullopt a cancelled dialog. The path lives in the closure and
    // not in the coroutine frame, so the picker must live until its task has finished.
    static IrFilePicker picks(std::optional<QString> path) {
        return [path]() -> QCoro::Task<std::optional<QString>> { co_return path; };
    }
    // Drives a task to its end in virtual time and returns its result, or nullopt if it is still
    // waiting after 400 steps of 500. Timeouts and retries therefore cost no real waiting.
    template <typename T> std::optional<T> run(QCoro::Task<T> task) {
        std::optional<T> out;
        // The lambda captures nothing and takes the task and the target as parameters, because
        // parameters are kept in the coroutine frame while captures would not be.
        auto wrap = [](QCoro::Task<T> t, std::optional<T> *o) -> QCoro::Task<void> { *o = co_await std::move(t); };
        auto w = wrap(std::move(task), &out);
        for (int i = 0; i < 400 && !out; ++i) device.vt.advanceBy(500);
        return out;
    }

    // Destruction runs from the bottom up: the engine with its plugin goes first, then the device,
    // and the folders are deleted last.
    QTemporaryDir root, files;
    ScriptedIrDevice device;
    engine::Engine engine;
};

// A full slot of one constant value. A value such as 0.3 makes any overwritten sample stand out
// when a test checks that the old block is still there.
std::vector<double> entrySamples(double v) {
    return std::vector<double>(2048, v);
}

} // namespace

TEST_F(IrImportExport, firstFamilyImportSendsSamplesThenTheNameAndCachesTheSlot) {
    FakeHost host(device.link, IrFamily::Qt40);
    host.rightSlot = 64;
    host.entries[64] = {entrySamples(0.1), QByteArray(32, '\0')};
    const auto progress = run(loadIR(host, IrSide::Right, plugin(), picks(impulseFile("impulse"))));
    ASSERT_TRUE(progress);
    EXPECT_EQ(*progress, IrLoadProgress::Done);

    // Samples: command 87, header [64, 0, 2], 8192 bytes in packages of 136; then the name record.
    const QByteArray samples = device.written(87, hex("40000200"));
    // 2048 samples of 4-byte floats make 8192 bytes. The params are the three header bytes 40 00
    // 02 with a zero filling up the fourth.
    ASSERT_EQ(samples.size(), 8192);
    const auto block = decodeIrSamplesReply(samples);
    // Frame 0 of the file ends up at index 2047 because the block is stored back to front. The
    // tolerance is wide since the smaller second tap also influences the gain.
    EXPECT_NEAR((*block)[2047], 1.0f, 0.2f) << "the impulse, normalised, comes last";
    EXPECT_EQ(device.sent.first().command, 87);
    EXPECT_EQ(device.written(87, hex("40000600")), irNameRecordBytes(*irNameBlock("impulse")));
    // The name record has to be the last thing sent, after the samples are through.
    EXPECT_EQ(device.sent.last().params, hex("40000600"));

    EXPECT_EQ(host.entries[64].nameBlock, *irNameBlock("impulse"));
    // The entry keeps doubles while the wire carries floats, so the comparison is made after
    // narrowing to float.
    EXPECT_FLOAT_EQ(float(host.entries[64].samples[2047]), (*block)[2047]);
    EXPECT_EQ(host.progress, (QList<IrLoadProgress>{IrLoadProgress::Start, IrLoadProgress::Sending, IrLoadProgress::Done}));
    EXPECT_EQ(host.closes, 1);
    EXPECT_EQ(host.changing, 1);
    EXPECT_EQ(host.nameFieldRefreshes, 1);
    EXPECT_TRUE(host.toasts.isEmpty());
    // The cache follows the device's confirmation, under the list's slot; nothing was written before.
    EXPECT_EQ(host.cached, QList<int>{64});
    // File names count from 1, so list slot 64 would appear as 65.
    EXPECT_FALSE(QFileInfo::exists(root.filePath("ZYVO/QT-40/cache/ir/65.impulse.bin")));
    EXPECT_TRUE(host.statuses.isEmpty()) << "only the second family reports transfer status";
}

TEST_F(IrImportExport, thirdFamilyLeftImportUsesSlotLess60AndSetIRCrcAndName) {
    FakeHost host(device.link, IrFamily::Stomp);
    // List slot 61 becomes transfer slot 61 - 60 = 1 in the requests, while the host and the cache
    // go on using 61.
    host.leftSlot = 61;
    host.entries[61] = {entrySamples(0.0), QByteArray(32, '\0')};
    const auto progress = run(loadIR(host, IrSide::Left, plugin(), picks(impulseFile("Room"))));
    ASSERT_EQ(*progress, IrLoadProgress::Done);
    // This family's header is just the two slot bytes, 01 00; the other two params are zero
    // filling.
    EXPECT_EQ(device.written(16, hex("01000000")).size(), 8192) << "command 16, transfer slot 1";
    ASSERT_EQ(device.sent.last().command, 9);
    EXPECT_EQ(device.sent.last().dir, 1);
    EXPECT_EQ(device.sent.last().data, *setIrCrcAndNamePayload(1, *irNameBlock("Room")));
    EXPECT_EQ(device.sent.last().data.size(), 43);
    EXPECT_EQ(host.cached, QList<int>{61}) << "the list's slot, not the wire's";
    EXPECT_FALSE(QFileInfo::exists(root.filePath("ZYVO/Vantor stmop/cache/ir/2.Room.bin")));
}

TEST_F(IrImportExport, secondFamilyReportsTransferStartAndEnd) {
    FakeHost host(device.link, IrFamily::Rb7k);
    host.rightSlot = 70;
    host.entries[70] = {entrySamples(0.0), QByteArray(32, '\0')};
    ASSERT_EQ(*run(loadIR(host, IrSide::Right, plugin(), picks(impulseFile("x")))), IrLoadProgress::Done);
    EXPECT_EQ(host.statuses, (QList<IrSlotHost::TransferStatus>{IrSlotHost::TransferStatus::Start,
                                                                 IrSlotHost::TransferStatus::End}));
}

TEST_F(IrImportExport, guardsStopTheImportBeforeAnythingChanges) {
    struct Case {
        const char *name;
        int loadState;
        std::optional<int> slot;
        IrTextLanguage language;
        IrFamily family;
        QString toast;
    };
    // 59 is the highest factory slot tried here. An empty toast text means that the import must
    // stop silently.
    const std::vector<Case> cases = {
        {"a transfer under way", 1, 64, IrTextLanguage::English, IrFamily::Qt40, "Ir is loading, please wait!"},
        {"no slot selected", 2, std::nullopt, IrTextLanguage::English, IrFamily::Qt40, ""},
        {"factory slot 59", 2, 59, IrTextLanguage::English, IrFamily::Qt40, "The current IR can't be overwritten!"},
        {"factory slot, Chinese", 2, 3, IrTextLanguage::SimplifiedChinese, IrFamily::Stomp, "当前IR不能被覆盖!"},
        {"factory slot, traditional", 2, 3, IrTextLanguage::TraditionalChinese, IrFamily::Rb7k, "當前IR不能覆寫！"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh host, but all five share the device, so the check after the loop
        // covers every case at once.
        FakeHost host(device.link, c.family);
        host.loadState = c.loadState;
        host.language = c.language;
        host.rightSlot = c.slot;
        if (c.slot) host.entries[*c.slot] = {entrySamples(0.3), QByteArray(32, 'n')};
        EXPECT_EQ(*run(loadIR(host, IrSide::Right, plugin(), picks(impulseFile("a")))), IrLoadProgress::Failed);
        EXPECT_EQ(host.toasts, c.toast.isEmpty() ? QStringList{} : QStringList{c.toast});
        // Not even Start is reported: the guards act before the progress display is opened.
        EXPECT_TRUE(host.progress.isEmpty());
        if (c.slot) { EXPECT_EQ(host.entries[*c.slot].samples, entrySamples(0.3)); }
    }
    EXPECT_TRUE(device.sent.isEmpty());
}

TEST_F(IrImportExport, aCancelledPickOrATooLongNameChangesNothing) {
    FakeHost host(device.link, IrFamily::Qt40);
    host.rightSlot = 64;
    host.entries[64] = {entrySamples(0.3), QByteArray(32, 'n')};
    // Unlike the guards, a cancelled pick does report Failed and close the progress display. It
    // shows no toast, which the final toast check proves by finding just the one from the second
    // import.
    EXPECT_EQ(*run(loadIR(host, IrSide::Right, plugin(), picks(std::nullopt))), IrLoadProgress::Failed);
    EXPECT_EQ(host.closes, 1);
    EXPECT_EQ(host.progress.last(), IrLoadProgress::Failed);

    testkit::LogCapture log;
    // 40 letters take 40 bytes and cannot fit the 32-byte name field. The file itself is valid, so
    // the name alone makes the import fail.
    const QString longName = QString(40, 'L');
    EXPECT_EQ(*run(loadIR(host, IrSide::Right, plugin(), picks(impulseFile(longName)))), IrLoadProgress::Failed);
    EXPECT_TRUE(log.contains("longer than the slot's 32-byte field"));
    EXPECT_EQ(host.entries[64].samples, entrySamples(0.3));
    EXPECT_EQ(host.entries[64].nameBlock, QByteArray(32, 'n'));
    EXPECT_EQ(host.toasts, QStringList{"Failure"});
    EXPECT_TRUE(device.sent.isEmpty());
}

TEST_F(IrImportExport, aFailedSampleTransferRestoresTheOldSamples) {
    device.acknowledgeWrites = false;
    FakeHost host(device.link, IrFamily::Qt40);
    host.rightSlot = 64;
    host.entries[64] = {entrySamples(0.3), QByteArray(32, '\0')};
    // No package is acknowledged, so the import fails only once the sender gives up; run()
    // supplies the virtual time for that.
    EXPECT_EQ(*run(loadIR(host, IrSide::Right, plugin(), picks(impulseFile("imp")))), IrLoadProgress::Failed);
    // The slot must hold its former 0.3 block again, otherwise the list would show samples the
    // device never confirmed.
    EXPECT_EQ(host.entries[64].samples, entrySamples(0.3));
    EXPECT_EQ(host.toasts, QStringList{irNotWrittenText(IrTextLanguage::English, 64, false, false)});
    EXPECT_EQ(host.progress.last(), IrLoadProgress::Failed);
    EXPECT_EQ(host.closes, 1);
    EXPECT_TRUE(device.written(87, hex("40000600")).isEmpty()) << "no name after failed samples";
    EXPECT_TRUE(host.cached.isEmpty()) << "nothing the device did not confirm is cached";
    EXPECT_FALSE(QFileInfo::exists(root.filePath("ZYVO/QT-40/cache/ir/65.imp.bin")));
}

// The toast of a lost write is in the host's language, like the import's other texts.
TEST_F(IrImportExport, aLostWriteIsToldInTheHostsLanguage) {
    device.acknowledgeWrites = false;
    // The toast shows the slot counted from 1 and padded to three digits: 64 becomes 065.
    const std::pair<IrTextLanguage, const char *> cases[] = {{IrTextLanguage::SimplifiedChinese, "IR未能写入槽位065"},
                                                             {IrTextLanguage::TraditionalChinese, "IR未能寫入槽位065"}};
    for (const auto &[language, start] : cases) {
        FakeHost host(device.link, IrFamily::Qt40);
        host.language = language;
        host.rightSlot = 64;
        host.entries[64] = {entrySamples(0.3), QByteArray(32, '\0')};
        EXPECT_EQ(*run(loadIR(host, IrSide::Right, plugin(), picks(impulseFile("imp")))), IrLoadProgress::Failed);
        ASSERT_EQ(host.toasts.size(), 1);
        // The literal start pins the translated wording itself, while the comparison below would
        // also pass if both sides returned the same wrong text.
        EXPECT_TRUE(host.toasts[0].startsWith(QString::fromUtf8(start))) << host.toasts[0].toStdString();
        EXPECT_EQ(host.toasts[0], irNotWrittenText(language, 64, false, false));
        EXPECT_NE(irNotWrittenText(language, 64, true, true), irNotWrittenText(IrTextLanguage::English, 64, true, true));
    }
}

TEST_F(IrImportExport, readsOfNamesAndSamplesUseTheFamilyCommands) {
    // A reply is the CRC in 4 little-endian bytes, here 7, followed by the 32-byte name.
    device.readImages[87] = hex("07000000") + *irNameBlock("Read Back");
    const auto record = run(readIrCrcAndName(device.link, 200));
    // The outer optional says that the task finished, the inner value that the reply could be
    // decoded.
    ASSERT_TRUE(record && *record);
    EXPECT_EQ((*record)->crc.value(), 7u);
    EXPECT_EQ(codec::bytesToText((*record)->name.data()), "Read Back");
    // The slot is split into 7-bit halves: 200 = 72 + 1 * 128, giving 48 01, then the code 08 and
    // a zero as filling.
    EXPECT_EQ(device.sent.first().params, hex("48010800"));

    device.readImages[16] = irSamplePayload({0.5f, -0.25f});
    const auto samples = run(readIrSamples(device.link, IrFamily::Stomp, 40, {}));
    ASSERT_TRUE(samples && samples->success);
    EXPECT_EQ(samples->samples, (std::vector<float>{0.5f, -0.25f}));
    // Two bytes are less than one float, so the transfer itself works but the decoding fails.
    device.readImages[87] = hex("0102");
    EXPECT_FALSE(run(readIrSamples(device.link, IrFamily::Qt40, 64, {}))->success);
    EXPECT_FALSE(*run(sendIrSamples(device.link, IrFamily::Qt40, 4, {}, {}))) << "no samples, nothing sent";
}

TEST_F(IrImportExport, exportWritesAFactoryCabinetOrAReadBackUserIrAsWav) {
    FakeHost host(device.link, IrFamily::Qt40);
    host.exportFolder = files.path();
    // Both entries have names but no samples, so the exported audio has to come from the cabinet
    // data or from a device read.
    host.entries[3] = {{}, *irNameBlock("Cab Four")};
    host.entries[64] = {{}, *irNameBlock("User One")};
    host.cab = {0, 3};

    IrExportOptions cabinet;
    cabinet.slot = 3;
    ASSERT_TRUE(*run(exportIRDataActual(host, IrSide::Right, plugin(), cabinet)));
    // 6188 is a 44-byte WAV header plus 2048 mono samples of 3 bytes each, 6144 bytes.
    EXPECT_EQ(QFileInfo(files.filePath("Cab Four.wav")).size(), 6188);
    ASSERT_TRUE(host.cabSamples);
    EXPECT_EQ(host.toasts.last(), "IR [(Cab Four.wav)] exported. Success!");

    std::vector<float> user(2048, 0.0f);
    // The device delivers the block back to front, so index 2047 becomes frame 0 of the WAV file.
    // Raising 0.125 to full scale takes a gain of about 8.
    user[2047] = 0.125f;
    device.readImages[87] = irSamplePayload(user);
    IrExportOptions deviceSlot;
    deviceSlot.slot = 64;
    ASSERT_TRUE(*run(exportIRDataActual(host, IrSide::Right, plugin(), deviceSlot)));
    EXPECT_EQ(device.sent.last().params, hex("40000000"));
    const auto wav = testkit::audio::readWav(files.filePath("User One.wav"));
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->frames, 2048);
    EXPECT_NEAR(wav->samples[0][0], 1.0, 1e-6) << "normalised: a lone impulse becomes full scale";
    EXPECT_FALSE(cabIrSamples(host, 64, IrSide::Right));
    EXPECT_FALSE(host.cabSamples) << "asking for a user slot's cabinet clears the kept one";
}

TEST_F(IrImportExport, exportRefusesEmptyNamesBusyDevicesAndFailedReads) {
    FakeHost host(device.link, IrFamily::Stomp);
    host.exportFolder = files.path();
    // A name of eight dashes marks an empty slot, so the export stops before it asks the device
    // for anything.
    host.entries[40] = {{}, *irNameBlock("--------")};
    IrExportOptions o;
    o.slot = 40;
    EXPECT_FALSE(*run(exportIRDataActual(host, IrSide::Left, plugin(), o)));
    EXPECT_TRUE(device.sent.isEmpty());

    host.entries[40] = {{}, *irNameBlock("Dev IR")};
    host.loadState = 1;
    host.language = IrTextLanguage::SimplifiedChinese;
    EXPECT_FALSE(*run(exportIRDataActual(host, IrSide::Left, plugin(), o)));
    EXPECT_EQ(host.toasts.last(), "IR正在加载，请稍后!");

    host.loadState = 2;
    // One byte cannot hold a float, so the read-back fails. The host is still set to Chinese,
    // hence the language of the toast below.
    device.readImages[16] = hex("01");
    EXPECT_FALSE(*run(exportIRDataActual(host, IrSide::Left, plugin(), o)));
    EXPECT_EQ(host.toasts.last(), "IR [(Dev IR)] 导出 失败!");
    EXPECT_EQ(host.progress.last(), IrLoadProgress::Failed);
    EXPECT_FALSE(QFileInfo::exists(files.filePath("Dev IR.wav")));

    // The image that made the previous export fail is still in place, so a true result shows that
    // the storage check returns before any read.
    o.storageReady = [] { return false; };
    EXPECT_TRUE(*run(exportIRDataActual(host, IrSide::Left, plugin(), o))) << "the storage check answers showUi";
}
