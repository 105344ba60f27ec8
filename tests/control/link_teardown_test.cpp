/*
 * Checks that taking controllers and device managers down leaves no pointer to them in the objects
 * that live longer: the manager's listener slot, the event hub's two lists and the shared links.
 * Each test registers objects, runs one of the release functions and then reads the lists, the log
 * or a signal counter. Several tests work on process-wide link objects, so they also depend on
 * what the disposal leaves behind for the next user. The last one covers the end of a run, where
 * cleaning up must not create the service it would clean.
 */
#include "app/control/link_teardown.h"
#include "app/links/connection_manager.h"
#include "app/links/device_events.h"

#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

using namespace zyvo;

namespace {
// Adds nothing to the base class; the tests need only its address, to see which list holds it.
class Member final : public links::DeviceEventListener {};
// Each step finishes at once and reports success, so the object can fill the listener slot without
// any device.
class DummyListener final : public links::ConnectionListener {
public:
    QCoro::Task<void> prepare() override { co_return; }
    QCoro::Task<bool> zyvoInit() override { co_return true; }
    QCoro::Task<frame::OperationResult<>> confirm() override { co_return frame::OperationResult<>::ok(); }
    QCoro::Task<void> finish() override { co_return; }
};
} // namespace

TEST(Teardown, aControllerThatIsNotTheListenerStillClearsTheSlotAndLogs) {
    testkit::LogCapture log;
    links::ConnectionManager manager(&links::LinkManager::shared(), &links::ProductRegistry::shared());
    DummyListener other;
    manager.setListener(&other);
    Member controller;
    // The slot holds other, yet it is emptied for a different controller as well. The log line
    // carries the identity of the controller passed in, not that of the listener removed.
    control::releaseManagerListener(manager, &controller);
    EXPECT_EQ(manager.listener(), nullptr);
    EXPECT_TRUE(log.contains("removelistener " + QString::number(control::identityHashCode(&controller))));
}

TEST(Teardown, leavingTheHubTouchesOnlyListsTheControllerIsIn) {
    links::DeviceEventDispatcher hub;
    Member a, b;
    hub.addEventListener(&a);
    hub.addOtherMember(&a);
    hub.addEventListener(&b);
    Member never;
    // This member was never added, so the counts stay at 2 and 1. Leaving twice or without having
    // joined is therefore harmless to the others.
    control::leaveDeviceEventHub(hub, &never);
    EXPECT_EQ(hub.eventListeners().size(), 2u);
    EXPECT_EQ(hub.otherMembers().size(), 1u);
    // The first member sits in both lists and one call takes it out of both, while b keeps its
    // place.
    control::leaveDeviceEventHub(hub, &a);
    EXPECT_EQ(hub.eventListeners(), (std::vector<links::DeviceEventListener *>{&b}));
    EXPECT_TRUE(hub.otherMembers().empty());
}

#include "app/control/controller_teardown.h"
#include "app/control/qt40/qt40_controller.h"
#include "app/control/rb7k/rb7k_controller.h"

TEST(Teardown, aDisposedFamilyControllerLeavesTheManagerAndTheHubAndNotifiesNobody) {
    testkit::LogCapture log;
    links::ConnectionManager manager(&links::LinkManager::shared(), &links::ProductRegistry::shared());
    links::DeviceEventDispatcher hub;
    control::Qt40Controller first;
    hub.addOtherMember(&first);
    int notified = 0;
    QObject::connect(&first, &control::FamilyController::changed, [&] { ++notified; });
    control::disposeQt40Controller(first, {&manager, &hub});
    EXPECT_TRUE(first.isDisposed());
    EXPECT_TRUE(hub.otherMembers().empty());
    EXPECT_TRUE(log.contains("disposedisposedispose "));
    // Two ways of notifying are tried: the guarded call, and then the bare signal. The bare signal
    // passes no disposed check, so a count of 0 also shows that the connection itself is gone.
    first.notifyUnlessDisposed();
    emit first.changed();
    EXPECT_EQ(notified, 0);

    // Never added to the hub: neither list changes; the second family writes no dispose line.
    log.clear();
    control::Rb7kController second;
    Member other;
    hub.addEventListener(&other);
    control::disposeRb7kController(second, {&manager, &hub});
    EXPECT_EQ(hub.eventListeners().size(), 1u);
    EXPECT_FALSE(log.contains("disposedisposedispose"));
    EXPECT_TRUE(log.contains("removelistener "));
}

#include "app/links/device_transports.h"
#include "app/links/protocol_link.h"

namespace {
class DataListener final : public links::DeviceMessageListener {};
} // namespace

TEST(Teardown, aDisposedDeviceManagerLeavesAFreshLinkManagerWithEmptyListsBehind) {
    // This reference is read again after the disposal, so the old link manager has to stay alive
    // once it has been replaced.
    auto &old = links::LinkManager::shared();
    links::ConnectionManager manager(&old, &links::ProductRegistry::shared());
    old.addEventListener(&manager);
    Member member;
    old.addOtherMember(&member);
    DataListener data;
    links::sharedProtocolLink().addMessageListener(&data);
    int notified = 0;
    QObject::connect(&manager, &links::ConnectionManager::attemptChanged, [&] { ++notified; });
    QObject::connect(&manager, &links::ConnectionManager::devicesChanged, [&] { ++notified; });

    // One call has to empty the protocol link's listeners, take the manager out of the old link
    // manager's list and cut both signals, because the test removes none of them itself.
    control::disposeDeviceManager(manager);
    EXPECT_TRUE(links::sharedProtocolLink().messageListeners().empty());
    const auto &oldMembers = old.eventListeners();
    EXPECT_EQ(std::find(oldMembers.begin(), oldMembers.end(), &manager), oldMembers.end());
    EXPECT_TRUE(manager.disposed());
    emit manager.attemptChanged();
    emit manager.devicesChanged();
    EXPECT_EQ(notified, 0);

    // The next use creates a new link manager with no members, over the same protocol link.
    auto &fresh = links::LinkManager::shared();
    // Comparing addresses is meaningful only because the old object still exists; a freed one
    // could have given its address to the new one.
    EXPECT_NE(&fresh, &old);
    EXPECT_TRUE(fresh.eventListeners().empty());
    EXPECT_TRUE(fresh.otherMembers().empty());
    EXPECT_EQ(&fresh.protocolLink(), &links::sharedProtocolLink());
    EXPECT_EQ(&links::LinkManager::shared(), &fresh);
}

TEST(Teardown, theEndOfTheRunCreatesNoDeviceManagerThatNobodyUsed) {
    frame::ServiceRegistry &services = frame::appServices();
    const bool registered = services.has<links::ConnectionManager>();
    if (!registered) links::registerLinkServices(services);
    // findCreated looks a service up without creating it, so asking does not spoil the check. The
    // disposal is run only while no manager exists, since one made by an earlier test would hide
    // whether this call created it.
    if (services.findCreated<links::ConnectionManager>() == nullptr) {
        control::disposeRunServices();
        EXPECT_EQ(services.findCreated<links::ConnectionManager>(), nullptr);
    }
    // Takes back only a registration made here, so the registry is left as it was found.
    if (!registered) services.remove<links::ConnectionManager>();
}
