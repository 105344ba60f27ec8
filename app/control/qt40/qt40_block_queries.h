#pragma once

// Read-only questions the block editors, the model picker and the chain editor ask of the first family's
// state: which models a block may choose, the selected block's bytes, the parameters of a user-amp slot,
// how many blocks of a kind the chain holds and the lowest tempo the device accepts.

#include "app/catalog/catalog_records.h"
#include "app/catalog/chain_blocks.h"
#include "app/catalog/qt40_preset_record.h"

#include <QList>

#include <memory>
#include <optional>

namespace zyvo::codec {
class BlackboxInfoT;
}

namespace zyvo::control {

class Qt40StateModel;

// Position of the last built-in amp in the device amp list.
inline constexpr int kQt40AmpCutFull = 71;
inline constexpr int kQt40AmpCutShort = 69;
// Older firmware keeps the list's later entries from this position on.
inline constexpr int kQt40OldFirmwareExtraStart = kQt40AmpCutFull;
// User-amp slots are numbered from here on in the model byte; slot k is model kQt40UserAmpModelBase + k.
inline constexpr int kQt40UserAmpModelBase = 98;

// 71 with firmware 1.0.5 or later and a device language other than "zh", else 69.
int qt40AmpListCut(const Qt40StateModel &controller);

// The models a block of the kind may take (default: the selected block's kind); none when neither a kind
// is given nor a block is selected. Amp lists are cut by firmware and language.
std::optional<QList<catalog::EffectModel>> modelChoicesForBlock(const Qt40StateModel &controller,
                                                                std::optional<catalog::Qt40BlockType> kind = std::nullopt);

// Bytes 2..17 of a slot's block record: index 0 the model number, index k parameter k - 1. Empty for a
// slot outside the block area.
QList<int> blockValueBytes(const catalog::Qt40PresetRecord &preset, int slot);

struct SelectedBlockInfo {
    int model = 0;
    QList<int> valueBytes;
};
// The selected slot's model number and value bytes; none without a selection or a current preset.
std::optional<SelectedBlockInfo> selectedBlockInfo(const Qt40StateModel &controller);

// The block item the page has selected, none when nothing is selected.
const catalog::ChainBlockItem *selectedChainItem(const Qt40StateModel &controller);
// The selected slot as the device state holds it.
std::optional<int> selectedBlockSlot(const Qt40StateModel &controller);

// The parameters of a user-amp slot by its header's type, image type and EQ codes (range 0..100 each),
// ordered by parameter index.
QList<catalog::ModelParam> userAmpModelParamsQt40(const codec::BlackboxInfoT &header);
// The header of the user-amp slot a model number stands for; none when the number is no user-amp slot
// or the device reported no such header.
const codec::BlackboxInfoT *userAmpHeaderForModel(const Qt40StateModel &controller, int model);

int countBlocksOfType(const Qt40StateModel &controller, catalog::Qt40BlockType kind);
// 0 for an empty place; -1 when the kind's instances are all in use; else the lowest unused instance.
int nextFreeBlockInstanceQt40(const Qt40StateModel &controller, catalog::Qt40BlockType kind);

// The (main, right) delay times in ms of delay instance 0..2, from the delay-time record the device
// reports (six 16-bit times, two per instance); none for another instance or without the record.
struct DelayTimes {
    int main = 0;
    int right = 0;
    bool operator==(const DelayTimes &) const = default;
};
std::optional<DelayTimes> delayTimesOfInstance(const Qt40StateModel &controller, int instance);

// The scene of the selection record, none without one.
std::optional<int> currentSceneIndex(const Qt40StateModel &controller);

// The preset in the older 342-byte layout (the block area, the four tempo and layout bytes, then the 16-,
// 10- and 24-byte fields, without the level byte) for firmware that predates the level byte.
std::unique_ptr<codec::Preset288Record> legacyPresetStructCopy(const catalog::Qt40PresetRecord &preset);

// 30 BPM from firmware 1.1.1 on, 40 before and while the firmware is unknown.
int minimumTempoQt40(const Qt40StateModel &controller);

} // namespace zyvo::control
