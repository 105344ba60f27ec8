/*
 * Answers getPlatformVersion with platformVersionText() and any other method with
 * notImplemented(). The handler is a static function without state, so it does not depend on the
 * plugin object staying alive.
 */
#include "plugins/helper_plugin/helper_plugin.h"

#include "engine/engine.h"
#include "plugins/helper_plugin/platform_version.h"

namespace zyvo::plugins {

QString HelperPluginPlugin::pluginName() const {
    return QString::fromLatin1(kChannel);
}

void HelperPluginPlugin::registerWith(engine::Engine &engine) {
    engine.methodChannel(pluginName())->setMethodCallHandler(&HelperPluginPlugin::handle);
}

void HelperPluginPlugin::handle(const engine::MethodCall &call, engine::MethodResultPtr result) {
    if (call.method == QLatin1String("getPlatformVersion")) result->success(platformVersionText());
    else result->notImplemented();
}

std::unique_ptr<engine::Plugin> createHelperPlugin() {
    return std::make_unique<HelperPluginPlugin>();
}

} // namespace zyvo::plugins
