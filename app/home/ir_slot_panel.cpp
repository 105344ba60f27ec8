/*
 * Builds and runs the IR panel of one side: a heading with the slot name and, at its right end,
 * buttons or a selector, and below it either two pages (grid and knobs) or a row of controls. The
 * panel reads its state in one direction: refresh() fetches a whole state through the read action,
 * stores it in m_state and hands it down to the child widgets. Taps and knob turns go the other
 * way, out through the optional callbacks in m_actions, and the display follows when the
 * notifier's change signal brings the next refresh(). Lists and dialogs answer through futures
 * that may finish at once or later. The small drawing and text helpers at the top hold no state,
 * so the widgets can share them.
 */
#include "app/home/ir_slot_panel.h"
#include "app/controls/interaction_wrappers.h"

#include "app/controls/choice_popup.h"
#include "app/controls/fitting_text.h"
#include "app/controls/ir_slot_dialog.h"
#include "app/controls/labelled_preview_knob.h"
#include "app/controls/screen_scaler.h"
#include "app/home/device_home_common.h"
#include "app/home/ir_response_area.h"
#include "engine/timers.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace zyvo::home {

using controls::wi;

namespace {

const QColor kMicNameColour(0x98, 0xE8, 0xE8);
const QColor kDotColour(0x66, 0x66, 0x66);
constexpr int kMaxNameLength = 14;
// The column count enters the cell numbering as well as the layout: the two position conversions
// and micGridCellRects() must use the same number, or a tap would report a different cell from the
// one marked.
constexpr int kGridColumns = 5;

// The floor keeps a small design size from scaling down to nothing on a small window; callers pass
// a higher floor where a control must stay usable.
int px(int units, int floor = 1) { return std::max(floor, wi(units)); }

QWidget *hGap(int units, QWidget *parent) {
    auto *g = new QWidget(parent);
    g->setFixedWidth(px(units));
    g->setAttribute(Qt::WA_TransparentForMouseEvents);
    return g;
}

QWidget *vGap(int units, QWidget *parent) {
    auto *g = new QWidget(parent);
    g->setFixedHeight(px(units));
    g->setAttribute(Qt::WA_TransparentForMouseEvents);
    return g;
}

// Our own small microphone drawing: a capsule over a short stand.
void paintMicGlyph(QPainter &p, const QRectF &r, const QColor &colour) {
    // Measures are fractions of the shorter side but hang from the top edge, so a tall rectangle
    // leaves its spare height below the drawing.
    const double s = std::min(r.width(), r.height());
    const QPointF c = r.center();
    QRectF head(c.x() - s * 0.16, r.top() + s * 0.08, s * 0.32, s * 0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(head, s * 0.16, s * 0.16);
    p.setPen(QPen(colour, std::max(1.5, s * 0.05), Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
    // Starting at 180 and sweeping 180 gives the lower half, whose lowest point at 0.28 + 0.44 =
    // 0.72 of the side is where the stand begins.
    p.drawArc(QRectF(c.x() - s * 0.24, r.top() + s * 0.28, s * 0.48, s * 0.44), 180 * 16, 180 * 16);
    p.drawLine(QPointF(c.x(), r.top() + s * 0.72), QPointF(c.x(), r.top() + s * 0.86));
    p.drawLine(QPointF(c.x() - s * 0.14, r.top() + s * 0.88), QPointF(c.x() + s * 0.14, r.top() + s * 0.88));
}

// Our own cabinet drawing for the grid's side: a framed box with its speakers.
void paintCabinet(QPainter &p, const QRectF &r, bool oneRow) {
    p.setPen(QPen(QColor(90, 90, 90), 2));
    p.setBrush(QColor(36, 36, 36));
    p.drawRoundedRect(r.adjusted(2, 2, -2, -2), 10, 10);
    const QRectF grille = r.adjusted(r.width() * 0.1, r.height() * 0.1, -r.width() * 0.1, -r.height() * 0.1);
    p.setBrush(QColor(18, 18, 18));
    p.setPen(QPen(QColor(70, 70, 70), 1));
    p.drawRect(grille);
    const int n = oneRow ? 1 : 2;
    // The extra 0.4 leaves air around the speakers. For a grille 140 wide and high, two per row
    // give d = 140 / 2.4, about 58, so a radius of about 24.5 with centres 70 apart; a single
    // speaker gets d = 100 and a radius of 42.
    const double d = std::min(grille.width(), grille.height()) / (n + 0.4);
    for (int row = 0; row < n; ++row) {
        for (int col = 0; col < n; ++col) {
            const QPointF c(grille.left() + grille.width() * (col + 0.5) / n, grille.top() + grille.height() * (row + 0.5) / n);
            p.setBrush(QColor(44, 44, 44));
            p.drawEllipse(c, d * 0.42, d * 0.42);
            p.setBrush(QColor(70, 70, 70));
            p.drawEllipse(c, d * 0.12, d * 0.12);
        }
    }
}

} // namespace

// ---------------------------------------------------------------- sizes

IrPanelStyle irPanelStyleOf(IrPanelForm form) {
    // Starts from the struct's defaults and overwrites only what differs, so a changed default
    // also reaches the other forms wherever their case does not set that field.
    IrPanelStyle s;
    s.form = form;
    switch (form) {
    case IrPanelForm::paged: break; // the defaults are the first family's
    case IrPanelForm::responseArea:
        s.accent = QColor(0x98, 0xE8, 0xE8);
        s.topGap = 24;
        s.headingHeight = 160;
        // The two panels share the row, so the button gaps are the first family's, not the single panel's.
        s.buttonLead = 48;
        s.buttonGap = 60;
        s.trailingGap = 40;
        break;
    case IrPanelForm::singleRow:
        s.accent = QColor(0x74, 0xEC, 0xED);
        s.topGap = 24;
        s.headingHeight = 160;
        s.leadGap = 72;
        s.captionGap = 128;
        s.chooserWidth = 1368;
        s.namePartWidth = 1200;
        s.buttonLead = 96;
        s.buttonGap = 120;
        s.trailingGap = 72;
        break;
    }
    return s;
}

// ---------------------------------------------------------------- text rules

QString irSlotNumberText(int slot) { return QStringLiteral("%1").arg(slot + 1, 3, 10, QLatin1Char('0')); }

// Takes the text between the first underscore and the last ".png" of the file name:
// "mics/03_Ribbon_A.png" gives "Ribbon_A". A name without an underscore, or without ".png" after
// it, comes back whole, so the selector still has something to show.
QString micNameOfPicture(const QString &path) {
    const QString file = path.section(QLatin1Char('/'), -1);
    const int underscore = file.indexOf(QLatin1Char('_'));
    const int dot = file.lastIndexOf(QStringLiteral(".png"));
    if (underscore < 0 || dot <= underscore) return file;
    return file.mid(underscore + 1, dot - underscore - 1);
}

// Maps 0 to 100 onto -12 to +12 dB in steps of 0.24: 51 gives 0.24 and shows "+0.2", 100 shows
// "+12.0". The sign is judged after rounding too, so 49.9, which is -0.024 dB, shows "0.0" and not
// "-0.0".
QString irLevelText(double v) {
    const double db = v * 24.0 / 100.0 - 12.0;
    const QString text = QString::number(db, 'f', 1);
    return db > 0 && text != QLatin1String("0.0") ? QLatin1Char('+') + text : (text == QLatin1String("-0.0") ? QStringLiteral("0.0") : text);
}

namespace {
// Floors to a whole step and clamps, so a knob standing between two steps shows the lower step's
// frequency.
int tableIndex(double v) { return std::clamp(int(std::floor(v)), 0, 100); }
// The tiny addition keeps a product that floating point leaves just under a whole number from
// losing a full hertz when it is floored.
QString integerPart(double hz) { return QString::number(qint64(std::floor(hz + 1e-9))); }
} // namespace

// An exponential scale from 20 to 1000 Hz, so equal turns multiply the frequency by equal factors:
// step 50 is 20 times the square root of 50, or 141.4, shown as "141".
QString irLowCutText(double v) { return integerPart(20.0 * std::pow(50.0, tableIndex(v) / 100.0)); }
// The same kind of scale from 5000 to 20000 Hz; the middle step 50 doubles the start to 10000.
QString irHighCutText(double v) { return integerPart(5000.0 * std::pow(4.0, tableIndex(v) / 100.0)); }

// Away from the centre and the ends the figure is twice the distance less one: 49 gives "L1", 40
// gives "L19" and 1 gives "L97". The ends are set apart as 100, so the text steps from 97 straight
// to 100.
QString irPanText(double v) {
    const int i = std::clamp(int(std::lround(v)), 0, 100);
    if (i == 50) return QStringLiteral("C");
    if (i == 0) return QStringLiteral("L100");
    if (i == 100) return QStringLiteral("R100");
    const int k = std::abs(i - 50);
    return (i < 50 ? QStringLiteral("L") : QStringLiteral("R")) + QString::number(2 * k - 1);
}

// Keeps printable ASCII only and stops at 14 kept characters; dropped ones do not count towards
// the limit. "Käse 1" becomes "Kse 1".
QString filterIrNameText(const QString &text) {
    QString out;
    for (QChar c : text) {
        if (c.unicode() >= 32 && c.unicode() <= 126) out.append(c);
        if (out.size() == kMaxNameLength) break;
    }
    return out;
}

// Positions run down the columns, four to a column, while cells run along the rows. Position 6 is
// column 1, row 2, hence cell 1 + 2 * 5 = 11. A negative position gives -1, which matches no cell.
// With one row the row part is dropped, so positions 4 to 7 share cell 1.
int micGridCellOfPosition(int position, bool oneRow) {
    if (position < 0) return -1;
    if (oneRow) return (position / 4) % kGridColumns;
    return position / 4 + (position % 4) * kGridColumns;
}

// The way back: cell 11 is row 2, column 1, so position 2 + 1 * 4 = 6. With one row the result is
// a multiple of 4, the first position of its column.
int micGridPositionOfCell(int cell, bool oneRow) {
    if (oneRow) return 4 * (cell % kGridColumns);
    return cell / kGridColumns + (cell % kGridColumns) * 4;
}

// The rectangles come out row by row, so a rectangle's index in the list is its cell number, which
// painting and hit testing both rely on. One unit is held back from each direction: an inner width
// of 521 with a gap of 30 gives (521 - 120 - 1) / 5 = 80 per cell. Sizes that would turn negative
// in a tiny area become 0, and rows is raised to 1 to avoid dividing by zero.
QList<QRectF> micGridCellRects(const QRectF &inner, int rows, double gap) {
    QList<QRectF> out;
    rows = std::max(1, rows);
    const double cw = (inner.width() - (kGridColumns - 1) * gap - 1) / kGridColumns;
    const double ch = (inner.height() - (rows - 1) * gap - 1) / rows;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < kGridColumns; ++c)
            out << QRectF(inner.left() + c * (cw + gap), inner.top() + r * (ch + gap), std::max(0.0, cw), std::max(0.0, ch));
    return out;
}

// ---------------------------------------------------------------- SlotNameChooser

SlotNameChooser::SlotNameChooser(const IrPanelStyle &style, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("slotNameChooser"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(px(4));
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("irNameField"));
    m_field->setAlignment(Qt::AlignCenter);
    // The name part keeps its width; what the heading lacks comes out of the gaps around it.
    m_field->setMinimumWidth(px(style.namePartWidth));
    // The 84 is the arrow's 80 units plus the 4 of spacing beside it. Taking the larger value
    // keeps the maximum from falling below the minimum width set above.
    m_field->setMaximumWidth(px(std::max(style.namePartWidth, style.chooserWidth - 84)));
    m_field->setFixedHeight(px(96, 24));
    m_field->setStyleSheet(QStringLiteral("QLineEdit{background:black;color:white;border:1px solid rgb(70,70,70);"
                                          "border-top-left-radius:%1px;border-bottom-left-radius:%1px;"
                                          "padding:0 %2px;}"
                                          "QLineEdit:focus{border:1px solid %3;}"
                                          "QLineEdit:disabled{color:rgb(200,200,200);border:1px solid black;}")
                               .arg(px(12))
                               .arg(px(8))
                               .arg(style.accent.name()));
    // The text size lives in the font, not the style sheet, so that a long name can shrink.
    m_fullTextSize = std::max(12, controls::sp(36));
    QFont nameFont = m_field->font();
    nameFont.setBold(true);
    nameFont.setPixelSize(m_fullTextSize);
    m_field->setFont(nameFont);
    m_field->installEventFilter(this);
    // textEdited comes from typing and pasting but not from setText(), so writing the filtered
    // text back does not call this again. setText() moves the caret to the end, hence it is saved
    // first and put back, limited to the shorter text.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString filtered = filterIrNameText(text);
        if (filtered == text) return;
        const int caret = m_field->cursorPosition();
        m_field->setText(filtered);
        m_field->setCursorPosition(std::min<int>(caret, filtered.size()));
    });
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        if (m_editable) emit submitted();
    });
    row->addWidget(m_field, 1);
    m_arrow = new QWidget(this);
    m_arrow->setObjectName(QStringLiteral("irListArrow"));
    m_arrow->setFixedSize(px(80, 20), px(96, 24));
    controls::ClickRegion::attach(m_arrow);
    m_arrow->installEventFilter(this);
    // The open mark: the arrow turns while the list is open.
    m_open = new controls::ToggleBuilder([arrow = m_arrow](bool, const std::function<void()> &) {
        // One widget serves both states: the builder only asks for a repaint, and the paint code
        // in eventFilter() reads m_open to decide which way the chevron points.
        arrow->update();
        return arrow;
    }, this);
    row->addWidget(m_open);
    setEditable(false);
}

void SlotNameChooser::setEditable(bool on) {
    m_editable = on;
    m_field->setReadOnly(!on);
    m_field->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
    // A factory cabinet keeps its name: the field says so under the pointer.
    m_field->setCursor(on ? Qt::IBeamCursor : Qt::ForbiddenCursor);
    // m_editable is already false here, so the FocusOut this causes passes through eventFilter()
    // without submitting a half-typed name.
    if (!on && m_field->hasFocus()) m_field->clearFocus();
}

bool SlotNameChooser::isOpen() const { return m_open->isOn(); }

void SlotNameChooser::setOpen(bool on) {
    // toggle() flips whatever state there is, so the comparison is what makes repeated calls with
    // the same value harmless.
    if (m_open->isOn() != on) m_open->toggle();
}

void SlotNameChooser::showText(const QString &text) {
    // A refresh may come at any moment, also while the user types a name; the shown text then
    // stays as typed until a call made after the focus has gone.
    if (m_field->hasFocus() && m_editable) return;
    if (m_field->text() != text) m_field->setText(text);
    fitText();
}

void SlotNameChooser::fitText() {
    // A long name shrinks (not below 12 px) and shows from its start rather than its end.
    QFont f = m_field->font();
    // Takes off the style sheet's padding on both sides and 6 pixels more. The 8 here and the 8 in
    // the style sheet must change together, or long names get cut or shrink too early.
    const int room = m_field->width() - 2 * px(8) - 6;
    const controls::TextStyle style{QColor(), double(m_fullTextSize), f.weight()};
    const int size = controls::fittingFontSize(m_field->text(), style, room, 1, 12, m_fullTextSize, f).value_or(12);
    f.setPixelSize(size);
    // This runs with each shown text and each resize, so the font is set only when its size really
    // changes.
    if (m_field->font().pixelSize() != size) m_field->setFont(f);
    if (!m_field->hasFocus()) m_field->setCursorPosition(0);
}

void SlotNameChooser::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    fitText();
}

bool SlotNameChooser::eventFilter(QObject *watched, QEvent *event) {
    // The arrow is a plain widget without a class of its own; this filter does its painting and
    // its taps. Returning true ends the event here, so the arrow's default handling does not
    // follow.
    if (watched == m_arrow) {
        if (event->type() == QEvent::Paint) {
            QPainter p(m_arrow);
            p.setRenderHint(QPainter::Antialiasing);
            const QRectF r = m_arrow->rect();
            // Only the right corners are round, since the field to the left rounds the left ones
            // with the same 12 units and the two read as one box.
            QPainterPath box;
            const double rad = px(12);
            box.moveTo(r.topLeft());
            box.lineTo(r.right() - rad, r.top());
            box.quadTo(r.topRight(), QPointF(r.right(), r.top() + rad));
            box.lineTo(r.right(), r.bottom() - rad);
            box.quadTo(r.bottomRight(), QPointF(r.right() - rad, r.bottom()));
            box.lineTo(r.bottomLeft());
            box.closeSubpath();
            p.fillPath(box, Qt::black);
            // The list mark: a chevron, turned half a turn while the list is open.
            const QPointF c = r.center();
            const double s = std::min(r.width(), r.height()) * 0.18;
            // Moving the origin to the centre first lets the half turn spin the chevron in place,
            // as its points are given around zero.
            p.translate(c);
            if (m_open->isOn()) p.rotate(180);
            p.setPen(QPen(QColor(200, 200, 200), std::max(2.0, s * 0.35), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF({QPointF(-s, -s * 0.5), QPointF(0, s * 0.5), QPointF(s, -s * 0.5)}));
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            auto *me = static_cast<QMouseEvent *>(event);
            if (me->button() == Qt::LeftButton && m_arrow->rect().contains(me->position().toPoint())) emit arrowTapped();
            return true;
        }
    } else if (watched == m_field && event->type() == QEvent::FocusOut) {
        // Leaving the field counts as submitting it.
        if (m_editable) QMetaObject::invokeMethod(this, [this] { emit submitted(); }, Qt::QueuedConnection);
    }
    // FocusOut of the field also arrives here, so the field still handles it itself. The submit
    // was only queued, so it runs after the focus change is complete.
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- IrIconButton

IrIconButton::IrIconButton(Icon icon, QWidget *parent) : QWidget(parent), m_icon(icon) {
    setFixedSize(px(60, 18), px(60, 18));
    controls::ClickRegion::attach(this);
    // Without this attribute no HoverMove events arrive, and event() could not dim the button
    // again after a tap.
    setAttribute(Qt::WA_Hover);
    // The icon's number picks the name, so this order must follow the values of Icon; a new icon
    // needs its name at the matching place.
    static const char *names[] = {"irImportButton", "irExportButton", "irResetButton", "irResponseButton"};
    setObjectName(QString::fromLatin1(names[int(icon)]));
}

// Shapes are fractions of the square's side, so one drawing serves all sizes. The function changes
// the painter's pen and brush and does not restore them.
void paintIrIconGlyph(QPainter &p, const QRectF &square, IrIconButton::Icon icon, const QColor &colour) {
    const QRectF &r = square;
    const double s = std::min(r.width(), r.height());
    const double lw = std::max(2.0, s * 0.08);
    p.setPen(QPen(colour, lw, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const double l = r.left() + s * 0.18, rr = r.right() - s * 0.18, b = r.bottom() - s * 0.16, cx = r.center().x();
    switch (icon) {
    case IrIconButton::Icon::import:
    case IrIconButton::Icon::exportIr: {
        // A tray with an arrow going into it (import) or out of it (export).
        p.drawPolyline(QPolygonF({QPointF(l, b - s * 0.22), QPointF(l, b), QPointF(rr, b), QPointF(rr, b - s * 0.22)}));
        // In a square of 100 the shaft runs from 14 down to 64 while the tray's floor lies at 84,
        // so the arrow never touches the tray in either direction. Only the head changes ends
        // between the two icons.
        const double top = r.top() + s * 0.14, tip = b - s * 0.2;
        p.drawLine(QPointF(cx, top), QPointF(cx, tip));
        if (icon == IrIconButton::Icon::import)
            p.drawPolyline(QPolygonF({QPointF(cx - s * 0.16, tip - s * 0.16), QPointF(cx, tip), QPointF(cx + s * 0.16, tip - s * 0.16)}));
        else
            p.drawPolyline(QPolygonF({QPointF(cx - s * 0.16, top + s * 0.16), QPointF(cx, top), QPointF(cx + s * 0.16, top + s * 0.16)}));
        break;
    }
    case IrIconButton::Icon::response: {
        // A response curve over its base line.
        p.drawLine(QPointF(l, b), QPointF(rr, b));
        QPainterPath curve;
        curve.moveTo(l, b - s * 0.2);
        curve.cubicTo(QPointF(l + s * 0.2, r.top() + s * 0.1), QPointF(cx, b - s * 0.1), QPointF(rr, r.top() + s * 0.3));
        p.drawPath(curve);
        break;
    }
    case IrIconButton::Icon::reset: {
        // A turning arrow.
        const QRectF ring = r.adjusted(s * 0.2, s * 0.2, -s * 0.2, -s * 0.2);
        // Starts at 60 degrees and sweeps 290 counter-clockwise, which leaves a gap of 70 degrees
        // for the arrow head at the start of the arc.
        p.drawArc(ring, 60 * 16, 290 * 16);
        // The same 60 degrees in radians. The sine is subtracted because widget coordinates grow
        // downwards while arc angles count upwards; if the start angle above changes, this point
        // must follow.
        const QPointF end(ring.center().x() + ring.width() / 2 * std::cos(M_PI / 3), ring.center().y() - ring.height() / 2 * std::sin(M_PI / 3));
        p.drawPolyline(QPolygonF({end + QPointF(-s * 0.17, -s * 0.02), end, end + QPointF(-s * 0.02, s * 0.17)}));
        break;
    }
    }
}

void IrIconButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_hovered ? 0.4 : 1.0);
    const double s = std::min(width(), height());
    paintIrIconGlyph(p, QRectF((width() - s) / 2, (height() - s) / 2, s, s), m_icon, Qt::white);
}

void IrIconButton::enterEvent(QEnterEvent *) {
    m_hovered = true;
    update();
}

void IrIconButton::leaveEvent(QEvent *) {
    m_hovered = false;
    update();
}

void IrIconButton::mouseReleaseEvent(QMouseEvent *e) {
    // A release with the pointer dragged off the button is no tap, which lets the user back out
    // after pressing.
    if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint())) return;
    // The tap may open a window over the button (a file dialog), which takes the pointer without the
    // leave ever reaching a window it blocks: the dimmed face would stay. The pointer's next move over
    // the button dims it again.
    m_hovered = false;
    update();
    // Sent last, with nothing of the button touched afterwards: the handler may open a window or
    // lead to a refresh that replaces the whole button group.
    emit tapped();
}

bool IrIconButton::event(QEvent *e) {
    // Testing m_hovered keeps ordinary movement over the button from repainting it at every step.
    if (e->type() == QEvent::HoverMove && !m_hovered) {
        m_hovered = true;
        update();
    }
    return QWidget::event(e);
}

// ---------------------------------------------------------------- MicSelector

MicSelector::MicSelector(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("irMicSelector"));
    setFixedSize(px(360, 60), px(80, 24));
    controls::ClickRegion::attach(this);
}

// The size is fixed in both looks, so changing the look also changes the room the surrounding
// layout gives the box.
void MicSelector::setStacked(bool on) {
    m_stacked = on;
    if (on) setFixedSize(px(200, 70), px(140, 56));
    else setFixedSize(px(360, 60), px(80, 24));
    update();
}

void MicSelector::setState(IrSelectorKind kind, const QStringList &entries, int index) {
    m_kind = kind;
    m_entries = entries;
    // Keeps the index valid for shownName(), which reads the list directly: with three entries 7
    // becomes 2 and -1 becomes 0. An empty list gets 0, and shownName() tests for that case first.
    m_index = entries.isEmpty() ? 0 : std::clamp(index, 0, int(entries.size()) - 1);
    update();
}

QString MicSelector::shownName() const {
    if (m_entries.isEmpty()) return QString();
    const QString &e = m_entries[m_index];
    return m_kind == IrSelectorKind::microphone ? micNameOfPicture(e) : e;
}

void MicSelector::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRoundedRect(rect(), px(16), px(16));
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(std::max(11, controls::sp(32)));
    p.setFont(f);
    p.setPen(kMicNameColour);
    QRectF textRect = rect();
    if (m_stacked) {
        // The picture over the name.
        const double nameHeight = QFontMetrics(f).height() + px(6);
        if (m_kind == IrSelectorKind::microphone) {
            // The picture gets what the name line and 16 units of margin leave, but at least 8
            // pixels, so a low box still has a valid rectangle.
            const double s = std::max(8.0, height() - nameHeight - px(16));
            const QRectF pic((width() - s) / 2, px(8), s, s);
            // value() copes with an empty list, where indexing would be out of range. If no
            // picture can be had, the drawn microphone takes its place.
            const QPixmap picture = homePixmap(m_entries.value(m_index), pic.size().toSize());
            if (!picture.isNull()) p.drawPixmap(pic.toRect(), picture);
            else paintMicGlyph(p, pic, QColor(220, 220, 220));
            textRect = QRectF(0, height() - nameHeight - px(4), width(), nameHeight);
        }
        // paintMicGlyph() leaves its own pen and no brush on the painter, so the text colour has
        // to be set again before the name is drawn.
        p.setPen(kMicNameColour);
        p.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, shownName());
        return;
    }
    if (m_kind == IrSelectorKind::microphone) {
        const QRectF pic(px(12), height() * 0.1, height() * 0.8, height() * 0.8);
        const QPixmap picture = homePixmap(m_entries.value(m_index), pic.size().toSize());
        if (!picture.isNull()) p.drawPixmap(pic.toRect(), picture);
        else paintMicGlyph(p, pic, QColor(220, 220, 220));
        // The name is centred in the room right of the picture, not in the whole box, so the two
        // cannot overlap at this edge.
        textRect.setLeft(pic.right() + px(8));
        p.setPen(kMicNameColour);
    }
    p.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, shownName());
}

void MicSelector::mouseReleaseEvent(QMouseEvent *e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit tapped();
}

// ---------------------------------------------------------------- MicPositionGrid

MicPositionGrid::MicPositionGrid(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("micPositionGrid"));
    setMinimumHeight(px(120));
    controls::ClickRegion::attach(this);
}

void MicPositionGrid::setState(int position, bool oneRow, const QString &picture) {
    // Refreshes come for changes of other values too; an unchanged grid skips the repaint.
    if (m_position == position && m_oneRow == oneRow && m_picture == picture) return;
    m_position = position;
    m_oneRow = oneRow;
    m_picture = picture;
    update();
}

QRectF MicPositionGrid::pictureRect() const {
    // 400 x 360 design units, fitted into the height the page leaves.
    const double h = std::min<double>(wi(360), height() - wi(60));
    const double w = h * 400.0 / 360.0;
    // The 50 units taken from the height are the strip for the column labels. gridBox() keeps the
    // same strip free, so the picture and the box share one centre line.
    return QRectF(wi(60), (height() - wi(50) - h) / 2, w, h);
}

QRectF MicPositionGrid::gridBox() const {
    const QRectF pic = pictureRect();
    const double left = pic.right() + wi(40);
    const double right = width() - wi(60);
    const double full = height() - wi(50);
    // One row takes a quarter of the full height plus 40 units, but never more than the full
    // height. With sizes at scale 1 and a height of 450, full is 400 and the single row is 140
    // high, starting at 130.
    const double h = m_oneRow ? std::min(full, full / 4 + wi(40)) : full;
    return QRectF(left, (full - h) / 2, std::max(0.0, right - left), h);
}

// Painting and tapping both ask here, computed afresh from the current size, so a mark and its
// touch area stay together after a resize.
QList<QRectF> MicPositionGrid::cellRects() const {
    const double margin = wi(24);
    return micGridCellRects(gridBox().adjusted(margin, margin, -margin, -margin), rows(), wi(30));
}

void MicPositionGrid::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF pic = pictureRect();
    const QPixmap picture = homePixmap(m_picture, pic.size().toSize());
    if (!picture.isNull()) p.drawPixmap(pic.toRect(), picture);
    else paintCabinet(p, pic, m_oneRow);
    const QRectF box = gridBox();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRoundedRect(box, wi(16), wi(16));
    const auto cells = cellRects();
    const int selected = selectedCell();
    for (int i = 0; i < cells.size(); ++i) {
        const QRectF &c = cells[i];
        if (i == selected) {
            const double s = std::min(c.width(), c.height());
            const QRectF sq(c.center().x() - s / 2, c.center().y() - s / 2, s, s);
            const QPixmap mark = homePixmap(QStringLiteral("assets/image/icon/IR_lattice_select_2.png"), sq.size().toSize());
            if (!mark.isNull()) {
                p.drawPixmap(sq.toRect(), mark);
            } else {
                p.setBrush(QColor(59, 155, 193, 60));
                p.setPen(QPen(QColor(59, 155, 193), 2));
                p.drawEllipse(sq.adjusted(2, 2, -2, -2));
                paintMicGlyph(p, sq.adjusted(s * 0.2, s * 0.2, -s * 0.2, -s * 0.2), Qt::white);
            }
        } else {
            const double d = std::max(4, wi(16));
            p.setPen(Qt::NoPen);
            p.setBrush(kDotColour);
            p.drawEllipse(c.center(), d / 2, d / 2);
        }
    }
    // Column labels in inches under the grid.
    QFont f = font();
    f.setPixelSize(std::max(10, controls::sp(26)));
    p.setFont(f);
    p.setPen(QColor(170, 170, 170));
    // The first five rectangles are the top row, which is enough to give each column its centre.
    // Labels read 0, 2, 4, 6 and 8 inches, and the text area is 20 units wider on both sides so
    // that narrow cells do not cut them.
    for (int col = 0; col < kGridColumns && col < cells.size(); ++col) {
        const QRectF &c = cells[col];
        p.drawText(QRectF(c.left() - wi(20), box.bottom() + wi(4), c.width() + wi(40), wi(44)), Qt::AlignCenter,
                   QString::number(2 * col) + QLatin1Char('"'));
    }
}

void MicPositionGrid::mouseReleaseEvent(QMouseEvent *e) {
    if (e->button() != Qt::LeftButton) return;
    const auto cells = cellRects();
    for (int i = 0; i < cells.size(); ++i) {
        // A tap in the gap between cells or on the box's margin hits nothing and is dropped. The
        // picked cell is not marked here; the mark moves when the new state comes back through
        // setState().
        if (cells[i].contains(e->position())) {
            emit positionChosen(micGridPositionOfCell(i, m_oneRow));
            return;
        }
    }
}

// ---------------------------------------------------------------- CrossFadeSlot

CrossFadeSlot::CrossFadeSlot(QWidget *parent) : QWidget(parent) {}

void CrossFadeSlot::show(QWidget *child, const QString &key) {
    // With an unchanged key the passed child is neither shown nor adopted, so a caller should
    // compare currentKey() before building one, as refresh() does.
    if (key == m_key && m_current) return;
    m_key = key;
    QPointer<QWidget> old = m_current;
    m_current = child;
    // The outgoing child leaves as a snapshot that fades out over the incoming one. A painted snapshot
    // rather than an opacity effect: the panel itself fades when it greys, and Qt cannot nest effects.
    if (old) {
        if (isVisible() && old->isVisible() && old->width() > 0 && old->height() > 0) {
            auto *ghost = new FadingSnapshot(old->grab(), kFadeMs, this);
            ghost->setGeometry(old->geometry());
            ghost->show();
            ghost->raise();
        }
        old->hide();
        // Deleted later rather than at once, because the call may stem from a signal of a widget
        // inside the outgoing child.
        old->deleteLater();
    }
    if (child) {
        child->setParent(this);
        place(child);
        child->QWidget::show();
        // The minimum width only grows: after a child 300 wide, one of 200 leaves it at 300, so
        // the heading does not jump. place() has run with the old width; if the slot widens,
        // resizeEvent() moves the child to the right edge again.
        if (!m_fill) setMinimumWidth(std::max(minimumWidth(), child->width()));
        // Reparenting puts the new child on top of the stack, so the snapshot made above, and
        // those of earlier fades still running, must be raised over it.
        for (auto *ghost : findChildren<FadingSnapshot *>(QString(), Qt::FindDirectChildrenOnly)) ghost->raise();
    }
}

FadingSnapshot::FadingSnapshot(QPixmap picture, int durationMs, QWidget *parent) : QWidget(parent), m_picture(std::move(picture)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *a = new QVariantAnimation(this);
    a->setDuration(durationMs);
    a->setStartValue(1.0);
    a->setEndValue(0.0);
    connect(a, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_opacity = v.toDouble();
        update();
    });
    a->start(QAbstractAnimation::DeleteWhenStopped);
    // The fade's end is app time, so the snapshot is surely gone once the fade's time has passed.
    engine::timers().singleShot(durationMs, this, [this] {
        // Hidden first, because deleteLater() waits for the event loop. The animation only drives
        // the opacity; removing the snapshot does not depend on it.
        hide();
        deleteLater();
    });
}

void FadingSnapshot::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setOpacity(m_opacity);
    p.drawPixmap(rect(), m_picture);
}

void CrossFadeSlot::place(QWidget *child) {
    if (m_fill) {
        child->setGeometry(rect());
        return;
    }
    // Outside fill mode the child takes its natural size and stands at the right edge, centred in
    // height. resizeEvent() repeats only the move, since the child's size does not depend on the
    // slot.
    child->adjustSize();
    child->move(width() - child->width(), (height() - child->height()) / 2);
}

void CrossFadeSlot::resizeEvent(QResizeEvent *) {
    if (!m_current) return;
    if (m_fill) m_current->setGeometry(rect());
    else m_current->move(width() - m_current->width(), (height() - m_current->height()) / 2);
}

// ---------------------------------------------------------------- IrSlotPanel

IrSlotPanel::IrSlotPanel(const control::FamilyController *notifier, IrPanelActions actions, IrPanelStyle style, QWidget *parent)
    : QWidget(parent), m_notifier(notifier), m_actions(std::move(actions)), m_style(style) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, m_style.background);
    setPalette(pal);

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(vGap(m_style.topGap, this));

    auto *heading = new QWidget(this);
    heading->setObjectName(QStringLiteral("irHeading"));
    heading->setFixedHeight(px(m_style.headingHeight, 40));
    auto *row = new QHBoxLayout(heading);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(hGap(m_style.leadGap, heading));
    m_caption = new QLabel(heading);
    m_caption->setObjectName(QStringLiteral("irSideCaption"));
    m_caption->setStyleSheet(QStringLiteral("color:rgba(255,255,255,102);font-weight:bold;font-size:%1px;")
                                 .arg(std::max(12, controls::sp(40))));
    row->addWidget(m_caption);
    row->addWidget(hGap(m_style.captionGap, heading));
    m_chooser = new SlotNameChooser(m_style, heading);
    m_chooser->setMaximumWidth(px(m_style.chooserWidth));
    row->addWidget(m_chooser, 1);
    // The button exists only if the callback is set when the panel is built; setting it later
    // would not add one.
    if (m_actions.showResponseList) {
        row->addWidget(hGap(m_style.buttonLead / 2, heading));
        m_response = new IrIconButton(IrIconButton::Icon::response, heading);
        m_response->setToolTip(home::qt40Text(QStringLiteral("Frequency response")));
        connect(m_response, &IrIconButton::tapped, this, &IrSlotPanel::openResponseList);
        row->addWidget(m_response);
    }
    row->addStretch(0);
    m_end = new CrossFadeSlot(heading);
    m_end->setObjectName(QStringLiteral("irHeadingEnd"));
    // The slot has no layout that could tell its height, so it is fixed here; its minimum width
    // comes from the children passed to show().
    m_end->setFixedHeight(px(m_style.headingHeight, 40));
    row->addWidget(m_end);
    row->addWidget(hGap(m_style.trailingGap, heading));
    col->addWidget(heading);

    auto *lower = new QWidget(this);
    lower->setObjectName(QStringLiteral("irLowerArea"));
    if (m_style.form == IrPanelForm::paged) buildLowerArea(lower);
    else buildRowArea(lower);
    col->addWidget(lower, 1);

    connect(m_chooser, &SlotNameChooser::arrowTapped, this, &IrSlotPanel::openSlotList);
    connect(m_chooser, &SlotNameChooser::submitted, this, [this] {
        // The holder takes the text before rename() runs, because rename() carries no argument.
        // Callers that keep no holder get the text through renameTo() instead.
        if (m_actions.nameHolder) m_actions.nameHolder->setText(m_chooser->field()->text());
        if (m_actions.rename) m_actions.rename();
        if (m_actions.renameTo) m_actions.renameTo(m_chooser->field()->text());
    });
    // An editable holder wins over a display-only one; refresh() picks in the same order, so both
    // paths show the same text.
    if (const control::TextHolder *shown = m_actions.nameHolder ? m_actions.nameHolder : m_actions.shownName) {
        connect(shown, &control::TextHolder::changed, this, [this](const QString &t) { m_chooser->showText(t); });
    }
    if (m_notifier) connect(m_notifier, &control::FamilyController::changed, this, &IrSlotPanel::refresh);
    // The first read happens with m_built still false, so grid page and greying are set at once,
    // without a fade.
    refresh();
}

void IrSlotPanel::buildLowerArea(QWidget *host) {
    auto *col = new QVBoxLayout(host);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_pages = new QStackedWidget(host);
    m_pages->setObjectName(QStringLiteral("irPages"));
    m_gridPage = new QWidget(m_pages);
    auto *gridCol = new QVBoxLayout(m_gridPage);
    gridCol->setContentsMargins(0, px(10), 0, 0);
    m_grid = new MicPositionGrid(m_gridPage);
    gridCol->addWidget(m_grid);
    connect(m_grid, &MicPositionGrid::positionChosen, this, [this](int position) {
        if (m_actions.setPosition) m_actions.setPosition(position);
    });
    m_knobPage = new QWidget(m_pages);
    auto *knobRow = new QHBoxLayout(m_knobPage);
    knobRow->setContentsMargins(px(40), 0, px(40), 0);
    // The table ties a knob to its title, unit and text rule, so the loop below can treat the four
    // alike. IrKnob's number also indexes m_knobs and m_knobConfigs, so these four must stay
    // within 0 to 3.
    struct KnobEntry {
        IrKnob which;
        const char *title;
        std::optional<QString> unit;
        std::function<QString(double)> text;
        bool preview;
    };
    const KnobEntry entries[] = {
        {IrKnob::level, "LEVEL", QStringLiteral("(dB)"), irLevelText, true},
        {IrKnob::lowCut, "LOW CUT", QStringLiteral("(Hz)"), irLowCutText, true},
        {IrKnob::highCut, "HIGH CUT", QStringLiteral("(Hz)"), irHighCutText, true},
        {IrKnob::pan, "PAN", std::nullopt, irPanText, false},
    };
    knobRow->addStretch(1);
    for (const KnobEntry &s : entries) {
        controls::LabelledPreviewKnobConfig c;
        c.title = QString::fromLatin1(s.title);
        c.unit = s.unit;
        c.labelFormatter = s.text;
        c.showPreview = s.preview;
        c.trackColour = QColor(60, 60, 60);
        c.knobSize = std::max(40, wi(190));
        const IrKnob which = s.which;
        c.onChanged = [this, which](double v) {
            if (m_actions.setKnob) m_actions.setKnob(which, int(std::lround(v)), false);
        };
        // Only the level knob reports the end of a drag, with true as the last argument; the steps
        // during the drag pass false.
        if (which == IrKnob::level) {
            c.onDragEnd = [this](double v) {
                if (m_actions.setKnob) m_actions.setKnob(IrKnob::level, int(std::lround(v)), true);
            };
        }
        // A read value from 0 to 100 differs from -1, so the first refresh() is sure to hand it to
        // the knob.
        c.value = -1; // taken from the first read
        m_knobConfigs[int(which)] = c;
        auto *knob = new controls::LabelledPreviewKnob(c, m_knobPage);
        knob->setObjectName(QStringLiteral("irKnob_") + QString::fromLatin1(s.title).replace(QLatin1Char(' '), QLatin1Char('_')));
        m_knobs[int(which)] = knob;
        knobRow->addWidget(knob, 0, Qt::AlignCenter);
        knobRow->addStretch(1);
    }
    m_pages->addWidget(m_gridPage);
    m_pages->addWidget(m_knobPage);
    col->addWidget(m_pages, 1);

    // Two marks under the pages; a tap on one shows its page.
    m_indicator = new QWidget(host);
    m_indicator->setObjectName(QStringLiteral("irPageIndicator"));
    m_indicator->setFixedHeight(px(44, 14));
    controls::ClickRegion::attach(m_indicator);
    col->addWidget(m_indicator);
    m_indicatorGap = vGap(20, host);
    col->addWidget(m_indicatorGap);
    // A local filter that both paints the marks and takes the taps, computing the geometry once
    // for the two. It is a child of the panel and goes with it.
    struct IndicatorPainter : QObject {
        IrSlotPanel *panel;
        explicit IndicatorPainter(IrSlotPanel *p) : QObject(p), panel(p) {}
        bool eventFilter(QObject *o, QEvent *e) override {
            auto *w = static_cast<QWidget *>(o);
            const double d = std::max(6, wi(16));
            const double gap = std::max(8, wi(24));
            const QPointF c = w->rect().center();
            // With d = 16 and gap = 24 the centres lie 12 + 8 = 20 to the left and right of the
            // middle.
            const QPointF marks[2] = {QPointF(c.x() - gap / 2 - d / 2, c.y()), QPointF(c.x() + gap / 2 + d / 2, c.y())};
            if (e->type() == QEvent::Paint) {
                QPainter p(w);
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(Qt::NoPen);
                for (int i = 0; i < 2; ++i) {
                    p.setBrush(i == panel->pages()->currentIndex() ? QColor(255, 255, 255) : QColor(255, 255, 255, 102));
                    p.drawEllipse(marks[i], d / 2, d / 2);
                }
                return true;
            }
            if (e->type() == QEvent::MouseButtonRelease) {
                const double x = static_cast<QMouseEvent *>(e)->position().x();
                // The whole half of the strip counts, not only the dot, so the small marks are
                // easy to hit.
                panel->showPage(x < c.x() ? 0 : 1);
                return true;
            }
            return false;
        }
    };
    m_indicator->installEventFilter(new IndicatorPainter(this));
}

void IrSlotPanel::buildRowArea(QWidget *host) {
    auto *col = new QVBoxLayout(host);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    if (m_style.form == IrPanelForm::responseArea) {
        m_upper = new IrResponseArea(host);
        m_upper->setFixedHeight(px(420, 120));
        connect(m_upper, &IrResponseArea::positionChosen, this, [this](int position) {
            if (m_actions.setPosition) m_actions.setPosition(position);
        });
        col->addWidget(m_upper);
        // This spacer and the upper area take turns: refresh() shows one of them, so the controls
        // below move up when the area is hidden but do not stick to the heading.
        m_upperSpace = vGap(200, host);
        m_upperSpace->setObjectName(QStringLiteral("irUpperSpace"));
        m_upperSpace->hide();
        col->addWidget(m_upperSpace);
        col->addWidget(vGap(40, host));
    } else {
        col->addWidget(vGap(102, host));
    }
    m_controls = new IrControlsRow(m_style.form, host);
    connect(m_controls, &IrControlsRow::selectorTapped, this, &IrSlotPanel::openSelectorList);
    connect(m_controls, &IrControlsRow::positionChosen, this, [this](int position) {
        if (m_actions.setPosition) m_actions.setPosition(position);
    });
    connect(m_controls, &IrControlsRow::knobChanged, this, [this](IrKnob which, int value) {
        // The row's signal does not tell when a drag ends, so the last argument is false for all
        // its knobs.
        if (m_actions.setKnob) m_actions.setKnob(which, value, false);
    });
    col->addWidget(m_controls);
    col->addStretch(1);
}

QList<IrIconButton *> IrSlotPanel::buttons() const {
    if (!m_end->current()) return {};
    return m_end->current()->findChildren<IrIconButton *>();
}

MicSelector *IrSlotPanel::selectorBox() const {
    // The row forms own a lasting selector that counts only while the slot has one. In the paged
    // form it is the current child of the heading's end, and the cast gives null while the buttons
    // stand there.
    if (m_controls) return m_state.selector != IrSelectorKind::none ? m_controls->selector() : nullptr;
    return m_end->current() ? qobject_cast<MicSelector *>(m_end->current()) : nullptr;
}

// The row forms know a fifth knob, for which this array has no place, hence the range test.
controls::LabelledPreviewKnob *IrSlotPanel::knob(IrKnob which) const { return int(which) < 4 ? m_knobs[int(which)] : nullptr; }

QWidget *IrSlotPanel::buildButtonGroup() {
    // Created without a parent; CrossFadeSlot::show() takes it over, so the result must be passed
    // on to it.
    auto *group = new QWidget;
    group->setObjectName(QStringLiteral("irButtons"));
    auto *row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(hGap(m_style.buttonLead, group));
    // Pointers to the members rather than copies, so the action is looked up at the moment of the
    // tap and an unset one does nothing.
    const std::pair<IrIconButton::Icon, std::function<void()> *> items[] = {
        {IrIconButton::Icon::import, &m_actions.importIr},
        {IrIconButton::Icon::exportIr, &m_actions.exportIr},
        {IrIconButton::Icon::reset, &m_actions.resetIr},
    };
    bool first = true;
    for (const auto &[icon, action] : items) {
        if (!first) row->addWidget(hGap(m_style.buttonGap, group));
        first = false;
        auto *b = new IrIconButton(icon, group);
        connect(b, &IrIconButton::tapped, this, [action] {
            if (*action) (*action)();
        });
        row->addWidget(b);
    }
    group->adjustSize();
    return group;
}

QWidget *IrSlotPanel::buildSelector() {
    auto *box = new MicSelector;
    box->setState(m_state.selector, m_state.selectorEntries, m_state.selectorIndex);
    connect(box, &MicSelector::tapped, this, &IrSlotPanel::openSelectorList);
    return box;
}

void IrSlotPanel::showPage(int page) {
    if (!m_pages) return;
    // Page 0 is the grid and page 1 the knobs. Without a grid the result is 1 whatever was asked,
    // and with one an out-of-range page becomes 0. m_state must therefore be up to date before the
    // call.
    if (page < 0 || page >= m_pages->count() || !m_state.grid) page = m_state.grid ? 0 : 1;
    m_pages->setCurrentIndex(page);
    m_indicator->update();
}

void IrSlotPanel::openSlotList() {
    // One flag covers the slot list and the response list, so neither opens while the other is up.
    if (m_listOpen) return;
    controls::DialogFuturePtr future;
    if (m_actions.showSlotDialog) {
        future = m_actions.showSlotDialog(m_state.slot);
        // The dialog's list is the one to fill when the names arrive while it is open.
        const auto open = controls::DialogLayer::instance().openContents(controls::DialogKind::Custom);
        for (auto *w : open)
            if (auto *dialog = qobject_cast<controls::IrSlotDialogView *>(w)) m_slotList = dialog->list();
    } else if (m_actions.slotNames) {
        controls::ChoicePopupOptions o;
        o.alignment = {0, 1};
        o.dimMask = true;
        o.tag = QStringLiteral("irSlotList");
        // Until the device has told the slot names the list would be an empty box: it says that they are coming.
        o.emptyText = m_actions.slotNamesLoadingText.isEmpty() ? QStringLiteral("Loading...") : m_actions.slotNamesLoadingText;
        future = controls::showChoicePopup(m_chooser, m_actions.slotNames(), m_state.slot, o);
        const auto open = controls::DialogLayer::instance().openContents(controls::DialogKind::Attach);
        // The popup opened just above is the last in the layer. Keeping its list lets refresh()
        // fill in names that arrive while it is open.
        m_slotList = open.isEmpty() ? nullptr : qobject_cast<controls::ChoiceListView *>(open.back());
    }
    if (!future) return;
    m_listOpen = true;
    m_chooser->setOpen(true);
    // The future can finish after the panel is gone, so the handler holds a guarded pointer and
    // checks it first.
    QPointer<IrSlotPanel> self(this);
    auto done = [self](const QVariant &result) {
        if (!self) return;
        // The open state is cleared before the choice is passed on, since chooseSlot() may lead
        // straight to a refresh(), which must not fill a list that has closed. An invalid or null
        // result means nothing was chosen.
        self->m_listOpen = false;
        self->m_slotList = nullptr;
        self->m_chooser->setOpen(false);
        if (result.isValid() && !result.isNull() && self->m_actions.chooseSlot) self->m_actions.chooseSlot(result.toInt());
    };
    // A future that is already done is answered directly, because its signal may have been sent
    // before a connection could be made.
    if (future->isDone()) done(future->result());
    else connect(future.get(), &controls::DialogFuture::finished, this, done);
}

void IrSlotPanel::openResponseList() {
    if (m_listOpen || !m_actions.showResponseList) return;
    auto future = m_actions.showResponseList();
    if (!future) return;
    m_listOpen = true;
    QPointer<IrSlotPanel> self(this);
    auto done = [self](const QVariant &result) {
        if (!self) return;
        self->m_listOpen = false;
        bool ok = false;
        const int slot = result.toInt(&ok);
        // The conversion must succeed as well: without the ok test a result that is no number
        // would count as slot 0.
        if (result.isValid() && ok && self->m_actions.chooseSlot) self->m_actions.chooseSlot(slot);
    };
    if (future->isDone()) done(future->result());
    else connect(future.get(), &controls::DialogFuture::finished, this, done);
}

void IrSlotPanel::openSelectorList() {
    MicSelector *box = selectorBox();
    if (!box || m_state.selectorEntries.isEmpty()) return;
    QStringList names;
    // Names keep the order of the entries, so the row picked in the popup is directly the index
    // for chooseSelector().
    for (const QString &e : m_state.selectorEntries) names << (m_state.selector == IrSelectorKind::microphone ? micNameOfPicture(e) : e);
    controls::ChoicePopupOptions o;
    o.alignment = {0, -1};
    o.tag = QStringLiteral("irMicList");
    auto future = controls::showChoicePopup(box, names, m_state.selectorIndex, o);
    QPointer<IrSlotPanel> self(this);
    auto done = [self](const QVariant &result) {
        if (!self || !result.isValid() || result.isNull()) return;
        if (self->m_actions.chooseSelector) self->m_actions.chooseSelector(result.toInt());
    };
    if (future->isDone()) done(future->result());
    else connect(future.get(), &controls::DialogFuture::finished, this, done);
}

void IrSlotPanel::setGreyed(bool greyed) {
    const double target = greyed ? 0.3 : 1.0;
    // Mouse input stops at once, while the look takes the length of the fade to follow.
    setAttribute(Qt::WA_TransparentForMouseEvents, greyed);
    m_chooser->field()->setEnabled(!greyed);
    if (greyed && m_chooser->field()->hasFocus()) m_chooser->field()->clearFocus();
    if (!m_built) {
        // The first build shows the state at once.
        m_opacity = target;
        if (target < 1.0) {
            auto *effect = new QGraphicsOpacityEffect(this);
            effect->setOpacity(target);
            setGraphicsEffect(effect);
        }
        return;
    }
    // m_opacity holds the target and not the momentary value, so refreshes that arrive during a
    // fade with the same state end here and do not restart it.
    if (std::abs(target - m_opacity) < 1e-6) return;
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(this);
        effect->setOpacity(m_opacity);
        setGraphicsEffect(effect);
    }
    const double from = m_opacity;
    m_opacity = target;
    // Two running animations would write to the same effect in turn, so the old one ends before
    // the new one starts.
    if (m_greyAnimation) m_greyAnimation->stop();
    m_greyAnimation = new QVariantAnimation(this);
    m_greyAnimation->setDuration(kGreyMs);
    m_greyAnimation->setStartValue(from);
    m_greyAnimation->setEndValue(target);
    // The effect is the connection's context: when it is removed from the panel Qt deletes it, and
    // the connection ends with it.
    connect(m_greyAnimation, &QVariantAnimation::valueChanged, effect, [effect](const QVariant &v) { effect->setOpacity(v.toDouble()); });
    // The fade ends in app time: then the panel stands at its target, and a fully opaque panel carries no
    // effect, so the knobs and pop-ups inside it paint as usual.
    m_greyEnd.cancel();
    // The earlier end timer is cancelled first; left alone it would fire in the middle of this
    // fade and cut it short.
    m_greyEnd = engine::timers().singleShot(kGreyMs, this, [this] {
        if (m_greyAnimation) m_greyAnimation->stop();
        if (m_opacity >= 1.0) setGraphicsEffect(nullptr);
        else if (auto *e = qobject_cast<QGraphicsOpacityEffect *>(graphicsEffect())) e->setOpacity(m_opacity);
    });
    m_greyAnimation->start(QAbstractAnimation::DeleteWhenStopped);
}

void IrSlotPanel::refresh() {
    if (!m_actions.read) return;
    const IrSideState s = m_actions.read();
    // Compared with the old state, so this has to stand before m_state is overwritten.
    const bool gridChanged = !m_built || s.grid != m_state.grid;
    m_state = s;
    if (m_slotList && m_actions.slotNames) m_slotList->setItems(m_actions.slotNames(), s.slot);
    m_caption->setText(s.caption);
    // Runs well before setGreyed() at the end, so the name field has already given up its focus
    // without submitting when that call disables it.
    m_chooser->setEditable(s.userSlot && !s.greyed);
    const control::TextHolder *shown = m_actions.nameHolder ? m_actions.nameHolder : m_actions.shownName;
    m_chooser->showText(shown ? shown->text() : s.name);
    // Before the names are read the field is empty: its hint shows the slot number meanwhile, and being only a
    // hint it never becomes the name that leaving the field would submit.
    m_chooser->field()->setPlaceholderText(s.slot >= 0 ? irSlotNumberText(s.slot) : QString());
    // The heading's right end: the buttons for a user IR, else (first family) the selector the slot has.
    if (s.userSlot) {
        if (m_end->currentKey() != QLatin1String("buttons")) m_end->show(buildButtonGroup(), QStringLiteral("buttons"));
    } else if (s.selector != IrSelectorKind::none && m_style.form == IrPanelForm::paged) {
        const QString key = s.selector == IrSelectorKind::microphone ? QStringLiteral("mic") : QStringLiteral("_micBuild");
        // A new kind of selector gets a new box and a cross-fade; the same kind keeps its box and
        // only takes the new entries, so stepping through slots does not flicker.
        if (m_end->currentKey() != key) m_end->show(buildSelector(), key);
        else if (auto *box = selectorBox()) box->setState(s.selector, s.selectorEntries, s.selectorIndex);
    } else if (!m_end->currentKey().isEmpty()) {
        // Reached for a slot with neither buttons nor a heading selector, and in the row forms for
        // all slots that are not user slots, as their selector sits in the controls row.
        m_end->show(nullptr, QString());
    }
    if (m_style.form == IrPanelForm::paged) {
        m_grid->setState(s.position, s.oneRowGrid, s.cabinetPicture);
        // Without the grid only the knobs remain; the pages start afresh when their number changes.
        m_indicator->setVisible(s.grid);
        m_indicatorGap->setVisible(!s.grid);
        // Only a change in whether there is a grid resets the page. Otherwise a refresh caused by
        // turning a knob would throw the user back to the grid.
        if (gridChanged) showPage(s.grid ? 0 : 1);
        const int values[4] = {s.level, s.lowCut, s.highCut, s.pan};
        for (int i = 0; i < 4; ++i) {
            // The config remembers the value of the last read; knobs whose value is unchanged are
            // left alone, so turning one does not reconfigure the other three.
            if (!m_knobs[i] || std::lround(m_knobConfigs[i].value) == values[i]) continue;
            m_knobConfigs[i].value = values[i];
            m_knobs[i]->setConfig(m_knobConfigs[i]);
        }
    } else {
        if (m_upper) {
            m_upper->setVisible(!s.upperAreaHidden);
            m_upperSpace->setVisible(s.upperAreaHidden);
            if (!s.upperAreaHidden) m_upper->setState(s, s.left ? QStringLiteral("left") : QStringLiteral("right"));
        }
        m_controls->setState(s);
    }
    setGreyed(s.greyed);
    // Set only after setGreyed(), which uses the flag to tell the first build, shown at once, from
    // later changes, which fade.
    m_built = true;
}

} // namespace zyvo::home
