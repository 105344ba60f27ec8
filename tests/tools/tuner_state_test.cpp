// The families' tuner operations against the virtual devices.
#include "app/tools/tuner_state.h"

#include "tests/support/recording_ui_port.h"
#include "tests/tools/tuner_rigs.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::tools::test;

namespace {
QByteArray hex(const char *h) { return QByteArray::fromHex(h); }
using Traffic = QList<std::pair<int, QByteArray>>;
} // namespace

TEST(TunerOperations, firstFamilyReadThenSwitchOnSendsTheReadRecordWithStatusOne) {
    Qt40TunerRig rig;
    rig.deviceTuner() = hex("0002070100");
    QSignalSpy changed(rig.controller.get(), &control::FamilyController::changed);
    ASSERT_TRUE(rig.runVoid(tools::readTuner(rig.controller->commands())));
    EXPECT_TRUE(tools::holdsTunerRecord(*rig.controller));
    EXPECT_EQ(tools::tunerValues(*rig.controller).tunerPitch, 7);
    auto result = rig.run(tools::setTunerEnabled(rig.controller->commands(), 1));
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->ok);
    EXPECT_EQ(tunerTraffic(rig), (Traffic{{0, {}}, {1, hex("0102070100")}}));
    EXPECT_EQ(rig.controller->looperRevision(), 1);
    EXPECT_GE(changed.count(), 1);
}

// The switch's write carries the whole record; a field the device reports while the write is on its way is
// not undone by the write's answer.
TEST(TunerOperations, firstFamilySwitchAnsweredLateKeepsAFieldReportedMeanwhile) {
    Qt40TunerRig rig;
    rig.deviceTuner() = hex("0002070100");
    ASSERT_TRUE(rig.runVoid(tools::readTuner(rig.controller->commands())));
    rig.device.delayReplies(virtual_devices::RequestMatch{111, 1}, 300);
    auto switching = tools::setTunerEnabled(rig.controller->commands(), 1);
    rig.vt.advanceBy(100);
    rig.controller->commands().storeTunerRecord({0, 2, 9, 1, 0});
    rig.vt.advanceBy(5000);
    ASSERT_TRUE(switching.isReady());
    EXPECT_EQ(rig.controller->tunerRecord(), (std::array<int, 5>{1, 2, 9, 1, 0}));
}

TEST(TunerOperations, firstFamilyWithoutARecordOrDeviceSendsNothing) {
    Qt40TunerRig rig;
    rig.device.silence(111);
    ASSERT_TRUE(rig.runVoid(tools::readTuner(rig.controller->commands())));
    EXPECT_FALSE(tools::holdsTunerRecord(*rig.controller));
    EXPECT_FALSE(tools::tunerValues(*rig.controller).held);
    rig.device.clearFaults();
    auto result = rig.run(tools::setTunerEnabled(rig.controller->commands(), 1));
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->ok);
    for (const auto &r : rig.tunerRequests()) EXPECT_EQ(r.dir, 0); // the read (and its re-sends) only
    // The revision still moves: the page rebuilds with what it has.
    EXPECT_EQ(rig.controller->looperRevision(), 1);

    // No device link: nothing at all.
    Qt40TunerRig offline;
    offline.controller->setLinkConnectedSource([] { return false; });
    auto none = offline.run(tools::setTunerEnabled(offline.controller->commands(), 1));
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->ok);
    EXPECT_TRUE(offline.tunerRequests().isEmpty());
    EXPECT_EQ(offline.controller->looperRevision(), 0);
}

TEST(TunerOperations, secondFamilyUpdateSetsTheGivenFieldsWithTheLoadingOverlayWhenAsked) {
    Rb7kTunerRig rig;
    testkit::RecordingUiPort ui;
    rig.deviceTuner() = hex("0001000100");
    // Nothing read yet: no record, nothing sent, the overlay still opens and closes.
    tools::TunerUpdate early;
    early.tunerMode = 2;
    auto none = rig.run(tools::updateTunerSettings(rig.controller->commands(), early));
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->ok);
    EXPECT_TRUE(rig.tunerRequests().isEmpty());

    ASSERT_TRUE(rig.runVoid(tools::readTuner(rig.controller->commands())));
    ASSERT_NE(tools::tunerState(*rig.controller), nullptr);
    tools::TunerUpdate u;
    u.tunerMode = 3;
    u.tunerPitch = 15;
    auto result = rig.run(tools::updateTunerSettings(rig.controller->commands(), u));
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->ok);
    tools::TunerUpdate off;
    off.status = 0;
    auto quiet = rig.run(tools::updateTunerSettings(rig.controller->commands(), off, false));
    ASSERT_TRUE(quiet);
    EXPECT_EQ(tunerTraffic(rig), (Traffic{{0, {}}, {1, hex("00030f0100")}, {1, hex("00030f0100")}}));
    EXPECT_EQ(ui.loadings.count(QStringLiteral("show ")), 2);
    EXPECT_EQ(ui.loadings.count(QStringLiteral("close ")), 2);
    EXPECT_EQ(rig.controller->looperRevision(), 3);
}

TEST(TunerOperations, aFailedSecondFamilyReadDropsTheRecord) {
    Rb7kTunerRig rig;
    ASSERT_TRUE(rig.runVoid(tools::readTuner(rig.controller->commands())));
    ASSERT_NE(tools::tunerState(*rig.controller), nullptr);
    rig.device.silence(111);
    ASSERT_TRUE(rig.runVoid(tools::readTuner(rig.controller->commands())));
    EXPECT_EQ(tools::tunerState(*rig.controller), nullptr);
    EXPECT_FALSE(tools::tunerValues(*rig.controller).held);
}

TEST(TunerOperations, theReadingLivesOnTheControllerAndClearsToZeros) {
    Rb7kTunerRig second;
    StompTunerRig third;
    Qt40TunerRig first;
    const tools::TunerReading r{1, 4, 6, -12};
    tools::setTunerReading(second.controller->commands(), r);
    tools::setTunerReading(third.controller->commands(), r);
    tools::setTunerReading(first.controller->commands(), r);
    // The second and third families keep it in their start state's four-number record.
    EXPECT_EQ(control::rb7kStartState(*second.controller)->tunerRecord, (std::array<int, 4>{1, 4, 6, -12}));
    EXPECT_EQ(control::stompStartState(*third.controller)->tunerRecord, (std::array<int, 4>{1, 4, 6, -12}));
    EXPECT_EQ(tools::tunerReading(*first.controller), r);
    tools::clearTunerReading(second.controller->commands());
    tools::clearTunerReading(third.controller->commands());
    tools::clearTunerReading(first.controller->commands());
    EXPECT_EQ(tools::tunerReading(*second.controller), tools::TunerReading{});
    EXPECT_EQ(tools::tunerReading(*third.controller), tools::TunerReading{});
    EXPECT_EQ(tools::tunerReading(*first.controller), tools::TunerReading{});
}
