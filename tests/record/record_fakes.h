/*
 * Stands in for the media engine, the players and the camera, so record tests run without ffmpeg,
 * devices or real waiting. ScopedFakeEngine and ScopedFakePlayers put the fakes into the global
 * hooks for as long as they live, and the code under test picks them up from there. The fakes note
 * what was asked of them and let a test choose the outcome. Engine runs finish through a zero
 * timer, so a test has to turn the event loop, which drive() does together with virtual time.
 */
#pragma once

#include "app/record/camera_backend.h"
#include "app/record/media_jobs.h"
#include "app/record/media_players.h"
#include "app/record/media_session.h"
#include "tests/support/virtual_timers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>

namespace zyvo::testkit::record {

using namespace zyvo::record;

// The file an engine argument names (the "file:" protocol taken off).
inline QString argPath(const QString &arg) { return arg.startsWith(QLatin1String("file:")) ? arg.mid(5) : arg; }

// A 5 s 8000 Hz mono 16-bit WAV whose loudness rises and falls.
inline QByteArray toneWav(int rate = 8000, double seconds = 5.0) {
    const int frames = int(rate * seconds);
    QByteArray data;
    data.resize(frames * 2);
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        // The bracketed factor lies between 0.2 and 1, so env stays between 0.15 and 0.95 and the
        // peak is at most 32000 * 0.95 = 30400, which fits into qint16.
        const double env = 0.15 + 0.8 * std::fabs(std::sin(t * 1.7)) * (0.6 + 0.4 * std::sin(t * 7.0));
        const qint16 v = qint16(std::lround(32000.0 * env * std::sin(2 * M_PI * 220 * t)));
        // WAV samples are little-endian, so the low byte goes first whatever the machine's own
        // order.
        data[2 * i] = char(v & 0xFF);
        data[2 * i + 1] = char((v >> 8) & 0xFF);
    }
    auto le32 = [](quint32 v) { QByteArray b(4, 0); for (int i = 0; i < 4; ++i) b[i] = char((v >> (8 * i)) & 0xFF); return b; };
    auto le16 = [](quint16 v) { QByteArray b(2, 0); b[0] = char(v & 0xFF); b[1] = char(v >> 8); return b; };
    // The RIFF size leaves out the first 8 bytes of the file, so it is 36 plus the data. The
    // defaults give 40000 frames, 80000 data bytes and a file of 80044 bytes.
    QByteArray out = "RIFF" + le32(36 + data.size()) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(rate) +
                     le32(rate * 2) + le16(2) + le16(16) + "data" + le32(data.size()) + data;
    return out;
}

// A media engine that writes a small file at each command's output, answers the duration probe with a fixed
// text and ends every run on the next turn of the event loop.
class FakeMediaEngine : public MediaEngine {
public:
    struct Run {
        MediaTool tool;
        QStringList args;
    };
    QList<Run> runs;
    // Five seconds, the same length as toneWav() and the fake players use by default, so a probed
    // file and its player agree.
    QString probeOutput = QStringLiteral("5.000000\n");
    // Return code for a run (0 unless the test says otherwise).
    std::function<int(const QStringList &)> returnCode = [](const QStringList &) { return 0; };
    std::optional<QVariantMap> information;
    // Times in milliseconds that each run reports, in order, before it ends; empty means no
    // progress.
    QList<qint64> statisticsMs;

    MediaSessionPtr start(MediaTool tool, const QStringList &arguments, SessionCompleteFn onComplete,
                          SessionStatisticsFn onStatistics) override {
        // Noted before the outcome is chosen, so failing runs count too. The new size then serves
        // as the session's number, starting at 1.
        runs.append({tool, arguments});
        auto session = std::make_shared<MediaSession>(runs.size(), tool, arguments);
        const int rc = returnCode(arguments);
        if (tool == MediaTool::ffprobe) {
            session->appendLog(rc == 0 ? probeOutput : QStringLiteral("probe failed"));
        } else if (rc == 0) {
            // Relies on the output being the last argument. The file is written before start()
            // returns, so it exists when the completion arrives.
            QFile f(argPath(arguments.last()));
            if (f.open(QIODevice::WriteOnly)) f.write(arguments.last().endsWith(QLatin1String(".wav")) ? toneWav() : QByteArray("fake"));
            session->appendLog(QStringLiteral("ok"));
        } else {
            session->appendLog(QStringLiteral("Invalid data found when processing input"));
        }
        auto stats = statisticsMs;
        // Completion must not come from inside start(), because the caller does not have the
        // session yet.
        QTimer::singleShot(0, qApp, [session, onComplete, onStatistics, rc, stats] {
            for (qint64 ms : stats) {
                if (onStatistics) onStatistics(MediaStatistics{ms});
            }
            // A cancelled session has already ended without a return code and keeps that result;
            // the completion callback still runs for it.
            if (!session->hasEnded()) session->finish(rc);
            if (onComplete) onComplete(session);
        });
        session->setCanceller([session] { session->finish(std::nullopt); });
        return session;
    }
    QCoro::Task<std::optional<QVariantMap>> mediaInformation(QString) override {
        std::optional<QVariantMap> copy = information;
        co_return copy;
    }

    // Joining with spaces makes commands easy to search but loses the borders between arguments;
    // runs keeps them.
    QStringList commandsOf(MediaTool tool) const {
        QStringList out;
        for (const auto &r : runs) {
            if (r.tool == tool) out << r.args.join(QLatin1Char(' '));
        }
        return out;
    }
    int ffmpegRuns() const { return commandsOf(MediaTool::ffmpeg).size(); }
};

// Installs a fake engine for a test.
struct ScopedFakeEngine {
    std::shared_ptr<FakeMediaEngine> engine = std::make_shared<FakeMediaEngine>();
    ScopedFakeEngine() { setMediaEngine(engine); }
    ~ScopedFakeEngine() { setMediaEngine(nullptr); }
    FakeMediaEngine *operator->() { return engine.get(); }
};

class FakeMusicPlayer : public MusicPlayer {
public:
    QString path;
    bool isPlaying = false;
    PlayerProcessing state = PlayerProcessing::idle;
    Micros pos = 0;
    std::optional<Micros> dur;
    double vol = 1.0;
    bool becomeReady = true; // a set file reports ready at once
    int plays = 0, pauses = 0;
    QList<Micros> seeks;

    // State and length are set before the signal, so a slot reads the new values. With becomeReady
    // false, a new player stays in loading and has no length.
    QCoro::Task<std::optional<Micros>> setFilePath(QString p) override {
        path = p;
        state = becomeReady ? PlayerProcessing::ready : PlayerProcessing::loading;
        if (becomeReady) dur = 5000000;
        emit stateChanged();
        co_return dur;
    }
    void play() override {
        ++plays;
        isPlaying = true;
        // Playing after the end leaves the completed state, but pos stays where it was until
        // seek() moves it.
        if (state == PlayerProcessing::completed) state = PlayerProcessing::ready;
        emit playingChanged(true);
        emit stateChanged();
    }
    QCoro::Task<void> pause() override {
        ++pauses;
        isPlaying = false;
        emit playingChanged(false);
        emit stateChanged();
        co_return;
    }
    // Sends no signal, so a listener learns of the new position only by asking for it.
    void seek(Micros p) override {
        seeks << p;
        pos = p;
    }
    void setVolume(double v) override { vol = v; }
    double volume() const override { return vol; }
    bool playing() const override { return isPlaying; }
    PlayerProcessing processing() const override { return state; }
    std::optional<Micros> duration() const override { return dur; }
    Micros position() const override { return pos; }
    // Lets a test bring the track to its end. The fields change before the signals, and pos
    // becomes the length, or 0 if there is none.
    void complete() {
        state = PlayerProcessing::completed;
        isPlaying = false;
        pos = dur.value_or(0);
        emit positionChanged(pos);
        emit playingChanged(false);
        emit stateChanged();
    }
};

class FakeVideoPlayer : public VideoPlayer {
public:
    explicit FakeVideoPlayer(QString p) : path(std::move(p)) {}
    QString path;
    bool init = false, isPlaying = false, loop = false;
    Micros pos = 0, dur = 5000000;
    QSize videoSize{640, 360};
    double vol = 0;
    QCoro::Task<void> initialise() override {
        init = true;
        co_return;
    }
    bool isInitialised() const override { return init; }
    void play() override {
        isPlaying = true;
        emit changed();
    }
    QCoro::Task<void> pause() override {
        isPlaying = false;
        emit changed();
        co_return;
    }
    QCoro::Task<void> seekTo(Micros p) override {
        pos = p;
        co_return;
    }
    void setVolume(double v) override { vol = v; }
    void setLooping(bool l) override { loop = l; }
    bool looping() const override { return loop; }
    bool playing() const override { return isPlaying; }
    Micros position() const override { return pos; }
    Micros duration() const override { return dur; }
    // Empty until initialise() has run, so a caller that asks too early gets no usable size.
    QSize size() const override { return init ? videoSize : QSize(); }
    QImage currentFrame() const override { return {}; }
};

// Puts fake players into the factories for a test and keeps pointers to the last ones made.
// A camera that records nothing: a test writes the take's file itself when it needs one.
struct FakeCamera final : CameraBackend {
    // Points at the flags in ScopedFakePlayers, so a test can change them after the camera was
    // made; the camera must not be used once that object is gone.
    const bool *present;
    const bool *starts;
    QStringList *started;
    FakeCamera(const bool *p, const bool *s, QStringList *log) : present(p), starts(s), started(log) {}
    bool available() const override { return *present; }
    QCoro::Task<bool> start(QString path) override {
        // A refused start is not added to the list, so it holds the accepted takes alone.
        if (!*present || !*starts) co_return false;
        started->append(path);
        co_return true;
    }
    QCoro::Task<bool> stop() override { co_return true; }
};

struct ScopedFakePlayers {
    // The media fakes come with a fake camera (present unless a test says otherwise).
    bool cameraPresent = true;
    bool cameraStarts = true;
    QStringList cameraTakes;
    MusicPlayerFactory savedMusic = musicPlayerFactory();
    VideoPlayerFactory savedVideo = videoPlayerFactory();
    // The code under test owns the player, so this pointer is valid only until that owner deletes
    // it; a later player replaces it.
    FakeMusicPlayer *music = nullptr;
    FakeVideoPlayer *video = nullptr;
    int videosMade = 0;
    bool musicReady = true;
    ScopedFakePlayers() {
        // The factories capture this, so the object must stay in place until its destructor puts
        // the saved ones back.
        musicPlayerFactory() = [this] {
            auto p = std::make_unique<FakeMusicPlayer>();
            // Copied at creation: changing musicReady affects later players, not the current one.
            p->becomeReady = musicReady;
            music = p.get();
            return std::unique_ptr<MusicPlayer>(std::move(p));
        };
        videoPlayerFactory() = [this](QString path) {
            auto p = std::make_unique<FakeVideoPlayer>(path);
            video = p.get();
            ++videosMade;
            return std::unique_ptr<VideoPlayer>(std::move(p));
        };
        setCameraBackendFactory([this] {
            return std::unique_ptr<CameraBackend>(std::make_unique<FakeCamera>(&cameraPresent, &cameraStarts, &cameraTakes));
        });
    }
    ~ScopedFakePlayers() {
        musicPlayerFactory() = savedMusic;
        videoPlayerFactory() = savedVideo;
        setCameraBackendFactory({});
    }
};

// Runs the event loop and virtual time (10 ms steps) until the task is done.
template <typename T>
bool drive(QCoro::Task<T> &task, VirtualTimers &vt, int maxMs = 60000) {
    // The limit is in virtual time: the default allows 6000 steps of 10 ms, however little real
    // time they take.
    for (int t = 0; t < maxMs && !task.isReady(); t += 10) {
        QCoreApplication::processEvents();
        // The second pass runs what the first one queued, such as the completion of an engine run
        // that a resumed coroutine started, before the clock moves on.
        QCoreApplication::processEvents();
        if (!task.isReady()) vt.advanceBy(10);
    }
    // Delivers what is still queued when the task ends, so late signals arrive before the caller
    // checks.
    QCoreApplication::processEvents();
    return task.isReady();
}

} // namespace zyvo::testkit::record
