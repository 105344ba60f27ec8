/*
 * Shows the tone search as a large panel drawn from a shared ToneSiteState. The constructor builds
 * the fixed frame once; after that, each searchChanged signal runs rebuild(), which empties and
 * refills the holders and swaps the content of the scroll area. The sort button, the clear button
 * and the cards work through guarded pointers, since the state or the page may be gone when they
 * fire. When the body holds a list, followScroll() decides whether the scroll offset is restored,
 * kept or eased back to the top.
 */
#include "app/models/site_pages/tone_site_wide_page.h"
#include "app/controls/view_parts.h"
#include "app/models/site_pages/live_children.h"

#include "app/controls/dialog_layer.h"
#include "app/controls/scroll_helpers.h"
#include "app/controls/stepped_animation.h"
#include "app/controls/view_helpers.h"
#include "app/models/downloads/model_download_flow.h"
#include "app/models/site_pages/tone_cards.h"
#include "app/models/site_pages/tone_detail_page.h"

#include <QApplication>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zyvo::models::site {

ToneSiteWidePage::ToneSiteWidePage(ToneSiteState &state, ModelRowActions rowActions, QWidget *parent)
    : TaggedDialogView(QString(), parent), m_state(&state), m_rowActions(std::move(rowActions)) {
    setObjectName(QStringLiteral("toneSiteWide"));
    // A QWidget subclass paints a style sheet background only with this attribute set. The
    // #toneSiteWide selector keeps the border and the rounding off the child widgets.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#toneSiteWide { background: #121212; border: 1px solid #2E2E2E; border-radius: %1px; }").arg(len(24)));
    // Stands in when the dialog layer has no host, giving a panel of 1152 x 828. The width stops
    // at 1500: a host 1920 wide would give 1728 and is cut to 1500, while the height has no cap.
    QSize area(1280, 900);
    if (QWidget *host = controls::DialogLayer::instance().host()) area = host->size();
    setFixedSize(std::min(int(area.width() * 0.9), 1500), int(area.height() * 0.92));

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(len(40), len(28), len(40), len(20));
    col->setSpacing(len(18));

    // Title bar.
    auto *title = new QHBoxLayout;
    title->setSpacing(len(18));
    auto *titleCol = new QVBoxLayout;
    titleCol->setSpacing(len(6));
    auto *logoRow = new QHBoxLayout;
    logoRow->setSpacing(len(18));
    logoRow->addWidget(new SiteLogo(len(44), this));
    m_countHolder = newHolder(this, true);
    logoRow->addWidget(m_countHolder);
    logoRow->addStretch(1);
    titleCol->addLayout(logoRow);
    titleCol->addWidget(plainLabel(siteText(QStringLiteral("Neural amp captures & impulse responses")), siteFont(22), kSecondary, this));
    title->addLayout(titleCol, 1);
    title->addWidget(new SiteIconButton(SiteIcon::close, [] { controls::dismissDialog(); }, siteText(QStringLiteral("Close")), 64, 1.0, this),
                     0, Qt::AlignTop);
    col->addLayout(title);

    // Header: search, sort and clear filters.
    auto *header = new QHBoxLayout;
    header->setSpacing(len(20));
    // Built once and kept outside the holders, so a rebuild does not destroy the field while the
    // user is typing in it.
    m_search = new ToneSearchField(state, 1.0, this);
    header->addWidget(m_search, 1);
    m_headerHolder = newHolder(this, true);
    m_headerHolder->layout()->setSpacing(len(20));
    header->addWidget(m_headerHolder);
    col->addLayout(header);
    m_chipsHolder = newHolder(this, false);
    col->addWidget(m_chipsHolder);

    // Loading band: a thin accent line at its bottom while a search runs.
    m_loadingBand = new QWidget(this);
    // The band keeps its height whether or not the line inside it is visible, so the list below
    // does not jump when a search starts or ends.
    m_loadingBand->setFixedHeight(len(10));
    auto *band = new QVBoxLayout(m_loadingBand);
    band->setContentsMargins(0, 0, 0, 0);
    band->addStretch(1);
    m_loadingLine = new QWidget(m_loadingBand);
    m_loadingLine->setAttribute(Qt::WA_StyledBackground);
    m_loadingLine->setStyleSheet(QStringLiteral("background: #44D5B4; border-radius: 1px;"));
    m_loadingLine->setFixedHeight(std::max(2, len(4)));
    band->addWidget(m_loadingLine);
    col->addWidget(m_loadingBand);

    m_scroll = newResultScroll(this);
    col->addWidget(m_scroll, 1);
    m_pagerHolder = newHolder(this, false);
    col->addWidget(m_pagerHolder);
    col->addWidget(new SiteAttribution(1.0, this));

    // Installed on the application so that Escape is seen whichever widget of the window has the
    // focus. The destructor removes it again.
    qApp->installEventFilter(this);
    // Passing this as the context ends the connection with the page. The direct call after it does
    // the first fill, which no signal announces.
    connect(&state, &ToneSiteState::searchChanged, this, [this] { rebuild(); });
    rebuild();
}

ToneSiteWidePage::~ToneSiteWidePage() {
    // Stops a scroll restore that is still waiting for its timer.
    m_restore.cancel();
    qApp->removeEventFilter(this);
}

bool ToneSiteWidePage::eventFilter(QObject *watched, QEvent *event) {
    // The filter sees events for every object in the application, so it checks that the receiver
    // is a widget before the cast, and that it sits in the same window as this visible panel.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && isVisible() &&
        watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == window()) {
        // Key presses reach the filter once per receiver on their way up; handle the first only.
        if (watched == QApplication::focusWidget() || watched == window() || !QApplication::focusWidget()) {
            handleEscape();
            return true;
        }
    }
    return TaggedDialogView::eventFilter(watched, event);
}

void ToneSiteWidePage::handleEscape() {
    // Leaves the key without effect on this panel and on the detail page; eventFilter() still
    // consumes it.
    if (openDownloadDialogs() > 0) return;
    const QString detail = QString::fromLatin1(kDetailTagWide);
    if (controls::isCustomOrAttachedDialogOpen(detail)) {
        controls::dismissDialog(detail);
        return;
    }
    controls::dismissDialog();
}

void ToneSiteWidePage::openTone(const ToneSummary &tone) {
    if (!m_state) return;
    auto run = openToneDetail(*m_state, tone, ToneDetailDialog::Layout::wide, m_rowActions);
}

void ToneSiteWidePage::rebuild() {
    rebuildHeader();
    rebuildBody();
}

// Refills the count, the sort button, the clear button and the chips from the current state. The
// old widgets are replaced and not updated, so a pointer taken from sortButton() or filterChips()
// must not be kept across a rebuild.
void ToneSiteWidePage::rebuildHeader() {
    if (!m_state) return;
    ToneSiteState &state = *m_state;
    clearHolder(m_countHolder);
    // Without results there is no pill, and countPillText() then returns an empty string.
    if (state.results()) {
        auto *pill = new CountPill(siteText(QStringLiteral("{0} tones"), formatCount(state.results()->total)));
        // countPillText() finds the pill by this name, so the two strings must stay equal. The
        // same holds for "clearFilters" and showsClearFilters().
        pill->setObjectName(QStringLiteral("countPill"));
        m_countHolder->layout()->addWidget(pill);
    }
    clearHolder(m_headerHolder);
    // The button callbacks hold this guarded pointer and not the reference, so a click after the
    // state is destroyed does nothing.
    QPointer<ToneSiteState> page(&state);
    auto *sort = new SortButton(state.query().sort, !state.loading(), [page](ToneSort s) { if (page) page->setSort(s); }, 1.0);
    sort->setFixedWidth(len(380));
    m_headerHolder->layout()->addWidget(sort);
    if (state.hasActiveFilters()) {
        auto *clear = new SiteButton(siteText(QStringLiteral("Clear filters")), [page] { if (page) page->resetFilters(); },
                                     SiteIcon::filterOff, false);
        clear->setObjectName(QStringLiteral("clearFilters"));
        m_headerHolder->layout()->addWidget(clear);
    }
    clearHolder(m_chipsHolder);
    m_chipsHolder->layout()->addWidget(makeFilterChipRow(state, 1.0, len(28), len(48), len(14)));
    m_loadingLine->setVisible(state.loading());
}

// Builds the new content completely before it replaces the old one, then puts the scroll offset
// back. followScroll() runs last because it may override that offset.
void ToneSiteWidePage::rebuildBody() {
    if (!m_state) return;
    ToneSiteState &state = *m_state;
    // Read before the swap, while the bar still describes the old content.
    const int keptOffset = m_scroll->verticalScrollBar()->value();
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, len(12), 0);
    col->setSpacing(len(16));
    clearHolder(m_pagerHolder);
    QPointer<ToneSiteWidePage> self(this);
    m_view = fillToneList(col, state, 1.0, [self](const ToneSummary &tone) {
        return new ToneListCard(tone, [self, tone] {
            if (self) self->openTone(tone);
        });
    });
    // The view is tested first, so results() is not dereferenced for the other kinds of view. A
    // single page of results gets no pager.
    if (m_view == ToneListView::list && state.results()->totalPages > 1)
        m_pagerHolder->layout()->addWidget(new TonePager(state, 64, len(10), true));
    col->addStretch(1);
    // takeWidget() hands the old content back to the caller, so it has to be deleted here. On the
    // first build it returns null, and the delete does nothing.
    delete m_scroll->takeWidget();
    m_scroll->setWidget(content);
    // The bar limits the value to its current range: a kept offset of 900 with a maximum of 600
    // ends at 600.
    m_scroll->verticalScrollBar()->setValue(keptOffset);
    if (m_view == ToneListView::list) followScroll();
}

// Compares the state's query key with the last one seen. The first key restores the saved offset,
// an unchanged key leaves the list where it is, and a new key clears the saved offset and eases to
// the top. It uses m_state unchecked, so it relies on the test at the start of rebuildBody().
void ToneSiteWidePage::followScroll() {
    const QString key = m_state->queryKey();
    QPointer<ToneSiteWidePage> self(this);
    if (!m_lastKey) {
        m_lastKey = key;
        if (m_state->savedScrollOffset() > 0) {
            // Waits for the event loop, because the new content may not be laid out yet and the
            // bar's maximum could be too small for the saved offset.
            m_restore = engine::timers().singleShot(0, this, [self] {
                if (!self || !self->m_state) return;
                QScrollBar *bar = self->m_scroll->verticalScrollBar();
                // Keeps the offset within the list: 1200 saved with a maximum of 800 gives 800.
                bar->setValue(int(std::clamp<double>(self->m_state->savedScrollOffset(), 0, bar->maximum())));
            });
        }
        return;
    }
    // A rebuild for the same query, such as one that only changes the loading line, must not move
    // the list.
    if (*m_lastKey == key) return;
    m_lastKey = key;
    // A restore still pending belongs to the earlier query and would undo the move to the top.
    m_restore.cancel();
    m_state->setSavedScrollOffset(0);
    // Marks earlier easings as outdated. If one starts at generation 1 and the key changes again,
    // the counter becomes 2 and the first one's check returns false.
    const quint64 generation = ++m_scrollGeneration;
    easeListToTop(m_scroll, [self, generation] { return self && self->m_scrollGeneration == generation; });
}

QString ToneSiteWidePage::countPillText() const {
    if (auto *pill = firstLiveChild<CountPill>(m_countHolder, QStringLiteral("countPill"))) return pill->text();
    return QString();
}

bool ToneSiteWidePage::showsClearFilters() const {
    return firstLiveChild<SiteButton>(m_headerHolder, QStringLiteral("clearFilters")) != nullptr;
}

// Uses isHidden() because isVisible() would also be false whenever the panel itself is not on
// screen.
bool ToneSiteWidePage::showsLoadingBar() const { return !m_loadingLine->isHidden(); }

SortButton *ToneSiteWidePage::sortButton() const {
    return firstLiveChild<SortButton>(m_headerHolder);
}

QList<FilterChip *> ToneSiteWidePage::filterChips() const {
    return liveChildren<FilterChip>(m_chipsHolder);
}

QList<ToneListCard *> ToneSiteWidePage::cards() const {
    return m_scroll->widget() ? m_scroll->widget()->findChildren<ToneListCard *>() : QList<ToneListCard *>();
}

TonePager *ToneSiteWidePage::pager() const {
    return firstLiveChild<TonePager>(m_pagerHolder);
}

ErrorBanner *ToneSiteWidePage::errorBanner() const {
    return m_scroll->widget() ? m_scroll->widget()->findChild<ErrorBanner *>() : nullptr;
}

StateMessageView *ToneSiteWidePage::messageView() const {
    return m_scroll->widget() ? m_scroll->widget()->findChild<StateMessageView *>() : nullptr;
}

controls::DialogFuturePtr showToneSiteWidePage(ToneSiteState &state) {
    controls::DialogOptions options;
    // Black at an alpha of 150 out of 255, so the window behind is dimmed to about 41 percent of
    // its brightness.
    options.maskColour = QColor(0, 0, 0, 150);
    return controls::showTaggedDialog(new ToneSiteWidePage(state), options);
}

} // namespace zyvo::models::site
