#pragma once

#include "app/cloud/cloud_preset_form_state.h"
#include "app/cloud/views/cloud_label_dialogs.h"

#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>

class QLabel;
class QScrollArea;

namespace zyvo::controls {
class RoundedTextButton;
class TextInputBox;
}

namespace zyvo::cloud {

class CloudLibraryController;

// The sections of the upload and edit form, in their order, over the form state: model and name,
// categories, description, song / band / musicians, labels, picture and video link.
class PresetUploadForm : public QWidget {
    Q_OBJECT
public:
    explicit PresetUploadForm(CloudPresetFormState &state, QWidget *parent = nullptr);

    CloudPresetFormState &state() const { return *m_state; }
    // What a user sees and presses (tests read them).
    QString modelText() const;
    controls::TextInputBox *nameBox() const { return m_name; }
    controls::TextInputBox *describeBox() const { return m_describe; }
    QString describeCounterText() const;
    QStringList categoryChipTexts() const;
    QStringList labelChipTexts() const; // offered, then own labels; selected ones marked "[x] "
    bool showsAddLabel() const;
    bool showsPicture() const;
    QWidget *pictureBox() const { return m_pictureBox; }
    // Why a new upload has no preset (hidden while there is nothing to say).
    QLabel *presetNotice() const { return m_presetNotice; }
    // Shares another preset of the device (new uploads only).
    controls::RoundedTextButton *choosePresetButton() const { return m_choosePreset; }
    void tapChoosePreset();

    // Taps.
    void tapCategories();
    void tapLabel(const LabelItemModel &label);
    void tapRemoveLabel(const LabelItemModel &label);
    void tapAddLabel();
    void tapPicture();
    void tapRemovePicture();
    // A picked or dropped image file: read under the loading overlay and handed to the picture editor, whose
    // result becomes the chosen picture. False when the file could not be read as a picture.
    bool takePictureFile(const QString &path);
    // Where the stored picture is shown from (its address, or a local file), empty when none is shown.
    QString storedPictureSource() const { return m_storedSource; }
    // The stored picture has arrived and covers the placeholder.
    bool showsStoredPicture() const;

    // How the taps reach the user (tests answer them). Defaults: the label dialogs, the file picker.
    std::function<QCoro::Task<QVariant>(QList<CloudLabelGroup>, QSet<QString>)> chooseCategories;
    std::function<QCoro::Task<std::optional<QString>>()> askLabelName;
    std::function<std::optional<QString>()> pickPictureFile;
    // The picture editor: the edited picture's bytes, or none when cancelled. Default the app's editor.
    std::function<QCoro::Task<std::optional<QByteArray>>(QByteArray)> editPicture;

private:
    // Each part of the form redraws on its own signal of the state.
    void refreshContent();
    void rebuildLabels();
    void rebuildCategories();
    void refreshPicture();
    void showStoredPicture(QSize area);
    QWidget *section(const QString &title, bool required, QWidget *content, QLabel **extra = nullptr);
    // A text box that shows the input and stores what is typed through the state's update.
    controls::TextInputBox *field(const TextController &input, void (CloudPresetFormState::*store)(const QString &),
                                  const QString &hint, int lines, std::optional<int> limit);

    QPointer<CloudPresetFormState> m_state;
    QLabel *m_model = nullptr;
    QLabel *m_presetNotice = nullptr;
    controls::RoundedTextButton *m_choosePreset = nullptr;
    controls::TextInputBox *m_name = nullptr;
    controls::TextInputBox *m_describe = nullptr;
    QLabel *m_describeCount = nullptr;
    QWidget *m_categoryRow = nullptr;
    QWidget *m_labelRow = nullptr;
    QWidget *m_pictureBox = nullptr;
    QLabel *m_picture = nullptr;
    QLabel *m_pictureHint = nullptr;
    QWidget *m_pictureClose = nullptr;
    QPointer<QWidget> m_stored;
    QString m_storedSource;
    bool m_storedArrived = false;
    QStringList m_categoryTexts, m_labelTexts;
    bool m_addShown = false;
};

// The dialog layout ("ZyvoCloudUpload"): a title band, the form in a scroll view with its bar, and the
// upload button at the right below it.
class PresetUploadDialog : public QWidget {
    Q_OBJECT
public:
    PresetUploadDialog(CloudPresetFormArgs args, CloudLibraryController *library, QWidget *parent = nullptr);

    CloudPresetFormState &state() { return *m_state; }
    PresetUploadForm *form() const { return m_form; }
    QScrollArea *scrollArea() const { return m_scroll; }
    controls::RoundedTextButton *uploadButton() const { return m_upload; }
    QString titleText() const;
    // The upload; defaults to the app's upload action.
    std::function<QCoro::Task<bool>(CloudPresetFormState *, QString tag)> submit;
    void tapUpload();

protected:
    void showEvent(QShowEvent *e) override;
    void paintEvent(QPaintEvent *) override;

private:
    CloudPresetFormState *m_state = nullptr;
    PresetUploadForm *m_form = nullptr;
    QScrollArea *m_scroll = nullptr;
    controls::RoundedTextButton *m_upload = nullptr;
    bool m_started = false;
};

// The page layout (route "cloudPresetUpload"): the same title row in its app bar, the form and a wide
// submit button.
class CloudPresetUploadPage : public QWidget {
    Q_OBJECT
public:
    CloudPresetUploadPage(CloudPresetFormArgs args, CloudLibraryController *library, QWidget *parent = nullptr);

    CloudPresetFormState &state() { return *m_state; }
    PresetUploadForm *form() const { return m_form; }
    controls::RoundedTextButton *submitButton() const { return m_submit; }
    std::function<QCoro::Task<bool>(CloudPresetFormState *, QString tag)> submit;
    // Leaves the page, with true after a successful submit. Default: the router's pop.
    std::function<void(bool)> close;
    void tapSubmit();

protected:
    void showEvent(QShowEvent *e) override;

private:
    CloudPresetFormState *m_state = nullptr;
    PresetUploadForm *m_form = nullptr;
    controls::RoundedTextButton *m_submit = nullptr;
    bool m_started = false;
};

// What the upload entry uses of the app around it; each has a working default.
struct CloudUploadEntryHooks {
    std::function<bool()> requireLogin;                         // default: the account model's check
    std::function<void(const QString &)> toast;                 // default: the app's toast
    std::function<bool()> midiLinkActive;                       // default: the links' answer
    std::function<void(const QString &)> showUsbSwitchDialog;   // default: the USB switch prompt
    // The size probe; default the reader in probe mode on the library's device context.
    std::function<QCoro::Task<std::optional<PresetDetailModel>>()> probe;
    // Whether the device's IR and capture lists are read; default the first family's lists.
    std::function<bool()> deviceDataReady;
};

// The upload and edit entry: checks the user, the device and the size, then opens the form as the
// dialog "ZyvoCloudUpload" (once). Ends when the form is open.
QCoro::Task<void> openCloudUpload(CloudLibraryController *library, CloudPresetPtr preset = {}, bool edit = false,
                                  CloudUploadEntryHooks hooks = {});
// Shows the dialog layout under "ZyvoCloudUpload"; an open one is not opened twice.
PresetUploadDialog *openPresetUploadDialog(CloudPresetFormArgs args, CloudLibraryController *library);
// The app's entry over the app's library (the cards' and the detail dialog's edit action).
void editCloudPreset(CloudPresetPtr preset);

} // namespace zyvo::cloud
