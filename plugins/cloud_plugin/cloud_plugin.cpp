#include "plugins/cloud_plugin/cloud_plugin.h"

#include "engine/engine.h"

namespace zyvo::plugins {

QString CloudPlugin::pluginName() const {
    return QStringLiteral("zyvo_audio/app");
}

void CloudPlugin::registerWith(engine::Engine &engine) {
    engine::answerNotImplemented(engine, pluginName());
}

std::unique_ptr<engine::Plugin> createCloudPlugin() {
    return std::make_unique<CloudPlugin>();
}

} // namespace zyvo::plugins
