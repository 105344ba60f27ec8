// Two settings changes in a row while the device's answers come late: each whole-record write starts from the
// last record sent, so the second change keeps the first, on the device and in the model the pages read.
#include "app/control/rb7k/rb7k_controller.h"
#include "app/control/stomp/stomp_controller.h"
#include "app/control/system_settings_write.h"
#include "app/families/vantor_stomp/settings/stomp_eq_level_pages.h"
#include "app/settings/display_brightness.h"
#include "app/settings/stomp_para_usb_pages.h"
#include "app/settings/system_settings.h"
#include "tests/settings/settings_rig.h"
#include "tests/support/await_task.h"
#include "tests/support/recording_ui_port.h"
#include "engine/tasks.h"
#include "virtual_devices/virtual_stomp_devices.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace zyvo;
using namespace zyvo::settings;
using control::StompSettingsField;

namespace {

using StompRig = testkit::SettingsRig<virtual_devices::VirtualVk5a, control::StompController>;
using Rb7kRig = testkit::SettingsRig<virtual_devices::VirtualRb7k, control::Rb7kController>;

// The same command 20 and direction 1 that settingsWrites() filters on, so the delays hold back
// answers to record writes and leave reads, which have direction 0, alone.
const virtual_devices::RequestMatch kSettingsWrite{20, 1};

// Gives the controller the device's record, which the pages and the field lookups need before any
// change. A failed assertion leaves this function alone and does not stop the calling test.
template <class Rig> void loadSettings(Rig &rig) {
    auto reading = rig.controller.commands().fetchSystemSettings();
    auto record = testkit::awaitTask(reading);
    ASSERT_TRUE(record && *record);
    // The two families name their store command differently. The branch that is not taken is
    // dropped when the template is instantiated, so neither class needs the other's method.
    if constexpr (std::is_same_v<Rig, StompRig>) rig.controller.commands().storeSettingsRecord(std::move(*record));
    else rig.controller.commands().storeSystemSettings(std::move(*record));
    rig.device.clearRequests();
}

// The ZVK pages a case moves, made on the rig's commands.
struct StompPages {
    // The pages keep pointers to the commands and the model, so this object has to be declared
    // after the rig and go before it.
    explicit StompPages(control::StompCommands &c)
        : eq(&c, &c.model(), false), level(&c, &c.model()), usb(&c, &c.model()), display(&c) {}
    families::vantor_stomp::GlobalEqPanel eq;
    families::vantor_stomp::LevelPanel level;
    UsbRoutingPage usb;
    StompDisplayLevels display;
};

// Sets the stored position before reporting the change, so the page's own state and the handler's
// argument agree.
void displayStep(StompPages &p, int slider, double position) {
    p.display.position[slider].setValue(position);
    p.display.onChanged(slider, position);
}

// A setting tap (PARA on) as the settings list writes it: the same field of the copy the command builds.
void tapPara(StompRig &rig) {
    SettingTarget t;
    t.intField = intField(rig.controller.systemSettings(), StompSettingsField::para);
    // Starts the write without waiting for it, so the calling test can move virtual time on, or
    // make another change, while the answer is still out.
    engine::launch(setSystemFlagAndWrite(rig.controller.commands(), true, t));
}

// Each case is a pair of changes to different bytes of one record. Since a write carries the whole
// record, a second write built from an old copy would put the first byte back, and expected lists
// both bytes to catch that.
struct StompCase {
    const char *name;
    std::function<void(StompRig &, StompPages &)> first, second;
    // Bytes of the 34-byte record and the values both changes leave there.
    QList<std::pair<int, int>> expected;
};

const QList<StompCase> &stompCases() {
    // The controls run in different directions: an EQ fader or USB level at 0.0 means 100 and at
    // 1.0 means 0, while a level knob at 1.0 means 100 and at 0.1 means 10.
    static const QList<StompCase> cases = {
        {"Global EQ: BASS to the top, then MIDDLE to the bottom",
         [](StompRig &, StompPages &p) { p.eq.faderMoved(1, 0.0); },
         [](StompRig &, StompPages &p) { p.eq.faderMoved(2, 1.0); },
         {{1, 100}, {2, 0}}},
        {"Level: PHONES, then OUTPUT LEVEL", [](StompRig &, StompPages &p) { p.level.knobTurned(0, 1.0); },
         [](StompRig &, StompPages &p) { p.level.knobTurned(1, 0.1); }, {{4, 100}, {5, 10}}},
        {"USB Routing: the record level, then the playback level",
         [](StompRig &, StompPages &p) { p.usb.setLevel(0, 0.25); }, [](StompRig &, StompPages &p) { p.usb.setLevel(1, 1.0); },
         {{19, 75}, {20, 0}}},
        {"Display: brightness, then the CTRL icon", [](StompRig &, StompPages &p) { displayStep(p, displayBrightness, 1.0); },
         [](StompRig &, StompPages &p) { displayStep(p, ctrlIconLevel, 0.5); }, {{7, 10}, {31, 2}}},
        {"a slider move, then a setting tap", [](StompRig &, StompPages &p) { p.eq.faderMoved(1, 0.0); },
         [](StompRig &rig, StompPages &) { tapPara(rig); }, {{1, 100}, {16, 1}}},
    };
    return cases;
}

// Answer delays against the gaps between the two moves, virtual ms; a delay above the gap is a move made
// before the first answer came back.
const int kDelays[] = {0, 30, 100, 400};
// With the delays this makes 16 timings. At a delay of 100 and a gap of 50 the second change is
// made before the first answer, while at 30 and 50 it comes after.
const int kGaps[] = {0, 10, 50, 150};

} // namespace

TEST(SettingsLateAnswers, aSecondZvkChangeBeforeTheFirstAnswerKeepsTheFirst) {
    for (const auto &c : stompCases()) {
        for (const int delay : kDelays) {
            for (const int gap : kGaps) {
                SCOPED_TRACE(testing::Message() << c.name << ", answers " << delay << " ms late, moves " << gap << " ms apart");
                // A new rig for each timing, so that no run starts with the bytes the previous one
                // left.
                StompRig rig;
                testkit::RecordingUiPort ui;
                loadSettings(rig);
                StompPages pages(rig.controller.commands());
                // Makes sure that the expected values are not there from the start, as the test
                // would otherwise pass without any write.
                for (const auto &[at, value] : c.expected) ASSERT_NE(quint8(rig.device.settings[at]), value);
                rig.device.delayReplies(kSettingsWrite, delay);
                c.first(rig, pages);
                rig.vt.advanceBy(gap);
                c.second(rig, pages);
                // Counted from the second change, so it covers both late answers with two seconds
                // to spare.
                rig.vt.advanceBy(delay + 2000);
                const QByteArray held = rig.controller.systemSettings()->toBytes();
                for (const auto &[at, value] : c.expected) {
                    EXPECT_EQ(quint8(rig.device.settings[at]), value) << "device byte " << at;
                    EXPECT_EQ(quint8(held[at]), value) << "model byte " << at;
                }
                // Compares the whole record as well, which catches a write that changed some byte
                // outside the expected ones.
                EXPECT_EQ(held, rig.device.settings);
                EXPECT_TRUE(ui.toasts.isEmpty());
            }
        }
    }
}

TEST(SettingsLateAnswers, aSecondZrbChangeBeforeTheFirstAnswerKeepsTheFirst) {
    for (const int delay : kDelays) {
        for (const int gap : kGaps) {
            SCOPED_TRACE(testing::Message() << "answers " << delay << " ms late, moves " << gap << " ms apart");
            Rb7kRig rig;
            testkit::RecordingUiPort ui;
            loadSettings(rig);
            auto *block = blockField(rig.controller.systemSettings(), 6);
            ASSERT_NE(block, nullptr);
            rig.device.delayReplies(kSettingsWrite, delay);
            // Puts 9 at index 3 of block 6. That block starts at byte 13 of the record, so the
            // value is looked for at byte 16 below.
            engine::launch(applyAndWriteSystemSetting(rig.controller.commands(), 9, 3, block));
            rig.vt.advanceBy(gap);
            // The flag's field is looked up again from the record the controller holds now, not
            // from one kept since before the first write.
            engine::launch(setSystemFlagAndWrite(rig.controller.commands(), true,
                                                 intField(rig.controller.systemSettings(), rb7k::kParaFollow)));
            rig.vt.advanceBy(delay + 2000);
            EXPECT_EQ(quint8(rig.device.settings[13 + 3]), 9);
            EXPECT_EQ(quint8(rig.device.settings[9]), 1);
            EXPECT_EQ(rig.controller.systemSettings()->toBytes(), rig.device.settings);
        }
    }
}

TEST(SettingsLateAnswers, aRefusedWriteLeavesWhatTheDeviceHoldsSaysSoAndTheNextStartsFromIt) {
    StompRig rig;
    testkit::RecordingUiPort ui;
    loadSettings(rig);
    StompPages pages(rig.controller.commands());
    // A separate copy of the bytes, which later changes to the device's record do not touch.
    const QByteArray before = rig.device.settings;
    int settingsChanges = 0;
    QObject::connect(&rig.controller, &control::FamilyController::settingsChanged, [&] { ++settingsChanges; });
    rig.device.refuseSettingsWrites = true;
    rig.device.delayReplies(kSettingsWrite, 100);
    pages.eq.faderMoved(1, 0.0);
    // The refusal arrives after 100 ms, so by now the controller has had to give up the new value
    // and go back to the record the device kept.
    rig.vt.advanceBy(500);
    EXPECT_EQ(rig.controller.systemSettings()->toBytes(), before);
    EXPECT_EQ(rig.device.settings, before);
    EXPECT_EQ(ui.toasts, QStringList{control::settingsNotTakenText()});
    EXPECT_EQ(settingsChanges, 1) << "the pages redraw from the record the device kept";

    rig.device.refuseSettingsWrites = false;
    pages.eq.faderMoved(2, 1.0);
    rig.vt.advanceBy(500);
    const auto writes = rig.settingsWrites();
    // The refused write is in the list too, so entry 0 is that one and entry 1 is the next change.
    // Byte 1 of entry 1 must hold the old value and not the refused 100.
    ASSERT_EQ(writes.size(), 2);
    EXPECT_EQ(quint8(writes[1][1]), quint8(before[1])) << "the refused change is not sent again";
    EXPECT_EQ(quint8(rig.device.settings[2]), 0);
    EXPECT_EQ(rig.controller.systemSettings()->toBytes(), rig.device.settings);
}
