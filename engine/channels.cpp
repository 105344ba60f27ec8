#include "engine/channels.h"

#include <vector>

namespace zyvo::engine {

MethodChannel::MethodChannel(QString name, QObject *parent) : QObject(parent), m_name(std::move(name)) {}

void MethodChannel::setMethodCallHandler(Handler handler) {
    m_handler = std::move(handler);
}

void MethodChannel::invokeMethod(const QString &method, const QVariant &arguments,
                                 std::function<void(MethodReply)> done) {
    if (!m_handler) {
        if (done) done(MethodReply::notImplemented());
        return;
    }
    auto result = std::make_shared<MethodResult>([done = std::move(done)](MethodReply reply) {
        if (done) done(std::move(reply));
    });
    m_handler(MethodCall{method, arguments}, std::move(result));
}

namespace {
// Bridges the callback form to a coroutine; the reply may arrive before or after the suspension.
struct ReplyState {
    std::optional<MethodReply> reply;
    std::coroutine_handle<> waiter;
};
} // namespace

QCoro::Task<MethodReply> MethodChannel::invoke(QString method, QVariant arguments) {
    auto state = std::make_shared<ReplyState>();
    invokeMethod(method, arguments, [state](MethodReply reply) {
        state->reply = std::move(reply);
        if (auto w = state->waiter) {
            state->waiter = nullptr;
            w.resume();
        }
    });
    // The awaiter holds a plain pointer (the local `state` keeps the record alive): GCC 12 can destroy an
    // awaiter temporary twice, which would release a shared_ptr copy twice and free the record early.
    struct Awaiter {
        ReplyState *state;
        bool await_ready() const noexcept { return state->reply.has_value(); }
        void await_suspend(std::coroutine_handle<> h) { state->waiter = h; }
        void await_resume() const noexcept {}
    };
    co_await Awaiter{state.get()};
    co_return std::move(*state->reply);
}

EventChannel::EventChannel(QString name, QObject *parent) : QObject(parent), m_name(std::move(name)) {}

void EventChannel::setStreamHandler(StreamHandler handler) {
    m_handler = std::move(handler);
    if (m_streaming || m_listeners.empty()) return;
    m_streaming = true;
    if (m_handler.onListen) m_handler.onListen({}, this);
}

int EventChannel::listen(QObject *context, Listener listener, const QVariant &arguments) {
    prune();
    const int id = m_nextId++;
    m_listeners.emplace(id, Entry{context != nullptr, QPointer<QObject>(context), std::move(listener)});
    if (!m_streaming) {
        m_streaming = true;
        if (m_handler.onListen) m_handler.onListen(arguments, this);
    }
    return id;
}

void EventChannel::cancel(int id) {
    m_listeners.erase(id);
    prune();
    if (m_listeners.empty() && m_streaming) {
        m_streaming = false;
        if (m_handler.onCancel) m_handler.onCancel({});
    }
}

int EventChannel::listenerCount() const {
    int n = 0;
    for (const auto &[id, e] : m_listeners) {
        if (!(e.hasContext && e.context.isNull())) ++n;
    }
    return n;
}

void EventChannel::prune() {
    std::erase_if(m_listeners, [](const auto &kv) { return kv.second.hasContext && kv.second.context.isNull(); });
}

void EventChannel::success(const QVariant &event) {
    prune();
    std::vector<Listener> copy;
    for (auto &[id, e] : m_listeners) copy.push_back(e.listener);
    for (auto &l : copy) {
        if (l.onEvent) l.onEvent(event);
    }
}

void EventChannel::error(const QString &code, const QString &message, const QVariant &details) {
    prune();
    std::vector<Listener> copy;
    for (auto &[id, e] : m_listeners) copy.push_back(e.listener);
    for (auto &l : copy) {
        if (l.onError) l.onError(code, message, details);
    }
}

void EventChannel::endOfStream() {
    prune();
    std::vector<Listener> copy;
    for (auto &[id, e] : m_listeners) copy.push_back(e.listener);
    for (auto &l : copy) {
        if (l.onDone) l.onDone();
    }
}

} // namespace zyvo::engine
