// The family controllers' own disposal against the virtual devices: the waiting request ends at once, the
// controller leaves the manager, the hub and the link, and its timers stay quiet.
#include "app/catalog/qt40_models.h"
#include "app/control/controller_teardown.h"
#include "app/control/family_controller_start.h"
#include "app/control/rb7k/rb7k_controller.h"
#include "app/control/stomp/stomp_controller.h"
#include "app/control/link_teardown.h"
#include "app/links/connection_manager.h"
#include "app/links/device_events.h"
#include "tests/control/qt40_read_fixture.h"
#include "tests/support/fake_transport.h"
#include "tests/support/virtual_device_link.h"
#include "virtual_devices/virtual_stomp_devices.h"

#include <gtest/gtest.h>

using namespace zyvo;
using control::test::Qt40DeviceFixture;
using virtual_devices::VirtualRequest;

namespace {

// A listener that answers success at each step and does no work. The tests use it for its address
// alone, as somebody else's entry in the manager's slot or the hub.
class OtherListener final : public links::ConnectionListener {
public:
    QCoro::Task<void> prepare() override { co_return; }
    QCoro::Task<bool> zyvoInit() override { co_return true; }
    QCoro::Task<frame::OperationResult<>> confirm() override { co_return frame::OperationResult<>::ok(); }
    QCoro::Task<void> finish() override { co_return; }
};

// The device manager state over a test's own link.
struct ManagerOver {
    // Declared before manager, whose constructor takes its address. Members are built in this
    // order and destroyed in reverse, so manager never outlives it.
    links::LinkManager linkManager;
    links::ConnectionManager manager;
    // The link is borrowed, so the rig or fixture that owns it must be declared before this object
    // in a test.
    explicit ManagerOver(links::ProtocolLink &link)
        : linkManager(&link, &links::DeviceTransports::shared()), manager(&linkManager, &links::ProductRegistry::shared()) {}
};

// A family controller running on a link to a virtual stomp device (ZRB-7K or ZVK-5A).
template <typename Device, typename Controller>
struct StompRig : testkit::VirtualDeviceLink<Device> {
    using testkit::VirtualDeviceLink<Device>::link;
    // A member of the derived struct is destroyed before the base, so the link is still there
    // while the controller goes down.
    Controller controller;
    StompRig() {
        controller.setLink(&link);
    }
};

} // namespace

// The controller is first entered in the catalogue source, the hub and the manager's slot and
// given a pending record, so that each empty result after disposal shows a real removal. A read
// left hanging then shows how disposal treats a request in progress.
TEST(ControllerTeardown, disposingTheFirstFamilyEndsTheWaitingRequestAtOnceAndLeavesEverything) {
    Qt40DeviceFixture f;
    ManagerOver m(f.link);
    links::DeviceEventDispatcher hub;
    auto &c = *f.controller;
    catalog::setQt40CatalogSource(&c);
    hub.addOtherMember(&c);
    m.manager.setListener(&c);
    c.commands().setPendingRecord(QVariant(3));
    int texts = 0, changes = 0;
    QObject::connect(&c.presetNameText(), &control::TextHolder::changed, [&] { ++texts; });
    QObject::connect(&c, &control::FamilyController::changed, [&] { ++changes; });

    // The device holds its answer back: the settings read is waiting on the queue when the family closes.
    f.device.replyDelayMs = 5000;
    // Kept apart from settings: done with a null settings means the read ended without a result,
    // while a null settings alone could also mean it is still waiting.
    bool done = false;
    std::unique_ptr<codec::SystemSettingsQt40> settings;
    // The coroutine captures nothing and takes pointers as parameters. Parameters are copied into
    // its frame, whereas captures would stay in the lambda object.
    auto wait = [](control::Qt40Controller *ctl, bool *d, std::unique_ptr<codec::SystemSettingsQt40> *out) -> QCoro::Task<void> {
        auto read = ctl->commands().fetchSystemSettings();
        *out = co_await read;
        *d = true;
    };
    auto w = wait(&c, &done, &settings);
    // 100 ms is well short of the 5000 ms reply delay, so the read must still be suspended here.
    // Otherwise the rest would prove nothing about waiting requests.
    f.vt.advanceBy(100);
    ASSERT_FALSE(done);
    const qint64 closedAt = f.vt.now();

    control::disposeQt40Controller(c, {&m.manager, &hub});
    // One virtual millisecond is all the waiting read gets to finish, far below both the 1000 ms
    // limit checked next and the device's delay.
    f.vt.advanceBy(1);
    EXPECT_TRUE(done);
    EXPECT_FALSE(settings);
    EXPECT_LT(f.vt.now() - closedAt, 1000); // not the reply time-out
    EXPECT_TRUE(f.queue.items().isEmpty());

    // The log: removelistener before the dispose line.
    auto lineOf = [&](const QString &text) {
        // Gives the index of the first log line holding the text, or -1 if there is none.
        const auto &lines = f.log.lines();
        for (int i = 0; i < lines.size(); ++i) {
            if (lines[i].contains(text)) return i;
        }
        return -1;
    };
    const int removed = lineOf("removelistener " + QString::number(control::identityHashCode(&c)));
    const int disposed = lineOf("disposedisposedispose ");
    ASSERT_GE(removed, 0);
    // This also catches an absent dispose line: it would give -1, which is below removed, already
    // known to be 0 or more.
    EXPECT_GT(disposed, removed);
    EXPECT_EQ(m.manager.listener(), nullptr);
    EXPECT_TRUE(hub.otherMembers().empty());
    EXPECT_FALSE(c.pendingRecord());
    EXPECT_TRUE(c.pendingItems().isEmpty());
    EXPECT_EQ(catalog::qt40CatalogSource(), nullptr);
    EXPECT_TRUE(c.isDisposed());

    // Nothing reaches anybody any more: texts, changes, the device's own preset changes.
    const auto &linkListeners = f.link.messageListeners();
    EXPECT_EQ(std::find(linkListeners.begin(), linkListeners.end(), &c), linkListeners.end());
    // Three ways to reach the old subscribers. The bare emit of changed passes by
    // notifyUnlessDisposed, so changes stays 0 only if the signal itself no longer gets to the
    // lambda.
    control::Qt40StateSeam::setPresetNameText(c, "Closed");
    c.notifyUnlessDisposed();
    emit c.changed();
    EXPECT_EQ(texts, 0);
    EXPECT_EQ(changes, 0);
    // The clock is then past 6100 ms, beyond the 5000 ms at which the device would answer.
    f.vt.advanceBy(6000); // the late answer finds nobody waiting
    EXPECT_TRUE(f.queue.items().isEmpty());
}

// The two places are treated differently. The manager's slot is emptied whoever holds it, while
// the hub loses only the controller's own entry, so the other listener's entry remains and the
// size stays 1.
TEST(ControllerTeardown, theFirstFamilyAlsoClearsASlotHeldByAnotherListenerAndSkipsAHubItIsNotIn) {
    Qt40DeviceFixture f;
    ManagerOver m(f.link);
    OtherListener other;
    m.manager.setListener(&other);
    links::DeviceEventDispatcher hub;
    hub.addOtherMember(&other);
    control::disposeQt40Controller(*f.controller, {&m.manager, &hub});
    EXPECT_EQ(m.manager.listener(), nullptr);
    EXPECT_TRUE(f.log.contains("removelistener " + QString::number(control::identityHashCode(f.controller.get()))));
    EXPECT_EQ(hub.otherMembers().size(), 1u);
    // Without a mounted root view there is no manager to leave; the controller's own steps still run.
    Qt40DeviceFixture g;
    control::disposeQt40Controller(*g.controller, {nullptr, nullptr});
    EXPECT_TRUE(g.controller->isDisposed());
    EXPECT_TRUE(g.log.contains("disposedisposedispose "));
    EXPECT_FALSE(g.log.contains("removelistener "));
}

TEST(ControllerTeardown, theSecondFamilysDebouncedReadNeverRunsAfterDisposal) {
    StompRig<virtual_devices::VirtualRb7k, control::Rb7kController> rig;
    ManagerOver m(rig.link);
    links::DeviceEventDispatcher hub;
    hub.addOtherMember(&rig.controller);
    m.manager.setListener(nullptr);
    rig.controller.commands().selectPresetDebounced(10);
    // Without this check the test could pass with no timer ever started, and the empty request
    // list below would mean nothing.
    ASSERT_TRUE(rig.controller.commands().selectTimerPending());
    control::disposeRb7kController(rig.controller, {&m.manager, &hub});
    EXPECT_FALSE(rig.controller.commands().selectTimerPending());
    // Timers here run on virtual time, so a surviving one could fire only if the clock moves on
    // after disposal.
    rig.vt.advanceBy(3000);
    EXPECT_TRUE(rig.device.requestsOf(VirtualRequest::Kind::packagedRead, 12).isEmpty());
    EXPECT_TRUE(hub.otherMembers().empty());
    EXPECT_TRUE(rig.controller.isDisposed());
    EXPECT_TRUE(rig.log.contains("removelistener "));
    EXPECT_FALSE(rig.log.contains("disposedisposedispose"));
}

TEST(ControllerTeardown, theThirdFamilysDebouncedReadNeverRunsAfterDisposal) {
    StompRig<virtual_devices::VirtualVk5a, control::StompController> rig;
    ManagerOver m(rig.link);
    int changes = 0;
    QObject::connect(&rig.controller, &control::FamilyController::changed, [&] { ++changes; });
    rig.controller.commands().selectStatePreset(4);
    ASSERT_TRUE(rig.controller.selectTimerPending());
    // The hub is left out while the manager is given: each target may be null on its own.
    control::disposeStompController(rig.controller, {&m.manager, nullptr});
    EXPECT_FALSE(rig.controller.selectTimerPending());
    // Taken after disposal, so changes sent by the selection or by the disposal itself do not
    // count; only later ones would fail the test.
    const int before = changes;
    rig.vt.advanceBy(3000);
    EXPECT_TRUE(rig.device.requestsOf(VirtualRequest::Kind::packagedRead, 12).isEmpty());
    EXPECT_EQ(changes, before);
    EXPECT_TRUE(rig.log.contains("removelistener "));
    EXPECT_FALSE(rig.log.contains("disposedisposedispose"));
}

// ---------------------------------------------------------------- the controllers' start

namespace {
// Runs the listener's init on virtual time in steps of 50 ms, stopping as soon as it ends. An
// empty result means it did not end within ms, which keeps a hang apart from an init that ended
// with false. An init that ends without waiting moves the clock not at all.
template <typename Rig>
std::optional<bool> runInit(Rig &rig, links::ConnectionListener &listener, int ms = 400000) {
    std::optional<bool> out;
    auto wrap = [](links::ConnectionListener *l, std::optional<bool> *o) -> QCoro::Task<void> {
        auto init = l->zyvoInit();
        *o = co_await init;
    };
    auto t = wrap(&listener, &out);
    for (int spent = 0; spent < ms && !out; spent += 50) rig.vt.advanceBy(50);
    return out;
}
bool contains(const std::vector<links::DeviceEventListener *> &v, const links::DeviceEventListener *p) {
    return std::find(v.begin(), v.end(), p) != v.end();
}
// The hub's other members are untyped, so this compares bare addresses. Pass a pointer of the same
// type as the one that was added, since a base class pointer may hold a different address.
bool contains(const std::vector<void *> &v, const void *p) { return std::find(v.begin(), v.end(), p) != v.end(); }
} // namespace

TEST(ControllerStart, theThirdFamilyStartsTheRouterAfterTheFrameAndJoinsTheHubAfterOneSecond) {
    StompRig<virtual_devices::VirtualVk5a, control::StompController> rig;
    ManagerOver m(rig.link);
    links::DeviceEventDispatcher hub;
    // The manager is handed over as a function, not a pointer. The slot is still empty when this
    // call returns and is filled only once the clock moves.
    auto *linkage = control::startStompControllerLinkage(rig.controller, &hub, [&] { return &m.manager; });
    EXPECT_EQ(m.manager.listener(), nullptr);
    rig.vt.advanceBy(1);
    EXPECT_EQ(m.manager.listener(), static_cast<links::ConnectionListener *>(linkage));
    EXPECT_TRUE(rig.log.contains("setlistener "));
    EXPECT_TRUE(hub.eventListeners().empty());
    // 1 + 998 puts the clock at 999 ms, the last moment before the join; the next single step
    // reaches 1000.
    rig.vt.advanceBy(998);
    EXPECT_TRUE(hub.eventListeners().empty());
    rig.vt.advanceBy(1);
    EXPECT_TRUE(contains(hub.eventListeners(), linkage));
    EXPECT_TRUE(contains(hub.otherMembers(), &rig.controller));
    linkage->registerWithEventHub(); // twice: still one entry in each list
    EXPECT_EQ(hub.eventListeners().size(), 1u);
    EXPECT_EQ(hub.otherMembers().size(), 1u);

    // The router's steps are the controller's initial read against the device.
    EXPECT_EQ(runInit(rig, *linkage), std::optional<bool>(true));
    bool confirmed = false;
    auto check = [](links::ConnectionListener *l, bool *ok) -> QCoro::Task<void> {
        auto c = l->confirm();
        *ok = (co_await c).success;
    };
    // The clock is not advanced between this call and the check, so confirm has to finish without
    // waiting for a reply or a timer.
    auto t = check(linkage, &confirmed);
    EXPECT_TRUE(confirmed);

    // The slot holds the linkage and not the controller, yet disposal clears it, and it takes both
    // of their entries out of the hub.
    control::disposeStompController(rig.controller, {&m.manager, &hub});
    EXPECT_TRUE(hub.eventListeners().empty());
    EXPECT_TRUE(hub.otherMembers().empty());
    EXPECT_EQ(m.manager.listener(), nullptr);
    // The linkage looks at the hub and the manager when it goes; here they are freed before the controller.
    delete linkage;
}

TEST(ControllerStart, theSecondFamilyStartsTheRouterAtOnceAndAClosedControllerNeverJoinsTheHub) {
    StompRig<virtual_devices::VirtualRb7k, control::Rb7kController> rig;
    ManagerOver m(rig.link);
    links::DeviceEventDispatcher hub;
    auto *linkage = control::startRb7kControllerLinkage(rig.controller, &hub, [&] { return &m.manager; });
    // Unlike the third family, the slot is filled before the start call returns, with no clock
    // step.
    EXPECT_EQ(m.manager.listener(), static_cast<links::ConnectionListener *>(linkage));
    EXPECT_FALSE(m.manager.busy()); // no device linked: the router run ended at once
    // Disposal falls at 500 ms and the clock then runs on to 1500, past the full second the third
    // family takes to join.
    rig.vt.advanceBy(500);
    control::disposeRb7kController(rig.controller, {&m.manager, &hub});
    rig.vt.advanceBy(1000);
    EXPECT_TRUE(hub.eventListeners().empty());
    EXPECT_TRUE(hub.otherMembers().empty());
    // After disposal init must still end, and with false. A limit of 100 ms allows two steps; an
    // init that hung would give an empty optional and fail the comparison.
    EXPECT_EQ(runInit(rig, *linkage, 100), std::optional<bool>(false));
    // Locals are destroyed in reverse order: hub, manager, then the rig with its controller. A
    // linkage left for the controller to take down would outlive both.
    delete linkage; // before the hub and the manager it looks at
}

TEST(ControllerStart, aLinkageGoneWithItsControllerLeavesNoHubEntryBehind) {
    StompRig<virtual_devices::VirtualVk5a, control::StompController> rig;
    links::DeviceEventDispatcher hub;
    {
        // This controller has neither link nor manager and is never disposed by a call; leaving
        // the block is what ends it. The rig only supplies the virtual clock, and the hub is
        // declared outside so it can be inspected afterwards.
        control::StompController other;
        control::startStompControllerLinkage(other, &hub, [] { return nullptr; });
        rig.vt.advanceBy(1000);
        EXPECT_EQ(hub.eventListeners().size(), 1u);
        EXPECT_EQ(hub.otherMembers().size(), 1u);
    }
    EXPECT_TRUE(hub.eventListeners().empty());
    EXPECT_TRUE(hub.otherMembers().empty());
}
