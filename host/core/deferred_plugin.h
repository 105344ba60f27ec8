#pragma once

#include "engine/engine.h"
#include "engine/plugin.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace zyvo::host {

// A native plugin whose library is loaded only when one of its channels is first used, on a thread of its
// own, so that neither the editor's start nor its first screens wait for the library and everything it
// links (the audio-file plugin brings the audio codecs and their tables). It claims the plugin's channels
// at once; calls and listens that come before the library is in wait and are passed on, in their order,
// once it is; when the library cannot be loaded they are answered with an error that says why.
class DeferredPlugin final : public engine::Plugin {
public:
    using Create = engine::Plugin *(*)();
    struct Spec {
        QString name;              // the plugin's registration name
        QString library;           // file name without "lib" and ".so", beside the host library
        const char *entry;         // extern "C" engine::Plugin *entry(): a new plugin, owned by the caller
        QStringList methodChannels;
        QStringList eventChannels;
    };

    explicit DeferredPlugin(Spec spec);
    // A plugin made by `create` (on the loading thread), for a library already in the process.
    DeferredPlugin(Spec spec, Create create);
    ~DeferredPlugin() override;

    QString pluginName() const override { return m_spec.name; }
    void registerWith(engine::Engine &engine) override;

    bool loadStarted() const { return m_loader.joinable() || m_real || m_failed; }
    bool loaded() const { return m_real != nullptr; }
    // Ends the loading at once: waits for the loading thread, then passes on what waited. Whoever must
    // have the answers in hand now (the tests, a quit) uses it; the event loop does the same otherwise.
    void finishLoadingNow();

private:
    struct PendingCall {
        QString channel;
        engine::MethodCall call;
        engine::MethodResultPtr result;
    };
    struct Listening {
        QVariant arguments;
        engine::EventSink *sink = nullptr;
        int id = -1;
    };

    void startLoading();
    void forward(const QString &channel, const engine::MethodCall &call, engine::MethodResultPtr result);
    void listenInner(const QString &channel, Listening &listening);

    Spec m_spec;
    Create m_create = nullptr;
    std::thread m_loader;
    Create m_loadedCreate = nullptr;  // what the loading thread found, read once it is joined
    QString m_threadError;            // why it found nothing
    bool m_failed = false;
    QString m_loadError;
    // The real plugin answers on an engine of its own; this one's channels pass calls and events through.
    engine::Engine m_inner;
    std::unique_ptr<engine::Plugin> m_real;
    std::unique_ptr<QObject> m_context = std::make_unique<QObject>();
    std::vector<PendingCall> m_pending;
    std::map<QString, Listening> m_listening;
};

} // namespace zyvo::host
