/*
 * Holds what the upload and edit form contains while it is open and signals changes by group:
 * content, labels, categories, picture. The constructor wires the text lengths, sets up the device
 * readers, loads the own labels and, when editing, copies the preset in. The name comes later
 * through fillFormName, which for a new upload has to wait for the device read. That read and the
 * one in chooseOtherPreset are coroutines that end in storeUploadContent when they succeed.
 * Signals go through tell, which stays silent once the form is disposed.
 */
#include "app/cloud/cloud_preset_form_state.h"

#include "app/cloud/cloud_device_hooks.h"
#include "app/cloud/cloud_home_state.h"
#include "app/cloud/cloud_library_controller.h"
#include "app/cloud/upload_content_reader.h"

#include "app/controls/toasts.h"
#include "app/frame/l10n.h"

#include <QSet>

namespace zyvo::cloud {

// The result follows the order of typeIds, not of the children: ids "7", "4" over children 4, 7, 9
// give 7, 4. Ids without a match are dropped, and a repeated id repeats its node.
QList<CategoryNode> categoryNodesForTypes(const QStringList &typeIds, const QList<CategoryNode> &children) {
    QList<CategoryNode> out;
    for (const QString &id : typeIds)
        for (const CategoryNode &child : children)
            if (QString::number(child.id) == id) out << child;
    return out;
}

CloudPresetFormState::CloudPresetFormState(CloudPresetFormArgs args, CloudLibraryController *library, QObject *parent)
    : frame::ChangeNotifier(parent), m_args(std::move(args)), m_library(library) {
    // Connected before fillFormFromPreset writes the texts, so that those changes are counted too.
    // The lambda's references name members of this object. Lengths are QString sizes, in UTF-16
    // units, so an emoji outside the basic plane counts as 2.
    const auto listen = [this](TextController &input, ObservableInt &length) {
        m_lengthListeners << connect(&input, &TextController::changed, this,
                                     [&input, &length] { length.setValue(int(input.text().size())); });
    };
    listen(m_describeInput, m_describeLength);
    listen(m_songInput, m_songLength);
    listen(m_bandInput, m_bandLength);
    listen(m_musiciansInput, m_musiciansLength);

    if (const auto name = productNameForCode(m_args.upModel)) {
        m_productName = *name;
        tell(&CloudPresetFormState::contentChanged);
    }
    // The lambda holds the library through a QPointer and not the form, so data() gives null once
    // the library is gone. It hands on the reader's task without awaiting it, so its captures are
    // needed only during the call.
    m_readContent = [lib = m_library](ProblemReporter report) {
        UploadReaderHooks hooks;
        hooks.onProblem = std::move(report);
        return readUploadPresetContent(lib.data(), false, std::move(hooks));
    };
    // Without a picker the reader stays empty, which makes canChooseOtherPreset false.
    if (hasUploadPresetPicker()) {
        m_readPickedContent = [lib = m_library](ProblemReporter report) {
            UploadReaderHooks hooks;
            hooks.onProblem = std::move(report);
            return readPickedPresetContent(lib.data(), std::move(hooks));
        };
    }
    // The own labels must be there before the preset's tags are matched, or tags they already
    // carry would be added as new labels.
    loadOwnLabels();
    fillFormFromPreset();
}

CloudPresetFormState::~CloudPresetFormState() { dispose(); }

QString CloudPresetFormState::modelDisplayText() const { return m_productName.value_or(m_args.upModel); }

void CloudPresetFormState::loadOwnLabels() {
    m_ownLabels = readOwnLabels();
    m_ownLabelsLoaded = true;
    tell(&CloudPresetFormState::labelsChanged);
}

// Looks each tag up by text, first in the offered labels, then in the own ones. A new label joins
// the own list at once, so with "Live||Live" and no such label the first part creates it, the
// empty part is skipped, and the last finds it already selected. Sends no signal; the caller does.
void CloudPresetFormState::matchPresetTags() {
    if (!m_args.presetItem || !m_args.presetItem->tags) return;
    for (const QString &part : m_args.presetItem->tags->split(QLatin1Char('|'))) {
        if (part.isEmpty()) continue;
        const auto byText = [&part](const LabelItemModel &l) { return l.label == part; };
        if (auto it = std::find_if(m_offeredLabels.cbegin(), m_offeredLabels.cend(), byText); it != m_offeredLabels.cend()) {
            if (!isSelected(*it)) m_selectedLabels << *it;
            continue;
        }
        if (auto it = std::find_if(m_ownLabels.cbegin(), m_ownLabels.cend(), byText); it != m_ownLabels.cend()) {
            if (!isSelected(*it)) m_selectedLabels << *it;
            continue;
        }
        // A tag that no label carries any more becomes an own label again (stored with the next save).
        LabelItemModel fresh{part, newLabelId()};
        m_selectedLabels << fresh;
        m_ownLabels << fresh;
    }
}

QList<CategoryNode> CloudPresetFormState::categoryGroups() const {
    if (!m_library || !m_library->categoryTree()) return {};
    return categoryTagGroups(*m_library->categoryTree()).value_or(QList<CategoryNode>{});
}

// Each id found in a group maps to all the chosen nodes of that group, so two ids of one group
// hold the same list. Ids outside every group are left out; without a library or a loaded tree
// there are no groups and the selection ends empty.
void CloudPresetFormState::selectCategoryIds(const QStringList &ids) {
    m_categorySelection.clear();
    const QList<CategoryNode> groups = categoryGroups();
    for (const QString &id : ids) {
        for (const CategoryNode &group : groups) {
            const bool inGroup = std::any_of(group.children.cbegin(), group.children.cend(),
                                             [&id](const CategoryNode &c) { return QString::number(c.id) == id; });
            if (inGroup) m_categorySelection.insert(id, categoryNodesForTypes(ids, group.children));
        }
    }
    tell(&CloudPresetFormState::categoriesChanged);
}

void CloudPresetFormState::fillFormFromPreset() {
    if (!editing()) return;
    const CloudPreset &preset = *m_args.presetItem;
    m_describeInput.setText(preset.describe.value_or(QString()).left(kDescribeLimit));
    m_songInput.setText(preset.song.value_or(QString()));
    m_bandInput.setText(preset.band.value_or(QString()));
    m_musiciansInput.setText(preset.musicians.value_or(QString()));
    // There is one link box, so each non-empty part replaces the one before: "a|b" leaves b.
    for (const QString &part : preset.videoLinks.value_or(QString()).split(QLatin1Char('|')))
        if (!part.isEmpty()) m_videoLinkInput.setText(part);
    if (!m_ownLabelsLoaded) loadOwnLabels();
    matchPresetTags();
    m_pictureKey = preset.picture;
    QStringList ids;
    for (const QString &part : preset.types.value_or(QString()).split(QLatin1Char('|')))
        if (!part.isEmpty()) ids << part;
    selectCategoryIds(ids);
    // selectCategoryIds has already signalled the categories; matchPresetTags and the picture key
    // have not been announced yet.
    tell(&CloudPresetFormState::labelsChanged);
    tell(&CloudPresetFormState::pictureChanged);
}

QCoro::Task<void> CloudPresetFormState::fillFormName() {
    QPointer<CloudPresetFormState> self(this);
    if (editing()) {
        m_nameInput.setText(m_args.presetItem->name.value_or(QString()));
        co_return;
    }
    if (!m_readContent) co_return;
    // Shared with the reporter, so the text stays valid for as long as either side holds it.
    auto why = std::make_shared<std::optional<QString>>();
    auto reading = m_readContent([why](const QString &text) { *why = text; });
    auto content = co_await reading;
    // The form can be deleted during the wait. self is tested first because isDisposed may only be
    // called on a living object.
    if (!self || isDisposed()) co_return;
    m_contentReadDone = true;
    if (!content) {
        // The form never stands empty without saying why.
        m_contentProblem = why->value_or(frame::l10nOf().text(QStringLiteral("No preset could be read from the device.")));
        tell(&CloudPresetFormState::contentChanged);
        co_return;
    }
    storeUploadContent(std::move(*content));
}

// Replaces the name in the box, typed or not, and clears an earlier problem. The signal comes
// last, so listeners see content, name and problem already in step.
void CloudPresetFormState::storeUploadContent(PresetDetailModel content) {
    m_contentProblem.reset();
    m_contentReadDone = true;
    m_uploadContent = std::move(content);
    m_nameInput.setText(m_uploadContent->presetName);
    tell(&CloudPresetFormState::contentChanged);
}

void CloudPresetFormState::tell(void (CloudPresetFormState::*signal)()) {
    if (!isDisposed()) emit(this->*signal)();
}

QCoro::Task<void> CloudPresetFormState::chooseOtherPreset() {
    QPointer<CloudPresetFormState> self(this);
    if (!canChooseOtherPreset()) co_return;
    auto why = std::make_shared<std::optional<QString>>();
    auto reading = m_readPickedContent([why](const QString &text) { *why = text; });
    auto content = co_await reading;
    if (!self || isDisposed()) co_return;
    // No content with a reason is a failed read; no content without one is a cancelled pick.
    if (!content) {
        // A cancelled pick says nothing and changes nothing.
        if (*why) {
            // While the form still has a preset, the reason is only shown as a toast; otherwise it
            // becomes the form's lasting problem text.
            if (m_uploadContent) controls::showToast(**why);
            else m_contentProblem = *why;
            tell(&CloudPresetFormState::contentChanged);
        }
        co_return;
    }
    storeUploadContent(std::move(*content));
}

bool CloudPresetFormState::isSelected(const LabelItemModel &label) const { return m_selectedLabels.contains(label); }

// removeOne answers false when the label was not selected, and then it is added. A label switched
// off and on again moves to the end.
void CloudPresetFormState::toggleLabel(const LabelItemModel &label) {
    if (!m_selectedLabels.removeOne(label)) m_selectedLabels << label;
    tell(&CloudPresetFormState::labelsChanged);
}

// False means either a refusal (empty text, limit reached), which leaves the list as it was, or a
// failed save.
bool CloudPresetFormState::addOwnLabel(const QString &text) {
    if (text.isEmpty() || !canAddOwnLabel()) return false;
    m_ownLabels << LabelItemModel{text, newLabelId()};
    const bool saved = saveOwnLabels(m_ownLabels);
    if (saved) tell(&CloudPresetFormState::labelsChanged);
    return saved;
}

// Also taken from the selection, so that selectedLabelTexts no longer returns it. The answer
// reports only the save; the lists change and the signal goes out either way.
bool CloudPresetFormState::removeOwnLabel(const LabelItemModel &label) {
    m_ownLabels.removeAll(label);
    m_selectedLabels.removeAll(label);
    const bool saved = saveOwnLabels(m_ownLabels);
    tell(&CloudPresetFormState::labelsChanged);
    return saved;
}

void CloudPresetFormState::applyCategoryAnswer(const QVariant &answer) {
    if (answer.typeId() != QMetaType::QVariantMap) return;
    const QVariantMap map = answer.toMap();
    const QVariant ids = map.value(QStringLiteral("ids"));
    // An absent or empty list clears the selection.
    selectCategoryIds(ids.toList().isEmpty() ? QStringList{} : ids.toStringList());
}

QStringList CloudPresetFormState::selectedCategoryIds() const {
    QStringList out;
    for (const CategoryNode &node : selectedCategoryNodes()) out << QString::number(node.id);
    return out;
}

// Goes through the map in the text order of its keys, so ids 9 and 10 from different groups come
// out as 10, 9. Ids 4 and 7 of one group store 4, 7 twice; seen reduces that to one 4 and one 7.
QList<CategoryNode> CloudPresetFormState::selectedCategoryNodes() const {
    QList<CategoryNode> out;
    QSet<qint64> seen;
    for (const auto &nodes : m_categorySelection)
        for (const CategoryNode &node : nodes)
            if (!seen.contains(node.id)) {
                seen.insert(node.id);
                out << node;
            }
    return out;
}

void CloudPresetFormState::setDescribe(const QString &text) { m_describeInput.setText(text.left(kDescribeLimit)); }

// New bytes take the place of the stored picture, so its key is dropped with them.
void CloudPresetFormState::choosePicture(const QByteArray &bytes) {
    m_pictureBytes = bytes;
    m_pictureKey.reset();
    tell(&CloudPresetFormState::pictureChanged);
}

void CloudPresetFormState::removePicture() {
    m_pictureBytes.reset();
    m_pictureKey.reset();
    tell(&CloudPresetFormState::pictureChanged);
}

QStringList CloudPresetFormState::selectedLabelTexts() const {
    QStringList out;
    for (const LabelItemModel &label : m_selectedLabels) out << label.label;
    return out;
}

// A link of spaces only counts as none.
QStringList CloudPresetFormState::videoLinks() const {
    const QString link = m_videoLinkInput.text().trimmed();
    return link.isEmpty() ? QStringList{} : QStringList{link};
}

// May run twice, once by an explicit call and again from the destructor: the second time the
// listener list is empty and the disposed check skips the rest.
void CloudPresetFormState::dispose() {
    for (const auto &c : m_lengthListeners) disconnect(c);
    m_lengthListeners.clear();
    if (!isDisposed()) frame::disposeController(*this);
}

} // namespace zyvo::cloud
