#pragma once

#include "engine/channels.h"
#include "engine/plugin.h"

#include <memory>

namespace zyvo::plugins {

// The helper plugin: method channel "helper_plugin", which tells the operating system's version.
class HelperPluginPlugin final : public engine::Plugin {
public:
    static constexpr const char *kChannel = "helper_plugin";
    QString pluginName() const override;
    void registerWith(engine::Engine &engine) override;
    static void handle(const engine::MethodCall &call, engine::MethodResultPtr result);
};

std::unique_ptr<engine::Plugin> createHelperPlugin();

} // namespace zyvo::plugins
