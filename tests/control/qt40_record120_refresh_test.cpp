/*
 * Checks on virtual time when a tempo change makes the controller read record 120 from the virtual
 * device again. A change reaches a throttle owned by the controller, which reads at once when idle
 * and otherwise once the changes have paused for 160 ms. The tests set controller state through
 * the seam, move the clock by hand and compare the times at which the device logged the requests.
 */
#include "app/control/controller_teardown.h"
#include "tests/support/qt40_state_seam.h"
#include "app/control/qt40/qt40_record120_refresh.h"
#include "tests/control/qt40_read_fixture.h"

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::control;
using zyvo::control::test::Qt40DeviceFixture;
using Kind = zyvo::virtual_devices::VirtualRequest::Kind;

namespace {

// When the device was asked for its delay-time record (first package of each command-120 read).
QList<qint64> record120ReadTimes(const virtual_devices::VirtualQt40 &device) {
    QList<qint64> out;
    // A read arrives as packages that are logged one by one, so counting offset 0 gives one time
    // per read.
    for (const auto &r : device.requestsOf(Kind::packagedRead, 120))
        if (r.offset == 0) out << r.at;
    return out;
}

struct Record120Fixture : Qt40DeviceFixture {
    // No initial read runs here; the firmware version and a present record are set by hand because
    // the refresh needs both.
    Record120Fixture() {
        control::Qt40StateSeam::setFirmwareVersion(*controller, QStringLiteral("1.1.1"));
        control::Qt40StateSeam::setRecord120(*controller, QByteArray(12, '\0')); // as the initial read left it
        // Differs from the zeros held by the controller, so a finished read can be told from the
        // old record.
        device.record120[0] = char(42);
    }
    qint64 start = 0;
    void begin() {
        vt.advanceBy(1000);
        start = engine::timers().now();
    }
    // Earlier reads are not filtered out; one made before begin() would show as a negative time.
    QList<qint64> readsSinceStart() const {
        QList<qint64> out;
        for (qint64 t : record120ReadTimes(device)) out << t - start;
        return out;
    }
};

} // namespace

TEST(Qt40Record120Refresh, aTempoChangeReadsTheDelayTimesAtOnceAndABurstOnceMore160MsAfterItsLastChange) {
    Record120Fixture f;
    f.begin();
    control::Qt40StateSeam::setTempoText(*f.controller, QStringLiteral("120"));
    f.vt.advanceBy(10);
    EXPECT_EQ(f.readsSinceStart(), (QList<qint64>{0}));
    ASSERT_TRUE(f.controller->record120());
    EXPECT_EQ(quint8(f.controller->record120()->at(0)), 42);

    f.vt.advanceBy(40); // 50 ms after the first change
    control::Qt40StateSeam::setTempoText(*f.controller, QStringLiteral("121"));
    // Stops at 209 ms, one short of 50 + 160 = 210, to pin the wait to the last change.
    f.vt.advanceBy(159);
    EXPECT_EQ(f.readsSinceStart().size(), 1);
    f.vt.advanceBy(1);
    EXPECT_EQ(f.readsSinceStart(), (QList<qint64>{0, 210}));

    // Well after the last run: at once again.
    f.vt.advanceBy(300);
    control::Qt40StateSeam::setTempoText(*f.controller, QStringLiteral("90"));
    f.vt.advanceBy(1);
    EXPECT_EQ(f.readsSinceStart(), (QList<qint64>{0, 210, 510}));
}

TEST(Qt40Record120Refresh, eventsWithoutAValueAndOlderFirmwareReadNothing) {
    {
        Record120Fixture f;
        f.begin();
        // Had this counted, it would have taken the read at 0 and pushed the tempo change to 160.
        triggerRecord120Refresh(*f.controller, QVariant());
        control::Qt40StateSeam::setTempoText(*f.controller, QStringLiteral("120"));
        control::Qt40StateSeam::setTempoText(*f.controller, QString()); // an emptied tempo carries no value
        f.vt.advanceBy(1000);
        EXPECT_EQ(f.readsSinceStart(), (QList<qint64>{0}));
    }
    {
        // Before the initial read holds a record, the tempo it shows is no event.
        Record120Fixture f;
        control::Qt40StateSeam::setRecord120(*f.controller, std::nullopt);
        f.begin();
        control::Qt40StateSeam::setTempoText(*f.controller, QStringLiteral("120"));
        f.vt.advanceBy(1000);
        EXPECT_TRUE(f.readsSinceStart().isEmpty());
    }
    {
        Record120Fixture f;
        // The record stays present and the trigger carries a value, so the version alone holds the
        // read back.
        control::Qt40StateSeam::setFirmwareVersion(*f.controller, QStringLiteral("1.1.0"));
        f.begin();
        triggerRecord120Refresh(*f.controller, QVariant(120));
        f.vt.advanceBy(1000);
        EXPECT_TRUE(f.readsSinceStart().isEmpty());
    }
}

TEST(Qt40Record120Refresh, theControllerOwnsOneThrottleAndItsDisposalDropsAPendingRead) {
    Record120Fixture f;
    EXPECT_EQ(&record120Throttle(*f.controller), &record120Throttle(*f.controller));
    f.begin();
    triggerRecord120Refresh(*f.controller, QVariant(1));
    f.vt.advanceBy(20);
    triggerRecord120Refresh(*f.controller, QVariant(2)); // pending for 160 ms
    // The pending read was due at 20 + 160 = 180 ms, well inside the second that follows.
    disposeQt40Controller(*f.controller, TeardownPeers{});
    f.vt.advanceBy(1000);
    EXPECT_EQ(f.readsSinceStart(), (QList<qint64>{0}));
    // After the disposal the tempo text is no longer an event.
    control::Qt40StateSeam::setTempoText(*f.controller, QStringLiteral("130"));
    f.vt.advanceBy(1000);
    EXPECT_EQ(f.readsSinceStart().size(), 1);
}

TEST(Qt40Record120Refresh, aControllerDestroyedWithAPendingReadSendsNothing) {
    Record120Fixture f;
    f.begin();
    triggerRecord120Refresh(*f.controller, QVariant(1));
    triggerRecord120Refresh(*f.controller, QVariant(2));
    // The device and clock belong to the fixture and outlive the controller, so the request log
    // can still be read.
    f.controller.reset();
    f.vt.advanceBy(1000);
    EXPECT_EQ(f.readsSinceStart(), (QList<qint64>{0}));
}
