#pragma once

#include <QObject>
#include <QString>

#include <cmath>
#include <functional>

class QSlider;

namespace zyvo::controls {

class RotaryKnob;
class VerticalFader;

// What a knob, slider or fader needs of the block parameter it edits: the stored value and its range, the
// text of a value, the write, and a way to hear of changes. A page fills it from the parameter binding of
// its controller (paramPortOf), so the controls know nothing of devices.
struct ParamPort {
    std::function<int()> value;
    std::function<int()> minimum;
    std::function<int()> maximum;
    std::function<QString(int)> text;
    std::function<void(int)> write;
    // Calls `onChange` whenever the value may have changed, for as long as `context` lives.
    std::function<void(QObject *context, std::function<void()> onChange)> watch;
};

// A port over anything with the binding's shape: valueOrMin(), range().min/.max, textOf(int), write(int)
// and a changed() signal.
template <class Binding>
ParamPort paramPortOf(Binding &binding) {
    ParamPort port;
    port.value = [&binding] { return binding.valueOrMin(); };
    port.minimum = [&binding] { return binding.range().min; };
    port.maximum = [&binding] { return binding.range().max; };
    port.text = [&binding](int v) { return binding.textOf(v); };
    port.write = [&binding](int v) { binding.write(v); };
    port.watch = [&binding](QObject *context, std::function<void()> onChange) {
        QObject::connect(&binding, &Binding::changed, context, std::move(onChange));
    };
    return port;
}

// The control takes the parameter's range and value, shows its text, writes every change the user makes
// (rounded to a stored step) and follows the parameter's changes from elsewhere.
void attachParam(RotaryKnob &knob, ParamPort port);
void attachParam(QSlider &slider, ParamPort port);
void attachParam(VerticalFader &fader, ParamPort port);

} // namespace zyvo::controls
