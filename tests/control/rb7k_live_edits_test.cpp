#include "app/control/rb7k_controller.h"
#include "app/links/device_model_requests.h"
#include "tests/control/control_fixture.h"

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::control;
using zyvo::control::test::hex;
using zyvo::control::test::LinkFixture;

namespace {
void prepare(Rb7kController &c) {
    c.applyChainPresetGroup(chainPresetGroupFromBytes(0, QByteArray(112, '\0')));
    CcMap map;
    map.blocks["amp"] = hex("30313233");
    map.singles["looperField4"] = 40;
    map.singles["looperField5"] = 41;
    map.singles["looper"] = 42;
    c.ccMap = map;
}
} // namespace

TEST(Rb7kLiveEdits, aKnobPositionIsStoredAndSentOnItsParametersCc) {
    LinkFixture f;
    Rb7kController c;
    c.setLink(&f.link);
    prepare(c);
    EXPECT_TRUE(c.sendKnobValue(2, "amp", 0.5));
    EXPECT_FALSE(c.sendKnobValue(7, "amp", 0.5)); // no CC for that parameter
    f.vt.advanceBy(500);
    const int value = links::sliderToPercentByte(0.5);
    EXPECT_EQ(f.shortMessages(), (QList<QByteArray>{QByteArray::fromHex("B032") + char(value)}));
    EXPECT_EQ(c.currentChainPreset()->amp.byteAt(2), value);
}

TEST(Rb7kLiveEdits, theLooperSendsTheWholeRecordUnlessField4Or5IsGiven) {
    LinkFixture f;
    f.answers[24] = [](const links::NEPStruct &) { return std::optional<QByteArray>(hex("00")); };
    Rb7kController c;
    c.setLink(&f.link);
    prepare(c);
    c.loopState = std::array<int, 6>{};
    EXPECT_EQ(f.run(c.setLooperParamsAlt(3)), true);
    ASSERT_EQ(f.framesSeen.size(), 1);
    EXPECT_EQ(f.framesSeen[0].msgId, 24);
    EXPECT_EQ(f.framesSeen[0].dir, 1);
    EXPECT_EQ(f.framesSeen[0].data, hex("030000000000"));
    EXPECT_EQ(f.run(c.setLooperParamsAlt(std::nullopt, 64, 9)), true); // field 4 wins over field 5
    f.vt.advanceBy(500);
    EXPECT_EQ(f.shortMessages(), (QList<QByteArray>{hex("B02840")}));
}

TEST(Rb7kLiveEdits, reportedControlChangesApplyThroughTheCcMapWithoutSending) {
    LinkFixture f;
    Rb7kController c;
    c.setLink(&f.link);
    prepare(c);
    c.loopState = std::array<int, 6>{};
    EXPECT_EQ(f.run(c.applyChainControlChange(hex("B03177"))), true);
    EXPECT_EQ(c.currentChainPreset()->amp.byteAt(1), 0x77);
    EXPECT_EQ(f.run(c.applyChainControlChange(hex("B02905"))), true);
    EXPECT_EQ((*c.loopState)[4], 5);
    EXPECT_EQ(f.run(c.applyChainControlChange(hex("B07F01"))), false);
    f.vt.advanceBy(500);
    EXPECT_TRUE(f.shortMessages().isEmpty());
    EXPECT_TRUE(f.framesSeen.isEmpty());
}
