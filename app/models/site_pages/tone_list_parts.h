#pragma once

#include "app/models/site/tone_site_state.h"

#include <QWidget>

#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace zyvo::models::site {

// The body's state as the user sees it.
enum class ToneListView { loading, nothing, failed, list, empty };

// A holder the pages rebuild: a row or a column without margins.
QWidget *newHolder(QWidget *parent, bool row);
// Empties a holder for its rebuild.
void clearHolder(QWidget *holder);

// The result list's scroll area: no frame, no horizontal bar, a transparent content, drag scrolling
// and the styled bar.
QScrollArea *newResultScroll(QWidget *parent);

// Fills a result column from the page state in the page's scale: the loading, failure and empty
// messages, or the cards makeCard builds, under an error banner when the last search failed.
ToneListView fillToneList(QVBoxLayout *col, ToneSiteState &state, double scale,
                          const std::function<QWidget *(const ToneSummary &)> &makeCard);

// Eases the list back to its top once control is back in the event loop, for as long as
// stillWanted says no newer scroll took over.
void easeListToTop(QScrollArea *scroll, std::function<bool()> stillWanted);

} // namespace zyvo::models::site
