#pragma once

// The first family's display page: the two layout and the two picture choices of the device's display,
// and the upload of a picture of the user's own (picked, cropped to the display's proportion, converted to
// the display frame and sent as one packaged write with its progress shown).

#include "app/control/qt40/qt40_commands.h"

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <array>
#include <functional>
#include <optional>

class QLabel;
class QProgressBar;

namespace zyvo::controls {
class PictureCropEditor;
class RoundedTextButton;
QRect centredCropRect(QSize picture, double ratio);
}

namespace zyvo::settings {

using controls::centredCropRect;

// The crop dialog of the display picture: the shared picture editor with a frame of the display's
// proportion, a quarter turn to the left, a mirror, and done.
class DevicePictureCropDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr double kRatio = 854.0 / 480.0;
    explicit DevicePictureCropDialog(QImage picture, QWidget *parent = nullptr);
    const QImage &picture() const;
    QRect cropRect() const;
    void setCropRect(QRect rect);
    void rotate();
    void flip();
    // The picture inside the frame.
    QImage result() const;
    QRectF shownPictureRect() const;
    controls::PictureCropEditor *editor() const { return m_editor; }

private:
    controls::PictureCropEditor *m_editor = nullptr;
};

// What the upload asks of the outside world; the defaults are the desktop's dialogs.
struct DisplayUploadHooks {
    std::function<std::optional<QString>()> pickFile;                    // none: cancelled
    std::function<std::optional<QImage>(const QImage &)> cropPicture;    // none: cancelled
    std::function<void(const QString &)> showMessage;                    // a toast
    std::function<void(int package, int count)> onProgress;
};
DisplayUploadHooks defaultDisplayUploadHooks(QWidget *context);

// The upload: pick, read, crop, convert, send. An unreadable file or picture tells the user and sends
// nothing; true when the device took the whole frame.
QCoro::Task<bool> uploadDisplayPicture(QPointer<control::Qt40Commands> controller, DisplayUploadHooks hooks);

class Qt40DisplayPicturePanel : public QWidget {
    Q_OBJECT
public:
    Qt40DisplayPicturePanel(control::Qt40Commands *controller, const control::Qt40StateModel *model, QWidget *parent = nullptr);
    // Tile (row 0 layout, row 1 picture; option 0 or 1).
    QWidget *tile(int row, int option) const { return m_tiles[std::size_t(row * 2 + option)]; }
    bool tileSelected(int row, int option) const;
    controls::RoundedTextButton *uploadButton() const { return m_upload; }
    QProgressBar *progressBar() const { return m_progress; }
    QLabel *statusLabel() const { return m_status; }
    void tapTile(int row, int option);
    // Tests put their own pickers and crop step in.
    void setUploadHooks(DisplayUploadHooks hooks) { m_hooks = std::move(hooks); m_hooksSet = true; }
    QCoro::Task<bool> startUpload();
    void refresh();

private:
    QPointer<control::Qt40Commands> m_controller;
    QPointer<const control::Qt40StateModel> m_model;
    std::array<QWidget *, 4> m_tiles{};
    controls::RoundedTextButton *m_upload = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_status = nullptr;
    DisplayUploadHooks m_hooks;
    bool m_hooksSet = false;
    bool m_uploading = false;
};

QWidget *newQt40DisplayPage(control::Qt40Commands *controller, QWidget *parent = nullptr);
QWidget *newQt40DisplayTab(control::Qt40Commands *controller, QWidget *parent = nullptr);

} // namespace zyvo::settings
