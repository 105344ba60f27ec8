#pragma once

#include <QColor>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <optional>

class QAbstractScrollArea;
class QScrollBar;

namespace zyvo::controls {

struct StyledScrollbarConfig {
    bool thumbAlwaysVisible = false;
    std::optional<QColor> thumbColor; // dragged; hovered at alpha 0.8; default (90, 155, 255)
    std::optional<QColor> idleColor;  // otherwise; default the toolkit's
    double thickness = 8;
    std::optional<double> radius;
};

struct ScrollbarColours {
    QColor dragged, hovered;
    std::optional<QColor> idle;
};
ScrollbarColours styledScrollbarColours(const StyledScrollbarConfig &c);
QString styledScrollbarSheet(const StyledScrollbarConfig &c, Qt::Orientation o);
// Gives a scroll bar the application's thumb colours.
void installStyledScrollbar(QScrollBar *bar, const StyledScrollbarConfig &config = {});

// Lets the mouse drag the content of a scroll area (as touch does), without overscroll.
class DesktopDragScroll : public QObject {
    Q_OBJECT
public:
    explicit DesktopDragScroll(QAbstractScrollArea *area);
    bool isDragging() const { return m_dragging; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QObject *object);
    void stop();

    QPointer<QAbstractScrollArea> m_area;
    const QObject *m_areaObject = nullptr;
    QPointer<QWidget> m_viewport;
    bool m_stopped = false;
    QPoint m_last;
    QPoint m_pressAt;
    bool m_pressed = false;
    bool m_dragging = false;
};
DesktopDragScroll *installDesktopDragScroll(QAbstractScrollArea *area);

} // namespace zyvo::controls
