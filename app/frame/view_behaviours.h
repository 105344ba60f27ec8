#pragma once

#include "engine/timers.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointF>
#include <QPointer>

#include <functional>
#include <optional>

namespace zyvo::frame {

// Opacity of the pulsing view and the blinking dots: 0.15 -> 1.0 -> 0.15, 1400 ms each way, ease in-out.
double pulseOpacityAt(qint64 elapsedMs);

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
