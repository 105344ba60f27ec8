/*
 * Builds a scrollable column of text rows and opens it attached to a control. A release on a row
 * runs its callback, which emits chosen(); showChoicePopup() connects that signal to DialogLayer,
 * which dismisses the pop-up by its tag with the index as the result. Rows are made only in
 * buildRows(), for the constructor and setItems() alike, so the position in m_rows equals the
 * index in m_items.
 */
#include "app/controls/choice_popup.h"
#include "app/controls/interaction_wrappers.h"

#include "app/controls/screen_scaler.h"
#include "app/controls/styles.h"
#include "app/controls/tagged_dialog.h"
#include "app/controls/view_parts.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace zyvo::controls {

namespace {

class ChoiceRow : public QLabel {
public:
    ChoiceRow(const QString &text, bool current, std::function<void()> onTap, QWidget *parent)
        : QLabel(parent), m_onTap(std::move(onTap)) {
        // Option text is shown literally, so markup characters in it are not interpreted.
        setTextFormat(Qt::PlainText);
        setText(text);
        setAlignment(Qt::AlignCenter);
        controls::ClickRegion::attach(this);
        const QColor colour = current ? theme::kAccent : QColor(Qt::white);
        setStyleSheet(QStringLiteral("color: %1; font-size: %2px; padding: %3px %4px; background: transparent;")
                          .arg(colour.name())
                          .arg(sp(36))
                          .arg(wi(18))
                          .arg(wi(40)));
    }

protected:
    void mouseReleaseEvent(QMouseEvent *e) override {
        // The release must still be inside the row, so dragging off it before letting go cancels
        // the tap.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onTap) m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

} // namespace

ChoiceListView::ChoiceListView(QStringList items, int current, QWidget *parent, QString emptyText)
    : QWidget(parent), m_items(std::move(items)), m_current(current), m_emptyText(std::move(emptyText)) {
    setObjectName(QStringLiteral("choiceList"));
    // A plain QWidget subclass does not paint its style sheet background without this attribute.
    // The id selector below keeps the border and background off the child widgets.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#choiceList { background: rgb(38,38,38); border: 1px solid rgb(68,68,68);"
                                 " border-radius: %1px; }")
                      .arg(wi(16)));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, wi(10), 0, wi(10));
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    // A thin dark bar: the platform's bar is a white column with square arrows on the dark list.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
                                         " QScrollBar:vertical { width: %1px; background: transparent; margin: 0; }"
                                         " QScrollBar::handle:vertical { background: rgba(255,255,255,90); border-radius: 3px;"
                                         " min-height: 24px; }"
                                         " QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                                         " QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }")
                              .arg(std::max(6, wi(12))));
    m_body = new QWidget(scroll);
    auto *col = new QVBoxLayout(m_body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // Needs m_body with its column layout already in place, since the rows are added through
    // m_body->layout().
    buildRows();
    scroll->setWidget(m_body);
    m_scroll = scroll;
    outer->addWidget(scroll);
}

void ChoiceListView::buildRows() {
    auto *col = static_cast<QVBoxLayout *>(m_body->layout());
    // The pointers are dropped together with the old rows, so row() and sizeHint() work only with
    // what is rebuilt below.
    m_rows.clear();
    m_placeholder = nullptr;
    clearLayout(col, false);
    for (int i = 0; i < m_items.size(); ++i) {
        // The index is captured by value, so each row keeps reporting its own position.
        auto *row = new ChoiceRow(m_items[i], i == m_current, [this, i] { emit chosen(i); }, m_body);
        m_rows << row;
        col->addWidget(row);
    }
    // The placeholder stays out of m_rows: row() does not return it, and as a plain label it has
    // no tap callback.
    if (m_items.isEmpty() && !m_emptyText.isEmpty()) {
        auto *label = new QLabel(m_emptyText, m_body);
        label->setObjectName(QStringLiteral("choiceListPlaceholder"));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("color: rgb(170,170,170); font-size: %1px; font-style: italic;"
                                            " padding: %2px %3px; background: transparent;")
                                 .arg(sp(36))
                                 .arg(wi(18))
                                 .arg(wi(40)));
        m_placeholder = label;
        col->addWidget(label);
    }
}

void ChoiceListView::setItems(const QStringList &items, int current) {
    // An unchanged list returns before the rebuild, which keeps the rows and the scroll position
    // as they are.
    if (items == m_items && current == m_current) return;
    // Read before m_items is replaced. Only the step from empty to filled scrolls to the current
    // row; a later change does not jump there by itself.
    const bool wasEmpty = m_items.isEmpty();
    m_items = items;
    m_current = current;
    buildRows();
    updateGeometry();
    // The overlay sizes its content from the size hint; let it place the grown list again.
    if (auto *overlay = qobject_cast<OverlayWidget *>(parentWidget())) overlay->relayout();
    else adjustSize();
    if (wasEmpty) scrollToCurrent();
}

void ChoiceListView::showEvent(QShowEvent *e) {
    QWidget::showEvent(e);
    scrollToCurrent();
}

void ChoiceListView::scrollToCurrent() {
    // A current index with no row, such as -1 or any index in an empty list, leaves the scroll
    // position alone.
    if (auto *scroll = qobject_cast<QScrollArea *>(m_scroll); scroll && row(m_current)) {
        // The layout settles after the first show. Then, as the app's other lists do, the current row
        // stands three rows below the top: offset = row extent x (index - 3), clamped to the range.
        QPointer<ChoiceListView> self(this);
        // The list may be deleted or its rows rebuilt before the queued call runs, so the row is
        // looked up again there with the current index of that moment. The scroll area is a child
        // of the list, so the check on self covers it too.
        QMetaObject::invokeMethod(this, [self, scroll] {
            if (!self) return;
            QWidget *r = self->row(self->m_current);
            QScrollBar *bar = scroll->verticalScrollBar();
            if (!r || !bar) return;
            // With rows 80 high, index 10 scrolls to 560, while index 1 gives -160 and is clamped
            // to the top.
            bar->setValue(std::clamp(r->height() * (self->m_current - 3), bar->minimum(), bar->maximum()));
        }, Qt::QueuedConnection);
    }
}

QWidget *ChoiceListView::row(int index) const {
    return index >= 0 && index < m_rows.size() ? m_rows[index] : nullptr;
}

// As wide as the widest row, with wi(240) as the least, and as tall as all rows together up to
// h(900); beyond that the rows scroll. The added height of twice wi(10) matches the top and bottom
// margins of the outer layout.
QSize ChoiceListView::sizeHint() const {
    int width = wi(240);
    int height = 0;
    for (QWidget *r : m_rows) {
        width = std::max(width, r->sizeHint().width());
        height += r->sizeHint().height();
    }
    if (m_placeholder) {
        width = std::max(width, m_placeholder->sizeHint().width());
        height += m_placeholder->sizeHint().height();
    }
    height = std::min(height, qRound(h(900)));
    return {width + wi(20), height + 2 * wi(10)};
}

DialogFuturePtr showChoicePopup(QWidget *target, const QStringList &items, int current,
                                const ChoicePopupOptions &options) {
    // An explicitly empty tag falls back to the default; the same value must reach both the pop-up
    // and the dismiss call below, or a tap would not close this pop-up.
    const QString tag = options.tag.isEmpty() ? kChoicePopupTag : options.tag;
    AttachedPopupOptions popup;
    popup.alignment = options.alignment;
    popup.tag = tag;
    popup.dimMask = options.dimMask;
    const double shift = w(options.attachShift);
    // Only the sign of y matters here, and 0 counts as below. For a control from y = 200 to 240
    // and a scaled shift of -8, the attach point is at 192 above it or at 232 in the other case,
    // at its horizontal middle.
    const bool above = options.alignment.y < 0;
    auto attach = [above, shift](const QRectF &r) {
        return QPointF(r.center().x(), (above ? r.top() : r.bottom()) + shift);
    };
    // The builder holds copies of the items and options, so it does not depend on the caller's
    // arguments still existing when it runs.
    return showAttachedPopup(
        target,
        [items, current, tag, options](const PopupTargetInfo &info) -> QWidget * {
            auto *list = new ChoiceListView(items, current, nullptr, options.emptyText);
            // A control 180 wide with minWidth 240 gives a list 240 wide. When no target width is
            // known, the size hint decides.
            if (options.matchTargetWidth && info.width) list->setFixedWidth(std::max(*info.width, options.minWidth));
            if (options.maxHeight) list->setMaximumHeight(*options.maxHeight);
            // The index refers to the items the list holds at the moment of the tap, which matters
            // to callers that use setItems() while it is open. With the list as context object,
            // the connection ends when the list is destroyed.
            QObject::connect(list, &ChoiceListView::chosen, list, [tag](int index) {
                DialogLayer::instance().dismiss(tag, false, CloseKind::Attach, index);
            });
            return list;
        },
        attach, popup);
}

} // namespace zyvo::controls
