/*
 * Checks when edits and link events make Zp16LinkEvents send a preset, with the real links, queue
 * and model running over fake BLE and MIDI clients and a virtual clock. A test changes the bytes
 * of tmpPreset or passes in a link event, advances the clock and counts the preset frames that
 * reached the MIDI client. Automatic sends need the model marked synced and one pass of the
 * watcher to adopt the current state, so those tests sync and wait 200 ms before the first edit.
 */
#include "app/codec/fields.h"
#include "app/codec/named_struct.h"
#include "app/links/zp16_link_events.h"
#include "tests/support/fake_ble_client.h"
#include "tests/support/fake_midi_client.h"
#include "tests/support/log_capture.h"
#include "tests/support/virtual_timers.h"

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::links;

namespace {

std::unique_ptr<codec::NamedStruct> presetStruct() {
    auto s = std::make_unique<codec::NamedStruct>();
    s->addChild("bytes", std::make_unique<codec::ByteBlockField>(4));
    s->computeLayout();
    return s;
}

// The members are built in this order because later ones take the addresses of earlier ones: the
// links of the clients, the transports of the links, and events of the model, link and transports.
struct Zp16Fixture {
    testkit::ScopedVirtualTime vt;
    testkit::FakeBleClient bleClient;
    testkit::FakeMidiClient midiClient;
    BleMidiLink ble{&bleClient};
    UsbMidiLink usb{&midiClient, &ble};
    DeviceTransports transports{&ble, &usb};
    SendQueue queue;
    ProtocolLink link{&queue, &transports};
    codec::StructPathModel structs;
    codec::Zp16DeviceModel model{&structs};
    Zp16LinkEvents events{&model, &link, &transports};
    QStringList notices;

    Zp16Fixture() {
        link.setVidBytes(kDefaultIdentifier);
        structs.setNamedStruct("curPreset", presetStruct());
        structs.setNamedStruct("tmpPreset", presetStruct());
        auto flash = std::make_unique<codec::NamedStruct>();
        auto user = std::make_unique<codec::NamedStruct>();
        // Position 3 is the one user preset that exists, so setPreset(4) passes the range check
        // and then finds nothing.
        user->addChild("3", presetStruct());
        user->computeLayout();
        flash->addChild("pstUser", std::move(user));
        flash->computeLayout();
        structs.setNamedStruct("flashPonit", std::move(flash));
        structs.addStructListener(this, [this](const QString &e, const codec::StructChangeEvent &) { notices << e; });
        // The device is set directly, with no connect event, so no connect send starts before a
        // test asks for one.
        usb.currentDevice = deviceFromMidiRecord(midiClient.addPort("p1", "ZP-16"));
    }
    // The model's read of the device values runs as a batch and then marks the model synced.
    void sync() {
        model.beginBatchUpdate();
        model.endBatchUpdate();
        events.markSynced();
    }
    void edit(char value) {
        auto *b = dynamic_cast<codec::ByteBlockField *>(structs.structByPath("tmpPreset.bytes"));
        b->setData(QByteArray(4, value));
    }
    // Byte 5 of a frame is the command, 11 for a preset. Repeats of an unanswered write are
    // counted too, which is why some tests ask for at least a number.
    int presetSends() const {
        int n = 0;
        for (const auto &p : midiClient.sent) {
            if (p.size() > 6 && quint8(p[5]) == 11) ++n;
        }
        return n;
    }
};

} // namespace

TEST(Zp16LinkEvents, setPresetRefusesSlotsOutsideTheDevicesPresets) {
    Zp16Fixture f;
    testkit::LogCapture log;
    for (int slot : {16, -1}) {
        // Starts as the opposite of the expected answer, so a call that did not finish would fail
        // the test.
        bool answer = true;
        auto run = [&]() -> QCoro::Task<void> { answer = co_await f.events.setPreset(slot); };
        auto task = run();
        EXPECT_FALSE(answer);
    }
    EXPECT_TRUE(log.lines().contains("setPreset: 16 不是有效预设位置，跳过"));
    bool missing = true;
    auto run = [&]() -> QCoro::Task<void> { missing = co_await f.events.setPreset(4); };
    auto task = run();
    EXPECT_FALSE(missing);
    EXPECT_TRUE(log.lines().contains("setPreset: 预设 4 不存在"));
    EXPECT_EQ(f.presetSends(), 0);
}

TEST(Zp16LinkEvents, currentPresetIsSentAsAPackagedTransferOfCommand11) {
    Zp16Fixture f;
    // 127 lies outside the positions 0 to 15 but is accepted: it stands for the current preset.
    auto run = [&]() -> QCoro::Task<void> { co_await f.events.setPreset(127); };
    auto task = run();
    ASSERT_GE(f.presetSends(), 1);
    const QByteArray first = f.midiClient.sent.first();
    EXPECT_EQ(first.left(6), QByteArray::fromHex("f000217a700b"));
}

TEST(Zp16LinkEvents, severalEditsWithinHalfASecondLeadToOneSend) {
    Zp16Fixture f;
    f.sync();
    f.vt.advanceBy(200); // the watcher adopts the current state
    f.edit(1);
    f.vt.advanceBy(200);
    f.edit(2);
    f.vt.advanceBy(200);
    f.edit(3);
    f.vt.advanceBy(200); // last change seen at 800
    f.vt.advanceBy(499);
    EXPECT_EQ(f.presetSends(), 0);
    // 800 + 500 = 1300. Each change seen starts the half second again; otherwise the first edit,
    // seen at 400, would have gone out at 900.
    f.vt.advanceBy(1);
    EXPECT_EQ(f.presetSends(), 1);
    const auto *cur = f.structs.structByKey("curPreset");
    EXPECT_EQ(cur->toBytes(), QByteArray(4, char(3))); // copied into the current preset before the send
}

TEST(Zp16LinkEvents, noAutomaticSendForThreeSecondsAfterAFailedOne) {
    Zp16Fixture f;
    f.sync();
    f.vt.advanceBy(200);
    f.edit(1);
    f.vt.advanceBy(700); // seen at 400, sent at 900; the device never answers
    const int firstSend = f.presetSends();
    ASSERT_GE(firstSend, 1);
    f.vt.advanceBy(5000); // four writes, then the failure
    EXPECT_FALSE(f.events.sending);
    ASSERT_TRUE(f.events.holdUntil.has_value());
    const qint64 failedAt = *f.events.holdUntil - 3000;
    const int afterFailure = f.presetSends();
    f.edit(2);
    // One millisecond before the hold ends. The time is worked out from holdUntil, so the test
    // does not depend on when exactly the failure came.
    f.vt.advanceBy((failedAt + 3000) - f.vt.now() - 1);
    EXPECT_EQ(f.presetSends(), afterFailure);
    f.vt.advanceBy(1200);
    // The edit made during the hold is not lost: it goes out once the hold is over.
    EXPECT_GT(f.presetSends(), afterFailure);
}

TEST(Zp16LinkEvents, batchedChangesCauseNoAutomaticSend) {
    Zp16Fixture f;
    f.sync();
    f.vt.advanceBy(200);
    f.model.beginBatchUpdate();
    f.edit(5);
    f.vt.advanceBy(400);
    f.model.endBatchUpdate();
    f.vt.advanceBy(2000);
    EXPECT_EQ(f.presetSends(), 0);
}

TEST(Zp16LinkEvents, connectedNoticeComesOnce2sAfterTheFirstOfTwoEvents) {
    Zp16Fixture f;
    auto payload = XDeviceSendResult::usb();
    initDeviceEvent(payload, f.usb.currentDevice);
    f.events.midiEvent("deviceChanged", payload);
    f.vt.advanceBy(1000);
    f.events.midiEvent("deviceChanged", payload);
    // The notice is due at 2000, two seconds after the first event; counted from the second it
    // would come at 3000.
    f.vt.advanceBy(999);
    EXPECT_FALSE(f.notices.contains("connected"));
    f.vt.advanceBy(1);
    EXPECT_EQ(f.notices.count("connected"), 1);
    f.vt.advanceBy(3000);
    EXPECT_EQ(f.notices.count("connected"), 1);
    EXPECT_GE(f.presetSends(), 2); // each connect sends the current preset
}

TEST(Zp16LinkEvents, disconnectedEmptiesTheQueueAndForgetsTheDevice) {
    Zp16Fixture f;
    f.events.markSynced();
    f.events.lastSentBytes = QByteArray(4, '\1');
    auto run = [&]() -> QCoro::Task<void> { co_await f.events.setPreset(127); };
    auto task = run();
    f.events.midiEvent("disconnected", XDeviceSendResult::usb());
    EXPECT_TRUE(f.queue.items().isEmpty());
    EXPECT_FALSE(f.events.synced);
    EXPECT_FALSE(f.events.lastSentBytes);
    // The clock does not move after the disconnect, so emptying the queue must also end the wait
    // of the send in progress.
    EXPECT_TRUE(task.isReady());
}
