// The first family's IR import and export end to end: a controller that has read a virtual QT-40, the
// real audio-file plugin, virtual time.

#include "app/codec/byte_utils.h"
#include "tests/support/qt40_state_seam.h"
#include "app/control/qt40/qt40_ir_slot_host.h"
#include "app/control/ui_port.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/progress_views.h"
#include "app/controls/screen_scaler.h"
#include "app/frame/paths.h"
#include "app/ir/ir_names.h"
#include "app/ir/ir_wav_record.h"
#include <QDir>
#include "app/links/audio_file_plugin_channel.h"
#include "engine/engine.h"
#include "plugins/audiofile_plugin/audiofile_plugin.h"
#include "tests/control/qt40_read_fixture.h"
#include "tests/plugins/audiofile_fixtures.h"
#include "tests/support/screenshot.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::control;
using zyvo::control::test::Qt40DeviceFixture;

namespace {

// Turns spaced or plain hex text into bytes. The tests use it for the first three parameter bytes
// of a command 87 transfer, where the first byte is the slot: "3d0002" is slot 0x3d = 61, then 0
// and 2.
QByteArray hex(const char *text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// Holds what an import or export needs: a controller that has read a virtual device, an engine
// with the audio-file plugin, and a host whose hooks write toasts, progress steps and suggested
// file names into lists. Tests that want the real progress panel build a second host without these
// hooks.
class Qt40IrHost : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid() && files.isValid());
        // Both application directories point into the temporary folder before the read, so what
        // the read and the later steps store there goes away with the fixture.
        frame::AppDirectories::setApplicationSupportDir(root.path());
        frame::AppDirectories::setDocumentsDir(root.path());
        ASSERT_TRUE(engine.registerPlugin(plugins::createAudioFilePlugin()));
        ASSERT_EQ(f.readAll(), std::optional<bool>(true));
        // A finished read of the IR lists leaves state 2. The imports below depend on it: with
        // state 1 the host refuses an import with the loading toast, as the refusal test shows.
        ASSERT_EQ(f.controller->irTaskState(), 2);
        host.toast = [this](const QString &t) { toasts << t; };
        host.progress = [this](ir::IrLoadProgress p) { progress << p; };
        host.progressClosed = [this] { ++closes; };
        host.language = [] { return ir::IrTextLanguage::English; };
        // Plays a user who accepts the suggested name: it is recorded and the answer is a path in
        // the temporary folder. The coroutine reaches `this` through the closure, so the closure
        // has to stay alive as long as the coroutine; the host keeps it.
        host.exportPathChooser = [this](QString name) -> QCoro::Task<std::optional<QString>> {
            suggested << name;
            co_return files.filePath(name);
        };
    }
    void TearDown() override {
        // The directories are static settings that outlive this fixture. Without the reset, a
        // later test in the same process would work with a folder that no longer exists.
        frame::AppDirectories::setApplicationSupportDir({});
        frame::AppDirectories::setDocumentsDir({});
    }
    links::AudioFilePluginChannel &plugin() { return links::AudioFilePluginChannel::instance(engine); }
    // The current preset's cab block points its IR side at `slot` (and its cab side at `cab`).
    void selectSlots(int cab, int slot) {
        // The cab block's place differs by preset, so it is looked up. A failed assertion here
        // ends just this helper, not the test that called it.
        const auto block = f.controller->findCabBlockIndex();
        ASSERT_TRUE(block);
        // Works on the controller's scene record through the test seam. After selectSlots(2, 61),
        // bytes 3, 4 and 10 of the block hold 2, 1 and 61, and an import for the Right side
        // replaces slot 61.
        control::Qt40StateSeam::editCurrentScene(*f.controller, [&](catalog::Qt40PresetRecord &p) {
            setBlockByte(p, *block, 3, cab);
            setBlockByte(p, *block, 4, 1); // the cabinet's variant
            setBlockByte(p, *block, 10, slot);
        });
    }
    // Writes a 24-bit mono WAV at 48 kHz with its peak in the very first frame. Its 300 frames are
    // fewer than the 2048 samples a slot holds, so the import must fill the rest. The file's base
    // name becomes the IR's stored name.
    QString impulseFile(const QString &name) {
        std::vector<double> frames(300, 0.0);
        frames[0] = 0.5;
        frames[10] = -0.25;
        const QString path = files.filePath(name + ".wav");
        EXPECT_TRUE(testkit::audio::writeFile(path, testkit::audio::makeMonoWav(48000, 24, frames)));
        return path;
    }
    // A file picker that answers at once with a fixed path; std::nullopt stands for a user who
    // cancels.
    static ir::IrFilePicker picks(std::optional<QString> path) {
        return [path]() -> QCoro::Task<std::optional<QString>> { co_return path; };
    }
    // Drives a task to its end by moving virtual time. The wrapper captures nothing and gets the
    // task and the result pointer as parameters, because parameters live in the coroutine's own
    // frame while captures would be read from the closure. An empty result means the task did not
    // finish in time.
    template <typename T> std::optional<T> run(QCoro::Task<T> task) {
        std::optional<T> out;
        auto wrap = [](QCoro::Task<T> t, std::optional<T> *o) -> QCoro::Task<void> { *o = co_await std::move(t); };
        auto w = wrap(std::move(task), &out);
        // At most 400 steps of 500 ms, so a task gets 200 seconds of virtual time; the loop stops
        // at the first step after which the result is there.
        for (int i = 0; i < 400 && !out; ++i) f.vt.advanceBy(500);
        return out;
    }
    // The user list starts at slot 60, so slot 61 is entry 1. Slots below 60 are factory slots and
    // must not be passed here.
    std::optional<IrSlotListEntry> userEntry(int slot) const { return f.controller->userIrEntriesQt40()[slot - 60]; }

    QTemporaryDir root, files;
    Qt40DeviceFixture f;
    engine::Engine engine;
    // Built from the controller inside `f`, so `f` has to stay declared above it: members are made
    // in this order and destroyed in reverse, and the host goes before its controller.
    Qt40IrSlotHost host{*f.controller};
    QStringList toasts, suggested;
    QList<ir::IrLoadProgress> progress;
    int closes = 0;
};

} // namespace

// Follows one import through each place it has to reach: the transfer, the device's slot, the
// controller's list, the cache file and a fresh read from the device.
TEST_F(Qt40IrHost, importWritesTheUserSlotUpdatesTheListAndCachesIt) {
    selectSlots(2, 61);
    const auto oldSamples = userEntry(61)->samples;
    ASSERT_EQ(oldSamples.size(), 2048u);
    f.device.clearRequests();

    const auto result = run(host.importIr(ir::IrSide::Right, plugin(), picks(impulseFile("impulse"))));
    ASSERT_EQ(result, std::optional(ir::IrLoadProgress::Done));
    EXPECT_EQ(progress, (QList<ir::IrLoadProgress>{ir::IrLoadProgress::Start, ir::IrLoadProgress::Sending,
                                                   ir::IrLoadProgress::Done}));
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(toasts.isEmpty());

    // On the wire: the samples under [61, 0, 2], then the name record under [61, 0, 6]; the device holds both.
    QList<QByteArray> writes;
    for (const auto &r : f.device.requestsOf(virtual_devices::VirtualRequest::Kind::packagedWrite, 87)) {
        // Each transfer is split into packages that share the same parameters. Keeping just those
        // at offset 0 gives one entry per transfer, so the list shows the order samples, then
        // name.
        if (r.offset == 0) writes << r.params.left(3);
    }
    EXPECT_EQ(writes, (QList<QByteArray>{hex("3d0002"), hex("3d0006")}));
    const auto &slot = f.device.irSlots[61];
    EXPECT_EQ(slot.name, *ir::irNameBlock("impulse"));
    ASSERT_EQ(slot.samples.size(), 2048u);
    // Frame 0 of the file, the 0.5 peak, ends up at index 2047, the last of 2048. The wide
    // tolerance leaves room for what conversion and normalising do to the exact value.
    EXPECT_NEAR(slot.samples[2047], 1.0f, 0.2f) << "the impulse comes last (reverse time order), normalised";

    // The controller's list shows the new IR, and so does the name field.
    const auto entry = userEntry(61);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->storedName(), "impulse");
    EXPECT_FLOAT_EQ(float(entry->samples[2047]), slot.samples[2047]);
    EXPECT_EQ(userEntry(60)->storedName(), "OD S112") << "other slots untouched";

    // The cache copy the next read would take, named by the slot.
    QFile cache(QDir(f.cacheDir.path()).filePath("62.impulse.bin"));
    // The file name counts slots from one, the record inside counts from zero: slot 61 is
    // "62.impulse.bin" and holds 61.
    ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
    ir::IrBinRecord record;
    ASSERT_TRUE(record.tryFromBytes(cache.readAll()));
    EXPECT_EQ(record.slot.value(), 61u);

    // A fresh read of the slot lists from the device agrees.
    const auto lists = f.run(f.controller->commands().readIrSlotLists(), 600000);
    ASSERT_TRUE(lists);
    // The second list holds the user slots, so index 1 is slot 61. Because it is read over the
    // link again, it proves the device's state and not just the controller's memory.
    ASSERT_TRUE(lists->second[1]);
    EXPECT_EQ(lists->second[1]->storedName(), "impulse");
}

TEST_F(Qt40IrHost, aFailedSampleTransferPutsTheOldSamplesBack) {
    selectSlots(2, 62);
    const auto before = *userEntry(62);
    // Loses the answers to the sample packages of slot 62 (0x3e). The name record, 3e0006, does
    // not match, so its absence further down is the host's decision and not an effect of this
    // fault.
    f.device.dropReplies(virtual_devices::RequestMatch{87, -1, hex("3e0002")}, -1);

    const auto result = run(host.importIr(ir::IrSide::Right, plugin(), picks(impulseFile("lost"))));
    ASSERT_EQ(result, std::optional(ir::IrLoadProgress::Failed));
    // The message counts slots from one and pads to three digits, so slot 62 reads as 063.
    EXPECT_EQ(toasts, QStringList{"The IR could not be written to slot 063: the device did not answer. The slot shows what "
                                  "the device now holds."});
    EXPECT_EQ(progress.last(), ir::IrLoadProgress::Failed);
    EXPECT_EQ(closes, 1);
    const auto after = *userEntry(62);
    EXPECT_EQ(after.samples, before.samples) << "the page shows the IR the device still holds";
    EXPECT_EQ(f.device.irSlots[62].name, before.nameBlock) << "no name after failed samples";
    // Guards the loop below: with no write recorded at all it would check nothing and still pass.
    EXPECT_TRUE(f.device.requestsOf(virtual_devices::VirtualRequest::Kind::packagedWrite, 87).size() > 0);
    for (const auto &r : f.device.requestsOf(virtual_devices::VirtualRequest::Kind::packagedWrite, 87))
        EXPECT_NE(r.params.left(3), hex("3e0006"));
    // The running mark must be gone after a failure too, otherwise the next import would be
    // refused with the loading toast.
    EXPECT_FALSE(host.importRunning());
}

// Walks through the reasons an import does not start: a factory slot, a cancelled pick, another
// import under way and IR lists that are not read yet. Slot 59 is the last factory slot, one below
// the first user slot.
TEST_F(Qt40IrHost, importRefusesFactorySlotsUnreadListsAndASecondImport) {
    // A factory slot on the IR side: the overwrite toast, nothing sent.
    selectSlots(2, 59);
    f.device.clearRequests();
    EXPECT_EQ(*run(host.importIr(ir::IrSide::Right, plugin(), picks(impulseFile("a")))), ir::IrLoadProgress::Failed);
    EXPECT_EQ(toasts.last(), "The current IR can't be overwritten!");
    EXPECT_TRUE(f.device.requestsOf(virtual_devices::VirtualRequest::Kind::packagedWrite).isEmpty());

    // A cancelled pick changes nothing.
    selectSlots(2, 63);
    const auto before = *userEntry(63);
    // A cancelled pick reports Failed, the same value as an error, so callers cannot tell the two
    // apart by the result.
    EXPECT_EQ(*run(host.importIr(ir::IrSide::Right, plugin(), picks(std::nullopt))), ir::IrLoadProgress::Failed);
    EXPECT_EQ(userEntry(63)->samples, before.samples);
    EXPECT_TRUE(f.device.requestsOf(virtual_devices::VirtualRequest::Kind::packagedWrite).isEmpty());

    // While one import runs, a second one and an export are refused with the loading toast.
    f.device.delayReplies(virtual_devices::RequestMatch{87}, 400, -1);
    std::optional<ir::IrLoadProgress> first;
    // Used in place of run() because the first import has to stay unfinished while the other calls
    // are made.
    auto wrap = [](QCoro::Task<ir::IrLoadProgress> t, std::optional<ir::IrLoadProgress> *o) -> QCoro::Task<void> {
        *o = co_await std::move(t);
    };
    auto running = wrap(host.importIr(ir::IrSide::Right, plugin(), picks(impulseFile("slow"))), &first);
    // Small steps of 50 ms stop soon after the import reports itself as running; the answers
    // delayed by 400 ms keep it under way from there.
    for (int i = 0; i < 20 && !host.importRunning(); ++i) f.vt.advanceBy(50);
    ASSERT_TRUE(host.importRunning());
    // Emptied here so that the comparison below covers exactly what the second import says.
    toasts.clear();
    EXPECT_EQ(*run(host.importIr(ir::IrSide::Right, plugin(), picks(impulseFile("b")))), ir::IrLoadProgress::Failed);
    EXPECT_EQ(toasts, QStringList{"Ir is loading, please wait!"});
    ir::IrExportOptions o;
    // Slot 60 holds an IR and is not the slot being loaded, so this refusal can come from nothing
    // but the running import.
    o.slot = 60;
    EXPECT_EQ(run(host.exportIr(ir::IrSide::Right, plugin(), o)), std::optional(false));
    // The first import still has to finish normally: the refused calls must not disturb it or take
    // over its slot.
    for (int i = 0; i < 400 && !first; ++i) f.vt.advanceBy(500);
    EXPECT_EQ(first, std::optional(ir::IrLoadProgress::Done));
    EXPECT_EQ(userEntry(63)->storedName(), "slow");

    // Before the IR lists were read there is no slot to replace.
    Qt40IrSlotHost unread(*f.controller);
    // A new host on the same controller, with state 1 set as if the lists had not been read. It
    // answers with the same toast as a running import.
    unread.toast = [this](const QString &t) { toasts << t; };
    control::Qt40StateSeam::setIrTaskState(*f.controller, 1);
    toasts.clear();
    EXPECT_EQ(*run(unread.importIr(ir::IrSide::Right, plugin(), picks(impulseFile("c")))), ir::IrLoadProgress::Failed);
    EXPECT_EQ(toasts, QStringList{"Ir is loading, please wait!"});
}

TEST_F(Qt40IrHost, exportReadsAUserIrBackOrTakesTheFactoryCabinet) {
    // User slot 60 read back from the device (command 87, [60, 0, 0]), normalised, written as WAV.
    selectSlots(5, 60);
    f.device.clearRequests();
    // Without options the export takes the slot the preset points at for that side, here 60 for
    // Right. Below, an explicit slot in the options replaces that choice.
    ASSERT_EQ(run(host.exportIr(ir::IrSide::Right, plugin())), std::optional(true));
    bool readBack = false;
    for (const auto &r : f.device.requestsOf(virtual_devices::VirtualRequest::Kind::packagedRead, 87))
        readBack = readBack || r.params.left(3) == hex("3c0000");
    EXPECT_TRUE(readBack);
    EXPECT_EQ(suggested.last(), "OD S112.wav") << "the slot entry's stored name";
    const auto wav = testkit::audio::readWav(files.filePath("OD S112.wav"));
    ASSERT_TRUE(wav);
    // The file has as many frames as the slot has samples, 2048, with nothing trimmed.
    EXPECT_EQ(wav->frames, 2048);
    EXPECT_EQ(toasts.last(), "IR [(OD S112.wav)] exported. Success!");

    // The cab side's factory slot comes from the cabinet file and is kept on the host; nothing is read.
    f.device.clearRequests();
    ASSERT_EQ(run(host.exportIr(ir::IrSide::Left, plugin())), std::optional(true));
    EXPECT_TRUE(f.device.requestsOf(virtual_devices::VirtualRequest::Kind::packagedRead, 87).isEmpty());
    EXPECT_TRUE(host.hasCabSamples(ir::IrSide::Left));
    // The cab side points at slot 5 and the suggested name counts from one, hence 06.
    EXPECT_EQ(suggested.last(), "Factory Cab 06.wav");
    EXPECT_EQ(testkit::audio::readWav(files.filePath(suggested.last()))->frames, 2048);

    // An empty user slot exports nothing; the slot lists are not changed by an export.
    const auto lists = f.controller->userIrEntriesQt40();
    ir::IrExportOptions empty;
    empty.slot = 70;
    // Slot 70 is a valid user slot that holds no IR in the fixture. The export ends with false,
    // and the list copied before it must still match.
    EXPECT_EQ(run(host.exportIr(ir::IrSide::Right, plugin(), empty)), std::optional(false));
    EXPECT_EQ(f.controller->userIrEntriesQt40().size(), lists.size());
    EXPECT_EQ(f.controller->userIrEntriesQt40()[0]->samples, lists[0]->samples);
}

using testkit::audio::fullScaleSamples;

// The export's gain matches the band's level; for a loud IR that would put the peak past full scale, where
// the 24-bit file clips, so the gain stops where the peak still fits.
TEST_F(Qt40IrHost, aFullScaleSineImportedAndExportedAgainHasNoSampleAtFullScale) {
    selectSlots(5, 61);
    // The sine already touches full scale, the loudest input an import can get, so gain added on
    // export would push it over.
    const QString sine = testkit::audio::fullScaleSine(files.filePath("sine.wav"));
    ASSERT_FALSE(sine.isEmpty());
    ASSERT_EQ(run(host.importIr(ir::IrSide::Right, plugin(), picks(sine))),
              std::optional(ir::IrLoadProgress::Done));
    ASSERT_EQ(run(host.exportIr(ir::IrSide::Right, plugin())), std::optional(true));
    ASSERT_EQ(suggested.last(), "sine.wav");
    EXPECT_EQ(fullScaleSamples(files.filePath(suggested.last())), 0);
    const auto wav = testkit::audio::readWav(files.filePath(suggested.last()));
    double peak = 0;
    for (double v : wav->samples[0]) peak = std::max(peak, std::abs(v));
    // The lower bound matters as much as the clipping check: an export turned far down would also
    // have no sample at full scale.
    EXPECT_GT(peak, 0.99) << "the export stays as loud as it can without clipping";
}

// Both Chinese cases share the language, so the text choice has to come from the script.
TEST(Qt40IrTexts, languageFollowsTheLocaleScript) {
    EXPECT_EQ(irTextLanguageOf(QLocale(QLocale::English)), ir::IrTextLanguage::English);
    EXPECT_EQ(irTextLanguageOf(QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China)),
              ir::IrTextLanguage::SimplifiedChinese);
    EXPECT_EQ(irTextLanguageOf(QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan)),
              ir::IrTextLanguage::TraditionalChinese);
}

TEST_F(Qt40IrHost, withoutHooksTheImportShowsTheProgressPanelAndClosesIt) {
    QWidget window;
    window.setStyleSheet("background: #202020;");
    window.resize(1090, 855);
    window.show();
    controls::DialogLayer::instance().setHost(&window);
    controls::ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
    // With no fade the overlay counts as closed as soon as pending events are handled, with no
    // real time to wait for.
    controls::DialogLayer::instance().loadingSettings().fadeMs = 0;
    // Gives the newest loading overlay's content, or null when none is open or when it is not a
    // progress panel. It is asked again after each step, because the panel appears some way into
    // the import.
    auto shownPanel = [] {
        const auto contents = controls::DialogLayer::instance().openContents(controls::DialogKind::Loading);
        return contents.isEmpty() ? nullptr : qobject_cast<controls::ProgressPanel *>(contents.last());
    };

    selectSlots(2, 61);
    // Late answers stretch the transfer, so the loops below can catch the panel between start and
    // end.
    f.device.delayReplies(virtual_devices::RequestMatch{87}, 400, -1);
    Qt40IrSlotHost plain(*f.controller);
    plain.language = [] { return ir::IrTextLanguage::English; };
    std::optional<ir::IrLoadProgress> result;
    auto wrap = [](QCoro::Task<ir::IrLoadProgress> t, std::optional<ir::IrLoadProgress> *o) -> QCoro::Task<void> {
        *o = co_await std::move(t);
    };
    auto running = wrap(plain.importIr(ir::IrSide::Right, plugin(), picks(impulseFile("panel"))), &result);
    controls::ProgressPanel *panel = nullptr;
    // Waits for the panel to show the status text `mode1`; the check of `result` ends the wait
    // early if the import finishes first.
    for (int i = 0; i < 200 && !result; ++i) {
        f.vt.advanceBy(100);
        panel = shownPanel();
        if (panel && panel->statusText() == controls::ProgressTexts{}.mode1) break;
    }
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->titleText(), "Ir is loading, please wait!");
    // The percentage follows the packages of the sample transfer.
    for (int i = 0; i < 20 && panel->percentText() == "0%"; ++i) f.vt.advanceBy(400);
    const QString percent = panel->percentText();
    ASSERT_TRUE(percent.endsWith('%')) << percent.toStdString();
    // Cuts off the percent sign, so "12%" becomes 12. The value must lie strictly between the
    // ends: 0 or 100 would not show that it follows the packages.
    const int shown = percent.chopped(1).toInt();
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 100);
    QApplication::processEvents();
    testkit::saveScreenshot(&window, "control_qt40_ir_import_progress");

    for (int i = 0; i < 400 && !result; ++i) f.vt.advanceBy(500);
    EXPECT_EQ(result, std::optional(ir::IrLoadProgress::Done));
    QApplication::processEvents();
    EXPECT_FALSE(controls::DialogLayer::instance().isLoadingShown());
    // The dialog layer is shared by all tests and the window is local. So the dialogs are cleared
    // and their events handled while the window still exists, then the host pointer is removed and
    // the default settings are put back.
    controls::DialogLayer::instance().clearAll();
    QApplication::processEvents();
    controls::DialogLayer::instance().setHost(nullptr);
    controls::DialogLayer::instance().loadingSettings() = controls::LoadingSettings{};
}

TEST_F(Qt40IrHost, withoutHooksAnExportsOverlayEndsWithItOnSuccessAndFailure) {
    QWidget window;
    window.resize(1090, 855);
    window.show();
    controls::DialogLayer::instance().setHost(&window);
    controls::ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
    controls::DialogLayer::instance().loadingSettings().fadeMs = 0;
    Qt40IrSlotHost plain(*f.controller);
    plain.language = [] { return ir::IrTextLanguage::English; };
    QStringList shownToasts;
    plain.toast = [&](const QString &t) { shownToasts << t; };
    plain.exportPathChooser = [this](QString name) -> QCoro::Task<std::optional<QString>> {
        co_return files.filePath(name);
    };
    selectSlots(5, 60);
    f.device.delayReplies(virtual_devices::RequestMatch{87}, 400, -1);
    std::optional<bool> result;
    auto wrap = [](QCoro::Task<bool> t, std::optional<bool> *o) -> QCoro::Task<void> { *o = co_await std::move(t); };
    auto running = wrap(plain.exportIr(ir::IrSide::Right, plugin()), &result);
    // The answers come 400 ms late, so after 100 ms the read is certainly still open and the
    // overlay must be up.
    f.vt.advanceBy(100);
    const auto contents = controls::DialogLayer::instance().openContents(controls::DialogKind::Loading);
    ASSERT_FALSE(contents.isEmpty()) << "the read back shows the transfer overlay";
    auto *panel = qobject_cast<controls::ProgressPanel *>(contents.last());
    ASSERT_NE(panel, nullptr);
    // The import's panel says "Ir is loading"; an export sends nothing to the slot and must not
    // borrow that title.
    EXPECT_FALSE(panel->titleText().contains("loading", Qt::CaseInsensitive)) << panel->titleText().toStdString();
    for (int i = 0; i < 400 && !result; ++i) f.vt.advanceBy(500);
    ASSERT_EQ(result, std::optional(true));
    QApplication::processEvents();
    EXPECT_FALSE(controls::DialogLayer::instance().isLoadingShown()) << "the overlay goes with a written file";
    EXPECT_EQ(shownToasts.last(), "IR [(OD S112.wav)] exported. Success!");

    // A read the device never answers fails the export, and the overlay goes with it too.
    f.device.clearFaults();
    f.device.dropReplies(virtual_devices::RequestMatch{87}, -1);
    // Emptied so that the earlier success is not taken for this run's answer and the loop below
    // really waits.
    result.reset();
    auto failing = wrap(plain.exportIr(ir::IrSide::Right, plugin()), &result);
    // Allows 1,000 seconds of virtual time, more than the other loops, because this end is reached
    // through time-outs and not through an answer.
    for (int i = 0; i < 2000 && !result; ++i) f.vt.advanceBy(500);
    ASSERT_EQ(result, std::optional(false));
    QApplication::processEvents();
    EXPECT_FALSE(controls::DialogLayer::instance().isLoadingShown()) << "the overlay goes with a failed read";

    // A cancelled save dialog ends the export without leaving the overlay either.
    f.device.clearFaults();
    // The faults are cleared first so that the read succeeds and the export gets as far as asking
    // for a path.
    plain.exportPathChooser = [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
    result.reset();
    auto cancelled = wrap(plain.exportIr(ir::IrSide::Right, plugin()), &result);
    for (int i = 0; i < 400 && !result; ++i) f.vt.advanceBy(500);
    ASSERT_EQ(result, std::optional(false));
    QApplication::processEvents();
    EXPECT_FALSE(controls::DialogLayer::instance().isLoadingShown()) << "the overlay goes with a cancelled save";
    controls::DialogLayer::instance().clearAll();
    QApplication::processEvents();
    controls::DialogLayer::instance().setHost(nullptr);
    controls::DialogLayer::instance().loadingSettings() = controls::LoadingSettings{};
}

namespace {

// A ready answer for the cover dialog. As a plain function it takes the choice by value into the
// coroutine's frame, so nothing refers back to the hook that called it.
QCoro::Task<std::optional<controls::IrCoverChoice>> answer(std::optional<controls::IrCoverChoice> choice) { co_return choice; }

} // namespace

TEST_F(Qt40IrHost, aUsedUserSlotIsOverwrittenOnlyAfterCoverWithItsSideTicked) {
    struct Case {
        const char *what;
        std::optional<controls::IrCoverChoice> choice;
        bool writes;
    };
    // The two flags are the ticks for the left and the right side. The import goes to the right,
    // so {true, false} confirms nothing for this slot and counts as a refusal. The writing case
    // stands last, so the others see the IR from the fixture.
    const Case cases[] = {
        {"cancel", std::nullopt, false},
        {"cover with nothing ticked", controls::IrCoverChoice{false, false}, false},
        {"cover with only the other side ticked", controls::IrCoverChoice{true, false}, false},
        {"cover with this side ticked", controls::IrCoverChoice{false, true}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        selectSlots(2, 61);
        const QByteArray nameBefore = f.device.irSlots[61].name;
        const auto shownName = host.usedUserSlotName(61);
        ASSERT_TRUE(shownName) << "the fixture's slot 61 holds an IR";
        f.device.clearRequests();
        progress.clear();
        QList<controls::IrCoverSettings> asked;
        // The choice is copied into the hook, while `asked` is taken by reference and belongs to
        // this round; the hook is replaced at the start of each round's import.
        host.confirmCover = [&asked, choice = c.choice](controls::IrCoverSettings s) {
            asked << s;
            return answer(choice);
        };
        const QString file = impulseFile(c.writes ? "cover" : "kept");
        const auto result = run(host.importIrConfirmed(ir::IrSide::Right, plugin(), picks(file)));
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].sourceName, c.writes ? "cover" : "kept");
        // The dialog offers just the side being imported, with the name of the IR that would be
        // lost.
        EXPECT_FALSE(asked[0].showLeft);
        EXPECT_TRUE(asked[0].showRight);
        EXPECT_EQ(asked[0].rightName, shownName);
        if (c.writes) {
            EXPECT_EQ(result, std::optional(ir::IrLoadProgress::Done));
            EXPECT_EQ(f.device.irSlots[61].name, *ir::irNameBlock("cover"));
        } else {
            EXPECT_EQ(result, std::optional(ir::IrLoadProgress::Failed));
            EXPECT_TRUE(f.device.requestsOf(virtual_devices::VirtualRequest::Kind::packagedWrite).isEmpty());
            EXPECT_EQ(f.device.irSlots[61].name, nameBefore);
            EXPECT_EQ(userEntry(61)->storedName(), *shownName);
            EXPECT_TRUE(progress.isEmpty()) << "nothing started, so no progress panel";
        }
    }
}

TEST_F(Qt40IrHost, anEmptySlotImportsWithoutAskingAndASlotChangedMeanwhileIsKept) {
    int asks = 0;
    host.confirmCover = [&asks](controls::IrCoverSettings) {
        ++asks;
        return answer(controls::IrCoverChoice{true, true});
    };
    // A cancelled file pick asks nothing.
    selectSlots(2, 61);
    // The file is picked before the question is asked, so a cancelled pick must leave the count at
    // zero.
    EXPECT_EQ(*run(host.importIrConfirmed(ir::IrSide::Right, plugin(), picks(std::nullopt))), ir::IrLoadProgress::Failed);
    EXPECT_EQ(asks, 0);

    // The slot the user confirmed is no longer selected when the answer comes: nothing is written.
    host.confirmCover = [this, &asks](controls::IrCoverSettings) {
        ++asks;
        // Changes the selected slot while the question is open. The answer ticks both sides, so
        // the host has to compare the slot again after it: neither 61, which was confirmed, nor
        // 62, which was not, may be written.
        selectSlots(2, 62);
        return answer(controls::IrCoverChoice{true, true});
    };
    f.device.clearRequests();
    EXPECT_EQ(*run(host.importIrConfirmed(ir::IrSide::Right, plugin(), picks(impulseFile("late")))), ir::IrLoadProgress::Failed);
    EXPECT_EQ(asks, 1);
    EXPECT_TRUE(f.device.requestsOf(virtual_devices::VirtualRequest::Kind::packagedWrite).isEmpty());

    // An empty user slot is written straight away.
    selectSlots(2, 70);
    ASSERT_FALSE(host.usedUserSlotName(70));
    EXPECT_EQ(*run(host.importIrConfirmed(ir::IrSide::Right, plugin(), picks(impulseFile("fresh")))), ir::IrLoadProgress::Done);
    // Still one: the empty slot added no question.
    EXPECT_EQ(asks, 1);
    EXPECT_EQ(f.device.irSlots[70].name, *ir::irNameBlock("fresh"));
}

// The link loses answers during an import: whatever step went unconfirmed, the slot is read back and shows
// what the device holds, and the user is told in words what happened.
TEST_F(Qt40IrHost, anImportWhoseStepWentUnconfirmedShowsWhatTheDeviceHolds) {
    // Where the sample transfer's last package starts, from an import that went through.
    selectSlots(2, 70);
    ASSERT_EQ(run(host.importIr(ir::IrSide::Right, plugin(), picks(impulseFile("probe")))),
              std::optional(ir::IrLoadProgress::Done));
    qint64 lastOffset = 0;
    // Slot 70 is 0x46. The largest offset among its sample packages is where the last one starts,
    // and it holds for slot 64 as well, since the test imports the same shape of file there.
    for (const auto &r : f.device.requestsOf(virtual_devices::VirtualRequest::Kind::packagedWrite, 87))
        if (r.params.left(3) == hex("460002")) lastOffset = std::max(lastOffset, qint64(r.offset));
    // There must be at least two packages, otherwise the case for the last package would be the
    // same as the one for the first, at offset 0.
    ASSERT_GT(lastOffset, 0);

    const QString notWritten =
        "The IR could not be written to slot 065: the device did not answer. The slot shows what the device now holds.";
    const QString notNamed =
        "The IR's name could not be written to slot 065: the device did not answer. The slot shows what the device now holds.";
    // Each case loses the answer to one step: the first sample package, the last one, or the name
    // record. In the third the device already holds the new IR although the import reports a
    // failure, so the page must show the new name.
    const struct {
        const char *name;
        virtual_devices::RequestMatch lost;
        QString toast;
        bool newName; // what the device holds afterwards
    } cases[] = {
        {"no sample package answered", {87, -1, hex("400002"), 0}, notWritten, false},
        {"the last sample package landed, its answer lost", {87, -1, hex("400002"), lastOffset}, notWritten, false},
        {"the name landed, its answer lost", {87, -1, hex("400006")}, notNamed, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The slot holds an IR of its own first.
        f.device.clearFaults();
        selectSlots(2, 64);
        ASSERT_EQ(run(host.importIr(ir::IrSide::Right, plugin(), picks(impulseFile("old")))),
                  std::optional(ir::IrLoadProgress::Done));
        toasts.clear();
        // The fault is set after the "old" import, which needs its answers, and is cleared at the
        // top of the next round.
        f.device.dropReplies(c.lost, -1);
        const auto result = run(host.importIr(ir::IrSide::Right, plugin(), picks(impulseFile("new"))));
        ASSERT_EQ(result, std::optional(ir::IrLoadProgress::Failed));
        EXPECT_EQ(toasts, QStringList{c.toast});
        const auto &held = f.device.irSlots[64];
        EXPECT_EQ(held.name == *ir::irNameBlock("new"), c.newName) << "the device fixture does what the case says";
        // What the page shows is what the device holds.
        const auto entry = userEntry(64);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->nameBlock, held.name);
        ASSERT_EQ(entry->samples.size(), held.samples.size());
        // Compares every 256th sample, eight out of 2048, which is enough to tell the old IR from
        // the new one.
        for (std::size_t i = 0; i < held.samples.size(); i += 256) EXPECT_FLOAT_EQ(float(entry->samples[i]), held.samples[i]) << i;
        EXPECT_FALSE(host.importRunning());
    }
}

// The progress state goes with the progress: a panel that shows it ends it with itself, and where the UI
// has no panel (the plain loading overlay) the host ends it when the progress closes.
TEST_F(Qt40IrHost, theProgressStateEndsWithTheProgressWithOrWithoutAPanel) {
    struct Port : control::UiPort {
        bool panel = false;
        QPointer<controls::ProgressState> state;
        std::unique_ptr<QObject> panelObject;
        controls::DialogFuturePtr showDialog(QWidget *content, const controls::DialogOptions &) override {
            delete content;
            return {};
        }
        controls::DialogFuturePtr showAttachedDialog(QWidget *, QWidget *content, const controls::AttachOptions &) override {
            delete content;
            return {};
        }
        bool dismissDialog(const QString &, controls::CloseKind, const QVariant &) override { return false; }
        bool isDialogOpen(const QList<controls::DialogKind> &, const QString &) const override { return false; }
        void showToast(const QString &) override {}
        void showLoading(const QString &) override {}
        void dismissLoading(const QString &) override {}
        void showProgressLoading(controls::ProgressState &s) override {
            state = &s;
            if (panel) {
                panelObject = std::make_unique<QObject>();
                // Gives the state a parent, so it is deleted together with the panel object and
                // not by the host.
                s.setParent(panelObject.get());
            }
        }
    };
    control::UiPort *installed = &control::uiPort();
    for (const bool panel : {false, true}) {
        SCOPED_TRACE(panel ? "with a panel" : "without a panel");
        // Declared before the host in each round, so the port outlives the host that talks to it.
        Port port;
        port.panel = panel;
        control::setUiPort(&port);
        Qt40IrSlotHost plain{*f.controller};
        plain.showProgress(ir::IrLoadProgress::Start);
        ASSERT_FALSE(port.state.isNull());
        plain.closeProgress();
        // Without a panel, closing deletes the state and the pointer is null. With one, closing
        // leaves it alone, and it goes when the panel object is reset below.
        EXPECT_EQ(port.state.isNull(), !panel) << "the panel's state lives as long as the panel";
        port.panelObject.reset();
        EXPECT_TRUE(port.state.isNull());
        // The port the run had installed comes back for the tests after this one.
        control::setUiPort(installed);
    }
}
