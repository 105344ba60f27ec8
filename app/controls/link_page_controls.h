#pragma once

#include "engine/timers.h"

#include <QCoro/QCoroTask>
#include <QColor>
#include <QFont>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QScrollBar>
#include <QSizeF>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QPainter;

namespace zyvo::controls {

// A 0-to-1 run over a duration on the app's timers (virtual in tests), reporting when it reaches its end.
class RunController : public QObject {
    Q_OBJECT
public:
    enum class Status { dismissed, forward, completed };
    explicit RunController(qint64 durationMs, QObject *parent = nullptr);
    double value() const { return m_value; }
    Status status() const { return m_status; }
    bool isAnimating() const { return m_status == Status::forward; }
    void forward();  // from the start
    void stop();
    void reset();    // back to the start, stopped

signals:
    void valueChanged(double value);
    void statusChanged(Status status);

private:
    void tick(quint64 run);
    qint64 m_duration;
    double m_value = 0;
    qint64 m_startedAt = 0;
    Status m_status = Status::dismissed;
    quint64 m_run = 0;
};

// A one-line label that scrolls its text, from the start at each run, when it does not fit:
// 2 s runs, 800 ms apart; nothing while hidden or when the text fits (2.0 px of overflow or less).
class ScrollingTextLabel : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 kRunMs = 2000;
    static constexpr qint64 kPauseMs = 800;
    static constexpr double kOverflowThreshold = 2.0;
    explicit ScrollingTextLabel(QString text = {}, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    void setRunning(bool running) { m_running = running; }

    // Called once when first shown; sets the controller (a second set is an error).
    void start();
    void setController(RunController *controller);
    RunController *controller() const { return m_controller; }
    // After a frame: measures while shown.
    void afterFrame();
    // At either end of a run: the next run 800 ms later, unless something changed meanwhile.
    void restart();
    // One-line layout: whether the text needs scrolling; returns early for an unchanged box.
    void measure();

    bool scrolling() const { return m_scrolling; }
    double overflow() const { return m_overflow; }
    int generation() const { return m_generation; }
    bool timerPending() const { return m_pending.has_value(); }
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void paintEvent(QPaintEvent *) override;

private:
    void cancelPending();
    QString m_text;
    QPointer<RunController> m_controller;
    double m_lastWidth = -1;
    bool m_scrolling = false;
    double m_overflow = 0;
    std::optional<engine::TimerHandle> m_pending;
    int m_generation = 0;
    bool m_running = true;
    bool m_started = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The start of a stepped value slider: positions from the configured value, the overlay its value tip goes into,
// the ready flag 600 ms after start, the value-tip entry.
class SteppedValueSlider : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 kReadyMs = 600;
    struct Config {
        double value = 0, minimum = 0, maximum = 1, step = 0.1;
        std::function<QString(double)> tipText; // default: the value with up to two decimals
    };
    explicit SteppedValueSlider(Config config, QWidget *parent = nullptr);

    // The track is divided into step-sized segments from the minimum (the last may be shorter); each segment
    // takes an equal share of 0..1. The maximum gives 1, the minimum (and below) 0.
    static double valueToPosition(double value, double minimum, double maximum, double step);

    // Called once when first shown.
    void start();
    bool started() const { return m_started; }
    double position() const { return m_position; }
    double dragStartPosition() const { return m_dragStart; }
    double targetPosition() const { return m_target; }
    bool ready() const { return m_ready; }
    // The overlay the value tip is inserted into: the dialog layer's host (the root navigator's overlay), else the
    // slider's own window.
    QWidget *overlay() const { return m_overlay; }
    QWidget *valueTip() const { return m_tip; }

protected:
    void showEvent(QShowEvent *) override;
    void paintEvent(QPaintEvent *) override;

private:
    Config m_config;
    bool m_started = false;
    double m_position = 0, m_dragStart = 0, m_target = 0;
    bool m_ready = false;
    QPointer<QWidget> m_overlay;
    QPointer<QWidget> m_tip;
};

// A scroll model that nudges an inner scroll position (a scroll bar); other inner positions ignore the moves.
class ScrollNudgeModel : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kAnimateMs = 300;
    explicit ScrollNudgeModel(QObject *inner = nullptr, QObject *parent = nullptr);
    double lastOffset() const { return m_offset; }
    bool scrolling() const { return m_scrolling; }

    QCoro::Task<void> jumpBy(double offset);
    QCoro::Task<void> animateBy(double offset);

signals:
    void scrollingChanged(bool scrolling);
    void changed();

private:
    QScrollBar *bar() const { return qobject_cast<QScrollBar *>(m_inner.data()); }
    void setScrolling(bool s);
    QPointer<QObject> m_inner;
    double m_offset = 0;
    bool m_scrolling = false;
};

// Yields once, waits 250 ms, then closes the top dialog with the result (absent when not given).
QCoro::Task<void> closeDialogAfterPause(std::optional<QVariant> result = std::nullopt);

// The highlight step of a bar painter: the item narrows while the position moves between two steps.
struct BarHighlightPainter {
    double itemWidth = 0, itemHeight = 0;
    double step = 1;
    int lastIndex = 0;
    double lastPosition = 0;
    double travelled = 0;
    QColor colour = Qt::white;

    // The narrowing for position x: a = |x - last| / step; a in (0, 0.5] → a; (0.5, 1) → 1 - a; else 0.
    double narrowingFor(double x) const;
    // Records x as the last position and draws the narrowed item at (0, x); returns the drawn rectangle.
    QRectF paintHighlight(QPainter &painter, const QBrush &paint, double x);
};

// A page's watch over one keyed entry list: captures the first entry of the target key, once.
class KeyedEntryWatch : public QObject {
    Q_OBJECT
public:
    using Entries = QMap<QString, QVariant>;
    // ownerEntries: the owner's map of text keys to entries.
    KeyedEntryWatch(QString targetKey, std::function<Entries()> ownerEntries, QObject *parent = nullptr);
    // The watched object and how to take the watch's listener off it; set once (a second set is ignored).
    void watch(QObject *watched, std::function<void()> removeListener);
    QObject *watched() const { return m_watched; }
    bool stopped() const { return m_stopped; }
    void stop();
    const Entries entriesView() const;
    void onEntry(const QString &key, const QVariant &value);
    std::optional<QVariant> captured() const { return m_captured; }
    // Rebuilds the page after the next frame while it is shown.
    std::function<bool()> pageShown;
    std::function<void()> rebuildPage;

private:
    QString m_target;
    std::function<Entries()> m_entries;
    QPointer<QObject> m_watched;
    bool m_watchSet = false;
    std::function<void()> m_removeListener;
    std::optional<QVariant> m_captured;
    bool m_stopped = false;
};

} // namespace zyvo::controls
