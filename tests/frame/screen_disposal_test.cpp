/*
 * Checks the clean-up that runs when a tool page or dialog closes: its timer stops, its stored
 * value is dropped and the device gets its reset. Several dispose functions are called twice to
 * show that the second call sends nothing more. The first test watches a recording port; the
 * others drive a Qt40Controller and compare the messages that have gone out once virtual time has
 * moved on.
 */
#include "app/control/qt40_controller.h"
#include "app/frame/screen_disposal.h"

#include "tests/control/control_fixture.h"

#include <gtest/gtest.h>

using namespace zyvo;
using control::test::hex;
using control::test::LinkFixture;

namespace {
class RecordingTuner final : public frame::TunerPort {
public:
    // Keeps each value in call order, so a repeated switch-off would show as a second 0.
    QList<int> enabled;
    int resets = 0;
    void setTunerEnabled(int on) override { enabled << on; }
    void resetTunerReading() override { ++resets; }
};
} // namespace

TEST(ScreenDisposal, closingTheFirstFamilyTunerSwitchesItOffOnce) {
    testkit::ScopedVirtualTime vt;
    frame::ToolViewState state;
    int ticks = 0;
    // Due after 100 ms, while the clock later moves on by 200 ms, so ticks stays 0 only if
    // disposing cancels it.
    state.timer = engine::timers().singleShot(100, [&] { ++ticks; });
    state.value = 440.0;
    RecordingTuner tuner;
    frame::disposeFirstFamilyTunerView(state, &tuner);
    frame::disposeFirstFamilyTunerView(state, &tuner);
    vt.advanceBy(200);
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(state.disposed);
    EXPECT_FALSE(state.value.isValid());
    EXPECT_EQ(tuner.enabled, QList<int>{0});
    EXPECT_EQ(tuner.resets, 1);
}

TEST(ScreenDisposal, globalSwitchAndCtrlExpSendTheirResetOnlyWhenNeeded) {
    LinkFixture f;
    control::Qt40Controller c;
    c.setLink(&f.link);
    c.setDeviceState(std::make_unique<control::Qt40DeviceState>());
    const QByteArray scene = catalog::initPresetStruct288()->toBytes();
    c.applyPresetGroup(control::presetGroupFromScenes(0, {scene, scene, scene}));
    // Already off: nothing is sent.
    c.setGlobalSwitch(false, false);
    frame::disposeGlobalSwitchPage(&c);
    frame::disposeGlobalSwitchPage(nullptr);
    f.vt.advanceBy(1000);
    EXPECT_TRUE(f.shortMessages().isEmpty());

    c.setGlobalSwitch(true, false);
    // Neither setter sends anything itself: the four messages expected below all come from the two
    // resets, and none of them carries the 7.
    c.setPresetExtraParam(10, 7, false);
    frame::disposeGlobalSwitchPage(&c);
    frame::disposeCtrlExpDialog(&c); // no dialog of its tag is shown: item 10 still goes to 0
    frame::disposeCtrlExpDialog(&c); // already 0: nothing more
    f.vt.advanceBy(1000);
    EXPECT_EQ(f.shortMessages(), (QList<QByteArray>{hex("BF5F10"), hex("BF6000"), hex("BF610A"), hex("BF6200")}));
}

#include "tests/control/qt40_read_fixture.h"

namespace {
// The QT-40 of the tests, answering the tuner's "setTuner" as the device does.
class TunerQt40 : public testkit::VirtualQt40 {
public:
    // Starts with bytes that differ from the expected reset, so the final comparison can succeed
    // only after a write has arrived.
    QByteArray tuner = QByteArray(5, '\x07');
    TunerQt40() {
        onFramed(111, 1, [this](const testkit::VirtualRequest &r) -> std::optional<QByteArray> {
            tuner = r.payload.left(5);
            return QByteArray(1, '\0');
        });
    }
};
} // namespace

TEST(ScreenDisposal, closingTheFirstFamilyTunerSendsItsResetOnceToTheVirtualDevice) {
    control::test::Qt40DeviceFixtureT<TunerQt40> f;
    f.controller->tunerRecord = {1, 2, 3, 4, 5};
    frame::Qt40TunerPort port(*f.controller);
    frame::ToolViewState state;
    frame::disposeFirstFamilyTunerView(state, &port);
    frame::disposeFirstFamilyTunerView(state, &port);
    f.vt.advanceBy(5000);
    const auto sent = f.device.requestsOf(testkit::VirtualRequest::Kind::framed, 111);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].dir, 1);
    EXPECT_EQ(sent[0].payload, hex("0002030405")); // tuner off, the other fields as the controller holds them
    EXPECT_EQ(f.device.tuner, hex("0002030405"));
    EXPECT_EQ(f.controller->tunerRecord[0], 0);
}

TEST(ScreenDisposal, closingTheFirstFamilyLooperStopsTheLoopOnce) {
    control::test::Qt40DeviceFixtureT<> f;
    // The non-zero first entry is what gives disposal something to stop: it sends control changes
    // 88 and 89 with 0 and sets the entry to 0, which leaves the second call nothing to do.
    f.controller->loopState = std::array<int, 6>{3, 0, 0, 0, 0, 0};
    frame::ToolViewState state;
    frame::disposeFirstFamilyLooperView(state, f.controller.get());
    frame::disposeFirstFamilyLooperView(state, f.controller.get());
    f.vt.advanceBy(1000);
    QList<std::pair<int, int>> ccs;
    for (const auto &r : f.device.controlChanges()) ccs.append({r.controller, r.value});
    EXPECT_EQ(ccs, (QList<std::pair<int, int>>{{88, 0}, {89, 0}}));
    EXPECT_EQ((*f.controller->loopState)[0], 0);
}
