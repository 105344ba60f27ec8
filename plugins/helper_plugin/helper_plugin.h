#pragma once

#include "engine/plugin.h"

#include <memory>

namespace zyvo::plugins {

// Registers the "helper_plugin" method channel.
class HelperPlugin final : public engine::Plugin {
public:
    QString pluginName() const override;
    void registerWith(engine::Engine &engine) override;
};

std::unique_ptr<engine::Plugin> createHelperPlugin();

} // namespace zyvo::plugins
