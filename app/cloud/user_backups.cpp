/*
 * Lists, deletes and dates the user's cloud backups and drives the page that shows them. Requests
 * return raw replies; getUserBackUp and deleteBackup judge them, and the type 1 list is stored in
 * the library, which the page reads from and whose change signal it passes on. Dialogs, overlay,
 * create and restore go through hooks, filled with defaults where empty. Since page and library
 * can disappear during a wait, guarded pointers are tested before either is used again.
 */
#include "app/cloud/user_backups.h"

#include "app/cloud/cloud_backup_create.h"
#include "app/cloud/cloud_library_controller.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/toasts.h"
#include "app/frame/l10n.h"
#include "app/controls/confirm_dialog.h"
#include "engine/logger.h"

#include <QTimeZone>
#include <QUrl>
#include <QUrlQuery>

namespace zyvo::cloud {

namespace {

const QString kWarningTag = QStringLiteral("Warning");

QString l10n(const char *key) { return frame::l10nOf().text(QString::fromUtf8(key)); }

// Only a real boolean true counts; a missing field, the number 1 or the text "true" is taken as
// failure.
bool succeeded(const ReplyMap &reply) {
    const QVariant v = reply.value(QStringLiteral("success"));
    return v.typeId() == QMetaType::Bool && v.toBool();
}

// The backups of a successful reply; none when "data" is there but is not a list.
std::optional<QList<UserBackup>> backupsOf(const ReplyMap &reply) {
    // A missing or null "data" means an empty list, which is a valid result. The empty optional is
    // kept for malformed data, which getUserBackUp turns into an error.
    QList<UserBackup> out;
    if (!reply.contains(QStringLiteral("data"))) return out;
    const QVariant data = reply.value(QStringLiteral("data"));
    if (data.isNull()) return out;
    if (data.typeId() != QMetaType::QVariantList) return std::nullopt;
    for (const QVariant &e : data.toList()) {
        // An entry that is no map is skipped and does not count towards the page limit.
        if (e.typeId() != QMetaType::QVariantMap) continue;
        out << userBackupFromJson(e.toMap());
        if (out.size() == kBackupPageSize) break; // one page is all the list shows
    }
    return out;
}

// Fills only the hooks that are empty, so running it again on hooks the page has already completed
// changes nothing.
void fillHooks(BackupPageHooks &hooks) {
    if (!hooks.showLoading) hooks.showLoading = [] { controls::showLoading(); };
    if (!hooks.hideLoading) hooks.hideLoading = [] { controls::dismissLoading(); };
    if (!hooks.confirm) hooks.confirm = [](QString m, QString c, QString x) { return askCloudWarning(m, c, x); };
    if (!hooks.restore) {
        hooks.restore = [](UserBackup) -> QCoro::Task<bool> {
            engine::zlog(QStringLiteral("restoreCloudBackup: no restore step registered"));
            co_return false;
        };
    }
    if (!hooks.create) {
        hooks.create = [](QVariantMap) -> QCoro::Task<bool> {
            engine::zlog(QStringLiteral("startBackupCreate: no backup creation registered"));
            co_return false;
        };
    }
}

} // namespace

QCoro::Task<ReplyMap> listUserBackups(HttpClientCore &core, std::optional<QString> productCode, int type) {
    QUrl address(core.cloudApiBase() + QStringLiteral("/user/backups/list"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("page"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("pageSize"), QString::number(kBackupPageSize));
    query.addQueryItem(QStringLiteral("status"), QStringLiteral("active"));
    query.addQueryItem(QStringLiteral("type"), QString::number(type));
    // The value is encoded first so that a reserved character cannot split the query: "A&B" goes
    // in as "A%26B".
    if (productCode && !productCode->isEmpty())
        query.addQueryItem(QStringLiteral("product"), QString::fromLatin1(QUrl::toPercentEncoding(*productCode)));
    address.setQuery(query);
    auto request = core.requestAuthorized(address);
    ReplyMap reply = co_await request;
    co_return reply;
}

QCoro::Task<std::optional<QList<UserBackup>>> getUserBackUp(CloudLibraryController &library, int type) {
    QPointer<CloudLibraryController> guard(&library);
    try {
        std::optional<QString> product;
        if (library.deviceContext() || library.hasProductDetailSource()) {
            if (const auto detail = library.productDetail()) product = detail->productModel;
        }
        auto request = listUserBackups(library.core(), product, type);
        const ReplyMap reply = co_await request;
        // The library may have been destroyed during the request, so this test must come before
        // the reference is used again.
        if (!guard) co_return std::nullopt;
        if (!succeeded(reply)) co_return std::nullopt;
        const auto list = backupsOf(reply);
        // Thrown into the handler below, so malformed data is logged and listeners are notified,
        // whereas an unsuccessful reply returns quietly.
        if (!list) throw CloudError(QStringLiteral("\"data\" is not a list"));
        // Only the type 1 list is kept in the library; a list of another type reaches just the
        // caller.
        if (type == 1) library.storeBackupList(*list);
        co_return list;
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("getUserBackUp error ") + QString::fromUtf8(e.what()));
        if (guard) guard->notifyUnlessDisposed();
        co_return std::nullopt;
    }
}

QCoro::Task<ReplyMap> postBackupDelete(HttpClientCore &core, qint64 id) {
    const QUrl address(core.cloudApiBase() + QStringLiteral("/user/backups/delete"));
    const JsonBody body{{"id", QJsonValue(id)}};
    auto request = core.requestAuthorized(address, body);
    ReplyMap reply = co_await request;
    co_return reply;
}

// Success means the server accepted the deletion. The reload that follows may fail without
// changing the answer, because the backup is gone either way. The overlay stays up until the
// reload is over.
QCoro::Task<bool> deleteBackup(CloudLibraryController &library, UserBackup backup, BackupPageHooks hooks) {
    fillHooks(hooks);
    QPointer<CloudLibraryController> guard(&library);
    hooks.showLoading();
    bool ok = false;
    try {
        auto request = postBackupDelete(library.core(), backup.id);
        const ReplyMap reply = co_await request;
        if (guard && succeeded(reply)) {
            auto reload = getUserBackUp(library, 1);
            const auto list = co_await reload;
            if (list && guard) guard->notifyUnlessDisposed();
            ok = true;
        }
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("deleteBackup error ") + QString::fromUtf8(e.what()));
        ok = false;
    }
    // Placed after the handler so the overlay closes on success, refusal and exception alike.
    hooks.hideLoading();
    co_return ok;
}

BackupsPageState::BackupsPageState(CloudLibraryController &library, BackupPageHooks hooks, QObject *parent)
    : QObject(parent), m_library(&library), m_hooks(std::move(hooks)) {
    // The page's own create and restore steps run on its library (the library outlives the page).
    QPointer<CloudLibraryController> lib(&library);
    // The page's own create and restore steps must be set before fillHooks runs, which would
    // otherwise put in defaults that only log and answer false.
    if (!m_hooks.create) {
        // The lambda is a plain function that returns a task, not a coroutine itself, so nothing
        // reads its captured pointer after a suspension. With the library gone it hands back a
        // task that yields false.
        m_hooks.create = [lib](QVariantMap answer) -> QCoro::Task<bool> {
            if (!lib) return []() -> QCoro::Task<bool> { co_return false; }();
            return backupSelectConfirm(*lib, std::move(answer));
        };
    }
    if (!m_hooks.restore) {
        m_hooks.restore = [lib](UserBackup backup) -> QCoro::Task<bool> {
            if (!lib) return []() -> QCoro::Task<bool> { co_return false; }();
            return restoreCloudBackup(*lib, std::move(backup));
        };
    }
    fillHooks(m_hooks);
    connect(&library, &CloudLibraryController::backupsChanged, this, &BackupsPageState::changed);
}

// Returns a reference, so the fallback has to be a static list that outlives the call.
const QList<UserBackup> &BackupsPageState::backups() const {
    static const QList<UserBackup> none;
    return m_library ? m_library->backupList() : none;
}

void BackupsPageState::setLoading(bool on) {
    m_loading = on;
    emit changed();
}

// Loads type 1 and then type 2, one after the other, with the loading flag set across both.
QCoro::Task<void> BackupsPageState::refreshBackupLists() {
    QPointer<BackupsPageState> self(this);
    setLoading(true);
    if (m_library) {
        auto first = getUserBackUp(*m_library, 1);
        co_await first;
    }
    // The page is tested first because m_library is its member and cannot be read once the page is
    // gone.
    if (self && m_library) {
        auto second = getUserBackUp(*m_library, 2);
        co_await second;
    }
    if (self) setLoading(false);
}

QCoro::Task<bool> BackupsPageState::confirmBackupDelete(UserBackup backup) {
    QPointer<BackupsPageState> self(this);
    auto ask = m_hooks.confirm(l10n("Are you sure you want to delete this backup?"), l10n("confirm"), l10n("Cancel"));
    const bool yes = co_await ask;
    // The page or the library may have closed while the question was open; a yes then deletes
    // nothing.
    if (!yes || !self || !m_library) co_return false;
    // The hooks are passed by value, so the deletion can still close its overlay if the page goes
    // away meanwhile. The result is returned even then; only the signal is left out.
    auto remove = deleteBackup(*m_library, backup, m_hooks);
    const bool deleted = co_await remove;
    if (deleted && self) emit changed();
    co_return deleted;
}

// Tries ISO with milliseconds, plain ISO and then the spaced form, and takes the first that
// parses. Blank or unreadable text gives nothing, so backupAgeText shows no age.
std::optional<QDateTime> parseBackupTime(const QString &text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    QDateTime when = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!when.isValid()) when = QDateTime::fromString(t, Qt::ISODate);
    if (!when.isValid()) when = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!when.isValid()) return std::nullopt;
    return when;
}

std::optional<QString> backupAgeText(const QString &createdAt, const QDateTime &now) {
    const auto when = parseBackupTime(createdAt);
    if (!when) return std::nullopt;
    // Units are cut off, not rounded: 239 seconds are 239,000,000 microseconds and read as 3
    // minutes, and 90 minutes read as 1 hour. A time ahead of now gives a negative difference and
    // falls under "Just now". From seven full days on, the date is shown instead.
    const qint64 d = when->msecsTo(now) * 1000; // microseconds
    const auto &texts = frame::l10nOf();
    if (d < 60'000'000) return texts.text(QStringLiteral("Just now"));
    if (d < 3'600'000'000) return texts.text(QStringLiteral("{0} min ago"), d / 60'000'000);
    const qint64 days = d / 86'400'000'000;
    if (days < 1) return texts.text(QStringLiteral("{0} hr ago"), d / 3'600'000'000);
    if (days < 7) return texts.text(QStringLiteral("{0} d ago"), days);
    return when->toString(QStringLiteral("MM-dd HH:mm"));
}

// Reads the clock once and passes it on, so the other overload can be run against a fixed time.
std::optional<QString> backupAgeText(const QString &createdAt) {
    return backupAgeText(createdAt, QDateTime::currentDateTime());
}

CloudFileKind bundleKindOf(qint64 value) { return codec::generalDataKindFromCode(value); }

QCoro::Task<bool> askCloudWarning(QString message, QString confirmText, QString cancelText) {
    return controls::askConfirmDialog(new controls::ConfirmDialog(message, confirmText, cancelText), kWarningTag, true);
}

} // namespace zyvo::cloud
