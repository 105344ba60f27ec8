/*
 * Holds the fixed block tables of two device families and translates between block types, labels,
 * numeric codes and icons. Lookups by type index a table directly, while lookups by code scan it
 * and fall back to none. The entry lists for the screens are built from separate rows that name
 * only the blocks with icons, and the first family's lists are built once and then shared.
 */
#include "app/catalog/chain_blocks.h"

namespace zyvo::catalog {

namespace {
struct Qt40Row {
    Qt40BlockType type;
    const char *label;
    int code;
    int second;
};
// Row order must follow the enumerators' numeric order, because qt40Row uses the type's value as
// the index. A row inserted or moved on its own would give later types a wrong label and code.
constexpr Qt40Row kQt40Rows[] = {
    {Qt40BlockType::bp, "BP", 0, 99},      {Qt40BlockType::nr, "NR", 1, 4},     {Qt40BlockType::cmp, "CMP", 2, 2},
    {Qt40BlockType::efx, "EFX", 3, 4},     {Qt40BlockType::amp, "AMP", 4, 2},   {Qt40BlockType::cab, "CAB", 5, 2},
    {Qt40BlockType::eq, "EQ", 6, 4},       {Qt40BlockType::dly, "DLY", 7, 3},   {Qt40BlockType::rvb, "RVB", 8, 2},
    {Qt40BlockType::sr, "S/R", 9, 2},      {Qt40BlockType::wah, "WAH", 10, 1},  {Qt40BlockType::mod, "MOD", 11, 2},
    {Qt40BlockType::vol, "VOL", 12, 2},    {Qt40BlockType::div, "DIV", 13, 1},  {Qt40BlockType::mix, "MIX", 14, 1},
    {Qt40BlockType::empty, "empty", 15, 1}, {Qt40BlockType::tap, "TAP", 16, 1}, {Qt40BlockType::scene, "SCENE", 17, 1},
    {Qt40BlockType::none, "NONE", -1, -1},
};

const Qt40Row &qt40Row(Qt40BlockType t) { return kQt40Rows[static_cast<int>(t)]; }

struct Rb7kRow {
    Rb7kBlockType type;
    const char *label;
    int code;
};
// Indexed by enumerator value as well, so the same ordering rule holds. The code -99 appears in
// three rows and therefore does not identify a type.
constexpr Rb7kRow kRb7kRows[] = {
    {Rb7kBlockType::ng, "NG", 0},       {Rb7kBlockType::cmp, "CMP", 1},   {Rb7kBlockType::efx, "EFX", 2},
    {Rb7kBlockType::amp, "AMP", 3},     {Rb7kBlockType::ir, "IR", 4},     {Rb7kBlockType::eq, "EQ", 5},
    {Rb7kBlockType::mod, "MOD", 6},     {Rb7kBlockType::dly, "DLY", 7},   {Rb7kBlockType::rvb, "RVB", 8},
    {Rb7kBlockType::xloop, "LOOP", 9},  {Rb7kBlockType::xDrum, "DRUM", 10}, {Rb7kBlockType::rout, "Rout", -99},
    {Rb7kBlockType::PL, "P.L", -99},    {Rb7kBlockType::sr, "S/R", -99},  {Rb7kBlockType::none, "NONE", -1},
};

constexpr const char *kQt40EffectIcons = "plugins/qt_40/assets/image/effect/";
} // namespace

// Built on first use in table order and kept for the life of the program; none is included as the
// last element.
const QList<Qt40BlockType> &allQt40BlockTypes() {
    static const QList<Qt40BlockType> all = [] {
        QList<Qt40BlockType> l;
        for (const auto &r : kQt40Rows) l.append(r.type);
        return l;
    }();
    return all;
}

QString qt40BlockLabel(Qt40BlockType type) { return QString::fromLatin1(qt40Row(type).label); }

// Only these three types are shown under a name other than their table label; for example cab has
// the label "CAB" but is displayed as "IR".
QString qt40BlockDisplayName(Qt40BlockType type) {
    switch (type) {
    case Qt40BlockType::nr: return QStringLiteral("GATE");
    case Qt40BlockType::cab: return QStringLiteral("IR");
    case Qt40BlockType::empty: return QStringLiteral("-----");
    default: return qt40BlockLabel(type);
    }
}

int qt40BlockCode(Qt40BlockType type) { return qt40Row(type).code; }
int qt40BlockSecondValue(Qt40BlockType type) { return qt40Row(type).second; }

// Code -1 finds the none row itself, and an unknown code such as 18 reaches the same result
// through the fallback.
Qt40BlockType qt40BlockTypeForCode(int code) {
    for (const auto &r : kQt40Rows)
        if (r.code == code) return r.type;
    return Qt40BlockType::none;
}

// Clears the models and overwrites the listed fields, so options left at their defaults also
// replace what the item held before.
void initChainBlock(ChainBlockItem &item, Qt40BlockType type, const ChainBlockOptions &o) {
    item.models = {};
    item.type = type;
    item.iconOn = o.iconOn;
    item.key = o.key;
    item.iconOff = o.iconOff;
    item.on = o.on;
    item.name = o.name;
    item.spacer = o.spacer;
    item.instance = o.instance;
    item.orientation = o.orientation;
    item.column = o.column;
    item.row = o.row;
}

bool isSplitTile(const ChainBlockItem &item) { return item.type == Qt40BlockType::div; }

std::optional<int> firstSplitTile(const QList<ChainBlockItem> &tiles) {
    for (int i = 0; i < tiles.size(); ++i)
        if (isSplitTile(tiles[i])) return i;
    return std::nullopt;
}

// An unknown layout mode gives an empty optional, which differs from false: false means the mode
// is known and the slot is no spacer. Slot 7, for instance, is a spacer in mode 0 but not in mode
// 1.
std::optional<bool> isSpacerSlot(int layoutMode, int slot) {
    switch (layoutMode) {
    case 0: return slot == 7 || slot == 8;
    case 1: return slot == 8;
    case 2: return slot == 8 || slot == 15;
    default: return std::nullopt;
    }
}

// The order here is not the code order: nr comes first and bp, code 0, near the end, so a position
// in this list must not be used as a block code. The types empty, tap, scene and none have no
// entry.
const QList<ChainBlockItem> &qt40BlockEntries() {
    static const QList<ChainBlockItem> entries = [] {
        struct E {
            Qt40BlockType type;
            const char *on;
            const char *off;
        };
        const E rows[] = {
            {Qt40BlockType::nr, "ic_gate_3.png", "ic_gate_1.png"}, {Qt40BlockType::cmp, "ic_cmp_3.png", "ic_cmp_1.png"},
            {Qt40BlockType::efx, "ic_efx_3.png", "ic_efx_1.png"},  {Qt40BlockType::amp, "ic_amp_3.png", "ic_amp_1.png"},
            {Qt40BlockType::cab, "ic_ir_3.png", "ic_ir_1.png"},    {Qt40BlockType::eq, "ic_eq_3.png", "ic_eq_1.png"},
            {Qt40BlockType::dly, "ic_dly_3.png", "ic_dly_1.png"},  {Qt40BlockType::rvb, "ic_rvb_3.png", "ic_rvb_1.png"},
            {Qt40BlockType::sr, "ic_sr1_3.png", "ic_sr1_1.png"},   {Qt40BlockType::wah, "ic_wah_3.png", "ic_wah_1.png"},
            {Qt40BlockType::mod, "ic_mod_3.png", "ic_mod_1.png"},  {Qt40BlockType::vol, "ic_p.l_3.png", "ic_p.l_1.png"},
            {Qt40BlockType::bp, "ic_p.l_3.png", "ic_p.l_1.png"},   {Qt40BlockType::div, "ic_div_3.png", "ic_div_1.png"},
            {Qt40BlockType::mix, "ic_mix_3.png", "ic_mix_1.png"},
        };
        QList<ChainBlockItem> l;
        for (const auto &r : rows) {
            ChainBlockItem item;
            // Fresh options for each row, so only the two icons differ from the defaults.
            ChainBlockOptions o;
            o.iconOn = QString::fromLatin1(kQt40EffectIcons) + QString::fromLatin1(r.on);
            o.iconOff = QString::fromLatin1(kQt40EffectIcons) + QString::fromLatin1(r.off);
            initChainBlock(item, r.type, o);
            l.append(item);
        }
        return l;
    }();
    return entries;
}

QString qt40AddTileIcon() { return QStringLiteral("plugins/qt_40/assets/image/icon/ic_add.png"); }

QString rb7kBlockLabel(Rb7kBlockType type) { return QString::fromLatin1(kRb7kRows[static_cast<int>(type)].label); }
int rb7kBlockCode(Rb7kBlockType type) { return kRb7kRows[static_cast<int>(type)].code; }

// The first matching row wins, so -99 gives rout, and a code found in no row gives none.
Rb7kBlockType rb7kBlockTypeForCode(int code) {
    for (const auto &r : kRb7kRows)
        if (r.code == code) return r.type;
    return Rb7kBlockType::none;
}

// The type goes through its code and back, and the last member is set to true instead of being
// taken from the source entry.
Rb7kBlockEntry copyRb7kBlockEntry(const Rb7kBlockEntry &entry) {
    return Rb7kBlockEntry{rb7kBlockTypeForCode(rb7kBlockCode(entry.type)), entry.iconOn, entry.iconOff, true};
}

// Covers the types with codes 0 to 8, in that order. The folder is given without a trailing slash:
// "icons" yields "icons/icon_NG_2.png" as the on icon and "icons/icon_NG_1.png" as the off icon.
QList<Rb7kBlockEntry> rb7kBlockEntries(const QString &iconFolder) {
    const struct {
        Rb7kBlockType type;
        const char *word;
    } rows[] = {
        {Rb7kBlockType::ng, "NG"}, {Rb7kBlockType::cmp, "CMP"}, {Rb7kBlockType::efx, "EFX"},
        {Rb7kBlockType::amp, "AMP"}, {Rb7kBlockType::ir, "IR"}, {Rb7kBlockType::eq, "EQ"},
        {Rb7kBlockType::mod, "MOD"}, {Rb7kBlockType::dly, "DLY"}, {Rb7kBlockType::rvb, "RVB"},
    };
    QList<Rb7kBlockEntry> out;
    for (const auto &r : rows) {
        const QString base = iconFolder + QStringLiteral("/icon_") + QString::fromLatin1(r.word);
        out.append(Rb7kBlockEntry{r.type, base + QStringLiteral("_2.png"), base + QStringLiteral("_1.png"), true});
    }
    return out;
}

} // namespace zyvo::catalog
