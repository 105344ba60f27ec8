/*
 * Builds the block picker's entries, keeps a block tile in step with the controller's selected
 * block, and works out opening selections and jump rows for the list pages. The tile code resolves
 * the selected slot against the chain, then takes its label from blockDisplayLabel and its models
 * from the catalogue. Nothing is stored here: state lives in the tile and lists the caller passes,
 * and the controller is read but not changed.
 */
#include "app/control/qt40/qt40_block_catalogue.h"

#include "app/catalog/qt40_models.h"
#include "app/control/qt40/qt40_controller.h"

namespace zyvo::control {

using catalog::Qt40BlockType;

namespace {

catalog::EffectModel plainModel(const QString &name) {
    catalog::EffectModel m;
    m.name = name;
    return m;
}

BlockCatalogueEntry entry(const QString &name, const QString &word, Qt40BlockType type, QList<catalog::EffectModel> list) {
    const QString base = QStringLiteral("plugins/qt_40/assets/image/effect_icon/icon_");
    return {name, word.isEmpty() ? QString() : base + word + QStringLiteral("_2.png"),
            word.isEmpty() ? QString() : base + word + QStringLiteral(".png"), std::move(list), type};
}

} // namespace

QList<BlockCatalogueEntry> qt40BlockCatalogue(const QString &tileLabel, const catalog::Qt40DeviceInfo &device) {
    return {entry(tileLabel, QString(), Qt40BlockType::bp, {plainModel(QStringLiteral("BYPASS"))}),
            entry(QStringLiteral("GATE"), QStringLiteral("gate"), Qt40BlockType::nr, catalog::ngModels()),
            entry(QStringLiteral("CMP"), QStringLiteral("cmp"), Qt40BlockType::cmp, catalog::cmpModels()),
            entry(QStringLiteral("EFX"), QStringLiteral("efx"), Qt40BlockType::efx, catalog::efxModels()),
            entry(QStringLiteral("AMP"), QStringLiteral("amp"), Qt40BlockType::amp, catalog::ampModelsForDevice(device)),
            entry(QStringLiteral("IR"), QStringLiteral("ir"), Qt40BlockType::cab, catalog::irModels()),
            entry(QStringLiteral("EQ"), QStringLiteral("eq"), Qt40BlockType::eq, catalog::eqModels()),
            entry(QStringLiteral("DLY"), QStringLiteral("dly"), Qt40BlockType::dly, catalog::dlyModels()),
            entry(QStringLiteral("RVB"), QStringLiteral("rvb"), Qt40BlockType::rvb, catalog::rvbModels()),
            entry(QStringLiteral("S/R"), QStringLiteral("sr"), Qt40BlockType::sr,
                  {plainModel(QStringLiteral("S/R CH 1")), plainModel(QStringLiteral("S/R CH 2"))}),
            entry(QStringLiteral("WAH"), QStringLiteral("exp"), Qt40BlockType::wah, catalog::wahModels()),
            entry(QStringLiteral("MOD"), QStringLiteral("mod"), Qt40BlockType::mod, catalog::modModels()),
            entry(QStringLiteral("PL"), QStringLiteral("vol"), Qt40BlockType::vol, {plainModel(QStringLiteral("P.L"))})};
}

// Keys match in any letter case, but an unmatched key comes back as it was given: "CAB" gives
// "IR", "Amp" stays "Amp".
QString blockDisplayLabel(const QString &key) {
    const QString k = key.toLower();
    if (k == QLatin1String("add")) return QStringLiteral("------");
    if (k == QLatin1String("cab")) return QStringLiteral("IR");
    if (k == QLatin1String("vol")) return QStringLiteral("PL");
    if (k == QLatin1String("nr")) return QStringLiteral("GATE");
    return key;
}

bool followSelectedBlock(BlockTile &tile, const Qt40StateModel &controller, bool bleMidiLink) {
    if (bleMidiLink) return false;
    const auto slot = controller.selectedItemSlot();
    const catalog::ChainBlockItem *item =
        (slot && *slot >= 0 && *slot < controller.chain().size()) ? &controller.chain()[*slot] : nullptr;
    const std::optional<QString> key = item ? item->key : std::nullopt;
    // Slot and key must both match to skip the rebuild, since another block can take the same
    // slot.
    if (tile.itemSlot == slot && tile.itemKey == key) return false;
    tile.itemSlot = item ? slot : std::nullopt;
    tile.itemKey = key;
    if (!item) {
        tile.label = blockDisplayLabel(QStringLiteral("add"));
        tile.type = Qt40BlockType::bp;
        tile.instance = 0;
    } else {
        tile.label = blockDisplayLabel(catalog::qt40BlockLabel(item->type));
        tile.type = item->type;
        // An instance number is kept for S/R blocks alone; other types show 0.
        tile.instance = item->type == Qt40BlockType::sr ? item->instance.value_or(0) : 0;
        tile.models = catalog::qt40ModelsForBlockType(item->type);
    }
    ++tile.rebuilds;
    return true;
}

// Opening toggles the current preset: {2, 5} with current 5 opens as {2}, and {2} opens as {2, 5}.
// Over BLE the list is emptied first, so a current preset in range ends up as the sole selection.
QList<int> presetMultiSelectOnOpen(QList<int> selection, int count, std::optional<int> current, bool bleMidiLink) {
    if (bleMidiLink) selection.clear();
    if (current && *current >= 0 && *current <= count) {
        if (selection.contains(*current)) selection.removeAll(*current);
        else selection.append(*current);
    }
    return selection;
}

// Integer division gives the row of three presets, less 3 rows: preset 16 gives 5 - 3 = 2.
std::optional<int> presetList14JumpRow(int presetNumber) {
    if (presetNumber <= 15) return std::nullopt;
    return presetNumber / 3 - 3;
}

// Swaps the halves of 1..54: 1 goes to 28, 27 to 54, 28 to 1. Applying it twice gives n back.
int rotatedNumberPosition(int n) { return n < 28 ? n + 27 : n - 27; }

// Slot 65 gives 5 - 3 = 2. Slot 2 gives -1, so the caller has to clamp the result.
int irSlotPageJumpRow(int slot) {
    const int i = slot >= 60 ? slot - 60 : slot;
    return (i % 20) - 3;
}

int cabOrIrListRow(int index, int listSize) {
    // An empty list would give std::clamp an upper bound of -1, below its lower bound, which is
    // undefined.
    if (listSize <= 0) return std::max(index, 0);
    return std::clamp(index, 0, listSize - 1);
}

} // namespace zyvo::control
