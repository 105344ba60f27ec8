/*
 * Checks two thin layers over the link code: a subscription that turns incoming frames into typed
 * tool reports, and a connection object that reads a manager's state. Encoded frames are pushed
 * straight into a fixture's link, and the handler's calls and the link's listener list show
 * whether a subscription is attached. Manager state is set through a seam or by emitting its
 * signal, then read back through the connection. Both layers are also tried with nothing behind
 * them, where they must stay quiet and report false.
 */
#include "app/control/device_connection.h"
#include "app/control/device_reports.h"
#include "app/control/family_controller.h"
#include "app/links/connection_manager.h"
#include "app/links/product_registry.h"
#include "tests/support/connection_manager_seam.h"
#include "tests/control/control_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <utility>

using namespace zyvo;
using namespace zyvo::control;
using control::test::hex;

namespace {

struct Seen {
    DeviceReportKind kind;
    QByteArray data;
};

// Command and dir are cut to one byte each, so values must lie in 0 to 255.
QByteArray report(const QByteArray &header, int command, int dir, const QByteArray &payload) {
    return links::buildNepFrame(header, links::kRequestUid, quint8(command), quint8(dir), payload).encode();
}

} // namespace

TEST(DeviceReports, eachToolReportReachesTheSubscriberWithItsFrameDataUntilDetached) {
    test::LinkFixture f;
    FamilyController controller;
    controller.setLink(&f.link);
    QList<Seen> seen;
    DeviceReportSubscription reports(controller, [&](const DeviceReport &r) { seen.append({r.kind, r.data}); });
    ASSERT_TRUE(reports.isAttached());

    const QByteArray eight = hex("01 02 03 04 05 06 07 08");
    struct Case {
        int command;
        DeviceReportKind kind;
    };
    // The table's order matters: frames are sent in this order and compared by index, so command
    // 24, sent second, must come back as seen[1] with kind loop.
    const Case cases[] = {{111, DeviceReportKind::tuner},
                          {24, DeviceReportKind::loop},
                          {3, DeviceReportKind::bpm},
                          {25, DeviceReportKind::drum}};
    for (const Case &c : cases) f.link.onIncomingMidiMessage(report(f.header, c.command, 3, eight));
    f.link.onIncomingMidiMessage(report(f.header, 20, 0, eight)); // a settings report is no tool report
    // Five frames went in and four may come out. This is an assert because the loop below indexes
    // seen up to 3.
    ASSERT_EQ(seen.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(seen[i].kind, cases[i].kind) << cases[i].command;
        EXPECT_EQ(seen[i].data, eight) << cases[i].command;
    }

    reports.detach();
    reports.detach(); // twice is harmless
    EXPECT_FALSE(reports.isAttached());
    f.link.onIncomingMidiMessage(report(f.header, 111, 3, eight));
    EXPECT_EQ(seen.size(), 4);
    EXPECT_TRUE(f.link.messageListeners().empty());
}

TEST(DeviceReports, aSubscriptionLeavesTheLinkWhenDestroyedAndAControllerWithoutLinkNeverReports) {
    test::LinkFixture f;
    FamilyController controller;
    controller.setLink(&f.link);
    int calls = 0;
    {
        DeviceReportSubscription reports(controller, [&](const DeviceReport &) { ++calls; });
        EXPECT_EQ(f.link.messageListeners().size(), 1u);
    }
    EXPECT_TRUE(f.link.messageListeners().empty());

    FamilyController unlinked;
    DeviceReportSubscription none(unlinked, [&](const DeviceReport &) { ++calls; });
    EXPECT_FALSE(none.isAttached());
    // The frame arrives on the first link after its only subscription has gone, while the unlinked
    // controller's subscription has no link to hear it from.
    f.link.onIncomingMidiMessage(report(f.header, 111, 3, hex("0102030405060708")));
    EXPECT_EQ(calls, 0);
}

// Only the side that made a controller may send on its link or listen on it: a read-only family part, as
// every page holds, sees which link it is and nothing more.
template <class Part>
concept SubscribesThrough = requires(Part &part) { DeviceReportSubscription(part, DeviceReportSubscription::Handler()); };
static_assert(std::is_same_v<decltype(std::declval<const FamilyController &>().link()), const links::ProtocolLink *>);
static_assert(std::is_same_v<decltype(std::declval<FamilyController &>().link()), links::ProtocolLink *>);
// The concept only asks whether the expression compiles; no subscription or handler is created. If
// a const controller became acceptable, the build would stop here.
static_assert(SubscribesThrough<FamilyController> && !SubscribesThrough<const FamilyController>);

TEST(DeviceReports, aHandlerMayDetachItsOwnSubscriptionWhileItRuns) {
    test::LinkFixture f;
    FamilyController controller;
    controller.setLink(&f.link);
    int calls = 0;
    // Declared empty first so that the handler can capture it by reference and reset it.
    std::unique_ptr<DeviceReportSubscription> reports;
    reports = std::make_unique<DeviceReportSubscription>(controller, [&](const DeviceReport &) {
        // Counted before the reset, because the reset destroys the subscription that the running
        // handler belongs to. The link must also bear losing a listener in the middle of a
        // delivery.
        ++calls;
        reports.reset();
    });
    f.link.onIncomingMidiMessage(report(f.header, 24, 3, hex("0102030405060708")));
    f.link.onIncomingMidiMessage(report(f.header, 24, 3, hex("0102030405060708")));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(f.link.messageListeners().empty());
}

TEST(DeviceConnection, readsTheManagersStateAndReadsFalseWithoutOne) {
    DeviceConnection none;
    EXPECT_FALSE(none.isValid());
    EXPECT_FALSE(none.connected() || none.initialised() || none.failed() || none.connecting() || none.anyDeviceFound() ||
                 none.usbCableConnected());
    none.retry(); // nothing to retry on

    links::ProductRegistry registry;
    // Held by pointer so the test can destroy it while the connection lives on. The registry is
    // declared earlier and so outlives it.
    auto manager = std::make_unique<links::ConnectionManager>(nullptr, &registry);
    DeviceConnection connection(manager.get());
    EXPECT_TRUE(connection.isValid());
    EXPECT_FALSE(connection.connected() || connection.initialised() || connection.anyDeviceFound());
    int told = 0;
    QObject follower;
    connection.followAttempt(&follower, [&told] { ++told; });

    using Seam = links::ConnectionManagerSeam;
    Seam::arrangeAttempt(*manager, {.connected = true});
    EXPECT_TRUE(connection.connected());
    EXPECT_FALSE(connection.initialised()) << "linked but the start-up read has not succeeded";
    // Flags that hardly belong together are set at once to show that each is read by itself:
    // initialised stays true beside failed, and busy comes back as connecting.
    Seam::arrangeAttempt(*manager, {.connected = true, .busy = true, .failed = true, .initResult = true});
    Seam::arrangeOtgStatus(*manager, true);
    links::XDeviceInfo found;
    found.name = found.id = "ZYVO QT-40";
    Seam::arrangeDevices(*manager, {}, {found});
    // The cable status set in between does not count as an attempt change, or told would be 4.
    EXPECT_EQ(told, 3) << "the attempt twice, the found devices once";
    EXPECT_TRUE(connection.initialised());
    EXPECT_TRUE(connection.connecting());
    EXPECT_TRUE(connection.failed());
    EXPECT_TRUE(connection.usbCableConnected());
    EXPECT_TRUE(connection.anyDeviceFound());

    QObject context;
    QList<bool> cable;
    connection.followUsbCable(&context, [&](bool on) { cable << on; });
    emit manager->otgStatusChanged(false);
    emit manager->otgStatusChanged(true);
    // Following does not report the present state: the cable was already on, yet the list starts
    // with the first emitted value, false.
    EXPECT_EQ(cable, (QList<bool>{false, true}));

    // The connection does not keep the manager alive and has to notice by itself that it is gone.
    manager.reset();
    EXPECT_FALSE(connection.isValid()) << "a gone manager is no connection";
    EXPECT_FALSE(connection.connected());
    connection.retry();
}
