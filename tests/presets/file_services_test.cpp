/*
 * Checks how preset files get their names and how they are picked, stored and saved through file
 * dialogs. The fixture swaps two process-wide services, the preferences store and the file
 * dialogs, for one in a temporary folder and a scripted one, and removes both after each test. A
 * test sets the dialog's next answer, calls the service, then looks at the start folder the dialog
 * was given, the stored preference or the files on disk. The audio save is a coroutine, so its
 * test also steps virtual time.
 */
#include "app/frame/preferences.h"
#include "app/presets/file_services.h"
#include "app/presets/general_data_file.h"
#include "tests/support/virtual_timers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::presets;

namespace {

// Answers without a window. An empty nextPick or nextSave plays a cancelled dialog, and pickFile
// notes its arguments before answering, so a cancelled pick still shows where it would have
// started.
struct ScriptedDialogs : FileDialogs {
    std::optional<QString> nextPick;
    std::optional<QString> nextSave;
    QString lastStartFolder;
    QStringList lastExtensions;
    std::optional<QString> pickFile(const QString &, const QStringList &extensions, const QString &start) override {
        lastStartFolder = start;
        lastExtensions = extensions;
        return nextPick;
    }
    std::optional<QString> saveFile(const QString &) override { return nextSave; }
};

class FileServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        frame::installPreferences(std::make_unique<frame::PreferencesStore>(dir.filePath("prefs.ini")));
        auto d = std::make_unique<ScriptedDialogs>();
        dialogs = d.get();
        setFileDialogs(std::move(d));
    }
    void TearDown() override {
        setFileDialogs(nullptr);
        frame::installPreferences(nullptr);
    }
    QString makeFolder(const QString &name) {
        QDir(dir.path()).mkpath(name);
        return dir.filePath(name);
    }
    QTemporaryDir dir;
    // Borrowed: setFileDialogs owns the object, so this pointer is good until TearDown replaces
    // the dialogs.
    ScriptedDialogs *dialogs = nullptr;
};

} // namespace

TEST(PresetFileNames, forbiddenCharactersBecomeUnderscoresAndNamesStayOneComponent) {
    // Each forbidden character gives one underscore, so "a/b:c" keeps its length of five. Dots
    // survive inside a longer name, but ".." alone would mean the parent folder and becomes "_",
    // as does an empty name.
    struct Case {
        const char *in;
        const char *out;
    } cases[] = {
        {"a/b:c", "a_b_c"}, {"<x>|y?*\"z\\", "_x__y___z_"}, {"a/../b", "a_.._b"}, {"..", "_"}, {"", "_"},
        {"Clean Tone", "Clean Tone"},
    };
    for (const auto &c : cases) EXPECT_EQ(cleanPresetFileName(c.in), c.out) << c.in;
}

TEST_F(FileServicesTest, pickerStartsInTheLastFolderWhileItExists) {
    const QString first = makeFolder("one");
    dialogs->nextPick = first + "/tone.wav";
    EXPECT_EQ(pickWavFile(), first + "/tone.wav");
    EXPECT_EQ(dialogs->lastExtensions, QStringList{"wav"});
    EXPECT_EQ(frame::getStringPref(kLastFileDirKey), first);

    dialogs->nextPick.reset();
    EXPECT_FALSE(pickFileInLastFolder("Pick", {"zyvo"}));
    EXPECT_EQ(dialogs->lastStartFolder, first);

    // The preference still names the deleted folder; the picker has to notice that and pass an
    // empty start instead.
    QDir(first).removeRecursively();
    pickFileInLastFolder("Pick");
    EXPECT_EQ(dialogs->lastStartFolder, "");
}

TEST_F(FileServicesTest, bundleIsStoredUnderItsCleanNameAndOnlyWhenItIsABundle) {
    GeneralDataFileSpec spec;
    spec.folder = dir.path();
    spec.fileName = "download";
    spec.firmwareVersion = "1.0.0";
    spec.productCode = "ZQT-40";
    spec.info = {{"presetV", 3}};
    const auto bundle = writeGeneralDataFile(spec);
    ASSERT_TRUE(bundle);
    const QString target = makeFolder("out");

    const auto [ok, path] = saveBundleUnderCleanName(*bundle, "a/b:c", target);
    EXPECT_TRUE(ok);
    EXPECT_EQ(path, target + "/a_b_c.qt40Preset");
    EXPECT_TRUE(QFile::exists(target + "/a_b_c.qt40Preset"));

    const auto [escaped, escapedPath] = saveBundleUnderCleanName(*bundle, "../../evil", target);
    EXPECT_TRUE(escaped);
    ASSERT_TRUE(escapedPath);
    EXPECT_TRUE(escapedPath->startsWith(target + "/"));

    // The name carries a bundle suffix, so the refusal has to come from the content.
    QFile junk(dir.filePath("junk.zyvo"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a bundle");
    junk.close();
    EXPECT_FALSE(saveBundleUnderCleanName(junk.fileName(), "x", target).first);
    EXPECT_FALSE(saveBundleUnderCleanName(dir.filePath("missing"), "x", target).first);
}

TEST_F(FileServicesTest, audioSaveCopiesAndReportsThePathOnceTheFileIsThere) {
    testkit::ScopedVirtualTime vt;
    const QString source = dir.filePath("take.wav");
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("RIFF....");
    f.close();

    dialogs->nextSave = dir.filePath("saved.wav");
    std::optional<QString> result;
    bool done = false;
    auto run = [&]() -> QCoro::Task<void> {
        result = co_await saveFileForAudio(source, "take.wav");
        done = true;
    };
    auto t = run();
    // The copy is still pending when run() first suspends; the path may be reported after time has
    // moved on, not before.
    EXPECT_FALSE(done);
    vt.advanceBy(300);
    EXPECT_TRUE(done);
    EXPECT_EQ(result, dir.filePath("saved.wav"));

    dialogs->nextSave.reset();
    done = false;
    auto cancelled = run();
    // A cancelled dialog ends the coroutine without suspending, so no time is advanced. The
    // missing target folder below ends it at once too, with the same empty result.
    EXPECT_TRUE(done);
    EXPECT_FALSE(result);

    dialogs->nextSave = dir.filePath("no/such/folder/x.wav");
    done = false;
    auto failed = run();
    EXPECT_TRUE(done);
    EXPECT_FALSE(result);
}
