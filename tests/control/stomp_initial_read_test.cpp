// The third family's controller against the virtual ZVK-5A: the initial read, the debounced preset select,
// the cabinet curves and the control changes the device sends.
#include "app/catalog/stomp_catalogue_state.h"
#include "app/codec/byte_utils.h"
#include "app/control/stomp/stomp_controller.h"
#include "app/links/protocol_link.h"
#include "app/links/send_queue.h"
#include "tests/support/stomp_state_seam.h"
#include "tests/support/fake_transport.h"
#include "tests/support/log_capture.h"
#include "virtual_devices/virtual_qt40.h"
#include "virtual_devices/virtual_stomp_devices.h"
#include "tests/support/recording_ui_port.h"
#include "tests/support/initial_read_rig.h"
#include "tests/support/virtual_device_link.h"
#include "tests/support/virtual_timers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zyvo;
using control::StompController;
using virtual_devices::VirtualRequest;

namespace {

// Joins a controller to the virtual ZVK-5A on virtual time, so a read moves on only while a test
// advances the clock. Tests set faults or state on the device first, run the initial read, then
// check two things: what the controller now holds and which requests the device logged, with their
// times. SelectRig and ModelInfoRig build on this rig for tests that begin from a finished read.
struct StompRig : testkit::VirtualDeviceLink<virtual_devices::VirtualVk5a> {
    StompController controller;
    QTemporaryDir cache;
    int loadFailures = 0;

    StompRig() {
        controller.setLink(&link);
        const QString folder = cache.path();
        // The cache goes to this rig's own temporary folder, so no IR file from another test can
        // stand in for a device read. The path is captured by value.
        controller.commands().irCacheDirectory = [folder]() -> QCoro::Task<std::optional<QString>> { co_return folder; };
        controller.markDeviceLoadFailed = [this] { ++loadFailures; };
    }
    // Steps the clock by 50 ms until the read has succeeded and both background tasks stand at 2,
    // or until the budget is spent (200000 ms is 4000 steps). The result speaks for the initial
    // read alone: it can be true while a background task is still unfinished, so callers check the
    // task states themselves.
    bool runRead(int ms = 200000) {
        std::optional<bool> ok;
        // The controller and the result are passed as parameters because a coroutine copies its
        // parameters into its frame, whereas captures would stay in the lambda object.
        auto wrap = [](StompController *c, std::optional<bool> *o) -> QCoro::Task<void> {
            const auto r = co_await c->runInitialRead();
            *o = r.success;
        };
        auto t = wrap(&controller, &ok);
        for (int i = 0; i < ms / 50 && !(ok && controller.presetTaskState() == 2 && controller.irTaskState() == 2); ++i)
            vt.advanceBy(50);
        return ok.value_or(false);
    }
    // The preset numbers of the stored-preset reads, one per scene request (first packages only).
    QList<int> storedPresetReads(int scene = 0) const {
        QList<int> out;
        for (const auto &r : device.requestsOf(VirtualRequest::Kind::packagedRead, 11)) {
            // A later package of the same read has a non-zero offset and would list its preset
            // again.
            if (r.offset != 0 || r.params.size() < 3 || quint8(r.params[2]) != scene) continue;
            // The number travels low byte first: 2c 01 gives 0x2c + 0x100 = 300.
            out << (quint8(r.params[0]) | (quint8(r.params[1]) << 8));
        }
        return out;
    }
};

} // namespace

TEST(StompInitialRead, readsSettingsCcMapStateAndCurrentPresetThenEveryPresetInOutwardPairs) {
    StompRig rig;
    // The walk outwards starts at the current preset, so fixing it at 0 fixes the whole expected
    // order.
    rig.device.selectPreset(0);
    ASSERT_TRUE(rig.runRead());

    ASSERT_TRUE(rig.controller.systemSettings());
    // The firmware is the version record's; the settings' first bytes stay the global EQ.
    EXPECT_EQ(rig.controller.firmwareText(), "2.0.1");
    EXPECT_EQ(rig.controller.systemSettings()->toBytes().left(4), QByteArray(4, char(50)));
    ASSERT_TRUE(rig.controller.ccMap());
    EXPECT_EQ(rig.controller.ccMap()->single("scene"), virtual_devices::VirtualVk5a::kSceneCc);
    // The virtual device numbers its block parameters upwards from this control number, starting
    // at the first cmp byte. Later tests add a byte offset to it.
    EXPECT_EQ(rig.controller.ccMap()->block("cmp")->at(0), char(virtual_devices::VirtualVk5a::kFirstParamCc));
    ASSERT_TRUE(rig.controller.currentPreset());
    EXPECT_EQ(rig.controller.presetNameText().text(), "Stomp 01");

    // Current preset first (the initial attempt), then 53 and 1, 52 and 2 ... and 27 read twice at the end.
    const QList<int> reads = rig.storedPresetReads();
    // One read of preset 0, then 27 pairs. The steps wrap round the 54 presets, and at distance 27
    // both directions meet: 0 + 27 and 54 - 27 are the same preset.
    ASSERT_EQ(reads.size(), 1 + 54);
    EXPECT_EQ(reads[0], 0);
    EXPECT_EQ(reads[1], 53);
    EXPECT_EQ(reads[2], 1);
    EXPECT_EQ(reads[53], 27);
    EXPECT_EQ(reads[54], 27);
    ASSERT_EQ(rig.controller.presetList().size(), 54);
    for (int n = 0; n < 54; ++n) {
        ASSERT_TRUE(rig.controller.presetList()[n]) << n;
        // Place 2 is the last of a preset's three scenes, so a name there shows that the preset
        // was read to its end. Index 0 is "Stomp 01".
        EXPECT_EQ(codec::bytesToText(rig.controller.presetList()[n]->places[2]->name.data()),
                  QString("Stomp %1").arg(n + 1, 2, 10, QLatin1Char('0')));
    }
    // Progress counts reads rather than presets, so it ends at 1 + 54 although the list has 54
    // entries.
    EXPECT_EQ(rig.controller.presetReadProgress(), 55);
    EXPECT_EQ(rig.loadFailures, 0);

    // IR lists: 60 factory and 60 user slots with their names; the capture slots named after the device's.
    EXPECT_EQ(rig.controller.cabModelEntries().size(), 60);
    EXPECT_EQ(rig.controller.userIrEntries().size(), 60);
    ASSERT_TRUE(rig.controller.userIrEntries()[0]);
    EXPECT_EQ(rig.controller.userIrEntries()[0]->storedName(), "OD S112");
    EXPECT_EQ(rig.controller.userIrEntries()[0]->samples.size(), 2048u);
    // The file number is the slot counted from 1: the first user IR follows 60 factory ones, so it
    // is 61. The name part is the display form, which spaces "OD S112" differently.
    EXPECT_TRUE(QFile::exists(rig.cache.path() + "/61.ODS 112.bin"));
    EXPECT_EQ(rig.controller.blackBoxList0().size(), 30);
}

TEST(StompInitialRead, aDeviceThatDoesNotAnswerTheVersionRequestStillOpensWithoutFirmware) {
    StompRig rig;
    // With no version status the device leaves that request unanswered; the firmware text then
    // stays empty while the read itself succeeds.
    rig.device.versionStatus.reset();
    ASSERT_TRUE(rig.runRead());
    EXPECT_FALSE(rig.controller.firmwareText());
    EXPECT_TRUE(rig.controller.currentPreset());
}

TEST(StompInitialRead, withoutDeviceStateReadsEighteenGroupsOfThree) {
    StompRig rig;
    // Without the answer to command 21 the controller does not know the current preset, so there
    // is no centre to read outwards from.
    rig.device.silence(21);
    // The budget is doubled because waiting for answers that do not come uses up virtual time.
    ASSERT_TRUE(rig.runRead(400000));
    EXPECT_FALSE(rig.controller.hasDeviceState());
    const QList<int> reads = rig.storedPresetReads();
    // Exactly 54 and not 55: with no current preset known, the extra first read is left out.
    ASSERT_EQ(reads.size(), 54);
    for (int n = 0; n < 54; ++n) EXPECT_EQ(reads[n], n);
    for (int n = 0; n < 54; ++n) EXPECT_TRUE(rig.controller.presetList()[n]);
}

TEST(StompInitialRead, aGroupWithAFailedReadKeepsItsOtherPresetsAndTheReadGoesOn) {
    StompRig rig;
    rig.device.silence(21);
    // Preset 7 scene 1 never answers: of the group 6..8 only 7 is missing.
    rig.device.dropReplies(virtual_devices::RequestMatch{11, -1, QByteArray::fromHex("070001")}, -1);
    // The initial read still counts as a success here; the missing preset shows only in the state
    // of the background task.
    ASSERT_TRUE(rig.runRead(400000));
    // State 1 means the task is still running. This allows up to another 200 seconds of virtual
    // time for it to settle.
    for (int i = 0; i < 4000 && rig.controller.presetTaskState() == 1; ++i) rig.vt.advanceBy(50);
    EXPECT_EQ(rig.controller.presetTaskState(), control::ListReadEnd::kPartial);
    ASSERT_EQ(rig.controller.presetList().size(), 54);
    for (int n = 0; n < 54; ++n) EXPECT_EQ(bool(rig.controller.presetList()[n]), n != 7) << n;
    // Preset 9 opens the group after the damaged one, so a request for it proves that the read did
    // not stop at 6..8.
    EXPECT_TRUE(rig.storedPresetReads().contains(9));
}

TEST(StompInitialRead, anAttemptWithoutSettingsIsRetriedOnceAfterTheRetryPause) {
    StompRig rig;
    // Command 20 carries the system settings, and an attempt cannot succeed without them.
    rig.device.silence(20);
    std::optional<bool> ok;
    auto wrap = [](StompController *c, std::optional<bool> *o) -> QCoro::Task<void> {
        const auto r = co_await c->runInitialRead();
        *o = r.success;
    };
    auto t = wrap(&rig.controller, &ok);
    // runRead is not used because it also waits for the background tasks; this loop ends as soon
    // as the read reports a result, good or bad.
    for (int i = 0; i < 2000 && !ok; ++i) rig.vt.advanceBy(50);
    ASSERT_TRUE(ok);
    EXPECT_FALSE(*ok);
    const auto settingsReads = rig.device.requestsOf(VirtualRequest::Kind::framed, 20);
    ASSERT_GE(settingsReads.size(), 2);
    // The first attempt starts 1000 ms in; the second one 1500 ms after the first gave up.
    EXPECT_EQ(settingsReads.first().at, 1000);
    // Neither attempt got as far as the preset list, so no half-filled list is left behind.
    EXPECT_TRUE(rig.controller.presetList().isEmpty());
}

TEST(StompInitialRead, aDeviceStateNamingAPresetPastTheEndStartsTheGroupedRead) {
    StompRig rig;
    rig.device.presetNumber = 120; // hostile: past the 54 presets
    ASSERT_TRUE(rig.runRead(400000));
    const QList<int> reads = rig.storedPresetReads();
    // A number outside 0..53 is handled like an unknown one: no separate first read, just the
    // groups from preset 0 upwards.
    ASSERT_EQ(reads.size(), 54);
    EXPECT_EQ(reads.first(), 0);
    EXPECT_FALSE(reads.contains(120));
}

// ---------------------------------------------------------------- debounced select

namespace {
struct SelectRig : StompRig {
    SelectRig() {
        // EXPECT rather than ASSERT, because ASSERT returns from the function and cannot be used
        // in a constructor.
        EXPECT_TRUE(runRead());
        // Forgets the traffic of the initial read, so the exact request counts in the tests cover
        // only what the test itself causes.
        device.clearRequests();
        transport.written.clear();
        transport.writtenAt.clear();
    }
    QList<int> programChanges() const {
        QList<int> out;
        for (const auto &r : device.requestsOf(VirtualRequest::Kind::programChange)) out << r.value;
        return out;
    }
    // Reads under command 12 fetch the current preset, unlike the stored ones under 11. Counting
    // only the first package of scene 0 gives one time for each whole preset read.
    QList<qint64> currentPresetReadTimes() const {
        QList<qint64> out;
        for (const auto &r : device.requestsOf(VirtualRequest::Kind::packagedRead, 12)) {
            if (r.offset == 0 && quint8(r.params[2]) == 0) out << r.at;
        }
        return out;
    }
};
} // namespace

TEST(StompPresetSelect, aRunOfSelectionsSendsEveryProgramChangeAndReadsOnceAfterTheLast) {
    struct Case {
        bool ble;
        int delay;
        qint64 readAfterLast;
    };
    // A BLE link adds 360 ms to the requested delay: 0 becomes 360 and 40 becomes 400. Any other
    // link waits just the delay it was given.
    for (const Case c : {Case{false, 0, 0}, Case{false, 50, 50}, Case{true, 0, 360}, Case{true, 40, 400}}) {
        SelectRig rig;
        rig.controller.commands().isBleMidiLink = [c] { return c.ble; };
        const qint64 start = rig.vt.now();
        // Gaps shorter than the read delay (none at all when there is no delay).
        const int gap = c.ble || c.delay > 0 ? 40 : 0;
        rig.controller.commands().selectStatePreset(4, true, true, c.delay);
        if (gap) rig.vt.advanceBy(gap);
        rig.controller.commands().selectStatePreset(5, true, true, c.delay);
        if (gap) rig.vt.advanceBy(gap);
        const qint64 last = rig.vt.now();
        rig.controller.commands().selectStatePreset(6, true, true, c.delay);
        // The stored record is on show at once.
        EXPECT_EQ(rig.controller.presetNameText().text(), "Stomp 07");
        rig.vt.advanceBy(2000);
        EXPECT_EQ(rig.programChanges(), (QList<int>{4, 5, 6})) << c.ble << c.delay;
        const auto reads = rig.currentPresetReadTimes();
        ASSERT_EQ(reads.size(), 1) << c.ble << c.delay;
        EXPECT_GE(reads[0], last + c.readAfterLast);
        // The 20 ms window leaves room for the request to go out, yet is too narrow to hide a wait
        // counted from the selection before when the gap is 40.
        EXPECT_LT(reads[0], last + c.readAfterLast + 20);
        EXPECT_EQ(last, start + 2 * gap);
        EXPECT_EQ(rig.device.presetNumber, 6);
        EXPECT_EQ(rig.controller.presetNameText().text(), "Stomp 07");
    }
}

TEST(StompPresetSelect, programChangesGoOnChannelZeroWithoutAFullMidiList) {
    SelectRig rig;
    // One byte is too short for a MIDI list, and its 5 must not be taken as the channel.
    testkit::StompStateSeam::setMidiBytes(rig.controller, QByteArray::fromHex("05"));
    rig.controller.commands().selectStatePreset(3, true, false);
    rig.vt.advanceBy(50);
    const auto pcs = rig.device.requestsOf(VirtualRequest::Kind::programChange);
    ASSERT_EQ(pcs.size(), 1);
    EXPECT_EQ(pcs[0].channel, 0);
}

TEST(StompPresetSelect, aHighPresetNumberIsReadWithBothBytesButSelectedWithSevenBits) {
    SelectRig rig;
    auto t = rig.controller.commands().fetchStatePreset(300);
    rig.vt.advanceBy(5000);
    const auto reads = rig.device.requestsOf(VirtualRequest::Kind::packagedRead, 11);
    ASSERT_FALSE(reads.isEmpty());
    // 300 is 0x012c, sent as 2c 01; the third byte is scene 0.
    EXPECT_EQ(reads[0].params.left(3), QByteArray::fromHex("2c0100"));
    rig.controller.commands().sendProgramChange(300);
    rig.vt.advanceBy(20);
    const auto pcs = rig.device.requestsOf(VirtualRequest::Kind::programChange);
    ASSERT_EQ(pcs.size(), 1);
    // A MIDI data byte holds seven bits, and the low seven bits of 300 are 44.
    EXPECT_EQ(pcs[0].value, 44);
}

// ---------------------------------------------------------------- cabinet curves

TEST(StompCabCurves, aFactoryCabinetDrawsACurveAndAUserIrClearsIt) {
    SelectRig rig;
    // 8192 bytes make 2048 samples of four bytes each, the size the curve must have.
    rig.controller.commands().cabBytesReader = [](int, int) -> std::optional<QByteArray> { return QByteArray(8192, '\x01'); };
    int notifications = 0;
    QObject::connect(&rig.controller, &StompController::changed, [&] { ++notifications; });
    ASSERT_TRUE(testkit::StompStateSeam::setBlockByte(rig.controller, "ir", 2, 59));
    // The curve is checked with no virtual time passing, so the load has to finish within the
    // call. The returned task is kept in a variable until the test ends.
    auto a = rig.controller.commands().loadCabResponse(59, 0, true);
    EXPECT_TRUE(rig.controller.cabCurveA());
    EXPECT_EQ(rig.controller.cabCurveA()->size(), 2048u);
    notifications = 0;
    // Factory cabinets take 0..59, so 60 is the first user slot and has no curve here.
    auto b = rig.controller.commands().loadCabResponse(60, 0, true);
    EXPECT_FALSE(rig.controller.cabCurveA());
    EXPECT_GT(notifications, 0);
    // Clearing a side that holds no curve tells nobody.
    notifications = 0;
    auto c = rig.controller.commands().loadCabResponse(60, 0, true);
    EXPECT_EQ(notifications, 0);
    // A cabinet that cannot be read leaves the old curve.
    auto d = rig.controller.commands().loadCabResponse(10, 0, false);
    rig.controller.commands().cabBytesReader = [](int, int) -> std::optional<QByteArray> { return std::nullopt; };
    auto e = rig.controller.commands().loadCabResponse(11, 0, false);
    EXPECT_TRUE(rig.controller.cabCurveB());
}

TEST(StompCabCurves, aSelectionRedrawsBothCurves400msLater) {
    SelectRig rig;
    QList<int> asked;
    rig.controller.commands().cabBytesReader = [&](int index, int) -> std::optional<QByteArray> {
        asked << index;
        return QByteArray(8192, '\x02');
    };
    // Each scene gets the same two cabinets, so the expected pair does not depend on which scene
    // is selected.
    for (auto &place : rig.controller.presetList()[2]->places) {
        place->ir.setByteAt(2, 5);
        place->ir.setByteAt(9, 6);
    }
    rig.controller.commands().selectStatePreset(2, true, false);
    // The two steps bracket the 400 ms: nothing at 390, both curves by 410.
    rig.vt.advanceBy(390);
    EXPECT_TRUE(asked.isEmpty());
    rig.vt.advanceBy(20);
    // Byte 2 is asked for before byte 9.
    EXPECT_EQ(asked, (QList<int>{5, 6}));
}

// ---------------------------------------------------------------- device information, incoming control changes

TEST(StompDeviceInfo, shortModelInformationIsIgnoredAndSettingsInformationIsKept) {
    EXPECT_FALSE(control::decodeModelInfo(QByteArray(5, '\1'), {}));
    // The banks at their fixed offsets: ng at 9, cmp at 15, ..., PL at 555, with the reserved block at zero.
    QByteArray table(558, '\0');
    table[0] = 7;
    table.replace(9, 3, QByteArray::fromHex("010203"));
    table.replace(15, 3, QByteArray::fromHex("0a0b0c"));
    // Records are three bytes long and the mod bank starts at 456, so record 1 sits at 459.
    table.replace(456 + 3, 3, QByteArray::fromHex("112233"));
    // The PL record fills bytes 555 to 557, the last three of the table.
    table.replace(555, 3, QByteArray::fromHex("445566"));
    const auto info = control::decodeModelInfo(table, {});
    ASSERT_TRUE(info);
    EXPECT_EQ(info->first, 7);
    // The counts follow from the offsets. From 9 on, the first seven banks hold 2 + 3 + 16 + 128 +
    // 20 + 7 + 6 = 182 records of three bytes, 546 in all, which ends at 555 where PL begins.
    const QList<std::pair<QString, int>> sizes{{"ng", 2},  {"cmp", 3}, {"efx", 16}, {"amp", 128},
                                               {"mod", 20}, {"dly", 7}, {"rvb", 6},  {"PL", 1}};
    for (const auto &[kind, n] : sizes) EXPECT_EQ(info->items.value(kind).size(), n) << kind.toStdString();
    EXPECT_EQ(info->items.value("ng").value(0), QByteArray::fromHex("010203"));
    EXPECT_EQ(info->items.value("cmp").value(0), QByteArray::fromHex("0a0b0c"));
    EXPECT_EQ(info->items.value("mod").value(1), QByteArray::fromHex("112233"));
    EXPECT_EQ(info->items.value("PL").value(0), QByteArray::fromHex("445566"));

    SelectRig rig;
    auto t = rig.controller.commands().readStateSettingsInfo();
    rig.vt.advanceBy(3000);
    ASSERT_TRUE(rig.controller.settingsInfo());
    EXPECT_EQ(rig.controller.settingsInfo()->size(), 32);
}

TEST(StompIncomingCc, looperLevelIsStoredFiftyBelowTheValue) {
    SelectRig rig;
    auto map = *rig.controller.ccMap();
    // Gives the looper four control numbers of its own: the first, 0x50, carries the state and the
    // last, 0x53, the level.
    map.blocks["looperList"] = QByteArray::fromHex("50515253");
    testkit::StompStateSeam::setCcMap(rig.controller, map);
    // The stored level must be signed: 0 - 50 gives -50, and the highest MIDI value gives 127 - 50
    // = 77.
    for (const auto &[value, stored] : {std::pair{50, 0}, std::pair{0, -50}, std::pair{127, 77}}) {
        auto t = rig.controller.onStateControlChange(QByteArray::fromHex("b053") + QByteArray(1, char(value)));
        EXPECT_EQ(rig.controller.looperStatus().value3, stored);
    }
    auto t = rig.controller.onStateControlChange(QByteArray::fromHex("b05001"));
    EXPECT_EQ(rig.controller.looperStatus().state, 1);
}

TEST(StompIncomingCc, aCabinetIndexChangeUpdatesEveryPlaceAndRedrawsBothCurves) {
    SelectRig rig;
    QList<int> asked;
    rig.controller.commands().cabBytesReader = [&](int index, int) -> std::optional<QByteArray> {
        asked << index;
        return QByteArray(8192, '\x02');
    };
    // IR group byte 2 sits after cmp 6, efx 8, amp 17, eq 14, ng 6, mod 14, dly 10, rvb 6 = 81 bytes.
    testkit::StompStateSeam::setBlockByte(rig.controller, "ir", 9, 12);
    const int cc = virtual_devices::VirtualVk5a::kFirstParamCc + 81 + 2;
    // Checks the sum above against the map the device sent, so a changed block layout fails here
    // and not in the checks below.
    ASSERT_EQ(quint8(rig.controller.ccMap()->block("ir")->at(2)), cc);
    auto t = rig.controller.onStateControlChange(QByteArray::fromHex("b0") + QByteArray(1, char(cc)) + QByteArray(1, char(33)));
    for (int s = 0; s < 3; ++s) EXPECT_EQ(quint8(rig.controller.currentGroup()->places[s]->ir.byteAt(2)), 33) << s;
    // Only byte 2 changed, yet the other side's cabinet 12 is loaded again too.
    EXPECT_EQ(asked, (QList<int>{33, 12}));
}

TEST(StompIncomingCc, aBlockParameterChangeLandsInItsBlockAndAnUnknownNumberChangesNothing) {
    SelectRig rig;
    // The whole preset is compared, so a stray write into any block would show.
    const QByteArray before = rig.controller.currentPreset()->toBytes();
    auto t0 = rig.controller.onStateControlChange(QByteArray::fromHex("b07f05"));
    EXPECT_EQ(rig.controller.currentPreset()->toBytes(), before);
    // efx byte 3: preset byte 6 + 3.
    auto t1 = rig.controller.onStateControlChange(QByteArray::fromHex("b0") +
                                                  QByteArray(1, char(virtual_devices::VirtualVk5a::kFirstParamCc + 9)) +
                                                  QByteArray(1, char(77)));
    EXPECT_EQ(quint8(rig.controller.currentPreset()->efx.byteAt(3)), 77);
    // The scene number selects the scene.
    auto t2 = rig.controller.onStateControlChange(QByteArray::fromHex("b0") +
                                                  QByteArray(1, char(virtual_devices::VirtualVk5a::kSceneCc)) + QByteArray(1, char(2)));
    EXPECT_EQ(int(rig.controller.selection()->scene.value()), 2);
}

// ---------------------------------------------------------------- tuner

TEST(StompTuner, applyingNoValuesStillSendsTheFiveFieldsAndNothingHappensBeforeSettings) {
    {
        // This rig has not read the device, so there are no settings to fill the tuner fields from
        // and nothing may be sent. The inner scope destroys it before the next rig is built.
        StompRig bare;
        auto t = bare.controller.commands().applyTunerSettings(1);
        bare.vt.advanceBy(3000);
        EXPECT_TRUE(bare.device.requestsOf(VirtualRequest::Kind::framed, 111).isEmpty());
    }
    SelectRig rig;
    testkit::RecordingUiPort ui{testkit::RecordingUiPort::KeepDialogs{}};
    const int revision = rig.controller.revision();
    // A field without a value keeps what the settings hold, here 0, so the payload is 00, 40 as
    // 28, 00, 01, 02.
    auto t1 = rig.controller.commands().applyTunerSettings(std::nullopt, 40, std::nullopt, 1, 2);
    rig.vt.advanceBy(3000);
    // With no values given, all five fields come from the settings. The same payload again shows
    // that the first call stored what it sent.
    auto t2 = rig.controller.commands().applyTunerSettings();
    rig.vt.advanceBy(3000);
    const auto sets = rig.device.requestsOf(VirtualRequest::Kind::framed, 111);
    ASSERT_EQ(sets.size(), 2);
    EXPECT_EQ(sets[0].payload, QByteArray::fromHex("0028000102"));
    EXPECT_EQ(sets[1].payload, QByteArray::fromHex("0028000102"));
    EXPECT_EQ(rig.device.tuner, QByteArray::fromHex("0028000102"));
    EXPECT_EQ(ui.loadings.count("show "), 2);
    EXPECT_EQ(ui.loadings.count("close "), 2);
    // Each call raises the revision by one, even the second, which changes no value.
    EXPECT_EQ(rig.controller.revision(), revision + 2);
}

TEST(StompDeviceReports, aPresetPickedOnTheDeviceIsShownAndReadWithoutEchoingTheProgramChange) {
    SelectRig rig;
    // Attaching lets the controller hear what the device sends unasked; the tests above hand such
    // messages to it directly.
    rig.controller.attachToLink(&rig.link);
    rig.device.pressPreset(12);
    // 50 ms is enough for the selection and the stored name to appear.
    rig.vt.advanceBy(50);
    EXPECT_EQ(int(rig.controller.selection()->presetNumber.value()), 12);
    EXPECT_EQ(rig.controller.presetNameText().text(), "Stomp 13");
    rig.vt.advanceBy(2000);
    // Sending the program change back would select on the device what it has just selected itself.
    EXPECT_TRUE(rig.device.requestsOf(VirtualRequest::Kind::programChange).isEmpty());
    EXPECT_EQ(rig.currentPresetReadTimes().size(), 1);

    // A parameter turned on the device reaches the preset through the CC map.
    rig.device.sendControlChange(0, virtual_devices::VirtualVk5a::kFirstParamCc + 9, 55, 0);
    rig.vt.advanceBy(20);
    EXPECT_EQ(quint8(rig.controller.currentPreset()->efx.byteAt(3)), 55);
}

// A read device with the catalogue state set, whose model-assign table's first value is 9.
struct ModelInfoRig : SelectRig {
    // The rig owns the state while the controller gets a bare pointer to it.
    std::shared_ptr<catalog::StompCatalogueState> state = catalog::StompCatalogueState::create();
    ModelInfoRig() {
        testkit::StompStateSeam::setAppState(controller, state.get());
        device.modelInfo = virtual_devices::VirtualVk5a::defaultModelAssignTable();
        device.modelInfo[0] = 9;
    }
    // The destructor body runs before the members go, so the controller lets go of the state while
    // it still exists.
    ~ModelInfoRig() { testkit::StompStateSeam::setAppState(controller, nullptr); }
};

TEST(StompDeviceInfo, modelInformationFillsTheAssignableModelsOfTheCatalogue) {
    ModelInfoRig rig;
    auto &state = rig.state;
    // Amp records 1 and 2 hold the device's own values; the gate's records are set too.
    rig.device.setModelAssignRecord("amp", 1, 1, 2, 3);
    rig.device.setModelAssignRecord("amp", 2, 4, 5, 6);
    rig.device.setModelAssignRecord("ng", 1, 7, 8, 9);
    // A copy, because the read below changes the catalogue's own list.
    const auto before = *state->assignable.modelsFor(catalog::EffectBlockType::amp);
    ASSERT_GE(before.size(), 2);
    auto t = rig.controller.commands().readStateModelInfo();
    rig.vt.advanceBy(3000);
    ASSERT_TRUE(rig.controller.modelInfo());
    EXPECT_EQ(rig.controller.modelInfo()->first, 9);
    const auto &amp = *state->assignable.modelsFor(catalog::EffectBlockType::amp);
    // Record 1 fills entry 0, and its bytes come out in reverse: 1, 2, 3 on the device become
    // third, second and first.
    EXPECT_EQ(amp[0].first, 3);
    EXPECT_EQ(amp[0].second, 2);
    EXPECT_EQ(amp[0].third, 1);
    EXPECT_EQ(amp[1].first, 6);
    EXPECT_EQ(amp[2], before[2]);
    // The gate's single record (count 1) copies nothing.
    EXPECT_EQ(*state->assignable.modelsFor(catalog::EffectBlockType::ng),
              *catalog::StompCatalogueState::create()->assignable.modelsFor(catalog::EffectBlockType::ng));
    testkit::StompStateSeam::setAppState(rig.controller, nullptr);
}

TEST(StompDeviceInfo, refreshRequestsWithin160MsLeadToOneReadOfTheGlobalRecordAndTheTable) {
    ModelInfoRig rig;
    const qint64 start = rig.vt.now();
    rig.controller.commands().scheduleModelInfoRefresh();
    rig.vt.advanceBy(100);
    rig.controller.commands().scheduleModelInfoRefresh();
    // At 259 ms the first request's 160 ms have long passed, so silence here shows that the second
    // request restarted the wait. The read is due at 260.
    rig.vt.advanceBy(159);
    EXPECT_TRUE(rig.device.requestsOf(VirtualRequest::Kind::packagedRead, 14).isEmpty());
    rig.vt.advanceBy(3000);
    const auto reads = rig.device.requestsOf(VirtualRequest::Kind::packagedRead, 14);
    QList<int> asked;
    for (const auto &r : reads)
        if (r.offset == 0) asked << quint8(r.params.at(0));
    EXPECT_EQ(asked, (QList<int>{4, 5})) << "the global record, then the model-assign table, once";
    ASSERT_FALSE(reads.isEmpty());
    EXPECT_EQ(reads.first().at, start + 100 + 160);
    ASSERT_TRUE(rig.controller.modelInfo());
    EXPECT_EQ(rig.controller.modelInfo()->first, 9);
}

TEST(StompInitialRead, untrustedCountsAndSilentSlotsDoNotDerailTheBackgroundTasks) {
    StompRig rig;
    // The device claims 100 kind-1 capture slots: only the family's 54 are asked for.
    rig.device.blackbox[1].assign(100, virtual_devices::VirtualDevice::blackboxHeader("Ghost", 1));
    // IR slot 5 never answers its checksum-and-name request.
    rig.device.dropReplies(virtual_devices::RequestMatch{9, -1, QByteArray(1, char(5))}, -1);
    ASSERT_TRUE(rig.runRead(400000));
    EXPECT_EQ(rig.controller.blackBoxList1().size(), 54);
    const auto factory = rig.controller.cabModelEntries();
    ASSERT_EQ(factory.size(), 60);
    // A slot that fails stays as an empty entry, so the ones after it keep their index; dropping
    // it would shift slot 6 to 5.
    EXPECT_FALSE(factory[5]);
    EXPECT_TRUE(factory[6]);
    EXPECT_TRUE(rig.log.contains("getAllIRCrcAndName error:"));
    // A silent slot is logged but does not count as a failed device load.
    EXPECT_EQ(rig.loadFailures, 0);
}


namespace {
template <class Device> using ForeignStompRig = testkit::InitialReadRig<StompController, Device>;
template <class Device> void expectStompRefuses(const QString &name) {
    SCOPED_TRACE(name.toStdString());
    // Created before the rig, so the message is recorded whenever the read shows it.
    testkit::RecordingUiPort ui;
    ForeignStompRig<Device> rig;
    // The value must be present and false: an empty result would not match, so a read that hangs
    // fails the test as well.
    EXPECT_EQ(rig.runRead(), std::optional<bool>(false));
    EXPECT_EQ(ui.toasts, QStringList{"The connected device is a " + name + ", not a ZVK-5A or ZVK-5M."});
}
} // namespace

TEST(StompInitialRead, anotherFamilysDeviceEndsTheReadAsFailedAndSaysSo) {
    expectStompRefuses<virtual_devices::VirtualQt40>(QStringLiteral("QT-40"));
    expectStompRefuses<virtual_devices::VirtualRb7k>(QStringLiteral("ZRB-7K"));
}
