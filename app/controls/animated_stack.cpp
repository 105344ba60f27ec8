/*
 * Positions the child pages by hand instead of using a layout, driven by one timed animation. Each
 * animation value leads to place(), which works out positions from m_current, m_leaving and that
 * value; the end of the animation leads to settle(), which hides the other pages and clears
 * m_leaving. setCurrentIndex() chooses between turning a slide back, switching at once and
 * starting a new slide.
 */
#include "app/controls/animated_stack.h"

#include <QResizeEvent>

namespace zyvo::controls {

AnimatedStack::AnimatedStack(QWidget *parent) : QWidget(parent), m_slide(kDefaultMs) {
    m_slide.setEasingCurve(easeInOutCurve());
    connect(&m_slide, &TimedAnimation::valueChanged, this, [this] { place(); });
    connect(&m_slide, &TimedAnimation::finished, this, [this] { settle(); });
}

int AnimatedStack::addWidget(QWidget *page) {
    if (!page) return -1;
    // A page made inside the stack stays where it is: moving it again works out its styles again.
    if (page->parentWidget() != this) page->setParent(this);
    m_pages << page;
    // The first page becomes current without a currentChanged signal; later ones wait hidden.
    if (m_current < 0) {
        m_current = 0;
        page->show();
    } else {
        page->hide();
    }
    place();
    updateGeometry();
    return int(m_pages.size()) - 1;
}

QWidget *AnimatedStack::widget(int index) const {
    return index >= 0 && index < m_pages.size() ? m_pages[index] : nullptr;
}

void AnimatedStack::setCurrentIndex(int index) {
    if (index < 0 || index >= m_pages.size()) return;
    if (m_slide.isRunning() && index == m_leaving) {
        // Turned back half-way: the pages go back the way they came, over the part of the time they had run.
        const double p = m_slide.value();
        std::swap(m_leaving, m_current);
        emit currentChanged(m_current);
        // At p = 0.3 the swapped pair resumes at 0.7, which gives both pages the x they already
        // had, and a duration of 200 ms leaves 60 ms to run.
        m_slide.start(1.0 - p, 1.0, int(m_slide.duration() * p));
        return;
    }
    if (index == m_current) return;
    finishSwitch();
    const int from = m_current;
    m_current = index;
    emit currentChanged(index);
    if (!isVisible() || width() <= 0 || from < 0) {
        // Going through settle() here means switchFinished follows currentChanged even when
        // nothing slides.
        settle();
        return;
    }
    m_leaving = from;
    m_pages[from]->show();
    m_pages[index]->show();
    m_slide.start(0.0, 1.0);
}

void AnimatedStack::finishSwitch() {
    if (m_slide.isRunning()) m_slide.finish();
}

void AnimatedStack::place() {
    const int w = width(), h = height();
    // At rest m_leaving is -1, so the pages stay at x = 0 whatever value the animation still
    // holds.
    const bool sliding = m_leaving >= 0 && m_leaving != m_current;
    const int direction = m_current > m_leaving ? 1 : -1; // a page further on comes in from the right
    const double p = m_slide.value();
    for (int i = 0; i < m_pages.size(); ++i) {
        int x = 0;
        // Going forward with w = 400 and p = 0.25 puts the old page at -100 and the new one at
        // 300, edge to edge.
        if (sliding && i == m_leaving) x = qRound(-direction * p * w);
        else if (sliding && i == m_current) x = qRound(direction * (1.0 - p) * w);
        m_pages[i]->setGeometry(x, 0, w, h);
    }
}

void AnimatedStack::settle() {
    m_leaving = -1;
    for (int i = 0; i < m_pages.size(); ++i) m_pages[i]->setVisible(i == m_current);
    place();
    emit switchFinished(m_current);
}

QSize AnimatedStack::sizeHint() const {
    QSize s(0, 0);
    // Hidden pages count too, so a switch alone does not change the hint.
    for (QWidget *page : m_pages) s = s.expandedTo(page->sizeHint());
    return s;
}

QSize AnimatedStack::minimumSizeHint() const {
    QSize s(0, 0);
    for (QWidget *page : m_pages) s = s.expandedTo(page->minimumSizeHint());
    return s;
}

void AnimatedStack::resizeEvent(QResizeEvent *) { place(); }

} // namespace zyvo::controls
