#pragma once

#include "app/models/captures/capture_info.h"
#include "engine/engine.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>

namespace zyvo::models {

// Two value lists and a factor: what a capture slot receives.
struct CaptureCurves {
    QVector<double> first;
    QVector<double> second;
    double factor = 0.0;
};

struct CaptureValues {
    QVector<double> values;
    double factor = 0.0;
};

// The application's end of the native capture-file loader ("imagelib" and its event channel). One load at
// a time: it keeps the pending path, gathers the events that carry that path as their key, and waits for
// them by polling every 100 ms for at most 20 s. NAM files are read by the application's own model-file
// reader first, unless the caller asks for the native loader alone.
class CaptureLoaderClient : public QObject {
public:
    static constexpr const char *kMethodChannel = "imagelib";
    static constexpr const char *kEventChannel = "com.zyvo.imagelib/events";
    static constexpr int kPollMs = 100;
    static constexpr int kMaxPolls = 200;
    static constexpr int kDeepImageValues = 22528;

    using InfoHook = std::function<void(const CaptureInfo &)>;

    // The one client of the engine, made (and subscribed to the events) on first use; the engine owns it.
    static CaptureLoaderClient &instance(engine::Engine &engine);

    QCoro::Task<std::optional<CaptureCurves>> loadNamCurves(QString path, InfoHook hook, bool nativeOnly = false);
    QCoro::Task<std::optional<CaptureCurves>> loadImageCurves(QString path, InfoHook hook);
    QCoro::Task<std::optional<CaptureCurves>> loadDeepImageCurves(QString path, InfoHook hook);

    QCoro::Task<std::optional<CaptureValues>> requestNamFile(QString path, InfoHook hook, bool nativeOnly = false);
    QCoro::Task<std::optional<CaptureValues>> requestImageFile(QString path, InfoHook hook);
    QCoro::Task<std::optional<CaptureValues>> requestDeepImageFile(QString path, InfoHook hook);

    QCoro::Task<bool> clearPendingLoad();
    QCoro::Task<bool> initCaptureLoader();
    // Start-up: sends "init" once per run without waiting for it.
    void ensureCaptureLoaderStarted();

    void handleLoaderEvent(const QVariant &event);
    // Called by the audio-file plugin's listener with each of its events; nothing of them is kept.
    void audioFileDataHook(const QVariant &event);

    const std::optional<QString> &pendingKey() const { return m_pendingKey; }

private:
    enum class Kind { Nam, Image, DeepImage };
    explicit CaptureLoaderClient(engine::Engine &engine);
    QCoro::Task<std::optional<CaptureValues>> loadThroughPlugin(Kind kind, QString path, InfoHook hook);
    QCoro::Task<bool> sendClear();
    void resetLoad();

    engine::MethodChannel *m_channel;
    std::optional<QString> m_pendingKey;
    std::optional<QVector<double>> m_collected;
    std::optional<double> m_factor;
    std::optional<CaptureInfo> m_pendingInfo;
    bool m_started = false;
};

} // namespace zyvo::models
