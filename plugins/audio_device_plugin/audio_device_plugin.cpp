#include "plugins/audio_device_plugin/audio_device_plugin.h"

#include "engine/engine.h"

namespace zyvo::plugins {

QString AudioDevicePlugin::pluginName() const {
    return QStringLiteral("audio_device_plugin");
}

void AudioDevicePlugin::registerWith(engine::Engine &engine) {
    engine::answerNotImplemented(engine, pluginName());
}

std::unique_ptr<engine::Plugin> createAudioDevicePlugin() {
    return std::make_unique<AudioDevicePlugin>();
}

} // namespace zyvo::plugins
