/*
 * Checks that bringToFront, called over the method channel as the application would, restores a
 * minimized main window and answers true whether or not there is anything to raise.
 */
#include "engine/engine.h"
#include "plugins/cloud_plugin/cloud_plugin.h"
#include "tests/support/screenshot.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include <gtest/gtest.h>

using namespace zyvo;

namespace {
// The reply is returned as soon as invokeMethod comes back, so this works only for handlers that
// answer during the call; a later answer would write to a local that is gone.
engine::MethodReply callOn(engine::Engine &e, const QString &method) {
    engine::MethodReply reply;
    e.methodChannel("zyvo_audio/app")->invokeMethod(method, {}, [&](engine::MethodReply r) { reply = std::move(r); });
    return reply;
}
} // namespace

TEST(CloudPlugin, bringToFrontShowsTheMainWindowAndAnswersTrueEvenWhenInFront) {
    engine::Engine e;
    QMainWindow window;
    window.setWindowTitle("Zyvo Audio");
    window.setCentralWidget(new QLabel("signed in", &window));
    window.resize(400, 300);
    e.setMainWindow(&window);
    ASSERT_TRUE(e.registerPlugin(plugins::createCloudPlugin()));

    // Minimizing first gives the call something to undo; the second call below finds the window
    // already restored.
    window.showMinimized();
    auto r = callOn(e, "bringToFront");
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.value.toBool());
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
    testkit::saveScreenshot(&window, "cloud_plugin_bring_to_front");

    r = callOn(e, "bringToFront");
    EXPECT_TRUE(r.value.toBool());
}

TEST(CloudPlugin, bringToFrontWithoutAWindowStillCompletes) {
    engine::Engine e;
    ASSERT_TRUE(e.registerPlugin(plugins::createCloudPlugin()));
    EXPECT_TRUE(callOn(e, "bringToFront").value.toBool());
    EXPECT_EQ(callOn(e, "getPlatformVersion").kind, engine::MethodReply::Kind::NotImplemented);
}
