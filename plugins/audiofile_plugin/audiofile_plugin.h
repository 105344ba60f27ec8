#pragma once

#include "engine/plugin.h"
#include "plugins/audiofile_plugin/audiofile_api.h"

#include <QVariant>

#include <cstdint>
#include <memory>

class QObject;

namespace zyvo::engine {
class EventSink;
struct MethodCall;
class MethodResult;
} // namespace zyvo::engine

namespace zyvo::plugins {

// The audio-file plugin: answers "audiofile_plugin" (IR import and export, whole-file loading) and sends
// the decoded samples of a load as {"audioFileData": [...]} on "com.zyvo.juce.midi/events".
class ZYVO_AUDIOFILE_API AudiofilePluginPlugin final : public engine::Plugin {
public:
    static constexpr const char *kMethodChannel = "audiofile_plugin";
    static constexpr const char *kEventChannel = "com.zyvo.juce.midi/events";

    AudiofilePluginPlugin();
    ~AudiofilePluginPlugin() override;

    QString pluginName() const override;
    void registerWith(engine::Engine &engine) override;

    void handleMethodCall(const engine::MethodCall &call, std::shared_ptr<engine::MethodResult> result);
    void onListen(const QVariant &arguments, engine::EventSink *sink);
    void onCancel(const QVariant &arguments);

    bool isInitListener() const { return m_isInitListener; }
    engine::EventSink *eventSink() const { return m_eventSink; }

private:
    void initMidiListener();
    // Runs on the loader's thread: copies the samples and posts them to the main thread.
    void audioFileDataCallback(const float *data, const int32_t *value);

    engine::EventSink *m_eventSink = nullptr;
    bool m_isInitListener = false;
    // Lives on the main thread; posted sample lists are delivered through it and dropped with it.
    std::unique_ptr<QObject> m_mainThread;
};

ZYVO_AUDIOFILE_API std::unique_ptr<engine::Plugin> createAudioFilePlugin();

} // namespace zyvo::plugins

// The library's entry for the host, which loads it when its channels are first used: a new plugin, owned
// by the caller.
extern "C" ZYVO_AUDIOFILE_API zyvo::engine::Plugin *zyvo_create_audiofile_plugin();
