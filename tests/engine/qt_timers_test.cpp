// The event loop's own timers: what a cancel leaves behind. No time passes in these tests; only the
// deletes that the cancels post are delivered.
#include "engine/timers.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <gtest/gtest.h>

using namespace zyvo;

namespace {
int timersUnder(const QObject &owner) { return int(owner.findChildren<QTimer *>().size()); }
void deliverDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
} // namespace

TEST(QtTimers, aCancelledTimeOutIsDeletedAtOnceNotWhenItsTimeWouldHaveCome) {
    engine::QtTimers timers;
    QObject owner;
    bool ran = false;
    auto first = timers.singleShot(60'000, &owner, [&ran] { ran = true; });
    auto second = timers.singleShot(60'000, &owner, [&ran] { ran = true; });
    ASSERT_EQ(timersUnder(owner), 2);

    auto copy = first;
    copy.cancel();
    first.cancel(); // a second cancel of the same timer, through the other copy, is harmless
    deliverDeletes();
    EXPECT_EQ(timersUnder(owner), 1);
    EXPECT_FALSE(first.isActive());
    EXPECT_TRUE(second.isActive());

    second.cancel();
    deliverDeletes();
    EXPECT_EQ(timersUnder(owner), 0);
    EXPECT_FALSE(ran);
}

TEST(QtTimers, aCancelFromInsideItsOwnTimeOutIsSafe) {
    engine::QtTimers timers;
    QObject owner;
    engine::TimerHandle handle;
    int runs = 0;
    handle = timers.singleShot(0, &owner, [&] {
        ++runs;
        handle.cancel();
    });
    QTimer *timer = owner.findChild<QTimer *>();
    ASSERT_TRUE(timer);
    QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection); // as the event loop would fire it
    deliverDeletes();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(timersUnder(owner), 0);
}
