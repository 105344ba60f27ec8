#pragma once

#include "engine/plugin.h"

#include <memory>

namespace zyvo::plugins {

// Registers the "audiofile_plugin" method channel.
class AudioFilePlugin final : public engine::Plugin {
public:
    QString pluginName() const override;
    void registerWith(engine::Engine &engine) override;
};

std::unique_ptr<engine::Plugin> createAudioFilePlugin();

} // namespace zyvo::plugins
