// Waiting on a network reply resumes the waiting coroutine once, however often the reply says it finished.
#include "app/frame/reply_wait.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

#include <gtest/gtest.h>

using namespace zyvo;

namespace {

QCoro::Task<void> waitAndCount(QNetworkReply *reply, int *resumed) {
    co_await frame::replyFinished(reply);
    ++*resumed;
}

} // namespace

TEST(ReplyWait, aReplyThatFailsAtOnceAndIsAbortedResumesItsWaitOnce) {
    QNetworkAccessManager network;
    // No handler takes this scheme: the reply's failure and its finished signal are queued.
    QNetworkReply *reply = network.get(QNetworkRequest(QUrl(QStringLiteral("nosuchscheme://device/"))));
    int resumed = 0;
    int finishedSignals = 0;
    QObject::connect(reply, &QNetworkReply::finished, reply, [&finishedSignals] { ++finishedSignals; });
    auto waiting = waitAndCount(reply, &resumed);
    EXPECT_EQ(resumed, 0);
    // A time-out or a closing client aborts it before the queued failure is delivered.
    reply->abort();
    EXPECT_EQ(resumed, 1);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(resumed, 1);
    EXPECT_TRUE(waiting.isReady());
    EXPECT_GE(finishedSignals, 1);
    delete reply;
}

TEST(ReplyWait, aFinishedReplyDoesNotSuspend) {
    QNetworkAccessManager network;
    QNetworkReply *reply = network.get(QNetworkRequest(QUrl(QStringLiteral("nosuchscheme://device/"))));
    reply->abort();
    int resumed = 0;
    auto waiting = waitAndCount(reply, &resumed);
    EXPECT_EQ(resumed, 1);
    EXPECT_TRUE(waiting.isReady());
    delete reply;
}
