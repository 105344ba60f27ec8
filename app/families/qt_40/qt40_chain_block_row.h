#pragma once

#include "app/families/qt_40/qt40_chain_reorder.h"
#include "engine/timers.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;

namespace zyvo::families::qt40 {

struct ChainBlockRowConfig {
    bool fixed = false;   // FixedChainBlockRow: fits its width, no scrolling
    bool compact = false; // overview form (scrolling kind only)
    std::optional<double> strokeWidth;
    int layoutMode = 3;   // 1 split and mix, 2 split only, 3 no split
    QList<ChainRowItem> items;
    std::function<void(const QList<ChainRowItem> &)> onOrderChanged;
    std::function<void(const QList<ChainRowItem> &, int start, int target)> onReorder;
    QString splitName;
    QString mixName;
    std::function<void(double visibleFraction, double offsetFraction)> onScrollMetrics;
    std::function<QWidget *(int displayIndex, const ChainRowItem &, const QList<ChainRowItem> &)> tileBuilder;
    std::optional<double> rowMargin;  // design units
    std::optional<double> leadOffset; // design units; fixed form: centred when unset
    std::optional<double> rowGap;     // design units (scrolling regular form)
    std::optional<double> columnGap;  // fixed form, design units
    bool reorderEnabled = false;
    // The owner keeps the scroll position across rebuilds: a row shown again at its end jumps back to 0.
    bool returnToStart = false;
    std::optional<int> initialScroll;
};

// The effect chain as tiles on an 8-column grid over its signal wiring; tiles can be dragged to
// another place. The move rules are the ChainReorderEngine's.
class ChainBlockRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAutoScrollHoldMs = 500;
    static constexpr int kAutoScrollStepMs = 100;
    static constexpr double kAutoScrollStep = 30; // logical px

    explicit ChainBlockRow(ChainBlockRowConfig config, QWidget *parent = nullptr);
    ~ChainBlockRow() override;
    void setConfig(ChainBlockRowConfig config);
    const QList<ChainRowItem> &items() const { return m_engine.items(); }
    ChainReorderEngine &engine() { return m_engine; }

    // Geometry in logical pixels.
    double tileSize() const;
    double columnGapPx() const;
    double rowGapPx() const;
    double leadOffsetPx() const;
    double rowMarginPx() const;
    double contentWidth() const;
    int preferredHeight() const;
    QRectF tileRect(int index) const; // in content coordinates
    QWidget *tileWidget(int index) const;
    QScrollArea *scrollArea() const { return m_scroll; }
    bool isAutoScrolling() const { return m_autoScroll; }
    bool hasWiring() const;
    std::pair<int, int> wiringIndices() const;
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *) override;
    void showEvent(QShowEvent *) override;

private:
    friend class ChainRowCanvas;
    void rebuildTiles();
    void placeTiles();
    void reportScrollMetrics();
    void checkAutoScroll(int tileIndexAtPress);
    void startAutoScrollTimer(bool forward);
    void stopAutoScroll();
    void autoScrollStep(bool forward, int n, quint64 gen);
    int scrollOffset() const;
    ChainBlockRowConfig m_config;
    ChainReorderEngine m_engine;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_canvas = nullptr;
    QList<QPointer<QWidget>> m_tiles;
    // Drag state of the widget side.
    int m_pressIndex = -1;
    QPoint m_tileWindowPosAtPress;
    QPoint m_lastPointer;
    double m_accumulatedX = 0;
    bool m_dragging = false;
    int m_scrollAtStart = 0;
    std::optional<double> m_scrollDelta;
    bool m_autoScroll = false;
    engine::TimerHandle m_autoTimer;
    quint64 m_autoGen = 0;
};

} // namespace zyvo::families::qt40
