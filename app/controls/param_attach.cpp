/*
 * Ties a knob, slider or fader to one parameter through the functions of a ParamPort. Each
 * overload loads range and value into the control, routes the user's changes to write, and
 * registers a watch that reads the value again when it may have changed. The callbacks hold copies
 * of the port's functions, so the port itself may go, but what those functions refer to must live
 * as long as they can be called.
 */
#include "app/controls/param_attach.h"

#include "app/controls/rotary_knob.h"
#include "app/controls/segmented_fader.h"

#include <QPointer>
#include <QSignalBlocker>
#include <QSlider>

namespace zyvo::controls {

namespace {
// Rounds to the nearest step, halves away from zero: 2.5 gives 3, where a plain cast would give 2.
int stepOf(double v) { return int(std::lround(v)); }
} // namespace

void attachParam(RotaryKnob &knob, ParamPort port) {
    RotaryKnobConfig c = knob.config();
    c.min = port.minimum();
    c.max = port.maximum();
    c.value = port.value();
    c.step = 1;
    auto text = port.text;
    c.labelFormatter = [text](double v) { return text(stepOf(v)); };
    auto write = port.write;
    c.onChanged = [write](double v) { write(stepOf(v)); };
    knob.setConfig(std::move(c));
    QPointer<RotaryKnob> self(&knob);
    auto value = port.value;
    port.watch(&knob, [self, value] {
        if (!self) return;
        RotaryKnobConfig again = self->config();
        // Only the value is refreshed; the range stays as read when the control was attached.
        again.value = value();
        self->setConfig(std::move(again));
    });
}

void attachParam(QSlider &slider, ParamPort port) {
    {
        // Loading the parameter must not look like an edit to listeners already connected to the
        // slider.
        const QSignalBlocker quiet(&slider);
        slider.setRange(port.minimum(), port.maximum());
        slider.setValue(port.value());
    }
    auto write = port.write;
    QObject::connect(&slider, &QSlider::valueChanged, &slider, [write](int v) { write(v); });
    QPointer<QSlider> self(&slider);
    auto value = port.value;
    port.watch(&slider, [self, value] {
        // While the user holds the handle the slider is the truth; an echo must not pull it back.
        if (!self || self->isSliderDown()) return;
        const QSignalBlocker quiet(self.data());
        self->setValue(value());
    });
}

void attachParam(VerticalFader &fader, ParamPort port) {
    VerticalFaderConfig c = fader.config();
    c.variant = FaderVariant::configurable;
    c.minValue = port.minimum();
    c.maxValue = port.maximum();
    c.value = port.value();
    auto write = port.write;
    c.onChanged = [write](double v, double) { write(stepOf(v)); };
    c.onChangeEnd = [write](double v, double) { write(stepOf(v)); };
    fader.setConfig(std::move(c));
    QPointer<VerticalFader> self(&fader);
    auto value = port.value;
    port.watch(&fader, [self, value] {
        if (!self) return;
        VerticalFaderConfig again = self->config();
        again.value = value();
        self->setConfig(std::move(again));
    });
}

} // namespace zyvo::controls
