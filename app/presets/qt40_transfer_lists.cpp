/*
 * Builds the rows that stand for presets, IRs and user amps, both from a bundle's records and from
 * a device's slots, and turns a bundle preset into a preset group of three scenes. The file side
 * skips null items and takes the index from each record, while the device side keeps a row for an
 * empty slot, so there the index is the position. Each list passes through orNone, which makes an
 * empty list none. No state is kept between calls.
 */
#include "app/presets/qt40_transfer_lists.h"

#include "app/catalog/chain_blocks.h"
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

// indexOffset moves stored slots to the numbering of the list: with the 60 that the header names
// for left IRs, a record stored at 62 gets index 2, while right IRs pass 0 and keep theirs.
TransferList irEntries(const std::vector<std::shared_ptr<codec::IrSlot>> &irs, int indexOffset) {
    QList<TransferEntry> out;
    for (const auto &ir : irs) {
        if (!ir) continue;
        out << TransferEntry{codec::bytesToText(ir->record().name.data()), true,
                             int(ir->record().index.value()) - indexOffset, std::nullopt};
    }
    // Stable, so two records that claim the same slot stay in file order.
    std::stable_sort(out.begin(), out.end(), [](const TransferEntry &a, const TransferEntry &b) { return a.index < b.index; });
    return orNone(out);
}

QString shownIrName(QString name) {
    // The factory table spells one cabinet without the space the unit's screen shows.
    if (name == QLatin1String("OD S112")) return QStringLiteral("ODS 112");
    return name;
}

} // namespace

TransferList presetListEntries(const std::vector<std::shared_ptr<Qt40BundlePreset>> &presets) {
    QList<TransferEntry> out;
    for (const auto &p : presets) {
        if (!p) continue;
        const auto copy = copyPresetEntry(*p);
        out << TransferEntry{QStringLiteral("U%1%2").arg(copy->bank()).arg(copy->letter()), true,
                             int(copy->presetIndex.value()), std::nullopt};
    }
    return orNone(out);
}

TransferList userAmpListEntries(const std::vector<std::shared_ptr<codec::BlackboxData>> &amps,
                                const std::function<bool(const codec::BlackboxInfoT &)> &usable) {
    QList<TransferEntry> out;
    for (const auto &amp : amps) {
        if (!amp) continue;
        // The header is read from a copy of the amp's own.
        codec::BlackboxInfoT header;
        header.fromBytes(encodeBlackboxInfo(amp->info));
        TransferEntry e{header.slotName().left(64), true, userAmpIndex(*amp), std::nullopt};
        // Without a check imageUsable stays none, which tells an unchecked amp from one that was
        // checked and found unusable.
        if (usable) e.imageUsable = usable(header);
        out << e;
    }
    return orNone(out);
}

TransferList presetFileEntries(const Qt40Bundle &bundle) { return presetListEntries(bundle.presets); }

TransferList leftIrFileEntries(const Qt40Bundle &bundle) { return irEntries(bundle.leftIrs, kQt40FirstUserIrSlot); }
TransferList rightIrFileEntries(const Qt40Bundle &bundle) { return irEntries(bundle.rightIrs, 0); }

TransferList userAmpFileEntries(const Qt40Bundle &bundle, const std::function<bool(const codec::BlackboxInfoT &)> &usable) {
    return userAmpListEntries(bundle.images, usable);
}

// Going through the encoding gives a record built from bytes alone, so changing the copy leaves
// the given entry as it was.
std::shared_ptr<Qt40BundlePreset> copyPresetEntry(const Qt40BundlePreset &entry) {
    auto copy = std::make_shared<Qt40BundlePreset>();
    copy->fromBytes(entry.toBytes());
    return copy;
}

std::unique_ptr<catalog::Qt40PresetGroup> presetGroupFromStruct(const Qt40BundlePreset &entry) {
    auto group = std::make_unique<catalog::Qt40PresetGroup>();
    group->index = int(entry.presetIndex.value());
    for (int s = 0; s < 3; ++s) {
        auto scene = catalog::presetRecordFromBytes(entry.body(s).data());
        scene->level.setValue(50);
        group->scenes[std::size_t(s)] = std::move(scene);
    }
    return group;
}

void shareSceneAndTapBlocks(catalog::Qt40PresetGroup &group, int currentScene) {
    if (currentScene < 0 || currentScene > 2 || !group.scenes[std::size_t(currentScene)]) return;
    const auto &current = *group.scenes[std::size_t(currentScene)];
    const int scene = catalog::qt40BlockCode(catalog::Qt40BlockType::scene);
    const int tap = catalog::qt40BlockCode(catalog::Qt40BlockType::tap);
    for (int i = 6; i <= 8; ++i) {
        // The quint8 step keeps a byte of 0x80 or more positive before its bits are split.
        const int byte = int(quint8(current.extraBytes.byteAt(i)));
        const int kind = decodeBlockTypeByte(byte).kind;
        if (kind != scene && kind != tap) continue;
        // The whole byte is copied, instance bits included; writing it back to the current scene
        // changes nothing.
        for (auto &other : group.scenes)
            if (other) other->extraBytes.setByteAt(i, quint8(byte));
    }
}

// An empty slot still gets a row, with an empty label, so row n of the list is slot n.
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

// 0x45 gives kind 5 and instance 2; bit 7 is ignored.
BlockTypeByte decodeBlockTypeByte(int byte) { return {byte & 0x1F, (byte >> 5) & 3}; }

void addUnique(QList<int> &pending, int value) {
    if (!pending.contains(value)) pending << value;
}

int bundleProgressPercent(int n, int total) {
    // With one step or none there is nothing to divide by: the bundle is as good as done.
    if (total <= 1) return 100;
    // With total 5 the calls n = 0 to 4 give 25, 50, 75, 100 and 125, so the clamp is what holds
    // the last call at 100.
    const double v = std::ceil(double(n + 1) / double(total - 1) * 100.0);
    return int(std::clamp(v, 0.0, 100.0));
}

// skipped is set but not cleared here, so one flag can gather the refusals of a whole loop if the
// caller starts it at false. It may be null.
bool userAmpSlotAccepted(const codec::BlackboxInfoT &header, const std::optional<QString> &firmware, bool *skipped) {
    if (header.type.value() != 3 || frame::versionAtLeast(firmware, QStringLiteral("1.1.1"))) return true;
    if (skipped) *skipped = true;
    return false;
}

} // namespace zyvo::presets
