#pragma once

#include "engine/channels.h"
#include "engine/plugin.h"
#include "plugins/audio_device_plugin/core_audio_manager.h"

#include <memory>

namespace zyvo::plugins {

// The host audio-device plugin: method channel "audio_device_plugin". It never answers with a channel
// error: wrong arguments give false, a missing current device gives nothing or false.
class AudioDevicePlugin final : public engine::Plugin {
public:
    static constexpr const char *kChannel = "audio_device_plugin";

    // Over the run's shared manager, or (tests) over a given one.
    explicit AudioDevicePlugin(CoreAudioManager *manager = nullptr);

    QString pluginName() const override;
    void registerWith(engine::Engine &engine) override;
    void handle(const engine::MethodCall &call, engine::MethodResultPtr result);

private:
    CoreAudioManager &manager();
    CoreAudioManager *m_manager;
};

std::unique_ptr<engine::Plugin> createAudioDevicePlugin();

} // namespace zyvo::plugins

// The library's entry for the host, which loads it when its channel is first used: a new plugin, owned by
// the caller.
extern "C" __attribute__((visibility("default"))) zyvo::engine::Plugin *zyvo_create_audio_device_plugin();
