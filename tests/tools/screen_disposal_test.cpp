/*
 * Checks what closing a tool screen leaves behind: timers stopped, cached readings cleared and the
 * device taken out of the tool's mode. Tuner and looper views carry a state object whose disposed
 * flag turns a second close into a no-op, so these tests close twice and expect a single message.
 * The switch page and the expression dialog have no such state and decide by the value the
 * controller holds. The first test uses a recording port, the others real controllers on virtual
 * links whose traffic is compared byte by byte.
 */
#include "app/control/qt40/qt40_controller.h"
#include "tests/support/qt40_state_seam.h"
#include "app/tools/screen_disposal.h"
#include "app/control/rb7k/rb7k_controller.h"
#include "app/control/rb7k/rb7k_start_read.h"
#include "app/control/stomp/stomp_controller.h"
#include "app/control/stomp/stomp_start_read.h"
#include "app/controls/dialog_layer.h"
#include "app/tools/tuner_state.h"
#include "tests/support/stomp_state_seam.h"
#include "tests/support/recording_ui_port.h"
#include "tests/support/fake_transport.h"
#include "tests/support/virtual_device_link.h"
#include "virtual_devices/virtual_stomp_devices.h"

#include "tests/control/control_fixture.h"

#include <gtest/gtest.h>

using namespace zyvo;
using control::test::hex;
using control::test::LinkFixture;

namespace {
// Stands in for a device's tuner and notes the calls, so the first test can count them without a
// link.
class RecordingTuner final : public tools::TunerPort {
public:
    // Keeps each argument in call order, so a repeated switch-off shows as a second 0.
    QList<int> enabled;
    int resets = 0;
    void setTunerEnabled(int on) override { enabled << on; }
    void resetTunerReading() override { ++resets; }
};
} // namespace

TEST(ScreenDisposal, closingTheFirstFamilyTunerSwitchesItOffOnce) {
    testkit::ScopedVirtualTime vt;
    tools::ToolViewState state;
    int ticks = 0;
    // Due at 100 ms and still pending when the view closes; the 200 ms that pass later would fire
    // it if closing did not stop it.
    state.timer = engine::timers().singleShot(100, [&] { ++ticks; });
    state.value = 440.0;
    RecordingTuner tuner;
    tools::disposeFirstFamilyTunerView(state, &tuner);
    tools::disposeFirstFamilyTunerView(state, &tuner);
    vt.advanceBy(200);
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(state.disposed);
    EXPECT_FALSE(state.value.isValid());
    // One entry for two calls: the first call sets the disposed flag and the second returns on it.
    EXPECT_EQ(tuner.enabled, QList<int>{0});
    EXPECT_EQ(tuner.resets, 1);
}

TEST(ScreenDisposal, globalSwitchAndCtrlExpSendTheirResetOnlyWhenNeeded) {
    LinkFixture f;
    control::Qt40Controller c;
    c.setLink(&f.link);
    // Device state and a preset group must be in place first, as the switch and the extra
    // parameter are kept in the controller and closing compares against them.
    control::Qt40StateSeam::setDeviceState(c, std::make_unique<control::Qt40DeviceState>());
    const QByteArray scene = catalog::initPresetStruct288()->toBytes();
    control::Qt40StateSeam::applyPresetGroup(c, control::presetGroupFromScenes(0, {scene, scene, scene}));
    // Already off: nothing is sent.
    c.commands().setGlobalSwitch(false, false);
    tools::disposeGlobalSwitchPage(&c.commands());
    // A null pointer is accepted and does nothing, for a page closed without a device.
    tools::disposeGlobalSwitchPage(nullptr);
    f.vt.advanceBy(1000);
    EXPECT_TRUE(f.shortMessages().isEmpty());

    // The false in these two calls stores the value without sending it, so the list below holds
    // nothing but the resets made by closing.
    c.commands().setGlobalSwitch(true, false);
    c.commands().setPresetExtraParam(10, 7, false);
    tools::disposeGlobalSwitchPage(&c.commands());
    tools::disposeCtrlExpDialog(&c.commands()); // no dialog of its tag is shown: item 10 still goes to 0
    tools::disposeCtrlExpDialog(&c.commands()); // already 0: nothing more
    f.vt.advanceBy(1000);
    // Two pairs of MIDI control changes on channel 16. The first pair, controllers 95 and 96,
    // carries 16 and then 0 for the switch; the second, 97 and 98, carries item 10 (0A) and its
    // new value 0. The repeated dialog close adds nothing.
    EXPECT_EQ(f.shortMessages(), (QList<QByteArray>{hex("BF5F10"), hex("BF6000"), hex("BF610A"), hex("BF6200")}));
}

#include "tests/control/qt40_read_fixture.h"
#include "tests/support/unstarted_controller.h"

namespace {
// The QT-40 of the tests, answering the tuner's "setTuner" as the device does.
class TunerQt40 : public virtual_devices::VirtualQt40 {
public:
    // Starts as five sevens, which differ from anything the test sends, so a write that never
    // arrived is visible.
    QByteArray tuner = QByteArray(5, '\x07');
    TunerQt40() {
        // Stores the first five payload bytes and answers with a single zero byte. The handler
        // captures this, so the object must stay where it was constructed.
        onFramed(111, 1, [this](const virtual_devices::VirtualRequest &r) -> std::optional<QByteArray> {
            tuner = r.payload.left(5);
            return QByteArray(1, '\0');
        });
    }
};
} // namespace

TEST(ScreenDisposal, closingTheFirstFamilyTunerSendsItsResetOnceToTheVirtualDevice) {
    control::test::Qt40DeviceFixtureT<TunerQt40> f;
    // Five different values, so the payload shows that only the first field is cleared and the
    // others keep their places.
    control::Qt40StateSeam::setTunerRecord(*f.controller, {1, 2, 3, 4, 5});
    tools::setTunerReading(f.controller->commands(), {1, 7, 3, 52});
    tools::Qt40TunerPort port(f.controller->commands());
    tools::ToolViewState state;
    tools::disposeFirstFamilyTunerView(state, &port);
    tools::disposeFirstFamilyTunerView(state, &port);
    f.vt.advanceBy(5000);
    const auto sent = f.device.requestsOf(virtual_devices::VirtualRequest::Kind::framed, 111);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].dir, 1);
    EXPECT_EQ(sent[0].payload, hex("0002030405")); // tuner off, the other fields as the controller holds them
    EXPECT_EQ(f.device.tuner, hex("0002030405"));
    EXPECT_EQ(f.controller->tunerRecord()[0], 0);
    // The last reading is cleared too; otherwise a tuner opened again could start with the old
    // note.
    EXPECT_EQ(tools::tunerReading(*f.controller), tools::TunerReading{});
}

namespace {
// Works for more than one device type. Its base depends on the template parameter, so an inherited
// name such as device has to be brought in by a using-declaration before it can be used
// unqualified.
template <typename Device>
struct ToolLinkRig : testkit::VirtualDeviceLink<Device> {
    using testkit::VirtualDeviceLink<Device>::device;
    // Keeps direction 1, the writes, and leaves out reads of the same command such as the one that
    // fetches the tuner record.
    QList<virtual_devices::VirtualRequest> tunerWrites() const {
        QList<virtual_devices::VirtualRequest> out;
        for (const auto &r : device.requestsOf(virtual_devices::VirtualRequest::Kind::framed, 111))
            if (r.dir == 1) out << r;
        return out;
    }
};
} // namespace

TEST(ScreenDisposal, closingTheSecondFamilysTunerPageSwitchesItOffOnceWithoutOverlay) {
    ToolLinkRig<virtual_devices::VirtualRb7k> rig;
    auto controller = control::newRb7kController(testkit::unstartedOptions<control::Rb7kControllerOptions>(rig.link));
    testkit::RecordingUiPort ui;
    // Set before the read starts, so the controller learns these five bytes from the device.
    rig.device.tuner = hex("0103090100");
    auto read = tools::readTuner(controller->commands());
    // Lets the reply arrive; closing sends the stored record back with a changed first byte, so it
    // needs that record first.
    rig.vt.advanceBy(100);
    tools::setTunerReading(controller->commands(), {1, 2, 3, -4});
    tools::ToolViewState state;
    int ticks = 0;
    state.timer = engine::timers().singleShot(100, [&] { ++ticks; });
    const auto port = tools::tunerDevice(controller->commands()); // the tuner page's own port
    tools::disposeFirstFamilyTunerView(state, port.get());
    tools::disposeFirstFamilyTunerView(state, port.get());
    rig.vt.advanceBy(1000);
    EXPECT_TRUE(state.disposed);
    EXPECT_EQ(ticks, 0);
    const auto writes = rig.tunerWrites();
    ASSERT_EQ(writes.size(), 1);
    // The device's own 01 03 09 01 00 with the first byte set to 0.
    EXPECT_EQ(writes[0].payload, hex("0003090100"));
    EXPECT_EQ(ui.loadings.count(QStringLiteral("show ")), 0);
    EXPECT_EQ(tools::tunerReading(*controller), tools::TunerReading{});

    // Without a port there is nothing to switch off, but the view still counts as disposed.
    tools::ToolViewState none;
    tools::disposeFirstFamilyTunerView(none, nullptr);
    EXPECT_TRUE(none.disposed);
}

TEST(ScreenDisposal, closingTheThirdFamilysTunerViewSwitchesItOffAndClosesAttachedDialogs) {
    ToolLinkRig<virtual_devices::VirtualVk5a> rig;
    auto controller = control::newStompController(testkit::unstartedOptions<control::StompControllerOptions>(rig.link));
    testkit::StompStateSeam::setSystemSettings(*controller, std::make_unique<codec::SystemSettingsVk5a>());
    testkit::StompStateSeam::setTunerFields(*controller, hex("0102030102"));
    tools::setTunerReading(controller->commands(), {1, 9, 1, 30});
    QWidget host;
    host.resize(400, 300);
    host.show();
    auto &layer = controls::DialogLayer::instance();
    layer.setHost(&host);
    auto *target = new QWidget(&host);
    controls::AttachOptions attach;
    attach.tag = QStringLiteral("tunerOptionList");
    // Opens a real attached dialog, so the count of 1 below proves that there is something for the
    // close to remove.
    layer.showAttached(target, new QWidget, attach);
    ASSERT_EQ(layer.openCount(controls::DialogKind::Attach), 1);
    tools::ToolViewState state;
    const auto port = tools::tunerDevice(controller->commands());
    // The third argument asks for attached dialogs to be closed as well; the other tuner tests
    // leave it out.
    tools::disposeFirstFamilyTunerView(state, port.get(), true);
    tools::disposeFirstFamilyTunerView(state, port.get(), true);
    rig.vt.advanceBy(1000);
    QCoreApplication::processEvents();
    const auto writes = rig.tunerWrites();
    ASSERT_EQ(writes.size(), 1);
    EXPECT_EQ(writes[0].payload, hex("0002030102"));
    EXPECT_EQ(tools::tunerReading(*controller), tools::TunerReading{});
    EXPECT_EQ(layer.openCount(controls::DialogKind::Attach), 0);
    // The layer outlives this test while the host is a local, so the layer has to let go of it
    // before the function ends.
    layer.clearAll();
    layer.setHost(nullptr);
}

TEST(ScreenDisposal, closingTheFirstFamilyLooperStopsTheLoopOnce) {
    control::test::Qt40DeviceFixtureT<> f;
    // A first entry other than 0 gives the close a loop to stop.
    control::Qt40StateSeam::setLoopState(*f.controller, std::array<int, 6>{3, 0, 0, 0, 0, 0});
    tools::ToolViewState state;
    tools::disposeFirstFamilyLooperView(state, &f.controller->commands());
    tools::disposeFirstFamilyLooperView(state, &f.controller->commands());
    f.vt.advanceBy(1000);
    QList<std::pair<int, int>> ccs;
    for (const auto &r : f.device.controlChanges()) ccs.append({r.controller, r.value});
    // Exactly one pair of control changes, 88 and 89 both at 0, although the view is closed twice;
    // the state's first entry drops to 0 along with them.
    EXPECT_EQ(ccs, (QList<std::pair<int, int>>{{88, 0}, {89, 0}}));
    EXPECT_EQ((*f.controller->loopState())[0], 0);
}
