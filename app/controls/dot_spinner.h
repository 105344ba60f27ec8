#pragma once

#include <QColor>
#include <QWidget>

namespace zyvo::controls {

// The twelve-dot busy spinner: twelve dots on a circle, each growing from nothing to its full size over one
// turn, each a twelfth of a turn behind the one before; it runs while it is shown.
class DotSpinner : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTurnMs = 1200;
    explicit DotSpinner(QColor colour = Qt::white, int size = 0, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    // Where the shared animation stands, 0 to 1.
    double animationValue() const { return m_value; }
    bool running() const { return m_running; }

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;

private:
    void tick();
    QColor m_colour;
    int m_size;
    double m_value = 0;
    qint64 m_startedAt = 0;
    bool m_running = false;
};

} // namespace zyvo::controls
