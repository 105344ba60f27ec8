// The second family's controller against the virtual ZRB-7K: the initial read, the debounced preset select
// and the cabinet curves.
#include "app/codec/byte_utils.h"
#include "app/control/rb7k/rb7k_controller.h"
#include "app/links/protocol_link.h"
#include "app/presets/rb7k_preset_files.h"
#include "app/links/send_queue.h"
#include "tests/support/fake_transport.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_ui_port.h"
#include "virtual_devices/virtual_qt40.h"
#include "virtual_devices/virtual_stomp_devices.h"
#include "tests/support/initial_read_rig.h"
#include "tests/support/virtual_device_link.h"
#include "tests/support/virtual_timers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zyvo;
using control::Rb7kController;
using virtual_devices::VirtualRequest;

namespace {

// The base class holds the clock, link and device, so they are built before the controller and
// destroyed after it.
struct Rb7kRig : testkit::VirtualDeviceLink<virtual_devices::VirtualRb7k> {
    Rb7kController controller;
    QTemporaryDir cache;
    int loadFailures = 0;

    Rb7kRig() {
        controller.setLink(&link);
        const QString folder = cache.path();
        // Each rig has its own temporary cache folder, so IR data kept by one test cannot answer a
        // read in another.
        controller.commands().irCacheDirectory = [folder]() -> QCoro::Task<std::optional<QString>> { co_return folder; };
        controller.markDeviceLoadFailed = [this] { ++loadFailures; };
    }
    // Gives the read's result, or an empty optional if it did not end within ms of virtual time;
    // the default is 8000 steps of 50 ms. Tests therefore compare with optional(true) or
    // optional(false), which keeps a refused read apart from one that never ended.
    std::optional<bool> runRead(int ms = 400000) {
        std::optional<bool> ok;
        auto wrap = [](Rb7kController *c, std::optional<bool> *o) -> QCoro::Task<void> {
            const auto r = co_await c->runInitialRead();
            *o = r.success;
        };
        auto t = wrap(&controller, &ok);
        for (int i = 0; i < ms / 50; ++i) {
            // runInitialRead() reports success while presets and IRs are still being fetched, so
            // after a success the loop goes on until both task states are 2. A failure ends it at
            // once, since those states need not get there.
            if (ok && (!*ok || (controller.presetTaskState() == 2 && controller.irTaskState() == 2))) break;
            vt.advanceBy(50);
        }
        return ok;
    }
    QList<int> storedPresetReads() const {
        QList<int> out;
        // A preset's number is sent as two bytes, low byte first, so 98 arrives as 98 and 0.
        // Counting only offset 0 lists a preset once, even when its data is read in several
        // pieces.
        for (const auto &r : device.requestsOf(VirtualRequest::Kind::packagedRead, 11)) {
            if (r.offset == 0 && r.params.size() >= 2) out << (quint8(r.params[0]) | (quint8(r.params[1]) << 8));
        }
        return out;
    }
};

} // namespace

TEST(Rb7kInitialRead, readsStateDrumAndCurrentPresetThenEveryPresetInPairsAboveAndBelow) {
    Rb7kRig rig;
    // 98 is the last of the 99 presets, so its upper neighbour has to wrap round to 0 while the
    // lower one is 97.
    rig.device.selectPreset(98);
    // Written before the read, so finding 7 in the controller's drum record shows that the value
    // came from the device.
    rig.device.drum[2] = 7;
    ASSERT_EQ(rig.runRead(), std::optional<bool>(true));

    // No MIDI-parameter request: the map is made locally.
    EXPECT_TRUE(rig.device.requestsOf(VirtualRequest::Kind::framed, 15).isEmpty());
    ASSERT_TRUE(rig.controller.ccMap());
    ASSERT_TRUE(rig.controller.drum());
    EXPECT_EQ(quint8(rig.controller.drum()->toBytes()[2]), 7);
    EXPECT_EQ(rig.controller.presetNumber(), 98);
    // Numbers count from 0 and the names from 1, so preset 98 is called "Rig 99".
    EXPECT_EQ(rig.controller.presetNameText().text(), "Rig 99");

    const QList<int> reads = rig.storedPresetReads();
    // One read for the current preset and 98 for the others. Together with the sorted comparison
    // below, this shows that no preset is skipped or read twice.
    ASSERT_EQ(reads.size(), 1 + 98);
    EXPECT_EQ(reads[0], 98);
    EXPECT_EQ(reads[1], 0);  // above, wrapping
    EXPECT_EQ(reads[2], 97); // below
    QList<int> sorted = reads;
    std::sort(sorted.begin(), sorted.end());
    for (int n = 0; n < 99; ++n) EXPECT_EQ(sorted[n], n);
    ASSERT_EQ(rig.controller.presetList().size(), 99);
    for (int n = 0; n < 99; ++n) ASSERT_TRUE(rig.controller.presetList()[n]) << n;

    // 20 factory IR slots over command 87; no user list.
    EXPECT_EQ(rig.controller.factoryIrEntries().size(), 20);
    EXPECT_EQ(rig.controller.captureSlotNames().size(), 10);
    EXPECT_EQ(rig.controller.captureSlotNames()[0].modelIndex, 50);
    EXPECT_EQ(rig.loadFailures, 0);
}

// The preset being played, saved while the list is still being read: when the read ends the list keeps the
// saved preset, so coming back to it shows what was saved (the read used to put back the copy from before).
TEST(Rb7kInitialRead, aPresetSavedWhileTheListIsReadKeepsTheSavedCopy) {
    Rb7kRig rig;
    rig.device.selectPreset(98);
    rig.device.replyDelayMs = 5; // so that the list read takes a while
    std::optional<bool> ok;
    auto wrap = [](Rb7kController *c, std::optional<bool> *o) -> QCoro::Task<void> { *o = (co_await c->runInitialRead()).success; };
    auto t = wrap(&rig.controller, &ok);
    // The clock moves by 1 ms at a time to stop as soon as preset 0 is asked for. Starting from
    // 98, that is the next one in turn, so slot 98's old copy has already been requested and most
    // of the list is still to come.
    for (int i = 0; i < 400000 && !rig.storedPresetReads().contains(0); ++i) rig.vt.advanceBy(1);
    ASSERT_TRUE(ok && *ok);
    ASSERT_NE(rig.controller.presetTaskState(), 2) << "the list is still being read";
    ASSERT_TRUE(rig.controller.currentChainPreset());
    QByteArray saved = rig.controller.currentChainPreset()->toBytes();
    // Byte 1 becomes 0 or 1 and always differs from before: 0 gives 1, 1 gives 0, and 4 gives 1.
    // Without a difference the old and the saved copy could not be told apart at the end.
    saved[1] = char((quint8(saved[1]) + 1) % 2); // another gate model
    std::optional<bool> stored;
    // The bytes are passed by value, so the coroutine has its own copy while it waits for the
    // device.
    auto saveWrap = [](Rb7kController *c, QByteArray bytes, std::optional<bool> *o) -> QCoro::Task<void> {
        *o = co_await presets::saveRb7kPresetToSlot(c->commands(), bytes, 98);
    };
    auto s = saveWrap(&rig.controller, saved, &stored);
    // Both the save and the list read have to finish before the check, because it is the end of
    // the list read that could put the older copy back.
    for (int i = 0; i < 8000 && !(stored && rig.controller.presetTaskState() == 2); ++i) rig.vt.advanceBy(50);
    ASSERT_EQ(stored, std::optional<bool>(true));
    ASSERT_EQ(rig.controller.presetTaskState(), 2);
    ASSERT_TRUE(rig.controller.presetList().value(98));
    // Only as many bytes as were saved are compared, so a longer list entry can still match.
    EXPECT_EQ(rig.controller.presetList()[98]->place->toBytes().left(saved.size()), saved);
}

TEST(Rb7kInitialRead, withoutACurrentPresetTheGroupsOfFiveCoverEveryPreset) {
    Rb7kRig rig;
    rig.device.presetNumber = 110; // hostile: past the 99 presets
    ASSERT_EQ(rig.runRead(), std::optional<bool>(true));
    EXPECT_FALSE(rig.controller.presetNumber());
    const QList<int> reads = rig.storedPresetReads();
    // With no valid current preset nothing is read ahead, so the order is simply 0 to 98. Groups
    // of five give 19 full groups and one of four, and leaving out that short group would make the
    // count 95.
    ASSERT_EQ(reads.size(), 99);
    for (int n = 0; n < 99; ++n) EXPECT_EQ(reads[n], n);
    // The last, short group (95..98) is read too.
    for (int n = 90; n < 99; ++n) EXPECT_TRUE(rig.controller.presetList()[n]) << n;
}

TEST(Rb7kInitialRead, anUndecodableDeviceStateEndsTheAttemptAfterTheDrumRead) {
    Rb7kRig rig;
    // Command 21 goes unanswered, so no device state arrives. The drum is still asked for before
    // the attempt is given up, and the whole sequence is tried twice, hence two drum requests and
    // no read of the current preset.
    rig.device.silence(21);
    ASSERT_EQ(rig.runRead(20000), std::optional<bool>(false));
    // Both attempts got as far as the drum read, neither read the current preset.
    EXPECT_EQ(rig.device.requestsOf(VirtualRequest::Kind::framed, 25).size(), 2);
    EXPECT_TRUE(rig.device.requestsOf(VirtualRequest::Kind::packagedRead, 12).isEmpty());
}

TEST(Rb7kPresetSelect, selectsAtOnceOnChannelZeroAndReadsOnceAfterTheBleDelay) {
    Rb7kRig rig;
    ASSERT_EQ(rig.runRead(), std::optional<bool>(true));
    rig.device.clearRequests();
    rig.controller.commands().isBleMidiLink = [] { return true; };
    rig.controller.commands().selectPresetDebounced(10);
    rig.vt.advanceBy(100);
    // The delay is measured from the second selection. It comes 100 ms after the first, while that
    // one's read is still waiting, so the first read has to be dropped and a single one made for
    // preset 11.
    const qint64 last = rig.vt.now();
    rig.controller.commands().selectPresetDebounced(11);
    // No time has passed since the call, so the name has to come from the list read earlier and
    // not from a new answer.
    EXPECT_EQ(rig.controller.presetNameText().text(), "Rig 12");
    // One millisecond short of the 360 ms delay nothing may have been read yet; the check on
    // reads[0] below covers the other side of that limit.
    rig.vt.advanceBy(359);
    EXPECT_TRUE(rig.device.requestsOf(VirtualRequest::Kind::packagedRead, 12).isEmpty());
    rig.vt.advanceBy(2000);
    const auto pcs = rig.device.requestsOf(VirtualRequest::Kind::programChange);
    // Only the read is held back. Both selections go out as program changes, the second with the
    // plain value 11.
    ASSERT_EQ(pcs.size(), 2);
    EXPECT_EQ(pcs[0].channel, 0);
    EXPECT_EQ(pcs[1].value, 11);
    QList<qint64> reads;
    for (const auto &r : rig.device.requestsOf(VirtualRequest::Kind::packagedRead, 12)) {
        if (r.offset == 0) reads << r.at;
    }
    ASSERT_EQ(reads.size(), 1);
    EXPECT_GE(reads[0], last + 360);
    EXPECT_EQ(rig.controller.presetNameText().text(), "Rig 12");
}

TEST(Rb7kCabCurves, cabinet49DrawsACurveAnd50ClearsIt) {
    Rb7kRig rig;
    // Replaces the cabinet source with 8192 fixed bytes. The curve gets 2048 points from them, one
    // for four bytes. The reader answers directly, so the load is complete when the call returns
    // and no time has to pass.
    rig.controller.commands().cabBytesReader = [](int, int) -> std::optional<QByteArray> { return QByteArray(8192, '\x01'); };
    auto a = rig.controller.commands().loadCabResponseSingle(49, 0, true);
    ASSERT_TRUE(rig.controller.cabCurveA());
    EXPECT_EQ(rig.controller.cabCurveA()->size(), 2048u);
    int notifications = 0;
    // Connected only after the first load, so the counter starts with the clearing of the curve.
    // Clearing it a second time changes nothing and must not notify again, so the count stays at
    // 1.
    QObject::connect(&rig.controller, &Rb7kController::changed, [&] { ++notifications; });
    auto b = rig.controller.commands().loadCabResponseSingle(50, 0, true);
    EXPECT_FALSE(rig.controller.cabCurveA());
    EXPECT_EQ(notifications, 1);
    auto c = rig.controller.commands().loadCabResponseSingle(50, 0, true);
    EXPECT_EQ(notifications, 1);
}

TEST(Rb7kDeviceReports, aPresetPickedOnTheDeviceIsShownAndItsCurveRedrawn) {
    Rb7kRig rig;
    ASSERT_EQ(rig.runRead(), std::optional<bool>(true));
    // Attached after the initial read, so that what the device reports on its own reaches the
    // controller.
    rig.controller.attachToLink(&rig.link);
    QList<int> asked;
    rig.controller.commands().cabBytesReader = [&](int index, int) -> std::optional<QByteArray> {
        asked << index;
        return QByteArray(8192, '\x01');
    };
    rig.device.clearRequests();
    rig.device.pressPreset(33);
    rig.vt.advanceBy(50);
    EXPECT_EQ(rig.controller.presetNumber(), 33);
    EXPECT_EQ(rig.controller.presetNameText().text(), "Rig 34");
    ASSERT_FALSE(asked.isEmpty());
    // The virtual presets use cabinet number modulo 20, so preset 33 asks for cabinet 13. The
    // index shows that the curve was drawn for the new preset and not for the one shown before.
    EXPECT_EQ(asked[0], 33 % 20);
    rig.vt.advanceBy(2000);
    // The device has already changed its preset, so the app must not send the selection back to
    // it. Two seconds are allowed to pass so that a delayed program change would show up too.
    EXPECT_TRUE(rig.device.requestsOf(VirtualRequest::Kind::programChange).isEmpty());
}

namespace {
// A ZRB-7K controller on a link to another family's virtual device.
template <class Device> using ForeignRig = testkit::InitialReadRig<Rb7kController, Device>;
// Runs the initial read against a device of another family and expects a single message, no read
// of the stored presets and no preset in the list. The trace adds the device's name to a failure,
// since the same checks run for each type.
template <class Device> void expectRefused(const QString &name) {
    SCOPED_TRACE(name.toStdString());
    testkit::RecordingUiPort ui;
    ForeignRig<Device> rig;
    EXPECT_EQ(rig.runRead(), std::optional<bool>(false));
    EXPECT_EQ(ui.toasts, QStringList{"The connected device is a " + name + ", not a ZRB-7K."}) << "said once, on screen";
    EXPECT_TRUE(rig.device.requestsOf(VirtualRequest::Kind::packagedRead, 11).isEmpty()) << "no preset is read";
    // The list may be empty or hold null placeholders, and both mean that nothing was stored. The
    // order of the test matters, as first() needs a list that is not empty.
    EXPECT_TRUE(rig.controller.presetList().isEmpty() || !rig.controller.presetList().first());
}
} // namespace

// Nothing the family asks for names the family, and another family's device answers the same requests: the
// version record's device text tells a ZRB-7K from it.
TEST(Rb7kInitialRead, anotherFamilysDeviceEndsTheReadAsFailedAndSaysSo) {
    expectRefused<virtual_devices::VirtualQt40>(QStringLiteral("QT-40"));
    expectRefused<virtual_devices::VirtualVk5a>(QStringLiteral("ZVK-5A"));
}
