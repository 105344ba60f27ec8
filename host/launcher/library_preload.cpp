#include "host/launcher/library_preload.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cstring>
#include <optional>
#include <dlfcn.h>
#include <link.h>

namespace zyvo::host {

namespace {

struct DynamicEntries {
    QStringList needed;
    QStringList runPath;
};

template <typename T>
bool readAt(const QByteArray &file, quint64 offset, T *out) {
    if (offset > quint64(file.size()) || quint64(file.size()) - offset < sizeof(T)) return false;
    std::memcpy(out, file.constData() + offset, sizeof(T));
    return true;
}

// The string at `offset` of the string table that starts at `table` in the file; empty when it runs off it.
QString stringAt(const QByteArray &file, quint64 table, quint64 offset) {
    if (table > quint64(file.size()) || offset >= quint64(file.size()) - table) return {};
    const char *begin = file.constData() + table + offset;
    const void *end = std::memchr(begin, 0, size_t(quint64(file.size()) - table - offset));
    return end ? QString::fromLocal8Bit(begin, int(static_cast<const char *>(end) - begin)) : QString();
}

// The needed libraries and the run path of the ELF file at `path`, a file of this machine's own kind.
DynamicEntries dynamicEntriesOf(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    // Only the headers and the dynamic section are read, from the mapped file.
    const qint64 size = f.size();
    uchar *mapped = f.map(0, size);
    if (!mapped) return {};
    const QByteArray file = QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), size);
    ElfW(Ehdr) header;
    if (!readAt(file, 0, &header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != (sizeof(void *) == 8 ? ELFCLASS64 : ELFCLASS32) ||
        header.e_phentsize != sizeof(ElfW(Phdr)))
        return {};
    QList<ElfW(Phdr)> loads;
    std::optional<ElfW(Phdr)> dynamic;
    for (int i = 0; i < header.e_phnum; ++i) {
        ElfW(Phdr) ph;
        if (!readAt(file, header.e_phoff + quint64(i) * sizeof ph, &ph)) return {};
        if (ph.p_type == PT_LOAD) loads << ph;
        if (ph.p_type == PT_DYNAMIC) dynamic = ph;
    }
    if (!dynamic) return {};
    // The string table is named by its address once loaded; the segment that holds it gives its place in
    // the file.
    const auto fileOffsetOf = [&](quint64 address) -> std::optional<quint64> {
        for (const ElfW(Phdr) &ph : loads) {
            if (address >= ph.p_vaddr && address - ph.p_vaddr < ph.p_filesz) return address - ph.p_vaddr + ph.p_offset;
        }
        return std::nullopt;
    };
    QList<quint64> needed;
    std::optional<quint64> strtab, runPath;
    for (quint64 at = dynamic->p_offset; at + sizeof(ElfW(Dyn)) <= dynamic->p_offset + dynamic->p_filesz;
         at += sizeof(ElfW(Dyn))) {
        ElfW(Dyn) entry;
        if (!readAt(file, at, &entry) || entry.d_tag == DT_NULL) break;
        if (entry.d_tag == DT_NEEDED) needed << entry.d_un.d_val;
        if (entry.d_tag == DT_STRTAB) strtab = fileOffsetOf(entry.d_un.d_ptr);
        // RUNPATH replaces RPATH where both are given, as for the loader.
        if (entry.d_tag == DT_RUNPATH || (entry.d_tag == DT_RPATH && !runPath)) runPath = entry.d_un.d_val;
    }
    if (!strtab) return {};
    DynamicEntries out;
    for (quint64 n : needed) {
        const QString name = stringAt(file, *strtab, n);
        if (!name.isEmpty()) out.needed << name;
    }
    if (runPath) {
        const QString origin = QFileInfo(path).absolutePath();
        for (QString dir : stringAt(file, *strtab, *runPath).split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
            dir.replace(QLatin1String("${ORIGIN}"), origin).replace(QLatin1String("$ORIGIN"), origin);
            out.runPath << dir;
        }
    }
    return out;
}

struct Collection {
    QStringList toolkitFolders;
    QSet<QString> loaded;
    QSet<QString> seenOwn, seenSystem;
    QStringList out;
};

// The first of `folders` that holds `name`; empty when none does.
QString foundIn(const QStringList &folders, const QString &name) {
    for (const QString &dir : folders) {
        const QString candidate = dir + QLatin1Char('/') + name;
        if (QFileInfo::exists(candidate)) return candidate;
    }
    return {};
}

bool isToolkitLibrary(const QString &soname) { return soname.startsWith(QLatin1String("libQt")); }

void collect(const QString &path, Collection &c) {
    const DynamicEntries entries = dynamicEntriesOf(path);
    for (const QString &name : entries.needed) {
        const QString own = foundIn(entries.runPath, name);
        if (!own.isEmpty()) {
            if (!c.seenOwn.contains(name)) {
                c.seenOwn.insert(name);
                collect(own, c);
            }
            continue;
        }
        // What the process holds already is neither listed nor looked into: it came with all it needs.
        if (c.loaded.contains(name) || c.seenSystem.contains(name)) continue;
        c.seenSystem.insert(name);
        c.out << name;
        // What a toolkit library needs of the system comes with it (its own start-up code is left to the
        // host library's load, see loadableAhead).
        if (isToolkitLibrary(name)) {
            const QString toolkit = foundIn(c.toolkitFolders, name);
            if (!toolkit.isEmpty()) collect(toolkit, c);
        }
    }
}

} // namespace

QStringList systemLibrariesNeededBy(const QString &path, const QStringList &toolkitFolders,
                                    const QSet<QString> &alreadyLoaded) {
    Collection c;
    c.toolkitFolders = toolkitFolders;
    c.loaded = alreadyLoaded;
    collect(path, c);
    return c.out;
}

QSet<QString> loadedLibraryNames() {
    QSet<QString> names;
    ::dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            const QString path = QString::fromLocal8Bit(info->dlpi_name ? info->dlpi_name : "");
            if (!path.isEmpty()) static_cast<QSet<QString> *>(data)->insert(QFileInfo(path).fileName());
            return 0;
        },
        &names);
    return names;
}

bool loadableAhead(const QString &soname) {
    return !isToolkitLibrary(soname) && !soname.startsWith(QLatin1String("ld-linux"));
}

void LibraryPreload::start(const QString &hostLibraryPath, const QStringList &toolkitFolders) {
    if (m_thread.joinable()) return;
    m_thread = std::thread([hostLibraryPath, toolkitFolders] {
        for (const QString &soname : systemLibrariesNeededBy(hostLibraryPath, toolkitFolders, loadedLibraryNames())) {
            if (!loadableAhead(soname)) continue;
            // Held to the end of the run: the host library's load takes each over as already loaded.
            ::dlopen(QFile::encodeName(soname).constData(), RTLD_LAZY | RTLD_LOCAL);
        }
    });
}

} // namespace zyvo::host
