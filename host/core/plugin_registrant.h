#pragma once

#include "engine/engine.h"
#include "host/core/deferred_plugin.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace zyvo::host {

// One native plugin the host registers: the key it is registered under (the plain name of its plugin
// class) and how to make it.
struct GeneratedPlugin {
    const char *registrarKey;
    std::function<std::unique_ptr<engine::Plugin>()> create;
};

// The host's own plugins in their fixed order of registration. The platform services of the other
// slots (media, files, preferences, BLE, windows, ...) are Qt's, which the application logic uses
// directly, so they need no plugin object here.
const std::vector<GeneratedPlugin> &generatedPlugins();

// The audio-file plugin, loaded from beside the application logic when its channels are first used.
DeferredPlugin::Spec audioFilePluginSpec();
// The audio-device plugin, loaded the same way.
DeferredPlugin::Spec audioDevicePluginSpec();

// Registers every plugin of the table with the engine, each exactly once and in table order; answers
// the registrar keys in the order they were registered.
QStringList RegisterGeneratedPlugins(engine::Engine &registry);

} // namespace zyvo::host
