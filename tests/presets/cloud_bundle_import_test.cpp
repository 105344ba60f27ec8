// Importing the bundle of a cloud list entry: the local copy when it is current, else the download; the size
// limit; the busy mark; names from the server never leave the collection folder.

#include "app/controls/dialog_layer.h"
#include "app/controls/toasts.h"
#include "app/frame/paths.h"
#include "app/presets/cloud_bundle_import.h"
#include "app/presets/qt40_preset_export.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/virtual_timers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::presets;

namespace {

// Surroundings for one import: a temporary documents folder, a shown window as dialog host, and
// hooks that record their calls. vt is the first member, so it is destroyed last and virtual time
// still holds while the window goes away.
struct CloudImport {
    testkit::ScopedVirtualTime vt;
    QTemporaryDir docs;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    int downloads = 0, clears = 0;
    QList<QByteArray> imported;
    std::optional<QByteArray> served = QByteArray("downloaded bundle");

    CloudImport() {
        frame::AppDirectories::setDocumentsDir(docs.path());
        window->resize(800, 600);
        window->show();
        controls::DialogLayer::instance().setHost(window.get());
    }
    // The body runs before the members are destroyed, so the dialog layer lets go of the window
    // while it still exists.
    ~CloudImport() {
        controls::DialogLayer::instance().clearAll();
        controls::DialogLayer::instance().setHost(nullptr);
        frame::AppDirectories::setDocumentsDir(QString());
    }
    // The lambdas capture this and read served when they run: a test may change served after
    // calling hooks(), but the fixture must outlive the import.
    CloudBundleImportHooks hooks() {
        CloudBundleImportHooks h;
        h.download = [this]() -> QCoro::Task<std::optional<QByteArray>> {
            ++downloads;
            co_return served;
        };
        h.clearState = [this] { ++clears; };
        h.importBytes = [this](QByteArray bytes) -> QCoro::Task<frame::OperationResult<>> {
            imported << bytes;
            co_return frame::OperationResult<>::ok();
        };
        return h;
    }
    // Drives the import in up to 200 steps of 10, so 2000 units of virtual time, and stops at the
    // first step that finds a result. An empty return means the import never finished, which is
    // why tests check r before r->success.
    std::optional<frame::OperationResult<>> run(CloudBundleEntry &entry, CloudBundleImportHooks h) {
        std::optional<frame::OperationResult<>> out;
        // The lambda captures nothing: a coroutine copies its parameters into its own frame, while
        // captures would stay in the lambda object.
        auto wrap = [](CloudBundleEntry *e, CloudBundleImportHooks hk, std::optional<frame::OperationResult<>> *o) -> QCoro::Task<void> {
            auto t = importCloudBundle(*e, std::move(hk));
            *o = co_await t;
        };
        auto w = wrap(&entry, std::move(h), &out);
        for (int i = 0; i < 200 && !out; ++i) vt.advanceBy(10);
        return out;
    }
    // ASSERT_TRUE needs a function that returns void and leaves just this helper on failure. The
    // bytes reach the disk when f is destroyed at the end.
    void putLocal(const QString &name, const QByteArray &bytes) {
        QFile f(cloudBundlePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QString toast() const {
        auto *t = qobject_cast<controls::ToastView *>(controls::DialogLayer::instance().currentToast());
        return t ? t->text() : QString();
    }
};

} // namespace

TEST(CloudBundleImport, aCurrentLocalBundleIsImportedWithoutADownload) {
    CloudImport f;
    f.putLocal("Crunch", "local bundle");
    CloudBundleEntry entry{"Crunch", true, false, true, false};
    const auto r = f.run(entry, f.hooks());
    ASSERT_TRUE(r && r->success);
    EXPECT_EQ(f.downloads, 0);
    EXPECT_EQ(f.imported, QList<QByteArray>{"local bundle"});
    EXPECT_FALSE(entry.busy);
}

TEST(CloudBundleImport, aMissingLocalBundleIsDownloadedAgainOrReportedFailed) {
    CloudImport f;
    CloudBundleEntry entry{"Gone", true, false, true, false};
    auto r = f.run(entry, f.hooks());
    ASSERT_TRUE(r && r->success);
    EXPECT_EQ(f.clears, 1);
    EXPECT_EQ(f.downloads, 1);
    EXPECT_EQ(f.imported, QList<QByteArray>{"downloaded bundle"});

    // Differs from the entry above in the third flag alone, and that turns a missing local file
    // from a new download into a failure.
    CloudBundleEntry locked{"Gone", true, false, false, false};
    r = f.run(locked, f.hooks());
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->success);
    // The counters run on across both imports, so a count still at 1 means the second one fetched
    // nothing.
    EXPECT_EQ(f.downloads, 1);
}

TEST(CloudBundleImport, aBundleOverTheLimitIsRefusedBeforeTheImport) {
    CloudImport f;
    // 5000 bytes against the limit of 4096 set below; the download itself goes through, and
    // importBytes must not be reached.
    f.served = QByteArray(5000, 'x');
    CloudBundleEntry entry{"Big", false, false, true, false};
    auto hooks = f.hooks();
    hooks.maxBytes = 4096;
    const auto r = f.run(entry, hooks);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->success);
    EXPECT_TRUE(f.imported.isEmpty());
    EXPECT_EQ(f.toast(), "The preset file is too large.");
}

TEST(CloudBundleImport, serverNamesStayInsideTheCollectionFolder) {
    CloudImport f;
    const QString folder = cloudCollectionFolder();
    EXPECT_TRUE(frame::isInsideFolder(folder, cloudBundlePath("../../evil")));
    // Two layers: the outer optional stays empty until the coroutine ends, the inner one is empty
    // when the store failed.
    std::optional<std::optional<QString>> stored;
    auto wrap = [](QString folder, std::optional<std::optional<QString>> *o) -> QCoro::Task<void> {
        auto t = storeCloudDownload(folder, QStringLiteral("../a/b"), QStringLiteral("zyvo"), QByteArray("new"));
        *o = co_await t;
    };
    // With its slashes turned into underscores, "../a/b" is the single component ".._a_b", so this
    // seeded file already holds that name when the download is stored.
    QFile old(folder + "/.._a_b.zyvo");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    auto w = wrap(folder, &stored);
    f.vt.advanceBy(200);
    ASSERT_TRUE(stored && *stored);
    EXPECT_TRUE(frame::isInsideFolder(folder, **stored));
    QFile back(**stored);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), "new");
}

TEST(CloudBundleImport, aFailedWriteKeepsTheBundleThatWasThere) {
    CloudImport f;
    const QString folder = cloudCollectionFolder();
    QFile old(folder + "/Crunch.zyvo");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("good");
    old.close();
    std::optional<std::optional<QString>> stored;
    auto wrap = [](QString folder, std::optional<std::optional<QString>> *o) -> QCoro::Task<void> {
        auto t = storeCloudDownload(folder, QStringLiteral("Crunch"), QStringLiteral("zyvo"), QByteArray(5000, 'n'));
        *o = co_await t;
    };
    {
        // The disk fills up while the new copy is written.
        testkit::ScopedFileSizeLimit full(64);
        // Both the start of the task and the advance of time stay inside this scope, so the 5000
        // bytes are written while the 64-byte limit holds. The checks read the folder after it is
        // lifted.
        auto w = wrap(folder, &stored);
        f.vt.advanceBy(200);
    }
    ASSERT_TRUE(stored);
    EXPECT_FALSE(*stored) << "a failed write is a failure";
    QFile back(folder + "/Crunch.zyvo");
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), "good");
    // A leftover with the bundle's name in its own would raise this count to 2.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).filter("Crunch").size(), 1) << "no temporary file left";
}
