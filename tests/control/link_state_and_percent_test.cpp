// The control library's MIDI-link answer as installed from the link devices, and block parameters
// written as percentages on the third family.

#include "tests/support/stomp_state_seam.h"
#include "app/control/block_param_percent.h"
#include "app/control/midi_link_state.h"
#include "app/control/stomp_controller.h"
#include "app/controls/link_state.h"
#include "tests/control/control_fixture.h"

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::control;
using zyvo::control::test::hex;
using zyvo::control::test::LinkFixture;

namespace {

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

struct ProviderReset {
    ~ProviderReset() { controls::setMidiLinkActiveProvider({}); }
};

} // namespace

TEST(MidiLinkState, controlsThrottleOnBleMidiAndHeldOuterMidiLinksOnly) {
    ProviderReset reset;
    links::XDeviceOpt current;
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

TEST(BlockParamWrite, writesTheByteAndSendsTheBlocksControlNumber) {
    LinkFixture f;
    StompController c;
    c.setLink(&f.link);
    c.setSelection(std::make_unique<StompSelection>());
    c.applyDevicePresetGroup(devicePresetGroupFromScenes(0, {QByteArray(142, '\0'), std::nullopt, std::nullopt}));
    const auto amp = [&c] { return blockGroupOf(*c.currentPreset(), "amp"); };
    ASSERT_TRUE(amp());
    const int slot = int(catalog::EffectBlockType::amp);
    QList<int> woken;
    QObject::connect(&c, &FamilyController::blockParamsChanged, [&](int s) { woken << s; });

    // No CC map yet: the byte is stored, nothing is sent.
    EXPECT_TRUE(c.commands().setBlockParam("amp", slot, 2, 75));
    EXPECT_EQ(amp()->byteAt(2), 75);
    EXPECT_EQ(woken, QList<int>{slot});

    CcMap map;
    map.blocks["amp"] = hex("1011121314");
    testkit::StompStateSeam::ccMap(c) = map;
    EXPECT_TRUE(c.commands().setBlockParam("amp", slot, 2, 75));
    EXPECT_TRUE(c.commands().setBlockParam("amp", slot, 3, 40));
    EXPECT_EQ(amp()->byteAt(3), 40);
    // A position past the CC list: stored, not sent. No block, or a position outside it: nothing at all.
    EXPECT_TRUE(c.commands().setBlockParam("amp", slot, 6, 50));
    EXPECT_EQ(amp()->byteAt(6), 50);
    EXPECT_FALSE(c.commands().setBlockParam("none", slot, 1, 50));
    EXPECT_FALSE(c.commands().setBlockParam("amp", slot, amp()->byteSize(), 50));
    EXPECT_FALSE(c.commands().setBlockParam("amp", slot, -1, 50));
    f.vt.advanceBy(1000);
    EXPECT_EQ(f.shortMessages(), (QList<QByteArray>{hex("B0124B"), hex("B01328")}));
}
