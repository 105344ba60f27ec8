/*
 * Checks how the firmware version is asked from a virtual QT-40 and how its answer is read.
 * requestFirmwareVersion is the outer step: it retries until the text is usable and stores it in
 * the controller. getVersion below it returns the decoded record without judging the text, and
 * sendSysExRequest carries the raw message. The tests start a task, let runFor move the virtual
 * clock until it is done, and only then take the result.
 */
#include "app/control/qt40/qt40_controller.h"
#include "app/settings/firmware_version.h"
#include "tests/settings/settings_rig.h"
#include "tests/support/await_task.h"
#include "virtual_devices/virtual_qt40.h"
#include "engine/timers.h"

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::settings;
using Kind = virtual_devices::VirtualRequest::Kind;

namespace {
using Qt40Rig = testkit::SettingsRig<virtual_devices::VirtualQt40, control::Qt40Controller>;

// Counts what reached the device, so packets sent again by the queue are included and the number
// can exceed the attempts made.
int versionRequests(const Qt40Rig &rig) { return int(rig.device.requestsOf(Kind::raw, 0x00).size()); }
} // namespace

TEST(FirmwareVersion, TheRequestIsSixBytesAndTheFirmwareTextIsStored) {
    Qt40Rig rig;
    auto asking = requestFirmwareVersion(rig.controller.commands());
    ASSERT_TRUE(rig.runFor(asking));
    // runFor has already finished the task, so waitFor merely fetches its result.
    EXPECT_TRUE(QCoro::waitFor(asking));
    EXPECT_EQ(rig.controller.firmwareVersion().value_or(QString()), "1.1.1");
    const auto sent = rig.device.requestsOf(Kind::raw, 0x00);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].message, QByteArray::fromHex("f000217a00f7"));
}

TEST(FirmwareVersion, RecordFieldsDecodeFromTheReply) {
    virtual_devices::VirtualQt40 device;
    device.versionFirmwareText = QStringLiteral("1.2.10");
    DeviceVersionRecord record;
    ASSERT_EQ(record.byteSize(), DeviceVersionRecord::kSize);
    // The reply is cut to the 46 bytes of the record before decoding; a shorter one would be
    // filled up to that length.
    record.fromBytesPadded(device.versionReply().left(46), 46);
    EXPECT_EQ(record.deviceText(), "QT-40");
    EXPECT_EQ(record.firmwareText(), "1.2.10");
}

// Five attempts have four pauses between them, so every case takes at least 4 * 200 = 800 ms. With
// no answer each attempt also waits out its 5000 ms, giving 25800 ms, and the 20 writes are four
// for each of the five attempts.
TEST(FirmwareVersion, UnusableRepliesAreRetriedFiveTimes200MsApart) {
    struct Case {
        const char *what;
        std::function<void(virtual_devices::VirtualQt40 &)> setUp;
        qint64 minimumMs;
        int writes; // the send queue re-sends an unanswered packet
    };
    const QList<Case> cases = {
        {"empty firmware block", [](virtual_devices::VirtualQt40 &d) { d.versionFirmwareText.clear(); }, 4 * 200, 5},
        {"not a version", [](virtual_devices::VirtualQt40 &d) { d.versionFirmwareText = QStringLiteral("1.300.1"); }, 4 * 200, 5},
        {"empty device text", [](virtual_devices::VirtualQt40 &d) { d.versionDeviceText.clear(); }, 4 * 200, 5},
        {"wrong status byte, empty firmware",
         [](virtual_devices::VirtualQt40 &d) {
             d.versionStatus = 0x11;
             d.versionFirmwareText.clear();
         },
         4 * 200, 5},
        {"no answer", [](virtual_devices::VirtualQt40 &d) { d.versionStatus.reset(); }, 5 * 5000 + 4 * 200, 20},
    };
    for (const auto &c : cases) {
        Qt40Rig rig;
        // The device is altered before the request starts, so that even the first reply is
        // unusable.
        c.setUp(rig.device);
        const qint64 start = engine::timers().now();
        auto asking = requestFirmwareVersion(rig.controller.commands());
        ASSERT_TRUE(rig.runFor(asking, 200000, 5)) << c.what;
        EXPECT_FALSE(QCoro::waitFor(asking)) << c.what;
        EXPECT_FALSE(rig.controller.firmwareVersion()) << c.what;
        EXPECT_EQ(versionRequests(rig), c.writes) << c.what;
        EXPECT_GE(engine::timers().now() - start, c.minimumMs) << c.what;
    }
}

// The status byte alone does not reject a reply. The case with the same status in the retry table
// fails because its firmware text is empty.
TEST(FirmwareVersion, AWrongStatusByteIsStillDecoded) {
    Qt40Rig rig;
    rig.device.versionStatus = 0x11;
    auto asking = getVersion(&rig.link);
    ASSERT_TRUE(rig.runFor(asking));
    const auto record = QCoro::waitFor(asking);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->firmwareText(), "1.1.1");
}

TEST(FirmwareVersion, AnotherProductsReplyIsIgnoredUntilTheTimeOut) {
    Qt40Rig rig;
    rig.device.versionStatus.reset();
    auto asking = getVersion(&rig.link);
    // A message of another maker arrives while the request waits.
    rig.device.sendUnsolicited(QByteArray::fromHex("f0001122107f7f7ff7"), 10);
    // Stops just short of the 5000 ms wait. Had the foreign message been taken as the answer, the
    // task would be finished by now.
    rig.vt.advanceBy(4990);
    EXPECT_FALSE(asking.isReady());
    ASSERT_TRUE(rig.runFor(asking, 40000, 5));
    EXPECT_FALSE(QCoro::waitFor(asking));
}

TEST(FirmwareVersion, AShortReplyIsReadAsZeroFilledAndFailsTheTextCheck) {
    Qt40Rig rig;
    auto asking = getVersion(&rig.link);
    // Answered by hand: the device answers nothing, a truncated reply comes instead.
    rig.device.versionStatus.reset();
    auto again = getVersion(&rig.link);
    // The last three bytes are the letters Q, T and the hyphen. The message ends there, so the
    // device text reads "QT-" and the firmware field, filled with zeros, reads as empty.
    rig.device.sendUnsolicited(QByteArray::fromHex("f000217a1051542d"), 1);
    // Both tasks must finish, but only the record of the second request is examined.
    ASSERT_TRUE(rig.runFor(asking));
    ASSERT_TRUE(rig.runFor(again));
    const auto record = QCoro::waitFor(again);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->deviceText(), "QT-");
    EXPECT_TRUE(record->firmwareText().isEmpty());
}

// Without a link the caller still gets a value, not an empty optional, so it must look at the
// content to notice that nothing was read.
TEST(FirmwareVersion, NoLinkAnswersAtOnceWithTheEmptyMap) {
    auto sending = sendSysExRequest(nullptr, QStringLiteral("getVersion"), QByteArray::fromHex("f000217a00f7"), 4);
    const auto reply = testkit::awaitTask(sending);
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, (QVariantMap{{"string", QString()}, {"int", 0}}));
}
