#pragma once

// The picture editor every picked picture passes through before it is used: a cover of a shared preset, a
// profile picture, a picture for a device's display. The user moves and zooms a crop frame of the caller's
// proportion (or another one from the ratio row), turns the picture by quarter turns and mirrors it; Done
// gives the framed part as JPEG bytes.

#include "app/controls/tagged_dialog.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace zyvo::controls {

inline const QString kPictureCropDialogTag = QStringLiteral("PictureCropDialog");
// The crop proportions (width : height) of the two callers' kinds.
constexpr double kSquareCropRatio = 1.0;
// Longest side an edited picture is written with.
constexpr int kPictureOutputMaxSide = 2000;
// Start-up wait after the first frame and the wait between capture attempts.
constexpr int kPictureEditorStartDelayMs = 200;
constexpr int kPictureCaptureRetryDelayMs = 500;
constexpr int kPictureCaptureAttempts = 7;

// One choice of the ratio row: -1 free, 0 the picture's own proportion, else width / height.
struct CropRatioChoice {
    QString label;
    double ratio;
};
const QList<CropRatioChoice> &cropRatioChoices();

// The largest rectangle of the width : height ratio centred in a picture of that size; a ratio of 0 or
// less takes the whole picture.
QRect centredCropRect(QSize picture, double ratio);
// The size the framed part is written at: its own size, and when that is wider or taller than 2000 the
// size whose shorter side is 2000, never larger than the part itself.
QSize pictureOutputSize(QSize crop);
// JPEG at quality 100 with white behind any transparent part; empty when encoding failed.
QByteArray encodePictureJpeg(const QImage &image);

// The editing area: the picture (after its turns and mirror) fitted into the widget, the crop frame over it
// with dimmed surroundings, thirds and corner brackets. Drag moves the frame, the wheel zooms it.
class PictureCropEditor : public QWidget {
    Q_OBJECT
public:
    PictureCropEditor(QImage picture, double ratio, QWidget *parent = nullptr);

    const QImage &picture() const { return m_picture; } // turned and mirrored
    int quarterTurns() const { return m_turns; }
    bool flipped() const { return m_flipped; }
    double ratio() const { return m_ratio; }
    QRect cropRect() const { return m_crop; } // in the coordinates of picture()
    QRectF shownPictureRect() const;          // where picture() is drawn in the widget

    // The frame stays inside the picture; one larger than the picture becomes the centred one.
    void setCropRect(QRect rect);
    void setRatio(double ratio);
    // A quarter turn counter-clockwise; the frame starts again centred.
    void rotate();
    void flip();
    // The frame shrinks (factor < 1, zooming in) or grows around its centre, keeping its proportion.
    void zoomBy(double factor);
    // Moves the frame by a distance in widget pixels.
    void moveBy(QPointF widgetDelta);
    // Back to the untouched picture with the centred frame.
    void reset();
    // The framed part at the picture's own resolution.
    QImage croppedPicture() const;

signals:
    void edited();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;

private:
    double effectiveRatio() const;
    double viewScale() const;
    QImage m_original;
    QImage m_picture;
    QSize m_decodedSize;
    double m_startRatio;
    double m_ratio;
    int m_turns = 0;
    bool m_flipped = false;
    QRect m_crop;
    QPointF m_last;
    bool m_dragging = false;
};

// The dialog around the editor: its title, the ratio row, the busy cover and the rotate / flip / done bar.
// It shows "Please wait..." until the picture is decoded and 200 ms have passed after it was first shown.
class PictureCropDialog : public TaggedDialogView {
    Q_OBJECT
public:
    PictureCropDialog(QByteArray pictureBytes, double ratio, QWidget *parent = nullptr);

    bool isReady() const { return m_editor != nullptr; }
    bool isBusy() const { return m_busy; }
    PictureCropEditor *editor() const { return m_editor; }
    QLabel *titleLabel() const { return m_title; }
    QPushButton *rotateButton() const { return m_rotate; }
    QPushButton *flipButton() const { return m_flip; }
    QPushButton *doneButton() const { return m_done; }
    QSize sizeHint() const override;

    void rotate();
    void flip();
    // Done: the framed picture, encoded, closes the dialog; a capture that fails is tried again after
    // 500 ms, seven times at most, and after the last one the dialog closes with nothing.
    QCoro::Task<void> finish();
    // Produces the final bytes (none: this attempt failed). Tests put failing captures in.
    std::function<std::optional<QByteArray>()> capture;

protected:
    void showEvent(QShowEvent *e) override;
    void paintEvent(QPaintEvent *) override;

private:
    void becomeReady();
    std::optional<QByteArray> captureFinal() const;
    QByteArray m_bytes;
    double m_ratio;
    QImage m_decoded;
    bool m_started = false;
    bool m_busy = false;
    QWidget *m_area = nullptr;
    QLabel *m_wait = nullptr;
    QWidget *m_ratioRow = nullptr;
    QWidget *m_busyCover = nullptr;
    PictureCropEditor *m_editor = nullptr;
    QLabel *m_title = nullptr;
    QPushButton *m_rotate = nullptr;
    QPushButton *m_flip = nullptr;
    QPushButton *m_done = nullptr;
};

// Opens the editor through the dialog layer; the edited picture's JPEG bytes, or none when the user closed
// it another way or the picture could not be produced.
QCoro::Task<std::optional<QByteArray>> openPictureEditor(QByteArray pictureBytes, double ratio = kSquareCropRatio);

} // namespace zyvo::controls
