#pragma once

#include <QColor>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>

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
    int spacing = 8;
    std::function<void(int from, int to)> onReorder;
};

// Tiles in runs with drag-to-reorder: a drag of a tile onto another tile's place reports (from, to).
// Each tile has at most one drag at a time.
class DragReorderWrap : public QWidget {
    Q_OBJECT
public:
    explicit DragReorderWrap(DragReorderWrapConfig config, QWidget *parent = nullptr);
    void setConfig(DragReorderWrapConfig config);
    // The private overlay entry: replaced only when the layout record changes.
    int overlayGeneration() const { return m_generation; }
    int tileAt(QPoint p) const;
    // Pointer routing of a tile's drag source: ignored while a drag of that tile runs.
    bool beginDrag(int index);
    void endDrag(QPoint dropAt);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void relayout();
    DragReorderWrapConfig m_config;
    int m_generation = 0;
    int m_dragFrom = -1;
    QPoint m_pressAt;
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
