#include "app/controls/section_views.h"

#include "app/controls/family_controls.h"
#include "app/controls/stepped_animation.h"
#include "engine/timers.h"

#include <QPainter>

namespace zyvo::controls {

CollapsibleSection::CollapsibleSection(QWidget *content, bool open, QWidget *parent)
    : QWidget(parent), m_content(content), m_open(open), m_amount(open ? 1 : 0) {
    if (content) content->setParent(this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    apply();
}

QSize CollapsibleSection::sizeHint() const {
    const QSize c = m_content ? m_content->sizeHint() : QSize(0, 0);
    // Content 200 pixels high at an amount of 0.5 gives a section 100 pixels high.
    return {c.width(), qRound(c.height() * m_amount)};
}

void CollapsibleSection::resizeEvent(QResizeEvent *) {
    // The content keeps its full height while the section shrinks, so it is cut off at the bottom
    // and not squeezed.
    if (m_content) m_content->setGeometry(0, 0, width(), m_content->sizeHint().height());
}

void CollapsibleSection::apply() {
    setFixedHeight(sizeHint().height());
    if (m_content) m_content->setVisible(m_amount > 0);
}

void CollapsibleSection::setOpen(bool open) {
    if (open == m_open) return;
    m_open = open;
    ++m_runs;
    // A new run makes the older one's generation stale, which ends it. Starting from the current
    // amount lets a section reversed halfway turn back without a jump.
    const quint64 gen = ++m_gen;
    const double from = m_amount, to = open ? 1.0 : 0.0;
    QPointer<CollapsibleSection> self(this);
    runSteppedAnimation(this, kAnimationMs, 10, [self, gen] { return self->m_gen == gen; }, [self, from, to](double t) {
        self->m_amount = from + (to - from) * cubicBezierEase(0.42, 0, 0.58, 1, t);
        self->apply();
    });
}

NativeViewPlaceholder::NativeViewPlaceholder(QObject *controller, QWidget *parent) : QWidget(parent), m_controller(controller) {}

void NativeViewPlaceholder::setController(QObject *controller) {
    m_controller = controller;
    // Counts controller changes, not paint events.
    ++m_redraws;
    update();
}

void NativeViewPlaceholder::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (!m_timerStarted) {
        // The half second runs from the first frame drawn, not from construction.
        m_timerStarted = true;
        QPointer<NativeViewPlaceholder> self(this);
        engine::timers().singleShot(500, this, [self] {
            if (!self) return;
            self->m_showText = true;
            self->update();
        });
    }
    if (!m_showText) return;
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("no impl nativeview"));
}

} // namespace zyvo::controls
