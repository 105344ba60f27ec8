/*
 * Turns a series of tap times into a beat interval, the interval into a place on a five-point
 * reference scale, and that place into a tempo for the device. Each tap function feeds the
 * detector, stops unless a new interval came out, clamps the tempo and then awaits the write. The
 * detector is used before the first suspension, the controller also after it, so a weak pointer to
 * the controller is checked before it is touched again.
 */
#include "app/tools/tempo_tap.h"

#include "app/codec/tool_records.h"
#include "app/control/qt40/qt40_commands.h"
#include "app/control/rb7k/rb7k_commands.h"
#include "app/tools/drum_machine.h"
#include "app/tools/tempo_commands.h"
#include "engine/logger.h"
#include "engine/timers.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace zyvo::tools {

void TapTempoDetector::addTap(double seconds) {
    // Three times give two gaps to average; the oldest time drops out and tapCount follows the
    // list's size.
    m_state.tapTimes.append(seconds);
    while (m_state.tapTimes.size() > kMaxTaps) m_state.tapTimes.removeFirst();
    m_state.tapCount = int(m_state.tapTimes.size());
}

// Taps at 0, 0.5 and 1.1 s give (1.1 - 0) / 2 = 0.55 s before clamping; with two taps the single
// gap is taken. On false m_interval keeps its former value.
bool TapTempoDetector::updateTapInterval() {
    auto &taps = m_state.tapTimes;
    if (taps.size() < 2) return false;
    const double last = taps.at(taps.size() - 1);
    const double previous = taps.at(taps.size() - 2);
    const double older = taps.size() >= 3 ? taps.at(taps.size() - 3) : 0.0;
    const double gap = last - previous;
    if (gap >= m_state.resetGap) {
        // The late tap becomes the first of a new series, so the pause does not enter an average.
        taps = {last};
        m_state.tapCount = 1;
        return false;
    }
    const double interval = taps.size() == 2 ? gap : (last - older) / 2;
    m_interval = std::clamp(interval, m_state.shortestInterval, m_state.longestInterval);
    return true;
}

// Linear between neighbouring points: halfway from b[1] to b[2] gives 25 + 12.5 = 37.5. The points
// come from a default TapTempo, so a detector's own state has no influence. From b[4] upwards no
// branch matches and the initial 100 stays.
double TapTempoDetector::mapTapInterval(double x) {
    static const catalog::TapTempo reference;
    const auto &b = reference.referenceIntervals;
    double percent = 100;
    if (x < b[0]) percent = 0;
    else if (x < b[1]) percent = (x - b[0]) * 25 / (b[1] - b[0]);
    else if (x < b[2]) percent = 25 + (x - b[1]) * 25 / (b[2] - b[1]);
    else if (x < b[3]) percent = 50 + (x - b[2]) * 25 / (b[3] - b[2]);
    else if (x < b[4]) percent = 75 + (x - b[3]) * 25 / (b[4] - b[3]);
    return std::clamp(percent, 0.0, 100.0);
}

double TapTempoDetector::tapTempoFraction() const { return mapTapInterval(m_interval) / 100; }

int TapTempoDetector::tapTempo(int fastest) const {
    const double fraction = tapTempoFraction();
    // A fraction of 0.375 gives 60 / 0.375 = 160. Small fractions give large values, 0.1 gives
    // 600, which is why both tap functions clamp to 240.
    if (!(fraction > 0)) return fastest;
    return int(std::lround(60 / fraction));
}

double tapClockSeconds() {
    const qint64 ms = engine::timers().now();
    return double(ms) / 1000.0;
}

QCoro::Task<std::optional<int>> tapTempoQt40(TapTempoDetector &detector, control::Qt40Commands &controller,
                                             double nowSeconds) {
    detector.addTap(nowSeconds);
    if (!detector.updateTapInterval()) co_return std::nullopt;
    const int minimum = codec::minimumTempo(controller.model().firmwareAtLeast(QStringLiteral("1.1.1")));
    const int tempo = std::clamp(detector.tapTempo(), minimum, 240);
    const QPointer<QObject> alive(&controller);
    // -1 stands for unknown: without settings, or with fewer than 13 bytes, neither option below
    // is set. The same holds for values other than 0 and 1.
    int linkSetting = -1;
    if (auto *s = controller.model().settings()) {
        const QByteArray bytes = s->toBytes();
        if (bytes.size() > 12) linkSetting = quint8(bytes[12]);
    }
    control::Qt40Commands::BpmOptions o;
    o.value = tempo;
    o.makeGlobal = linkSetting == 0;
    o.clearGlobal = linkSetting == 1;
    bool ok = false;
    try {
        auto sending = controller.setPresetBpm(3, o);
        ok = co_await sending;
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("tapTempo error: ") + QString::fromUtf8(e.what()));
    }
    if (!alive || !ok) co_return std::nullopt;
    controller.showConfirmedTempo(tempo);
    co_return tempo;
}

QCoro::Task<std::optional<int>> tapTempoRb7k(TapTempoDetector &detector, control::Rb7kCommands &controller,
                                             double nowSeconds, bool drum) {
    detector.addTap(nowSeconds);
    if (!detector.updateTapInterval()) co_return std::nullopt;
    const int tempo = std::clamp(detector.tapTempo(), 40, 240);
    QPointer<control::Rb7kCommands> guard(&controller);
    if (drum) {
        if (!controller.model().drum()) co_return std::nullopt;
        auto sending = writeDrumWith(controller, [tempo](codec::DrumState &d) { d.setTempo(tempo); });
        const bool ok = co_await sending;
        if (!guard) co_return std::nullopt;
        // The refresh runs after a refused write too; the returned value tells the caller which it
        // was.
        controller.refreshChainAndNotify();
        co_return ok ? std::optional<int>(tempo) : std::nullopt;
    }
    // Without the CC map or a current preset the tap only counts towards the next interval.
    if (!controller.model().ccMap() || !controller.model().currentChainPreset()) co_return std::nullopt;
    // The preset and the tempo field take the tapped tempo once the device has taken it; a refused tempo
    // leaves the field showing the one the device keeps.
    bool ok = false;
    try {
        auto sending = setBpmV2(controller, tempo);
        const CommandResult result = co_await sending;
        ok = result.ok;
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("tapTempo error: ") + QString::fromUtf8(e.what()));
    }
    if (!guard) co_return std::nullopt;
    if (!ok) {
        controller.tempoEntry().setText(controller.model().tempoText().text());
        co_return std::nullopt;
    }
    controller.storePresetTempo(tempo, 1);
    controller.refreshChainAndNotify(control::StatePart::Preset);
    co_return tempo;
}

} // namespace zyvo::tools
