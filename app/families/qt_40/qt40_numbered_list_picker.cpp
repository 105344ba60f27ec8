/*
 * Shows a scrollable panel of numbered names and reports the one tapped, either as a dialog of its
 * own or attached to a tile. A row's release handler calls tap(), which moves the highlight and
 * emits picked(); the opener connected to that signal dismisses the dialog by its tag with the
 * index as result. Indexes are zero-based throughout and only the displayed text counts from 1.
 * Painting and the widget mask share one corner radius, which keeps the rows inside the panel's
 * outline.
 */
#include "app/families/qt_40/qt40_numbered_list_picker.h"
#include "app/controls/interaction_wrappers.h"

#include "app/controls/screen_scaler.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace zyvo::families::qt40 {

namespace {

constexpr double kRowHeight = 132;
constexpr double kCornerRadius = 20;
const QColor kPanelColour(38, 38, 38);

class NumberedRow : public QLabel {
public:
    NumberedRow(const QString &text, std::function<void()> onTap, QWidget *parent)
        : QLabel(parent), m_onTap(std::move(onTap)) {
        // Names are shown literally; with automatic detection a name containing markup would be
        // rendered as rich text.
        setTextFormat(Qt::PlainText);
        setText(text);
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        controls::ClickRegion::attach(this);
        setFixedHeight(std::max(1, qRound(controls::h(kRowHeight))));
        // Lets the style sheet paint the row's background, which is how restyle() shows the
        // highlight.
        setAttribute(Qt::WA_StyledBackground);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *e) override {
        // Qt delivers the release to the widget that took the press, even when the pointer has
        // left it. The rectangle test therefore lets the user cancel by dragging off the row.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onTap) m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

} // namespace

QString numberedListRowText(int index, const QString &name) {
    return QString::number(index + 1) + QStringLiteral(". ") + name;
}

// A landscape window gives half its height as width and two thirds of its height as height: 1280 x
// 720 becomes 360 x 480. An upright window takes a scaled fixed width instead. Both sides are at
// least 1 pixel.
QSize numberedListPanelSize(QSizeF window) {
    const bool upright = window.height() > window.width();
    const double width = upright ? controls::w(160) : window.height() / 2;
    const double height = window.height() - 2 * window.height() / 6;
    return {std::max(1, qRound(width)), std::max(1, qRound(height))};
}

Qt40NumberedListPicker::Qt40NumberedListPicker(QStringList names, int current, QWidget *parent)
    : QWidget(parent), m_names(std::move(names)), m_current(current) {
    setObjectName(QStringLiteral("qt40NumberedListPicker"));
    auto *outer = new QVBoxLayout(this);
    // Half the corner radius is kept free above and below, so the first and last rows stay out of
    // the most curved part of the corners.
    const int inset = std::max(1, qRound(controls::w(kCornerRadius) / 2));
    outer->setContentsMargins(0, inset, 0, inset);
    // Without names the panel stays blank: m_rows is empty, row() returns null and nothing can be
    // picked.
    if (m_names.isEmpty()) return;
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("numberedListScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    // The transparent rule lets the colour painted by the panel show through the scroll area and
    // its viewport. The vertical bar margin equals the corner radius, so the handle does not run
    // into the rounded corners.
    scroll->setStyleSheet(QStringLiteral("* { background: transparent; }"
                                         " QScrollBar:vertical { width: %1px; margin: %2px 2px; }"
                                         " QScrollBar::handle:vertical { background: rgba(255,255,255,90);"
                                         " border-radius: %3px; min-height: %4px; }"
                                         " QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                                         " QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }")
                              .arg(std::max(4, qRound(controls::w(12))))
                              .arg(std::max(2, qRound(controls::w(kCornerRadius))))
                              .arg(std::max(2, qRound(controls::w(4))))
                              .arg(std::max(20, qRound(controls::w(60)))));
    auto *body = new QWidget(scroll);
    body->setAutoFillBackground(false);
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    for (int i = 0; i < m_names.size(); ++i) {
        // The index is captured by value, so each row reports its own place in m_names, and m_rows
        // keeps the same order for restyle() and row().
        auto *row = new NumberedRow(numberedListRowText(i, m_names[i]), [this, i] { tap(i); }, body);
        m_rows << row;
        col->addWidget(row);
    }
    // Takes up the spare height, so a short list sits at the top instead of spreading its rows
    // over the panel.
    col->addStretch(1);
    scroll->setWidget(body);
    outer->addWidget(scroll);
    restyle();
}

QWidget *Qt40NumberedListPicker::row(int index) const {
    return index >= 0 && index < m_rows.size() ? m_rows[index] : nullptr;
}

QString Qt40NumberedListPicker::rowText(int index) const {
    // qobject_cast accepts null, so an index outside the list ends in an empty string.
    auto *label = qobject_cast<QLabel *>(row(index));
    return label ? label->text() : QString();
}

// The row must exist as well, so a current index outside the list, such as -1 for no choice,
// highlights nothing.
bool Qt40NumberedListPicker::isHighlighted(int index) const { return row(index) && index == m_current; }

QSize Qt40NumberedListPicker::sizeHint() const {
    return numberedListPanelSize(controls::ScreenScaler::instance().windowSize());
}

// The new index is stored and styled before the signal goes out, because a receiver of picked()
// may close the dialog and should find the selection already moved.
void Qt40NumberedListPicker::tap(int index) {
    m_current = index;
    restyle();
    update();
    emit picked(index);
}

void Qt40NumberedListPicker::restyle() {
    const QString base = QStringLiteral("color: white; font-size: %1px; font-weight: 400; padding: 0 %2px; background: %3;");
    for (int i = 0; i < m_rows.size(); ++i) {
        const QString background = i == m_current ? QStringLiteral("rgba(255,255,255,41)") : QStringLiteral("transparent");
        // Each pass replaces the whole style sheet of every row, which also clears the previous
        // highlight; an alpha of 41 out of 255 is about 16 % white.
        m_rows[i]->setStyleSheet(base.arg(controls::sp(40)).arg(qRound(controls::w(40))).arg(background));
    }
}

void Qt40NumberedListPicker::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double radius = controls::w(kCornerRadius);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(rect()), radius, radius);
    p.fillPath(panel, kPanelColour);
}

void Qt40NumberedListPicker::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    // Rows scroll under the rounded corners, so the whole panel clips to its outline.
    const double radius = controls::w(kCornerRadius);
    // Must follow the same outline as paintEvent(). It is rebuilt on each resize because the mask
    // is a fixed region in widget coordinates and would otherwise cut a larger panel at its old
    // size.
    QPainterPath panel;
    panel.addRoundedRect(QRectF(rect()), radius, radius);
    setMask(QRegion(panel.toFillPolygon().toPolygon()));
}

controls::DialogFuturePtr showNumberedListPicker(const QStringList &names, int current) {
    auto *picker = new Qt40NumberedListPicker(names, current);
    controls::DialogOptions options;
    options.tag = kNumberedListPickerTag;
    options.keepSingle = true;
    options.closeOnMaskTap = true;
    options.maskColour = QColor(0, 0, 0, 117);
    QObject::connect(picker, &Qt40NumberedListPicker::picked, picker, [](int index) {
        // The close kind has to match the way the dialog was opened: Custom for showCustom() here,
        // Attach for showAttached() in the variant with a tile.
        controls::DialogLayer::instance().dismiss(kNumberedListPickerTag, false, controls::CloseKind::Custom, index);
    });
    return controls::DialogLayer::instance().showCustom(picker, options);
}

// Decides by the tile's top edge alone. In a window 720 high, a top at 100 gives {0, 1}, while
// 360, exactly the middle, already gives {0, -1}.
controls::Alignment numberedListPickerAlignment(double tileTop, double windowHeight) {
    return tileTop < windowHeight / 2 ? controls::Alignment{0, 1} : controls::Alignment{0, -1};
}

controls::DialogFuturePtr showNumberedListPickerAt(QWidget *tile, const QStringList &names, int current) {
    // Without a tile to attach to, the list still opens, as the free-standing dialog.
    if (!tile || !tile->window()) return showNumberedListPicker(names, current);
    auto *picker = new Qt40NumberedListPicker(names, current);
    controls::AttachOptions options;
    options.tag = kNumberedListPickerTag;
    options.closeOnMaskTap = true;
    const QWidget *window = tile->window();
    // The tile's origin is mapped into its window, so the position and the window height compared
    // with it share one coordinate system, however deeply the tile is nested.
    options.alignment = numberedListPickerAlignment(tile->mapTo(window, QPoint(0, 0)).y(), window->height());
    QObject::connect(picker, &Qt40NumberedListPicker::picked, picker, [](int index) {
        controls::DialogLayer::instance().dismiss(kNumberedListPickerTag, false, controls::CloseKind::Attach, index);
    });
    return controls::DialogLayer::instance().showAttached(tile, picker, options);
}

} // namespace zyvo::families::qt40
