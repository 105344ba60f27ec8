// The first family's tempo: the device's own tempo reports, the tempo value and tap tempo, on the virtual QT-40.
#include "app/catalog/qt40_preset_record.h"
#include "tests/support/qt40_state_seam.h"
#include "app/control/qt40/qt40_controller.h"
#include "app/tools/looper_reports.h"
#include "app/tools/tempo_commands.h"
#include "app/tools/tempo_tap.h"
#include "tests/tools/tool_rig.h"

#include <gtest/gtest.h>

using namespace zyvo;

namespace {
// Moves tempo both ways between a virtual QT-40 and a controller holding a three-scene preset
// group. Reports go in through onTempoReportQt40, directly or by way of the listener, and taps go
// out through tapTempoQt40 as framed command 3. The rig must fill the controller with device
// state, settings, firmware version and scenes first, and rig.run then drives each task on virtual
// time before the scene copies are read back.
struct Qt40Rig : tools::test::DeviceRig<virtual_devices::VirtualQt40> {
    control::Qt40Controller controller;
    explicit Qt40Rig(int linkSetting = 0) {
        controller.attachToLink(&link);
        control::Qt40StateSeam::setDeviceState(controller, std::make_unique<control::Qt40DeviceState>());
        auto settings = std::make_unique<codec::SystemSettingsQt40>();
        QByteArray bytes = settings->toBytes();
        bytes[12] = char(linkSetting);
        EXPECT_TRUE(settings->tryFromBytes(bytes));
        control::Qt40StateSeam::setSettings(controller, std::move(settings));
        control::Qt40StateSeam::setFirmwareVersion(controller, QStringLiteral("1.1.1"));
        const QByteArray scene = catalog::initPresetStruct288()->toBytes();
        control::Qt40StateSeam::applyPresetGroup(controller, control::presetGroupFromScenes(0, {scene, scene, scene}));
    }
    int sceneTempo(int s) const {
        const auto &copy = controller.currentGroup()->scenes[s];
        return codec::tempoFromBytes(int(copy->tempoHigh.value()), int(copy->tempoLow.value()));
    }
};
} // namespace

TEST(Qt40Tempo, aReportWithATempoModeGoesIntoEveryScenesAndWithMode0OnlyIntoTheCurrentScene) {
    Qt40Rig rig(1);
    const int before = rig.sceneTempo(0);
    EXPECT_EQ(rig.run(tools::onTempoReportQt40(rig.controller.commands(), QByteArray::fromHex("017001"))), false); // too short
    EXPECT_EQ(rig.sceneTempo(0), before);

    // The tempo comes as two seven-bit parts: 01 and 70 give 1 * 128 + 112 = 240. The third byte,
    // 01, is a mode other than 0, so the three scenes take it.
    EXPECT_EQ(rig.run(tools::onTempoReportQt40(rig.controller.commands(), QByteArray::fromHex("01700100"))), true);
    for (int s = 0; s < 3; ++s) EXPECT_EQ(rig.sceneTempo(s), 240);
    EXPECT_EQ(tools::getBpmValue(rig.controller), 240); // setting 1 keeps the tempo as the global one
    EXPECT_TRUE(rig.device.requestsOf(virtual_devices::VirtualRequest::Kind::framed, 3).isEmpty()); // nothing sent

    // With scene 2 current, 00 50 (80) in mode 00 lands there, and scene 0 keeps the 240 from
    // before.
    control::Qt40StateSeam::setScene(rig.controller, 2);
    EXPECT_EQ(rig.run(tools::onTempoReportQt40(rig.controller.commands(), QByteArray::fromHex("00500000"))), true);
    EXPECT_EQ(rig.sceneTempo(2), 80);
    EXPECT_EQ(rig.sceneTempo(0), 240);

    // A controller without state or presets has no tempo and refuses the report; the rig just
    // lends its virtual time to run the task.
    control::Qt40Controller bare;
    EXPECT_EQ(tools::getBpmValue(bare), std::nullopt);
    EXPECT_EQ(rig.run(tools::onTempoReportQt40(bare.commands(), QByteArray::fromHex("01700100"))), false);
}

TEST(Qt40Tempo, aTempoReportFromTheDeviceReachesThePresetThroughTheListener) {
    Qt40Rig rig(0);
    tools::Qt40ToolReports reports(rig.controller.commands());
    rig.device.sendUnsolicited(rig.device.frame(3, 2, QByteArray::fromHex("00640200")));
    rig.vt.advanceBy(50);
    for (int s = 0; s < 3; ++s) EXPECT_EQ(rig.sceneTempo(s), 100);
}

TEST(Qt40Tempo, tapsSendTheTempoHeldToTheFirmwaresRange) {
    Qt40Rig rig(0);
    tools::TapTempoDetector d;
    // The outer optional says the task finished, the inner one holds the tempo. A single tap has
    // no interval, so the inner one is empty.
    auto first = rig.run(tools::tapTempoQt40(d, rig.controller.commands(), 1.0));
    ASSERT_TRUE(first);
    EXPECT_FALSE(*first);
    // Taps 1.5 s apart mean 60 / 1.5 = 40 beats a minute, which the lower limit lifts to 60.
    EXPECT_EQ(rig.run(tools::tapTempoQt40(d, rig.controller.commands(), 2.5)), std::optional<int>(60));
    EXPECT_EQ(rig.controller.tempoText().text(), QStringLiteral("60"));
    const auto sent = rig.device.requestsOf(virtual_devices::VirtualRequest::Kind::framed, 3);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].payload.mid(2), QByteArray::fromHex("003c03"));
    EXPECT_EQ(rig.sceneTempo(0), 60);
    EXPECT_EQ(tools::getBpmValue(rig.controller), 60); // setting 0 makes it the global tempo

    // A device that does not take it: no new text.
    rig.device.silence(3);
    // A new detector keeps the earlier taps out of the count. The gap of 0.3 s means 200, but with
    // command 3 unanswered the task ends with an empty inner optional.
    tools::TapTempoDetector fast;
    rig.run(tools::tapTempoQt40(fast, rig.controller.commands(), 10.0));
    auto failed = rig.run(tools::tapTempoQt40(fast, rig.controller.commands(), 10.3));
    ASSERT_TRUE(failed);
    EXPECT_FALSE(*failed);
    EXPECT_EQ(rig.controller.tempoText().text(), QStringLiteral("60"));
}
