#include "plugins/helper_plugin/helper_plugin.h"

#include "engine/engine.h"

namespace zyvo::plugins {

QString HelperPlugin::pluginName() const {
    return QStringLiteral("helper_plugin");
}

void HelperPlugin::registerWith(engine::Engine &engine) {
    engine::answerNotImplemented(engine, pluginName());
}

std::unique_ptr<engine::Plugin> createHelperPlugin() {
    return std::make_unique<HelperPlugin>();
}

} // namespace zyvo::plugins
