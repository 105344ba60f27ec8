/*
 * Shows the tone site as one column and keeps it in step with the page state, and also holds the
 * thanks dialog behind the information button. The constructor builds the fixed frame with empty
 * holders; each searchChanged then runs rebuild, which refills the holders and ends in
 * rebuildBody, where the list content is swapped. followScroll comes last and decides whether the
 * list keeps its place, returns to a saved offset or eases to the top. The scroll offset is kept
 * in the page state, so it outlives the page. The accessors at the end read the widgets that are
 * currently shown.
 */
#include "app/models/site_pages/tone_site_narrow_page.h"
#include "app/controls/interaction_wrappers.h"
#include "app/controls/view_parts.h"
#include "app/models/site_pages/live_children.h"

#include "app/controls/dialog_layer.h"
#include "app/controls/scroll_helpers.h"
#include "app/controls/stepped_animation.h"
#include "app/controls/view_helpers.h"
#include "app/models/site_pages/tone_detail_page.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zyvo::models::site {

namespace {

// Equal to what ToneDetailDialog::scale() returns for the narrow layout; change both together, or
// a tone's details open at another size than its card.
constexpr double kNarrowScale = 1.35;

// The thanks dialog's close button: dark grey, lighter under the pointer.
class ThanksCloseButton : public HoverFillWidget {
public:
    ThanksCloseButton(QString label, std::function<void()> onTap, QWidget *parent)
        : HoverFillWidget(parent), m_label(std::move(label)), m_onTap(std::move(onTap)) {
        // The font must be set before it is measured, since the fixed size comes from the label's
        // width and height in it. The added 48 and 24 are the padding of both sides together.
        setFont(siteFont(26, kNarrowScale, 600));
        const QFontMetrics fm(font());
        setFixedSize(fm.horizontalAdvance(m_label) + len(48, kNarrowScale), fm.height() + len(24, kNarrowScale));
        controls::ClickRegion::attach(this);
    }

protected:
    QColor targetFill() const override { return isHovered() ? QColor(0x33, 0x33, 0x33) : QColor(34, 34, 34); }
    double radius() const override { return len(12, kNarrowScale); }
    void tapped() override {
        if (m_onTap) m_onTap();
    }
    void paintEvent(QPaintEvent *e) override {
        // The base class paints first, so that the label lands on top of the fill.
        HoverFillWidget::paintEvent(e);
        QPainter p(this);
        p.setFont(font());
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, m_label);
    }

private:
    QString m_label;
    std::function<void()> m_onTap;
};

} // namespace

// ---- ToneThanksView ----

ToneThanksView::ToneThanksView(QWidget *parent) : TaggedDialogView(QString::fromLatin1(kThanksTag), parent) {
    setObjectName(QStringLiteral("toneThanks"));
    // A QWidget subclass draws the background and border of its style sheet only with this
    // attribute. The selector names the object so that the child widgets don't get the border too.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#toneThanks { background: rgb(24,24,24); border: 1px solid #333333; border-radius: %1px; }").arg(len(24)));
    // Stands in when the dialog layer has no host; the limits are then 1152 wide and 720 high.
    QSize area(1280, 900);
    if (QWidget *host = controls::DialogLayer::instance().host()) area = host->size();
    setFixedWidth(std::min(len(1000), int(area.width() * 0.9)));
    setMaximumHeight(int(area.height() * 0.8));
    const double s = kNarrowScale;
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(len(56, s), len(44, s), len(56, s), len(36, s));
    col->setSpacing(len(22, s));
    auto *title = new QHBoxLayout;
    title->setSpacing(len(14, s));
    title->addWidget(new SiteIconView(SiteIcon::heartFilled, len(34, s), kAccent, this));
    title->addWidget(plainLabel(siteText(QStringLiteral("Thank you, TONE3000")), siteFont(32, s, 600), Qt::white, this), 1);
    col->addLayout(title);
    auto *line = new QWidget(this);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("background: #333333;"));
    line->setFixedHeight(1);
    col->addWidget(line);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; } QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *para = new QLabel;
    para->setObjectName(QStringLiteral("credit"));
    para->setWordWrap(true);
    para->setTextFormat(Qt::RichText);
    para->setFont(siteFont(24, s));
    const QString credit = siteText(QStringLiteral(
        "Tones, impulse responses and metadata are provided by TONE3000 and its creator community. All tone content belongs to its respective creators; please respect each tone's license. Visit the official site: "));
    // Both texts are escaped because the label parses HTML, and a "<" or "&" in a translation
    // would otherwise be read as markup. The two-string arg fills both places in one pass, so a
    // "%2" inside the credit text stays as it is.
    para->setText(QStringLiteral("<div style=\"line-height:150%; color:#BBBBBB\">%1<a href=\"site\" style=\"color:#44D5B4; text-decoration: underline\">%2</a>.</div>")
                      .arg(credit.toHtmlEscaped(), toneSiteDomain().toHtmlEscaped()));
    para->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // The href "site" is only a marker: QLabel reports the click instead of opening the link
    // itself, and the handler ignores the value.
    connect(para, &QLabel::linkActivated, this, [] { openToneSite(); });
    scroll->setWidget(para);
    col->addWidget(scroll, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    QPointer<ToneThanksView> self(this);
    auto *close = new ThanksCloseButton(siteText(QStringLiteral("Close")), [self] { if (self) self->pressClose(); }, this);
    bottom->addWidget(close);
    col->addLayout(bottom);
    // Must follow setMaximumHeight, whose value it reads: on a low window the minimum drops to the
    // maximum, so the two limits never contradict each other.
    setMinimumHeight(std::min(len(700), maximumHeight()));
}

void ToneThanksView::pressClose() { controls::dismissDialog(QString::fromLatin1(kThanksTag)); }

// ---- ToneSiteNarrowPage ----

ToneSiteNarrowPage::ToneSiteNarrowPage(ToneSiteState &state, ModelRowActions rowActions, QWidget *parent)
    : QWidget(parent), m_state(&state), m_rowActions(std::move(rowActions)) {
    setObjectName(QStringLiteral("toneSiteNarrow"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#toneSiteNarrow { background: #121212; }"));
    const double s = kNarrowScale;
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(len(72), len(32), len(72), len(24));
    col->setSpacing(len(24));

    auto *header = new QHBoxLayout;
    header->setSpacing(len(28));
    header->addWidget(new SiteLogo(len(56), this));
    // Parts that depend on the state live in holders, so a rebuild can replace them without
    // touching the rest of the frame.
    m_countHolder = newHolder(this, true);
    header->addWidget(m_countHolder);
    header->addStretch(1);
    QPointer<ToneSiteNarrowPage> self(this);
    auto *info = new SiteIconButton(SiteIcon::info, [self] { if (self) self->pressInfo(); }, siteText(QStringLiteral("Information")), 72, 1.0, this);
    info->setObjectName(QStringLiteral("infoButton"));
    header->addWidget(info);
    col->addLayout(header);

    auto *searchRow = new QHBoxLayout;
    searchRow->setSpacing(len(32));
    // Made once and kept outside the holders, so a rebuild during typing doesn't replace the field
    // the user is in.
    m_search = new ToneSearchField(state, s, this);
    searchRow->addWidget(m_search, 1);
    m_controlsHolder = newHolder(this, true);
    m_controlsHolder->layout()->setSpacing(len(24));
    searchRow->addWidget(m_controlsHolder);
    col->addLayout(searchRow);

    m_chipsHolder = newHolder(this, false);
    col->addWidget(m_chipsHolder);

    auto *strip = new QWidget(this);
    // The strip keeps its height while the bar inside is hidden, so the list doesn't jump when
    // loading starts or ends.
    strip->setFixedHeight(len(8));
    auto *stripLay = new QVBoxLayout(strip);
    stripLay->setContentsMargins(0, 0, 0, 0);
    stripLay->addStretch(1);
    m_progress = new QWidget(strip);
    m_progress->setAttribute(Qt::WA_StyledBackground);
    m_progress->setStyleSheet(QStringLiteral("background: #44D5B4;"));
    // At least one pixel, however small the scaled length gets.
    m_progress->setFixedHeight(std::max(1, len(4)));
    stripLay->addWidget(m_progress);
    col->addWidget(strip);

    m_scroll = newResultScroll(this);
    // The list's position lives in the page state, so a new page comes back where the user left it.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // While rebuildBody swaps the content the bar moves by itself; m_building keeps those
        // values from overwriting the user's position.
        if (m_state && !m_building) m_state->setSavedScrollOffset(value);
    });
    col->addWidget(m_scroll, 1);
    m_pagerHolder = newHolder(this, false);
    col->addWidget(m_pagerHolder);

    connect(&state, &ToneSiteState::searchChanged, this, [this] { rebuild(); });
    // The first fill has to come after all holders, the progress bar and the scroll area exist,
    // since rebuild uses them unchecked.
    rebuild();
}

ToneSiteNarrowPage::~ToneSiteNarrowPage() = default;

void ToneSiteNarrowPage::pressInfo() {
    controls::DialogOptions options;
    options.maskColour = QColor(0, 0, 0, 150);
    controls::showTaggedDialog(new ToneThanksView, options);
}

void ToneSiteNarrowPage::openTone(const ToneSummary &tone) {
    if (!m_state) return;
    // Nobody waits for the task: a QCoro coroutine runs on after its Task object is gone. It takes
    // the tone by value, so the card that was clicked may be rebuilt in the meantime.
    auto run = openToneDetail(*m_state, tone, ToneDetailDialog::Layout::narrow, m_rowActions);
}

void ToneSiteNarrowPage::rebuild() {
    // The only test of m_state on this path; rebuildBody and followScroll dereference it without
    // asking and must be reached through here.
    if (!m_state) return;
    ToneSiteState &state = *m_state;
    const double s = kNarrowScale;
    clearHolder(m_countHolder);
    if (state.results()) {
        auto *pill = new CountPill(siteText(QStringLiteral("{0} tones"), formatCount(state.results()->total)), s);
        pill->setObjectName(QStringLiteral("countPill"));
        m_countHolder->layout()->addWidget(pill);
    }
    clearHolder(m_controlsHolder);
    QPointer<ToneSiteState> page(&state);
    // Disabled while a search is loading, and enabled again by the rebuild that follows its end.
    auto *sort = new SortButton(state.query().sort, !state.loading(), [page](ToneSort v) { if (page) page->setSort(v); }, s);
    sort->setFixedWidth(len(600));
    m_controlsHolder->layout()->addWidget(sort);
    if (state.hasActiveFilters()) {
        auto *clear = new SiteIconButton(SiteIcon::filterOff, [page] { if (page) page->resetFilters(); },
                                         siteText(QStringLiteral("Clear filters")), 80, s);
        clear->setObjectName(QStringLiteral("clearFilters"));
        m_controlsHolder->layout()->addWidget(clear);
    }
    clearHolder(m_chipsHolder);
    m_chipsHolder->layout()->addWidget(makeFilterChipRow(state, s, len(28), len(56), len(16)));
    m_progress->setVisible(state.loading());
    rebuildBody();
}

void ToneSiteNarrowPage::rebuildBody() {
    ToneSiteState &state = *m_state;
    const double s = kNarrowScale;
    m_building = true;
    // Read before the old content goes, because an empty scroll area falls back to 0.
    const int keptOffset = m_scroll->verticalScrollBar()->value();
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, len(32), len(12), len(32));
    col->setSpacing(len(20));
    clearHolder(m_pagerHolder);
    QPointer<ToneSiteNarrowPage> self(this);
    m_view = fillToneList(col, state, s, [self](const ToneSummary &tone) {
        // The card's callback owns a copy of the tone, as the results it came from can be replaced
        // while the card is still there.
        return new ToneFeatureCard(tone, [self, tone] {
            if (self) self->openTone(tone);
        });
    });
    // The list view is returned only when results exist, so results() can be dereferenced here. A
    // single page gets no pager.
    if (m_view == ToneListView::list && state.results()->totalPages > 1)
        m_pagerHolder->layout()->addWidget(new TonePager(state, 96, len(16), false));
    // Takes up the height that is left, so a few cards stay at the top and don't spread out.
    col->addStretch(1);
    // takeWidget hands ownership back to the caller, so the old content must be deleted here.
    delete m_scroll->takeWidget();
    m_scroll->setWidget(content);
    m_scroll->verticalScrollBar()->setValue(keptOffset);
    // Cleared before followScroll, so the positions reached by restoring or easing are saved
    // again.
    m_building = false;
    if (m_view == ToneListView::list) followScroll();
}

void ToneSiteNarrowPage::followScroll() {
    // The query key tells a new search from a mere refresh, such as a change of the loading flag.
    const QString key = m_state->queryKey();
    QPointer<ToneSiteNarrowPage> self(this);
    // First list of this page: there is no earlier key to compare with, so the only question is
    // whether to go back to the saved offset.
    if (!m_lastKey) {
        m_lastKey = key;
        if (m_restorePending && m_state->savedScrollOffset() > 0) {
            const double offset = m_state->savedScrollOffset();
            engine::timers().singleShot(0, this, [self, offset] {
                if (!self || !self->m_scroll->widget()) return;
                QScrollBar *bar = self->m_scroll->verticalScrollBar();
                // Deferred to the event loop so that the new content can be laid out and the bar
                // has its range. A saved offset of 900 on a list that now ends at 640 gives 640.
                bar->setValue(int(std::clamp<double>(offset, 0, bar->maximum())));
                self->m_restorePending = false;
            });
        } else {
            m_restorePending = false;
        }
        return;
    }
    // Same query: the position kept by rebuildBody stands.
    if (*m_lastKey == key) return;
    m_lastKey = key;
    m_restorePending = false;
    m_state->setSavedScrollOffset(0);
    // Each new query outdates the easing before it: one started as generation 1 stops as soon as
    // the counter reads 2, and so two of them never pull at the bar together.
    const quint64 generation = ++m_scrollGeneration;
    easeListToTop(m_scroll, [self, generation] { return self && self->m_scrollGeneration == generation; });
}

QString ToneSiteNarrowPage::countPillText() const {
    if (auto *p = firstLiveChild<CountPill>(m_countHolder)) return p->text();
    return QString();
}

bool ToneSiteNarrowPage::showsClearFilters() const {
    return firstLiveChild<SiteIconButton>(m_controlsHolder, QStringLiteral("clearFilters")) != nullptr;
}

// isHidden reports the bar's own setting; isVisible would also be false whenever the page itself
// is not on screen.
bool ToneSiteNarrowPage::showsProgressBar() const { return !m_progress->isHidden(); }

SortButton *ToneSiteNarrowPage::sortButton() const {
    return firstLiveChild<SortButton>(m_controlsHolder);
}

QList<FilterChip *> ToneSiteNarrowPage::filterChips() const {
    return liveChildren<FilterChip>(m_chipsHolder);
}

QList<ToneFeatureCard *> ToneSiteNarrowPage::cards() const {
    return m_scroll->widget() ? m_scroll->widget()->findChildren<ToneFeatureCard *>() : QList<ToneFeatureCard *>();
}

TonePager *ToneSiteNarrowPage::pager() const {
    return firstLiveChild<TonePager>(m_pagerHolder);
}

// fillToneList adds a banner only above a list of cards, so a failed first search shows up in
// messageView instead.
ErrorBanner *ToneSiteNarrowPage::errorBanner() const {
    return m_scroll->widget() ? m_scroll->widget()->findChild<ErrorBanner *>() : nullptr;
}

// Null for a list of cards, and also when there are neither results, loading nor an error.
StateMessageView *ToneSiteNarrowPage::messageView() const {
    return m_scroll->widget() ? m_scroll->widget()->findChild<StateMessageView *>() : nullptr;
}

frame::RouteDef toneSiteNarrowRoute(const QString &path) {
    frame::RouteDef r;
    r.name = QString::fromLatin1(kNarrowRouteName);
    r.path = path;
    // Each visit builds a new page on the shared state, which is how the query, the results and
    // the scroll offset survive leaving the route.
    r.builder = [](const frame::RouteState &) -> QWidget * { return new ToneSiteNarrowPage(sharedToneSiteState()); };
    return r;
}

} // namespace zyvo::models::site
