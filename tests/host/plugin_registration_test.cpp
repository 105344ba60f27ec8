#include "app/frame/network_monitor.h"
#include "app/frame/first_frame.h"
#include "engine/engine.h"
#include "host/core/plugin_registrant.h"
#include "host/host_application.h"
#include "tests/support/await_task.h"

#include <QApplication>
#include <QMainWindow>

#include <gtest/gtest.h>

#include <optional>

using namespace zyvo;

TEST(PluginRegistration, ownPluginsAreRegisteredOnceInTheirFixedOrder) {
    engine::Engine engine;
    const QStringList keys = host::RegisterGeneratedPlugins(engine);
    EXPECT_EQ(keys, (QStringList{"ImagelibPlugin", "CloudPluginPlugin", "AudioDevicePlugin", "HelperPluginPlugin",
                                 "AudiofilePluginPlugin"}));
    EXPECT_EQ(QStringList(keys).removeDuplicates(), 0);
    // The engine's registry holds them in the same order: a later plugin finds the earlier ones there.
    EXPECT_EQ(engine.pluginNames().size(), keys.size());
    EXPECT_EQ(engine.pluginNames().first(), "imagelib");

    // A second pass registers nothing more.
    EXPECT_TRUE(host::RegisterGeneratedPlugins(engine).isEmpty());
    EXPECT_EQ(engine.pluginNames().size(), keys.size());
}

namespace {
// The network check answers at once: the test reaches no outside host, and no probe is on its way at the end.
class AnsweringProber final : public frame::NetworkProber {
public:
    QCoro::Task<bool> probeAddress(QUrl) override { co_return true; }
};
} // namespace

TEST(PluginRegistration, hostStartAnswersEveryOwnChannelByName) {
    frame::NetworkStatusMonitor::instance().setProber(std::make_shared<AnsweringProber>());
    host::HostApplication app;
    ASSERT_TRUE(app.start());
    const QStringList methods = app.engine().methodChannelNames();
    for (const char *name : {"imagelib", "audiofile_plugin", "audio_device_plugin", "zyvo_audio/app", "helper_plugin"}) {
        ASSERT_TRUE(methods.contains(name)) << name;
        EXPECT_TRUE(app.engine().methodChannel(name)->hasHandler()) << name;
    }
    EXPECT_TRUE(app.engine().eventChannelNames().contains("com.zyvo.imagelib/events"));
    for (const char *name : {"imagelib", "audio_device_plugin", "helper_plugin"}) {
        std::optional<engine::MethodReply> reply;
        app.engine().methodChannel(name)->invokeMethod("getPlatformVersion", {}, [&](engine::MethodReply r) { reply = r; });
        // The audio-device plugin's library is loaded with this first call, on a thread of its own; its
        // answer comes through the event loop.
        testkit::awaitCondition([&] { return reply.has_value(); });
        ASSERT_TRUE(reply.has_value()) << name;
        EXPECT_TRUE(reply->ok()) << name;
        EXPECT_FALSE(reply->value.toString().isEmpty()) << name;
    }
    // The start-up goes on on the event loop; it is let run to its end (the root view, the window's first
    // frame, then the first usable screen, after which the root controller starts) before the window closes,
    // so nothing of it is left waiting when the test ends.
    testkit::awaitCondition([&] {
        return app.mainWindow()->findChild<QWidget *>("rootView") && frame::firstFramePainted() && frame::firstScreenShown();
    });
    EXPECT_NE(app.mainWindow()->findChild<QWidget *>("rootView"), nullptr);
    EXPECT_TRUE(frame::firstFramePainted());
    EXPECT_TRUE(frame::firstScreenShown());
    app.mainWindow()->close();
}
