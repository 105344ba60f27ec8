#include "app/cloud/cloud_preset_form_state.h"

#include "app/cloud/cloud_device_hooks.h"
#include "app/cloud/cloud_home_state.h"
#include "app/cloud/cloud_library_controller.h"
#include "app/cloud/upload_content_reader.h"

#include "app/controls/toasts.h"
#include "app/frame/l10n.h"

#include <QSet>

namespace zyvo::cloud {

QList<CategoryNode> categoryNodesForTypes(const QStringList &typeIds, const QList<CategoryNode> &children) {
    QList<CategoryNode> out;
    for (const QString &id : typeIds)
        for (const CategoryNode &child : children)
            if (QString::number(child.id) == id) out << child;
    return out;
}

CloudPresetFormState::CloudPresetFormState(CloudPresetFormArgs args, CloudLibraryController *library, QObject *parent)
    : frame::ChangeNotifier(parent), m_args(std::move(args)), m_library(library) {
    const auto listen = [this](TextController &input, ObservableInt &length) {
        m_lengthListeners << connect(&input, &TextController::changed, this,
                                     [&input, &length] { length.setValue(int(input.text().size())); });
    };
    listen(describeInput, describeLength);
    listen(songInput, songLength);
    listen(bandInput, bandLength);
    listen(musiciansInput, musiciansLength);

    if (const auto name = productNameForCode(m_args.upModel)) {
        productName = *name;
        notifyUnlessDisposed();
    }
    readContent = [lib = m_library](ProblemReporter report) {
        UploadReaderHooks hooks;
        hooks.onProblem = std::move(report);
        return readUploadPresetContent(lib.data(), false, std::move(hooks));
    };
    if (hasUploadPresetPicker()) {
        readPickedContent = [lib = m_library](ProblemReporter report) {
            UploadReaderHooks hooks;
            hooks.onProblem = std::move(report);
            return readPickedPresetContent(lib.data(), std::move(hooks));
        };
    }
    loadOwnLabels();
    fillFormFromPreset();
}

CloudPresetFormState::~CloudPresetFormState() { dispose(); }

QString CloudPresetFormState::modelDisplayText() const { return productName.value_or(m_args.upModel); }

void CloudPresetFormState::loadOwnLabels() {
    ownLabels = readOwnLabels();
    ownLabelsLoaded = true;
    notifyUnlessDisposed();
}

void CloudPresetFormState::matchPresetTags() {
    if (!m_args.presetItem || !m_args.presetItem->tags) return;
    for (const QString &part : m_args.presetItem->tags->split(QLatin1Char('|'))) {
        if (part.isEmpty()) continue;
        const auto byText = [&part](const LabelItemModel &l) { return l.label == part; };
        if (auto it = std::find_if(offeredLabels.cbegin(), offeredLabels.cend(), byText); it != offeredLabels.cend()) {
            if (!isSelected(*it)) selectedLabels << *it;
            continue;
        }
        if (auto it = std::find_if(ownLabels.cbegin(), ownLabels.cend(), byText); it != ownLabels.cend()) {
            if (!isSelected(*it)) selectedLabels << *it;
            continue;
        }
        // A tag that no label carries any more becomes an own label again (stored with the next save).
        LabelItemModel fresh{part, newLabelId()};
        selectedLabels << fresh;
        ownLabels << fresh;
    }
}

QList<CategoryNode> CloudPresetFormState::categoryGroups() const {
    if (!m_library || !m_library->categoryTree) return {};
    return categoryTagGroups(*m_library->categoryTree).value_or(QList<CategoryNode>{});
}

void CloudPresetFormState::selectCategoryIds(const QStringList &ids) {
    categorySelection.clear();
    const QList<CategoryNode> groups = categoryGroups();
    for (const QString &id : ids) {
        for (const CategoryNode &group : groups) {
            const bool inGroup = std::any_of(group.children.cbegin(), group.children.cend(),
                                             [&id](const CategoryNode &c) { return QString::number(c.id) == id; });
            if (inGroup) categorySelection.insert(id, categoryNodesForTypes(ids, group.children));
        }
    }
}

void CloudPresetFormState::fillFormFromPreset() {
    if (!editing()) return;
    const CloudPreset &preset = *m_args.presetItem;
    describeInput.setText(preset.describe.value_or(QString()).left(kDescribeLimit));
    songInput.setText(preset.song.value_or(QString()));
    bandInput.setText(preset.band.value_or(QString()));
    musiciansInput.setText(preset.musicians.value_or(QString()));
    for (const QString &part : preset.videoLinks.value_or(QString()).split(QLatin1Char('|')))
        if (!part.isEmpty()) videoLinkInput.setText(part);
    if (!ownLabelsLoaded) loadOwnLabels();
    matchPresetTags();
    pictureKey = preset.picture;
    QStringList ids;
    for (const QString &part : preset.types.value_or(QString()).split(QLatin1Char('|')))
        if (!part.isEmpty()) ids << part;
    selectCategoryIds(ids);
    notifyUnlessDisposed();
}

QCoro::Task<void> CloudPresetFormState::fillFormName() {
    QPointer<CloudPresetFormState> self(this);
    if (editing()) {
        nameInput.setText(m_args.presetItem->name.value_or(QString()));
        co_return;
    }
    if (!readContent) co_return;
    auto why = std::make_shared<std::optional<QString>>();
    auto reading = readContent([why](const QString &text) { *why = text; });
    auto content = co_await reading;
    if (!self || isDisposed()) co_return;
    contentReadDone = true;
    if (!content) {
        // The form never stands empty without saying why.
        contentProblem = why->value_or(frame::l10nOf().text(QStringLiteral("No preset could be read from the device.")));
        notifyUnlessDisposed();
        co_return;
    }
    contentProblem.reset();
    uploadContent = std::move(content);
    nameInput.setText(uploadContent->presetName);
    notifyUnlessDisposed();
}

QCoro::Task<void> CloudPresetFormState::chooseOtherPreset() {
    QPointer<CloudPresetFormState> self(this);
    if (!canChooseOtherPreset()) co_return;
    auto why = std::make_shared<std::optional<QString>>();
    auto reading = readPickedContent([why](const QString &text) { *why = text; });
    auto content = co_await reading;
    if (!self || isDisposed()) co_return;
    if (!content) {
        // A cancelled pick says nothing and changes nothing.
        if (*why) {
            if (uploadContent) controls::showToast(**why);
            else contentProblem = *why;
            notifyUnlessDisposed();
        }
        co_return;
    }
    contentProblem.reset();
    contentReadDone = true;
    uploadContent = std::move(content);
    nameInput.setText(uploadContent->presetName);
    notifyUnlessDisposed();
}

bool CloudPresetFormState::isSelected(const LabelItemModel &label) const { return selectedLabels.contains(label); }

void CloudPresetFormState::toggleLabel(const LabelItemModel &label) {
    if (!selectedLabels.removeOne(label)) selectedLabels << label;
    notifyUnlessDisposed();
}

bool CloudPresetFormState::addOwnLabel(const QString &text) {
    if (text.isEmpty() || !canAddOwnLabel()) return false;
    ownLabels << LabelItemModel{text, newLabelId()};
    const bool saved = saveOwnLabels(ownLabels);
    if (saved) notifyUnlessDisposed();
    return saved;
}

bool CloudPresetFormState::removeOwnLabel(const LabelItemModel &label) {
    ownLabels.removeAll(label);
    selectedLabels.removeAll(label);
    const bool saved = saveOwnLabels(ownLabels);
    notifyUnlessDisposed();
    return saved;
}

void CloudPresetFormState::applyCategoryAnswer(const QVariant &answer) {
    if (answer.typeId() != QMetaType::QVariantMap) return;
    const QVariantMap map = answer.toMap();
    const QVariant ids = map.value(QStringLiteral("ids"));
    if (!ids.isValid() || ids.isNull() || ids.toList().isEmpty()) {
        categorySelection.clear();
    } else {
        selectCategoryIds(ids.toStringList());
    }
    notifyUnlessDisposed();
}

QStringList CloudPresetFormState::selectedCategoryIds() const {
    QStringList out;
    for (const CategoryNode &node : selectedCategoryNodes()) out << QString::number(node.id);
    return out;
}

QList<CategoryNode> CloudPresetFormState::selectedCategoryNodes() const {
    QList<CategoryNode> out;
    QSet<qint64> seen;
    for (const auto &nodes : categorySelection)
        for (const CategoryNode &node : nodes)
            if (!seen.contains(node.id)) {
                seen.insert(node.id);
                out << node;
            }
    return out;
}

void CloudPresetFormState::setDescribe(const QString &text) { describeInput.setText(text.left(kDescribeLimit)); }

void CloudPresetFormState::choosePicture(const QByteArray &bytes) {
    pictureBytes = bytes;
    pictureKey.reset();
    notifyUnlessDisposed();
}

void CloudPresetFormState::removePicture() {
    pictureBytes.reset();
    pictureKey.reset();
    notifyUnlessDisposed();
}

QStringList CloudPresetFormState::selectedLabelTexts() const {
    QStringList out;
    for (const LabelItemModel &label : selectedLabels) out << label.label;
    return out;
}

QStringList CloudPresetFormState::videoLinks() const {
    const QString link = videoLinkInput.text().trimmed();
    return link.isEmpty() ? QStringList{} : QStringList{link};
}

void CloudPresetFormState::dispose() {
    for (const auto &c : m_lengthListeners) disconnect(c);
    m_lengthListeners.clear();
    if (!isDisposed()) frame::disposeController(*this);
}

} // namespace zyvo::cloud
