#pragma once

#include "app/cloud/server_info.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace zyvo::control {
class FamilyController;
}

namespace zyvo::cloud {

class CloudLibraryController;
class CloudServices;

inline const QString kCloudPageRoute = QStringLiteral("ZyvoCloudPage");

// What the library's entry uses of the app around it; every hook has a working default.
struct CloudEntryHooks {
    std::function<void(const QString &)> toast;          // default: the app's toast
    std::function<void()> closeTopDialog;                // default: the dialog layer's top dialog
    std::function<bool()> networkAvailable;              // default: the system's network state
    // Pushes the named route with the name as its route setting; awaited. Default: the root router.
    std::function<QCoro::Task<void>(QString route)> pushRoute;
    // The names of the open pages the router knows, in stack order, and the closing of one by name.
    // Default: the root router's stack.
    std::function<QStringList()> openPageNames;
    std::function<void(const QString &)> closePage;
    // Reloads the user state from the stored user info. Default: the app's account holder.
    std::function<QCoro::Task<void>()> reloadUserState;
    // Points the client at the configured cloud and user-centre base addresses. Default: the services'
    // configured gateway.
    std::function<void()> setBaseAddresses;
    // The app's identifying text sent with the service-information request.
    std::function<QString()> appLabel;                   // default: the app's version label
};

// How the app opens the cloud tone library, the library's set-up, and its reaction when the service
// reports an expired sign-in.
class CloudLibraryEntry : public QObject {
    Q_OBJECT
public:
    // Expiry reports closer together than this are one reaction.
    static constexpr qint64 kExpiryQuietMs = 1500;

    CloudLibraryEntry(CloudServices &services, CloudLibraryController &library, CloudEntryHooks hooks = {},
                      QObject *parent = nullptr);

    CloudLibraryController &library() const { return *m_library; }
    void setLibrary(CloudLibraryController &library);
    bool serviceAvailable() const { return m_serverInfo.serviceAvailable(); }
    CloudEntryHooks &hooks() { return m_hooks; }

    // The set-up: the device context (may be none), the base addresses and, unless only the addresses
    // are asked for, the expiry reaction (registered once), the category tree and the service check.
    void setUpCloudController(control::FamilyController *deviceContext, bool onlyAddresses = false);

    // Opens the library unless the service is under maintenance; true when a page was pushed.
    QCoro::Task<bool> openCloudPage(bool needsDevice = true);
    QCoro::Task<void> pushCloudPage();
    // The expired-sign-in reaction: once per burst of reports.
    void handleSessionExpired(const QString &message = {});
    // Closes every open cloud page but the library page itself.
    void closeCloudSubPages();
    // The user id on the crash reports and, once the analytics platform is up, on the analytics.
    QCoro::Task<void> setAnalyticsUserId(QString userId);

    // The category tree from the service; the library keeps it when the reply reads as one.
    QCoro::Task<bool> loadCategoryTree();

    int expiryReactions() const { return m_expiryReactions; }

private:
    void toast(const QString &text);
    void closeTopDialogTwice();

    CloudServices &m_services;
    QPointer<CloudLibraryController> m_library;
    CloudEntryHooks m_hooks;
    ServerInfoMonitor m_serverInfo;
    bool m_expiryRegistered = false;
    std::optional<qint64> m_lastExpiry;
    int m_expiryReactions = 0;
};

// The app's entry (created on first use over the app's cloud services and library controller).
CloudLibraryEntry &cloudLibraryEntry();

} // namespace zyvo::cloud
