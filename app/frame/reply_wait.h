#pragma once

#include <QNetworkReply>
#include <QObject>

#include <coroutine>

namespace zyvo::frame {

// co_await replyFinished(reply): resumes once the reply has finished, at most once. A reply that fails
// before it starts (an unreachable or refused address) queues its finished signal; aborted meanwhile (a
// time-out, or its client closing), it emits finished at once and the queued one follows later. A wait that
// stayed connected would resume a coroutine that has already ended.
struct ReplyFinished {
    QNetworkReply *reply = nullptr;
    bool await_ready() const noexcept { return !reply || reply->isFinished(); }
    void await_suspend(std::coroutine_handle<> waiting) const {
        QObject::connect(reply, &QNetworkReply::finished, reply, [waiting] { waiting.resume(); },
                         Qt::SingleShotConnection);
    }
    void await_resume() const noexcept {}
};

inline ReplyFinished replyFinished(QNetworkReply *reply) { return ReplyFinished{reply}; }

} // namespace zyvo::frame
