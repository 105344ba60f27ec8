#pragma once

#include "app/models/site/model_download_manager.h"
#include "app/models/site/tone_query.h"
#include "app/models/site/tone_records.h"
#include "app/models/site/tone_site_client.h"
#include "engine/timers.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

namespace zyvo::models {

// The text of the search box, shared by every screen that shows the box; the box is a view of it.
class SearchFieldController : public QObject {
    Q_OBJECT
public:
    QString text() const { return m_text; }
    void setText(const QString &text);
    void clear() { setText(QString()); }
signals:
    void textChanged(const QString &text);

private:
    QString m_text;
};

// The query every new search starts from, and the one the filters reset to.
ToneQuery defaultToneQuery();

// One entry of the pager's page window: a page number, or a gap (none).
using PageEntry = std::optional<qint64>;
// The pager's window of pages around the current one of the results (none for a single page).
QList<PageEntry> pageWindowOf(const std::optional<TonePage> &results, int width);
// Whether the query narrows the search: a text, a gear other than amp and cab, an architecture other than 2.
bool queryHasActiveFilters(const ToneQuery &query);

// The page state of the tone site: the search with its paging, filters and failures, the tone whose
// detail page is open, and the model downloads (by `ToneModel::modelKey`). One serves the whole run; each
// screen listens to the signal of the part it shows.
class ToneSiteState : public QObject {
    Q_OBJECT
public:
    static constexpr int kSearchDebounceMs = 350;
    static constexpr int kPageWindowWidth = 5;

    // Searches go to the given client, else to the shared one (made here when there is none yet).
    explicit ToneSiteState(ToneSiteClient *client = nullptr, QObject *parent = nullptr);
    ~ToneSiteState() override;

    // Where the list was scrolled when a page left it; the page that comes back scrolls there once.
    double savedScrollOffset() const { return m_savedScrollOffset; }
    void setSavedScrollOffset(double offset) { m_savedScrollOffset = offset; }
    // The search box's text (the box edits it; the search follows through the debounce).
    SearchFieldController *searchField() const { return m_searchField; }
    const QSet<QString> &expandedModelKeys() const { return m_expandedModelKeys; }
    // Running model downloads; a row's cancel goes through the task's own cancel.
    const QMap<QString, DownloadTaskPtr> &downloadTasks() const { return m_downloadTasks; }
    // Keys whose download has started but has no task yet (a cache lookup, or the queueing itself).
    const QSet<QString> &preparingDownloadKeys() const { return m_preparingDownloadKeys; }
    const ToneQuery &query() const { return m_query; }
    const std::optional<ToneSort> &explicitSort() const { return m_explicitSort; }
    const std::optional<TonePage> &results() const { return m_results; }
    bool loading() const { return m_loading; }
    const std::optional<QString> &errorText() const { return m_errorText; }
    const std::optional<ToneSummary> &selectedTone() const { return m_selectedTone; }
    bool detailLoading() const { return m_detailLoading; }
    const std::optional<QString> &detailErrorText() const { return m_detailErrorText; }

    // Starts a search with the query (the current one when none); the latest search started owns the
    // results, the error and the loading flag. Never throws.
    QCoro::Task<void> search(std::optional<ToneQuery> newQuery = std::nullopt);
    QCoro::Task<void> retrySearch();

    void onSearchTextChanged(const QString &text);
    void submitSearchText(const QString &text);
    void clearSearchText();
    ToneSort effectiveSort(const QString &text) const;

    void setSort(ToneSort sort);
    void setGear(Gear gear);
    void setArchitecture(const QString &architecture);
    void goToPage(qint64 page);
    void resetFilters();
    bool hasActiveFilters() const;

    QList<PageEntry> pageWindow(int width = kPageWindowWidth) const;
    QString queryKey() const;

    QCoro::Task<void> selectTone(ToneSummary tone);
    QCoro::Task<void> loadSelectedToneDetails();
    void clearSelection();

    // Starts a search and lets it run (screens and timers do not wait for it).
    void startSearch(ToneQuery q);

    // Adds the key when absent, removes it when present; then notifies.
    void toggleModelExpanded(const QString &modelKey);

    // The downloads' named updates, each telling `downloadsChanged` with the model's key. A download that
    // runs or is being prepared is not begun again (false).
    bool beginDownload(const QString &modelKey);
    void storeDownloadTask(const QString &modelKey, DownloadTaskPtr task);
    // The task's status or progress moved (or it was asked to cancel).
    void downloadMoved(const QString &modelKey);
    void endDownload(const QString &modelKey);

    bool isDisposed() const { return m_disposed; }
    // Stops the pending search, cancels every download, empties both download collections and stops
    // notifying.
    void dispose();

signals:
    // The search: the query, its results, the loading flag, the failure.
    void searchChanged();
    // The tone whose detail page is open, its loading and its failure.
    void selectionChanged();
    // One model's download began, moved or ended.
    void downloadsChanged(const QString &modelKey);
    // One model's row opened or closed.
    void expansionChanged(const QString &modelKey);

private:
    ToneQuery textQuery(const QString &text) const;
    void tellSearch();
    void tellSelection();
    ToneRepository m_repository;
    double m_savedScrollOffset = 0;
    SearchFieldController *m_searchField = nullptr;
    QSet<QString> m_expandedModelKeys;
    QMap<QString, DownloadTaskPtr> m_downloadTasks;
    QSet<QString> m_preparingDownloadKeys;
    ToneQuery m_query = defaultToneQuery();
    std::optional<ToneSort> m_explicitSort;
    std::optional<TonePage> m_results;
    bool m_loading = false;
    std::optional<QString> m_errorText;
    qint64 m_requestGeneration = 0;
    engine::TimerHandle m_debounceTimer;
    std::optional<ToneSummary> m_selectedTone;
    bool m_detailLoading = false;
    std::optional<QString> m_detailErrorText;
    bool m_disposed = false;
};

// The user text of a failed search or detail fetch.
QString errorTextFor(const std::exception_ptr &error);

// The one state of the run, made on first use; the first catalogue search starts right after.
ToneSiteState &sharedToneSiteState();
void disposeToneSiteState(ToneSiteState &state);

} // namespace zyvo::models
