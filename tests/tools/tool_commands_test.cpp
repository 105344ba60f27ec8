// The tool commands against the virtual devices: encoding, decoding and the failure forms.
#include "app/tools/tool_commands.h"

#include "tests/tools/tool_rig.h"

#include <gtest/gtest.h>

using namespace zyvo;
using tools::test::DeviceRig;

namespace {
// Runs the tuner commands against virtual devices and compares the bytes on the wire with the
// decoded records. The coroutine is driven by rig.run, whose outer optional tells whether it
// finished, while the value inside tells whether the command succeeded. Requests recorded by the
// device show direction 0 for a read and 1 for a write. Timeouts, absent links and replies of the
// wrong length go through the same path.
QByteArray hex(const char *h) { return QByteArray::fromHex(h); }
} // namespace

TEST(ToolCommands, getTunerDecodesTheFiveFieldsInOrder) {
    DeviceRig<virtual_devices::VirtualVk5a> rig;
    // The bytes are status, mode, pitch, mute and xmode in that order; hex 14 is pitch index 20.
    rig.device.tuner = hex("0103140102");
    auto state = rig.run(tools::getTuner(&rig.link));
    ASSERT_TRUE(state);
    ASSERT_TRUE(*state);
    const codec::TunerState &t = **state;
    EXPECT_EQ(t.status->value(), 1);
    EXPECT_EQ(t.tunerMode->value(), 3);
    EXPECT_EQ(t.tunerPitch->value(), 20);
    EXPECT_EQ(t.tunerMute->value(), 1);
    EXPECT_EQ(t.xmode->value(), 2);
    const auto sent = rig.tunerRequests();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].dir, 0);
    EXPECT_TRUE(sent[0].payload.isEmpty());
}

TEST(ToolCommands, setTunerSendsTheRecordBytesAndIsOkWhenAnswered) {
    DeviceRig<virtual_devices::VirtualQt40> rig;
    codec::TunerState state;
    // Mute is left unset and goes out as 00, the fourth byte of 01 02 0a 00 01.
    state.status->setValue(1);
    state.tunerMode->setValue(2);
    state.tunerPitch->setValue(10);
    state.xmode->setValue(1);
    auto result = rig.run(tools::setTuner(&rig.link, &state));
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->ok);
    EXPECT_EQ(result->bytes, hex("00"));
    EXPECT_EQ(rig.device.tunerRecord, hex("01020a0001"));
    const auto sent = rig.tunerRequests();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].dir, 1);
    EXPECT_EQ(sent[0].payload, hex("01020a0001"));
}

TEST(ToolCommands, aTimedOutCommandGivesNoRecordAndOkFalseWithoutThrowing) {
    DeviceRig<virtual_devices::VirtualVk5a> rig;
    // 111 is the command that tunerRequests filters on. The command's own timeout has to expire
    // within the 10000 ms that run allows, or the outer optional would be empty too.
    rig.device.silence(111);
    auto state = rig.run(tools::getTuner(&rig.link));
    ASSERT_TRUE(state);
    EXPECT_FALSE(*state);

    codec::TunerState record;
    auto result = rig.run(tools::setTuner(&rig.link, &record));
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->ok);
    EXPECT_TRUE(result->bytes.isEmpty());
    // The reply map's data is the failure text, not a byte list.
    EXPECT_EQ(result->reply.value("data").toString(), QStringLiteral("setTuner timeout"));
    EXPECT_FALSE(result->reply.value("success").toBool());
}

TEST(ToolCommands, noLinkOrNoRecordSendsNothingAndFails) {
    DeviceRig<virtual_devices::VirtualVk5a> rig;
    auto none = rig.run(tools::setTuner(&rig.link, nullptr));
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->ok);
    EXPECT_TRUE(rig.tunerRequests().isEmpty());

    codec::TunerState record;
    auto noLink = rig.run(tools::setTuner(nullptr, &record));
    ASSERT_TRUE(noLink);
    EXPECT_FALSE(noLink->ok);
    EXPECT_EQ(noLink->reply.value("data").toString(), QStringLiteral("setTuner no device connect"));

    // Without the result-map option a missing device is an error.
    bool threw = false;
    // The flag is a parameter, not a capture: a coroutine copies parameters into its frame, while
    // captures stay in the lambda object.
    auto failing = [](bool *t) -> QCoro::Task<void> {
        try {
            auto s = tools::sendToolCommand(nullptr, QStringLiteral("setBpmV2"), 3, 1, QByteArray(), false);
            co_await s;
        } catch (const links::DeviceRequestError &e) {
            *t = e.message() == QStringLiteral("no connect");
        }
    };
    // True here means the task ended normally, so the exception was caught inside it; threw then
    // confirms the message.
    EXPECT_TRUE(rig.runVoid(failing(&threw)));
    EXPECT_TRUE(threw);
}

TEST(ToolCommands, aShortOrOversizedTunerReplyIsHandledSafely) {
    struct Case {
        const char *reply;
        bool record;
        int pitch;
    };
    // A record needs five bytes: four give none, five give pitch 0a = 10, and of seven the last
    // two are ignored, leaving pitch 0b = 11.
    const Case cases[] = {{"", false, 0}, {"0102", false, 0}, {"01000a01", false, 0}, {"01000a0102", true, 10},
                          {"01000b01007f6e", true, 11}};
    for (const auto &c : cases) {
        DeviceRig<virtual_devices::VirtualVk5a> rig;
        rig.device.tuner = hex(c.reply);
        auto state = rig.run(tools::getTuner(&rig.link));
        ASSERT_TRUE(state) << c.reply;
        EXPECT_EQ(bool(*state), c.record) << c.reply;
        if (*state) { EXPECT_EQ((*state)->tunerPitch->value(), c.pitch) << c.reply; }
    }
}
