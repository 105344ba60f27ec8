#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <coroutine>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace zyvo::engine {

// What the application logic gets back from a method call on a plugin channel.
struct MethodReply {
    enum class Kind { Success, Error, NotImplemented };
    Kind kind = Kind::NotImplemented;
    QVariant value;         // the result on success
    QString errorCode;      // on error
    QString errorMessage;   // on error
    QVariant errorDetails;  // on error

    bool ok() const { return kind == Kind::Success; }
    static MethodReply success(QVariant v) { return {Kind::Success, std::move(v), {}, {}, {}}; }
    static MethodReply error(QString code, QString message, QVariant details = {}) {
        return {Kind::Error, {}, std::move(code), std::move(message), std::move(details)};
    }
    static MethodReply notImplemented() { return {Kind::NotImplemented, {}, {}, {}, {}}; }
};

struct MethodCall {
    QString method;
    QVariant arguments;
};

// The plugin's side of one call: answer once, now or later; later answers are ignored. A result that is
// dropped unanswered answers "not implemented" so that no caller waits for ever.
class MethodResult {
public:
    using Reply = std::function<void(MethodReply)>;
    explicit MethodResult(Reply reply) : m_reply(std::move(reply)) {}
    ~MethodResult() {
        if (m_reply) m_reply(MethodReply::notImplemented());
    }
    MethodResult(const MethodResult &) = delete;
    MethodResult &operator=(const MethodResult &) = delete;

    void success(const QVariant &value = {}) { answer(MethodReply::success(value)); }
    void error(const QString &code, const QString &message, const QVariant &details = {}) {
        answer(MethodReply::error(code, message, details));
    }
    void notImplemented() { answer(MethodReply::notImplemented()); }
    // The reply as it came, of whichever kind (a call passed on from another channel).
    void answer(MethodReply reply) {
        if (!m_reply) return;
        auto r = std::move(m_reply);
        m_reply = nullptr;
        r(std::move(reply));
    }
    bool answered() const { return !m_reply; }

private:
    Reply m_reply;
};
using MethodResultPtr = std::shared_ptr<MethodResult>;

// A named method channel: the plugin sets the handler, the application logic invokes methods by name.
class MethodChannel : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const MethodCall &call, MethodResultPtr result)>;

    explicit MethodChannel(QString name, QObject *parent = nullptr);
    const QString &name() const { return m_name; }

    void setMethodCallHandler(Handler handler);
    bool hasHandler() const { return bool(m_handler); }

    // Callback form; the callback runs when the plugin answers (which may be inside this call).
    void invokeMethod(const QString &method, const QVariant &arguments, std::function<void(MethodReply)> done);
    // Coroutine form: MethodReply r = co_await channel->invoke("init", {});
    QCoro::Task<MethodReply> invoke(QString method, QVariant arguments = {});

private:
    QString m_name;
    Handler m_handler;
};

// The plugin's end of an event channel.
class EventSink {
public:
    virtual ~EventSink() = default;
    virtual void success(const QVariant &event) = 0;
    virtual void error(const QString &code, const QString &message, const QVariant &details = {}) = 0;
    virtual void endOfStream() = 0;
};

struct StreamHandler {
    // Called when the first listener subscribes; the sink stays valid until onCancel.
    std::function<void(const QVariant &arguments, EventSink *sink)> onListen;
    std::function<void(const QVariant &arguments)> onCancel;
};

// A named event channel: the plugin pushes events into a sink, the application logic listens.
class EventChannel : public QObject, private EventSink {
    Q_OBJECT
public:
    struct Listener {
        std::function<void(const QVariant &event)> onEvent;
        std::function<void(const QString &code, const QString &message, const QVariant &details)> onError;
        std::function<void()> onDone;
    };

    explicit EventChannel(QString name, QObject *parent = nullptr);
    const QString &name() const { return m_name; }

    void setStreamHandler(StreamHandler handler);

    // Returns an id for cancel(). A listener with a context is dropped when the context is destroyed.
    int listen(QObject *context, Listener listener, const QVariant &arguments = {});
    void cancel(int id);
    int listenerCount() const;

    // The sink the plugin pushes to (also reachable before anyone listens; events then go nowhere).
    EventSink *sink() { return this; }

private:
    void success(const QVariant &event) override;
    void error(const QString &code, const QString &message, const QVariant &details) override;
    void endOfStream() override;
    void prune();

    struct Entry {
        bool hasContext;
        QPointer<QObject> context;
        Listener listener;
    };
    QString m_name;
    StreamHandler m_handler;
    std::map<int, Entry> m_listeners;
    int m_nextId = 1;
    bool m_streaming = false;
};

} // namespace zyvo::engine
