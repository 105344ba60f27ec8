#pragma once

#include "app/frame/sensors.h"
#include "app/record/media_players.h"

#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <optional>

namespace zyvo::record {

// What the track editing page hands to the take preview; the readers and callbacks are the page's own,
// so the page sees every choice when the dialog closes.
struct TakePreviewArgs {
    VideoPlayer *videoPlayer = nullptr;
    std::function<bool()> videoPlaying;
    std::function<bool()> flipHorizontal;
    std::function<bool()> flipVertical;
    std::function<int()> rotationTurns;
    std::optional<frame::DeviceOrientation> recordOrientation;
    std::function<void(bool)> onFlipVertical;
    std::function<void(bool)> onFlipHorizontal;
    std::function<void(int)> onRotate;
};

// The aspect ratio the take is shown at: the player's when known and positive, else square.
double previewAspectRatio(const VideoPlayer *player);

// Full-screen preview of the muxed take with mirror and rotate buttons.
class VideoPreviewDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr const char *kTag = "VideoPreviewDialog";
    explicit VideoPreviewDialog(TakePreviewArgs args, QWidget *parent = nullptr);

    void playButtonCallback();
    void replay();
    void rotate();
    void flipHorizontal();
    void flipVertical();
    void close();

    QPushButton *horizontalMirrorButton() const { return m_hButton; }
    QPushButton *verticalMirrorButton() const { return m_vButton; }
    QPushButton *rotateButton() const { return m_rotateButton; }
    QPushButton *closeButton() const { return m_closeButton; }
    // The rectangle the (untransformed) video is drawn into.
    QRectF videoRect() const;

    std::function<void()> onClose; // the dialog layer's dismissal; set by openVideoPreviewDialog

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void layoutButtons();
    void fadeMark();
    TakePreviewArgs m_args;
    QPushButton *m_hButton = nullptr;
    QPushButton *m_vButton = nullptr;
    QPushButton *m_rotateButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    double m_markOpacity = 1.0;
    quint64 m_fadeGen = 0;
};

// Shows the preview through the dialog layer and completes when it was closed.
QCoro::Task<void> openVideoPreviewDialog(TakePreviewArgs args);

} // namespace zyvo::record
