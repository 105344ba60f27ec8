#include "plugins/audiofile_plugin/audiofile_plugin.h"

#include "engine/engine.h"

namespace zyvo::plugins {

QString AudioFilePlugin::pluginName() const {
    return QStringLiteral("audiofile_plugin");
}

void AudioFilePlugin::registerWith(engine::Engine &engine) {
    engine::answerNotImplemented(engine, pluginName());
    engine.eventChannel(QStringLiteral("com.zyvo.juce.midi/events"));
}

std::unique_ptr<engine::Plugin> createAudioFilePlugin() {
    return std::make_unique<AudioFilePlugin>();
}

} // namespace zyvo::plugins
