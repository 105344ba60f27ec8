// Cloud backups of the first family against the loopback cloud and a virtual QT-40: made, uploaded,
// registered, refused at the limit, failing cleanly when the upload breaks, and restored into a fresh device.

#include "app/cloud/cloud_backup_create.h"
#include "app/cloud/cloud_library_controller.h"
#include "app/cloud/object_storage_upload.h"
#include "app/cloud/user_backups.h"
#include "app/control/qt40/qt40_controller.h"
#include "app/presets/general_data_file.h"
#include "app/presets/qt40_preset_export.h"
#include "app/presets/qt40_preset_import.h"
#include "tests/cloud/cloud_fixture.h"
#include "tests/control/qt40_read_fixture.h"
#include "tests/support/dialog_host.h"
#include "app/controls/toasts.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRandomGenerator>

using namespace zyvo;
using namespace zyvo::cloud;
using zyvo::testkit::FakeHttpReply;
using zyvo::testkit::FakeHttpRequest;

namespace {

// Number of the block that the round-trip test changes. Blocks are counted there in steps of 18
// bytes, so this one starts at byte 4 * 18 = 72.
constexpr int kCabBlock = 4;

// The file part of a form upload.
QByteArray formFile(const FakeHttpRequest &r) {
    // The boundary is whatever follows "boundary=" (9 characters) up to the end of the header, so
    // it has to be the last parameter. The file's bytes start after the first blank line behind
    // name="file" and run up to the closing boundary, so the file must be the last part of the
    // form. Searching for that boundary from the end keeps similar bytes inside the file from
    // cutting it short.
    const QByteArray type = r.header("Content-Type");
    const QByteArray boundary = type.mid(type.indexOf("boundary=") + 9);
    const int head = int(r.body.indexOf("name=\"file\""));
    const int start = int(r.body.indexOf("\r\n\r\n", head)) + 4;
    const int end = int(r.body.lastIndexOf("\r\n--" + boundary + "--"));
    return r.body.mid(start, end - start);
}

// Two outcomes of an export: the path of a written file, or nullopt for one that failed. The path
// is taken by value, so the task owns its copy.
QCoro::Task<std::optional<QString>> writtenFile(QString path) { co_return path; }
QCoro::Task<std::optional<QString>> noFile() { co_return std::nullopt; }

// A cloud that keeps what is uploaded and registered: objects by key, backups in a list.
class BackupCloudTest : public cloudtest::CloudFixture {
protected:
    void SetUp() override {
        CloudFixture::SetUp();
        signIn();
        server.setKeepAlive(true);
        // Uploads go to the same loopback server under /store. If the host is not accepted, the
        // test stops here.
        ASSERT_TRUE(services->uploads().uploader().client().setUploadHost(server.baseUrl() + "/store"));
        library = std::make_unique<CloudLibraryController>(core());
        // First step of an upload. fileExists is true once the same key has been stored, so the
        // reply depends on what earlier uploads left in objects.
        server.route("POST", cloudApi("/qiniu/upload/pre"), [this](const FakeHttpRequest &r) {
            const QString key = r.jsonObject().value("key").toString();
            return FakeHttpReply::json(QJsonObject{{"success", true},
                                                   {"fileExists", objects.contains(key)},
                                                   {"domain1", "https://cdn.example"},
                                                   {"uploadRoot", "backup/"},
                                                   {"key", key},
                                                   {"token", "up"},
                                                   {"global", false}});
        });
        // Second step: the bytes arrive here without being filed, as this handler does not read a
        // key. They wait in pendingObject until the next step names one, so only one upload may be
        // under way at a time.
        server.route("POST", "/store/", [this](const FakeHttpRequest &r) {
            const QByteArray file = formFile(r);
            pendingObject = file;
            return FakeHttpReply::json(QJsonObject{{"key", "stored"}, {"hash", "h"}});
        });
        // Third step: files the waiting bytes under their key. An upload in blocks does not pass
        // through the form route above, so after one of those pendingObject is not the uploaded
        // archive, and a test can rely on the request counts but not on the stored bytes.
        server.route("POST", cloudApi("/qiniu/upload/post"), [this](const FakeHttpRequest &r) {
            const QString key = r.jsonObject().value("key").toString();
            objects[key] = pendingObject;
            return FakeHttpReply::json(QJsonObject{{"success", true}, {"url", "https://cdn.example/backup/" + key}});
        });
        server.route("POST", cloudApi("/user/backups/create"), [this](const FakeHttpRequest &r) {
            QJsonObject b = r.jsonObject();
            // The size is read before the append, so the first backup gets id 1. The id and the
            // creation time are added here, as a cloud would; the other fields stay as the client
            // sent them.
            b.insert("id", int(backups.size()) + 1);
            b.insert("createdAt", "2026-12-31 20:00:00");
            backups.append(b);
            return FakeHttpReply::json(QJsonObject{{"success", true}});
        });
        // The type in the query is not looked at: each list request gets all the registered
        // backups.
        server.route("GET", cloudApi("/user/backups/list"), [this](const FakeHttpRequest &) {
            return FakeHttpReply::json(QJsonObject{{"success", true}, {"data", backups}});
        });
        server.route("GET", cloudApi("/upload/get"), [this](const FakeHttpRequest &r) {
            const QString key = r.query.queryItemValue("key");
            // A key that was never stored gives 404, so a restore can only succeed with something
            // the test or an earlier upload put there.
            if (!objects.contains(key)) return FakeHttpReply::status(404);
            return FakeHttpReply::bytes(objects.value(key));
        });
    }
    void TearDown() override {
        library.reset();
        CloudFixture::TearDown();
    }

    // Sends toasts and loading calls to the fixture's own lists and counters. exportBackup and
    // importBundle stay unset here; a test that needs its own step adds it to the returned copy.
    BackupFlowHooks hooks() {
        BackupFlowHooks h;
        h.uploads = &services->uploads();
        h.toast = [this](QString t) { toasts << t; };
        h.showLoading = [this] { ++loadingShown; };
        h.hideLoading = [this] { ++loadingHidden; };
        return h;
    }

    // Runs a flow to its end: virtual time stands while a loopback reply is on its way.
    template <typename T>
    std::optional<T> drive(testkit::ScopedVirtualTime &vt, QCoro::Task<T> task, qint64 budgetMs = 1200000) {
        // The optional tells three results apart: true, false, and nullopt when the flow did not
        // end within the virtual time budget. Comparing with std::optional<bool>(false) therefore
        // also proves that the flow ended. The wrapper takes the task and the pointer as
        // parameters and captures nothing, so both live in the coroutine's own frame. The default
        // budget of 1200000 ms is 20 minutes.
        std::optional<T> out;
        auto wrap = [](QCoro::Task<T> t, std::optional<T> *o) -> QCoro::Task<void> { *o = co_await std::move(t); };
        auto w = wrap(std::move(task), &out);
        testkit::waitRepliesThenAdvance(server, &nam, vt.timers, [&out] { return out.has_value(); }, 50, budgetMs);
        return out;
    }

    // The map that a confirmed dialog hands to the flow. The empty presets value names no
    // selection of presets.
    QVariantMap answer(const QString &title = "Before the gig", bool global = false) {
        return {{"title", title}, {"note", "all of it"}, {"presets", QVariant()}, {"isUploadGlobalSetting", global}};
    }

    std::unique_ptr<CloudLibraryController> library;
    // Filled by the upload's last step or directly by a test, and read by the download route.
    QMap<QString, QByteArray> objects;
    QByteArray pendingObject;
    QJsonArray backups;
    QStringList toasts;
    // Counted separately, so a loading overlay that was opened but not closed shows up as a
    // difference.
    int loadingShown = 0, loadingHidden = 0;
};

// The preset bytes a device holds.
std::vector<std::array<QByteArray, 3>> presetBytesOf(const virtual_devices::VirtualQt40 &device) {
    // Each preset consists of three byte arrays. The copies keep their content when the device's
    // presets change later, because QByteArray detaches on a write.
    std::vector<std::array<QByteArray, 3>> out;
    for (const auto &p : device.presets) out.push_back({p[0], p[1], p[2]});
    return out;
}

} // namespace

TEST(BackupArchive, packsAndUnpacksAndRefusesToInflateBeyondTheLimit) {
    // One mebibyte of a single letter: the archive must stay below 20000 bytes while its unpacked
    // size is 1048576.
    QByteArray big(1 << 20, 'z'); // squeezes to almost nothing
    const CompressResult packed = compressBackupFiles(
        {BackupFileEntry{"a.bin", std::nullopt, QByteArray("alpha")}, BackupFileEntry{"big.bin", std::nullopt, big}});
    ASSERT_TRUE(packed.success && packed.bytes);
    // The signature with which a zip file's first entry begins.
    EXPECT_TRUE(packed.bytes->startsWith("PK\x03\x04"));
    EXPECT_LT(packed.bytes->size(), 20000);
    const auto files = extractBackupArchive(*packed.bytes);
    ASSERT_TRUE(files);
    ASSERT_EQ(files->size(), 2);
    EXPECT_EQ(files->at(0), (QPair<QString, QByteArray>{"a.bin", "alpha"}));
    EXPECT_EQ(files->at(1).second, big);
    // The second argument limits the unpacked size. The 1048576 bytes of big.bin are far over
    // 1000, so the result is nullopt and not a partial list.
    EXPECT_FALSE(extractBackupArchive(*packed.bytes, 1000).has_value());
    EXPECT_FALSE(extractBackupArchive("not a zip at all").has_value());
}

TEST_F(BackupCloudTest, aBackupOfOneQt40RestoredIntoAFreshOneGivesTheSamePresetBytes) {
    std::vector<std::array<QByteArray, 3>> made;
    QString fileKey;
    {
        // The scope ends the first device before the second one is created, so nothing but the
        // cloud's copy links the two.
        control::test::Qt40DeviceFixture a;
        // The backed-up device differs from a new one in the block areas of a few presets.
        for (int n : {0, 4, 150, 296}) {
            for (int s = 0; s < 3; ++s) {
                // Writes bytes 73 and 77 of all three parts. The first becomes 7, 8 or 9 by part,
                // the second 0, 4, 150 or 96 by preset (296 % 200 = 96), so mixed-up parts or
                // presets would show. Presets 0 and 296 are the first and last of the 297.
                QByteArray &p = a.device.presets[std::size_t(n)][std::size_t(s)];
                p[kCabBlock * 18 + 1] = char(7 + s);
                p[kCabBlock * 18 + 5] = char(n % 200);
            }
        }
        // The changes come before the read, so the controller takes them in as the device's
        // content. Reading later or not at all would leave it without them.
        ASSERT_EQ(a.readAll(), std::optional<bool>(true));
        library->setDeviceContext(a.controller.get());
        made = presetBytesOf(a.device);

        const auto created = drive(a.vt, backupSelectConfirm(*library, answer(), hooks()));
        // On failure the collected toasts are printed, as they carry the flow's own reason.
        ASSERT_EQ(created, std::optional<bool>(true)) << toasts.join("; ").toStdString();
        EXPECT_EQ(loadingShown, loadingHidden);

        const auto create = server.requestsTo(cloudApi("/user/backups/create"));
        ASSERT_EQ(create.size(), 1);
        const QJsonObject body = create[0].jsonObject();
        // A fixed number of fields, so one added to or dropped from the request fails here even if
        // no other check names it.
        EXPECT_EQ(body.keys().size(), 8);
        EXPECT_EQ(body.value("name"), "Before the gig");
        EXPECT_EQ(body.value("note"), "all of it");
        EXPECT_EQ(body.value("type"), 1);
        EXPECT_EQ(body.value("fileHash"), body.value("fileKey"));
        fileKey = body.value("fileKey").toString();
        ASSERT_TRUE(objects.contains(fileKey));
        // The registered key is the stored archive's content key and its size the archive's.
        EXPECT_EQ(objectContentKey(objects[fileKey]), fileKey);
        EXPECT_EQ(body.value("sizeBytes").toInteger(), objects[fileKey].size());
        // The new backup is in the library's list without the test asking for a refresh.
        EXPECT_EQ(library->backupList().size(), 1);

        // The archive holds one all-presets bundle of kind backup, without global settings.
        const auto files = extractBackupArchive(objects[fileKey]);
        ASSERT_TRUE(files && files->size() == 1);
        const auto content = presets::readGeneralDataFile(files->first().second);
        ASSERT_TRUE(content);
        EXPECT_EQ(content->header.kind, codec::GeneralDataKind::backup);
        EXPECT_EQ(content->presetBlocks.size(), 297);
        // answer() leaves the global flag false, so the bundle must carry presets only.
        EXPECT_TRUE(content->extraBlocks.isEmpty());
        // The library was given a plain pointer to this controller, so it has to let go before the
        // fixture is destroyed at the end of the scope.
        library->setDeviceContext(nullptr);
    }
    // Nothing local is left to restore from: the archive comes from the cloud.
    QDir(presets::cloudCollectionFolder()).removeRecursively();

    control::test::Qt40DeviceFixture b;
    // Proves that the fresh device starts out different. Without this, the equality at the end
    // would also hold if the restore did nothing.
    ASSERT_NE(presetBytesOf(b.device), made);
    ASSERT_EQ(b.readAll(), std::optional<bool>(true));
    library->setDeviceContext(b.controller.get());
    BackupFlowHooks h = hooks();
    // The preset-file import with the user's choice of everything in the bundle.
    h.importBundle = [](control::Qt40Commands &c, QByteArray bundle) -> QCoro::Task<bool> {
        presets::Qt40ImportOptions options;
        options.choose = [](const presets::Qt40Bundle &) -> QCoro::Task<std::optional<presets::Qt40ImportSelection>> {
            co_return presets::Qt40ImportSelection{};
        };
        // This inner lambda is a coroutine and captures nothing: what it needs comes in as
        // parameters, which are kept in the coroutine's frame. Captures would belong to the
        // temporary lambda, which is gone after this statement while the import is still running.
        return [](control::Qt40Commands *c, QByteArray bytes, presets::Qt40ImportOptions o) -> QCoro::Task<bool> {
            auto importing = presets::importQt40PresetBytes(*c, std::move(bytes), std::move(o));
            const auto result = co_await importing;
            co_return result.success;
        }(&c, std::move(bundle), std::move(options));
    };
    ASSERT_FALSE(library->backupList().isEmpty());
    // Writing a whole device takes longer than making the backup, so this run gets an hour of
    // virtual time (3600000 ms).
    const auto restored = drive(b.vt, restoreCloudBackup(*library, library->backupList().first(), h), 3600000);
    ASSERT_EQ(restored, std::optional<bool>(true)) << toasts.join("; ").toStdString();
    // Exactly one download: the local copy was removed above, and the archive is not fetched a
    // second time within the restore.
    EXPECT_EQ(server.countTo(cloudApi("/upload/get")), 1);
    EXPECT_EQ(presetBytesOf(b.device), made);
    // The archive is kept under its key for the next restore.
    EXPECT_TRUE(QFile::exists(presets::cloudCollectionFolder() + "/" + fileKey));
    library->setDeviceContext(nullptr);
}

// The decisions of the flow, tested without a virtual device. The controller only has to exist as
// context; the export is replaced by a file that the test writes, and the product detail source
// supplies the model and firmware that go into the request.
class BackupRulesTest : public BackupCloudTest {
protected:
    void SetUp() override {
        BackupCloudTest::SetUp();
        controller = std::make_unique<control::Qt40Controller>();
        library->setDeviceContext(controller.get());
        library->setProductDetailSource([] {
            control::PresetFileInfo info;
            info.productModel = "ZQT-40";
            info.firmwareVersion = "1.2.3";
            info.userPresetTotal = 297;
            return std::optional<control::PresetFileInfo>(info);
        });
        bundlePath = dir.filePath("backup.qt40AllPreset");
    }
    void TearDown() override {
        // The library lets go of the controller before it is destroyed, and the base TearDown then
        // releases the library itself.
        library->setDeviceContext(nullptr);
        controller.reset();
        BackupCloudTest::TearDown();
    }
    // A run packs its archive into this same file, so a test that starts the flow twice must write
    // the bundle again first. Truncate drops the rest of a longer earlier content.
    void writeBundle(const QByteArray &bytes) {
        QFile f(bundlePath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    BackupFlowHooks fileHooks() {
        BackupFlowHooks h = hooks();
        const QString path = bundlePath;
        // Notes the global flag and hands back the file already written. The length of exported
        // thus also tells how often the flow got as far as the export.
        h.exportBackup = [this, path](control::Qt40Commands &, bool withGlobal) {
            exported << withGlobal;
            return writtenFile(path);
        };
        return h;
    }
    testkit::ScopedVirtualTime vt;
    std::unique_ptr<control::Qt40Controller> controller;
    QString bundlePath;
    QList<bool> exported;
};

TEST_F(BackupRulesTest, aSixthBackupIsRefusedWithTheLimitsMessage) {
    // The five backups are put straight into the cloud's list, and the refresh below brings them
    // into the library, whose list is checked before the sixth is tried.
    for (int i = 1; i <= 5; ++i)
        backups.append(QJsonObject{{"id", i}, {"name", QString("B%1").arg(i)}, {"type", 1}, {"createdAt", "2026-12-30 10:00:00"}});
    BackupsPageState page(*library);
    // drive keeps a task's result in an optional, so the refresh is wrapped in a task that returns
    // a bool. The page is passed as a parameter and not captured, because the lambda is gone
    // before the task ends.
    drive(vt, [](BackupsPageState *p) -> QCoro::Task<bool> {
        co_await p->refreshBackupLists();
        co_return true;
    }(&page));
    ASSERT_EQ(library->backupList().size(), 5);
    EXPECT_FALSE(page.canAddBackup());
    writeBundle("bundle");

    const auto created = drive(vt, backupSelectConfirm(*library, answer("Sixth"), fileHooks()));
    EXPECT_EQ(created, std::optional<bool>(false));
    // Comparing the whole list also rules out a second toast.
    EXPECT_EQ(toasts, QStringList{backupLimitText()});
    // The limit is checked before the export, so a full list costs neither the work on the device
    // nor an upload.
    EXPECT_TRUE(exported.isEmpty());
    EXPECT_EQ(server.countTo(cloudApi("/qiniu/upload/pre")), 0);
    EXPECT_EQ(server.countTo(cloudApi("/user/backups/create")), 0);
}

TEST_F(BackupRulesTest, refusalsBeforeTheUploadSayWhy) {
    writeBundle("bundle");
    // exports says whether the flow gets as far as the export: a title problem stops it earlier,
    // while a failing export is itself the step that was reached. In each case there is exactly
    // one toast.
    const struct {
        const char *what;
        QVariantMap answer;
        bool exports;
        bool exportFails;
        QString toast;
    } cases[] = {
        {"no title", {{"note", "n"}}, false, false, "Please enter a title"},
        {"empty title", {{"title", ""}}, false, false, "Please enter a title"},
        {"export failed", {{"title", "T"}}, true, true, "Export failed"},
    };
    for (const auto &c : cases) {
        toasts.clear();
        exported.clear();
        BackupFlowHooks h = fileHooks();
        // The export still notes that it was called, but returns no path.
        if (c.exportFails) h.exportBackup = [this](control::Qt40Commands &, bool g) { exported << g; return noFile(); };
        const auto created = drive(vt, backupSelectConfirm(*library, c.answer, h));
        EXPECT_EQ(created, std::optional<bool>(false)) << c.what;
        EXPECT_EQ(toasts, QStringList{c.toast}) << c.what;
        EXPECT_EQ(exported.size(), c.exports ? 1 : 0) << c.what;
    }
    EXPECT_EQ(server.countTo(cloudApi("/qiniu/upload/pre")), 0);

    // Without a device nothing is asked at all.
    toasts.clear();
    // Only the product detail is taken away; the controller is still set as context. The missing
    // detail alone is enough for the flow to refuse.
    library->setProductDetailSource([] { return std::optional<control::PresetFileInfo>(); });
    EXPECT_EQ(drive(vt, backupSelectConfirm(*library, answer(), fileHooks())), std::optional<bool>(false));
    EXPECT_EQ(toasts, QStringList{"Please connect a device first"});
}

TEST_F(BackupRulesTest, theGlobalSettingsFlagReachesTheExportAndATitleOfSpacesIsAccepted) {
    writeBundle("bundle");
    EXPECT_EQ(drive(vt, backupSelectConfirm(*library, answer("   ", true), fileHooks())), std::optional<bool>(true));
    EXPECT_EQ(exported, QList<bool>{true});
    const auto create = server.requestsTo(cloudApi("/user/backups/create"));
    ASSERT_EQ(create.size(), 1);
    // The spaces are sent as they were typed, neither trimmed nor treated as a missing title.
    EXPECT_EQ(create[0].jsonObject().value("name"), "   ");
    EXPECT_EQ(create[0].jsonObject().value("product"), "ZQT-40");
    // Firmware "1.2.3" packs as 16777216 + 131072 + 768 = 16909056. The lowest byte stays 0, as
    // the text has no fourth part.
    EXPECT_EQ(create[0].jsonObject().value("version").toInteger(), (qint64(1) << 24) + (2 << 16) + (3 << 8));
    // The bundle file now holds the archive that was uploaded.
    QFile f(bundlePath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray archive = f.readAll();
    // The key can be worked out again from the file's bytes, which shows that the file left on
    // disk is the very archive that was registered.
    EXPECT_EQ(objectContentKey(archive), create[0].jsonObject().value("fileKey").toString());
    const auto files = extractBackupArchive(archive);
    ASSERT_TRUE(files && files->size() == 1);
    // The entry carries the bare file name, without the folder it was in.
    EXPECT_EQ(files->first(), (QPair<QString, QByteArray>{"backup.qt40AllPreset", "bundle"}));
}

TEST_F(BackupRulesTest, anUploadCutOffHalfwayFailsClearlyAndRegistersNoBackup) {
    // Bytes that do not compress, so the archive is over one storage block.
    QByteArray noise(5 * 1024 * 1024, '\0');
    // A fixed seed gives the same bytes in each run, so the archive's size and its number of
    // blocks do not vary.
    QRandomGenerator rng(7);
    for (qsizetype i = 0; i < noise.size(); i += 4) {
        // Four bytes at a time: the size is a multiple of 4, so the last copy ends exactly at the
        // end of the buffer.
        const quint32 v = rng.generate();
        memcpy(noise.data() + i, &v, 4);
    }
    writeBundle(noise);
    // The first block is a full 4194304 bytes and has its own route. The 5242880 bytes of noise
    // leave a bit over 1 MiB for the second block, whose request matches no route and goes to the
    // fallback.
    server.route("POST", "/store/mkblk/4194304", FakeHttpReply::json(QJsonObject{{"ctx", "c1"}}));
    server.setFallback([](const FakeHttpRequest &r) {
        // The second block (its size depends on the archive) never gets through.
        if (r.path.startsWith("/store/mkblk/")) return FakeHttpReply::drop();
        return FakeHttpReply::status(404);
    });
    const auto created = drive(vt, backupSelectConfirm(*library, answer(), fileHooks()));
    EXPECT_EQ(created, std::optional<bool>(false));
    ASSERT_EQ(toasts.size(), 1);
    // The message names the block that failed and the total. What follows the colon depends on the
    // network error, so only the beginning is compared.
    EXPECT_TRUE(toasts[0].startsWith("Upload failed at block 2 of 2: ")) << toasts[0].toStdString();
    // The upload was not completed, so neither the closing step nor the registration may be sent.
    EXPECT_EQ(server.countTo(cloudApi("/qiniu/upload/post")), 0);
    EXPECT_EQ(server.countTo(cloudApi("/user/backups/create")), 0);
    EXPECT_TRUE(backups.isEmpty());
    // The overlay stands over the export and again over the upload, and is closed after each.
    EXPECT_EQ(loadingShown, 2);
    EXPECT_EQ(loadingHidden, 2);

    // With the network back the same backup goes through.
    server.setFallback([](const FakeHttpRequest &r) {
        // The route for the first block is still in place; this answers the second one, and mkfile
        // then joins the blocks into one file.
        if (r.path.startsWith("/store/mkblk/")) return FakeHttpReply::json(QJsonObject{{"ctx", "c2"}});
        if (r.path.startsWith("/store/mkfile/")) return FakeHttpReply::json(QJsonObject{{"key", "k"}});
        return FakeHttpReply::status(404);
    });
    toasts.clear();
    // The first run may have left its archive in the file, and packing that again would back up an
    // archive instead of the bundle.
    writeBundle(noise);
    EXPECT_EQ(drive(vt, backupSelectConfirm(*library, answer(), fileHooks())), std::optional<bool>(true));
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join("; ").toStdString();
    // The count covers the whole test, so 1 means that only the second run registered a backup.
    EXPECT_EQ(server.countTo(cloudApi("/user/backups/create")), 1);
}

TEST_F(BackupRulesTest, aRestoreWithAKeyThatIsNoFileNameAsksNothing) {
    UserBackup bad;
    // A key is also the name of the file kept in the collection folder, and this one would lead
    // out of it. The flow has to refuse it before any request is sent.
    bad.fileKey = "../../etc/passwd";
    EXPECT_EQ(drive(vt, restoreCloudBackup(*library, bad, hooks())), std::optional<bool>(false));
    EXPECT_EQ(server.countTo(cloudApi("/upload/get")), 0);
    EXPECT_EQ(toasts, QStringList{"Restore failed"});
}

TEST_F(BackupRulesTest, theBackupsPageCreatesThroughTheBackupFlow) {
    // Without hooks of the test's own, the page shows its toasts in the DialogLayer and not in the
    // toasts list, so a host window has to be there before the flow runs.
    testkit::DialogHostWindow host;
    BackupsPageState page(*library);
    // The page's own step is the backup flow: an empty title is refused with its toast.
    EXPECT_EQ(drive(vt, page.hooks().create(answer(""))), std::optional<bool>(false));
    auto *toast = qobject_cast<controls::ToastView *>(controls::DialogLayer::instance().currentToast());
    // The cast gives null if there is no toast or the widget is of another class; stopping here
    // keeps the next line from using a null pointer.
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->text(), "Please enter a title");
    // And its restore step is the restore flow: a backup without a usable key is refused.
    UserBackup bad;
    bad.fileKey = "";
    EXPECT_EQ(drive(vt, page.hooks().restore(bad)), std::optional<bool>(false));
    EXPECT_EQ(server.countTo(cloudApi("/upload/get")), 0);
}

namespace {
// A small general data file of the given kind, as a writer seals it.
QByteArray bundleOfKind(codec::GeneralDataKind kind) {
    // The path is not needed because the bytes are taken straight from the writer. The chunk has
    // to be added before sealedBytes is called, so that it is part of the sealed result.
    auto writer = presets::GeneralDataWriter::open("unused", presets::packVersion("1.2.3"), "ZQT-40",
                                                   presets::sealingText("ZQT-40"), kind);
    writer->addChunk("PRST", QByteArray(12, '\1'));
    return writer->sealedBytes();
}
} // namespace

TEST_F(BackupRulesTest, onlyAFileOfKindBackupIsRestoredAnyOtherKindIsTheWrongFile) {
    // The cases differ only in the bundle inside a sound archive, so the outcome depends on the
    // kind alone. A null toast means that the text for a damaged file is expected, which applies
    // to bytes that cannot be read as a data file at all.
    const struct {
        const char *what;
        std::optional<codec::GeneralDataKind> kind; // none: bytes that are no general data file
        bool restored;
        const char *toast;
    } cases[] = {
        {"a backup", codec::GeneralDataKind::backup, true, "Restore successful!"},
        {"a preset file", codec::GeneralDataKind::preset, false, "Incorrect file type"},
        {"a download", codec::GeneralDataKind::download, false, "Incorrect file type"},
        {"no bundle at all", std::nullopt, false, nullptr},
    };
    int n = 0;
    for (const auto &c : cases) {
        const QByteArray bundle = c.kind ? bundleOfKind(*c.kind) : QByteArray("not a bundle");
        const CompressResult packed = compressBackupFiles({BackupFileEntry{"all.qt40AllPreset", std::nullopt, bundle}});
        ASSERT_TRUE(packed.success && packed.bytes);
        UserBackup backup;
        // Each case gets its own key, kind-0.zip to kind-3.zip. With a shared key, an archive
        // cached by an earlier case could be used instead of the one stored here.
        backup.fileKey = QStringLiteral("kind-%1.zip").arg(n++);
        objects[backup.fileKey] = *packed.bytes;
        QList<QByteArray> imported;
        BackupFlowHooks h = hooks();
        h.importBundle = [&imported](control::Qt40Commands &, QByteArray b) -> QCoro::Task<bool> {
            imported << b;
            // The outer lambda is no coroutine: it records the bundle straight away and returns
            // the task of the inner one. The captured reference is therefore not needed once the
            // task runs.
            return [](bool ok) -> QCoro::Task<bool> { co_return ok; }(true);
        };
        toasts.clear();
        EXPECT_EQ(drive(vt, restoreCloudBackup(*library, backup, h)), std::optional<bool>(c.restored)) << c.what;
        // A wrong kind must be noticed before the import step, so nothing of it reaches the
        // device.
        EXPECT_EQ(imported.size(), c.restored ? 1 : 0) << c.what;
        EXPECT_EQ(toasts, QStringList{c.toast ? QString::fromUtf8(c.toast) : presets::damagedFileText()}) << c.what;
    }
}

TEST_F(BackupRulesTest, aCachedArchiveThatDoesNotUnpackIsFetchedAgainAndOnlyAWholeOneIsKept) {
    const QByteArray backupBundle = bundleOfKind(codec::GeneralDataKind::backup);
    const CompressResult packed = compressBackupFiles({BackupFileEntry{"all.qt40AllPreset", std::nullopt, backupBundle}});
    ASSERT_TRUE(packed.success && packed.bytes);
    const QByteArray whole = *packed.bytes;
    // A zip keeps its directory of entries at the end, so the first half alone cannot be unpacked.
    const QByteArray cut = whole.left(whole.size() / 2);
    const QString key = "backup-key.zip";
    const QString cached = presets::cloudCollectionFolder() + "/" + key;
    UserBackup backup;
    backup.fileKey = key;
    QList<QByteArray> imported;
    BackupFlowHooks h = hooks();
    h.importBundle = [&imported](control::Qt40Commands &, QByteArray bundle) -> QCoro::Task<bool> {
        imported << bundle;
        return [](bool ok) -> QCoro::Task<bool> { co_return ok; }(true);
    };
    // Gives nullopt for a file that cannot be opened, so a missing cache file differs from an
    // empty one.
    const auto cachedBytes = [&cached] {
        QFile f(cached);
        return f.open(QIODevice::ReadOnly) ? std::optional<QByteArray>(f.readAll()) : std::nullopt;
    };

    // A download cut short on the cloud's side: refused as damaged, and nothing is left in the cache.
    objects[key] = cut;
    EXPECT_EQ(drive(vt, restoreCloudBackup(*library, backup, h)), std::optional<bool>(false));
    EXPECT_EQ(toasts, QStringList{presets::damagedFileText()});
    // Had the cut archive been kept, the next restore would find it in the cache.
    EXPECT_FALSE(QFile::exists(cached));

    // A cut-short file already in the cache: it is fetched again, and the whole archive replaces it.
    {
        QFile f(cached);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(cut);
    }
    objects[key] = whole;
    toasts.clear();
    // The failed restore above has already fetched once, so the following checks count from here
    // and not from zero.
    const int fetchesBefore = server.countTo(cloudApi("/upload/get"));
    EXPECT_EQ(drive(vt, restoreCloudBackup(*library, backup, h)), std::optional<bool>(true)) << toasts.join("; ").toStdString();
    // One fetch more: the cached file was found unusable and replaced within the same restore,
    // without the user starting it again.
    EXPECT_EQ(server.countTo(cloudApi("/upload/get")), fetchesBefore + 1);
    EXPECT_EQ(imported, QList<QByteArray>{backupBundle});
    // Comparing the whole content shows that the cut file was replaced and not added to.
    EXPECT_EQ(cachedBytes(), std::optional<QByteArray>(whole));

    // The next restore trusts the whole cached archive and asks the cloud nothing.
    EXPECT_EQ(drive(vt, restoreCloudBackup(*library, backup, h)), std::optional<bool>(true));
    EXPECT_EQ(server.countTo(cloudApi("/upload/get")), fetchesBefore + 1);
    // The bundle was imported a second time although the number of fetches did not change, so it
    // came from the cache.
    EXPECT_EQ(imported.size(), 2);
}
