#pragma once

#include "app/cloud/category_tree.h"
#include "app/cloud/cloud_download_registry.h"
#include "app/cloud/cloud_preset.h"
#include "app/cloud/cloud_preset_queries.h"
#include "app/cloud/cloud_text_models.h"
#include "app/control/family_controller.h"
#include "app/control/product_descriptors.h"
#include "app/frame/change_notifier.h"

#include <QPointer>
#include <QSet>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace zyvo::cloud {

class CloudLibraryController;
class CloudPresetActions;

// The pull-to-refresh indicator of a list. The list controller, not the indicator, decides when a refresh
// or a load is over: the indicator only takes the result it is given.
class RefreshIndicatorController : public QObject {
    Q_OBJECT
public:
    enum class Phase { idle, processing, processed };
    enum class Result { none, success, fail, noMore };
    explicit RefreshIndicatorController(QObject *parent = nullptr) : QObject(parent) {}

    Phase phase() const { return m_phase; }
    Result result() const { return m_result; }
    bool busy() const { return m_busy; }

    // A pull (or a load) has started: processing, with the busy mark.
    void begin();
    // Takes the result; while processing it moves to processed and stops the busy mark.
    void finish(Result result);

signals:
    void changed();

private:
    Phase m_phase = Phase::idle;
    Result m_result = Result::none;
    bool m_busy = false;
};

// One paged list of the library (the public presets, the user's own presets, the favourites): its page
// number, state, items and end flag. Owned by the library controller, whose listeners hear its changes.
class CloudPresetListController : public QObject {
    Q_OBJECT
public:
    enum class Kind { publicPresets, ownPresets, favorites };
    CloudPresetListController(Kind kind, CloudLibraryController &owner);

    Kind kind() const { return m_kind; }
    CloudLibraryController &owner() const { return *m_owner; }

    int pageNumber = 1;
    CloudListState state = CloudListState::refreshingFirst;
    QString failure; // why the last page did not load; empty after one did
    bool firstLoad = true;
    bool busy = false;
    CloudPresetList items;
    CloudPresetList extraItems; // emptied with the items on every reset
    bool isEnd = false;
    const int pageSize = CloudPresetQueries::kPageSize;

    RefreshIndicatorController &indicator() { return m_indicator; }

    // One load unless one is running (a refresh started while one runs is dropped, not queued).
    QCoro::Task<void> refreshPresetList(ListRefreshOptions options = {});
    // The step itself: the state before and after, the page load, the indicator and the owner's listeners.
    QCoro::Task<void> runPresetListLoad(ListRefreshOptions options);
    // The page load of this list (public or own presets).
    QCoro::Task<CloudPresetPage> loadPage(ListRefreshOptions options);
    // After a reset that did not succeed the listeners hear of it 250 ms later (the placeholder does not
    // flash); otherwise at once.
    QCoro::Task<void> notifyPresetList(ListRefreshOptions options);
    void finishRefreshIndicator(bool success);

    // What the list views watch: state, end flag and item count together.
    struct Watched {
        CloudListState state;
        bool isEnd;
        qsizetype count;
        bool operator==(const Watched &) const = default;
    };
    Watched watched() const { return {state, isEnd, items.size()}; }

private:
    Kind m_kind;
    QPointer<CloudLibraryController> m_owner;
    RefreshIndicatorController m_indicator;
};

// The app-wide controller of the cloud tone library: the query options, the paged lists, the category tree
// and the device context, for the whole run.
class CloudLibraryController : public frame::ChangeNotifier {
    Q_OBJECT
public:
    explicit CloudLibraryController(HttpClientCore &core, QObject *parent = nullptr);
    ~CloudLibraryController() override;

    HttpClientCore &core() const { return m_queries.core(); }
    CloudPresetQueries &queries() { return m_queries; }

    // ---- query options ----
    bool sortByDownloads() const { return m_sortByDownloads; }
    bool sortByLikes() const { return m_sortByLikes; }
    bool onlyMyLikes() const { return m_onlyMyLikes; }
    bool categoryFilter() const { return m_categoryFilter; }
    const QSet<QString> &selectedCategoryIds() const { return m_selectedCategoryIds; }
    // The search text the queries send.
    const ObservableText &searchText() const { return m_searchText; }
    // The search field's text.
    const TextController &searchField() const { return m_searchField; }
    // The search field's focus (the field asks for it and gives it up through it).
    FocusNode &searchFocus() { return m_searchFocus; }
    int ownPresetsPage() const { return m_ownPresetsPage; }
    // 0 public library, 1 own presets.
    int currentTabIndex() const { return m_currentTabIndex; }
    const std::optional<CategoryTreeResponse> &categoryTree() const { return m_categoryTree; }

    // The query options' named updates; each tells `queryChanged`.
    void storeSort(bool byDownloads, bool byLikes, bool onlyMine);
    void setSelectedCategoryIds(const QSet<QString> &ids);
    void setCategoryFilter(bool on);
    // The text the queries send (its own signal tells it).
    void setSearchText(const QString &text) { m_searchText.setValue(text); }
    void setSearchFieldText(const QString &text) { m_searchField.setText(text); }
    // Both the field and the sent text emptied.
    void clearSearch();
    // Tells `tabChanged`.
    void setCurrentTabIndex(int index);
    // Tells `categoryTreeChanged`.
    void storeCategoryTree(std::optional<CategoryTreeResponse> tree);

    // What the library shows of the device page that opened it: the entry picked last and the list of
    // presets found for it (both let go when that device's page closes).
    const CloudPresetPtr &selectedEntry() const { return m_selectedEntry; }
    const CloudPresetList &resultList() const { return m_resultList; }
    void storeDeviceResults(CloudPresetPtr entry, CloudPresetList list);

    // The preset downloads of the run (the cards follow their file's task).
    CloudDownloadRegistry &downloads() { return m_downloads; }

    // The user's backups of type 1 for the connected product, as last listed; tells `backupsChanged`.
    const QList<UserBackup> &backupList() const { return m_backupList; }
    void storeBackupList(QList<UserBackup> backups);

    // ---- device context ----
    // The family controller of the device page that opened the library; none at start.
    // The family page that opens the library hands over its controller; pages read it, and the library's
    // writes to the device (a preset taken, a backup) go through that controller's commands.
    void setDeviceContext(control::FamilyController *controller) { m_deviceContext = controller; }
    const control::FamilyController *deviceContext() const { return m_deviceContext; }
    control::FamilyController *deviceHandle() const { return m_deviceContext; }
    // The connected product as the library describes it: from the device context's first-family
    // controller (linked, firmware known), else none. Tests and other families may replace the source.
    std::optional<control::PresetFileInfo> productDetail() const;
    using ProductDetailSource = std::function<std::optional<control::PresetFileInfo>()>;
    void setProductDetailSource(ProductDetailSource source) { m_productDetailSource = std::move(source); }
    bool hasProductDetailSource() const { return bool(m_productDetailSource); }

    // ---- signed-in user (the client's stored record) ----
    bool signedIn() const;
    std::optional<qint64> signedInUserId() const;

    // The actions on one preset (like, download, take into the device, delete), created on first use with
    // their default hooks; their busy flags are the library's for the run.
    CloudPresetActions &actions();

    // ---- the paged lists, created on first use ----
    CloudPresetListController &publicList();
    CloudPresetListController &ownList();
    CloudPresetListController &favoritesList();

    // The page loads of the two list controllers and of the favourites list.
    QCoro::Task<CloudPresetPage> loadPublicPresetPage(ListRefreshOptions options);
    QCoro::Task<CloudPresetPage> loadUserPresetPage(ListRefreshOptions options);
    QCoro::Task<CloudPresetPage> loadFavoritePage();

    // The sort order the public query sends: likes over downloads over none.
    std::optional<CloudPresetSortOrder> publicSortOrder() const;
    // {"c_model": code} of the connected product, or none.
    std::optional<CloudModelFilter> modelFilter() const;
    // The category filter when it is on, else none.
    std::optional<TypeGroups> typeGroups() const;

    // When a device family's view closes: the selected entry dropped, a new empty result list, and the
    // public list's two item lists emptied.
    void resetForClosedFamily();

signals:
    // The sorts, the category filter and the chosen categories.
    void queryChanged();
    void tabChanged();
    void categoryTreeChanged();
    void backupsChanged();

private:
    friend void disposeCloudLibraryController(CloudLibraryController &controller);
    void appendPage(CloudPresetListController &list, const CloudPresetPage &page, bool reset);
    // Tells the signal unless the library is gone.
    void tell(void (CloudLibraryController::*signal)());
    CloudPresetQueries m_queries;
    std::unique_ptr<CloudPresetActions> m_actions;
    QPointer<control::FamilyController> m_deviceContext;
    QPointer<CloudPresetListController> m_public, m_own, m_favorites;
    bool m_sortByDownloads = false;
    bool m_sortByLikes = false;
    bool m_onlyMyLikes = false;
    bool m_categoryFilter = false;
    QSet<QString> m_selectedCategoryIds;
    ObservableText m_searchText;
    TextController m_searchField;
    FocusNode m_searchFocus;
    int m_ownPresetsPage = 1;
    int m_currentTabIndex = 0;
    std::optional<CategoryTreeResponse> m_categoryTree;
    CloudPresetPtr m_selectedEntry;
    CloudPresetList m_resultList;
    CloudDownloadRegistry m_downloads;
    QList<UserBackup> m_backupList;
    ProductDetailSource m_productDetailSource;
};

// The "typeGroups" filter from the tree and the selected ids: for each group under the "List" node of
// the first root tagged "type_preset_parameter", the selected ids of its children in child order; empty
// lists dropped; nothing when no group gives an id.
std::optional<TypeGroups> buildTypeGroups(const std::optional<CategoryTreeResponse> &tree,
                                          const QSet<QString> &selectedIds);

// The controller's disposal: its value notifier and focus node disposed, then the base disposal.
void disposeCloudLibraryController(CloudLibraryController &controller);

// The root view provides the library controller (created on first read over the app's cloud client), and
// a closing family view resets it through the frame's hook.
void installCloudLibraryProvider();

} // namespace zyvo::cloud
