#pragma once

#include "app/controls/timeline_views.h"
#include "app/frame/sensors.h"
#include "app/record/camera_backend.h"
#include "app/record/media_players.h"
#include "app/record/track_editing_model.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace zyvo::record {

// The recorder's camera: its state, and the backend that records the camera and microphone into the take.
class RecorderCameraController : public QObject, public controls::CameraControl {
    Q_OBJECT
public:
    using QObject::QObject;
    ~RecorderCameraController() override;
    bool initialised = false;
    bool recording = false;
    double minZoomLevel = 1.0, maxZoomLevel = 3.0;
    double zoomLevel = 1.0;

    QCoro::Task<void> initialise();
    // Whether a camera exists to record from (known once initialised).
    bool cameraAvailable() const;
    // Records into the file; false when recording could not start.
    QCoro::Task<bool> startVideoRecording(QString path);
    QCoro::Task<bool> stopVideoRecording();
    QCoro::Task<bool> switchCamera();
    QCoro::Task<void> setFocusPoint(double x, double y, QVariantMap *sent = nullptr);
    QCoro::Task<bool> setZoom(double z);

    // The preview's interface.
    double minZoom() const override { return minZoomLevel; }
    double maxZoom() const override { return maxZoomLevel; }
    void setFocusPoint(double x, double y) override;
    void setZoomLevel(double zoom) override;

signals:
    void changed();

private:
    std::unique_ptr<CameraBackend> m_backend;
};

// The platform's audio session (desktop: nothing to configure beyond remembering that it was).
class AudioSession {
public:
    virtual ~AudioSession() = default;
    virtual bool hasConfiguration() const = 0;
    // Playback category, default mode, music content, media usage, audio-focus gain.
    virtual void configureForMusic() = 0;
};
class LocalAudioSession : public AudioSession {
public:
    bool hasConfiguration() const override { return m_configured; }
    void configureForMusic() override { m_configured = true; }

private:
    bool m_configured = false;
};

// The system output volume where the platform offers none to the app: kept here, starting at full.
class LocalVolumeService : public frame::SystemVolumeService {
public:
    QCoro::Task<double> readVolume() override { co_return m_volume; }
    void listen(std::function<void(double)> handler) override { m_listeners.push_back(std::move(handler)); }
    QCoro::Task<void> setVolume(double volume, bool) override;

private:
    double m_volume = 1.0;
    std::vector<std::function<void(double)>> m_listeners;
};

// What the recorder asks of the screen and the platform; the page fills these, tests use fakes.
struct JamRecorderUi {
    std::function<void(const QString &)> toast;
    std::function<void()> showLoading;
    std::function<void()> dismissLoading;
    std::function<void(TrackEditingArgs)> pushEditor;
    std::function<std::optional<QString>()> pickAudioFile;
    std::function<QCoro::Task<bool>()> askMaximumVolume;
    std::function<bool()> canPop;
    std::function<void()> pop;
};

// "hh:mm:ss" of the elapsed recording time.
QString elapsedText(Micros elapsed);
// The turn (in whole turns) the panel's icons take for an orientation.
double orientationTurns(std::optional<frame::DeviceOrientation> o);

// The state and actions of the jam recorder page.
class JamRecorderModel : public QObject {
    Q_OBJECT
public:
    static constexpr Micros kTakeLimit = 120200000; // 120.2 s without music
    JamRecorderModel(JamRecorderUi ui, frame::SystemVolumeService *volume, std::shared_ptr<AudioSession> audioSession,
                     QObject *parent = nullptr);
    ~JamRecorderModel() override;

    std::optional<QString> musicPath;
    std::optional<QString> musicTitle;
    bool musicLoaded = false;
    bool replayFromStart = false;
    std::optional<Micros> musicDuration, musicPosition;
    std::optional<PlayerProcessing> lastPlayerState;
    bool musicPlaying = false;
    double playbackLevel = 1.0;
    std::optional<double> outputVolume;
    std::optional<frame::DeviceOrientation> orientation;
    std::optional<frame::DeviceOrientation> recordOrientation;
    RecorderCameraController camera;
    Micros elapsed = 0;
    std::optional<QString> sourceVideoPath;
    bool previewActive = true;
    bool ready = true;

    MusicPlayer *player() const { return m_player.get(); }
    bool tickRunning() const { return m_tick.isActive(); }

    // Reads the output volume, follows it, and asks to raise it when it is not at the maximum.
    QCoro::Task<void> start();
    QCoro::Task<void> onRecordButton();
    QCoro::Task<void> startRecording();
    QCoro::Task<void> stopRecording();
    void onTick();
    QCoro::Task<bool> pickAndLoadMusic();
    QCoro::Task<void> replaceMusic();
    QCoro::Task<void> removeMusic();
    QCoro::Task<bool> preloadMusic();
    QCoro::Task<bool> playMusic(bool restart);
    void onPlayerState();
    void setPlaybackLevel(double level);
    QCoro::Task<void> setRecLevel(double level);
    void onAccelerometer(double x, double y, double z);
    void onAppLifecycle(AppLifecycle state);
    void onPageVisible();
    void onPageHidden();
    QCoro::Task<void> onMusicBar();
    QCoro::Task<void> onAddRemoveMusic();
    bool controlsMayAct() const { return previewActive && ready && !camera.recording; }

signals:
    void changed();

private:
    void rebuild() { emit changed(); }
    void scheduleTick();
    void configureAudioSession();
    QCoro::Task<void> activate();
    void toast(const QString &t) const;
    void loading(bool on) const;
    JamRecorderUi m_ui;
    frame::SystemVolumeService *m_volume;
    std::shared_ptr<AudioSession> m_session;
    std::unique_ptr<MusicPlayer> m_player;
    engine::TimerHandle m_tick;
    engine::TimerHandle m_activation;
    quint64 m_activationGen = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace zyvo::record
