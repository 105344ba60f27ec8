#pragma once

#include "engine/timers.h"

#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>

namespace zyvo::controls {

// A pressable control whose content turns around its centre while its asynchronous action runs (one
// turn per 600 ms). While the action runs the control takes no press; it stops turning however the
// action ends.
class SpinningActionButton : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTurnMs = 600;
    static constexpr int kFrameMs = 20;

    SpinningActionButton(QWidget *child, std::function<QCoro::Task<void>()> action, QWidget *parent = nullptr);

    bool isBusy() const { return m_busy; }
    // The content's turn in degrees (0 while idle).
    double angle() const { return m_angle; }
    // A press: ignored while busy.
    void press();
    QSize sizeHint() const override;

signals:
    void busyChanged(bool busy);

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;

private:
    QCoro::Task<void> run();
    void tick(int generation);
    QWidget *m_child = nullptr;
    std::function<QCoro::Task<void>()> m_action;
    bool m_busy = false;
    bool m_hovered = false;
    double m_angle = 0;
    qint64 m_startedAt = 0;
    int m_generation = 0;
};

// Where a choice pop-up of a device page opens from its list item.
struct ChoicePopupPlacement {
    double alignmentY;  // -1 above the item (top-centre alignment), 1 below it (bottom-centre)
    double attachShift; // design units; negative moves the anchor up
};
// Items whose pop-up always opens upwards: above, the anchor 40 design units higher.
ChoicePopupPlacement upwardChoicePlacement();
// Items whose pop-up picks a side: below when the item's top edge (its distance from the screen top, as
// an absolute value) is less than half the screen height, else above; none while the item has no position.
std::optional<ChoicePopupPlacement> sidedChoicePlacement(std::optional<double> itemTop, double screenHeight);

} // namespace zyvo::controls
