/*
 * These tests cover the 38-byte capture slot record and the callback that fetches record 120 from
 * the device. The record is checked both as an empty layout and as decoded from a reply. The
 * callback runs against a virtual device under virtual time, where the device's request log shows
 * whether a read was sent.
 */
#include "app/control/blackbox_gen.h"
#include "tests/support/qt40_state_seam.h"
#include "app/home/capture_slot_records.h"
#include "tests/control/qt40_read_fixture.h"

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::home;
using zyvo::control::captureSlotInfoFromReply;
using zyvo::control::newCaptureSlotInfoRecord;
using Kind = zyvo::virtual_devices::VirtualRequest::Kind;

// The parts follow each other without gaps: 5 header bytes, 24, 8 and 1 make 38, so the later
// offsets are 5, 29 and 37.
TEST(CaptureSlotInfoRecord, fieldsLieInTheirOrder) {
    auto r = newCaptureSlotInfoRecord();
    EXPECT_EQ(r->byteSize(), 38);
    EXPECT_EQ(r->header.byteSize(), 5);
    EXPECT_EQ(r->header.offset, 0);
    EXPECT_EQ(r->header.first.offset, 2);
    EXPECT_EQ(r->header.third.offset, 4);
    EXPECT_EQ(r->block24.offset, 5);
    EXPECT_EQ(r->block8.offset, 29);
    EXPECT_EQ(r->tail.offset, 37);
    EXPECT_EQ(r->toBytes(), QByteArray(38, '\0'));
}

TEST(CaptureSlotInfoRecord, aReplyDecodesAndAShortOrMissingOneGivesNone) {
    QByteArray reply;
    // Each byte holds its own index, so a decoded value equals the offset it was read from.
    for (int i = 0; i < 38; ++i) reply.append(char(i));
    auto r = captureSlotInfoFromReply(reply);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->header.lead.data(), QByteArray::fromHex("0001"));
    EXPECT_EQ(r->header.first.value(), 2);
    EXPECT_EQ(r->header.third.value(), 4);
    EXPECT_EQ(quint8(r->block24.data()[0]), 5);
    EXPECT_EQ(quint8(r->block8.data()[0]), 29);
    EXPECT_EQ(r->tail.value(), 37);
    // One byte too few already gives no record, not a partly filled one.
    EXPECT_EQ(captureSlotInfoFromReply(reply.left(37)), nullptr);
    EXPECT_EQ(captureSlotInfoFromReply(std::nullopt), nullptr);
}

TEST(Record120Callback, fetchesTheRecordOnlyWhileTheCopyIsEmptyAndTheFirmwareHasIt) {
    struct Case {
        int minor, patch;
        bool copySet;
        bool requested;
    };
    // The firmware is 1.minor.patch: 1.1.1 has the record, 1.0.9 does not. A copy already held
    // stops the fetch on 1.1.1 too.
    const Case cases[] = {{1, 1, false, true}, {1, 1, true, false}, {0, 9, false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("1.%1.%2 set %3").arg(c.minor).arg(c.patch).arg(c.copySet).toStdString());
        control::test::Qt40DeviceFixture f;
        f.device.setFirmware(1, c.minor, c.patch);
        const auto ok = f.readAll();
        ASSERT_TRUE(ok && *ok);
        // The copy is arranged after readAll(), so whatever that read left in it is replaced.
        if (c.copySet) control::Qt40StateSeam::setRecord120(*f.controller, QByteArray(12, '\1'));
        else control::Qt40StateSeam::setRecord120(*f.controller, std::nullopt);
        // Requests from the first read are dropped, so those found below come from the callback
        // alone.
        f.device.clearRequests();
        auto callback = refreshRecord120Callback(f.controller->commands());
        callback();
        // Gives the request and its reply time to pass before the log and the copy are checked.
        f.vt.advanceBy(2000);
        EXPECT_EQ(!f.device.requestsOf(Kind::packagedRead, 120).isEmpty(), c.requested);
        if (c.requested) {
            ASSERT_TRUE(f.controller->record120().has_value());
            EXPECT_EQ(*f.controller->record120(), f.device.record120);
        }
    }
}
