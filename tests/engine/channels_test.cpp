/*
 * Checks how an Engine carries method calls and events by name between callers and a plugin. The
 * tests call a plugin whose handler answers at once, keeps the result for later or refuses, and
 * compare the replies that come back through a callback or a coroutine. No event loop is turned,
 * so an answer has to reach its caller inside the call that gives it. The last tests cover a
 * result nobody answers, a plugin registered twice and a listener tied to a QObject.
 */
#include "engine/engine.h"

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

using namespace zyvo::engine;

namespace {

// A plugin as the host registers them: one method channel that echoes and can push events.
class EchoPlugin final : public Plugin {
public:
    QString pluginName() const override { return QStringLiteral("echo_plugin"); }
    void registerWith(Engine &engine) override {
        events = engine.eventChannel(QStringLiteral("com.zyvo.echo/events"));
        // The two callbacks keep the sink pointer in step with the subscription: set when a stream
        // starts, null again once it is cancelled.
        events->setStreamHandler({[this](const QVariant &, EventSink *sink) { listening = sink; },
                                  [this](const QVariant &) { listening = nullptr; }});
        engine.methodChannel(pluginName())
            ->setMethodCallHandler([this](const MethodCall &call, MethodResultPtr result) {
                if (call.method == QLatin1String("echo")) {
                    result->success(call.arguments);
                } else if (call.method == QLatin1String("later")) {
                    // Keeping a reference leaves the call open after the handler returns. Without
                    // it the result would be dropped and the caller answered with NotImplemented.
                    pendingResult = result;
                } else if (call.method == QLatin1String("push")) {
                    // The event goes out before the reply, so a caller that has its answer can
                    // already count on the event. With no listener the call still succeeds.
                    if (listening) listening->success(call.arguments);
                    result->success();
                } else if (call.method == QLatin1String("fail")) {
                    result->error(QStringLiteral("E1"), QStringLiteral("bad input"));
                } else {
                    result->notImplemented();
                }
            });
    }
    EventChannel *events = nullptr;
    EventSink *listening = nullptr;
    MethodResultPtr pendingResult;
};

// Method and arguments are taken by value, so the coroutine frame owns them even if it suspends
// after the caller's temporaries are gone.
QCoro::Task<MethodReply> callOnce(MethodChannel *channel, QString method, QVariant args) {
    co_return co_await channel->invoke(method, args);
}

} // namespace

TEST(EngineChannels, methodCallAndEventRoundTripThroughRegisteredPlugin) {
    Engine engine;
    auto plugin = std::make_unique<EchoPlugin>();
    // Taken before the move, which leaves the unique_ptr empty; the engine owns the plugin from
    // then on.
    EchoPlugin *p = plugin.get();
    ASSERT_TRUE(engine.registerPlugin(std::move(plugin)));
    EXPECT_EQ(engine.pluginNames(), QStringList{"echo_plugin"});

    QVariantList received;
    engine.eventChannel("com.zyvo.echo/events")->listen(nullptr, {[&](const QVariant &v) { received << v; }});
    ASSERT_NE(p->listening, nullptr);

    std::optional<MethodReply> reply;
    engine.methodChannel("echo_plugin")->invokeMethod("echo", QVariantMap{{"a", 1}}, [&](MethodReply r) { reply = r; });
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->ok());
    EXPECT_EQ(reply->value.toMap().value("a").toInt(), 1);

    auto task = callOnce(engine.methodChannel("echo_plugin"), "push", QStringLiteral("tick"));
    ASSERT_TRUE(task.isReady());
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0].toString(), "tick");
}

TEST(EngineChannels, asynchronousReplyResumesTheWaitingCoroutine) {
    Engine engine;
    auto plugin = std::make_unique<EchoPlugin>();
    EchoPlugin *p = plugin.get();
    engine.registerPlugin(std::move(plugin));

    std::optional<MethodReply> got;
    // The closure is a named variable because the coroutine reaches its captures through it; a
    // temporary would be gone before the reply resumes it.
    auto run = [&]() -> QCoro::Task<void> {
        got = co_await engine.methodChannel("echo_plugin")->invoke("later", {});
    };
    auto task = run();
    EXPECT_FALSE(got);
    ASSERT_TRUE(p->pendingResult);
    p->pendingResult->success(42);
    p->pendingResult->success(43); // a second answer is ignored
    ASSERT_TRUE(got);
    EXPECT_EQ(got->value.toInt(), 42);
}

TEST(EngineChannels, errorsUnknownMethodsAndMissingHandlers) {
    Engine engine;
    engine.registerPlugin(std::make_unique<EchoPlugin>());
    std::vector<MethodReply> replies;
    auto keep = [&](MethodReply r) { replies.push_back(r); };
    engine.methodChannel("echo_plugin")->invokeMethod("fail", {}, keep);
    engine.methodChannel("echo_plugin")->invokeMethod("nothing", {}, keep);
    // Nobody set a handler for this name, yet asking for the channel works and the call gets the
    // same reply as an unknown method.
    engine.methodChannel("no_such_plugin")->invokeMethod("x", {}, keep);
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[0].kind, MethodReply::Kind::Error);
    EXPECT_EQ(replies[0].errorCode, "E1");
    EXPECT_EQ(replies[0].errorMessage, "bad input");
    EXPECT_EQ(replies[1].kind, MethodReply::Kind::NotImplemented);
    EXPECT_EQ(replies[2].kind, MethodReply::Kind::NotImplemented);
}

TEST(EngineChannels, droppedResultAnswersNotImplementedAndDuplicatePluginIsRefused) {
    Engine engine;
    engine.methodChannel("drop")->setMethodCallHandler([](const MethodCall &, MethodResultPtr) {});
    std::optional<MethodReply> reply;
    engine.methodChannel("drop")->invokeMethod("x", {}, [&](MethodReply r) { reply = r; });
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->kind, MethodReply::Kind::NotImplemented);

    EXPECT_TRUE(engine.registerPlugin(std::make_unique<EchoPlugin>()));
    // Both plugins report the same name, so the second is refused and the list stays at one.
    EXPECT_FALSE(engine.registerPlugin(std::make_unique<EchoPlugin>()));
    EXPECT_EQ(engine.pluginNames().size(), 1);
}

TEST(EngineChannels, listenerWithDestroyedContextStopsReceiving) {
    Engine engine;
    auto *events = engine.eventChannel("ev");
    int count = 0;
    {
        QObject owner;
        events->listen(&owner, {[&](const QVariant &) { ++count; }});
        events->sink()->success(1);
    }
    // The owner died at the end of the block, so only the first event counts, and the listener is
    // removed rather than just skipped.
    events->sink()->success(2);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(events->listenerCount(), 0);
}
