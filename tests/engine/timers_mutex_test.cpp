/*
 * Checks the engine's timers, sleeping coroutines, mutex, event bus and logging without waiting in
 * real time. While a ScopedVirtualTime lives, the engine's clock moves only when a test advances
 * it, so it is created before any timer is set. Due callbacks and resumed coroutines run inside
 * that advance, and their effects can be checked on the next line. Flags and counters outside the
 * coroutines show whether one resumed and whether its frame was freed.
 */
#include "engine/async_mutex.h"
#include "engine/event_bus.h"
#include "engine/logger.h"
#include "engine/tasks.h"
#include "tests/support/log_capture.h"
#include "tests/support/virtual_timers.h"

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

using namespace zyvo;
using zyvo::testkit::ScopedVirtualTime;

TEST(VirtualTime, timersFireInTimeOrderWhenAdvanced) {
    ScopedVirtualTime vt;
    std::vector<std::pair<int, qint64>> fired;
    auto &t = engine::timers();
    t.singleShot(300, [&] { fired.push_back({3, vt.now()}); });
    t.singleShot(100, [&] { fired.push_back({1, vt.now()}); });
    t.singleShot(200, [&] {
        fired.push_back({2, vt.now()});
        // Set at 200 and due at 250, so it has to fire ahead of the timer at 300 that was set long
        // before it.
        t.singleShot(50, [&] { fired.push_back({25, vt.now()}); }); // set from a callback, still in the window
    });
    auto cancelled = t.singleShot(150, [&] { fired.push_back({-1, vt.now()}); });
    cancelled.cancel();

    vt.advanceBy(99);
    EXPECT_TRUE(fired.empty());
    // The clock goes from 99 to 499, but each callback sees its own due time, such as 100 or 250,
    // and not the end of the window.
    vt.advanceBy(400);
    const std::vector<std::pair<int, qint64>> expected{{1, 100}, {2, 200}, {25, 250}, {3, 300}};
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(vt.now(), 499);
}

TEST(VirtualTime, coroutineWaitingOneSecondResumesExactlyThen) {
    ScopedVirtualTime vt;
    qint64 resumedAt = -1;
    auto run = [&]() -> QCoro::Task<void> {
        co_await engine::timers().sleep(1000);
        resumedAt = engine::timers().now();
    };
    auto task = run();
    vt.advanceBy(999);
    EXPECT_EQ(resumedAt, -1);
    vt.advanceBy(1);
    EXPECT_EQ(resumedAt, 1000);
    EXPECT_TRUE(task.isReady());
}

TEST(VirtualTime, timerWithDestroyedContextIsDropped) {
    ScopedVirtualTime vt;
    bool fired = false;
    auto *owner = new QObject;
    engine::timers().singleShot(10, owner, [&] { fired = true; });
    delete owner;
    vt.advanceBy(20);
    EXPECT_FALSE(fired);
}

namespace {
// Counts its own destruction, so a test sees a coroutine frame being freed.
struct FrameWitness {
    int *freed;
    // Runs when the coroutine finishes and also when its suspended frame is destroyed, so the
    // count rises by one per frame either way. The counter must outlive the frame.
    ~FrameWitness() { ++*freed; }
};

QCoro::Task<void> sleepOn(QObject *context, qint64 ms, bool *resumed, int *freed) {
    FrameWitness witness{freed};
    co_await engine::timers().sleep(ms, context);
    *resumed = true;
}

QCoro::Task<void> awaitSleepOn(QObject *context, bool *childResumed, bool *parentResumed, int *freed) {
    FrameWitness witness{freed};
    // While the child sleeps two frames are alive, each with a witness, so freeing the whole chain
    // counts 2.
    co_await sleepOn(context, 100, childResumed, freed);
    *parentResumed = true;
}
} // namespace

TEST(VirtualTime, sleepWithALiveContextResumesOnTime) {
    ScopedVirtualTime vt;
    QObject owner;
    bool resumed = false;
    int freed = 0;
    engine::launch(sleepOn(&owner, 100, &resumed, &freed));
    vt.advanceBy(99);
    EXPECT_FALSE(resumed);
    vt.advanceBy(1);
    EXPECT_TRUE(resumed);
    EXPECT_EQ(freed, 1);
}

TEST(VirtualTime, sleepWhoseContextIsDestroyedNeverResumesAndItsFramesAreFreed) {
    ScopedVirtualTime vt;
    auto *owner = new QObject;
    bool childResumed = false;
    bool parentResumed = false;
    int freed = 0;
    engine::launch(awaitSleepOn(owner, &childResumed, &parentResumed, &freed));
    vt.advanceBy(50);
    delete owner;
    // Time moves from 50 to 150, past the wake-up at 100, so a sleep that outlived its context
    // would show here.
    vt.advanceBy(100);
    EXPECT_FALSE(childResumed);
    EXPECT_FALSE(parentResumed);
    // Neither the sleeping coroutine nor the one awaiting it is left suspended.
    EXPECT_EQ(freed, 2);
    EXPECT_EQ(vt.timers.pendingCount(), 0);
}

TEST(VirtualTime, waitContextEndedEarlyStopsItsWaits) {
    ScopedVirtualTime vt;
    engine::WaitContext waits;
    bool resumed = false;
    int freed = 0;
    engine::launch(sleepOn(waits, 10, &resumed, &freed));
    // Ends the waits while the context object itself still exists; the sleep due at 10 must be
    // given up just as if its owner had been deleted.
    waits.end();
    vt.advanceBy(10);
    EXPECT_FALSE(resumed);
    EXPECT_EQ(freed, 1);
}

TEST(LaunchedTask, aNamedFailureIsLoggedAndGoesNoFurther) {
    testkit::LogCapture capture;
    auto failing = []() -> QCoro::Task<int> {
        throw std::runtime_error("no reply");
        // Never reached, but the keyword makes the lambda a coroutine. Without it the exception
        // would leave failing() directly, before launch could catch and log it.
        co_return 1;
    };
    engine::launch(failing(), QStringLiteral("readThing"));
    EXPECT_TRUE(capture.contains(QStringLiteral("readThing error no reply")));
}

TEST(AsyncMutexTest, servesThreeWaitersInArrivalOrder) {
    ScopedVirtualTime vt;
    engine::AsyncMutex mutex;
    std::vector<QString> order;
    auto worker = [&](QString name, qint64 holdMs) -> QCoro::Task<void> {
        co_await mutex.lock();
        order.push_back(name + ":in");
        co_await engine::timers().sleep(holdMs);
        order.push_back(name + ":out");
        mutex.unlock();
    };
    auto a = worker("a", 30);
    auto b = worker("b", 10);
    auto c = worker("c", 20);
    // The first worker got the mutex at once and sleeps while holding it, so only the other two
    // are queued.
    EXPECT_EQ(mutex.waiterCount(), 2);
    // The holds add up to 30 + 10 + 20 = 60 ms, so 100 is enough for all three. The second worker
    // has the shortest hold but still waits its turn.
    vt.advanceBy(100);
    const std::vector<QString> expected{"a:in", "a:out", "b:in", "b:out", "c:in", "c:out"};
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(mutex.isLocked());
}

TEST(AsyncMutexTest, refusesReleaseWithoutHolderAndGuardReleases) {
    engine::AsyncMutex mutex;
    EXPECT_THROW(mutex.unlock(), std::logic_error);
    auto run = [&]() -> QCoro::Task<void> {
        // The guard gives the mutex back when the coroutine body ends, which is why it is free
        // below without an unlock call.
        auto guard = co_await mutex.scopedLock();
        EXPECT_TRUE(mutex.isLocked());
    };
    auto task = run();
    EXPECT_TRUE(task.isReady());
    EXPECT_FALSE(mutex.isLocked());
}

TEST(AsyncMutexTest, aMutexDestroyedWithWaitersResumesThemWithoutTheLock) {
    using Seen = std::vector<QString>;
    // The lambda captures nothing: pointer and name are parameters, copied into the frame. After a
    // false result the mutex no longer exists, so the pointer must not be used again.
    auto plain = [](engine::AsyncMutex *m, QString name, Seen *out) -> QCoro::Task<void> {
        const bool locked = co_await m->lock();
        out->push_back(name + (locked ? ":held" : ":gone"));
    };
    auto scoped = [](engine::AsyncMutex *m, QString name, Seen *out) -> QCoro::Task<void> {
        auto guard = co_await m->scopedLock();
        out->push_back(name + (guard ? ":held" : ":gone"));
    };
    Seen seen;
    auto mutex = std::make_unique<engine::AsyncMutex>();
    // The test itself becomes the holder, so all three coroutines have to queue.
    ASSERT_TRUE(mutex->tryLock());
    auto first = plain(mutex.get(), "first", &seen);
    auto second = scoped(mutex.get(), "second", &seen);
    auto third = plain(mutex.get(), "third", &seen);
    EXPECT_EQ(mutex->waiterCount(), 3);
    // Handed over as usual: the longest waiter holds the mutex.
    mutex->unlock();
    // The first coroutine resumes inside unlock and ends without releasing, as a plain lock has no
    // guard. The mutex therefore stays locked and the other two keep waiting.
    EXPECT_EQ(seen, Seen{"first:held"});
    EXPECT_TRUE(mutex->isLocked());
    // The mutex goes while two still wait: both finish, holding nothing.
    mutex.reset();
    EXPECT_EQ(seen, (Seen{"first:held", "second:gone", "third:gone"}));
    EXPECT_TRUE(first.isReady());
    EXPECT_TRUE(second.isReady());
    EXPECT_TRUE(third.isReady());
}

TEST(EventBusTest, deliversByNameAndDropsHandlersOfDestroyedOwners) {
    engine::EventBus bus;
    QVariantList seen;
    auto *owner = new QObject;
    bus.on("deviceChanged", owner, [&](const QVariant &v) { seen << v; });
    // This handler has no owner, so it is removed by its id. Multiplying by 10 tells its values
    // apart: the event with 2 is recorded as 20.
    const int other = bus.on("dataUpdated", [&](const QVariant &v) { seen << v.toInt() * 10; });
    bus.emitEvent("deviceChanged", 1);
    bus.emitEvent("dataUpdated", 2);
    delete owner;
    bus.emitEvent("deviceChanged", 3);
    bus.off(other);
    bus.emitEvent("dataUpdated", 4);
    // The 3 is missing because its handler's owner was deleted, the 4 because its handler was
    // taken off.
    EXPECT_EQ(seen, (QVariantList{1, 20}));
}

TEST(LoggerTest, captureSeesPlainLines) {
    testkit::LogCapture capture;
    engine::zlog("onAddEffect error: boom");
    EXPECT_TRUE(capture.contains("onAddEffect error: boom"));
}
