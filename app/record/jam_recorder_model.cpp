/*
 * Runs the recording page: a camera take, an optional backing track, the elapsed clock and the
 * hand-over to the editor. Showing the page leads, after a delay, to an active and ready state,
 * without which the record button does nothing. A take ends by the button, the time limit, the
 * track's end or the app being paused, and all of these go through stopRecording. Player signals
 * and user actions meet in the same music state, which small setters store and announce. Several
 * coroutines wait on timers and check a shared alive flag before they touch the model again.
 */
#include "app/record/jam_recorder_model.h"

#include "app/frame/changed_value.h"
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
    // The backend is made once and kept. startVideoRecording makes it as well, in case a take
    // comes before initialise.
    if (!m_backend) m_backend = makeCameraBackend();
    m_initialised = true;
    co_return;
}

// Also false while no backend exists yet, which is why startRecording asks initialised() before it
// reports a missing camera.
bool RecorderCameraController::cameraAvailable() const { return m_backend && m_backend->available(); }

QCoro::Task<bool> RecorderCameraController::startVideoRecording(QString path) {
    if (!m_backend) m_backend = makeCameraBackend();
    auto starting = m_backend->start(path);
    const bool started = co_await starting;
    // The recording flag rises only after the backend confirms, so a refused start emits no
    // change.
    if (!started) co_return false;
    setRecording(true);
    co_return true;
}

QCoro::Task<bool> RecorderCameraController::stopVideoRecording() {
    bool good = false;
    if (m_backend && m_recording) {
        auto stopping = m_backend->stop();
        good = co_await stopping;
    }
    // Cleared also when the backend reports a failed stop, so the next take is not blocked.
    // Without a running take the result is false.
    setRecording(false);
    co_return good;
}

void RecorderCameraController::setRecording(bool on) {
    if (frame::assignIfChanged(m_recording, on)) emit recordingChanged();
}

QCoro::Task<bool> RecorderCameraController::switchCamera() { co_return m_backend && m_backend->switchCamera(); }

QCoro::Task<void> RecorderCameraController::setFocusPoint(double x, double y, QVariantMap *sent) {
    const QVariantMap args{{q("x"), x}, {q("y"), y}, {q("exposure"), 1.0}};
    if (sent) *sent = args;
    co_return;
}

QCoro::Task<bool> RecorderCameraController::setZoom(double z) {
    m_zoomLevel = std::clamp(z, m_minZoomLevel, m_maxZoomLevel);
    co_return true;
}

void RecorderCameraController::setFocusPoint(double x, double y) {
    auto t = setFocusPoint(x, y, nullptr);
    Q_UNUSED(t);
}

void RecorderCameraController::setZoomLevel(double zoom) {
    // The task starts on the call and has no wait inside, so the level is already stored when this
    // returns.
    auto t = setZoom(zoom);
    Q_UNUSED(t);
}

QCoro::Task<void> LocalVolumeService::setVolume(double volume, bool) {
    m_volume = std::clamp(volume, 0.0, 1.0);
    // Listeners are called from a copy, so one that adds or removes listeners does not disturb the
    // loop. They get the clamped value: 1.4 arrives as 1.0.
    const auto listeners = m_listeners;
    for (const auto &l : listeners) l(m_volume);
    co_return;
}

QString elapsedText(Micros elapsed) {
    // For example 3,725,900,000 microseconds become 3725 whole seconds and print as 01:02:05.
    // Negative times print as 00:00:00.
    const qint64 s = std::max<qint64>(0, elapsed / 1000000);
    return QString::asprintf("%02lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60);
}

// Parts of a full turn, so 0.25 is 90 degrees; an unknown orientation counts as upright.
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
    connect(&m_camera, &RecorderCameraController::recordingChanged, this, &JamRecorderModel::recordingChanged);
}

// Waiting coroutines hold their own copy of the flag's pointer, so they can still read it after
// this object is gone and leave without using a member.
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
    // The callback only stores and announces the level it is given. It checks the flag because it
    // may be called after the model is gone.
    auto check = frame::runVolumeCheck(*m_volume, ask, [this, alive](double v) {
        if (!*alive) return;
        setOutputVolume(v);
    });
    co_await check;
}

QCoro::Task<void> JamRecorderModel::onRecordButton() {
    if (!m_previewActive || !m_ready) co_return;
    if (!m_camera.recording()) {
        // Taken once at the start, so turning the device during the take does not change what the
        // editor receives.
        m_recordOrientation = m_orientation;
        auto s = startRecording();
        co_await s;
    } else {
        auto s = stopRecording();
        co_await s;
    }
}

// Each tick arms the next one, so a single cancel of m_tick stops the whole clock.
void JamRecorderModel::scheduleTick() {
    m_tick = engine::timers().singleShot(100, this, [this] {
        onTick();
    });
}

QCoro::Task<void> JamRecorderModel::startRecording() {
    if (m_camera.recording()) co_return;
    // Forgotten first, so that after a failed start stopRecording cannot find the previous take's
    // path.
    m_sourceVideoPath.reset();
    // Said before anything starts: without a camera a take could only end in a failure.
    if (m_camera.initialised() && !m_camera.cameraAvailable()) {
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
    // The track starts from its beginning before the camera does. If it cannot, the take is given
    // up while neither clock nor camera is running.
    if (m_musicPath) {
        auto play = playMusic(true);
        const bool ok = co_await play;
        if (!ok) {
            toast(resourceLoadingText());
            loading(false);
            co_return;
        }
    }
    // Cancelling first keeps two tick chains from counting at once, which would double the elapsed
    // time.
    m_tick.cancel();
    scheduleTick();
    bool started = false;
    try {
        auto rec = m_camera.startVideoRecording(path);
        started = co_await rec;
    } catch (...) {
        // A wait is not allowed inside a catch handler, so the failure is carried out as a flag
        // and the pause is awaited below. A throw and a refusal thus share one cleanup.
        started = false;
    }
    if (!started) {
        m_tick.cancel();
        if (m_player) {
            auto pause = m_player->pause();
            co_await pause;
        }
        toast(recText(q("Recording failed"), q("录制失败"), q("錄製失敗")));
        loading(false);
        co_return;
    }
    // Set only once the camera runs; stopRecording takes a missing path as a failed recording.
    m_sourceVideoPath = path;
    loading(false);
}

void JamRecorderModel::onTick() {
    // One tick adds 100,000 microseconds, the timer's 100 ms, so ten ticks show one second. Ticks
    // are counted rather than a clock read, so late timers make the display lag.
    setElapsed(m_elapsed + 100000);
    // The limit holds only without music; with a track, its completion ends the take.
    if (!m_musicPath && m_elapsed >= kTakeLimit) {
        m_tick.cancel();
        if (m_camera.recording()) stopRecording();
        return;
    }
    scheduleTick();
}

QCoro::Task<void> JamRecorderModel::stopRecording() {
    loading(true);
    m_tick.cancel();
    setElapsed(0);
    auto stop = m_camera.stopVideoRecording();
    co_await stop;
    if (m_player) {
        auto pause = m_player->pause();
        co_await pause;
    }
    auto alive = m_alive;
    co_await engine::timers().sleep(160);
    // The page may close during any of these sleeps, so the flag is checked after each one before
    // a member is used.
    if (!*alive) co_return;
    // Both a path from a confirmed start and a file at that place are needed; otherwise the user
    // is told that the recording failed.
    if (m_sourceVideoPath && QFileInfo(*m_sourceVideoPath).isFile()) {
        co_await engine::timers().sleep(160);
        if (!*alive) co_return;
        toast(recText(q("Recording completed!"), q("录制完成！"), q("錄製完成！")));
        co_await engine::timers().sleep(200);
        if (!*alive) co_return;
        loading(false);
        TrackEditingArgs args;
        args.sourceVideoPath = *m_sourceVideoPath;
        args.musicPath = m_musicPath;
        args.musicDuration = m_musicDuration;
        args.recordOrientation = m_recordOrientation;
        args.playbackLevel = m_playbackLevel;
        if (m_ui.pushEditor) m_ui.pushEditor(args);
    } else {
        toast(recText(q("Recording failed"), q("录制失败"), q("錄製失敗")));
        loading(false);
    }
}

QCoro::Task<bool> JamRecorderModel::pickAndLoadMusic() {
    // A track already chosen is loaded again without asking. The picker opens only when there is
    // none, and cancelling it gives false.
    std::optional<QString> path = m_musicPath;
    if (!path) path = m_ui.pickAudioFile ? m_ui.pickAudioFile() : std::nullopt;
    if (!path) co_return false;
    auto load = loadMusic(*path);
    co_return co_await load;
}

QCoro::Task<bool> JamRecorderModel::loadMusic(QString path) {
    try {
        setMusic(path);
        // Dropped before loading, so the previous track's ready state cannot pass for the new
        // one's.
        setMusicLoaded(false);
        auto preload = preloadMusic();
        co_await preload;
        // True means the attempt ran to its end. Whether the track can play is told by
        // m_musicLoaded, which onPlayerState sets once the player is ready.
        co_return true;
    } catch (...) {
        setMusicLoaded(false);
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
    // Cancelling the picker keeps the current track, now paused.
    if (path) {
        setMusic(path);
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
    // Without a path the next take runs without music, and so under the time limit.
    setMusic(std::nullopt);
    setMusicLoaded(false);
    setReplayFromStart(false);
    setMusicTimes(std::nullopt, std::nullopt);
    setLastPlayerState(std::nullopt);
    setMusicPlaying(false);
}

QCoro::Task<bool> JamRecorderModel::preloadMusic() {
    if (!m_musicPath || !m_player) co_return false;
    try {
        // The same player serves each track, so connecting again without this would deliver every
        // change twice.
        disconnect(m_player.get(), nullptr, this, nullptr);
        auto set = m_player->setFilePath(*m_musicPath);
        std::optional<Micros> d = co_await set;
        setMusicTimes(d ? d : m_player->duration(), m_player->position());
        connect(m_player.get(), &MusicPlayer::positionChanged, this, [this](qint64 us) { setMusicPosition(us); });
        connect(m_player.get(), &MusicPlayer::stateChanged, this, [this] { onPlayerState(); });
        connect(m_player.get(), &MusicPlayer::playingChanged, this, [this](bool on) { setMusicPlaying(on); });
        // Called by hand because the player may have become ready while its signals were
        // disconnected.
        onPlayerState();
        co_return true;
    } catch (const std::exception &e) {
        logMessage(q("preloadMusic error ") + QString::fromUtf8(e.what()));
        co_return false;
    }
}

// Without restart this is a play/pause toggle; with restart it always plays from the beginning,
// even if the track is already running.
QCoro::Task<bool> JamRecorderModel::playMusic(bool restart) {
    if (!m_player) co_return false;
    if (!m_musicLoaded) {
        auto pick = pickAndLoadMusic();
        const bool ok = co_await pick;
        if (!ok) co_return false;
    }
    auto alive = m_alive;
    // The ready state can come after the load, so it is polled: at most 19 sleeps of 160 ms, 3040
    // ms in all.
    for (int waited = 0; !m_musicLoaded && waited < 3000; waited += 160) {
        co_await engine::timers().sleep(160);
        if (!*alive) co_return false;
    }
    if (restart) setReplayFromStart(true);
    m_player->setVolume(m_playbackLevel);
    // Set by a restart or by a track that reached its end, so pressing play after the end begins
    // at zero.
    if (m_replayFromStart) {
        m_player->seek(0);
        setMusicPosition(0);
    }
    if (!m_player->playing() || restart) {
        setMusicPlaying(true);
        setReplayFromStart(false);
        m_player->play();
    } else {
        auto pause = m_player->pause();
        co_await pause;
    }
    co_return true;
}

void JamRecorderModel::onPlayerState() {
    if (!m_player) return;
    const PlayerProcessing state = m_player->processing();
    setLastPlayerState(state);
    // Some durations become known only after loading. A missing one does not overwrite the value
    // already stored.
    if (m_player->duration() != m_musicDuration && m_player->duration())
        setMusicTimes(m_player->duration(), m_musicPosition);
    switch (state) {
    case PlayerProcessing::ready:
        setMusicLoaded(true);
        setMusicTimes(m_player->duration(), m_player->position());
        break;
    case PlayerProcessing::loading: setMusicLoaded(false); break;
    case PlayerProcessing::completed:
        // Makes the next playMusic seek to zero instead of resuming at the end.
        setReplayFromStart(true);
        setMusicPlaying(false);
        break;
    default: break;
    }
    if (state == PlayerProcessing::completed) {
        // The take ends with the backing track.
        m_tick.cancel();
        setElapsed(0);
        if (m_camera.recording()) stopRecording();
    }
}

void JamRecorderModel::setPlaybackLevel(double level) {
    storePlaybackLevel(level);
    // While paused the level is only stored; playMusic hands it to the player at the next start.
    if (m_musicPlaying && m_player) m_player->setVolume(level);
}

QCoro::Task<void> JamRecorderModel::setRecLevel(double level) {
    // The level stays fixed during a take.
    if (m_camera.recording()) co_return;
    setOutputVolume(level);
    if (m_volume) {
        auto set = m_volume->setVolume(level, true);
        co_await set;
    }
}

void JamRecorderModel::onAccelerometer(double x, double y, double z) {
    const auto next = frame::orientationFromAccelerometer(x, y, z);
    // A reading that gives no orientation keeps the last known one.
    if (next) setOrientation(next);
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
        // Runs the same path as the button, hand-over to the editor included. The task is not
        // awaited and goes on by itself.
        if (m_camera.recording()) stopRecording();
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
    // The preview shows at once while readiness keeps its old value; it turns true only after the
    // camera is set up and two more seconds have passed.
    setActivity(true, m_ready);
    auto init = m_camera.initialise();
    co_await init;
    co_await engine::timers().sleep(2000);
    // Hiding or showing the page again during the wait raises the generation, so this older
    // activation ends without marking the page ready.
    if (!*alive || gen != m_activationGen) co_return;
    setActivity(true, true);
}

void JamRecorderModel::onPageVisible() {
    m_activation.cancel();
    const quint64 gen = ++m_activationGen;
    m_activation = engine::timers().singleShot(300, this, [this, gen] {
        if (gen == m_activationGen) activate();
    });
}

void JamRecorderModel::onPageHidden() {
    // Cancelling stops an activation still in its 300 ms delay; raising the generation stops one
    // already past it.
    m_activation.cancel();
    ++m_activationGen;
    setActivity(false, false);
}

QCoro::Task<void> JamRecorderModel::onMusicBar() {
    if (!controlsMayAct()) co_return;
    if (!m_musicPath) {
        auto pick = pickAndLoadMusic();
        co_await pick;
    } else {
        // With a track loaded the bar offers another one, whereas onAddRemoveMusic takes it away.
        auto replace = replaceMusic();
        co_await replace;
    }
}

QCoro::Task<void> JamRecorderModel::onAddRemoveMusic() {
    if (!controlsMayAct()) co_return;
    loading(true);
    if (!m_musicPath) {
        auto pick = pickAndLoadMusic();
        co_await pick;
    } else {
        auto remove = removeMusic();
        co_await remove;
    }
    loading(false);
}

QCoro::Task<bool> JamRecorderModel::switchCamera() {
    if (m_camera.recording()) co_return false;
    auto sw = m_camera.switchCamera();
    co_return co_await sw;
}

void JamRecorderModel::setMusic(std::optional<QString> path) {
    // The title must be derived before the path is moved from. The signal below is sent even when
    // the same file is chosen again.
    m_musicTitle = path ? std::optional<QString>(pathBaseName(*path)) : std::nullopt;
    m_musicPath = std::move(path);
    emit musicChanged();
}

void JamRecorderModel::setMusicLoaded(bool loaded) {
    if (frame::assignIfChanged(m_musicLoaded, loaded)) emit musicChanged();
}

void JamRecorderModel::setMusicTimes(std::optional<Micros> duration, std::optional<Micros> position) {
    // The position is stored first, so a musicChanged listener reads both new values.
    setMusicPosition(position);
    if (frame::assignIfChanged(m_musicDuration, duration)) emit musicChanged();
}

void JamRecorderModel::setMusicPosition(std::optional<Micros> position) {
    if (frame::assignIfChanged(m_musicPosition, position)) emit musicPositionChanged();
}

void JamRecorderModel::setMusicPlaying(bool playing) {
    if (frame::assignIfChanged(m_musicPlaying, playing)) emit musicChanged();
}

void JamRecorderModel::setReplayFromStart(bool replay) { m_replayFromStart = replay; }

void JamRecorderModel::setLastPlayerState(std::optional<PlayerProcessing> state) {
    if (frame::assignIfChanged(m_lastPlayerState, state)) emit musicChanged();
}

void JamRecorderModel::storePlaybackLevel(double level) {
    if (frame::assignIfChanged(m_playbackLevel, level)) emit levelsChanged();
}

void JamRecorderModel::setOutputVolume(std::optional<double> volume) {
    if (frame::assignIfChanged(m_outputVolume, volume)) emit levelsChanged();
}

void JamRecorderModel::setOrientation(std::optional<frame::DeviceOrientation> orientation) {
    if (frame::assignIfChanged(m_orientation, orientation)) emit orientationChanged();
}

void JamRecorderModel::setElapsed(Micros elapsed) {
    if (frame::assignIfChanged(m_elapsed, elapsed)) emit elapsedChanged();
}

void JamRecorderModel::setActivity(bool previewActive, bool ready) {
    const bool moved = frame::assignIfChanged(m_previewActive, previewActive);
    // The assignment stands left of the || so that it always runs; on the right it would be
    // skipped whenever the preview had changed. A change of both values gives one signal.
    if (frame::assignIfChanged(m_ready, ready) || moved) emit activityChanged();
}

} // namespace zyvo::record
