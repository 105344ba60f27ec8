/*
 * Checks the footswitch and EXP settings of the stomp family against a virtual device. Footswitch
 * choices are bytes of the system settings record, which is written back whole. The EXP assignment
 * is a separate five-byte record of block, model, parameter, minimum and maximum, read by
 * openFootswitchSection and changed by setFs. The parameter and range remembered for each model
 * sit in the model lists of the catalogue state, from which setFs fills in a newly chosen model.
 * So the tests load the settings or open the section first, then edit, then compare the device's
 * bytes, the controller's copy and the loading overlays.
 */
#include "app/catalog/stomp_catalogue_state.h"
#include "app/catalog/stomp_models.h"
#include "app/control/stomp/stomp_controller.h"
#include "app/settings/footswitch_data.h"
#include "tests/settings/settings_rig.h"
#include "tests/support/stomp_state_seam.h"
#include "tests/support/await_task.h"
#include "tests/support/recording_ui_port.h"
#include "virtual_devices/virtual_stomp_devices.h"

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::settings;
using catalog::EffectBlockType;
using Kind = virtual_devices::VirtualRequest::Kind;

namespace {

// Owns the catalogue state and gives the controller a plain pointer to it, so the state has to
// stay in place for as long as a test uses the controller.
struct FsRig : testkit::SettingsRig<virtual_devices::VirtualVk5a, control::StompController> {
    testkit::RecordingUiPort ui{testkit::RecordingUiPort::KeepDialogs{}};
    std::unique_ptr<catalog::StompCatalogueState> state = catalog::StompCatalogueState::create();

    // Footswitch edits change an existing settings record, so one is read from the device and
    // stored before the test body starts. Passing false leaves the controller without a record.
    explicit FsRig(bool withSettings = true) {
        testkit::StompStateSeam::setAppState(controller, state.get());
        if (withSettings) {
            auto reading = controller.commands().fetchSystemSettings();
            auto record = testkit::awaitTask(reading);
            controller.storeSettings(std::move(*record));
        }
    }
    // Opening sends reads of its own. Clearing the request log afterwards means that later counts
    // hold only what the test itself caused.
    void openSection() {
        auto opening = openFootswitchSection(controller.commands());
        EXPECT_TRUE(runFor(opening));
        device.clearRequests();
    }
    // The data of every EXP assignment write (command 14, header 4).
    QList<QByteArray> expWrites() const {
        QList<QByteArray> out;
        // Taking only offset 0 keeps one entry per write, even if a write came in several
        // packages.
        for (const auto &r : device.requestsOf(Kind::packagedWrite, 14))
            if (r.offset == 0) out.append(r.data);
        return out;
    }
    // The assignment is the first five bytes of the device's block. For example 040304323c is
    // block 4, model 3, parameter 4 and the range 0x32 = 50 to 0x3c = 60.
    QByteArray deviceExp() const { return device.settingsInfo.left(5); }
};

// The choice of amp model `number`, as the model list gives it (the number as it stands).
FsChange ampModelChoice(int number) {
    FsChange model;
    model.blockType = EffectBlockType::amp;
    model.modelNumber = number;
    model.addOne = false;
    return model;
}

} // namespace

TEST(FootswitchLabels, ListsAndBlockTypesByLabel) {
    EXPECT_EQ(stompFootswitchLabels().size(), 12);
    EXPECT_EQ(ctrlFunctionLabels().size(), 16);
    EXPECT_EQ(ctrlFunctionLabels().last(), "P UP");
    EXPECT_EQ(expRecordBlockLabels().size(), 9);
    EXPECT_EQ(expRecordBlockLabels().last(), "P.L");
    // Labels that name no effect block, such as "TAP", "LOOP" or an empty text, give the type none
    // rather than an error.
    const QList<std::pair<QString, EffectBlockType>> cases = {
        {"NG", EffectBlockType::ng},   {"S/R", EffectBlockType::sr}, {"IR", EffectBlockType::ir},
        {"P.L", EffectBlockType::PL},  {"--", EffectBlockType::none}, {"TAP", EffectBlockType::none},
        {"LOOP", EffectBlockType::none}, {"", EffectBlockType::none}};
    for (const auto &[label, type] : cases) EXPECT_EQ(blockTypeByLabel(label), type) << label.toStdString();
    EXPECT_EQ(footswitchTileColour(4), QColor("#DE0A0A"));
    EXPECT_EQ(footswitchTileColour(13), QColor("#51B0E7"));
    // A colour index outside the table falls back to white.
    EXPECT_EQ(footswitchTileColour(99), QColor("#FFFFFF"));
    EXPECT_EQ(expBlockTileColour(6), QColor("#0645E3"));
    // The list has 12 labels, so 11 is the last valid position, and 12 falls back to 0 instead of
    // being kept.
    EXPECT_EQ(pickedIndexOrZero(stompFootswitchLabels(), 12), 0);
    EXPECT_EQ(pickedIndexOrZero(stompFootswitchLabels(), 11), 11);
}

TEST(FootswitchNumbering, DeviceNumbersAndListPositionsOfBothProducts) {
    ModelNumbering m5{true, false, 78};
    EXPECT_EQ(listPositionToDeviceNumber(m5, EffectBlockType::amp, 0), 0);
    // With this numbering amp position 5 lies 18 higher on the device, at 23, while position 0
    // stays 0.
    EXPECT_EQ(listPositionToDeviceNumber(m5, EffectBlockType::amp, 5), 23);
    // Converts there and back, so the two functions are held to being each other's inverse across
    // the list.
    for (int position : {1, 5, 20, 47}) {
        const int n = listPositionToDeviceNumber(m5, EffectBlockType::amp, position);
        EXPECT_EQ(deviceNumberToListPosition(m5, EffectBlockType::amp, n), position) << position;
    }
    // The efx block has a shift of its own: position 3 is device number 18, 15 higher.
    EXPECT_EQ(listPositionToDeviceNumber(m5, EffectBlockType::efx, 3), 18);
    EXPECT_EQ(deviceNumberToListPosition(m5, EffectBlockType::efx, 18), 3);
    EXPECT_EQ(deviceNumberToListPosition(m5, EffectBlockType::mod, 20), 20);
    // The flag changes how a mod number is read. While it is off, 20 is position 20; with it on,
    // 20 becomes position 4 and position 4 becomes 20 again, while 10 is the same either way.
    m5.modSecondBank = true;
    EXPECT_EQ(deviceNumberToListPosition(m5, EffectBlockType::mod, 20), 4);
    EXPECT_EQ(deviceNumberToListPosition(m5, EffectBlockType::mod, 10), 10);
    EXPECT_EQ(listPositionToDeviceNumber(m5, EffectBlockType::mod, 4), 20);

    const ModelNumbering m5a{false, false, 67};
    // Here low amp numbers equal their positions and high ones jump by 61: 98 is position 37,
    // position 38 is 99, and 12 stays 12.
    EXPECT_EQ(deviceNumberToListPosition(m5a, EffectBlockType::amp, 98), 37);
    EXPECT_EQ(listPositionToDeviceNumber(m5a, EffectBlockType::amp, 38), 99);
    EXPECT_EQ(listPositionToDeviceNumber(m5a, EffectBlockType::amp, 12), 12);
    EXPECT_EQ(listPositionToDeviceNumber(m5a, EffectBlockType::efx, 3), 3);
    // The first user amp slot depends on the product: 98 is not yet one here but is one for the
    // other numbering. Blocks other than amp have none, however high the number.
    EXPECT_TRUE(isUserAmpSlotNumber(m5a, EffectBlockType::amp, 99));
    EXPECT_FALSE(isUserAmpSlotNumber(m5a, EffectBlockType::amp, 98));
    EXPECT_TRUE(isUserAmpSlotNumber(m5, EffectBlockType::amp, 98));
    EXPECT_FALSE(isUserAmpSlotNumber(m5, EffectBlockType::dly, 120));
}

TEST(FootswitchBlock, ModeAndFootswitchPicksWriteTheWholeRecord) {
    FsRig rig;
    rig.device.clearRequests();
    struct Case {
        int index, value, stored;
    };
    // The stored column is what must arrive in the record. The last case picks position 40, which
    // is beyond the labels, so 0 is written.
    for (const Case c : {Case{fsMode, int(FootswitchMode::stomp), 2}, Case{fsStomp2, 9, 9},
                         Case{fsRing, int(ctrlFunctionLabels().indexOf("TUNER")), 13},
                         Case{fsStomp1, pickedIndexOrZero(stompFootswitchLabels(), 40), 0}}) {
        auto writing = setFootswitchByte(rig.controller.commands(), c.index, c.value);
        const auto r = testkit::awaitTask(writing);
        EXPECT_TRUE(r->written) << c.index;
        EXPECT_EQ(footswitchByte(rig.controller, c.index), c.stored) << c.index;
        // The footswitch bytes start at byte 8 of the system settings, so fsStomp2 and the others
        // are offsets from there.
        EXPECT_EQ(quint8(rig.device.settings[8 + c.index]), c.stored) << c.index;
    }
    // Four picks make four writes, and the last one equals the controller's complete record: even
    // a change of one byte sends everything.
    const auto writes = rig.settingsWrites();
    ASSERT_EQ(writes.size(), 4);
    EXPECT_EQ(writes.last(), rig.controller.systemSettings()->toBytes());
    EXPECT_EQ(rig.ui.loadings.count("show "), 4);
    EXPECT_EQ(rig.ui.loadings.count("close "), 4);

    auto io = setIoMode(rig.controller.commands(), true);
    EXPECT_TRUE(testkit::awaitTask(io)->written);
    EXPECT_EQ(quint8(rig.device.settings[18]), 1);
}

// A missing record reads as 0, so that value alone does not show that a record exists. The write
// reports the lack through applied being false and shows no overlay.
TEST(FootswitchBlock, WithoutASettingsRecordNothingIsSent) {
    FsRig rig(false);
    EXPECT_EQ(footswitchByte(rig.controller, fsMode), 0);
    auto writing = setFootswitchByte(rig.controller.commands(), fsMode, 1);
    EXPECT_FALSE(testkit::awaitTask(writing)->applied);
    EXPECT_TRUE(rig.settingsWrites().isEmpty());
    EXPECT_EQ(rig.ui.loadings.count("show "), 0);
}

TEST(ExpAssignment, OpeningReadsBothRecordsAndKeepsTheAssignment) {
    FsRig rig;
    // Set on the device before opening, so the section has to read it: block 4, model 5, parameter
    // 2, range 20 to 100.
    rig.device.settingsInfo.replace(0, 5, QByteArray::fromHex("0405021464"));
    rig.device.modelInfo[0] = 2;
    rig.device.clearRequests();
    auto opening = openFootswitchSection(rig.controller.commands());
    ASSERT_TRUE(rig.runFor(opening));
    QList<int> headers;
    for (const auto &r : rig.device.requestsOf(Kind::packagedRead, 14))
        if (r.offset == 0) headers.append(links::byteAt(r.params, 0));
    // Both reads must happen, but their order is not part of the check, so the headers are sorted
    // before comparing.
    std::sort(headers.begin(), headers.end());
    EXPECT_EQ(headers, QList<int>({4, 5}));
    const auto rec = expAssignmentOf(rig.controller);
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->blockIndex()->value(), 4);
    EXPECT_EQ(rec->modelNumber()->value(), 5);
    EXPECT_EQ(rec->paramBlock()->data(), QByteArray::fromHex("021464"));
    EXPECT_EQ(expAssignedBlockType(rig.controller), EffectBlockType::amp);
    EXPECT_EQ(expJackState(rig.controller), ExpJackState::expressionPedal);
    ASSERT_NE(modelListForExpBlock(rig.controller.commands()), nullptr);
}

// Two bytes cannot fill the five-byte record, so there is no assignment to build a change on.
// setFs then returns false before it shows an overlay or writes anything.
TEST(ExpAssignment, AShortAssignmentReplyGivesNoRecordAndSetFsDoesNothing) {
    FsRig rig;
    testkit::StompStateSeam::setSettingsInfo(rig.controller, QByteArray::fromHex("0405"));
    EXPECT_FALSE(expAssignmentOf(rig.controller));
    FsChange change;
    change.minimum = 10;
    auto setting = setFs(rig.controller.commands(), change);
    EXPECT_FALSE(*testkit::awaitTask(setting));
    EXPECT_EQ(rig.ui.loadings.count("show "), 0);
    EXPECT_TRUE(rig.device.requestsOf(Kind::packagedWrite, 14).isEmpty());
}

TEST(ExpAssignment, PickingNoBlockSendsBlockZeroWithAnEmptyRange) {
    FsRig rig;
    rig.device.settingsInfo.replace(0, 5, QByteArray::fromHex("0405021464"));
    rig.openSection();
    const int before = rig.notifications;
    auto picking = pickExpBlock(rig.controller.commands(), 0);
    ASSERT_TRUE(rig.runFor(picking));
    EXPECT_TRUE(QCoro::waitFor(picking));
    EXPECT_GT(rig.notifications, before) << "the stored answer tells the page";
    ASSERT_EQ(rig.expWrites().size(), 1);
    // Block, parameter and range all become 0, while the model number 5 is carried over from the
    // old assignment.
    EXPECT_EQ(rig.expWrites()[0], QByteArray::fromHex("0005000000"));
    EXPECT_EQ(rig.deviceExp(), QByteArray::fromHex("0005000000"));
    EXPECT_EQ(rig.ui.loadings.count("show "), rig.ui.loadings.count("close "));
}

TEST(ExpAssignment, ParameterAndRangeEditsKeepTheOtherValuesAndRememberThemOnTheModel) {
    FsRig rig;
    rig.device.settingsInfo.replace(0, 5, QByteArray::fromHex("0403021464")); // AMP, model 3, param 2, 20..100
    rig.openSection();
    // Fields left unset in a change keep the current value. Only the parameter is given here, so
    // 0403021464 becomes 0403041464.
    FsChange param;
    param.blockType = EffectBlockType::amp;
    param.paramIndex = 4;
    auto a = setFs(rig.controller.commands(), param);
    ASSERT_TRUE(rig.runFor(a));
    EXPECT_EQ(rig.deviceExp(), QByteArray::fromHex("0403041464"));
    FsChange range;
    range.blockType = EffectBlockType::amp;
    range.minimum = 50;
    range.maximum = 60;
    // Builds on the result of the first edit: parameter 4 must survive while the range changes to
    // 50..60.
    auto b = setFs(rig.controller.commands(), range);
    ASSERT_TRUE(rig.runFor(b));
    EXPECT_EQ(rig.deviceExp(), QByteArray::fromHex("040304323c"));
    const auto *list = modelListForExpBlock(rig.controller.commands());
    ASSERT_TRUE(list && list->size() > 3);
    // The edit is also remembered on the model's own list entry, where third is the parameter,
    // second the minimum and first the maximum, the reverse of their order in the record.
    EXPECT_EQ((*list)[3].third, 4);
    EXPECT_EQ((*list)[3].second, 50);
    EXPECT_EQ((*list)[3].first, 60);
    EXPECT_EQ(rig.ui.loadings.count("show "), 2);
    EXPECT_EQ(rig.ui.loadings.count("close "), 2);
}

TEST(ExpAssignment, ChoosingAModelTakesItsRememberedRangeAndAUserSlotTheFullRange) {
    FsRig rig;
    rig.device.settingsInfo.replace(0, 5, QByteArray::fromHex("0403021464"));
    rig.openSection();
    // Points at the list that setFs reads, so the values put into entry 6 are the ones sent when
    // model 6 is chosen: parameter 1, range 5 to 95 (0x5f).
    auto *list = modelListForExpBlock(rig.controller.commands());
    ASSERT_TRUE(list && list->size() > 6);
    (*list)[6].third = 1;
    (*list)[6].second = 5;
    (*list)[6].first = 95;
    FsChange model = ampModelChoice(6);
    auto a = setFs(rig.controller.commands(), model);
    ASSERT_TRUE(rig.runFor(a));
    EXPECT_EQ(rig.deviceExp(), QByteArray::fromHex("040601055f"));

    // A user slot starts from parameter 0 and the full range 0 to 100 (0x64). The comparison skips
    // the first two bytes, block and model.
    model.modelNumber = 98;
    auto b = setFs(rig.controller.commands(), model);
    ASSERT_TRUE(rig.runFor(b));
    const QByteArray sent = rig.deviceExp();
    EXPECT_EQ(sent.mid(2), QByteArray::fromHex("000064"));
}

TEST(ExpAssignment, ChoosingAModelSendsTheValuesTheDeviceTableHoldsForIt) {
    FsRig rig;
    rig.device.settingsInfo.replace(0, 5, QByteArray::fromHex("0403021464"));
    // The device's model-assign table, reserved block at its zeros: amp record j is list entry j - 1.
    struct Case {
        int model, param, minimum, maximum;
    };
    const Case cases[] = {{6, 1, 5, 95}, {2, 3, 10, 40}, {11, 0, 25, 100}};
    // Because of that offset of one, the values for list entry 6 go into record 7.
    for (const Case &c : cases) rig.device.setModelAssignRecord("amp", c.model + 1, c.param, c.minimum, c.maximum);
    ASSERT_EQ(rig.device.modelInfo.size(), 558);
    // Must come after the table is filled, since opening the section is what brings the device's
    // table into the model lists.
    rig.openSection();
    // Each choice starts from the assignment the previous one left, so values carried over by
    // mistake would show. Model 2 after model 6, for instance, must send 0402030a28, with nothing
    // left of 1, 5 and 95.
    for (const Case &c : cases) {
        auto choosing = setFs(rig.controller.commands(), ampModelChoice(c.model));
        ASSERT_TRUE(rig.runFor(choosing));
        EXPECT_EQ(rig.deviceExp(), QByteArray::fromHex("04") + QByteArray(1, char(c.model)) +
                                       QByteArray(1, char(c.param)) + QByteArray(1, char(c.minimum)) +
                                       QByteArray(1, char(c.maximum)))
            << c.model;
    }
    // A model the table leaves at the device's defaults sends those: parameter 0, range 0..100.
    auto choosing = setFs(rig.controller.commands(), ampModelChoice(8));
    ASSERT_TRUE(rig.runFor(choosing));
    EXPECT_EQ(rig.deviceExp(), QByteArray::fromHex("0408000064"));
}

TEST(ExpAssignment, ARefusedWriteClosesTheOverlayAndDoesNotRefresh) {
    FsRig rig;
    rig.device.settingsInfo.replace(0, 5, QByteArray::fromHex("0403021464"));
    rig.openSection();
    // Switched on after the section has opened, so only the write that follows is refused.
    rig.device.refuseExpWrites = true;
    // Taken after opening, so that notifications from the reads do not count. A refused write must
    // add none, because nothing was stored that a page could show.
    const int before = rig.notifications;
    FsChange range;
    range.minimum = 1;
    auto a = setFs(rig.controller.commands(), range);
    ASSERT_TRUE(rig.runFor(a, 60000));
    EXPECT_FALSE(QCoro::waitFor(a));
    EXPECT_EQ(rig.ui.loadings.count("show "), 1);
    // The overlay has to close on the failing path as well, or it would stay over the page.
    EXPECT_EQ(rig.ui.loadings.count("close "), 1);
    EXPECT_EQ(rig.notifications, before);
    EXPECT_EQ(rig.deviceExp(), QByteArray::fromHex("0403021464"));
}
