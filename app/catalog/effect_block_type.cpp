/*
 * Maps each third-family block type to its label and device code through one constant table,
 * kRows. Lookups that start from a type index the table by the enum's position, while the lookup
 * by code scans it from the top.
 */
#include "app/catalog/effect_block_type.h"

namespace zyvo::catalog {

namespace {
struct Row {
    EffectBlockType type;
    const char *label;
    int code;
};
constexpr Row kRows[] = {
    {EffectBlockType::ng, "NG", 0},     {EffectBlockType::cmp, "CMP", 1},  {EffectBlockType::efx, "EFX", 2},
    {EffectBlockType::amp, "AMP", 3},   {EffectBlockType::ir, "IR", 4},    {EffectBlockType::eq, "EQ", 5},
    {EffectBlockType::mod, "MOD", 6},   {EffectBlockType::dly, "DLY", 7},  {EffectBlockType::rvb, "RVB", 8},
    {EffectBlockType::sr, "S/R", 9},    {EffectBlockType::rout, "Rout", 10}, {EffectBlockType::PL, "P.L", 11},
    {EffectBlockType::none, "NONE", -1},
};
// Catches a missing or extra row but not a wrong order: rows must follow the enum, since
// effectBlockLabel and effectBlockCode index by position.
static_assert(std::size(kRows) == kEffectBlockTypeCount);
} // namespace

const QList<EffectBlockType> &allEffectBlockTypes() {
    static const QList<EffectBlockType> all = [] {
        QList<EffectBlockType> l;
        for (const auto &r : kRows) l.append(r.type);
        return l;
    }();
    return all;
}

int effectBlockPosition(EffectBlockType type) { return static_cast<int>(type); }
QString effectBlockLabel(EffectBlockType type) { return QString::fromLatin1(kRows[effectBlockPosition(type)].label); }
int effectBlockCode(EffectBlockType type) { return kRows[effectBlockPosition(type)].code; }

EffectBlockType blockTypeForCode(int code) {
    for (const auto &r : kRows)
        if (r.code == code) return r.type;
    return EffectBlockType::none;
}

// AMP gives "AMP:" and S/R gives "S/R:"; ROUT is spelled out here because the table's label is
// "Rout".
QString effectBlockEditorTitle(EffectBlockType type) {
    if (type == EffectBlockType::rout) return QStringLiteral("ROUT");
    if (type == EffectBlockType::ir) return effectBlockLabel(type);
    return effectBlockLabel(type) + QLatin1Char(':');
}

// enabled is set to true whatever the source holds, so copying a switched-off entry yields an
// enabled one.
EffectBlockInfo copyEffectBlockInfo(const EffectBlockInfo &entry) {
    return EffectBlockInfo{blockTypeForCode(effectBlockCode(entry.type)), entry.iconOn, entry.iconOff, true};
}

} // namespace zyvo::catalog
