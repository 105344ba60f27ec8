// Third-family preset files against a virtual ZVK-5A on virtual time: an exported preset group imported back
// gives the device the same bytes (presets and both IRs), and damaged or foreign files are refused before any
// request.

#include "app/control/stomp/stomp_controller.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/progress_views.h"
#include "app/controls/toasts.h"
#include "app/families/vantor_stomp/settings/stomp_progress_panel.h"
#include "app/links/protocol_link.h"
#include "app/links/send_queue.h"
#include "app/presets/general_data_file.h"
#include "app/presets/stomp_preset_files.h"
#include "app/presets/stomp_user_amps.h"
#include <QFileInfo>
#include <QtEndian>
#include "tests/support/stomp_state_seam.h"
#include "tests/support/fake_transport.h"
#include "tests/support/file_task_rig.h"
#include "tests/support/log_capture.h"
#include "tests/support/screenshot.h"
#include "virtual_devices/virtual_stomp_devices.h"
#include "tests/support/virtual_device_link.h"
#include "tests/support/virtual_timers.h"

#include <QDir>
#include <QLabel>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::presets;

namespace {

constexpr int kIrOffset = 81; // the ir group of a 142-byte preset
// Groups count from zero with three letters to a bank: 4 / 3 = 1 gives bank 2, and 4 % 3 = 1 gives
// letter B.
constexpr int kGroup = 4;     // U2B

// Sample i is base + i / 1024, so ramp(0.5f) begins 0.5, 0.5009765625. The two IRs of the fixture
// start from different bases, so a swap of left and right shows.
std::vector<float> ramp(float base) {
    std::vector<float> s(codec::kIrSampleCount);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = base + float(i) / 1024.0f;
    return s;
}

// The fixture prepares one group whose three scenes play user IRs 60 and 61, then lets the
// controller read the device. Afterwards the controller works from its own copy, so tests can wipe
// the device before an import, or change the controller's presets before an export, without
// touching the other side.
struct StompFiles : testkit::VirtualDeviceLink<virtual_devices::VirtualVk5a>, testkit::FileTaskRig {
    control::StompController controller;
    QTemporaryDir cache;
    // The bytes of the group's three scenes as they were before the controller read them, kept as
    // the reference for what an import must restore.
    std::array<QByteArray, 3> original;

    StompFiles() : testkit::FileTaskRig(vt) {
        for (int s = 0; s < 3; ++s) {
            // Bytes 2 and 9 of the ir group hold the two IR slots, here at 81 + 2 = 83 and 81 + 9
            // = 90 of the preset.
            device.presets[kGroup][s][kIrOffset + 2] = char(60);
            device.presets[kGroup][s][kIrOffset + 9] = char(61);
            original[std::size_t(s)] = device.presets[kGroup][s];
        }
        device.irSlots[60].samples = ramp(0.5f);
        device.irSlots[61].samples = ramp(-0.25f);
        // The device is complete by now; the read below loads what has been set up above.
        controller.setLink(&link);
        const QString folder = cache.path();
        controller.commands().irCacheDirectory = [folder]() -> QCoro::Task<std::optional<QString>> { co_return folder; };
        EXPECT_TRUE(readWholeDevice(controller));
    }
    // Returns whether the export ran to its end. A group that could not be written still gives
    // true, so tests read the toast and the folder for the outcome.
    bool exportGroups(QList<int> groups) {
        auto exporting = [](control::StompController *c, QList<int> g, QString folder) -> QCoro::Task<bool> {
            StompExportOptions o;
            o.folder = folder;
            // o lives in the coroutine's frame, so it outlasts the export awaited on the next
            // line.
            auto e = exportStompPresetsToFiles(c->commands(), g, o);
            co_await e;
            co_return true;
        };
        return finish(exporting(&controller, groups, out.path())).value_or(false);
    }
};

} // namespace

TEST(StompPresetFileNames, groupGivesBankAndLetter) {
    // Spaces around the name are trimmed, and the group number turns into bank and letter in front
    // of it.
    EXPECT_EQ(stompExportFileName(4, " Clean "), "U2B Clean");
    // A preset without a name gets six dashes, so the file name does not end after the slot.
    EXPECT_EQ(stompExportFileName(0, ""), "U1A ------");
    StompExportData d = newStompExportData(true);
    fillExportFirmwareVersionStomp(d, QStringLiteral("V1.2"));
    // A text of two numbers with a capital V leaves the major number at 0, and the format number
    // stays 3.
    EXPECT_EQ(d.versionMajor, 0);
    EXPECT_EQ(d.formatVersion, 3);
    fillExportFirmwareVersionStomp(d, QStringLiteral("v2.0.7"));
    // The same record is filled again, now from three numbers: 2 * 10000 + 0 * 100 + 7 = 20007.
    // The sum checks the three parts in one comparison.
    EXPECT_EQ(d.versionMajor * 10000 + d.versionMinor * 100 + d.versionPatch, 20007);
}

TEST(StompPresetFiles, anExportedGroupImportedBackGivesTheDeviceTheSameBytes) {
    StompFiles f;
    ASSERT_TRUE(f.exportGroups({kGroup}));
    EXPECT_EQ(f.toast(), "Complete! (1 Success, 0 Failure)!");
    const QString path = f.out.path() + "/U2B Stomp 05.ampvk5aPreset";
    ASSERT_TRUE(QFile::exists(path));
    const auto content = readGeneralDataFile(StompFiles::readFile(path));
    ASSERT_TRUE(content && content->info);
    EXPECT_EQ(content->header.productCode, "ZVK-5A");
    // Three scenes play the same two IRs, six uses in total, yet the file holds one block for each
    // IR.
    EXPECT_EQ(content->cabBlocks.size(), 2);
    EXPECT_EQ(content->info->value("irLength").toInt(), 2);
    EXPECT_EQ(content->info->value("firmwareV").toString(), "2.0.1");

    // Presets and both IR slots are emptied, so what the checks below find there has to come from
    // the file.
    for (int s = 0; s < 3; ++s) f.device.presets[kGroup][s].fill('\0');
    f.device.irSlots[60].samples.clear();
    f.device.irSlots[61].samples.clear();
    f.device.clearRequests();
    const auto ok = f.finish(importStompPresetFile(f.controller.commands(), path));
    // Comparing with an optional holding true covers two failures at once: an import that did not
    // finish and one that returned false.
    ASSERT_EQ(ok, std::optional<bool>(true)) << f.toast().toStdString();
    for (int s = 0; s < 3; ++s) EXPECT_EQ(f.device.presets[kGroup][s], f.original[std::size_t(s)]) << s;
    EXPECT_EQ(f.device.irSlots[60].samples, ramp(0.5f));
    EXPECT_EQ(f.device.irSlots[61].samples, ramp(-0.25f));
}

TEST(StompPresetFiles, twoGroupsGiveTwoFilesAndAFactoryOnlyGroupCarriesNoIrs) {
    StompFiles f;
    // These edits go into the controller's copy of group 0, not into the device. The export below
    // follows them, which shows that it works from what the controller has loaded.
    for (auto &place : f.controller.presetList()[0]->places) {
        // The same two IR slot bytes the fixture sets, now naming factory slots 1 and 2. The amp
        // number 3 is a factory one too, whereas user amps start at 98.
        place->ir.setByteAt(2, 1);
        place->ir.setByteAt(9, 2);
        place->amp.setByteAt(1, 3);
    }
    ASSERT_TRUE(f.exportGroups({kGroup, 0}));
    EXPECT_EQ(f.toast(), "Complete! (2 Success, 0 Failure)!");
    const auto factoryOnly = readGeneralDataFile(StompFiles::readFile(f.out.path() + "/U1A Stomp 01.ampvk5aPreset"));
    ASSERT_TRUE(factoryOnly && factoryOnly->info);
    EXPECT_TRUE(factoryOnly->cabBlocks.isEmpty());
    EXPECT_TRUE(factoryOnly->imageBlocks.isEmpty());
    // presetLength counts groups, so three scenes of one group give 1.
    EXPECT_EQ(factoryOnly->info->value("presetLength").toInt(), 1);
}

TEST(StompPresetFiles, damagedOrForeignFilesAreRefusedBeforeAnyRequest) {
    StompFiles f;
    ASSERT_TRUE(f.exportGroups({kGroup}));
    const QByteArray good = StompFiles::readFile(f.out.path() + "/U2B Stomp 05.ampvk5aPreset");
    ASSERT_FALSE(good.isEmpty());
    const auto content = readGeneralDataFile(good);
    // Writes the exported blocks into a new file after one change. Since the app's own writer
    // makes the file, it is whole as a file, and just the changed part can be the reason for a
    // refusal.
    auto rewritten = [&](auto change) {
        GeneralDataFileSpec spec;
        spec.folder = f.out.path();
        spec.fileName = "edited";
        spec.firmwareVersion = "2.0.1";
        spec.productCode = "ZVK-5A";
        spec.presetBlocks = content->presetBlocks;
        spec.irBlocks = content->cabBlocks;
        // The entries keep this order, and a case below relies on it: info[2] is irLength.
        spec.info = {{"presetV", 3}, {"firmwareV", "2.0.1"}, {"irLength", 2}, {"presetLength", 1}, {"imageLength", 0}};
        change(spec);
        return StompFiles::readFile(*writeGeneralDataFile(spec));
    };
    QByteArray flipped = good;
    flipped[300] = char(flipped[300] ^ 2);
    // Three cases damage the file itself, the others are well formed with one wrong value. The
    // first byte of a preset block is its group, and 60 is past the 26 groups there are. The first
    // byte of an IR block is its slot, where 3 belongs to a factory cabinet. Byte 8227 of an IR
    // block gives its side, and 0 names neither. The last case claims 5 IRs where the file has 2.
    const std::pair<const char *, QByteArray> cases[] = {
        {"empty", QByteArray()},
        {"truncated", good.left(good.size() - 7)},
        {"a changed byte", flipped},
        {"another product", rewritten([](GeneralDataFileSpec &s) { s.productCode = "ZVK-5M"; })},
        {"a group past the last", rewritten([](GeneralDataFileSpec &s) { s.presetBlocks[0][0] = char(60); })},
        {"an IR of a factory slot", rewritten([](GeneralDataFileSpec &s) { s.irBlocks[0][0] = char(3); })},
        {"an IR without a side", rewritten([](GeneralDataFileSpec &s) { s.irBlocks[1][8227] = char(0); })},
        {"a short preset entry", rewritten([](GeneralDataFileSpec &s) { s.presetBlocks[0].chop(2); })},
        {"counts that do not match", rewritten([](GeneralDataFileSpec &s) { s.info[2].second = 5; })},
    };
    for (const auto &[what, bytes] : cases) {
        controls::DialogLayer::instance().clearAll();
        f.device.clearRequests();
        // The suffix is the right one in these cases, so the refusal rests on the bytes.
        const auto ok = f.finish(importStompPresetFile(f.controller.commands(), f.writeFile("case.ampvk5aPreset", bytes)));
        EXPECT_EQ(ok, std::optional<bool>(false)) << what;
        EXPECT_FALSE(f.toast().isEmpty()) << what;
        EXPECT_TRUE(f.device.requests().isEmpty()) << what;
    }
    controls::DialogLayer::instance().clearAll();
    // Here the bytes are good and the suffix belongs to the other family, so the file is turned
    // away by its name.
    EXPECT_EQ(f.finish(importStompPresetFile(f.controller.commands(), f.writeFile("case.zrb7kPreset", good))), std::optional<bool>(false));
    EXPECT_EQ(f.toast(), "Invalid preset file!");
    EXPECT_TRUE(f.device.requests().isEmpty());
}

TEST(StompPresetFiles, theExportButtonAsksForAChoiceAndForLoadedData) {
    StompFiles f;
    // The coroutine is started on the spot. The controller comes in as a parameter and not as a
    // capture, because parameters are copied into the coroutine's frame while captures stay in the
    // temporary lambda.
    EXPECT_TRUE(f.finish([](control::StompController *c) -> QCoro::Task<bool> {
        auto t = onStompExportPressed(c->commands(), {}, false);
        co_await t;
        co_return true;
    }(&f.controller)));
    EXPECT_EQ(f.toast(), "Please select a preset to export.");
    controls::DialogLayer::instance().clearAll();
    // Makes group 3 look like one the controller has not read yet. The press after it does name a
    // group, so the message has to come from the missing data.
    testkit::StompStateSeam::setStoredPreset(f.controller, 3, nullptr);
    EXPECT_TRUE(f.finish([](control::StompController *c) -> QCoro::Task<bool> {
        auto t = onStompExportPressed(c->commands(), QList<int>{3}, false);
        co_await t;
        co_return true;
    }(&f.controller)));
    EXPECT_EQ(f.toast(), "Please wait while data is loading.");
    EXPECT_TRUE(QDir(f.out.path()).entryList(QDir::Files).isEmpty());
}

#include "app/presets/import_choices.h"
#include <QCoreApplication>
#include <QPushButton>

TEST(StompPresetFiles, declinedIrsStayAndThePresetGoesToThePickedGroup) {
    StompFiles f;
    ASSERT_TRUE(f.exportGroups({kGroup}));
    const QString path = f.out.path() + "/U2B Stomp 05.ampvk5aPreset";
    // The slot is emptied before the import, so an IR written in spite of the refusal would show
    // up here.
    f.device.irSlots[60].samples.clear();
    StompImportOptions options;
    // The chooser makes the import ask; its answers are given in the loop below while the import
    // is suspended.
    options.choose = stompImportChooser(&f.controller.commands());
    std::optional<bool> result;
    auto wrap = [](control::StompController *c, QString p, StompImportOptions o, std::optional<bool> *out) -> QCoro::Task<void> {
        auto t = importStompPresetFile(c->commands(), p, std::move(o));
        *out = co_await t;
    };
    auto task = wrap(&f.controller, path, options, &result);
    bool asked = false, picked = false;
    for (int i = 0; i < 3000 && !result; ++i) {
        // The import waits for clicks, so the test moves time in small steps and looks for open
        // dialogs after each. The limit of 3000 steps of 10 ends the loop if it hangs.
        f.vt.advanceBy(10);
        QCoreApplication::processEvents();
        for (QWidget *w : controls::DialogLayer::instance().openContents(controls::DialogKind::Custom)) {
            // A dialog with a No button is the IR question. Once that is answered, the next branch
            // waits for the slot picker.
            if (auto *no = w->findChild<QPushButton *>("answerNo"); no && !asked) {
                asked = true;
                no->click();
            } else if (auto *page = qobject_cast<ImportSlotPickerPage *>(w); page && !picked) {
                EXPECT_EQ(page->rowCount(), 26);
                // Row 7 is group 7, U3B, which is not the group the file was exported from.
                page->tapRow(7);
                picked = true;
                page->pressImport();
            }
        }
    }
    ASSERT_EQ(result, std::optional<bool>(true));
    EXPECT_TRUE(asked && picked);
    // The bytes in group 7 equal those exported from group 4, so the scene data is the same
    // whichever group it is written to.
    for (int s = 0; s < 3; ++s) EXPECT_EQ(f.device.presets[7][s], f.original[std::size_t(s)]) << s;
    // The IRs were declined: nothing was written into their slots.
    EXPECT_TRUE(f.device.irSlots[60].samples.empty());
}

TEST(StompPresetFiles, aFailedWriteCountsAsAFailureAndTheNextGroupIsStillWritten) {
    StompFiles f;
    // A folder in the way of the first file's name makes that write fail.
    ASSERT_TRUE(QDir(f.out.path()).mkdir("U2B Stomp 05.ampvk5aPreset"));
    // True although one file fails, because the helper reports that the export finished.
    ASSERT_TRUE(f.exportGroups({kGroup, 0}));
    EXPECT_EQ(f.toast(), "U2B Stomp 05 Failed to export!");
    // The summary follows once the error toast has gone.
    for (int i = 0; i < 500 && f.toast() == "U2B Stomp 05 Failed to export!"; ++i) f.vt.advanceBy(10);
    // Both groups are counted: the one blocked by the folder as a failure, the other as a success.
    EXPECT_EQ(f.toast(), "Complete! (1 Success, 1 Failure)!");
    // isFile() and not just exists(), since a folder can carry a preset file's name, as this test
    // itself shows.
    EXPECT_TRUE(QFileInfo(f.out.path() + "/U1A Stomp 01.ampvk5aPreset").isFile());
}

TEST(StompPresetFiles, aLongUserAmpIsCutToTheRecordAndReadsBack) {
    StompFiles f;
    ASSERT_FALSE(f.controller.blackBoxList0().isEmpty());
    // 120000 weights are more than a record takes, which is 112640, so the last 7360 have to be
    // dropped.
    f.controller.blackBoxList0()[0]->blackBoxData = std::vector<float>(120000, 0.5f);
    // User amps are numbered from 98, so 98 in byte 1 plays entry 0 of blackBoxList0(), the one
    // made too long above.
    for (auto &place : f.controller.presetList()[kGroup]->places) place->amp.setByteAt(1, 98);
    const auto record = f.finish(buildStompExportData(f.controller.commands(), QList<int>{kGroup}));
    ASSERT_TRUE(record && *record);
    ASSERT_EQ((*record)->userAmps.size(), 1u);
    EXPECT_EQ(stompUserAmpWeightCount(*(*record)->userAmps[0]), 112640);
    // Writing and reading back shows that the cut record is one the reader accepts, and not just a
    // shorter one in memory.
    const auto path = writeStompBundle(**record, f.out.path(), "long", stompPresetSuffix());
    ASSERT_TRUE(path);
    const auto bundle = readStompBundle(StompFiles::readFile(*path));
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->userAmps.size(), 1u);
}

#include "app/catalog/legacy_stomp_records.h"

namespace {
// An old record file holding preset group `group` named `name` in every scene, with a left IR in transfer
// slot 2 and a right IR whose old number is 63 when `withIrs` is set.
QByteArray legacyFile(bool withIrs, int group, const QByteArray &name) {
    auto bundle = withIrs ? catalog::newLegacyIrBundleSingle() : catalog::newLegacyBundleSingle();
    // The two old layouts keep their scenes under different types and accessors. This lambda hides
    // the difference, so one loop can name the scenes of both.
    auto scene = [&](int s) -> catalog::LegacyStompScene * {
        if (withIrs) return bundle->presets.structArrayAt<catalog::LegacyStompIrPreset>(0)->preset(s);
        return bundle->presets.structArrayAt<catalog::LegacyStompPreset>(0)->scene(s);
    };
    // The name field is 16 bytes. leftJustified pads a shorter name with zero bytes and does not
    // cut a longer one, so callers have to stay within 16.
    for (int s = 0; s < 3; ++s) scene(s)->name.setData(name.leftJustified(16, '\0'));
    if (withIrs) {
        auto *g = bundle->presets.structArrayAt<catalog::LegacyStompIrPreset>(0);
        g->number.setValue(group);
        // The left IR is stored as a transfer slot counted from 0, the right one as a full slot
        // number. The import has to treat them differently: 2 becomes 60 + 2 = 62, while 63 stays
        // 63.
        g->leftIrIndex.setValue(2);
        g->leftIrName.setData(QByteArray("OLD LEFT").leftJustified(32, '\0'));
        g->leftIrSamples.setList(ramp(0.125f));
        g->rightIrIndex.setValue(63);
        g->rightIrName.setData(QByteArray("OLD RIGHT").leftJustified(32, '\0'));
        g->rightIrSamples.setList(ramp(-0.5f));
    } else {
        bundle->presets.structArrayAt<catalog::LegacyStompPreset>(0)->number.setValue(group);
    }
    return bundle->toBytes();
}
} // namespace

TEST(StompPresetFiles, oldPlainRecordFilesImportAsOnePresetEach) {
    StompFiles f;
    const QByteArray plain = legacyFile(false, 7, "OLD CLEAN");
    const QByteArray withIrs = legacyFile(true, 8, "OLD LEAD");
    // The sizes pin down the two old layouts. If a field there changes its length, the test stops
    // here and not at a comparison further down.
    ASSERT_EQ(plain.size(), 423);
    ASSERT_EQ(withIrs.size(), 16873);

    f.device.clearRequests();
    ASSERT_EQ(f.finish(importStompPresetFile(f.controller.commands(), f.writeFile("old.ampvk5aPreset", plain))),
              std::optional<bool>(true))
        << f.toast().toStdString();
    // The expected scenes come from the catalog's own conversion of the same bytes.
    auto converted = catalog::convertLegacyPresetAt(*catalog::decodeLegacyFile(plain), 0);
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(f.device.presets[7][s], converted->presets->at(s)->toBytes()) << s;
        // A fault in the conversion would sit on both sides of the comparison above, so the name
        // is also searched for in the bytes the device received.
        EXPECT_TRUE(f.device.presets[7][s].contains("OLD CLEAN")) << s;
    }

    ASSERT_EQ(f.finish(importStompPresetFile(f.controller.commands(), f.writeFile("oldir.ampvk5aPreset", withIrs))),
              std::optional<bool>(true))
        << f.toast().toStdString();
    EXPECT_TRUE(f.device.presets[8][0].contains("OLD LEAD"));
    // The old left number is its transfer slot (2: user IR 62); the right one keeps its slot.
    EXPECT_EQ(f.device.irSlots[62].samples, ramp(0.125f));
    EXPECT_EQ(f.device.irSlots[63].samples, ramp(-0.5f));
}

TEST(StompPresetFiles, aTruncatedOldFileSaysDamagedAfterAPauseAndSendsNothing) {
    StompFiles f;
    // The full file has 16873 bytes, so this cut takes 873 off its end.
    const QByteArray cut = legacyFile(true, 8, "OLD LEAD").left(16000);
    f.device.clearRequests();
    std::optional<bool> result;
    auto wrap = [](control::StompController *c, QString p, std::optional<bool> *out) -> QCoro::Task<void> {
        auto t = importStompPresetFile(c->commands(), p);
        *out = co_await t;
    };
    auto task = wrap(&f.controller, f.writeFile("cut.ampvk5aPreset", cut), &result);
    // At 250 the import is still waiting, with no result and no message. The next 60 bring the
    // clock to 310, by which the refusal must have come, so the pause ends between the two.
    f.vt.advanceBy(250);
    EXPECT_FALSE(result);
    EXPECT_TRUE(f.toast().isEmpty());
    f.vt.advanceBy(60);
    EXPECT_EQ(result, std::optional<bool>(false));
    EXPECT_EQ(f.toast(), "The preset file has been damaged.");
    // The list was cleared before the import began, so this covers the time during the pause as
    // well as after it.
    EXPECT_TRUE(f.device.requests().isEmpty());
}

TEST(StompPresetFiles, aUserAmpTheAppHasNotReadIsDownloadedFromTheDeviceForTheExport) {
    StompFiles f;
    ASSERT_GE(f.controller.blackBoxList0().size(), 2);
    // An amp without blackBoxData stands for one the app knows by name but has not downloaded.
    f.controller.blackBoxList0()[1]->blackBoxData.reset();
    QByteArray stored(4 * 1000, '\0');
    // Weight i is i / 8, which a float holds exactly, so the last one can be compared with 999 / 8
    // = 124.875. Writing it as little endian gives the same stored bytes on whatever machine runs
    // the test.
    for (int i = 0; i < 1000; ++i) qToLittleEndian<float>(float(i) / 8.0f, stored.data() + 4 * i);
    // Entry 1 here is the amp reset above and is played as amp number 98 + 1 = 99.
    f.device.blackboxData[0][1] = stored;
    for (auto &place : f.controller.presetList()[kGroup]->places) place->amp.setByteAt(1, 99);
    const auto record = f.finish(buildStompExportData(f.controller.commands(), QList<int>{kGroup}));
    ASSERT_TRUE(record && *record);
    ASSERT_EQ((*record)->userAmps.size(), 1u);
    EXPECT_EQ(stompUserAmpWeightCount(*(*record)->userAmps[0]), 1000);
    // The download also fills the controller's own entry, not just the export record.
    ASSERT_TRUE(f.controller.blackBoxList0()[1]->blackBoxData);
    EXPECT_EQ(f.controller.blackBoxList0()[1]->blackBoxData->at(999), 999.0f / 8.0f);

    // A slot the device holds no data for ends the export with nothing rather than an empty amp.
    f.controller.blackBoxList0()[2]->blackBoxData.reset();
    f.device.blackboxData[0].erase(2);
    // Amp number 100 is entry 2, which now has data neither in the controller nor on the device.
    for (auto &place : f.controller.presetList()[kGroup]->places) place->amp.setByteAt(1, 100);
    const auto none = f.finish(buildStompExportData(f.controller.commands(), QList<int>{kGroup}));
    // The task did finish, so the outer layer is set; the inner one is empty because no export was
    // built.
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
}

TEST(StompPresetFiles, theExportSaysWhereItWroteAndTheImportSaysItWorked) {
    StompFiles f;
    ASSERT_TRUE(f.exportGroups({kGroup}));
    EXPECT_EQ(f.toast(), "Complete! (1 Success, 0 Failure)!");
    // The folder follows the summary.
    for (int i = 0; i < 500 && f.toast().startsWith("Complete!"); ++i) f.vt.advanceBy(10);
    // The path is shown with the platform's separators, so the expected text is converted in the
    // same way.
    EXPECT_EQ(f.toast(), "Saved in: " + QDir::toNativeSeparators(f.out.path()));

    // The export's toast is removed first, so the text checked below comes from the import.
    controls::DialogLayer::instance().clearAll();
    const auto ok = f.finish(importStompPresetFile(f.controller.commands(), f.out.path() + "/U2B Stomp 05.ampvk5aPreset"));
    ASSERT_EQ(ok, std::optional<bool>(true));
    EXPECT_EQ(f.toast(), "Import complete.");
}

TEST(StompPresetFiles, anExportThatStopsOnAPresetNotReadSaysItFailed) {
    StompFiles f;
    // Group 0 is read, group 1 is not yet: the first file is written, then the export stops.
    testkit::StompStateSeam::setStoredPreset(f.controller, 1, nullptr);
    ASSERT_TRUE(f.exportGroups({0, 1}));
    // Failure and folder share one toast, since the file written before the stop is still there
    // for the user to find.
    EXPECT_EQ(f.toast(), "Failed to export!\nSaved in: " + QDir::toNativeSeparators(f.out.path()));
    EXPECT_TRUE(QFileInfo(f.out.path() + "/U1A Stomp 01.ampvk5aPreset").isFile());
}

TEST(StompPresetFiles, theImportShowsTheFamilysOwnProgressPanelFromInProgressToSuccess) {
    StompFiles f;
    ASSERT_TRUE(f.exportGroups({kGroup}));
    controls::DialogLayer::instance().clearAll();
    // While a family page is up, as the root page holds it, the transfers build the family's panel.
    families::vantor_stomp::holdStompTransferPanel();
    // The panel becomes the parent of the state it is given, as checked below. The state is
    // therefore not deleted here: held.reset() frees both.
    auto *probe = new controls::ProgressState;
    std::unique_ptr<QWidget> held(controls::makeProgressPanel(probe));
    EXPECT_TRUE(qobject_cast<families::vantor_stomp::ProgressPanel *>(held.get()));
    EXPECT_EQ(probe->parent(), held.get());
    held.reset();

    // The virtual unit answers at once, so the panel's state line is read at every change of the transfer.
    QStringList states;
    // The builder holds references to states and f, so it must not be called once this test has
    // returned.
    controls::setProgressPanelBuilder([&states, &f](controls::ProgressState *state) -> QWidget * {
        auto *panel = families::vantor_stomp::stompTransferPanel(state);
        const auto note = [&states, &f, panel] {
            const QString line = panel->stateLabel()->text();
            // changed also fires when the state line stays the same, for instance on progress.
            // Skipping repeats leaves the list of transitions.
            if (!states.isEmpty() && states.last() == line) return;
            states << line;
            if (line == QStringLiteral("In progress")) {
                EXPECT_EQ(panel->messageLabel()->text(), "Please wait while data is loading.");
                EXPECT_TRUE(panel->percentShown());
            }
        };
        // Called once by hand because the first state is already on the panel before a change is
        // signalled; without this, Preparing would be missing from the list.
        note();
        // With the panel as context object, Qt drops the connection when the panel is destroyed,
        // so note does not run on a deleted one.
        QObject::connect(state, &controls::ProgressState::changed, panel, note);
        return panel;
    });
    std::optional<bool> ok;
    auto wrap = [](QCoro::Task<bool> t, std::optional<bool> *o) -> QCoro::Task<void> { *o = co_await std::move(t); };
    auto run = wrap(importStompPresetFile(f.controller.commands(), f.out.path() + "/U2B Stomp 05.ampvk5aPreset"), &ok);
    bool outcomeShown = false;
    int successAt = -1;
    // The panels are looked at before time moves on, so a state that lasts a single step of 10 is
    // still seen.
    for (int spent = 0; !ok && spent < 60000; spent += 10) {
        for (auto *shared : f.window->findChildren<controls::ProgressPanel *>())
            EXPECT_FALSE(shared->isVisible()) << "not the shared panel";
        for (auto *panel : f.window->findChildren<families::vantor_stomp::ProgressPanel *>())
            if (panel->isVisible() && panel->stateLabel()->text() == QString::fromUtf8("Success！")) {
                if (successAt < 0) {
                    // The moment Success first shows is kept, and the screenshot waits until at
                    // least 180 later, which is 18 steps.
                    successAt = spent;
                    EXPECT_EQ(panel->percentText(), "100%");
                }
                // Once the overlay has faded in.
                if (!outcomeShown && spent - successAt >= 180) {
                    outcomeShown = true;
                    testkit::saveScreenshot(f.window.get(), "presets_stomp_import_progress");
                }
            }
        f.vt.advanceBy(10);
    }
    // Released before the assertions that can end the test early, so the builder with its
    // references to local variables does not stay in place after a failure.
    families::vantor_stomp::releaseStompTransferPanel();
    ASSERT_EQ(ok, std::optional<bool>(true));
    // The exact list also fails on a state that comes twice or out of order, not just on a missing
    // one.
    EXPECT_EQ(states, (QStringList{"Preparing", "In progress", QString::fromUtf8("Success！")}));
    EXPECT_TRUE(outcomeShown) << "the outcome stays on screen a moment";
    EXPECT_GE(successAt, 0);
    // The success message may stay for a while after the import has returned; 500 later no family
    // panel may be visible.
    f.vt.advanceBy(500);
    for (auto *panel : f.window->findChildren<families::vantor_stomp::ProgressPanel *>())
        EXPECT_FALSE(panel->isVisible()) << "the overlay is gone";
    EXPECT_EQ(f.toast(), "Import complete.");

    // With no family page the shared panel is back.
    auto *state = new controls::ProgressState;
    std::unique_ptr<QWidget> panel(controls::makeProgressPanel(state));
    EXPECT_TRUE(qobject_cast<controls::ProgressPanel *>(panel.get()));
}
