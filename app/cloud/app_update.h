#pragma once

#include "app/frame/version.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace zyvo::cloud {
struct AppRelease;
struct VersionCheckReply;
class VersionService;
class ReleaseListService;
} // namespace zyvo::cloud

namespace zyvo::cloud {

// Whether the latest published version is newer than the running app. A version that cannot be packed
// shows no update. When the app's own code cannot be packed (no build number, or one above 255), the
// three-part versions are compared, so a release equal to the running one never keeps the badge on.
bool isNewerRelease(const QString &latestVersion, frame::VersionNumber appCode, const QString &appVersionName);

// The address the update dialog opens: the macOS address, else the download address, only when it is
// https; a cache-busting query item "r" with the number is added through QUrlQuery.
std::optional<QUrl> updateLinkFor(const QString &macOSUrl, const QString &downloadUrl, double random);

// The app-wide update state: whether a newer release than the running app is published.
class AppUpdateState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool hasUpdate() const { return m_hasUpdate; }
    void setHasUpdate(bool on) {
        m_hasUpdate = on;
        emit changed();
    }
    // Asks the cloud service; sets hasUpdate from a reply with a latest version (else leaves it) and
    // notifies in every case. The reply's data, or nothing when the request failed.
    QCoro::Task<std::optional<cloud::VersionCheckReply>> checkForAppUpdate(cloud::VersionService &service);
    QCoro::Task<std::optional<cloud::VersionCheckReply>> checkForAppUpdate();
    // The published releases, kept here; nothing when the request failed ("getAppUpdateVersions error ..."
    // is logged) and the releases kept from before stay.
    QCoro::Task<std::optional<QList<cloud::AppRelease>>> getAppUpdateVersions(cloud::ReleaseListService &service);
    QCoro::Task<std::optional<QList<cloud::AppRelease>>> getAppUpdateVersions();
    QList<cloud::AppRelease> releases() const;

signals:
    void changed();

private:
    bool m_hasUpdate = false;
    std::shared_ptr<const QList<cloud::AppRelease>> m_releases;
};

AppUpdateState &appUpdateState();
// What the update row of the settings page and the header button run (the update check and its dialog,
// installed by the dialog's module); nothing until then.
void setUpdateCheckAction(std::function<void()> action);
void runUpdateCheckAction();

// The round update button of the desktop header with its blinking red dot while an update is known.
class AppUpdateButton : public QWidget {
    Q_OBJECT
public:
    explicit AppUpdateButton(QWidget *parent = nullptr);
    bool dotVisible() const { return m_dot; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    void tick();
    bool m_dot = false;
    qint64 m_start = 0;
    qint64 m_lastTap = -1000000;
};

} // namespace zyvo::cloud
