#pragma once

#include "engine/plugin.h"

#include <memory>

namespace zyvo::plugins {

// Registers the "zyvo_audio/app" method channel.
class CloudPlugin final : public engine::Plugin {
public:
    QString pluginName() const override;
    void registerWith(engine::Engine &engine) override;
};

std::unique_ptr<engine::Plugin> createCloudPlugin();

} // namespace zyvo::plugins
