#pragma once

#include "engine/timers.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointF>
#include <QPointer>

#include <functional>
#include <optional>

namespace zyvo::frame {

// The rule of the visibility watcher: reports "shown" when its child becomes fully visible and "hidden"
// when it becomes fully invisible (fractions within 0.01 of 0 or 1 count as 0 or 1).
class VisibilityWatcherLogic {
public:
    enum class Event { None, Shown, Hidden };
    Event onVisibility(double visibleArea, double totalArea);
    void dispose() { m_disposed = true; }
    bool shown() const { return m_shown; }

private:
    bool m_shown = false;
    bool m_disposed = false;
};

// Opacity of the pulsing view and the blinking dots: 0.15 -> 1.0 -> 0.15, 1400 ms each way, ease in-out.
double pulseOpacityAt(qint64 elapsedMs);

// Dot i (0..11) of the twelve-dot spinner: its rotation in degrees and its scale at animation value t (0..1).
struct SpinnerDot {
    double rotationDegrees;
    double scale;
    double sizeFraction; // the dot's diameter as a fraction of the spinner's size
};
SpinnerDot spinnerDot(int index, double t);

// The app-wide "close every dialog" broadcast.
class CloseAllDialogsSignal : public QObject {
    Q_OBJECT
public:
    static CloseAllDialogsSignal &instance();
    const QString &value() const { return m_value; }
    void setValue(const QString &v) {
        if (v == m_value) return;
        m_value = v;
        emit changed(v);
    }

signals:
    void changed(const QString &value);

private:
    QString m_value;
};
// Passes through the empty text, so that a second broadcast is a change too.
void broadcastCloseAllDialogs();

} // namespace zyvo::frame
