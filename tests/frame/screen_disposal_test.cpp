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
    c.setPresetExtraParam(10, 7, false);
    frame::disposeGlobalSwitchPage(&c);
    frame::disposeCtrlExpDialog(&c); // no dialog of its tag is shown: item 10 still goes to 0
    frame::disposeCtrlExpDialog(&c); // already 0: nothing more
    f.vt.advanceBy(1000);
    EXPECT_EQ(f.shortMessages(), (QList<QByteArray>{hex("BF5F10"), hex("BF6000"), hex("BF610A"), hex("BF6200")}));
}
