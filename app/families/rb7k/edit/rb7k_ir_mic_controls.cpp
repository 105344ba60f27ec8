/*
 * Draws and drives the microphone carousel with its pop-up list, the position selector and the
 * file buttons. The carousel and the selector hold no copy of the stored value: they read the
 * binding when they paint, write a choice to it and repaint on its change signal. The pop-up does
 * not touch the binding; it closes with the chosen index, and the carousel writes that. A
 * microphone is known throughout by its index, 0 to 7, in the list of pictures.
 */
#include "app/families/rb7k/edit/rb7k_ir_mic_controls.h"
#include "app/controls/interaction_wrappers.h"
#include "app/families/rb7k/shell/rb7k_small_controls.h"

#include "app/control/block_param_binding.h"
#include "app/controls/wheel_guard.h"
#include "app/controls/assets.h"
#include "app/controls/screen_scaler.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace zyvo::families::rb7k {

namespace {

const QColor kAccent(0x98, 0xE8, 0xE8);

int units(double v) { return std::max(1, controls::wi(v)); }

// Without a binding or a stored value the first microphone shows. A value outside the list is held
// to its ends, so 9 shows as 7; the stored value itself is not changed.
int micIndexOf(const control::BlockParamBinding *binding) {
    return std::clamp(binding ? binding->value().value_or(0) : 0, 0, 7);
}

// The caption takes a strip of 1.4 times its text size at the bottom and the picture is centred in
// the rest: in a box 200 high with 20 px text the strip is 28 and the picture gets 172. The
// painter's font and pen stay changed afterwards, so callers set their own before drawing on.
void drawMic(QPainter &p, const QRectF &box, int index, double captionPx) {
    const QString picture = rb7kMicPictures().value(index);
    const double captionH = captionPx * 1.4;
    const QRectF pictureBox(box.left(), box.top(), box.width(), std::max(1.0, box.height() - captionH));
    const QPixmap pm = controls::assetPixmap(picture, pictureBox.size().toSize());
    if (!pm.isNull()) {
        // The size is taken in logical pixels, the painter's units; on a high-density screen the
        // raw pixel size would put the picture off centre.
        const QSizeF s = pm.deviceIndependentSize();
        p.drawPixmap(QPointF(pictureBox.center().x() - s.width() / 2, pictureBox.center().y() - s.height() / 2), pm);
    }
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(std::max(9, int(captionPx)));
    p.setFont(f);
    p.setPen(kAccent);
    p.drawText(QRectF(box.left(), box.bottom() - captionH, box.width(), captionH), Qt::AlignCenter, rb7kMicCaption(picture));
}

} // namespace

// The order is the meaning of the stored index, so moving a name would show another microphone for
// values already stored. The count of 8 is also written into the limits of the picker and the
// carousel, and has to change with them.
const QStringList &rb7kMicPictures() {
    static const QStringList pictures = [] {
        QStringList out;
        for (const char *name : {"AT2035", "C414", "M160", "MD421", "R121", "RE20", "SM57", "U87"})
            out << QStringLiteral("assets/image/mic/mic_%1.png").arg(QString::fromLatin1(name));
        return out;
    }();
    return pictures;
}

// Takes the text between the first underscore of the file name and ".png": "a/mic_x.png" gives
// "x". A name without an underscore is kept whole, less its ending.
QString rb7kMicCaption(const QString &picture) {
    const QString file = picture.section(QLatin1Char('/'), -1);
    const int underscore = int(file.indexOf(QLatin1Char('_')));
    QString rest = underscore < 0 ? file : file.mid(underscore + 1);
    if (rest.endsWith(QStringLiteral(".png"))) rest.chop(4);
    return rest;
}

// ---- pop-up ----

MicPicker::MicPicker(int selected, QSize cell, std::optional<double> captionSize, std::optional<QColor> background, QWidget *parent)
    : controls::TaggedDialogView(kRb7kMicPickerTag, parent), m_selected(selected), m_background(background.value_or(Qt::black)) {
    setObjectName(QStringLiteral("rb7kMicPicker"));
    // A row is four fifths of the given cell height, so a cell of 220 gives rows of 176, and eight
    // of them make the fixed height of 1408.
    const int cellHeight = std::max(8, cell.height() * 4 / 5);
    setFixedSize(cell.width(), cellHeight * 8);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const double captionPx = captionSize.value_or(controls::sp(26));
    for (int i = 0; i < 8; ++i) {
        auto *c = new QPushButton(this);
        c->setObjectName(QStringLiteral("rb7kMicCell%1").arg(i));
        c->setFixedSize(cell.width(), cellHeight);
        controls::ClickRegion::attach(c);
        c->setFlat(true);
        c->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"
                                        "QPushButton:hover { background: rgba(152,232,232,51); }"));
        // The row number is captured by value, so each button keeps its own.
        connect(c, &QPushButton::clicked, this, [this, i] { tapCell(i); });
        column->addWidget(c);
        m_cells << c;
    }
    // The picker draws the cells' pictures and captions under their (transparent) buttons.
    m_captionPx = captionPx;
}

// The new row is marked before the dialog closes. The index travels as an int, the type
// openPicker() looks for in the result.
void MicPicker::tapCell(int index) {
    if (index < 0 || index > 7) return;
    m_selected = index;
    update();
    closeDialogWithResult(this, index, index, false);
}

// A parent paints before its children, so all this lies beneath the buttons; they must stay
// transparent, and their hover colour tints the picture from above.
void MicPicker::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_background);
    p.drawRoundedRect(QRectF(rect()), units(20), units(20));
    const double captionPx = m_captionPx;
    for (int i = 0; i < m_cells.size(); ++i) {
        const QRectF r = m_cells[i]->geometry();
        if (i == m_selected) {
            QColor fill = kAccent;
            fill.setAlphaF(0.4);
            p.fillRect(r, fill);
        }
        drawMic(p, r.adjusted(4, 4, -4, -2), i, captionPx);
    }
}

// ---- carousel ----

Rb7kMicCarousel::Rb7kMicCarousel(control::BlockParamBinding *binding, QWidget *parent) : QWidget(parent), m_binding(binding) {
    setObjectName(QStringLiteral("rb7kMicCarousel"));
    controls::WheelGuard::markValueControl(this);
    setFixedSize(units(200), units(200));
    controls::ClickRegion::attach(this);
    setToolTip(rb7kTextsOf().text(QStringLiteral("Microphone")));
    // A change made elsewhere only needs a repaint, since shown() reads the binding anew each
    // time.
    if (binding) connect(binding, &control::BlockParamBinding::changed, this, qOverload<>(&QWidget::update));
}

int Rb7kMicCarousel::shown() const { return micIndexOf(m_binding); }

// The list does not wrap: at 7 a step forward gives 7 again and nothing is written. The step
// counts from the shown index, so with 9 stored (shown as 7) one step back writes 6.
void Rb7kMicCarousel::step(int by) {
    const int next = std::clamp(shown() + by, 0, 7);
    if (next == shown() || !m_binding) return;
    m_binding->write(next);
    update();
}

// Opens the list with the shown microphone marked. The choice arrives later through the future, so
// the handler tests both the carousel and its binding before it writes.
void Rb7kMicCarousel::openPicker() {
    auto *picker = new MicPicker(shown(), QSize(units(260), units(220)));
    controls::AttachedPopupOptions o;
    o.tag = kRb7kMicPickerTag;
    o.alignment = {0, 1};
    QPointer<Rb7kMicCarousel> self(this);
    auto future = controls::showAttachedPopup(this, [picker](const controls::PopupTargetInfo &) -> QWidget * { return picker; },
                                              [](const QRectF &r) { return QPointF(r.center().x(), r.bottom()); }, o);
    connect(future.get(), &controls::DialogFuture::finished, this, [self](const QVariant &result) {
        // A result that is not an int carries no choice, and the stored microphone stays.
        if (!self || !self->m_binding || result.typeId() != QMetaType::Int) return;
        self->m_binding->write(std::clamp(result.toInt(), 0, 7));
        self->update();
    });
}

void Rb7kMicCarousel::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2A, 0x2A, 0x2A));
    p.drawRoundedRect(QRectF(rect()), units(20), units(20));
    drawMic(p, QRectF(rect()).adjusted(units(14), units(10), -units(14), -units(8)), shown(), std::max(10, controls::sp(26)));
    // The neighbours lie to either side: two faint chevrons say the picture moves.
    p.setPen(QPen(QColor(255, 255, 255, shown() > 0 ? 110 : 30), 2));
    // A chevron drops from alpha 110 to 30 at its end of the list, where step() has nowhere to go.
    const double cy = height() / 2.0, a = units(10);
    p.drawPolyline(QPolygonF{QPointF(a * 1.4, cy - a), QPointF(a * 0.6, cy), QPointF(a * 1.4, cy + a)});
    p.setPen(QPen(QColor(255, 255, 255, shown() < 7 ? 110 : 30), 2));
    p.drawPolyline(QPolygonF{QPointF(width() - a * 1.4, cy - a), QPointF(width() - a * 0.6, cy), QPointF(width() - a * 1.4, cy + a)});
}

// Only remembers where the press began; whether it was a swipe or a tap is decided at the release.
void Rb7kMicCarousel::mousePressEvent(QMouseEvent *e) {
    if (e->button() != Qt::LeftButton) return;
    m_pressed = true;
    m_pressAt = e->position().toPoint();
}

void Rb7kMicCarousel::mouseReleaseEvent(QMouseEvent *e) {
    if (e->button() != Qt::LeftButton || !m_pressed) return;
    m_pressed = false;
    // Only sideways travel counts. On a width of 200 the limit is 40: a move of -50 steps to the
    // next microphone, +50 to the previous one, and 30 is still a tap if the release lies inside
    // the widget.
    const int dx = e->position().toPoint().x() - m_pressAt.x();
    // A swipe moves to the neighbour (left swipe: the next microphone); a tap opens the list.
    if (std::abs(dx) >= width() / 5) step(dx < 0 ? 1 : -1);
    else if (rect().contains(e->position().toPoint())) openPicker();
}

// The horizontal delta is used when there is no vertical one. Each event moves one step whatever
// its size, and it is accepted even at the ends of the list, so the page behind does not scroll.
void Rb7kMicCarousel::wheelEvent(QWheelEvent *e) {
    const int d = e->angleDelta().y() != 0 ? e->angleDelta().y() : e->angleDelta().x();
    if (d != 0) step(d < 0 ? 1 : -1);
    e->accept();
}

// ---- position ----

std::optional<int> rb7kMicMarker(int position) {
    // Only 0 to 2 have a marker. Anything else gives no marker, which the selector shows as three
    // unlit spots and no name.
    if (position < 0 || position > 2) return std::nullopt;
    return position;
}

QString rb7kMicPositionName(int position) {
    switch (position) {
    case 0: return QStringLiteral("EDGE");
    case 1: return QStringLiteral("MIDDLE");
    case 2: return QStringLiteral("CENTER");
    default: return {};
    }
}

// Repeated taps run 2, 1, 0 and round again: 0 gives 2, 2 gives 1, 1 gives 0.
int rb7kNextMicPosition(int position) {
    // A value outside the three (which selects no marker) starts the round at its top, as 0 does; stepping
    // down from it would need many taps before a marker lit.
    return position <= 0 || position > 2 ? 2 : position - 1;
}

QList<QPointF> rb7kMicMarkerSpots() {
    // The same spots as the IR area's position picker, so one position shows on the same marker in both:
    // EDGE's and MIDDLE's right edges at 0.1370 and 0.3389 of the width, CENTER centred in the picture.
    return {QPointF(0.1370, 0.5), QPointF(0.3389, 0.5), QPointF(0.5, 0.5)};
}

Rb7kMicPositionSelector::Rb7kMicPositionSelector(control::BlockParamBinding *binding, QWidget *parent)
    : Rb7kFaceButton(QStringLiteral("assets/image/ir/Position_back.png"), QSize(units(600) + units(220), units(200)),
                     QSize(units(600), units(200)), {}, std::nullopt, parent),
      m_binding(binding) {
    setObjectName(QStringLiteral("rb7kMicPosition"));
    setToolTip(rb7kTextsOf().text(QStringLiteral("Microphone position")));
    // The next position is worked out from the value stored at the moment of the tap; a missing
    // value counts as 0, so the first tap then writes 2.
    setOnTap([this] {
        if (!m_binding) return;
        m_binding->write(rb7kNextMicPosition(m_binding->value().value_or(0)));
    });
    // Starts from the present marker, so a change signal that leaves the marker alone does not set
    // off a fade.
    m_lastMarker = marker();
    if (binding) connect(binding, &control::BlockParamBinding::changed, this, &Rb7kMicPositionSelector::follow);
}

std::optional<int> Rb7kMicPositionSelector::marker() const {
    return m_binding && m_binding->value() ? rb7kMicMarker(*m_binding->value()) : std::nullopt;
}

QString Rb7kMicPositionSelector::shownName() const { return marker() ? rb7kMicPositionName(*marker()) : QString(); }

// Compares markers, not raw values: going from 5 to 8 is no change, as neither has a marker. On a
// real change the waiting timer is cancelled before the fade restarts; otherwise the old chain of
// steps would run beside the new one.
void Rb7kMicPositionSelector::follow() {
    const auto now = marker();
    if (now != m_lastMarker) {
        m_lastMarker = now;
        m_nameOpacity = 0;
        m_fadeStart = engine::timers().now();
        m_fade.cancel();
        stepFade();
    }
    update();
}

// The opacity follows from the time elapsed, not from the number of steps, so late timers make the
// fade coarser but not longer. At full opacity no new timer is set and the chain ends.
void Rb7kMicPositionSelector::stepFade() {
    m_nameOpacity = std::clamp(double(engine::timers().now() - m_fadeStart) / kNameFadeMs, 0.0, 1.0);
    update();
    if (m_nameOpacity < 1) m_fade = engine::timers().singleShot(16, this, [this] { stepFade(); });
}

void Rb7kMicPositionSelector::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity());
    // The picture fills the first 600 units of the widget; the 220 beyond it are kept for the
    // name.
    const QRectF pictureRect(0, 0, units(600), units(200));
    const QPixmap back = controls::assetPixmap(picture(), pictureRect.size().toSize());
    if (!back.isNull()) p.drawPixmap(pictureRect.topLeft(), back);
    const auto spots = rb7kMicMarkerSpots();
    const auto selected = marker();
    const double side = units(44);
    for (int i = 0; i < spots.size(); ++i) {
        // The first two spots give a marker's right edge and the third its centre. With a picture
        // 600 wide and markers of 44, the first spot is at 82.2, so its marker is centred at 60.2,
        // while the third is centred at 300.
        const QPointF c(pictureRect.left() + spots[i].x() * pictureRect.width() - (i == 2 ? 0 : side / 2),
                        pictureRect.top() + spots[i].y() * pictureRect.height());
        // An empty `selected` equals no index, so all three markers are then drawn unlit.
        const QString mark = selected == i ? QStringLiteral("assets/image/ir/Position_select_2.png")
                                           : QStringLiteral("assets/image/ir/Position_select_1.png");
        const QPixmap pm = controls::assetPixmap(mark, QSize(int(side), int(side)));
        if (!pm.isNull()) p.drawPixmap(QPointF(c.x() - side / 2, c.y() - side / 2), pm);
    }
    if (!selected) return;
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(std::max(11, controls::sp(40)));
    p.setFont(f);
    // Set after the picture and markers are drawn, so the fade touches the name alone, on top of
    // the button's own opacity.
    p.setOpacity(opacity() * m_nameOpacity);
    p.setPen(QColor(0x98, 0xE8, 0xE8));
    p.drawText(QRectF(pictureRect.right() + units(20), 0, width() - pictureRect.right() - units(20), height()),
               Qt::AlignVCenter | Qt::AlignLeft, rb7kMicPositionName(*selected));
}

// ---- file buttons ----

Rb7kIrFileButton::Rb7kIrFileButton(const QString &text, const QString &picture, QSize box, std::function<void()> onTap, QWidget *parent)
    : Rb7kFaceButton(picture, box, QSize(units(50), units(49)), std::move(onTap), QColor(0xBB, 0xBB, 0xBB), parent), m_text(text) {
    setObjectName(QStringLiteral("rb7kIrFileButton"));
    setToolTip(text);
    setFaceOpacities(0.6, 0.4);
}

void Rb7kIrFileButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity());
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    p.setBrush(Qt::black);
    // The half-pixel inset puts the one-pixel outline on whole pixels and inside the widget, where
    // it is not cut off.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), units(30), units(30));
    const QColor grey(0xBB, 0xBB, 0xBB);
    QPixmap pm = controls::assetPixmap(picture(), QSize(units(50), units(49)));
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(std::max(9, controls::sp(24)));
    p.setFont(f);
    const double textH = f.pixelSize() * 1.4;
    const QSizeF ps = pm.isNull() ? QSizeF(0, 0) : pm.deviceIndependentSize();
    // Picture, gap and text are centred as one group: at a height of 150, with a picture of 49, a
    // gap of 10 and text of 33.6, it starts at 28.7. A picture that fails to load counts as 0
    // high, and the text is still drawn.
    const double top = (height() - ps.height() - textH - units(10)) / 2;
    if (!pm.isNull()) p.drawPixmap(QPointF((width() - ps.width()) / 2, top), controls::tintedPixmap(pm, grey));
    p.setPen(grey);
    p.drawText(QRectF(0, top + ps.height() + units(10), width(), textH), Qt::AlignCenter, m_text);
}

} // namespace zyvo::families::rb7k
