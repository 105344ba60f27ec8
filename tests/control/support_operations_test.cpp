// The controllers' support operations: listener fan-out, reverse notification, scoped locks, pending pairs,
// the device-name holder and the route lookups.
#include "app/control/support_operations.h"
#include "tests/support/virtual_timers.h"

#include <gtest/gtest.h>

using namespace zyvo;

namespace {
// Appends "name:callback:value" to a log that the test owns. Several recorders can point at the
// same log, which then shows the order of calls across listeners, not just per listener. The log
// is held by raw pointer, so it has to outlive the recorder.
struct Recorder : control::ControllerListener {
    QStringList *log;
    QString name;
    Recorder(QStringList *l, QString n) : log(l), name(std::move(n)) {}
    void onFirst(const QVariant &v) override { *log << name + ":1:" + v.toString(); }
    void onSecond(const QVariant &v) override { *log << name + ":2:" + v.toString(); }
    void onThird(const QVariant &v) override { *log << name + ":3:" + v.toString(); }
    void onFourth() override { *log << name + ":4"; }
};
} // namespace

TEST(SupportOperations, notificationsReachEveryListenerInOrder) {
    QStringList log;
    Recorder a(&log, "a"), b(&log, "b");
    control::ListenerList list;
    list.add(&a);
    list.add(&b);
    // The second add of the same listener has no effect: each forward below logs "a" once, and "a"
    // keeps its place ahead of "b".
    list.add(&a);
    list.forwardFirst(1);
    list.forwardSecond(2);
    list.forwardThird("x");
    list.forwardFourth();
    EXPECT_EQ(log, (QStringList{"a:1:1", "b:1:1", "a:2:2", "b:2:2", "a:3:x", "b:3:x", "a:4", "b:4"}));
}

TEST(SupportOperations, aListenerRemovedDuringAFanOutIsNotCalledAfterwards) {
    QStringList log;
    control::ListenerList list;
    Recorder b(&log, "b");
    // Takes another listener off the list while the list is still calling its listeners. It has to
    // be added before its victim: "a" runs first and removes "b", so "b" misses even the fan-out
    // already under way. With "b" first, "b:4" would be logged before the removal.
    struct Remover : Recorder {
        control::ListenerList *list = nullptr;
        ControllerListener *victim = nullptr;
        using Recorder::Recorder;
        void onFourth() override {
            Recorder::onFourth();
            list->remove(victim);
        }
    } a(&log, "a");
    a.list = &list;
    a.victim = &b;
    list.add(&a);
    list.add(&b);
    list.forwardFourth();
    list.forwardFirst(7);
    EXPECT_EQ(log, (QStringList{"a:4", "a:1:7"}));
    EXPECT_EQ(list.size(), 1);
}

TEST(SupportOperations, reverseNotificationStopsAtTheFirstRefusal) {
    QStringList called;
    QList<std::function<bool(const int &)>> callbacks{
        [&](const int &) { called << "first"; return true; },
        [&](const int &) { called << "middle"; return false; },
        [&](const int &) { called << "last"; return true; }};
    // The walk starts at the end of the list. A callback that returns true lets it go on, one that
    // returns false ends it, so "middle" is still called and "first" is not.
    control::notifyListenersReverse(callbacks, 3);
    EXPECT_EQ(called, (QStringList{"last", "middle"}));
}

TEST(SupportOperations, routeLookupsAndTheDeviceNameHolder) {
    EXPECT_EQ(control::routeIndexByName({}, "home"), -1);
    const QList<control::StackRoute> stack{{"", false}, {"home"}, {"mini_b"}, {"home"}};
    // Two entries are named "home", at 1 and 3; the lookup gives the lower index.
    EXPECT_EQ(control::routeIndexByName(stack, "home"), 1);
    EXPECT_EQ(control::routeIndexByName(stack, "tuner"), -1);
    EXPECT_TRUE(control::isMiniRoute(stack[2]));
    EXPECT_FALSE(control::isMiniRoute(control::StackRoute{"mini_f"}));
    // The entry at 0, built with a false flag, answers to "home" here, although the lookup by name
    // above passed over it and returned 1.
    EXPECT_TRUE(control::routeNamed(stack[0], "home"));
    EXPECT_FALSE(control::routeNamed(stack[2], "home"));

    control::TextHolder holder;
    int changes = 0;
    QObject::connect(&holder, &control::TextHolder::changed, [&] { ++changes; });
    control::setDeviceNameText(holder, "ZVK-5A");
    // Setting the text it already holds emits no signal, so the count stays at 1.
    control::setDeviceNameText(holder, "ZVK-5A");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(control::allDeviceLists(QList<int>{1, 2}, QList<int>{3}), (QList<int>{1, 2, 3}));

    QObject root, mid, leaf;
    mid.setParent(&root);
    leaf.setParent(&mid);
    root.setObjectName("target");
    auto finder = [](QObject *o) -> QObject * { return o->objectName() == "target" ? o : nullptr; };
    EXPECT_EQ(control::findAncestorWithin(&leaf, finder), &root);
    // The way up is leaf, mid, root. A limit of 2 ends the search before root is tried, while the
    // call without a limit finds it.
    EXPECT_EQ(control::findAncestorWithin(&leaf, finder, 2), nullptr);
    // A QObject deletes its children when it is destroyed, and these three are locals, so the
    // links are undone before they go out of scope.
    leaf.setParent(nullptr);
    mid.setParent(nullptr);
}

TEST(SupportOperations, scopedTasksRunOneAfterAnotherUnderTheirLock) {
    testkit::ScopedVirtualTime vt;
    QStringList order;
    // Builds a task that logs its start, sleeps 100 virtual ms and logs its end. The captures live
    // in the function object and not in the coroutine, so that object must stay alive until the
    // task has read the name again after the sleep.
    auto job = [&](QString name) {
        return std::function<QCoro::Task<int>()>([&order, name]() -> QCoro::Task<int> {
            order << name + " start";
            co_await engine::timers().sleep(100);
            order << name + " end";
            co_return 1;
        });
    };
    auto a = control::runInScope<int>(control::LockMode::global, "", job("a"));
    // The global mode and the named lock "global" are the same lock, so this job waits for "a",
    // while "c" takes no lock and starts at once. "a" ends at 100 ms and "b" starts right then,
    // ahead of "c end"; "b" ends at 200 ms.
    auto b = control::runInScope<int>(control::LockMode::named, "global", job("b"));
    auto c = control::runInScope<int>(control::LockMode::none, "", job("c"));
    vt.advanceBy(500);
    EXPECT_EQ(order, (QStringList{"a start", "c start", "a end", "b start", "c end", "b end"}));

    control::PendingPair<int> pair;
    int completions = 0;
    pair.pendingFirst = 4;
    pair.pendingSecond = 5;
    pair.onCommitted = [&] { ++completions; };
    // The commit moves both pending values into the visible pair and runs the callback once.
    pair.commitPendingPair();
    EXPECT_EQ(pair.first, 4);
    EXPECT_EQ(pair.second, 5);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(control::addDurations(std::chrono::milliseconds(300), std::chrono::milliseconds(60)).count(), 360);
}

