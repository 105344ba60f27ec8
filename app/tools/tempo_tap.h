#pragma once

#include "app/catalog/family_providers.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <optional>

namespace zyvo::control {
class Qt40Commands;
class Rb7kCommands;
}

namespace zyvo::tools {

// Turns taps on the tempo button into a beat interval and that interval into a tempo. The interval is the
// average over the last three taps, held between the fastest and slowest reference intervals; a pause of
// 1.7 s or more starts afresh.
class TapTempoDetector {
public:
    static constexpr int kMaxTaps = 3;

    void addTap(double seconds);
    // True when the taps gave a new interval.
    bool updateTapInterval();
    double interval() const { return m_interval; }
    const QList<double> &taps() const { return m_state.tapTimes; }
    // The interval on the reference scale, 0..1.
    double tapTempoFraction() const;
    // The reference scale: 0 % at the fastest interval, 25 % steps at each reference point, 100 % at the slowest.
    static double mapTapInterval(double seconds);
    // round(60 / fraction): 240, 120, 80 and 60 at the second to fifth reference points. The fastest interval
    // maps to 0 %, whose quotient is no number; it is taken as `fastest`.
    int tapTempo(int fastest = 240) const;

private:
    catalog::TapTempo m_state;
    double m_interval = 0;
};

// The tap clock: whole milliseconds of the app's clock, in seconds.
double tapClockSeconds();

// A tap of the first family's tempo button: on a new interval the tempo, held to the firmware's range, goes
// into the current preset ("setBpmV2") and its text into the tempo field. The tempo sent, or none.
QCoro::Task<std::optional<int>> tapTempoQt40(TapTempoDetector &detector, control::Qt40Commands &controller,
                                             double nowSeconds);
// A tap of the second family's tempo control. With `drum` the tempo goes into the drum record and is sent
// with it ("setDrum"); without (and only with the CC map and a current preset), into the current preset and
// the tempo field, then to the device ("setBpmV2"), whose success alone brings the chain refresh. The tempo
// sent, or none (no new interval, nothing to write into, or the device did not take it: the preset and the
// field keep the tapped tempo then).
QCoro::Task<std::optional<int>> tapTempoRb7k(TapTempoDetector &detector, control::Rb7kCommands &controller,
                                             double nowSeconds, bool drum = false);

} // namespace zyvo::tools
