#include "app/presets/qt40_transfer_lists.h"

#include "app/codec/byte_utils.h"
#include "app/codec/ir_records.h"
#include "app/frame/version.h"

#include <algorithm>
#include <cmath>

namespace zyvo::presets {

namespace {

TransferList orNone(QList<TransferEntry> entries) {
    if (entries.isEmpty()) return std::nullopt;
    return entries;
}

TransferList irEntries(const std::vector<std::shared_ptr<codec::IrSlot>> &irs, int indexOffset) {
    QList<TransferEntry> out;
    for (const auto &ir : irs) {
        if (!ir) continue;
        out << TransferEntry{codec::bytesToText(ir->record().name.data()), true,
                             int(ir->record().index.value()) - indexOffset, std::nullopt};
    }
    std::stable_sort(out.begin(), out.end(), [](const TransferEntry &a, const TransferEntry &b) { return a.index < b.index; });
    return orNone(out);
}

QString shownIrName(QString name) {
    // The factory table spells one cabinet without the space the unit's screen shows.
    if (name == QLatin1String("OD S112")) return QStringLiteral("ODS 112");
    return name;
}

} // namespace

TransferList presetFileEntries(const Qt40Bundle &bundle) {
    QList<TransferEntry> out;
    for (const auto &p : bundle.presets) {
        if (!p) continue;
        out << TransferEntry{QStringLiteral("U%1%2").arg(p->bank()).arg(p->letter()), true, int(p->presetIndex.value()),
                             std::nullopt};
    }
    return orNone(out);
}

TransferList leftIrFileEntries(const Qt40Bundle &bundle) { return irEntries(bundle.leftIrs, kQt40FirstUserIrSlot); }
TransferList rightIrFileEntries(const Qt40Bundle &bundle) { return irEntries(bundle.rightIrs, 0); }

TransferList userAmpFileEntries(const Qt40Bundle &bundle, const std::function<bool(const codec::BlackboxInfoT &)> &usable) {
    QList<TransferEntry> out;
    for (const auto &amp : bundle.images) {
        if (!amp) continue;
        codec::BlackboxInfoT header;
        header.fromBytes(encodeBlackboxInfo(amp->info));
        TransferEntry e{header.slotName().left(64), true, userAmpIndex(*amp), std::nullopt};
        if (usable) e.imageUsable = usable(header);
        out << e;
    }
    return orNone(out);
}

TransferList deviceIrEntries(const QList<std::optional<control::IrSlotListEntry>> &entries) {
    QList<TransferEntry> out;
    for (int i = 0; i < entries.size(); ++i)
        out << TransferEntry{entries[i] ? shownIrName(entries[i]->storedName()) : QString(), false, i, std::nullopt};
    return orNone(out);
}

TransferList deviceUserAmpEntries(const QList<std::shared_ptr<codec::BlackboxInfoT>> &amps) {
    QList<TransferEntry> out;
    for (int i = 0; i < amps.size(); ++i)
        out << TransferEntry{amps[i] ? amps[i]->slotName() : QString(), false, i, std::nullopt};
    return orNone(out);
}

bool hasOnePreset(const Qt40Bundle &bundle) { return bundle.presets.size() == 1; }
bool hasBothIrLists(const Qt40Bundle &bundle) { return !bundle.leftIrs.empty() && !bundle.rightIrs.empty(); }
bool hasUserAmps(const Qt40Bundle &bundle) { return !bundle.images.empty(); }
bool hasAnyIr(const Qt40Bundle &bundle) { return !bundle.leftIrs.empty() || !bundle.rightIrs.empty(); }

BlockTypeByte decodeBlockTypeByte(int byte) { return {byte & 0x1F, (byte >> 5) & 3}; }

void addUnique(QList<int> &pending, int value) {
    if (!pending.contains(value)) pending << value;
}

int bundleProgressPercent(int n, int total) {
    // With one step or none there is nothing to divide by: the bundle is as good as done.
    if (total <= 1) return 100;
    const double v = std::ceil(double(n + 1) / double(total - 1) * 100.0);
    return int(std::clamp(v, 0.0, 100.0));
}

bool userAmpSlotAccepted(const codec::BlackboxInfoT &header, const std::optional<QString> &firmware, bool *skipped) {
    if (header.type.value() != 3 || frame::versionAtLeast(firmware, QStringLiteral("1.1.1"))) return true;
    if (skipped) *skipped = true;
    return false;
}

} // namespace zyvo::presets
