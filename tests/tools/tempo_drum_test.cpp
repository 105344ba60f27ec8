// Tempo, drum machine and remembered device pair against the virtual ZRB-7K on virtual time.
#include "tests/support/rb7k_state_seam.h"
#include "app/control/rb7k/rb7k_controller.h"
#include "app/frame/preferences.h"
#include "app/links/once_promise.h"
#include "app/tools/device_pair_store.h"
#include "app/tools/drum_machine.h"
#include "app/tools/tempo_commands.h"
#include "app/tools/tempo_tap.h"
#include "tests/tools/tool_rig.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zyvo;
using virtual_devices::VirtualRequest;

namespace {

// A controller on the virtual device's link, with the two things a tempo write by tapping depends
// on: the control change map and a current preset.
struct Rb7kRig : tools::test::DeviceRig<virtual_devices::VirtualRb7k> {
    control::Rb7kController controller;
    Rb7kRig() {
        controller.setLink(&link);
        testkit::Rb7kStateSeam::setCcMap(controller, control::rb7kCcMapFrom(codec::ParamIndexMapRb7k()));
        // Loads the device's own first preset, so both sides agree on the tempo before a test
        // changes it.
        controller.commands().applyChainPresetGroup(control::chainPresetGroupFromBytes(0, device.presets[0][0]));
    }
    QList<VirtualRequest> framed(int command) const { return device.requestsOf(VirtualRequest::Kind::framed, command); }
    // Joins the two tempo bytes of the current preset into one number. It needs a current preset,
    // as the pointer is used unchecked.
    int presetTempo() {
        auto *p = controller.currentChainPreset();
        return codec::tempoFromBytes(int(p->tempoHigh.value()), int(p->tempoLow.value()));
    }
};

// Runs a task that may throw; the error text, or none when it finished normally.
template <typename T>
std::optional<QString> errorOf(testkit::ScopedVirtualTime &vt, QCoro::Task<T> task, std::optional<T> *result, int ms = 10000) {
    std::optional<QString> error;
    bool done = false;
    // The lambda gets everything as parameters because these are stored in the coroutine frame,
    // whereas captures would belong to the lambda object. When the task throws, the result is not
    // assigned and stays empty.
    auto wrap = [](QCoro::Task<T> t, std::optional<QString> *e, std::optional<T> *r, bool *d) -> QCoro::Task<void> {
        try {
            *r = co_await std::move(t);
        } catch (const std::exception &ex) {
            *e = QString::fromUtf8(ex.what());
        }
        *d = true;
    };
    auto w = wrap(std::move(task), &error, result, &done);
    // Moves time in steps of 10 ms and stops as soon as the task is done, so a test spends no more
    // virtual time than the command takes; the limit ends the wait for a task that hangs.
    for (int spent = 0; spent < ms && !done; spent += 10) vt.advanceBy(10);
    EXPECT_TRUE(done);
    return error;
}

} // namespace

TEST(TempoCommands, aTempoOf240TravelsAs1_112_1AndReadsBackAs240) {
    Rb7kRig rig;
    // Tempo bytes carry seven bits each: 240 = 1 * 128 + 112, so the high byte is 1 and the low
    // byte 112.
    EXPECT_EQ(codec::tempoHighByte(240), 1);
    EXPECT_EQ(codec::tempoLowByte(240), 112);
    EXPECT_EQ(codec::tempoFromBytes(1, 112), 240);

    EXPECT_EQ(rig.run(tools::setBpm(rig.controller.commands(), 240)), true);
    const auto sent = rig.framed(3);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].dir, 1);
    // High byte, low byte, then a 1 that matches the tempo option the controller holds after the
    // send.
    EXPECT_EQ(sent[0].payload, QByteArray::fromHex("017001"));
    EXPECT_EQ(rig.presetTempo(), 240);
    EXPECT_EQ(rig.controller.tempoOption(), 1);

    // The device now holds 240: a fresh read of another preset record gets it back.
    rig.controller.commands().applyChainPresetGroup(control::chainPresetGroupFromBytes(0, QByteArray(112, '\0')));
    // The preset just applied is made of zero bytes, so the 240 seen after this read can come only
    // from the device.
    EXPECT_EQ(rig.run(rig.controller.readTempo()), true);
    EXPECT_EQ(rig.presetTempo(), 240);
    EXPECT_EQ(rig.controller.tempoText().text(), QStringLiteral("240"));
}

TEST(TempoCommands, aTimedOutSetBpmV2FailsWithAnErrorAndLeavesThePresetUnchanged) {
    Rb7kRig rig;
    const int before = rig.presetTempo();
    // Starts at 0 because a successful send sets the option to 1; a failed one that still touched
    // it would be noticed.
    testkit::Rb7kStateSeam::setTempoOption(rig.controller, 0);
    rig.device.silence(3);
    std::optional<bool> result;
    // A timeout reaches the caller as an exception, not as false, so callers of the sending form
    // must be ready to catch it.
    const auto error = errorOf(rig.vt, tools::setBpm(rig.controller.commands(), 180), &result);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, QStringLiteral("setBpmV2 timeout"));
    // Nothing was returned, and preset and option are as before: the controller takes over the new
    // tempo only after the device has confirmed it.
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(rig.presetTempo(), before);
    EXPECT_EQ(rig.controller.tempoOption(), 0);

    // No link: the error of a missing device, the record again unchanged.
    rig.controller.setLink(nullptr);
    const auto noDevice = errorOf(rig.vt, tools::setBpm(rig.controller.commands(), 180), &result);
    EXPECT_EQ(noDevice, QStringLiteral("no connect"));
    EXPECT_EQ(rig.presetTempo(), before);
}

TEST(TempoCommands, theOtherToolCommandsFailAsResultsAndWritesWithoutSendKeepTheGivenFlag) {
    Rb7kRig rig;
    rig.device.silence(3);
    // Reading reports failure differently from setBpm: the task finishes normally, ok is false and
    // the error text is in the reply's data.
    const auto read = rig.run(tools::getBPM(&rig.link));
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->ok);
    EXPECT_EQ(read->reply.value("data").toString(), QStringLiteral("getBPM timeout"));
    EXPECT_EQ(rig.run(rig.controller.readTempo()), false);

    // With false as last argument nothing is sent, so the call succeeds although the device is
    // silent for command 3, and the preset changes at once.
    EXPECT_EQ(rig.run(tools::setBpm(rig.controller.commands(), 97, std::nullopt, false)), true);
    EXPECT_EQ(rig.presetTempo(), 97);
    testkit::Rb7kStateSeam::setTempoOption(rig.controller, 5);
    // No option given keeps the 5 that is stored, while the explicit 0 in the next call replaces
    // it.
    EXPECT_EQ(rig.run(tools::setBpm(rig.controller.commands(), 98, std::nullopt, false)), true);
    EXPECT_EQ(rig.controller.tempoOption(), 5);
    EXPECT_EQ(rig.run(tools::setBpm(rig.controller.commands(), 99, 0, false)), true);
    EXPECT_EQ(rig.controller.tempoOption(), 0);

    control::Rb7kController empty;
    // With neither preset nor link the result is a plain false, unlike the controller above that
    // had a preset but no link and failed with an error.
    EXPECT_EQ(rig.run(tools::setBpm(empty.commands(), 120)), false);
}

// A pattern number is category * 10 + position, so 60 is the first pattern of category 6 and 99
// the last one of category 9. Names are counted from 01, except in the last category, whose
// patterns are named by their metre.
TEST(DrumMachine, thePatternTableHasTenCategoriesOfTen) {
    const auto &table = tools::drumPatternTable();
    ASSERT_EQ(table.size(), 10);
    for (const auto &c : table) EXPECT_EQ(c.patterns.size(), 10);
    EXPECT_EQ(table[0].name, QStringLiteral("Pop"));
    EXPECT_EQ(tools::drumPatternName(0), QStringLiteral("Pop 01"));
    EXPECT_EQ(tools::drumPatternName(9), QStringLiteral("Pop 10"));
    EXPECT_EQ(tools::drumPatternName(60), QStringLiteral("Hip Hop 01"));
    EXPECT_EQ(tools::drumPatternName(90), QStringLiteral("Metro 4/4"));
    EXPECT_EQ(tools::drumPatternName(99), QStringLiteral("Metro 12/8"));
    // Numbers outside 0 to 99 give an empty name and do not wrap or clamp.
    EXPECT_EQ(tools::drumPatternName(100), QString());
    EXPECT_EQ(tools::drumPatternName(-1), QString());
}

TEST(DrumMachine, thePageClosedWithin300msLeavesTheDrumModeOff) {
    Rb7kRig rig;
    // The page changes a drum record the controller already holds, so the record has to be read
    // before the page opens.
    ASSERT_EQ(rig.run(tools::getDrum(rig.controller.commands())), true);
    ASSERT_TRUE(rig.controller.drum());
    {
        tools::DrumPage page(rig.controller.commands());
        page.open();
        // Closes before the delayed switch-on is due; the two seconds that follow would reveal a
        // timer that survived the close.
        rig.vt.advanceBy(200);
        page.close();
        page.close();
        rig.vt.advanceBy(2000);
    }
    EXPECT_EQ(rig.controller.drum()->drumMode->value(), 0);
    EXPECT_EQ(rig.device.drum[0], 0);
    // Only the close's "setDrum" went out, with the mode off.
    const auto writes = rig.device.requestsOf(VirtualRequest::Kind::framed, 25);
    // Counts writes alone. One entry for two close calls shows that the second does nothing, and
    // its first byte of 0 that the mode never went on in between.
    QList<QByteArray> sets;
    for (const auto &r : writes)
        if (r.dir == 1) sets << r.payload;
    ASSERT_EQ(sets.size(), 1);
    EXPECT_EQ(sets[0][0], 0);
}

TEST(DrumMachine, thePageLeftOpenSwitchesTheDrumModeOnOnceAndOffOnClosing) {
    Rb7kRig rig;
    ASSERT_EQ(rig.run(tools::getDrum(rig.controller.commands())), true);
    tools::DrumPage page(rig.controller.commands());
    page.open();
    // Just past the 300 ms delay, so the switch-on has been sent and the device has taken it.
    rig.vt.advanceBy(350);
    EXPECT_EQ(rig.device.drum[0], 1);
    EXPECT_EQ(rig.controller.drum()->drumMode->value(), 1);
    page.close();
    rig.vt.advanceBy(1000);
    EXPECT_EQ(rig.device.drum[0], 0);

    // Without a drum record nothing is sent at all.
    control::Rb7kController bare;
    bare.setLink(&rig.link);
    // Drops the requests of the first half, so the empty list below speaks for the second page
    // alone.
    rig.device.clearRequests();
    tools::DrumPage other(bare.commands());
    other.open();
    rig.vt.advanceBy(400);
    other.close();
    rig.vt.advanceBy(1000);
    EXPECT_TRUE(rig.device.requestsOf(VirtualRequest::Kind::framed, 25).isEmpty());
    // Without a record there is nothing to send, and the command says so with false instead of an
    // error.
    EXPECT_EQ(rig.run(tools::setDrumSettings(bare.commands(), 1)), false);
}

TEST(DrumMachine, drumControlsSendTheWholeRecord) {
    Rb7kRig rig;
    ASSERT_EQ(rig.run(tools::getDrum(rig.controller.commands())), true);
    tools::DrumValues v;
    v.pattern = 42;
    v.treble = 7;
    // The whole record travels; pattern lands in byte 2 and treble in byte 6.
    EXPECT_EQ(rig.run(tools::setDrumValues(rig.controller.commands(), v)), true);
    EXPECT_EQ(rig.device.drum[2], 42);
    EXPECT_EQ(rig.device.drum[6], 7);
    rig.device.silence(25);
    // A drum command the device leaves unanswered returns false, where a tempo write throws.
    EXPECT_EQ(rig.run(tools::setDrumSettings(rig.controller.commands(), 1)), false);
}

TEST(DrumMachine, theDrumReportsTempoFallsBackOneByteAndOnly17ByteReportsMoveTheDialog) {
    // Builds a report of zeros and puts the given bytes at position 13 and onwards, the place the
    // tempo is read from.
    auto report = [](std::initializer_list<int> tail, int size = 17) {
        QByteArray r(size, '\0');
        int i = 13;
        for (int b : tail) r[i++] = char(b);
        return r;
    };
    // Bytes 13 and 14 are tried first: 2 * 128 + 1 = 257 is out of range, so the pair one byte
    // later is used, 1 * 128 + 112 = 240.
    EXPECT_EQ(tools::drumReportTempo(report({2, 1, 112})), 240); // 257 is no tempo: bytes 14..15
    // Here the first pair already fits, 0 * 128 + 120 = 120, and the later one is not looked at.
    EXPECT_EQ(tools::drumReportTempo(report({0, 120, 0})), 120);
    // Both pairs are out of range, 3 * 128 + 127 = 511 and 127 * 128 + 127 = 16383, so there is no
    // tempo. A report too short to hold the bytes gives none either.
    EXPECT_EQ(tools::drumReportTempo(report({3, 127, 127})), std::nullopt);
    EXPECT_EQ(tools::drumReportTempo(QByteArray(10, '\0')), std::nullopt);

    control::Rb7kController c;
    testkit::Rb7kStateSeam::setDrum(c, std::make_unique<codec::DrumState>());
    QByteArray r = report({2, 1, 112});
    // Byte 7 tells the dialog what to do: 1 gives true, 0 gives false and another value such as 2
    // gives no answer.
    r[7] = 1;
    EXPECT_EQ(tools::onDrumReport(c.commands(), r), true);
    EXPECT_EQ(c.drum()->tempo(), 240);
    r[7] = 0;
    EXPECT_EQ(tools::onDrumReport(c.commands(), r), false);
    r[7] = 2;
    EXPECT_EQ(tools::onDrumReport(c.commands(), r), std::nullopt);
    QByteArray longer = report({0, 100, 0}, 18);
    longer[7] = 1;
    EXPECT_EQ(tools::onDrumReport(c.commands(), longer), std::nullopt);
    // The 18-byte report gave the dialog no answer, yet its tempo was stored: length limits the
    // answer, not the tempo.
    EXPECT_EQ(c.drum()->tempo(), 100);
}

TEST(TapTempo, tapsGiveTheIntervalTheScaleAndTheTempo) {
    struct Case {
        QList<double> taps;
        std::optional<double> interval; // after the last tap; none: no new interval
        std::optional<int> tempo;
    };
    // Intervals are held between 3516 / 44100, about 0.08 s, and 52800 / 44100, about 1.2 s,
    // before the tempo is taken from them. The tempo follows the detector's own scale, so half a
    // second gives 121 and not the 120 of 60 / 0.5. In the last row the pause drops the first two
    // taps, and 2.7 - 2.2 = 0.5 counts again.
    const QList<Case> cases{
        {{0.0}, std::nullopt, std::nullopt},
        {{0.0, 0.5}, 0.5, 121},
        {{0.0, 1.5}, 52800.0 / 44100, 60},         // held to the slowest reference
        {{0.0, 0.01}, 3516.0 / 44100, 240},        // the fastest maps to 0 %: taken as the range top
        {{0.0, 0.5, 1.0}, 0.5, 121},
        {{0.0, 0.4, 1.0}, 0.5, 121},               // (last - older) / 2 with three taps
        {{0.0, 0.5, 2.2}, std::nullopt, std::nullopt}, // a pause of 1.7 s or more starts afresh
        {{0.0, 0.5, 2.2, 2.7}, 0.5, 121},
    };
    for (const auto &c : cases) {
        tools::TapTempoDetector d;
        bool last = false;
        for (double t : c.taps) {
            d.addTap(t);
            // Updated after each tap as in real use; what counts is the answer for the last one,
            // which is false when that tap gave no new interval.
            last = d.updateTapInterval();
        }
        EXPECT_LE(d.taps().size(), 3);
        EXPECT_EQ(last, c.interval.has_value());
        if (c.interval) {
            EXPECT_NEAR(d.interval(), *c.interval, 1e-9);
            EXPECT_EQ(d.tapTempo(), *c.tempo);
        }
    }
    // The scale is a percentage of the allowed range: intervals below it give 0, those above it
    // 100, and 7111 / 44100 s sits at exactly 25, so the scale is not linear in time.
    EXPECT_NEAR(tools::TapTempoDetector::mapTapInterval(0.5), 49.77, 0.01);
    EXPECT_EQ(tools::TapTempoDetector::mapTapInterval(0.01), 0);
    EXPECT_EQ(tools::TapTempoDetector::mapTapInterval(5), 100);
    EXPECT_DOUBLE_EQ(tools::TapTempoDetector::mapTapInterval(7111.0 / 44100), 25);

    tools::TapTempoDetector many;
    for (int i = 0; i < 10; ++i) many.addTap(i * 0.3);
    // Only the latest three taps are kept, so the average follows a change of speed quickly.
    EXPECT_EQ(many.taps().size(), 3);
}

TEST(TapTempo, theSecondFamilysTapsGoToThePresetOrWithTheDrumOptionToTheDrumRecord) {
    Rb7kRig rig;
    tools::TapTempoDetector d;
    // The outer value says that the task finished, the inner one is the tempo; a single tap has no
    // interval, so the inner one is empty.
    const auto first = rig.run(tools::tapTempoRb7k(d, rig.controller.commands(), 10.0));
    ASSERT_TRUE(first);
    EXPECT_FALSE(*first);
    EXPECT_EQ(rig.run(tools::tapTempoRb7k(d, rig.controller.commands(), 10.5)), 121);
    EXPECT_EQ(rig.presetTempo(), 121);
    EXPECT_EQ(rig.controller.tempoText().text(), QStringLiteral("121"));

    // Fast taps are held to 240 at most, then to the drum record with the drum option.
    ASSERT_EQ(rig.run(tools::getDrum(rig.controller.commands())), true);
    tools::TapTempoDetector fast;
    rig.run(tools::tapTempoRb7k(fast, rig.controller.commands(), 20.0, true));
    // Taps 0.05 s apart lie under the shortest interval, so the tempo ends at 240.
    EXPECT_EQ(rig.run(tools::tapTempoRb7k(fast, rig.controller.commands(), 20.05, true)), 240);
    EXPECT_EQ(rig.controller.drum()->tempo(), 240);
    // The drum record holds the tempo in bytes 7 and 8, in the same two-part form: 1 and 112 for
    // 240.
    EXPECT_EQ(quint8(rig.device.drum[7]), 1);
    EXPECT_EQ(quint8(rig.device.drum[8]), 112);

    // A tempo the device did not take changes neither the preset nor the field: they show what it keeps.
    rig.device.silence(3);
    tools::TapTempoDetector slow;
    rig.run(tools::tapTempoRb7k(slow, rig.controller.commands(), 30.0));
    int refreshes = 0;
    // Connected after the first tap, so it counts just the refreshes caused by the tap whose send
    // fails.
    QObject::connect(&rig.controller, &control::FamilyController::changed, [&] { ++refreshes; });
    // Taps 1.5 s apart would give 60, clearly different from the 121 that must remain. Unlike
    // setBpm, tapping turns the timeout into an empty result.
    const auto failed = rig.run(tools::tapTempoRb7k(slow, rig.controller.commands(), 31.5));
    ASSERT_TRUE(failed);
    EXPECT_FALSE(*failed);
    EXPECT_EQ(rig.presetTempo(), 121);
    EXPECT_EQ(rig.controller.tempoText().text(), QStringLiteral("121"));
    EXPECT_EQ(rig.controller.commands().tempoEntry().text(), QStringLiteral("121"));
    EXPECT_EQ(refreshes, 0);
}

TEST(TapTempo, withoutTheCcMapOrACurrentPresetATapOnlyCounts) {
    // Runs once without a current preset and once without the map; either one missing is enough to
    // stop the send.
    for (bool noCcMap : {false, true}) {
        Rb7kRig rig;
        if (noCcMap) testkit::Rb7kStateSeam::setCcMap(rig.controller, std::nullopt);
        else rig.controller.commands().applyChainPresetGroup(nullptr);
        // Compared with the count after the taps, so requests from setting up the rig do not
        // matter.
        const int before = int(rig.framed(3).size());
        tools::TapTempoDetector d;
        rig.run(tools::tapTempoRb7k(d, rig.controller.commands(), 10.0));
        const auto second = rig.run(tools::tapTempoRb7k(d, rig.controller.commands(), 10.5));
        ASSERT_TRUE(second) << noCcMap;
        EXPECT_FALSE(*second) << noCcMap;
        EXPECT_EQ(int(rig.framed(3).size()), before) << "nothing sent";
        // The detector is fed before the controller is checked, so the rhythm is not lost while a
        // preset is still missing.
        EXPECT_EQ(d.taps().size(), 2) << "the taps still count";
    }
}

TEST(DevicePair, theRememberedPairIsReadBackOrNoneWithALogLine) {
    QTemporaryDir dir;
    // The preferences store is global; a file in a temporary folder keeps real settings out of the
    // test and makes the first lookup find nothing.
    frame::installPreferences(std::make_unique<frame::PreferencesStore>(dir.filePath("prefs.ini")));
    testkit::LogCapture log;
    EXPECT_EQ(tools::getEdrum(), std::nullopt);

    frame::setStringPref("edrum", R"({"usb":{"name":"ZYVO ZRB-7K","id":"usb:1"}})");
    auto pair = tools::getEdrum();
    ASSERT_TRUE(pair);
    // A part missing from the stored object is left empty and does not make the whole pair
    // invalid.
    EXPECT_FALSE(pair->ble);
    ASSERT_TRUE(pair->usb);
    EXPECT_EQ(pair->usb->name, QStringLiteral("ZYVO ZRB-7K"));
    EXPECT_EQ(pair->usb->id, QStringLiteral("usb:1"));

    // Three ways to be unusable: no JSON at all, valid JSON that is an array and not an object,
    // and an object that breaks off. Each gives no pair instead of an error to the caller.
    for (const char *bad : {"not json", "[1, 2]", "{\"ble\": "}) {
        frame::setStringPref("edrum", QString::fromLatin1(bad));
        EXPECT_EQ(tools::getEdrum(), std::nullopt) << bad;
    }
    EXPECT_TRUE(log.contains(QStringLiteral("getEdrum error: ")));
    // Takes the store out before the temporary folder goes; a lookup without a store also returns
    // no pair.
    frame::installPreferences(nullptr);
    EXPECT_EQ(tools::getEdrum(), std::nullopt);
}
