#pragma once

#include "engine/channels.h"
#include "engine/plugin.h"

#include <memory>

namespace zyvo::engine {
class Engine;
}

namespace zyvo::plugins {

// The cloud plugin: method channel "zyvo_audio/app"; `bringToFront` returns the user to the editor's
// window after a sign-in in the browser.
class CloudPluginPlugin final : public engine::Plugin {
public:
    static constexpr const char *kChannel = "zyvo_audio/app";
    QString pluginName() const override;
    void registerWith(engine::Engine &engine) override;
    void handle(const engine::MethodCall &call, engine::MethodResultPtr result);

private:
    engine::Engine *m_engine = nullptr;
};

// Raises and activates the application's main window (the engine's, else the first visible top-level
// window). Nothing to do when there is none.
void bringApplicationToFront(engine::Engine *engine);

std::unique_ptr<engine::Plugin> createCloudPlugin();

} // namespace zyvo::plugins
