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
    bool initialised() const { return m_initialised; }
    bool recording() const { return m_recording; }
    double zoomLevel() const { return m_zoomLevel; }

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
    double minZoom() const override { return m_minZoomLevel; }
    double maxZoom() const override { return m_maxZoomLevel; }
    void setFocusPoint(double x, double y) override;
    void setZoomLevel(double zoom) override;

signals:
    void recordingChanged();

private:
    void setRecording(bool on);
    std::unique_ptr<CameraBackend> m_backend;
    bool m_initialised = false;
    bool m_recording = false;
    double m_minZoomLevel = 1.0, m_maxZoomLevel = 3.0;
    double m_zoomLevel = 1.0;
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

    std::optional<QString> musicPath() const { return m_musicPath; }
    std::optional<QString> musicTitle() const { return m_musicTitle; }
    bool musicLoaded() const { return m_musicLoaded; }
    bool replayFromStart() const { return m_replayFromStart; }
    std::optional<Micros> musicDuration() const { return m_musicDuration; }
    std::optional<Micros> musicPosition() const { return m_musicPosition; }
    std::optional<PlayerProcessing> lastPlayerState() const { return m_lastPlayerState; }
    bool musicPlaying() const { return m_musicPlaying; }
    double playbackLevel() const { return m_playbackLevel; }
    std::optional<double> outputVolume() const { return m_outputVolume; }
    std::optional<frame::DeviceOrientation> orientation() const { return m_orientation; }
    std::optional<frame::DeviceOrientation> recordOrientation() const { return m_recordOrientation; }
    const RecorderCameraController &camera() const { return m_camera; }
    // What the preview steers (focus and zoom); the take itself starts and stops through this model.
    controls::CameraControl *cameraControl() { return &m_camera; }
    Micros elapsed() const { return m_elapsed; }
    std::optional<QString> sourceVideoPath() const { return m_sourceVideoPath; }
    bool previewActive() const { return m_previewActive; }
    bool ready() const { return m_ready; }

    MusicPlayer *player() const { return m_player.get(); }
    bool tickRunning() const { return m_tick.isActive(); }

    // Reads the output volume, follows it, and asks to raise it when it is not at the maximum.
    QCoro::Task<void> start();
    QCoro::Task<void> onRecordButton();
    QCoro::Task<void> startRecording();
    QCoro::Task<void> stopRecording();
    void onTick();
    QCoro::Task<bool> pickAndLoadMusic();
    // Takes the track and loads it into the player.
    QCoro::Task<bool> loadMusic(QString path);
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
    QCoro::Task<bool> switchCamera();
    bool controlsMayAct() const { return m_previewActive && m_ready && !m_camera.recording(); }

signals:
    // The track: which one, whether it is loaded, its length, whether it plays.
    void musicChanged();
    // The play position alone (it moves many times a second while a track plays).
    void musicPositionChanged();
    // The recording level (the output volume) and the playback level.
    void levelsChanged();
    void orientationChanged();
    void elapsedChanged();
    // A take started or ended.
    void recordingChanged();
    // The preview's activation: shown, ready for the controls.
    void activityChanged();

private:
    // Every change of the state goes through these; each tells only its own signal.
    void setMusic(std::optional<QString> path);
    void setMusicLoaded(bool loaded);
    void setMusicTimes(std::optional<Micros> duration, std::optional<Micros> position);
    void setMusicPosition(std::optional<Micros> position);
    void setMusicPlaying(bool playing);
    void setReplayFromStart(bool replay);
    void setLastPlayerState(std::optional<PlayerProcessing> state);
    void storePlaybackLevel(double level);
    void setOutputVolume(std::optional<double> volume);
    void setOrientation(std::optional<frame::DeviceOrientation> orientation);
    void setElapsed(Micros elapsed);
    void setActivity(bool previewActive, bool ready);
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
    std::optional<QString> m_musicPath;
    std::optional<QString> m_musicTitle;
    bool m_musicLoaded = false;
    bool m_replayFromStart = false;
    std::optional<Micros> m_musicDuration, m_musicPosition;
    std::optional<PlayerProcessing> m_lastPlayerState;
    bool m_musicPlaying = false;
    double m_playbackLevel = 1.0;
    std::optional<double> m_outputVolume;
    std::optional<frame::DeviceOrientation> m_orientation;
    std::optional<frame::DeviceOrientation> m_recordOrientation;
    RecorderCameraController m_camera;
    Micros m_elapsed = 0;
    std::optional<QString> m_sourceVideoPath;
    bool m_previewActive = true;
    bool m_ready = true;
};

} // namespace zyvo::record
