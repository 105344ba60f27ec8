// The first family's device information reads against the virtual QT-40.
#include "tests/control/qt40_read_fixture.h"

#include <gtest/gtest.h>

using namespace zyvo;

// Reads the family's device information from the virtual QT-40: a short record, a settings record
// and the model information, asked for in that order as packaged reads of command 14. Replies that
// are too short leave the stored values as they were, so the tests load good records first and bad
// ones after. The reads wait on replies and timers, so they move on only while virtual time is
// advanced.
TEST(Qt40DeviceInfo, readsTheShortRecordSettingsAndModelInformationAndIgnoresShortReplies) {
    control::test::Qt40DeviceFixture f;
    f.device.shortInfo = QByteArray::fromHex("0007");
    f.device.settingsInfo = QByteArray(20, '\x03');
    int changes = 0;
    QObject::connect(f.controller.get(), &control::FamilyController::changed, [&] { ++changes; });
    f.controller->readFamilyDeviceInfo();
    f.vt.advanceBy(5000);
    EXPECT_EQ(f.controller->modelInfoSecond(), 7);
    EXPECT_EQ(f.controller->settingsInfo(), QByteArray(20, '\x03'));
    ASSERT_TRUE(f.controller->modelInfoBytes());
    EXPECT_EQ(f.controller->modelInfoBytes()->size(), 64);
    EXPECT_GE(changes, 3) << "each stored record refreshes what the pages show";
    EXPECT_EQ(f.device.requestsOf(virtual_devices::VirtualRequest::Kind::packagedRead, 14).size(), 3);

    // A 5-byte model information keeps the earlier one; without a model table nothing is asked.
    f.device.modelInfo = QByteArray(5, '\x09');
    auto t1 = f.controller->readFamilyModelInfo();
    f.vt.advanceBy(3000);
    EXPECT_EQ(f.controller->modelInfoBytes()->size(), 64);
    f.device.clearRequests();
    // Requests were cleared just above, so an empty record means the call stopped before reaching
    // the device.
    f.controller->isModelTableReady = [] { return false; };
    auto t2 = f.controller->readFamilyModelInfo();
    f.vt.advanceBy(3000);
    EXPECT_TRUE(f.device.requestsOf(virtual_devices::VirtualRequest::Kind::packagedRead, 14).isEmpty());
}

TEST(Qt40DeviceInfo, anEmptySettingsReplyKeepsTheEarlierRecordAndAnswersNone) {
    control::test::Qt40DeviceFixture f;
    f.device.settingsInfo = QByteArray(20, '\x05');
    auto first = f.controller->readFamilyInfoAndSettings();
    f.vt.advanceBy(5000);
    ASSERT_EQ(f.controller->settingsInfo(), QByteArray(20, '\x05'));
    ASSERT_EQ(f.controller->modelInfoSecond(), 1);
    // The replies are cut short only after a good read has stored 20 bytes and the value 1, so a
    // kept value can be told from one that was never set.
    f.device.shortInfo = QByteArray::fromHex("00");
    f.device.settingsInfo = QByteArray();
    // Two levels: the outer optional is empty until the read has ended, the inner one is empty
    // when it ended without a settings record.
    std::optional<std::optional<QByteArray>> answered;
    auto run = [](control::Qt40Controller *c, std::optional<std::optional<QByteArray>> *out) -> QCoro::Task<void> {
        auto reading = c->readFamilyInfoAndSettings();
        *out = co_await reading;
    };
    auto second = run(f.controller.get(), &answered);
    f.vt.advanceBy(10000);
    ASSERT_TRUE(answered);
    EXPECT_FALSE(*answered);
    EXPECT_EQ(f.controller->settingsInfo(), QByteArray(20, '\x05'));
    EXPECT_EQ(f.controller->modelInfoSecond(), 1) << "a one-byte short record has no byte 1: the earlier one stays";
}

TEST(Qt40DeviceInfo, refreshRequestsWithin160MsLeadToOneReadAfterTheLast) {
    control::test::Qt40DeviceFixture f;
    f.device.clearRequests();
    const qint64 start = f.vt.now();
    f.controller->scheduleModelInfoRefreshQt40();
    f.vt.advanceBy(100);
    f.controller->scheduleModelInfoRefreshQt40();
    // The second request at 100 ms restarts the 160 ms wait, so the read is due at 260; 100 + 159
    // = 259 stops one millisecond before.
    f.vt.advanceBy(159);
    EXPECT_TRUE(f.device.requestsOf(virtual_devices::VirtualRequest::Kind::packagedRead, 14).isEmpty());
    f.vt.advanceBy(5000);
    const auto reads = f.device.requestsOf(virtual_devices::VirtualRequest::Kind::packagedRead, 14);
    ASSERT_EQ(reads.size(), 3) << "the short record, the settings and the model information, once";
    EXPECT_EQ(reads.first().at, start + 100 + 160);
    QList<int> asked;
    for (const auto &r : reads) asked << quint8(r.params.at(0));
    EXPECT_EQ(asked, (QList<int>{1, 4, 5}));
    EXPECT_EQ(f.controller->modelInfoSecond(), 1);
}
