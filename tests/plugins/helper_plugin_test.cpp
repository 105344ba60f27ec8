/*
 * Checks the helper plugin's only tested answer, the platform version text, and that a method it
 * does not know is reported as not implemented instead of as an error or an empty success.
 */
#include "engine/engine.h"
#include "plugins/helper_plugin/helper_plugin.h"

#include <QRegularExpression>
#include <QSysInfo>

#include <gtest/gtest.h>

using namespace zyvo;

namespace {
// The callback fills a local, so the plugin has to answer before invokeMethod returns.
engine::MethodReply callOn(engine::Engine &e, const char *channel, const QString &method) {
    engine::MethodReply reply;
    e.methodChannel(channel)->invokeMethod(method, {}, [&](engine::MethodReply r) { reply = std::move(r); });
    return reply;
}
} // namespace

TEST(HelperPlugin, platformVersionIsTheSystemsNameAndVersionWithOneSpace) {
    engine::Engine e;
    ASSERT_TRUE(e.registerPlugin(plugins::createHelperPlugin()));
    const auto r = callOn(e, "helper_plugin", "getPlatformVersion");
    ASSERT_TRUE(r.ok());
    const QString text = r.value.toString();
    // "Linux 6.1" matches; "Linux  6.1" with two spaces does not, since a non-space must follow
    // the first space.
    EXPECT_TRUE(QRegularExpression("^\\S+ \\S").match(text).hasMatch()) << text.toStdString();
#ifdef Q_OS_LINUX
    EXPECT_EQ(text, "Linux " + QSysInfo::kernelVersion());
#endif
}

TEST(HelperPlugin, otherMethodsAreNotImplemented) {
    engine::Engine e;
    ASSERT_TRUE(e.registerPlugin(plugins::createHelperPlugin()));
    EXPECT_EQ(callOn(e, "helper_plugin", "bringToFront").kind, engine::MethodReply::Kind::NotImplemented);
}
