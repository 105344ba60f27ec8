#include "host/core/deferred_plugin.h"

#include "engine/logger.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>

#include <dlfcn.h>
#include <utility>

namespace zyvo::host {

namespace {

// The folder of the code that holds this function (the host library, or a program that has the host in it).
QString ownFolder() {
    Dl_info self{};
    if (!::dladdr(reinterpret_cast<void *>(&ownFolder), &self) || !self.dli_fname) return {};
    return QFileInfo(QString::fromLocal8Bit(self.dli_fname)).absolutePath();
}

// The plugin's entry from its library: beside the host wherever the editor is installed, else by its name
// alone (a process that links the library already, or finds it on its run path). Bound at once, here on
// the loading thread, rather than call by call on the event loop's.
DeferredPlugin::Create loadEntry(const QString &library, const char *entry, QString *error) {
    const QString file = QStringLiteral("lib") + library + QStringLiteral(".so");
    QString why;
    for (const QString &candidate : {ownFolder() + QLatin1Char('/') + file, file}) {
        // Never unloaded: the plugin and what it registers live as long as the process.
        if (void *handle = ::dlopen(QFile::encodeName(candidate).constData(), RTLD_NOW | RTLD_LOCAL)) {
            if (void *found = ::dlsym(handle, entry)) return reinterpret_cast<DeferredPlugin::Create>(found);
            why = file + QStringLiteral(" has no entry ") + QLatin1String(entry);
            break;
        }
        const char *reason = ::dlerror();
        if (why.isEmpty()) why = QString::fromLocal8Bit(reason ? reason : "cannot be loaded");
    }
    *error = QStringLiteral("the library %1 cannot be loaded: %2").arg(file, why);
    return nullptr;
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
        // What it finds is read once the thread is joined.
        m_loadedCreate = m_create ? m_create : loadEntry(m_spec.library, m_spec.entry, &m_threadError);
        QMetaObject::invokeMethod(context, [this] { finishLoadingNow(); }, Qt::QueuedConnection);
    });
}

void DeferredPlugin::finishLoadingNow() {
    if (m_real || m_failed || !m_loader.joinable()) return;
    m_loader.join();
    if (m_loadedCreate) {
        m_real.reset(m_loadedCreate());
        if (m_real) m_real->registerWith(m_inner);
    }
    if (!m_real) {
        m_failed = true;
        m_loadError = !m_threadError.isEmpty() ? m_threadError
                                               : QStringLiteral("the library lib%1.so made no plugin").arg(m_spec.library);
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
                                                 [result](engine::MethodReply reply) { result->answer(std::move(reply)); });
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
