#pragma once

#include <QList>
#include <QString>

namespace zyvo::catalog {

// The third family's block types in declaration order; the order matters (code lookup walks it, and
// blockFieldByIndex uses a member's position).
enum class EffectBlockType { ng, cmp, efx, amp, ir, eq, mod, dly, rvb, sr, rout, PL, none };

constexpr int kEffectBlockTypeCount = 13;

// All members in declaration order.
const QList<EffectBlockType> &allEffectBlockTypes();
// "NG", "CMP", ..., "S/R", "Rout", "P.L"; none is "NONE".
QString effectBlockLabel(EffectBlockType type);
// The byte by which the device's preset data names the block (0..11; none is -1).
int effectBlockCode(EffectBlockType type);
// Position in declaration order (0 for ng to 12 for none).
int effectBlockPosition(EffectBlockType type);
// The first member whose code matches, none when no member has the code.
EffectBlockType blockTypeForCode(int code);
// Block editor title: the label followed by ":", except IR (the label alone) and routing ("ROUT").
QString effectBlockEditorTitle(EffectBlockType type);

// One block entry of a third-family chain.
struct EffectBlockInfo {
    EffectBlockType type = EffectBlockType::none;
    QString iconOn;
    QString iconOff;
    bool enabled = true;

    bool operator==(const EffectBlockInfo &) const = default;
};

// True for the IR entry (the extra chain always starts with it).
inline bool isIrEntry(const EffectBlockInfo &entry) { return entry.type == EffectBlockType::ir; }

// A new entry with the type looked up again by its code, the same icons, enabled.
EffectBlockInfo copyEffectBlockInfo(const EffectBlockInfo &entry);

} // namespace zyvo::catalog
