/*
 * Keeps a fixed table that pairs a registrar key with a factory, and walks it to hand newly made
 * plugins to the engine. Two entries wrap a spec of channel and library names in a DeferredPlugin;
 * the other three call their create functions directly.
 */
#include "host/core/plugin_registrant.h"

#include "engine/logger.h"
#include "host/core/deferred_plugin.h"
#include "host/core/imagelib/imagelib_plugin.h"
#include "plugins/audio_device_plugin/audio_device_plugin.h"
#include "plugins/audiofile_plugin/audiofile_plugin.h"
#include "plugins/cloud_plugin/cloud_plugin.h"
#include "plugins/helper_plugin/helper_plugin.h"

namespace zyvo::host {

DeferredPlugin::Spec audioFilePluginSpec() {
    using plugins::AudiofilePluginPlugin;
    return {QString::fromLatin1(AudiofilePluginPlugin::kMethodChannel), QStringLiteral("audiofile_plugin"),
            "zyvo_create_audiofile_plugin", {QString::fromLatin1(AudiofilePluginPlugin::kMethodChannel)},
            {QString::fromLatin1(AudiofilePluginPlugin::kEventChannel)}};
}

DeferredPlugin::Spec audioDevicePluginSpec() {
    const QString channel = QString::fromLatin1(plugins::AudioDevicePlugin::kChannel);
    // The one channel name fills both the first field and the method list; the last list, which
    // carries the event channel in the audio-file spec, stays empty.
    return {channel, QStringLiteral("audio_device_plugin"), "zyvo_create_audio_device_plugin", {channel}, {}};
}

const std::vector<GeneratedPlugin> &generatedPlugins() {
    static const std::vector<GeneratedPlugin> table = {
        {"ImagelibPlugin", &imagelib::createImagelibPlugin},
        {"CloudPluginPlugin", &plugins::createCloudPlugin},
        {"AudioDevicePlugin", [] { return std::make_unique<DeferredPlugin>(audioDevicePluginSpec()); }},
        {"HelperPluginPlugin", &plugins::createHelperPlugin},
        {"AudiofilePluginPlugin", [] { return std::make_unique<DeferredPlugin>(audioFilePluginSpec()); }},
    };
    return table;
}

QStringList RegisterGeneratedPlugins(engine::Engine &registry) {
    QStringList registered;
    for (const GeneratedPlugin &p : generatedPlugins()) {
        const QString key = QString::fromLatin1(p.registrarKey);
        // Only successful registrations enter this list, so a key whose plugin was refused does
        // not block a later entry with the same key.
        if (registered.contains(key)) continue;
        if (registry.registerPlugin(p.create())) registered << key;
        else engine::zlog(QStringLiteral("RegisterGeneratedPlugins: ") + key + QStringLiteral(" not registered"));
    }
    return registered;
}

} // namespace zyvo::host
