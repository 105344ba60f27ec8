// The control library's MIDI-link answer as installed from the link devices, and block parameters
// written as percentages on the third family.

#include "tests/support/stomp_state_seam.h"
#include "app/control/block_param_percent.h"
#include "app/control/midi_link_state.h"
#include "app/control/stomp/stomp_controller.h"
#include "app/controls/link_state.h"
#include "tests/control/control_fixture.h"

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::control;
using zyvo::control::test::hex;
using zyvo::control::test::LinkFixture;

namespace {

// The record is what separates a device in use from a mere list entry: without withRecord, obj
// stays empty. A bleMidi device gets the BLE record, and every other type gets the MIDI record.
links::XDeviceInfo deviceOf(links::XDeviceType type, bool withRecord) {
    links::XDeviceInfo d;
    d.type = type;
    d.name = "ZYVO QT-40";
    if (withRecord) {
        if (type == links::XDeviceType::bleMidi) d.obj = std::make_shared<links::BleDeviceRecord>();
        else d.obj = std::make_shared<links::MidiDeviceRecord>();
    }
    return d;
}

// The installed provider outlives the call that sets it, and the test's lambda refers to a local
// variable. Putting an empty provider back when the scope ends, also after a failed assertion,
// keeps later tests from reading that dead variable.
struct ProviderReset {
    ~ProviderReset() { controls::setMidiLinkActiveProvider({}); }
};

} // namespace

TEST(MidiLinkState, controlsThrottleOnBleMidiAndHeldOuterMidiLinksOnly) {
    ProviderReset reset;
    links::XDeviceOpt current;
    // The lambda captures current by reference, so assigning to it below changes the answer
    // without installing the provider again.
    installMidiLinkActiveProvider([&current] { return current; });
    struct Case {
        const char *what;
        links::XDeviceOpt device;
        bool active;
    } cases[] = {
        {"no device", std::nullopt, false},
        {"BLE-MIDI device on our link", deviceOf(links::XDeviceType::bleMidi, true), true},
        {"BLE-MIDI entry without its record", deviceOf(links::XDeviceType::bleMidi, false), false},
        {"host MIDI port held", deviceOf(links::XDeviceType::outerMidi, true), true},
        {"host MIDI entry without its port", deviceOf(links::XDeviceType::outerMidi, false), false},
        {"USB MIDI", deviceOf(links::XDeviceType::usbMidi, true), false},
    };
    for (const auto &c : cases) {
        current = c.device;
        EXPECT_EQ(controls::isMidiLinkActive(), c.active) << c.what;
    }
    // The answer follows the device each time it is asked.
    current = deviceOf(links::XDeviceType::bleMidi, true);
    EXPECT_TRUE(controls::isMidiLinkActive());
    current.reset();
    EXPECT_FALSE(controls::isMidiLinkActive());
}

// The fraction is limited to 0..1, scaled to 100 and rounded, and the inverted form counts down
// from 100. So 0.25 gives 75 inverted and 25 plain, 0.555 rounds up to 56, and -0.3 inverted gives
// 100 rather than 130. NaN has no percentage and gives nullopt.
TEST(BlockParamPercent, fractionsBecomeWholePercentsInvertedByDefault) {
    struct Case {
        double fraction;
        bool invert;
        std::optional<int> percent;
    } cases[] = {{0.25, true, 75}, {0.25, false, 25}, {0.0, true, 100}, {1.0, false, 100}, {0.555, false, 56},
                 {1.7, false, 100}, {-0.3, false, 0}, {-0.3, true, 100}, {std::nan(""), false, std::nullopt}};
    for (const auto &c : cases)
        EXPECT_EQ(percentOfFraction(c.fraction, c.invert), c.percent) << c.fraction << (c.invert ? " inverted" : "");
}
