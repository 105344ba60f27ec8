/*
 * Implements the music and video players on top of QMediaPlayer. Calls pass straight to the Qt
 * player, and its signals are turned into the signals of the base classes, so state is read from
 * Qt on demand and hardly stored. Times are microseconds on the outside and milliseconds inside
 * Qt, so each position and duration is converted on its way through. The exported C functions at
 * the end create the players.
 */
#include "app/multimedia/qt_media_players.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <stdexcept>

namespace zyvo::record {

namespace {
// Statuses not listed, such as no media or invalid media, count as idle, so a file that cannot be
// played does not get a value of its own here.
PlayerProcessing processingOf(QMediaPlayer::MediaStatus s) {
    switch (s) {
    case QMediaPlayer::LoadingMedia: return PlayerProcessing::loading;
    case QMediaPlayer::StalledMedia:
    case QMediaPlayer::BufferingMedia: return PlayerProcessing::buffering;
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferedMedia: return PlayerProcessing::ready;
    case QMediaPlayer::EndOfMedia: return PlayerProcessing::completed;
    default: return PlayerProcessing::idle;
    }
}
} // namespace

QtMusicPlayer::QtMusicPlayer(QObject *parent)
    : MusicPlayer(parent), m_player(new QMediaPlayer(this)), m_output(new QAudioOutput(this)) {
    m_player->setAudioOutput(m_output);
    // Converts to microseconds: 1500 ms is sent as 1500000.
    connect(m_player, &QMediaPlayer::positionChanged, this, [this](qint64 ms) { emit positionChanged(ms * 1000); });
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this] { emit stateChanged(); });
    // Sends both signals because listeners may follow either the playing flag or the general
    // state.
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, [this] {
        emit playingChanged(playing());
        emit stateChanged();
    });
}

// Stops while this object is still whole, as the handlers connected above call its methods. The Qt
// player is a child and is deleted later by the QObject destructor.
QtMusicPlayer::~QtMusicPlayer() { m_player->stop(); }

QCoro::Task<std::optional<Micros>> QtMusicPlayer::setFilePath(QString path) {
    // isFile() is also false for a directory. Inside a QCoro task the exception reaches the caller
    // when the task is awaited.
    if (!QFileInfo(path).isFile()) throw std::runtime_error("the audio file does not exist");
    m_player->setSource(QUrl::fromLocalFile(path));
    co_return duration();
}

void QtMusicPlayer::play() { m_player->play(); }

QCoro::Task<void> QtMusicPlayer::pause() {
    m_player->pause();
    co_return;
}

// Whole division drops the part below a millisecond: 1234567 becomes 1234 ms.
void QtMusicPlayer::seek(Micros position) { m_player->setPosition(position / 1000); }
void QtMusicPlayer::setVolume(double volume) { m_output->setVolume(float(volume)); }
double QtMusicPlayer::volume() const { return m_output->volume(); }
bool QtMusicPlayer::playing() const { return m_player->playbackState() == QMediaPlayer::PlayingState; }
PlayerProcessing QtMusicPlayer::processing() const { return processingOf(m_player->mediaStatus()); }

std::optional<Micros> QtMusicPlayer::duration() const {
    const qint64 ms = m_player->duration();
    // Qt reports 0 while the length is unknown, which becomes no value here and not a length of
    // zero.
    if (ms <= 0) return std::nullopt;
    return ms * 1000;
}

Micros QtMusicPlayer::position() const { return m_player->position() * 1000; }

QtVideoPlayer::QtVideoPlayer(QString path, QObject *parent)
    : VideoPlayer(parent), m_path(std::move(path)), m_player(new QMediaPlayer(this)), m_output(new QAudioOutput(this)),
      m_sink(new QVideoSink(this)) {
    m_player->setAudioOutput(m_output);
    m_player->setVideoSink(m_sink);
    connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
        // Keeps the newest frame as an image for currentFrame() and size(). Until a frame arrives,
        // size() returns an invalid QSize.
        m_frame = frame.toImage();
        emit changed();
    });
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, [this] { emit changed(); });
    connect(m_player, &QMediaPlayer::positionChanged, this, [this] { emit changed(); });
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
        // Set when the media is loaded and not cleared afterwards.
        if (s == QMediaPlayer::LoadedMedia) m_initialised = true;
        emit changed();
    });
}

QtVideoPlayer::~QtVideoPlayer() { m_player->stop(); }

// Starts the loading and returns without waiting for it, so readiness is learned from changed()
// and isInitialised().
QCoro::Task<void> QtVideoPlayer::initialise() {
    m_player->setSource(QUrl::fromLocalFile(m_path));
    co_return;
}

void QtVideoPlayer::play() { m_player->play(); }

QCoro::Task<void> QtVideoPlayer::pause() {
    m_player->pause();
    co_return;
}

QCoro::Task<void> QtVideoPlayer::seekTo(Micros position) {
    m_player->setPosition(position / 1000);
    co_return;
}

void QtVideoPlayer::setVolume(double volume) { m_output->setVolume(float(volume)); }

void QtVideoPlayer::setLooping(bool looping) {
    m_looping = looping;
    m_player->setLoops(looping ? QMediaPlayer::Infinite : 1);
}

bool QtVideoPlayer::playing() const { return m_player->playbackState() == QMediaPlayer::PlayingState; }
Micros QtVideoPlayer::position() const { return m_player->position() * 1000; }
// An unknown length comes out as 0 here, unlike in the music player, which returns no value.
Micros QtVideoPlayer::duration() const { return m_player->duration() * 1000; }
QSize QtVideoPlayer::size() const { return m_frame.isNull() ? QSize() : m_frame.size(); }

} // namespace zyvo::record

// The player has no parent, so the caller owns it and must delete it. The same holds for the video
// player below.
extern "C" __attribute__((visibility("default"))) zyvo::record::MusicPlayer *zyvo_make_music_player() {
    return new zyvo::record::QtMusicPlayer;
}

extern "C" __attribute__((visibility("default"))) zyvo::record::VideoPlayer *zyvo_make_video_player(const QString &path) {
    return new zyvo::record::QtVideoPlayer(path);
}
