// The second family's IR export (and refused import) end to end: a controller that has read a virtual
// ZRB-7K, the real audio-file plugin, virtual time.

#include "app/control/rb7k/rb7k_controller.h"
#include "app/control/rb7k/rb7k_ir_slot_host.h"
#include "app/codec/fields.h"
#include "app/frame/paths.h"
#include "app/frame/service_registry.h"
#include "app/links/audio_file_plugin_channel.h"
#include "app/links/protocol_link.h"
#include "app/links/send_queue.h"
#include "engine/engine.h"
#include "plugins/audiofile_plugin/audiofile_plugin.h"
#include "tests/plugins/audiofile_fixtures.h"
#include "tests/support/fake_transport.h"
#include "tests/support/log_capture.h"
#include "virtual_devices/virtual_stomp_devices.h"
#include "tests/support/virtual_timers.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>

#include <gtest/gtest.h>

using namespace zyvo;
using control::Rb7kController;
using control::Rb7kIrSlotHost;
using virtual_devices::VirtualRequest;

namespace {

// Each test gets a complete chain: engine with the audio-file plugin, virtual device, controller
// and IR host. The host is declared after the controller because its initializer takes the
// controller's commands, and its callbacks only record what a page would show.
class Rb7kIrHost : public ::testing::Test {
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
        host.toast = [this](const QString &t) { toasts << t; };
        host.progress = [this](ir::IrLoadProgress p) { progress << p; };
        host.progressClosed = [this] { ++closes; };
        host.language = [] { return ir::IrTextLanguage::English; };
        // Stands in for the save dialog: it notes the suggested name and accepts it inside the
        // temporary folder. An empty suggested list therefore means that the export stopped before
        // asking for a path.
        host.exportPathChooser = [this](QString name) -> QCoro::Task<std::optional<QString>> {
            suggested << name;
            co_return files.filePath(name);
        };
    }
    // The two folders are static settings that outlive the fixture, while the temporary directory
    // behind them is deleted with it, so they are reset after each test.
    void TearDown() override {
        frame::AppDirectories::setApplicationSupportDir({});
        frame::AppDirectories::setDocumentsDir({});
    }
    // Brings the controller to the state most tests start from, with the IR lists complete. Before
    // that an import is turned away because the lists are still loading.
    void readDevice() {
        ASSERT_EQ(run(readAll()), std::optional(true));
        ASSERT_EQ(controller.irTaskState(), 2);
        ASSERT_EQ(controller.factoryIrEntries().size(), 20);
    }
    QCoro::Task<bool> readAll() {
        const auto r = co_await controller.runInitialRead();
        // The read reports success before the preset and IR lists are complete, so this polls both
        // states every 500 ms, up to 200 seconds of virtual time. The sleep uses the engine's
        // timers, which run() drives.
        for (int i = 0; i < 400 && !(controller.presetTaskState() == 2 && controller.irTaskState() == 2); ++i)
            co_await engine::timers().sleep(500);
        co_return r.success;
    }
    // Drives a task by moving the clock in steps of 500 ms, 2000 at most. An empty result means
    // that the task never finished, which is why the tests compare with optional(false) and not
    // just with false.
    template <typename T> std::optional<T> run(QCoro::Task<T> task) {
        std::optional<T> out;
        auto wrap = [](QCoro::Task<T> t, std::optional<T> *o) -> QCoro::Task<void> { *o = co_await std::move(t); };
        auto w = wrap(std::move(task), &out);
        for (int i = 0; i < 2000 && !out; ++i) vt.advanceBy(500);
        return out;
    }
    links::AudioFilePluginChannel &plugin() { return links::AudioFilePluginChannel::instance(engine); }
    // The current preset's IR group: the chosen IR slot (byte 1) and the cabinet index (byte 2).
    void selectIr(int slot, int cab) {
        ASSERT_TRUE(controller.commands().setBlockByte(QStringLiteral("ir"), 1, slot));
        ASSERT_TRUE(controller.commands().setBlockByte(QStringLiteral("ir"), 2, cab));
    }
    // Collects the first three parameter bytes of each IR read, taking offset 0 only, so a read
    // that goes on in further pieces is counted once.
    QList<QByteArray> irReads() const {
        QList<QByteArray> out;
        for (const auto &r : device.requestsOf(VirtualRequest::Kind::packagedRead, 87))
            if (r.offset == 0) out << r.params.left(3);
        return out;
    }
    // Stands in for the file dialog and returns the given path at once; an empty optional plays
    // the part of a dialog closed without a choice.
    static ir::IrFilePicker picks(std::optional<QString> path) {
        return [path]() -> QCoro::Task<std::optional<QString>> { co_return path; };
    }

    testkit::ScopedVirtualTime vt;
    testkit::LogCapture log;
    QTemporaryDir root, files, cache;
    engine::Engine engine;
    links::SendQueue queue;
    testkit::RecordingTransport transport;
    links::ProtocolLink link{&queue};
    virtual_devices::VirtualRb7k device;
    Rb7kController controller;
    Rb7kIrSlotHost host{controller.commands()};
    QStringList toasts, suggested;
    QList<ir::IrLoadProgress> progress;
    int closes = 0;
};

} // namespace

TEST_F(Rb7kIrHost, exportWritesTheSamplesTheDeviceHoldsInTheChosenFactorySlot) {
    // A shape no cabinet file holds: the WAV must be this, scaled by the export's gain.
    std::vector<float> held(2048, 0.0f);
    // A decaying cosine that starts at 0.6. It is not symmetric in time, so samples written in the
    // wrong direction would not match.
    for (int i = 0; i < 2048; ++i) held[std::size_t(i)] = float(0.6 * std::exp(-i / 80.0) * std::cos(i * 0.3));
    device.irSlots[7].samples = held;
    readDevice();
    selectIr(7, 3);
    device.clearRequests();

    ASSERT_EQ(run(host.exportIr(ir::IrSide::Left, plugin())), std::optional(true));
    // The requests were cleared after the initial read, so this read was made by the export
    // itself. The first byte is the slot, 7, and the suggested file name counts from 1, hence
    // "Factory Cab 08".
    EXPECT_EQ(irReads(), QList<QByteArray>{QByteArray::fromHex("070000")}) << "the samples of slot 7 over command 87";
    ASSERT_EQ(suggested, QStringList{"Factory Cab 08.wav"});
    EXPECT_EQ(toasts, QStringList{"IR [Factory Cab 08.wav] exported."});
    const auto wav = testkit::audio::readWav(files.filePath("Factory Cab 08.wav"));
    ASSERT_TRUE(wav);
    ASSERT_EQ(wav->frames, 2048);
    const auto &out = wav->samples[0];
    // The device holds the IR in reverse time order; the file runs forward.
    const double gain = out[2047] / held[0];
    // A silent or nearly silent file would give a gain close to zero and let the comparison below
    // pass within its tolerance.
    ASSERT_GT(gain, 0.5);
    // Compares every seventh sample, mirrored: device sample 0 with file sample 2047, and 2044
    // with 3.
    for (int i = 0; i < 2048; i += 7) EXPECT_NEAR(out[std::size_t(2047 - i)], gain * held[std::size_t(i)], 1e-3) << i;
    EXPECT_FALSE(host.hasCabSamples(ir::IrSide::Left)) << "nothing was taken from the cabinet file";
}

TEST_F(Rb7kIrHost, exportOfASlotPastTheListOrOfTheMissingRightSideReadsNothing) {
    readDevice();
    // 25 falls between the factory slots 0 to 19 and the user slots from 50 on, so neither list
    // has an entry for it. The export stops before a path is asked for.
    selectIr(25, 3); // hostile: past the 20 slots — no entry, no name, nothing read
    device.clearRequests();
    EXPECT_EQ(run(host.exportIr(ir::IrSide::Left, plugin())), std::optional(false));
    EXPECT_TRUE(irReads().isEmpty());
    EXPECT_TRUE(suggested.isEmpty());
    // The right side has no IR on this device.
    selectIr(4, 3);
    // Slot 4 is a valid choice, so here it is the side alone that makes the export fail.
    EXPECT_EQ(run(host.exportIr(ir::IrSide::Right, plugin())), std::optional(false));
    EXPECT_TRUE(irReads().isEmpty());
}

TEST_F(Rb7kIrHost, importIsRefusedForTheFactorySlotsAndBeforeTheListsAreRead) {
    std::vector<double> frames(300, 0.0);
    frames[0] = 0.5;
    const QString path = files.filePath("new.wav");
    // A well-formed 48 kHz, 24-bit mono file, so the refusals below come from the state of the
    // lists or the chosen slot and not from the audio.
    ASSERT_TRUE(testkit::audio::writeFile(path, testkit::audio::makeMonoWav(48000, 24, frames)));

    // Before the initial read there is no slot list.
    EXPECT_EQ(run(host.importIr(ir::IrSide::Left, plugin(), picks(path))), std::optional(ir::IrLoadProgress::Failed));
    EXPECT_EQ(toasts, QStringList{"Ir is loading, please wait!"});

    readDevice();
    // Kept for comparison after the refusals, as a refused import must leave both names and
    // samples of the factory entries alone.
    const auto before = controller.factoryIrEntries();
    // The first and the last factory slot, so both ends of the protected range are tried.
    for (int slot : {0, 19}) {
        SCOPED_TRACE(slot);
        toasts.clear();
        selectIr(slot, 3);
        device.clearRequests();
        EXPECT_EQ(run(host.importIr(ir::IrSide::Left, plugin(), picks(path))), std::optional(ir::IrLoadProgress::Failed));
        EXPECT_EQ(toasts, QStringList{"The current IR can't be overwritten!"});
        EXPECT_TRUE(device.requestsOf(VirtualRequest::Kind::packagedWrite, 87).isEmpty());
    }
    const auto after = controller.factoryIrEntries();
    ASSERT_EQ(after.size(), before.size());
    for (int i = 0; i < after.size(); ++i) {
        ASSERT_TRUE(after[i] && before[i]) << i;
        EXPECT_EQ(after[i]->samples, before[i]->samples) << i;
        EXPECT_EQ(after[i]->nameBlock, before[i]->nameBlock) << i;
    }
    // A refused import also has to end properly; if it were still marked as running, it could
    // stand in the way of the next one.
    EXPECT_FALSE(host.importRunning());
}

TEST_F(Rb7kIrHost, aUserIrImportedFromAWavFileReachesItsSlotAndMarksTheUserIrsChanged) {
    std::vector<double> frames(300, 0.0);
    frames[0] = 0.5;
    frames[10] = -0.25;
    const QString path = files.filePath("Bright Room.wav");
    ASSERT_TRUE(testkit::audio::writeFile(path, testkit::audio::makeMonoWav(48000, 24, frames)));
    readDevice();
    ASSERT_EQ(controller.userIrEntries().size(), Rb7kController::kUserIrSlots) << "user slots 50..59 were read";
    // The second user slot, so that slot 50 is left untouched for the comparison of samples
    // further down.
    selectIr(51, 0);
    device.clearRequests();
    // importRb7kUserIr() is not handed the plugin channel, so it is registered with the
    // application's services for the length of the call. It is removed right afterwards because
    // the channel belongs to this test's engine.
    frame::appServices().provideUnowned(&plugin());
    // The host is a member of the fixture, so the shared pointer gets a deleter that does nothing;
    // the default one would delete an object that was never allocated on its own.
    const auto result = run(control::importRb7kUserIr(std::shared_ptr<Rb7kIrSlotHost>(&host, [](Rb7kIrSlotHost *) {}),
                                                      QPointer<control::Rb7kCommands>(&controller.commands()), picks(path)));
    frame::appServices().remove<links::AudioFilePluginChannel>();
    ASSERT_EQ(result, std::optional(ir::IrLoadProgress::Done)) << toasts.join('|').toStdString();
    // The name comes from the file name without its ending.
    EXPECT_EQ(codec::bytesToText(device.irSlots[51].name), "Bright Room");
    // The 300 frames in the file become the 2048 samples that a slot holds.
    ASSERT_EQ(device.irSlots[51].samples.size(), 2048u);
    EXPECT_NE(device.irSlots[51].samples, device.irSlots[50].samples);
    // The device and the controller's own list are checked separately, as the import has to update
    // both for the new name to show without another read.
    const auto entry = controller.irSlotEntry(51);
    ASSERT_TRUE(entry);
    EXPECT_EQ(control::irSlotDisplayName(entry->storedName()), "Bright Room");
    EXPECT_EQ(controller.currentIrName(), "Bright Room");
    EXPECT_TRUE(controller.userIrChanged());
    EXPECT_GE(closes, 1) << "the progress veil closed";
}

using testkit::audio::fullScaleSamples;

TEST_F(Rb7kIrHost, aFullScaleSineImportedAndExportedAgainHasNoSampleAtFullScale) {
    const QString path = testkit::audio::fullScaleSine(files.filePath("sine.wav"));
    // An empty path means that the test file could not be written.
    ASSERT_FALSE(path.isEmpty());
    readDevice();
    selectIr(52, 0);
    frame::appServices().provideUnowned(&plugin());
    const auto result = run(control::importRb7kUserIr(std::shared_ptr<Rb7kIrSlotHost>(&host, [](Rb7kIrSlotHost *) {}),
                                                      QPointer<control::Rb7kCommands>(&controller.commands()), picks(path)));
    frame::appServices().remove<links::AudioFilePluginChannel>();
    ASSERT_EQ(result, std::optional(ir::IrLoadProgress::Done)) << toasts.join('|').toStdString();
    ASSERT_EQ(run(host.exportIr(ir::IrSide::Left, plugin())), std::optional(true));
    // The import stored the name without its ending and the export adds it again, so the
    // suggestion matches the original file.
    ASSERT_EQ(suggested.last(), "sine.wav");
    // The input reaches full scale, so a count of zero shows that the level was brought down
    // somewhere between import and export instead of being cut off at the limit.
    EXPECT_EQ(fullScaleSamples(files.filePath(suggested.last())), 0);
}

TEST_F(Rb7kIrHost, theUserIrChangedFlagLastsAnHourAfterTheLastImport) {
    controller.commands().markUserIrChanged();
    vt.advanceBy(10 * 60 * 1000);
    controller.commands().markUserIrChanged();
    // The second mark is set at 10 minutes. One second before its hour is up the flag is still on,
    // though an hour counted from the first mark would have ended long before. Two seconds later
    // the limit has passed and the flag is off.
    vt.advanceBy(Rb7kController::kUserIrChangedMs - 1000);
    EXPECT_TRUE(controller.userIrChanged()) << "an hour counts from the second import";
    vt.advanceBy(2000);
    EXPECT_FALSE(controller.userIrChanged());
}

TEST_F(Rb7kIrHost, aDeviceWithoutUserIrsLeavesTheUserListEmptyAfterOneUnansweredRead) {
    // Leaves only the factory slots 0 to 19, so a read of slot 50 finds nothing on the device.
    device.irSlots.resize(20);
    readDevice();
    EXPECT_TRUE(controller.userIrEntries().isEmpty());
    // Counts only the first piece of reads for slots from 50 on. Going through all ten user slots
    // without an answer would give far more than two.
    int userReads = 0;
    for (const auto &r : device.requestsOf(VirtualRequest::Kind::packagedRead, 87))
        if (r.offset == 0 && r.params.size() >= 3 && quint8(r.params[2]) == 8 && quint8(r.params[0]) >= 50) ++userReads;
    EXPECT_LE(userReads, 2) << "one unanswered record (and its one re-send) ends the user read";
}
