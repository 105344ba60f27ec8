// The block parameter binding over the first and third families' controllers and virtual devices: value,
// range and text from the preset and the catalogue; a write stores, sends the family's numbers and notifies.
#include "app/catalog/chain_blocks.h"
#include "app/catalog/qt40_preset_record.h"
#include "app/control/block_param_binding.h"
#include "app/control/qt40/qt40_block_params.h"
#include "app/control/stomp/stomp_block_params.h"
#include "app/controls/param_attach.h"
#include "app/controls/rotary_knob.h"
#include "app/controls/segmented_fader.h"
#include "tests/control/qt40_read_fixture.h"
#include "tests/families/stomp_home_fixture.h"

#include <QSignalSpy>
#include <QSlider>

#include <gtest/gtest.h>

using namespace zyvo;
using catalog::EffectBlockType;
using control::BlockParamAddress;
using control::BlockParamBinding;
using control::BlockParamRange;
using control::StompBlockParams;
using P = control::StompBlockPosition;

namespace {

using CcList = QList<std::pair<int, int>>;

// The home page's rig (a ZVK-5A controller and its catalogue state) with the family's parameter source.
struct StompParamRig : test::StompHomeRig {
    // Built from the controller in the base struct, which is complete before this member is
    // initialised.
    StompBlockParams params{controller.commands()};
    // Hides the base's read to empty the message log afterwards, so that tests count only the
    // messages they cause themselves.
    bool read() {
        const bool ok = StompHomeRig::read();
        clearWire();
        return ok;
    }
    // Needs a successful read first, as the current preset is dereferenced unchecked. It returns a
    // reference, so a test can hold the block and see a later write in it.
    const codec::ByteBlockField &block(const QString &key) const { return *control::blockGroupOf(*controller.currentPreset(), key); }
    // Puts a byte straight into the controller's state, past the binding. No control change goes
    // out, so it can prepare a test without adding to the message log.
    void setByte(const QString &key, int position, int value) { testkit::StompStateSeam::setBlockByte(controller, key, position, value); }
};

// One row of the table test: the starting state, what the binding must show for it, and a write
// with its expected result. `written` and `sent` differ where the write is limited to the range.
struct StompCase {
    const char *what;
    EffectBlockType type;
    const char *key;
    int model;    // stored at the model position first (-1: the block has no model byte)
    int position; // the parameter index
    int stored;   // the byte the preset holds
    BlockParamRange range;
    const char *text;
    int written;  // a write of this value ...
    int sent;     // ... stores and sends this one
    bool deviceHoldsIt = true; // the virtual device keeps the blocks of its first map groups only
};

// The model decides how a byte is read, so several rows name one: the amp's position 2 has the
// range 0 to 1 with model 0 but 0 to 7 with model 2. The two EQ rows fit 0.3 dB a step around 50:
// 60 gives 3 and 45 gives -1.5. Limited writes are 150, which becomes 100, and 9, which becomes 7.
const StompCase kStompCases[] = {
    {"an amp model by name", EffectBlockType::amp, "amp", 2, 1, 2, {0, 127}, "BASSMATE", 3, 3},
    {"an amp knob as its percent", EffectBlockType::amp, "amp", 0, 4, 37, {0, 100}, "37", 64, 64},
    {"an amp knob limits a write to 100", EffectBlockType::amp, "amp", 0, 4, 37, {0, 100}, "37", 150, 100},
    {"an amp input chooser", EffectBlockType::amp, "amp", 0, 2, 1, {0, 1}, "1", 0, 0},
    {"the four-input chooser", EffectBlockType::amp, "amp", 2, 2, 3, {0, 7}, "3", 9, 7},
    {"an EQ band in dB from its catalogue range", EffectBlockType::eq, "eq", 0, 2, 60, {0, 100}, "3", 20, 20},
    {"an EQ band below zero", EffectBlockType::eq, "eq", 0, 2, 45, {0, 100}, "-1.5", 50, 50},
    {"the send/return mode switch shows its label", EffectBlockType::sr, "sr", 0, P::srMode, 0, {0, 1}, "BRANCH", 1, 1, false},
    {"a gate knob", EffectBlockType::ng, "ng", 0, 3, 80, {0, 100}, "80", 5, 5},
    {"a block's on/off", EffectBlockType::dly, "dly", -1, 0, 1, {0, 1}, "1", 0, 0},
    {"the IR block's stereo flag", EffectBlockType::ir, "ir", -1, P::irStereo, 0, {0, 1}, "0", 1, 1},
    {"the routing's parallel flag", EffectBlockType::rout, "rout", -1, P::routParallel, 0, {0, 1}, "0", 1, 1, false},
};

} // namespace

TEST(BlockParamBinding, thirdFamilyParametersGiveValueRangeTextAndAWriteThatStoresSendsAndNotifies) {
    // One read serves every row: a row stores the model and the byte it starts from itself.
    StompParamRig rig;
    ASSERT_TRUE(rig.read());
    for (const auto &c : kStompCases) {
        SCOPED_TRACE(c.what);
        rig.clearWire();
        // The model goes in before the parameter, as range and text depend on it. Rows with -1
        // leave the block's bytes alone here.
        if (c.model >= 0) rig.setByte(c.key, control::StompCcKey::blockModelPosition, c.model);
        rig.setByte(c.key, c.position, c.stored);
        // A reference into the preset, read again after the write to see the stored byte.
        const auto &block = rig.block(c.key);

        BlockParamBinding binding(rig.params, StompBlockParams::address(c.type, c.position));
        EXPECT_EQ(binding.value(), c.stored);
        EXPECT_EQ(binding.range(), c.range);
        EXPECT_EQ(binding.text(), QString::fromUtf8(c.text));

        // Attached after the bytes are prepared, so it counts only signals caused by the write.
        QSignalSpy notified(&binding, &BlockParamBinding::changed);
        EXPECT_TRUE(binding.write(c.written));
        EXPECT_EQ(quint8(block.byteAt(c.position)), c.sent) << "stored";
        // The whole list is compared, so a second message or one on another number fails too. The
        // number is looked up from the block key and position.
        EXPECT_EQ(rig.controlChanges(), (CcList{{rig.ccOf(c.key, c.position), c.sent}})) << "sent on the map's number";
        if (c.deviceHoldsIt) {
            EXPECT_EQ(rig.deviceBlockByte(c.key, c.position), c.sent) << "the device took it";
        }
        EXPECT_GE(notified.count(), 1);
        EXPECT_EQ(binding.value(), c.sent);
    }
}

TEST(BlockParamBinding, aThirdFamilyAddressOutsideThePresetReadsNothingAndWritesNothing) {
    StompParamRig rig;
    // Without a preset the value is empty and the write is refused, so a control may be bound
    // before the device has been read.
    EXPECT_FALSE(BlockParamBinding(rig.params, StompBlockParams::address(EffectBlockType::amp, 2)).value())
        << "no preset before the read";
    EXPECT_FALSE(BlockParamBinding(rig.params, StompBlockParams::address(EffectBlockType::amp, 2)).write(5));
    ASSERT_TRUE(rig.read());
    // Positions run from 0 to the size minus 1, so the size itself is the first one outside the
    // block.
    const int ampSize = rig.block("amp").byteSize();
    // The first four have a slot that gives no parameter: below zero, far above the block types,
    // the "none" type and PL. The other three have a valid block with a position before its first
    // byte, just past its last and far past it.
    const BlockParamAddress hostile[] = {{-1, 2}, {99, 2}, {int(EffectBlockType::none), 2}, {int(EffectBlockType::PL), 0},
                                         {int(EffectBlockType::amp), -1}, {int(EffectBlockType::amp), ampSize}, {int(EffectBlockType::amp), 100000}};
    for (const auto &a : hostile) {
        SCOPED_TRACE(testing::Message() << a.slot << "/" << a.param);
        BlockParamBinding binding(rig.params, a);
        EXPECT_FALSE(binding.value());
        EXPECT_TRUE(binding.text().isEmpty());
        EXPECT_FALSE(binding.write(1));
    }
    // Checked once after the loop, so it covers the refused writes of the whole list, and the one
    // tried before the read as well.
    EXPECT_TRUE(rig.controlChanges().isEmpty());
}

TEST(BlockParamBinding, thirdFamilyDeviceReportsReachTheBindingAsAChange) {
    StompParamRig rig;
    ASSERT_TRUE(rig.read());
    rig.setByte("ng", 1, 0);
    BlockParamBinding binding(rig.params, StompBlockParams::address(EffectBlockType::ng, 2));
    QSignalSpy notified(&binding, &BlockParamBinding::changed);
    // The device turns the gate's first knob: its control change on the map's number.
    rig.controller.onControlChangeMessage({QByteArray::fromHex("B0") + QByteArray(1, char(rig.ccOf("ng", 2))) + QByteArray(1, char(42)), {}});
    // The report is handed to the controller as raw MIDI: the control change status B0, the
    // controller number and the value 42. It is handled within the call, so the checks need no
    // settling.
    EXPECT_GE(notified.count(), 1);
    EXPECT_EQ(binding.value(), 42);
    EXPECT_TRUE(rig.controlChanges().isEmpty()) << "a report is not sent back";
}

TEST(BlockParamBinding, aDeviceReportOfOneBlocksParameterWakesThatBlockOnlyAndAPresetChangeWakesTheChain) {
    StompParamRig rig;
    ASSERT_TRUE(rig.read());
    // Two bindings on different blocks share one controller, which lets the test see whether a
    // report wakes only the block it belongs to.
    BlockParamBinding gate(rig.params, StompBlockParams::address(EffectBlockType::ng, 3));
    BlockParamBinding amp(rig.params, StompBlockParams::address(EffectBlockType::amp, 4));
    QSignalSpy gateWoken(&gate, &BlockParamBinding::changed);
    QSignalSpy ampWoken(&amp, &BlockParamBinding::changed);
    QSignalSpy chain(&rig.controller, &control::FamilyController::chainChanged);
    QSignalSpy preset(&rig.controller, &control::FamilyController::presetChanged);

    // The gate's knob turned on the device comes as the control change of the gate's own number.
    rig.device.sendControlChange(0, rig.ccOf("ng", 3), 42, 0);
    // The report travels from the virtual device to the controller, so it needs time to arrive,
    // unlike a message handed to the controller directly.
    rig.settle();
    EXPECT_EQ(gate.value(), 42);
    EXPECT_EQ(gateWoken.count(), 1);
    EXPECT_EQ(ampWoken.count(), 0) << "another block's binding sleeps";
    // A single parameter must not raise the chain or preset signals: a chain change wakes the
    // bindings of other blocks too, and the amp would be woken for a gate knob.
    EXPECT_EQ(chain.count(), 0);
    EXPECT_EQ(preset.count(), 0);

    // A preset picked on the device wakes the chain and, with it, every block's binding.
    rig.device.pressPreset(7);
    // Picking a preset gets a longer settling time than the single control change before.
    rig.settle(2000);
    EXPECT_GE(chain.count(), 1);
    EXPECT_GE(preset.count(), 1);
    EXPECT_GE(ampWoken.count(), 1);
    EXPECT_EQ(int(rig.controller.selection()->presetNumber.value()), 7);
}

// ---------------------------------------------------------------- the first family

namespace {

// A row for the first family: `slot` and `param` form the address, both counted from 0. `sent` is
// `written` after the limit to the range.
struct Qt40Case {
    const char *what;
    int slot;
    int param;
    int stored;
    int written;
    int sent;
};

// Slot 15 is the last one; the test after the next refuses 16. The third row writes 120 and
// expects 100.
const Qt40Case kQt40Cases[] = {
    {"the first parameter of slot 3", 3, 0, 12, 40, 40},
    {"the second parameter of slot 3", 3, 1, 90, 7, 7},
    {"a write above the range is limited", 3, 2, 50, 120, 100},
    {"the last slot", 15, 1, 0, 100, 100},
};

} // namespace

TEST(BlockParamBinding, firstFamilyParametersSelectTheSlotThenSendTheParametersNumber) {
    for (const auto &c : kQt40Cases) {
        SCOPED_TRACE(c.what);
        // Each row gets its own controller, virtual device and clock, so the slot selected by one
        // row cannot carry over to the next.
        control::test::Qt40DeviceFixture f;
        const auto ok = f.readAll();
        ASSERT_TRUE(ok && *ok);
        auto &controller = *f.controller;
        // A delay block with its first model (REPEAT, ECHO, INTEN.: plain 0..100 knobs).
        ASSERT_TRUE(control::Qt40StateSeam::editCurrentScene(controller, [&c](catalog::Qt40PresetRecord &preset) {
            // The slot's type and model go in together with the value, because the parameter's
            // range and text come from the chosen effect and not from the slot.
            control::setBlockByte(preset, c.slot, control::Qt40BlockByte::typeCode, catalog::qt40BlockCode(catalog::Qt40BlockType::dly));
            control::setBlockByte(preset, c.slot, control::Qt40BlockByte::model, 0);
            control::setBlockByte(preset, c.slot, control::Qt40BlockByte::firstParam + c.param, c.stored);
        }));
        // Drops the traffic of the full read, which would otherwise be mixed with the messages of
        // the write.
        f.device.clearRequests();

        control::Qt40BlockParams params(controller.commands());
        BlockParamBinding binding(params, {c.slot, c.param});
        EXPECT_EQ(binding.value(), c.stored);
        EXPECT_EQ(binding.range(), (BlockParamRange{0, 100}));
        EXPECT_EQ(binding.text(), QString::number(c.stored));

        QSignalSpy notified(&binding, &BlockParamBinding::changed);
        EXPECT_TRUE(binding.write(c.written));
        f.vt.advanceBy(100);
        QList<std::pair<int, int>> ccs;
        for (const auto &r : f.device.controlChanges()) ccs << std::make_pair(r.controller, r.value);
        // The parameter numbers carry no slot, so controller 64 must select the slot first; in the
        // other order the value would go to the slot selected before. The third row gives 64 with
        // 3, then 70 with 100, as 68 plus parameter 2 is 70.
        EXPECT_EQ(ccs, (QList<std::pair<int, int>>{{64, c.slot}, {68 + c.param, c.sent}}));
        // A block's parameters start at its byte 3, so parameter 2 is byte 5. The limited value
        // must be there in the controller's copy and, below, in the device's own scene.
        EXPECT_EQ(quint8(catalog::presetBlockBytes(*controller.currentBankPreset(), c.slot)[3 + c.param]), c.sent);
        EXPECT_EQ(quint8(catalog::presetBlockBytes(*f.device.editScene(f.device.scene), c.slot)[3 + c.param]), c.sent);
        EXPECT_GE(notified.count(), 1);
    }
}

TEST(BlockParamBinding, aFirstFamilyAddressOutsideTheChainWritesNothing) {
    control::test::Qt40DeviceFixture f;
    const auto ok = f.readAll();
    ASSERT_TRUE(ok && *ok);
    control::Qt40BlockParams params(f.controller->commands());
    f.device.clearRequests();
    // Slots just outside 0 to 15 come first, then a valid slot with a parameter index below zero,
    // past the end and far past it.
    for (const BlockParamAddress a : {BlockParamAddress{-1, 0}, {16, 0}, {3, -1}, {3, 15}, {3, 1000}}) {
        SCOPED_TRACE(testing::Message() << a.slot << "/" << a.param);
        BlockParamBinding binding(params, a);
        EXPECT_FALSE(binding.value());
        EXPECT_FALSE(binding.write(10));
    }
    // Gives a wrongly queued message time to reach the device before the log is checked for being
    // empty.
    f.vt.advanceBy(100);
    EXPECT_TRUE(f.device.controlChanges().isEmpty());
}

// ---------------------------------------------------------------- controls attached to a binding

TEST(BlockParamBinding, aKnobASliderAndAFaderAttachedToAParameterWriteItAndFollowTheDevice) {
    StompParamRig rig;
    ASSERT_TRUE(rig.read());
    // Model 0 makes position 4 a plain knob from 0 to 100, which the limits and the label below
    // rely on.
    rig.setByte("amp", 1, 0);
    rig.setByte("amp", 4, 30);
    BlockParamBinding gain(rig.params, StompBlockParams::address(EffectBlockType::amp, 4));

    controls::RotaryKnob knob(controls::RotaryKnobConfig{});
    controls::attachParam(knob, controls::paramPortOf(gain));
    // Attaching is enough to take over the value, the range and the text; no change has been
    // signalled yet.
    EXPECT_DOUBLE_EQ(knob.shownValue(), 30);
    EXPECT_EQ(knob.config().max, 100);
    EXPECT_EQ(knob.labelText(), "30");
    // 120 is one notch of a mouse wheel in Qt's units and moves the knob by one step, from 30 to
    // 31.
    knob.wheelStep(120);
    EXPECT_EQ(gain.value(), 31);
    EXPECT_EQ(rig.controlChanges(), (CcList{{rig.ccOf("amp", 4), 31}}));

    QSlider slider;
    controls::attachParam(slider, controls::paramPortOf(gain));
    EXPECT_EQ(slider.value(), 31);
    // A new QSlider ends at 99, so 100 shows that the range came from the parameter.
    EXPECT_EQ(slider.maximum(), 100);
    rig.clearWire();
    slider.setValue(55);
    // Exactly one message although two controls are attached: the knob moves along with the new
    // value and must not write it back, or the two would keep triggering each other.
    EXPECT_EQ(rig.controlChanges(), (CcList{{rig.ccOf("amp", 4), 55}}));
    EXPECT_DOUBLE_EQ(knob.shownValue(), 55) << "the knob follows the slider's write";

    controls::VerticalFader fader{controls::VerticalFaderConfig{}};
    controls::attachParam(fader, controls::paramPortOf(gain));
    // Attached last, the fader starts at the value the slider wrote and not at the 30 the test
    // began with.
    EXPECT_DOUBLE_EQ(fader.currentValue(), 55);
    EXPECT_EQ(fader.config().maxValue, 100);

    // A change the device reports moves both.
    rig.clearWire();
    rig.controller.onControlChangeMessage({QByteArray::fromHex("B0") + QByteArray(1, char(rig.ccOf("amp", 4))) + QByteArray(1, char(12)), {}});
    // One report with the value 12 must reach the three controls through the same binding, within
    // the call and without settling.
    EXPECT_EQ(slider.value(), 12);
    EXPECT_DOUBLE_EQ(knob.shownValue(), 12);
    EXPECT_DOUBLE_EQ(fader.currentValue(), 12);
    EXPECT_TRUE(rig.controlChanges().isEmpty()) << "following a report sends nothing";
}
