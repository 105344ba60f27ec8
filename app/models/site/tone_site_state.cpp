/*
 * Holds what the tone site's screens show and changes it through searches, tone selection and
 * download bookkeeping, each part announced by its own signal. The text, sort, gear, architecture
 * and page methods build a full query and pass it to startSearch(), which runs search() without
 * waiting. Because answers can arrive late, search() compares a generation number and the detail
 * fetch compares tone ids before storing anything. Exceptions from the repository become user text
 * through errorTextFor(). After dispose() the signals stay silent and startSearch() does nothing.
 */
#include "app/models/site/tone_site_state.h"

#include "app/frame/l10n.h"
#include "engine/logger.h"

#include <QPointer>

namespace zyvo::models {

namespace {

// The English wording is itself the key handed to the translations, so editing a literal changes
// what is looked up.
QString siteText(const char *key) { return frame::l10nOf().text(QString::fromUtf8(key)); }

bool announcesModels(const ToneSummary &tone) {
    return tone.modelsCount >= 1 || tone.irsCount >= 1 || tone.a1ModelsCount >= 1 || tone.a2ModelsCount >= 1 ||
           tone.customModelsCount >= 1;
}

const char *sortMemberName(ToneSort s) {
    switch (s) {
    case ToneSort::bestMatch: return "bestMatch";
    case ToneSort::newest: return "newest";
    case ToneSort::oldest: return "oldest";
    case ToneSort::trending: return "trending";
    case ToneSort::downloadsAllTime: return "downloadsAllTime";
    }
    return "trending";
}

} // namespace

void SearchFieldController::setText(const QString &text) {
    // Equal text emits nothing, so a box that writes its own content back does not set off another
    // round of signals. A null and an empty QString compare equal here, so clearing an empty field
    // is silent too.
    if (text == m_text) return;
    m_text = text;
    emit textChanged(m_text);
}

// The gear and architecture here are repeated as literals in queryHasActiveFilters(); if one place
// changes without the other, a fresh query would count as filtered.
ToneQuery defaultToneQuery() {
    ToneQuery q;
    q.text.clear();
    q.gear = Gear::ampCab;
    q.format = ToneFormat::nam;
    q.page = 1;
    q.pageSize = 24;
    q.sort = ToneSort::trending;
    q.architecture = QStringLiteral("2");
    q.isCalibrated = false;
    return q;
}

ToneSiteState::ToneSiteState(ToneSiteClient *client, QObject *parent)
    : QObject(parent), m_repository(client ? *client : ToneSiteClient::instance()),
      m_searchField(new SearchFieldController) {
    m_searchField->setParent(this);
}

ToneSiteState::~ToneSiteState() { m_debounceTimer.cancel(); }

void ToneSiteState::tellSearch() {
    if (!m_disposed) emit searchChanged();
}

void ToneSiteState::tellSelection() {
    if (!m_disposed) emit selectionChanged();
}

QCoro::Task<void> ToneSiteState::search(std::optional<ToneQuery> newQuery) {
    const ToneQuery q = newQuery ? *newQuery : m_query;
    m_query = q;
    // Each search takes the next number, and only the holder of the newest may store its answer.
    // If search 1 answers after search 2 has started, 1 != 2 and its result is dropped, leaving
    // the loading flag to search 2.
    const qint64 generation = ++m_requestGeneration;
    m_loading = true;
    m_errorText.reset();
    tellSearch();

    QPointer<ToneSiteState> self(this);
    std::optional<TonePage> page;
    std::optional<QString> failure;
    try {
        auto request = m_repository.searchTones(q);
        page = co_await request;
    } catch (...) {
        failure = errorTextFor(std::current_exception());
    }
    // `self` is tested first because the state may have been destroyed during the await, and
    // reading the member would then touch freed memory.
    if (!self || m_requestGeneration != generation) co_return;
    if (page) {
        m_results = std::move(*page);
    } else if (failure) {
        engine::zlog(QStringLiteral("searchTones error: ") + *failure);
        // m_results is left alone on failure, so the previous page stays available beside the
        // error text.
        m_errorText = *failure;
    }
    m_loading = false;
    tellSearch();
}

QCoro::Task<void> ToneSiteState::retrySearch() {
    auto run = search();
    co_await run;
}

void ToneSiteState::startSearch(ToneQuery q) {
    if (m_disposed) return;
    // A QCoro task starts running when called and carries on after its handle is dropped. search()
    // catches what the request throws, so no failure is lost with the handle.
    auto run = search(std::move(q));
}

ToneSort ToneSiteState::effectiveSort(const QString &text) const {
    // The `models::` qualifier is needed: inside the class the plain name finds this member and
    // hides the free function.
    return models::effectiveSort(m_explicitSort, text);
}

ToneQuery ToneSiteState::textQuery(const QString &text) const {
    const QString trimmed = text.trimmed();
    // copyQuery() takes page, text, gear, sort and architecture in that order, with nullopt for
    // what the caller does not set. New text starts at page 1, since the old page number belongs
    // to another result list.
    return copyQuery(m_query, 1, trimmed, std::nullopt, effectiveSort(trimmed));
}

void ToneSiteState::onSearchTextChanged(const QString &text) {
    m_debounceTimer.cancel();
    QPointer<ToneSiteState> self(this);
    // Each keystroke restarts the 350 ms wait: changes at 0 and 200 ms give one search at about
    // 550 ms, with the later text. The query is built when the timer fires, so a gear or sort
    // picked during the wait is included.
    m_debounceTimer = engine::timers().singleShot(kSearchDebounceMs, this, [self, text] {
        if (self) self->startSearch(self->textQuery(text));
    });
}

void ToneSiteState::submitSearchText(const QString &text) {
    // Drops the pending debounce, which would otherwise repeat the search shortly after this one.
    m_debounceTimer.cancel();
    startSearch(textQuery(text));
}

void ToneSiteState::clearSearchText() {
    m_debounceTimer.cancel();
    m_searchField->clear();
    startSearch(copyQuery(m_query, 1, QString(), std::nullopt, effectiveSort(QString())));
}

void ToneSiteState::setSort(ToneSort sort) {
    if (sort == m_query.sort) return;
    // Choosing the sort that the text would get anyway clears the explicit choice instead of
    // storing it. With "plexi" in the query, bestMatch resets it and trending is stored; with a
    // blank text it is the other way round.
    const ToneSort textDefault = m_query.text.trimmed().isEmpty() ? ToneSort::trending : ToneSort::bestMatch;
    if (sort == textDefault) m_explicitSort.reset();
    else m_explicitSort = sort;
    startSearch(copyQuery(m_query, 1, std::nullopt, std::nullopt, sort));
}

void ToneSiteState::setGear(Gear gear) {
    if (gear == m_query.gear) return;
    startSearch(copyQuery(m_query, 1, std::nullopt, gear));
}

void ToneSiteState::setArchitecture(const QString &architecture) {
    if (architecture == m_query.architecture) return;
    startSearch(copyQuery(m_query, 1, std::nullopt, std::nullopt, std::nullopt, architecture));
}

void ToneSiteState::goToPage(qint64 page) {
    if (m_loading || page == m_query.page) return;
    // A debounced text search firing later would take the list back to page 1.
    m_debounceTimer.cancel();
    startSearch(copyQuery(m_query, page));
}

void ToneSiteState::resetFilters() {
    m_debounceTimer.cancel();
    m_explicitSort.reset();
    m_searchField->clear();
    startSearch(defaultToneQuery());
}

bool ToneSiteState::hasActiveFilters() const { return queryHasActiveFilters(m_query); }

bool queryHasActiveFilters(const ToneQuery &query) {
    if (!query.text.trimmed().isEmpty()) return true;
    if (query.gear != Gear::ampCab) return true;
    return query.architecture != QLatin1String("2");
}

QList<PageEntry> ToneSiteState::pageWindow(int width) const { return pageWindowOf(m_results, width); }

QList<PageEntry> pageWindowOf(const std::optional<TonePage> &results, int width) {
    QList<PageEntry> out;
    // Counts from the site are untrusted: a negative or absurd page never makes the window run away.
    const qint64 total = results ? std::max<qint64>(results->totalPages, 0) : 1;
    if (total <= 1 || width < 1) return out;
    const qint64 current = std::clamp<qint64>(results ? results->page : 1, 1, std::max<qint64>(total, 1));
    // Centres the window on the current page: page 5 of 10 with width 5 gives 3 to 7, and the list
    // becomes 1, gap, 3-7, gap, 10.
    qint64 first = std::max<qint64>(current - width / 2, 1);
    qint64 last = first + width - 1;
    // Near the end the window slides back to keep its width: page 10 of 10 first gives 8 to 12,
    // then 6 to 10.
    if (last > total) {
        last = total;
        first = std::max<qint64>(total - width + 1, 1);
    }
    if (first > 1) {
        out.append(1);
        // A gap is added only where at least one page is skipped. A window starting at 2 follows
        // page 1 directly.
        if (first > 2) out.append(std::nullopt);
    }
    for (qint64 p = first; p <= last; ++p) out.append(p);
    if (last < total) {
        if (last < total - 1) out.append(std::nullopt);
        out.append(total);
    }
    return out;
}

// Queries that differ only in format, page size or the calibration flag share the same key.
QString ToneSiteState::queryKey() const {
    return QStringList{m_query.text, wireText(m_query.gear), m_query.architecture, QString::fromLatin1(sortMemberName(m_query.sort)),
                       QString::number(m_query.page)}
        .join(QLatin1Char('|'));
}

QCoro::Task<void> ToneSiteState::selectTone(ToneSummary tone) {
    // Decided before `tone` is moved from. Details are fetched only when the counts promise models
    // but the list is empty.
    const bool fetch = announcesModels(tone) && tone.models.isEmpty();
    m_selectedTone = std::move(tone);
    m_detailErrorText.reset();
    // Set before the first signal, so that listeners see the loading state at once and not a tone
    // without models.
    m_detailLoading = fetch;
    tellSelection();
    if (fetch) {
        auto load = loadSelectedToneDetails();
        co_await load;
    }
}

QCoro::Task<void> ToneSiteState::loadSelectedToneDetails() {
    if (!m_selectedTone) co_return;
    // The id is remembered because m_selectedTone can change during the await. On failure the
    // summary already shown is kept.
    const qint64 toneId = m_selectedTone->id;
    m_detailLoading = true;
    m_detailErrorText.reset();
    tellSelection();
    QPointer<ToneSiteState> self(this);
    std::optional<ToneSummary> received;
    std::optional<QString> failure;
    try {
        auto request = m_repository.getToneWithModels(toneId);
        received = co_await request;
    } catch (...) {
        failure = errorTextFor(std::current_exception());
    }
    if (!self) co_return;
    // The dialog may have closed (or another tone been opened) while the fetch ran: its answer belongs to
    // that tone only.
    if (m_selectedTone && m_selectedTone->id == toneId) {
        if (received) m_selectedTone = std::move(*received);
        else if (failure) m_detailErrorText = *failure;
        m_detailLoading = false;
    }
    if (failure) engine::zlog(QStringLiteral("getToneWithModels error: ") + *failure);
    tellSelection();
}

void ToneSiteState::clearSelection() {
    m_selectedTone.reset();
    m_detailErrorText.reset();
    m_detailLoading = false;
    tellSelection();
}

void ToneSiteState::toggleModelExpanded(const QString &modelKey) {
    if (m_expandedModelKeys.contains(modelKey)) m_expandedModelKeys.remove(modelKey);
    else m_expandedModelKeys.insert(modelKey);
    if (!m_disposed) emit expansionChanged(modelKey);
}

// Opens a download's life cycle: beginDownload() reserves the key, storeDownloadTask() attaches
// the task, endDownload() releases both. Until endDownload() or dispose() runs, the key is refused
// here.
bool ToneSiteState::beginDownload(const QString &modelKey) {
    if (m_downloadTasks.contains(modelKey) || m_preparingDownloadKeys.contains(modelKey)) return false;
    m_preparingDownloadKeys.insert(modelKey);
    downloadMoved(modelKey);
    return true;
}

void ToneSiteState::storeDownloadTask(const QString &modelKey, DownloadTaskPtr task) {
    m_downloadTasks.insert(modelKey, std::move(task));
    downloadMoved(modelKey);
}

void ToneSiteState::downloadMoved(const QString &modelKey) {
    if (!m_disposed) emit downloadsChanged(modelKey);
}

void ToneSiteState::endDownload(const QString &modelKey) {
    m_preparingDownloadKeys.remove(modelKey);
    m_downloadTasks.remove(modelKey);
    downloadMoved(modelKey);
}

void ToneSiteState::dispose() {
    m_debounceTimer.cancel();
    // Iterates over a copy, because a task's cancel may lead back to endDownload(), which removes
    // entries from m_downloadTasks.
    const auto tasks = m_downloadTasks;
    for (const DownloadTaskPtr &t : tasks) {
        if (t && t->cancel) t->cancel();
    }
    m_downloadTasks.clear();
    m_preparingDownloadKeys.clear();
    // Set after the cancels, so downloadsChanged can still be emitted while they run. A search
    // already under way is not stopped; its answer is stored without a signal.
    m_disposed = true;
    disconnect(this, &ToneSiteState::searchChanged, nullptr, nullptr);
    disconnect(this, &ToneSiteState::selectionChanged, nullptr, nullptr);
    disconnect(this, &ToneSiteState::downloadsChanged, nullptr, nullptr);
    disconnect(this, &ToneSiteState::expansionChanged, nullptr, nullptr);
}

void disposeToneSiteState(ToneSiteState &state) { state.dispose(); }

QString errorTextFor(const std::exception_ptr &error) {
    // Rethrowing lets the catch clauses sort the error by type. Both tone exceptions derive from
    // std::exception, so their clauses must stand before the general one.
    try {
        if (error) std::rethrow_exception(error);
    } catch (const ToneApiException &e) {
        // A network failure has no status code, and an empty optional never equals 401 or 429, so
        // it falls through to its own message.
        if (e.statusCode() == 401) return siteText("API key rejected (401).");
        if (e.statusCode() == 429) return siteText("Too many requests (429). Try again later.");
        return e.message();
    } catch (const ToneNotFoundException &) {
        return siteText("This tone is no longer available.");
    } catch (const std::exception &e) {
        return siteText("Failed to load: ") + QString::fromUtf8(e.what());
    } catch (...) {
        return siteText("Failed to load: ") + QStringLiteral("unknown error");
    }
    return siteText("Failed to load: ");
}

ToneSiteState &sharedToneSiteState() {
    static ToneSiteState *state = [] {
        auto *s = new ToneSiteState;
        QPointer<ToneSiteState> guard(s);
        // The first search waits for the timer rather than running inside the static's
        // initialiser, where a listener calling this function again would re-enter an unfinished
        // initialisation. The caller also gets the chance to connect before the first
        // searchChanged.
        engine::timers().singleShot(0, s, [guard] {
            if (guard) guard->startSearch(defaultToneQuery());
        });
        return s;
    }();
    return *state;
}

} // namespace zyvo::models
