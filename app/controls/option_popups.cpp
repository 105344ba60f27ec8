/*
 * Builds two scrolling option popups, plus the arithmetic and the route pop that go with them. The
 * first reports a tapped row through a callback and leaves closing to its owner; the second is a
 * tagged dialog that moves its own mark and closes with the tapped index. Both stack fixed-size
 * rows in a column, put the column in a scroll area and cut the visible height to an optional
 * limit. The first also scrolls to its selected row when first shown, while the second is wrapped
 * in a frosted box and attached to a tile by a helper that returns the result's future.
 */
#include "app/controls/option_popups.h"
#include "app/controls/interaction_wrappers.h"

#include "app/controls/frosted_panel.h"
#include "app/controls/screen_scaler.h"
#include "app/frame/route_helpers.h"
#include "app/frame/router.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace zyvo::controls {

namespace {

// A thin bar inside the box's edge, no arrows.
const QString kThinScrollBar = QStringLiteral(
    "QScrollArea { background: transparent; border: none; }"
    "QScrollBar:vertical { width: 6px; background: transparent; margin: 6px 2px 6px 0; }"
    "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 70); border-radius: 2px; min-height: 16px; }"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }");

// Acts when the left button is released with the pointer still inside the row, so sliding off
// before letting go cancels the tap. With no onTap set, a release does nothing.
class TapRow : public QWidget {
public:
    explicit TapRow(QWidget *parent) : QWidget(parent) { ClickRegion::attach(this); }
    std::function<void()> onTap;

protected:
    void mouseReleaseEvent(QMouseEvent *e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap) onTap();
    }
};

// The fallback for an opener without a row builder. The label starts without a parent; the row
// layout it is added to gives it one.
QWidget *defaultOptionRow(const QString &option, bool selected) {
    auto *label = new QLabel(option);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                             .arg(selected ? ListSelectionPopup::accent().name() : QStringLiteral("white")));
    return label;
}

} // namespace

// The result is dropped when there is no root router or it reports that it cannot pop.
void popRouteIfPossible(QWidget *context, const QVariant &result) {
    // Pages of this app all live on the root router; the context only says that a page asked.
    Q_UNUSED(context);
    frame::Router *router = frame::rootRouter();
    if (router && router->canPop()) router->pop(result);
}

// Scrolls so that three rows stay visible above the selected one, within what can be scrolled.
// With rows of 100 and a maxScroll of 400, index 5 gives 200, index 2 gives -100 and so 0, and
// index 9 gives 600 and so 400. A negative index means no selection and stays at the top.
int optionListScrollOffset(int rowHeight, int selected, int maxScroll) {
    if (selected < 0) return 0;
    // Widened before multiplying, so a tall row times a large index cannot overflow an int.
    const long long offset = (long long)rowHeight * ((long long)selected - 3);
    // std::clamp needs its lower bound not above the upper one, hence the floor of 0 under a
    // negative maxScroll.
    return int(std::clamp<long long>(offset, 0, std::max(0, maxScroll)));
}

OptionListPopup::OptionListPopup(OptionListConfig config, QWidget *parent) : QWidget(parent), m_config(std::move(config)) {
    setObjectName(QStringLiteral("OptionListPopup"));
    // An explicit index wins over the text, which matters when two options share a text: indexOf
    // finds just the first. A text that is not in the list gives -1, so no row is built as
    // selected.
    m_selected = m_config.selectedIndex ? *m_config.selectedIndex : int(m_config.options.indexOf(m_config.current));
    auto *column = new QWidget;
    column->setAttribute(Qt::WA_TranslucentBackground);
    auto *cl = new QVBoxLayout(column);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(0);
    for (int i = 0; i < m_config.options.size(); ++i) {
        const QString &option = m_config.options[i];
        const bool selected = i == m_selected;
        // A row builder must return a real widget: it is used at once below, and the row's layout
        // takes it over.
        QWidget *content = m_config.rowBuilder ? m_config.rowBuilder(option, i, selected) : defaultOptionRow(option, selected);
        QWidget *row = nullptr;
        if (m_config.textButtonRows) {
            auto *button = new QPushButton(column);
            button->setFlat(true);
            button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"
                                                 "QPushButton:hover { background: rgba(0, 0, 0, 31); }"));
            auto *bl = new QVBoxLayout(button);
            bl->setContentsMargins(0, 0, 0, 0);
            // Lets clicks fall through to the button behind the content; otherwise a child widget
            // could take them. Controls inside a custom row therefore get no mouse input of their
            // own.
            content->setAttribute(Qt::WA_TransparentForMouseEvents);
            bl->addWidget(content);
            connect(button, &QPushButton::clicked, this, [this, i] { select(i); });
            row = button;
        } else {
            auto *tap = new TapRow(column);
            auto *tl = new QVBoxLayout(tap);
            tl->setContentsMargins(0, 0, 0, 0);
            content->setAttribute(Qt::WA_TransparentForMouseEvents);
            tl->addWidget(content);
            tap->onTap = [this, i] { select(i); };
            row = tap;
        }
        row->setFixedSize(m_config.width, m_config.rowHeight);
        cl->addWidget(row);
        m_rows << row;
    }
    m_scroll = new QScrollArea;
    m_scroll->setWidget(column);
    // The scroll area makes its widget fill itself with the window colour, which hid the box's fill under
    // an opaque (or, in the dialog layer, the page's) colour: the rows lie on the box.
    column->setAutoFillBackground(false);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(kThinScrollBar);
    m_scroll->viewport()->setAutoFillBackground(false);
    const int full = m_config.rowHeight * int(m_rows.size());
    // Eight rows of 100 with a limit of 500 give a height of 500 and leave 300 to scroll; three
    // rows give 300 and nothing to scroll.
    const int height = m_config.maxHeight ? qMin(full, *m_config.maxHeight) : full;
    m_scroll->setFixedSize(m_config.width, height);
    auto *panel = new FrostedPanel(m_scroll, m_config.radius, m_config.width);
    panel->setFill(m_config.fill.value_or(QColor::fromRgbF(0.267f, 0.267f, 0.267f, 0.6f)));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(m_config.margin);
    outer->addWidget(panel);
    // The box is the rows' height up to the limit; the scroll area's own size hint would make it taller.
    panel->setFixedHeight(height);
    // The margins come on top of the box: a width of 300 with 10 on each side makes the popup 320
    // wide.
    setFixedSize(m_config.width + m_config.margin.left() + m_config.margin.right(),
                 height + m_config.margin.top() + m_config.margin.bottom());
}

// Positions the list on the first show only, so a later show keeps the place the user scrolled to.
void OptionListPopup::showEvent(QShowEvent *) {
    if (m_scrolled) return;
    m_scrolled = true;
    m_scroll->widget()->adjustSize();
    QScrollBar *bar = m_scroll->verticalScrollBar();
    const int maxScroll = std::max(0, m_config.rowHeight * int(m_rows.size()) - m_scroll->height());
    // The range is set by hand before the value because a scroll bar clamps its value to the
    // current range, which the scroll area may not have updated yet.
    bar->setRange(0, maxScroll);
    bar->setValue(optionListScrollOffset(m_config.rowHeight, m_selected, maxScroll));
}

// Only passes the index on: neither m_selected nor the rows change, and the popup stays open
// unless the callback closes it.
void OptionListPopup::select(int index) {
    if (index < 0 || index >= m_rows.size()) return;
    if (m_config.onSelect) m_config.onSelect(index);
}

// The base class is initialised first, so it can still read args.tag before args is moved.
// m_current has to read from m_args, as args is already moved from by then.
ListSelectionPopup::ListSelectionPopup(ListSelectionArgs args, QWidget *parent)
    : TaggedDialogView(args.tag, parent), m_args(std::move(args)), m_current(m_args.current) {
    setObjectName(QStringLiteral("ListSelectionPopup"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto *column = new QWidget;
    column->setAttribute(Qt::WA_TranslucentBackground);
    auto *cl = new QVBoxLayout(column);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(0);
    for (int i = 0; i < m_args.entries.size(); ++i) {
        auto *button = new QPushButton(m_args.entries[i], column);
        button->setFlat(true);
        controls::ClickRegion::attach(button);
        button->setFixedSize(m_args.width, m_args.entryHeight);
        connect(button, &QPushButton::clicked, this, [this, i] { tapEntry(i); });
        cl->addWidget(button);
        m_entries << button;
    }
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(column);
    // Has to come after setWidget, which switches the column's background fill on.
    column->setAutoFillBackground(false);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(kThinScrollBar);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto *outer = new QVBoxLayout(this);
    const bool third = m_args.form == ListSelectionForm::thirdFamily;
    // The third form leaves one entry height empty above the list, so its first row sits one row
    // lower.
    outer->setContentsMargins(0, third ? m_args.entryHeight : 0, 0, 0);
    outer->addWidget(m_scroll);
    // The box is as wide as asked and never taller than the caller's size.
    const int full = m_args.entryHeight * int(m_args.entries.size());
    m_scroll->setFixedSize(m_args.width, m_args.maxHeight ? qMin(full, *m_args.maxHeight) : full);
    setFixedWidth(m_args.width);
    refresh();
}

// Compares texts, not positions, so entries with equal text are marked together. A current text
// outside the list marks none.
bool ListSelectionPopup::isMarked(int index) const {
    return index >= 0 && index < m_args.entries.size() && m_args.entries[index] == m_current;
}

// The third form keeps its own size and ignores a fontSize given by the caller.
double ListSelectionPopup::entryFontSize() const {
    if (m_args.form == ListSelectionForm::thirdFamily) return 42;
    return m_args.fontSize.value_or(30);
}

// Rewrites the style of every button from m_current, so it must run after each change of that
// text.
void ListSelectionPopup::refresh() {
    const int px = qMax(8, sp(entryFontSize()));
    for (int i = 0; i < m_entries.size(); ++i) {
        const bool marked = isMarked(i);
        // The press tint is a tenth-strength white, or the accent on the marked entry of the third
        // form. It is written out as HexArgb below because the plain colour name would lose the
        // alpha.
        QColor pressed = (m_args.form == ListSelectionForm::thirdFamily && marked) ? accent() : QColor(Qt::white);
        pressed.setAlphaF(0.1f);
        m_entries[i]->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; background: transparent; border: none; border-bottom: 1px solid rgba(33, 33, 33, 255);"
                           " font-size: %2px; } QPushButton:pressed { background: %3; }")
                .arg(marked ? accent().name() : QStringLiteral("white"))
                .arg(px)
                .arg(pressed.name(QColor::HexArgb)));
    }
}

// The mark moves before closing starts, so the popup already shows the new choice. Tapping the
// entry that is already current closes with its index too. The QPointer turns null if the view is
// destroyed in the meantime.
void ListSelectionPopup::tapEntry(int index) {
    if (index < 0 || index >= m_args.entries.size()) return;
    m_current = m_args.entries[index];
    refresh();
    closeDialogWithResult(QPointer<TaggedDialogView>(this), index, QVariant(index));
}

DialogFuturePtr showListSelectionPopup(QWidget *tile, ListSelectionArgs args) {
    // Filled in before the popup and the attach options read it, so both carry the same tag.
    if (args.tag.isEmpty()) args.tag = QStringLiteral("ListSelectionPopup");
    // The third form fixes its own alignment; args.alignment counts only for the others.
    const Alignment alignment = args.form == ListSelectionForm::thirdFamily ? Alignment{0, 1} : args.alignment;
    // args is copied rather than moved because its width and tag are still needed below.
    auto *popup = new ListSelectionPopup(args);
    // The rounded box: 60 % of a 27 % white, radius 40.
    auto *box = new FrostedPanel(popup, double(w(40)), args.width);
    box->setFill(QColor::fromRgbF(0.27f, 0.27f, 0.27f, 0.6f));
    AttachOptions options;
    options.tag = args.tag;
    options.alignment = alignment;
    return DialogLayer::instance().showAttached(tile, box, options);
}

} // namespace zyvo::controls
