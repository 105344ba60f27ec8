#pragma once

#include "app/catalog/catalog_records.h"
#include "app/catalog/chain_blocks.h"
#include "app/catalog/qt40_models.h"

#include <QList>
#include <QString>

#include <optional>

namespace zyvo::control {

class Qt40StateModel;

// One entry of the first family's block picker.
struct BlockCatalogueEntry {
    QString name;
    QString icon;  // selected icon
    QString icon2; // plain icon
    QList<catalog::EffectModel> list;
    catalog::Qt40BlockType type = catalog::Qt40BlockType::none; // bp stands for the bypass entry
};

// The 13 entries in picker order; the first carries the tile's own label.
QList<BlockCatalogueEntry> qt40BlockCatalogue(const QString &tileLabel, const catalog::Qt40DeviceInfo &device);

// The tile label of a block key: "add" → "------", "cab" → "IR", "vol" → "PL", "nr" → "GATE".
QString blockDisplayLabel(const QString &key);

// A block tile of the device page that follows the block selected on the controller.
struct BlockTile {
    QString label;
    catalog::Qt40BlockType type = catalog::Qt40BlockType::bp;
    int instance = 0;
    std::optional<int> itemSlot; // the chain slot it shows
    std::optional<QString> itemKey;
    QList<catalog::EffectModel> models;
    int rebuilds = 0;
};
// Runs on every controller change; over a BLE-MIDI link of the BLE transport the tile keeps its block.
// True when the tile changed (and was rebuilt).
bool followSelectedBlock(BlockTile &tile, const Qt40StateModel &controller, bool bleMidiLink);

// ---- first-frame steps of the list pages ----
// The selection a preset multi-select list opens with (indices 0..count); over BLE only the current preset.
QList<int> presetMultiSelectOnOpen(QList<int> selection, int count, std::optional<int> current, bool bleMidiLink);
// The 14-bit list: the row it jumps to, none for preset numbers 0 to 15.
std::optional<int> presetList14JumpRow(int presetNumber);
// The rotated number list's position of preset n.
int rotatedNumberPosition(int n);
// The IR slot page of 20: the row it jumps to for slot index i (before clamping to the scroll range).
int irSlotPageJumpRow(int slot);
// Cab list (mode 0) or IR list (mode 1): the row to select, at most the list's last row.
int cabOrIrListRow(int index, int listSize);

} // namespace zyvo::control
