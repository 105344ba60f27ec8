#pragma once

#include "app/catalog/chain_blocks.h"
#include "app/catalog/rb7k_models.h"
#include "app/control/block_param_binding.h"

#include <QList>

#include <optional>

namespace zyvo::codec {
class ByteBlockField;
}

namespace zyvo::control {

class Rb7kCommands;
class Rb7kStateModel;

// The record name of a block type in the preset and in the CC map ("ng" .. "rvb"); empty for the others.
QString rb7kBlockGroupName(catalog::Rb7kBlockType type);
// Its inverse as a parameter address's slot (the block type's number); kAllBlocks for another name.
int rb7kBlockSlotOf(const QString &name);

// A model's parameter with index i lives at byte i + 2 of its block (byte 0 the on switch, byte 1 the model).
constexpr int kRb7kFirstParamByte = 2;
inline int rb7kParamByte(const catalog::Rb7kModelParam &param) { return int(param.index) + kRb7kFirstParamByte; }

// The type fields of a captured amp slot that decide which knobs its model has.
struct Rb7kUserAmpCodes {
    int kind = 0;
    int first = 0;
    int second = 0;
    int third = 0;
    int fourth = 0;
};
// The knob set of a captured amp slot: names and indexes only, ascending by index.
QList<catalog::Rb7kModelParam> rb7kUserAmpKnobSet(const Rb7kUserAmpCodes &codes);

// A control position 0..1 as the whole percent the device stores: rounded, limited to 0..100 and 100 less
// that when inverted. Unless `computeOnly`, the percent also goes into byte `index` of the current preset's
// block record named `block` (through the commands); then a missing block, an index outside it or a position
// that is not a number gives none and writes nothing.
std::optional<int> setPercentByteRb(Rb7kCommands &controller, double position, bool inverted, bool computeOnly = false,
                                    int index = 0, const QString &block = {});

// The ir block's filter bytes: high-pass on byte 4 (20 Hz to 1 kHz), low-pass on byte 5 (5 kHz to 20 kHz),
// each a position 0..100 on a logarithmic table; the volume on byte 6.
// The slot, microphone and position bytes before them: the IR slot on byte 1 (0..49 built-in cabinets, 50 and
// up user IRs), the microphone in front of a built-in cabinet on byte 2 (0..7) and its position on byte 3
// (0 EDGE, 1 MIDDLE, 2 CENTER). The preset record's own layout puts the slot on byte 1; byte 2 is the cabinet's
// microphone, not the slot.
constexpr int kRb7kIrSlotByte = 1, kRb7kIrMicByte = 2, kRb7kIrPositionByte = 3;
constexpr int kRb7kFirstUserIrSlot = 50;
constexpr int kRb7kIrHighPassByte = 4, kRb7kIrLowPassByte = 5, kRb7kIrVolumeByte = 6;
double rb7kIrHighPassHz(int position);
double rb7kIrLowPassHz(int position);

// The parameter list the editor shows for a block and model: the catalogue model's list, or for an amp with
// a model number of 50 and above the knob set of that captured slot; none when there is no such model or
// slot.
std::optional<QList<catalog::Rb7kModelParam>> rb7kEditorParams(const Rb7kStateModel &controller, catalog::Rb7kBlockType type,
                                                               int model);

// The second family's block parameters. The slot is the block type (int(catalog::Rb7kBlockType)), the
// parameter index the byte in the block's record, whose control-change number is the same byte of the
// block's list in the CC map the controller holds. Range and text come from the catalogue parameter at that
// byte of the block's current model: option kinds step through their labels, every other byte is 0..100;
// the ir block's filter bytes show their frequency in whole hertz.
class Rb7kBlockParams : public BlockParamSource {
public:
    explicit Rb7kBlockParams(Rb7kCommands &controller) : m_controller(controller) {}

    static BlockParamAddress address(catalog::Rb7kBlockType type, int byte) { return {int(type), byte}; }
    std::optional<catalog::Rb7kModelParam> catalogueParam(BlockParamAddress address) const;

    const FamilyController *controller() const override;
    std::optional<int> value(BlockParamAddress address) const override;
    BlockParamRange range(BlockParamAddress address) const override;
    QString text(BlockParamAddress address, int value) const override;
    // Stores the byte, notifies, and sends it when the CC map has a number for it (a byte without a number
    // is stored and not sent).
    bool write(BlockParamAddress address, int value) override;

private:
    Rb7kCommands &m_controller;
};

} // namespace zyvo::control
