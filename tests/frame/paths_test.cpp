/*
 * Checks the helpers that build, clean and take apart file paths, and those that touch the disk:
 * deleting a file, reading bytes and making the app's folders. Names given from outside are
 * reduced to one path component, so a built path stays in its folder. The folder test uses a
 * temporary support directory and a virtual clock, because a newly made folder is followed by a
 * short wait.
 */
#include "app/frame/paths.h"

#include "tests/support/log_capture.h"
#include "tests/support/virtual_timers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zyvo::frame;
using zyvo::testkit::LogCapture;
using zyvo::testkit::ScopedVirtualTime;

TEST(Paths, fileBaseNameFollowsTheNameRules) {
    // Only the last extension is dropped, a leading dot doesn't start one, and slashes at the end
    // are ignored even when there are two. The root gives an empty name, while an absent path
    // stays absent.
    struct Case {
        std::optional<QString> path;
        bool withExtension;
        std::optional<QString> expected;
    } cases[] = {
        {"/tmp/x/archive.tar.gz", false, "archive.tar"},
        {"/tmp/x/.hidden", false, ".hidden"},
        {"/tmp/x/folder/", false, "folder"},
        {"/tmp/x/c.wav", true, "c.wav"},
        {"/tmp/x/folder//", true, "folder"},
        {"/a/..", false, ".."},
        {"noext", false, "noext"},
        {"/", false, ""},
        {"", true, ""},
        {std::nullopt, false, std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(fileBaseName(c.path, c.withExtension), c.expected) << c.path.value_or("<absent>").toStdString();
    }
}

TEST(Paths, cacheFilePathJoinsFolderNameAndExtension) {
    // Slashes and backslashes are trimmed from the end of the folder and the start of the name, so
    // that exactly one separator joins them.
    EXPECT_EQ(cacheFilePath(QString("/data/dir///"), "\\name", false, "bin"), "/data/dir/name.bin");
    // The flag puts a Cache folder between the two.
    EXPECT_EQ(cacheFilePath(QString("/data/dir\\/"), "//name", true, "bin"), "/data/dir/Cache/name.bin");
    EXPECT_EQ(cacheFilePath(QString("/data/dir"), "preset", false), "/data/dir/preset.zyvo");
    // The joining dot is added in any case, so an extension is to be passed without one.
    EXPECT_EQ(cacheFilePath(QString("/data/dir"), "p", false, ".json"), "/data/dir/p..json");
    EXPECT_EQ(cacheFilePath(std::nullopt, "p", false), std::nullopt);
}

TEST(Paths, aHostileNameCannotLeaveItsFolder) {
    // Separators, control characters and the colon turn into "_", in the extension as well as in
    // the name. Dots may stay, since ".._.._etc_passwd" without a separator is an ordinary name.
    // The name ".." alone becomes "_", which with an empty extension gives "_.".
    struct Case {
        QString name;
        QString extension;
        QString expected;
    } cases[] = {
        {"../../etc/passwd", "zyvo", "/data/dir/.._.._etc_passwd.zyvo"},
        {"..", "", "/data/dir/_."},
        {"a\\..\\b", "zyvo", "/data/dir/a_.._b.zyvo"},
        {QString("evil\nname\x01"), "zyvo", "/data/dir/evil_name_.zyvo"},
        {"name", "/../../x", "/data/dir/name._.._.._x"},
        {"C:stuff", "zyvo", "/data/dir/C_stuff.zyvo"},
    };
    for (const auto &c : cases) {
        const auto path = cacheFilePath(QString("/data/dir"), c.name, false, c.extension);
        ASSERT_TRUE(path) << c.name.toStdString();
        EXPECT_EQ(*path, c.expected);
        EXPECT_TRUE(isInsideFolder("/data/dir", *path));
    }
}

TEST(Paths, sanitizeFileNameMakesOneSafeComponent) {
    EXPECT_EQ(sanitizeFileName("My Preset 1"), "My Preset 1");
    EXPECT_EQ(sanitizeFileName("a/b"), "a_b");
    // These two and the empty name below would mean a folder or nothing at all, so each becomes
    // "_".
    EXPECT_EQ(sanitizeFileName("."), "_");
    EXPECT_EQ(sanitizeFileName(".."), "_");
    EXPECT_EQ(sanitizeFileName(""), "_");
    EXPECT_EQ(sanitizeFileName(QString::fromUtf8("音色")), QString::fromUtf8("音色"));
    // Shares the text "/data/dir" but is a sibling, so comparing prefixes alone isn't enough; in
    // the next case the ".." has to be resolved first.
    EXPECT_FALSE(isInsideFolder("/data/dir", "/data/dir2/x"));
    EXPECT_FALSE(isInsideFolder("/data/dir", "/data/dir/../x"));
}

TEST(Paths, cloudAssetPathsReachTheBundleEntry) {
    EXPECT_EQ(cloudPackageAssetPath("assets/cloud/close.png"), "packages/zyvo_cloud/assets/cloud/close.png");
    EXPECT_EQ(cloudPackageAssetPath("plugins/zyvo_cloud/assets/login/icon_verify_big.png"),
              "packages/zyvo_cloud/assets/login/icon_verify_big.png");
    // The plugin part is taken out wherever it stands, and what came before it is kept behind the
    // package prefix.
    EXPECT_EQ(cloudPackageAssetPath("x/plugins/zyvo_cloud/assets/a.png"), "packages/zyvo_cloud/x/assets/a.png");
}

TEST(Paths, extensionsAndNormalisedPaths) {
    EXPECT_EQ(fileExtensionWithoutDot("/a/b/c.wav"), "wav");
    EXPECT_EQ(fileExtensionWithoutDot("/a/archive.tar.gz"), "gz");
    // A dot in a folder's name doesn't count as the start of an extension.
    EXPECT_EQ(fileExtensionWithoutDot("/a.dir/noext"), "");
    EXPECT_EQ(fileExtensionWithoutDot(".hidden"), "");
    // Runs of slashes or backslashes become one slash, and the one at the end is kept.
    EXPECT_EQ(normalizePath(QString("a//b\\\\c/")), "a/b/c/");
    EXPECT_EQ(normalizePath(std::nullopt), std::nullopt);
}

TEST(Paths, deleteFileIfPresentDeletesFilesOnly) {
    QTemporaryDir dir;
    LogCapture log;
    const QString file = dir.path() + "/bundle.tmp";
    {
        // The inner block closes the file before it is deleted, as an open file can't be removed
        // on every platform.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    EXPECT_TRUE(deleteFileIfPresent(file));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(deleteFileIfPresent(file));
    EXPECT_TRUE(log.lines().isEmpty()); // a missing file is not an error
    // A folder is refused and logged, unlike a missing file, and must still be there afterwards.
    EXPECT_FALSE(deleteFileIfPresent(dir.path()));
    EXPECT_TRUE(QDir(dir.path()).exists());
    EXPECT_TRUE(log.contains("FileUtil error "));
}

TEST(Paths, appFoldersAreMadeUnderTheSupportFolderAndNeverOutsideIt) {
    QTemporaryDir dir;
    // Set for the whole process, so it is cleared again at the end of the test.
    AppDirectories::setApplicationSupportDir(dir.path());
    ScopedVirtualTime vt;
    std::optional<QString> result;
    bool done = false;
    // A coroutine lambda keeps its captures in the closure and not in its own frame, so the
    // closure must have a name and outlive each run.
    auto task = [&]() -> QCoro::Task<void> {
        result = co_await compressFolderPath();
        done = true;
    };
    auto running = task();
    EXPECT_FALSE(done); // a fresh folder gets its settling time
    // The wait is 160 ms: still open after 159, over after 1 more.
    vt.advanceBy(159);
    EXPECT_FALSE(done);
    vt.advanceBy(1);
    ASSERT_TRUE(done);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, dir.path() + "/ZYVO/Compress/Compress/");
    EXPECT_TRUE(QDir(*result).exists());

    // The second time the folder exists: no wait.
    done = false;
    auto again = task();
    EXPECT_TRUE(done);

    // Three ways out of the support folder: a leading "..", enough ".." further in to climb above
    // it, and an absolute path.
    EXPECT_FALSE(ensureAppFolderNow("../outside"));
    EXPECT_FALSE(ensureAppFolderNow("ZYVO/../../outside"));
    EXPECT_FALSE(ensureAppFolderNow("/etc"));
    EXPECT_TRUE(ensureAppFolderNow("ZYVO/Cloud/Collection/Backup/"));
    AppDirectories::setApplicationSupportDir({});
}

TEST(Paths, readFileBytesReportsAMissingFile) {
    QString error;
    EXPECT_FALSE(readFileBytes("/nonexistent/zyvo/file", &error));
    EXPECT_FALSE(error.isEmpty());
    // A missing asset gives no value, so a caller can tell it from an empty one.
    EXPECT_FALSE(loadAssetBytes("assets/nothing/here.png"));
}
