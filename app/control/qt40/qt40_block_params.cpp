/*
 * Reads, describes and writes single parameters of the current preset's blocks. A slot and
 * parameter address leads through the block's type code and model byte to a catalogue parameter,
 * from which range and text are derived; value reads the raw byte without the catalogue. Writes go
 * through the controller's commands and need a current preset.
 */
#include "app/control/qt40/qt40_block_params.h"

#include "app/catalog/chain_blocks.h"
#include "app/catalog/qt40_models.h"
#include "app/catalog/qt40_preset_record.h"
#include "app/control/qt40/qt40_block_queries.h"
#include "app/control/qt40/qt40_controller.h"
#include "app/control/block_param_percent.h"

#include <algorithm>
#include <cmath>

namespace zyvo::control {

namespace {

// Both bounds matter, because the parameter is added to a byte offset inside the block record: one
// too large would read past the block's parameters.
bool validAddress(BlockParamAddress a) {
    return a.slot >= 0 && a.slot < catalog::kQt40BlockCount && a.param >= 0 && a.param < Qt40Cc::blockParamCount;
}

} // namespace

const FamilyController *Qt40BlockParams::controller() const { return &m_controller.familyPart(); }

std::optional<catalog::ModelParam> Qt40BlockParams::catalogueParam(BlockParamAddress a) const {
    auto *p = m_controller.model().currentBankPreset();
    if (!p || !validAddress(a)) return std::nullopt;
    const auto type = catalog::qt40BlockTypeForCode(blockTypeCodeOf(*p, a.slot));
    const int model = quint8(catalog::presetBlockBytes(*p, a.slot)[Qt40BlockByte::model]);
    // A user-amp slot's parameters come from the header the device reported for it.
    if (type == catalog::Qt40BlockType::amp) {
        if (const auto *header = userAmpHeaderForModel(m_controller.model(), model)) {
            for (const auto &param : userAmpModelParamsQt40(*header))
                if (int(param.index) == a.param) return param;
            // Once a header is found it decides alone; an index it lacks does not fall back to the
            // built-in list.
            return std::nullopt;
        }
    }
    // The model byte is the model's position in its block type's list.
    const QList<catalog::EffectModel> models = catalog::qt40ModelsForBlockType(type);
    if (model >= models.size()) return std::nullopt;
    // Parameters are matched by device index, not list position, because the indices can have
    // gaps.
    for (const auto &param : models[model].params)
        if (int(param.index) == a.param) return param;
    return std::nullopt;
}

std::optional<int> Qt40BlockParams::value(BlockParamAddress a) const {
    auto *p = m_controller.model().currentBankPreset();
    if (!p || !validAddress(a)) return std::nullopt;
    return int(quint8(catalog::presetBlockBytes(*p, a.slot)[Qt40BlockByte::firstParam + a.param]));
}

BlockParamRange Qt40BlockParams::range(BlockParamAddress a) const {
    const auto p = catalogueParam(a);
    // Without a catalogue parameter the full range of a control change value is offered. Five
    // option labels give 0..4.
    if (!p) return {0, 127};
    if (!p->optionLabels.isEmpty()) return {0, std::min(127, int(p->optionLabels.size()) - 1)};
    return {0, std::clamp(p->range.partition, 0, 127)};
}

QString Qt40BlockParams::text(BlockParamAddress a, int value) const {
    const auto p = catalogueParam(a);
    if (!p) return QString::number(value);
    if (!p->optionLabels.isEmpty()) return p->optionLabels.value(std::clamp(value, 0, int(p->optionLabels.size()) - 1));
    // With no steps there is nothing to divide by, so the minimum is shown.
    if (p->range.partition <= 0) return trimmedNumber(p->range.min);
    // With min 0, max 10 and 20 steps, value 5 shows as 0 + 5 * 10 / 20 = 2.5.
    return trimmedNumber(p->range.min + value * (p->range.max - p->range.min) / p->range.partition);
}

// The value is passed on unclamped; range() gives the limits to keep to.
bool Qt40BlockParams::write(BlockParamAddress a, int value) {
    if (!m_controller.model().currentBankPreset() || !validAddress(a)) return false;
    // The controller re-selects a slot only after an earlier selection; a first write must not land on
    // whatever block the device has selected.
    if (!m_controller.model().lastBlockSelection()) m_controller.selectBlockSlot(a.slot);
    m_controller.setBlockParam(a.param, value, a.slot, true);
    return true;
}

} // namespace zyvo::control
