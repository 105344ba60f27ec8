/*
 * Supplies the rules behind visibility events, pulsing opacity, the spinner and the
 * close-all-dialogs broadcast. The opacity and spinner functions depend on their arguments alone,
 * while the watcher remembers its last reported state and the broadcast its last text, so those
 * two report changes only.
 */
#include "app/frame/view_behaviours.h"

#include <QEasingCurve>

#include <algorithm>
#include <cmath>

namespace zyvo::frame {

static bool near(double a, double b) {
    const double d = std::abs(a - b);
    return d <= 0.01 || d <= 0.01 * std::max(std::abs(a), std::abs(b));
}

// A partly visible child changes nothing: fractions of 1, 0.5 and 1 give Shown once, and Hidden
// needs a drop to 0. A total area of zero counts as invisible.
VisibilityWatcherLogic::Event VisibilityWatcherLogic::onVisibility(double visibleArea, double totalArea) {
    if (m_disposed) return Event::None;
    double fraction = totalArea > 0 ? visibleArea / totalArea : 0;
    if (near(fraction, 0)) fraction = 0;
    if (near(fraction, 1)) fraction = 1;
    if (!m_shown && fraction == 1) {
        m_shown = true;
        return Event::Shown;
    }
    if (m_shown && fraction == 0) {
        m_shown = false;
        return Event::Hidden;
    }
    return Event::None;
}

double pulseOpacityAt(qint64 elapsedMs) {
    // The second remainder keeps a negative time in range: -100 becomes 2700.
    const qint64 phase = ((elapsedMs % 2800) + 2800) % 2800;
    const double t = phase < 1400 ? phase / 1400.0 : (2800 - phase) / 1400.0;
    return 0.15 + 0.85 * QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(t);
}

SpinnerDot spinnerDot(int index, double t) {
    // Each dot starts index/12 of a period later; the scale runs 0 -> 1 over the period.
    double local = t - index / 12.0;
    // Wraps into 0 to 1: dot 3 at t 0.1 gives 0.1 - 0.25 = -0.15, which becomes 0.85.
    local -= std::floor(local);
    return {30.0 * index, local, 0.15};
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
