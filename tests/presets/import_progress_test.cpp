/*
 * Runs importBundleWithProgress against a real widget tree and a virtual clock, and checks the
 * overlay, the toast, the stored file and the returned result. The fixture hosts the process-wide
 * dialog layer on a window of its own. A test starts the coroutine through runImport, which runs
 * inside that call up to its first wait, so the overlay can be looked at before any time passes.
 * Advancing the clock by kImportResultPauseMs then lets the import end and fill the Outcome.
 */
#include "app/controls/dialog_layer.h"
#include "app/controls/progress_views.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/toasts.h"
#include "app/presets/general_data_file.h"
#include "app/presets/import_progress.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::presets;

namespace {

class ImportProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        host = std::make_unique<QWidget>();
        host->setStyleSheet("background: #202020;");
        host->resize(1090, 855);
        host->show();
        controls::DialogLayer::instance().setHost(host.get());
        controls::ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
        // No fade-in, so the screenshots show the overlay before the result pause runs out.
        controls::DialogLayer::instance().loadingSettings().fadeMs = 0;
    }
    // The dialog layer outlives a test, so open dialogs, the host and the changed loading settings
    // would reach the next one. The host is dropped here while the window still exists, since the
    // fixture's members are destroyed after TearDown.
    void TearDown() override {
        controls::DialogLayer::instance().clearAll();
        QApplication::processEvents();
        controls::DialogLayer::instance().setHost(nullptr);
        controls::DialogLayer::instance().loadingSettings() = controls::LoadingSettings{};
    }
    // Gives an empty string when the file could not be written. The bundle has a header and info
    // but no preset, IR or image blocks.
    QString writeBundle() {
        GeneralDataFileSpec spec;
        spec.folder = dir.path();
        spec.fileName = "download";
        spec.firmwareVersion = "1.0.0";
        spec.productCode = "ZQT-40";
        spec.info = {{"presetV", 3}};
        const auto bundle = writeGeneralDataFile(spec);
        return bundle.value_or(QString());
    }
    // Null when no loading overlay is open or its newest content is of another type.
    controls::ProgressPanel *shownPanel() const {
        const auto contents = controls::DialogLayer::instance().openContents(controls::DialogKind::Loading);
        return contents.isEmpty() ? nullptr : qobject_cast<controls::ProgressPanel *>(contents.last());
    }
    QString toastText() const {
        auto *t = qobject_cast<controls::ToastView *>(controls::DialogLayer::instance().currentToast());
        return t ? t->text() : QString();
    }

    // Declared first, so the clock is in place before the window is built and goes away after it.
    testkit::ScopedVirtualTime vt;
    QTemporaryDir dir;
    std::unique_ptr<QWidget> host;
};

struct Outcome {
    bool done = false;
    frame::OperationResult<> result;
};

// The path, name and folder are taken by value because the coroutine outlives the call that starts
// it; out is a reference, so the Outcome must still exist when the import ends. The result is
// stored before done is set, so done implies a result.
QCoro::Task<void> runImport(Outcome &out, QString path, std::optional<QString> name, QString folder) {
    out.result = co_await importBundleWithProgress(path, name, folder);
    out.done = true;
}

} // namespace

TEST_F(ImportProgressTest, storedBundleShowsItsNameAndCompletionThenClosesAfterAPause) {
    const QString bundle = writeBundle();
    ASSERT_FALSE(bundle.isEmpty());
    Outcome out;
    auto task = runImport(out, bundle, QStringLiteral("Crunch/Lead"), dir.filePath("presets"));

    ASSERT_FALSE(out.done);
    auto *panel = shownPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->titleText(), "Crunch/Lead");
    EXPECT_EQ(panel->percentText(), "100%");
    EXPECT_EQ(panel->statusText(), "Transfer complete！");
    EXPECT_EQ(toastText(), QString());
    QApplication::processEvents();
    testkit::saveScreenshot(host.get(), "presets_import_progress_done");

    // One millisecond short of the pause the import is still waiting; the next one ends it.
    vt.advanceBy(kImportResultPauseMs - 1);
    EXPECT_FALSE(out.done);
    vt.advanceBy(1);
    QApplication::processEvents();
    ASSERT_TRUE(out.done);
    EXPECT_TRUE(out.result.success);
    // The slash in the name would open a subfolder, so the file is called Crunch_Lead while the
    // title kept Crunch/Lead.
    EXPECT_EQ(out.result.value, QVariant(dir.filePath("presets/Crunch_Lead.qt40Preset")));
    EXPECT_TRUE(QFile::exists(dir.filePath("presets/Crunch_Lead.qt40Preset")));
    EXPECT_FALSE(controls::DialogLayer::instance().isLoadingShown());
}

TEST_F(ImportProgressTest, damagedBundleShowsTheFailureAndAToastAndStoresNothing) {
    QFile junk(dir.filePath("junk.zyvo"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a bundle at all");
    junk.close();

    Outcome out;
    auto task = runImport(out, junk.fileName(), QStringLiteral("Clean Tone"), dir.filePath("presets"));
    auto *panel = shownPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->statusText(), "Transfer failed");
    EXPECT_EQ(panel->percentText(), QString()); // the failed mode shows no percentage
    EXPECT_EQ(toastText(), "Clean Tone Import failed.");
    QApplication::processEvents();
    testkit::saveScreenshot(host.get(), "presets_import_progress_failed");

    vt.advanceBy(kImportResultPauseMs);
    QApplication::processEvents();
    ASSERT_TRUE(out.done);
    EXPECT_FALSE(out.result.success);
    EXPECT_FALSE(QFile::exists(dir.filePath("presets/Clean Tone.qt40Preset")));
    EXPECT_FALSE(controls::DialogLayer::instance().isLoadingShown());
}

TEST_F(ImportProgressTest, missingOrEmptyNameFailsAtOnceWithoutAnOverlay) {
    const QString bundle = writeBundle();
    // No name and an empty name are refused alike, within the starting call: the clock is not
    // moved here.
    for (const std::optional<QString> &name : {std::optional<QString>(), std::optional<QString>(QString())}) {
        Outcome out;
        auto task = runImport(out, bundle, name, dir.filePath("presets"));
        EXPECT_TRUE(out.done);
        EXPECT_FALSE(out.result.success);
        EXPECT_FALSE(controls::DialogLayer::instance().isLoadingShown());
    }
}

TEST_F(ImportProgressTest, anOverlayClosedElsewhereDoesNotStopTheImport) {
    const QString bundle = writeBundle();
    Outcome out;
    auto task = runImport(out, bundle, QStringLiteral("Keep"), dir.filePath("presets"));
    // Takes the overlay away while the import waits out its pause; the import must not depend on
    // the panel still being there.
    controls::DialogLayer::instance().clearAll();
    QApplication::processEvents();
    vt.advanceBy(kImportResultPauseMs);
    ASSERT_TRUE(out.done);
    EXPECT_TRUE(out.result.success);
}
