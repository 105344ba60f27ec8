/*
 * Loads the public, own and favourite preset lists page by page and holds the sort, filter, search
 * and device state that shapes their queries. A list controller drives a load: it keeps loads from
 * overlapping, sets the visible state and asks the library for a page. The library builds the
 * query from its current state, adds the fetched items to that same list and returns the page,
 * from which the list settles its final state and page number. Code resuming after a wait checks a
 * QPointer before it touches members, as the object may be gone. The last part registers the
 * library with the app and clears it up at quit.
 */
#include "app/cloud/cloud_library_controller.h"

#include "app/cloud/cloud_preset_actions.h"
#include "app/cloud/cloud_services.h"
#include "app/cloud/http_client_core.h"
#include "app/control/qt40/qt40_state_model.h"
#include "app/controls/family_app_view.h"
#include "app/frame/root_routes.h"
#include "app/frame/service_registry.h"
#include "engine/timers.h"

#include <QCoreApplication>

namespace zyvo::cloud {

// ---------------------------------------------------------------- indicator

void RefreshIndicatorController::begin() {
    m_phase = Phase::processing;
    m_result = Result::none;
    m_busy = true;
    emit changed();
}

// The result is stored in every case, but phase and busy move on only when begin() was called
// before. A load started from code, without the indicator being pulled, therefore leaves the phase
// as it was.
void RefreshIndicatorController::finish(Result result) {
    m_result = result;
    if (m_phase == Phase::processing) {
        m_phase = Phase::processed;
        m_busy = false;
    }
    emit changed();
}

// ---------------------------------------------------------------- paged list

CloudPresetListController::CloudPresetListController(Kind kind, CloudLibraryController &owner)
    : QObject(&owner), m_kind(kind), m_owner(&owner), m_indicator(this) {}

QCoro::Task<void> CloudPresetListController::refreshPresetList(ListRefreshOptions options) {
    // A call made during a load finishes at once, and its options are dropped, not queued.
    if (busy) co_return;
    busy = true;
    QPointer<CloudPresetListController> self(this);
    try {
        auto step = runPresetListLoad(options);
        co_await step;
    } catch (...) {
        // Cleared before the exception goes on, or the list would turn down every later load.
        if (self) self->busy = false;
        throw;
    }
    if (self) self->busy = false;
}

QCoro::Task<void> CloudPresetListController::runPresetListLoad(ListRefreshOptions options) {
    QPointer<CloudPresetListController> self(this);
    if (options.reset) {
        pageNumber = 1;
        // A reset counts as a first load again when the earlier one ended without data. After
        // refreshingErrorNodata the list shows refreshingFirst; after refreshSuccess or
        // refreshError it shows refreshing.
        if (!firstLoad && state != CloudListState::refreshFirstNoData && state != CloudListState::refreshingErrorNodata) {
            state = CloudListState::refreshing;
        } else {
            state = CloudListState::refreshingFirst;
            firstLoad = false;
        }
        // Listeners hear of the refreshing state before the request goes out.
        auto before = notifyPresetList(options);
        co_await before;
        if (!self) co_return;
    }
    auto load = loadPage(options);
    const CloudPresetPage page = co_await load;
    if (!self) co_return;
    failure = page.success ? QString() : page.message;
    if (!page.success) {
        // The library has already handled the page here, and for the public and own lists a reset
        // cleared the items even on failure. A failed reset that brought no items thus ends as
        // refreshingErrorNodata, while a failed third page with two pages of items kept ends as
        // refreshError.
        state = items.isEmpty() ? CloudListState::refreshingErrorNodata : CloudListState::refreshError;
        finishRefreshIndicator(false);
    } else {
        state = CloudListState::refreshSuccess;
        // Moves on only after success, so a public or favourites page that failed is asked for
        // again under the same number.
        ++pageNumber;
        finishRefreshIndicator(true);
    }
    auto after = notifyPresetList(options);
    co_await after;
}

QCoro::Task<CloudPresetPage> CloudPresetListController::loadPage(ListRefreshOptions options) {
    if (!m_owner) co_return CloudPresetPage{};
    if (m_kind == Kind::ownPresets) {
        auto load = m_owner->loadUserPresetPage(options);
        CloudPresetPage page = co_await load;
        co_return page;
    }
    if (m_kind == Kind::favorites) {
        auto load = m_owner->loadFavoritePage();
        CloudPresetPage page = co_await load;
        co_return page;
    }
    auto load = m_owner->loadPublicPresetPage(options);
    CloudPresetPage page = co_await load;
    co_return page;
}

QCoro::Task<void> CloudPresetListController::notifyPresetList(ListRefreshOptions options) {
    QPointer<CloudPresetListController> self(this);
    // Holds back two notifications by 250 ms: the one before a reset's load, which delays the
    // request as well, and the one after a reset that failed. A success and any further page are
    // announced at once.
    if (state != CloudListState::refreshSuccess && options.reset) {
        co_await engine::timers().sleep(250);
        if (!self) co_return;
    }
    if (m_owner) m_owner->notifyUnlessDisposed();
}

void CloudPresetListController::finishRefreshIndicator(bool success) {
    m_indicator.finish(success ? RefreshIndicatorController::Result::success : RefreshIndicatorController::Result::fail);
}

// ---------------------------------------------------------------- library controller

CloudLibraryController::CloudLibraryController(HttpClientCore &core, QObject *parent)
    : frame::ChangeNotifier(parent), m_queries(core) {}

CloudLibraryController::~CloudLibraryController() = default;

std::optional<control::PresetFileInfo> CloudLibraryController::productDetail() const {
    // A source that is set decides alone: when it gives nothing, the device is not asked.
    if (m_productDetailSource) return m_productDetailSource();
    if (!m_deviceContext) return std::nullopt;
    // Any other device model gives a null cast and so no product detail, which leaves the queries
    // without a model filter.
    auto *qt40 = qobject_cast<const control::Qt40StateModel *>(m_deviceContext.data());
    if (!qt40) return std::nullopt;
    return control::qt40PresetFileInfo(qt40->hasLink(), qt40->firmwareVersion());
}

bool CloudLibraryController::signedIn() const {
    const UserRecord &user = core().user();
    // Both parts are needed: a user id whose token is empty counts as signed out.
    return user.uid > 0 && !user.token.isEmpty();
}

std::optional<qint64> CloudLibraryController::signedInUserId() const {
    if (!signedIn()) return std::nullopt;
    return core().user().uid;
}

CloudPresetActions &CloudLibraryController::actions() {
    if (!m_actions) m_actions = std::make_unique<CloudPresetActions>(*this);
    return *m_actions;
}

CloudPresetListController &CloudLibraryController::publicList() {
    // The new list takes the library as its QObject parent and is deleted with it. The own and
    // favourites lists are made the same way, each on first request.
    if (!m_public) m_public = new CloudPresetListController(CloudPresetListController::Kind::publicPresets, *this);
    return *m_public;
}

CloudPresetListController &CloudLibraryController::ownList() {
    if (!m_own) m_own = new CloudPresetListController(CloudPresetListController::Kind::ownPresets, *this);
    return *m_own;
}

CloudPresetListController &CloudLibraryController::favoritesList() {
    if (!m_favorites) m_favorites = new CloudPresetListController(CloudPresetListController::Kind::favorites, *this);
    return *m_favorites;
}

// Only-my-likes is no sort order; it goes to the public query as a flag of its own, and with it
// alone this gives nothing.
std::optional<CloudPresetSortOrder> CloudLibraryController::publicSortOrder() const {
    if (m_sortByLikes) return CloudPresetSortOrder::likeCount;
    if (m_sortByDownloads) return CloudPresetSortOrder::download;
    return std::nullopt;
}

std::optional<CloudModelFilter> CloudLibraryController::modelFilter() const {
    // With neither a device nor a source there is no model to filter by, and the query is sent
    // without one.
    if (!m_deviceContext && !m_productDetailSource) return std::nullopt;
    const auto detail = productDetail();
    if (!detail || detail->productModel.isEmpty()) return std::nullopt;
    return CloudModelFilter{detail->productModel};
}

std::optional<TypeGroups> CloudLibraryController::typeGroups() const {
    // Switching the filter off leaves the selected ids stored but unused, so switching it on again
    // brings the same choice back.
    if (!m_categoryFilter) return std::nullopt;
    return buildTypeGroups(m_categoryTree, m_selectedCategoryIds);
}

void CloudLibraryController::appendPage(CloudPresetListController &list, const CloudPresetPage &page, bool reset) {
    list.isEnd = page.isEnd;
    // The old items go only now, when the new page has arrived, so they stay in the list while a
    // reset is loading. A page without items adds nothing, but its end mark is still taken over.
    if (reset) {
        list.items.clear();
        list.extraItems.clear();
    }
    if (page.items) list.items.append(*page.items);
    notifyUnlessDisposed();
}

QCoro::Task<CloudPresetPage> CloudLibraryController::loadPublicPresetPage(ListRefreshOptions options) {
    QPointer<CloudLibraryController> self(this);
    // Sort, filters and search text are copied before the wait and captured by value. A change
    // made while the fetch runs affects the next load, not this one.
    const auto sort = publicSortOrder();
    const auto filter = modelFilter();
    const auto groups = typeGroups();
    const bool myLikes = m_onlyMyLikes;
    const QString search = m_searchText.value();
    CloudPresetQueries *queries = &m_queries;
    PresetPageQuery query = [queries, filter, myLikes, sort, search, groups](int page, int size) {
        return queries->queryPublicPresets(filter, myLikes, sort, page, size, search, groups);
    };
    auto fetch = fetchPresetPage(query, publicList().pageNumber);
    CloudPresetPage page = co_await fetch;
    if (!self) co_return page;
    appendPage(publicList(), page, options.reset);
    co_return page;
}

QCoro::Task<CloudPresetPage> CloudLibraryController::loadUserPresetPage(ListRefreshOptions options) {
    QPointer<CloudLibraryController> self(this);
    if (options.reset) m_ownPresetsPage = 1;
    const auto filter = modelFilter();
    const auto groups = typeGroups();
    const QString search = m_searchText.value();
    // The own list is paged by this counter, not by the list controller's pageNumber, which is
    // counted but not sent for this kind.
    const int asked = m_ownPresetsPage;
    CloudPresetQueries *queries = &m_queries;
    PresetPageQuery query = [queries, filter, search, groups](int page, int size) {
        return queries->queryUserPresets(filter, page, size, search, groups);
    };
    auto fetch = fetchPresetPage(query, asked);
    CloudPresetPage page = co_await fetch;
    if (!self) co_return page;
    m_ownPresetsPage = asked + 1;
    appendPage(ownList(), page, options.reset);
    co_return page;
}

QCoro::Task<CloudPresetPage> CloudLibraryController::loadFavoritePage() {
    QPointer<CloudLibraryController> self(this);
    // Favourites are asked for by page number alone; sort, model, category and search do not apply
    // to them.
    auto request = m_queries.queryFavoritePresets(favoritesList().pageNumber);
    const ReplyMap reply = co_await request;
    CloudPresetPage page = favoritePageFromReply(reply);
    if (!self) co_return page;
    if (page.items) favoritesList().items.append(*page.items);
    notifyUnlessDisposed();
    co_return page;
}

// All the plain change signals go through here, so a setter called after disposal still stores its
// value but emits nothing.
void CloudLibraryController::tell(void (CloudLibraryController::*signal)()) {
    if (!isDisposed()) emit(this->*signal)();
}

void CloudLibraryController::storeSort(bool byDownloads, bool byLikes, bool onlyMine) {
    m_sortByDownloads = byDownloads;
    m_sortByLikes = byLikes;
    m_onlyMyLikes = onlyMine;
    // One signal after all three flags are stored, so a listener does not see two of them set
    // halfway through a change.
    tell(&CloudLibraryController::queryChanged);
}

void CloudLibraryController::setSelectedCategoryIds(const QSet<QString> &ids) {
    m_selectedCategoryIds = ids;
    tell(&CloudLibraryController::queryChanged);
}

void CloudLibraryController::setCategoryFilter(bool on) {
    m_categoryFilter = on;
    tell(&CloudLibraryController::queryChanged);
}

void CloudLibraryController::clearSearch() {
    m_searchField.clear();
    // The loads read this value, not the field, so both have to be emptied.
    m_searchText.setValue(QString());
}

void CloudLibraryController::setCurrentTabIndex(int index) {
    // Choosing the open tab again sends no signal, whereas the setters for sort, ids and category
    // filter signal even for an equal value.
    if (m_currentTabIndex == index) return;
    m_currentTabIndex = index;
    tell(&CloudLibraryController::tabChanged);
}

void CloudLibraryController::storeCategoryTree(std::optional<CategoryTreeResponse> tree) {
    m_categoryTree = std::move(tree);
    tell(&CloudLibraryController::categoryTreeChanged);
}

// Stores both without a signal, unlike storeBackupList.
void CloudLibraryController::storeDeviceResults(CloudPresetPtr entry, CloudPresetList list) {
    m_selectedEntry = std::move(entry);
    m_resultList = std::move(list);
}

void CloudLibraryController::storeBackupList(QList<UserBackup> backups) {
    m_backupList = std::move(backups);
    tell(&CloudLibraryController::backupsChanged);
}

void CloudLibraryController::resetForClosedFamily() {
    m_selectedEntry.reset();
    m_resultList = CloudPresetList{};
    // Uses the member directly, because publicList() would create a list only to empty it. The own
    // and favourites lists keep their items.
    if (m_public) {
        m_public->items.clear();
        m_public->extraItems.clear();
    }
}

// ---------------------------------------------------------------- free functions

std::optional<TypeGroups> buildTypeGroups(const std::optional<CategoryTreeResponse> &tree,
                                          const QSet<QString> &selectedIds) {
    // Gives one id list per tag group, in tree order. With groups {1, 2} and {3}, selecting 3 and
    // 1 gives [[1], [3]], and selecting only 2 gives [[2]]. Selected ids the tree does not contain
    // are dropped, and if none is left the result is nothing, not an empty filter.
    if (selectedIds.isEmpty() || !tree) return std::nullopt;
    const CategoryNode *root = nullptr;
    for (const CategoryNode &node : tree->tree) {
        if (node.nameTag == QLatin1String("type_preset_parameter")) {
            root = &node;
            break;
        }
    }
    if (!root) return std::nullopt;
    const CategoryNode *listNode = nullptr;
    for (const CategoryNode &child : root->children) {
        if (child.name == QLatin1String("List")) {
            listNode = &child;
            break;
        }
    }
    if (!listNode) return std::nullopt;
    TypeGroups groups;
    for (const CategoryNode &group : listNode->children) {
        QStringList ids;
        for (const CategoryNode &tag : group.children) {
            // Tree ids are numbers and the selection holds text, so they are compared in decimal
            // form: 12 matches "12".
            const QString id = QString::number(tag.id);
            if (selectedIds.contains(id)) ids.append(id);
        }
        if (!ids.isEmpty()) groups.append(ids);
    }
    if (groups.isEmpty()) return std::nullopt;
    return groups;
}

void disposeCloudLibraryController(CloudLibraryController &controller) {
    controller.m_searchText.dispose();
    controller.m_searchFocus.dispose();
    frame::disposeController(controller);
}

void installCloudLibraryProvider() {
    static bool installed = false;
    // A second call would add the provider and the quit handler once more.
    if (installed) return;
    installed = true;
    frame::addRootStateProvider([](frame::ServiceRegistry &registry) {
        registry.provideLazy<CloudLibraryController>(
            [] { return std::make_shared<CloudLibraryController>(cloudServices().core()); });
    });
    // A closing family view lets go of what the library kept for its device. A library nobody opened has
    // nothing to let go of, so none is created for it.
    controls::setCloudListResetHook([] {
        try {
            if (auto *library = frame::rootNavigatorContext().findCreated<CloudLibraryController>())
                library->resetForClosedFamily();
        } catch (const frame::LookupError &) {
            // No root view, no library to reset.
        }
    });
    // The library lives for the run; at its end it leaves nothing registered behind.
    if (qApp) {
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
            // Looks up only a library that already exists, so quitting does not create one, and
            // skips one that was disposed earlier.
            if (auto *library = frame::appServices().findCreated<CloudLibraryController>())
                if (!library->isDisposed()) disposeCloudLibraryController(*library);
        });
    }
}

} // namespace zyvo::cloud
