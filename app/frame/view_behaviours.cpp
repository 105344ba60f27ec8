#include "app/frame/view_behaviours.h"

#include <QEasingCurve>

#include <algorithm>
#include <cmath>

namespace zyvo::frame {

double pulseOpacityAt(qint64 elapsedMs) {
    const qint64 phase = ((elapsedMs % 2800) + 2800) % 2800;
    const double t = phase < 1400 ? phase / 1400.0 : (2800 - phase) / 1400.0;
    return 0.15 + 0.85 * QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(t);
}

CloseAllDialogsSignal &CloseAllDialogsSignal::instance() {
    static CloseAllDialogsSignal *s = new CloseAllDialogsSignal();
    return *s;
}

void broadcastCloseAllDialogs() {
    auto &s = CloseAllDialogsSignal::instance();
    s.setValue(QString());
    s.setValue(QStringLiteral("close_all_dialog_tag"));
}

} // namespace zyvo::frame
