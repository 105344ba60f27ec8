/*
 * Shows dialogs, attached pop-ups, loading overlays and toasts as overlay widgets over one host,
 * and reports how each dialog ended through a future. Each show method builds an overlay with a
 * placement rule and content, then appends an entry to m_entries, whose order is the stacking
 * order from oldest to newest. Closing an entry goes through closeEntry(), which removes it, hides
 * the overlay and completes its future. Toasts live apart in m_toast and m_toastQueue, with one on
 * show at a time and a timer that brings up the next.
 */
#include "app/controls/dialog_layer.h"

#include "app/controls/stepped_animation.h"
#include "engine/logger.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>

#include <QCoro/QCoroSignal>

#include <algorithm>
#include <cmath>

namespace zyvo::controls {

// The first result wins and later calls change nothing. The flag is set before the signal, so a
// handler that calls complete() again returns at once.
void DialogFuture::complete(const QVariant &result) {
    if (m_done) return;
    m_done = true;
    m_result = result;
    emit finished(result);
}

// A finished future is answered directly, because its signal is not emitted twice and waiting for
// it would never end. Otherwise the coroutine holds a shared reference while suspended, since the
// layer drops its own when it closes the entry. A null future yields an invalid QVariant.
QCoro::Task<QVariant> waitDialog(DialogFuturePtr future) {
    if (!future) co_return QVariant();
    if (future->isDone()) co_return future->result();
    const auto keep = future;
    co_await qCoro(keep.get(), &DialogFuture::finished);
    co_return keep->result();
}

// Alignment runs from -1 (left or top) through 0 (centre) to 1 (right or bottom). A 300-wide
// content in an 800-wide host gets x 0, 250 or 500. Content larger than the host gets a negative
// offset when centred.
QRect alignedRect(QSize host, QSize content, Alignment a) {
    const double x = (a.x + 1) / 2 * (host.width() - content.width());
    const double y = (a.y + 1) / 2 * (host.height() - content.height());
    return QRect(qRound(x), qRound(y), content.width(), content.height());
}

// ---------------------------------------------------------------------------------------------------

OverlayWidget::OverlayWidget(QWidget *host, QColor mask) : QWidget(host), m_mask(mask) {
    setAttribute(Qt::WA_NoSystemBackground);
    // Without a host the overlay is a window of its own, and this is its starting size.
    setGeometry(host ? host->rect() : QRect(0, 0, 800, 600));
}

// The overlay becomes the parent and so deletes the content with itself. Content set earlier is
// not deleted here; a caller that swaps it must do so, as showToast() does.
void OverlayWidget::setContent(QWidget *content) {
    m_content = content;
    if (content) {
        content->setParent(this);
        // Changing the parent hides a widget, so it has to be shown again.
        content->show();
    }
    relayout();
}

void OverlayWidget::setPlacement(std::function<QRect(QSize, QSize)> placement) {
    m_placement = std::move(placement);
    relayout();
}

// The content gets its size hint, but at least its minimum size, the full length on an expanding
// axis, and never more than the overlay. In an 800x600 overlay a 300x100 hint with an expanding
// width becomes 800x100. resizeEvent() calls back into this method; by then the geometry equals
// the parent's, so the recursion ends.
void OverlayWidget::relayout() {
    if (parentWidget()) setGeometry(parentWidget()->rect());
    if (!m_content) return;
    QSize hint = m_content->sizeHint().expandedTo(m_content->minimumSize());
    if (m_content->sizePolicy().horizontalPolicy() == QSizePolicy::Expanding) hint.setWidth(width());
    if (m_content->sizePolicy().verticalPolicy() == QSizePolicy::Expanding) hint.setHeight(height());
    hint = hint.boundedTo(size());
    const QRect r = m_placement ? m_placement(size(), hint) : alignedRect(size(), hint, {0, 0});
    m_content->setGeometry(r);
}

void OverlayWidget::fadeIn(int ms) {
    if (ms <= 0) return;
    auto *effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(0);
    setGraphicsEffect(effect);
    m_opacity = 0;
    constexpr int kStepMs = 20;
    QPointer<OverlayWidget> self(this);
    // One step for each 20 ms, so 200 ms takes 10 steps; a shorter time than 20 ms still gets one.
    // The effect is removed at the end, so a fully shown overlay is no longer painted through it.
    runSteppedAnimation(this, ms, std::max(1, ms / kStepMs), {}, [self](double t) {
        self->m_opacity = t;
        if (t >= 1) self->setGraphicsEffect(nullptr);
        else if (auto *e = qobject_cast<QGraphicsOpacityEffect *>(self->graphicsEffect())) e->setOpacity(t);
    });
}

void OverlayWidget::paintEvent(QPaintEvent *) {
    if (m_mask.alpha() == 0) return;
    QPainter p(this);
    QPainterPath all;
    all.addRect(rect());
    // The highlight is cut out of the mask, leaving that part of the host undimmed.
    p.fillPath(m_highlight.isEmpty() ? all : all.subtracted(m_highlight), m_mask);
}

void OverlayWidget::mousePressEvent(QMouseEvent *e) {
    // Accepting the press keeps it from passing on to the host below.
    e->accept();
    // Presses that the content ignores also arrive here, so the position is checked to keep them
    // from counting as mask taps.
    if (m_maskTap && (!m_content || !m_content->geometry().contains(e->position().toPoint()))) {
        // Runs a copy, so the handler stays whole even if it is replaced while running.
        auto fn = m_maskTap;
        fn();
    }
}

void OverlayWidget::resizeEvent(QResizeEvent *) {
    relayout();
}

// ---------------------------------------------------------------------------------------------------

DialogLayer &DialogLayer::instance() {
    // Allocated once and not deleted, so no destructor runs at program exit.
    static DialogLayer *layer = new DialogLayer;
    return *layer;
}

// Moves the resize filter to the new host. Overlays already open stay children of the old one.
void DialogLayer::setHost(QWidget *host) {
    if (m_host == host) return;
    if (m_host) m_host->removeEventFilter(this);
    m_host = host;
    if (host) host->installEventFilter(this);
}

QWidget *DialogLayer::host() const {
    return resolveHost();
}

// Falls back from the set host to the active window, then to a visible top-level widget. Overlays
// are skipped in that last search, because a detached one is itself top-level and would otherwise
// become a host.
QWidget *DialogLayer::resolveHost() const {
    if (m_host) return m_host;
    if (QWidget *w = QApplication::activeWindow()) return w;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !qobject_cast<OverlayWidget *>(w)) return w;
    return nullptr;
}

bool DialogLayer::eventFilter(QObject *watched, QEvent *event) {
    // The event is only observed; the base class returns false, so the host still receives it.
    if (watched == m_host && event->type() == QEvent::Resize) relayout();
    return QObject::eventFilter(watched, event);
}

void DialogLayer::relayout() {
    for (auto &e : m_entries)
        if (e.overlay) e.overlay->relayout();
    if (m_toast && m_toast->overlay) m_toast->overlay->relayout();
}

OverlayWidget *DialogLayer::makeOverlay(QColor mask) {
    QWidget *host = resolveHost();
    if (!host) engine::zlog(QStringLiteral("DialogLayer: no host window, showing a detached overlay"));
    auto *o = new OverlayWidget(host, mask);
    o->show();
    o->raise();
    // Toasts stay above every dialog.
    if (m_toast && m_toast->overlay) m_toast->overlay->raise();
    return o;
}

DialogFuturePtr DialogLayer::showCustom(QWidget *content, const DialogOptions &opt) {
    // With keepSingle, a second request for an open tag deletes the new content and shares the
    // first dialog's future, so both callers get the same result. The caller must not use its
    // content pointer after this call.
    if (!opt.tag.isEmpty() && opt.keepSingle) {
        for (auto &e : m_entries) {
            if (e.tag == opt.tag && e.kind == DialogKind::Custom) {
                delete content;
                return e.future;
            }
        }
    }
    Entry e;
    e.kind = DialogKind::Custom;
    e.tag = opt.tag;
    e.permanent = opt.permanent;
    e.back = opt.back;
    e.future = std::make_shared<DialogFuture>();
    e.overlay = makeOverlay(opt.maskColour);
    const Alignment a = opt.alignment;
    e.overlay->setPlacement([a](QSize host, QSize c) { return alignedRect(host, c, a); });
    e.overlay->setContent(content);
    if (opt.closeOnMaskTap) {
        QPointer<OverlayWidget> ov = e.overlay;
        // The entry is looked up by its overlay at the time of the tap, since its index shifts
        // when older entries close.
        e.overlay->setMaskTap([this, ov] {
            for (std::size_t i = 0; i < m_entries.size(); ++i)
                if (m_entries[i].overlay == ov && !m_entries[i].permanent) return closeEntry(i, {});
        });
    }
    e.overlay->fadeIn(opt.animationMs);
    m_entries.push_back(e);
    return e.future;
}

DialogFuturePtr DialogLayer::showAttached(QWidget *target, QWidget *content, const AttachOptions &opt) {
    Entry e;
    e.kind = DialogKind::Attach;
    e.tag = opt.tag;
    e.future = std::make_shared<DialogFuture>();
    e.overlay = makeOverlay(opt.maskColour);
    QWidget *host = e.overlay->parentWidget();
    // Stays a null rectangle without a target or host, which puts the default anchor at the
    // origin.
    QRectF targetRect;
    if (target && host && target->isVisible()) {
        targetRect = QRectF(QRect(target->mapTo(host->window(), QPoint(0, 0)) - host->mapTo(host->window(), QPoint(0, 0)),
                                  target->size()));
    } else if (target && host) {
        targetRect = QRectF(QRect(target->mapTo(host->window(), QPoint(0, 0)) - host->mapTo(host->window(), QPoint(0, 0)),
                                  target->size()));
    }
    // A negative y places the content above the target, otherwise below. For a target at (100,
    // 200) of 80x30 and content of 120x50, the anchor is (140, 230) and the content goes to (80,
    // 230); above, it goes to (80, 150).
    const Alignment a = opt.alignment;
    const QPointF anchor = opt.attachPoint ? opt.attachPoint(targetRect)
                                           : (a.y < 0 ? QPointF(targetRect.center().x(), targetRect.top())
                                                      : QPointF(targetRect.center().x(), targetRect.bottom()));
    // The anchor is fixed at opening, so a later relayout does not follow a target that has moved.
    e.overlay->setPlacement([a, anchor](QSize hostSize, QSize c) {
        int x = qRound(anchor.x() - c.width() / 2.0);
        int y = a.y < 0 ? qRound(anchor.y() - c.height()) : qRound(anchor.y());
        // The inner maximum keeps the clamp's bounds in order when the content is wider than the
        // host; it is then pinned to the left edge.
        x = std::clamp(x, 0, std::max(0, hostSize.width() - c.width()));
        y = std::clamp(y, 0, std::max(0, hostSize.height() - c.height()));
        return QRect(x, y, c.width(), c.height());
    });
    if (opt.highlight) e.overlay->setHighlight(opt.highlight(targetRect));
    e.overlay->setContent(content);
    if (opt.closeOnMaskTap) {
        QPointer<OverlayWidget> ov = e.overlay;
        e.overlay->setMaskTap([this, ov] {
            for (std::size_t i = 0; i < m_entries.size(); ++i)
                if (m_entries[i].overlay == ov) return closeEntry(i, {});
        });
    }
    e.overlay->fadeIn(opt.animationMs);
    m_entries.push_back(e);
    return e.future;
}

void DialogLayer::showLoadingOverlay(QWidget *content, QColor mask, BackBehaviour back) {
    // A delayed close may still be pending for the previous overlay. Cancelling its timer and
    // moving to a new generation keeps it from closing the one shown now.
    ++m_loadingGeneration;
    m_loadingCloseTimer.cancel();
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].kind == DialogKind::Loading) {
            closeEntry(i, {});
            break;
        }
    }
    Entry e;
    e.kind = DialogKind::Loading;
    e.back = back;
    e.future = std::make_shared<DialogFuture>();
    e.overlay = makeOverlay(mask);
    const Alignment a = m_loadingSettings.alignment;
    e.overlay->setPlacement([a](QSize host, QSize c) { return alignedRect(host, c, a); });
    e.overlay->setContent(content);
    e.overlay->fadeIn(m_loadingSettings.fadeMs);
    m_entries.push_back(e);
    m_loadingShownAt = engine::timers().now();
}

bool DialogLayer::isLoadingShown() const {
    return openCount(DialogKind::Loading) > 0;
}

void DialogLayer::closeLoadingOverlay() {
    // A close already waiting on the timer is left alone, so repeated calls do not put it off.
    if (!isLoadingShown() || m_loadingCloseTimer.isActive()) return;
    const qint64 shownFor = engine::timers().now() - m_loadingShownAt;
    const int minimum = m_loadingSettings.minimumDisplayMs;
    // Keeps the overlay up for its minimum time: with 500 ms required and 200 ms passed, the close
    // follows after another 300 ms.
    if (minimum > 0 && shownFor < minimum) {
        const quint64 generation = m_loadingGeneration;
        m_loadingCloseTimer = engine::timers().singleShot(minimum - shownFor, this, [this, generation] {
            if (generation == m_loadingGeneration) doCloseLoading();
        });
        return;
    }
    doCloseLoading();
}

void DialogLayer::doCloseLoading() {
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].kind == DialogKind::Loading) {
            closeEntry(i, {});
            return;
        }
    }
}

void DialogLayer::closeEntry(std::size_t index, const QVariant &result) {
    if (index >= m_entries.size()) return;
    // The entry is copied and erased before its future completes, because handlers of that result
    // may open or close dialogs and so change m_entries. Indices held by a caller may be stale
    // afterwards.
    Entry e = m_entries[index];
    m_entries.erase(m_entries.begin() + long(index));
    if (e.overlay) {
        e.overlay->hide();
        // Deletion is deferred because the close may come from a mouse handler of this very
        // overlay or from a button inside it.
        e.overlay->deleteLater();
    }
    if (e.future) e.future->complete(result);
}

// An empty list of kinds or an empty tag matches everything. Toasts have no tag, so a search with
// one never finds them.
bool DialogLayer::isOpen(const QList<DialogKind> &kinds, const QString &tag) const {
    for (const auto &e : m_entries) {
        if (!kinds.isEmpty() && !kinds.contains(e.kind)) continue;
        if (tag.isEmpty() || e.tag == tag) return true;
    }
    if (m_toast && (kinds.isEmpty() || kinds.contains(DialogKind::Toast)) && tag.isEmpty()) return true;
    return false;
}

int DialogLayer::openCount(DialogKind kind) const {
    // Toasts waiting in the queue are not counted.
    if (kind == DialogKind::Toast) return m_toast ? 1 : 0;
    return int(std::count_if(m_entries.begin(), m_entries.end(), [kind](const Entry &e) { return e.kind == kind; }));
}

QList<QWidget *> DialogLayer::openContents(DialogKind kind) const {
    QList<QWidget *> out;
    for (const auto &e : m_entries)
        if (e.kind == kind && e.overlay && e.overlay->content()) out << e.overlay->content();
    return out;
}

// Closes the newest match, or every match for CloseKind::All, and tells whether there was one.
// Permanent entries need force. For toasts the tag, force and result play no part, and the waiting
// queue is dropped too; CloseKind::All leaves toasts alone.
bool DialogLayer::dismiss(const QString &tag, bool force, CloseKind kind, const QVariant &result) {
    if (kind == CloseKind::Toast) {
        const bool had = m_toast.has_value() || !m_toastQueue.empty();
        m_toastQueue.clear();
        removeCurrentToast();
        return had;
    }
    auto matches = [&](const Entry &e) {
        if (!tag.isEmpty() && e.tag != tag) return false;
        if (e.permanent && !force) return false;
        switch (kind) {
        case CloseKind::Custom: return e.kind == DialogKind::Custom;
        case CloseKind::Attach: return e.kind == DialogKind::Attach;
        case CloseKind::Loading: return e.kind == DialogKind::Loading;
        default: return true;
        }
    };
    if (kind == CloseKind::All) {
        bool any = false;
        // Walks backwards, so erasing entry i leaves the lower indices still to be visited in
        // place.
        for (std::size_t i = m_entries.size(); i-- > 0;) {
            if (matches(m_entries[i])) {
                closeEntry(i, result);
                any = true;
            }
        }
        return any;
    }
    for (std::size_t i = m_entries.size(); i-- > 0;) {
        if (matches(m_entries[i])) {
            // Makes a delayed close that is still pending do nothing when its timer fires.
            if (m_entries[i].kind == DialogKind::Loading) ++m_loadingGeneration;
            closeEntry(i, result);
            return true;
        }
    }
    return false;
}

// The return value tells whether the back action was used up. A blocked or permanent top entry
// uses it up without closing, so it does not reach the page behind.
bool DialogLayer::handleBack() {
    if (m_entries.empty()) return false;
    const Entry &top = m_entries.back();
    if (top.back == BackBehaviour::Blocked || top.permanent) return true;
    closeEntry(m_entries.size() - 1, {});
    return true;
}

// Closes permanent entries as well. The loop checks the list anew each time, so a dialog opened by
// a completion handler is closed too.
void DialogLayer::clearAll() {
    m_toastQueue.clear();
    removeCurrentToast();
    while (!m_entries.empty()) closeEntry(m_entries.size() - 1, {});
    m_loadingCloseTimer.cancel();
    ++m_loadingGeneration;
    m_loadingSettings = LoadingSettings{};
}

// Toasts -------------------------------------------------------------------------------------------

QWidget *DialogLayer::currentToast() const {
    return m_toast && m_toast->overlay ? m_toast->overlay->content() : nullptr;
}

void DialogLayer::showToast(const ToastRequest &request) {
    switch (request.mode) {
    case ToastMode::Replace:
        m_toastQueue.clear();
        removeCurrentToast();
        presentToast(request);
        break;
    case ToastMode::RefreshInPlace:
        // Refreshing needs a current toast of the same mode whose overlay still exists; otherwise
        // this acts like Replace. The overlay keeps the placement it was made with, and queued
        // toasts stay queued.
        if (m_toast && m_toast->request.mode == ToastMode::RefreshInPlace && m_toast->overlay) {
            // Same box, new content, display time from now.
            if (QWidget *old = m_toast->overlay->content()) old->deleteLater();
            m_toast->overlay->setContent(request.build(m_toast->overlay));
            m_toast->request = request;
            m_toast->timer.cancel();
            m_toast->timer = engine::timers().singleShot(request.displayMs, this, [this] { onToastTimeout(); });
        } else {
            m_toastQueue.clear();
            removeCurrentToast();
            presentToast(request);
        }
        break;
    case ToastMode::Queued:
        // A toast whose box went with the window it was on is shown no more: the next one does not wait
        // behind it.
        if (m_toast && !m_toast->overlay) removeCurrentToast();
        if (m_toast)
            m_toastQueue.push_back(request);
        else
            presentToast(request);
        break;
    }
}

// The previous toast must be removed first, since the assignment to m_toast at the end would drop
// its entry without hiding the overlay.
void DialogLayer::presentToast(const ToastRequest &request) {
    ToastEntry t;
    t.request = request;
    QWidget *host = resolveHost();
    t.overlay = new OverlayWidget(host, Qt::transparent);
    // The overlay covers the whole host, so clicks must pass through it to the widgets below.
    t.overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    const Alignment a = request.alignment;
    const bool margins = request.sideMargins && !(a == Alignment{1, 1});
    t.overlay->setPlacement([a, margins](QSize hostSize, QSize c) {
        // Side margins take a fifth of the width each, except for bottom-right toasts. A host of
        // 1000 leaves 600: a 700-wide content is cut to 600 at x 200, a 300-wide one sits at x
        // 350.
        const int margin = margins ? hostSize.width() / 5 : 0;
        const QSize avail(hostSize.width() - 2 * margin, hostSize.height());
        const QSize box = c.boundedTo(avail);
        QRect r = alignedRect(avail, box, a);
        r.translate(margin, 0);
        return r;
    });
    t.overlay->setContent(request.build(t.overlay));
    t.overlay->show();
    t.overlay->raise();
    t.overlay->fadeIn(request.fadeMs);
    // The display time includes the fade, which starts at the same moment.
    t.timer = engine::timers().singleShot(request.displayMs, this, [this] { onToastTimeout(); });
    m_toast = t;
}

void DialogLayer::removeCurrentToast() {
    if (!m_toast) return;
    // A timer left running would take down the toast that comes next. The queue is not advanced
    // here; that is left to onToastTimeout().
    m_toast->timer.cancel();
    if (m_toast->overlay) {
        m_toast->overlay->hide();
        m_toast->overlay->deleteLater();
    }
    m_toast.reset();
}

void DialogLayer::onToastTimeout() {
    removeCurrentToast();
    if (!m_toastQueue.empty()) {
        // Copied, because pop_front() destroys the queued element.
        const ToastRequest next = m_toastQueue.front();
        m_toastQueue.pop_front();
        presentToast(next);
    }
}

} // namespace zyvo::controls
