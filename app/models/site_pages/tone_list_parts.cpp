/*
 * Supplies the widgets and the list logic that a tone result page is built from. A page creates
 * its holders and scroll area once, then on each rebuild empties the holders and has fillToneList
 * put either a message or the cards into a fresh column. The returned ToneListView tells the page
 * which case was chosen, so it need not test the state again. Callbacks hold the page state
 * through a QPointer, because a button may outlive it.
 */
#include "app/models/site_pages/tone_list_parts.h"

#include "app/controls/scroll_helpers.h"
#include "app/controls/stepped_animation.h"
#include "app/controls/view_parts.h"
#include "app/models/site_pages/site_controls.h"
#include "engine/timers.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace zyvo::models::site {

namespace {

// The ease-out of the list's return to the top: cubic (0, 0, 0.58, 1).
double easeOut(double t) {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The curve starts at full speed and slows down: at half the time about 0.68 of the way is
    // done.
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve.valueForProgress(t);
}

} // namespace

QWidget *newHolder(QWidget *parent, bool row) {
    auto *holder = new QWidget(parent);
    QBoxLayout *lay = row ? static_cast<QBoxLayout *>(new QHBoxLayout(holder)) : new QVBoxLayout(holder);
    lay->setContentsMargins(0, 0, 0, 0);
    return holder;
}

// The layout itself has to stay, since callers add the new widgets to holder->layout() straight
// afterwards.
void clearHolder(QWidget *holder) { controls::clearLayout(holder->layout(), true); }

QScrollArea *newResultScroll(QWidget *parent) {
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The second selector reaches the content widget, which is the child of the viewport, itself a
    // child of the scroll area.
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; } QScrollArea > QWidget > QWidget { background: transparent; }"));
    controls::installDesktopDragScroll(scroll);
    controls::installStyledScrollbar(scroll->verticalScrollBar());
    return scroll;
}

ToneListView fillToneList(QVBoxLayout *col, ToneSiteState &state, double scale,
                          const std::function<QWidget *(const ToneSummary &)> &makeCard) {
    QPointer<ToneSiteState> page(&state);
    auto retry = [page] {
        if (page) auto run = page->retrySearch();
    };
    // Loading and failure take over the column only while there are no results at all; a reload
    // over existing results leaves the cards in place.
    if (!state.results()) {
        if (state.loading()) {
            col->addWidget(new StateMessageView(StateMessageConfig{siteText(QStringLiteral("Loading tones")),
                                                                   siteText(QStringLiteral("Fetching the latest TONE3000 catalog.")),
                                                                   SiteIcon::equaliser, std::nullopt, {}, true, scale}));
            return ToneListView::loading;
        }
        if (state.errorText()) {
            col->addWidget(new StateMessageView(StateMessageConfig{siteText(QStringLiteral("Could not load tones")), *state.errorText(),
                                                                   SiteIcon::cloudOff, siteText(QStringLiteral("Try again")), retry, false, scale}));
            return ToneListView::failed;
        }
        return ToneListView::nothing;
    }
    if (!state.results()->tones.isEmpty()) {
        if (state.errorText()) col->addWidget(new ErrorBanner(*state.errorText(), retry, scale));
        for (const ToneSummary &tone : state.results()->tones) col->addWidget(makeCard(tone));
        return ToneListView::list;
    }
    const bool filtered = state.hasActiveFilters();
    StateMessageConfig c{siteText(QStringLiteral("No tones found")),
                         siteText(filtered ? QStringLiteral("Try another keyword or architecture.") : QStringLiteral("The catalog is empty right now.")),
                         SiteIcon::searchOff, std::nullopt, {}, false, scale};
    if (filtered) {
        c.actionLabel = siteText(QStringLiteral("Clear filters"));
        c.action = [page] {
            if (page) page->resetFilters();
        };
    }
    col->addWidget(new StateMessageView(c));
    return ToneListView::empty;
}

void easeListToTop(QScrollArea *scroll, std::function<bool()> stillWanted) {
    QPointer<QScrollArea> area(scroll);
    // The zero timer lets pending layout work run first, so the start position is read from the
    // settled bar.
    engine::timers().singleShot(0, scroll, [area, stillWanted = std::move(stillWanted)] {
        if (!area || !area->widget()) return;
        const int from = area->verticalScrollBar()->value();
        if (from == 0) return;
        controls::runSteppedAnimation(
            area, 200, 10, [area, stillWanted] { return area && stillWanted(); },
            [area, from](double t) {
                // With from = 1000 the bar stands near 320 at t = 0.5 and at 0 at t = 1.
                if (area) area->verticalScrollBar()->setValue(int(std::round(from * (1.0 - easeOut(t)))));
            });
    });
}

} // namespace zyvo::models::site
