#pragma once

#include "app/controls/loading_view.h"

namespace zyvo::controls {

// The twelve-dot busy spinner: twelve dots on a circle, each growing from nothing to its full size over one
// turn, each a twelfth of a turn behind the one before; it runs while it is shown.
class DotSpinner : public SpinnerWidget {
    Q_OBJECT
public:
    explicit DotSpinner(QColor colour = Qt::white, int size = 0, QWidget *parent = nullptr);
    // Where the shared animation stands, 0 to 1.
    double animationValue() const { return m_value; }

protected:
    void paintEvent(QPaintEvent *) override;
    void started() override;
    void advance(int frameMs) override;

private:
    double m_value = 0;
    qint64 m_startedAt = 0;
};

} // namespace zyvo::controls
