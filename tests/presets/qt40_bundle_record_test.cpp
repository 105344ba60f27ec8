/*
 * Pins down the byte layout and the default values of the preset, IR and user-amp records and of
 * the export record that gathers them. The helpers build a record with its defaults, a fill or set
 * call changes it, and the tests read the result back from fields or from toBytes. Several offsets
 * are spelled out as sums of field sizes, so a field that grows or moves shows up as a failed
 * check.
 */
#include "app/codec/codec_errors.h"
#include "app/presets/qt40_bundle_record.h"

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::presets;

TEST(Qt40BundleRecord, presetAndIrRecordsHaveTheirDocumentedSizes) {
    Qt40BundlePreset preset;
    EXPECT_EQ(preset.byteSize(), 928);
    EXPECT_EQ(preset.toBytes().size(), 928);
    auto ir = newQt40IrSlot();
    // 2 index bytes, 32 of name, 2048 taps of 4 bytes, then 21 more: the side byte, a second
    // single byte and 19 reserved ones.
    EXPECT_EQ(ir->byteSize(), 8247);
    const QByteArray irBytes = ir->toBytes();
    EXPECT_EQ(irBytes.size(), 8247);
    // index -1, then the 32-byte name, then the taps.
    EXPECT_EQ(irBytes.left(2), QByteArray("\xff\xff", 2));
    auto amp = newQt40UserAmp();
    EXPECT_EQ(amp->byteSize(), 128 + 28 + 4 * 112640 + 4 * 22528);
}

TEST(Qt40BundleRecord, newIrIsTheUnitImpulseAtTheLastTap) {
    auto slot = newQt40IrSlot();
    const auto &taps = irOf(*slot).samples.list();
    ASSERT_EQ(taps.size(), 2048u);
    // Stops at the first wrong tap instead of reporting up to 2047 of them.
    for (int i = 0; i < 2047; ++i) ASSERT_EQ(taps[size_t(i)], 0.0f) << i;
    EXPECT_EQ(taps[2047], 1.0f);
    EXPECT_EQ(irOf(*slot).flag1.value(), 255);
    EXPECT_EQ(irOf(*slot).flag2.value(), 255);
}

TEST(Qt40BundleRecord, irFilledForExportCarriesItsSideAndRefusesABadName) {
    auto slot = newQt40IrSlot();
    std::vector<float> samples(2048, 0.25f);
    fillQt40IrSlot(*slot, 61, QByteArray("My IR").leftJustified(32, '\0'), samples);
    setIrSide(*slot, kIrSideRight);
    const QByteArray bytes = slot->toBytes();
    // Slot 61 is 0x3D, low byte first.
    EXPECT_EQ(bytes.left(2), QByteArray("\x3d\x00", 2));
    EXPECT_EQ(quint8(bytes[2 + 32 + 8192]), 1);
    EXPECT_EQ(quint8(bytes[2 + 32 + 8192 + 1]), 20);
    // The name has to come in its full 32 bytes; five are refused, not padded.
    EXPECT_THROW(fillQt40IrSlot(*slot, 61, QByteArray("short"), samples), codec::LengthMismatchError);
}

TEST(Qt40BundleRecord, firmwareTextFillsTheVersionBytes) {
    // A leading V of either case is skipped and a missing fourth part counts as 0. Two parts, or a
    // part that is not a number, give four zeros, while 300 is kept as its low byte, 300 - 256 =
    // 44.
    struct Case {
        std::optional<QString> firmware;
        std::array<int, 4> bytes;
    } cases[] = {
        {QString("V1.2.3"), {1, 2, 3, 0}}, {QString("1.2.3.4"), {1, 2, 3, 4}}, {QString("1.2"), {0, 0, 0, 0}},
        {QString("1.x.3"), {0, 0, 0, 0}},  {std::nullopt, {0, 0, 0, 0}},       {QString("v2.0.300"), {2, 0, 44, 0}},
    };
    for (const auto &c : cases) {
        auto r = newPresetExportDataQt40(0, 0, 0, 1, c.firmware);
        const std::array<int, 4> got{int(r->versionMajor.value()), int(r->versionMinor.value()),
                                     int(r->versionPatch.value()), int(r->versionBuild.value())};
        EXPECT_EQ(got, c.bytes) << c.firmware.value_or("none").toStdString();
        EXPECT_EQ(r->formatVersion.value(), 3);
    }
}

TEST(Qt40BundleRecord, exportDataKeepsItsCountsWhenArraysAreReplaced) {
    auto r = newPresetExportDataQt40(1, 2, 0, Qt40BundlePreset::kAllPresetCount, QString("1.0.0"));
    EXPECT_EQ(r->presetCount.value(), 297);
    EXPECT_EQ(r->presets->count(), 297);
    EXPECT_EQ(r->leftIrs->count(), 2);
    std::vector<std::unique_ptr<codec::StructNode>> one;
    auto p = std::make_unique<Qt40BundlePreset>();
    p->presetIndex.setValue(7);
    one.push_back(std::move(p));
    r->replacePresets(std::move(one));
    // The count field is written when the record is made and does not follow the array: it still
    // says 297 with one preset left.
    EXPECT_EQ(r->presets->count(), 1);
    EXPECT_EQ(r->presetCount.value(), 297);
    auto *first = r->presets->structArrayAt<Qt40BundlePreset>(0);
    // Index 7 is bank 7 / 3 + 1 = 3, and the remainder 1 is letter B.
    EXPECT_EQ(first->bank(), 3);
    EXPECT_EQ(first->letter(), QChar('B'));

    auto amp = newQt40UserAmp();
    setUserAmpSlot(*amp, 100);
    setUserAmpWeightCount(*amp, 112640);
    // User amps count from slot 98, so slot 100 is index 2.
    EXPECT_EQ(userAmpIndex(*amp), 2);
    EXPECT_EQ(userAmpWeightCount(*amp), 112640);
    const QByteArray bytes = amp->toBytes();
    EXPECT_EQ(bytes.mid(128, 4), QByteArray(4, '\xff'));
    EXPECT_EQ(bytes.mid(128 + 12, 16), QByteArray(16, '\0'));
}
