#pragma once

#include "app/cloud/version_check.h"
#include "app/controls/tagged_dialog.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace zyvo::cloud {

inline const QString kVersionHistoryDialogTag = QStringLiteral("AppVersionHistoryDialog");

// Opens the release's download page in the system browser with a random number appended, so that no cached
// page is shown: the macOS address, else the download address, only when it is https. False without a
// record or a usable address (and then nothing opens).
bool openWebLinkNoCache(const std::optional<AppRelease> &release);
// The date of a Unix time (seconds) as "yyyy/MM/dd" with "/" replaced by the separator; none for none.
std::optional<QString> formatUnixDate(std::optional<qint64> seconds, const QString &separator = QStringLiteral("/"));
// The dialogs' texts: the first family's table, else the cloud's.
QString updateDialogText(const QString &key);

// The app update dialog: the up-to-date view (download link, check mark, headline, version and date line,
// version history link) or, while an update is known, the update view (history link, warning icon, headline
// and description, latest version with its tag, release notes, Later and Update).
class AppUpdateDialog : public controls::TaggedDialogView {
    Q_OBJECT
public:
    explicit AppUpdateDialog(std::optional<AppRelease> release, QWidget *parent = nullptr);
    bool showsUpdate() const { return m_update; }
    // The warning icon's colour: yellow for an important release (status 1), else the accent.
    static QColor warningColour(const std::optional<AppRelease> &release);
    QString headline() const;
    QString versionLine() const;
    QStringList releaseNotes() const;
    QWidget *updateButton() const { return m_updateButton; }
    QWidget *laterButton() const { return m_laterButton; }
    QWidget *downloadLink() const { return m_downloadLink; }
    void pressUpdate();
    void pressLater();
    void pressHistory();
    void pressDownload();

private:
    std::optional<AppRelease> m_release;
    bool m_update = false;
    QLabel *m_headline = nullptr;
    QLabel *m_versionLine = nullptr;
    QWidget *m_updateButton = nullptr;
    QWidget *m_laterButton = nullptr;
    QWidget *m_downloadLink = nullptr;
};

// The version history: a spinner while the list loads, the no-data text for an empty list, else the
// releases (title or date with the release notes on the left, the version on the right) and Close.
class VersionHistoryDialog : public controls::TaggedDialogView {
    Q_OBJECT
public:
    using Loader = std::function<QCoro::Task<QList<AppRelease>>()>;
    // loader: empty takes the app-update state's version list (an empty list when it fails).
    explicit VersionHistoryDialog(Loader loader = {}, QWidget *parent = nullptr);
    bool loading() const { return m_loading; }
    QList<AppRelease> releases() const { return m_releases; }
    QStringList rowTexts() const; // "left | right" per row, for what a user reads
    QString emptyText() const;
    QWidget *closeButton() const { return m_close; }

signals:
    // The list has arrived (or the request ended without one).
    void loaded();

private:
    QCoro::Task<void> load(Loader loader);
    void rebuild();
    bool m_loading = true;
    QList<AppRelease> m_releases;
    QVBoxLayout *m_body = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_close = nullptr;
};

// Shows the version history dialog (one at a time).
void openVersionHistoryDialog(VersionHistoryDialog::Loader loader = {});
// Makes the update dialog what the header's update button and the settings row open.
void installAppUpdateDialog();

} // namespace zyvo::cloud
