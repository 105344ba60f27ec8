#include "host/core/deferred_plugin.h"

#include "app/frame/optional_library.h"
#include "engine/logger.h"

#include <QMetaObject>

#include <utility>

namespace zyvo::host {

namespace {

void answer(engine::MethodResult &result, const engine::MethodReply &reply) {
    switch (reply.kind) {
    case engine::MethodReply::Kind::Success: result.success(reply.value); break;
    case engine::MethodReply::Kind::Error: result.error(reply.errorCode, reply.errorMessage, reply.errorDetails); break;
    case engine::MethodReply::Kind::NotImplemented: result.notImplemented(); break;
    }
}

} // namespace

DeferredPlugin::DeferredPlugin(Spec spec) : m_spec(std::move(spec)) {}

DeferredPlugin::DeferredPlugin(Spec spec, Create create) : m_spec(std::move(spec)), m_create(create) {}

DeferredPlugin::~DeferredPlugin() {
    if (m_loader.joinable()) m_loader.join();
    // What still waits is answered by its result's own end ("not implemented"): nothing waits for ever.
    m_context.reset();
    m_real.reset();
}

void DeferredPlugin::registerWith(engine::Engine &engine) {
    for (const QString &name : m_spec.methodChannels) {
        engine.methodChannel(name)->setMethodCallHandler(
            [this, name](const engine::MethodCall &call, engine::MethodResultPtr result) {
                if (m_real || m_failed) return forward(name, call, std::move(result));
                m_pending.push_back({name, call, std::move(result)});
                startLoading();
            });
    }
    for (const QString &name : m_spec.eventChannels) {
        engine.eventChannel(name)->setStreamHandler(engine::StreamHandler{
            [this, name](const QVariant &arguments, engine::EventSink *sink) {
                Listening &listening = m_listening[name];
                listening = {arguments, sink, -1};
                if (m_real) return listenInner(name, listening);
                if (m_failed) return sink->error(QStringLiteral("UNAVAILABLE"), m_loadError);
                startLoading();
            },
            [this, name](const QVariant &) {
                const auto it = m_listening.find(name);
                if (it == m_listening.end()) return;
                if (it->second.id >= 0) m_inner.eventChannel(name)->cancel(it->second.id);
                m_listening.erase(it);
            }});
    }
}

void DeferredPlugin::startLoading() {
    if (loadStarted()) return;
    const QPointer<QObject> context = m_context.get();
    m_loader = std::thread([this, context] {
        // The library's own start-up code (its static tables) runs here, off the event loop's thread.
        Create create = m_create;
        QString error;
        if (!create) {
            create = frame::optionalLibraryFunction<Create>(m_spec.library, m_spec.entry);
            if (!create) error = QStringLiteral("the library lib%1.so cannot be loaded (the log says why)").arg(m_spec.library);
        }
        {
            const std::lock_guard lock(m_mutex);
            m_loadedCreate = create;
            m_threadError = error;
        }
        QMetaObject::invokeMethod(context, [this] { finishLoading(); }, Qt::QueuedConnection);
    });
}

void DeferredPlugin::finishLoadingNow() { finishLoading(); }

void DeferredPlugin::finishLoading() {
    if (m_real || m_failed || !m_loader.joinable()) return;
    m_loader.join();
    Create create = nullptr;
    QString error;
    {
        const std::lock_guard lock(m_mutex);
        create = m_loadedCreate;
        error = m_threadError;
    }
    if (create) {
        m_real.reset(create());
        if (m_real) m_real->registerWith(m_inner);
    }
    if (!m_real) {
        m_failed = true;
        m_loadError = !error.isEmpty() ? error : QStringLiteral("the library lib%1.so made no plugin").arg(m_spec.library);
        engine::zlog(QStringLiteral("%1 is not available: %2").arg(m_spec.name, m_loadError));
    }
    for (auto &[name, listening] : m_listening) {
        if (m_real) listenInner(name, listening);
        else if (listening.sink) listening.sink->error(QStringLiteral("UNAVAILABLE"), m_loadError);
    }
    for (PendingCall &pending : std::exchange(m_pending, {})) forward(pending.channel, pending.call, std::move(pending.result));
}

void DeferredPlugin::forward(const QString &channel, const engine::MethodCall &call, engine::MethodResultPtr result) {
    if (!m_real) return result->error(QStringLiteral("UNAVAILABLE"), m_loadError);
    m_inner.methodChannel(channel)->invokeMethod(call.method, call.arguments,
                                                 [result](engine::MethodReply reply) { answer(*result, reply); });
}

void DeferredPlugin::listenInner(const QString &channel, Listening &listening) {
    if (listening.id >= 0 || !listening.sink) return;
    engine::EventSink *sink = listening.sink;
    listening.id = m_inner.eventChannel(channel)->listen(
        m_context.get(),
        engine::EventChannel::Listener{
            [sink](const QVariant &event) { sink->success(event); },
            [sink](const QString &code, const QString &message, const QVariant &details) { sink->error(code, message, details); },
            [sink] { sink->endOfStream(); }},
        listening.arguments);
}

} // namespace zyvo::host
