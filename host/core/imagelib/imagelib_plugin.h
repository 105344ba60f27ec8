#pragma once

#include "engine/channels.h"
#include "engine/plugin.h"
#include "host/core/imagelib/image_callback_bridge.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

namespace zyvo::host::imagelib {

// The capture-file loader plugin: method channel "imagelib", event channel "com.zyvo.imagelib/events".
// `filePath` is the busy marker and the key of every event: set when a load is accepted, empty again
// when the load is refused, after a model's or image's data event, or on "clearLoadNam".
class ImagelibPlugin final : public engine::Plugin {
public:
    static constexpr const char *kChannel = "imagelib";
    static constexpr const char *kEventChannel = "com.zyvo.imagelib/events";

    ImagelibPlugin();
    ~ImagelibPlugin() override;

    QString pluginName() const override { return QString::fromLatin1(kChannel); }
    void registerWith(engine::Engine &engine) override;

    void handle(const engine::MethodCall &call, engine::MethodResultPtr result);

    const QString &filePath() const { return m_filePath; }
    bool isInitListener() const { return m_isInitListener; }
    ImageCallbackBridge &bridge() { return *m_nImageUtil; }

private:
    enum class LoadKind { Nam, Image, DeepImage };
    void load(LoadKind kind, const engine::MethodCall &call, engine::MethodResultPtr result);
    void initCallbackListener();

    void nNamDataHandler(const float *g1, const float *g2, const float *factor);
    void nImageDataHandler(const float *g1, const float *g2, const float *factor);
    void nDeepImageDataHandler(const float *g1, const float *g2);
    void nNamInfoHandler(const std::uint8_t *info);
    void nImageInfoHandler(const std::uint8_t *info);
    void nDeepImageInfoHandler(const std::uint8_t *info);

    void postData(const QString &type, const float *g1, const float *g2, const float *factor, bool clearsPath);
    void postInfo(const QString &type, const std::uint8_t *info);
    // Runs on the main thread, after the tasks posted before it; a task of a load that was cleared or
    // superseded meanwhile is dropped.
    void post(std::function<void()> task);

    // Declared first so it outlives the bridge: the bridge's worker posts to it until it has stopped.
    std::unique_ptr<QObject> m_mainQueue;
    bool m_isInitListener = false;
    std::unique_ptr<ImageCallbackBridge> m_nImageUtil;
    engine::EventSink *m_eventSink = nullptr;
    QString m_filePath;
    // Counts accepted loads and clears; read by the worker when it reports.
    std::atomic<quint64> m_loadSerial{0};
};

std::unique_ptr<engine::Plugin> createImagelibPlugin();

} // namespace zyvo::host::imagelib
