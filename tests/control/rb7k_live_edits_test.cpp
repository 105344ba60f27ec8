/*
 * Checks how Rb7kController applies control changes that a device reports, and what its own edits
 * send. The first two tests give it a link with canned answers and look at the captured frames;
 * the others let a virtual device talk to it. The setup comes in layers: a tiny hand-made map,
 * then settings and tuner entries, then the locally built map over recognisable record bytes. A
 * report is looked up in the map, lands in the preset, settings, loop or tuner state, and must not
 * be sent back. Time is virtual, so timers move on only when a test advances it.
 */
#include "app/control/rb7k/rb7k_controller.h"
#include "app/control/rb7k/rb7k_block_params.h"
#include "app/control/rb7k/rb7k_start_read.h"
#include "app/tools/tuner_state.h"
#include "app/links/device_model_requests.h"
#include "tests/control/control_fixture.h"
#include "tests/support/rb7k_state_seam.h"
#include "tests/support/fake_transport.h"
#include "tests/support/virtual_device_link.h"
#include "virtual_devices/virtual_stomp_devices.h"

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::control;
using zyvo::control::test::hex;
using zyvo::control::test::LinkFixture;

namespace {
// Gives the controller a zeroed current preset and a small map. A number's position inside a
// block's list is the byte it writes: 0x31 is entry 1 of amp, so it stands for amp byte 1. The
// singles are written in decimal, so 40 and 41 travel as 0x28 and 0x29.
void prepare(Rb7kController &c) {
    c.commands().applyChainPresetGroup(chainPresetGroupFromBytes(0, QByteArray(112, '\0')));
    CcMap map;
    map.blocks["amp"] = hex("30313233");
    map.singles["looperField4"] = 40;
    map.singles["looperField5"] = 41;
    map.singles["looper"] = 42;
    testkit::Rb7kStateSeam::setCcMap(c, map);
}
} // namespace

TEST(Rb7kLiveEdits, theLooperSendsTheWholeRecordUnlessField4Or5IsGiven) {
    LinkFixture f;
    f.answers[24] = [](const links::NEPStruct &) { return std::optional<QByteArray>(hex("00")); };
    Rb7kController c;
    c.setLink(&f.link);
    prepare(c);
    // Six zeros as the starting record let the frame below show that just the first field was
    // replaced and the other five went along unchanged.
    testkit::Rb7kStateSeam::setLoopState(c, std::array<int, 6>{});
    int told = 0;
    QObject::connect(&c, &control::FamilyController::looperTunerChanged, [&] { ++told; });
    EXPECT_EQ(f.run(c.commands().setLooperParamsAlt(3)), true);
    EXPECT_EQ(told, 1) << "the answered record tells the looper page";
    ASSERT_EQ(f.framesSeen.size(), 1);
    EXPECT_EQ(f.framesSeen[0].msgId, 24);
    EXPECT_EQ(f.framesSeen[0].dir, 1);
    EXPECT_EQ(f.framesSeen[0].data, hex("030000000000"));
    EXPECT_EQ(f.run(c.commands().setLooperParamsAlt(std::nullopt, 64, 9)), true); // field 4 wins over field 5
    EXPECT_EQ(told, 2) << "so does the stored control change";
    // The messages are looked at after half a second of virtual time, so a second one that was
    // merely delayed would be seen as well.
    f.vt.advanceBy(500);
    // One control change leaves for the two values given: number 40 (0x28) with value 64 (0x40).
    // Nothing goes out for the 9.
    EXPECT_EQ(f.shortMessages(), (QList<QByteArray>{hex("B02840")}));
}

TEST(Rb7kLiveEdits, reportedControlChangesApplyThroughTheCcMapWithoutSending) {
    LinkFixture f;
    Rb7kController c;
    c.setLink(&f.link);
    prepare(c);
    testkit::Rb7kStateSeam::setLoopState(c, std::array<int, 6>{});
    EXPECT_EQ(f.run(c.applyChainControlChange(hex("B03177"))), true);
    EXPECT_EQ(c.currentChainPreset()->amp.byteAt(1), 0x77);
    // Number 0x29 is 41, the looperField5 entry, which lands at index 4 of the loop record.
    EXPECT_EQ(f.run(c.applyChainControlChange(hex("B02905"))), true);
    EXPECT_EQ((*c.loopState())[4], 5);
    // 0x7F is in none of the map's lists, so the report matches nothing and the result is false.
    EXPECT_EQ(f.run(c.applyChainControlChange(hex("B07F01"))), false);
    // Time has to pass before the two checks for silence, or a send still waiting on a timer would
    // go unnoticed.
    f.vt.advanceBy(500);
    EXPECT_TRUE(f.shortMessages().isEmpty());
    EXPECT_TRUE(f.framesSeen.isEmpty());
}

// ---------------------------------------------------------------- reported settings and tuner (virtual ZRB-7K)

namespace {
struct Rb7kDeviceFixture : testkit::VirtualDeviceLink<virtual_devices::VirtualRb7k> {
    Rb7kController c;
    Rb7kStartState *start = nullptr; // what the tuner pages read the reading from
    int notified = 0;
    Rb7kDeviceFixture() {
        c.attachToLink(&link);
        prepare(c);
        // The map is set as a whole, so the one from prepare is copied first and the new entries
        // are added to it.
        CcMap map = *c.ccMap();
        map.blocks[Rb7kController::kSettingsTripleA] = hex("505152");
        map.blocks[Rb7kController::kSettingsTripleB] = hex("535455");
        map.blocks[Rb7kController::kSettingsTripleC] = hex("565758");
        map.blocks[Rb7kController::kTunerQuad] = hex("595A5B5C");
        testkit::Rb7kStateSeam::setCcMap(c, map);
        testkit::Rb7kStateSeam::setSystemSettings(c, std::make_unique<codec::SystemSettingsRb7k>());
        start = new Rb7kStartState(&c);
        // Connected last, so the changes made by this constructor are not counted; those made by a
        // derived fixture are.
        QObject::connect(&c, &FamilyController::changed, [this] { ++notified; });
    }
    // The cast is unchecked: field must name a byte block, as 2, 6 and 7 do, and the settings
    // record must be present.
    QByteArray settingsBlock(int field) const {
        return static_cast<codec::ByteBlockField *>(c.systemSettings()->field(field))->data();
    }
    std::optional<bool> run(QCoro::Task<bool> task) { return test::runFor(vt, std::move(task), 1000); }
    // The ten virtual milliseconds give the message time to reach the controller before the caller
    // looks at the state.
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
        // A new fixture per case keeps notified at zero before the report and starts each block
        // from its defaults.
        Rb7kDeviceFixture f;
        const QByteArray before = f.settingsBlock(k.field);
        f.report(k.cc, 61);
        // The whole block is compared, so a write to a neighbouring byte fails too. For 0x52,
        // third in the triple 0x50 to 0x52, just byte 2 of field 6 may become 61.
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
    // The reported 40 is stored as 40 - 50 = -10, while state, note and string are taken as they
    // come.
    EXPECT_EQ(tools::tunerReading(f.c), (tools::TunerReading{1, 7, 5, -10})); // what the tuner pages show
    // Each of the four reports raises the revision by one.
    EXPECT_EQ(f.c.looperRevision(), revision + 4);
    f.report(0x5C, 50);
    EXPECT_EQ(tools::tunerReading(f.c).cents, 0);
}

TEST(Rb7kReportedControlChanges, withoutTheSettingsRecordOrTheListsNothingChanges) {
    Rb7kDeviceFixture f;
    // 0x50 is still in the map here; the report fails because there is no settings record to write
    // to.
    testkit::Rb7kStateSeam::setSystemSettings(f.c, nullptr);
    EXPECT_EQ(f.run(f.c.applyChainControlChange(hex("B05061"))), false);
    CcMap map = *f.c.ccMap();
    // With the quad gone from the map, 0x5C matches nothing, and the tuner reading stays at its
    // defaults.
    map.blocks.remove(Rb7kController::kTunerQuad);
    testkit::Rb7kStateSeam::setCcMap(f.c, map);
    EXPECT_EQ(f.run(f.c.applyChainControlChange(hex("B05C28"))), false);
    EXPECT_EQ(tools::tunerReading(f.c), tools::TunerReading{});
    EXPECT_EQ(f.run(f.c.applyChainControlChange(hex("B05C"))), false); // truncated
}

// ---------------------------------------------------------------- the locally built CC map, entry by entry

namespace {
// Everything a reported control change may touch.
struct Rb7kEditState {
    // The records are held as serialised bytes, so the defaulted comparison notices a change in
    // any byte and not just in the one a test expects.
    QByteArray preset, settings;
    std::array<int, 6> loop{};
    int looperLevel = 0;
    std::optional<int> looperValue, blockValue, switchValue;
    std::array<int, 4> tuner{};
    // True when both curves are there; one alone counts as false.
    bool curves = false;
    bool operator==(const Rb7kEditState &) const = default;
};

// Swaps in the map built from a default index map and fills the state with values that a report
// visibly changes.
struct Rb7kMapFixture : Rb7kDeviceFixture {
    QList<std::pair<int, int>> cabReads;
    Rb7kMapFixture() {
        testkit::Rb7kStateSeam::setCcMap(c, rb7kCcMapFrom(codec::ParamIndexMapRb7k()));
        QByteArray preset(ChainPresetRecord::kSize, '\0');
        // The bytes run from 1 to 50 and start again: byte 0 is 1, byte 49 is 50, byte 50 is 1.
        // None equals the 77 that the entry-by-entry test reports, so a matched entry cannot pass
        // for an unmatched one.
        for (int i = 0; i < preset.size(); ++i) preset[i] = char(i % 50 + 1);
        c.commands().applyChainPresetGroup(chainPresetGroupFromBytes(0, preset));
        QByteArray settings(codec::SystemSettingsRb7k::kSize, '\0');
        for (int i = 0; i < settings.size(); ++i) settings[i] = char(i + 1);
        testkit::Rb7kStateSeam::setSystemSettingsBytes(c, settings);
        // Loop field 1 and the looper level below both start at 2, since one control number writes
        // the two together.
        testkit::Rb7kStateSeam::setLoopState(c, std::array<int, 6>{1, 2, 9, 4, 5, 6});
        testkit::Rb7kStateSeam::setLooperValue(c, 9);
        testkit::Rb7kStateSeam::setLooperLevel(c, 2);
        testkit::Rb7kStateSeam::setSelectedBlockValue(c, 3);
        testkit::Rb7kStateSeam::setSwitchValue(c, 1);
        // Installed after the preset was applied, so cabReads starts empty and holds just the
        // reads that a test causes.
        c.commands().cabBytesReader = [this](int index, int model) -> std::optional<QByteArray> {
            cabReads.append({index, model});
            return QByteArray(8192, '\x01');
        };
    }
    Rb7kEditState state() const {
        // The values are matched by position, so they must follow the member order of
        // Rb7kEditState. Swapping looperValue, blockValue and switchValue would still compile, as
        // they share a type.
        return {c.currentChainPreset()->toBytes(), c.systemSettings()->toBytes(), *c.loopState(), c.looperLevel(), c.looperValue(),
                c.selectedBlockValue(), c.switchValue(), start->tunerRecord, c.cabCurveA() && c.cabCurveB()};
    }
};

// What a reported value v on control number cc must change, by the layout of the local map.
Rb7kEditState expectedAfter(Rb7kEditState s, int cc, int v) {
    // Both ends are included. Numbers that no line below handles (74, 86 to 88 and 102 to 127)
    // leave the state as it was. No number touches switchValue, so it has to keep its seeded 1.
    const auto inRange = [cc](int first, int last) { return cc >= first && cc <= last; };
    if (inRange(0, 71)) s.preset[cc] = char(v); // the nine block groups lie in the preset as in the map
    // The ir block: both curves are drawn, unless the cabinet (byte 2) is no factory one.
    if (inRange(30, 37)) s.curves = !(cc == 32 && v >= 50);
    if (cc == 72) s.preset[72] = char(v); // the extra switch
    if (cc == 73) s.blockValue = v;
    if (cc == 75) s.looperValue = v;
    // One number feeds two places, the loop record and the separate level; updating just one of
    // them fails the comparison.
    if (cc == 76) s.loop[1] = s.looperLevel = v;
    if (cc == 77) s.loop[4] = v;
    if (cc == 78) s.loop[3] = v;
    if (inRange(79, 81)) s.settings[4 + cc - 79] = char(v); // global EQ
    // The last entry alone is shifted: 77 on number 85 is stored as 27, while 77 on 84 stays 77.
    if (inRange(82, 85)) s.tuner[std::size_t(cc - 82)] = cc == 85 ? v - 50 : v;
    if (inRange(89, 91)) s.settings[13 + cc - 89] = char(v); // USB
    // These four settings are not adjacent, so a table gives their bytes: 93 writes byte 9 and 95
    // writes byte 21.
    if (inRange(92, 95)) s.settings[QList<int>{0, 9, 10, 21}[cc - 92]] = char(v);
    if (inRange(96, 98)) s.preset[73 + cc - 96] = char(v); // extra fields 1..3
    if (inRange(99, 101)) s.settings[17 + cc - 99] = char(v); // Mic&Pod
    return s;
}
} // namespace

TEST(Rb7kReportedControlChanges, everyEntryOfTheLocalMapChangesExactlyItsFieldAndSendsNothing) {
    for (int cc = 0; cc < 128; ++cc) {
        Rb7kMapFixture f;
        const Rb7kEditState before = f.state();
        // Seeding the map fixture may already have notified, so the later count is compared with
        // this one and not with zero.
        const int notifiedBefore = f.notified;
        // On number 32 a value of 50 or more is no factory cabinet and leaves the curves undrawn,
        // so 12 takes the place of 77 there.
        const int value = cc == 32 ? 12 : 77; // a factory cabinet
        f.report(cc, value);
        const Rb7kEditState expected = expectedAfter(before, cc, value);
        EXPECT_TRUE(f.state() == expected) << "control change " << cc;
        // Whether a number is mapped is read off the expected state itself, which is why the
        // seeded values have to differ from the reported one.
        if (expected == before) EXPECT_EQ(f.notified, notifiedBefore) << "control change " << cc << " matches nothing";
        else EXPECT_GT(f.notified, notifiedBefore) << "control change " << cc;
        EXPECT_TRUE(f.device.controlChanges().isEmpty()) << "control change " << cc;
        EXPECT_TRUE(f.device.requests().isEmpty()) << "control change " << cc;
    }
}

TEST(Rb7kReportedControlChanges, theMapsTunerQuadTakesTheDeviationAroundFifty) {
    Rb7kMapFixture f;
    // The numbers come from the map itself, so the test does not depend on where the quad lies.
    const auto quad = f.c.ccMap()->block(Rb7kController::kTunerQuad);
    ASSERT_TRUE(quad && quad->size() == 4);
    f.report(quint8(quad->at(0)), 1);
    f.report(quint8(quad->at(1)), 3);
    f.report(quint8(quad->at(2)), 6);
    f.report(quint8(quad->at(3)), 40);
    EXPECT_EQ(tools::tunerReading(f.c), (tools::TunerReading{1, 3, 6, -10}));
}

TEST(Rb7kReportedControlChanges, anIrBlockByteRefreshesTheIrNameAndBothCabinetCurves) {
    Rb7kMapFixture f;
    QList<std::optional<IrSlotListEntry>> entries;
    for (int i = 0; i < 20; ++i) {
        IrSlotListEntry e;
        e.slot = i;
        e.nameBlock = virtual_devices::VirtualDevice::nameBlock(QStringLiteral("Cab %1").arg(i));
        entries << e;
    }
    f.c.commands().setIrEntries(entries);
    const auto items = f.c.ccMap()->block(Rb7kController::kPresetItemBytes);
    ASSERT_TRUE(items && items->size() == 8);
    f.report(quint8(items->at(1)), 4); // the user IR slot
    EXPECT_EQ(f.c.irNameText().text(), QStringLiteral("Cab 4"));
    // The slot report is an ir block change too and may have read cabinets, so its reads are
    // dropped before the cabinet's own are checked.
    f.cabReads.clear();
    f.report(quint8(items->at(2)), 12); // the cabinet
    EXPECT_EQ(f.c.currentChainPreset()->ir.byteAt(2), 12);
    // Side A from the cabinet and the user IR slot; side B has no cabinet byte on this family.
    EXPECT_EQ(f.cabReads, (QList<std::pair<int, int>>{{12, 4}, {0, 0}}));
    EXPECT_TRUE(f.c.cabCurveA() && f.c.cabCurveB());
    EXPECT_TRUE(f.device.controlChanges().isEmpty());
}

TEST(Rb7kReportedControlChanges, theSingleSettingsSettersStoreAndSendOnTheirNumbers) {
    Rb7kMapFixture f;
    // Settings are counted from 1 while the list starts at 0, so setting 2 goes out on entry 1.
    // With four entries, setting 5 is refused.
    const auto list = f.c.ccMap()->block(Rb7kController::kSingleSettings);
    ASSERT_TRUE(list && list->size() == 4);
    EXPECT_TRUE(f.c.commands().setSingleSetting(2, 1)); // Para.Follow
    EXPECT_TRUE(f.c.commands().setSingleSetting(4, 1, false)); // the tempo mode, kept local
    EXPECT_FALSE(f.c.commands().setSingleSetting(5, 1));
    f.vt.advanceBy(50);
    EXPECT_EQ(f.c.systemSettings()->toBytes().at(9), 1);
    EXPECT_EQ(f.c.systemSettings()->toBytes().at(21), 1);
    const auto sent = f.device.controlChanges();
    // Two settings were stored but one message left: the false passed as third argument held the
    // tempo mode back.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].controller, quint8(list->at(1)));
    EXPECT_EQ(sent[0].value, 1);
    // Setting 1 is in range, so the refusal below comes from the absent record alone.
    testkit::Rb7kStateSeam::setSystemSettings(f.c, nullptr);
    EXPECT_FALSE(f.c.commands().setSingleSetting(1, 1));
}

TEST(Rb7kReportedControlChanges, withoutACurrentPresetThePresetEntriesChangeNothing) {
    Rb7kMapFixture f;
    // An empty group takes the current preset away. The numbers tried below reach an ordinary
    // block, the ir block, the extra switch and an extra field; each is refused, and 31 starts no
    // cabinet read.
    f.c.commands().applyChainPresetGroup(chainPresetGroupFromBytes(0, std::nullopt));
    for (int cc : {0, 31, 72, 96}) EXPECT_EQ(f.run(f.c.applyChainControlChange(QByteArray::fromHex("B0") + char(cc) + char(5))), false) << cc;
    EXPECT_TRUE(f.cabReads.isEmpty());
}

TEST(Rb7kReportedControlChanges, thePresetExtrasCarryingTheTempoRewriteTheTempoText) {
    Rb7kMapFixture f;
    const auto extras = f.c.ccMap()->block(Rb7kController::kPresetExtras);
    ASSERT_TRUE(extras && extras->size() == 3);
    f.report(quint8(extras->at(1)), 1);
    f.report(quint8(extras->at(2)), 2);
    // The two extras are the high and the low seven bits of the tempo: 1 * 128 + 2 = 130.
    EXPECT_EQ(f.c.tempoText().text(), QStringLiteral("130"));
}

TEST(Rb7kReportedControlChanges, aReportedParameterWakesOnlyItsBlocksBindingsAndAPresetChangeWakesTheChain) {
    Rb7kMapFixture f;
    testkit::Rb7kStateSeam::setDeviceState(f.c, QByteArray(3, '\0'));
    Rb7kBlockParams source(f.c.commands());
    // The local map numbers every preset byte by its place: the amp block's byte 2 is number 22, the delay's
    // block starts at 58.
    BlockParamBinding amp(source, Rb7kBlockParams::address(catalog::Rb7kBlockType::amp, 2));
    BlockParamBinding delay(source, Rb7kBlockParams::address(catalog::Rb7kBlockType::dly, 2));
    int ampWakes = 0, delayWakes = 0, chainWakes = 0;
    QObject::connect(&amp, &BlockParamBinding::changed, [&] { ++ampWakes; });
    QObject::connect(&delay, &BlockParamBinding::changed, [&] { ++delayWakes; });
    QObject::connect(&f.c, &FamilyController::chainChanged, [&] { ++chainWakes; });

    // Byte 22 was seeded with 23 and byte 60 with 11, so the 33 here and the 12 further down are
    // real changes.
    f.report(22, 33);
    EXPECT_EQ(amp.value(), 33);
    EXPECT_GE(ampWakes, 1);
    EXPECT_EQ(delayWakes, 0) << "another block's bindings sleep";
    EXPECT_EQ(chainWakes, 0) << "a parameter is not the chain";

    // Byte 2 of the delay block has number 58 + 2 = 60.
    f.report(60, 12);
    EXPECT_EQ(delay.value(), 12);
    EXPECT_GE(delayWakes, 1);

    // Cleared so that the wakes counted after the program change cannot come from the two reports
    // above.
    ampWakes = delayWakes = 0;
    f.device.sendProgramChange(0, 5);
    f.vt.advanceBy(1000);
    EXPECT_EQ(f.c.presetNumber(), 5);
    EXPECT_GE(chainWakes, 1) << "a preset change wakes the chain";
    EXPECT_GE(ampWakes, 1);
    EXPECT_GE(delayWakes, 1);
}
