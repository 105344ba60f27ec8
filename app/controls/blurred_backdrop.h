#pragma once

#include "engine/timers.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

namespace zyvo::controls {

// A strip laid over another widget (its sibling, or anything else in the same window) that shows a blurred
// copy of what that widget draws under it, then a tint; the strip's own children sit on top. Taking the
// copy and blurring it costs a render of the area, so it is done again only when what is behind may have
// changed: the strip or the widget behind moved, was resized, shown, hidden or deleted, or the strip's owner,
// who knows when the content behind changes, says so (invalidate; a web view reports loads and scrolls).
class BlurredBackdrop : public QWidget {
    Q_OBJECT
public:
    BlurredBackdrop(QWidget *behind, double sigma, QColor tint, QWidget *parent = nullptr);

    void setBehind(QWidget *behind);
    QWidget *behind() const { return m_behind; }
    double sigma() const { return m_sigma; }
    QColor tint() const { return m_tint; }

    // The next paint takes a fresh copy.
    void invalidate();
    // For a view that draws on its own time and reports changes as they come (each frame, perhaps): a copy
    // now unless one was taken less than `ms` ago, and in any case once more `ms` later, so the last state
    // is caught and the copies come at most about once per `ms`.
    void invalidateSoon(int ms = 150);

    // The last copy as taken (sharp) and as shown (blurred), at device pixels; for checks.
    QImage sharpCopy() const { return m_sharp; }
    QImage blurredCopy() const { return m_blurred; }
    int copiesTaken() const { return m_copies; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QRect areaInBehind() const;
    void takeCopy();

    QPointer<QWidget> m_behind;
    double m_sigma;
    QColor m_tint;
    bool m_stale = true;
    bool m_copying = false;
    QImage m_sharp;
    QImage m_blurred;
    QRect m_blurredSource; // the part of m_blurred that lies under the strip
    int m_copies = 0;
    qint64 m_copiedAt = 0;
    engine::TimerHandle m_later;
};

} // namespace zyvo::controls
