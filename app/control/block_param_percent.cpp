#include "app/control/block_param_percent.h"

#include "app/control/stomp_controller.h"

#include <algorithm>
#include <cmath>

namespace zyvo::control {

std::optional<int> percentOfFraction(double fraction, bool invert) {
    if (std::isnan(fraction)) return std::nullopt;
    const int percent = int(std::lround(std::clamp(fraction * 100.0, 0.0, 100.0)));
    return invert ? 100 - percent : percent;
}

std::optional<int> setPercentByte(StompCommands &controller, int index, bool invert, codec::ByteBlockField *field,
                                  double fraction) {
    if (!field || index < 0 || index >= field->byteSize()) return std::nullopt;
    const auto percent = percentOfFraction(fraction, invert);
    if (!percent) return std::nullopt;
    field->setByteAt(index, quint8(*percent));
    controller.refreshPresetState();
    return percent;
}

std::optional<int> setBlockParamPercent(StompCommands &controller, int index, codec::ByteBlockField *field,
                                        double fraction, bool invert) {
    std::optional<int> cc;
    if (const auto table = controller.currentPresetBlockBytes(); table && index >= 0 && index < table->size())
        cc = quint8(table->at(index));
    const auto percent = setPercentByte(controller, index, invert, field, fraction);
    if (!cc || !percent) return std::nullopt;
    controller.sendStateCc(cc, *percent);
    return percent;
}

} // namespace zyvo::control
