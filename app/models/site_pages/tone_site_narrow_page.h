/*
 * Declares a one-column page over the searches held in a ToneSiteState, a dialog view with a link
 * to the tone site, and a route to the page. The page reads the state through a guarded pointer
 * and keeps only view data of its own: the holders, the kind of list on show and the values that
 * track the scroll position.
 */
#pragma once

#include "app/controls/tagged_dialog.h"
#include "app/frame/router.h"
#include "app/models/site/tone_site_state.h"
#include "app/models/site_pages/model_rows.h"
#include "app/models/site_pages/site_filters.h"
#include "app/models/site_pages/tone_cards.h"
#include "app/models/site_pages/tone_site_wide_page.h"

#include <QPointer>

class QScrollArea;

namespace zyvo::models::site {

inline constexpr const char *kThanksTag = "Tone3000ThanksMobile";
inline constexpr const char *kNarrowRouteName = "tone3000Page_qt_40";

// The dialog that credits the tone-model site.
class ToneThanksView : public controls::TaggedDialogView {
    Q_OBJECT
public:
    explicit ToneThanksView(QWidget *parent = nullptr);
    void pressClose();
    void activateLink() { openToneSite(); }
};

// The narrow layout of the tone site: the same search as the wide page, in one column with larger cards.
class ToneSiteNarrowPage : public QWidget {
    Q_OBJECT
public:
    // The state is borrowed and not owned. Row actions may be left out, which gives the page a
    // default-constructed ModelRowActions.
    explicit ToneSiteNarrowPage(ToneSiteState &state, ModelRowActions rowActions = {}, QWidget *parent = nullptr);
    ~ToneSiteNarrowPage() override;

    ToneListView listView() const { return m_view; }
    QString countPillText() const;
    bool showsClearFilters() const;
    bool showsProgressBar() const;
    SortButton *sortButton() const;
    QList<FilterChip *> filterChips() const;
    QList<ToneFeatureCard *> cards() const;
    TonePager *pager() const;
    ErrorBanner *errorBanner() const;
    StateMessageView *messageView() const;
    QScrollArea *list() const { return m_scroll; }
    ToneSearchField *searchField() const { return m_search; }
    void pressInfo();
    void openTone(const ToneSummary &tone);

private:
    void rebuild();
    void rebuildBody();
    void followScroll();

    // Turns null by itself when the state object is destroyed, so it has to be tested before use.
    QPointer<ToneSiteState> m_state;
    ModelRowActions m_rowActions;
    QWidget *m_countHolder = nullptr;
    QWidget *m_controlsHolder = nullptr;
    QWidget *m_chipsHolder = nullptr;
    QWidget *m_progress = nullptr;
    ToneSearchField *m_search = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_pagerHolder = nullptr;
    ToneListView m_view = ToneListView::nothing;
    // Has no value until a query key is recorded, which keeps "no key yet" apart from a key that
    // is an empty string.
    std::optional<QString> m_lastKey;
    bool m_restorePending = true;
    bool m_building = false;
    quint64 m_scrollGeneration = 0;
};

// The first family's route that shows the narrow page over the shared page state.
frame::RouteDef toneSiteNarrowRoute(const QString &path = QStringLiteral("tone3000"));

} // namespace zyvo::models::site
