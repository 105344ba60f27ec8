// The import and export lists of the first family: what a bundle holds and what the device holds, as the
// rows the user picks from.

#include "app/codec/ir_records.h"
#include "app/frame/version.h"
#include "app/presets/qt40_transfer_lists.h"

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::presets;

namespace {

std::shared_ptr<codec::IrSlot> irAt(int index, const char *name, int side) {
    std::shared_ptr<codec::IrSlot> slot = newQt40IrSlot();
    fillQt40IrSlot(*slot, index, QByteArray(name).leftJustified(32, '\0'), std::vector<float>(2048, 0.0f));
    setIrSide(*slot, side);
    return slot;
}

} // namespace

TEST(Qt40TransferLists, aBundleGivesItsPresetsIrsAndAmpsAsFileRows) {
    Qt40Bundle bundle;
    EXPECT_FALSE(presetFileEntries(bundle));
    EXPECT_FALSE(leftIrFileEntries(bundle));
    EXPECT_FALSE(hasBothIrLists(bundle));
    EXPECT_FALSE(hasAnyIr(bundle));

    auto preset = std::make_shared<Qt40BundlePreset>();
    preset->presetIndex.setValue(4);
    bundle.presets.push_back(preset);
    bundle.leftIrs = {irAt(65, "LEFT B", kIrSideLeft), irAt(61, "LEFT A", kIrSideLeft)};
    std::shared_ptr<codec::BlackboxData> amp = newQt40UserAmp();
    amp->info.name.setData(QByteArray("MY AMP").leftJustified(amp->info.name.byteSize(), '\0'));
    setUserAmpSlot(*amp, 100);
    bundle.images.push_back(amp);

    EXPECT_TRUE(hasOnePreset(bundle));
    EXPECT_TRUE(hasAnyIr(bundle));
    EXPECT_FALSE(hasBothIrLists(bundle));
    EXPECT_EQ(*presetFileEntries(bundle), (QList<TransferEntry>{{"U2B", true, 4, std::nullopt}}));
    // Left rows name the transfer slot and come in slot order.
    EXPECT_EQ(*leftIrFileEntries(bundle),
              (QList<TransferEntry>{{"LEFT A", true, 1, std::nullopt}, {"LEFT B", true, 5, std::nullopt}}));
    EXPECT_FALSE(rightIrFileEntries(bundle));
    bundle.rightIrs = {irAt(70, "RIGHT", kIrSideRight)};
    EXPECT_EQ(rightIrFileEntries(bundle)->front().index, 70);
    EXPECT_TRUE(hasBothIrLists(bundle));

    const auto amps = userAmpFileEntries(bundle, [](const codec::BlackboxInfoT &h) { return h.slotName() == "MY AMP"; });
    ASSERT_TRUE(amps);
    EXPECT_EQ(amps->front().label, "MY AMP");
    EXPECT_EQ(amps->front().index, 2);
    EXPECT_EQ(amps->front().imageUsable, std::optional<bool>(true));
    EXPECT_FALSE(userAmpFileEntries(bundle)->front().imageUsable);
}

TEST(Qt40TransferLists, deviceListsShowEverySlotByPosition) {
    EXPECT_FALSE(deviceIrEntries({}));
    control::IrSlotListEntry cab;
    cab.nameBlock = QByteArray("OD S112").leftJustified(32, '\0');
    const auto rows = deviceIrEntries({std::nullopt, cab});
    ASSERT_TRUE(rows);
    EXPECT_EQ(*rows, (QList<TransferEntry>{{"", false, 0, std::nullopt}, {"ODS 112", false, 1, std::nullopt}}));
    EXPECT_FALSE(deviceUserAmpEntries({}));
    EXPECT_EQ(deviceUserAmpEntries({nullptr})->size(), 1);
}

TEST(Qt40TransferLists, smallUtilities) {
    EXPECT_EQ(decodeBlockTypeByte(0x45).kind, 5);
    EXPECT_EQ(decodeBlockTypeByte(0x45).instance, 2);
    EXPECT_EQ(decodeBlockTypeByte(0xFF).instance, 3);
    QList<int> pending{1};
    addUnique(pending, 1);
    addUnique(pending, 2);
    EXPECT_EQ(pending, (QList<int>{1, 2}));

    EXPECT_EQ(bundleProgressPercent(0, 5), 25);
    EXPECT_EQ(bundleProgressPercent(4, 5), 100);
    EXPECT_EQ(bundleProgressPercent(0, 1), 100);
    EXPECT_EQ(frame::formatVersionNumber(16843009), "v1.1.1.1");

    codec::BlackboxInfoT deep;
    deep.type.setValue(3);
    bool skipped = false;
    EXPECT_FALSE(userAmpSlotAccepted(deep, QStringLiteral("1.1.0"), &skipped));
    EXPECT_TRUE(skipped);
    skipped = false;
    EXPECT_TRUE(userAmpSlotAccepted(deep, QStringLiteral("1.1.1"), &skipped));
    deep.type.setValue(2);
    EXPECT_TRUE(userAmpSlotAccepted(deep, std::nullopt, &skipped));
    EXPECT_FALSE(skipped);
}

TEST(Qt40TransferLists, loadedListsGiveTheSameRowsAndAreNotChangedByReadingThem) {
    auto a = std::make_shared<Qt40BundlePreset>();
    a->presetIndex.setValue(0);
    auto b = std::make_shared<Qt40BundlePreset>();
    b->presetIndex.setValue(296);
    std::vector<std::shared_ptr<Qt40BundlePreset>> presets{a, nullptr, b};
    EXPECT_EQ(*presetListEntries(presets),
              (QList<TransferEntry>{{"U1A", true, 0, std::nullopt}, {"U99C", true, 296, std::nullopt}}));
    EXPECT_FALSE(presetListEntries({}));
    EXPECT_FALSE(userAmpListEntries({nullptr}));
    std::shared_ptr<codec::BlackboxData> amp = newQt40UserAmp();
    amp->info.name.setData(QByteArray("KEPT").leftJustified(amp->info.name.byteSize(), '\0'));
    setUserAmpSlot(*amp, 101);
    const QByteArray before = encodeBlackboxInfo(amp->info);
    const auto amps = userAmpListEntries({amp});
    ASSERT_TRUE(amps);
    EXPECT_EQ(amps->front().label, "KEPT");
    EXPECT_EQ(amps->front().index, 3);
    EXPECT_EQ(encodeBlackboxInfo(amp->info), before);
}

TEST(Qt40TransferLists, aCopiedPresetEntryIsItsOwnAndAGroupFromItHasItsBodiesAtLevel50) {
    Qt40BundlePreset entry;
    entry.presetIndex.setValue(7);
    for (int s = 0; s < 3; ++s) entry.body(s).setData(QByteArray(Qt40BundlePreset::kBodySize, char(s + 1)));
    const auto copy = copyPresetEntry(entry);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->toBytes(), entry.toBytes());
    copy->body(0).setData(QByteArray(Qt40BundlePreset::kBodySize, '\x09'));
    EXPECT_EQ(entry.body(0).data(), QByteArray(Qt40BundlePreset::kBodySize, '\x01')) << "the copy shares nothing";

    const auto group = presetGroupFromStruct(entry);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->index, 7);
    for (int s = 0; s < 3; ++s) {
        const auto &scene = group->scenes[std::size_t(s)];
        ASSERT_TRUE(scene) << s;
        EXPECT_EQ(scene->blocks.data(), QByteArray(Qt40BundlePreset::kBodySize, char(s + 1))) << s;
        EXPECT_EQ(int(scene->level.value()), 50) << s;
        EXPECT_EQ(scene->name.data(), QByteArray(24, '\0')) << s;
    }
}

TEST(Qt40TransferLists, sceneAndTapReferencesOfTheCurrentSceneAreSharedByAllThreeScenes) {
    catalog::Qt40PresetGroup group;
    catalog::initPresetGroup(group, 3);
    for (auto &scene : group.scenes)
        if (!scene) scene = catalog::initPresetStruct288();
    auto &current = *group.scenes[1];
    current.extraBytes.setByteAt(6, 17);            // the scene tile
    current.extraBytes.setByteAt(7, 16 | (1 << 5)); // the tap tile, instance 1
    current.extraBytes.setByteAt(8, 4);             // an amplifier: the scene's own
    current.extraBytes.setByteAt(5, 17);            // outside 6..8: the scene's own
    group.scenes[0]->extraBytes.setByteAt(8, 9);
    shareSceneAndTapBlocks(group, 1);
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(group.scenes[std::size_t(s)]->extraBytes.byteAt(6), 17) << s;
        EXPECT_EQ(group.scenes[std::size_t(s)]->extraBytes.byteAt(7), 16 | (1 << 5)) << s;
    }
    EXPECT_EQ(group.scenes[0]->extraBytes.byteAt(8), 9);
    EXPECT_EQ(group.scenes[2]->extraBytes.byteAt(8), 0);
    EXPECT_EQ(group.scenes[0]->extraBytes.byteAt(5), 0);
    // A scene out of range changes nothing.
    group.scenes[1]->extraBytes.setByteAt(6, 16);
    shareSceneAndTapBlocks(group, 3);
    EXPECT_EQ(group.scenes[0]->extraBytes.byteAt(6), 17);
}
