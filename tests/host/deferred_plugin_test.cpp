/*
 * Drives host::DeferredPlugin through a real engine: registering it claims its channels, the first
 * use of one starts the load of the plugin behind it, and what arrives meanwhile waits. The engine
 * owns each registered plugin, so a test takes a raw pointer before handing it over.
 * finishLoadingNow() then ends the load on the test's own thread, after which waiting calls and
 * listens have their outcome. The load is tried with an in-process echo plugin, with a library
 * that does not exist and with the real audio file plugin.
 */
#include "engine/engine.h"
#include "host/core/deferred_plugin.h"
#include "host/core/plugin_registrant.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <optional>

using namespace zyvo;

namespace {

// A plugin that answers each call with its method and arguments, and sends what "send" is given on its
// event channel.
class EchoPlugin final : public engine::Plugin {
public:
    QString pluginName() const override { return QStringLiteral("echo"); }
    void registerWith(engine::Engine &engine) override {
        engine.methodChannel(QStringLiteral("echo"))
            ->setMethodCallHandler([this](const engine::MethodCall &call, engine::MethodResultPtr result) {
                // The event goes out before the reply, and with no listener "send" still replies.
                if (call.method == QLatin1String("send") && m_sink) m_sink->success(call.arguments);
                result->success(call.method + QLatin1Char(':') + call.arguments.toString());
            });
        // The sink is held from listen to cancel only. Cancelling nulls it, so a later "send" does
        // not use it.
        engine.eventChannel(QStringLiteral("echo/events"))
            ->setStreamHandler(engine::StreamHandler{[this](const QVariant &, engine::EventSink *sink) { m_sink = sink; },
                                                     [this](const QVariant &) { m_sink = nullptr; }});
    }

private:
    engine::EventSink *m_sink = nullptr;
};

engine::Plugin *makeEcho() { return new EchoPlugin; }

// The two lists name the channels to claim before the plugin exists, so they must match those
// EchoPlugin uses in registerWith().
host::DeferredPlugin::Spec echoSpec(const QString &library = QStringLiteral("echo")) {
    return {QStringLiteral("echo"), library, "zyvo_create_echo", {QStringLiteral("echo")}, {QStringLiteral("echo/events")}};
}

// Keeps replies in the order they arrive, so an index also checks the order. The callback holds
// this object's address: it must stay in place until its calls are answered.
struct Replies {
    QList<engine::MethodReply> replies;
    void call(engine::Engine &engine, const char *method, const QString &arguments = {}) {
        engine.methodChannel(QStringLiteral("echo"))->invokeMethod(QLatin1String(method), arguments, [this](engine::MethodReply r) {
            replies << r;
        });
    }
};

} // namespace

TEST(DeferredPlugin, callsAndListensBeforeTheLibraryWaitAndArePassedOnInOrderOnceItIsIn) {
    engine::Engine engine;
    auto owned = std::make_unique<host::DeferredPlugin>(echoSpec(), &makeEcho);
    host::DeferredPlugin *plugin = owned.get();
    ASSERT_TRUE(engine.registerPlugin(std::move(owned)));
    // Registered, the channels are claimed, and nothing is loaded until one is used.
    EXPECT_TRUE(engine.methodChannel(QStringLiteral("echo"))->hasHandler());
    EXPECT_FALSE(plugin->loadStarted());

    QVariantList events;
    engine.eventChannel(QStringLiteral("echo/events"))
        ->listen(nullptr, engine::EventChannel::Listener{[&](const QVariant &e) { events << e; }, {}, {}});
    Replies r;
    r.call(engine, "first", QStringLiteral("1"));
    // EchoPlugin sends only while it has a sink, so the event checked below also proves that the
    // listen was passed on before this call.
    r.call(engine, "send", QStringLiteral("early"));
    EXPECT_TRUE(plugin->loadStarted());
    // However fast the loading thread is, its finish waits in this thread's queue, which nothing
    // has run yet.
    EXPECT_TRUE(r.replies.isEmpty());
    EXPECT_TRUE(events.isEmpty());

    plugin->finishLoadingNow();
    ASSERT_TRUE(plugin->loaded());
    ASSERT_EQ(r.replies.size(), 2);
    EXPECT_EQ(r.replies[0].value.toString(), QStringLiteral("first:1"));
    EXPECT_EQ(r.replies[1].value.toString(), QStringLiteral("send:early"));
    // The listener made before the load hears what the plugin sends after it.
    EXPECT_EQ(events, QVariantList{QStringLiteral("early")});

    // Once in, a call is answered at once.
    r.call(engine, "later", QStringLiteral("2"));
    // No event loop ran since the call, so the third reply came before invokeMethod returned.
    ASSERT_EQ(r.replies.size(), 3);
    EXPECT_EQ(r.replies[2].value.toString(), QStringLiteral("later:2"));
    // The queued finish the loading thread posted finds the work done.
    QCoreApplication::sendPostedEvents();
    // A second finish that passed the waiting calls on again would raise the count above 3.
    EXPECT_EQ(r.replies.size(), 3);
}

TEST(DeferredPlugin, aLibraryThatCannotBeLoadedAnswersEveryCallAndListenWithWhy) {
    engine::Engine engine;
    // No factory is given here, so the plugin can only come from the named library.
    auto owned = std::make_unique<host::DeferredPlugin>(echoSpec(QStringLiteral("zyvo_no_such_part")));
    host::DeferredPlugin *plugin = owned.get();
    ASSERT_TRUE(engine.registerPlugin(std::move(owned)));
    std::optional<QString> listenError;
    engine.eventChannel(QStringLiteral("echo/events"))
        ->listen(nullptr, engine::EventChannel::Listener{
                              {}, [&](const QString &code, const QString &message, const QVariant &) {
                                  listenError = code + QLatin1Char(' ') + message;
                              },
                              {}});
    Replies r;
    r.call(engine, "first");
    plugin->finishLoadingNow();
    EXPECT_FALSE(plugin->loaded());
    ASSERT_EQ(r.replies.size(), 1);
    EXPECT_EQ(r.replies[0].kind, engine::MethodReply::Kind::Error);
    EXPECT_EQ(r.replies[0].errorCode, QStringLiteral("UNAVAILABLE"));
    EXPECT_TRUE(r.replies[0].errorMessage.contains(QStringLiteral("libzyvo_no_such_part.so"))) << r.replies[0].errorMessage.toStdString();
    ASSERT_TRUE(listenError.has_value());
    EXPECT_TRUE(listenError->startsWith(QStringLiteral("UNAVAILABLE"))) << listenError->toStdString();
    // Later calls get the same answer at once.
    r.call(engine, "again");
    // Nothing finishes a load between the two calls: the failure is remembered and answers by
    // itself.
    ASSERT_EQ(r.replies.size(), 2);
    EXPECT_EQ(r.replies[1].errorCode, QStringLiteral("UNAVAILABLE"));
}

TEST(DeferredPlugin, theAudioFilePluginComesFromItsLibraryBesideTheApplicationLogic) {
    engine::Engine engine;
    auto owned = std::make_unique<host::DeferredPlugin>(host::audioFilePluginSpec());
    host::DeferredPlugin *plugin = owned.get();
    ASSERT_TRUE(engine.registerPlugin(std::move(owned)));
    EXPECT_EQ(engine.pluginNames(), QStringList{QStringLiteral("audiofile_plugin")});
    EXPECT_TRUE(engine.eventChannelNames().contains(QStringLiteral("com.zyvo.juce.midi/events")));
    std::optional<engine::MethodReply> reply;
    engine.methodChannel(QStringLiteral("audiofile_plugin"))
        ->invokeMethod(QStringLiteral("init"), {}, [&](engine::MethodReply r) { reply = r; });
    // The call has started the load, and its reply waits for the plugin.
    EXPECT_FALSE(reply.has_value());
    plugin->finishLoadingNow();
    EXPECT_TRUE(plugin->loaded());
    ASSERT_TRUE(reply.has_value());
    EXPECT_TRUE(reply->ok());
    EXPECT_EQ(reply->value, QVariant(true));
}
