#pragma once

#include "app/cloud/category_tree.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <optional>

namespace zyvo::cloud {

class CloudLibraryController;

// The flags the home page's chips and category filter change; only the given ones are touched.
struct CloudFilterFlags {
    std::optional<bool> onlyMyLikes;
    std::optional<bool> sortByLikes;
    std::optional<bool> sortByDownloads;
    std::optional<QSet<QString>> selectedIds;
    std::optional<bool> categoryFilter;
};

// Each given flag of the three clears all three first (at most one is set); ids and the category flag are
// simply stored. The listeners hear of every stored value.
void setCloudFilterFlags(CloudLibraryController &library, const CloudFilterFlags &flags);
void setCloudSearchText(CloudLibraryController &library, const QString &text);
// Both lists from their first page together, under the loading overlay.
QCoro::Task<void> refreshCloudLists(CloudLibraryController &library);
// The all chip: flags, category filter and search text cleared (the selected ids stay), both lists reloaded.
QCoro::Task<void> resetCloudFilters(CloudLibraryController &library);
QCoro::Task<void> toggleSortByDownloads(CloudLibraryController &library);
QCoro::Task<void> toggleSortByLikes(CloudLibraryController &library);
QCoro::Task<void> toggleOnlyMyLikes(CloudLibraryController &library);
QCoro::Task<void> clearCloudSearch(CloudLibraryController &library);

// Which chip reads as selected: the all chip only while no flag and no category filter is set.
struct ChipSelection {
    bool all = false, downloads = false, likes = false, myLikes = false;
};
ChipSelection chipSelection(const CloudLibraryController &library);
// The page layout's chip bar index: 3 only-my-likes, 2 likes, 1 downloads, else 0.
int chipBarIndex(const CloudLibraryController &library);
// Languages whose words run long enough for the panel to shrink its toolbar font and cap the chips.
bool isLongWordLanguage(const QString &locale);

// The groups the category filter offers: the children of "List" under the first root tagged
// "type_preset_parameter"; none when no root qualifies.
std::optional<QList<CategoryNode>> categoryTagGroups(const CategoryTreeResponse &tree);

// ---- the local copy of the category tree ----
inline const QString kCategoryCacheName = QStringLiteral("category_tree.json");
inline const QString kCategoryAsset = QStringLiteral(":/assets/category.json");

// The tree last read or received in this run (none until then).
std::optional<CategoryTreeResponse> &appCategoryTree();
// The cache file in the documents folder, parsed; none when missing or unreadable.
std::optional<CategoryTreeResponse> readCachedCategoryTree();
// Writes the text to the cache file; failures are ignored (the asset stays the fall-back).
void writeCategoryTreeCache(const QByteArray &text);
// The cache, else the shipped asset (which is then written to the cache), else the run's last tree.
std::optional<CategoryTreeResponse> loadLocalCategoryTree();
// A reply with "success" true becomes the run's tree and is cached; true when it was.
bool saveCategoryTree(const CategoryTreeResponse &reply);

} // namespace zyvo::cloud
