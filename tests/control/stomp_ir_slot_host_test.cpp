// The third family's IR import and export end to end: a controller that has read a virtual ZVK-5A, the real
// audio-file plugin, virtual time.

#include "app/control/stomp/stomp_controller.h"
#include "app/control/stomp/stomp_ir_panel_ops.h"
#include "app/control/stomp/stomp_ir_slot_host.h"
#include "app/controls/file_dialogs.h"
#include "app/frame/service_registry.h"
#include "app/frame/paths.h"
#include "app/control/family_controller.h"
#include "app/ir/ir_cache.h"
#include "app/ir/ir_names.h"
#include "app/ir/ir_wav_record.h"
#include "app/links/audio_file_plugin_channel.h"
#include "app/links/protocol_link.h"
#include "app/links/send_queue.h"
#include "engine/engine.h"
#include "plugins/audiofile_plugin/audiofile_plugin.h"
#include "tests/plugins/audiofile_fixtures.h"
#include "tests/support/stomp_state_seam.h"
#include "tests/support/fake_transport.h"
#include "tests/support/log_capture.h"
#include "virtual_devices/virtual_stomp_devices.h"
#include "tests/support/virtual_timers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zyvo;
using control::StompController;
using control::StompIrSlotHost;
using virtual_devices::VirtualRequest;

namespace {

QByteArray hex(const char *text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

class StompIrHost : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid() && files.isValid());
        frame::AppDirectories::setApplicationSupportDir(root.path());
        frame::AppDirectories::setDocumentsDir(root.path());
        ASSERT_TRUE(engine.registerPlugin(plugins::createAudioFilePlugin()));
        link.setVidBytes(links::kDefaultIdentifier);
        link.bindTransports(&transport);
        transport.link = &link;
        device.attach(transport);
        controller.setLink(&link);
        const QString folder = cache.path();
        controller.commands().irCacheDirectory = [folder]() -> QCoro::Task<std::optional<QString>> { co_return folder; };
        ASSERT_EQ(run(readAll()), std::optional(true));
        ASSERT_EQ(controller.irTaskState(), 2);
        ASSERT_EQ(controller.userIrEntries().size(), 60);
        host.toast = [this](const QString &t) { toasts << t; };
        host.progress = [this](ir::IrLoadProgress p) { progress << p; };
        host.progressClosed = [this] { ++closes; };
        host.language = [] { return ir::IrTextLanguage::English; };
        host.exportPathChooser = [this](QString name) -> QCoro::Task<std::optional<QString>> {
            suggested << name;
            co_return files.filePath(name);
        };
    }
    void TearDown() override {
        frame::AppDirectories::setApplicationSupportDir({});
        frame::AppDirectories::setDocumentsDir({});
    }
    QCoro::Task<bool> readAll() {
        const auto r = co_await controller.runInitialRead();
        for (int i = 0; i < 400 && !(controller.presetTaskState() == 2 && controller.irTaskState() == 2); ++i)
            co_await engine::timers().sleep(500);
        co_return r.success;
    }
    template <typename T> std::optional<T> run(QCoro::Task<T> task) {
        std::optional<T> out;
        auto wrap = [](QCoro::Task<T> t, std::optional<T> *o) -> QCoro::Task<void> { *o = co_await std::move(t); };
        auto w = wrap(std::move(task), &out);
        for (int i = 0; i < 2000 && !out; ++i) vt.advanceBy(500);
        return out;
    }
    links::AudioFilePluginChannel &plugin() { return links::AudioFilePluginChannel::instance(engine); }
    // The current preset's IR group: the left side (byte 9) and the right side (byte 2).
    void selectSlots(int left, int right) {
        ASSERT_TRUE(testkit::StompStateSeam::setBlockByte(controller, "ir", 9, left));
        ASSERT_TRUE(testkit::StompStateSeam::setBlockByte(controller, "ir", 2, right));
    }
    QString impulseFile(const QString &name) {
        std::vector<double> frames(300, 0.0);
        frames[0] = 0.5;
        frames[10] = -0.25;
        const QString path = files.filePath(name + ".wav");
        EXPECT_TRUE(testkit::audio::writeFile(path, testkit::audio::makeMonoWav(48000, 24, frames)));
        return path;
    }
    static ir::IrFilePicker picks(std::optional<QString> path) {
        return [path]() -> QCoro::Task<std::optional<QString>> { co_return path; };
    }
    std::optional<control::IrSlotListEntry> userEntry(int slot) const { return controller.userIrEntries()[slot - 60]; }
    // The parameter bytes of the first package of every sample write, and the slot byte of every name write.
    QList<QByteArray> sampleWrites() const {
        QList<QByteArray> out;
        for (const auto &r : device.requestsOf(VirtualRequest::Kind::packagedWrite, 16))
            if (r.offset == 0) out << r.params.left(2);
        return out;
    }
    QList<int> nameWrites() const {
        QList<int> out;
        for (const auto &r : device.requestsOf(VirtualRequest::Kind::framed, 9))
            if (r.dir == 1 && !r.payload.isEmpty()) out << quint8(r.payload[0]);
        return out;
    }

    testkit::ScopedVirtualTime vt;
    testkit::LogCapture log;
    QTemporaryDir root, files, cache;
    engine::Engine engine;
    links::SendQueue queue;
    testkit::RecordingTransport transport;
    links::ProtocolLink link{&queue};
    virtual_devices::VirtualVk5a device;
    StompController controller;
    StompIrSlotHost host{controller.commands()};
    QStringList toasts, suggested;
    QList<ir::IrLoadProgress> progress;
    int closes = 0;
};

} // namespace

// Each side hands the import the slot as the preset holds it: the left IR goes out as slot - 60, the right
// one as the slot; both land in the user slot the preset names and show in the controller's list.
TEST_F(StompIrHost, importWritesEitherSidesUserSlotAndUpdatesTheList) {
    struct Case {
        ir::IrSide side;
        int slot;
        QByteArray wire;
        int nameSlot;
        QString cacheFile;
    };
    const Case cases[] = {
        // The cache file is named after the slot the list holds, whichever number the wire uses.
        {ir::IrSide::Left, 61, hex("0100"), 1, "62.leftir.bin"},
        {ir::IrSide::Right, 62, hex("3e00"), 62, "63.rightir.bin"},
    };
    selectSlots(61, 62);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.slot);
        const QString name = c.side == ir::IrSide::Left ? "leftir" : "rightir";
        device.clearRequests();
        progress.clear();
        const auto other = userEntry(63);

        const auto result = run(host.importIr(c.side, plugin(), picks(impulseFile(name))));
        ASSERT_EQ(result, std::optional(ir::IrLoadProgress::Done));
        EXPECT_EQ(progress, (QList<ir::IrLoadProgress>{ir::IrLoadProgress::Start, ir::IrLoadProgress::Sending,
                                                       ir::IrLoadProgress::Done}));
        EXPECT_TRUE(toasts.isEmpty());

        // On the wire: the samples under command 16, then the checksum and name under 9/1.
        EXPECT_EQ(sampleWrites(), QList<QByteArray>{c.wire});
        EXPECT_EQ(nameWrites(), QList<int>{c.nameSlot});
        const auto &held = device.irSlots[std::size_t(c.slot)];
        EXPECT_EQ(held.name, *ir::irNameBlock(name));
        ASSERT_EQ(held.samples.size(), 2048u);
        EXPECT_NEAR(held.samples[2047], 1.0f, 0.2f) << "the impulse comes last (reverse time order), normalised";

        // The controller's list shows the new IR; the other slots are untouched.
        const auto entry = userEntry(c.slot);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->storedName(), name);
        EXPECT_FLOAT_EQ(float(entry->samples[2047]), held.samples[2047]);
        EXPECT_EQ(userEntry(63)->nameBlock, other->nameBlock);
        EXPECT_TRUE(QFile::exists(QDir(cache.path()).filePath(c.cacheFile))) << c.cacheFile.toStdString();
    }
    EXPECT_FALSE(host.importRunning());

    // A fresh read of the lists from the device agrees, at the slots the preset names.
    std::optional<std::pair<QList<std::optional<control::IrSlotListEntry>>, QList<std::optional<control::IrSlotListEntry>>>> lists;
    lists = run(controller.commands().readIrSlotLists());
    ASSERT_TRUE(lists);
    ASSERT_TRUE(lists->second[1] && lists->second[2]);
    EXPECT_EQ(lists->second[1]->storedName(), "leftir");
    EXPECT_EQ(lists->second[2]->storedName(), "rightir");
}

namespace {
class PicksOneFile : public controls::FileDialogs {
public:
    explicit PicksOneFile(QString path) : m_path(std::move(path)) {}
    std::optional<QString> pickFile(const QString &, const QStringList &, const QString &) override { return m_path; }
    std::optional<QString> saveFile(const QString &) override { return std::nullopt; }

private:
    QString m_path;
};
QCoro::Task<bool> importFromPanel(StompController &controller, bool leftPanel) {
    co_await control::importStompSideIr(controller.commands(), leftPanel);
    co_return true;
}
} // namespace

// The panel's import button replaces the slot that panel shows, whatever the other side holds: an empty user
// slot beside a factory cabinet on the other side opens the file and takes the IR.
TEST_F(StompIrHost, eachPanelsImportReplacesTheUserSlotThatPanelShows) {
    struct Case {
        bool leftPanel;
        int shown, other; // the panel's slot and the other side's
    };
    const Case cases[] = {{true, 64, 5}, {false, 65, 6}};
    frame::appServices().provideUnowned(&plugin());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.leftPanel ? "left panel" : "right panel");
        ASSERT_TRUE(testkit::StompStateSeam::setBlockByte(controller, "ir", control::StompIrLayout::at(c.leftPanel, control::StompIrLayout::slot), c.shown));
        ASSERT_TRUE(testkit::StompStateSeam::setBlockByte(controller, "ir", control::StompIrLayout::at(!c.leftPanel, control::StompIrLayout::slot), c.other));
        ASSERT_EQ(control::stompIrPanelSide(controller.commands(), c.leftPanel).slot, c.shown);
        EXPECT_EQ(controller.commands().irSlotHost().selectedIrSlot(control::stompHostIrSide(c.leftPanel)), c.shown);
        const QString name = c.leftPanel ? "panel left" : "panel right";
        controls::setFileDialogs(std::make_unique<PicksOneFile>(impulseFile(name)));
        const auto factory = device.irSlots[std::size_t(c.other)].name;
        ASSERT_TRUE(run(importFromPanel(controller, c.leftPanel)));
        EXPECT_EQ(device.irSlots[std::size_t(c.shown)].name, *ir::irNameBlock(name));
        EXPECT_EQ(device.irSlots[std::size_t(c.other)].name, factory);
        ASSERT_TRUE(userEntry(c.shown));
        EXPECT_EQ(userEntry(c.shown)->storedName(), name);
    }
    controls::setFileDialogs(nullptr);
    frame::appServices().remove<links::AudioFilePluginChannel>();
}

TEST_F(StompIrHost, theChangedSideStaysBusyForThreePointSixSeconds) {
    selectSlots(64, 65);
    std::optional<ir::IrLoadProgress> done;
    auto wrap = [](QCoro::Task<ir::IrLoadProgress> t, std::optional<ir::IrLoadProgress> *o) -> QCoro::Task<void> {
        *o = co_await std::move(t);
    };
    auto running = wrap(host.importIr(ir::IrSide::Left, plugin(), picks(impulseFile("busy"))), &done);
    for (int i = 0; i < 40000 && !host.leftIrBusy(); ++i) vt.advanceBy(1);
    ASSERT_TRUE(host.leftIrBusy());
    EXPECT_FALSE(host.rightIrBusy()) << "only the side whose IR changes";
    vt.advanceBy(StompIrSlotHost::kIrBusyMs - 10);
    EXPECT_TRUE(host.leftIrBusy());
    vt.advanceBy(20);
    EXPECT_FALSE(host.leftIrBusy());
    for (int i = 0; i < 2000 && !done; ++i) vt.advanceBy(500);
    EXPECT_EQ(done, std::optional(ir::IrLoadProgress::Done));
}

TEST_F(StompIrHost, aFailedSampleTransferPutsTheOldSamplesBackAndSendsNoName) {
    for (const ir::IrSide side : {ir::IrSide::Left, ir::IrSide::Right}) {
        SCOPED_TRACE(int(side));
        selectSlots(66, 67);
        const int slot = side == ir::IrSide::Left ? 66 : 67;
        const auto before = *userEntry(slot);
        const auto heldName = device.irSlots[std::size_t(slot)].name;
        device.clearRequests();
        toasts.clear();
        device.dropReplies(virtual_devices::RequestMatch{16}, -1);

        const auto result = run(host.importIr(side, plugin(), picks(impulseFile("lost"))));
        ASSERT_EQ(result, std::optional(ir::IrLoadProgress::Failed));
        // This family reads no slot back: the user is told so, and the slot keeps what was read before.
        EXPECT_EQ(toasts, QStringList{QStringLiteral("The IR could not be written to slot %1: the device did not answer, and the "
                                                     "slot could not be read back. Read the IR list again to see what it holds.")
                                          .arg(slot + 1, 3, 10, QLatin1Char('0'))});
        EXPECT_EQ(progress.last(), ir::IrLoadProgress::Failed);
        EXPECT_EQ(userEntry(slot)->samples, before.samples) << "the page shows the IR the device still holds";
        EXPECT_FALSE(sampleWrites().isEmpty());
        EXPECT_TRUE(nameWrites().isEmpty());
        EXPECT_EQ(device.irSlots[std::size_t(slot)].name, heldName);
        EXPECT_FALSE(host.importRunning());
        device.clearFaults();
    }
}

TEST_F(StompIrHost, importRefusesFactorySlotsACancelledPickAndUnreadLists) {
    // A factory cabinet on the left side: the overwrite toast, nothing sent.
    selectSlots(12, 70);
    device.clearRequests();
    EXPECT_EQ(*run(host.importIr(ir::IrSide::Left, plugin(), picks(impulseFile("a")))), ir::IrLoadProgress::Failed);
    EXPECT_EQ(toasts.last(), "The current IR can't be overwritten!");
    EXPECT_TRUE(device.requestsOf(VirtualRequest::Kind::packagedWrite).isEmpty());

    // A cancelled pick changes nothing.
    const auto before = *userEntry(70);
    EXPECT_EQ(*run(host.importIr(ir::IrSide::Right, plugin(), picks(std::nullopt))), ir::IrLoadProgress::Failed);
    EXPECT_EQ(userEntry(70)->samples, before.samples);
    EXPECT_TRUE(device.requestsOf(VirtualRequest::Kind::packagedWrite).isEmpty());

    // Before the IR lists were read there is no slot to replace.
    testkit::StompStateSeam::setIrTaskState(controller, 1);
    toasts.clear();
    EXPECT_EQ(*run(host.importIr(ir::IrSide::Right, plugin(), picks(impulseFile("c")))), ir::IrLoadProgress::Failed);
    EXPECT_EQ(toasts, QStringList{"Ir is loading, please wait!"});
    EXPECT_TRUE(device.requestsOf(VirtualRequest::Kind::packagedWrite).isEmpty());
}

TEST_F(StompIrHost, exportReadsAUserSlotBackFromTheDeviceAtTheSlotThePresetHolds) {
    selectSlots(61, 0);
    device.clearRequests();
    const auto written = run(host.exportIr(ir::IrSide::Left, plugin()));
    ASSERT_EQ(written, std::optional(true));
    QList<QByteArray> reads;
    for (const auto &r : device.requestsOf(VirtualRequest::Kind::packagedRead, 16))
        if (r.offset == 0) reads << r.params.left(2);
    EXPECT_EQ(reads, QList<QByteArray>{hex("3d00")});
    ASSERT_EQ(suggested.size(), 1);
    EXPECT_TRUE(QFile::exists(files.filePath(suggested[0])));
    // The family's words, and where the file went.
    EXPECT_EQ(toasts.last(), "IR [" + suggested[0] + "] exported.\n" + QDir::toNativeSeparators(files.filePath(suggested[0])));
}

// The cache keeps the device's checksum with each IR: after an import under the same name, and after one
// cut short whose samples landed, reading the IR list again shows what the device holds, not the file of
// the old samples. The file is written only once the device confirmed, under the key the reader uses.
TEST_F(StompIrHost, readingTheListAgainAfterAnImportShowsTheSamplesTheDeviceHolds) {
    const int slot = 60; // "OD S112", cached by the first read
    const QString cached = QDir(cache.path()).filePath(ir::irCacheFileName(slot, control::irSlotDisplayName("OD S112")));
    ASSERT_TRUE(QFile::exists(cached)) << "the first read cached the slot";
    const auto oldSamples = userEntry(slot)->samples;
    const struct {
        const char *what;
        bool cutShort; // the device takes the samples, the name's answer is lost
    } cases[] = {{"an import under the same name", false}, {"an import cut short", true}};
    float mark = 0.125f;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        selectSlots(slot, 0); // the side the device numbers from 0 on the wire
        std::vector<double> frames(300, 0.0);
        frames[0] = 0.5;
        frames[5] = mark;
        mark *= 2;
        const QString wav = files.filePath("OD S112.wav");
        ASSERT_TRUE(testkit::audio::writeFile(wav, testkit::audio::makeMonoWav(48000, 24, frames)));
        if (c.cutShort) device.dropReplies(virtual_devices::RequestMatch{9, 1}, -1);
        const auto result = run(host.importIr(ir::IrSide::Left, plugin(), picks(wav)));
        device.clearFaults();
        ASSERT_TRUE(result);
        EXPECT_EQ(*result, c.cutShort ? ir::IrLoadProgress::Failed : ir::IrLoadProgress::Done);
        const auto held = device.irSlots[std::size_t(slot)].samples;
        ASSERT_NE(held, oldSamples) << "the device holds the new samples";
        ASSERT_EQ(run(readAll()), std::optional(true));
        ASSERT_TRUE(userEntry(slot));
        EXPECT_EQ(userEntry(slot)->samples, held);
        EXPECT_EQ(userEntry(slot)->crc, device.irSlots[std::size_t(slot)].crc);
        // What the cache holds now is the device's IR, under the reader's key.
        ASSERT_TRUE(QFile::exists(cached));
        QFile file(cached);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ir::IrBinRecord rec;
        ASSERT_TRUE(rec.tryFromBytes(file.readAll().left(ir::IrBinRecord::kSize)));
        EXPECT_EQ(rec.samples.list(), held);
    }
    // No file under the wire number of the left side (slot - 60) or the raw name.
    EXPECT_FALSE(QFile::exists(QDir(cache.path()).filePath(ir::irCacheFileName(0, "OD S112"))));
}
