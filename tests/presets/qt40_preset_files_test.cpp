// First-family preset files against a virtual QT-40 on virtual time: exported files imported back give
// the device the same bytes, and every damaged or foreign file is refused before the device hears a thing.

#include "app/cloud/cloud_device_target.h"
#include "tests/support/qt40_state_seam.h"
#include "app/control/qt40/qt40_controller.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/toasts.h"
#include "app/presets/file_services.h"
#include "app/presets/general_data_file.h"
#include "app/presets/load_progress_dialog.h"
#include "app/presets/qt40_preset_export.h"
#include "app/controls/progress_views.h"
#include "app/presets/qt40_preset_import.h"
#include "app/control/preset_slot_save.h"
#include "app/tools/qt40_preset_file_hooks.h"
#include "tests/control/qt40_read_fixture.h"
#include "tests/support/file_task_rig.h"
#include "tests/support/slot_save_answers.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <limits>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::presets;
using virtual_devices::VirtualRequest;
using Kind = virtual_devices::VirtualRequest::Kind;

namespace {

// Reads past the end as 0, so a short parameter list counts as zeros instead of going out of
// bounds.
int byteOf(const QByteArray &b, int i) { return i < b.size() ? quint8(b[i]) : 0; }

// A QT-40 that also takes command 88 (user-amp header [0, slot, 5, 0] and data [0, slot, 1, x]).
class AmpQt40 : public virtual_devices::VirtualQt40 {
public:
    AmpQt40() {
        // A third parameter byte of 5 marks the header, which replaces the one held for that slot.
        // Other packages are data and are appended in order of arrival, so ampData keeps growing
        // if a second transfer goes to the same slot.
        onPackagedWrite(88, [this](const QByteArray &params, const QByteArray &data) {
            const int slot = byteOf(params, 1);
            if (byteOf(params, 2) == 5) headers[slot] = data;
            else ampData[slot] += data;
            return true;
        });
    }
    // Keyed by transfer slot, so user amp 98 is found at 0 and 99 at 1. Ask with count first:
    // indexing a slot that took nothing would create an empty entry and hide the difference.
    std::map<int, QByteArray> headers, ampData;
};

// Answers the folder question with a fixed path and the two file questions as if the user had
// cancelled.
class FolderDialogs : public FileDialogs {
public:
    explicit FolderDialogs(QString folder) : m_folder(std::move(folder)) {}
    std::optional<QString> pickFile(const QString &, const QStringList &, const QString &) override { return {}; }
    std::optional<QString> saveFile(const QString &) override { return {}; }
    std::optional<QString> pickFolder(const QString &) override { return m_folder; }

private:
    QString m_folder;
};

constexpr int kPreset = 4; // U2B
// A block takes 18 bytes, so block 4 starts at byte 72 of a scene. Its byte 3 names the left IR
// and its byte 10 the right one.
constexpr int kCabBlock = 4;

// Gives an IR in which neighbouring samples differ, so a shifted or shortened copy does not
// compare equal. With base 0.25, sample 1024 is 0.25 + 1024 / 4096 = 0.5. The tests compare with
// ==, which works because the same sum is computed on both sides and the floats travel unrounded.
std::vector<float> ramp(float base) {
    std::vector<float> s(codec::kIrSampleCount);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = base + float(i) / 4096.0f;
    return s;
}

// Joins the virtual device and its controller with the rig that runs file tasks. The order of the
// bases matters: the device fixture is built first, so the clock handed to the task rig exists by
// then, and both run on the same one.
struct FilesFixture : control::test::Qt40DeviceFixtureT<AmpQt40>, testkit::FileTaskRig {
    std::array<QByteArray, 3> original;

    FilesFixture() : testkit::FileTaskRig(vt) {
        // Preset U2B uses user IR 60 on the left and 61 on the right.
        for (int s = 0; s < 3; ++s) {
            QByteArray &p = device.presets[kPreset][s];
            p[kCabBlock * 18 + 1] = char(5);
            p[kCabBlock * 18 + 3] = char(60);
            p[kCabBlock * 18 + 10] = char(61);
            // Kept after the three bytes are set, as the bytes a round trip has to bring back.
            original[std::size_t(s)] = p;
        }
        device.irSlots[60].samples = ramp(0.25f);
        device.irSlots[61].samples = ramp(-0.5f);
        // Comes after the device has been filled, since the controller takes its copies now.
        // EXPECT is used because an ASSERT cannot return from a constructor.
        EXPECT_EQ(readAll(), std::optional<bool>(true));
        EXPECT_EQ(controller->irTaskState(), 2);
    }
    // Exports one preset into the rig's folder and returns the path reported for it, or nothing
    // when no path was reported. A folder or a file callback in the options passed in is
    // overwritten.
    std::optional<QString> exportOne(int preset, Qt40ExportOptions options = {}) {
        std::optional<QString> written;
        bool ended = false;
        options.folder = out.path();
        options.onFileDone = [&written](const std::optional<QString> &p) { written = p; };
        auto exporting = [](control::Qt40Controller *c, int n, Qt40ExportOptions o, bool *e) -> QCoro::Task<bool> {
            auto exporting = exportPresetsQt40(c->commands(), QList<int>{n}, std::move(o));
            co_await exporting;
            *e = true;
            co_return true;
        };
        EXPECT_TRUE(finish(exporting(controller.get(), preset, options, &ended)));
        return written;
    }
    // An import that does not end in time becomes a failed result, so callers can read success
    // without checking an optional first.
    frame::OperationResult<> importBytes(const QByteArray &bytes) {
        auto r = finish(importQt40PresetBytes(controller->commands(), bytes));
        EXPECT_TRUE(r.has_value());
        return r.value_or(frame::OperationResult<>::fail(QStringLiteral("did not finish")));
    }
};

// Reads 4-byte little-endian floats whatever the byte order of the host; one to three bytes left
// over at the end are dropped.
std::vector<float> floatsOf(const QByteArray &bytes) {
    std::vector<float> out(std::size_t(bytes.size() / 4));
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = qFromLittleEndian<float>(bytes.constData() + 4 * i);
    return out;
}

} // namespace

TEST(Qt40PresetFileNames, slotLabelAndNameMakeTheFileName) {
    EXPECT_EQ(qt40ExportFileName(0, "Clean"), "U1A Clean");
    EXPECT_EQ(qt40ExportFileName(5, "Lead"), "U2C Lead");
    // 34 / 3 = 11 gives bank 12 and the remainder 1 gives B. Blanks around the name are trimmed,
    // and an empty name is written as six dashes.
    EXPECT_EQ(qt40ExportFileName(34, " Clean "), "U12B Clean");
    EXPECT_EQ(qt40ExportFileName(296, ""), "U99C ------");
}

TEST(Qt40PresetFiles, anExportedPresetImportedBackGivesTheDeviceTheSameBytes) {
    FilesFixture f;
    const auto path = f.exportOne(kPreset);
    ASSERT_TRUE(path);
    EXPECT_EQ(QFileInfo(*path).fileName(), "U2B Preset 005.qt40Preset");
    EXPECT_EQ(f.toast(), "Complete! (1 Success, 0 Failure)!");

    const auto content = readGeneralDataFile(FilesFixture::readFile(*path));
    ASSERT_TRUE(content && content->info);
    EXPECT_EQ(content->header.productCode, "ZQT-40");
    EXPECT_EQ(content->presetBlocks.size(), 1);
    // One block for the left IR in slot 60 and one for the right in 61.
    EXPECT_EQ(content->cabBlocks.size(), 2);
    EXPECT_EQ(content->info->value("irLength").toInt(), 2);
    EXPECT_TRUE(content->info->value("has3rdPartyIR").toBool());

    // The device forgets the preset and both IRs; the file brings them back.
    for (int s = 0; s < 3; ++s) f.device.presets[kPreset][s].fill('\0', 288);
    // These are the slots the import writes to, emptied so that samples found there later can only
    // have come from the file.
    f.device.irSlots[0].samples.clear();
    f.device.irSlots[1].samples.clear();
    f.device.clearRequests();
    const auto result = f.importBytes(FilesFixture::readFile(*path));
    ASSERT_TRUE(result.success) << result.message.value_or("").toStdString();
    // Compares whole scenes, not just the blocks, so a name that got lost would show as well.
    for (int s = 0; s < 3; ++s) EXPECT_EQ(f.device.presets[kPreset][s], f.original[std::size_t(s)]) << s;
    // User IR slots travel in their transfer slot (slot - 60).
    EXPECT_EQ(f.device.irSlots[0].samples, ramp(0.25f));
    EXPECT_EQ(f.device.irSlots[1].samples, ramp(-0.5f));
    EXPECT_EQ(f.device.irSlots[0].name, f.device.irSlots[60].name);
}

TEST(Qt40PresetFiles, aSharedPresetGoesIntoThePresetOnShowAndASharedFileIntoItsOwnSlot) {
    FilesFixture f;
    const auto path = f.exportOne(kPreset);
    ASSERT_TRUE(path);
    const QByteArray bytes = FilesFixture::readFile(*path);
    const int current = f.controller->presetNumber14().value_or(-1);
    ASSERT_GE(current, 0);
    // With the same number for both, the two ways of taking a shared preset could not be told
    // apart.
    ASSERT_NE(current, kPreset);
    // storePreset is handed a name of its own for the preset, so the comparison after it is
    // limited to the 18 bytes of the cab block.
    const auto cabOf = [](const QByteArray &preset) { return preset.mid(kCabBlock * 18, 18); };

    cloud::CloudDeviceTarget *target = cloud::cloudTargetFor(f.controller.get());
    ASSERT_TRUE(target);
    // One controller has one target, so asking twice gives the same pointer; without a controller
    // there is none.
    EXPECT_EQ(cloud::cloudTargetFor(f.controller.get()), target);
    EXPECT_EQ(cloud::cloudTargetFor(nullptr), nullptr);

    // Taking a shared preset into the device replaces the preset the player sees.
    EXPECT_EQ(f.finish(target->storePreset(bytes, "Shared")), std::optional<bool>(true));
    // The file was exported from U2B, yet its cab block is now in the preset that was current.
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(cabOf(f.device.presets[current][s]), cabOf(f.original[std::size_t(s)])) << s;

    // A shared preset file goes where it was exported from.
    for (int s = 0; s < 3; ++s) f.device.presets[kPreset][s].fill('\0', 288);
    EXPECT_EQ(f.finish(target->importPresetFile(bytes)), std::optional<bool>(true));
    for (int s = 0; s < 3; ++s) EXPECT_EQ(f.device.presets[kPreset][s], f.original[std::size_t(s)]) << s;

    // A damaged file never reaches the device.
    f.device.clearRequests();
    // 40 bytes end before the 68 that the test of refused files cuts as the header. The outer
    // optional tells that the call ended, the false inside it that the file was turned down.
    EXPECT_EQ(f.finish(target->importPresetFile(bytes.left(40))), std::optional<bool>(false));
    EXPECT_TRUE(f.device.requests().isEmpty());
}

TEST(Qt40PresetFiles, userAmpsTravelWithTheirWeightsAndAFactoryOnlyPresetHasNoIrOrImageChunks) {
    FilesFixture f;
    // Preset U1A plays user amp 98, whose weights the controller holds.
    ASSERT_FALSE(f.controller->blackBoxList0().isEmpty());
    std::vector<float> weights(1000);
    // 1000 different values that a float holds exactly, so the weights can be compared with ==
    // after the round trip.
    for (std::size_t i = 0; i < weights.size(); ++i) weights[i] = float(i) * 0.5f + 0.25f;
    f.controller->blackBoxList0()[0]->blackBoxData = weights;
    for (int s = 0; s < 3; ++s) {
        // The edit goes into the controller's copy, not into the device. Block 3 names user amp 98
        // in its byte 2, and slot 0 on both sides of the cab block leaves the preset without a
        // user IR.
        auto &scene = *f.controller->presetList()[0]->scenes[std::size_t(s)];
        control::setBlockByte(scene, 3, 1, 4);
        control::setBlockByte(scene, 3, 2, 98);
        control::setBlockByte(scene, kCabBlock, 3, 0);
        control::setBlockByte(scene, kCabBlock, 10, 0);
    }
    const auto path = f.exportOne(0);
    ASSERT_TRUE(path);
    const auto content = readGeneralDataFile(FilesFixture::readFile(*path));
    ASSERT_TRUE(content && content->info);
    // The three scenes share amp 98, which is packed once.
    EXPECT_EQ(content->imageBlocks.size(), 1);
    EXPECT_TRUE(content->cabBlocks.isEmpty());
    EXPECT_EQ(content->info->value("irLength").toInt(), 0);
    EXPECT_FALSE(content->info->value("has3rdPartyIR").toBool());

    f.device.clearRequests();
    const auto result = f.importBytes(FilesFixture::readFile(*path));
    ASSERT_TRUE(result.success) << result.message.value_or("").toStdString();
    ASSERT_TRUE(f.device.headers.count(0));
    EXPECT_EQ(f.device.headers[0].left(32), f.device.blackbox[0][0].left(32));
    // The data packages joined in order give back the 1000 weights, with no extra floats from
    // filling up the last package.
    EXPECT_EQ(floatsOf(f.device.ampData[0]), weights);
}

// A deep image (kind 3) needs firmware 1.1.1: an older device keeps its slot, the other images go on.
TEST(Qt40PresetFiles, aDeepImageIsLeftOutForOlderFirmware) {
    FilesFixture f;
    Qt40Bundle bundle;
    // The refused kind comes first, so the test also sees that leaving it out does not stop the
    // image after it.
    for (int kind : {3, 1}) {
        std::shared_ptr<codec::BlackboxData> amp = newQt40UserAmp();
        amp->info.name.setData(QByteArray(kind == 3 ? "DEEP" : "PLAIN").leftJustified(amp->info.name.byteSize(), '\0'));
        amp->info.type.setValue(kind);
        setUserAmpSlot(*amp, kind == 3 ? 98 : 99);
        bundle.images.push_back(amp);
    }
    Qt40ImportSelection selection;
    // Images stay selected by default; the other three kinds are switched off, so what the device
    // hears comes from the two amps.
    selection.isPreset = selection.isLeftIR = selection.isRightIR = false;
    control::Qt40StateSeam::setFirmwareVersion(*f.controller, QStringLiteral("1.0.5"));
    f.device.headers.clear();
    const auto result = f.finish(importQt40Bundle(f.controller->commands(), bundle, selection));
    ASSERT_TRUE(result);
    EXPECT_FALSE(f.device.headers.count(0)) << "the deep image's slot is left as it was";
    ASSERT_TRUE(f.device.headers.count(1));
    EXPECT_TRUE(f.device.headers[1].startsWith("PLAIN"));
}

// While a bundle's IRs go out, each shows its own share ("L-IR: <name> / <p>%"), and the whole import
// steps its percentage per item sent.
TEST(Qt40PresetFiles, importingIrsShowsEachIrsShareAndTheBundlesSteps) {
    FilesFixture f;
    Qt40Bundle bundle;
    for (int slot : {62, 63}) {
        std::shared_ptr<codec::IrSlot> ir = newQt40IrSlot();
        fillQt40IrSlot(*ir, slot, QByteArray("CAB ").append(QByteArray::number(slot)).leftJustified(32, '\0'), ramp(0.1f));
        setIrSide(*ir, kIrSideLeft);
        bundle.leftIrs.push_back(ir);
    }
    Qt40ImportSelection selection;
    // Left IRs are what remains selected.
    selection.isPreset = selection.isImage = selection.isRightIR = false;
    QStringList details, percents;
    bool seen = false;
    // The import runs through at once against the virtual device: every value the progress dialog takes is
    // recorded on its way to the dialog.
    const LoadProgressOpener shown = loadProgressOpener();
    // Puts a recorder between the import and the dialog's opener. shown is copied because it is
    // still needed once the opener has been replaced, while the lists and seen are references to
    // locals and tie this opener to the test's own lifetime.
    setLoadProgressOpener([&, shown](const LoadProgressValues &first) -> LoadProgressUpdate {
        seen = true;
        // Without an earlier opener there is nothing to pass values on to; the empty update is
        // checked before it is called below.
        const LoadProgressUpdate onward = shown ? shown(first) : LoadProgressUpdate();
        auto record = [&details, &percents, onward](const LoadProgressValues &v) {
            // A text or a percentage is noted the first time it appears, so repeats do not make
            // the lists grow.
            if (v.stepText && !details.contains(*v.stepText)) details << *v.stepText;
            if (!percents.contains(QString::number(v.percent))) percents << QString::number(v.percent);
            if (onward) onward(v);
        };
        // The opening values do not pass through the returned function, so they are recorded here.
        record(first);
        return record;
    });
    std::optional<frame::OperationResult<>> result;
    auto wrap = [](control::Qt40Controller *c, Qt40Bundle b, Qt40ImportSelection s,
                   std::optional<frame::OperationResult<>> *out) -> QCoro::Task<void> {
        auto importing = importQt40Bundle(c->commands(), b, s);
        *out = co_await importing;
    };
    auto task = wrap(f.controller.get(), bundle, selection, &result);
    // At most 6000 steps of 10 ms, one minute of virtual time, so an import that hangs fails the
    // check below instead of running on.
    for (int i = 0; i < 6000 && !result; ++i) f.vt.advanceBy(10);
    // Restored before the first ASSERT: one that fails leaves the test at once, and the opener
    // would be left pointing at locals that are gone.
    setLoadProgressOpener(shown);
    ASSERT_TRUE(result && result->success) << (result ? result->message.value_or("").toStdString() : "running");
    EXPECT_TRUE(seen) << "the progress dialog was shown";
    EXPECT_TRUE(details.contains("L-IR: CAB 62 / 100%")) << details.join(" | ").toStdString();
    EXPECT_TRUE(details.contains("L-IR: CAB 63 / 100%")) << details.join(" | ").toStdString();
    // Two items: the first call already reaches ceil(1 / 1 x 100).
    EXPECT_TRUE(percents.contains("100")) << percents.join(" ").toStdString();
}

TEST(Qt40PresetFiles, untrustedFilesAreRefusedBeforeAnyRequest) {
    FilesFixture f;
    const auto path = f.exportOne(kPreset);
    ASSERT_TRUE(path);
    const QByteArray good = FilesFixture::readFile(*path);

    // Takes the good file's content apart, lets the case change it and has the file written anew,
    // so the file around the change is a regular one. The changes made below to copies of good hit
    // finished bytes instead.
    auto rewritten = [&](auto change) {
        GeneralDataFileSpec spec;
        spec.folder = f.out.path();
        spec.fileName = "edited";
        spec.firmwareVersion = "1.1.1";
        spec.productCode = "ZQT-40";
        spec.suffix = kQt40PresetSuffix;
        const auto content = readGeneralDataFile(good);
        spec.presetBlocks = content->presetBlocks;
        spec.irBlocks = content->cabBlocks;
        // The order counts, because cases change an entry by position: 2 is presetLength and 4 is
        // imageLength.
        spec.info = {{"presetV", 3}, {"firmwareV", "1.1.1"}, {"presetLength", 1}, {"irLength", 2}, {"imageLength", 0}};
        change(spec);
        return FilesFixture::readFile(*writeGeneralDataFile(spec));
    };
    QByteArray flipped = good;
    // Flips one bit and keeps the length.
    flipped[200] = char(flipped[200] ^ 0x40);
    QByteArray magic = good;
    magic[0] = 'X';
    // The IR cases use 5, below the first user slot 60, and 200, beyond the last one. The user amp
    // case adds a block of 200 bytes and also raises imageLength to 1, so the count agrees with
    // the blocks and the size is what is wrong.
    const std::pair<const char *, QByteArray> cases[] = {
        {"empty", QByteArray()},
        {"truncated", good.left(good.size() - 100)},
        {"header only", good.left(68)},
        {"a changed byte", flipped},
        {"another magic", magic},
        {"another product", rewritten([](GeneralDataFileSpec &s) { s.productCode = "ZRB-7K"; })},
        {"a short preset record", rewritten([](GeneralDataFileSpec &s) { s.presetBlocks[0].chop(1); })},
        {"more presets announced", rewritten([](GeneralDataFileSpec &s) { s.info[2].second = 3; })},
        {"an IR of a factory slot", rewritten([](GeneralDataFileSpec &s) { s.irBlocks[0][0] = char(5); })},
        {"an IR beyond the last slot", rewritten([](GeneralDataFileSpec &s) { s.irBlocks[1][0] = char(200); })},
        {"a preset number past 296", rewritten([](GeneralDataFileSpec &s) {
             // Low byte first: 0x0190 is 400, and the last preset is 296.
             s.presetBlocks[0][0] = char(0x90);
             s.presetBlocks[0][1] = char(0x01);
         })},
        {"an oversized user amp", rewritten([](GeneralDataFileSpec &s) { s.imageBlocks << QByteArray(200, '\0'); s.info[4].second = 1; })},
    };
    for (const auto &[what, bytes] : cases) {
        // The request log and the toast of the case before are both cleared, or a leftover would
        // be taken for this case's.
        f.device.clearRequests();
        controls::DialogLayer::instance().clearAll();
        const auto result = f.importBytes(bytes);
        EXPECT_FALSE(result.success) << what;
        EXPECT_FALSE(f.toast().isEmpty()) << what;
        EXPECT_TRUE(f.device.requests().isEmpty()) << what << " sent " << f.device.requests().size();
    }
    // The toast still on show is that of the last case.
    EXPECT_EQ(f.toast(), "The preset file has been damaged.");

    // A file whose name is not a preset file's is not even read.
    QFile other(f.out.path() + "/preset.txt");
    other.open(QIODevice::WriteOnly);
    // The content is the good file's, so the name is the one thing left to refuse it for.
    other.write(good);
    other.close();
    f.device.clearRequests();
    controls::DialogLayer::instance().clearAll();
    const auto byName = f.finish(importQt40PresetFile(f.controller->commands(), other.fileName()), 1000);
    ASSERT_TRUE(byName);
    EXPECT_FALSE(byName->success);
    EXPECT_EQ(f.toast(), "Invalid preset file!");
    EXPECT_TRUE(f.device.requests().isEmpty());
}

TEST(Qt40PresetFiles, aBundleOfAnotherFormatVersionIsRefusedAndTheUserToldWhich) {
    FilesFixture f;
    const auto path = f.exportOne(kPreset);
    ASSERT_TRUE(path);
    const QByteArray good = FilesFixture::readFile(*path);
    const struct {
        const char *what;
        // A char can be signed, so 0xC2 has to be shown as 194 and not as -62.
        char version;
        QString toast;
    } cases[] = {
        {"a newer writer's version", 3, unknownFormatVersionText(3)},
        {"a damaged version byte", char(0xC2), unknownFormatVersionText(0xC2)},
        // Read as version 1 it would load with 8-byte chunk headers and drop its IRs.
        {"the current version read as the older one", 1, "The preset file has been damaged."},
    };
    for (const auto &c : cases) {
        QByteArray bytes = good;
        // One byte of a finished file is replaced and the rest stays, so nothing else in the file
        // hints at another version.
        bytes[kFormatVersionOffset] = c.version;
        f.device.clearRequests();
        controls::DialogLayer::instance().clearAll();
        const auto result = f.importBytes(bytes);
        EXPECT_FALSE(result.success) << c.what;
        EXPECT_EQ(f.toast(), c.toast) << c.what;
        EXPECT_TRUE(f.device.requests().isEmpty()) << c.what;
    }
}

TEST(Qt40PresetFiles, aPresetNameWithPathCharactersStaysInTheExportFolder) {
    FilesFixture f;
    for (int s = 0; s < 3; ++s) {
        auto &scene = *f.controller->presetList()[0]->scenes[std::size_t(s)];
        QByteArray name("../a/b:c");
        // The name field takes 24 bytes: 8 of text and 16 zeros.
        name.append(QByteArray(24 - name.size(), '\0'));
        scene.name.setData(name);
    }
    const auto path = f.exportOne(0);
    ASSERT_TRUE(path);
    // The folder is compared as well as the name. Slashes and the colon become underscores while
    // the dots stay; without the slashes they cannot lead to the folder above.
    EXPECT_EQ(QFileInfo(*path).absolutePath(), QDir(f.out.path()).absolutePath());
    EXPECT_EQ(QFileInfo(*path).fileName(), "U1A .._a_b_c.qt40Preset");
}

TEST(Qt40PresetFiles, theSelectionPageHooksWriteOneFilePerPresetAndTheAllPresetsBundle) {
    FilesFixture f;
    // Replaces the dialogs for the whole program, which is why the test sets them back at its end.
    setFileDialogs(std::make_unique<FolderDialogs>(f.out.path()));
    tools::Qt40PresetExportHost host(&f.controller->commands()); // the default hooks write the files
    int done = 0;
    // done is called once for the pair, not once per file.
    EXPECT_TRUE(f.runVoid(host.exportPresetsToFiles({kPreset, 7}, [&done] { ++done; }), 60000));
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(QFile::exists(f.out.path() + "/U2B Preset 005.qt40Preset"));
    EXPECT_TRUE(QFile::exists(f.out.path() + "/U3B Preset 008.qt40Preset"));

    controls::PresetExportProgress progress;
    // The three steps go in this order: the folder is picked, the presets are collected, and the
    // collected bundle is then written into that folder.
    const auto folder = f.run(host.pickExportFolder(), 100);
    ASSERT_TRUE(folder && *folder);
    EXPECT_EQ(f.run(host.buildAllPresetExport(progress), 120000), std::optional<bool>(true));
    const auto all = f.run(host.writeAllPresetBundle(**folder), 1000);
    // The outer optional tells that the task ended, the inner one that a path came out of it.
    ASSERT_TRUE(all && *all);
    const auto content = readGeneralDataFile(FilesFixture::readFile(**all));
    ASSERT_TRUE(content);
    EXPECT_EQ(content->presetBlocks.size(), 297);
    EXPECT_EQ(QFileInfo(**all).fileName(), "qt40AllPreset.qt40AllPreset");
    setFileDialogs(nullptr);
}

namespace {

using testkit::ScriptedSlotSaveAnswers;

// Copies the first kBodySize bytes of the three scenes into the bodies. The preset's own index is
// left alone, since the slot to save to is passed separately.
std::shared_ptr<Qt40BundlePreset> bundlePresetOf(const std::array<QByteArray, 3> &scenes) {
    auto preset = std::make_shared<Qt40BundlePreset>();
    for (int s = 0; s < 3; ++s) preset->body(s).setData(scenes[std::size_t(s)].left(Qt40BundlePreset::kBodySize));
    return preset;
}

} // namespace

// Cuts the link after each of the nine packages of a save and answers the failure question once
// with writing again and once with restoring. In these 18 rounds the slot has to end up wholly new
// or wholly old, with the controller's copy equal to it.
TEST(Qt40PresetSlotSave, aSaveCutShortAfterAnyPackageIsToldAndEndsWithTheSlotWholeOldOrNew) {
    constexpr int kSlot = 20; // U7C
    control::test::Qt40DeviceFixture f;
    f.device.setFirmware(1, 1, 1);
    ASSERT_EQ(f.readAll(), std::optional<bool>(true));
    // The link is cut once the device has taken a number of the save's packages: nothing more reaches the
    // device, and nothing comes back, not even the answer to the last package it took.
    bool cut = false;
    // An absolute count of the device's command 11 writes, not one per round, because the request
    // log keeps growing through the test.
    qsizetype cutAt = 0;
    // Answers take a millisecond and pass the gate below, so one that is still under way when the
    // link is cut gets lost too.
    f.device.replyDelayMs = 1;
    f.device.setOutput([&f, &cut](const QByteArray &m) {
        if (!cut) f.transport.deliver(m);
    });
    auto inner = f.transport.responder;
    f.transport.responder = [inner, &f, &cut, &cutAt](const QByteArray &packet) {
        if (cut) return QList<QByteArray>();
        auto out = inner(packet);
        // Tested after the device has handled the packet: the package that reaches the count is
        // taken by the device, and its delayed answer is what goes missing.
        if (f.device.requestsOf(Kind::packagedWrite, 11).size() >= cutAt) cut = true;
        return out;
    };
    // Three packages per scene copy (343 bytes in 136-byte packages).
    constexpr int kPackages = 9;
    int round = 0;
    for (int after = 1; after <= kPackages; ++after) {
        for (const auto choice : {control::SlotSaveChoice::writeAgain, control::SlotSaveChoice::restoreOld}) {
            const bool again = choice == control::SlotSaveChoice::writeAgain;
            SCOPED_TRACE(QStringLiteral("cut after package %1, then %2").arg(after).arg(again ? "write again" : "restore").toStdString());
            // Copied anew in each round, since a round that ends with writing again leaves the
            // slot changed for the next.
            const auto before = f.device.presets[kSlot];
            // Each round writes a preset of its own, told apart from the last by a parameter byte per scene.
            auto source = f.device.presets[40];
            // The rounds run from 0 to 17, so the byte takes the values 1 to 17 * 3 + 2 + 1 = 54,
            // each used once, and the mask does not change any of them.
            for (int s = 0; s < 3; ++s) source[std::size_t(s)][20] = char((round * 3 + s + 1) & 0x7F);
            ++round;
            // If old and new were equal, the checks at the end could not tell which of them the
            // slot holds.
            for (int s = 0; s < 3; ++s) ASSERT_NE(before[s].left(288), source[s].left(288));
            int asked = 0;
            bool editorHeldOld = true;
            // Runs while the save waits for the user's choice. That is the moment to look at the
            // controller's copy, and the link is brought back here so that the chosen way out can
            // reach the device.
            ScriptedSlotSaveAnswers answers([&](const QString &text, bool canRestore) {
                ++asked;
                EXPECT_EQ(text, control::slotSaveFailedText(QStringLiteral("U7C"), false, true));
                EXPECT_TRUE(canRestore);
                // Until the device confirms the new preset, the editor's copy is the old one.
                const auto *held = f.controller->presetAtNumber14(kSlot);
                for (int s = 0; held && s < 3; ++s) editorHeldOld = editorHeldOld && held->scenes[s]->blocks.data() == before[s].left(288);
                // A missing copy skips the loop above and counts as a failure here.
                editorHeldOld = editorHeldOld && held;
                cut = false; // the link is back, and stays
                cutAt = std::numeric_limits<qsizetype>::max();
                return choice;
            });
            cut = false;
            // Set before the save starts: the packages already in the log plus the number this
            // round lets through.
            cutAt = f.device.requestsOf(Kind::packagedWrite, 11).size() + after;
            const auto ok = f.run(savePresetToSlotQt40(f.controller->commands(), bundlePresetOf(source), kSlot, false), 600000);
            ASSERT_TRUE(ok.has_value());
            // Restoring puts the slot back in order but reports false, because the new preset was
            // not saved.
            EXPECT_EQ(*ok, again);
            EXPECT_EQ(asked, 1) << "the user is told once, and the way back works the first time";
            EXPECT_TRUE(editorHeldOld);
            // Old or new, never mixed; and the editor shows what the device holds.
            const auto *held = f.controller->presetAtNumber14(kSlot);
            ASSERT_TRUE(held);
            for (int s = 0; s < 3; ++s) {
                // The 288 bytes are the blocks of a scene, 16 of 18 bytes, which is also what the
                // controller keeps in blocks.
                EXPECT_EQ(f.device.presets[kSlot][s].left(288), (again ? source : before)[s].left(288)) << s;
                EXPECT_EQ(held->scenes[s]->blocks.data(), f.device.presets[kSlot][s].left(288)) << s;
            }
        }
    }
    // Uncut, the save lands without a question.
    cutAt = std::numeric_limits<qsizetype>::max();
    int asked = 0;
    // Should the question come up after all, leave ends the save instead of repeating it, and
    // asked shows that it happened.
    ScriptedSlotSaveAnswers answers([&asked](const QString &, bool) {
        ++asked;
        return control::SlotSaveChoice::leave;
    });
    auto source = f.device.presets[90];
    source[0][20] = char(0x55);
    const auto ok = f.run(savePresetToSlotQt40(f.controller->commands(), bundlePresetOf(source), kSlot, false), 600000);
    ASSERT_EQ(ok, std::optional<bool>(true));
    EXPECT_EQ(asked, 0);
    for (int s = 0; s < 3; ++s) EXPECT_EQ(f.device.presets[kSlot][s].left(288), source[s].left(288)) << s;
}

// A save that fails halfway leaves the device with one new scene and two old ones, so the
// controller's old copy no longer matches. When the read-back works, the copy is taken from the
// device again; when it does not, the copy is dropped.
TEST(Qt40PresetSlotSave, aWriteTheDeviceTookOnlyInPartLeavesTheAppsCopyEqualToTheDevices) {
    constexpr int kSlot = 20;
    // The user leaves the slot as it is.
    ScriptedSlotSaveAnswers answers([](const QString &, bool) { return control::SlotSaveChoice::leave; });
    struct Case {
        const char *what;
        bool readBackAnswers;
    };
    for (const Case c : {Case{"the preset is read back", true}, Case{"the read-back is lost too", false}}) {
        SCOPED_TRACE(c.what);
        // A new device per case: the answers dropped for one case would still be missing in the
        // next.
        control::test::Qt40DeviceFixture f;
        f.device.setFirmware(1, 0, 4);
        ASSERT_EQ(f.readAll(), std::optional<bool>(true));
        ASSERT_TRUE(f.controller->presetAtNumber14(kSlot));
        const auto before = f.device.presets[kSlot];
        auto preset = std::make_shared<Qt40BundlePreset>();
        for (int s = 0; s < 3; ++s) preset->body(s).setData(f.device.presets[30][s].left(Qt40BundlePreset::kBodySize));
        // Scene 0 is stored and confirmed; every answer to the writes of scene 1 is lost.
        f.device.dropReplies(virtual_devices::RequestMatch{11, 1, control::presetSlotHeader(kSlot, 1)}, -1);
        // Direction 0 is the read of the preset, where the line above takes away the answers to
        // the write, direction 1.
        if (!c.readBackAnswers) f.device.dropReplies(virtual_devices::RequestMatch{11, 0, control::presetSlotHeader(kSlot, 0).left(2)}, -1);

        const auto ok = f.run(savePresetToSlotQt40(f.controller->commands(), preset, kSlot, false), 600000);
        ASSERT_TRUE(ok.has_value());
        EXPECT_FALSE(*ok);
        // The device: scene 0 new, scenes 1 and 2 as they were.
        EXPECT_EQ(f.device.presets[kSlot][0].left(288), f.device.presets[30][0].left(288));
        // Compared whole. Scene 2 is as before too, since the save does not go on past a scene it
        // could not confirm.
        EXPECT_EQ(f.device.presets[kSlot][1], before[1]);
        EXPECT_EQ(f.device.presets[kSlot][2], before[2]);
        const auto *held = f.controller->presetAtNumber14(kSlot);
        if (c.readBackAnswers) {
            ASSERT_TRUE(held);
            for (int s = 0; s < 3; ++s) {
                ASSERT_TRUE(held->scenes[s]) << s;
                EXPECT_EQ(held->scenes[s]->blocks.data(), f.device.presets[kSlot][s].left(288)) << s;
            }
        } else {
            // Nothing the app could confirm: it keeps no copy that might disagree, and reads it when needed.
            EXPECT_FALSE(held);
        }
    }
}

namespace {
// The controller's user IR at a slot, given other samples than it held.
void replaceUserIr(control::Qt40Controller &c, int slot, std::vector<float> samples) {
    // The index counts from the first user slot, so slot 61 is entry 1. Both lists are handed back
    // together, the cab models unchanged. A failed ASSERT here leaves this helper, not the test
    // that called it.
    auto entries = c.userIrEntriesQt40();
    auto &entry = entries[slot - kQt40FirstUserIrSlot];
    ASSERT_TRUE(entry);
    entry->samples.assign(samples.begin(), samples.end());
    control::Qt40StateSeam::setIrLists(c, c.cabModelEntriesQt40(), entries);
}
} // namespace

TEST(Qt40PresetFiles, aPresetsIrsReplaceTheSlotsOwnIrsOnlyWhereTheUserTicksThem) {
    // The first fields set up the case and the user's answer, the rest says what should follow. A
    // side is shown when its slot holds other samples. A side whose samples are already the same
    // is not asked about and is written regardless, as in the third case, where the left IR goes
    // out and the right one does not.
    struct Case {
        const char *name;
        bool leftChanged, rightChanged;
        std::optional<controls::IrCoverChoice> answer; // none: cancelled
        bool asked, showLeft, showRight, imported, leftWritten, rightWritten;
    };
    const Case cases[] = {
        {"both slots hold other IRs, left ticked", true, true, controls::IrCoverChoice{true, false}, true, true, true, true, true, false},
        {"cancelled", true, true, std::nullopt, true, true, true, false, false, false},
        {"COVER with nothing ticked", false, true, controls::IrCoverChoice{false, false}, true, false, true, true, true, false},
        {"the slots already hold these IRs", false, false, std::nullopt, false, false, false, true, true, true},
    };
    for (const auto &c : cases) {
        FilesFixture f;
        const auto path = f.exportOne(kPreset);
        ASSERT_TRUE(path) << c.name;
        // Changes the controller's copy after the export, so the file and the slot now disagree;
        // the device's own slot stays as it was.
        if (c.leftChanged) replaceUserIr(*f.controller, 60, ramp(0.75f));
        if (c.rightChanged) replaceUserIr(*f.controller, 61, ramp(0.1f));
        // Marks in the device's transfer slots show what the import wrote.
        f.device.irSlots[0].samples.clear();
        f.device.irSlots[1].samples.clear();
        for (int s = 0; s < 3; ++s) f.device.presets[kPreset][s].fill('\0', 288);
        std::optional<controls::IrCoverSettings> asked;
        Qt40ImportOptions options;
        // Takes the slot it is offered, which is the one the preset was exported from.
        options.chooseSlot = [](int suggested) -> QCoro::Task<std::optional<int>> { co_return suggested; };
        options.confirmIrCover = [&asked, answer = c.answer](controls::IrCoverSettings s)
            -> QCoro::Task<std::optional<controls::IrCoverChoice>> {
            asked = s;
            // The answer goes into the inner coroutine as a parameter and so lives in its frame;
            // the surrounding lambda is an ordinary function that returns the task.
            return [](std::optional<controls::IrCoverChoice> a) -> QCoro::Task<std::optional<controls::IrCoverChoice>> {
                co_return a;
            }(answer);
        };
        const auto result = f.finish(importQt40PresetBytes(f.controller->commands(), FilesFixture::readFile(*path), options));
        ASSERT_TRUE(result) << c.name;
        EXPECT_EQ(result->success, c.imported) << c.name;
        ASSERT_EQ(asked.has_value(), c.asked) << c.name;
        if (asked) {
            EXPECT_EQ(asked->tag, QStringLiteral("PresetIrCoverDialog"));
            EXPECT_EQ(asked->showLeft, c.showLeft) << c.name;
            EXPECT_EQ(asked->showRight, c.showRight) << c.name;
            if (c.showLeft) { EXPECT_EQ(asked->leftName, f.controller->irSlotNameQt40(60)) << c.name; }
            // The general source name is the left IR's when the left is shown and the right one's
            // otherwise. The question mark makes a missing name fail the comparison.
            EXPECT_EQ(asked->sourceName, c.showLeft ? asked->leftSourceName.value_or("?") : asked->rightSourceName.value_or("?"));
        }
        // An empty slot counts as not written, which is why both transfer slots were cleared
        // before the import.
        EXPECT_EQ(f.device.irSlots[0].samples == ramp(0.25f), c.leftWritten) << c.name;
        EXPECT_EQ(f.device.irSlots[1].samples == ramp(-0.5f), c.rightWritten) << c.name;
        EXPECT_EQ(f.device.presets[kPreset][0] == f.original[0], c.imported) << c.name;
    }
}

namespace {
// An older preset entry for preset `number`: bodies filled with a pattern, the left IR in user slot 62.
QByteArray olderEntry(int number, char pattern) {
    // Scene s is filled with pattern + s, so olderEntry(7, 1) has bodies of 1, 2 and 3 and a
    // swapped scene would show. The right IR is left at its default, which stands for none.
    Qt40OlderPresetEntry e;
    e.number.setValue(number);
    for (int s = 0; s < 3; ++s) e.body(s).setData(QByteArray(Qt40BundlePreset::kBodySize, char(pattern + s)));
    e.leftIrIndex.setValue(62);
    e.leftIrName.setData(QByteArray("OLD CAB").leftJustified(32, '\0'));
    e.leftIrSamples.setList(ramp(0.75f));
    return e.toBytes();
}
} // namespace

TEST(Qt40PresetFiles, anOlderFormatBundleIsConvertedAndImported) {
    FilesFixture f;
    ASSERT_EQ(olderEntry(7, 1).size(), Qt40OlderPresetEntry::kSize);
    GeneralDataFileSpec spec;
    spec.folder = f.out.path();
    spec.fileName = "older";
    spec.firmwareVersion = "1.0.0";
    spec.productCode = "ZQT-40";
    QByteArray broken = olderEntry(400, 9); // names no preset: left out, the rest goes on
    spec.presetBlocks = {olderEntry(7, 1), broken};
    // irLength is 0 although the entries hold an IR: here it is part of the preset entry and not a
    // block of its own. presetLength counts the broken entry too, as it has to agree with the
    // blocks in the file.
    spec.info = {{"presetV", 2}, {"firmwareV", "1.0.0"}, {"irLength", 0}, {"presetLength", 2}, {"imageLength", 0}};
    const auto path = writeGeneralDataFile(spec);
    ASSERT_TRUE(path);
    const auto bundle = readQt40Bundle(FilesFixture::readFile(*path));
    ASSERT_TRUE(bundle);
    EXPECT_TRUE(f.log.contains("不兼容最新的导出预设结构"));
    ASSERT_EQ(bundle->presets.size(), 1u);
    // The broken entry had a left IR as well; it is dropped along with its preset.
    ASSERT_EQ(bundle->leftIrs.size(), 1u);
    EXPECT_TRUE(bundle->rightIrs.empty()); // -1: no IR

    f.device.clearRequests();
    const auto result = f.importBytes(FilesFixture::readFile(*path));
    ASSERT_TRUE(result.success) << result.message.value_or("").toStdString();
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(f.device.presets[7][s].left(288), QByteArray(288, char(1 + s))) << s;
    // User slot 62 is sent as transfer slot 62 - 60 = 2.
    EXPECT_EQ(f.device.irSlots[2].samples, ramp(0.75f));
    EXPECT_TRUE(f.device.irSlots[2].name.startsWith("OLD CAB"));
}

TEST(Qt40PresetFiles, aWholeFileOfTheOlderRecordImportsItsPreset) {
    FilesFixture f;
    Qt40OlderBundle older(1, 30);
    QByteArray bytes = older.toBytes();
    ASSERT_EQ(bytes.size(), 5 + 30 + Qt40OlderPresetEntry::kSize);
    // The entry starts after the 5 and 30 bytes before it. The replacement has the same length, so
    // the file keeps its exact size, which matters: one byte fewer is refused below.
    bytes.replace(35, Qt40OlderPresetEntry::kSize, olderEntry(11, 20));
    f.device.clearRequests();
    const auto result = f.importBytes(bytes);
    ASSERT_TRUE(result.success) << result.message.value_or("").toStdString();
    // The bodies are filled with 20 + scene, so scene 2 holds 22.
    EXPECT_EQ(f.device.presets[11][2].left(288), QByteArray(288, char(22)));
    // One byte short is no older file and no bundle: refused before anything is sent.
    f.device.clearRequests();
    EXPECT_FALSE(f.importBytes(bytes.left(bytes.size() - 1)).success);
    EXPECT_TRUE(f.device.requests().isEmpty());
}

TEST(Qt40BundleIrRecord, reservedBytesAreAll255AsTheFileLayoutSays) {
    auto slot = newQt40IrSlot();
    const QByteArray bytes = slot->toBytes();
    ASSERT_EQ(bytes.size(), codec::IrRecord::kSize);
    // They close the record: 2 + 32 + 8192 + 1 + 1 = 8228, and 19 more make 8247.
    EXPECT_EQ(bytes.right(19), QByteArray(19, char(0xFF)));
}

#include "app/presets/import_choices.h"
#include "tests/support/screenshot.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

TEST(Qt40ImportChoices, anAllPresetsFileShowsWhatItHoldsAndTheUserChoosesPerKind) {
    FilesFixture f;
    Qt40Bundle bundle;
    for (int n : {0, 1}) {
        auto p = std::make_shared<Qt40BundlePreset>();
        p->presetIndex.setValue(n);
        bundle.presets.push_back(p);
    }
    std::shared_ptr<codec::IrSlot> ir = newQt40IrSlot();
    fillQt40IrSlot(*ir, 62, QByteArray("FILE CAB").leftJustified(32, '\0'), ramp(0.0f));
    setIrSide(*ir, kIrSideLeft);
    bundle.leftIrs.push_back(ir);
    std::shared_ptr<codec::BlackboxData> amp = newQt40UserAmp();
    amp->info.name.setData(QByteArray("FILE AMP").leftJustified(amp->info.name.byteSize(), '\0'));
    setUserAmpSlot(*amp, 98);
    bundle.images.push_back(amp);

    // The outer optional is filled when the chooser ends, the inner one when it gives a selection.
    std::optional<std::optional<Qt40ImportSelection>> result;
    auto wrap = [](control::Qt40Controller *c, Qt40Bundle b, std::optional<std::optional<Qt40ImportSelection>> *out)
        -> QCoro::Task<void> {
        auto choosing = qt40ImportChooser(&c->commands())(b);
        *out = co_await choosing;
    };
    auto task = wrap(f.controller.get(), bundle, &result);
    // Yes to the whole file, no to the user amps, yes to the IRs.
    const char *answers[] = {"answerYes", "answerNo", "answerYes"};
    QStringList asked;
    for (int step = 0; step < 3; ++step) {
        QWidget *panel = nullptr;
        // Waits up to 100 steps of 10 ms for the next question. Time has to move and events have
        // to run, since the chooser goes on to its next dialog after the click before it has been
        // handled.
        for (int i = 0; i < 100 && !panel; ++i) {
            f.vt.advanceBy(10);
            QCoreApplication::processEvents();
            const auto open = controls::DialogLayer::instance().openContents(controls::DialogKind::Custom);
            if (!open.isEmpty()) panel = open.last();
        }
        ASSERT_TRUE(panel) << step;
        QString shown;
        // The bar between the texts keeps a search from matching across two labels.
        for (auto *l : panel->findChildren<QLabel *>()) shown += l->text() + QLatin1Char('|');
        asked << shown;
        if (step == 0) testkit::saveScreenshot(f.window.get(), QStringLiteral("qt40_import_presets_question"));
        if (step == 2) testkit::saveScreenshot(f.window.get(), QStringLiteral("qt40_import_ir_question"));
        auto *button = panel->findChild<QPushButton *>(answers[step]);
        ASSERT_TRUE(button) << step;
        button->click();
        QCoreApplication::processEvents();
    }
    for (int i = 0; i < 100 && !result; ++i) f.vt.advanceBy(10);
    ASSERT_TRUE(result && *result);
    EXPECT_FALSE((*result)->isImage);
    EXPECT_TRUE((*result)->isLeftIR);
    // True although the file has no right IR: the one IR question covers both sides.
    EXPECT_TRUE((*result)->isRightIR);
    // The whole-file question lists the file's presets beside the device presets they replace.
    EXPECT_TRUE(asked[0].contains("File")) << asked[0].toStdString();
    EXPECT_TRUE(asked[0].contains("U1A")) << asked[0].toStdString();
    EXPECT_TRUE(asked[0].contains("U1B")) << asked[0].toStdString();
    EXPECT_TRUE(asked[1].contains("FILE AMP"));
    EXPECT_TRUE(asked[2].contains("FILE CAB"));
    EXPECT_TRUE(asked[2].contains("L-IR"));
    // A file of left IRs only shows them beside the device's IRs they replace (user slot 62 is the third).
    EXPECT_TRUE(asked[2].contains("Device"));
    const auto deviceIrs = f.controller->userIrEntriesQt40();
    ASSERT_GT(deviceIrs.size(), 2);
    ASSERT_TRUE(deviceIrs[2]);
    // An IR without a stored name is listed as two dashes, so the check looks for what the panel
    // would show.
    EXPECT_TRUE(asked[2].contains(deviceIrs[2]->storedName().isEmpty() ? QStringLiteral("--") : deviceIrs[2]->storedName()))
        << asked[2].toStdString();
}
