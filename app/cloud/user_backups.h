#pragma once

#include "app/cloud/api_result.h"
#include "app/cloud/http_client_core.h"
#include "app/cloud/user_backup.h"
#include "app/codec/device_records.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace zyvo::cloud {

class CloudLibraryController;

// One page of backups is all the list shows.
constexpr int kBackupPageSize = 40;
// The add tile is offered while fewer backups than this exist.
constexpr int kMaxBackups = 5;

// Authorised GET "/user/backups/list": page 1 of 40 active backups of the type, of the product when one
// is given. The raw reply map.
QCoro::Task<ReplyMap> listUserBackups(HttpClientCore &core, std::optional<QString> productCode, int type);

// The backups of a type for the library's connected product; type 1 replaces the library's list. The
// library's listeners hear of every outcome. Nothing on failure.
QCoro::Task<std::optional<QList<UserBackup>>> getUserBackUp(CloudLibraryController &library, int type);

// Authorised POST {"id": id} to "/user/backups/delete".
QCoro::Task<ReplyMap> postBackupDelete(HttpClientCore &core, qint64 id);

// What the backup page's actions use of their neighbours.
struct BackupPageHooks {
    std::function<void()> showLoading;  // default: the loading overlay
    std::function<void()> hideLoading;
    // The "Warning" question (message, confirm text, cancel text): true when confirmed. Default: the
    // app's confirmation dialog.
    std::function<QCoro::Task<bool>(QString message, QString confirm, QString cancel)> confirm;
    // Restores a backup into the device; true when it was restored. Default: none registered (false).
    std::function<QCoro::Task<bool>(UserBackup backup)> restore;
    // Creates a backup from the add dialog's answer; true when created. Default: none registered (false).
    std::function<QCoro::Task<bool>(QVariantMap answer)> create;
};

// Deletes the backup under the loading overlay; on success lists type 1 again (the listeners hear of a
// new list). False, with no message, for any failure.
QCoro::Task<bool> deleteBackup(CloudLibraryController &library, UserBackup backup, BackupPageHooks hooks = {});

// The backups page's own state: its library and the loading flag, set from creation until the first
// reload of both lists ends. `changed` asks the page to rebuild.
class BackupsPageState : public QObject {
    Q_OBJECT
public:
    explicit BackupsPageState(CloudLibraryController &library, BackupPageHooks hooks = {}, QObject *parent = nullptr);
    CloudLibraryController &library() const { return *m_library; }
    BackupPageHooks &hooks() { return m_hooks; }
    bool loading() const { return m_loading; }
    const QList<UserBackup> &backups() const;
    bool canAddBackup() const { return backups().size() < kMaxBackups; }

    // Lists type 1, then type 2, with the loading flag set meanwhile.
    QCoro::Task<void> refreshBackupLists();
    // Asks "Warning" before deleting; a dismissed question is a no. True when the backup was deleted.
    QCoro::Task<bool> confirmBackupDelete(UserBackup backup);

signals:
    void changed();

private:
    void setLoading(bool on);
    QPointer<CloudLibraryController> m_library;
    BackupPageHooks m_hooks;
    bool m_loading = true;
};

// How long ago a backup was made: just now under a minute (and for times ahead), whole minutes under an
// hour, whole hours under a day, whole days under a week, else the date as "MM-dd HH:mm". Nothing when
// the time does not parse.
std::optional<QString> backupAgeText(const QString &createdAt, const QDateTime &now);
std::optional<QString> backupAgeText(const QString &createdAt);
// The stored creation time (ISO 8601 with or without a zone, or "yyyy-MM-dd HH:mm:ss").
std::optional<QDateTime> parseBackupTime(const QString &text);

// The kind a bundle file's header records: the general data file's content kinds (unknown, preset,
// backup, download); a value that is none of them reads as unknown.
using CloudFileKind = codec::GeneralDataKind;
CloudFileKind bundleKindOf(qint64 headerKindValue);

// The app's "Warning" yes/no question over the dialog layer.
QCoro::Task<bool> askCloudWarning(QString message, QString confirmText, QString cancelText);

} // namespace zyvo::cloud
