/*
 * Changes the library's sort, filter and search state, reloads the lists to match, and keeps the
 * local copy of the category tree. A change is stored before the reload starts, because the loads
 * build their queries from what the library holds. Reloads run under the loading overlay, and a
 * standard exception from them is logged instead of reaching the caller. The tree lives in one
 * run-wide variable and one cache file, filled from the service's reply or the shipped asset.
 */
#include "app/cloud/cloud_home_state.h"

#include "app/cloud/cloud_library_controller.h"
#include "app/controls/toasts.h"
#include "app/frame/paths.h"
#include "engine/logger.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace zyvo::cloud {

namespace {

ListRefreshOptions resetOptions() {
    ListRefreshOptions options;
    options.reset = true;
    return options;
}

// The three flags behind the toggles enter only the public list's query, so the own list is not
// reloaded here.
QCoro::Task<void> refreshPublicUnderOverlay(CloudLibraryController &library) {
    QPointer<CloudLibraryController> guard(&library);
    controls::showLoading();
    try {
        auto refresh = library.publicList().refreshPresetList(resetOptions());
        co_await refresh;
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("error ") + QString::fromUtf8(e.what()));
    }
    controls::dismissLoading();
}

// Text that fails to parse and valid JSON with an array at the top both give nothing, so an empty
// cache file counts as no cache.
std::optional<CategoryTreeResponse> parseTree(const QByteArray &text) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    return categoryTreeFromJson(doc.object());
}

QString cachePath() { return QDir(frame::AppDirectories::documentsDir()).filePath(kCategoryCacheName); }

} // namespace

// Each storeSort call replaces all three flags, so with several given the last one below wins:
// likes and downloads both true end as downloads alone. A flag given as false leaves all three
// off.
void setCloudFilterFlags(CloudLibraryController &library, const CloudFilterFlags &flags) {
    // A sort chosen turns the other two off.
    if (flags.onlyMyLikes) library.storeSort(false, false, *flags.onlyMyLikes);
    if (flags.sortByLikes) library.storeSort(false, *flags.sortByLikes, false);
    if (flags.sortByDownloads) library.storeSort(*flags.sortByDownloads, false, false);
    if (flags.selectedIds) library.setSelectedCategoryIds(*flags.selectedIds);
    if (flags.categoryFilter) library.setCategoryFilter(*flags.categoryFilter);
}

void setCloudSearchText(CloudLibraryController &library, const QString &text) { library.setSearchText(text); }

QCoro::Task<void> refreshCloudLists(CloudLibraryController &library) {
    controls::showLoading();
    try {
        // Both start before either is awaited: the two lists load side by side.
        auto pub = library.publicList().refreshPresetList(resetOptions());
        auto own = library.ownList().refreshPresetList(resetOptions());
        co_await pub;
        co_await own;
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("error ") + QString::fromUtf8(e.what()));
    }
    controls::dismissLoading();
}

QCoro::Task<void> resetCloudFilters(CloudLibraryController &library) {
    library.setCategoryFilter(false);
    library.storeSort(false, false, false);
    library.clearSearch();
    auto refresh = refreshCloudLists(library);
    co_await refresh;
}

QCoro::Task<void> toggleSortByDownloads(CloudLibraryController &library) {
    CloudFilterFlags flags;
    // With downloads on, this stores false and the public list goes back to having no sort order;
    // with likes on, downloads takes its place.
    flags.sortByDownloads = !library.sortByDownloads();
    setCloudFilterFlags(library, flags);
    auto refresh = refreshPublicUnderOverlay(library);
    co_await refresh;
}

QCoro::Task<void> toggleSortByLikes(CloudLibraryController &library) {
    CloudFilterFlags flags;
    flags.sortByLikes = !library.sortByLikes();
    setCloudFilterFlags(library, flags);
    auto refresh = refreshPublicUnderOverlay(library);
    co_await refresh;
}

QCoro::Task<void> toggleOnlyMyLikes(CloudLibraryController &library) {
    CloudFilterFlags flags;
    flags.onlyMyLikes = !library.onlyMyLikes();
    setCloudFilterFlags(library, flags);
    auto refresh = refreshPublicUnderOverlay(library);
    co_await refresh;
}

QCoro::Task<void> clearCloudSearch(CloudLibraryController &library) {
    library.clearSearch();
    auto refresh = refreshCloudLists(library);
    co_await refresh;
}

ChipSelection chipSelection(const CloudLibraryController &library) {
    ChipSelection s;
    s.downloads = library.sortByDownloads();
    s.likes = library.sortByLikes();
    s.myLikes = library.onlyMyLikes();
    s.all = !s.downloads && !s.likes && !s.myLikes && !library.categoryFilter();
    return s;
}

// The category filter is not looked at: when it alone is on this gives 0, while chipSelection
// marks no chip.
int chipBarIndex(const CloudLibraryController &library) {
    if (library.onlyMyLikes()) return 3;
    if (library.sortByLikes()) return 2;
    if (library.sortByDownloads()) return 1;
    return 0;
}

bool isLongWordLanguage(const QString &locale) {
    static const QStringList kLong{"es", "fr", "pt", "de", "ko", "ru"};
    // Only the language part counts, with either separator: "pt_BR" and "pt-BR" are both cut to
    // "pt" and match, "en_US" becomes "en" and does not.
    return kLong.contains(locale.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0));
}

// A tagged root without a "List" child is passed over and the search goes on with the next root.
std::optional<QList<CategoryNode>> categoryTagGroups(const CategoryTreeResponse &tree) {
    for (const CategoryNode &root : tree.tree) {
        if (root.nameTag != QLatin1String("type_preset_parameter")) continue;
        for (const CategoryNode &child : root.children)
            if (child.name == QLatin1String("List")) return child.children;
    }
    return std::nullopt;
}

std::optional<CategoryTreeResponse> &appCategoryTree() {
    static std::optional<CategoryTreeResponse> tree;
    return tree;
}

std::optional<CategoryTreeResponse> readCachedCategoryTree() {
    QFile file(cachePath());
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
    return parseTree(file.readAll());
}

void writeCategoryTreeCache(const QByteArray &text) {
    QDir().mkpath(frame::AppDirectories::documentsDir());
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a write
    // that breaks off leaves the previous cache whole.
    QSaveFile file(cachePath());
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(text);
    file.commit();
}

std::optional<CategoryTreeResponse> loadLocalCategoryTree() {
    // A readable cache replaces the run's tree even when one is already held.
    if (auto cached = readCachedCategoryTree()) {
        appCategoryTree() = cached;
        return cached;
    }
    QFile asset(kCategoryAsset);
    if (!asset.open(QIODevice::ReadOnly)) return appCategoryTree();
    const QByteArray text = asset.readAll();
    auto tree = parseTree(text);
    if (!tree) return appCategoryTree();
    appCategoryTree() = tree;
    // The asset's own text is cached once it has parsed, so the next call finds it in the cache
    // and does not get as far as the asset.
    writeCategoryTreeCache(text);
    return tree;
}

bool saveCategoryTree(const CategoryTreeResponse &reply) {
    if (!reply.success) return false;
    appCategoryTree() = reply;
    // readCachedCategoryTree reads this text back through categoryTreeFromJson, so writer and
    // reader have to keep the same field names.
    writeCategoryTreeCache(categoryTreeToJsonText(reply));
    return true;
}

} // namespace zyvo::cloud
