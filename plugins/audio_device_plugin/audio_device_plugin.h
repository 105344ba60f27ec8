#pragma once

#include "engine/plugin.h"

#include <memory>

namespace zyvo::plugins {

// Registers the "audio_device_plugin" method channel.
class AudioDevicePlugin final : public engine::Plugin {
public:
    QString pluginName() const override;
    void registerWith(engine::Engine &engine) override;
};

std::unique_ptr<engine::Plugin> createAudioDevicePlugin();

} // namespace zyvo::plugins
