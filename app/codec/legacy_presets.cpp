/*
 * Converts presets and groups of the old layout into the per-block records and collects the IRs
 * stored in the old groups into slot lists. A group conversion runs each of its three presets
 * through presetFromLegacy, which rebuilds every parameter block from its old bytes and its status
 * byte and then renumbers the chain order. The IRs go a separate way, through
 * legacyIrSlotsFromPresets, called once for the left and once for the right list. The old records
 * are only read.
 */
#include "app/codec/legacy_presets.h"

#include <set>

namespace zyvo::codec {

LegacyPresetRecordVk5a::LegacyPresetRecordVk5a() {
    // The blocks lie in a different order from their LegacyBlockType codes, so a status byte is
    // found by code and not by field position.
    addFields({&status, &cmp, &efx, &amp, &eq, &ng, &dly, &rvb, &ir, &sr, &rout, &pl, &value1, &tempoHigh, &tempoLow,
               &chainOrder, &name});
    computeLayout();
}

LegacyPresetGroupVk5a::LegacyPresetGroupVk5a() {
    addFields({&number, &presets, &leftIrIndex, &leftIrName, &leftIrSamples, &rightIrIndex, &rightIrName,
               &rightIrSamples});
    computeLayout();
}

int legacyModelIndex(LegacyBlockType type, int status, const LegacyModelListSizes &sizes) {
    // The low six bits hold the model number; blockBytesFromLegacy reads bit 0x40 separately. The
    // clamp needs list lengths of at least 1, and at least 31 for amp, to give a result of 0 or
    // more.
    const int s = status & 0x3F;
    switch (type) {
    case LegacyBlockType::ng: return std::min(s, sizes.ng - 1);
    case LegacyBlockType::cmp: return std::min(s, sizes.cmp - 1);
    case LegacyBlockType::efx: return std::min(s, sizes.efx - 1);
    case LegacyBlockType::rvb: return std::min(s, sizes.rvb - 1);
    case LegacyBlockType::dly: return std::min(s, sizes.dly - 1);
    case LegacyBlockType::amp: return std::min(s, sizes.amp - 31);
    case LegacyBlockType::PL:
    case LegacyBlockType::sr: return 0;
    default: return s;
    }
}

QByteArray blockBytesFromLegacy(const LegacyPresetRecordVk5a &old, LegacyBlockType type, const QByteArray &oldBytes,
                                bool isEq, const LegacyModelListSizes &sizes) {
    const int status = old.status.byteAt(int(type));
    int index = legacyModelIndex(type, status, sizes);
    // Numbers from 1 up shift down by one, while 0 stays 0, so 0 and 1 both give 0. Status 0x45
    // gives on = 0 and, if the list is long enough, model 5 becomes 4.
    if (index >= 1) index -= 1;
    const char on = (status & 0x40) == 0 ? 1 : 0;
    QByteArray out;
    // Either branch yields one byte more than the old block: eq replaces its first two bytes with
    // three, the others replace their first byte with two. A 13-byte eq block becomes 14 bytes.
    if (isEq) {
        out.append(on).append(char(0)).append(char(index));
        out.append(oldBytes.mid(2));
    } else {
        out.append(on).append(char(index));
        out.append(oldBytes.mid(1));
    }
    return out;
}

QByteArray chainOrderFromLegacy(const QByteArray &oldOrder) {
    QByteArray out;
    for (char ch : oldOrder) {
        const int c = std::uint8_t(ch);
        // Codes 6 to 10 make room for the new 6, and 11 keeps its value. The order 0 to 11 becomes
        // 0,1,2,6,3,4,5,7,8,9,10,11,11 before the cut below.
        out.append(char(c >= 6 && c <= 10 ? c + 1 : c));
        // The old chain had no modulation block: it sits right after the effects block.
        if (c == 2) out.append(char(6));
    }
    // Cut back to the old length, since the inserted 6 made the list one entry longer; in the
    // example the second 11 goes.
    return out.left(oldOrder.size());
}

std::unique_ptr<BlockPresetRecord> presetFromLegacy(const LegacyPresetRecordVk5a &old, const LegacyModelListSizes &sizes) {
    auto rec = std::make_unique<BlockPresetRecord>();
    struct Pair {
        LegacyBlockType type;
        const ByteBlockField *from;
        ByteBlockField *to;
    };
    // There is no pair for mod because the old preset has no such block to copy.
    const Pair pairs[] = {
        {LegacyBlockType::ng, &old.ng, &rec->ng},    {LegacyBlockType::cmp, &old.cmp, &rec->cmp},
        {LegacyBlockType::efx, &old.efx, &rec->efx}, {LegacyBlockType::amp, &old.amp, &rec->amp},
        {LegacyBlockType::eq, &old.eq, &rec->eq},    {LegacyBlockType::dly, &old.dly, &rec->dly},
        {LegacyBlockType::rvb, &old.rvb, &rec->rvb}, {LegacyBlockType::ir, &old.ir, &rec->ir},
        {LegacyBlockType::sr, &old.sr, &rec->sr},    {LegacyBlockType::rout, &old.rout, &rec->rout},
        {LegacyBlockType::PL, &old.pl, &rec->pl},
    };
    for (const Pair &p : pairs) {
        const QByteArray bytes =
            blockBytesFromLegacy(old, p.type, p.from->data(), p.type == LegacyBlockType::eq, sizes);
        // setData fails with "length not match" when the old block does not convert to the new size.
        p.to->setData(bytes);
    }
    rec->value1.setValue(old.value1.value());
    rec->tempoHigh.setValue(old.tempoHigh.value());
    rec->tempoLow.setValue(old.tempoLow.value());
    rec->chainOrder.setData(chainOrderFromLegacy(old.chainOrder.data()));
    rec->name.setData(old.name.data());
    rec->relayout();
    return rec;
}

std::unique_ptr<PresetGroupRecord> presetGroupFromLegacy(int number, const LegacyPresetGroupVk5a &old,
                                                         const LegacyModelListSizes &sizes) {
    std::vector<std::unique_ptr<BlockPresetRecord>> converted;
    // All three are converted before the group is built, so a length mismatch leaves no partly
    // filled group.
    for (int i = 0; i < 3; ++i) converted.push_back(presetFromLegacy(*old.preset(i), sizes));
    // Each preset is moved out when it is asked for, so an index can be served only once; a second
    // request would get null.
    auto group = newPresetGroup(number, [&](int i) { return std::unique_ptr<StructNode>(std::move(converted[std::size_t(i)])); });
    return group;
}

std::vector<std::unique_ptr<IrSlot>> legacyIrSlotsFromPresets(const std::vector<const LegacyPresetGroupVk5a *> &groups,
                                                              bool left) {
    std::vector<std::unique_ptr<IrSlot>> result;
    std::set<qint64> seen;
    for (const LegacyPresetGroupVk5a *g : groups) {
        const qint64 i = left ? g->leftIrIndex.value() : g->rightIrIndex.value();
        // A negative index means no IR is taken from this group. For a repeated index the first
        // group's name and samples win.
        if (i < 0 || !seen.insert(i).second) continue;
        auto ir = std::make_unique<IrRecord>();
        // Left IRs get numbers from 0 and right ones from 60: an old 5 becomes 5 on the left and
        // 65 on the right, and an old 65 becomes the same two.
        ir->index.setValue((i < 60 ? i : i - 60) + (left ? 0 : 60));
        ir->name.setData(left ? g->leftIrName.data() : g->rightIrName.data());
        QByteArray samples = (left ? g->leftIrSamples : g->rightIrSamples).toBytes();
        ir->samples.setFloat32ListBytes(samples);
        ir->flag1.setValue(1);
        result.push_back(std::make_unique<IrSlot>(std::move(ir)));
    }
    return result;
}

} // namespace zyvo::codec
