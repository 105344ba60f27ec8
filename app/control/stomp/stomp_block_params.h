#pragma once

#include "app/control/block_param_percent.h"

#include "app/catalog/effect_block_type.h"
#include "app/catalog/stomp_models.h"
#include "app/control/block_param_binding.h"
#include "app/control/stomp/stomp_protocol_numbers.h"

#include <optional>

namespace zyvo::control {

class StompCommands;

// The third family's model numbers: where the device numbers differ from the list positions the pages
// show. On the ZVK-5M the amp list leaves out numbers the ZVK-5A uses, and its effect and second-bank
// modulation lists continue another list's numbers; the user capture slots follow the built-in amps.
struct StompModelNumbering {
    static constexpr int vk5mAmpOffset = 12;        // an amp after the first moves on by this many
    static constexpr int vk5mAmpGapAfter = 16;      // numbers above this and below vk5mAmpGapEnd ...
    static constexpr int vk5mAmpGapEnd = 97;
    static constexpr int vk5mAmpGapSize = 6;        // ... move on by this many
    static constexpr int userAmpNumberEnd = 128;    // the user slots are the numbers just below this
    static constexpr int vk5mEfxOffset = 15;
    static constexpr int vk5mModSecondBankOffset = 16;
};
// The device model number of list position `position` in the block's list.
int stompModelNumberOfListPosition(int position, catalog::EffectBlockType type);
// The chain's block type as the preset record and the CC map name its byte group and list ("ng", "amp",
// "rout" ...); empty for the others.
QString stompBlockKey(catalog::EffectBlockType type);

// Whether the amp at list position `position` has the power-amp controls (the built-in amps up to the
// product's last one with a power-amp stage).
bool stompAmpHasPowerAmp(int position);

// Cabinets of the IR block with no microphone to choose (their editor has a single page).
bool stompCabHasNoMicPage(int cab);

// The third family's block parameters. The slot is the block type (int(catalog::EffectBlockType)), the
// parameter index the position in the block's bytes, which is also the position of its control number in
// the block's list of the device's CC map: 0 on/off, 1 the model, then the model's parameters
// (StompCcKey::firstParamPosition + the catalogue index), and the fixed positions of StompBlockPosition.
// Range and text come from the catalogue parameter of the block's current model where there is one.
class StompBlockParams : public BlockParamSource {
public:
    explicit StompBlockParams(StompCommands &controller) : m_controller(controller) {}

    static BlockParamAddress address(catalog::EffectBlockType type, int position) { return {int(type), position}; }
    // The slot of the block the preset record and the CC map hold under `key`; kAllBlocks for none.
    static int slotOfKey(const QString &key);
    // The position of a model's catalogue parameter in its block.
    static int positionOf(const catalog::StompModelParam &param) { return int(param.index) + StompCcKey::firstParamPosition; }
    // The catalogue parameter at the address (the block's current model in the catalogue state).
    std::optional<catalog::StompModelParam> catalogueParam(BlockParamAddress address) const;

    const FamilyController *controller() const override;
    std::optional<int> value(BlockParamAddress address) const override;
    BlockParamRange range(BlockParamAddress address) const override;
    QString text(BlockParamAddress address, int value) const override;
    bool write(BlockParamAddress address, int value) override;

private:
    StompCommands &m_controller;
};

// The value a level slider shows for a stored percent and the parameter's catalogue range.
double stompLevelShownValue(int percent, const catalog::ZYVORange &range);

} // namespace zyvo::control
