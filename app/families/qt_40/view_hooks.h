#pragma once

// Start and update steps that keep small family views in step with the device. The views draw themselves;
// these objects decide when and with what they change.

#include "engine/timers.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace zyvo::control {
class Qt40Commands;
class Qt40StateModel;
}
namespace zyvo::controls {
class PositionNotifier;
}

namespace zyvo::families::qt40 {

// A stepped slider's value: round(v x n) / n (n below 1 passes v unchanged).
double steppedSliderValue(double value, int steps);

// Follows a slider's value source and hands each value, stepped, to the slider's change callback. Its press
// animation starts at 0.8 and is read at 0.4.
class SteppedSliderHook : public QObject {
    Q_OBJECT
public:
    static constexpr double kPressAnimationValue = 0.8;
    static constexpr double kPressAnimationReadAt = 0.4;
    SteppedSliderHook(controls::PositionNotifier *source, int steps, std::function<void(double)> onChange,
                      QObject *parent = nullptr);
};

// Keeps one byte of the controller's current device struct (byte 8 unless told) and tells the view to redraw
// only when that byte changes.
class StructByteWatcher : public QObject {
    Q_OBJECT
public:
    using Source = std::function<QByteArray()>;
    // Without a source the controller's settings record is read.
    StructByteWatcher(const control::Qt40StateModel *controller, std::function<void()> redraw, Source source = {},
                      int byteIndex = 8, QObject *parent = nullptr);
    std::optional<int> keptByte() const { return m_kept; }
    int redraws() const { return m_redraws; }
    void onControllerChanged();

private:
    std::optional<int> read() const;
    QPointer<const control::Qt40StateModel> m_controller;
    std::function<void()> m_redraw;
    Source m_source;
    int m_index;
    std::optional<int> m_kept;
    int m_redraws = 0;
};

// The level pair: two sliders that follow bytes 2 and 3 of the controller's settings bytes, the first at
// byte 2 / 10, the second at byte 3 x 0.25 (both held to 0..1 when clamped). A slider the user is dragging is
// left alone; a slider that is set has its changed mark cleared.
class LevelPairHook : public QObject {
    Q_OBJECT
public:
    struct Slider {
        std::function<double()> value;
        std::function<bool()> dragging;
        std::function<void(double)> set;
        std::function<void()> clearChanged;
    };
    using Source = std::function<QByteArray()>;
    // Without a source the controller's settings record is read.
    LevelPairHook(const control::Qt40StateModel *controller, Slider first, Slider second, bool clamped = false,
                  Source source = {}, QObject *parent = nullptr);
    void onControllerChanged();
    std::optional<int> keptFirstByte() const { return m_first; }
    std::optional<int> keptSecondByte() const { return m_second; }

private:
    QByteArray bytes() const;
    double shown(double v) const;
    QPointer<const control::Qt40StateModel> m_controller;
    Slider m_a, m_b;
    bool m_clamped;
    Source m_source;
    std::optional<int> m_first, m_second;
};

// A selector that, while its auto flag is on, advances its index every 800 ms and wraps after the last
// option; with the flag off the index is the given one held to 0 .. count - 1.
class AutoCyclingSelector : public QObject {
    Q_OBJECT
public:
    static constexpr int kStepMs = 800;
    AutoCyclingSelector(int optionCount, QObject *parent = nullptr);
    ~AutoCyclingSelector() override;
    void update(bool autoFlag, int givenIndex);
    int index() const { return m_index; }
    bool running() const { return m_timer.isActive(); }

signals:
    void indexChanged(int index);

private:
    void tick();
    int m_count;
    int m_index = 0;
    bool m_auto = false;
    engine::TimerHandle m_timer;
};

// The row a preset list scrolls to: the controller's 14-bit current preset number (none without a state).
std::optional<int> presetListScrollTarget(const control::Qt40StateModel &controller);
// After the next frame, hands that row to the list's scroll step (nothing without a current preset).
void scrollPresetListAfterFrame(const control::Qt40StateModel &controller, QObject *list, std::function<void(int)> scrollTo);

// The tempo strip's scroll offset for a tempo in unscaled units: 132 x (tempo - 3) + 48 x max(tempo - 1, 0),
// held to 0 .. maxScroll (after scaling by the given factor).
double tempoStripOffset(int tempo, double maxScroll, double scale = 1.0);
// After the first frame reads the tempo; when it is known, scrolls the strip there.
void scrollTempoStripAfterFrame(QObject *strip, std::function<std::optional<int>()> tempo,
                                std::function<double()> maxScroll, std::function<void(double)> scrollTo,
                                double scale = 1.0);

// Cycles frames 0, 1, 2, 3, 0 ... : a 10 ms ticker, stepping when the whole seconds since the last step reach
// the interval.
class PictureCycler : public QObject {
    Q_OBJECT
public:
    static constexpr int kTickMs = 10;
    PictureCycler(int intervalSeconds, std::function<void()> redraw, QObject *parent = nullptr);
    ~PictureCycler() override;
    int frame() const { return m_frame; }

private:
    void tick();
    int m_interval;
    std::function<void()> m_redraw;
    qint64 m_lastStep;
    int m_frame = 0;
    engine::TimerHandle m_timer;
};

// A block switch: when its flag turns on, the controller is asked to switch the block on.
class BlockSwitchHook {
public:
    explicit BlockSwitchHook(control::Qt40Commands *controller, std::optional<int> slot = std::nullopt);
    void setFlag(bool on);
    bool flag() const { return m_flag; }

private:
    QPointer<control::Qt40Commands> m_controller;
    std::optional<int> m_slot;
    bool m_flag = false;
};

// Puts a view's popup on the window's overlay once the view has started: an entry over the whole window that
// lets what lies below show through (not opaque), built by the view's builder, and gone with the view (not
// kept alive after it).
class PopupHolder : public QObject {
    Q_OBJECT
public:
    using Builder = std::function<QWidget *(QWidget *entry)>;
    PopupHolder(QWidget *view, Builder builder);
    ~PopupHolder() override;
    // The overlay entry; none until the view is in a window and shown.
    QWidget *entry() const { return m_entry; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void create();
    QPointer<QWidget> m_view;
    Builder m_builder;
    QPointer<QWidget> m_entry;
};

} // namespace zyvo::families::qt40
