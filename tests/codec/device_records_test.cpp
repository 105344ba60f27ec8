#include "tests/codec/test_helpers.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace zyvo::codec;
using zyvo::codec::testing::bytes;
using zyvo::codec::testing::hex;

TEST(DeviceRecords, everyRecordHasItsDocumentedSize) {
    struct Case {
        const char *name;
        std::unique_ptr<StructNode> record;
        int size;
    };
    std::vector<Case> cases;
    cases.push_back({"four-byte", std::make_unique<FourByteRecord>(), 4});
    cases.push_back({"three-byte", std::make_unique<ThreeByteRecord>(), 3});
    cases.push_back({"six-byte", std::make_unique<SixByteRecord>(), 6});
    cases.push_back({"TenBlockPresetRecord", std::make_unique<TenBlockPresetRecord>(), 201});
    cases.push_back({"Preset288Record", std::make_unique<Preset288Record>(), 342});
    cases.push_back({"PresetRecord343", std::make_unique<PresetRecord343>(), 343});
    cases.push_back({"BlockPresetRecord", std::make_unique<BlockPresetRecord>(), 142});
    cases.push_back({"PresetGroupRecord", std::make_unique<PresetGroupRecord>(), 2 + 3 * 142 + 60});
    cases.push_back({"PresetGroupRecord342", std::make_unique<PresetGroupRecord342>(), 1088});
    cases.push_back({"PresetGroupRecord288", std::make_unique<PresetGroupRecord288>(), 1093});
    cases.push_back({"SystemSettingsQt40", std::make_unique<SystemSettingsQt40>(), 59});
    cases.push_back({"SystemSettingsVk5a", std::make_unique<SystemSettingsVk5a>(), 34});
    cases.push_back({"SystemSettingsRb7k", std::make_unique<SystemSettingsRb7k>(), 27});
    cases.push_back({"DelayTimeRecord", std::make_unique<DelayTimeRecord>(), 12});
    cases.push_back({"MidiParamRecordVk5a", std::make_unique<MidiParamRecordVk5a>(), 120});
    cases.push_back({"DrumState", std::make_unique<DrumState>(), 9});
    cases.push_back({"ParamIndexMapRb7k", std::make_unique<ParamIndexMapRb7k>(), 102});
    cases.push_back({"CabCrcNameRecord", std::make_unique<CabCrcNameRecord>(), 36});
    cases.push_back({"GeneralDataHeader", std::make_unique<GeneralDataHeader>(), 68});
    cases.push_back({"IrRecord", std::make_unique<IrRecord>(), 8247});
    cases.push_back({"IrRecordQt40", std::make_unique<IrRecordQt40>(), 8247});
    cases.push_back({"IrRecordRb7k", std::make_unique<IrRecordRb7k>(), 8226});
    cases.push_back({"IrSlot", std::make_unique<IrSlot>(), 8247});
    cases.push_back({"IrWavHeader", std::make_unique<IrWavHeader>(), 44});
    cases.push_back({"BlackboxInfoT", std::make_unique<BlackboxInfoT>(), 128});
    cases.push_back({"BlackboxModelBodyRb7k", std::make_unique<BlackboxModelBodyRb7k>(), 2 + 4 + 4 * 90112});
    cases.push_back({"LegacyPresetRecordVk5a", std::make_unique<LegacyPresetRecordVk5a>(), 129});
    cases.push_back({"LegacyPresetGroupVk5a", std::make_unique<LegacyPresetGroupVk5a>(), 16838});
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.record->byteSize(), c.size);
        EXPECT_EQ(c.record->toBytes().size(), c.size);
    }
}

TEST(DeviceRecords, largeModelBodiesHaveTheirSizesAndUnsetWordsAllOnes) {
    BlackboxModelBody body;
    EXPECT_EQ(body.byteSize(), 4 + 4 + 4 + 12 + 4 * 112640 + 4 * 22528);
    const QByteArray enc = body.toBytes();
    EXPECT_EQ(hex(enc.left(12)), "ff ff ff ff 00 00 00 00 ff ff ff ff");
    EXPECT_EQ(std::uint8_t(enc.at(enc.size() - 1)), 0xFF);
    BlackboxModelBodyQt40 qt;
    EXPECT_EQ(qt.byteSize(), 4 + 4 + 4 + 16 + 4 * 112640 + 4 * 22528);
    EXPECT_EQ(std::uint8_t(qt.toBytes().back()), 0x00);
    BlackboxData data(std::make_unique<BlackboxModelBodyRb7k>());
    EXPECT_EQ(data.byteSize(), 128 + 2 + 4 + 4 * 90112);
}

TEST(DeviceRecords, tenBlockPresetKeepsItsNameAtOffset185) {
    TenBlockPresetRecord rec;
    EXPECT_EQ(rec.name->offset, 185);
    rec.name->setText(QStringLiteral("Crunch"));
    rec.block(2)->fieldAs<Uint16Field>(2)->setValue(0x0201);
    const QByteArray enc = rec.toBytes();
    EXPECT_EQ(enc.mid(185, 6), QByteArray("Crunch"));
    EXPECT_EQ(hex(enc.mid(8, 5)), "00 00 01 02 00");
    TenBlockPresetRecord back;
    ASSERT_TRUE(back.tryFromBytes(enc));
    EXPECT_EQ(back.name->text(), QStringLiteral("Crunch"));
    EXPECT_TRUE(structValueEquals(rec, back));
}

TEST(DeviceRecords, firstFamilyPresetDecodesShortInputPadded) {
    PresetRecord343 rec;
    rec.level.setValue(77);
    Preset288Record old;
    old.name.setData(QByteArray("Lead").leftJustified(24, '\0'));
    old.tempoLow.setValue(100);
    rec.fromBytes(old.toBytes()); // 342 bytes
    EXPECT_EQ(rec.level.value(), 0);
    EXPECT_EQ(rec.tempoLow.value(), 100);
    EXPECT_EQ(rec.name.data().left(4), QByteArray("Lead"));
    EXPECT_TRUE(rec.tryFromBytes(QByteArray(10, '\x01')));
    EXPECT_EQ(rec.blocks.byteAt(9), 1);
    EXPECT_EQ(rec.blocks.byteAt(10), 0);
    rec.writePresetByte(2, 4, 99, 0);
    EXPECT_EQ(rec.blocks.byteAt(40), 99);
    EXPECT_EQ(rec.encodeWithRelayout().size(), 343);
}

TEST(DeviceRecords, presetGroupsPlaceTheirPresetsAfterTheNumbers) {
    PresetGroupRecord288 group;
    group.number.setValue(5);
    group.preset(1)->level.setValue(0xAB);
    const QByteArray enc = group.encodeWithRelayout();
    ASSERT_EQ(enc.size(), 1093);
    EXPECT_EQ(std::uint8_t(enc.at(0)), 5);
    EXPECT_EQ(std::uint8_t(enc.at(4 + 343 + 342)), 0xAB);

    auto g = newPresetGroup(7, [](int i) {
        auto p = std::make_unique<BlockPresetRecord>();
        p->tempoLow.setValue(i + 1);
        return p;
    });
    const QByteArray genc = g->toBytes();
    ASSERT_EQ(genc.size(), 488);
    EXPECT_EQ(std::uint8_t(genc.at(0)), 7);
    EXPECT_EQ(std::uint8_t(genc.at(2 + 142 + 113)), 2); // tempo low of the second preset
}

TEST(DeviceRecords, settingsAndDelayRecordsDecodeRepliesAndPrintTheirTextForms) {
    SystemSettingsQt40 qt;
    QByteArray reply(59, '\0');
    for (int i = 0; i < 59; ++i) reply[i] = char(i);
    const QByteArray packed = pack7BitBytes(reply);
    ASSERT_TRUE(qt.tryFromBytes(unpack7BitBytes(packed)));
    EXPECT_EQ(qt.toBytes(), reply);
    EXPECT_TRUE(qt.toString().startsWith(QStringLiteral("ZYVOSystem:[0, 1, 2, ")));
    EXPECT_FALSE(qt.tryFromBytes(reply.left(58)));

    auto delay = DelayTimeRecord::fromReply(bytes({1, 0, 2, 0, 3, 0, 4, 0, 0, 1, 0xFF, 0xFF}));
    ASSERT_TRUE(delay);
    EXPECT_EQ(delay->toString(), QStringLiteral("ZyvoDelayTime 1, 2,3,4,256,65535"));
    EXPECT_EQ(DelayTimeRecord::fromReply(bytes({1})), nullptr);
}

TEST(DeviceRecords, paramIndexMapHoldsEveryBytesOwnPosition) {
    ParamIndexMapRb7k map;
    const QByteArray enc = map.toBytes();
    ASSERT_EQ(enc.size(), 102);
    for (int i = 0; i < 102; ++i) EXPECT_EQ(std::uint8_t(enc.at(i)), i);
}

TEST(DeviceRecords, generalDataHeaderStartsWithItsMagicAndVersion) {
    GeneralDataHeader plain;
    const QByteArray enc = plain.toBytes();
    ASSERT_EQ(enc.size(), 68);
    EXPECT_EQ(enc.left(15), QByteArray("ZYVOGeneralData"));
    EXPECT_EQ(std::uint8_t(enc.at(15)), 1);
    EXPECT_EQ(plain.type(), GeneralDataKind::unknown);

    GeneralDataHeader named(QStringLiteral("My backup"), 3, QStringLiteral("ZYVOBackupData"), GeneralDataKind::backup, 27);
    const QByteArray e2 = named.toBytes();
    EXPECT_EQ(e2.left(14), QByteArray("ZYVOBackupData"));
    EXPECT_EQ(std::uint8_t(e2.at(15)), 3);
    EXPECT_EQ(e2.mid(36, 9), QByteArray("My backup"));
    EXPECT_EQ(std::uint8_t(e2.at(52)), 27);
    GeneralDataHeader back;
    ASSERT_TRUE(back.tryFromBytes(e2));
    EXPECT_EQ(back.type(), GeneralDataKind::backup);
    EXPECT_EQ(generalDataKindFromCode(99), GeneralDataKind::unknown);
}

TEST(DeviceRecords, bundleRebuildsBetweenDecodingPasses) {
    const auto preset = [](int) { return std::make_unique<BlockPresetRecord>(); };
    const auto ir = [](int) { return std::make_unique<IrSlot>(); };
    const auto amp = [](int) { return std::make_unique<BlackboxInfoT>(); };
    PresetBundleRecord bundle(1, preset, 1, ir, 0, ir, 1, amp);
    EXPECT_EQ(bundle.byteSize(), 3 + 2 + 8 + 28 + 142 + 8247 + 128 + 32);
    bundle.presets->structArrayAt<BlockPresetRecord>(0)->tempoHigh.setValue(9);
    bundle.setRightIrs(2, ir);
    const QByteArray enc = bundle.encodeWithRelayout();
    EXPECT_EQ(enc.size(), 3 + 2 + 8 + 28 + 142 + 3 * 8247 + 128 + 32);
    PresetBundleRecord back(1, preset, 1, ir, 2, ir, 1, amp);
    back.fromBytes(enc);
    EXPECT_EQ(back.rightIrCount.value(), 2);
    EXPECT_EQ(back.presets->structArrayAt<BlockPresetRecord>(0)->tempoHigh.value(), 9);
}

TEST(IrRecords, freshRecordsEncodeTheirEmptyImpulse) {
    IrRecord ir;
    const QByteArray enc = ir.toBytes();
    ASSERT_EQ(enc.size(), 8247);
    QByteArray expected;
    expected.append(bytes({0xFF, 0xFF}));
    expected.append(QByteArray(32, '\0'));
    expected.append(bytes({0x00, 0x00, 0x80, 0x3F}));
    expected.append(QByteArray(8188, '\0'));
    expected.append(bytes({0xFF, 0xFF}));
    expected.append(QByteArray(19, '\0'));
    EXPECT_EQ(enc, expected);
    EXPECT_TRUE(ir.isEmptyImpulse());

    IrRecordQt40 qt;
    const QByteArray q = qt.toBytes();
    EXPECT_EQ(hex(q.mid(8222, 4)), "00 00 80 3f");
    EXPECT_EQ(hex(q.mid(34, 4)), "00 00 00 00");
    EXPECT_TRUE(qt.isEmptyImpulse());
    qt.samples.set(5, 0.5f);
    EXPECT_FALSE(qt.isEmptyImpulse());

    IrRecordRb7k rb;
    EXPECT_EQ(hex(rb.toBytes().mid(34, 4)), "00 00 80 3f");
}

TEST(IrRecords, wavHeaderIsFilledForMono48kHz24Bit) {
    IrWavHeader h;
    const QByteArray enc = fillIrWavHeader(h);
    EXPECT_EQ(h.channels.value(), 1);
    EXPECT_EQ(h.sampleRate.value(), 48000);
    EXPECT_EQ(h.bitsPerSample.value(), 24);
    EXPECT_EQ(h.blockAlign.value(), 3);
    EXPECT_EQ(h.byteRate.value(), 144000);
    EXPECT_EQ(h.dataSize.value(), 6144);
    EXPECT_EQ(h.riffSize.value(), 6180);
    ASSERT_EQ(enc.size(), 44);
    EXPECT_EQ(enc.left(4), QByteArray("RIFF"));
    EXPECT_EQ(enc.mid(8, 8), QByteArray("WAVEfmt "));
    EXPECT_EQ(hex(enc.mid(16, 8)), "10 00 00 00 01 00 01 00");
    EXPECT_EQ(enc.mid(36, 4), QByteArray("data"));
}

TEST(IrRecords, blackboxHeaderEncodesTo128BytesAndPrintsItsFields) {
    BlackboxInfoT info;
    EXPECT_EQ(encodeBlackboxInfo(info), QByteArray(128, '\0'));
    info.name.setData(QByteArray("Plexi").leftJustified(32, '\0'));
    info.type.setValue(blackboxKindCode(BlackboxInfoEnum::NAMB));
    info.imageType.setValue(1);
    info.gain.setByteAt(0, 7);
    info.powerAmpIntrim.setValue(0.5);
    const QString text = info.toString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("BlackboxInfoT(name: \"Plexi\", type: 5(NAMB), layer: 0, imageType: 1(PreAmp_PowerAmp), preAmpEQ: 0")));
    EXPECT_TRUE(text.contains(QStringLiteral("gain: [7,0,0,0,0,0,0,0,0,0,0], factor: [0.00,")));
    EXPECT_TRUE(text.contains(QStringLiteral("powerAmpIntrim: 0.50")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("blackBoxData: null)")));
    info.blackBoxData = std::vector<float>(3, 0.f);
    EXPECT_TRUE(info.toString().endsWith(QStringLiteral("blackBoxData: 3 items)")));
    EXPECT_EQ(blackboxKindOf(200), BlackboxInfoEnum::NONE);
    EXPECT_EQ(blackboxSlotName(info), QStringLiteral("Plexi"));
}
