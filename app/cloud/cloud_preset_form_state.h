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
    std::optional<QString> productName;
    QString modelDisplayText() const;

    TextController nameInput, describeInput, songInput, bandInput, musiciansInput, videoLinkInput;
    ObservableInt describeLength, songLength, bandLength, musiciansLength;

    QList<LabelItemModel> offeredLabels;
    QList<LabelItemModel> ownLabels;
    QList<LabelItemModel> selectedLabels; // each (label, id) once, in the order they were selected
    const int ownLabelLimit = kOwnLabelLimit;
    bool ownLabelsLoaded = false;

    // Category type id -> the chosen nodes of that id's group.
    QMap<QString, QList<CategoryNode>> categorySelection;

    // The picture: chosen bytes, or the object-storage key of the stored one, or neither.
    std::optional<QByteArray> pictureBytes;
    std::optional<QString> pictureKey;

    // A new upload's preset content, read when the form opened.
    std::optional<PresetDetailModel> uploadContent;
    // Why a new upload stands without a preset (shown on the form); none while reading or once read.
    std::optional<QString> contentProblem;
    bool contentReadDone = false;

    double scrollPosition = 0, labelScrollPosition = 0;

    // ---- start steps (run by the constructor, the name after the first frame) ----
    void loadOwnLabels();
    void matchPresetTags();
    void fillFormFromPreset();
    QCoro::Task<void> fillFormName();
    // How a new upload reads the device preset; default the library's device context, full read. The
    // reporter is told why a read gave nothing.
    using ProblemReporter = std::function<void(const QString &)>;
    std::function<QCoro::Task<std::optional<PresetDetailModel>>(ProblemReporter)> readContent;
    // How another preset is picked and read; default the app's preset selection over the device context.
    std::function<QCoro::Task<std::optional<PresetDetailModel>>(ProblemReporter)> readPickedContent;
    // A new upload shares another preset of the device: the user picks it, it is read and fills the
    // name. A cancelled pick changes nothing; a failed read keeps the preset the form had and says why.
    QCoro::Task<void> chooseOtherPreset();
    bool canChooseOtherPreset() const { return !editing() && bool(readPickedContent); }

    // ---- what the form's controls do ----
    bool isSelected(const LabelItemModel &label) const;
    void toggleLabel(const LabelItemModel &label);
    bool canAddOwnLabel() const { return ownLabels.size() < ownLabelLimit; }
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
    void setDescribe(const QString &text); // cut to the limit
    void choosePicture(const QByteArray &bytes);
    void removePicture();
    bool hasPicture() const { return pictureBytes.has_value() || (pictureKey && !pictureKey->isEmpty()); }

    // The form's label texts, video links and so on as the upload takes them.
    QStringList selectedLabelTexts() const;
    QStringList videoLinks() const;

    void dispose();

private:
    QList<CategoryNode> categoryGroups() const;
    CloudPresetFormArgs m_args;
    QPointer<CloudLibraryController> m_library;
    QList<QMetaObject::Connection> m_lengthListeners;
};

// Every child of `children` whose id, as text, is one of the type ids, for each type id in turn.
QList<CategoryNode> categoryNodesForTypes(const QStringList &typeIds, const QList<CategoryNode> &children);

} // namespace zyvo::cloud
