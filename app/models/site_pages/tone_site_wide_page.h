#pragma once

#include "app/controls/tagged_dialog.h"
#include "app/models/site/tone_site_state.h"
#include "app/models/site_pages/model_rows.h"
#include "app/models/site_pages/site_filters.h"
#include "app/models/site_pages/tone_cards.h"
#include "app/models/site_pages/tone_list_parts.h"

#include <QPointer>

class QScrollArea;
class QVBoxLayout;

namespace zyvo::models::site {

// The wide layout of the tone site: a panel over the window with the title bar, the filters, the
// loading bar, the result list with its pager and the credits. It keeps no search state of its own.
class ToneSiteWidePage : public controls::TaggedDialogView {
    Q_OBJECT
public:
    explicit ToneSiteWidePage(ToneSiteState &state, ModelRowActions rowActions = {}, QWidget *parent = nullptr);
    ~ToneSiteWidePage() override;

    ToneListView listView() const { return m_view; }
    QString countPillText() const;
    bool showsClearFilters() const;
    bool showsLoadingBar() const;
    ToneSearchField *searchField() const { return m_search; }
    SortButton *sortButton() const;
    QList<FilterChip *> filterChips() const;
    QList<ToneListCard *> cards() const;
    TonePager *pager() const;
    ErrorBanner *errorBanner() const;
    StateMessageView *messageView() const;
    QScrollArea *list() const { return m_scroll; }
    // The Escape key: nothing while a download dialog is open; else the wide detail page when open,
    // else this panel.
    void handleEscape();
    // Opens a tone's wide detail page (selection, dialog, clearing).
    void openTone(const ToneSummary &tone);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void rebuildHeader();
    void rebuildBody();
    void followScroll();

    QPointer<ToneSiteState> m_state;
    ModelRowActions m_rowActions;
    QWidget *m_countHolder = nullptr;
    QWidget *m_headerHolder = nullptr;
    QWidget *m_chipsHolder = nullptr;
    QWidget *m_loadingBand = nullptr;
    QWidget *m_loadingLine = nullptr;
    ToneSearchField *m_search = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_pagerHolder = nullptr;
    ToneListView m_view = ToneListView::nothing;
    std::optional<QString> m_lastKey;
    engine::TimerHandle m_restore;
    quint64 m_scrollGeneration = 0;
};

// Shows the wide page through the dialog layer.
controls::DialogFuturePtr showToneSiteWidePage(ToneSiteState &state);

} // namespace zyvo::models::site
