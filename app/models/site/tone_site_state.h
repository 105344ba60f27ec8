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

// The page state of the tone site: the search with its paging, filters and failures, the tone whose
// detail page is open, and the model downloads (by `ToneModel::modelKey`). One serves the whole run; the
// screens listen to `changed` and rebuild.
class ToneSiteState : public QObject {
    Q_OBJECT
public:
    static constexpr int kSearchDebounceMs = 350;
    static constexpr int kPageWindowWidth = 5;

    // Searches go to the given client, else to the shared one (made here when there is none yet).
    explicit ToneSiteState(ToneSiteClient *client = nullptr, QObject *parent = nullptr);
    ~ToneSiteState() override;

    ToneRepository repository;
    double savedScrollOffset = 0;
    SearchFieldController *searchField = nullptr;
    QSet<QString> expandedModelKeys;
    // Running model downloads; a row's cancel goes through the task's own cancel.
    QMap<QString, DownloadTaskPtr> downloadTasks;
    // Keys whose download has started but has no task yet (a cache lookup, or the queueing itself).
    QSet<QString> preparingDownloadKeys;
    ToneQuery query = defaultToneQuery();
    std::optional<ToneSort> explicitSort;
    std::optional<TonePage> results;
    bool loading = false;
    std::optional<QString> errorText;
    qint64 requestGeneration = 0;
    engine::TimerHandle debounceTimer;
    std::optional<ToneSummary> selectedTone;
    bool detailLoading = false;
    std::optional<QString> detailErrorText;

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

    bool isDisposed() const { return m_disposed; }
    void notifyUnlessDisposed();
    // Stops the pending search, cancels every download, empties both download collections and stops
    // notifying.
    void dispose();

signals:
    void changed();

private:
    ToneQuery textQuery(const QString &text) const;
    bool m_disposed = false;
};

// The user text of a failed search or detail fetch.
QString errorTextFor(const std::exception_ptr &error);

// The one state of the run, made on first use; the first catalogue search starts right after.
ToneSiteState &sharedToneSiteState();
void disposeToneSiteState(ToneSiteState &state);

} // namespace zyvo::models
