/*
 * Supplies filled-in line and box styles, a whole-number typing rule, a stack that fades between
 * its children and a label that shrinks to its box. Both validator entry points go through
 * apply(), so they share one rule. The stack keeps the index on screen apart from the index asked
 * for: setIndex() records the request, run() animates, and place() turns the current state into
 * visibility, geometry and opacity.
 */
#include "app/controls/small_controls.h"

#include "app/controls/family_controls.h"
#include "app/controls/stepped_animation.h"
#include "engine/timers.h"

#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QPainter>

#include <algorithm>

namespace zyvo::controls {

BorderLine newBorderLine(std::optional<QColor> colour, double width) {
    BorderLine b;
    // Without a colour the line keeps the grey default of BorderLine.
    if (colour) b.colour = *colour;
    b.width = width;
    return b;
}

RoundedButtonStyle newBoxStyle(std::optional<QColor> background, std::optional<QColor> borderColour, double borderWidth) {
    RoundedButtonStyle s;
    // No background means a transparent fill, while a missing border colour is passed on as
    // missing.
    s.fill = background.value_or(Qt::transparent);
    s.disabledFill = QColor(216, 216, 216);
    s.overlayColour = QColor(153, 153, 153);
    s.borderColour = borderColour;
    s.borderWidth = borderWidth;
    return s;
}

NumberRangeFormatter::NumberRangeFormatter(int highest, bool clamp, QObject *parent)
    : QValidator(parent), m_highest(highest), m_clamp(clamp) {}

// With highest 100, "250" becomes "100" when clamping and otherwise leaves the previous text.
// Accepted text is returned as typed, so "007" keeps its zeros.
QString NumberRangeFormatter::apply(const QString &previous, const QString &next) const {
    if (next.isEmpty()) return next;
    bool digits = !next.isEmpty();
    // isDigit() also accepts digits of other scripts, so the code check limits input to 0-9. A
    // minus sign is refused here too, which is why no lower bound is tested later.
    for (QChar c : next) digits = digits && c.isDigit() && c.unicode() < 128;
    if (!digits) return previous;
    bool ok = false;
    const qlonglong v = next.toLongLong(&ok);
    // A number too long for qlonglong clears ok and is then treated like any other value above the
    // highest.
    if (ok && v <= m_highest) return next;
    if (m_clamp) return QString::number(m_highest);
    return previous;
}

QValidator::State NumberRangeFormatter::validate(QString &input, int &pos) const {
    // The control character stands in for the previous text. It is not a digit, so apply() returns
    // it only as a refusal.
    const QString out = apply(QStringLiteral("\x01"), input);
    if (out == input) return Acceptable;
    if (out == QStringLiteral("\x01")) return Invalid;
    input = out;
    // The replaced text may be shorter than the typed one, so the cursor moves to its end.
    pos = int(out.size());
    return Acceptable;
}

void NumberRangeFormatter::fixup(QString &input) const {
    input = apply(QString(), input);
}

FadingIndexedStack::FadingIndexedStack(std::vector<QWidget *> children, int index, int durationMs, QWidget *parent)
    : QWidget(parent), m_duration(durationMs) {
    for (QWidget *c : children) {
        c->setParent(this);
        m_children.emplace_back(c);
    }
    // The inner max keeps the upper bound at 0 for an empty list, since std::clamp needs low <=
    // high.
    m_shown = m_target = std::clamp(index, 0, std::max(0, int(children.size()) - 1));
    place();
}

void FadingIndexedStack::resizeEvent(QResizeEvent *) {
    place();
}

void FadingIndexedStack::place() {
    for (int i = 0; i < int(m_children.size()); ++i) {
        QWidget *c = m_children[i];
        if (!c) continue;
        c->setVisible(i == m_shown);
        if (i != m_shown) continue;
        // The offset follows the visible amount: at 0.5 the child sits 5 px down, at 1 it is back
        // in place.
        c->setGeometry(rect().translated(0, qRound((1 - m_visible) * 10)));
        auto *fx = qobject_cast<QGraphicsOpacityEffect *>(c->graphicsEffect());
        if (m_visible < 1) {
            if (!fx) {
                fx = new QGraphicsOpacityEffect(c);
                c->setGraphicsEffect(fx);
            }
            fx->setOpacity(m_visible);
        } else if (fx) {
            // At full visibility the effect is removed, which also deletes it, so an idle child is
            // painted directly.
            c->setGraphicsEffect(nullptr);
        }
    }
}

void FadingIndexedStack::setIndex(int index) {
    index = std::clamp(index, 0, std::max(0, int(m_children.size()) - 1));
    m_target = index;
    // While a fade runs, even a request for the shown index only updates m_target, and run() picks
    // it up at the end of a phase.
    if (index == m_shown && !m_running) return;
    if (!m_running) run(true);
}

void FadingIndexedStack::run(bool out) {
    m_running = true;
    // The new generation makes steps still pending from an earlier run fail their wanted() test.
    const quint64 gen = ++m_gen;
    QPointer<FadingIndexedStack> self(this);
    // Each phase lasts the whole duration, so at 200 ms a change takes 400 ms: ten steps out, then
    // ten in. The callbacks use self unchecked because runSteppedAnimation first tests its own
    // guard on the same object.
    runSteppedAnimation(this, m_duration, 10, [self, gen] { return gen == self->m_gen; }, [self, out](double t) {
        const double e = cubicBezierEase(0.42, 0, 0.58, 1, t);
        self->m_visible = out ? 1 - e : e;
        self->place();
        if (t < 1) return;
        if (out) {
            // The stack ends on the last index asked for, however often it changed meanwhile.
            self->m_shown = self->m_target;
            self->place();
            self->run(false);
        } else {
            self->m_running = false;
            // A request that came during the fade-in starts another fade-out here.
            if (self->m_target != self->m_shown) self->run(true);
        }
    });
}

FittedLabelText::FittedLabelText(const QString &text, TextStyle style, QWidget *parent)
    : QWidget(parent), m_text(text), m_style(style) {}

QSize FittedLabelText::sizeHint() const {
    const QFontMetricsF fm(m_style.font());
    return QSize(qRound(fm.horizontalAdvance(m_text)) + 2, qRound(fm.height()));
}

double FittedLabelText::scaleFactor() const {
    if (m_text.trimmed().isEmpty()) return 1;
    const QFontMetricsF fm(m_style.font());
    const double tw = fm.horizontalAdvance(m_text), th = fm.height();
    if (tw <= 0 || th <= 0) return 1;
    // Text 200 wide and 20 high in a 100 x 20 box gives min(1, 0.5, 1) = 0.5.
    return std::min({1.0, width() / tw, height() / th});
}

void FittedLabelText::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const double s = scaleFactor();
    // With the origin at the centre, scaling shrinks the text evenly towards the middle of the
    // box.
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(s, s);
    p.setFont(m_style.font(font()));
    p.setPen(m_style.colour);
    const QFontMetricsF fm(p.font());
    const double tw = fm.horizontalAdvance(m_text);
    p.drawText(QRectF(-tw / 2 - 1, -fm.height() / 2, tw + 2, fm.height()), Qt::AlignCenter, m_text);
}

} // namespace zyvo::controls
