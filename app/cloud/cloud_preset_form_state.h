#pragma once

#include "app/cloud/category_tree.h"
#include "app/cloud/cloud_labels.h"
#include "app/cloud/cloud_preset.h"
#include "app/cloud/cloud_text_models.h"
#include "app/cloud/preset_detail_model.h"
#include "app/frame/change_notifier.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace zyvo::cloud {

class CloudLibraryController;

inline const QString kCloudUploadTag = QStringLiteral("ZyvoCloudUpload");
inline const QString kCloudPresetUploadRoute = QStringLiteral("cloudPresetUpload");

// What the form is opened with (route arguments of the page form, the same for the dialog).
struct CloudPresetFormArgs {
    CloudPresetPtr presetItem;                 // the own preset being edited, or none
    QString upProduct = QStringLiteral("--");  // product (model name) of the connected device
    QString upModel = QStringLiteral("--");    // its model code
    QString upFirmwareVersion = QStringLiteral("--");
    bool isEdit = false;
    QString dialogTag;                         // the tag the form's dialog is shown under, if any
};

// The upload and edit form's state, shared by its dialog and page layouts: the texts, the labels, the
// chosen categories, the picture and, for a new upload, the preset read from the device.
class CloudPresetFormState : public frame::ChangeNotifier {
    Q_OBJECT
public:
    static constexpr int kDescribeLimit = 200;

    CloudPresetFormState(CloudPresetFormArgs args, CloudLibraryController *library, QObject *parent = nullptr);
    ~CloudPresetFormState() override;

    const CloudPresetFormArgs &args() const { return m_args; }
    CloudLibraryController *library() const { return m_library; }
    // Edit mode: opened with the edit flag and a preset.
    bool editing() const { return m_args.isEdit && m_args.presetItem; }

    // The model as the form shows it: the product table's name for the code, else the code itself.
    const std::optional<QString> &productName() const { return m_productName; }
    QString modelDisplayText() const;

    // The texts: each box shows its controller and stores what is typed through the named update below.
    const TextController &nameInput() const { return m_nameInput; }
    const TextController &describeInput() const { return m_describeInput; }
    const TextController &songInput() const { return m_songInput; }
    const TextController &bandInput() const { return m_bandInput; }
    const TextController &musiciansInput() const { return m_musiciansInput; }
    const TextController &videoLinkInput() const { return m_videoLinkInput; }
    const ObservableInt &describeLength() const { return m_describeLength; }
    const ObservableInt &songLength() const { return m_songLength; }
    const ObservableInt &bandLength() const { return m_bandLength; }
    const ObservableInt &musiciansLength() const { return m_musiciansLength; }
    void setName(const QString &text) { m_nameInput.setText(text); }
    void setDescribe(const QString &text); // cut to the limit
    void setSong(const QString &text) { m_songInput.setText(text); }
    void setBand(const QString &text) { m_bandInput.setText(text); }
    void setMusicians(const QString &text) { m_musiciansInput.setText(text); }
    void setVideoLink(const QString &text) { m_videoLinkInput.setText(text); }

    const QList<LabelItemModel> &offeredLabels() const { return m_offeredLabels; }
    const QList<LabelItemModel> &ownLabels() const { return m_ownLabels; }
    // Each (label, id) once, in the order they were selected.
    const QList<LabelItemModel> &selectedLabels() const { return m_selectedLabels; }
    const int ownLabelLimit = kOwnLabelLimit;
    bool ownLabelsLoaded() const { return m_ownLabelsLoaded; }

    // Category type id -> the chosen nodes of that id's group.
    const QMap<QString, QList<CategoryNode>> &categorySelection() const { return m_categorySelection; }

    // The picture: chosen bytes, or the object-storage key of the stored one, or neither.
    const std::optional<QByteArray> &pictureBytes() const { return m_pictureBytes; }
    const std::optional<QString> &pictureKey() const { return m_pictureKey; }

    // A new upload's preset content, read when the form opened.
    const std::optional<PresetDetailModel> &uploadContent() const { return m_uploadContent; }
    // Why a new upload stands without a preset (shown on the form); none while reading or once read.
    const std::optional<QString> &contentProblem() const { return m_contentProblem; }
    bool contentReadDone() const { return m_contentReadDone; }
    // A preset read for the upload: the form takes it and its name.
    void storeUploadContent(PresetDetailModel content);

    // Where the form's scroll areas stood, so that a rebuilt form opens there again.
    double scrollPosition() const { return m_scrollPosition; }
    double labelScrollPosition() const { return m_labelScrollPosition; }
    void setScrollPosition(double position) { m_scrollPosition = position; }
    void setLabelScrollPosition(double position) { m_labelScrollPosition = position; }

    // ---- start steps (run by the constructor, the name after the first frame) ----
    void loadOwnLabels();
    void matchPresetTags();
    void fillFormFromPreset();
    QCoro::Task<void> fillFormName();
    // How a new upload reads the device preset; default the library's device context, full read. The
    // reporter is told why a read gave nothing.
    using ProblemReporter = std::function<void(const QString &)>;
    using ContentReader = std::function<QCoro::Task<std::optional<PresetDetailModel>>(ProblemReporter)>;
    void setReadContent(ContentReader read) { m_readContent = std::move(read); }
    // How another preset is picked and read; default the app's preset selection over the device context.
    void setReadPickedContent(ContentReader read) {
        m_readPickedContent = std::move(read);
        tell(&CloudPresetFormState::contentChanged); // whether another preset can be chosen
    }
    // A new upload shares another preset of the device: the user picks it, it is read and fills the
    // name. A cancelled pick changes nothing; a failed read keeps the preset the form had and says why.
    QCoro::Task<void> chooseOtherPreset();
    bool canChooseOtherPreset() const { return !editing() && bool(m_readPickedContent); }

    // ---- what the form's controls do ----
    bool isSelected(const LabelItemModel &label) const;
    void toggleLabel(const LabelItemModel &label);
    bool canAddOwnLabel() const { return m_ownLabels.size() < ownLabelLimit; }
    // A non-empty text becomes a new own label; the list is saved. True when it was saved.
    bool addOwnLabel(const QString &text);
    // Drops the label from the own labels and the selection and saves the list.
    bool removeOwnLabel(const LabelItemModel &label);
    // The category chooser's answer: a map whose "ids" is a non-empty list replaces the selection, an
    // absent or empty "ids" clears it, anything else changes nothing.
    void applyCategoryAnswer(const QVariant &answer);
    void selectCategoryIds(const QStringList &ids);
    // The chosen category ids, each once, in group and child order.
    QStringList selectedCategoryIds() const;
    QList<CategoryNode> selectedCategoryNodes() const;
    void choosePicture(const QByteArray &bytes);
    void removePicture();
    bool hasPicture() const { return m_pictureBytes.has_value() || (m_pictureKey && !m_pictureKey->isEmpty()); }

    // The form's label texts, video links and so on as the upload takes them.
    QStringList selectedLabelTexts() const;
    QStringList videoLinks() const;

    void dispose();

signals:
    // The read preset, why there is none, the model's name: the form's head.
    void contentChanged();
    // The offered, own and selected labels.
    void labelsChanged();
    void categoriesChanged();
    void pictureChanged();

private:
    QList<CategoryNode> categoryGroups() const;
    // Tells the signal unless the form is gone.
    void tell(void (CloudPresetFormState::*signal)());
    CloudPresetFormArgs m_args;
    QPointer<CloudLibraryController> m_library;
    QList<QMetaObject::Connection> m_lengthListeners;
    std::optional<QString> m_productName;
    TextController m_nameInput, m_describeInput, m_songInput, m_bandInput, m_musiciansInput, m_videoLinkInput;
    ObservableInt m_describeLength, m_songLength, m_bandLength, m_musiciansLength;
    QList<LabelItemModel> m_offeredLabels;
    QList<LabelItemModel> m_ownLabels;
    QList<LabelItemModel> m_selectedLabels;
    bool m_ownLabelsLoaded = false;
    QMap<QString, QList<CategoryNode>> m_categorySelection;
    std::optional<QByteArray> m_pictureBytes;
    std::optional<QString> m_pictureKey;
    std::optional<PresetDetailModel> m_uploadContent;
    std::optional<QString> m_contentProblem;
    bool m_contentReadDone = false;
    double m_scrollPosition = 0, m_labelScrollPosition = 0;
    ContentReader m_readContent;
    ContentReader m_readPickedContent;
};

// Every child of `children` whose id, as text, is one of the type ids, for each type id in turn.
QList<CategoryNode> categoryNodesForTypes(const QStringList &typeIds, const QList<CategoryNode> &children);

} // namespace zyvo::cloud
