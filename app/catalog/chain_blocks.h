#pragma once

#include "app/catalog/catalog_records.h"

#include <QList>
#include <QString>

#include <optional>

namespace zyvo::catalog {

// ---- first family (QT-40) ----

enum class Qt40BlockType { bp, nr, cmp, efx, amp, cab, eq, dly, rvb, sr, wah, mod, vol, div, mix, empty, tap, scene, none };

const QList<Qt40BlockType> &allQt40BlockTypes();
// "NR", "CMP", ..., "empty", "TAP", "SCENE"; bp is "BP" and none "NONE".
QString qt40BlockLabel(Qt40BlockType type);
// The chain's own wording: "NR" shows as "GATE", "CAB" as "IR", an empty tile as "-----".
QString qt40BlockDisplayName(Qt40BlockType type);
// Device code in the low five bits of block byte 1 (none is -1).
int qt40BlockCode(Qt40BlockType type);
// The second small integer each member carries (99 for bp, -1 for none).
int qt40BlockSecondValue(Qt40BlockType type);
// First member with the code; none when no member has it.
Qt40BlockType qt40BlockTypeForCode(int code);

// One tile of the first family's effect chain.
struct ChainBlockItem {
    QList<EffectModel> models;
    Qt40BlockType type = Qt40BlockType::none;
    std::optional<QString> iconOn;
    std::optional<QString> key;
    std::optional<QString> iconOff;
    bool on = true;
    std::optional<QString> name;
    // A spacer tile is neither drawn nor movable.
    bool spacer = false;
    // 0..3 from bits 5 and 6 of block byte 1.
    std::optional<int> instance;
    std::optional<QString> orientation;
    int column = 0;
    int row = 0;
};

struct ChainBlockOptions {
    std::optional<QString> iconOn;
    std::optional<QString> key;
    std::optional<QString> iconOff;
    bool on = true;
    std::optional<QString> name;
    bool spacer = false;
    std::optional<int> instance;
    std::optional<QString> orientation;
    int column = 0;
    int row = 0;
};
void initChainBlock(ChainBlockItem &item, Qt40BlockType type, const ChainBlockOptions &options = {});

bool isSplitTile(const ChainBlockItem &item);
// Position of the first split tile, none when the chain has none.
std::optional<int> firstSplitTile(const QList<ChainBlockItem> &tiles);
// Spacer rule of a routing layout mode (0: slots 7 and 8; 1: slot 8; 2: slots 8 and 15). A mode other
// than 0, 1 and 2 answers none: the chain builder applies its own default.
std::optional<bool> isSpacerSlot(int layoutMode, int slot);

// The 15 block entries of the chain (icons on/off per type), built once.
const QList<ChainBlockItem> &qt40BlockEntries();
// Icon of an empty (bp) tile in both states.
QString qt40AddTileIcon();

// ---- second family (ZRB-7K) ----

enum class Rb7kBlockType { ng, cmp, efx, amp, ir, eq, mod, dly, rvb, xloop, xDrum, rout, PL, sr, none };

QString rb7kBlockLabel(Rb7kBlockType type);
int rb7kBlockCode(Rb7kBlockType type);
// Walks the members in order; -99 therefore always gives rout, an unknown code none.
Rb7kBlockType rb7kBlockTypeForCode(int code);

struct Rb7kBlockEntry {
    Rb7kBlockType type = Rb7kBlockType::none;
    QString iconOn;
    QString iconOff;
    bool enabled = true;

    bool operator==(const Rb7kBlockEntry &) const = default;
};

Rb7kBlockEntry copyRb7kBlockEntry(const Rb7kBlockEntry &entry);
// The nine entries ng..rvb with icons under the controller's icon folder ("/icon_NG_2.png" on,
// "/icon_NG_1.png" off, ...). The controller computes it once and keeps it.
QList<Rb7kBlockEntry> rb7kBlockEntries(const QString &iconFolder);

} // namespace zyvo::catalog
