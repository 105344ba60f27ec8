#pragma once

namespace zyvo::controls {

// The value a fader or bubble slider thumb shows at position p (0 at the first bound's end), as the
// update rules compare it with a new configuration.
double gainFaderValueAtPosition(double p);                              // +12 .. -12
double bubbleSliderValueAtPosition(double p, double first, double second); // first bound M, second m

} // namespace zyvo::controls
