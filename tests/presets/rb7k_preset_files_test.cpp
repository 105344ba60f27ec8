// Second-family preset files against a virtual ZRB-7K on virtual time: an exported preset imported back
// gives the device the same bytes, and a damaged or foreign file is refused before any request.

#include "app/control/rb7k/rb7k_controller.h"
#include "app/controls/dialog_layer.h"
#include "engine/timers.h"
#include "app/controls/toasts.h"
#include "app/presets/general_data_file.h"
#include "app/presets/rb7k_preset_files.h"
#include "app/presets/import_choices.h"
#include "tests/support/log_capture.h"
#include "tests/support/fake_transport.h"
#include "tests/support/file_task_rig.h"
#include "app/links/protocol_link.h"
#include "app/links/send_queue.h"
#include "virtual_devices/virtual_stomp_devices.h"
#include "tests/support/virtual_device_link.h"
#include "tests/support/virtual_timers.h"
#include "tests/support/screenshot.h"
#include "tests/support/slot_save_answers.h"
#include <QCoreApplication>
#include <QLabel>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::presets;
using virtual_devices::VirtualRequest;

namespace {

// Sample i is base - i / 8192, so ramp(0.75f) begins 0.75, 0.74987793 and falls steadily.
// Neighbouring samples differ and so do curves with another base, so a shifted, swapped or partly
// copied IR fails a plain equality check.
std::vector<float> ramp(float base) {
    std::vector<float> s(codec::kIrSampleCount);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = base - float(i) / 8192.0f;
    return s;
}

// The link base comes first because its vt has to exist when FileTaskRig's constructor takes it.
// By the end of construction the controller has read the device, so a test that later edits device
// changes the stored bytes behind the controller's back. That is how the tests wipe a slot and
// then see whether an import fills it again.
struct Rb7kFiles : testkit::VirtualDeviceLink<virtual_devices::VirtualRb7k>, testkit::FileTaskRig {
    control::Rb7kController controller;
    QTemporaryDir cache;

    // prepare runs after the default IR is set and before the controller is linked and reads the
    // device. What a test puts into the device there is therefore what the controller loads.
    explicit Rb7kFiles(const std::function<void(virtual_devices::VirtualRb7k &)> &prepare = {}) : testkit::FileTaskRig(vt) {
        // Preset P06 plays IR slot 7.
        device.presets[5][0][30 + 1] = char(7);
        device.irSlots[7].samples = ramp(0.75f);
        // The default argument is an empty std::function, and calling one throws
        // std::bad_function_call.
        if (prepare) prepare(device);
        controller.setLink(&link);
        const QString folder = cache.path();
        // The lambda is a coroutine and its body reaches folder through the closure object, so
        // that closure has to outlive the running task. Keeping it in commands() does this; folder
        // itself is a copy of the path text.
        controller.commands().irCacheDirectory = [folder]() -> QCoro::Task<std::optional<QString>> { co_return folder; };
        // ASSERT_* returns from the enclosing function, which a constructor does not allow. A
        // failed read is therefore recorded here and the test body still runs.
        EXPECT_TRUE(readWholeDevice(controller));
    }
    // Exports preset P06 into the folder, as the export page does.
    bool exportP06() {
        // The lambda captures nothing: controller and folder are parameters, which are kept in the
        // coroutine's own frame while the export is suspended.
        auto exporting = [](control::Rb7kController *c, QString folder) -> QCoro::Task<bool> {
            Rb7kExportOptions o;
            o.folder = folder;
            // The list holds zero-based slots, so 5 is P06.
            auto e = exportRb7kPresets(c->commands(), QList<int>{5}, std::move(o));
            co_await e;
            co_return true;
        };
        // True says that the export ran to its end, not that a file was written, since the
        // coroutine returns true whatever the export reported. Callers look at the file or the
        // toast to learn the outcome.
        return finish(exporting(&controller, out.path())).value_or(false);
    }
};

} // namespace

TEST(Rb7kPresetFileNames, slotLabelsHaveTwoDigits) {
    EXPECT_EQ(rb7kSlotLabel(0), "P01");
    EXPECT_EQ(rb7kSlotLabel(9), "P10");
    // Index 98 gives the label P99, and the trailing space of the name is dropped before the two
    // are joined.
    EXPECT_EQ(rb7kExportFileName(98, "Rig 99 "), "P99 Rig 99");
}

TEST(Rb7kPresetFiles, anExportedPresetImportedBackGivesTheDeviceTheSameBytes) {
    Rb7kFiles f;
    ASSERT_TRUE(f.exportP06());
    // The file name is the slot label, the preset's name and the family suffix: slot 5 gives P06,
    // and the virtual device names that preset Rig 06.
    const QString path = f.out.path() + "/P06 Rig 06.zrb7kPreset";
    ASSERT_TRUE(QFile::exists(path)) << f.toast().toStdString();
    EXPECT_EQ(f.toast(), "Complete! (1 Success, 0 Failure)!") << "the words every family uses for a preset export";
    const QByteArray original = f.device.presets[5][0];

    // The raw entry list is opened here because the chunk indexes are checked below;
    // readRb7kBundle then parses the same bytes for their content.
    const auto file = openBundleFile(Rb7kFiles::readFile(path));
    ASSERT_TRUE(file);
    // With -1 as the start value, a chunk that is absent from the file fails the checks below
    // instead of passing as index 0.
    int presetChunkIndex = -1, cabChunkIndex = -1;
    for (const auto &e : file->entries) {
        if (e.tag == "PRE_") presetChunkIndex = e.index;
        if (e.tag == "CAB_") cabChunkIndex = e.index;
    }
    EXPECT_EQ(presetChunkIndex, 5); // a single preset keeps its slot
    EXPECT_EQ(cabChunkIndex, 0);    // read back as a left IR
    const auto content = readRb7kBundle(Rb7kFiles::readFile(path));
    ASSERT_TRUE(content && content->info);
    EXPECT_TRUE(content->info->value("has3rdPartyIR").toBool());
    // P06 plays one IR, slot 7, so the info counts one left IR.
    EXPECT_EQ(content->info->value("irLeftLength").toInt(), 1);

    // QByteArray shares its data until one side is changed. fill() detaches the device's copy, so
    // original keeps the bytes from before the wipe.
    f.device.presets[5][0].fill('\0');
    f.device.irSlots[7].samples.clear();
    f.device.clearRequests();
    const auto result = f.finish(importRb7kPresetFile(f.controller.commands(), path));
    ASSERT_TRUE(result);
    ASSERT_TRUE(result->success) << result->message.value_or("").toStdString();
    EXPECT_EQ(f.device.presets[5][0], original);
    // The slot was emptied before the import, so equal samples must have come out of the file.
    EXPECT_EQ(f.device.irSlots[7].samples, ramp(0.75f));
}

// A preset carries the IR it plays: a factory cabinet's samples, or the player's own IR (a slot byte of 50
// or more is user IR n - 50). Imported back, the IR returns to its slot on the device and in the user list.
TEST(Rb7kPresetFiles, aPresetCarriesTheUserIrOrFactoryCabinetItPlaysAndImportsItBack) {
    // Slot 3 is a factory cabinet. The others are user IRs 0, 5 and 19, by the rule n - 50.
    const struct {
        int slot;
        bool user;
    } cases[] = {{3, false}, {50, true}, {55, true}, {69, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.slot);
        // c is captured by reference, which holds because prepare is called inside the fixture's
        // constructor and c lives for the whole loop pass.
        Rb7kFiles f([&c](virtual_devices::VirtualRb7k &device) {
            // Preset P05 plays the slot; a user slot holds the player's own IR.
            device.presets[4][0][30 + 1] = char(c.slot);
            auto &s = device.irSlots[std::size_t(c.slot)];
            if (c.user) {
                s.name = virtual_devices::VirtualDevice::nameBlock(QStringLiteral("My Room %1").arg(c.slot));
                // The base depends on the slot, 0.6953125 for 50 and 0.71484375 for 55, so samples
                // taken from another case's slot would not match.
                s.samples = ramp(0.5f + float(c.slot) / 256.0f);
            }
            // The checksum covers name and samples, so it is computed after both have their final
            // value. For the factory slot it is computed over what the device already held.
            s.crc = virtual_devices::VirtualDevice::irCrc(s.name, s.samples);
        });
        // This is a copy, not a reference: the slot is overwritten further down, and held is what
        // the import has to bring back.
        const auto held = f.device.irSlots[std::size_t(c.slot)];
        ASSERT_EQ(held.samples.size(), std::size_t(codec::kIrSampleCount));
        // The result has two layers. The outer one tells whether the task finished, the inner one
        // whether an export was built, which is why both are tested before use.
        const auto data = f.finish(buildRb7kExportData(f.controller.commands(), QList<int>{4}, false));
        ASSERT_TRUE(data && *data) << "the export is built";
        ASSERT_EQ((*data)->leftIrs.size(), 1u);
        // The record carries the device's slot number, not the user number: slot 55 is stored as
        // 55, not as 5.
        EXPECT_EQ((*data)->leftIrs[0]->index.value(), c.slot);
        EXPECT_EQ((*data)->leftIrs[0]->samples.list(), held.samples) << "the IR the device holds in that slot";
        EXPECT_EQ((*data)->leftIrs[0]->name.data(), held.name);
        const auto path = writeRb7kBundle(**data, f.controller, f.out.path(), "P05 Rig 05", kRb7kPresetSuffix);
        ASSERT_TRUE(path);
        const auto content = readRb7kBundle(Rb7kFiles::readFile(*path));
        ASSERT_TRUE(content && content->info);
        EXPECT_EQ(content->info->value("irLeftLength").toInt(), 1);
        ASSERT_EQ(content->leftIrs.size(), 1u);

        // Another IR in the slot meanwhile; the import puts the preset's own back.
        f.device.irSlots[std::size_t(c.slot)].samples = ramp(-0.25f);
        // The IR now in the slot differs from the one in the file, so the import cannot pass by
        // leaving the slot as it is.
        const auto result = f.finish(importRb7kPresetFile(f.controller.commands(), *path));
        ASSERT_TRUE(result);
        ASSERT_TRUE(result->success) << result->message.value_or("").toStdString();
        EXPECT_EQ(f.device.irSlots[std::size_t(c.slot)].samples, held.samples);
        // The device has been checked; this looks at the controller's own entry, which has to
        // follow the import without another full read.
        const auto entry = f.controller.irSlotEntry(c.slot);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->nameBlock, held.name);
        EXPECT_EQ(std::vector<float>(entry->samples.begin(), entry->samples.end()), held.samples);
    }
}

// The device answers each step of the preset module (start, end and exit, end), so the overlay goes as
// soon as the import says "Transfer complete": it waits for no reply that never comes.
TEST(Rb7kPresetFiles, theImportOverlayGoesAtOnceAfterTransferComplete) {
    Rb7kFiles f;
    ASSERT_TRUE(f.exportP06());
    const QString path = f.out.path() + "/P06 Rig 06.zrb7kPreset";
    ASSERT_TRUE(QFile::exists(path));
    // Drops the steps recorded so far, so the counts below belong to the import alone.
    f.device.specialCommands.clear();

    std::optional<frame::OperationResult<>> result;
    // The task is moved into the wrapper's frame, and the outcome is written through a pointer.
    // result is declared before the wrapper task w, so it is still there when w goes.
    auto wrap = [](QCoro::Task<frame::OperationResult<>> t, std::optional<frame::OperationResult<>> *o) -> QCoro::Task<void> {
        *o = co_await std::move(t);
    };
    auto w = wrap(importRb7kPresetFile(f.controller.commands(), path), &result);
    std::optional<qint64> completeAt, goneAt;
    // Time moves 10 at a time, so both moments are known to within one step. The limit of 60000
    // ends the loop if the overlay stays.
    for (int spent = 0; !goneAt && spent < 60000; spent += 10) {
        f.vt.advanceBy(10);
        // The end-and-exit step goes to the device once the overlay says the transfer is complete.
        if (!completeAt && f.device.specialCommands.size() >= 2) completeAt = engine::timers().now();
        if (completeAt && !controls::DialogLayer::instance().isLoadingShown()) goneAt = engine::timers().now();
    }
    ASSERT_TRUE(completeAt) << "the import reached its end";
    ASSERT_TRUE(goneAt);
    EXPECT_LT(*goneAt - *completeAt, 500) << "the overlay stayed after the transfer was complete";
    // The import may still be running when its overlay goes, so it gets up to 5000 more before its
    // result is required.
    for (int spent = 0; !result && spent < 5000; spent += 10) f.vt.advanceBy(10);
    ASSERT_TRUE(result && result->success);
    EXPECT_EQ(f.device.specialCommands.size(), 3) << "start, end and exit, end";
}

TEST(Rb7kPresetFiles, damagedOrForeignFilesAreRefusedBeforeAnyRequest) {
    Rb7kFiles f;
    ASSERT_TRUE(f.exportP06());
    const QByteArray good = Rb7kFiles::readFile(f.out.path() + "/P06 Rig 06.zrb7kPreset");
    ASSERT_FALSE(good.isEmpty());
    QByteArray flipped = good;
    // XOR with 1 turns the lowest bit over, so the byte is sure to differ whatever it held. A
    // fixed value could happen to equal it.
    flipped[150] = char(flipped[150] ^ 1);
    QByteArray bigCount = good;
    bigCount[64] = char(0xFF);
    // The next three files come from the app's own writer, and each spec starts as a copy of the
    // one before. foreign has a full 112-byte preset and another product code, shortIr puts the
    // right code back and adds a 100-byte IR, shortPreset drops the IR and cuts the preset to 50
    // bytes.
    GeneralDataFileSpec foreign;
    foreign.folder = f.out.path();
    foreign.fileName = "foreign";
    foreign.firmwareVersion = "1.0.0";
    foreign.productCode = "ZQT-40";
    foreign.presetBlocks = {QByteArray(112, '\1')};
    foreign.info = {{"presetV", 1}};
    const QByteArray foreignBytes = Rb7kFiles::readFile(*writeGeneralDataFile(foreign));
    GeneralDataFileSpec shortIr = foreign;
    shortIr.productCode = "ZRB-7K";
    shortIr.fileName = "shortir";
    shortIr.irBlocks = {QByteArray(100, '\0')};
    const QByteArray shortIrBytes = Rb7kFiles::readFile(*writeGeneralDataFile(shortIr));
    GeneralDataFileSpec shortPreset = shortIr;
    shortPreset.fileName = "shortpreset";
    shortPreset.irBlocks.clear();
    shortPreset.presetBlocks = {QByteArray(50, '\1')};
    const QByteArray shortPresetBytes = Rb7kFiles::readFile(*writeGeneralDataFile(shortPreset));

    const std::pair<const char *, QByteArray> cases[] = {
        {"empty", QByteArray()},
        {"truncated", good.left(good.size() / 2)},
        {"a changed byte", flipped},
        {"a chunk count past the chunks", bigCount},
        {"another product", foreignBytes},
        {"a short IR record", shortIrBytes},
        {"a short preset record", shortPresetBytes},
    };
    // Dialogs, toasts and requests are cleared for each case, so a message or request left by the
    // previous one cannot decide the next.
    for (const auto &[what, bytes] : cases) {
        controls::DialogLayer::instance().clearAll();
        f.device.clearRequests();
        // The file keeps the family's suffix, so the name gives no reason to refuse it and the
        // bytes have to.
        const auto result = f.finish(importRb7kPresetFile(f.controller.commands(), f.writeFile("case.zrb7kPreset", bytes)));
        ASSERT_TRUE(result) << what;
        EXPECT_FALSE(result->success) << what;
        EXPECT_FALSE(f.toast().isEmpty()) << what;
        EXPECT_TRUE(f.device.requests().isEmpty()) << what;
    }
    controls::DialogLayer::instance().clearAll();
    // The reverse of the loop: intact bytes under another family's suffix, so the name alone
    // causes the refusal.
    const auto wrongName = f.finish(importRb7kPresetFile(f.controller.commands(), f.writeFile("case.qt40Preset", good)));
    ASSERT_TRUE(wrongName);
    EXPECT_FALSE(wrongName->success);
    EXPECT_EQ(f.toast(), "Invalid preset file!");
    // The last pass of the loop cleared the list and expected it to stay empty, so a request found
    // here comes from this import.
    EXPECT_TRUE(f.device.requests().isEmpty());
}

TEST(Rb7kPresetFiles, anAllEmptyUserAmpNamedOtherThanUserAmpStopsTheExport) {
    Rb7kFiles f;
    // The export record is filled by hand, which lets the test pair a preset with an amp that has
    // no data. presets and presetSlots run in parallel: entry 0 is P01's bytes and its slot 0.
    Rb7kExportData data;
    data.presets << f.controller.presetList()[0]->place->toBytes();
    data.presetSlots << 0;
    auto amp = newRb7kUserAmp();
    QByteArray name("Silent");
    // The name field is 32 bytes, so the six letters get 26 zero bytes behind them. The toast
    // below has to show the name without that padding.
    name.append(QByteArray(32 - name.size(), '\0'));
    amp->info.name.setData(name);
    data.images.push_back(std::move(amp));
    EXPECT_FALSE(writeRb7kBundle(data, f.controller, f.out.path(), "P01 Rig 01", kRb7kPresetSuffix));
    EXPECT_EQ(f.toast(), "Export failed:Silent is empty");
    // The refusal leaves no file behind, not even a partly written one.
    EXPECT_TRUE(QDir(f.out.path()).entryList(QDir::Files).isEmpty());
}

#include "app/presets/import_choices.h"
#include <QPushButton>

TEST(Rb7kPresetFiles, theChoiceFlowAsksAboutTheIrAndPutsTheSinglePresetIntoThePickedSlot) {
    Rb7kFiles f;
    ASSERT_TRUE(f.exportP06());
    const QString path = f.out.path() + "/P06 Rig 06.zrb7kPreset";
    const QByteArray original = f.device.presets[5][0];

    Rb7kImportOptions importOptions;
    // With a chooser set, the import stops to ask about the IRs and the target slot.
    importOptions.choose = rb7kImportChooser(&f.controller.commands());
    std::optional<frame::OperationResult<>> result;
    auto wrap = [](control::Rb7kController *c, QString p, Rb7kImportOptions o,
                   std::optional<frame::OperationResult<>> *out) -> QCoro::Task<void> {
        auto t = importRb7kPresetFile(c->commands(), p, std::move(o));
        *out = co_await t;
    };
    auto task = wrap(&f.controller, path, importOptions, &result);
    // A dialog can still be open on the next pass. These flags make sure that each one is answered
    // once.
    bool asked = false, picked = false;
    for (int i = 0; i < 3000 && !result; ++i) {
        f.vt.advanceBy(10);
        // Virtual time drives the app's timers; events posted to Qt's own queue need this call as
        // well.
        QCoreApplication::processEvents();
        auto &layer = controls::DialogLayer::instance();
        for (QWidget *w : layer.openContents(controls::DialogKind::Custom)) {
            if (auto *yes = w->findChild<QPushButton *>("answerYes"); yes && !asked) {
                EXPECT_EQ(w->findChild<QLabel *>("questionText")->text(),
                          "This preset contains IR data. Are you sure to overwrite the IRs?");
                // A box of the family's size, not a strip of default widgets.
                EXPECT_GE(w->width(), 300);
                EXPECT_GE(yes->height(), 32);
                testkit::saveScreenshot(f.window.get(), "presets_rb7k_import_ir_question");
                asked = true;
                yes->click();
            } else if (auto *page = qobject_cast<ImportSlotPickerPage *>(w); page && !picked) {
                // The picker opens on slot 5, the slot stored with the preset in the file. Row 10
                // is then chosen so that the target differs from this default.
                EXPECT_EQ(page->selectedSlot(), std::optional<int>(5));
                page->tapRow(10);
                testkit::saveScreenshot(f.window.get(), "presets_rb7k_import_slot_picker");
                picked = true;
                page->pressImport();
            }
        }
    }
    ASSERT_TRUE(result);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(picked);
    ASSERT_TRUE(result->success) << result->message.value_or("").toStdString();
    // Slot 10 now holds preset 6's bytes.
    EXPECT_EQ(f.device.presets[10][0], original);
}

namespace {
// A sealed ZRB-7K bundle written chunk by chunk, so chunk indexes and record counts can be set freely.
QByteArray rb7kBundle(const QList<std::pair<QString, std::pair<QByteArray, int>>> &chunks, const QByteArray &info) {
    // The folder is deleted when this function returns, so the bundle is handed back as bytes. The
    // QFile below is declared later and so is closed before the folder goes.
    QTemporaryDir dir;
    const QString path = dir.path() + "/b.zrb7kPreset";
    auto writer = GeneralDataWriter::open(path, packVersion("1.0.0"), "ZRB-7K", sealingText("ZRB-7K"));
    // In each pair, first holds the chunk's bytes and second its index.
    for (const auto &[tag, body] : chunks) writer->addChunk(tag, body.first, QString(), body.second);
    writer->addChunk("INFO", info);
    // The bundle is closed before it is opened for reading, so that what is read is the finished
    // file.
    EXPECT_TRUE(writer->close());
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
} // namespace

TEST(Rb7kPresetSlotSave, aSaveTheDeviceDoesNotConfirmSaysSoAndOffersToWriteAgainOrRestore) {
    constexpr int kSlot = 3; // P04
    // The three answers start from the same failed write and differ in what the device holds at
    // the end.
    for (const auto choice : {control::SlotSaveChoice::writeAgain, control::SlotSaveChoice::restoreOld,
                              control::SlotSaveChoice::leave}) {
        SCOPED_TRACE(int(choice));
        Rb7kFiles f;
        const QByteArray before = f.device.presets[kSlot][0];
        // The bytes come from another preset and one of them is changed, so the new preset cannot
        // pass for the old one.
        QByteArray fresh = f.device.presets[40][0];
        fresh[20] = char(0x5A);
        // While P04 is protected the device does not take the write, so the save goes unconfirmed
        // and the question is asked.
        f.device.writeProtected.insert(kSlot);
        // This runs while the save is waiting for an answer. The protection is lifted before the
        // choice is returned, so a second write or a restore can reach the slot.
        testkit::ScriptedSlotSaveAnswers answers([&f, &before, choice](const QString &, bool canRestore) {
            EXPECT_TRUE(canRestore);
            EXPECT_EQ(f.controller.presetList()[kSlot]->place->toBytes(), before) << "the old preset until the new one lands";
            f.device.writeProtected.clear(); // the device takes writes again
            return choice;
        });
        const auto ok = f.finish(saveRb7kPresetToSlot(f.controller.commands(), fresh, kSlot));
        ASSERT_TRUE(ok.has_value());
        // The save counts as done just for writeAgain. Restoring or leaving the slot returns
        // false, because the new preset is not on the device.
        EXPECT_EQ(*ok, choice == control::SlotSaveChoice::writeAgain);
        ASSERT_EQ(answers.asked().size(), 1);
        EXPECT_EQ(answers.asked()[0], control::slotSaveFailedText(QStringLiteral("P04"), false, true));
        // fresh is cut to the size the device held before, which makes the two comparable byte by
        // byte. With leave the old bytes remain because the first write had no effect.
        const QByteArray expected = choice == control::SlotSaveChoice::writeAgain ? fresh.left(before.size()) : before;
        EXPECT_EQ(f.device.presets[kSlot][0], expected);
        ASSERT_TRUE(f.controller.presetList()[kSlot]);
        EXPECT_EQ(f.controller.presetList()[kSlot]->place->toBytes(), expected) << "the editor shows what the device holds";
    }
}

TEST(Rb7kBundleReader, presetChunksAreCutIntoRecordsAndIrChunksSortedByIndex) {
    // Builds a full IR record in which just the slot number is set, enough to tell the two IRs
    // apart.
    auto ir = [](int slot) {
        codec::IrRecordRb7k r;
        r.index.setValue(slot);
        return r.toBytes();
    };
    const QByteArray bytes = rb7kBundle({{"PRE_", {QByteArray(112 * 2, '\1'), 0}},
                                         {"PRE_", {QByteArray(112, '\2'), 3}},
                                         {"CAB_", {ir(4), 0}},
                                         {"CAB_", {ir(5), 1}}},
                                        R"({"presetV":1})");
    const auto content = readRb7kBundle(bytes);
    ASSERT_TRUE(content);
    EXPECT_EQ(content->presets.size(), 3); // two records, then one
    // There is one entry per preset record, not per chunk: the first chunk has index 0 and 224
    // bytes, which is two records of 112, so 0 appears twice before the 3.
    EXPECT_EQ(content->presetChunkIndexes, (QList<int>{0, 0, 3}));
    ASSERT_EQ(content->leftIrs.size(), 1u);
    // For IR chunks the index names the side, 0 for left and 1 for right, so slot 4 ends up left
    // and slot 5 right.
    EXPECT_EQ(content->leftIrs[0]->index.value(), 4);
    EXPECT_EQ(content->rightIrs.size(), 1u);
    // Half a record or an IR of neither side would be lost unseen: such a file is refused instead.
    EXPECT_FALSE(readRb7kBundle(rb7kBundle({{"PRE_", {QByteArray(112 * 2 + 56, '\1'), 0}}}, R"({"presetV":1})")));
    // The IR record is whole here; its chunk index 2 is what makes the reader refuse.
    EXPECT_FALSE(readRb7kBundle(rb7kBundle({{"PRE_", {QByteArray(112, '\1'), 0}}, {"CAB_", {ir(6), 2}}}, R"({"presetV":1})")));
}

TEST(Rb7kBundleImport, choicesThatCannotBeMetFailBeforeAnyRequest) {
    Rb7kFiles f;
    const QByteArray preset = f.controller.presetList()[0]->place->toBytes();
    struct Case {
        const char *what;
        QByteArray info;
        int presets;
        Rb7kImportChoice choice;
        QString message;
    };
    // A choice as constructed, with no preset picked. The second choice marks a preset but names
    // no slot for it.
    Rb7kImportChoice noPreset;
    Rb7kImportChoice presetNoSlot;
    presetNoSlot.isPreset = true;
    // The first case has two presets and none chosen, the second one preset and no slot. The third
    // has no presetV, so the message prints null for it, and the firmware it names is not the
    // 1.0.0 from the file.
    const Case cases[] = {
        {"no preset chosen", R"({"presetV":1})", 2, noPreset, QString::fromUtf8("无效预设")},
        {"a single preset without a slot", R"({"presetV":1})", 1, presetNoSlot, "Import Preset failed"},
        {"no format number", R"({"firmwareV":"1.0.0"})", 1, presetNoSlot,
         "Preset not supported. presetVersion: null ,firmwareVersion:1.1.1"},
    };
    for (const auto &c : cases) {
        QList<std::pair<QString, std::pair<QByteArray, int>>> chunks;
        for (int i = 0; i < c.presets; ++i) chunks.append({QStringLiteral("PRE_"), {preset, 0}});
        // The reader has to accept these bundles, also the one without a format number, so that
        // the refusal below comes from importRb7kBundle.
        auto content = readRb7kBundle(rb7kBundle(chunks, c.info));
        ASSERT_TRUE(content) << c.what;
        f.device.clearRequests();
        const auto result = f.finish(importRb7kBundle(f.controller.commands(), c.choice, *content));
        ASSERT_TRUE(result) << c.what;
        EXPECT_FALSE(result->success) << c.what;
        EXPECT_EQ(result->message.value_or(""), c.message) << c.what;
        EXPECT_TRUE(f.device.requests().isEmpty()) << c.what;
    }
}

// Content that reaches the import by another way than the bundle reader (a cloud or backup path) is refused
// for a format it does not know, with the reader's words, before the device hears of it.
TEST(Rb7kBundleImport, aNewerPresetVersionIsRefusedWithTheReadersTextBeforeAnyRequest) {
    Rb7kFiles f;
    const QByteArray preset = f.controller.presetList()[0]->place->toBytes();
    // Read as version 1 and raised afterwards in memory, because the reader itself refuses the
    // newer versions.
    auto content = readRb7kBundle(rb7kBundle({{QStringLiteral("PRE_"), {preset, 0}}}, R"({"presetV":1})"));
    ASSERT_TRUE(content && content->info);
    // Preset and slot are both given, so the version is the one reason left for a refusal.
    Rb7kImportChoice choice;
    choice.isPreset = true;
    choice.presetIndex = 3;
    for (const int version : {2, 9, 99}) {
        SCOPED_TRACE(version);
        auto newer = *content;
        newer.info->insert(QStringLiteral("presetV"), version);
        // The reader's text for the same version is fetched at run time and compared, so the two
        // places cannot drift apart unnoticed.
        QString why;
        EXPECT_FALSE(readRb7kBundle(rb7kBundle({{QStringLiteral("PRE_"), {preset, 0}}},
                                               QStringLiteral(R"({"presetV":%1})").arg(version).toUtf8()),
                                    &why));
        f.device.clearRequests();
        const auto result = f.finish(importRb7kBundle(f.controller.commands(), choice, newer));
        ASSERT_TRUE(result);
        EXPECT_FALSE(result->success);
        EXPECT_EQ(result->message.value_or(""), why) << "the reader's words";
        EXPECT_TRUE(f.device.requests().isEmpty());
    }
}

TEST(Rb7kBundleImport, aChosenSettingsChunkIsWrittenToTheDeviceAndARefusedOneFailsTheImport) {
    Rb7kFiles f;
    ASSERT_FALSE(f.device.settings.isEmpty());
    QByteArray changed = f.device.settings;
    // One bit differs from what the device holds, so the write shows in the comparison without
    // changing the record's size.
    changed[0] = char(quint8(changed[0]) ^ 1);
    Rb7kImportChoice settingsOnly;
    // Despite its name the choice also takes the preset, into slot 3; the settings come on top of
    // it.
    settingsOnly.isPreset = true;
    settingsOnly.presetIndex = 3;
    settingsOnly.isGlobalSettingData = true;
    Rb7kImportOptions options;
    options.sendGlobalSettings = importedSettingsWriter(f.controller.commands());

    const QByteArray preset = f.controller.presetList()[0]->place->toBytes();
    QList<std::pair<QString, std::pair<QByteArray, int>>> chunks{{QStringLiteral("PRE_"), {preset, 3}}};
    auto read = readRb7kBundle(rb7kBundle(chunks, R"({"presetV":1})"));
    ASSERT_TRUE(read);
    Rb7kBundleContent content = *read;
    // The settings go straight into the parsed content, so this test covers the import and not how
    // a bundle stores them.
    content.globalSettings = {changed};
    const auto taken = f.finish(importRb7kBundle(f.controller.commands(), settingsOnly, content, options));
    ASSERT_TRUE(taken);
    EXPECT_TRUE(taken->success) << taken->message.value_or("").toStdString();
    EXPECT_EQ(f.device.settings, changed);

    // A record of the wrong size is refused by the device: the import reports it and the device keeps its own.
    content.globalSettings = {changed.left(changed.size() - 1)};
    const auto refused = f.finish(importRb7kBundle(f.controller.commands(), settingsOnly, content, options));
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->success);
    // The device still holds the record from the first import, which is changed and not the
    // settings it started with.
    EXPECT_EQ(f.device.settings, changed);
}
