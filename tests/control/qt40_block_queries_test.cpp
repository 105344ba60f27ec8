/*
 * Checks the questions the block pages ask of a controller: which models a block may offer, which
 * parameters it has, what its bytes hold and which instance number is free. Simple cases set the
 * controller's state directly through a test seam. The others change the virtual device's edit
 * buffer and then read everything, so the answers come from bytes that went through the real read
 * path; the buffer has to be changed before that read. Answers that do not exist are expected as
 * an empty optional, a null pointer, an empty list or -1, depending on the query.
 */
#include "app/catalog/qt40_models.h"
#include "tests/support/qt40_state_seam.h"
#include "app/codec/ir_records.h"
#include "app/control/qt40/qt40_block_params.h"
#include "app/control/qt40/qt40_block_queries.h"
#include "tests/control/qt40_read_fixture.h"

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::control;
using catalog::Qt40BlockType;

namespace {

// The headers hold default values because these callers depend on how many there are and on their
// identity. A count of 0 sets an empty list.
void giveUserAmpSlots(Qt40Controller &c, int count) {
    QList<std::shared_ptr<codec::BlackboxInfoT>> headers;
    for (int i = 0; i < count; ++i) headers << std::make_shared<codec::BlackboxInfoT>();
    control::Qt40StateSeam::setUserAmpHeaders(c, headers);
}

QStringList namesOf(const QList<catalog::ModelParam> &params) {
    QStringList out;
    for (const auto &p : params) out << p.name;
    return out;
}

} // namespace

TEST(Qt40BlockQueries, theAmpChoicesAreCutByFirmwareAndLanguage) {
    struct Case {
        std::optional<QString> firmware;
        std::optional<QString> language;
        int userSlots;
        int cut;
        int choices;
    };
    // Cut 71 needs firmware 1.0.5 or later and a language other than exactly "zh"; otherwise, or
    // with neither known, it is 69. The number of choices is not simply cut plus slots: three
    // slots give 69 + 4 = 73 and 71 + 4 = 75, while no slots give 69 + 2 = 71 but 71 + 1 = 72.
    const Case cases[] = {
        {QStringLiteral("1.0.5"), QStringLiteral("en"), 3, 71, 75},
        {QStringLiteral("1.0.5"), QStringLiteral("zh"), 3, 69, 73},
        {QStringLiteral("1.0.5"), QStringLiteral("zh-Hant"), 3, 71, 75}, // a script part is another language
        {QStringLiteral("1.0.4"), QStringLiteral("en"), 3, 69, 73},
        {std::nullopt, std::nullopt, 3, 69, 73},
        {QStringLiteral("1.0.4"), QStringLiteral("en"), 0, 69, 71},
        {QStringLiteral("1.2.0"), QStringLiteral("en"), 0, 71, 72},
    };
    for (const auto &c : cases) {
        Qt40Controller controller;
        control::Qt40StateSeam::setFirmwareVersion(controller, c.firmware);
        control::Qt40StateSeam::setDeviceLanguage(controller, c.language);
        giveUserAmpSlots(controller, c.userSlots);
        SCOPED_TRACE(c.firmware.value_or("none").toStdString() + " " + c.language.value_or("none").toStdString());
        EXPECT_EQ(qt40AmpListCut(controller), c.cut);
        const auto choices = modelChoicesForBlock(controller, Qt40BlockType::amp);
        ASSERT_TRUE(choices);
        EXPECT_EQ(choices->size(), c.choices);
        // The kept entries are the device list's first ones.
        const auto list = catalog::ampModelsForDevice(controller.qt40DeviceInfo());
        EXPECT_EQ(choices->first().name, list.first().name);
    }
}

TEST(Qt40BlockQueries, kindsWithoutModelsAndNoSelection) {
    Qt40Controller controller;
    EXPECT_FALSE(modelChoicesForBlock(controller)); // no block selected, no kind given
    const auto bp = modelChoicesForBlock(controller, Qt40BlockType::bp);
    ASSERT_TRUE(bp);
    // A kind without models gives a present but empty list, which differs from the nullopt
    // returned when there is no block to ask about.
    EXPECT_TRUE(bp->isEmpty());
    EXPECT_EQ(modelChoicesForBlock(controller, Qt40BlockType::dly)->size(), catalog::dlyModels().size());
    EXPECT_FALSE(selectedBlockInfo(controller));
    EXPECT_FALSE(currentSceneIndex(controller));
}

TEST(Qt40BlockQueries, userAmpParametersFollowTheHeader) {
    struct Case {
        int type, image, pre, power, stomp;
        QStringList names;
    };
    // The type decides first: 0 and 3 give the INPUT set and 1 gives the MASTER set. Only type 2
    // looks further. With image 0 or 1 its names follow the pre and power values, with image 2
    // they follow the stomp value even when pre and power are set, and image 5 gives no
    // parameters.
    const Case cases[] = {
        {0, 0, 0, 0, 0, {"INPUT", "BASS", "MIDDLE", "TREBLE", "OUTPUT"}},
        {3, 2, 4, 1, 1, {"INPUT", "BASS", "MIDDLE", "TREBLE", "OUTPUT"}},
        {1, 0, 0, 0, 0, {"GAIN", "BASS", "MIDDLE", "TREBLE", "MASTER"}},
        {2, 0, 4, 1, 0, {"GAIN", "VOLUME", "BASS", "MIDDLE", "MID FREQ", "TREBLE", "PRES.", "DEPTH", "LEVEL"}},
        {2, 1, 2, 1, 0, {"GAIN", "VOLUME", "BASS", "MIDDLE", "TREBLE"}},
        {2, 0, 9, 4, 0, {"GAIN", "VOLUME", "CUT", "LEVEL"}},
        {2, 2, 4, 1, 2, {"GAIN", "VOLUME", "BASS", "TREBLE"}},
        {2, 2, 0, 0, 1, {"GAIN", "VOLUME", "TONE"}},
        {2, 5, 4, 1, 2, {}},
    };
    for (const auto &c : cases) {
        codec::BlackboxInfoT header;
        header.type.setValue(c.type), header.imageType.setValue(c.image), header.preAmpEQ.setValue(c.pre);
        header.powerAmpEQ.setValue(c.power), header.stompBoxEQ.setValue(c.stomp);
        const auto params = userAmpModelParamsQt40(header);
        EXPECT_EQ(namesOf(params), c.names) << c.type << "/" << c.image << "/" << c.pre << "/" << c.power << "/" << c.stomp;
        // The index, not the place in the list, is what identifies a parameter, so it must rise
        // strictly: no duplicates and no reordering, though gaps are allowed.
        for (int i = 1; i < params.size(); ++i) EXPECT_LT(params[i - 1].index, params[i].index);
    }
    codec::BlackboxInfoT stomp;
    stomp.type.setValue(2), stomp.imageType.setValue(2), stomp.stompBoxEQ.setValue(2);
    const auto params = userAmpModelParamsQt40(stomp);
    ASSERT_EQ(params.size(), 4);
    EXPECT_EQ(int(params[2].index), 2); // BASS sits at parameter 2
}

TEST(Qt40BlockQueries, userAmpHeadersByModelNumberStayInsideTheList) {
    Qt40Controller controller;
    control::Qt40StateSeam::setFirmwareVersion(controller, QStringLiteral("1.1.1"));
    control::Qt40StateSeam::setDeviceLanguage(controller, QStringLiteral("en"));
    giveUserAmpSlots(controller, 2);
    // User slots are numbered from 98, so the list position is the model minus 98. With two slots,
    // 98 and 99 give positions 0 and 1, and 100 would be position 2, past the end. The numbers
    // between the built-in models and 98 belong to no slot.
    EXPECT_EQ(userAmpHeaderForModel(controller, 71), nullptr); // the last built-in
    EXPECT_EQ(userAmpHeaderForModel(controller, 97), nullptr); // below the first slot's number
    // The comparison is by address: the query hands out the controller's own header, not a copy,
    // and the controller keeps ownership.
    EXPECT_EQ(userAmpHeaderForModel(controller, 98), controller.blackBoxList0()[0].get());
    EXPECT_EQ(userAmpHeaderForModel(controller, 99), controller.blackBoxList0()[1].get());
    EXPECT_EQ(userAmpHeaderForModel(controller, 100), nullptr);
    EXPECT_EQ(userAmpHeaderForModel(controller, 255), nullptr);
}

TEST(Qt40BlockQueries, theMinimumTempoFollowsTheFirmware) {
    struct Case {
        std::optional<QString> firmware;
        int tempo;
    };
    // The limit drops from 40 to 30 at exactly 1.1.1. An unknown firmware is treated like an older
    // one and keeps the higher minimum.
    const Case cases[] = {{QStringLiteral("1.1.0"), 40}, {QStringLiteral("1.1.1"), 30}, {QStringLiteral("1.2.0"), 30}, {std::nullopt, 40}};
    for (const auto &c : cases) {
        Qt40Controller controller;
        control::Qt40StateSeam::setFirmwareVersion(controller, c.firmware);
        EXPECT_EQ(minimumTempoQt40(controller), c.tempo) << c.firmware.value_or("none").toStdString();
    }
}

TEST(Qt40BlockQueries, theSelectedBlocksBytesCountsAndFreeInstancesOnTheVirtualDevice) {
    test::Qt40DeviceFixture f;
    // Slot 11 a second delay (instance 1), slot 12 an empty place.
    for (auto &scene : f.device.editBuffer) {
        // A chain slot takes 18 bytes, so slot 11 starts at 198. Byte 0 is the on state, byte 1
        // holds the kind's code with the instance number from bit 5 up, and byte 2 is the model.
        // All scenes are changed alike, so the counts do not depend on which one is current.
        scene[11 * 18 + 0] = char(catalog::kQt40BlockOnByte);
        scene[11 * 18 + 1] = char(catalog::qt40BlockCode(Qt40BlockType::dly) | (1 << 5));
        scene[11 * 18 + 2] = char(2);
        scene[12 * 18 + 1] = char(catalog::qt40BlockCode(Qt40BlockType::bp));
    }
    const auto ok = f.readAll();
    ASSERT_TRUE(ok && *ok);
    auto &c = *f.controller;
    c.commands().selectChainItem(11, false);
    const auto info = selectedBlockInfo(c);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->model, 2);
    ASSERT_EQ(info->valueBytes.size(), 16);
    // The values start at byte 2 of the slot, so k = 1 to 15 compares buffer bytes 201 to 215.
    // Position 0 falls on the model byte, which is checked through info->model above.
    for (int k = 1; k < 16; ++k) EXPECT_EQ(info->valueBytes[k], quint8(f.device.editBuffer[0][11 * 18 + 2 + k])) << k;
    EXPECT_EQ(currentSceneIndex(c), 0);
    EXPECT_EQ(countBlocksOfType(c, Qt40BlockType::dly), 2);
    EXPECT_EQ(countBlocksOfType(c, Qt40BlockType::amp), 1);
    EXPECT_EQ(nextFreeBlockInstanceQt40(c, Qt40BlockType::bp), 0);
    const int dlyLimit = catalog::qt40BlockSecondValue(Qt40BlockType::dly);
    // Instances 0 and 1 are taken, so the next is 2 if the kind's limit allows a third; otherwise
    // -1 says that none is free.
    EXPECT_EQ(nextFreeBlockInstanceQt40(c, Qt40BlockType::dly), dlyLimit > 2 ? 2 : -1);
    EXPECT_EQ(nextFreeBlockInstanceQt40(c, Qt40BlockType::sr), 0);
    // The chain has slots 0 to 15. Both neighbours of that range give an empty array rather than
    // bytes from outside the record.
    EXPECT_TRUE(blockValueBytes(*c.currentBankPreset(), 16).isEmpty());
    EXPECT_TRUE(blockValueBytes(*c.currentBankPreset(), -1).isEmpty());
}

TEST(Qt40BlockQueries, aKindWithLimitTwoWhoseChainHoldsInstanceOneGivesZero) {
    test::Qt40DeviceFixture f;
    // The amp of slot 3 becomes instance 1; a second amp at slot 9 takes instance 0 and 1 is used twice.
    const int limit = catalog::qt40BlockSecondValue(Qt40BlockType::amp);
    // With a limit below 2, instance 1 would not be a valid number and the case would prove
    // nothing.
    ASSERT_GE(limit, 2);
    for (auto &scene : f.device.editBuffer) scene[3 * 18 + 1] = char(catalog::qt40BlockCode(Qt40BlockType::amp) | (1 << 5));
    auto ok = f.readAll();
    ASSERT_TRUE(ok && *ok);
    // The free number cannot be taken from the number of amps: one amp would suggest 1, which is
    // the number in use. The gap at 0 has to be found instead.
    EXPECT_EQ(nextFreeBlockInstanceQt40(*f.controller, Qt40BlockType::amp), 0);
}

TEST(Qt40BlockParams, userAmpSlotsTakeTheirRangeAndNamesFromTheHeader) {
    test::Qt40DeviceFixture f;
    // Byte 2 of slot 3 is the model, so the amp now points at the first user slot and its
    // parameters must come from that slot's header.
    for (auto &scene : f.device.editBuffer) scene[3 * 18 + 2] = char(kQt40UserAmpModelBase);
    const auto ok = f.readAll();
    ASSERT_TRUE(ok && *ok);
    ASSERT_FALSE(f.controller->blackBoxList0().isEmpty());
    auto &h = *f.controller->blackBoxList0()[0];
    // The header exists only after the read, and h refers to the controller's own object, so this
    // change is what the parameter lookup sees. Type 1 has five parameters with MASTER as number
    // 4, hence {3, 5} finds nothing.
    h.type.setValue(1);
    Qt40BlockParams params(f.controller->commands());
    const auto master = params.catalogueParam({3, 4});
    ASSERT_TRUE(master);
    EXPECT_EQ(master->name, QStringLiteral("MASTER"));
    EXPECT_EQ(params.range({3, 4}), (BlockParamRange{0, 100}));
    EXPECT_FALSE(params.catalogueParam({3, 5}));
}

TEST(Qt40BlockQueries, delayTimesComeInPairsPerInstanceAndAShortRecordGivesNone) {
    Qt40Controller controller;
    EXPECT_FALSE(delayTimesOfInstance(controller, 0));
    // Each instance owns four bytes, two little-endian 16-bit times, starting at four times its
    // number. Instance 1 reads e8 03 as 0x03e8 = 1000 and 01 00 as 1. Twelve bytes hold three
    // instances, so 3 is out of range.
    control::Qt40StateSeam::setRecord120(controller, QByteArray::fromHex("6400 6e00 e803 0100 0a00 0b00"));
    EXPECT_EQ(delayTimesOfInstance(controller, 0), (DelayTimes{100, 110}));
    EXPECT_EQ(delayTimesOfInstance(controller, 1), (DelayTimes{1000, 1}));
    EXPECT_EQ(delayTimesOfInstance(controller, 2), (DelayTimes{10, 11}));
    EXPECT_FALSE(delayTimesOfInstance(controller, 3));
    EXPECT_FALSE(delayTimesOfInstance(controller, -1));
    // Five bytes cover instance 0 completely but leave only one of the four that instance 1 needs.
    // A partly present pair gives no result instead of a half-read time.
    control::Qt40StateSeam::setRecord120(controller, QByteArray::fromHex("64006e00e8"));
    EXPECT_TRUE(delayTimesOfInstance(controller, 0));
    EXPECT_FALSE(delayTimesOfInstance(controller, 1));
}

TEST(Qt40BlockQueries, theLegacyCopyKeepsEveryFieldButTheLevelByte) {
    catalog::Qt40PresetRecord preset;
    QByteArray bytes(codec::PresetRecord343::kSize, '\0');
    // The pattern runs from 1 to 120 and repeats, so no byte is zero and neighbours differ. A
    // field that was skipped or shifted by one byte in the copy would therefore show up.
    for (int i = 0; i < bytes.size(); ++i) bytes[i] = char(i % 120 + 1);
    preset.fromBytes(bytes);
    const auto copy = legacyPresetStructCopy(preset);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->byteSize(), 342);
    // The older layout ends one byte earlier, so the copy must equal the first 342 bytes exactly.
    EXPECT_EQ(copy->toBytes(), bytes.left(342));
    EXPECT_EQ(int(copy->tempoLow.value()), int(preset.tempoLow.value()));
    EXPECT_EQ(copy->name.data(), preset.name.data());
}
