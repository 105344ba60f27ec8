#include "app/record/media_players.h"

#include "app/frame/optional_library.h"

#include <QPainter>

#include <stdexcept>

namespace zyvo::record {

namespace {

// Stand-ins when the media library cannot be loaded: a file is refused as unusable, nothing plays.
class UnavailableMusicPlayer final : public MusicPlayer {
public:
    QCoro::Task<std::optional<Micros>> setFilePath(QString) override {
        throw std::runtime_error("media playback is not available");
        // Never reached, but a co_return makes this function a coroutine. The exception is
        // therefore kept in the task and appears at the co_await, not at the call.
        co_return std::nullopt;
    }
    void play() override {}
    QCoro::Task<void> pause() override { co_return; }
    void seek(Micros) override {}
    // The level is remembered so that volume() returns what was set, though nothing sounds.
    void setVolume(double volume) override { m_volume = volume; }
    double volume() const override { return m_volume; }
    bool playing() const override { return false; }
    PlayerProcessing processing() const override { return PlayerProcessing::idle; }
    std::optional<Micros> duration() const override { return std::nullopt; }
    Micros position() const override { return 0; }

private:
    double m_volume = 1;
};

class UnavailableVideoPlayer final : public VideoPlayer {
public:
    // Finishes without an error, so callers must ask isInitialised() to learn that there is no
    // video.
    QCoro::Task<void> initialise() override { co_return; }
    bool isInitialised() const override { return false; }
    void play() override {}
    QCoro::Task<void> pause() override { co_return; }
    QCoro::Task<void> seekTo(Micros) override { co_return; }
    void setVolume(double) override {}
    void setLooping(bool looping) override { m_looping = looping; }
    bool looping() const override { return m_looping; }
    bool playing() const override { return false; }
    Micros position() const override { return 0; }
    Micros duration() const override { return 0; }
    QSize size() const override { return {}; }
    QImage currentFrame() const override { return {}; }

private:
    bool m_looping = false;
};

} // namespace

// Returns a reference to the stored factory, so assigning to it changes what later calls make.
MusicPlayerFactory &musicPlayerFactory() {
    static MusicPlayerFactory f = []() -> std::unique_ptr<MusicPlayer> {
        // The lookup runs once, with the first player, and its outcome is kept, even when nothing
        // was found.
        static const auto make = frame::optionalLibraryFunction<MakeMusicPlayer>(kMediaLibrary, kMakeMusicPlayerEntry);
        if (make) return std::unique_ptr<MusicPlayer>(make());
        return std::make_unique<UnavailableMusicPlayer>();
    };
    return f;
}

VideoPlayerFactory &videoPlayerFactory() {
    static VideoPlayerFactory f = [](QString path) -> std::unique_ptr<VideoPlayer> {
        static const auto make = frame::optionalLibraryFunction<MakeVideoPlayer>(kMediaLibrary, kMakeVideoPlayerEntry);
        // The library's maker hands over ownership, which the unique_ptr takes at once.
        if (make) return std::unique_ptr<VideoPlayer>(make(path));
        return std::make_unique<UnavailableVideoPlayer>();
    };
    return f;
}

// The view does not own the player, which must stay alive as long as the view may paint. A null
// player is allowed and gives a black area.
VideoFrameView::VideoFrameView(VideoPlayer *player, QWidget *parent) : QWidget(parent), m_player(player) {
    if (m_player) connect(m_player, &VideoPlayer::changed, this, qOverload<>(&QWidget::update));
}

void VideoFrameView::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (!m_player) return;
    const QImage frame = m_player->currentFrame();
    if (frame.isNull()) return;
    // Scales to the largest size that fits with the proportions kept, then centres it. A 1920x1080
    // frame in an 800x800 widget becomes 800x450 at (0, 175), with black bars above and below.
    const QSize fitted = frame.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, frame);
}

} // namespace zyvo::record
