#pragma once

#include <QCoro/QCoroTask>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace zyvo::record {

using Micros = qint64;

// The processing state a player reports.
enum class PlayerProcessing { idle, loading, buffering, ready, completed };

// An audio player of one file: the backing track on the recorder page, the mix on the editing page.
class MusicPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Sets the file (with preload); throws std::runtime_error when it cannot be used. The duration once known.
    virtual QCoro::Task<std::optional<Micros>> setFilePath(QString path) = 0;
    virtual void play() = 0;
    virtual QCoro::Task<void> pause() = 0;
    virtual void seek(Micros position) = 0;
    virtual void setVolume(double volume) = 0;
    virtual double volume() const = 0;
    virtual bool playing() const = 0;
    virtual PlayerProcessing processing() const = 0;
    virtual std::optional<Micros> duration() const = 0;
    virtual Micros position() const = 0;

signals:
    void positionChanged(qint64 micros);
    void stateChanged(); // processing state or playing flag
    void playingChanged(bool playing);
};

// A video player of one file, with the current frame for drawing.
class VideoPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QCoro::Task<void> initialise() = 0;
    virtual bool isInitialised() const = 0;
    virtual void play() = 0;
    virtual QCoro::Task<void> pause() = 0;
    virtual QCoro::Task<void> seekTo(Micros position) = 0;
    virtual void setVolume(double volume) = 0;
    virtual void setLooping(bool looping) = 0;
    virtual bool looping() const = 0;
    virtual bool playing() const = 0;
    virtual Micros position() const = 0;
    virtual Micros duration() const = 0;
    virtual QSize size() const = 0;
    virtual QImage currentFrame() const = 0;

signals:
    void changed();
};

using MusicPlayerFactory = std::function<std::unique_ptr<MusicPlayer>()>;
using VideoPlayerFactory = std::function<std::unique_ptr<VideoPlayer>(QString path)>;
// The players the pages make (Qt Multimedia by default, from its own library, loaded with the first player;
// tests put in fakes).
MusicPlayerFactory &musicPlayerFactory();
VideoPlayerFactory &videoPlayerFactory();

// The entries of the media library (libzyvo_multimedia): each makes an object the caller owns.
inline constexpr const char *kMediaLibrary = "zyvo_multimedia";
inline constexpr const char *kMakeMusicPlayerEntry = "zyvo_make_music_player";
inline constexpr const char *kMakeVideoPlayerEntry = "zyvo_make_video_player";
using MakeMusicPlayer = MusicPlayer *(*)();
using MakeVideoPlayer = VideoPlayer *(*)(const QString &path);

// Draws a video player's current frame, fitted into the widget.
class VideoFrameView : public QWidget {
    Q_OBJECT
public:
    explicit VideoFrameView(VideoPlayer *player, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    VideoPlayer *m_player;
};

} // namespace zyvo::record
