#include "app/control/rb7k_controller.h"
#include "app/control/rb7k_start_host.h"
#include "app/tools/tuner_state.h"
#include "app/links/device_model_requests.h"
#include "tests/control/control_fixture.h"
#include "tests/support/virtual_device/virtual_stomp_devices.h"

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

// ---------------------------------------------------------------- reported settings and tuner (virtual ZRB-7K)

namespace {
struct Rb7kDeviceFixture {
    testkit::ScopedVirtualTime vt;
    testkit::LogCapture log;
    links::SendQueue queue;
    testkit::RecordingTransport transport;
    links::ProtocolLink link{&queue};
    testkit::VirtualRb7k device;
    Rb7kController c;
    Rb7kStartState *start = nullptr; // what the tuner pages read the reading from
    int notified = 0;
    Rb7kDeviceFixture() {
        link.setVidBytes(links::kDefaultIdentifier);
        link.bindTransports(&transport);
        transport.link = &link;
        device.attach(transport);
        c.attachToLink(&link);
        prepare(c);
        CcMap map = *c.ccMap;
        map.blocks[Rb7kController::kSettingsTripleA] = hex("505152");
        map.blocks[Rb7kController::kSettingsTripleB] = hex("535455");
        map.blocks[Rb7kController::kSettingsTripleC] = hex("565758");
        map.blocks[Rb7kController::kTunerQuad] = hex("595A5B5C");
        c.ccMap = map;
        c.systemSettings = std::make_unique<codec::SystemSettingsRb7k>();
        start = new Rb7kStartState(&c);
        QObject::connect(&c, &FamilyController::changed, [this] { ++notified; });
    }
    QByteArray settingsBlock(int field) const {
        return static_cast<codec::ByteBlockField *>(c.systemSettings->field(field))->data();
    }
    std::optional<bool> run(QCoro::Task<bool> task) { return test::runFor(vt, std::move(task), 1000); }
    void report(int cc, int value) {
        device.sendControlChange(0, cc, value);
        vt.advanceBy(10);
    }
};
} // namespace

TEST(Rb7kReportedControlChanges, settingsTheDeviceChangesLandInTheirSettingsBlockBytes) {
    struct Case {
        int cc;
        int field; // of the settings record: 6 USB, 7 Mic&Pod, 2 global EQ
        int byte;
    };
    for (const Case &k : {Case{0x50, 6, 0}, Case{0x52, 6, 2}, Case{0x53, 7, 0}, Case{0x55, 7, 2}, Case{0x56, 2, 0},
                          Case{0x58, 2, 2}}) {
        Rb7kDeviceFixture f;
        const QByteArray before = f.settingsBlock(k.field);
        f.report(k.cc, 61);
        QByteArray expected = before;
        expected[k.byte] = char(61);
        EXPECT_EQ(f.settingsBlock(k.field), expected) << k.cc;
        EXPECT_GT(f.notified, 0) << k.cc;
        EXPECT_TRUE(f.device.controlChanges().isEmpty()) << "nothing is sent back";
    }
}

TEST(Rb7kReportedControlChanges, theTunerReadingTakesStateNoteStringAndTheDeviationAroundFifty) {
    Rb7kDeviceFixture f;
    const int revision = f.c.looperRevision();
    f.report(0x59, 1);
    f.report(0x5A, 7);
    f.report(0x5B, 5);
    f.report(0x5C, 40);
    EXPECT_EQ(tools::tunerReading(f.c), (tools::TunerReading{1, 7, 5, -10})); // what the tuner pages show
    EXPECT_EQ(f.c.looperRevision(), revision + 4);
    f.report(0x5C, 50);
    EXPECT_EQ(tools::tunerReading(f.c).cents, 0);
}

TEST(Rb7kReportedControlChanges, withoutTheSettingsRecordOrTheListsNothingChanges) {
    Rb7kDeviceFixture f;
    f.c.systemSettings.reset();
    EXPECT_EQ(f.run(f.c.applyChainControlChange(hex("B05061"))), false);
    CcMap map = *f.c.ccMap;
    map.blocks.remove(Rb7kController::kTunerQuad);
    f.c.ccMap = map;
    EXPECT_EQ(f.run(f.c.applyChainControlChange(hex("B05C28"))), false);
    EXPECT_EQ(tools::tunerReading(f.c), tools::TunerReading{});
    EXPECT_EQ(f.run(f.c.applyChainControlChange(hex("B05C"))), false); // truncated
}
