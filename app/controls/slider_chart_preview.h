#pragma once

#include "engine/timers.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>

namespace zyvo::controls {

inline const QString kChartsPreviewTag = QStringLiteral("ChartsPreviewDialog");

// When a slider shows the large preview of its chart ("ChartsPreviewDialog") while it is dragged.
class SliderChartPreview : public QObject {
    Q_OBJECT
public:
    static constexpr int kPreviewWidth = 1440; // design units

    struct Hooks {
        std::function<bool()> isOpen;                    // default: the dialog layer's answer for the tag
        // Opens the preview (1440 wide, the slider's preview height); `closed` runs when it has closed.
        std::function<void(int height, std::function<void()> closed)> open;
        std::function<void()> close;                     // default: dismiss the tag
        std::function<QWidget *(int width, int height)> previewView; // the chart drawn large (default: empty)
    };
    SliderChartPreview(bool showPreview, int previewHeight, Hooks hooks = {}, QObject *parent = nullptr);

    bool dragging() const { return m_dragging; }
    // Leaves the preview open at the next drag end (once).
    bool keepOpenOnce = false;

    std::function<void(double)> onDragStart;
    std::function<void(double)> onChanged;
    std::function<void(double)> onDragEnd;

    void dragStart(double value);
    // A change without a value reports -1.
    void change(std::optional<double> value);
    void dragEnd(double value);

signals:
    void redraw();

private:
    bool m_showPreview;
    int m_previewHeight;
    Hooks m_hooks;
    bool m_dragging = false;
};

// The level refresh of the level views: one 120 ms periodic timer per channel ("left", "right"),
// shared by every view of that channel; a view of another channel runs one step at once instead.
class LevelRefreshTimers {
public:
    static constexpr int kPeriodMs = 120;
    static LevelRefreshTimers &instance();
    // Cancels the channel's running refresh and starts a new one that runs step every 120 ms.
    void restart(const QString &channel, std::function<void()> step);
    void cancel(const QString &channel);
    bool running(const QString &channel) const;

private:
    void schedule(const QString &channel, int generation);
    struct Slot {
        int generation = 0;
        std::function<void()> step;
        bool active = false;
    };
    std::map<QString, Slot> m_slots;
};

// The update step of a level view when it is given a new configuration: `changed` when one of the four
// compared settings differs (each stored anew), then the refresh: a list that fails `isRest` restarts
// the channel's refresh; a list that passes it is shown as the stored default levels.
struct LevelViewSettings {
    QVariant style;       // compared as an object (by equality)
    double minimum = 0;
    double maximum = 0;
    int bars = 0;
    bool operator==(const LevelViewSettings &) const = default;
};
struct LevelViewUpdate {
    bool settingsChanged = false;
    bool refreshRestarted = false;
    bool showsDefault = false;
};
// Two level lists of the same values (two empty lists are equal however they were made).
bool sameLevels(const QList<double> &a, const QList<double> &b);
LevelViewUpdate updateLevelView(LevelViewSettings &remembered, const LevelViewSettings &next, QList<double> &rememberedLevels,
                                const QList<double> &levels, const std::function<bool(const QList<double> &)> &isRest,
                                const QString &channel, std::function<void()> step);

} // namespace zyvo::controls
