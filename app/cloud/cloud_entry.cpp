/*
 * Opens the cloud library and keeps its surroundings in order: gateway addresses, category tree,
 * server state and expired logins. Set-up passes on the device context and the addresses first,
 * then starts the requests that depend on them. Opening a page waits for the server check before
 * it closes dialogs and pushes the route. Contact with the router, dialogs and toasts goes through
 * the hooks, whose gaps the constructor fills with defaults. One shared entry serves the app and
 * moves from a fallback controller to the app's own once that exists.
 */
#include "app/cloud/cloud_entry.h"

#include "app/cloud/account_holder.h"
#include "app/cloud/category_tree.h"
#include "app/cloud/cloud_dialogs.h"
#include "app/cloud/cloud_home_state.h"
#include "app/cloud/cloud_library_controller.h"
#include "app/cloud/cloud_services.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/toasts.h"
#include "app/frame/analytics.h"
#include "app/frame/l10n.h"
#include "app/frame/network_monitor.h"
#include "app/frame/route_helpers.h"
#include "app/frame/service_registry.h"
#include "app/frame/version.h"
#include "engine/logger.h"
#include "engine/timers.h"

#include <QJsonObject>

namespace zyvo::cloud {

namespace {

QString l10n(const char *key) { return frame::l10nOf().text(QString::fromUtf8(key)); }

// The cloud pages are the routes whose names carry the library's prefix.
bool isCloudPageName(const QString &name) { return name.startsWith(QLatin1String("ZyvoCloud")); }

// Only empty hooks are filled, so a caller's own functions stay. Later code calls most hooks
// without testing them and relies on this having run.
void fillHooks(CloudEntryHooks &hooks) {
    if (!hooks.toast) hooks.toast = [](const QString &t) { controls::showToast(t); };
    if (!hooks.closeTopDialog) hooks.closeTopDialog = [] { controls::DialogLayer::instance().dismiss(); };
    if (!hooks.networkAvailable) {
        hooks.networkAvailable = [] {
            auto &monitor = frame::NetworkStatusMonitor::instance();
            // A monitor that has not started knows nothing yet, so it counts as having network and
            // no warning appears.
            return !monitor.started() || monitor.hasNetwork();
        };
    }
    if (!hooks.pushRoute) {
        hooks.pushRoute = [](QString route) -> QCoro::Task<void> {
            frame::Router *router = frame::rootRouter();
            if (!router || !router->hasRoute(route)) {
                // The library's panel is a tagged dialog over whatever page is shown.
                if (hasCloudDialogBuilder(route)) {
                    // The dialog's future is dropped, so this branch finishes as soon as the panel
                    // is shown, whereas the route branch awaits the push.
                    openCloudDialog(route);
                    co_return;
                }
                engine::zlog(QStringLiteral("openCloudPage: no route ") + route);
                co_return;
            }
            auto push = router->pushNamed(route, route);
            co_await push;
        };
    }
    if (!hooks.openPageNames) {
        hooks.openPageNames = [] {
            QStringList names;
            if (frame::Router *router = frame::rootRouter()) {
                for (const auto &m : router->matches())
                    if (m.route && !m.route->name.isEmpty()) names << m.route->name;
            }
            return names;
        };
    }
    if (!hooks.closePage) {
        hooks.closePage = [](const QString &name) {
            frame::Router *router = frame::rootRouter();
            if (!router) return;
            for (const auto &m : router->matches()) {
                if (m.route && m.route->name == name) {
                    router->removeMatch(m.id);
                    // Leaves after the first removal, so one call closes one match of that name
                    // and the loop does not run on after the router has changed.
                    return;
                }
            }
        };
    }
    if (!hooks.reloadUserState) {
        hooks.reloadUserState = []() -> QCoro::Task<void> {
            if (auto *holder = frame::appServices().find<CloudAccountModel>()) {
                auto refresh = holder->refreshSignedInUser();
                co_await refresh;
            }
        };
    }
    if (!hooks.appLabel) hooks.appLabel = [] { return frame::appVersionLabel(); };
}

} // namespace

CloudLibraryEntry::CloudLibraryEntry(CloudServices &services, CloudLibraryController &library, CloudEntryHooks hooks,
                                     QObject *parent)
    : QObject(parent), m_services(services), m_library(&library), m_hooks(std::move(hooks)),
      m_serverInfo(services.core()) {
    fillHooks(m_hooks);
    // Set here and not in fillHooks() because this default needs the entry's own services.
    if (!m_hooks.setBaseAddresses) m_hooks.setBaseAddresses = [this] { m_services.useConfiguredGateway(); };
}

void CloudLibraryEntry::setLibrary(CloudLibraryController &library) { m_library = &library; }

void CloudLibraryEntry::toast(const QString &text) {
    if (m_hooks.toast && !text.isEmpty()) m_hooks.toast(text);
}

void CloudLibraryEntry::closeTopDialogTwice() {
    m_hooks.closeTopDialog();
    m_hooks.closeTopDialog();
}

void CloudLibraryEntry::setUpCloudController(control::FamilyController *deviceContext, bool onlyAddresses) {
    if (m_library) m_library->setDeviceContext(deviceContext);
    // Must come before the requests below, so that they go to the configured gateway.
    m_hooks.setBaseAddresses();
    if (onlyAddresses) return;
    if (!m_expiryRegistered) {
        m_expiryRegistered = true;
        // The services keep this handler and may outlive the entry; the QPointer turns a late call
        // into nothing.
        QPointer<CloudLibraryEntry> self(this);
        m_services.setLoginExpiredHandler([self](const QString &message) {
            if (self) self->handleSessionExpired(message);
        });
    }
    // Not awaited: a QCoro task starts running at the call and goes on when its result is dropped,
    // so set-up returns while both requests are still under way.
    loadCategoryTree();
    m_serverInfo.fetchServerInfo(m_hooks.appLabel());
}

QCoro::Task<bool> CloudLibraryEntry::loadCategoryTree() {
    QPointer<CloudLibraryEntry> self(this);
    if (!m_library) co_return false;
    // Only a tree the service vouched for is reused; anything else asks again.
    if (m_library->categoryTree() && m_library->categoryTree()->success) co_return true;
    // The filter works before (or without) the network from the cache or the shipped tree.
    if (auto local = loadLocalCategoryTree()) {
        m_library->storeCategoryTree(std::move(local));
    }
    try {
        auto request = m_services.categories().requestCategoryTree();
        const ReplyMap reply = co_await request;
        // The entry may have been deleted during the request, so self is tested before any member
        // is touched.
        if (!self || !m_library) co_return false;
        // A transport failure or an error page carries no tree: the local tree stays.
        if (!reply.contains(QStringLiteral("tree"))) co_return false;
        auto tree = categoryTreeFromJson(QJsonObject::fromVariantMap(reply));
        if (!tree) co_return false;
        // Saved before the next line moves the tree away.
        saveCategoryTree(*tree);
        m_library->storeCategoryTree(std::move(*tree));
        // A reply whose tree is not marked successful is still stored but returns false, so the
        // next call asks the service again.
        co_return m_library->categoryTree()->success;
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("getCategoryTree error ") + QString::fromUtf8(e.what()));
        co_return false;
    }
}

QCoro::Task<bool> CloudLibraryEntry::openCloudPage(bool needsDevice) {
    QPointer<CloudLibraryEntry> self(this);
    auto check = m_serverInfo.fetchServerInfo(m_hooks.appLabel());
    co_await check;
    // The page that asked may have closed while the check ran, taking the entry with it.
    if (!self) co_return false;
    if (!serviceAvailable()) {
        toast(l10n("System maintenance in progress") + QStringLiteral("..."));
        co_return false;
    }
    // Being offline only warns; the page still opens, since the category filter can work from a
    // local tree.
    if (!m_hooks.networkAvailable()) toast(l10n("Please check your network connection."));
    closeTopDialogTwice();
    if (m_library && m_library->deviceContext()) {
        auto push = pushCloudPage();
        co_await push;
        co_return true;
    }
    // By now the dialogs are closed. With needsDevice true and no device context, nothing is
    // pushed and the caller gets false.
    if (needsDevice) co_return false;
    auto push = m_hooks.pushRoute(kCloudPageRoute);
    co_await push;
    co_return true;
}

QCoro::Task<void> CloudLibraryEntry::pushCloudPage() {
    auto push = m_hooks.pushRoute(kCloudPageRoute);
    co_await push;
}

void CloudLibraryEntry::handleSessionExpired(const QString &) {
    const qint64 now = engine::timers().now();
    // Several requests can fail on the same expired login, and only the first gets a reaction.
    // Ignored calls do not renew m_lastExpiry, so the quiet time runs from the last handled expiry
    // and a steady stream cannot silence it for good.
    if (m_lastExpiry && now - *m_lastExpiry < kExpiryQuietMs) return;
    m_lastExpiry = now;
    ++m_expiryReactions;
    m_hooks.reloadUserState();
    closeCloudSubPages();
    closeTopDialogTwice();
    toast(l10n("Your session has expired. Please log in again."));
}

void CloudLibraryEntry::closeCloudSubPages() {
    // The names are collected before any page is closed, because closing changes the set of open
    // pages. The main cloud page itself stays open.
    QStringList names;
    for (const QString &name : m_hooks.openPageNames())
        if (isCloudPageName(name) && name != kCloudPageRoute) names << name;
    for (const QString &name : names) m_hooks.closePage(name);
}

QCoro::Task<void> CloudLibraryEntry::setAnalyticsUserId(QString userId) {
    auto &service = frame::AnalyticsService::instance();
    // Both tasks are started before either is awaited, so they run side by side. The optionals
    // hold them, since either service may be absent; analytics must also be initialised.
    std::optional<QCoro::Task<void>> crash, analytics;
    if (auto *reporter = service.crashReporter()) crash.emplace(reporter->setUserIdentifier(userId));
    if (service.initialised()) {
        if (auto *client = service.analytics()) analytics.emplace(client->setUserId(userId));
    }
    if (crash) co_await *crash;
    if (analytics) co_await *analytics;
}

CloudLibraryEntry &cloudLibraryEntry() {
    static CloudLibraryController *fallback = nullptr;
    auto *library = frame::appServices().find<CloudLibraryController>();
    // The initialiser runs once, on the first call, while the library lookup above is repeated on
    // each call. The entry is created with new and not deleted here, so references to it stay
    // valid.
    static CloudLibraryEntry *entry = [library] {
        if (library) return new CloudLibraryEntry(cloudServices(), *library);
        fallback = new CloudLibraryController(cloudServices().core());
        return new CloudLibraryEntry(cloudServices(), *fallback);
    }();
    // The entry may be asked for before the root view provides the app's controller (the start-up set-up);
    // from then on every page and the entry share that one.
    if (library && &entry->library() != library) {
        // If the first call found no library, the fallback may already hold a tree and a device.
        // Both are handed over before the switch, so start-up work is not lost. On the next call
        // the two controllers match and this block is skipped.
        if (fallback) {
            library->storeCategoryTree(fallback->categoryTree());
            library->setDeviceContext(fallback->deviceHandle());
        }
        entry->setLibrary(*library);
    }
    return *entry;
}

} // namespace zyvo::cloud
