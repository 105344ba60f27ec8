/*
 * Declares the two Qt players as implementations of the MusicPlayer and VideoPlayer interfaces.
 * Both keep a QMediaPlayer with an audio output; the video player adds a sink that supplies frames
 * as images.
 */
#pragma once

// The players over Qt Multimedia, in the media library the pages load with their first player.

#include "app/record/media_players.h"

// Forward declarations are enough for the pointer members and keep the Qt Multimedia headers out
// of files that include this one.
class QMediaPlayer;
class QAudioOutput;
class QVideoSink;

namespace zyvo::record {

class QtMusicPlayer : public MusicPlayer {
    Q_OBJECT
public:
    explicit QtMusicPlayer(QObject *parent = nullptr);
    ~QtMusicPlayer() override;
    QCoro::Task<std::optional<Micros>> setFilePath(QString path) override;
    void play() override;
    QCoro::Task<void> pause() override;
    void seek(Micros position) override;
    void setVolume(double volume) override;
    double volume() const override;
    bool playing() const override;
    PlayerProcessing processing() const override;
    std::optional<Micros> duration() const override;
    Micros position() const override;

private:
    // Created with this player as QObject parent, which deletes them; do not delete them by hand.
    QMediaPlayer *m_player;
    QAudioOutput *m_output;
};

class QtVideoPlayer : public VideoPlayer {
    Q_OBJECT
public:
    explicit QtVideoPlayer(QString path, QObject *parent = nullptr);
    ~QtVideoPlayer() override;
    QCoro::Task<void> initialise() override;
    bool isInitialised() const override { return m_initialised; }
    void play() override;
    QCoro::Task<void> pause() override;
    QCoro::Task<void> seekTo(Micros position) override;
    void setVolume(double volume) override;
    void setLooping(bool looping) override;
    bool looping() const override { return m_looping; }
    bool playing() const override;
    Micros position() const override;
    Micros duration() const override;
    QSize size() const override;
    QImage currentFrame() const override { return m_frame; }

private:
    // Only stored by the constructor; initialise() hands it to the player.
    QString m_path;
    QMediaPlayer *m_player;
    QAudioOutput *m_output;
    QVideoSink *m_sink;
    // Replaced on every frame the sink reports; null before the first one.
    QImage m_frame;
    bool m_initialised = false;
    // Remembers the last setLooping() call, so looping() does not have to ask the Qt player.
    bool m_looping = false;
};

} // namespace zyvo::record
