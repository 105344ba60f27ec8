// The archive library: the backups' zip archives over libarchive (see app/cloud/cloud_backup_create.h).

#include "app/cloud/cloud_backup_create.h"

#include "app/cloud/http_client_core.h"
#include "app/frame/paths.h"
#include "engine/logger.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace zyvo::cloud {

namespace {

// Closing is part of archive_write_free: a writer destroyed while still open is closed first,
// which can still push output to its file or callback.
struct ArchiveWriteDeleter {
    void operator()(archive *a) const { archive_write_free(a); }
};
struct ArchiveReadDeleter {
    void operator()(archive *a) const { archive_read_free(a); }
};
struct EntryDeleter {
    void operator()(archive_entry *e) const { archive_entry_free(e); }
};

// The client pointer is the QByteArray handed to archive_write_open. Returning the full length
// tells libarchive the whole chunk was consumed; zero or a negative value would count as a write
// failure.
la_ssize_t appendToBuffer(archive *, void *client, const void *data, size_t length) {
    static_cast<QByteArray *>(client)->append(static_cast<const char *>(data), qsizetype(length));
    return la_ssize_t(length);
}

// Gives a configured writer that has no destination yet: the caller opens it on a file or a
// callback. It is null when libarchive cannot allocate one, so callers test it before opening.
std::unique_ptr<archive, ArchiveWriteDeleter> newZipWriter() {
    std::unique_ptr<archive, ArchiveWriteDeleter> a(archive_write_new());
    if (!a) return a;
    archive_write_set_format_zip(a.get());
    archive_write_zip_set_compression_deflate(a.get());
    // No block padding after the central directory: readers look for it at the very end.
    archive_write_set_bytes_per_block(a.get(), 0);
    archive_write_set_bytes_in_last_block(a.get(), 1);
    return a;
}

// Writes one regular file in the order libarchive requires: header, data, finish. The size must be
// set before the header goes out, since libarchive accepts no more data than the header announced.
// Any status other than ARCHIVE_OK, warnings included, makes the entry fail.
bool addEntry(archive *a, const QString &name, const QByteArray &bytes) {
    std::unique_ptr<archive_entry, EntryDeleter> e(archive_entry_new());
    archive_entry_set_pathname_utf8(e.get(), name.toUtf8().constData());
    archive_entry_set_size(e.get(), la_int64_t(bytes.size()));
    archive_entry_set_filetype(e.get(), AE_IFREG);
    archive_entry_set_perm(e.get(), 0644);
    archive_entry_set_mtime(e.get(), time_t(QDateTime::currentSecsSinceEpoch()), 0);
    if (archive_write_header(a, e.get()) != ARCHIVE_OK) return false;
    // An empty file is complete with its header, so the data call is skipped. A short write counts
    // as failure: 10 bytes given and 6 accepted returns false.
    if (!bytes.isEmpty() && archive_write_data(a, bytes.constData(), size_t(bytes.size())) != la_ssize_t(bytes.size()))
        return false;
    return archive_write_finish_entry(a) == ARCHIVE_OK;
}

// In-memory bytes win over a path when an entry has both. An empty result means the entry has
// neither, while an empty file still yields an engaged, zero-length array and so gets its place in
// the zip.
std::optional<QByteArray> entryBytes(const BackupFileEntry &entry) {
    if (entry.bytes) return entry.bytes;
    if (!entry.path) return std::nullopt;
    QFile f(*entry.path);
    if (!f.open(QIODevice::ReadOnly)) throw CloudError(QString::fromUtf8("cannot read ") + *entry.path);
    return f.readAll();
}

// Every entry that has bytes, then the archive's end; a failure of either throws.
void writeEntriesAndClose(archive *a, const QList<BackupFileEntry> &entries) {
    for (const BackupFileEntry &e : entries) {
        const auto bytes = entryBytes(e);
        if (!bytes) continue;
        if (!addEntry(a, e.name, *bytes)) throw CloudError(QString::fromUtf8("zip: cannot add ") + e.name);
    }
    // Closing writes the zip's central directory and flushes the last output, so neither the file
    // nor the buffer is a complete archive before this succeeds.
    if (archive_write_close(a) != ARCHIVE_OK) throw CloudError(QString::fromUtf8("zip: cannot close"));
}

} // namespace

// Adds up the input sizes, then builds the zip in a cache file when they exceed the limit and in
// memory otherwise. On success the result carries either one file entry or the bytes; a failed
// step returns a default-constructed result.
CompressResult compressBackupFilesNow(const QList<BackupFileEntry> &entries) {
    CompressResult out;
    try {
        qint64 total = 0;
        for (const BackupFileEntry &e : entries) {
            // Uses the same precedence as entryBytes, so the sum counts what will be packed.
            // QFileInfo reports 0 for a missing file, which therefore only fails later, when it is
            // opened.
            if (e.bytes) total += e.bytes->size();
            else if (e.path) total += QFileInfo(*e.path).size();
        }
        // The uncompressed total is compared, not the zip's size, and a total exactly at the limit
        // still goes to memory.
        if (total > kInMemoryArchiveLimit) {
            const QString folder = frame::AppDirectories::documentsDir() + QString::fromUtf8("/ZYVO/Compress/Compress");
            if (!QDir().mkpath(folder)) return out;
            const QString path = folder + QString::fromUtf8("/compressCache_") +
                                 QString::number(QDateTime::currentMSecsSinceEpoch()) + QString::fromUtf8(".zip");
            auto a = newZipWriter();
            // libarchive takes a byte path, so the name is converted to the encoding Qt uses for
            // file names on this system.
            if (!a || archive_write_open_filename(a.get(), QFile::encodeName(path).constData()) != ARCHIVE_OK) return out;
            writeEntriesAndClose(a.get(), entries);
            // Set only after the close has succeeded, as writeEntriesAndClose throws otherwise.
            out.success = true;
            out.files = QList<BackupFileEntry>{BackupFileEntry{QFileInfo(path).fileName(), path, std::nullopt}};
            return out;
        }
        // Must be declared before the writer: locals are destroyed in reverse order, and a writer
        // freed after an exception may still append to this buffer.
        QByteArray zip;
        auto a = newZipWriter();
        if (!a || archive_write_open(a.get(), &zip, nullptr, &appendToBuffer, nullptr) != ARCHIVE_OK) return out;
        writeEntriesAndClose(a.get(), entries);
        out.success = true;
        out.bytes = zip;
    } catch (const std::exception &e) {
        engine::zlog(QString::fromUtf8("compressBackupFiles error ") + QString::fromUtf8(e.what()));
        out = CompressResult{};
    }
    return out;
}

// All or nothing: a read error, a warning or too much data discards the entries gathered so far. A
// readable archive without regular files gives an empty list, not an empty optional.
std::optional<QList<QPair<QString, QByteArray>>> extractBackupArchiveNow(const QByteArray &zip, qint64 maxTotal) {
    std::unique_ptr<archive, ArchiveReadDeleter> a(archive_read_new());
    if (!a) return std::nullopt;
    archive_read_support_format_zip(a.get());
    // libarchive reads straight from the caller's array without copying it, so zip has to stay
    // alive and unchanged until the reader is freed.
    if (archive_read_open_memory(a.get(), zip.constData(), size_t(zip.size())) != ARCHIVE_OK) return std::nullopt;
    QList<QPair<QString, QByteArray>> out;
    qint64 total = 0;
    archive_entry *entry = nullptr;
    while (true) {
        const int r = archive_read_next_header(a.get(), &entry);
        if (r == ARCHIVE_EOF) break;
        if (r != ARCHIVE_OK) return std::nullopt;
        // Directories, links and the like are passed over; the next header call skips whatever
        // data they hold.
        if (archive_entry_filetype(entry) != AE_IFREG) continue;
        const char *name = archive_entry_pathname_utf8(entry);
        QByteArray data;
        char buffer[64 * 1024];
        while (true) {
            const la_ssize_t n = archive_read_data(a.get(), buffer, sizeof buffer);
            if (n < 0) return std::nullopt;
            if (n == 0) break;
            // The total runs across entries, not per entry. With maxTotal 100000, entries of 60000
            // and 50000 bytes fail during the second, while exactly 100000 bytes pass.
            total += n;
            // Counted as it unpacks, so an archive that claims little and inflates to much stops here.
            if (total > maxTotal) return std::nullopt;
            data.append(buffer, qsizetype(n));
        }
        out.append({name ? QString::fromUtf8(name) : QString(), data});
    }
    return out;
}

} // namespace zyvo::cloud

// C linkage keeps the symbol name unmangled and default visibility exports it even from a library
// built with hidden symbols. The signature still uses C++ and Qt types, so callers need matching
// ones.
extern "C" __attribute__((visibility("default"))) zyvo::cloud::CompressResult
zyvo_compress_backup_files(const QList<zyvo::cloud::BackupFileEntry> &entries) {
    return zyvo::cloud::compressBackupFilesNow(entries);
}

extern "C" __attribute__((visibility("default"))) std::optional<QList<QPair<QString, QByteArray>>>
zyvo_extract_backup_archive(const QByteArray &zip, qint64 maxTotal) {
    return zyvo::cloud::extractBackupArchiveNow(zip, maxTotal);
}
