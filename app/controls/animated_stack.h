#pragma once

#include "app/controls/timed_animation.h"

#include <QList>
#include <QWidget>

namespace zyvo::controls {

// Pages on top of each other, one shown at a time, like a stacked layout; a switch while the stack is on
// screen slides the new page in over `duration` ms on the app's clock: a page further on comes in from the
// right and pushes the old one out to the left, a page further back the other way round. The pages are
// moved, never painted through a graphics effect, so a web view inside one keeps drawing itself. At rest
// only the current page is visible.
class AnimatedStack : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDefaultMs = 200;

    explicit AnimatedStack(QWidget *parent = nullptr);

    int addWidget(QWidget *page);
    int count() const { return int(m_pages.size()); }
    QWidget *widget(int index) const;
    // The page switched to (the one coming in while a slide runs).
    int currentIndex() const { return m_current; }
    QWidget *currentWidget() const { return widget(m_current); }
    // Slides to the page while the stack is visible; at once otherwise. An index outside the pages is ignored.
    void setCurrentIndex(int index);
    // Ends a running slide at once.
    void finishSwitch();

    bool isSwitching() const { return m_slide.isRunning(); }
    // The page going out while a slide runs (-1 at rest).
    int leavingIndex() const { return isSwitching() ? m_leaving : -1; }
    // How far the running slide is, 0 to 1 (1 at rest).
    double switchProgress() const { return isSwitching() ? m_slide.value() : 1.0; }
    int duration() const { return m_slide.duration(); }
    void setDuration(int ms) { m_slide.setDuration(ms); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void currentChanged(int index);
    void switchFinished(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();
    void settle();

    QList<QWidget *> m_pages;
    int m_current = -1;
    int m_leaving = -1;
    TimedAnimation m_slide;
};

} // namespace zyvo::controls
