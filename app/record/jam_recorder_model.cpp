#include "app/record/jam_recorder_model.h"

#include "app/frame/paths.h"
#include "app/record/media_jobs.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace zyvo::record {

namespace {
QString q(const char *s) { return QString::fromUtf8(s); }

QString resourceLoadingText() {
    return recText(q("Resource loading. Please try again later!"), q("资源加载中，请稍后再试！"),
                   q("資源載入中，請稍後再試！"));
}
} // namespace

RecorderCameraController::~RecorderCameraController() = default;

QCoro::Task<void> RecorderCameraController::initialise() {
    if (!m_backend) m_backend = makeCameraBackend();
    initialised = true;
    co_return;
}

bool RecorderCameraController::cameraAvailable() const { return m_backend && m_backend->available(); }

QCoro::Task<bool> RecorderCameraController::startVideoRecording(QString path) {
    if (!m_backend) m_backend = makeCameraBackend();
    auto starting = m_backend->start(path);
    const bool started = co_await starting;
    if (!started) co_return false;
    recording = true;
    emit changed();
    co_return true;
}

QCoro::Task<bool> RecorderCameraController::stopVideoRecording() {
    bool good = false;
    if (m_backend && recording) {
        auto stopping = m_backend->stop();
        good = co_await stopping;
    }
    recording = false;
    emit changed();
    co_return good;
}

QCoro::Task<bool> RecorderCameraController::switchCamera() { co_return m_backend && m_backend->switchCamera(); }

QCoro::Task<void> RecorderCameraController::setFocusPoint(double x, double y, QVariantMap *sent) {
    const QVariantMap args{{q("x"), x}, {q("y"), y}, {q("exposure"), 1.0}};
    if (sent) *sent = args;
    co_return;
}

QCoro::Task<bool> RecorderCameraController::setZoom(double z) {
    zoomLevel = std::clamp(z, minZoomLevel, maxZoomLevel);
    co_return true;
}

void RecorderCameraController::setFocusPoint(double x, double y) {
    auto t = setFocusPoint(x, y, nullptr);
    Q_UNUSED(t);
}

void RecorderCameraController::setZoomLevel(double zoom) {
    auto t = setZoom(zoom);
    Q_UNUSED(t);
}

QCoro::Task<void> LocalVolumeService::setVolume(double volume, bool) {
    m_volume = std::clamp(volume, 0.0, 1.0);
    const auto listeners = m_listeners;
    for (const auto &l : listeners) l(m_volume);
    co_return;
}

QString elapsedText(Micros elapsed) {
    const qint64 s = std::max<qint64>(0, elapsed / 1000000);
    return QString::asprintf("%02lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60);
}

double orientationTurns(std::optional<frame::DeviceOrientation> o) {
    if (!o) return 0;
    switch (*o) {
    case frame::DeviceOrientation::landscapeLeft: return 0.25;
    case frame::DeviceOrientation::landscapeRight: return -0.25;
    case frame::DeviceOrientation::portraitDown: return 0.5;
    case frame::DeviceOrientation::portraitUp: break;
    }
    return 0;
}

JamRecorderModel::JamRecorderModel(JamRecorderUi ui, frame::SystemVolumeService *volume,
                                   std::shared_ptr<AudioSession> audioSession, QObject *parent)
    : QObject(parent), m_ui(std::move(ui)), m_volume(volume), m_session(std::move(audioSession)),
      m_player(musicPlayerFactory()()) {
    connect(&camera, &RecorderCameraController::changed, this, [this] { rebuild(); });
}

JamRecorderModel::~JamRecorderModel() {
    *m_alive = false;
    m_tick.cancel();
    m_activation.cancel();
}

void JamRecorderModel::toast(const QString &t) const {
    if (m_ui.toast) m_ui.toast(t);
}

void JamRecorderModel::loading(bool on) const {
    if (on && m_ui.showLoading) m_ui.showLoading();
    if (!on && m_ui.dismissLoading) m_ui.dismissLoading();
}

QCoro::Task<void> JamRecorderModel::start() {
    if (!m_volume) co_return;
    auto alive = m_alive;
    std::function<QCoro::Task<bool>()> ask = m_ui.askMaximumVolume;
    auto check = frame::runVolumeCheck(*m_volume, ask, [this, alive](double v) {
        if (!*alive) return;
        outputVolume = v;
        rebuild();
    });
    co_await check;
}

QCoro::Task<void> JamRecorderModel::onRecordButton() {
    if (!previewActive || !ready) co_return;
    if (!camera.recording) {
        recordOrientation = orientation;
        auto s = startRecording();
        co_await s;
    } else {
        auto s = stopRecording();
        co_await s;
    }
}

void JamRecorderModel::scheduleTick() {
    m_tick = engine::timers().singleShot(100, this, [this] {
        onTick();
    });
}

QCoro::Task<void> JamRecorderModel::startRecording() {
    if (camera.recording) co_return;
    sourceVideoPath.reset();
    // Said before anything starts: without a camera a take could only end in a failure.
    if (camera.initialised && !camera.cameraAvailable()) {
        toast(recText(q("No camera found: connect a camera to record a take."), q("未找到摄像头，请连接摄像头后再录制。"),
                      q("未找到攝影機，請連接攝影機後再錄製。")));
        co_return;
    }
    const auto folder = mediaFolder();
    if (!folder) {
        toast(recText(q("Please try again later!"), q("请稍后再试！"), q("請稍後再試！")));
        co_return;
    }
    loading(true);
    const QString path = *folder + q("/zyvoSourceVideo.mp4");
    // A take of an earlier run must never pass as this one.
    if (QFileInfo::exists(path)) {
        frame::deleteFileIfPresent(path);
        co_await engine::timers().sleep(160);
    }
    if (musicPath) {
        auto play = playMusic(true);
        const bool ok = co_await play;
        if (!ok) {
            toast(resourceLoadingText());
            loading(false);
            co_return;
        }
    }
    m_tick.cancel();
    scheduleTick();
    bool started = false;
    try {
        auto rec = camera.startVideoRecording(path);
        started = co_await rec;
    } catch (...) {
        started = false;
    }
    if (!started) {
        m_tick.cancel();
        if (m_player) {
            auto pause = m_player->pause();
            co_await pause;
        }
        toast(recText(q("Recording failed"), q("录制失败"), q("錄製失敗")));
        rebuild();
        loading(false);
        co_return;
    }
    sourceVideoPath = path;
    rebuild();
    loading(false);
}

void JamRecorderModel::onTick() {
    elapsed += 100000;
    rebuild();
    if (!musicPath && elapsed >= kTakeLimit) {
        m_tick.cancel();
        if (camera.recording) stopRecording();
        return;
    }
    scheduleTick();
}

QCoro::Task<void> JamRecorderModel::stopRecording() {
    loading(true);
    m_tick.cancel();
    elapsed = 0;
    auto stop = camera.stopVideoRecording();
    co_await stop;
    if (m_player) {
        auto pause = m_player->pause();
        co_await pause;
    }
    auto alive = m_alive;
    co_await engine::timers().sleep(160);
    if (!*alive) co_return;
    if (sourceVideoPath && QFileInfo(*sourceVideoPath).isFile()) {
        co_await engine::timers().sleep(160);
        if (!*alive) co_return;
        toast(recText(q("Recording completed!"), q("录制完成！"), q("錄製完成！")));
        co_await engine::timers().sleep(200);
        if (!*alive) co_return;
        loading(false);
        TrackEditingArgs args;
        args.sourceVideoPath = *sourceVideoPath;
        args.musicPath = musicPath;
        args.musicDuration = musicDuration;
        args.recordOrientation = recordOrientation;
        args.playbackLevel = playbackLevel;
        if (m_ui.pushEditor) m_ui.pushEditor(args);
        rebuild();
    } else {
        toast(recText(q("Recording failed"), q("录制失败"), q("錄製失敗")));
        loading(false);
    }
}

QCoro::Task<bool> JamRecorderModel::pickAndLoadMusic() {
    try {
        std::optional<QString> path = musicPath;
        if (!path) path = m_ui.pickAudioFile ? m_ui.pickAudioFile() : std::nullopt;
        if (!path) co_return false;
        musicPath = path;
        musicTitle = pathBaseName(*path);
        musicLoaded = false;
        auto preload = preloadMusic();
        co_await preload;
        co_return true;
    } catch (...) {
        musicLoaded = false;
        co_return false;
    }
}

QCoro::Task<void> JamRecorderModel::replaceMusic() {
    loading(true);
    if (m_player) {
        auto pause = m_player->pause();
        co_await pause;
    }
    const std::optional<QString> path = m_ui.pickAudioFile ? m_ui.pickAudioFile() : std::nullopt;
    if (path) {
        musicPath = path;
        musicTitle = pathBaseName(*path);
        auto preload = preloadMusic();
        co_await preload;
    }
    loading(false);
}

QCoro::Task<void> JamRecorderModel::removeMusic() {
    if (m_player) {
        auto pause = m_player->pause();
        co_await pause;
    }
    musicPath.reset();
    musicTitle.reset();
    musicLoaded = false;
    replayFromStart = false;
    musicDuration.reset();
    musicPosition.reset();
    lastPlayerState.reset();
    musicPlaying = false;
    rebuild();
}

QCoro::Task<bool> JamRecorderModel::preloadMusic() {
    if (!musicPath || !m_player) co_return false;
    try {
        disconnect(m_player.get(), nullptr, this, nullptr);
        auto set = m_player->setFilePath(*musicPath);
        std::optional<Micros> d = co_await set;
        musicDuration = d ? d : m_player->duration();
        musicPosition = m_player->position();
        connect(m_player.get(), &MusicPlayer::positionChanged, this, [this](qint64 us) {
            musicPosition = us;
            rebuild();
        });
        connect(m_player.get(), &MusicPlayer::stateChanged, this, [this] { onPlayerState(); });
        connect(m_player.get(), &MusicPlayer::playingChanged, this, [this](bool on) {
            musicPlaying = on;
            rebuild();
        });
        onPlayerState();
        co_return true;
    } catch (const std::exception &e) {
        logMessage(q("preloadMusic error ") + QString::fromUtf8(e.what()));
        co_return false;
    }
}

QCoro::Task<bool> JamRecorderModel::playMusic(bool restart) {
    if (!m_player) co_return false;
    if (!musicLoaded) {
        auto pick = pickAndLoadMusic();
        const bool ok = co_await pick;
        if (!ok) co_return false;
    }
    auto alive = m_alive;
    for (int waited = 0; !musicLoaded && waited < 3000; waited += 160) {
        co_await engine::timers().sleep(160);
        if (!*alive) co_return false;
    }
    if (restart) replayFromStart = true;
    m_player->setVolume(playbackLevel);
    if (replayFromStart) {
        m_player->seek(0);
        musicPosition = 0;
    }
    if (!m_player->playing() || restart) {
        musicPlaying = true;
        replayFromStart = false;
        m_player->play();
    } else {
        auto pause = m_player->pause();
        co_await pause;
    }
    rebuild();
    co_return true;
}

void JamRecorderModel::onPlayerState() {
    if (!m_player) return;
    const PlayerProcessing state = m_player->processing();
    if (lastPlayerState != state) lastPlayerState = state;
    if (m_player->duration() != musicDuration && m_player->duration()) musicDuration = m_player->duration();
    switch (state) {
    case PlayerProcessing::ready:
        musicLoaded = true;
        musicDuration = m_player->duration();
        musicPosition = m_player->position();
        break;
    case PlayerProcessing::loading: musicLoaded = false; break;
    case PlayerProcessing::completed:
        replayFromStart = true;
        musicPlaying = false;
        break;
    default: break;
    }
    rebuild();
    if (state == PlayerProcessing::completed) {
        // The take ends with the backing track.
        m_tick.cancel();
        elapsed = 0;
        if (camera.recording) stopRecording();
    }
}

void JamRecorderModel::setPlaybackLevel(double level) {
    playbackLevel = level;
    if (musicPlaying && m_player) m_player->setVolume(level);
    rebuild();
}

QCoro::Task<void> JamRecorderModel::setRecLevel(double level) {
    if (camera.recording) co_return;
    outputVolume = level;
    rebuild();
    if (m_volume) {
        auto set = m_volume->setVolume(level, true);
        co_await set;
    }
}

void JamRecorderModel::onAccelerometer(double x, double y, double z) {
    const auto next = frame::orientationFromAccelerometer(x, y, z);
    if (next && next != orientation) {
        orientation = next;
        rebuild();
    }
}

void JamRecorderModel::configureAudioSession() {
    try {
        if (m_session && !m_session->hasConfiguration()) m_session->configureForMusic();
    } catch (...) {
        // Best effort: playback works without it.
    }
}

void JamRecorderModel::onAppLifecycle(AppLifecycle state) {
    switch (state) {
    case AppLifecycle::paused:
        if (camera.recording) stopRecording();
        configureAudioSession();
        if (m_player) {
            auto pause = m_player->pause();
            Q_UNUSED(pause);
        }
        break;
    case AppLifecycle::resumed: onPageVisible(); break;
    default: break;
    }
}

QCoro::Task<void> JamRecorderModel::activate() {
    const quint64 gen = m_activationGen;
    auto alive = m_alive;
    previewActive = true;
    auto init = camera.initialise();
    co_await init;
    co_await engine::timers().sleep(500);
    if (!*alive || gen != m_activationGen) co_return;
    rebuild();
    co_await engine::timers().sleep(1500);
    if (!*alive || gen != m_activationGen) co_return;
    ready = true;
    rebuild();
}

void JamRecorderModel::onPageVisible() {
    m_activation.cancel();
    const quint64 gen = ++m_activationGen;
    m_activation = engine::timers().singleShot(300, this, [this, gen] {
        if (gen == m_activationGen) activate();
    });
}

void JamRecorderModel::onPageHidden() {
    m_activation.cancel();
    ++m_activationGen;
    previewActive = false;
    ready = false;
    rebuild();
}

QCoro::Task<void> JamRecorderModel::onMusicBar() {
    if (!controlsMayAct()) co_return;
    if (!musicPath) {
        auto pick = pickAndLoadMusic();
        co_await pick;
    } else {
        auto replace = replaceMusic();
        co_await replace;
    }
    rebuild();
}

QCoro::Task<void> JamRecorderModel::onAddRemoveMusic() {
    if (!controlsMayAct()) co_return;
    loading(true);
    if (!musicPath) {
        auto pick = pickAndLoadMusic();
        co_await pick;
    } else {
        auto remove = removeMusic();
        co_await remove;
    }
    loading(false);
    rebuild();
}

} // namespace zyvo::record
