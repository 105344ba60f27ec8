#pragma once

#include <QColor>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

namespace zyvo::controls {

// The layout record of a DragReorderWrap: compared field by field.
struct WrapLayoutRecord {
    int number = 0;
    QVariant first;
    QVariant second;
    bool operator==(const WrapLayoutRecord &o) const {
        return this == &o || (number == o.number && first == o.first && second == o.second);
    }
};

struct DragReorderWrapConfig {
    QList<QWidget *> tiles; // owned by the wrap
    WrapLayoutRecord layout;
    Qt::Orientation direction = Qt::Horizontal;
    double spacing = 8;
    double padding = 0; // before and after each run
    QSizeF tileSize;    // when valid every tile's size, else each tile's size hint
    bool dragAlongRuns = false; // a dragged tile follows the pointer only along the runs
    std::function<void(int from)> onDragStart;
    std::function<void(int from, int to)> onDragEnd; // every drop, tiles back in place; to == from: it stays
    std::function<void(int from, int to)> onReorder;
};

// Tiles in runs with drag-to-reorder. A dragged tile follows the pointer; dropped on another place it reports
// (from, to) and goes back to its place: the owner redraws from what the move's receiver then holds. The
// release ends the drag, not a tap; a configuration given during a drag waits for the drop. One drag at a time.
class DragReorderWrap : public QWidget {
    Q_OBJECT
public:
    explicit DragReorderWrap(DragReorderWrapConfig config, QWidget *parent = nullptr);
    void setConfig(DragReorderWrapConfig config);
    QList<QWidget *> tiles() const { return m_config.tiles; }
    bool isDragging() const { return m_dragFrom >= 0; }
    // The private overlay entry: replaced only when the layout record changes.
    int overlayGeneration() const { return m_generation; }
    int tileAt(QPoint p) const;
    // Where a tile from `from` dropped at p lands: the place holding p (first or last beyond a run's ends); in a
    // gap, between its neighbours: the right one's place moving back, the left one's moving on, else the nearer.
    int dropPlace(QPoint p, int from = -1) const;
    // Pointer routing of a tile's drag source: ignored while a drag of that tile runs.
    bool beginDrag(int index);
    void endDrag(QPoint dropAt);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void adopt();
    void relayout();
    DragReorderWrapConfig m_config;
    std::optional<DragReorderWrapConfig> m_pending;
    QList<QRect> m_slots;
    int m_generation = 0;
    int m_dragFrom = -1;
    int m_pressIndex = -1;
    QPoint m_pressAt, m_grab;
};

// The import page frame of the first and second families: dark page, title, list over the import button.
class PresetImportPageFrame : public QWidget {
    Q_OBJECT
public:
    PresetImportPageFrame(QWidget *list, std::function<void()> onImport, QString title = {}, QString buttonLabel = {},
                          int bottomSafeArea = 0, QWidget *parent = nullptr);
    QString titleText() const { return m_title; }
    QWidget *importButton() const { return m_button; }
    // Space kept below the button: bottom inset + 116, the inset being safe area + 20 when the safe area
    // is at least 20 units, else 80 (design units).
    static double bottomSpace(double safeArea);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_title;
    QWidget *m_button = nullptr;
};

} // namespace zyvo::controls
