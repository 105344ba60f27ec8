/*
 * Shows a scrollable list or, in its place, a loading, empty or error view, and turns mouse pulls
 * and scrolling into refresh and load tasks. setState() alone picks the visible page. The event
 * filter measures a pull and hands it to pullReleased(), while the scroll bar reports the end to
 * reachedEnd(). Both go through run(), which lets one task run at a time.
 */
#include "app/controls/refresh_list.h"

#include "app/controls/loading_view.h"
#include "app/controls/pressable_area.h"
#include "app/controls/screen_scaler.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace zyvo::controls {

// Only a first load, or a result without data, replaces the list. Later refreshes and loads,
// failed ones included, fall to the default and leave the existing rows on screen.
RefreshListShows refreshListShows(ListLoadState s) {
    switch (s) {
    case ListLoadState::refreshingFirst: return RefreshListShows::loadingView;
    case ListLoadState::refreshFirstNoData: return RefreshListShows::emptyView;
    case ListLoadState::refreshingErrorNodata: return RefreshListShows::errorView;
    default: return RefreshListShows::content;
    }
}

RefreshList::RefreshList(QWidget *content, std::function<QCoro::Task<void>()> onRefresh, std::function<QCoro::Task<void>()> onLoad,
                         EmptyViewConfig empty, QWidget *parent)
    : QWidget(parent), m_onRefresh(std::move(onRefresh)), m_onLoad(std::move(onLoad)), m_emptyConfig(std::move(empty)) {
    m_stack = new QStackedLayout(this);
    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(content);
    // Mouse events over a scroll area arrive at its viewport, so the filter has to sit there and
    // not on m_scroll.
    m_scroll->viewport()->installEventFilter(this);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        // Content that fits the view has a maximum of 0; without v > 0, a return to the top would
        // then count as reaching the end.
        if (v > 0 && v == m_scroll->verticalScrollBar()->maximum()) reachedEnd();
    });
    m_loading = new QWidget;
    auto *ll = new QVBoxLayout(m_loading);
    ll->addWidget(new LoadingSpinner(Qt::white, w(40)), 0, Qt::AlignCenter);
    m_empty = makeEmpty(false);
    m_error = makeEmpty(true);
    for (QWidget *w : {static_cast<QWidget *>(m_scroll), m_loading, m_empty, m_error}) m_stack->addWidget(w);
    // Must follow the loop above, as setCurrentWidget() only accepts pages already in the stack.
    setState(ListLoadState::refreshSuccess);
}

QWidget *RefreshList::makeEmpty(bool error) {
    PressableAreaConfig pc;
    pc.guardRepeatTaps = true;
    // The handler is copied into the lambda. Empty and error views share this one onTap, so it
    // cannot tell which of them was tapped.
    auto tap = m_emptyConfig.onTap;
    pc.onTap = [tap] {
        if (tap) tap();
    };
    auto *label = new QLabel(error ? m_emptyConfig.errorText : m_emptyConfig.text);
    // The error may quote a server's words: shown as they are, never as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; padding: %3px;")
                             .arg(m_emptyConfig.textStyle.colour.name())
                             .arg(qRound(m_emptyConfig.textStyle.size))
                             .arg(error ? wi(12) : 0));
    pc.child = label;
    auto *area = new PressableArea(pc);
    area->setObjectName(error ? QStringLiteral("errorView") : QStringLiteral("emptyView"));
    area->setContentsMargins(m_emptyConfig.margin);
    // The empty view can be pulled to refresh as well.
    area->installEventFilter(this);
    return area;
}

void RefreshList::setErrorText(const QString &text) {
    if (auto *label = m_error->findChild<QLabel *>()) label->setText(text);
}

void RefreshList::setState(ListLoadState state) {
    m_state = state;
    switch (refreshListShows(state)) {
    case RefreshListShows::loadingView: m_stack->setCurrentWidget(m_loading); break;
    case RefreshListShows::emptyView: m_stack->setCurrentWidget(m_empty); break;
    case RefreshListShows::errorView: m_stack->setCurrentWidget(m_error); break;
    case RefreshListShows::content: m_stack->setCurrentWidget(m_scroll); break;
    }
}

QWidget *RefreshList::currentView() const {
    return m_stack->currentWidget();
}

// Refresh and load share m_busy, so a request made while either runs is dropped, not queued. `fn`
// is taken by value because the coroutine frame must keep it alive across the await. The list may
// be destroyed meanwhile, hence the check of `self` before any member is touched.
QCoro::Task<void> RefreshList::run(std::function<QCoro::Task<void>()> fn, bool top) {
    if (m_busy || !fn) co_return;
    QPointer<RefreshList> self(this);
    m_busy = true;
    m_indicator = top ? QStringLiteral("Refreshing...") : QStringLiteral("Loading...");
    co_await fn();
    if (!self) co_return;
    self->m_busy = false;
    self->m_indicator.clear();
}

void RefreshList::pullReleased(int distance) {
    // QCoro tasks start at once, so the returned task need not be awaited. A pull of 70 starts a
    // refresh, one of 69 does nothing.
    if (distance >= kExtent) run(m_onRefresh, true);
}

void RefreshList::reachedEnd() {
    if (shows() == RefreshListShows::content) run(m_onLoad, false);
}

bool RefreshList::eventFilter(QObject *watched, QEvent *event) {
    // The empty and error views do not scroll, so they count as being at the top whatever the
    // hidden list's position is.
    const bool atTop = m_scroll->verticalScrollBar()->value() == 0 || shows() != RefreshListShows::content;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_pressed = true;
        m_pressAt = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        m_pull = 0;
        break;
    case QEvent::MouseMove:
        // A press at y 100 moved to y 180 gives a pull of 80, enough to refresh; upward moves
        // clamp to 0. Global positions keep the distance independent of the watched widget.
        if (m_pressed && atTop) m_pull = std::max(0, static_cast<QMouseEvent *>(event)->globalPosition().toPoint().y() - m_pressAt.y());
        break;
    case QEvent::MouseButtonRelease:
        if (m_pressed) pullReleased(m_pull);
        m_pressed = false;
        m_pull = 0;
        break;
    default:
        break;
    }
    // The events are only observed and still reach their widget, so taps on the empty and error
    // views keep working.
    return QWidget::eventFilter(watched, event);
}

} // namespace zyvo::controls
