/*
 * Gives widgets small behaviours: children rebuilt from state, reactions to presses inside or
 * outside an area, file drops, back requests, and a placeholder that gives way to a loaded status.
 * The builder wrappers hold the shown widget in a QPointer slot and pass each new one to
 * replaceChild or showBuilt, which retire the old one with deleteLater, because a click inside it
 * can be what started the rebuild. showBuilt needs the layout that fill installs, so fill runs
 * before the first rebuild. TextTapRegion and UnfocusOnTap filter the whole application's events,
 * ClickRegion just its target's.
 */
#include "app/controls/interaction_wrappers.h"
#include "app/frame/l10n.h"

#include "app/controls/assets.h"
#include "app/controls/rich_text.h"
#include "app/controls/rounded_text_button.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/toasts.h"
#include "engine/timers.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QPainter>
#include <QScrollBar>
#include <QStackedLayout>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace zyvo::controls {

namespace {
// A null child still leaves an empty layout behind, which showBuilt later adds to.
void fill(QWidget *parent, QWidget *child) {
    auto *l = new QVBoxLayout(parent);
    l->setContentsMargins(0, 0, 0, 0);
    if (child) l->addWidget(child);
}
// Places the child by hand instead of through a layout, so its size hints do not act on the
// parent; the parent has to resize it itself, as SizeReportingBuilder::resizeEvent does. A null
// next clears the slot.
void replaceChild(QWidget *parent, QPointer<QWidget> &slot, QWidget *next) {
    if (slot == next) return;
    if (slot) slot->deleteLater();
    slot = next;
    if (!next) return;
    next->setParent(parent);
    next->setGeometry(parent->rect());
    // A child given to an already visible parent stays hidden until it is shown.
    next->show();
}
// In a layout, so the wrapper takes the size rules of what it shows; a builder that hands back the view it
// showed keeps it.
void showBuilt(QWidget *parent, QPointer<QWidget> &slot, QWidget *next) {
    if (next == slot) return;
    // Deferred, so a button whose click led here outlives its own handler; until the event loop
    // runs, the old view still exists beside the new one.
    if (slot) slot->deleteLater();
    slot = next;
    if (next) parent->layout()->addWidget(next);
}
} // namespace

// SizeReportingBuilder ------------------------------------------------------------------------------

SizeReportingBuilder::SizeReportingBuilder(Builder builder, QWidget *parent) : QWidget(parent), m_builder(std::move(builder)) {
    rebuild();
}

// The count goes up with each call, also when the builder is empty or hands back the same widget.
// The constructor's call passes no size, since nothing has been measured yet.
void SizeReportingBuilder::rebuild() {
    ++m_builds;
    replaceChild(this, m_child, m_builder ? m_builder(m_size) : nullptr);
}

void SizeReportingBuilder::resizeEvent(QResizeEvent *) {
    // There is no layout to do this, and a child the builder keeps would otherwise stay at its old
    // size.
    if (m_child) m_child->setGeometry(rect());
    if (m_size == size()) return;
    // Stored before the rebuild, because the builder is given m_size. A first resize to 200x100
    // differs from the empty value and makes build 2; another event with 200x100 stops above.
    m_size = size();
    rebuild();
}

// ToggleBuilder -------------------------------------------------------------------------------------

ToggleBuilder::ToggleBuilder(Builder builder, QWidget *parent) : QWidget(parent), m_builder(std::move(builder)) {
    // The empty layout has to exist before rebuild, as showBuilt adds to it without a check.
    fill(this, nullptr);
    rebuild();
}

void ToggleBuilder::setBuilder(Builder builder) {
    m_builder = std::move(builder);
    rebuild();
}

void ToggleBuilder::toggle() {
    m_on = !m_on;
    rebuild();
}

void ToggleBuilder::rebuild() {
    // The callback handed to the builder may be kept by a widget or a timer that outlives this
    // one; the guarded pointer turns a late call into a no-op.
    QPointer<ToggleBuilder> self(this);
    QWidget *next = m_builder ? m_builder(m_on, [self] {
        if (self) self->toggle();
    })
                              : nullptr;
    showBuilt(this, m_child, next);
}

// TextTapRegion -------------------------------------------------------------------------------------

TextTapRegion::TextTapRegion(QWidget *child, std::function<void()> onTapOutside, QWidget *parent)
    : QWidget(parent), m_child(child), m_onTapOutside(std::move(onTapOutside)) {
    fill(this, child);
    setAttribute(Qt::WA_Hover);
    // Presses outside the region go to other widgets, so only a filter on the application can see
    // them. Qt drops the filter when this object is destroyed.
    qApp->installEventFilter(this);
}

// Leaving does not reset the flag: a press outside comes after the pointer has left, so the region
// stays active until setActive(false).
void TextTapRegion::enterEvent(QEnterEvent *) {
    m_active = true;
}

void TextTapRegion::pressAt(const QPoint &global) {
    if (!m_active) return;
    // Compared in global coordinates, since the press may belong to another window. A 200x50
    // region at (100, 100) covers x 100 to 299, so a press at x 300 is outside.
    const QRect mine(mapToGlobal(QPoint(0, 0)), size());
    if (mine.contains(global)) return;
    // A callback replaces the default: when one is set, the focus is left for it to handle.
    if (m_onTapOutside) {
        m_onTapOutside();
    } else if (QWidget *f = QApplication::focusWidget()) {
        f->clearFocus();
    }
}

bool TextTapRegion::eventFilter(QObject *watched, QEvent *event) {
    // The native window object receives the press as well; the widget test keeps that delivery
    // out.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        auto *me = static_cast<QMouseEvent *>(event);
        pressAt(me->globalPosition().toPoint());
    }
    // The base returns false, so the press still reaches the widget it was aimed at.
    return QWidget::eventFilter(watched, event);
}

// ClickRegion ---------------------------------------------------------------------------------------

ClickRegion::ClickRegion(QWidget *target) : QObject(target), m_target(target) {
    // The name is the key by which of() finds the region again; attach relies on it to avoid a
    // second filter on the same widget.
    setObjectName(QStringLiteral("clickRegion"));
    target->installEventFilter(this);
    applyCursor();
}

ClickRegion *ClickRegion::attach(QWidget *target) {
    if (!target) return nullptr;
    if (ClickRegion *existing = of(target)) return existing;
    return new ClickRegion(target);
}

ClickRegion *ClickRegion::of(const QWidget *target) {
    // Direct children only, so a region attached to a nested widget is not taken for this one's.
    return target ? target->findChild<ClickRegion *>(QStringLiteral("clickRegion"), Qt::FindDirectChildrenOnly) : nullptr;
}

void ClickRegion::applyCursor() {
    if (m_showCursor) m_target->setCursor(m_cursor);
    else m_target->unsetCursor();
    // Hover reports need the moves without a button held; only asked for where someone listens.
    if (m_showCursor && m_onHover) m_target->setMouseTracking(true);
}

void ClickRegion::setOnHover(std::function<void(QPoint)> fn) {
    // Cursor settings are applied again because mouse tracking depends on whether a hover callback
    // is set.
    m_onHover = std::move(fn);
    applyCursor();
}

void ClickRegion::setShowClickCursor(bool on) {
    m_showCursor = on;
    applyCursor();
}

void ClickRegion::setClickCursor(const QCursor &c) {
    m_cursor = c;
    applyCursor();
}

bool ClickRegion::isRightClick(const QMouseEvent *e) {
    // buttons() is the full set held down, so a right press while the left button is held gives
    // left plus right and does not count. The device test leaves out presses that come from touch
    // or a pen.
    return e->pointingDevice() && e->pointingDevice()->type() == QInputDevice::DeviceType::Mouse &&
           e->buttons() == Qt::RightButton;
}

bool ClickRegion::eventFilter(QObject *watched, QEvent *event) {
    if (watched != m_target) return false;
    switch (event->type()) {
    case QEvent::Enter:
        if (m_showCursor && m_onEnter) m_onEnter();
        break;
    case QEvent::Leave:
        if (m_showCursor && m_onExit) m_onExit();
        break;
    case QEvent::MouseMove:
        if (m_showCursor && m_onHover) m_onHover(static_cast<QMouseEvent *>(event)->position().toPoint());
        break;
    case QEvent::MouseButtonPress:
        // Unlike enter, exit and hover, the right click does not depend on the click cursor being
        // shown.
        if (m_onRightClick && isRightClick(static_cast<QMouseEvent *>(event))) {
            m_onRightClick(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
            event->accept();
            // Accepted and filtered, the press ends here: neither the target's own handler nor its
            // parents get it. All other events return false and go on as usual.
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

// UnfocusOnTap --------------------------------------------------------------------------------------

UnfocusOnTap::UnfocusOnTap(QWidget *child, bool useTapGesture, QWidget *parent) : QWidget(parent), m_useTap(useTapGesture) {
    // The child is laid out edge to edge, so the area that reacts is the child's own.
    fill(this, child);
    qApp->installEventFilter(this);
}

void UnfocusOnTap::handleTap() {
    // One skipNext() swallows one tap, whether or not a field had focus. A press on the focused
    // widget does not get this far and leaves the flag set.
    if (m_skipNext) {
        m_skipNext = false;
        return;
    }
    QWidget *f = QApplication::focusWidget();
    // Focus held outside this area, or by this widget itself, is left alone.
    if (!f || f == this || !isAncestorOf(f)) return;
    f->clearFocus();
}

bool UnfocusOnTap::eventFilter(QObject *watched, QEvent *event) {
    // The tap mode waits for the button to be released; otherwise the focus goes as soon as it is
    // pressed.
    const auto type = m_useTap ? QEvent::MouseButtonRelease : QEvent::MouseButtonPress;
    if (event->type() == type && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        // Presses on the focused field itself keep its focus.
        if ((w == this || isAncestorOf(w)) && w != QApplication::focusWidget()) handleTap();
    }
    return QWidget::eventFilter(watched, event);
}

// PageSettleListener --------------------------------------------------------------------------------

PageSettleListener::PageSettleListener(QScrollBar *bar, int pageExtent, std::function<void(int)> onPageSettled, QObject *parent)
    : QObject(parent), m_bar(bar), m_extent(pageExtent), m_onSettled(std::move(onPageSettled)) {
    // Kept as a fraction: a bar at 150 with pages of 100 starts at 1.5, so settling on page 1 or 2
    // is reported. Starting at 200 gives 2.0, and settling back on page 2 is not. The bar's
    // signals are not connected here; the owner calls scrollEnded.
    if (bar && m_extent > 0) m_last = double(bar->value()) / m_extent;
}

void PageSettleListener::scrollEnded(bool fromDragEnd) {
    // Returning before m_last changes means the page reached once the scroll after a drag comes to
    // rest is still reported.
    if (fromDragEnd || !m_bar || m_extent <= 0) return;
    // Rounds to the nearest page, halves upward: 240 of 100 gives page 2, 250 gives page 3.
    const int page = static_cast<int>(std::lround(double(m_bar->value()) / m_extent));
    if (page == m_last) return;
    m_last = page;
    if (m_onSettled) m_onSettled(page);
}

// FileDropZone --------------------------------------------------------------------------------------

DroppedFiles droppedFilesFromPaths(const QStringList &paths) {
    DroppedFiles out;
    // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole text as the name. "/a/b.wav"
    // gives "b.wav", and a path ending in a slash gives an empty name.
    for (const QString &p : paths) out.push_back({p, p.mid(p.lastIndexOf('/') + 1)});
    return out;
}

FileDropZone::FileDropZone(Builder builder, std::function<void(const DroppedFiles &)> onDrop, QWidget *parent)
    : QWidget(parent), m_builder(std::move(builder)), m_onDrop(std::move(onDrop)) {
    setAcceptDrops(true);
    fill(this, nullptr);
    rebuild();
}

void FileDropZone::rebuild() {
    showBuilt(this, m_child, m_builder ? m_builder(m_dragging) : nullptr);
}

void FileDropZone::setDragging(bool on) {
    // Repeated reports of the same state do not rebuild the view.
    if (m_dragging == on) return;
    m_dragging = on;
    rebuild();
}

void FileDropZone::dropPaths(const QStringList &paths) {
    // The drag look is taken down before onDrop runs, so the callback meets a zone that is already
    // back to rest.
    setDragging(false);
    if (m_onDrop) m_onDrop(droppedFilesFromPaths(paths));
}

bool FileDropZone::event(QEvent *e) {
    if (e->type() == QEvent::DragEnter) {
        auto *enter = static_cast<QDragEnterEvent *>(e);
        // A drag without URLs is not accepted and leaves the view as it was.
        if (enter->mimeData()->hasUrls()) {
            enter->acceptProposedAction();
            setDragging(true);
        }
        return true;
    }
    if (e->type() == QEvent::DragLeave) {
        setDragging(false);
        return true;
    }
    if (e->type() != QEvent::Drop) return QWidget::event(e);
    auto *drop = static_cast<QDropEvent *>(e);
    QStringList paths;
    // Web links are passed over. A drop of nothing but such links still reaches onDrop, with an
    // empty list.
    for (const QUrl &u : drop->mimeData()->urls())
        if (u.isLocalFile()) paths << u.toLocalFile();
    drop->acceptProposedAction();
    dropPaths(paths);
    return true;
}

// PageFrame -----------------------------------------------------------------------------------------

PageFrame::PageFrame(QColor background, QWidget *body, QWidget *parent) : QWidget(parent), m_background(background) {
    // Works on the press, not the release; the layout makes the new wrapper a child of this page.
    fill(this, new UnfocusOnTap(body, false));
}

void PageFrame::paintEvent(QPaintEvent *) {
    QPainter(this).fillRect(rect(), m_background);
}

// BackHandler ---------------------------------------------------------------------------------------

std::function<void()> &BackHandler::quitAction() {
    static std::function<void()> fn = [] { QApplication::closeAllWindows(); };
    return fn;
}

QString BackHandler::hintText() {
    return frame::uniqueUiTexts().text(QStringLiteral("Press again to exit"));
}

// With nothing consumed, a request at 5000 shows the hint and one at 5900 closes, being 900 ms
// later; one at 6001 would be 1001 ms later, so it hints again and starts a new window. A request
// the page consumes leaves m_last untouched and neither opens nor ends a window.
BackRequestRule::Outcome BackRequestRule::handleBack() {
    if (backCallback && backCallback()) return Outcome::Consumed;
    const qint64 now = engine::timers().now();
    if (m_last && now - *m_last <= kWindowMs) {
        if (closeRequest) closeRequest();
        else if (BackHandler::quitAction()) BackHandler::quitAction()();
        return Outcome::Close;
    }
    m_last = now;
    if (showHint) showHint();
    else {
        // The home window is black: the toast's usual half-black box would not show against it.
        ToastOptions options;
        options.background = QColor(58, 58, 58, 235);
        showToast(BackHandler::hintText(), options);
    }
    return Outcome::Hint;
}

BackHandler::BackHandler(QWidget *child, std::function<bool()> onBack, QWidget *parent) : QWidget(parent) {
    fill(this, child);
    // Lets the wrapper itself take focus by click or Tab, so back keys arrive even when nothing
    // inside the child holds it.
    setFocusPolicy(Qt::StrongFocus);
    m_rule.backCallback = std::move(onBack);
}

void BackHandler::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Back) {
        // A held key is one request, not a quick second one that would close the app.
        if (!e->isAutoRepeat()) requestBack();
        // Returning without the base call keeps the key accepted, so it does not travel on to a
        // parent.
        return;
    }
    QWidget::keyPressEvent(e);
}

void BackHandler::mousePressEvent(QMouseEvent *e) {
    if (e->button() == Qt::BackButton) {
        requestBack();
        return;
    }
    QWidget::mousePressEvent(e);
}

// StatusPanel ---------------------------------------------------------------------------------------

StatusPanel::StatusPanel(QWidget *placeholder, int minimumDurationMs,
                         std::function<QCoro::Task<std::optional<PanelStatus>>()> loadStatus, QString picture, bool extraLine,
                         QWidget *parent)
    : QWidget(parent), m_placeholder(placeholder), m_minimum(minimumDurationMs), m_load(std::move(loadStatus)),
      m_picture(std::move(picture)), m_extraLine(extraLine) {
    // rebuild casts layout() without a check, so the layout comes first. start() can run to its
    // end inside this constructor if nothing in it has to wait.
    fill(this, nullptr);
    rebuild();
    start();
}

// Loading time counts towards the minimum: with 2000 ms, a load of 700 ms is followed by a sleep
// of 1300 ms, and one of 2500 ms by none. The widget may be deleted during either wait, so self is
// tested after both before a member is touched.
QCoro::Task<void> StatusPanel::start() {
    QPointer<StatusPanel> self(this);
    const qint64 started = engine::timers().now();
    std::optional<PanelStatus> st;
    if (m_load) st = co_await m_load();
    if (!self) co_return;
    const qint64 left = self->m_minimum - (engine::timers().now() - started);
    if (left > 0) co_await engine::timers().sleep(left);
    if (!self) co_return;
    self->m_status = st;
    // No status at all still shows the panel, with the picture but no text; a status with show set
    // to false keeps the placeholder.
    self->m_showPanel = !st || st->show;
    self->rebuild();
}

QString StatusPanel::shownText() const {
    return m_showPanel && m_status ? m_status->text : QString();
}

void StatusPanel::rebuild() {
    auto *lay = static_cast<QVBoxLayout *>(layout());
    // The placeholder is spared, because it was handed in by the caller and may be shown again.
    if (m_content && m_content != m_placeholder) m_content->deleteLater();
    if (!m_showPanel) {
        m_content = m_placeholder;
        if (m_placeholder) lay->addWidget(m_placeholder);
        return;
    }
    if (m_placeholder) m_placeholder->hide();
    // Without a picture the panel is empty, even if the status has a text.
    if (m_picture.isEmpty()) {
        m_content = nullptr;
        return;
    }
    auto *col = new QWidget(this);
    auto *cl = new QVBoxLayout(col);
    auto *pic = new QLabel(col);
    pic->setPixmap(assetPixmap(m_picture, QSize(100, 100)));
    pic->setAlignment(Qt::AlignCenter);
    cl->addWidget(pic);
    if (m_status && !m_status->text.isEmpty()) {
        QLabel *text = nullptr;
        const TextStyle base{QColor(0xEE, 0xEE, 0xEE), double(sp(36)), 400};
        if (m_status->code == 10001) {
            // The words marked <v>…</v> stand out in light cyan.
            text = new ColorTagText(m_status->text, {{QStringLiteral("v"), TextStyle{QColor(0x6F, 0xF5, 0xF0), base.size, 400}}},
                                    base, col);
        } else {
            text = new QLabel(col);
            // Tags in the text of other codes appear as typed instead of being read as markup.
            text->setTextFormat(Qt::PlainText);
            text->setText(m_status->text);
            text->setStyleSheet(QStringLiteral("font-size: %1px; color: #EEEEEE;").arg(sp(36)));
        }
        text->setObjectName(QStringLiteral("statusText"));
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignCenter);
        text->setFixedSize(wi(500), wi(500));
        cl->addWidget(text, 0, Qt::AlignHCenter);
        if (m_extraLine) {
            auto *extra = new RoundedTextButton(frame::uniqueUiTexts().text(QStringLiteral("Device list")), col);
            extra->setLabelStyle(TextStyle{QColor(0x6F, 0xF5, 0xF0), double(sp(40)), 400});
            QPointer<StatusPanel> self(this);
            // onExtraLine is looked up at the click, so it can be set after construction. With col
            // as context, the connection ends when a rebuild discards the column.
            connect(extra, &QAbstractButton::clicked, col, [self] {
                if (self && self->onExtraLine) self->onExtraLine();
            });
            cl->addWidget(extra, 0, Qt::AlignHCenter);
        }
    }
    lay->addWidget(col);
    m_content = col;
}

} // namespace zyvo::controls
