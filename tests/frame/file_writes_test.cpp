/*
 * Checks that replacing a file's contents is all or nothing: a write that fails leaves the old
 * bytes in place, no stray file beside them and an error text. The failures are real ones,
 * provoked by a file size limit or an absent folder, and the outcome is read back from a temporary
 * directory.
 */
#include "app/frame/file_writes.h"
#include "tests/support/file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zyvo;

namespace {

// A file that can't be opened reads as "<missing>", so a lost file and an emptied one give
// different results.
QByteArray contentOf(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(FileWrites, aWriteThatFailsPartWayKeepsTheFileThatWasThereAndLeavesNoTemporary) {
    QTemporaryDir dir;
    const QString path = dir.filePath("kept.bin");
    ASSERT_TRUE(frame::replaceFileContents(path, "the good file"));
    struct Case {
        const char *what;
        qint64 size;
    };
    // Just over the limit, and far over it (the last flush and the first write both fail).
    const Case cases[] = {{"just over", 65}, {"far over", 200000}};
    for (const Case &c : cases) {
        // Declared inside the loop, so the text of the first case can't satisfy the check of the
        // second.
        QString error;
        {
            testkit::ScopedFileSizeLimit full(64);
            EXPECT_FALSE(frame::replaceFileContents(path, QByteArray(c.size, 'n'), &error)) << c.what;
        }
        EXPECT_FALSE(error.isEmpty()) << c.what;
        EXPECT_EQ(contentOf(path), "the good file") << c.what;
        // Hidden is listed too, or a leftover with a leading dot would go unnoticed.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.bin"}) << c.what;
    }
    ASSERT_TRUE(frame::replaceFileContents(path, "a new file"));
    EXPECT_EQ(contentOf(path), "a new file");
}

TEST(FileWrites, aFolderThatIsNotThereFailsAndGivesPermissionsToTheNewFile) {
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(frame::replaceFileContents(dir.filePath("no/such/folder/x"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
    const QString path = dir.filePath("secret");
    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    ASSERT_TRUE(frame::replaceFileContents(path, "s", nullptr, mode));
    // The mask keeps just the read bits of group and others; the owner's bits play no part in the
    // comparison.
    EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
}
